// The lab's numeric key filter on a real line edit.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "lab/shell/key_filter.h"
#include "ui/common/state.h"

namespace {

// The filter changes the key through its reference: 0 swallows it, and another value replaces what
// was typed. With num set, only digits, backspace and whatever dec and neg allow get through.
// Either separator key becomes the locale's own, so '.' turns into ',' in a comma locale, but
// "5,2" already has one and the key is dropped.
TEST(FilterSignedNumericKey, KeysByFlagsTextAndCaret) {
  const struct {
    const char* text;
    int caret;
    int key;
    bool dec, num, neg, comma;
    int keyAfter;
    std::int16_t result;
  } cases[] = {
      {"", 0, '-', true, true, true, false, '-', 0},   // first character: passes
      {"12", 1, '-', true, true, true, false, 0, 0},   // caret not at the start
      {"-12", 0, '-', true, true, true, false, 0, 0},  // a second minus
      {"", 0, '-', false, true, false, false, 0, 0},   // TextTaps: never
      {"5", 0, '-', false, false, false, false, '-', 0},  // not numeric-only: always
      {"5", 1, 'a', false, true, true, false, 0, 0},
      {"5", 1, 'a', false, false, false, false, 'a', 0},
      {"5", 1, '7', false, true, false, false, '7', 0},
      {"5", 1, 8, false, true, false, false, 8, 0},
      {"5", 1, ' ', true, true, true, false, 0, 0},
      {"5", 1, '+', true, true, true, false, 0, 0},
      {"5", 1, 'e', true, true, true, false, 0, 0},
      {"5", 1, '.', true, true, false, true, ',', 0},  // comma locale
      {"5", 1, ',', true, true, false, false, '.', 0},
      {"5,2", 3, '.', true, true, false, true, 0, 0},  // a second separator
      {"5", 1, '.', false, true, false, false, 0, 0},  // TextTaper: no separator
      {"5", 1, ',', false, true, false, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.key));
    ::DecimalComma = c.comma;
    QLineEdit box(QString::fromLatin1(c.text));
    // The caret matters for the minus sign, which is accepted only at position 0 and only if the
    // text has none yet.
    box.setCursorPosition(c.caret);
    std::int16_t key = std::int16_t(c.key);
    EXPECT_EQ(FilterSignedNumericKey(&box, key, c.dec, c.num, c.neg), c.result);
    EXPECT_EQ(key, c.keyAfter);
  }
  ::DecimalComma = false;
}

// Enter returns 1 and leaves the key at 13, while the other keys return 0. The text loses a
// leading "1:" and a trailing ":1", so "1:250:1" becomes "250" and "1:" becomes empty; text
// without a colon is kept.
TEST(FilterSignedNumericKey, EnterTidiesRatios) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"1:250", "250"}, {"250:1", "250"}, {"1:250:1", "250"}, {"1:", ""}, {"10:1", "10"}, {"12.5", "12.5"}};
  for (const auto& c : cases) {
    QLineEdit box(QString::fromLatin1(c.before));
    std::int16_t key = 13;
    EXPECT_EQ(FilterSignedNumericKey(&box, key, false, true, false), 1) << c.before;
    EXPECT_EQ(key, 13);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.after)) << c.before;
  }
}

}  // namespace
