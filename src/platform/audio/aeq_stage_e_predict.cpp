// The predictions from what the device will run. Takes the FIR's and the bells' responses,
// the cut and the IR; gives the correction's and the corrected cut's spectra, impulse
// responses and levels, taken again only where the correction's response changed.

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/audio/aeq_stage_e.h"
#include "platform/numeric/pool.h"
#include "platform/numeric/vec_kernels.h"

namespace audio::stage_e {

namespace {

// The transforms of the cut's length, kept by each thread that takes them: the corrected
// cut's two in a row took fresh buffers and a copy each way on every step.
TransformPair& CutTransformsOf(int n) {
  thread_local std::unique_ptr<TransformPair> kept;
  if (!kept || kept->n != n) kept = std::make_unique<TransformPair>(n);
  return *kept;
}

}  // namespace

// The results that the predictions make, from one set to another.
void CopyPredictions(const AeqResults& from, AeqResults& to) {
  for (ResultVec AeqResults::*v :
       {&AeqResults::AeqPhaseUnwrap, &AeqResults::AeqGroupDly, &AeqResults::IrCutEqPhaseUnwrap,
        &AeqResults::IrCutEqGroupDly, &AeqResults::IrCutEqMagn, &AeqResults::IrCutEqPhase,
        &AeqResults::IrCutSmoothEqMagn, &AeqResults::IrCutSmoothEqPhase, &AeqResults::IrCutSmoothEqPhaseUnwrap,
        &AeqResults::IrCutSmoothEqGroupDly, &AeqResults::AeqLin, &AeqResults::AeqDb, &AeqResults::IrCutEqLin,
        &AeqResults::IrCutEqDb, &AeqResults::AeqMagn, &AeqResults::AeqPhase})
    to.*v = from.*v;
  to.AeqTime = from.AeqTime;
  to.IrCutEqTime = from.IrCutEqTime;
}

namespace {

// The corrected cut as a measurement through the correction takes it: the window where the
// correction's delay puts the direct sound, `latency` samples on, over the IR convolved
// with the correction. The windowed cut times the correction differs at the window's
// ends, where it keeps the correction's tail past the stop and leaves out what it brings
// in of the room's tail from beyond: in a long reverberant room that was half a dB in the
// bass. The IR's samples that end with the window, one transform long, convolved on that
// transform are exact over the window for as much of the correction as precedes it there
// (at least the 8192 samples the transform holds past the cut).
void CutThroughCorrection(const IrState& ir, const CutState& cut, Predictions& known, const CVec& c, int latency,
                          CVec& windowedCut) {
  const std::size_t m = cut.freq.size();
  const int count = int(cut.hc.size()), nc = cut.Nc;
  if (known.segmentLatency != latency || known.segment.size() != m) {
    Vec s(std::size_t(nc), 0.0);
    const int first = cut.firstSample + latency + count - nc + ir.nNeg;
    for (int j = std::max(0, -first); j < nc && first + j < ir.N; ++j) s[std::size_t(j)] = ir.h[std::size_t(first + j)];
    known.segment = ForwardReal(s.data(), nc);
    known.segmentLatency = latency;
  }
  // Each step on the buffers of the transform after it, as InverseReal and ForwardReal
  // would take them.
  TransformPair& tr = CutTransformsOf(nc);
  const std::size_t bins = std::size_t(nc / 2 + 1);
  double* y = tr.inverse.Input();  // (re, im) pairs
  for (std::size_t k = 0; k < bins; ++k) {
    const Cplx v = k < m ? known.segment[k] * c[k] : Cplx();
    y[2 * k] = v.real();
    y[2 * k + 1] = v.imag();
  }
  const double* z = tr.inverse.Run();
  double* buf = tr.forward.Input();
  std::fill(buf, buf + nc, 0.0);
  for (int i = 0, j = int(Wrap(cut.firstSample + latency, nc)); i < count; ++i, j = j + 1 == nc ? 0 : j + 1)
    buf[std::size_t(j)] = z[std::size_t(nc - count + i)] * cut.window[std::size_t(i)];
  const Cplx* out = reinterpret_cast<const Cplx*>(tr.forward.Run());
  windowedCut.assign(out, out + bins);
}

// The correction's impulse response: its first kCorrectionTail samples, in percent.
void CorrectionIr(const CutState& cut, const CVec& c, Vec& correctionLin) {
  const Vec ci = InverseReal(c, cut.Nc);
  const std::size_t n = std::min<std::size_t>(kCorrectionTail, ci.size());
  correctionLin.assign(ci.begin(), ci.begin() + std::ptrdiff_t(n));
  for (double& v : correctionLin) v *= 100.0;
}

// The cut's spectrum through the correction back in time, from the cut's first sample, in
// percent of the IR's peak.
void CorrectedIr(const CutState& cut, const CVec& c, double peak, Vec& correctedLin) {
  const std::size_t m = cut.freq.size();
  CVec y(m);
  for (std::size_t k = 0; k < m; ++k) y[k] = cut.spectrum[k] * c[k];
  const Vec yt = InverseReal(y, cut.Nc);
  const std::size_t n = std::min<std::size_t>(cut.hc.size() + kCorrectionTail, std::size_t(cut.Nc));
  correctedLin.resize(n);
  const std::size_t nc = std::size_t(cut.Nc);
  for (std::size_t i = 0, j = Wrap(cut.firstSample, cut.Nc); i < n; ++i, j = j + 1 == nc ? 0 : j + 1)
    correctedLin[i] = 100.0 * yt[j] / peak;
}

// The corrected cut's dB and phase, and the levels of both impulse responses. Each point is
// worked out on its own, in chunks as the levels are: jobs of the pool.
void CorrectedLevels(const CutState& cut, const CVec& windowedCut, const Vec& correctionLin, const Vec& correctedLin,
                     Vec& sumMagn, Vec& sumPhase, Vec& correctionDb, Vec& correctedDb) {
  const std::size_t m = cut.freq.size();
  const auto corrected = [&](int chunk) {
    const std::size_t from = std::size_t(chunk) * kChunk, to = std::min(m, from + kChunk);
    const auto& kernels = numeric::Kernels();
    kernels.InterleavedToDbPhase(reinterpret_cast<const double*>(windowedCut.data() + from), sumMagn.data() + from,
                                 sumPhase.data() + from, std::int32_t(to - from));
    // Under 1e-10 (-200 dB) the floor.
    for (std::size_t k = from; k < to; ++k) sumMagn[k] = sumMagn[k] > -200.0 ? sumMagn[k] + cut.levelShift : -200.0;
    kernels.WrapPhase(sumPhase.data() + from, sumPhase.data() + from, std::int32_t(to - from));
  };
  const int pointChunks = int((m + kChunk - 1) / kChunk);
  const int correctionChunks = int((correctionLin.size() + kChunk - 1) / kChunk);
  const int correctedChunks = int((correctedLin.size() + kChunk - 1) / kChunk);
  const auto levels = [&](const Vec& lin, Vec& db, int chunk) {
    const std::size_t from = std::size_t(chunk) * kChunk;
    LevelDb(lin.data() + from, db.data() + from, std::min(lin.size() - from, kChunk));
  };
  numeric::RunOnPool(pointChunks + correctionChunks + correctedChunks, CorrectionThreads(), [&](int i) {
    if (i < pointChunks)
      corrected(i);
    else if (i < pointChunks + correctionChunks)
      levels(correctionLin, correctionDb, i - pointChunks);
    else
      levels(correctedLin, correctedDb, i - pointChunks - correctionChunks);
  });
}

// The smoothed corrected cut: smoothed as the verify smooths what it measures, the phase
// about the correction's delay, which the verify's alignment takes out.
void SmoothCorrected(const AeqParamSet& p, const Vec& f, AeqResults& r) {
  const std::size_t m = f.size();
  const bool smoothMagn = AnySmoothing(p.SmoothMagn), smoothPhase = AnySmoothing(p.SmoothPhase);
  r.IrCutSmoothEqMagn = r.IrCutEqMagn;
  r.IrCutSmoothEqPhase = r.IrCutEqPhase;
  r.IrCutSmoothEqPhaseUnwrap = r.IrCutEqPhaseUnwrap;
  r.IrCutSmoothEqGroupDly = r.IrCutEqGroupDly;
  // One after the other: each smoothing spreads its own points over the pool.
  if (smoothMagn) r.IrCutSmoothEqMagn = SmoothMagnitudeDb(r.IrCutEqMagn, p.SmoothMagn);
  if (smoothPhase) {
    const double delay = 2 * kPi * r.AeqLatencySamples / kLabRate;
    Vec ph(m);
    for (std::size_t k = 0; k < m; ++k) ph[k] = r.IrCutEqPhase[k] + delay * f[k];
    ph = SmoothPhase(ph, p.SmoothPhase);
    for (std::size_t k = 0; k < m; ++k) ph[k] -= delay * f[k];
    numeric::Kernels().WrapPhase(ph.data(), ph.data(), std::int32_t(m));
    PhaseArrays(f, ph, r.IrCutSmoothEqPhaseUnwrap, r.IrCutSmoothEqGroupDly);
    r.IrCutSmoothEqPhase = std::move(ph);
  }
}

}  // namespace

void PredictCorrection(const IrState& ir, const CutState& cut, const SmoothState& sm, const AeqParamSet& p,
                       const CVec& firC, const CVec& iirC, AeqResults& r) {
  const double peak = ir.peak;
  const Vec& f = cut.freq;
  const std::size_t m = f.size();
  CVec c(m);
  for (std::size_t k = 0; k < m; ++k) c[k] = firC[k] * iirC[k];
  // The cut, its smoothing and the IR's times stay with sm: the same response to the bit
  // predicts the same.
  Predictions& known = sm.predicted;
  if (m > 0 && known.latency == r.AeqLatencySamples && known.peak == peak && known.response.size() == m &&
      std::memcmp(known.response.data(), c.data(), m * sizeof(Cplx)) == 0) {
    CopyPredictions(known.results, r);
    return;
  }
  // The spectrum and the two impulse responses first, then the corrected spectra and the
  // responses' levels: each step's parts are independent, jobs of the pool.
  Vec aeqMagn, aeqPhase, correctionLin, correctedLin;
  const int latency = r.AeqLatencySamples;
  CVec windowedCut;
  const auto spectrum = [&] {
    Vec unwrap, groupDly;
    SpectrumArrays(c, f, 0.0, aeqMagn, aeqPhase, unwrap, groupDly);
    r.AeqPhaseUnwrap = std::move(unwrap);
    r.AeqGroupDly = std::move(groupDly);
  };
  // The longest first, on the caller: the helpers' wake-up would hold it back.
  numeric::RunOnPool(4, CorrectionThreads(), [&](int i) {
    i == 0   ? CutThroughCorrection(ir, cut, known, c, latency, windowedCut)
    : i == 1 ? spectrum()
    : i == 2 ? CorrectionIr(cut, c, correctionLin)
             : CorrectedIr(cut, c, peak, correctedLin);
  });
  // The corrected cut's dB and phase; the unwrap runs over them all after.
  Vec sumMagn(m), sumPhase(m);
  Vec correctionDb(correctionLin.size()), correctedDb(correctedLin.size());
  CorrectedLevels(cut, windowedCut, correctionLin, correctedLin, sumMagn, sumPhase, correctionDb, correctedDb);
  PhaseArrays(f, sumPhase, r.IrCutEqPhaseUnwrap, r.IrCutEqGroupDly);
  r.IrCutEqMagn = std::move(sumMagn);
  r.IrCutEqPhase = std::move(sumPhase);
  SmoothCorrected(p, f, r);
  r.AeqTime = TimeAxisOf(r.Times, 0, correctionLin.size());
  r.AeqLin = std::move(correctionLin);
  r.AeqDb = std::move(correctionDb);
  r.IrCutEqTime = TimeAxisOf(r.Times, cut.firstSample, correctedLin.size());
  r.IrCutEqLin = std::move(correctedLin);
  r.IrCutEqDb = std::move(correctedDb);
  r.AeqMagn = std::move(aeqMagn);
  r.AeqPhase = std::move(aeqPhase);
  known.response = std::move(c);
  known.latency = r.AeqLatencySamples;
  known.peak = peak;
  CopyPredictions(r, known.results);
}

}  // namespace audio::stage_e
