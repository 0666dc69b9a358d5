// Pictures of the lab window for a person to look at: every page with one to three
// plots, panels open and scrolled, both languages, and the STORE ZOV confirmation.
// Written to <build>/gallery/lab_*.png.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include "lab/lab_hook_fakes.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_warning.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/language/state.h"

namespace {

// Resolves the folder next to the test binaries' one and makes it on each call; mkpath also
// succeeds when the folder is already there, so callers need no set-up step.
QString GalleryDir() {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return dir;
}

// Grabs the widget into a pixmap and writes it as lab_<name>.png. The ASSERT returns from this
// helper alone, so after an empty grab the calling test still goes on to its next picture.
void Save(QWidget& w, const QString& name) {
  const QPixmap shot = w.grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(GalleryDir() + QStringLiteral("/lab_") + name + QStringLiteral(".png")));
}

TEST(LabGallery, EveryPageInBothLanguages) {
  for (std::int16_t language : {0, 1}) {
    const QString lang = language == 0 ? QStringLiteral("en") : QStringLiteral("cn");
    // Declared inside the loop, so each language starts from an empty ZOV folder, which is deleted
    // when its pass ends.
    QTemporaryDir dir;
    ResetLabShellState();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir.path();
    LanguageIndex = language;
    lab::Hooks.EndProgram = [] {};
    lab::Hooks.WindowTitle = [] { return QStringLiteral("ZOV: Stage Left - IP:127.0.0.1 - CH-1"); };
    lab_testing::RecordWindowHooks();
    {
      // The window lives in its own block and is destroyed before the language and shell state are
      // reset further down.
      FrmWizPellix w;
      w.resize(1920, 1080);
      w.Load();
      w.show();
      Save(w, QStringLiteral("welcome_mode0_") + lang);
      w.AEQModeItemSelected(1);
      w.ShowGeometryChoice(2);
      Save(w, QStringLiteral("welcome_mode1_") + lang);
      // The value is an index, not a count: 0 loads one plot and 2 loads three, so the file name
      // adds 1 and index 2 in English gives lab_measure_3plots_en.png.
      for (std::int16_t plots : {0, 1, 2}) {
        w.PageButtonClicked(1);
        w.PlotViewClicked(plots);
        w.LoadnPlot(plots);
        Save(w, QStringLiteral("measure_%1plots_").arg(plots + 1) + lang);
      }
      w.PageButtonClicked(2);
      w.LoadnPlot(2);
      Save(w, QStringLiteral("zov_closed_3plots_") + lang);
      lab::TogglePanel(w, 2, 1);
      lab::TogglePanel(w, 2, 3);
      w.LoadnPlot(1);
      Save(w, QStringLiteral("zov_open_2plots_") + lang);
      // Panels 1 and 3 stay as toggled above, so the scrolled picture has four panels changed from
      // the closed one.
      lab::TogglePanel(w, 2, 4);
      lab::TogglePanel(w, 2, 5);
      RevealParamPanel(w, 4);
      w.LoadnPlot(0);
      Save(w, QStringLiteral("zov_scrolled_1plot_") + lang);
      w.PageButtonClicked(3);
      w.LoadnPlot(2);
      Save(w, QStringLiteral("listen_3plots_") + lang);
      // The session panel at the height its own layout will give it: the column scrolls.
      SetupParamPanelListen(w, 1, 1, true, ParamPanelWidth, 240, 7500, 0, ParamPanelsListen[1].Title);
      LayoutParamPanelsListen(w);
      RevealListenPanel(w, 1);
      Save(w, QStringLiteral("listen_session_panel_") + lang);
      ShowVerifyPlots = 1;
      w.LoadnPlot(1);
      Save(w, QStringLiteral("verify_2plots_") + lang);
      w.close();
    }
    // Built before the resets below, while LanguageIndex still holds this pass's language. It is
    // opened with show() rather than exec(), so nothing has to answer it.
    FrmWarning confirm;
    confirm.show();
    Save(confirm, QStringLiteral("store_confirmation_") + lang);
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
    ResetLabShellState();
  }
}

}  // namespace
