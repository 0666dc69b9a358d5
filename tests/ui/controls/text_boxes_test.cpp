/*
 * Checks the number boxes: which keys they accept, what Enter reports, how they size themselves
 * and how they look when disabled. Text reaches a box either as key events, which pass its key
 * filter, or through setText on the inner editor, which does not. Enter raises KeyPress with the
 * trimmed text or a carriage return, and the accepted value stays in valText until the host passes
 * a new one back through Text. Sizes go in as twips, 15 to a pixel.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "helpers.h"
#include "ui/common/state.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_shape_text.h"
#include "ui/controls/uc_shape_text_ctrl.h"

using controls_test::Show;

namespace {

// Sends real key events to the inner editor, so the key filter sees each character; the keys add
// to the text already there.
template <class Box>
void Type(Box& b, const QString& keys) {
  QTest::keyClicks(b.Text1(), keys);
}
template <class Box>
void Enter(Box& b) {
  QTest::keyClick(b.Text1(), Qt::Key_Return);
}

// The boxes read global settings and the framed one paints through the global surface, so each
// test starts from reset state.
class TextBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCommonState();
    ResetControlsState();
  }
};

}  // namespace

TEST_F(TextBoxes, EnterReportsTheTrimmedTextAndKeepsTheAcceptedValue) {
  UCShapeText b;
  b.Inizialize(8, "3", true, 315, 1155);
  Show(b);
  QSignalSpy keys(&b, &UCShapeText::KeyPress);
  // Without this the typed keys would join the initial "3".
  b.Text1()->clear();
  Type(b, "12.5");
  Enter(b);
  ASSERT_EQ(keys.count(), 1);
  EXPECT_EQ(keys[0][0].toString(), "12.5");
  EXPECT_EQ(b.Text1()->text(), "12.5");
  EXPECT_EQ(b.valText, "3");  // until the host calls Text
  b.Text("12.5");
  EXPECT_EQ(b.valText, "12.5");
  // Blanks pasted around a number are trimmed off in the report.
  b.Text1()->setText(" 7 ");
  Enter(b);
  EXPECT_EQ(keys[1][0].toString(), "7");
}

// An empty box and a lone "-" both count as no number. The report is "\r" instead of the text, and
// the box goes back to the accepted 4.5.
TEST_F(TextBoxes, EnterOnNoNumberReportsACarriageReturnAndRestores) {
  for (const QString& typed : {QString(), QStringLiteral("-")}) {
    UCShapeText b;
    b.Inizialize(8, "4.5", true, 315, 1155);
    QSignalSpy keys(&b, &UCShapeText::KeyPress);
    b.Text1()->clear();
    Type(b, typed);
    Enter(b);
    ASSERT_EQ(keys.count(), 1) << typed.toStdString();
    EXPECT_EQ(keys[0][0].toString(), "\r");
    EXPECT_EQ(b.Text1()->text(), "4.5");
  }
}

TEST_F(TextBoxes, TheKeyFilterRunsOnEveryKey) {
  UCShapeText noDecimals;
  noDecimals.Inizialize(8, "", false, 315, 1155);
  Type(noDecimals, "1.2a-3");
  EXPECT_EQ(noDecimals.Text1()->text(), "123");
  UCShapeText decimals;
  decimals.Inizialize(8, "", true, 315, 1155);
  Type(decimals, "-1,5.2");  // "," becomes the run's ".", a second separator is refused
  EXPECT_EQ(decimals.Text1()->text(), "-1.52");
  // Backspace passes the filter and removes the 2 and the 5; the separator stays.
  Type(decimals, "\b\b");
  EXPECT_EQ(decimals.Text1()->text(), "-1.");
}

TEST_F(TextBoxes, ShapeTextSizesInTwips) {
  struct Case {
    std::int16_t font;
    int boxHeightPx;
  } cases[] = {{6, 13}, {8, 13}, {10, 16}};  // 195 twips at 8 (and below), 10 x 30 - 60
  for (const Case& c : cases) {
    UCShapeText b;
    b.Inizialize(c.font, "1", false, 315, 1155);
    EXPECT_EQ(b.Text1()->height(), c.boxHeightPx) << c.font;
    EXPECT_EQ(b.Text1()->x(), 2);
    // The control is 1155 / 15 = 77 pixels wide, and the editor leaves 2 free on each side.
    EXPECT_EQ(b.Text1()->width(), 77 - 4);
  }
  UCShapeText small;
  small.Inizialize(8, "1", false, 100, 300);
  // A height of 100 twips is raised to 150, which is 10 pixels; the width of 300 is taken as
  // given.
  EXPECT_DOUBLE_EQ(small.HeightTwips(), 150);
  EXPECT_DOUBLE_EQ(small.WidthTwips(), 300);
  EXPECT_EQ(small.size(), QSize(20, 10));
}

TEST_F(TextBoxes, ShapeTextDisabledGreysAndTakesNoKeys) {
  UCShapeText b;
  b.Inizialize(8, "5", false, 315, 1155);
  // Here the whole control is disabled, while UCShapeTextCtrl disables only its inner editor.
  b.Enabled(false);
  EXPECT_FALSE(b.isEnabled());
  EXPECT_EQ(b.Text1()->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
  QSignalSpy keys(&b, &UCShapeText::KeyPress);
  Type(b, "9");
  Enter(b);
  EXPECT_EQ(b.Text1()->text(), "5");
  EXPECT_EQ(keys.count(), 0);
}

TEST_F(TextBoxes, ShapeTextCtrlPaintsItsFrame) {
  UCShapeTextCtrl b;
  b.Inizialize(8, "1000", false, 315, 915);  // 61 x 21 pixels
  // The surface is 2 pixels narrower and 1 lower than the 61 x 21 control; its rows take 60 bytes
  // for 59 pixels.
  EXPECT_EQ(b.SurfaceWidth, 59);
  EXPECT_EQ(b.SurfaceHeight, 20);
  EXPECT_EQ(DibPixels.size(), 60u * 20u + 1u);
  const QImage& f = b.Frame();
  // Corner pixels keep index 0 while the edges between them get the border index 17, so the frame
  // looks rounded.
  for (auto [x, y] : {std::pair{0, 0}, {58, 0}, {0, 19}, {58, 19}}) EXPECT_EQ(f.pixelIndex(x, y), 0);
  for (auto [x, y] : {std::pair{0, 5}, {58, 5}, {20, 0}, {20, 19}}) EXPECT_EQ(f.pixelIndex(x, y), 17);
  EXPECT_EQ(f.pixelIndex(20, 10), 16);
  EXPECT_EQ(b.Text1()->geometry(), QRect(2, 3, 55, 13));  // 20/2 - 13/2 = 3.5
  UCShapeTextCtrl big;
  big.Inizialize(10, "1", false, 315, 915);
  EXPECT_EQ(big.Text1()->height(), 16);
}

TEST_F(TextBoxes, ShapeTextCtrlDisabledLocksOnlyTheBox) {
  UCShapeTextCtrl b;
  b.Inizialize(8, "200", false, 315, 915);
  const QImage before = b.Frame();
  b.Enabled(false);
  EXPECT_TRUE(b.isEnabled());
  EXPECT_FALSE(b.Text1()->isEnabled());
  EXPECT_EQ(b.Frame(), before);
  QSignalSpy keys(&b, &UCShapeTextCtrl::KeyPress);
  b.Enabled(true);
  b.Text1()->setText("250");
  Enter(b);
  ASSERT_EQ(keys.count(), 1);
  EXPECT_EQ(keys[0][0].toString(), "250");
}

// Select all works in every number box, whichever key rule it follows, and types nothing.
TEST_F(TextBoxes, CtrlASelectsAllInEveryNumberBox) {
  for (bool lab : {false, true}) {
    SCOPED_TRACE(lab ? "lab rule" : "device rule");
    // The key rule is a global switch, set before the box is built.
    LabControlVariants = lab;
    ui::controls::NumberBox box;
    box.decimals = true;
    box.setText(QStringLiteral("-12.5"));
    Show(box);
    // Puts the cursor inside the text with nothing selected, so the selection can only come from
    // Ctrl+A.
    box.setCursorPosition(2);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selectedText(), QStringLiteral("-12.5"));
    EXPECT_EQ(box.text(), QStringLiteral("-12.5"));
    // What is typed next replaces the whole text.
    QTest::keyClicks(&box, QStringLiteral("3"));
    EXPECT_EQ(box.text(), QStringLiteral("3"));
  }
  // Put back by hand, because tests outside this fixture do not run its SetUp.
  LabControlVariants = false;
}
