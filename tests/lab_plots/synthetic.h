/*
 * Fills the lab's global result arrays from closed formulas, so the same arguments give the same
 * curves. FillResults builds the time curves first, then the frequency axes, and then the
 * magnitudes and phases, which read those axes and therefore depend on that order. FillListen runs
 * FillResults and hands the cut, AEQ and equalized curves on to the LISTEN arrays. Both overwrite
 * shared state, including the plot ranges, so a test that wants its own values sets them
 * afterwards.
 */
#pragma once
// Synthetic results of the kind the engine delivers, for the plot tests, pictures and
// benchmarks: an IR of `irSamples` at 48 kHz and spectra of `points` log-spaced points.

#include <cmath>
#include <numbers>

#include "lab/results/listen_arrays.h"
#include "lab/results/results.h"

namespace synthetic {

// Needs at least 2 points, because the axis divides by points - 1, and at least 1 sample, because
// the ends of the time axis are read.
inline void FillResults(int points, int irSamples) {
  using namespace lab;
  auto time = [&](ResultArray& t, ResultArray& lin, ResultArray& db, double delay, double gain) {
    t.resize(std::size_t(irSamples));
    lin.resize(t.size());
    db.resize(t.size());
    for (int i = 0; i < irSamples; ++i) {
      // Sample 4800 is time 0, so the axis starts at -0.1 s. An impulse delayed by 4 ms begins
      // near sample 4992, and a shorter array holds silence alone.
      const double s = (i - 4800) / 48000.0;
      t[std::size_t(i)] = s;
      const double u = s - delay;
      // Zero before the delay, then a 900 Hz cosine that starts at the gain and falls to 1/e in
      // about 5.6 ms.
      const double a = u < 0 ? 0 : gain * std::exp(-u * 180) * std::cos(u * 2 * std::numbers::pi * 900);
      lin[std::size_t(i)] = a * 100;  // hundredths
      const double m = std::fabs(a);
      // The floor keeps the silent part away from log10(0). It joins the curve without a step,
      // since 1e-6 is exactly -120 dB.
      db[std::size_t(i)] = m < 1e-6 ? -120 : 20 * std::log10(m);
    }
  };
  time(IrTime, IrLin, IrDb, 0.004, 0.9);
  time(IrCutTime, IrCutLin, IrCutDb, 0.004, 0.8);
  time(AeqTime, AeqLin, AeqDb, 0.002, 0.6);
  time(IrCutEqTime, IrCutEqLin, IrCutEqDb, 0.004, 0.7);
  IrTimeFirst = IrTime.front();
  IrTimeLast = IrTime.back();
  IrCutWinStart = 0.001;
  IrCutWinStop = 0.08;
  // The window is built with push_back, so a repeated call would append a second one without the
  // clearing.
  IrCutWinTime.clear();
  IrCutWin.clear();
  for (int i = 0; i <= 2000; ++i) {
    const double s = IrCutWinStart + (IrCutWinStop - IrCutWinStart) * i / 2000.0;
    IrCutWinTime.push_back(s);
    // Distance to the nearer end in units of 200 steps, which makes each cosine ramp a tenth of
    // the window: i = 100 gives 0.5 and a weight of 0.5, and from i = 200 the weight stays 1 until
    // the mirrored ramp.
    const double e = std::min(i, 2000 - i) / 200.0;
    IrCutWin.push_back(e >= 1 ? 1 : (1 - std::cos(e * std::numbers::pi)) / 2);
  }
  auto freqs = [&](ResultArray& lin, ResultArray& log) {
    lin.resize(std::size_t(points));
    log.resize(lin.size());
    for (int i = 0; i < points; ++i) {
      // Even steps in log10 from 10 Hz to 22 kHz, both ends included; the middle point lies near
      // 469 Hz.
      const double l = 1 + (std::log10(22000.0) - 1) * i / (points - 1);
      log[std::size_t(i)] = l;
      lin[std::size_t(i)] = std::pow(10.0, l);
    }
  };
  freqs(IrFreqLin, IrFreqLog);
  freqs(IrCutFreqLin, IrCutFreqLog);
  freqs(AeqFreqLin, AeqFreqLog);
  auto spectrum = [&](ResultArray& a, double tilt, double ripple, double offset, double wiggle) {
    a.resize(std::size_t(points));
    for (int i = 0; i < points; ++i) {
      // One axis serves all the curves, because the three freqs calls produce identical values.
      const double l = IrFreqLog[std::size_t(i)];
      // The tilt is in dB per decade and pivots at 1 kHz: -2 gives +4 dB at 10 Hz. The wiggle
      // follows the index, not the frequency, so its shape changes with the number of points.
      a[std::size_t(i)] = offset + tilt * (l - 3) + ripple * std::sin(l * 7) + wiggle * std::sin(i * 1.3);
    }
  };
  spectrum(IrMagn, -3, 4, 0, 1.5);
  spectrum(IrCutMagn, -3, 4, -1, 0.8);
  spectrum(IrCutSmoothMagn, -3, 4, -1, 0);
  spectrum(TargetMagn, -2, 0, 0, 0);
  spectrum(AeqMagn, 1, -4, 1, 0);
  spectrum(IrCutEqMagn, -2, 0.5, 0, 0.6);
  spectrum(PostEqMagn, 0, 2, -4, 0);
  spectrum(TargetPostEqMagn, -2, 2, -4, 0);
  spectrum(IrCutSmoothEqMagn, -2, 0.5, 0, 0);
  auto phase = [&](ResultArray& p, ResultArray& u, ResultArray& g, double delayMs, double wig) {
    p.resize(std::size_t(points));
    u.resize(p.size());
    g.resize(p.size());
    for (int i = 0; i < points; ++i) {
      const double f = IrFreqLin[std::size_t(i)];
      const double un = -360 * f * delayMs / 1000 * 0.02 + 60 * std::sin(std::log10(f) * 5) + wig * std::sin(i * 1.1);
      u[std::size_t(i)] = un;
      // Wraps to -180..180 degrees, for example -200 to 160.
      p[std::size_t(i)] = std::remainder(un, 360.0);
      // An independent formula, not the slope of the phase above; a delay of 4 centres it on 1.2
      // ms.
      g[std::size_t(i)] = delayMs * 0.3 + 3 * std::cos(std::log10(f) * 4) + wig * 0.05 * std::sin(i * 0.9);
    }
  };
  phase(IrPhase, IrPhaseUnwrap, IrGroupDly, 4, 8);
  phase(IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly, 4, 4);
  phase(IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly, 4, 0);
  phase(AeqPhase, AeqPhaseUnwrap, AeqGroupDly, 2, 0);
  phase(IrCutEqPhase, IrCutEqPhaseUnwrap, IrCutEqGroupDly, 6, 2);
  phase(IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap, IrCutSmoothEqGroupDly, 6, 0);
  AeqCorrCurveMagn.resize(std::size_t(points));
  AeqCorrCurvePhase.resize(std::size_t(points));
  for (int i = 0; i < points; ++i) {
    const double l = AeqFreqLog[std::size_t(i)];
    // Zero outside about 32 Hz to 10 kHz and between 0.1 and 0.9 inside, with a jump at the edges.
    AeqCorrCurveMagn[std::size_t(i)] = l < 1.5 || l > 4 ? 0 : 0.5 + 0.4 * std::sin((l - 1.5) * 2.5);
    AeqCorrCurvePhase[std::size_t(i)] = l < 2 || l > 3.3 ? 0 : 0.7;
  }
  for (int k = 0; k < 3; ++k) {
    CalcPlotRangeTime[std::size_t(k)].XMin = -0.01;
    CalcPlotRangeTime[std::size_t(k)].XMax = 0.09;
    CalcPlotRangeMagn[std::size_t(k)] = {10, 22000, 0, 0, -15, 15, 0};
    CalcPlotRangeUnwrap[std::size_t(k)] = {0, 0, -540, 180, -540, 180, 0};
    CalcPlotRangeGroupDly[std::size_t(k)] = {0, 0, -10, 10, -10, 10, 0};
  }
}

// The stored ZOV of the LISTEN page from the synthetic results.
inline void FillListen(int points, int samples) {
  // Must come first, since everything below reads the arrays it fills.
  FillResults(points, samples);
  using namespace lab;
  ListenIrCutTime = IrCutTime, ListenIrCutLin = IrCutLin, ListenIrCutDb = IrCutDb;
  ListenAeqTime = AeqTime, ListenAeqLin = AeqLin, ListenAeqDb = AeqDb;
  ListenIrCutEqTime = IrCutEqTime, ListenIrCutEqLin = IrCutEqLin, ListenIrCutEqDb = IrCutEqDb;
  ListenIrCutFreqLin = IrCutFreqLin, ListenIrCutFreqLog = IrCutFreqLog;
  ListenAeqFreqLin = AeqFreqLin, ListenAeqFreqLog = AeqFreqLog;
  ListenIrCutMagn = IrCutMagn, ListenIrCutSmoothMagn = IrCutSmoothMagn, ListenTargetMagn = TargetMagn;
  ListenAeqMagn = AeqMagn, ListenIrCutEqMagn = IrCutEqMagn, ListenPostEqMagn = PostEqMagn;
  ListenTargetPostEqMagn = TargetPostEqMagn, ListenIrCutSmoothEqMagn = IrCutSmoothEqMagn;
  ListenIrCutPhase = IrCutPhase, ListenIrCutSmoothPhase = IrCutSmoothPhase, ListenAeqPhase = AeqPhase;
  ListenIrCutEqPhase = IrCutEqPhase, ListenIrCutSmoothEqPhase = IrCutSmoothEqPhase;
  ListenIrCutPhaseUnwrap = IrCutPhaseUnwrap, ListenIrCutSmoothPhaseUnwrap = IrCutSmoothPhaseUnwrap;
  ListenAeqPhaseUnwrap = AeqPhaseUnwrap, ListenIrCutEqPhaseUnwrap = IrCutEqPhaseUnwrap;
  ListenIrCutSmoothEqPhaseUnwrap = IrCutSmoothEqPhaseUnwrap;
  ListenIrCutGroupDly = IrCutGroupDly, ListenIrCutSmoothGroupDly = IrCutSmoothGroupDly;
  ListenAeqGroupDly = AeqGroupDly, ListenIrCutEqGroupDly = IrCutEqGroupDly;
  ListenIrCutSmoothEqGroupDly = IrCutSmoothEqGroupDly;
  ListenTimeFirst = ListenIrCutTime.front();
  ListenTimeLast = ListenIrCutTime.back();
  for (int k = 0; k < 3; ++k) {
    // Replaces the whole record, whereas FillResults sets just XMin and XMax of its time records.
    ListenPlotRangeTime[std::size_t(k)] = {-0.01, 0.09, 0, 0, 0, 0, 0};
    ListenPlotRangeMagn[std::size_t(k)] = {10, 22000, 0, 0, -15, 15, 0};
    ListenPlotRangeUnwrap[std::size_t(k)] = {0, 0, -540, 180, -540, 180, 0};
    ListenPlotRangeGroupDly[std::size_t(k)] = {0, 0, -10, 10, -10, 10, 0};
  }
}

}  // namespace synthetic
