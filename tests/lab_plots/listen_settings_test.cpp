// The trace colour settings window: pick, blink, APPLY, CANCEL, CLOSE, the resets, the
// colour file it writes, and the colour files read at start and from a project.

#include <QDir>
#include <QFile>
#include <QLabel>

#include "fixture.h"
#include "lab/files/install.h"
#include "lab/files/state_files.h"
#include "lab/plots_windows/frm_aeq_settings.h"
#include "lab/shell/hooks.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/texts.h"
#include "platform/fileio/file_io.h"
#include "support/support.h"
#include "ui/controls/uc_button.h"
#include "ui/language/state.h"

using namespace lab;
using namespace lab::plots;
using lab::plots::windows::FrmAEQSettings;

namespace {

class SettingsWindow : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    InstallFolder = testing_support::BinDir();
    Language(0);
    colourFile = lab::files::TmpPath(QStringLiteral("TraceColor.tmp"));
    RecolourHooks.RefreshListenPlots = [this] { ++recoloured; };
  }
  void TearDown() override {
    RecolourHooks = {};
    lab::Hooks.SavePlotTraceLayouts = nullptr;
    lab::plots::windows::ResetListenTraceLayouts = nullptr;
    fileio::TestWriteFaults = {};
    ResetLabTexts();
    ResetLanguageState();
    PlotFixture::TearDown();
  }
  static void Language(std::int16_t i) {
    LanguageIndex = i;
    LoadLabLanguageFile();
    BuildLabTextTables();
  }
  QString colourFile;
  int recoloured = 0;
};

}  // namespace

TEST_F(SettingsWindow, ApplyAsksOnlyOncePendingIsSeenThenCommitsAndSaves) {
  FrmAEQSettings w;
  EXPECT_EQ(w.TimerBlink.interval(), 1000);
  EXPECT_TRUE(w.TimerBlink.isActive());
  gui_.ExpectColour(QColor(0x11, 0x22, 0x33));
  w.PickRowColor(3);
  EXPECT_EQ(w.WorkingColors[3], 0x332211);
  // The dialog is not preset to the row's colour: it opens on black, then on the colour
  // last chosen in it.
  ASSERT_EQ(gui_.Dialogs().size(), 1u);
  EXPECT_EQ(gui_.Dialogs()[0].colour, QColor(Qt::black));
  gui_.ExpectColour(std::nullopt);
  w.PickRowColor(8);
  EXPECT_EQ(gui_.Dialogs()[1].colour, QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(w.WorkingColors[8], TraceColorTarget);
  EXPECT_EQ(TraceColorAeq, 0x0000FF);  // nothing applied yet
  // Before the first tick APPLY does nothing: the edit stays pending.
  w.ApplyClicked();
  EXPECT_TRUE(gui_.Boxes().empty());
  w.BlinkTick();
  EXPECT_TRUE(w.ColorsPending);
  EXPECT_EQ(w.UCButtonApply->myStatus, 1);
  w.BlinkTick();
  EXPECT_EQ(w.UCButtonApply->myStatus, 0);  // blinking
  // No keeps the edit and the blinking.
  gui_.Expect(gui::Answer::No);
  w.ApplyClicked();
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(gui_.Boxes()[0].text, TxtAreyuoSure);
  EXPECT_EQ(gui_.Boxes()[0].title, SettingsTexts[3]);
  EXPECT_EQ(gui_.Boxes()[0].buttons, gui::Buttons::YesNo);  // Yes applies what the user chose
  EXPECT_EQ(gui_.Boxes()[0].icon, gui::Icon::None);
  EXPECT_EQ(TraceColorAeq, 0x0000FF);
  EXPECT_FALSE(QFile::exists(colourFile));
  w.BlinkTick();
  EXPECT_TRUE(w.ColorsPending);
  // Yes: the globals, the plots and the file; the next start reads the 46 bytes back.
  gui_.Expect(gui::Answer::Yes);
  w.ApplyClicked();
  EXPECT_EQ(TraceColorAeq, 0x332211);
  EXPECT_EQ(ListenTraceColorsMagn[3], 0x332211);
  EXPECT_EQ(recoloured, 1);
  EXPECT_EQ(w.UCButtonApply->myStatus, 0);
  QFile f(colourFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), 46);
  f.close();
  w.BlinkTick();
  EXPECT_FALSE(w.ColorsPending);
  ResetTraceColors();
  EXPECT_TRUE(lab::files::LoadTraceColors(colourFile));
  EXPECT_EQ(TraceColorAeq, 0x332211);
  EXPECT_EQ(TraceColorIr, 0xFF8080);
}

TEST_F(SettingsWindow, CancelCloseAndTheColourReset) {
  TraceColorIrS = 0x123456;
  TraceColorIr = 0x654321;
  {
    FrmAEQSettings w;
    // A cancelled dialog changes nothing.
    gui_.ExpectColour(std::nullopt);
    w.PickRowColor(0);
    EXPECT_EQ(w.WorkingColors[0], 0x654321);
    // With nothing pending CANCEL and APPLY ask nothing.
    w.BlinkTick();
    w.CancelClicked();
    w.ApplyClicked();
    EXPECT_TRUE(gui_.Boxes().empty());
    // RESET brings every row back, IR-S (row 6, off the window) too.
    w.ResetColorsClicked();
    EXPECT_EQ(w.WorkingColors[6], 0x00FFFF);
    EXPECT_EQ(w.WorkingColors[0], 0xFF8080);
    EXPECT_GT(w.LabelColor[6]->x(), w.width());
    w.BlinkTick();
    EXPECT_TRUE(w.ColorsPending);
    gui_.Expect(gui::Answer::Yes);
    w.CancelClicked();
    EXPECT_EQ(gui_.Boxes().back().title, SettingsTexts[8]);
    EXPECT_EQ(gui_.Boxes().back().defaultButton, gui::Answer::No);  // Enter keeps the edits
    EXPECT_EQ(w.WorkingColors[6], 0x123456);
    w.BlinkTick();
    EXPECT_FALSE(w.ColorsPending);
    EXPECT_EQ(w.UCButtonApply->myStatus, 0);
    // CLOSE with an edit pending keeps the old colours everywhere.
    w.ResetColorsClicked();
    w.BlinkTick();
    w.UCButtonExit->Click();
  }
  EXPECT_EQ(TraceColorIrS, 0x123456);
  EXPECT_EQ(recoloured, 0);
  EXPECT_FALSE(QFile::exists(colourFile));
}

TEST_F(SettingsWindow, LayoutResetAsksAndResetsEveryPlot) {
  int listenResets = 0, saves = 0;
  lab::plots::windows::ResetListenTraceLayouts = [&] { ++listenResets; };
  lab::Hooks.SavePlotTraceLayouts = [&] { ++saves; };
  FrmAEQSettings w;
  gui_.Expect(gui::Answer::No);
  w.ResetTracesClicked();
  EXPECT_EQ(listenResets + saves, 0);
  EXPECT_EQ(gui_.Boxes().back().title, SettingsTexts[12]);
  EXPECT_EQ(gui_.Boxes().back().defaultButton, gui::Answer::No);  // Enter keeps the layouts
  gui_.Expect(gui::Answer::Yes);
  w.ResetTracesClicked();
  EXPECT_EQ(listenResets, 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(TraceColorAeq, 0x0000FF);  // the colours are not touched
}

TEST_F(SettingsWindow, AFailedSaveKeepsTheColoursTheOldFileAndTheWindow) {
  ASSERT_TRUE(lab::files::SaveTraceColors(colourFile));
  QFile f(colourFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  FrmAEQSettings w;
  w.show();
  gui_.ExpectColour(QColor(1, 2, 3));
  w.PickRowColor(8);
  w.BlinkTick();
  fileio::TestWriteFaults.FailRename = true;
  gui_.Expect(gui::Answer::Yes);
  gui_.Expect(gui::Answer::Ok);
  w.ApplyClicked();
  ASSERT_EQ(gui_.Boxes().size(), 2u);
  EXPECT_TRUE(gui_.Boxes()[1].text.contains(colourFile));
  EXPECT_EQ(TraceColorTarget, 0x030201);
  EXPECT_EQ(recoloured, 1);
  EXPECT_TRUE(w.isVisible());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(SettingsWindow, DamagedColourFiles) {
  lab::files::DamagedStateFiles.clear();
  lab::files::InstallFileHooks();
  QDir().mkpath(QFileInfo(colourFile).absolutePath());
  const QString project = dir_.filePath(QStringLiteral("p.clr"));
  for (const QString& p : {colourFile, project}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x0d\x00\x01\x02\x03", 5));  // tag 13, then too short
  }
  // The start-up read: the defaults, the file named once after the start, the file kept.
  TraceColorAeq = 0x111111;
  EXPECT_FALSE(lab::Hooks.LoadTraceColors(colourFile));
  EXPECT_EQ(TraceColorAeq, 0x0000FF);
  EXPECT_EQ(lab::files::DamagedStateFiles, QStringList{"TraceColor.tmp"});
  EXPECT_FALSE(lab::files::LoadTraceColors(colourFile));
  EXPECT_EQ(lab::files::DamagedStateFiles.size(), 1);
  EXPECT_EQ(QFileInfo(colourFile).size(), 5);
  // A project's damaged file changes nothing and is not named.
  TraceColorAeq = 0x222222;
  EXPECT_FALSE(lab::files::LoadTraceColors(project));
  EXPECT_EQ(TraceColorAeq, 0x222222);
  EXPECT_EQ(lab::files::DamagedStateFiles.size(), 1);
  lab::files::DamagedStateFiles.clear();
  lab::Hooks = {};
}

TEST_F(SettingsWindow, PicturesInBothLanguages) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  for (std::int16_t lang : {std::int16_t(0), std::int16_t(1)}) {
    Language(lang);
    FrmAEQSettings w;
    EXPECT_EQ(w.windowTitle(), SettingsTexts[4]);
    EXPECT_EQ(w.UCButtonApply->CaptionText(), SettingsTexts[7]);
    EXPECT_EQ(w.UCButtonSettings->myStatus, 1);
    w.show();
    // The menu title at its place on the window, whole in the menu panel.
    QLabel* menuTitle = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>())
      if (l->text() == SettingsTexts[0]) menuTitle = l;
    ASSERT_TRUE(menuTitle);
    EXPECT_EQ(menuTitle->mapTo(&w, QPoint(0, 0)), QPoint(44, 10));  // 660, 150 twips
    EXPECT_LE(menuTitle->geometry().right(), menuTitle->parentWidget()->width());
    EXPECT_TRUE(w.grab().save(dir + (lang ? QStringLiteral("/settings_colours_cn.png") : QStringLiteral("/settings_colours_en.png"))));
  }
}
