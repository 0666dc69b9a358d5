#include "link/plugin/app_file_block.h"

#include "fixture.h"
#include "link/plugin/defaults.h"
#include "link/plugin/staging.h"

namespace {

using AppFileBlockTest = PluginTest;

TEST_F(AppFileBlockTest, StagedImageAndCoefficientsInTheirPlacesThenZeros) {
  SetModel(1, 9);
  SetKind(1, AppKindFir);
  AppTable[1] = Unpacked(Pattern(2));
  SetAppFirDefaults(1);
  const auto block = PackAppFileBlock(1);
  ASSERT_EQ(block.size(), 28672u);
  EXPECT_TRUE(std::equal(AppStage.begin(), AppStage.end(), block.begin()));
  EXPECT_TRUE(std::equal(AppCoefStage.begin(), AppCoefStage.end(), block.begin() + 4096));
  EXPECT_EQ(block[4096], 0x20);  // the flat FIR's unit tap
  EXPECT_TRUE(std::all_of(block.begin() + 8705, block.end(), [](std::uint8_t b) { return b == 0; }));

  // Back into the stages: the restore then sees what was staged.
  const auto stage = AppStage;
  const auto coef = AppCoefStage;
  AppStage.fill(0);
  AppCoefStage.fill(0);
  ASSERT_TRUE(UnpackAppFileBlock(block));
  EXPECT_EQ(AppStage, stage);
  EXPECT_EQ(AppCoefStage, coef);

  // Too short for the coefficients' last byte: nothing moves.
  AppStage.fill(7);
  EXPECT_FALSE(UnpackAppFileBlock(std::span(block).first(8704)));
  EXPECT_EQ(AppStage[0], 7);

  // A model without a plug-in gives a block of zeros.
  SetModel(2, 4);
  const auto none = PackAppFileBlock(2);
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
