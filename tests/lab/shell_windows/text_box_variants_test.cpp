// The lab's key handling of the shared text boxes and the routing cell.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_shape_text.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/uc_up_down_text_ctrl.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

class LabTextBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ::LabControlVariants = true;
    ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini"));
  }
  // DecimalComma is put back by hand because the comma row of the key table turns it on, and a
  // later test would otherwise read its separators differently.
  void TearDown() override {
    ResetControlsState();
    ResetLanguageState();
    ::DecimalComma = false;
  }
};

// The numeric values appear in the failure trace: 0, 1 and 2 in this order.
enum class Kind { ShapeText, ShapeTextCtrl, UpDownText };

// One control under test. The text pointer belongs to the control held by owner and must not
// outlive it. Members are destroyed in reverse order, so the spy goes before the widget whose
// signal it records.
struct Box {
  std::unique_ptr<QWidget> owner;
  ui::controls::NumberBox* text = nullptr;
  std::unique_ptr<QSignalSpy> spy;
};

// Builds a control of the given kind with a committed value and attaches a spy to its KeyPress
// signal. The three classes are handled in separate branches because each has its own signal and
// Inizialize; the result hides that difference from the tests.
Box Make(Kind k, const QString& committed, bool decimal) {
  Box b;
  if (k == Kind::ShapeText) {
    auto* w = new UCShapeText;
    w->Inizialize(9, committed, decimal, 315, 1155);
    b.text = w->Text1();
    b.spy = std::make_unique<QSignalSpy>(w, &UCShapeText::KeyPress);
    b.owner.reset(w);
  } else if (k == Kind::ShapeTextCtrl) {
    auto* w = new UCShapeTextCtrl;
    w->Inizialize(9, committed, decimal, 315, 1155);
    b.text = w->Text1();
    b.spy = std::make_unique<QSignalSpy>(w, &UCShapeTextCtrl::KeyPress);
    b.owner.reset(w);
  } else {
    auto* w = new UCUpDownTextCtrl;
    // This control takes a number, so the committed text is converted first: "2.5" becomes 2.5,
    // while an empty text would become 0.
    w->Inizialize(9, committed.toDouble(), decimal, 315, 1400, 0, 10, 0, true);
    b.text = w->Text1();
    b.spy = std::make_unique<QSignalSpy>(w, &UCUpDownTextCtrl::KeyPress);
    b.owner.reset(w);
  }
  return b;
}

TEST_F(LabTextBoxes, KeysOfTheThreeTextBoxes) {
  // Each row starts from a committed value and a different or equal text in the box. An accepted
  // key edits the typed text and reports nothing: "12" with the caret at 1 and a minus gives
  // "1-2". A refused key brings the committed value back and reports the key: "2.57" and x give
  // "2.5" and "x". Enter leaves the box as it is and reports the text without its outer blanks.
  const struct {
    const char* what;
    const char* committed;
    const char* typed;  // text in the box before the key
    int caret;
    int key;
    bool decimal, comma;
    const char* after;
    const char* event;  // KeyPress argument, nullptr for none
  } cases[] = {
      {"minus in the middle", "1", "12", 1, '-', false, false, "1-2", nullptr},
      {"plus anywhere", "1", "12", 2, '+', false, false, "12+", nullptr},
      {"second separator", "1", "1.5", 3, '.', true, false, "1.5.", nullptr},
      {"comma locale", "1", "1", 1, '.', true, true, "1,", nullptr},
      {"Enter reports the text unchecked", "1", " 12abc ", 7, Qt::Key_Return, false, false, " 12abc ", "12abc"},
      {"refused letter", "2.5", "2.57", 4, 'x', true, false, "2.5", "x"},
      {"separator without decimals", "7", "7", 1, ',', false, false, "7", ","},
      {"refused key, empty text", "", "", 0, 'q', false, false, "", "q"},
  };
  for (Kind kind : {Kind::ShapeText, Kind::ShapeTextCtrl, Kind::UpDownText}) {
    for (const auto& c : cases) {
      // The up-down control cannot hold an empty committed value, since Make turns it into 0, so
      // the empty-text row is left to the other two kinds.
      if (kind == Kind::UpDownText && QString::fromLatin1(c.committed).isEmpty()) continue;
      SCOPED_TRACE(testing::Message() << int(kind) << " " << c.what);
      ::DecimalComma = c.comma;
      Box b = Make(kind, QString::fromLatin1(c.committed), c.decimal);
      // Set after Make, so the box can differ from the committed value; this is what shows whether
      // a refused key restores the one or keeps the other.
      b.text->setText(QString::fromLatin1(c.typed));
      b.text->setCursorPosition(c.caret);
      if (c.key == Qt::Key_Return)
        QTest::keyClick(b.text, Qt::Key_Return);
      else
        QTest::keyClick(b.text, char(c.key));
      EXPECT_EQ(b.text->text(), QString::fromLatin1(c.after));
      // Must stop the test on a wrong count, because the next check reads the first recorded
      // signal.
      ASSERT_EQ(b.spy->count(), c.event ? 1 : 0);
      if (c.event) {
        EXPECT_EQ(b.spy->at(0).at(0).toString(), QString::fromLatin1(c.event));
      }
      if (c.event && c.key != Qt::Key_Return) {
        // After a refused key the caret stands behind the first character of the restored text, or
        // at 0 when that text is empty. For "2.5" it moves from 4 to 1.
        EXPECT_EQ(b.text->cursorPosition(), QString::fromLatin1(c.after).isEmpty() ? 0 : 1);
      }
    }
  }
}

TEST_F(LabTextBoxes, RoutingCell) {
  // Enter rounds the value to a whole number held between -30 and 0, and Changed carries that
  // value plus 30: "3" becomes 0 and reports 30, "-45" becomes -30 and reports 0, "-12.4" becomes
  // -12 and reports 18. A text or key that is no number appends a question mark, warns and reports
  // no change.
  const struct {
    const char* typed;
    int key;
    const char* after;
    int changed;  // -1 none
    bool warning;
  } cases[] = {{"3", Qt::Key_Return, "0", 30, false},
               {"-45", Qt::Key_Return, "-30", 0, false},
               {"-12.4", Qt::Key_Return, "-12", 18, false},
               {"-1", 'a', "-1?", -1, true},
               {"-x", Qt::Key_Return, "-x?", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    UCRout r;
    QSignalSpy changed(&r, &UCRout::Changed);
    r.Text1()->setText(QString::fromLatin1(c.typed));
    r.Text1()->setCursorPosition(int(qstrlen(c.typed)));
    // The answer has to be lined up before the key is sent, since the box opens while the key is
    // being handled.
    if (c.warning) testing_support::TestGui().Expect(gui::Answer::Ok);
    // The list of boxes keeps growing from row to row, so each row compares with the count taken
    // just before its key.
    const std::size_t boxes = testing_support::TestGui().Boxes().size();
    if (c.key == Qt::Key_Return)
      QTest::keyClick(r.Text1(), Qt::Key_Return);
    else
      QTest::keyClick(r.Text1(), char(c.key));
    EXPECT_EQ(r.Text1()->text(), QString::fromLatin1(c.after));
    ASSERT_EQ(changed.count(), c.changed < 0 ? 0 : 1);
    if (c.changed >= 0) {
      EXPECT_EQ(changed.at(0).at(0).toInt(), c.changed);
    }
    ASSERT_EQ(testing_support::TestGui().Boxes().size(), boxes + (c.warning ? 1 : 0));
    if (c.warning) {
      EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText("StrWrongValue"));
      EXPECT_EQ(testing_support::TestGui().Boxes().back().title, GetLangText("StrGAIN"));
    }
  }
}

// With the lab variants off, a minus in the middle is refused, although the lab's handling accepts
// it. A refused key here leaves the typed "12" alone instead of restoring the committed "1", and
// no KeyPress is sent.
TEST_F(LabTextBoxes, DravikKeepsTheSharedFilter) {
  ::LabControlVariants = false;
  Box b = Make(Kind::ShapeText, QStringLiteral("1"), false);
  b.text->setText(QStringLiteral("12"));
  b.text->setCursorPosition(1);
  QTest::keyClick(b.text, '-');
  QTest::keyClick(b.text, 'x');
  EXPECT_EQ(b.text->text(), QStringLiteral("12"));
  EXPECT_EQ(b.spy->count(), 0);
}

}  // namespace
