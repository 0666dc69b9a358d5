/*
 * Checks the colour, twip and decimal-text conversions; the text test switches the global
 * DecimalComma between its two settings and ends with false, so that later tests read numbers with
 * a point.
 */
#include "ui/common/display.h"
#include "ui/common/locale.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Display, BgrColoursHaveBlueInTheHighByte) {
  QColor lit = ui::ColorFromBgr(0x1CA0FA);
  EXPECT_EQ(lit.red(), 0xFA);
  EXPECT_EQ(lit.green(), 0xA0);
  EXPECT_EQ(lit.blue(), 0x1C);
  EXPECT_EQ(ui::BgrFromColor(lit), 0x1CA0FAu);
  EXPECT_EQ(ui::ColorFromBgr(0x0000FF), QColor(255, 0, 0));
}

TEST(Display, FifteenTwipsAPixel) {
  EXPECT_EQ(ui::TwipsToPixels(1500), 100);
  // 14 / 15 is 0.93, so a result of 0 shows that the fraction is dropped, not rounded.
  EXPECT_EQ(ui::TwipsToPixels(14), 0);
  EXPECT_EQ(ui::PixelsToTwips(3), 45);
}

TEST(Locale, TextToNumberFollowsTheRunsSeparator) {
  DecimalComma = false;
  EXPECT_DOUBLE_EQ(ui::LocaleTextToDouble(" 12.5 "), 12.5);
  EXPECT_THROW(ui::LocaleTextToDouble("12,5"), std::invalid_argument);
  DecimalComma = true;
  EXPECT_DOUBLE_EQ(ui::LocaleTextToDouble("12,5"), 12.5);
  EXPECT_THROW(ui::LocaleTextToDouble("12.5"), std::invalid_argument);
  DecimalComma = false;
  for (const char* bad : {"", "abc", "1.2.3", "-", "nan", "NaN", "inf", "-inf", "infinity", "1e999"})
    EXPECT_THROW(ui::LocaleTextToDouble(bad), std::invalid_argument) << bad;
}
