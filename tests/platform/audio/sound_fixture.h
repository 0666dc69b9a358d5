#pragma once
// Sound-card test helpers: sweep files in a temporary folder, a measurement through the
// simulated room, and spectra of an IR around its direct sound.

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_stages.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/audio/sweep.h"
#include "pi.h"

namespace sound_test {

using audio::Cplx;
using audio::Vec;
using audio_test::kPi;
inline constexpr int kWindow = 16384;

struct SweepFiles {
  QTemporaryDir dir;
  std::vector<float> sweep = audio::GenerateSweep();
  std::vector<float> inverse = audio::GenerateInverseSweep(sweep);
  QString sw = dir.filePath("SW.wav"), isw = dir.filePath("ISW.wav");
  SweepFiles() {
    audio::WriteFloatWav(sw, sweep, 48000);
    audio::WriteFloatWav(isw, inverse, 48000);
  }
};
inline const SweepFiles& Files() {
  static const SweepFiles f;
  return f;
}

// One simulated room behind a driver list and a measurement object.
struct Rig {
  explicit Rig(audio::SimOptions o = {}) {
    auto sim = std::make_unique<audio::SimulatedDuplexDevice>(std::move(o));
    device = sim.get();
    audio::BackendList l;
    l.push_back(std::move(sim));
    drivers = std::make_unique<audio::AsioDriverList>(std::move(l));
    meter = std::make_unique<audio::AsioMeasurement>(drivers.get());
  }
  QString Start(int driver = 0, int rate = 48000) {
    return meter->MeasureStart(driver, 0, 0, rate, 1000, Files().sw, Files().isw);
  }
  // Waits for state 3 or 4; the final state.
  int Wait(int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      const int s = meter->MeasureState();
      if (s == audio::kMeasureReady || s == audio::kMeasureFailed) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return meter->MeasureState();
  }
  Vec Measure() {
    if (!Start().isEmpty() || Wait() != audio::kMeasureReady) return {};
    return meter->ImpulseResponse();
  }
  audio::SimulatedDuplexDevice* device;
  std::unique_ptr<audio::AsioDriverList> drivers;
  std::unique_ptr<audio::AsioMeasurement> meter;
};

// The spectrum of h under a 16384-sample Hann window whose middle is index `centre`: the
// sweep's band ends below 10 Hz would otherwise leak into the low bins through the
// window's edges.
inline audio::CVec WindowSpectrum(const Vec& h, int centre) {
  Vec w(kWindow, 0.0);
  for (int i = 0; i < kWindow; ++i) {
    const int at = centre - kWindow / 2 + i;
    if (at >= 0 && at < int(h.size()))
      w[std::size_t(i)] = h[std::size_t(at)] * 0.5 * (1 - std::cos(2 * kPi * i / kWindow));
  }
  return audio::ForwardReal(w.data(), kWindow);
}

inline double BinHz(std::size_t k) { return double(k) * 48000 / kWindow; }

// Largest |dB(measured / expected)| over [lo, hi] Hz.
inline double WorstDb(const audio::CVec& s, double lo, double hi,
                      const std::function<Cplx(double)>& expected = [](double) { return Cplx(1.0); }) {
  double worst = 0;
  for (std::size_t k = 1; k < s.size(); ++k) {
    const double f = BinHz(k);
    if (f < lo || f > hi) continue;
    worst = std::max(worst, std::fabs(20 * std::log10(std::abs(s[k]) / std::abs(expected(f)))));
  }
  return worst;
}

}  // namespace sound_test
