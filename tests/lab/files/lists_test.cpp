/*
 * Checks the row lists behind the grid tables, the name check, and the helpers that list and
 * rename sessions and files. The list tests fill a global list by hand, call one add or remove
 * function and compare the result; where a FakeTable is passed, its recorded strings also show
 * what the visible table was told. The last test works on real folders below the fixture's path,
 * and its steps build on one another, so their order matters.
 */
#include "fixture.h"
#include "lab/files/names.h"
#include "lab/files/row_lists.h"
#include "ui/language/language.h"

using namespace lab::files;

namespace {

using RowLists = FilesFixture;

// The same text in all three columns lets a test recognise a moved row by any one of them.
GridRow Used(const QString& a) { return {a, a, a, -1, -1, 0}; }

TEST_F(RowLists, AppendAddsAnEmptyRowAndRefusesPastTheEnd) {
  FakeTable t;
  for (int i = 0; i < 3; ++i) TargetEqBands.Rows[std::size_t(i)] = Used(QString::number(i));
  TargetEqBands.Rows[1].RowSelected = -1;
  // LastRow is an index, not a count: rows 0 to 2 are in use, so the new row lands at 3.
  TargetEqBands.LastRow = 2;
  ASSERT_TRUE(AddEqTargetRow(TargetEqBands, &t));
  EXPECT_EQ(TargetEqBands.LastRow, 3);
  EXPECT_EQ(TargetEqBands.Rows[3], (GridRow{QString(), QString(), QString(), -1, 0, 0}));
  EXPECT_EQ(TargetEqBands.Rows[1].RowSelected, 0);
  // The string holds the row, its three texts joined by bars, and three flag digits. An empty new
  // row gives 100, a filled row in a rebuild 110.
  EXPECT_EQ(t.calls, QStringList{"add 3 || 100"});
  // Row 9 is the last slot, so a further add has to leave the whole list as it was, selection
  // flags included.
  TargetEqBands.LastRow = 9;
  const GridRowList before = TargetEqBands;
  EXPECT_FALSE(AddEqTargetRow(TargetEqBands, &t));
  EXPECT_EQ(TargetEqBands, before);
}

TEST_F(RowLists, RemovingAPeqRowMovesTheFilterValues) {
  FakeTable t;
  for (int i = 0; i < 6; ++i) {
    TargetEqBands.Rows[std::size_t(i)] = Used(QString::number(i));
    // Every value derives from the index, so a shift by one shows: once row 3 is gone, slot 3
    // holds 400 Hz from row 4 and slot 4 holds Q 1 + 5 = 6.
    TargetPeqFilters[std::size_t(i)] = {false, 3, 100.0 * i, double(i), 1.0 + i};
  }
  // This slot lies past LastRow; the removal still resets its stale gain.
  TargetPeqFilters[9].Gain = 5;
  TargetEqBands.LastRow = 5;
  TargetEqBands.SelectedRow = 3;
  RemoveEqTargetRow(TargetEqBands, 3, &t);
  EXPECT_EQ(TargetEqBands.Rows[3].Col1, "4");
  EXPECT_EQ(TargetEqBands.Rows[4].Col1, "5");
  EXPECT_EQ(TargetEqBands.Rows[5], GridRow{});
  EXPECT_EQ(TargetPeqFilters[3].Freq, 400.0);
  EXPECT_EQ(TargetPeqFilters[4].Q, 6.0);
  EXPECT_EQ(TargetPeqFilters[3].FilterType, 3);  // type stays with its slot
  EXPECT_EQ(TargetPeqFilters[9].Gain, 0.0);
  for (const auto& f : TargetPeqFilters) EXPECT_TRUE(f.Enabled);
  EXPECT_EQ(TargetEqBands.LastRow, 4);
  EXPECT_EQ(TargetEqBands.SelectedRow, -1);
  // Rebuilt from the top down: rows 9..5 unused, then 4..0 added.
  EXPECT_EQ(t.calls.size(), 10);
  EXPECT_EQ(t.calls.first(), "unused 9");
  EXPECT_EQ(t.calls.last(), "add 0 0|0|0 110");
}

TEST_F(RowLists, EmptiedListsGetTheirDefaultRow) {
  FakeTable t;
  TargetSegments.Rows[0] = Used("a");
  TargetSegments.LastRow = 0;
  // The segment list may become empty, which LastRow -1 expresses, and the table then gets no add
  // call.
  RemoveTargetSegRow(TargetSegments, 0, &t);
  EXPECT_EQ(TargetSegments.LastRow, -1);
  EXPECT_FALSE(t.calls.join(' ').contains("add"));

  SmoothMagnBands.Rows[0] = Used("a");
  RemoveSmoothMagnRow(SmoothMagnBands, 0);
  // This list is never left empty: row 0 returns as a default row. Its third text depends on the
  // language, so it is looked up.
  EXPECT_EQ(SmoothMagnBands.Rows[0], (GridRow{"20", "20000", GetLangText("StrOFF"), -1, -1, -1}));
  EXPECT_EQ(SmoothMagnBands.LastRow, 0);
  EXPECT_EQ(SmoothMagnBands.SelectedRow, -1);

  CorrMagnBands.Rows[0] = Used("a");
  RemoveAeqMagnRow(CorrMagnBands, 0);
  EXPECT_EQ(CorrMagnBands.Rows[0], (GridRow{"1000", "1/3", "100", -1, -1, 0}));

  // An index outside the list changes nothing.
  const GridRowList before = CorrMagnBands;
  RemoveAeqMagnRow(CorrMagnBands, 10);
  RemoveAeqMagnRow(CorrMagnBands, -1);
  EXPECT_EQ(CorrMagnBands, before);
}

TEST_F(RowLists, ClearSelectionKeepsSelectedRow) {
  for (auto& r : SmoothPhaseBands.Rows) r.RowSelected = -1;
  SmoothPhaseBands.SelectedRow = 4;
  // Only the flags in the rows are cleared; a caller that wants no current row must reset
  // SelectedRow itself.
  ClearRowSelection(SmoothPhaseBands);
  for (const auto& r : SmoothPhaseBands.Rows) EXPECT_EQ(r.RowSelected, 0);
  EXPECT_EQ(SmoothPhaseBands.SelectedRow, 4);
}

// A name must work as one path component. Device names are refused in either case and with an
// extension, but COM10 passes because the reserved ports have one digit.
TEST(Names, OnlyPlainComponentsPass) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"Session1", true}, {"会话 2", true},   {"a.b", true},    {"", false},       {".", false},
      {"..", false},      {".hidden", false}, {"a/b", false},   {"a\\b", false},   {"C:x", false},
      {"tab\there", false}, {"CON", false},   {"con.txt", false}, {"COM1", false}, {"COM10", true},
      {"LPT9", false},    {"\xF0\x9F\x98\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidName(QString::fromUtf8(c.name)), c.ok) << c.name;
}

TEST_F(RowLists, SessionsFilesAndProjects) {
  QStringList captions;
  SessionView.SetSessionCaption = [&](const QString& c) { captions << c; };
  CurrentSession = 5;
  ListSessions();
  EXPECT_EQ(SessionLast, -1);
  // An empty list still holds one blank name, so SessionLast, not the size, tells that there are
  // no sessions.
  EXPECT_EQ(SessionNames, QStringList{QString()});
  EXPECT_EQ(captions.last(), "Add a Session");
  EXPECT_EQ(CurrentSession, 5);
  for (const char* s : {"A", "B", "C", ".hidden"}) QDir(Path("Sessions")).mkdir(s);
  ListSessions();
  EXPECT_EQ(SessionNames, (QStringList{"A", "B", "C"}));
  // Index 5 lies past the three sessions and is brought back to the last one, 2.
  EXPECT_EQ(CurrentSession, 2);
  EXPECT_EQ(captions.last(), "C");
  // The callback refers to the local captions list, so it must be dropped before that list goes
  // out of scope.
  SessionView = {};

  const QString folder = Path("Sessions/A/");
  Put("Sessions/A/abc.aeq", "x");
  Put("Sessions/A/Second.AEQ", "x");
  Put("Sessions/A/notes.txt", "x");
  // The result is the last index, not the count: two matches give 1 and none gives -1. The pattern
  // ignores case and the names lose their suffix.
  EXPECT_EQ(ListFolderFiles(folder, "*.aeq"), 1);
  EXPECT_EQ(SessionAeqNames, (QStringList{"abc", "Second"}));
  EXPECT_EQ(ListFolderFiles(Path("Sessions/B/"), "*.aeq"), -1);
  EXPECT_EQ(SessionAeqNames, (QStringList{"abc", "Second"}));  // kept
  EXPECT_EQ(ScanFolderFiles(folder, "  "), 2);                 // blank: every file

  EXPECT_EQ(ListSubFolders(Path("Project/")), QStringList{"NO DIR"});
  // Result 1 means the target exists, 2 that the source is missing or blank, and 0 that the rename
  // was done.
  EXPECT_EQ(RenameFileOrDir(Path("Sessions/A"), Path("Sessions/B")), 1);
  EXPECT_EQ(RenameFileOrDir(Path("Sessions/none"), Path("Sessions/D")), 2);
  EXPECT_EQ(RenameFileOrDir(QString(), Path("Sessions/D")), 2);
  EXPECT_EQ(RenameFileOrDir(Path("Sessions/A"), Path("Sessions/D")), 0);
  EXPECT_TRUE(QFile::exists(Path("Sessions/D/abc.aeq")));
}

}  // namespace
