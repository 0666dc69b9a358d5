/*
 * Runs a table of device models, channels and modes through ShowChannelCapability and
 * GetChannelAeqKind, and checks the captions left in Panel and the returned kind. Channels 0 to 3
 * are inputs and 4 to 11 the eight outputs. Channels past 11 must still get a caption, but no
 * bands, no FIR and kind 0.
 */
#include "fixture.h"
#include "lab/params/capability.h"

using namespace lab::params;

namespace {

using Capability = ParamsFixture;

TEST_F(Capability, ModelFamiliesChannelsAndModes) {
  struct Case {
    std::int32_t model;
    std::int16_t channel;
    std::uint8_t mode;
    const char* channelCaption;
    std::int32_t peq;
    bool fir;
    std::int32_t kind;
  };
  const Case cases[] = {
      {3, 1, 2, "Inp CH-B", 13, true, 2},   {6, 1, 2, "Inp CH-B", 17, true, 2},
      // Group-A inputs use 27 and 20 bands in modes 0 and 1, as the upload places them.
      {0, 0, 0, "Inp CH-A", 27, false, 1},  {4, 3, 1, "Inp CH-D", 20, false, 1},
      {9, 2, 0, "Inp CH-C", 31, false, 1},  {37, 2, 1, "Inp CH-C", 24, false, 1},
      {41, 0, 3, "Inp CH-A", 10, true, 2},  {2, 0, 3, "Inp CH-A", 6, true, 2},
      {5, 4, 0, "Out CH-1", 8, false, 1},   {5, 11, 3, "Out CH-8", 4, true, 2},
      {39, 7, 2, "Out CH-4", 8, true, 2},   {5, 4, 4, "Out CH-1", 0, false, 0},
      {20, 0, 2, "Inp CH-A", 0, false, 0},  {5, 12, 2, "Out CH-R", 0, false, 0},
      {5, 13, 2, "Out CH-G", 0, false, 0},  {5, 15, 2, "Out CH-15", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " ch " << c.channel << " mode " << int(c.mode));
    LabDevice.ModelType = c.model;
    // The mode goes to all inputs and outputs, so a row needs no mapping from its channel to a
    // program slot.
    for (int i = 0; i < 4; ++i) LabProgram.InpEqMode(i) = c.mode;
    for (int i = 0; i < 8; ++i) LabProgram.OutXoverMode(i) = c.mode;
    ShowChannelCapability(c.channel);
    EXPECT_EQ(Panel.ChannelCaption, c.channelCaption);
    EXPECT_EQ(Panel.IirMaxCaption, QStringLiteral("Max %1 PEQ").arg(c.peq));
    // Tested both ways: a row without FIR fails if the taps caption appears.
    EXPECT_EQ(Panel.FirMaxCaption == "Max 512 Taps", c.fir);
    EXPECT_EQ(GetChannelAeqKind(0, c.channel), c.kind);
  }
}

}  // namespace
