// Pictures of the main window (with a few tiles) and of the splash under <build>/gallery/,
// for a person to look at.

#include "shell_fixture.h"

#include "devices/device_slots.h"
#include "devices/tile_grid.h"
#include "devices/windows/frm_device.h"
#include "link/image/header_name.h"
#include "shell/windows/frm_splash.h"

#include <QApplication>
#include <QPixmap>

namespace shell_testing {
namespace {

QString GalleryPath(const QString& name) {
  // The pictures go to a folder beside the binary's own directory, not to the working directory,
  // so they land in the same place wherever the test is started from.
  QDir dir(testing_support::BinDir() + QStringLiteral("/../gallery"));
  // QPixmap::save does not create missing folders, so the directory is made here; mkpath also
  // succeeds when it is already there.
  dir.mkpath(QStringLiteral("."));
  return dir.filePath(name);
}

TEST_F(ShellFixture, GalleryMainWindowAndSplash) {
  ASSERT_EQ(Start(), shell::LoadResult::Loaded);
  // One tile per link kind: slot 1 is TCP, slot 2 USB and slot 3 RS-485. Only slot 1 is marked
  // connected below, so the picture shows both online states.
  const std::array<std::pair<std::int16_t, const char*>, 3> devices{
      {{1, "127.0.0.2"}, {2, "USB"}, {3, "RS-485 ID=01"}}};
  for (const auto& [slot, link] : devices) {
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    d.InUse = -1;
    d.ModelType = slot == 3 ? 9 : 6;
    d.LinkKind = slot == 1 ? LinkKindTcp : slot == 2 ? LinkKindUsb : LinkKindRs485;
    d.LinkText = QLatin1String(link);
    QString name = QStringLiteral("STAGE %1").arg(slot);
    SetDeviceName(slot, name);
    AssignTileCell(slot);
    ShowDeviceTile(slot);
    d.Connected = slot == 1 ? -1 : 0;
    RefreshOnlineStatus(slot);
  }
  main_->resize(1280, 760);
  main_->show();
  // Lets the pending show, layout and paint events run before the window is grabbed.
  QApplication::processEvents();
  const QPixmap shot = main_->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(GalleryPath(QStringLiteral("shell_main_window.png"))));

  FrmSplash splash;
  splash.show();
  QApplication::processEvents();
  EXPECT_TRUE(splash.grab().save(GalleryPath(QStringLiteral("shell_splash.png"))));
}

}  // namespace
}  // namespace shell_testing
