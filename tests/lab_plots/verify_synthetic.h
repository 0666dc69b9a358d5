/*
 * Fills the lab's global result arrays from fixed formulas, so the plots have curves to draw
 * without a measurement and the same arguments give the same curves. VerifyStartRanges touches
 * ranges only, while FillVerify resizes and overwrites the arrays and then sets the ranges again,
 * so a caller that wants both calls VerifyStartRanges first. Within FillVerify the frequency axes
 * come before the spectra and phases, which take their length and values from them, and the time
 * limits are read last from the finished time arrays.
 */
#pragma once
// A synthetic verify run for the verify plot tests, pictures and benchmarks: the stored
// ZOV's before and equalized curves and the after curves of a new measurement, each
// family on its own frequency axis, and the ranges the lab sets after the run.

#include <cmath>
#include <numbers>

#include "lab/results/listen_arrays.h"
#include "lab/results/results.h"

namespace synthetic {

// The lab's start-up ranges of the verify plots.
inline void VerifyStartRanges() {
  using namespace lab;
  VerifyTimeMin = -0.1;
  VerifyTimeMax = 0.1;
  for (int k = 0; k < 3; ++k) {
    VerifyPlotRangeTime[std::size_t(k)] = {-0.1, 0.1, 0, 0, 0, 0, 0};
    VerifyPlotRangeMagn[std::size_t(k)] = {10, 22000, 0, 0, -15, 15, 0};
    VerifyPlotRangeUnwrap[std::size_t(k)] = {0, 0, -180, 180, -180, 180, 0};
    // Group delay starts with the same limits as the unwrapped phase; FillVerify narrows it to
    // -10..10.
    VerifyPlotRangeGroupDly[std::size_t(k)] = {0, 0, -180, 180, -180, 180, 0};
  }
}

// `points` per spectrum (the after family has three quarters of them from 20 Hz up) and
// `irSamples` per impulse response at 48 kHz.
inline void FillVerify(int points, int irSamples) {
  using namespace lab;
  auto time = [&](ResultArray& t, ResultArray& lin, ResultArray& db, double start, double delay, double gain) {
    t.resize(std::size_t(irSamples));
    lin.resize(t.size());
    db.resize(t.size());
    for (int i = 0; i < irSamples; ++i) {
      const double s = start + i / 48000.0;
      t[std::size_t(i)] = s;
      // u is the time since the pulse arrives. Before that the response is zero; from there a 700
      // Hz cosine starts at its full gain and decays to about 37 % in 6.25 ms.
      const double u = s - delay;
      const double a = u < 0 ? 0 : gain * std::exp(-u * 160) * std::cos(u * 2 * std::numbers::pi * 700);
      lin[std::size_t(i)] = a * 100;  // hundredths, as the grid's -100..100
      const double m = std::fabs(a);
      // The floor keeps log10 away from zero, which would give minus infinity. It joins smoothly,
      // because 1e-9 is exactly -180 dB.
      db[std::size_t(i)] = m < 1e-9 ? -180 : 20 * std::log10(m);
    }
  };
  time(ListenIrCutTime, ListenIrCutLin, ListenIrCutDb, -0.05, 0.004, 0.9);
  time(VerifyIrCutTime, VerifyIrCutLin, VerifyIrCutDb, -0.05, 0.015, 0.4);
  time(ListenIrCutEqTime, ListenIrCutEqLin, ListenIrCutEqDb, -0.04, 0.002, 0.5);
  auto freqs = [&](ResultArray& lin, ResultArray& log, int n, double f0) {
    lin.resize(std::size_t(n));
    log.resize(lin.size());
    for (int i = 0; i < n; ++i) {
      // Points are evenly spaced in log10, and dividing by n - 1 puts the last one on 22000 Hz. n
      // has to be at least 2, as n = 1 would divide zero by zero.
      const double l = std::log10(f0) + (std::log10(22000.0) - std::log10(f0)) * i / (n - 1);
      log[std::size_t(i)] = l;
      lin[std::size_t(i)] = std::pow(10.0, l);
    }
  };
  // Integer division rounds down: 4001 points leave 3000 here, so the after curves differ in
  // length from the others and must be paired with their own axis.
  const int after = points * 3 / 4;
  freqs(ListenIrCutFreqLin, ListenIrCutFreqLog, points, 10);
  freqs(VerifyFreqLin, VerifyFreqLog, after, 20);
  freqs(ListenAeqFreqLin, ListenAeqFreqLog, points, 10);
  // The tilt is in dB per decade and pivots at 1 kHz, where log is 3: a tilt of -3 adds 3 dB at
  // 100 Hz. The wiggle runs on the index, giving point-to-point roughness; the smoothed curves
  // pass 0 for it.
  auto spectrum = [&](ResultArray& a, const ResultArray& log, double tilt, double ripple, double offset, double wiggle) {
    a.resize(log.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      a[i] = offset + tilt * (log[i] - 3) + ripple * std::sin(log[i] * 7) + wiggle * std::sin(double(i) * 1.3);
  };
  spectrum(ListenIrCutMagn, ListenIrCutFreqLog, -3, 5, 0, 0.8);
  spectrum(VerifyIrCutMagn, VerifyFreqLog, -0.5, 1, 1, 0.8);
  spectrum(ListenIrCutSmoothMagn, ListenIrCutFreqLog, -3, 5, -2, 0);
  spectrum(VerifyIrCutSmoothMagn, VerifyFreqLog, -0.5, 1, -1, 0);
  spectrum(ListenIrCutEqMagn, ListenAeqFreqLog, 0, 0.6, 3, 0.5);
  spectrum(ListenIrCutSmoothEqMagn, ListenAeqFreqLog, 0, 0.6, 2, 0);
  auto phase = [&](ResultArray& p, ResultArray& u, ResultArray& g, const ResultArray& lin, double delayMs, double wig) {
    p.resize(lin.size());
    u.resize(lin.size());
    g.resize(lin.size());
    for (std::size_t i = 0; i < lin.size(); ++i) {
      const double f = lin[i];
      // Only 2 % of the true delay phase is used, which keeps the curve on the plot: 4 ms at 22000
      // Hz gives -633.6 degrees, and the two sines add at most 64, inside the -720..180 set below.
      const double un = -360 * f * delayMs / 1000 * 0.02 + 60 * std::sin(std::log10(f) * 5) + wig * std::sin(double(i) * 1.1);
      u[i] = un;
      // remainder wraps to the nearest turn, within -180..180: -633.6 becomes 86.4.
      p[i] = std::remainder(un, 360.0);
      // Group delay has its own formula and is not the slope of the phase above.
      g[i] = delayMs * 0.3 + 3 * std::cos(std::log10(f) * 4) + wig * 0.05 * std::sin(double(i) * 0.9);
    }
  };
  phase(ListenIrCutPhase, ListenIrCutPhaseUnwrap, ListenIrCutGroupDly, ListenIrCutFreqLin, 4, 4);
  phase(VerifyIrCutPhase, VerifyIrCutPhaseUnwrap, VerifyIrCutGroupDly, VerifyFreqLin, 2, 4);
  phase(ListenIrCutSmoothPhase, ListenIrCutSmoothPhaseUnwrap, ListenIrCutSmoothGroupDly, ListenIrCutFreqLin, 4, 0);
  phase(VerifyIrCutSmoothPhase, VerifyIrCutSmoothPhaseUnwrap, VerifyIrCutSmoothGroupDly, VerifyFreqLin, 2, 0);
  phase(ListenIrCutEqPhase, ListenIrCutEqPhaseUnwrap, ListenIrCutEqGroupDly, ListenAeqFreqLin, 1, 2);
  phase(ListenIrCutSmoothEqPhase, ListenIrCutSmoothEqPhaseUnwrap, ListenIrCutSmoothEqGroupDly, ListenAeqFreqLin, 1, 0);
  // What the lab sets at the end of a verify run.
  VerifyTimeMin = std::min({ListenIrCutTime.front(), ListenIrCutEqTime.front(), VerifyIrCutTime.front()});
  // The equalized response starts 10 ms later than the other two at equal length, so it sets the
  // maximum while they set the minimum.
  VerifyTimeMax = std::max({ListenIrCutTime.back(), ListenIrCutEqTime.back(), VerifyIrCutTime.back()});
  for (int k = 0; k < 3; ++k) {
    VerifyPlotRangeTime[std::size_t(k)] = {VerifyTimeMin, VerifyTimeMax, 0, 0, 0, 0, 0};
    VerifyPlotRangeMagn[std::size_t(k)] = {10, 22000, 0, 0, -15, 15, 0};
    VerifyPlotRangeUnwrap[std::size_t(k)] = {0, 0, -720, 180, -720, 180, 0};
    VerifyPlotRangeGroupDly[std::size_t(k)] = {0, 0, -10, 10, -10, 10, 0};
  }
}

}  // namespace synthetic
