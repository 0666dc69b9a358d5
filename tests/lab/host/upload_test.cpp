// Channel limits, the payloads of requests 33 and 34, and the upload's decisions, against a
// recording bridge client.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fake_client.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_params.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"
#include "lab/shell/lab_language.h"

using lab::BandRange;
using lab::UploadOutcome;

namespace {

std::int32_t Code(const std::vector<std::uint8_t>& p, int tap) {
  return (p[3 * tap] << 16) | (p[3 * tap + 1] << 8) | p[3 * tap + 2];
}

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetHostState();
    lab::ResetHostLinkState();
    AeqFirTaps.clear();
    AeqIirFreq.clear();
    AeqIirGainCode.clear();
    AeqIirQCode.clear();
    ListenFirTaps.clear();
    ListenIirFreq = ListenIirGainCode = ListenIirQCode = {};
    ResetUnusedFilters = 0;
    MessageTexts = QStringList();
    for (int i = 0; i < 31; ++i) MessageTexts << QStringLiteral("msg%1").arg(i);
    InstallFolder = testing_support::BinDir();
    LanguageIndex = 0;
    LoadLabLanguageFile();
    ASSERT_FALSE(GetLangText(QStringLiteral("StrUploadFailed")).isEmpty());
    LabDeviceIndex = LabSlot = 3;
    HandoverMarker = 0x99;
    LabBridgePort = 4000;
    auto c = std::make_unique<FakeClient>();
    client = c.get();
    lab::UseBridgeClient(std::move(c));
  }
  void TearDown() override {
    lab::ShowUploadWarning = nullptr;
    lab::ResetHostLinkState();
  }
  void Modes(int model, int channel, int mode) {
    LabDevice.ModelType = std::int16_t(model);
    LabChannel = std::int16_t(channel);
    if (channel < 4)
      LabProgram.InpEqMode(channel) = std::uint8_t(mode);
    else
      LabProgram.OutXoverMode(channel - 4) = std::uint8_t(mode);
  }
  void Bands(int n) {
    for (int i = 0; i < n; ++i) {
      AeqIirFreq.push_back(100 + 10 * i);
      AeqIirGainCode.push_back(20 + i);
      AeqIirQCode.push_back(30 + i);
    }
  }
  // Expects one box and answers it.
  void ExpectBox() { testing_support::TestGui().Expect(gui::Answer::Ok); }
  QString LastBox() const {
    const auto& b = testing_support::TestGui().Boxes();
    return b.empty() ? QString() : b.back().text;
  }
  FakeClient* client = nullptr;
};

}  // namespace

TEST(ChannelLimits, BandRangesAndLimitsByGroupSideAndMode) {
  struct Case {
    int model, channel, mode;
    std::optional<BandRange> range;
    int limit;
  } cases[] = {
      // Group A inputs end at band 26, as the device has them.
      {0, 0, 0, BandRange{0, 26}, 27},
      {4, 3, 1, BandRange{7, 26}, 20},
      {2, 1, 2, BandRange{0, 12}, 13},
      {1, 2, 3, BandRange{7, 12}, 6},
      {5, 0, 0, BandRange{0, 30}, 31},
      {39, 1, 1, BandRange{7, 30}, 24},
      {9, 2, 2, BandRange{0, 16}, 17},
      {41, 3, 3, BandRange{7, 16}, 10},
      {0, 4, 0, BandRange{0, 7}, 8},
      {7, 11, 2, BandRange{0, 7}, 8},
      {3, 5, 3, BandRange{0, 3}, 4},
      // No layout: model outside the groups, mode outside 0..3, channel outside 0..11.
      {12, 0, 0, std::nullopt, 50},
      {10, 4, 1, std::nullopt, 50},
      {36, 0, 0, std::nullopt, 50},
      {1, 0, 4, std::nullopt, 50},
      {1, 12, 0, std::nullopt, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " ch " << c.channel << " mode " << c.mode);
    EXPECT_EQ(lab::GetBandRange(c.model, c.channel, c.mode), c.range);
    EXPECT_EQ(lab::MaxIirFilters(c.model, c.channel, c.mode), c.limit);
  }
  EXPECT_EQ(lab::GetMaxFirTaps(1, 0), 512);
}

TEST(ChannelLimits, FirCheckAndCrossoverOutputFollowTheLabProgram) {
  ResetHostState();
  LabProgram.InpEqMode(0) = 1;
  LabProgram.InpEqMode(1) = 2;
  LabProgram.OutXoverMode(0) = 2;
  LabProgram.OutXoverMode(1) = 3;
  EXPECT_EQ(lab::CheckFirUpload(5, 1, 0), 255);
  EXPECT_EQ(lab::CheckFirUpload(5, 1, 1), 0);
  EXPECT_EQ(lab::CheckFirUpload(12, 1, 0), 0);
  EXPECT_TRUE(lab::IsXoverFirOutput(1, 4));
  EXPECT_FALSE(lab::IsXoverFirOutput(1, 5));
  EXPECT_FALSE(lab::IsXoverFirOutput(1, 1));
  audio::AeqParamIir iir;
  iir.SampleRate = 1;
  iir.MaxGain = 0;
  LabDevice.ModelType = 0;
  LabChannel = 1;
  EXPECT_EQ(lab::GetChannelIirLimit(&iir), 13);
  EXPECT_EQ(ChannelMaxIirFilters, 13);
  EXPECT_EQ(iir.SampleRate, 96000);
  EXPECT_EQ(iir.MaxGain, 15.0);
  EXPECT_EQ(iir.MinGain, -15.0);
}

TEST(FirPayload, ScalesTheLargestMagnitudeToFourAndQuantises) {
  // +6 / -3: every tap x 4/6; the largest lands on the largest code.
  auto p = lab::FirTapPayload({6.0, -3.0, 1.5});
  ASSERT_EQ(p.size(), 1536u);
  EXPECT_EQ(Code(p, 0), 0x7FFFFF);
  EXPECT_EQ(Code(p, 1), 0xC00000);  // -2.0
  EXPECT_EQ(Code(p, 2), 0x200000);  // 1.0
  // Within -4..4: unscaled; -4.0 is 80 00 00.
  p = lab::FirTapPayload({-4.0, 3.5, 0.5 / 2097152.0});
  EXPECT_EQ(p[0], 0x80);
  EXPECT_EQ(p[1], 0x00);
  EXPECT_EQ(p[2], 0x00);
  EXPECT_EQ(Code(p, 1), 7340032);
  EXPECT_EQ(Code(p, 2), 0);  // half-way to even
  // A larger negative peak scales by it.
  p = lab::FirTapPayload({-8.0, 2.0});
  EXPECT_EQ(Code(p, 0), 0x800000);
  EXPECT_EQ(Code(p, 1), 0x200000);  // 2 x 4/8
  // 300 taps: the rest are zeros, the payload is always 1536 bytes.
  std::vector<double> taps(300, 0.25);
  p = lab::FirTapPayload(taps);
  ASSERT_EQ(p.size(), 1536u);
  EXPECT_EQ(Code(p, 299), 0x080000);
  for (int i = 300; i < 512; ++i) ASSERT_EQ(Code(p, i), 0) << i;
}

TEST(IirPayload, BandsGoFromTheRangesFirstBandAndResetBypassesTheRest) {
  struct Case {
    int model, channel, mode, bands;
    bool reset;
    int firstBand, written, total;
  } cases[] = {
      {1, 0, 1, 10, false, 7, 10, 10},  // group A mode 1: bands 7..16
      {1, 0, 1, 10, true, 7, 10, 20},   // and 17..26 bypassed: 100 bytes
      {1, 1, 2, 13, true, 0, 13, 13},   // mode 2 ends at 12: nothing more
      {1, 6, 3, 6, false, 0, 4, 4},     // output mode 3: bands 0..3
      {5, 3, 3, 12, false, 7, 10, 10},  // group B mode 3: 7..16
      {6, 4, 1, 3, true, 0, 3, 8},      // output mode 1 from band 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " ch " << c.channel << " mode " << c.mode);
    ProgramRecord p;
    const int o = c.channel - 4;
    if (c.channel < 4)
      p.InpEqMode(c.channel) = std::uint8_t(c.mode);
    else
      p.OutXoverMode(o) = std::uint8_t(c.mode);
    // Bands the correction does not reach keep their values but for the bypass bit.
    for (int b = 0; b < (c.channel < 4 ? 31 : 8); ++b) {
      if (c.channel < 4) {
        p.InpPeqGain(c.channel, b) = 0x21;
        p.InpPeqType(c.channel, b) = 5;
      } else {
        p.OutPeqGain(o, b) = 0x21;
        p.OutPeqType(o, b) = 5;
      }
    }
    const ProgramRecord before = p;
    std::vector<lab::UploadBand> bands;
    for (int i = 0; i < c.bands; ++i) bands.push_back({1000 + 300 * i, 10 + i, 40 + i});
    const auto payload = lab::IirBandPayload(p, c.model, c.channel, bands, c.reset);
    ASSERT_EQ(payload.size(), std::size_t(5 * c.total));
    for (int k = 0; k < c.total; ++k) {
      const int b = c.firstBand + k;
      auto at = [&](const ProgramFieldInfo& inp, const ProgramFieldInfo& out) {
        return c.channel < 4 ? p.At(inp, c.channel, b) : p.At(out, o, b);
      };
      const std::uint8_t* w = &payload[std::size_t(5 * k)];
      EXPECT_EQ(w[0], at(prg::InpPeqType, prg::OutPeqType));
      EXPECT_EQ(w[1], at(prg::InpPeqFreqHigh, prg::OutPeqFreqHigh));
      EXPECT_EQ(w[2], at(prg::InpPeqFreqLow, prg::OutPeqFreqLow));
      EXPECT_EQ(w[3], at(prg::InpPeqQ, prg::OutPeqQ));
      EXPECT_EQ(w[4], at(prg::InpPeqGain, prg::OutPeqGain));
      if (k < c.written) {
        const int f = 1000 + 300 * k;
        EXPECT_EQ(w[0], 0);
        EXPECT_EQ(w[1] * 256 + w[2], f);
        EXPECT_EQ(w[3], 40 + k);
        EXPECT_EQ(w[4], 10 + k);
      } else {
        EXPECT_EQ(w[0], 5);
        EXPECT_EQ(w[4], 0xA1);
      }
    }
    // Nothing outside the written bands changed.
    int changed = 0;
    for (int i = 0; i < image::kProgramRecordSize; ++i) changed += p[i] != before[i];
    EXPECT_LE(changed, 5 * c.total);
    const int firstAfter = c.firstBand + c.total;
    if (c.channel < 4 && firstAfter < 31) {
      EXPECT_EQ(p.InpPeqGain(c.channel, firstAfter), 0x21);
    }
    if (c.channel < 4 && c.firstBand > 0) {
      EXPECT_EQ(p.InpPeqGain(c.channel, c.firstBand - 1), 0x21);
    }
  }
}

TEST(UploadChecks, RefuseWhatTheDeviceCannotTakeBeforeSending) {
  std::vector<double> many(513, 0.1);
  EXPECT_STREQ(lab::CheckFirTaps(many), "StrUploadTooManyTaps");
  EXPECT_EQ(lab::CheckFirTaps(std::vector<double>(512, 0.1)), nullptr);
  EXPECT_STREQ(lab::CheckFirTaps({0.1, std::nan("")}), "StrUploadBadTap");
  EXPECT_STREQ(lab::CheckFirTaps({std::numeric_limits<double>::infinity()}), "StrUploadBadTap");
  const lab::UploadBand good{1000, 30, 50};
  EXPECT_EQ(lab::CheckIirBands({good, {20, 0, 0}, {20000, 60, 100}}), nullptr);
  for (const lab::UploadBand bad : {lab::UploadBand{19, 30, 50}, {20001, 30, 50}, {1000, 61, 50}, {1000, 200, 50},
                                    {1000, -1, 50}, {1000, 30, 101}, {1000, 30, -1}})
    EXPECT_STREQ(lab::CheckIirBands({good, bad}), "StrUploadBadBand") << bad.freq << " " << bad.gainCode << " " << bad.qCode;
  // A correction that came out as none is said as such, not as a band out of range.
  EXPECT_STREQ(lab::CheckIirBands({}), "StrUploadNoBands");
}

TEST_F(Upload, BothPartsToACrossoverOutputWithoutAskingWhenTold) {
  Modes(6, 5, 2);
  WarningDontAsk = 1;
  AeqFirTaps = {0.5, -0.25};
  Bands(9);
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Done);
  EXPECT_EQ(LastBox(), QStringLiteral("msg26"));
  ASSERT_EQ(client->Codes(), (std::vector<int>{36, 34, 33}));
  EXPECT_EQ(std::uint8_t(client->sent[0][5]), 5);  // the channel asked about
  EXPECT_EQ(client->sent[1].size(), 6 + 1536);
  EXPECT_EQ((std::uint8_t(client->sent[1][3]) << 8) | std::uint8_t(client->sent[1][4]), 1536);
  EXPECT_EQ(client->sent[2].size(), 6 + 40);  // 8 of 9 bands fit
  EXPECT_EQ(LabProgram.OutPeqFreqLow(1, 7), std::uint8_t(170));
  for (const QByteArray& m : client->sent) {
    EXPECT_EQ(std::uint8_t(m[0]), 3);
    EXPECT_EQ(std::uint8_t(m[1]), 0x99);
  }
  // Request time-outs: the stores get the long one.
  EXPECT_LT(client->timeouts[0], client->timeouts[1]);
}

TEST_F(Upload, TheConfirmationDecidesForACrossoverOutput) {
  Modes(6, 4, 2);
  AeqFirTaps = {0.5};
  Bands(2);
  int asked = 0;
  lab::ShowUploadWarning = [&] { ++asked; };  // closed: the answer stays NO
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Refused);
  EXPECT_TRUE(UploadRefused);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(client->Codes(), std::vector<int>{36});
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());

  UploadRefused = false;
  lab::ShowUploadWarning = [&] { WarningAnswer = 6; };
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Done);
  EXPECT_EQ(client->Codes(), (std::vector<int>{36, 36, 34, 33}));
}

TEST_F(Upload, LockedChannelIsRefusedAndAnUnansweredLockQueryFails) {
  Modes(1, 0, 2);
  AeqFirTaps = {0.5};
  client->answerByte = 1;  // locked
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 0), UploadOutcome::Refused);
  EXPECT_EQ(LastBox(), QStringLiteral("msg25"));
  EXPECT_TRUE(UploadRefused);
  EXPECT_EQ(client->Codes(), std::vector<int>{36});

  client->receiveResult = 2;  // no answer within the time-out
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 0), UploadOutcome::Failed);
  EXPECT_EQ(LastBox(), GetLangText(QStringLiteral("StrUploadFailed")));
  EXPECT_EQ(client->Codes(), (std::vector<int>{36, 36}));
}

TEST_F(Upload, AFailedStoreIsReportedAndTheLabCopyKeepsItsBands) {
  Modes(5, 1, 2);
  AeqFirTaps = {0.5};
  Bands(3);
  const ProgramRecord before = LabProgram;
  client->answer = [this](const QByteArray& m, int len) {
    QByteArray r = client->Echo(m, len);
    if (std::uint8_t(m[2]) == 33) r[2] = 32;  // not the answer to this request
    return r;
  };
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Failed);
  EXPECT_EQ(LastBox(), GetLangText(QStringLiteral("StrUploadPartNoAnswerSteps")));
  EXPECT_EQ(LabProgram, before);

  // A failed FIR part stops before the bands.
  client->sent.clear();
  client->answer = [this](const QByteArray& m, int len) {
    QByteArray r = client->Echo(m, len);
    if (std::uint8_t(m[2]) == 34) r[0] = 9;
    return r;
  };
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Failed);
  EXPECT_EQ(client->Codes(), (std::vector<int>{36, 34}));
}

// What the user is told says what happened: Dravik did not answer, or answered that the
// device did not take the part; either way the device may hold some of it, and the steps
// that put it right while Dravik keeps the slot off line for the open lab. The lab's copy
// of the bands changes only when it did.
TEST_F(Upload, AStoreFailureSaysWhetherDravikOrTheDeviceFailed) {
  const char* noAnswer =
      "The correction may not be stored in full: Dravik did not answer while it was being stored, and the device "
      "may now hold part of it. To put it right: close Lumbrex, connect the device again in Dravik, start AUTO EQ for "
      "this channel again and choose STORE again.";
  const char* notTaken =
      "The correction was not stored in full: the device did not take all of it and may now hold part of it. "
      "To put it right: close Lumbrex, connect the device again in Dravik, start AUTO EQ for this channel again and "
      "choose STORE again.";
  struct Case {
    const char* what;
    int receiveResult;
    std::uint8_t storeByte;
    int kind;
    const char* text;
  } cases[] = {
      {"no answer to the bands", 2, 1, 1, noAnswer},
      {"no answer to the taps", 2, 1, 0, noAnswer},
      {"bands not taken", 0, 0, 1, notTaken},
      {"taps not taken", 0, 0, 0, notTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modes(5, 1, 2);
    AeqFirTaps = {0.5};
    Bands(3);
    const ProgramRecord before = LabProgram;
    client->storeByte = c.storeByte;
    client->answer = [&](const QByteArray& m, int len) {
      if (c.receiveResult != 0 && (std::uint8_t(m[2]) == 33 || std::uint8_t(m[2]) == 34)) return QByteArray();
      return client->Echo(m, len);
    };
    ExpectBox();
    EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, c.kind), UploadOutcome::Failed);
    EXPECT_EQ(LastBox(), QString::fromUtf8(c.text));
    EXPECT_EQ(LabProgram, before);
  }
}

TEST_F(Upload, NothingThatCouldGoIsARefusalWithNothingSent) {
  struct Case {
    int model, channel, mode, kind;
  } cases[] = {
      {1, 0, 0, 0},   // FIR to a channel without one
      {5, 6, 1, 0},   // the same on an output
      {12, 0, 2, 2},  // a model the lab has no layout for
      {1, 0, 7, 1},   // a mode outside 0..3
  };
  AeqFirTaps = {0.5};
  Bands(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " mode " << c.mode << " kind " << c.kind);
    Modes(c.model, c.channel, c.mode);
    UploadRefused = false;
    ExpectBox();
    EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, c.kind), UploadOutcome::Refused);
    EXPECT_EQ(LastBox(), GetLangText(QStringLiteral("StrUploadNotPossible")));
    EXPECT_TRUE(UploadRefused);
  }
  EXPECT_TRUE(client->sent.empty());
  // Kind 2 on a channel without FIR stores the bands alone.
  Modes(1, 0, 1);
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Done);
  EXPECT_EQ(client->Codes(), (std::vector<int>{36, 33}));
}

TEST_F(Upload, BadCorrectionsAreRefusedBeforeAnythingIsSent) {
  Modes(5, 0, 2);
  struct Case {
    std::vector<double> taps;
    std::vector<std::int32_t> gains;
    const char* key;
  } cases[] = {
      {std::vector<double>(513, 0.1), {30}, "StrUploadTooManyTaps"},
      {{0.1, std::nan("")}, {30}, "StrUploadBadTap"},
      {{0.1}, {128}, "StrUploadBadBand"},
  };
  for (const Case& c : cases) {
    AeqFirTaps = c.taps;
    AeqIirFreq = {1000};
    AeqIirGainCode = c.gains;
    AeqIirQCode = {20};
    ExpectBox();
    EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Failed);
    EXPECT_EQ(LastBox(), GetLangText(QString::fromLatin1(c.key)));
  }
  // Band arrays of different lengths are no correction either.
  AeqFirTaps = {0.1};
  AeqIirQCode = {};
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 1), UploadOutcome::Failed);
  // Nor is an IIR that came out as none, which is said so.
  AeqIirFreq = AeqIirGainCode = AeqIirQCode = {};
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 1), UploadOutcome::Failed);
  EXPECT_EQ(LastBox(), QStringLiteral("There is no correction band to store: no filter came out of the correction, so "
                                      "the channel is left as it is."));
  EXPECT_TRUE(client->sent.empty());
}

// FIR + IIR whose bells came out as none stores its FIR: the channel's bands stay as they
// are, or, when unused ones are to be reset, are all bypassed; on a channel without FIR
// there is nothing to store.
TEST_F(Upload, FirPlusIirWithoutBellsStoresItsFir) {
  Modes(5, 0, 2);
  for (int b = 0; b < 31; ++b) LabProgram.InpPeqGain(0, b) = 0x21;
  const auto range = lab::GetBandRange(5, 0, 2);
  ASSERT_TRUE(range && range->first == 0);
  AeqFirTaps = {0.5, -0.25};
  for (int reset : {0, 1}) {
    SCOPED_TRACE(reset);
    ResetUnusedFilters = std::int16_t(reset);
    client->sent.clear();
    const ProgramRecord before = LabProgram;
    ExpectBox();
    EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Done);
    EXPECT_EQ(LastBox(), QStringLiteral("msg26"));
    if (reset == 0) {
      EXPECT_EQ(client->Codes(), (std::vector<int>{36, 34}));
      EXPECT_EQ(LabProgram, before);
      continue;
    }
    ASSERT_EQ(client->Codes(), (std::vector<int>{36, 34, 33}));
    ASSERT_EQ(client->sent[2].size(), 6 + 5 * std::size_t(range->count()));
    ProgramRecord expected = before;
    for (int b = range->first; b <= range->last; ++b) {
      expected.InpPeqGain(0, b) = 0xA1;
      EXPECT_EQ(std::uint8_t(client->sent[2][6 + 5 * (b - range->first) + 4]), 0xA1) << b;
    }
    EXPECT_EQ(LabProgram, expected);
  }
  Modes(5, 0, 1);  // no FIR in this mode
  client->sent.clear();
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Failed);
  EXPECT_EQ(LastBox(), GetLangText(QStringLiteral("StrUploadNoBands")));
  EXPECT_TRUE(client->sent.empty());
}

TEST_F(Upload, TheListenPageSendsItsStoredCodesAndShowsNoDoneMessage) {
  Modes(37, 2, 3);
  WizardPage = 3;
  ListenFirTaps = {0x800000, 0x200000, 0xFFFFFF};
  ListenIirFreq = {500, 600};
  ListenIirGainCode = {12, 13};
  ListenIirQCode = {7, 8};
  AeqFirTaps = {3.0};  // the computation's result is not used
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 2), UploadOutcome::Done);
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
  ASSERT_EQ(client->Codes(), (std::vector<int>{36, 34, 33}));
  const QByteArray& taps = client->sent[1];
  EXPECT_EQ(std::uint8_t(taps[6]), 0x80);
  EXPECT_EQ(std::uint8_t(taps[9]), 0x20);
  EXPECT_EQ(std::uint8_t(taps[12]), 0xFF);
  EXPECT_EQ(std::uint8_t(taps[14]), 0xFF);
  EXPECT_EQ(LabProgram.InpPeqFreqLow(2, 7), std::uint8_t(500 & 0xFF));
  EXPECT_EQ(LabProgram.InpPeqGain(2, 8), 13);
  // A code outside 24 bits is no tap.
  ListenFirTaps = {0x1000000};
  ExpectBox();
  EXPECT_EQ(lab::UploadAeqToChannel(LabSlot, LabChannel, 0), UploadOutcome::Failed);
}
