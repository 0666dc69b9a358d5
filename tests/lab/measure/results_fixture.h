#pragma once
// The result intake and refresh without windows: the editor's fixture, plots of the three
// result families that log their calls, the IIR grid, and an engine whose verify call is
// scripted.

#include <functional>

#include "../params/fixture.h"
#include "lab/files/listen_read.h"
#include "lab/measure/intake.h"
#include "lab/measure/refresh.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/shell/upload.h"
#include "platform/audio/aeq_results.h"

class VerifyFakeEngine : public FakeEngine {
 public:
  // Fills the twelve outputs; a non-zero result or a throw is the engine failing.
  std::function<int(std::array<audio::Vec*, 12>&)> verify;
  int VerifyEngine(const audio::Vec&, int, audio::AeqParamIrWindow&, audio::AeqParamSmoothing&,
                   audio::AeqParamSmoothing&, audio::Vec& a, audio::Vec& b, audio::Vec& c, audio::Vec& d, audio::Vec& e,
                   audio::Vec& f, audio::Vec& g, audio::Vec& h, audio::Vec& i, audio::Vec& j, audio::Vec& k,
                   audio::Vec& l, int) override {
    std::array<audio::Vec*, 12> out{&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k, &l};
    return verify ? verify(out) : 0;
  }
};

class ResultsFixture : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    lab::params::gAeq = &verifyEngine_;
    lab::measure::ClearPendingFlags();
    lab::measure::BusyFrame = 0;
    lab::measure::Busy = {};
    lab::params::CorrPanel = {};
    lab::params::CorrPlots = {};
    lab::params::Bands = {};
    lab::params::Bands.IirGrid = &iirGrid_;
    lab::params::Bands.Grids = {&magnGrid_, &phaseGrid_};
    lab::params::AutoCorrFreq = lab::params::AutoCorrAmount = lab::params::AutoCorrBw = {};
    AeqFirTaps.clear();
    AeqIirFreq.clear();
    AeqIirGainCode.clear();
    AeqIirQCode.clear();
    lab::ResultPlots.Enabled = [this](int f, int p) { return enabled_[f][p]; };
    lab::ResultPlots.SetEnabled = [this](int f, int p, bool on) {
      enabled_[f][p] = on;
      Log << QStringLiteral("%1%2 enabled %3").arg(Family(f)).arg(p).arg(on);
    };
    lab::ResultPlots.AddCurve = [](int f, int p, int ix, int view, std::int32_t) {
      Log << QStringLiteral("%1%2 add %3/%4").arg(Family(f)).arg(p).arg(ix).arg(view);
    };
    lab::ResultPlots.ReInitUndo = [](int f, int p) { Log << QStringLiteral("%1%2 undo").arg(Family(f)).arg(p); };
    auto& sp = lab::files::StoredPlots;
    sp = {};
    sp.Enabled = [this](int f, int p) { return f == 1 && verifyEnabled_[p]; };
    sp.SetEnabled = [this](int f, int p, bool on) {
      if (f == 1) verifyEnabled_[p] = on;
      Log << QStringLiteral("verify%1 enabled %2").arg(p).arg(on);
    };
    sp.AddCurve = [](int, int p, int ix, int view) { Log << QStringLiteral("verify%1 add %2/%3").arg(p).arg(ix).arg(view); };
    sp.ReInitUndo = [](int, int p) { Log << QStringLiteral("verify%1 undo").arg(p); };
    // Again after the resets above; the measurement's windows are not here either.
    lab_testing::RecordParamViews();
    lab_testing::RecordMeasureViews();
    lab_testing::RecordFileViews();
    Log.clear();
  }
  void TearDown() override {
    // An armed refresh must not tick into the next test's hooks.
    lab::measure::CancelTimerPlot();
    lab::measure::ClearPendingFlags();
    lab::ResultPlots = {};
    lab::files::StoredPlots = {};
    lab::params::Bands = {};
    lab::params::CorrPlots = {};
    lab::measure::Busy = {};
    ParamsFixture::TearDown();
  }
  static QString Family(int f) { return f == lab::kCalcPlots ? QStringLiteral("calc") : QStringLiteral("mis"); }

  // A uniform grid 0..24000 Hz of n points and a value per point.
  static audio::Vec Grid(std::size_t n) {
    audio::Vec f(n);
    for (std::size_t i = 0; i < n; ++i) f[i] = 24000.0 * double(i) / double(n - 1);
    return f;
  }

  VerifyFakeEngine verifyEngine_;
  FakeGrid iirGrid_{"iir"}, magnGrid_{"cmagn"}, phaseGrid_{"cphase"};
  bool enabled_[2][3] = {{true, true, true}, {true, true, true}};
  bool verifyEnabled_[3] = {true, true, true};
};
