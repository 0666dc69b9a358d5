#include "filters/channel_sum.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "filters/band_response.h"
#include "filters/biquad.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "platform/numeric/numeric.h"
#include "platform/numeric/vec_kernels.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"

namespace filters {

namespace {

constexpr std::int16_t kLockOutputCrossover = 3;
constexpr std::int16_t kLockOutputGain = 5;
constexpr std::int16_t kLockInputEq = 7;
constexpr std::int16_t kLockPlugin = 10;
constexpr std::int16_t kLockHideLocked = 11;

using Curve = std::span<float>;
using ConstCurve = std::span<const float>;

bool Bit(int bit, std::uint8_t mask) { return TestMaskBit(std::int16_t(bit), 0, 0, 0, mask) == 1; }

// One stage added to a trace, point by point. A curve shorter than the grid (a plug-in
// curve not computed yet) counts as flat.
void Add(Curve dst, ConstCurve src) {
  if (src.size() < dst.size()) return;
  numeric::Kernels().AddInto(dst.data(), src.data(), std::int32_t(dst.size()));
}
void Set(Curve dst, ConstCurve src) {
  if (src.size() < dst.size()) {
    std::fill(dst.begin(), dst.end(), 0.0f);
    return;
  }
  std::copy_n(src.begin(), dst.size(), dst.begin());
}
void AddLevel(Curve dst, double level) {
  numeric::Kernels().AddConstant(dst.data(), level, std::int32_t(dst.size()));
}
void Fill(Curve dst, double value) { std::fill(dst.begin(), dst.end(), static_cast<float>(value)); }

// A stage's magnitude and phase as read.
struct Stage {
  ConstCurve m, p;
};

struct Trace;
void AddAll(Trace& t, std::span<const Stage> stages);

// A curve pair being written.
struct Trace {
  Curve m, p;
  bool phase = true;  // false while p holds the zeros of Zero(), which fold to themselves
  void Add(const Stage& s) {
    filters::Add(m, s.m);
    filters::Add(p, s.p);
    phase = true;
  }
  void Add(const Trace& t) { Add(Stage{t.m, t.p}); }
  void Set(const Stage& s) {
    filters::Set(m, s.m);
    filters::Set(p, s.p);
    phase = true;
  }
  void Zero() {
    Fill(m, 0.0);
    Fill(p, 0.0);
    phase = false;
  }
  void FoldPhase();
};

// Many stages into one trace, a cache-sized run of points at a time, so that the trace
// stays near while the stages stream past; each point gets the same additions in the
// same order as stage after stage would give it.
void AddAll(Trace& t, std::span<const Stage> stages) {
  t.phase = true;
  constexpr std::size_t kRun = 2048;
  const numeric::VectorKernels& v = numeric::Kernels();
  for (Curve dst : {t.m, t.p}) {
    const bool magnitude = dst.data() == t.m.data();
    for (std::size_t at = 0; at < dst.size(); at += kRun) {
      const std::size_t n = std::min(kRun, dst.size() - at);
      for (const Stage& s : stages) {
        const ConstCurve src = magnitude ? s.m : s.p;
        if (src.size() < dst.size()) continue;  // never computed: flat
        v.AddInto(dst.data() + at, src.data() + at, std::int32_t(n));
      }
    }
  }
}

Curve Single(std::vector<float>& v) {
  if (v.size() != std::size_t(GridPoints)) v.assign(std::size_t(GridPoints), 0.0f);
  return v;
}

// A phase in radians folded into one turn around 0, in degrees.
void FoldToDegrees(ConstCurve in, Curve out) {
  numeric::Kernels().WrapToDegrees(in.data(), out.data(),
                                   std::int32_t(std::min(in.size(), out.size())));
}
void FoldToDegrees(Curve c) { FoldToDegrees(ConstCurve(c), c); }

void Trace::FoldPhase() {
  if (phase) FoldToDegrees(p);
}

// The plug-in stage an input feeds: the curves to add and whether they are bypassed.
struct PluginFeed {
  bool feeds = false;
  bool bypassed = false;
  Stage curve;
};

PluginFeed FeedOf(std::int16_t slot, int c, std::uint8_t kind) {
  PluginFeed f;
  if (!Hooks.PluginCurvesOf) return f;
  const std::optional<PluginCurves> pc = Hooks.PluginCurvesOf(slot);
  if (!pc) return f;
  if (kind == 0 && pc->FirInput == c) {
    f.feeds = true;
    f.bypassed = pc->FirBypass != 0;
    f.curve = {pc->FirMagnitude, pc->FirPhase};
  } else if (kind == 1) {
    // Unit 0 wins when both units name the input.
    const int u = pc->UnitInput[0] == c ? 0 : (pc->UnitInput[1] == c ? 1 : -1);
    if (u >= 0) {
      f.feeds = true;
      f.bypassed = Bit(u, pc->UnitBypassMask);
      f.curve = {pc->UnitMagnitude[std::size_t(u)], pc->UnitPhase[std::size_t(u)]};
    }
  }
  return f;
}

// What input c feeds on the slot's model (the small models have no plug-in).
PluginFeed InputFeed(std::int16_t slot, int c) {
  const int model = DeviceTable[std::size_t(slot)].ModelType;
  if (model < 5 || model > 14) return {};
  return FeedOf(slot, c, ProgramTable[std::size_t(slot)].AppKind());
}

// A stored stage; empty (flat, added as nothing) when it was never computed.
Stage Stored(std::int16_t slot, int entry, const CurveBank& m, const CurveBank& p) {
  Stage s;
  if (m.Allocated(slot, entry)) s.m = m.Read(slot, entry);
  if (p.Allocated(slot, entry)) s.p = p.Read(slot, entry);
  return s;
}

// The FIR, plug-in and external-IR traces one input writes: the shared single traces,
// or working arrays of the thread that are thrown away (an input summed beside others
// whose single traces another input will hold).
struct SingleTraces {
  std::vector<float>& firM;
  std::vector<float>& firP;
  std::vector<float>& appM;
  std::vector<float>& appP;
  std::vector<float>& extIrP;
};
SingleTraces SharedSingles() {
  return {FirTraceMagnitude, FirTracePhase, AppTraceMagnitude, AppTracePhase, ExtIrTracePhase};
}
SingleTraces ThreadSingles() {
  thread_local std::vector<float> firM, firP, appM, appP, extIrP;
  return {firM, firP, appM, appP, extIrP};
}

// The input EQ of its mode into the sum: PEQ bands, the target's and the PEQ's sections,
// the FIR, each unless bypassed; each also into its own trace.
void AddInputEq(std::int16_t slot, int c, const ProgramRecord& rec, int lastBand, int lastFirModeBand, Trace& sum,
                Trace& peq, Trace& target, Trace& fir) {
  const std::uint8_t bypass = rec.InpEqBypass();
  auto addBands = [&](Trace& t, int from, int to) {
    std::array<Stage, 31> bands;
    int count = 0;
    for (int b = from; b <= to; ++b) bands[std::size_t(count++)] = Stored(slot, c * 31 + b, BandCurveMagnitude, BandCurvePhase);
    AddAll(t, std::span(bands).first(std::size_t(count)));
  };
  auto firStep = [&] {
    if (Bit(c, rec.InpFirBypass())) return;
    const Stage f = Stored(slot, c, FirCurveMagnitude, FirCurvePhase);
    sum.Add(f);
    fir.Set(f);
  };
  switch (rec.InpEqMode(c)) {
    case 0:
      if (!Bit(c, bypass)) {
        addBands(peq, 0, lastBand);
        sum.Add(peq);
      }
      break;
    case 1:
    case 3: {
      const int last = rec.InpEqMode(c) == 1 ? lastBand : lastFirModeBand;
      if (!Bit(c, bypass)) {
        addBands(target, 0, 6);
        sum.Add(target);
      }
      if (!Bit(c + 4, bypass)) {
        addBands(peq, 7, last);
        sum.Add(peq);
      }
      if (rec.InpEqMode(c) == 3) firStep();
      break;
    }
    case 2:
      if (!Bit(c, bypass)) {
        addBands(peq, 0, lastFirModeBand);
        sum.Add(peq);
      }
      firStep();
      break;
    default:  // no EQ and no FIR
      break;
  }
}

void SumInput(std::int16_t slot, int c, const SingleTraces& singles) {
  const ProgramRecord& rec = ProgramTable[std::size_t(slot)];
  const int model = DeviceTable[std::size_t(slot)].ModelType;
  const bool shortEq = model >= 0 && model <= 4;
  const int lastBand = shortEq ? 26 : 30;
  const int lastFirModeBand = shortEq ? 12 : 16;
  const double level = ChannelLevel(rec.InpGainHigh(c), rec.InpGainLow(c));

  Trace sum{ChannelCurveMagnitude.Write(slot, c), ChannelCurvePhase.Write(slot, c)};
  Trace peq{PeqTraceMagnitude.Write(slot, c), PeqTracePhase.Write(slot, c)};
  Trace target{TargetTraceMagnitude.Write(slot, c), TargetTracePhase.Write(slot, c)};
  Trace fir{Single(singles.firM), Single(singles.firP)};
  Trace app{Single(singles.appM), Single(singles.appP)};

  Fill(sum.m, level);
  Fill(sum.p, 0.0);
  peq.Zero();
  target.Zero();
  fir.Zero();
  if (Bit(c, rec.InpPolarityMask())) Fill(sum.p, 0.0 - kPi);

  if (!IsStageHidden(slot, kLockInputEq)) AddInputEq(slot, c, rec, lastBand, lastFirModeBand, sum, peq, target, fir);

  const bool pluginHidden = IsStageHidden(slot, kLockPlugin);
  const PluginFeed feed = InputFeed(slot, c);
  if (feed.feeds) {
    app.Zero();
    if (!pluginHidden) {
      if (!feed.bypassed) {
        app.Set(feed.curve);
        sum.Add(feed.curve);
      }
      AddLevel(app.m, level);
    }
  }

  const bool extIr = ExtIrTable[std::size_t(slot)].IrOn(c) == 1;
  if (extIr) {
    const Stage e = Stored(slot, c, ExtIrMagnitude, ExtIrPhase);
    sum.Add(e);
    peq.Add(e);
    target.Add(e);
    fir.Add(e);
    if (!pluginHidden && feed.feeds) app.Add(e);
  }
  AddLevel(peq.m, level);
  AddLevel(target.m, level);
  AddLevel(fir.m, level);

  FoldToDegrees(sum.p);
  peq.FoldPhase();
  target.FoldPhase();
  fir.FoldPhase();
  if (feed.feeds) app.FoldPhase();
  if (extIr) FoldToDegrees(ExtIrPhase.Read(slot, c), Single(singles.extIrP));
}

void SumOutput(std::int16_t slot, int c) {
  const ProgramRecord& rec = ProgramTable[std::size_t(slot)];
  const int o = c - 4;
  const bool gainHidden = IsStageHidden(slot, kLockOutputGain);
  const bool filterHidden = IsStageHidden(slot, kLockOutputCrossover);
  const std::uint8_t mode = rec.OutXoverMode(o);
  const int lastBand = mode < 3 ? 7 : 3;

  Trace sum{ChannelCurveMagnitude.Write(slot, c), ChannelCurvePhase.Write(slot, c)};
  Fill(sum.m, gainHidden ? 0.0 : ChannelLevel(rec.OutGainHigh(o), rec.OutGainLow(o)));
  Fill(sum.p, 0.0);
  if (!gainHidden && Bit(o, rec.OutPolarityMask())) Fill(sum.p, 0.0 - kPi);

  if (!filterHidden) {
    if (!Bit(o, rec.OutEqBypass()))
      for (int b = 0; b <= lastBand; ++b)
        sum.Add(Stored(slot, 124 + o * 8 + b, BandCurveMagnitude, BandCurvePhase));
    auto xover = [&] {
      const Stage hp = Stored(slot, o * 2, CurveBankMagnitude, CurveBankPhase);
      const Stage lp = Stored(slot, o * 2 + 1, CurveBankMagnitude, CurveBankPhase);
      // The two sides are added together, then to the sum.
      auto addPair = [](Curve dst, ConstCurve a, ConstCurve b) {
        if (a.size() < dst.size() || b.size() < dst.size()) {
          Add(dst, a);
          Add(dst, b);
          return;
        }
        numeric::Kernels().AddPairInto(dst.data(), a.data(), b.data(), std::int32_t(dst.size()));
      };
      addPair(sum.m, hp.m, lp.m);
      addPair(sum.p, hp.p, lp.p);
    };
    auto firCurve = [&] { sum.Add(Stored(slot, c, FirCurveMagnitude, FirCurvePhase)); };
    switch (mode) {
      case 0: xover(); break;
      case 1: firCurve(); break;  // the FIR curves hold the XAL crossover
      case 2:
        if (!Bit(o, rec.OutFirBypass())) firCurve();
        break;
      case 3:
        if (!Bit(o, rec.OutFirBypass())) firCurve();
        xover();
        break;
      default: break;
    }
  }

  if (ExtIrTable[std::size_t(slot)].IrOn(c) == 1)
    sum.Add(Stored(slot, c, ExtIrMagnitude, ExtIrPhase));
  FoldToDegrees(sum.p);
}

}  // namespace

double ChannelLevel(std::uint8_t high, std::uint8_t low) {
  // 32-bit: a high byte of 128 or more (foreign data) is a large word, not an overflow.
  // No limit: a word outside the faders' range shows as what it is (up to +6493.5 dB);
  // the plots leave out the points that fall outside any pixel row.
  const std::int32_t raw = std::int32_t{high} * 256 + low;
  return (raw - 420) * 0.1 - 18;
}

void SumInputInOrder(std::int16_t slot, std::int16_t channel) {
  if (!image::IsValidSlot(slot) || channel < 0 || channel >= kInputs) return;
  // Every input writes the FIR trace, an input that feeds the plug-in the plug-in trace,
  // one with its external IR on that trace: each shared one is written by the last input
  // to write it (and the plug-in trace sized by the last input when none feeds).
  bool feeds[kInputs], extIr[kInputs];
  for (int c = 0; c < kInputs; ++c) {
    feeds[c] = InputFeed(slot, c).feeds;
    extIr[c] = ExtIrTable[std::size_t(slot)].IrOn(c) == 1;
  }
  auto none = [](const bool* from, const bool* to) { return std::find(from, to, true) == to; };
  const bool last = channel == kInputs - 1;
  const bool app = none(feeds + channel + 1, feeds + kInputs) &&
                   (feeds[channel] || (last && none(feeds, feeds + kInputs)));
  const bool ir = none(extIr + channel + 1, extIr + kInputs);
  const SingleTraces own = ThreadSingles(), shared = SharedSingles();
  SumInput(slot, channel,
           {last ? shared.firM : own.firM, last ? shared.firP : own.firP, app ? shared.appM : own.appM,
            app ? shared.appP : own.appP, ir ? shared.extIrP : own.extIrP});
  if (last) {
    SingleTraceSlot = slot;
    SingleTraceChannel = channel;
  }
}

bool IsStageHidden(std::int16_t slot, std::int16_t item) {
  return IsFunctionLocked(slot, item) == 1 && IsAdminProgramOpen(slot) != 1 &&
         IsFunctionLocked(slot, kLockHideLocked) == 1;
}

}  // namespace filters

void SumChannelResponse(std::int16_t slot, std::int16_t channel) {
  if (!image::IsValidSlot(slot) || channel < 0 || channel >= filters::kChannels) return;
  if (channel < filters::kInputs) {
    filters::SumInput(slot, channel, filters::SharedSingles());
    SingleTraceSlot = slot;
    SingleTraceChannel = channel;
  } else
    filters::SumOutput(slot, channel);
}

void RefreshChannelResponse(std::int16_t slot, std::int16_t channel) {
  SumChannelResponse(slot, channel);
  hook::Need(filters::Hooks.RefreshPlot)(slot, channel);
}

void PlaceFrame(QWidget& frame, bool visible, float height, float left, float top, float width) {
  auto px = [](float twips) { return ui::TwipsToPixels(int(std::lround(twips))); };
  frame.setGeometry(px(left), px(top), px(width), px(height));
  frame.setVisible(visible);
}
