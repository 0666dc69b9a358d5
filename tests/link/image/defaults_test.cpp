/*
 * Checks the factory contents given to a device slot: the header, the program with its texts,
 * values and routing, and the flat FIR data. Header and program defaults are built in a global
 * scratch record and then copied to the slot or, when the second argument is 1, to a global spare.
 * Tests fill the scratch or the slot with marker bytes first, so a byte that was skipped or
 * wrongly touched shows up. The last tests run the whole slot set-up, which also calls out through
 * hooks, for an old model and for newer ones.
 */
#include <QtGlobal>

#include "fixture.h"
#include "link/image/device_header.h"
#include "link/image/fir_record.h"
#include "link/image/hooks.h"
#include "link/image/program_record.h"
#include "link/image/settings.h"
#include "support/support.h"

namespace {

// Saves the environment variable for the factory passwords, unsets it for the test and puts it
// back afterwards, so the outcome does not depend on the machine's own setting.
class DefaultsTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    saved_ = qgetenv(image::kFactoryPasswordsVariable);
    wasSet_ = qEnvironmentVariableIsSet(image::kFactoryPasswordsVariable);
    qunsetenv(image::kFactoryPasswordsVariable);
  }
  void TearDown() override {
    if (wasSet_)
      qputenv(image::kFactoryPasswordsVariable, saved_);
    else
      qunsetenv(image::kFactoryPasswordsVariable);
    ImageTest::TearDown();
  }

 private:
  QByteArray saved_;
  // Needed beside the saved value, since qgetenv returns an empty array both for an unset variable
  // and for one set to nothing.
  bool wasSet_ = false;
};

// Packs into a zero-filled array, so a header can be compared byte by byte with a hand-made image.
std::array<std::uint8_t, image::kHeaderSize> PackedHeader(const DeviceHeader& h) {
  std::array<std::uint8_t, image::kHeaderSize> out{};
  image::PackHeaderBytes(h, out);
  return out;
}

std::array<std::uint8_t, image::kProgramImageSize> PackedProgram(const ProgramRecord& r) {
  std::array<std::uint8_t, image::kProgramImageSize> out{};
  image::PackProgramBytes(r, out);
  return out;
}

TEST_F(DefaultsTest, FactoryHeaderIsTheWholeExpectedImage) {
  // Starts as zeros, so each offset not assigned below is also checked, as having to be zero.
  std::array<std::uint8_t, image::kHeaderSize> want{};
  want[2] = 3;
  const auto name = Ascii("ZQ48            ");  // padded with spaces, never zeros
  std::copy(name.begin(), name.end(), want.begin() + 3);
  want[25] = 1;
  const std::uint8_t net[] = {192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1};
  std::copy(std::begin(net), std::end(net), want.begin() + 26);
  want[38] = 1;
  const auto admin = Ascii("000000"), user = Ascii("111111");
  std::copy(admin.begin(), admin.end(), want.begin() + 40);
  std::copy(user.begin(), user.end(), want.begin() + 49);
  want[65] = 1;
  for (int i = 0; i < 4; ++i) {
    want[67 + i] = 2;
    want[71 + i] = 88;
  }
  want[95] = 0x0A;

  HeaderScratch.Bytes.fill(0xEE);  // nothing of the staging record may survive
  ASSERT_TRUE(SetHeaderDefaults(7, 0, 9));
  EXPECT_EQ(PackedHeader(HeaderTable[7]), want);
  // The slot is a copy of the finished scratch record, so the two must be equal afterwards.
  EXPECT_EQ(HeaderScratch, HeaderTable[7]);

  // Building into the spare leaves the slot alone.
  ASSERT_TRUE(SetHeaderDefaults(8, 1, 5));
  EXPECT_EQ(HeaderTable[8], DeviceHeader{});
  EXPECT_EQ(HeaderSpare.HdrDeviceName(0), 'X');
  EXPECT_FALSE(SetHeaderDefaults(33, 0, 5));
}

TEST_F(DefaultsTest, FactoryPasswordsComeFromTheirSetting) {
  // Six characters for the admin, a colon, then six for the user. A space or punctuation inside a
  // password is kept as it is.
  qputenv(image::kFactoryPasswordsVariable, "Ab3 x!:zz9ZZ_");
  ASSERT_TRUE(SetHeaderDefaults(1, 0, 6));
  const auto& h = HeaderTable[1];
  EXPECT_EQ(std::vector<std::uint8_t>(h.Bytes.begin() + 40, h.Bytes.begin() + 46), Ascii("Ab3 x!"));
  EXPECT_EQ(std::vector<std::uint8_t>(h.Bytes.begin() + 49, h.Bytes.begin() + 55), Ascii("zz9ZZ_"));

  // A malformed setting falls back to the documented defaults.
  for (const char* bad : {"short:pass", "ABCDEF-UVWXYZ", "ABCDEF:UVWXY\x01", "", "ABCDEF:      "}) {
    // The strings fail on length, separator, an unprintable character or a password of blanks. One
    // bad half rejects both: the last string has a usable first half, and the admin password still
    // goes back to its default.
    qputenv(image::kFactoryPasswordsVariable, bad);
    const auto p = image::FactoryPasswords();
    EXPECT_EQ(std::vector<std::uint8_t>(p.Admin.begin(), p.Admin.end()), Ascii("000000")) << bad;
    EXPECT_EQ(std::vector<std::uint8_t>(p.User.begin(), p.User.end()), Ascii("111111")) << bad;
  }
}

TEST_F(DefaultsTest, FactoryProgramTextsFillTheirWidth) {
  ASSERT_TRUE(SetProgramDefaults(2, 0, 9));
  // The packed image holds each channel name as six bytes in a row, while the record interleaves
  // them by channel. Offsets differ as well: output names start at 858 here and at 864 in the
  // record, because the record's input names have a fifth row of six bytes that is not packed.
  const auto img = PackedProgram(ProgramTable[2]);
  auto text = [&](int offset, int n) {
    return std::vector<std::uint8_t>(img.begin() + offset, img.begin() + offset + n);
  };
  EXPECT_EQ(text(0, 16), Ascii("FACTORY PROGRAM "));
  EXPECT_EQ(text(17, 24), Ascii("CH-A  CH-B  CH-C  CH-D  "));
  EXPECT_EQ(text(858, 48), Ascii("CH-1  CH-2  CH-3  CH-4  CH-5  CH-6  CH-7  CH-8  "));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(709 + 16 * i, 16), Ascii("FLAT            "));
  for (int o = 0; o < 8; ++o) EXPECT_EQ(text(1375 + 16 * o, 16), Ascii("FLAT            "));
}

TEST_F(DefaultsTest, FactoryProgramValues) {
  ASSERT_TRUE(SetProgramDefaults(2, 0, 6));
  const ProgramRecord& r = ProgramTable[2];
  // Bands 0 to 6 are an octave-spaced set of seven, and bands 7 to 30 are a finer set that starts
  // again at 27. The Q check below splits at the same place.
  const int inBands[31] = {62,   125,  250,  500,  1000, 2000, 4000, 27,    35,   47,   62,
                           82,   110,  140,  190,  250,  330,  430,  570,   750,  1000, 1320,
                           1740, 2300, 3000, 4000, 5300, 7000, 9200, 12125, 16000};
  const int outBands[8] = {31, 62, 125, 250, 500, 1000, 2000, 4000};
  for (int i = 0; i < 4; ++i) {
    // Two-byte values are stored as separate high and low bytes: 2 * 256 + 88 = 600.
    EXPECT_EQ(r.InpGainHigh(i) * 256 + r.InpGainLow(i), 600);
    EXPECT_EQ(r.InpEqMode(i), 1);
    EXPECT_EQ(r.InpGateAttack(i), 19);
    EXPECT_EQ(r.InpGateRelease(i), 137);
    EXPECT_EQ(r.InpCmpRelease(i), 146);
    EXPECT_EQ(r.InpLoudLowBoost(i), 218);
    for (int b = 0; b < 31; ++b) {
      EXPECT_EQ(r.InpPeqFreqHigh(i, b) * 256 + r.InpPeqFreqLow(i, b), inBands[b]) << b;
      EXPECT_EQ(r.InpPeqQ(i, b), b < 7 ? 21 : 56);
      EXPECT_EQ(r.InpPeqGain(i, b), 30);
    }
  }
  for (int o = 0; o < 8; ++o) {
    for (int b = 0; b < 8; ++b) {
      EXPECT_EQ(r.OutPeqFreqHigh(o, b) * 256 + r.OutPeqFreqLow(o, b), outBands[b]);
      EXPECT_EQ(r.OutPeqQ(o, b), 56);
    }
    EXPECT_EQ(r.OutHpFreqHigh(o) * 256 + r.OutHpFreqLow(o), 20);
    EXPECT_EQ(r.OutLpFreqHigh(o) * 256 + r.OutLpFreqLow(o), 20000);
    // Index 0 is the high byte here: 11 * 256 + 184 = 3000.
    EXPECT_EQ(r.OutFirLpFreq(o, 0) * 256 + r.OutFirLpFreq(o, 1), 3000);
    EXPECT_EQ(r.OutFirHpFreq(o, 0) * 256 + r.OutFirHpFreq(o, 1), 1000);
    EXPECT_EQ(r.OutFirType(o), 4);
    EXPECT_EQ(r.OutLimRelease(o), 155);
    // An 8 by 8 block with 158 on its diagonal and 30 elsewhere. Output 2 from source 2 is at 1678
    // + 2 + 16 = 1696.
    for (int src = 0; src < 8; ++src) EXPECT_EQ(r[1678 + o + src * 8], src == o ? 158 : 30);
  }
  EXPECT_EQ(r.InpEqBypass(), 255);
  EXPECT_EQ(r.OutEqBypass(), 255);
  EXPECT_EQ(r.InpFirFlags(), 15);
  EXPECT_EQ(r.OutFirFlags(), 255);
  EXPECT_EQ(r.AppKind(), 0);
  EXPECT_EQ(r.ProgramPassword(0), 0);
}

// Routing by input and output count, for every model type (0..4 use the same tables).
TEST_F(DefaultsTest, FactoryRoutingFollowsTheModelsInputsAndOutputs) {
  // One string per model type and one character per output: the letter names the input that feeds
  // it. A dash matches no input, so all four cells of that output must hold 30.
  const char* feeds[15] = {"AABB----", "ABCD----", "AAABBB--", "AABBCC--", "AABBCCDD",
                           "AABB----", "ABCD----", "AAABBB--", "AABBCC--", "AABBCCDD",
                           "AABB----", "ABCD----", "AAABBB--", "AABBCC--", "AABBCCDD"};
  for (std::int16_t type = 0; type < 15; ++type) {
    // 0x11 is neither 158 nor 30, so a routing cell that the defaults fail to write keeps a value
    // that the check below rejects.
    for (int k = 0; k < 32; ++k) ProgramScratch.InpRouting(k / 4, k % 4) = 0x11;
    ASSERT_TRUE(SetProgramDefaults(1, 0, type));
    const auto img = PackedProgram(ProgramTable[1]);
    for (int out = 0; out < 8; ++out)
      for (int in = 0; in < 4; ++in)
        EXPECT_EQ(img[826 + out * 4 + in], feeds[type][out] == 'A' + in ? 158 : 30)
            << "type " << type << " out " << out + 1 << " in " << in;
  }
  // Model type 9: input D feeds outputs 7 and 8.
  ASSERT_TRUE(SetProgramDefaults(1, 0, 9));
  const auto img = PackedProgram(ProgramTable[1]);
  // Output index 6 and input index 3 give 826 + 6 * 4 + 3 = 853; the next output is four bytes
  // further on.
  EXPECT_EQ(img[853], 158);
  EXPECT_EQ(img[857], 158);
}

TEST_F(DefaultsTest, SpareBuildLeavesTheSlotAndUnknownTypesKeepTheStagedRouting) {
  // A value put in the slot beforehand shows that a build into the spare does not write to it.
  ProgramTable[4].OutMuteMask() = 0x0F;
  for (int k = 0; k < 32; ++k) ProgramScratch.InpRouting(k / 4, k % 4) = 0x11;
  ProgramScratch[21] = 0x5A;  // row 4 of the input names is not part of the program
  // Type 15 has no routing of its own, yet the call succeeds: the other fields are filled in, as
  // the OutMix check shows, and the routing already in the scratch record stays.
  ASSERT_TRUE(SetProgramDefaults(4, 1, 15));
  EXPECT_EQ(ProgramTable[4].OutMuteMask(), 0x0F);
  EXPECT_EQ(ProgramSpare, ProgramScratch);
  EXPECT_EQ(ProgramScratch.InpRouting(7, 3), 0x11);
  EXPECT_EQ(ProgramScratch[21], 0x5A);
  EXPECT_EQ(ProgramScratch.OutMix(2, 2), 158);
  EXPECT_FALSE(SetProgramDefaults(33, 0, 9));
}

// Records the hook calls as text, in the order they arrive. The installed functions hold this
// object's address, so it must stay in place for as long as they may be called.
struct HookLog {
  std::vector<std::string> calls;
  void Install() {
    image::Hooks.ClearFirCurves = [this](std::int16_t s, std::int16_t c) {
      calls.push_back("fir " + std::to_string(s) + " " + std::to_string(c));
    };
    image::Hooks.ClearExtIr = [this](std::int16_t s, std::int16_t c) {
      calls.push_back("ir " + std::to_string(s) + " " + std::to_string(c));
    };
    image::Hooks.PluginDefaults = [this](std::int16_t s) {
      calls.push_back("plugin " + std::to_string(s));
    };
  }
};

TEST_F(DefaultsTest, NewSlotOfAnOldModelKeepsItsImages) {
  HookLog log;
  log.Install();
  // A different fill for each image, so a default written over any of the checked places would be
  // seen.
  HeaderTable[4].Bytes.fill(0x31);
  for (int k = 0; k < image::kProgramRecordSize; ++k) ProgramTable[4][k] = 0x32;
  FirTable[4].Taps[9].fill(0x33);
  ViewAllTable[4].fill(1);
  const auto header = HeaderTable[4];
  const auto program = ProgramTable[4];

  InitDeviceDefaults(4, 3);
  EXPECT_EQ(HeaderTable[4], header);
  EXPECT_EQ(ProgramTable[4], program);
  EXPECT_EQ(FirTable[4].Taps[9][0], 0x33);
  // Even an old model gets names for the first 32 programs, indexes 0 to 31; index 32 stays empty.
  for (int n = 0; n < 32; ++n) EXPECT_EQ(FirTable[4].ProgramNames[n], "FACTORY PROGRAM");
  EXPECT_EQ(FirTable[4].ProgramNames[32], "");
  EXPECT_TRUE(std::all_of(ViewAllTable[4].begin(), ViewAllTable[4].end(),
                          [](std::int16_t v) { return v == 0; }));
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(DefaultsTest, NewSlotOfAPluginModelGetsEveryFactoryImage) {
  HookLog log;
  log.Install();
  ViewAllTable[6].fill(1);
  InitDeviceDefaults(6, 9);

  // The expected images are built in the spares with the same model type. They can be compared
  // with slot 6 because the result does not depend on the slot number.
  ASSERT_TRUE(SetHeaderDefaults(0, 1, 9));
  EXPECT_EQ(HeaderTable[6], HeaderSpare);
  ASSERT_TRUE(SetProgramDefaults(0, 1, 9));
  EXPECT_EQ(ProgramTable[6], ProgramSpare);  // SetFlatFir leaves the factory FIR fields as they are
  for (int ch = 0; ch < 12; ++ch) {
    EXPECT_EQ(FirTable[6].Taps[ch][0], 0x200000);
    EXPECT_EQ(FirTable[6].Taps[ch][1], 0);
    EXPECT_EQ(FirTable[6].FirNames[ch], "FLAT");
  }
  EXPECT_EQ(ViewAllTable[6][107], 0);

  std::vector<std::string> want;
  // The order is part of the check: the curves of all twelve channels, then all twelve external
  // IRs, and the plug-in last.
  for (int ch = 0; ch < 12; ++ch) want.push_back("fir 6 " + std::to_string(ch));
  for (int ch = 0; ch < 12; ++ch) want.push_back("ir 6 " + std::to_string(ch));
  want.push_back("plugin 6");
  EXPECT_EQ(log.calls, want);
}

TEST_F(DefaultsTest, InitDeviceDefaultsRunsWithoutHooksAndIgnoresBadSlots) {
  // Each of the image's calls upward is reported: 12 FIR curves, 12 external IRs, the plug-in.
  testing_support::UnsetHookCalls unset;
  InitDeviceDefaults(2, 14);
  EXPECT_EQ(unset.Sites().size(), 25u);
  EXPECT_EQ(HeaderTable[2].HdrDeviceName(0), 'X');
  InitDeviceDefaults(33, 14);
  InitDeviceDefaults(-1, 14);
  // Slot 0 is still empty, so the call with -1 was ignored and not moved to the nearest valid
  // slot.
  EXPECT_EQ(HeaderTable[0], DeviceHeader{});
}

}  // namespace
