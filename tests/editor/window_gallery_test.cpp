// Pictures of the device editor window and its confirmation windows under <build>/gallery/,
// for a person to look at.

#include <QTimer>

#include "blocks/refresh.h"
#include "editor/layout_install.h"
#include "editor/windows/frm_warning.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

class Gallery : public WindowFixture {
 protected:
  void Save(QWidget& w, const QString& name) {
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(GalleryDir()).filePath("editor_window_" + name + ".png"))) << name.toStdString();
  }
};

TEST_F(Gallery, DevicesAndPages) {
  // As at start-up: the layout and the block routines' refresh.
  editor::InstallLayoutHooks();
  editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  struct Shot {
    std::int16_t slot;
    std::int16_t page;
    const char* name;
  };
  FirTable[kBig].InpEqPageOpen[0] = 1;
  const Shot shots[] = {
      {kBig, 12, "4x8_routing"}, {kBig, 13, "4x8_levels"}, {kBig, 0, "4x8_input_open_eq"},
      {kBig, 1, "4x8_input"},    {kBig, 6, "4x8_output"},  {kSmall, 12, "2x4_routing"},
      {kSmall, 13, "2x4_levels"}, {kSmall, 4, "2x4_output"},
  };
  for (const Shot& s : shots) {
    SelectedPage[std::size_t(s.slot)] = s.page;
    if (s.page < 12) SelectedChannel[std::size_t(s.slot)] = s.page;
    FrmEditDevice* w = Open(s.slot);
    w->InitGUI(s.slot);
    Save(*w, QString::fromLatin1(s.name));
  }
  LanguageIndex = 1;
  BuildLanguageTables();
  SelectedPage[kBig] = 12;
  W().InitGUI(kBig);
  Save(W(), "4x8_routing_chinese");
}

// The outputs' delay, gain and polarity locked (functions 4 and 5): the output page's
// fader and the levels page's faders, in both languages.
TEST_F(Gallery, LockedGainFaders) {
  editor::InstallLayoutHooks();
  editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  HeaderTable[kBig].HdrUserLockMask(1) = 0x30;  // delay (4), gain and polarity (5)
  for (int language = 0; language < 2; ++language) {
    LanguageIndex = std::int16_t(language);
    BuildLanguageTables();
    const QString suffix = language == 1 ? QStringLiteral("_chinese") : QString();
    for (const auto& [page, name] : {std::pair{6, "4x8_output_gain_locked"}, std::pair{13, "4x8_levels_gain_locked"}}) {
      SelectedPage[kBig] = std::int16_t(page);
      if (page < 12) SelectedChannel[kBig] = std::int16_t(page);
      FrmEditDevice* w = Open(kBig);
      w->InitGUI(kBig);
      Save(*w, QString::fromLatin1(name) + suffix);
    }
  }
}

TEST_F(Gallery, ConfirmationWindows) {
  auto grab = [this](const QString& name) {
    QTimer::singleShot(0, [this, name] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<editor::FrmWarningBase*>(w) && w->isVisible()) {
          Save(*w, name);
          w->close();
        }
    });
  };
  grab("warning_out_mode");
  editor::AskOutModeChange();
  grab("warning_store");
  editor::AskExternalFirStore();
}

}  // namespace
}  // namespace editor_window_test
