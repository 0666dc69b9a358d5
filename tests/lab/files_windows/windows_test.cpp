/*
 * Checks the lab's session file grid and the naming of sessions. The grid test adds rows, compares
 * the laid-out sizes and scroll offsets, then clicks rows and reads back the signals in order. The
 * naming test works in a temporary folder and looks for the outcome both on disk and in the shared
 * session globals. Each test also saves a picture of its widget, so a gallery folder beside the
 * binary folder must be writable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "lab/files/names.h"
#include "lab/files/save_name.h"
#include "lab/files_windows/frm_aeq_save_file.h"
#include "lab/files_windows/grid_tab_file.h"
#include "lab/lab_hook_fakes.h"
#include "lab/params/state.h"
#include "lab/shell/state.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/language/language.h"

namespace {

void Gallery(QWidget& w, const char* name) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/lab_") + name + QStringLiteral(".png")));
}

TEST(GridTabFile, LayoutAndEventOrder) {
  GridTabFile g;
  g.InitGrid(0, true);
  EXPECT_EQ(g.BaseHeight(), 330);
  g.RemoveAllRow();
  g.refreshGrid();
  EXPECT_EQ(g.ControlHeight(), 61);
  for (int i = 0; i < 5; ++i) g.AddAllRowUsed(std::int16_t(i), QStringLiteral("ZOV %1").arg(i), false, true, false);
  g.FinishAdd();
  // Five rows of 330 come to 1650, which leaves 60 beyond the rows.
  EXPECT_EQ(g.ControlHeight(), 1710);
  EXPECT_EQ(g.ControlWidth(), 3255);
  g.AddAllRowUsed(5, QStringLiteral("ZOV 5"), false, true, false);
  g.FinishAdd();
  EXPECT_EQ(g.ScrollLeft(), 3030);
  // With six rows the list can move by one row height only, so the second step down leaves
  // MovingTop at -330.
  g.ChangeVScroll(1);
  EXPECT_EQ(g.MovingTop(), -330);
  g.ChangeVScroll(1);
  EXPECT_EQ(g.MovingTop(), -330);
  const int writes = g.PropertyWrites();
  g.ChangeVScroll(-1);
  g.refreshGrid();
  const int after = g.PropertyWrites();
  // A refresh with nothing changed since the last one must not write a property again.
  g.refreshGrid();
  EXPECT_EQ(g.PropertyWrites(), after);
  EXPECT_GT(after, writes);
  QStringList events;
  QObject::connect(&g, &GridTabFile::SendCheckFile, [&](std::int16_t i, bool v) { events << QStringLiteral("check %1 %2").arg(i).arg(v); });
  QObject::connect(&g, &GridTabFile::SendItemSelect, [&](std::int16_t i) { events << QStringLiteral("select %1").arg(i); });
  QObject::connect(&g, &GridTabFile::SendStoreFile, [&](std::int16_t i) { events << QStringLiteral("store %1").arg(i); });
  g.show();
  QTest::mouseClick(g.RowLabel(2), Qt::LeftButton);
  // Six entries come before these two, starting with check 0 0. The clicked row's own check
  // follows them and precedes its select.
  EXPECT_EQ(events.mid(6), (QStringList{"check 2 1", "select 2"}));
  EXPECT_EQ(events.first(), "check 0 0");
  events.clear();
  testing_support::DoubleClick(g.RowLabel(3));
  EXPECT_EQ(events.last(), "store 3");
  g.RefreshName(40, "x");  // beyond the list: nothing
  // The list holds indexes 0 to 5, so adding index 8 stretches it to nine entries and leaves the
  // skipped index 7 unused.
  g.AddAllRowUsed(8, "gap", false, true, false);
  EXPECT_EQ(g.Rows().size(), 9u);
  EXPECT_FALSE(g.Rows()[7].used);
  g.FinishAdd();  // the owner lays the list out after its adds
  Gallery(g, "session_file_list");
}

TEST(SaveName, NamesAndRenames) {
  QTemporaryDir dir;
  gui::ScriptedGui gui;
  gui::Install(&gui);
  ResetParamsState();
  AeqFolder = dir.path();
  // S1 must exist for the last rename below to run into a taken name.
  QDir(dir.path()).mkpath("Sessions/S1");
  // The lab window shows the session list; it is not here.
  lab_testing::RecordFileViews();
  lab::files::ListSessions();
  for (const char* bad : {"../x", "a/b", "CON", "", "  "}) EXPECT_FALSE(lab::files::RunSaveNameAction(lab::files::kNewSession, bad)) << bad;
  EXPECT_FALSE(lab::files::RunSaveNameAction(lab::files::kAeqInSession, "0_AutoSavedAeq"));
  EXPECT_FALSE(lab::files::RunSaveNameAction(lab::files::kSaveTarget, "FLAT"));
  // Sessions is still the one entry here, so a refused name such as ../x left nothing beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
  // The blanks around the name are trimmed before the folder is made.
  EXPECT_TRUE(lab::files::RunSaveNameAction(lab::files::kNewSession, "  S2 "));
  EXPECT_TRUE(QDir(dir.path() + "/Sessions/S2").exists());
  EXPECT_EQ(SessionNames[CurrentSession], "S2");
  // Both globals name the session about to be renamed, and the rename has to carry them along.
  UploadedSession = "S2";
  lab::files::ListenSessionName = "S2";
  EXPECT_TRUE(lab::files::RunSaveNameAction(lab::files::kRenameSession, "S3"));
  EXPECT_EQ(UploadedSession, "S3");
  EXPECT_EQ(lab::files::ListenSessionName, "S3");
  EXPECT_TRUE(QDir(dir.path() + "/Sessions/S3").exists());
  EXPECT_FALSE(lab::files::RunSaveNameAction(lab::files::kRenameSession, "S1"));

  ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini"));
  FrmAEQSaveFile w(lab::files::kSaveProject);
  w.show();
  w.Text1()->setText("My project");
  Gallery(w, "save_name_dialog");
  // Takes back the pointer to the local gui object before that object goes out of scope.
  gui::Install(nullptr);
}

}  // namespace
