/*
 * Pins the texts and order of lookup tables whose indices carry meaning, so a reordered or
 * reworded entry fails. Model names may repeat between types, while the file filters differ by
 * type, and the menu sizes are held against the tables or fixed totals.
 */
#include "tables/name_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(NameTables, ModelNamesAndTheirProgramFilters) {
  EXPECT_EQ(ModelNames[6], "ZQ44");
  EXPECT_EQ(ModelNames[9], "ZQ48");
  EXPECT_EQ(ModelNames[5], "XAL240A");
  EXPECT_EQ(ModelNames[10], ModelNames[5]);  // only the type tells them apart
  EXPECT_EQ(ModelNames[12], ModelNames[7]);
  EXPECT_EQ(ModelNames[13], ModelNames[8]);
  EXPECT_EQ(ModelNames[0], "XAL240O");
  EXPECT_EQ(ModelNames[14], "XAL480A");

  EXPECT_EQ(ProgramFileFilters[5], "(*.A24)|*.a24");
  EXPECT_EQ(ProgramFileFilters[10], "(*.R24)|*.r24");
  EXPECT_EQ(ProgramFileFilters[6], "(*.A44)|*.a44");
  // Family letter by type group, digits the layout's inputs and outputs.
  const char* layouts[] = {"24", "44", "26", "36", "48"};
  // The type number splits into group and layout: 13 gives 13 / 5 = 2, the letter R, and 13 % 5 =
  // 3, the layout 36, hence `(*.R36)|*.r36`.
  for (int t = 0; t < 15; ++t) {
    const QString ext = QString(QChar("OAR"[t / 5])) + layouts[t % 5];
    EXPECT_EQ(ProgramFileFilters[t], "(*." + ext + ")|*." + ext.toLower()) << t;
  }
  EXPECT_EQ(PeqFileFilters[0], "(*.Peq)|*.Peq");
  EXPECT_EQ(PeqFileFilters[1], "(*.Trg)|*.trg");
}

TEST(NameTables, ChoiceTexts) {
  // Letters come first, then digits: `1` at index 4 and `8` at index 11 are both the digit plus 3.
  EXPECT_EQ(ChannelLetters[0], "A");
  EXPECT_EQ(ChannelLetters[3], "D");
  EXPECT_EQ(ChannelLetters[4], "1");
  EXPECT_EQ(ChannelLetters[11], "8");
  EXPECT_EQ(ChannelLetters[12], "R");
  EXPECT_EQ(ChannelLetters[13], "G");

  EXPECT_EQ(GeneratorSineFreqTexts[2], "1.0 kHz");
  EXPECT_EQ(GeneratorSineFreqTexts[3], "5.0 kHz");
  EXPECT_EQ(GeneratorSweepTimeTexts[3], "10 sec.");
  EXPECT_EQ(RtaWindowLengthTexts[0], "2048 Samples");
  EXPECT_EQ(RtaWindowLengthTexts[4], "32768 Samples");

  EXPECT_EQ(PeqTypeCodes[0], "Bell");
  EXPECT_EQ(PeqTypeCodes[1], "HS-1");
  EXPECT_EQ(PeqTypeCodes[4], "LS1");  // no hyphen
  EXPECT_EQ(PeqTypeCodes[14], "Notch");
  EXPECT_EQ(PeqTypeCodes[16], "AP-2");
}

TEST(NameTables, MenuItemCounts) {
  // A type code added to the table without raising the menu constant fails here.
  EXPECT_EQ(tables::kPeqMenuItems, int(PeqTypeCodes.size()));
  EXPECT_EQ(tables::kGenericMenuItems, 33);
  int programs = 0;
  for (int n : tables::kPresetMenuItems) programs += n;
  EXPECT_EQ(programs, 32);
  EXPECT_EQ(tables::kPresetMenuItems[2], 12);
}

}  // namespace
