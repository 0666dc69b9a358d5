/*
 * Checks the filter for keys typed into a number box and the parser for numbers with an exponent.
 * FilterNumericKey judges a key against the box's text, caret and selection, changes the key in
 * place and returns 1 only for Enter, the one key here that may rewrite the text. Both functions
 * follow the global DecimalComma, so tests set it first and put it back afterwards.
 */
#include "ui/common/numeric_entry.h"
#include "ui/common/state.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <stdexcept>

namespace {

struct KeyCase {
  const char* text;
  int caret;
  char key;
  // For this flag and the next, 0 means no and -1 means yes.
  std::int16_t decimals;
  std::int16_t strict;
  bool comma;          // DecimalComma
  std::int16_t after;  // key code after the filter
};

class NumericKey : public ::testing::Test {
 protected:
  void TearDown() override { ResetCommonState(); }
  QLineEdit box;
};

TEST_F(NumericKey, JudgesEachKeyAgainstTheTextBeforeIt) {
  const KeyCase cases[] = {
      {"12", 2, '7', 0, -1, false, '7'},
      {"12", 2, 'a', 0, -1, false, 0},     // strict: no letters
      {"12", 2, 'Z', 0, 0, false, 'Z'},
      {"12", 2, '-', 0, -1, false, 0},     // strict: "-" only in front
      {"12", 0, '-', 0, -1, false, '-'},
      {"-12", 0, '-', 0, -1, false, 0},    // strict: only one
      {"12", 2, '-', 0, 0, false, '-'},
      {"12", 2, ',', -1, -1, false, '.'},  // the run's separator goes in
      {"12", 2, '.', -1, -1, true, ','},
      {"1.2", 3, '.', -1, -1, false, 0},   // a second separator is ignored
      {"1,2", 3, '.', -1, -1, true, 0},
      {"1,2", 3, ',', -1, -1, false, '.'}, // the other character is no separator here
      {"12", 2, '.', 0, -1, false, 0},     // no decimals in this box
      {"12", 2, ' ', 0, -1, false, 0},
      {"12", 2, '*', 0, 0, false, 0},
      {"12", 2, 8, 0, -1, false, 8},       // backspace, copy, paste, cut, undo pass
      {"12", 2, 3, 0, -1, false, 3},
      {"12", 2, 22, 0, -1, false, 22},
      {"12", 2, 24, 0, -1, false, 24},
      {"12", 2, 26, 0, -1, false, 26},
  };
  for (const auto& c : cases) {
    DecimalComma = c.comma;
    box.setText(c.text);
    box.setCursorPosition(c.caret);
    // The filter takes the key by reference: 0 afterwards means the key is swallowed, and a
    // separator may come back as the other character.
    std::int16_t key = c.key;
    EXPECT_EQ(FilterNumericKey(&box, key, c.decimals, c.strict), 0) << c.text << " " << c.key;
    EXPECT_EQ(key, c.after) << c.text << " key " << int(c.key);
    EXPECT_EQ(box.text(), QString(c.text));
  }
}

TEST_F(NumericKey, StrictMinusLooksAtTheSelectionStart) {
  box.setText("12");
  // The caret stands at 2, yet the minus would replace the text from position 0, so it is still in
  // front. A selection starting at 1 leaves a digit before it, and the minus is refused.
  box.setSelection(0, 2);  // selects "12", caret after it
  ASSERT_EQ(box.cursorPosition(), 2);
  std::int16_t key = '-';
  FilterNumericKey(&box, key, 0, -1);
  EXPECT_EQ(key, '-');
  box.setSelection(1, 1);
  key = '-';
  FilterNumericKey(&box, key, 0, -1);
  EXPECT_EQ(key, 0);
}

TEST_F(NumericKey, EnterTidiesARatioAndReportsEnter) {
  // A ratio with 1 on either side is cut down to its other side; 2:3 has no such side and stays.
  const std::pair<const char*, const char*> cases[] = {
      {"1:8", "8"}, {"6:1", "6"}, {"1:4", "4"}, {"4:1", "4"}, {"12.5", "12.5"}, {"", ""},
      {"2:3", "2:3"}, {"1:1", "1"}, {"10:1", "10"},
  };
  for (const auto& [before, after] : cases) {
    box.setText(before);
    std::int16_t key = 13;
    EXPECT_EQ(FilterNumericKey(&box, key, -1, -1), 1) << before;
    EXPECT_EQ(key, 13);
    EXPECT_EQ(box.text(), QString(after)) << before;
  }
}

TEST(ExponentNumber, ReadsTheMantissaTimesTheSignedExponent) {
  DecimalComma = false;
  // An E with nothing after it gives 0, not the mantissa and not an exception.
  const std::pair<const char*, double> cases[] = {
      {"1.5E-3", 0.0015}, {"1.5e+2", 150}, {"1.5E2", 1.5},  // no sign: factor 1
      {"1.5E", 0},        {"12.5", 12.5},  {"-2.5E-1", -0.25},
      {"1E+-2", 0.01},  // the last sign wins
      {" 3 ", 3},
  };
  for (const auto& [text, want] : cases)
    EXPECT_DOUBLE_EQ(ParseExponentNumber(text), want) << text;
}

TEST(ExponentNumber, FollowsTheRunsSeparator) {
  // There is no fixture here to restore this global, so the last line does it.
  DecimalComma = true;
  EXPECT_DOUBLE_EQ(ParseExponentNumber("1,5E-3"), 0.0015);
  EXPECT_THROW(ParseExponentNumber("1.5E-3"), std::invalid_argument);
  DecimalComma = false;
}

TEST(ExponentNumber, LeavesABadMantissaToTheCaller) {
  DecimalComma = false;
  for (const char* bad : {"", "E-3", "abc", "x1E2", "1.2.3E1"})
    EXPECT_THROW(ParseExponentNumber(bad), std::invalid_argument) << bad;
}

}  // namespace
