#pragma once
// Clean globals and a band written straight into slot 1's plug-in image, for the graph,
// gain computer, trace and meter tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/demo.h"
#include "apps/dyneq/traces.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "plots/state.h"
#include "tables/grids.h"

namespace dyneq_test {

inline constexpr std::int16_t kSlot = 1;

struct BandCodes {
  int mode = 0, thr = 200, gain = 0, att = 0, boostRatio = 0, cutRatio = 0;
};

class DeqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDisplayGrids();
    ResetPlotsState();
    ResetPluginState();
    apps::dyneq::ResetCmpState();
    // The window's compressor graph repaints on each drawing; the window is not here.
    apps::dyneq::CmpHooks.Refresh = [this] { ++cmpRefreshes; };
    apps::dyneq::PlotHooks.RefreshPlot = [this](std::int16_t, std::int16_t) { ++plotRefreshes; };
    apps::dyneq::DynEqDemo = {};
    SetDynEqDefaults(kSlot);
    Image().DeqBypass = 0;  // both units on
  }
  void TearDown() override {
    ResetPlotsState();
    apps::dyneq::CmpHooks.Refresh = nullptr;
    apps::dyneq::PlotHooks.RefreshPlot = nullptr;
  }

  int cmpRefreshes = 0, plotRefreshes = 0;

  static AppImage& Image() { return AppTable[kSlot]; }
  static void SetBand(int unit, int band, const BandCodes& c) {
    AppImage& a = Image();
    const auto u = std::size_t(unit), b = std::size_t(band);
    a.DeqMode[u][b] = std::uint8_t(c.mode);
    a.DeqThreshold[u][b] = std::uint8_t(c.thr);
    a.DeqMaxGain[u][b] = std::uint8_t(c.gain);
    a.DeqMaxAtt[u][b] = std::uint8_t(c.att);
    a.DeqBoostRatio[u][b] = std::uint8_t(c.boostRatio);
    a.DeqCutRatio[u][b] = std::uint8_t(c.cutRatio);
  }
  static void SetFrequency(int unit, int band, int hz) {
    Image().DeqFreqHigh[std::size_t(unit)][std::size_t(band)] = std::uint8_t(hz >> 8);
    Image().DeqFreqLow[std::size_t(unit)][std::size_t(band)] = std::uint8_t(hz & 255);
  }
};

// A curve on FreqGrid with every point 0.
inline bool AllZero(const std::vector<float>& c) {
  return c.size() == std::size_t(GridPoints) &&
         std::all_of(c.begin(), c.end(), [](float v) { return v == 0; });
}

// Threshold code of a level in dBu (-30..+20 in 0.5 dB steps).
constexpr int ThrCode(double dbu) { return int((dbu + 30) * 2 + 100); }

}  // namespace dyneq_test
