// The measurement and microphone test windows: a measurement of the simulated room from
// the window on the fast clock, the level meter, and pictures of both windows written
// to <build>/gallery/measure_*.png for a person to look at.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <string>

#include "lab/lab_hook_fakes.h"
#include "lab/measure/asio_calls.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/measure_fakes.h"
#include "lab/measure/null_engine.h"
#include "lab/measure/refresh.h"
#include "lab/measure_windows/frm_measure.h"
#include "lab/measure_windows/frm_test_mic.h"
#include "lab/measure_windows/install.h"
#include "lab/measure/engine_calls.h"
#include "lab/params/engine.h"
#include "lab/results/results.h"
#include "platform/audio/aeq_engine.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/simulated_duplex_device.h"
#include "support/support.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/uc_button.h"
#include "ui/language/language.h"

namespace {

using measure_testing::EchoingHost;
using measure_testing::ScriptedRun;

// Runs the measurement and microphone test windows either on a simulated room behind the
// sound-card layer or on a ScriptedRun whose state the test sets before it calls PollTick by hand.
// The MeasureWindows fixture puts an EchoingHost behind the bridge, and its relayed list counts
// what a window sends: the switch-offs at the start, then as many again for the restore. A
// measured IR travels through Ir.tmp, and ReloadIrTmp hands it to the engine in gAeq. Much of the
// state is global, so SetUp and TearDown both reset it.
QString GalleryDir() {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return dir;
}

// The ASSERT returns from this helper only: a failed grab marks the test as failed, but the test
// itself runs on.
void Save(QWidget& w, const QString& name) {
  const QPixmap shot = w.grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(GalleryDir() + QStringLiteral("/measure_") + name + QStringLiteral(".png")));
}

// An engine that keeps the IR handed to it.
struct KeepingEngine : NullEngine {
  // Only the number of frequency points is kept, which is enough to tell that a response arrived.
  int SetImpulseResponse(const audio::Vec& f, const audio::Vec&, const audio::Vec&) override {
    taken = f.size();
    return 0;
  }
  std::size_t taken = 0;
};

// The sound-card layer on the simulated room (fast clock), as the lab's measurer.
struct SimulatedRoom {
  // Has to be built after SetUp, because it replaces the fixture's time scale of 0.1 by 1.0. The
  // measurer points at a member of this object, so the tests declare it before the window that
  // measures through it.
  SimulatedRoom(std::vector<audio::RoomSpec::Reflection> reflections, double rt60)
      : drivers(Backends(std::move(reflections), rt60)), measurement(&drivers), device(measurement) {
    lab::measure::AsioMeasurer = &device;
    // A whole run (its deconvolution too) on a loaded or instrumented machine: the real
    // 150 ms poll and 50 s time-out.
    lab::HostTimeScale = 1.0;
  }
  // Static because the constructor calls it in its initializer list, before any member exists.
  static audio::BackendList Backends(std::vector<audio::RoomSpec::Reflection> reflections, double rt60) {
    audio::RoomSpec room;
    room.reflections = std::move(reflections);
    room.rt60 = rt60;
    audio::SimOptions o;
    o.room = audio::GenerateRoom(room);
    audio::BackendList list;
    // The only driver in the list, so the driver choice 0 made in SetUp lands on it.
    list.push_back(std::make_unique<audio::SimulatedDuplexDevice>(o));
    return list;
  }
  // The order of these three matters: members are built as declared, measurement takes the address
  // of drivers, and device is made from measurement.
  audio::AsioDriverList drivers;
  audio::AsioMeasurement measurement;
  lab::measure::AsioMeasurementDevice device;
};

class MeasureWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostState();
    lab::ResetHostLinkState();
    ResetLabShellState();
    ASSERT_TRUE(aeq_.isValid());
    // The measured IR is written to Tmp/Ir.tmp below this folder, so the subfolder is made up
    // front.
    ASSERT_TRUE(QDir(aeq_.path()).mkpath(QStringLiteral("Tmp")));
    AeqFolder = aeq_.path();
    InstallFolder = testing_support::BinDir();
    LanguageIndex = 0;
    // The language file is loaded before the tables are built, and both before a window is made;
    // the tests compare the labels with these tables.
    LoadLabLanguageFile();
    BuildLabTextTables();
    BuildLabLanguageTables();
    LabDevice.ModelType = 9;
    LabDeviceIndex = 1;
    LabSlot = 1;
    HandoverMarker = 0x99;
    auto host = std::make_unique<EchoingHost>();
    // The plain pointer is taken before the move: the bridge client owns the host afterwards, but
    // the tests still read its relayed list.
    host_ = host.get();
    lab::UseBridgeClient(std::move(host));
    ASSERT_TRUE(lab::ConnectToServer(1));
    // Polls of 15 ms, a time-out of 5 s.
    lab::HostTimeScale = 0.1;
    AsioDriverChoice = 0, AsioInputChoice = 0, AsioOutputChoice = 0;
    lab::measure::windows::InstallMeasureWindows(nullptr);
    lab::params::gAeq = &engine_;
    // The lab window and its plots are not here.
    lab_testing::RecordWindowHooks();
    lab_testing::RecordMeasureViews();
    lab_testing::RecordParamViews();
  }
  void TearDown() override {
    // A result taken armed the plot refresh; the plots it draws go with the test.
    lab::measure::CancelTimerPlot();
    lab::params::gAeq = nullptr;
    lab::measure::windows::UninstallMeasureWindows();
    lab::measure::AsioMeasurer = nullptr;
    lab::ResetHostLinkState();
    ResetHostState();
    ResetLabShellState();
    lab::measure::ResetCurrentIrState();
  }
  template <typename W>
  bool WaitClosed(W& w, int ms) {
    // Handling events in short turns lets the window's own timers fire while the test waits. A
    // time-out is no failure here: the result is then false, and the caller asserts on it.
    QElapsedTimer t;
    t.start();
    while (!w.Logic().face.closed && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.Logic().face.closed;
  }

  QTemporaryDir aeq_;
  EchoingHost* host_ = nullptr;
  KeepingEngine engine_;
};

TEST_F(MeasureWindows, MeasuresTheSimulatedRoomFromTheWindow) {
  SimulatedRoom sim({{3.0, 0.4}, {7.5, -0.25}}, 0.3);
  LabChannel = 2;
  LabProgram.InpEqMode(2) = 3;
  DialogMode = 0;
  MeasureCompleted = 0;

  FrmMeasure w;
  w.show();
  Save(w, QStringLiteral("idle"));
  EXPECT_TRUE(w.OptionImage(2)->isVisible());
  EXPECT_FALSE(w.PeakLabel()->isVisible());
  w.StartClicked();
  // A refused start closes the window, so this comes before the checks on timers and buttons that
  // only a running measurement meets.
  ASSERT_FALSE(w.Logic().face.closed) << "the start was refused";
  EXPECT_TRUE(w.PollTimer()->isActive());
  EXPECT_TRUE(w.TimeOutTimer()->isActive());
  EXPECT_FALSE(w.StartButton()->myEnable);
  const std::size_t switchedOff = host_->relayed.size();
  EXPECT_GT(switchedOff, 0u);
  // 60 s is longer than the window's own 50 s time-out, so a stalled run ends through the window
  // and shows up in MeasureCompleted.
  ASSERT_TRUE(WaitClosed(w, 60000));
  EXPECT_EQ(MeasureCompleted, -1);
  // One restore for each switch-off: if the start relayed 10 messages, the total after the close
  // is 20.
  EXPECT_EQ(host_->relayed.size(), 2 * switchedOff);
  EXPECT_FALSE(w.PollTimer()->isActive() || w.TimeOutTimer()->isActive());
  EXPECT_EQ(lab::measure::CurrentIrName, QStringLiteral("tmpIRMis"));
  // Ir.tmp holds the measured IR; the measure page hands it to the engine.
  ASSERT_TRUE(QFile::exists(AeqFolder + QStringLiteral("/Tmp/Ir.tmp")));
  lab::measure::ReloadIrTmp();
  EXPECT_GT(engine_.taken, 1000u);
}

TEST_F(MeasureWindows, AMeasuredRoomReachesTheEngineAndTheResultArrays) {
  SimulatedRoom sim({{4.0, 0.3}}, 0.2);
  audio::AudioLibrary library;
  ASSERT_NE(library.Engine(), nullptr);
  // Takes the place of the fixture's KeepingEngine, so the IR goes through the real engine.
  lab::params::EngineAdapter engine(*library.Engine());
  lab::params::gAeq = &engine;
  lab::measure::ConnectEngine(*library.Engine());
  LabChannel = 0;
  DialogMode = 0;
  {
    // The window lives in its own block and is gone before the IR is reloaded; the result arrays
    // must fill without it.
    FrmMeasure w;
    w.show();
    w.StartClicked();
    ASSERT_TRUE(WaitClosed(w, 60000));
  }
  ASSERT_EQ(MeasureCompleted, -1);
  // Emptied before the reload, so that whatever the arrays hold afterwards comes from this IR.
  lab::ResetLabResults();
  lab::measure::ReloadIrTmp();
  // The results arrive through the event loop some time after the reload. The wait ends at the
  // first filling, or after 20 s, and the checks below then judge the size.
  QElapsedTimer t;
  t.start();
  while (lab::IrMagn.size() < 2 && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GT(lab::IrMagn.size(), 1000u);
  EXPECT_EQ(lab::IrMagn.size(), lab::IrFreqLin.size());
  library.Close();
  lab::ResetLabResults();
}

TEST_F(MeasureWindows, ClosingTheWindowMidRunRestoresAndStops) {
  ScriptedRun run;
  LabChannel = 6;
  FrmMeasure w(nullptr, &run);
  w.show();
  w.StartClicked();
  // A peak of 0.125 is 20 x log10(0.125) = -18.06 dB, shown as -18 dB.
  run.peak = 0.125;
  run.progress = 40;
  w.PollTick();
  EXPECT_EQ(w.PeakLabel()->text(), MeasureWindowTexts.value(3) + QStringLiteral(" = -18 dB"));
  EXPECT_EQ(w.Progress()->value(), 40);
  Save(w, QStringLiteral("running"));
  const std::size_t n = host_->relayed.size();
  // Closing in mid-run has to do both: stop the run once, and send a restore for each of the n
  // switch-offs. MeasureCompleted stays 0, as there is no result.
  w.close();
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(host_->relayed.size(), 2 * n);
  EXPECT_TRUE(w.Logic().face.closed);
  EXPECT_EQ(MeasureCompleted, 0);
}

TEST_F(MeasureWindows, ALostLinkEndsTheRunAtOnce) {
  ScriptedRun run;
  LabChannel = 3;
  FrmMeasure w(nullptr, &run);
  w.show();
  w.StartClicked();
  const std::size_t n = host_->relayed.size();
  // What the lab does when Dravik goes away, before its window closes.
  BridgeConnected = 0;
  // The answer is queued first, because the call below puts up its box before it returns.
  testing_support::TestGui().Expect(gui::Answer::Ok);
  lab::measure::windows::EndRunOnLinkLoss();
  EXPECT_EQ(run.stops, 1);
  // With the link gone no restore can be sent, so the count stays at n and the box has to name
  // what is left off instead.
  EXPECT_EQ(host_->relayed.size(), n);
  EXPECT_TRUE(w.Logic().face.closed);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  // Input channels count from 0, so channel 3 is IN D.
  EXPECT_TRUE(testing_support::TestGui().Boxes()[0].text.contains(QStringLiteral("IIR filters of IN D")));
}

TEST_F(MeasureWindows, MicTestShowsTheLevelAndStaysOpen) {
  ScriptedRun run;
  LabChannel = 0;
  FrmTestMic w(nullptr, &run);
  w.show();
  EXPECT_FALSE(w.Meter()->isVisible());
  w.ButtonClicked(1);
  EXPECT_EQ(run.micStarts, 1);
  EXPECT_FALSE(w.Button(0)->myEnable);
  // 8.686 is 20 / ln(10), so this amplitude of about 0.355 is exactly -9 dB.
  run.peak = std::exp(-9.0 / 8.686);
  run.progress = 55;
  w.PollTick();
  EXPECT_TRUE(w.Meter()->isVisible());
  // The -90 is the level of -9 dB times ten; 310 steps of 15 twips make 4650, which TwPxInt turns
  // into pixels.
  EXPECT_EQ(w.Meter()->width(), ui::controls::TwPxInt(4650));  // (-90 + 400) x 15 twips
  EXPECT_EQ(w.PeakLabel()->text(), QStringLiteral("-9 dBfs"));
  Save(w, QStringLiteral("mic_level"));
  // The test ends normally here: unlike the measurement window, this one stays open and gives both
  // buttons back for another try.
  run.micRunning = 0;
  w.PollTick();
  EXPECT_FALSE(w.Logic().face.closed);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Button(0)->myEnable && w.Button(1)->myEnable);
  EXPECT_TRUE(w.Meter()->isVisible());  // the last bar stays
  EXPECT_FALSE(w.Progress()->isVisible());
}

// Every way a test fails: the box goes up over a dialog that says the test failed, not
// that it is still testing; the next test says it is testing again.
TEST_F(MeasureWindows, AFailedMicTestSaysSoBehindItsBox) {
  // Each case brings on one kind of failure. The closes flag is what the window does after the
  // box: a failed or throwing run leaves it open for another test, a lost link or a time-out
  // closes it.
  const struct {
    const char* name;
    std::function<void(ScriptedRun&, FrmTestMic&)> fail;
    bool closes;
  } cases[] = {
      {"the run failed", [](ScriptedRun& r, FrmTestMic& w) { r.state = lab::measure::kRunFailed, w.PollTick(); }, false},
      {"the device threw", [](ScriptedRun& r, FrmTestMic& w) { r.throwOnState = true, w.PollTick(); }, false},
      {"the link went", [](ScriptedRun&, FrmTestMic& w) { BridgeConnected = 0, w.PollTick(); }, true},
      {"the time ran out", [](ScriptedRun&, FrmTestMic& w) { w.TimeOutTick(); }, true},
  };
  const QString failed = GetLangText(QStringLiteral("strMicWinFailed"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the boxes of the case before, so that the count of 1 below belongs to this case
    // alone. The link is set up again too, as one case cuts it.
    testing_support::TestGui().Reset();
    BridgeConnected = 1;
    ScriptedRun run;
    LabChannel = 0;
    FrmTestMic w(nullptr, &run);
    w.show();
    w.ButtonClicked(1);
    w.PollTick();
    ASSERT_EQ(w.StatusLabel()->text(), MicTestWindowTexts.value(3));
    QString behind;
    // Each flag starts at the opposite of what is expected, so the checks fail if the box never
    // appears and the callback never runs.
    bool statusShown = false, progressShown = true, enabled = false;
    // Reads the dialog while the box is still up. Looking after the answer would not show what the
    // user saw behind it.
    testing_support::TestGui().whileShown = [&] {
      behind = w.StatusLabel()->text();
      statusShown = w.StatusLabel()->isVisible();
      progressShown = w.Progress()->isVisible();
      enabled = w.Button(1)->myEnable;
    };
    testing_support::TestGui().Expect(gui::Answer::Ok);
    c.fail(run, w);
    EXPECT_EQ(testing_support::TestGui().Boxes().size(), 1u);
    EXPECT_EQ(behind, failed);
    EXPECT_TRUE(statusShown);
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(w.Logic().face.closed, c.closes);
    if (c.closes) continue;
    // The name is a plain char pointer; the std::string makes this compare the text and not the
    // address.
    if (c.name == std::string("the run failed")) Save(w, QStringLiteral("mic_failed"));
    // Both causes of failure are taken back, so the second start in the same dialog meets a
    // healthy run and must show the testing text again.
    run.state = 0, run.throwOnState = false;
    w.ButtonClicked(1);
    EXPECT_EQ(w.StatusLabel()->text(), MicTestWindowTexts.value(3));
  }
  BridgeConnected = 1;
}

// The instructions name the start button as it reads: START before the first test, TEST
// after it, in both languages.
TEST_F(MeasureWindows, MicTestInstructionsNameTheButtonAsItReads) {
  for (std::int16_t language : {std::int16_t(0), std::int16_t(1)}) {
    SCOPED_TRACE(language);
    // The index is set first, then the file loaded and the tables built from it, all before the
    // dialog is made with its texts.
    LanguageIndex = language;
    LoadLabLanguageFile();
    BuildLabTextTables();
    BuildLabLanguageTables();
    ScriptedRun run;
    FrmTestMic w(nullptr, &run);
    // A copy taken before the test starts. The same text is checked again after the run, so it has
    // to contain both captions, the one before and the one after.
    const QString text = w.Logic().face.instructions[0];
    EXPECT_TRUE(text.contains(w.Logic().face.startCaption)) << text.toStdString();
    EXPECT_EQ(w.Logic().face.startCaption, TxtSTART);
    w.ButtonClicked(1);
    run.micRunning = 0;
    w.PollTick();
    EXPECT_TRUE(text.contains(w.Logic().face.startCaption)) << w.Logic().face.startCaption.toStdString();
  }
  // The texts are global, so the first language is loaded again and its tables rebuilt before the
  // test ends.
  LanguageIndex = 0;
  LoadLabLanguageFile();
  BuildLabTextTables();
  BuildLabLanguageTables();
}

}  // namespace
