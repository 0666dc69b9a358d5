/*
 * Drives the real GridTab widget with key, mouse and focus events and checks its cells, buttons,
 * geometry and signals. Init sets a table up in one of five ways, and the tests then fill rows
 * through AddRow and act on single cells. Tests that can raise a message use Fixture, which
 * records message boxes instead of showing them. An edit counts as committed when CurveChanged is
 * emitted, so most editing tests watch that signal as well as the cell text. The last test only
 * draws a picture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

#include "lab/files_windows/grid_tab.h"
#include "lab/shell/state.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/uc_v_scroll.h"

namespace {

enum class Kind { Segment, EqTarget, SmoothMagn, AeqPhase, IirAeq };

// The tables as the lab's owners set them up.
void Init(GridTab& g, Kind k) {
  // The first number is the highest row index, so 39 allows 40 rows. The six limits are maximum
  // and minimum for each column in turn, and the final flag decides whether the button strip is
  // shown.
  switch (k) {
    case Kind::Segment:
      g.InitGrid(39, "START", "STOP", "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255, "", "", "", true);
      break;
    case Kind::EqTarget:
      g.InitGrid(9, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "", "", "", true);
      break;
    case Kind::SmoothMagn:
      g.InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 0, "", "", "", true);
      break;
    case Kind::AeqPhase:
      g.InitGrid(9, "FREQ", "BW", "ZOV%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 1, "", "", "", true);
      break;
    case Kind::IirAeq:
      g.InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "", "", "", false);
      break;
  }
}

struct Fixture {
  gui::ScriptedGui gui;
  Fixture() { gui::Install(&gui); }
  // The script is uninstalled before it is destroyed, and the global decimal sign is put back so
  // that a comma case does not affect the next one.
  ~Fixture() {
    gui::Install(nullptr);
    ::DecimalComma = false;
  }
};

// The event is sent directly because the widget need not be visible or hold the focus for it to
// arrive.
void Leave(QWidget* cell) {
  QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(cell, &ev);
}

TEST(GridTab, LayoutButtonsAndScroll) {
  GridTab g;
  Init(g, Kind::EqTarget);
  // A new table already has one row in use. Button 1, which removes, is off because there is
  // nothing to take away; button 0 adds.
  EXPECT_EQ(g.RowsInUse(), 1);
  EXPECT_EQ(g.ControlHeight(), 1185);
  EXPECT_FALSE(g.ButtonEnabled(1));
  EXPECT_TRUE(g.ButtonEnabled(0));
  EXPECT_TRUE(g.ButtonShown(0) && g.ButtonShown(1) && !g.ButtonShown(2));

  // Clears the starting row so that the loop can fill the table from index 0.
  g.RemoveRow(true, 0);
  for (int i = 0; i < 6; ++i) g.AddRow(std::int16_t(i), "1000", "0", "1", true, true, false);
  EXPECT_EQ(g.ScrollLeft(), 3030);
  EXPECT_EQ(g.Col3Width(), 840);
  // A row is 330 high, so the list shows five. Six rows give a scroll range of 6 - 5 = 1 and,
  // scrolled down, a top of -330.
  EXPECT_EQ(g.ListHeight(), 1650);
  EXPECT_EQ(g.Scroll()->ucmMax(), 1);
  EXPECT_EQ(g.Scroll()->ucmValue(), 1);  // the sixth row's add scrolls it into view
  EXPECT_EQ(g.ListTop(), -330);
  g.ChangeVScroll(1);  // at the maximum: nothing
  EXPECT_EQ(g.ListTop(), -330);
  g.ChangeVScroll(-1);
  g.ChangeVScroll(-1);  // at 0: nothing
  EXPECT_EQ(g.ListTop(), 0);

  // Five rows fit again, so the scroll bar moves out of the way and the third column gains 1035 -
  // 840 = 195.
  g.RemoveRow(false, 5);
  EXPECT_EQ(g.ScrollLeft(), 12730);
  EXPECT_EQ(g.Col3Width(), 1035);
  EXPECT_EQ(g.ListTop(), 0);

  const int writes = g.PropertyWrites();
  g.refreshGrid();
  EXPECT_EQ(g.PropertyWrites(), writes);  // nothing changed, nothing written

  for (int i = 5; i < 10; ++i) g.AddRow(std::int16_t(i), "1000", "0", "1", true, true, false);
  EXPECT_FALSE(g.ButtonEnabled(0));  // every row in use
  // Writing to a row that is already in use replaces it and does not count as an eleventh row.
  g.AddRow(9, "2000", "0", "1", true, true, false);
  EXPECT_FALSE(g.ButtonEnabled(0));
  EXPECT_TRUE(g.ButtonEnabled(1));

  // A table without buttons keeps the strip's place.
  GridTab iir;
  Init(iir, Kind::IirAeq);
  EXPECT_FALSE(iir.ButtonShown(0) || iir.ButtonShown(1) || iir.ButtonShown(2));
  EXPECT_EQ(iir.ControlHeight(), 1185);
}

TEST(GridTab, RemoveRowResets) {
  GridTab smooth, aeq, eq;
  Init(smooth, Kind::SmoothMagn);
  Init(aeq, Kind::AeqPhase);
  Init(eq, Kind::EqTarget);
  // The third text is compared with itself because it depends on the language; only the first two
  // are really checked.
  EXPECT_EQ(smooth.Rows()[0].text, (std::array<QString, 3>{"0", "24000", smooth.Rows()[0].text[2]}));
  EXPECT_TRUE(smooth.Rows()[0].enabled);
  EXPECT_EQ(aeq.Rows()[0].text, (std::array<QString, 3>{"1000", "1/3", "100"}));
  // These two tables cannot become empty: a full reset gives row 0 its defaults, ready for use,
  // and the remove button goes off.
  for (GridTab* g : {&smooth, &aeq}) {
    g->RemoveRow(true, 0);
    EXPECT_TRUE(g->Rows()[0].added && g->Rows()[0].enabled);
    EXPECT_FALSE(g->ButtonEnabled(1));
    EXPECT_TRUE(g->ButtonEnabled(0));
  }
  // A plain table's last row that holds values is kept.
  eq.RemoveRow(true, 0);
  eq.AddRow(0, "100", "3", "1", true, true, false);
  eq.AddRow(1, "200", "3", "1", true, true, false);
  eq.RemoveRow(false, 1);
  EXPECT_EQ(eq.Rows()[0].text[0], "100");
  EXPECT_EQ(eq.Cell(0, 0)->text(), "100");
  EXPECT_TRUE(eq.ButtonEnabled(1));
  // With true the last row is cleared as well. One row stays in use, but it is no longer enabled.
  eq.RemoveRow(true, 0);
  EXPECT_EQ(eq.RowsInUse(), 1);
  EXPECT_FALSE(eq.Rows()[0].enabled);
  EXPECT_FALSE(eq.ButtonEnabled(1));
}

// Keys typed into one cell of a filled row, then Enter (or leaving the cell).
TEST(GridTab, TypedValues) {
  // Each case starts from a filled row 0, 100|200|3 for segments and 1000|0|1 for the others, so
  // the expected event shows which columns changed.
  struct Case {
    const char* what;
    Kind kind;
    bool comma;
    int col;
    const char* keys;
    bool enter;
    const char* cell;        // what the cell shows after
    int boxes;               // StrWrongValue messages
    const char* event;       // CurveChanged texts joined by "|", or "" for none
  };
  // Values out of range are moved to the limit without a message, as 30000 becomes 24000. Text
  // that is no number brings one message and the old value back. A stop of 50 below the start of
  // 100 pulls the start down to 50.
  const Case cases[] = {
      {"above the maximum", Kind::Segment, false, 1, "30000", true, "24000", 0, "100|24000|3"},
      {"below the minimum", Kind::EqTarget, false, 2, "0.01", true, "0.1", 0, "1000|0|0.1"},
      {"a letter", Kind::EqTarget, false, 0, "12a", false, "1000", 1, ""},
      {"minus in segment slope", Kind::Segment, false, 2, "-6", true, "-6", 0, "100|200|-6"},
      {"minus in EQ Q", Kind::EqTarget, false, 2, "-", false, "1", 1, ""},
      {"minus in column 1", Kind::Segment, false, 0, "-", false, "100", 1, ""},
      {"minus in gain", Kind::EqTarget, false, 1, "-3", true, "-3", 0, "1000|-3|1"},
      {"comma locale", Kind::EqTarget, true, 2, "2.5", true, "2,5", 0, "1000|0|2,5"},
      {"stop below start", Kind::Segment, false, 1, "50", true, "50", 0, "50|50|3"},
      {"not a number at Enter", Kind::EqTarget, false, 0, "1.2.3", true, "1000", 1, ""},
      {"unchanged", Kind::EqTarget, false, 2, "1", true, "1", 0, ""},
      {"leaving with a big value", Kind::EqTarget, false, 0, "99999", false, "20000", 0, "20000|0|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case makes the message count start at zero.
    Fixture f;
    ::DecimalComma = c.comma;
    GridTab g;
    Init(g, c.kind);
    g.RemoveRow(true, 0);
    if (c.kind == Kind::Segment)
      g.AddRow(0, "100", "200", "3", true, true, false);
    else
      g.AddRow(0, "1000", "0", "1", true, true, false);
    QSignalSpy spy(&g, &GridTab::CurveChanged);
    QLineEdit* cell = g.Cell(0, c.col);
    cell->clear();
    QTest::keyClicks(cell, QString::fromLatin1(c.keys));
    // Cases that expect a message without Enter get neither Enter nor a focus change, since the
    // bad key itself must raise the message and restore the cell.
    if (c.enter)
      QTest::keyClick(cell, Qt::Key_Return);
    else if (c.boxes == 0)
      Leave(cell);
    EXPECT_EQ(cell->text(), QString::fromUtf8(c.cell));
    EXPECT_EQ(int(f.gui.Boxes().size()), c.boxes);
    if (!f.gui.Boxes().empty()) {
      EXPECT_TRUE(f.gui.Boxes()[0].title.isEmpty());
    }
    if (*c.event) {
      ASSERT_EQ(spy.count(), 1);
      // Argument 0 of the signal is the row; the three texts follow.
      const QStringList a{spy[0][1].toString(), spy[0][2].toString(), spy[0][3].toString()};
      EXPECT_EQ(a.join('|'), QString::fromLatin1(c.event));
      EXPECT_TRUE(g.Rows()[0].enabled && g.Rows()[0].selected);
    } else {
      EXPECT_EQ(spy.count(), 0);
    }
  }
}

TEST(GridTab, NewRowCommitsWhenComplete) {
  Fixture f;
  GridTab g;
  Init(g, Kind::SmoothMagn);
  // The flags add the row without enabling it: it is in use, but its values are not yet committed.
  g.AddRow(1, "", "", "", true, false, false);
  g.show();
  QSignalSpy spy(&g, &GridTab::CurveChanged);
  QTest::keyClicks(g.Cell(1, 0), "5000");
  QTest::keyClick(g.Cell(1, 0), Qt::Key_Return);
  // An entry in a new row stays in its cell, and nothing is emitted until all three columns have a
  // value.
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(g.Cell(1, 0)->text(), "5000");
  QTest::keyClicks(g.Cell(1, 1), "1000");
  QTest::keyClick(g.Cell(1, 1), Qt::Key_Return);
  EXPECT_EQ(spy.count(), 0);  // no octave fraction yet
  // The stub keeps a real menu from opening and waiting for input; the choice is then passed in by
  // a direct call.
  g.popupMenu = [](const char*, QPoint) {};
  QTest::mouseClick(g.Cell(1, 2), Qt::LeftButton);  // the menu opens on the press
  g.SmothingOctMenuItemSelected(3);
  ASSERT_EQ(spy.count(), 1);
  // The stop of 1000 was accepted below the start of 5000, and only the commit brings the start
  // down to it.
  EXPECT_EQ(spy[0][1].toString(), "1000");  // start never above stop
  EXPECT_EQ(spy[0][2].toString(), "1000");
  EXPECT_EQ(spy[0][3].toString(), "1/3");
  EXPECT_EQ(g.Cell(1, 0)->text(), "1000");
}

TEST(GridTab, ClicksMenusAndReadOnly) {
  Fixture f;
  GridTab g;
  Init(g, Kind::AeqPhase);
  g.AddRow(1, "2000", "1/3", "50", true, true, false);
  g.show();
  QStringList events;
  // All signals go into one list, so the checks cover their order as well as their number.
  QObject::connect(&g, &GridTab::SendItemSelect, [&](std::int16_t i) { events << QStringLiteral("select %1").arg(i); });
  QObject::connect(&g, &GridTab::CurveChanged,
                   [&](std::int16_t i, const QString&, const QString& bw, const QString&) { events << QStringLiteral("curve %1 %2").arg(i).arg(bw); });
  QObject::connect(&g, &GridTab::SendAddRow, [&] { events << "add"; });
  QObject::connect(&g, &GridTab::SendRemoveRow, [&] { events << "remove"; });
  QObject::connect(&g, &GridTab::SendAutoCorr, [&] { events << "auto"; });
  QStringList menus;
  g.popupMenu = [&](const char* m, QPoint) { menus << m; };

  QTest::mouseClick(g.Cell(1, 0), Qt::LeftButton);
  // One click reports the row twice, so a receiver must cope with repeated selection of the same
  // row.
  EXPECT_EQ(events, (QStringList{"select 1", "select 1"}));
  EXPECT_EQ(g.OutlineColour(1, 0), QColor(250, 160, 28));
  EXPECT_EQ(g.OutlineColour(0, 0), QColor(130, 129, 132));
  events.clear();
  // Clearing the selection from code emits nothing, so an owner can do it without being called
  // back.
  g.setSelection(-1);
  EXPECT_TRUE(events.isEmpty());
  EXPECT_FALSE(g.Rows()[1].selected);

  // Set to 0 first, so that the 1 can only come from this press.
  GridMenuOwner = 0;
  QTest::mousePress(g.Cell(1, 1), Qt::LeftButton);
  EXPECT_EQ(menus, QStringList{"BWCorrMenu"});
  EXPECT_EQ(GridMenuOwner, 1);
  // Each menu has its own list of fractions: item 3 is 1/6 here but 1/3 in the octave menu.
  g.BWCorrMenuItemSelected(3);
  EXPECT_EQ(g.Cell(1, 1)->text(), "1/6");
  EXPECT_EQ(events, (QStringList{"select 1", "curve 1 1/6"}));
  events.clear();
  for (int b = 0; b < 3; ++b) QTest::mouseClick(g.Button(b), Qt::LeftButton);
  EXPECT_EQ(events, (QStringList{"add", "remove", "auto"}));
  g.BtnAutoCorr(true);

  GridTab iir;
  Init(iir, Kind::IirAeq);
  iir.AddRow(1, "100", "-3", "2", true, true, false);
  iir.show();
  QSignalSpy select(&iir, &GridTab::SendItemSelect);
  QTest::mouseClick(iir.Cell(1, 0), Qt::LeftButton);
  // The keys are sent straight to the cell, past its refusal of focus, so the cell itself must
  // ignore them.
  QTest::keyClicks(iir.Cell(1, 0), "9");
  EXPECT_EQ(select.count(), 0);
  EXPECT_EQ(iir.Cell(1, 0)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(iir.Cell(1, 0)->text(), "100");
}

TEST(GridTab, Picture) {
  QWidget w;
  w.setStyleSheet("background: rgb(32,32,32);");
  w.resize(3 * 225, 160);
  GridTab a(&w), b(&w), c(&w);
  Init(a, Kind::EqTarget);
  a.RemoveRow(true, 0);
  for (int i = 0; i < 3; ++i) a.AddRow(std::int16_t(i), QString::number(100 * (i + 1)), "-3", "1.5", true, true, false);
  a.setSelection(1);
  Init(b, Kind::SmoothMagn);
  b.RemoveRow(true, 0);
  // Seven rows are more than the five that fit, so the picture includes the scroll bar.
  for (int i = 0; i < 7; ++i) b.AddRow(std::int16_t(i), QString::number(i * 1000), QString::number(i * 1000 + 500), "1/3", true, true, false);
  Init(c, Kind::AeqPhase);
  c.refreshGrid();
  c.BtnAutoCorr(true);
  a.move(0, 0);
  b.move(225, 0);
  c.move(450, 0);
  w.show();
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  // Saving an image does not create folders, so the gallery must exist first. The test checks only
  // that the file is written, not how it looks.
  QDir().mkpath(dir);
  EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/lab_grid_tab.png")));
}

}  // namespace
