// The device windows: add-device, connect, search and the tiles, driven as a user would,
// with a screenshot of each into <build>/gallery/.

#include <QCheckBox>
#include <cstring>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "devices/connect.h"
#include "devices/windows/frm_add_device.h"
#include "devices/windows/frm_connect.h"
#include "devices/windows/frm_device.h"
#include "devices/windows/frm_search.h"
#include "devices/windows/install.h"
#include "devices_fixture.h"
#include "link/transport/commands.h"
#include "ui/controls/window_state.h"

using namespace devices_testing;

namespace {

// Runs the device windows on top of the fixture, with a dark widget standing in for the area of
// the main window that holds the tiles.
class Windows : public DevicesFixture {
 protected:
  void SetUp() override {
    DevicesFixture::SetUp();
    area = std::make_unique<QWidget>();
    area->resize(1700, 440);
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    area->setPalette(pal);
    InstallDeviceWindows(area.get());
  }
  void TearDown() override {
    // The windows are taken down while the area still exists: InstallDeviceWindows was handed a
    // plain pointer to it, and the area must not go first.
    ResetDeviceWindows();
    ResetWindowState();
    area.reset();
    DevicesFixture::TearDown();
  }
  static QString Gallery() {
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    return dir;
  }
  // Events are processed between showing and grabbing, so that pending layout and paint work is
  // done before the picture is taken. A failed save is recorded as a failure but only leaves this
  // helper; the calling test goes on.
  static void Snap(QWidget& w, const QString& name) {
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(Gallery()).filePath(name + ".png")));
  }
  std::unique_ptr<QWidget> area;
};

TEST_F(Windows, AddDeviceOpensOnTheLastChoiceAndAdds) {
  AddDeviceChoice = {9, 1};
  // Id 1 is taken, so the window has to open on the next free one, 02.
  Known(1, LinkKindRs485, 6, "RS-485 ID=01", 1);
  AddDeviceSlot = 2;
  AddDeviceResult = 0;
  FrmAddDevice dlg;
  EXPECT_EQ(FrmAddDevice::Current(), &dlg);
  EXPECT_EQ(dlg.IpBox(0)->text() + "." + dlg.IpBox(1)->text() + "." + dlg.IpBox(2)->text() + "." + dlg.IpBox(3)->text(),
            "192.168.0.1");
  EXPECT_EQ(dlg.ModelCaption(), "ZQ48");
  EXPECT_EQ(dlg.IdCaption(), "ID = 02");
  EXPECT_TRUE(dlg.IdBoxVisible());
  EXPECT_FALSE(dlg.IpEntryVisible());
  // Option 2 is TCP/IP. The click writes the global choice at once, without waiting for ADD, and
  // swaps the id box for the address boxes.
  dlg.ClickOption(2);
  EXPECT_EQ(AddDeviceChoice[1], 2);
  EXPECT_TRUE(dlg.IpEntryVisible());
  EXPECT_FALSE(dlg.IdBoxVisible());
  dlg.DeviceListItemSelected(6);
  EXPECT_EQ(dlg.ModelCaption(), "ZQ44");
  Snap(dlg, "frm_add_device");
  dlg.IpBox(3)->setText("010");
  dlg.ClickAdd();
  EXPECT_EQ(AddDeviceResult, -1);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(DeviceTable[2].LinkText, "192.168.0.10");
  EXPECT_EQ(DeviceTable[2].ModelType, 6);
  // The normalised octet is written back to the box as well as used in the link text.
  EXPECT_EQ(dlg.IpBox(3)->text(), "10");
}

// Typing never runs a box over: a dot moves on to the next box, and a box takes no more
// than it shows whole. Letters are still typed, and refused at ADD.
TEST_F(Windows, AddressBoxesNeverOverflow) {
  // Starting on link kind 2 makes the address boxes the visible entry, so they can take the focus.
  AddDeviceChoice = {6, 2};
  AddDeviceSlot = 2;
  AddDeviceResult = 0;
  FrmAddDevice dlg;
  dlg.show();
  dlg.activateWindow();
  // Focus is only reported in an active window, and the checks on hasFocus below depend on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  // Shown whole: the text and the cursor inside the line edit's margins of 2 pixels a side.
  auto fits = [](QLineEdit* box) {
    return box->fontMetrics().horizontalAdvance(box->text()) + 1 + 4 <= box->width();
  };
  dlg.IpBox(0)->setFocus();
  dlg.IpBox(0)->selectAll();
  QTest::keyClicks(dlg.IpBox(0), QStringLiteral("127."));
  EXPECT_EQ(dlg.IpBox(0)->text(), QStringLiteral("127"));
  EXPECT_TRUE(dlg.IpBox(1)->hasFocus());
  QTest::keyClicks(dlg.IpBox(1), QStringLiteral("0."));
  QTest::keyClicks(dlg.IpBox(2), QStringLiteral("0."));
  EXPECT_TRUE(dlg.IpBox(3)->hasFocus());
  QTest::keyClicks(dlg.IpBox(3), QStringLiteral("1."));  // the last box: the dot goes nowhere
  EXPECT_EQ(dlg.IpBox(3)->text(), QStringLiteral("1"));
  for (const char* typed : {"88888888", "WWWWWWW", "1234567"}) {
    SCOPED_TRACE(typed);
    dlg.IpBox(3)->clear();
    QTest::keyClicks(dlg.IpBox(3), QString::fromLatin1(typed));
    EXPECT_FALSE(dlg.IpBox(3)->text().isEmpty());
    // Some of the keys must have been turned away; together with the width check this shows that
    // the limit is the room in the box.
    EXPECT_LT(dlg.IpBox(3)->text().size(), qsizetype(std::strlen(typed)));
    EXPECT_TRUE(fits(dlg.IpBox(3)));
  }
  // Three digits fit, so every address can be typed.
  dlg.IpBox(3)->clear();
  QTest::keyClicks(dlg.IpBox(3), QStringLiteral("255"));
  EXPECT_EQ(dlg.IpBox(3)->text(), QStringLiteral("255"));
  dlg.IpBox(3)->clear();
  QTest::keyClicks(dlg.IpBox(3), QStringLiteral("ab"));
  EXPECT_EQ(dlg.IpBox(3)->text(), QStringLiteral("ab"));
  testing_support::TestGui().Expect(gui::Answer::Ok);
  dlg.ClickAdd();
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrInvalidIPaddress"));
  EXPECT_EQ(AddDeviceResult, 0);
  // Selects the refused "ab" so that the 9 replaces it; the window has stayed usable after the
  // refusal.
  QTest::keyClick(dlg.IpBox(3), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(dlg.IpBox(3), QStringLiteral("9"));
  dlg.ClickAdd();
  EXPECT_EQ(AddDeviceResult, -1);
  EXPECT_EQ(DeviceTable[2].LinkText, QStringLiteral("127.0.0.9"));
}

TEST_F(Windows, ConnectWindowCaptionAndOk) {
  const int tcp = emu.AddTcp();
  StartEmulator();
  UseDevicePort(emu.TcpPort(tcp));
  Known(7, LinkKindRs485, 9, "RS-485 ID=07", 7);
  ConnectSingleMode = -1;
  ConnectSlot = 7;
  {
    // The inner block ends this window before the next one is built for another slot.
    FrmConnect dlg;
    EXPECT_EQ(dlg.windowTitle(), GetLangText("StrRS485ConnectDeviceID") + "07");
    EXPECT_TRUE(dlg.ReadSelected());
    Snap(dlg, "frm_connect");
  }
  Known(1, LinkKindTcp, 9, "127.0.0.1");
  ConnectSlot = 1;
  FrmConnect dlg;
  EXPECT_EQ(dlg.windowTitle(), GetLangText("StrTCPIPConnectDevice") + " 127.0.0.1");
  QTest::keyClick(&dlg, Qt::Key_Return);  // Return is OK
  // Return ran a real connect against the emulator, and both the table and the tile's caption have
  // to follow.
  EXPECT_EQ(DeviceTable[1].Connected, -1);
  EXPECT_EQ(devices::TileViews[1].ConnectCaption, OnlineTexts[1]);
  EXPECT_EQ(PollingPaused, 0);
  // Cancel changes nothing.
  DisconnectDevice(1);
  // Counted after the disconnect, so frames sent by that are not blamed on the cancelled window.
  const std::size_t from = emu.FrameCount();
  FrmConnect again;
  QTest::keyClick(&again, Qt::Key_Escape);  // Escape is Cancel
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(emu.FrameCount(), from);
  EXPECT_EQ(DeviceTable[1].Connected, 0);
}

TEST_F(Windows, SearchWithoutNetworkUnticksTcp) {
  // An empty list makes the machine look as if it had no network, whatever it really has.
  netlink::SetLocalAddressesForTest(std::vector<netlink::LocalAddress>{});
  FrmSearch dlg;
  ASSERT_TRUE(dlg.Ready());
  EXPECT_TRUE(dlg.LinkBox(0)->isChecked());
  EXPECT_FALSE(dlg.LinkBox(1)->isChecked());
  EXPECT_FALSE(dlg.LinkBox(2)->isChecked());
  testing_support::TestGui().Expect(gui::Answer::Ok);
  // click() acts like a user: it ticks the box and emits clicked. The box must be off again once
  // the message is answered.
  dlg.LinkBox(1)->click();
  EXPECT_FALSE(dlg.LinkBox(1)->isChecked());
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, GetLangText("StrWLANorLANnotfound"));
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, "TCP/IP");
}

TEST_F(Windows, SearchWindowFindsLoopbackHosts) {
  // Loopback is presented as the local network, an address with an 8-bit prefix, so the TCP/IP box
  // starts ticked and 127.0.0.x can be searched.
  netlink::SetLocalAddressesForTest(std::vector<netlink::LocalAddress>{{QHostAddress("127.0.0.100"), 8}});
  const std::uint16_t port = FreePort();
  emu.AddTcp("127.0.0.2", port);
  emu.AddTcp("127.0.0.4", port);
  StartEmulator();
  UseDevicePort(port);
  SearchIpRange = {127, 0, 0, 1, 127, 0, 0, 6};
  // Both flags start at -1 so that the zeros checked at the end must come from the search.
  PollingPaused = -1;
  SearchCancelled = -1;
  FrmSearch dlg;
  ASSERT_TRUE(dlg.Ready());
  EXPECT_TRUE(dlg.LinkBox(1)->isChecked());
  EXPECT_EQ(dlg.OctetBox(7)->text(), "6");
  // setChecked does not emit clicked, so ApplyLinkChoice is called by hand after each change.
  dlg.LinkBox(0)->setChecked(false);
  dlg.ApplyLinkChoice(0);
  dlg.LinkBox(2)->setChecked(true);
  dlg.ApplyLinkChoice(2);
  Snap(dlg, "frm_search");
  dlg.LinkBox(2)->setChecked(false);
  dlg.ApplyLinkChoice(2);
  // A bad first octet is refused before anything is scanned.
  dlg.OctetBox(0)->setText("x");
  testing_support::TestGui().Expect(gui::Answer::Ok);
  dlg.ClickOk();
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrWrongIP"));
  dlg.OctetBox(0)->setText("127");
  // So is a last octet out of range, with the words adding a device uses, as typed.
  dlg.OctetBox(7)->setText("300");
  EXPECT_EQ(dlg.OctetBox(7)->text(), "300");
  testing_support::TestGui().Expect(gui::Answer::Ok);
  dlg.ClickOk();
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrInvalidIPaddress"));
  // The boxes are disabled while a search runs, so one still enabled shows that none was started.
  EXPECT_TRUE(dlg.LinkBox(1)->isEnabled()) << "searched anyway";
  dlg.OctetBox(7)->setText("6");
  dlg.ClickOk();
  EXPECT_FALSE(dlg.MayClose());
  EXPECT_FALSE(dlg.LinkBox(1)->isEnabled());
  // The search is still going when ClickOk returns. qWaitFor keeps handling events until the
  // window may close, for 5 seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.MayClose(); }, 5000));
  EXPECT_EQ(SearchCancelled, 0);
  search::TakeSearchResults();
  EXPECT_EQ(DeviceTable[1].LinkText, "127.0.0.2");
  EXPECT_EQ(DeviceTable[2].LinkText, "127.0.0.4");
  EXPECT_EQ(DeviceTable[3].InUse, 0);
  ASSERT_NE(DeviceTile(2), nullptr);
  EXPECT_EQ(PollingPaused, 0);
}

TEST_F(Windows, TilesShowPlaceDragAndRefuse) {
  Known(1, LinkKindTcp, 5, "127.0.0.21");  // 2 inputs, 4 outputs
  Known(2, LinkKindTcp, 9, "127.0.0.22");
  Known(3, LinkKindRs485, 6, "RS-485 ID=03", 3);
  for (std::int16_t s = 1; s <= 3; ++s) {
    AssignTileCell(s);
    ShowDeviceTile(s);
  }
  FrmDevice* t1 = DeviceTile(1);
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(DeviceTable[1].TileWindow, t1->Handle());
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Tile, 1), t1);
  // Tile positions are kept in units of 15 to a pixel: 200 / 15 rounds to 13 and 160 / 15 to 11.
  EXPECT_EQ(t1->pos(), QPoint(qRound(200 / 15.0), qRound(160 / 15.0)));
  EXPECT_EQ(DeviceTile(2)->pos(), QPoint(qRound(200 / 15.0), qRound(1160 / 15.0)));
  // Mute images of a 2 x 4 model: 0, 1 and 4..7.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(t1->MuteImage(k)->isVisibleTo(t1), k < 2 || (k >= 4 && k < 8)) << k;
  EXPECT_EQ(t1->width() - (t1->MuteImage(7)->x() + t1->MuteImage(7)->width()), 30 / 15);
  // The gap between the last input image and the first output image stays 390 / 15 = 26 pixels
  // although the model has fewer inputs than the tile has places for, so the images are moved
  // together and not just hidden.
  EXPECT_EQ(t1->MuteImage(4)->x() - (t1->MuteImage(1)->x() + t1->MuteImage(1)->width()), 390 / 15);
  EXPECT_EQ(t1->ConnectLabel()->text(), OnlineTexts[0]);
  // A language switch re-captions the state too.
  OnlineTexts[0] = QStringLiteral("AUS");
  t1->RefreshLanguage(1);
  EXPECT_EQ(t1->ConnectLabel()->text(), "AUS");
  // Muting from the tile changes the image and the program.
  QTest::mouseClick(t1->MuteImage(5), Qt::LeftButton);
  // Images 4 and up are outputs, so image 5 is the second output and sets bit 1 of the mask.
  EXPECT_EQ(ProgramTable[1].OutMuteMask() & 0x02, 0x02);
  EXPECT_EQ(devices::TileViews[1].Muted[5], 1);
  // Gives the screenshot one tile online and one with its editor open.
  DeviceTable[2].Connected = -1;
  RefreshOnlineStatus(2);
  OpenDeviceEditor(3);
  area->show();
  QCoreApplication::processEvents();
  Snap(*area, "frm_device_tiles");

  // Dragging tile 1 onto tile 2 swaps their cells.
  QLabel* name = t1->NameLabel();
  QTest::mousePress(name, Qt::LeftButton, {}, QPoint(5, 5));
  // The move is built by hand so that it carries the left button as held down. 1000 / 15 is 66
  // whole pixels, or 990 units; from a top of 160 that reaches 1150, past the start of row 1 at
  // 1100.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5 + 1000 / 15), name->mapToGlobal(QPointF(5, 5 + 1000 / 15)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(name, &move);
  QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(5, 5 + 1000 / 15));
  EXPECT_EQ(DeviceTable[1].TileCell, 1);
  EXPECT_EQ(DeviceTable[2].TileCell, 0);
  EXPECT_EQ(DeviceTile(2)->pos(), QPoint(qRound(200 / 15.0), qRound(160 / 15.0)));

  // Connect on a machine without a network: refused before the connect window.
  netlink::SetLocalAddressesForTest(std::vector<netlink::LocalAddress>{});
  testing_support::TestGui().Expect(gui::Answer::Ok);
  QTest::mouseClick(t1->ConnectLabel(), Qt::LeftButton);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrWLANorLANnotfound"));
  // The refused connect must still release both flags, or polling would stay stopped.
  EXPECT_EQ(PollingPaused, 0);
  EXPECT_EQ(ModalBusy, 0);

  // Removing through the tile: asked, then the tile goes.
  testing_support::TestGui().Expect(gui::Answer::Yes);
  // After this click t1 must not be used again, since its tile is gone.
  QTest::mouseClick(t1->RemoveImage(), Qt::LeftButton);
  EXPECT_EQ(DeviceTable[1].InUse, 0);
  EXPECT_EQ(DeviceTile(1), nullptr);
}

TEST_F(Windows, InstalledHooksAnswerFromTheTables) {
  Known(4, LinkKindTcp, 3, "127.0.0.4");
  CurrentDevice = 4;
  // Model 3 has three inputs; the hook finds it through CurrentDevice.
  EXPECT_EQ(lang::CurrentDeviceInputCount(), 3);
  EXPECT_TRUE(WindowState.SlotInUse(4));
  EXPECT_FALSE(WindowState.SlotInUse(5));
  // Set after the windows were installed: the hooks read the tables at each call and keep no copy.
  DeviceTable[4].EditorOpen = -1;
  EXPECT_TRUE(WindowState.EditorOpen(4));
  GroupTable[6].InUse = -1;
  EXPECT_TRUE(WindowState.GroupInUse(6));
  EXPECT_FALSE(WindowState.GroupInUse(5));
}

}  // namespace
