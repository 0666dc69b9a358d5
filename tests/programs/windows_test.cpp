#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "editor/editor_calls.h"
#include "link/image/memory_map.h"
#include "platform/gui/gui.h"
#include "programs/windows/frm_backup.h"
#include "programs/windows/frm_restore.h"
#include "programs/windows/install.h"
#include "programs/windows/shape_button.h"
#include "programs_fixture.h"
#include "shell/hooks.h"

namespace {

using programs_testing::Gallery;

class WindowsTest : public programs_testing::ProgramsFixture {};

TEST_F(WindowsTest, BackupWindowRunsToDoneAndCloses) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(1, 4, LinkKindTcp, 1);
  TcpSlot(1, ep);
  CurrentDevice = 1;
  BackupPath = Path("w.bck");
  FrmBackup w;
  w.Timer()->stop();
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_backup.png"))));
  // A picture halfway: the progress bar and the wait notice.
  int shots = 0;
  Gui().Expect(gui::Answer::Ok);  // done
  QObject::connect(w.Progress(), &QProgressBar::valueChanged, &w, [&](int v) {
    if (v == 16 && shots++ == 0) w.grab().save(Gallery(QStringLiteral("frm_backup_running.png")));
  });
  w.Run();
  EXPECT_EQ(w.Result(), programs::BackupResult::Done);
  EXPECT_EQ(w.Progress()->value(), 33);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrDone"));
  EXPECT_TRUE(QFileInfo::exists(BackupPath));
  EXPECT_FALSE(w.isVisible());
}

// The "Done" box of a backup stands over the backup window, placed by the program: the
// frameless window asks 100 ms after it opens, before a window manager may have taken it
// in, and the box must not be left to the manager's own placing.
TEST_F(WindowsTest, BackupDoneBoxStandsOverTheBackupWindow) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(1, 4, LinkKindTcp, 1);
  TcpSlot(1, ep);
  CurrentDevice = 1;
  BackupPath = Path("d.bck");
  gui::QtGui dialogs;
  gui::Install(&dialogs);
  QWidget main;
  main.setGeometry(200, 150, 900, 700);
  main.show();
  QRect box, window;
  bool placed = false;
  QString text;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!m || !m->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    text = m->text();
    box = m->frameGeometry();
    window = m->parentWidget()->window()->frameGeometry();
    placed = m->testAttribute(Qt::WA_Moved);
    m->button(QMessageBox::Ok)->click();
  });
  poll->start(10);
  FrmBackup::ShowModal(&main);
  gui::Install(&Gui());
  ASSERT_EQ(text, GetLangText("StrDone"));
  EXPECT_TRUE(placed);
  EXPECT_TRUE(window.contains(box.center())) << box.x() << "," << box.y() << " over " << window.x() << "," << window.y();
  EXPECT_LE((box.center() - window.center()).manhattanLength(), 4);
}

TEST_F(WindowsTest, BackupAbortAsksAndLeavesNoFile) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(1, 4, LinkKindTcp, 1);
  TcpSlot(1, ep);
  CurrentDevice = 1;
  BackupPath = Path("x.bck");
  FrmBackup w;
  w.Timer()->stop();
  w.ClickAbort();
  Gui().Expect(gui::Answer::Yes);
  w.Run();
  EXPECT_EQ(w.Result(), programs::BackupResult::Aborted);
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrBACKUP"));
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrDoyouwanttoabort"));
  EXPECT_EQ(Gui().Boxes().back().defaultButton, gui::Answer::No);  // Enter lets the backup go on
  EXPECT_FALSE(QFileInfo::exists(BackupPath));
}

// Closing the window asks the same question, No as its default; No keeps the window.
TEST_F(WindowsTest, BackupCloseAsksWithNoAsTheDefault) {
  FrmBackup w;
  w.Timer()->stop();
  w.show();
  Gui().Expect(gui::Answer::No);
  w.close();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, GetLangText("StrDoyouwanttoabort"));
  EXPECT_EQ(Gui().Boxes()[0].defaultButton, gui::Answer::No);
  Gui().Expect(gui::Answer::Yes);
  w.close();
  EXPECT_FALSE(w.isVisible());
}

// ABORT during a restore asks with No as the default; No lets the restore run to its end.
TEST_F(WindowsTest, RestoreAbortAsksWithNoAsTheDefault) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(1, 9, LinkKindTcp, 1);
  TcpSlot(1, ep);
  CurrentDevice = 1;
  BackupPath = Path("a.bck");
  programs::DeviceJob job;
  ASSERT_EQ(programs::WriteBackupFile(1, job), programs::BackupResult::Done);
  FrmRestore w;
  w.show();
  Gui().ExpectPath(BackupPath);
  w.ImageBtn_Click();
  w.LabelOptionFix_Click(0);
  w.LabelOptionFix_Click(3);
  w.LabelOptionFix_Click(9);
  bool asked = false;
  QObject::connect(w.Progress(), &QProgressBar::valueChanged, &w, [&](int v) {
    if (v == 1 && !asked) {
      asked = true;
      w.LabelButton_Click(1);  // ABORT
    }
  });
  Gui().Expect(gui::Answer::Yes);  // are you sure
  Gui().Expect(gui::Answer::No);   // abort? no
  w.LabelButton_Click(0);
  ASSERT_TRUE(asked);
  EXPECT_EQ(w.LastOutcome(), programs::RestoreOutcome::Done);
  const auto& boxes = Gui().Boxes();
  ASSERT_FALSE(boxes.empty());
  const auto abort = std::find_if(boxes.begin(), boxes.end(),
                                  [](const gui::ShownBox& b) { return b.text == GetLangText("StrDoyouwanttoabort"); });
  ASSERT_NE(abort, boxes.end());
  EXPECT_EQ(abort->title, GetLangText("StrRESTORE"));
  EXPECT_EQ(abort->defaultButton, gui::Answer::No);
}

TEST_F(WindowsTest, RestoreWindowChoicesAndItsChecks) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(1, 9, LinkKindTcp, 1);
  TcpSlot(1, ep);
  CurrentDevice = 1;
  FrmRestore w;
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_restore.png"))));
  // CLONE DEVICE YES greys the others, which do not react.
  EXPECT_FALSE(w.Option(3)->isEnabled());
  w.LabelOptionFix_Click(3);
  EXPECT_EQ(w.Options(), (std::array<std::int16_t, 5>{1, 0, 0, 0, 0}));
  Gui().Expect(gui::Answer::Ok);
  w.LabelButton_Click(0);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrPleaseselectabackupfile"));

  // A backup of this model chosen; clone in user mode is refused.
  BackupPath = Path("r.bck");
  int steps = 0;
  programs::DeviceJob job;
  job.Step = [&] { ++steps; };
  ASSERT_EQ(programs::WriteBackupFile(1, job), programs::BackupResult::Done);
  Gui().ExpectPath(BackupPath);
  w.ImageBtn_Click();
  EXPECT_EQ(w.FileName()->text(), QStringLiteral("r.bck"));
  Gui().Expect(gui::Answer::Ok);
  w.LabelButton_Click(0);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrCantclonedevicefunctionavailableinAdminmodeonly"));

  // NO for clone enables the others, all at NO.
  w.LabelOptionFix_Click(0);
  EXPECT_TRUE(w.Option(3)->isEnabled());
  Gui().Expect(gui::Answer::Ok);
  w.LabelButton_Click(0);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrPleaseselectanoptiontorestore"));
  w.LabelOptionFix_Click(3);
  w.LabelOptionFix_Click(9);
  EXPECT_EQ(w.Options(), (std::array<std::int16_t, 5>{0, 1, 0, 0, 1}));
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_restore_choices.png"))));
  Gui().Expect(gui::Answer::Yes);
  w.LabelButton_Click(0);
  EXPECT_EQ(w.LastOutcome(), programs::RestoreOutcome::Done);
  EXPECT_TRUE(w.isVisible());  // only a clone closes the window

  // A file of another model is refused by the open dialog.
  DeviceTable[1].ModelType = 3;
  Gui().ExpectPath(BackupPath);
  Gui().Expect(gui::Answer::Ok);
  w.ImageBtn_Click();
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrRestorelc"));
}

TEST_F(WindowsTest, InstallFillsTheShellAndEditorHooks) {
  programs::InstallProgramHooks();
  EXPECT_TRUE(shell::Hooks.LoadSession && shell::Hooks.SaveSession && shell::Hooks.LoadProject &&
              shell::Hooks.SaveProject && shell::Hooks.CloseProject);
  EXPECT_TRUE(editor::Calls.ShowBackup && editor::Calls.ShowRestore && editor::Calls.SelectBackupSaveFile);
  Gui().ExpectPath(std::nullopt);
  EXPECT_EQ(editor::Calls.SelectBackupSaveFile(1), 0);
  shell::ResetShellHooks();
  editor::ResetEditorCalls();
}

}  // namespace

