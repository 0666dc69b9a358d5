// The real engine behind the lab: its events reach the intake, the refresh registers the
// traces, and a raw verify IR comes back as the verify arrays.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "lab/files/codec.h"
#include "lab/files/listen_read.h"
#include "lab/measure/current_ir.h"
#include "lab/params/editors.h"
#include "lab/measure/engine_calls.h"
#include "lab/measure/verify.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/shell/state.h"
#include "platform/audio/aeq_engine.h"
#include "results_fixture.h"

namespace {

// These tests put a real AeqEngine behind the lab's globals. A test that needs the whole chain
// builds a RealEngine as its first local, so it is torn down at the end of the test body, after
// the other locals.
class EngineFlowTest : public ResultsFixture {
 protected:
  // The real engine, synchronous, behind the lab over a temporary ZOV folder.
  struct RealEngine {
    // Members are destroyed in reverse order, so the folder is deleted only after the engine and
    // its adapter are gone. Keep it first.
    QTemporaryDir folder;
    // Takes the old value before the constructor body overwrites AeqFolder; the destructor puts it
    // back.
    QString oldFolder = AeqFolder;
    audio::AeqEngine engine;
    // Holds a reference to the engine above, so it has to be declared after it.
    lab::params::EngineAdapter adapter{engine};
    RealEngine() {
      AeqFolder = folder.path();
      // Synchronous mode lets the tests check the results right after the call that caused them,
      // without waiting for a worker.
      engine.setSynchronousForTests(true);
      lab::params::gAeq = &adapter;
      lab::measure::ConnectEngine(engine);
    }
    ~RealEngine() {
      engine.Close();
      AeqFolder = oldFolder;
    }
  };
};

// A 48 kHz response of a small room-like IR: a direct impulse and one reflection.
void RoomTriple(audio::Vec& f, audio::Vec& m, audio::Vec& p) {
  // 4800 samples are 100 ms at 48 kHz, and index 240 lies 5 ms after the direct impulse.
  audio::Vec raw(4800, 0.0);
  raw[0] = 1.0;
  raw[240] = 0.4;
  // ASSERT needs a void function, which is why the triple comes back through references. A failure
  // here ends only this helper, not the calling test.
  ASSERT_EQ(audio::AeqEngine::ConvertRawIr(raw, f, m, p, 48000), 0);
}

TEST_F(EngineFlowTest, StoredMeasurementReachesTheArraysAndEveryPlotGetsItsTraces) {
  RealEngine real;
  audio::AeqEngine& engine = real.engine;
  // A plain flag stands in for the busy timer, so the test can see that processing has ended once
  // the results are in.
  bool busy = false;
  lab::measure::Busy.TimerRunning = [&] { return busy; };
  lab::measure::Busy.SetTimerRunning = [&](bool on) { busy = on; };
  // Kind 1 delivers the IIR correction and no FIR taps, which is why the IIR frequencies and the
  // IIR log are checked below.
  AeqSettings.CorrectionKind = 1;
  engine.SetParameters(AeqSettings);
  // A measured room: the direct sound and one reflection 5 ms later.
  std::vector<double> raw(4800, 0.0);
  raw[0] = 1.0;
  raw[240] = 0.4;
  ASSERT_EQ(lab::measure::SaveMyIr("Room", raw), QStringLiteral("Room"));
  lab::measure::ReloadIrTmp();

  EXPECT_FALSE(busy);
  ASSERT_FALSE(lab::IrMagn.empty());
  EXPECT_EQ(lab::IrMagn.size(), lab::IrFreqLin.size());
  EXPECT_FALSE(lab::IrCutMagn.empty());
  EXPECT_FALSE(lab::AeqMagn.empty());
  EXPECT_EQ(lab::IrTimeFirst, lab::IrTime.front());
  // The reflection of 0.4 makes the unsmoothed gain swing between 1.4 and 0.6, so the extremes
  // cannot coincide.
  EXPECT_GT(lab::MagnTraceMax[0], lab::MagnTraceMin[0]);
  EXPECT_FALSE(AeqIirFreq.empty());
  // The arrival of results only arms the refresh. The tick is called by hand here, and the traces
  // are looked for in the log after it.
  ASSERT_TRUE(lab::measure::TimerPlotArmed());
  lab::measure::TimerPlotTick();
  for (int plot = 0; plot < 3; ++plot) {
    EXPECT_EQ(Only(QStringLiteral("mis%1 add 0/").arg(plot)).size(), 5);
    EXPECT_TRUE(Log.contains(QStringLiteral("calc%1 add 6/3").arg(plot)));
  }
  EXPECT_FALSE(Only("iir all 0 ").isEmpty());
}

// Verify cuts a stored result with the window the result was cut with: the automatic
// one found for its IR, not the parameter object's start values.
TEST_F(EngineFlowTest, AResultOfTheAutomaticWindowStoredAndReadBackVerifiesToTheSameCut) {
  RealEngine real;
  audio::AeqEngine& engine = real.engine;
  lab::measure::Busy.TimerRunning = [] { return false; };
  lab::measure::Busy.SetTimerRunning = [](bool) {};
  // Starts from the default window parameters, so nothing left by an earlier setting can decide
  // the cut.
  IrWindowParams = {};
  AeqSettings.AeqMode = 0;
  AeqSettings.CorrectionKind = 1;
  engine.SetParameters(AeqSettings);
  // The direct sound, a reflection and a decaying tail of 300 ms.
  std::vector<double> raw(24000, 0.0);
  raw[100] = 1.0;
  raw[600] = 0.35;
  // A fixed seed gives the same tail on every run; the unsigned arithmetic wraps modulo 2^32 by
  // definition.
  std::uint32_t seed = 7;
  for (std::size_t i = 700; i < 15000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits give a value from 0 up to but not including 1, so the noise stays within
    // ±0.025. It decays by a factor e every 3000 samples, or 62.5 ms.
    raw[i] = 0.05 * (double(seed >> 8) / double(1 << 24) - 0.5) * std::exp(-double(i - 700) / 3000.0);
  }
  ASSERT_EQ(lab::measure::SaveMyIr("Room", raw), QStringLiteral("Room"));
  lab::measure::ReloadIrTmp();
  ASSERT_TRUE(lab::params::AutoIrCutWinKnown);
  // Guards the test itself: if the window found were equal to the start value, a verify that used
  // the start values would pass as well.
  ASSERT_NE(lab::params::AutoIrCutWin[1], audio::AeqParamIrWindow{}.AutoStopMode0);
  const audio::Vec before = lab::IrCutMagn;
  ASSERT_FALSE(before.empty());

  // Sends the live window through the file codec and back, so the verify works from what a stored
  // result would hold.
  lab::files::Enc e;
  lab::files::PutIrWindow(e, lab::files::LiveIrWindow());
  lab::files::Dec d(e.w.Data());
  ListenIrWindowParams = lab::files::IrWindowOf(lab::files::GetIrWindow(d));
  ASSERT_TRUE(d.Ok());
  // The LISTEN settings repeat the mode, kind and cut time of the first run. With the same raw IR,
  // only a different window could then move the curve.
  lab::ListenAeqMode = 0;
  lab::ListenCorrKind = 1;
  lab::ListenIrCutTime = lab::IrCutTime;
  lab::VerifyRawIr = raw;
  ASSERT_TRUE(lab::measure::ComputeVerify());
  // Has to hold before the loop, which indexes both arrays by the length of the first.
  ASSERT_EQ(lab::VerifyIrCutMagn.size(), before.size());
  double worst = 0;
  for (std::size_t i = 0; i < before.size(); ++i) worst = std::max(worst, std::abs(lab::VerifyIrCutMagn[i] - before[i]));
  EXPECT_LT(worst, 1e-6);
}

TEST_F(EngineFlowTest, RawVerifyIrIsCutAndSmoothedByTheEngine) {
  lab::params::gAeq = &engine_;  // the engine's own verify computation
  audio::Vec raw(9600, 0.0);
  raw[50] = 1.0;
  lab::VerifyRawIr = raw;
  ListenIrWindowParams.AutoWindow = false;
  lab::ListenAeqMode = 1;
  lab::ListenCorrKind = 0;
  lab::ListenFirLatency = 0.001;
  // The cut runs from -5 to 5 ms. The latency of 0.001 moves it, so the first time expected below
  // is -0.005 + 0.001 = -0.004.
  lab::ListenIrCutTime = {-0.005, 0.005};
  ASSERT_TRUE(lab::measure::ComputeVerify());
  EXPECT_GT(lab::VerifyIrCutLin.size(), 100u);
  EXPECT_EQ(lab::VerifyIrCutTime.size(), lab::VerifyIrCutLin.size());
  EXPECT_NEAR(lab::VerifyIrCutTime.front(), -0.004, 1e-12);
  EXPECT_EQ(lab::VerifyIrCutMagn.size(), lab::VerifyFreqLin.size());
  // The phase is in degrees and wrapped; the small margin allows for rounding at ±180.
  for (double v : lab::VerifyIrCutPhase) ASSERT_LE(std::abs(v), 180.0 + 1e-9);
  EXPECT_TRUE(gui_.Boxes().empty());
}

TEST_F(EngineFlowTest, PicturesOfTheEngineResultsOnTheCalculationAndMeasurementPlots) {
  lab::plots::InitPlotTables();
  // Index 0 is the calculation plot and 1 the measurement plot. The family constants and the file
  // names below rely on this order.
  std::array<std::unique_ptr<lab::plots::windows::LabPlotWidget>, 2> plots{
      std::make_unique<lab::plots::windows::UCPlotCalcolate>(), std::make_unique<lab::plots::windows::UCPlotMisure>()};
  plots[0]->InitCurve(4, 9, 6, 6, 6);
  plots[1]->InitCurve(0, 0, 0, 0, 0);
  for (auto& p : plots) {
    p->InitPlot(0, 0, true);
    p->resize(1100, 420);
    p->show();
  }
  // Drops plot hooks set earlier, so that only the two widgets of this test receive traces.
  lab::ResultPlots = {};
  for (int f : {lab::kCalcPlots, lab::kMisPlots})
    lab::plots::windows::InstallResultPlotFamily(f, [&, f](int p) { return p == 0 ? plots[std::size_t(f)].get() : nullptr; });

  audio::AeqEngine engine;
  engine.setSynchronousForTests(true);
  lab::measure::ConnectEngine(engine);
  AeqSettings.CorrectionKind = 0;
  engine.SetParameters(AeqSettings);
  audio::Vec f, m, p;
  RoomTriple(f, m, p);
  ASSERT_EQ(engine.SetImpulseResponse(f, m, p), 0);
  lab::measure::TimerPlotTick();
  engine.Close();

  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  const char* names[5] = {"ir", "magnitude", "phase", "unwrapped", "groupdelay"};
  for (int family = 0; family < 2; ++family)
    for (int v = 0; v < 5; ++v) {
      plots[std::size_t(family)]->setUcPlotType(std::int16_t(v));
      // Lets pending layout and paint events run before the widget is grabbed.
      QApplication::processEvents();
      const QPixmap shot = plots[std::size_t(family)]->grab();
      ASSERT_FALSE(shot.isNull());
      EXPECT_TRUE(shot.save(dir + QStringLiteral("/results_%1_%2.png").arg(family ? "mis" : "calc", names[v])));
    }
  // The installed hooks refer to the local widgets, so they must go before the array is destroyed.
  lab::ResultPlots = {};
}

}  // namespace
