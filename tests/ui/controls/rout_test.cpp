/*
 * Tests the gain cell of the routing matrix and the rounding behind it. A gain is stored as a step
 * from 0 to 30, which stands for -30 to 0 dB, so step and text differ by 30. The fixture shows one
 * cell, and the tests change it by typing, dragging or clicking its picture, then compare ucValue,
 * the text and the emitted signals.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "helpers.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/number_box.h"
#include "ui/controls/uc_rout.h"

using controls_test::Click;
using controls_test::Show;

// The step is the gain plus 30, and halves go to the lower gain: -10.5 becomes -11, step 19, while
// -10.2 becomes -10, step 20.
TEST(NearestMixGain, SnapsToWholeDbHalfWayDown) {
  struct Case {
    double dB;
    int step;
  } cases[] = {{-10.2, 20}, {-10.8, 19}, {-10.5, 19}, {-30, 0}, {0, 30}, {-12, 18}, {-29.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(NearestMixGainIndex(c.dB), c.step) << c.dB;
}

class RoutCell : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCommonState();
    cell.Inizialize(0, 0);
    Show(cell);
  }
  void TypeAndEnter(const QString& text) {
    // Typed keys are added to the text already there, so the box is emptied first.
    cell.Text1()->clear();
    QTest::keyClicks(cell.Text1(), text);
    QTest::keyClick(cell.Text1(), Qt::Key_Return);
  }
  UCRout cell;
};

TEST_F(RoutCell, TypedGainIsLimitedAndSnapped) {
  QSignalSpy changed(&cell, &UCRout::Changed);
  struct Case {
    const char* typed;
    int value;
    const char* shown;
  } cases[] = {{"-12", 18, "-12"}, {"5", 30, "0"}, {"-45", 0, "-30"}, {"-0", 30, "0"}};
  for (const Case& c : cases) {
    TypeAndEnter(c.typed);
    EXPECT_EQ(cell.ucValue, c.value) << c.typed;
    EXPECT_EQ(cell.Text1()->text(), c.shown) << c.typed;
    // takeLast removes the signal, so each case is compared with the one its own entry sent.
    EXPECT_EQ(changed.takeLast()[0].toInt(), c.value) << c.typed;
  }
  // A pasted fraction snaps too.
  cell.Text1()->setText("-10.5");
  QTest::keyClick(cell.Text1(), Qt::Key_Return);
  // setText does not pass through the key filter, so this is the way to get a fraction into the
  // box.
  EXPECT_EQ(cell.ucValue, 19);
  EXPECT_EQ(cell.Text1()->text(), "-11");
  // The key filter keeps the decimal point out.
  cell.Text1()->clear();
  QTest::keyClicks(cell.Text1(), "-3.5");
  EXPECT_EQ(cell.Text1()->text(), "-35");
}

TEST_F(RoutCell, EmptyEntryShowsTheMessageAndRestores) {
  cell.SetValues(18, 1);
  QSignalSpy changed(&cell, &UCRout::Changed);
  // The answer is registered before the entry, because the message box opens while the Return key
  // is still being handled.
  testing_support::TestGui().Expect(gui::Answer::Ok);
  TypeAndEnter("");
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes()[0].icon, gui::Icon::Exclamation);
  EXPECT_EQ(cell.Text1()->text(), "-12");
  EXPECT_EQ(cell.ucValue, 18);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(RoutCell, EachDragMoveIsOneStep) {
  cell.SetValues(30, 0);
  QSignalSpy changed(&cell, &UCRout::Changed);
  QWidget* text = cell.Text1();
  QTest::mousePress(text, Qt::LeftButton, {}, {10, 8});
  EXPECT_EQ(text->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseMove(text, {10, 2});  // up at 0 dB: nothing
  EXPECT_EQ(changed.count(), 0);
  // Only the direction counts, not the distance: 12 pixels down take one step, from 30 to 29, just
  // as the single pixel below does.
  QTest::mouseMove(text, {10, 14});  // far down: still one step
  QTest::mouseMove(text, {10, 14});  // no move: nothing
  QTest::mouseMove(text, {10, 15});
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].toInt(), 29);
  EXPECT_EQ(changed[1][0].toInt(), 28);
  EXPECT_EQ(cell.Text1()->text(), "-2");
  QTest::mouseRelease(text, Qt::LeftButton, {}, {10, 15});
  EXPECT_EQ(text->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(text, {10, 1});  // no drag any more
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(RoutCell, PictureTogglesTheRoute) {
  QSignalSpy clicks(&cell, &UCRout::Click);
  Click(&cell, cell.ImageRect().center());
  Click(&cell, cell.ImageRect().center());
  ASSERT_EQ(clicks.count(), 2);
  EXPECT_EQ(clicks[0][0].toInt(), 1);
  EXPECT_EQ(clicks[1][0].toInt(), 0);
  QSignalSpy changed(&cell, &UCRout::Changed);
  cell.Inizialize(0, 1);
  EXPECT_EQ(cell.Text1()->text(), "-30");
  EXPECT_EQ(cell.ucStatus, 1);
  // Still the two clicks from above: Inizialize sets value and state without sending a signal.
  EXPECT_EQ(clicks.count() + changed.count(), 2);
}
