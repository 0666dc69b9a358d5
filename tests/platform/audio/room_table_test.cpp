#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/aeq_rules.h"
#include "room_table.h"

namespace {

using namespace room_table;

// A rule a correction breaks: which, and what was read.
struct Fault {
  std::string rule, read;
};
using Faults = std::vector<Fault>;

// The rules every correction keeps, at any settings (those a test switched off left out).
Faults RuleFaults(const audio::AeqResults& r, const audio::AeqParamSet& p) {
  Faults faults;
  for (const audio::RuleBreak& b : audio::RuleBreaks(r, p)) faults.push_back({b.what, b.read});
  return faults;
}

void ExpectTheRules(const audio::AeqResults& r, const audio::AeqParamSet& p) {
  for (const Fault& x : RuleFaults(r, p)) ADD_FAILURE() << x.rule << ": " << x.read;
}

// Every room corrected four ways at both sets of settings, measured again through the
// correction and verified (the table goes to the output).
// ROOM_TABLE_RULE_OFF=<key> (boost, outside, dips, maxima, bells, level): the table with that
// rule switched off, neither shaped for nor asserted, so that what it costs reads off the rows.
TEST(RoomTable, EveryCorrectionBetterThanTheRoomAndVerifiedAsPredicted) {
  audio::Rule off = audio::Rule::BoostLimit;
  const char* offKey = std::getenv("ROOM_TABLE_RULE_OFF");
  const bool ruleOff = offKey && *offKey;
  if (ruleOff) {
    ASSERT_TRUE(audio::RuleOfKey(offKey, &off)) << offKey;
    audio::SetRuleOn(off, false);
    std::printf("The rule \"%s\" switched off:\n", offKey);
  }
  struct RuleBack {
    bool off;
    audio::Rule rule;
    ~RuleBack() {
      if (off) audio::SetRuleOn(rule, true);
    }
  } back{ruleOff, off};
  // ROOM_TABLE_ULPS=<k>: the bells' fit's Jacobian k units in the last place off.
  if (const char* ulps = std::getenv("ROOM_TABLE_ULPS"); ulps && *ulps) {
    audio::SetFitJacobianUlps(std::atoi(ulps));
    std::printf("The bells' fit's Jacobian %s ulp off:\n", ulps);
  }
  struct UlpsBack {
    ~UlpsBack() { audio::SetFitJacobianUlps(0); }
  } ulpsBack;
  std::printf(
      "| room | settings | correction | range Hz | uncorrected dB | predicted dB | verified dB | LF before dB | LF after "
      "dB | mean offset dB | max boost dB | level offset dB |\n");
  int phasesKept = 0, phasesLeftOut = 0;
  for (const Room& room : Rooms()) {
    SCOPED_TRACE(room.name);
    sound_test::Rig rig = RigFor(room);
    const Vec before = rig.Measure();
    ASSERT_FALSE(before.empty()) << rig.meter->LastError().toStdString();
    double bestLf = 1e9, lfBefore = 0;
    Vec magnitudeTaps;
    const audio_test::Triple measured = TripleOf(before);
    const double speakerLo = SpeakerLowPoint(measured);
    for (const Settings& s : kSettings) {
      SCOPED_TRACE(s.name);
      for (Kind k : kKinds) {
        SCOPED_TRACE(KindName(k));
        const audio::AeqParamSet p = s.of(k);
        auto engine = audio_test::RunSync(p, measured);
        const Row row = Evaluate(engine->Results(), p, speakerLo, &rig);
        std::printf("| %s | %s | %s | %.0f-%.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", room.name.c_str(),
                    s.name, KindName(k), row.lo, row.hi, row.uncorrected, row.predicted, row.verified, row.lfBefore,
                    row.lfAfter, row.meanOffset, row.maxBoost, row.levelOffset);
        ExpectTheRules(engine->Results(), p);
        // A phase left out is said by a zero phase curve, and its taps are the magnitude's.
        const audio::AeqResults& r = engine->Results();
        if (k == Kind::FirMagnitude) magnitudeTaps = r.AeqFirTaps;
        if (k == Kind::FirMagnitudePhase) {
          const bool leftOut = std::all_of(r.AeqCorrCurvePhase.begin(), r.AeqCorrCurvePhase.end(),
                                           [](double v) { return v == 0.0; });
          EXPECT_EQ(leftOut, Vec(r.AeqFirTaps) == magnitudeTaps);
          ++(leftOut ? phasesLeftOut : phasesKept);
        }
        EXPECT_TRUE(row.verifiedOk) << rig.meter->LastError().toStdString();
        EXPECT_NEAR(row.verified, row.predicted, 0.3);
        // The Equalized is what the window takes through the correction: with the rig's
        // noise off, what is left is the card's own interpolation about the sections.
        EXPECT_NEAR(row.verifiedQuiet, row.predicted, 0.03) << "the rig's noise off";
        EXPECT_LT(row.predicted, row.uncorrected);
        // Level kept: a limit met where the boost is, never by lowering the whole filter. The
        // narrow boosts the rules take out (and the bells' boosts standing against cuts, taken
        // out with them) lower the mean, not the median band.
        if (!row.boostLimited) {
          EXPECT_LE(std::fabs(row.medianOffset), k == Kind::Iir ? 1.0 : 0.5);
        }
        // No worse than the room, within what the FIR's ripple leaves where it leaves the range.
        EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
        if (room.levelGoal) {
          EXPECT_LE(std::fabs(row.levelOffset), 1.0) << "the target's level off the mid band";
        }
        if (s.of == FirstSettings) {
          bestLf = std::min(bestLf, row.lfAfter);
          // Where a broad dip lies within the FIR's reach, it takes the low end too.
          if ((k == Kind::FirMagnitude || k == Kind::FirMagnitudePhase) && room.firLowEndGain > 0) {
            EXPECT_LE(row.lfAfter, row.lfBefore - room.firLowEndGain);
          }
          if (k == Kind::FirMagnitude && room.firMagnitudeGoal > 0) {
            EXPECT_LE(row.predicted, room.firMagnitudeGoal);
            EXPECT_LE(row.verified, room.firMagnitudeGoal);
          }
          // A figure of the rules as they are: a rule switched off moves it either way.
          if (k == Kind::FirIir && room.firIirLowEndGoal > 0 && !ruleOff) {
            EXPECT_LE(row.lfAfter, room.firIirLowEndGoal) << "the boost at the range's start stopped there";
          }
          if (k == Kind::FirIir && room.firIirRangeGoal > 0 && !ruleOff) {
            EXPECT_LE(row.predicted, room.firIirRangeGoal) << "the taps take the cuts past the split";
          }
          lfBefore = row.lfBefore;
        }
      }
    }
    // Modes inside the loudspeaker's range: the best kind at least halves the low end's figure.
    if (room.modesInRange) {
      EXPECT_LE(bestLf, lfBefore / 2);
    }
  }
  // The rooms show both: a phase the taps can follow, and one they cannot.
  EXPECT_GT(phasesKept, 0);
  EXPECT_GT(phasesLeftOut, 0);
}

// The 1.6 s room's tail runs far past the window: the correction brings into the window
// what lay beyond its stop, and the window cuts the correction's own tail. The Equalized is
// what a measurement through the correction shows. The cut times the correction, as it was,
// missed it by up to half a dB in the bass, 0.085 dB on the table's figure.
TEST(RoomTable, TheEqualizedIsWhatAMeasurementThroughTheCorrectionShows) {
  sound_test::Rig rig = RigFor({"", ReverberantRoom(), false});
  const Vec room = rig.Measure();
  ASSERT_FALSE(room.empty());
  const audio::AeqParamSet p = FirstSettings(Kind::FirIir);
  auto engine = audio_test::RunSync(p, TripleOf(room));
  const audio::AeqResults& r = engine->Results();
  ASSERT_FALSE(r.AeqFirTaps.empty());
  ASSERT_FALSE(r.AeqIirFreq.empty());
  // The measured room through the taps and the bells' exact response, on a transform long
  // enough for every tail.
  const int n = 1 << 18;
  Vec x(std::size_t(n), 0.0), taps(std::size_t(n), 0.0);
  std::copy(room.begin(), room.end(), x.begin());
  std::copy(r.AeqFirTaps.begin(), r.AeqFirTaps.end(), taps.begin());
  audio::CVec y = audio::ForwardReal(x.data(), n);
  const audio::CVec fir = audio::ForwardReal(taps.data(), n);
  for (std::size_t k = 0; k < y.size(); ++k) {
    y[k] *= fir[k];
    for (std::size_t i = 0; i < r.AeqIirFreq.size(); ++i)
      y[k] *= audio::SectionResponse(DesignBell(r.AeqIirFreq[i], IirQTable[std::size_t(r.AeqIirQCode[i])],
                                                audio::GainOfCode(r.AeqIirGainCode[i])),
                                     double(k) * 48000 / n);
  }
  Vec through = audio::InverseReal(y, n);
  through.resize(room.size());
  audio::AeqParamIrWindow w = r.IrWindowResult;
  audio::AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
  Vec v[12];
  ASSERT_EQ(audio::AeqEngine::VerifyEngine(through, p.AeqMode, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                           v[7], v[8], v[9], v[10], v[11], 48000),
            0);
  const double lo = r.MagnCorrResult.AutoMinFreq, hi = r.MagnCorrResult.AutoMaxFreq;
  const Vec c = Centres(lo, hi);
  Vec sum(r.IrCutMagn.size());
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] = r.IrCutMagn[k] + r.AeqMagn[k];
  const Vec measured = BandLevels(v[2], v[4], c), predicted = BandLevels(r.IrCutFreqLin, r.IrCutEqMagn, c),
            product = BandLevels(r.IrCutFreqLin, sum, c);
  // Each level is its own IR's: the bands are compared about their mean difference.
  const auto worst = [&](const Vec& b) {
    double mean = 0, most = 0;
    for (std::size_t i = 0; i < c.size(); ++i) mean += (b[i] - measured[i]) / double(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) most = std::max(most, std::fabs(b[i] - measured[i] - mean));
    return most;
  };
  EXPECT_LE(worst(predicted), 0.01);
  EXPECT_GT(worst(product), 0.3) << "a room whose tail the window does not hold";
  const Vec& t = r.TargetPostEqMagn;
  EXPECT_NEAR(Deviation(v[2], v[4], t, lo, hi), Deviation(r.IrCutFreqLin, r.IrCutEqMagn, t, lo, hi), 0.002);
}

// A drag step starts from where the last one ended and gives up sooner: every step of a
// target bell dragged from 0 to +15 dB and back, as a mouse drags it, keeps the rules, on the
// room a user meets first and on the strong modes, where the phase gives way mid-drag. FIR +
// IIR left a maximum 2.04 dB high and 0.21 octave wide at 79 Hz, under the taps' first period,
// afresh at +15 dB on the strong modes: the bells kept under 2 dB, and the FIR added to them.
TEST(RoomTable, EveryStepOfADragKeepsTheRules) {
  const std::pair<const char*, Vec> rooms[] = {{"demo room", audio::GenerateDemoRoom()},
                                               {"strong modes", StrongModeRoom()}};
  for (const auto& [name, ir] : rooms)
    for (Kind k : kKinds) {
      SCOPED_TRACE(std::string(name) + ", " + KindName(k));
      audio::AeqParamSet p = FirstSettings(k);
      audio::AeqParamPeq& bell = p.Target.AddPeq(0);
      bell.Enabled = true;
      bell.Freq = 1000;
      const audio_test::Triple measured = TripleOf(ir);
      // Afresh at targets along the way (a maximum near 20 kHz whose flank falls on past it
      // was read narrow at +12 dB), then step by step.
      for (double gain : {3.0, 6.0, 9.0, 12.0, 15.0}) {
        SCOPED_TRACE(gain);
        p.Target.AddPeq(0).Gain = gain;
        ExpectTheRules(audio_test::RunSync(p, measured)->Results(), p);
      }
      p.Target.AddPeq(0).Gain = 0;
      auto e = audio_test::RunSync(p, measured);
      ExpectTheRules(e->Results(), p);
      for (int step = 1; step <= 30; ++step) {
        p.Target.AddPeq(0).Gain = 15 - std::abs(15 - step);
        e->TargetChanged(p.Target);
        for (const Fault& x : RuleFaults(e->Results(), p))
          ADD_FAILURE() << "step " << step << ", +" << p.Target.AddPeq(0).Gain << " dB: " << x.rule << ": " << x.read;
      }
    }
}

// The lab's own drags on the room it measures first (the demo room through the simulated
// card, its noise and all): a bell typed in at 1 kHz and Q 2, its handle dragged up and back
// as a mouse gave the moves, and the steps back after a rest at the top (where the run at
// rest starts afresh), and the first drag after the page's run. Every step keeps the rules.
// There the passes of a drag step raised a narrow maximum pass after pass, and each way out
// the same, where only the dips' slope took it out.
TEST(RoomTable, TheLabsMouseDragsOnTheRoomItMeasuresKeepTheRules) {
  const auto options = audio::ParseSimSetting("sim:room=demo,snr=60");
  ASSERT_TRUE(options);
  sound_test::Rig rig(*options);
  const audio_test::Triple measured = TripleOf(rig.Measure());
  ASSERT_FALSE(measured.f.empty());
  for (Kind k : {Kind::FirMagnitudePhase, Kind::FirIir}) {
    SCOPED_TRACE(KindName(k));
    audio::AeqParamSet p = FirstSettings(k);
    audio::AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = kLabDragBellHz;
    bell.Q = kLabDragBellQ;
    const auto drag = [&](audio::AeqEngine& e, const Vec& moves, std::size_t from, const char* how) {
      for (std::size_t i = from; i < moves.size(); ++i) {
        SCOPED_TRACE(std::string(how) + ", +" + std::to_string(moves[i]) + " dB");
        p.Target.AddPeq(0).Gain = moves[i];
        e.TargetChanged(p.Target);
        ExpectTheRules(e.Results(), p);
      }
    };
    drag(*audio_test::RunSync(p, measured), LabMouseDrag(), 0, "the drag");
    p.Target.AddPeq(0).Gain = 14.6;
    drag(*audio_test::RunSync(p, measured), LabMouseDrag(), 15, "back from a rest at the top");
    // The first drag after the page's run, with few designs a step: FIR + IIR asked 87 for its
    // 30 steps, 10 at +12.5 dB, where the passes left the FIR's own gain 0.057 dB past the rule
    // and the way out's boost slope then led the steps after it to the way out too; then 63,
    // four a step from +9.5 dB to +11.3, where two passes each left a narrow maximum clearly
    // over the rule before the dips' slope took it out, and 8 at +12.2 on the way back; then
    // 45, two a step after the slope, the first for an ask without it; then 42. Measured
    // from 0 dB, the narrow boosts between cuts no longer count and the ask keeps more of the
    // room's detail: 45 again. With the run's bells refined on the bands they leave, the taps
    // the first step starts from were designed on other bells: 46, one step at +9.5 dB
    // taking three.
    p.Target.AddPeq(0).Freq = 1000;
    p.Target.AddPeq(0).Gain = 0;
    auto first = audio_test::RunSync(p, measured);
    const int before = first->FirDesignsAsked();
    drag(*first, LabFirstDrag(), 0, "the first drag");
    EXPECT_LE(first->FirDesignsAsked() - before, k == Kind::FirIir ? 46 : 75);
  }
}

// The target's level stepped up and back as its box steps it, on the demo room: every step
// keeps the rules, with few designs a step. From +2.5 dB on, every step's passes raised the
// FIR's own gain over its level and went to the way out, whose boost slope then kept the
// rules after passes of its own.
TEST(RoomTable, ATargetLevelDragOnTheDemoRoomKeepsTheRulesWithFewDesigns) {
  const audio_test::Triple measured = TripleOf(audio::GenerateDemoRoom());
  for (Kind k : {Kind::FirMagnitude, Kind::FirMagnitudePhase}) {
    SCOPED_TRACE(KindName(k));
    audio::AeqParamSet p = FirstSettings(k);
    auto e = audio_test::RunSync(p, measured);
    const int before = e->FirDesignsAsked();
    int steps = 0;
    for (int round = 0; round < 2; ++round)
      for (int i = 1; i <= 18; ++i, ++steps) {
        p.Target.TargetLevel = 0.5 * (9 - std::abs(9 - i));
        SCOPED_TRACE("step " + std::to_string(steps) + ", level " + std::to_string(p.Target.TargetLevel) + " dB");
        e->TargetChanged(p.Target);
        ExpectTheRules(e->Results(), p);
      }
    // Four a step where they went to the way out for it.
    EXPECT_LE(e->FirDesignsAsked() - before, 3 * steps);
  }
}

// A bell of +12 dB dragged along in frequency, 500 Hz to 4 kHz by 1/12 octave, on the demo
// room: every step keeps the rules as the table reads them. The last step's FIR stood 1.00005 dB
// over its 1/3-octave level on the points, where the passes had read it within 1 dB on
// their bins.
TEST(RoomTable, ABellDraggedAlongInFrequencyKeepsTheRules) {
  const audio_test::Triple measured = TripleOf(audio::GenerateDemoRoom());
  for (Kind k : {Kind::FirMagnitude, Kind::FirIir}) {
    SCOPED_TRACE(KindName(k));
    audio::AeqParamSet p = FirstSettings(k);
    audio::AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = 500;
    bell.Gain = 12;
    bell.Q = 2;
    auto e = audio_test::RunSync(p, measured);
    for (int step = 1; step <= 36; ++step) {
      p.Target.AddPeq(0).Freq = 500 * std::exp2(step / 12.0);
      SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(p.Target.AddPeq(0).Freq) + " Hz");
      e->TargetChanged(p.Target);
      ExpectTheRules(e->Results(), p);
    }
  }
}

// A big target bell over dense narrow dips (the 1.6 s room) or beside a floor bounce, at the
// first settings: the dips' caps are notches narrower than the taps resolve, and the FIR's
// passes alone left dips filled, narrow maxima between them and boosts below the range. Fresh
// runs and a drag keep the rules, and the correction stays better than the room.
TEST(RoomTable, ABigTargetOverNarrowDipsKeepsTheRules) {
  const std::pair<const char*, Vec> rooms[] = {{"1.6 s room", ReverberantRoom()}, {"floor bounce", AxialModeRoom()}};
  for (const auto& [name, ir] : rooms) {
    SCOPED_TRACE(name);
    const audio_test::Triple measured = TripleOf(ir);
    const double speakerLo = SpeakerLowPoint(measured);
    audio::AeqParamSet p = FirstSettings(Kind::FirMagnitude);
    audio::AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = 1000;
    const auto expectSound = [&](const audio::AeqResults& r) {
      ExpectTheRules(r, p);
      const Row row = Evaluate(r, p, speakerLo, nullptr);
      EXPECT_LT(row.predicted, row.uncorrected);
      EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
    };
    for (double gain : {9.0, 11.0, 13.0, 15.0}) {
      SCOPED_TRACE(gain);
      p.Target.AddPeq(0).Gain = gain;
      expectSound(audio_test::RunSync(p, measured)->Results());
    }
    p.Target.AddPeq(0).Gain = 0;
    auto e = audio_test::RunSync(p, measured);
    for (int step = 1; step <= 30; ++step) {
      p.Target.AddPeq(0).Gain = 15 - std::abs(15 - step);
      SCOPED_TRACE("drag step " + std::to_string(step));
      e->TargetChanged(p.Target);
      expectSound(e->Results());
    }
  }
}

// A target level set away from the room's asks a boost over the whole range, which Max Boost
// caps and the range's top takes back: the FIR's ripple there stood 1.02-1.09 dB over its
// 1/3-octave level, a margin's worth past the rule, and in the 1.6 s room at Max Boost 6 the
// passes for the limit and for the ripple pulled against each other to 0.31 dB past Max Boost.
TEST(RoomTable, ATargetLevelAwayFromTheRoomsKeepsTheRules) {
  struct Case {
    const char* name;
    Vec ir;
    bool boost6;
    double level;
    Kind kind;
  };
  const Case cases[] = {{"demo room", audio::GenerateDemoRoom(), false, 3, Kind::FirMagnitude},
                        {"demo room", audio::GenerateDemoRoom(), false, 6, Kind::FirMagnitude},
                        {"demo room", audio::GenerateDemoRoom(), true, 3, Kind::FirIir},
                        {"1.6 s room", ReverberantRoom(), false, 6, Kind::FirIir},
                        {"1.6 s room", ReverberantRoom(), true, 6, Kind::FirMagnitude}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.boost6 ? ", Max Boost 6" : "") + ", level " + std::to_string(c.level) +
                 ", " + KindName(c.kind));
    const audio_test::Triple measured = TripleOf(c.ir);
    audio::AeqParamSet p = c.boost6 ? Boost6SmoothedSettings(c.kind) : FirstSettings(c.kind);
    p.Target.TargetLevel = c.level;
    auto e = audio_test::RunSync(p, measured);
    const audio::AeqResults& r = e->Results();
    ExpectTheRules(r, p);
    const Row row = Evaluate(r, p, SpeakerLowPoint(measured), nullptr);
    EXPECT_LT(row.predicted, row.uncorrected);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
}

// Max Boost clicked down from the first settings on the room a user meets first: at 3 and
// 4 dB the FIR left a 6.4 dB maximum a quarter of an octave wide at 1 kHz, where a narrow dip's
// cap inside it parted it in two for the passes. Every click keeps the rules.
TEST(RoomTable, MaxBoostClickedDownOnTheDemoRoomKeepsTheRules) {
  for (Kind k : {Kind::FirMagnitude, Kind::FirIir}) {
    SCOPED_TRACE(KindName(k));
    audio::AeqParamSet p = FirstSettings(k);
    auto e = audio_test::RunSync(p, TripleOf(audio::GenerateDemoRoom()));
    for (int boost = int(p.MaxBoost) - 1; boost >= 1; --boost) {
      SCOPED_TRACE(boost);
      p.MaxBoost = boost;
      e->setMaxBoost(boost);
      ExpectTheRules(e->Results(), p);
    }
  }
}

TEST(RoomTable, TheSameRoomGivesTheSameCorrectionBitForBit) {
  const Vec ir = ReverberantRoom();
  for (const Settings& s : kSettings)
    for (Kind k : kKinds) {
      const auto a = audio_test::RunSync(s.of(k), TripleOf(ir));
      const auto b = audio_test::RunSync(s.of(k), TripleOf(ir));
      const audio::AeqResults &x = a->Results(), &y = b->Results();
      EXPECT_EQ(Vec(x.AeqFirTaps), Vec(y.AeqFirTaps)) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirFreq, y.AeqIirFreq) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirGainCode, y.AeqIirGainCode) << s.name << ", " << KindName(k);
      EXPECT_EQ(x.AeqIirQCode, y.AeqIirQCode) << s.name << ", " << KindName(k);
      EXPECT_EQ(Vec(x.IrCutSmoothEqMagn), Vec(y.IrCutSmoothEqMagn)) << s.name << ", " << KindName(k);
    }
}

// A drag's steps go on from where the last one ended and can end elsewhere than a fresh run
// of the same settings (the 1.6 s room's FIR kept the big bell's cuts over its narrow dips,
// the strong modes' bells followed the bell into a worse fit). At rest the engine runs the
// correction afresh, busy until then: what stands when the engine ends, and what STORE
// takes, is the fresh run's to the bit.
TEST(RoomTable, ADragComesToRestWhereAFreshRunEnds) {
  struct Case {
    const char* name;
    Vec ir;
    Kind kind;
    bool maxBoost;  // Max Boost clicked 20 to 1 and back, else the target bell 0 to +15 dB and back
  };
  const Case cases[] = {{"1.6 s room", ReverberantRoom(), Kind::FirMagnitude, false},
                        {"strong modes", StrongModeRoom(), Kind::FirIir, false},
                        {"demo room", audio::GenerateDemoRoom(), Kind::FirIir, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + KindName(c.kind));
    const audio_test::Triple measured = TripleOf(c.ir);
    const double speakerLo = SpeakerLowPoint(measured);
    audio::AeqParamSet p = FirstSettings(c.kind);
    audio::AeqParamPeq& bell = p.Target.AddPeq(0);
    bell.Enabled = true;
    bell.Freq = 1000;
    audio::AeqEngine e;
    int corrections = 0;
    std::vector<std::shared_ptr<const audio::AeqResults>> atEnd;
    QObject::connect(&e, &audio::AeqEngine::DataAvailable, [&] { corrections += e.Results().CorrectionReady; });
    QObject::connect(&e, &audio::AeqEngine::EndProcessing, [&] { atEnd.push_back(e.Snapshot()); });
    e.SetParameters(p);
    e.SetImpulseResponse(measured.f, measured.magDb, measured.phaseDeg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atEnd.empty(); }, 60000));
    // Each step waits for its correction, as a drag slower than the engine does.
    std::shared_ptr<const audio::AeqResults> lastStep;
    for (int step = 1; step <= 30; ++step) {
      const double x = 15 - std::abs(15 - step);
      if (c.maxBoost) {
        p.MaxBoost = 20 - 19 * x / 15;
        e.setMaxBoost(p.MaxBoost);
      } else {
        p.Target.AddPeq(0).Gain = x;
        e.TargetChanged(p.Target);
      }
      const int before = corrections;
      ASSERT_TRUE(QTest::qWaitFor([&] { return corrections > before && e.Results().Changes == e.Changes(); }, 60000));
      lastStep = e.Snapshot();
    }
    // The first end after the last step (a pause of the machine's may have let the engine
    // rest mid-drag, never before its run at rest).
    const auto lastEnd = [&] {
      return std::find_if(atEnd.begin(), atEnd.end(), [&](const auto& r) { return r->Changes == e.Changes(); });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastEnd() != atEnd.end(); }, 60000));
    const audio::AeqResults& rest = **lastEnd();
    const auto fresh = audio_test::RunSync(p, measured);
    const audio::AeqResults& f = fresh->Results();
    EXPECT_TRUE(rest.CorrectionReady);
    EXPECT_EQ(Vec(rest.AeqFirTaps), Vec(f.AeqFirTaps));
    EXPECT_EQ(rest.AeqIirFreq, f.AeqIirFreq);
    EXPECT_EQ(rest.AeqIirGainCode, f.AeqIirGainCode);
    EXPECT_EQ(rest.AeqIirQCode, f.AeqIirQCode);
    EXPECT_EQ(Vec(rest.IrCutSmoothEqMagn), Vec(f.IrCutSmoothEqMagn));
    const Row drag = Evaluate(*lastStep, p, speakerLo, nullptr), settled = Evaluate(rest, p, speakerLo, nullptr);
    std::printf("%s, %s: the drag's last step %.2f dB (LF %.2f), at rest %.2f dB (LF %.2f)\n", c.name,
                KindName(c.kind), drag.predicted, drag.lfAfter, settled.predicted, settled.lfAfter);
    e.Close();
  }
}

// Every kind at both settings run on `measured` (no rig), each result and its row to `check`.
template <typename Check>
void EachCorrection(const audio_test::Triple& measured, Check check) {
  const double speakerLo = SpeakerLowPoint(measured);
  for (const Settings& s : kSettings)
    for (Kind k : kKinds) {
      SCOPED_TRACE(std::string(s.name) + ", " + KindName(k));
      const audio::AeqParamSet p = s.of(k);
      auto e = audio_test::RunSync(p, measured);
      check(s, k, e->Results(), Evaluate(e->Results(), p, speakerLo, nullptr));
    }
}

// `p` with a target bell of `gain` dB at `freq`.
audio::AeqParamSet WithTargetBell(audio::AeqParamSet p, double freq, double gain, double q = 0.5) {
  audio::AeqParamPeq& bell = p.Target.AddPeq(0);
  bell.Enabled = true;
  bell.Freq = freq;
  bell.Gain = gain;
  bell.Q = q;
  return p;
}

// A room whose 1/3-octave levels are near flat over the FIR's range, under a reverberant
// field: unsmoothed, the FIR lowered the deviation of the response's points while it rippled
// the band levels worse than the room's. Where it corrects, it betters the room; where it
// cannot (a small room near flat above the bass), it comes out as none (the bare delay,
// which the lab says), not as a correction worse than the room.
TEST(RoomTable, AFirNoBetterThanANearFlatRoomComesOutAsNone) {
  struct Case {
    const char* room;
    Vec ir;
    bool firAloneNone;
  };
  const Case cases[] = {{"hall", HallRoom(), false}, {"small room", NearFlatSmallRoom(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    EachCorrection(TripleOf(c.ir), [&](const Settings& s, Kind k, const audio::AeqResults& r, const Row& row) {
      // The small room is there for the FIR that comes out as none: at 1/3-octave smoothing
      // its FIR stands within what the lab takes as flat of the room (0.007 dB over it).
      if (c.firAloneNone && s.of != FirstSettings) return;
      ExpectTheRules(r, s.of(k));
      const bool none = CameOutAsNone(r);
      if (none) {
        EXPECT_NEAR(row.predicted, row.uncorrected, 1e-9);
      } else {
        EXPECT_LT(row.predicted, row.uncorrected);
      }
      EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
      if (c.firAloneNone && s.of == FirstSettings && k != Kind::Iir && k != Kind::FirIir) {
        EXPECT_TRUE(none);
      }
    });
  }
}

// FIR + IIR's FIR gives way to the bare delay where no design of it keeps the rules (under a
// +15 dB target bell at 11.2 kHz in the demo room the best left a narrow dip filled by 3.04
// dB), or, with fewer taps (320-448) in the hall, where it is no better than the room. The
// bells, fitted to leave it the range above the split, then take the whole range: kept as
// they were, they left the hall at 320 taps 1.79 -> 2.79 dB, worse than the room.
TEST(RoomTable, FirIirWhoseFirComesOutAsNoneKeepsBellsBetterThanTheRoom) {
  const audio_test::Triple hall = TripleOf(HallRoom()), demo = TripleOf(audio::GenerateDemoRoom());
  struct Case {
    const char* room;
    const audio_test::Triple* measured;
    int taps;
    double bellHz;  // a +15 dB target bell there, where > 0
  };
  const Case cases[] = {{"hall", &hall, 320, 0}, {"hall", &hall, 384, 0}, {"hall", &hall, 448, 0},
                        {"demo room", &demo, 512, 11247}};
  int gaveWay = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + ", " + std::to_string(c.taps) + " taps");
    audio::AeqParamSet p = FirstSettings(Kind::FirIir);
    p.Fir.Taps = c.taps;
    if (c.bellHz > 0) p = WithTargetBell(std::move(p), c.bellHz, 15);
    auto e = audio_test::RunSync(p, *c.measured);
    const audio::AeqResults& r = e->Results();
    ExpectTheRules(r, p);
    const Row row = Evaluate(r, p, SpeakerLowPoint(*c.measured), nullptr);
    gaveWay += FirIsBareDelay(r);
    EXPECT_FALSE(r.AeqIirFreq.empty());
    EXPECT_LT(row.predicted, row.uncorrected);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
  EXPECT_GT(gaveWay, 0);  // the bells alone are reached
}

// A fresh run of `p` with a target bell of `gain` dB at `freq`: it keeps the rules and betters
// the room over its range by 0.2 dB. Gives its row, and whether it came out as none.
std::pair<Row, bool> ExpectATargetBellCorrected(audio::AeqParamSet p, const audio_test::Triple& measured,
                                                double speakerLo, double freq, double gain, double q = 0.5) {
  p = WithTargetBell(std::move(p), freq, gain, q);
  auto e = audio_test::RunSync(p, measured);
  const audio::AeqResults& r = e->Results();
  ExpectTheRules(r, p);
  const Row row = Evaluate(r, p, speakerLo, nullptr);
  EXPECT_LT(row.predicted, row.uncorrected - 0.2);
  return {row, CameOutAsNone(r)};
}

// A bass boost in the target (+9 dB at 40-56 Hz) asks the bells for more than the rules let
// stand at the range's start, and what they keep left the low end worse than the room. FIR +
// IIR's FIR, designed on them, was judged by that and came out as the bare delay, then every
// set of bells fitted alone did too: in the demo room nothing was corrected at all. The FIR
// designed on no bells, which leaves the low end as it is, corrects the rest.
TEST(RoomTable, ABassBoostInTheTargetStillCorrects) {
  const audio_test::Triple measured = TripleOf(audio::GenerateDemoRoom());
  const double speakerLo = SpeakerLowPoint(measured);
  for (const Settings& s : kSettings)
    for (double freq : {40.0, 45.0, 50.0, 56.0}) {
      SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(int(freq)) + " Hz");
      const auto [row, none] = ExpectATargetBellCorrected(s.of(Kind::FirIir), measured, speakerLo, freq, 9);
      EXPECT_FALSE(none);
      EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
    }
}

// Under their first period the taps of FIR + IIR add a few hundredths of a dB to the bells,
// sloping over a flank: in the hall under a +9 dB target bell at 20 Hz they took maxima the
// bells kept wide enough (2.48 dB high at 67 Hz) to 0.332 octave, and two more stood narrower.
TEST(RoomTable, TheTapsUnderTheirFirstPeriodLeaveTheBellsMaximaWide) {
  const audio_test::Triple hall = TripleOf(HallRoom());
  const auto [row, none] = ExpectATargetBellCorrected(FirstSettings(Kind::FirIir), hall, SpeakerLowPoint(hall), 20, 9);
  EXPECT_FALSE(none);
  EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
}

// A +15 dB target bell at 2.5-3.2 kHz over a tweeter whose range starts at 1.6 kHz: the IIR
// cut deep under the range's start with a boost beside it, and a boost stepped down for a
// filled dip left the cut's skirt at -1.4 to -1.6 dB half an octave below the range, where
// the limits were not read again.
TEST(RoomTable, ABoostSteppedDownLeavesNoCutPastTheRangesFloor) {
  const audio_test::Triple measured = TripleOf(TweeterRoom());
  const double speakerLo = SpeakerLowPoint(measured);
  for (double freq : {2518.0, 3170.0}) {
    SCOPED_TRACE(freq);
    ExpectATargetBellCorrected(FirstSettings(Kind::Iir), measured, speakerLo, freq, 15);
  }
}

// A broad target bell (Q 0.5, +6 to +9 dB) over a room far under it asks the IIR for a boost
// that reaches the range's start or end, where the rules let none stand outside: the bells
// that follow it there came out worse than the room, fewer did too, and nothing was
// corrected. Fitted to the ask's shape alone (its figures do not read its level), they better
// the room.
TEST(RoomTable, ABroadBoostInTheTargetStillCorrectsWithBells) {
  const audio_test::Triple demo = TripleOf(audio::GenerateDemoRoom()), hall = TripleOf(HallRoom()),
                           tweeter = TripleOf(TweeterRoom()), reverberant = TripleOf(ReverberantRoom());
  struct Case {
    const char* room;
    const audio_test::Triple* measured;
    const Settings& settings;
    double freq, gain;
  };
  const Case cases[] = {{"demo room", &demo, kSettings[0], 45, 9},
                        {"hall", &hall, kSettings[0], 80, 9},
                        {"hall", &hall, kSettings[0], 142, 6},
                        {"1.6 s room", &reverberant, kSettings[1], 80, 6},
                        {"tweeter", &tweeter, kSettings[0], 5024, 6},
                        {"tweeter", &tweeter, kSettings[1], 4477, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + ", " + c.settings.name + ", " + std::to_string(int(c.freq)) + " Hz");
    const auto [row, none] = ExpectATargetBellCorrected(c.settings.of(Kind::Iir), *c.measured,
                                                        SpeakerLowPoint(*c.measured), c.freq, c.gain);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
}

// A cut in the target over the mids (Q 0.5, -6 to -15 dB) in the demo room: the bells that
// make it better the range by 1.5-4.5 dB, but their skirts left the low end a tenth of a dB
// worse than the room, so did every fewer set, and nothing was corrected. Fitted with the
// low end held, they leave it better.
TEST(RoomTable, ACutInTheTargetStillCorrectsWithBells) {
  const audio_test::Triple demo = TripleOf(audio::GenerateDemoRoom());
  const double speakerLo = SpeakerLowPoint(demo);
  struct Case {
    const Settings& settings;
    double freq, gain;
  };
  const Case cases[] = {{kSettings[1], 317, -6}, {kSettings[1], 632, -6}, {kSettings[0], 1589, -9}, {kSettings[0], 2000, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings.name) + ", " + std::to_string(int(c.freq)) + " Hz");
    const auto [row, none] = ExpectATargetBellCorrected(c.settings.of(Kind::Iir), demo, speakerLo, c.freq, c.gain);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
}

// A big treble boost in the target (Q 0.5, +9 to +15 dB at 5-13 kHz) falls to 0 dB at the
// FIR's range top faster than a narrow dip's cap allows, over a reverberant room's dense
// dips: the caps were notches the taps cannot make, the passes dug beside them, and the
// FIR came out filling dips by 3-7 dB with maxima 0.03-0.14 octave wide. Its boosts no
// steeper than the caps keep the rules. FIR + IIR at 6.3-11 kHz kept the design before the
// caps' slope, which filled dips by 3-9 dB, where a slope between or the caps' own broke
// the rules less, or ended a hair past the FIR's 1/3-octave level after its passes. At 4.5
// kHz (on some machines' transforms), at 12.6 kHz and in the hall at 5.6 kHz the passes of the
// caps' slope chased a narrow maximum across a dip, and the FIR filled dips by 3-4.5 dB: a
// slope half or a quarter as steep keeps the rules.
TEST(RoomTable, ABigTrebleBoostInTheTargetFillsNoNarrowDip) {
  const audio_test::Triple demo = TripleOf(audio::GenerateDemoRoom()), hall = TripleOf(HallRoom());
  struct Case {
    const char* room;
    const audio_test::Triple* measured;
    Kind kind;
    double freq, gain;
  };
  const Case cases[] = {{"demo room", &demo, Kind::FirMagnitude, 5024, 15},
                        {"demo room", &demo, Kind::FirMagnitude, 7962, 15},
                        {"demo room", &demo, Kind::FirMagnitude, 12619, 9},
                        {"demo room", &demo, Kind::FirIir, 4477, 15},
                        {"demo room", &demo, Kind::FirIir, 6325, 15},
                        {"demo room", &demo, Kind::FirIir, 7096, 15},
                        {"demo room", &demo, Kind::FirIir, 7962, 15},
                        {"demo room", &demo, Kind::FirIir, 11247, 15},
                        {"demo room", &demo, Kind::FirIir, 12619, 15},
                        {"hall", &hall, Kind::FirMagnitude, 7096, 15},
                        {"hall", &hall, Kind::FirIir, 5637, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + ", " + KindName(c.kind) + ", " + std::to_string(int(c.freq)) + " Hz");
    ExpectATargetBellCorrected(FirstSettings(c.kind), *c.measured, SpeakerLowPoint(*c.measured), c.freq, c.gain);
  }
}

// A boost of 10-20 dB asked right at a range's end (a broad target bell, Q 0.1, over a woofer
// rolling off at 1.9 kHz or a FIR alone starting at 300 Hz; a treble bell over a loudspeaker
// rolling off at 16 kHz) made the taps ring past the end: 1.0-2.4 dB of boost outside the
// range, and a maximum 2.6 dB high and 0.015 octave wide beside it. Faded out at the
// woofer's top (+15 dB at 1.4 kHz), the boost stood 1.2 dB over its 1/3-octave level in the
// band's last 5 Hz, which the design's own reading left out.
TEST(RoomTable, ABigBoostAtARangesEndDoesNotRingPastIt) {
  const audio_test::Triple woofer = TripleOf(WooferRoom()), axial = TripleOf(AxialModeRoom()),
                           strong = TripleOf(StrongModeRoom());
  struct Case {
    const char* room;
    const audio_test::Triple* measured;
    double freq, q;
  };
  const Case cases[] = {{"woofer", &woofer, 10000, 0.1},
                        {"woofer", &woofer, 1416, 0.5},
                        {"axial mode", &axial, 10000, 0.1},
                        {"strong modes", &strong, 12619, 0.5},
                        {"strong modes", &strong, 17825, 0.5}};
  for (const Case& c : cases)
    for (Kind k : {Kind::FirMagnitude, Kind::FirMagnitudePhase}) {
      SCOPED_TRACE(std::string(c.room) + ", " + KindName(k) + ", " + std::to_string(int(c.freq)) + " Hz");
      const auto [row, none] = ExpectATargetBellCorrected(FirstSettings(k), *c.measured, SpeakerLowPoint(*c.measured),
                                                          c.freq, 15, c.q);
      EXPECT_FALSE(none);
      EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
    }
}

// A boost at a range's end that the taps' spread leaves within the limit outside is asked
// for to the end: a broad +0.4 dB target bell at the FIR alone's start adds 0.28 dB to the
// correction over the range's first 20 Hz, where a fade in over half the taps' period left
// 0.22 dB of it.
TEST(RoomTable, ASmallBoostAtARangesEndIsCorrectedToTheEnd) {
  const audio_test::Triple measured = TripleOf(ClosedLoopRoom());
  const audio::AeqParamSet p = FirstSettings(Kind::FirMagnitude), withBell = WithTargetBell(p, 300, 0.4, 0.2);
  const auto plain = audio_test::RunSync(p, measured), boosted = audio_test::RunSync(withBell, measured);
  const audio::AeqResults &a = plain->Results(), &b = boosted->Results();
  ExpectTheRules(b, withBell);
  ASSERT_EQ(b.MagnCorrResult.AutoMinFreq, 300);
  const Vec& f = b.AeqFreqLin;
  double added = 0;
  int n = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] >= 300 && f[k] <= 320) {
      added += (b.AeqMagn[k] - b.PostEqMagn[k]) - (a.AeqMagn[k] - a.PostEqMagn[k]);
      ++n;
    }
  ASSERT_GT(n, 0);
  EXPECT_GE(added / n, 0.25) << "of the bell's 0.4 dB over the range's first 20 Hz";
}

// The range was read about 1 kHz against the level of 200 Hz - 5 kHz, which a crossover's
// driver does not give: a subwoofer's came out as 21 Hz - 20 kHz (its stop band's noise all
// above the limit), a tweeter's as nothing at 1 kHz, a woofer's as 25 Hz - 3.2 kHz (its
// slope above 1.8 kHz boosted). Each is corrected over its own band, at its own level; the
// FIR alone, which starts above the subwoofer's band, comes out as none.
TEST(RoomTable, DriversBehindACrossoverAreCorrectedOverTheirOwnBands) {
  struct Case {
    const char* name;
    Vec ir;
    double loFrom, loTo, hiFrom, hiTo;  // where the range's ends may lie
    bool firAloneNone = false;
  };
  const Case cases[] = {{"subwoofer", SubwooferRoom(), 22, 30, 70, 130, true},
                        {"tweeter", TweeterRoom(), 1300, 1800, 16000, 20000},
                        {"woofer", WooferRoom(), 30, 45, 1500, 2200}};
  for (const Case& c : cases) {
    sound_test::Rig rig = RigFor({c.name, c.ir});
    const Vec before = rig.Measure();
    ASSERT_FALSE(before.empty()) << rig.meter->LastError().toStdString();
    const audio_test::Triple measured = TripleOf(before);
    const double speakerLo = SpeakerLowPoint(measured);
    for (const Settings& s : kSettings)
      for (Kind k : kKinds) {
        SCOPED_TRACE(std::string(c.name) + ", " + s.name + ", " + KindName(k));
        const audio::AeqParamSet p = s.of(k);
        auto e = audio_test::RunSync(p, measured);
        const audio::AeqResults& r = e->Results();
        ExpectTheRules(r, p);
        const Row row = Evaluate(r, p, speakerLo, &rig);
        const bool none = CameOutAsNone(r);
        if (k == Kind::Iir || k == Kind::FirIir) {
          EXPECT_GE(row.lo, c.loFrom);
          EXPECT_LE(row.lo, c.loTo);
          EXPECT_GE(row.hi, c.hiFrom);
          EXPECT_LE(row.hi, c.hiTo);
          // The target at the band's own level.
          const Vec band = Centres(row.lo, row.hi);
          EXPECT_NEAR(Median(BandLevels(r.IrCutFreqLin, r.IrCutMagn, band)),
                      Median(BandLevels(r.IrCutFreqLin, r.TargetPostEqMagn, band)), 1.0);
        }
        if (c.firAloneNone && k != Kind::Iir && k != Kind::FirIir) {
          EXPECT_TRUE(none) << "a FIR alone below its start";
          EXPECT_LE(row.hi, row.lo);
          continue;
        }
        EXPECT_FALSE(none);
        EXPECT_LT(row.predicted, row.uncorrected);
        EXPECT_NEAR(row.verified, row.predicted, 0.3);
        // Within what the FIR's ripple leaves below its start (the woofer's phase correction,
        // Max Boost 6: +0.06 dB).
        EXPECT_LE(row.lfAfter, row.lfBefore + 0.1);
      }
  }
}

// A full-range loudspeaker whose modes stand 28-30 dB over its mid band was taken for a
// subwoofer: the range 32-92 Hz, the FIR kinds a bare delay, nothing above 92 Hz corrected.
// Its range is the whole loudspeaker's, every kind corrects, at both settings.
TEST(RoomTable, ModesFarOverTheMidBandLeaveAFullRangeLoudspeakerFullRange) {
  const audio_test::Triple measured = TripleOf(LoudModeRoom());
  {
    // The modes as the cut's analysis reads them: its 1/1-octave smoothing against the
    // median of its bins over 200 Hz - 5 kHz.
    auto e = audio_test::RunSync(FirstSettings(Kind::Iir), measured);
    const audio::AeqResults& r = e->Results();
    const Vec& f = r.IrCutFreqLin;
    const Vec octave = audio::SmoothMagnitudeDbFixed(r.IrCutMagn, 1.0);
    Vec mid;
    for (std::size_t k = 0; k < f.size(); ++k)
      if (f[k] >= 200 && f[k] <= 5000) mid.push_back(octave[k]);
    EXPECT_GE(At(f, octave, 40) - Median(mid), 26);
    EXPECT_GE(At(f, octave, 70) - Median(mid), 29);
  }
  EachCorrection(measured, [](const Settings&, Kind k, const audio::AeqResults& r, const Row& row) {
    EXPECT_LT(row.lo, k == Kind::Iir || k == Kind::FirIir ? 60 : 310);
    EXPECT_GT(row.hi, 12000);
    EXPECT_FALSE(FirIsBareDelay(r) && k != Kind::Iir);
    EXPECT_LT(row.predicted, row.uncorrected);
  });
}

// 30-50 bells (the most the page takes) in the hall were fitted within 0.3 dB of their ask,
// then the rules after the fit (a boost widened or stepped down beside the cut it stood
// against) left it worse than the room: 1.78 -> 2.89-3.52 dB. A target 10 dB over the room
// asks a broad boost the rules take back at the range's ends. Fewer bells are fitted then,
// none at last, which the lab says; a bell whose skirt leaves the low end a hundredth worse
// while it betters the range is kept.
TEST(RoomTable, BellsNoBetterThanTheRoomGiveWayToFewerOrNone) {
  struct Case {
    const char* name;
    Vec ir;
    int bells;
    double targetLevel;
    bool none;
  };
  const Case cases[] = {{"hall", HallRoom(), 30, 0, false},
                        {"hall", HallRoom(), 50, 0, false},
                        {"hall, target +10 dB", HallRoom(), 10, 10, true},
                        {"demo room, one bell", audio::GenerateDemoRoom(), 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bells) + " bells");
    const audio_test::Triple measured = TripleOf(c.ir);
    const double speakerLo = SpeakerLowPoint(measured);
    audio::AeqParamSet p = FirstSettings(Kind::Iir);
    p.Iir.FilterCount = c.bells;
    p.Target.TargetLevel = c.targetLevel;
    auto e = audio_test::RunSync(p, measured);
    const audio::AeqResults& r = e->Results();
    ExpectTheRules(r, p);
    const Row row = Evaluate(r, p, speakerLo, nullptr);
    EXPECT_EQ(r.AeqIirFreq.empty(), c.none);
    EXPECT_EQ(r.BellsWorseThanRoom, c.none);
    if (c.none) {
      EXPECT_NEAR(row.predicted, row.uncorrected, 1e-9);
      continue;
    }
    EXPECT_LT(row.predicted, row.uncorrected);
    EXPECT_LE(row.lfAfter, row.lfBefore + 0.05);
  }
}

}  // namespace

// Four bells with the rules inside their fit stood over the demo room's floor-bounce dip at
// 160 Hz; the dips' mend after it stepped a broad boost down and left 40-200 Hz worse than
// the room (2.61 dB against 2.86). Fitted once more under the dip's cap, they keep it.
TEST(RoomTable, BellsFittedUnderANarrowDipsCapKeepTheLowEnd) {
  sound_test::Rig rig = RigFor(Rooms().front());
  const audio_test::Triple measured = TripleOf(rig.Measure());
  const audio::AeqParamSet p = Boost6SmoothedSettings(Kind::Iir);
  auto engine = audio_test::RunSync(p, measured);
  ExpectTheRules(engine->Results(), p);
  const Row row = Evaluate(engine->Results(), p, SpeakerLowPoint(measured), nullptr);
  EXPECT_LT(row.lfAfter, 1.8);
  EXPECT_LT(row.predicted, 1.5);
}
