// MEASURE end to end without the dialog's window: the simulated room is measured, the IR
// stored as Ir.tmp, handed to the real engine by the button, and its results reach the
// result arrays and the six plots.

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "lab/files/state_files.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/engine_calls.h"
#include "lab/measure/measure_page.h"
#include "lab/results/results.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/texts.h"
#include "platform/audio/aeq_engine.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/audio_texts.h"
#include "platform/audio/simulated_duplex_device.h"
#include "results_fixture.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

class MeasureFlow : public ResultsFixture {
 protected:
  // The page hooks set in a test capture its locals by reference, so they are reset before the
  // base fixture is torn down.
  void TearDown() override {
    lab::measure::ResetMeasurePageState();
    lab::measure::ResetCurrentIrState();
    // -1 stands for no choice.
    AsioDriverChoice = AsioInputChoice = AsioOutputChoice = -1;
    ResultsFixture::TearDown();
  }
  QTemporaryDir dir;
};

TEST_F(MeasureFlow, TheMeasuredRoomReachesIrTmpTheEngineAndEveryPlot) {
  AeqFolder = dir.path();
  audio::AeqEngine engine;
  engine.setSynchronousForTests(true);
  // Refers to the engine, so it must be declared after it.
  lab::params::EngineAdapter adapter(engine);
  lab::params::gAeq = &adapter;
  lab::measure::ConnectEngine(engine);
  AeqSettings.CorrectionKind = 1;
  engine.SetParameters(AeqSettings);

  audio::SimOptions room;
  room.room = audio::GenerateRoom({1.0, {{3.0, 0.4}, {7.5, -0.2}}, 0.25, -14, 0.6, 7});
  room.snrDb = 70;
  audio::BackendList backends;
  backends.push_back(std::make_unique<audio::SimulatedDuplexDevice>(room));
  audio::AsioDriverList drivers(std::move(backends));
  // Keeps a pointer to the driver list, which therefore has to outlive it.
  audio::AsioMeasurement meter(&drivers);
  // The button opens the dialog only when driver, input and output are all chosen.
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = 0;

  // What the measurement dialog does with a run that ends in state 3.
  lab::measure::MeasurePage.ShowFrmMeasure = [&] {
    // An ASSERT in this lambda leaves only the lambda. MeasureCompleted then is not set, and the
    // checks after the button click report the missing result.
    int rate = 48000;
    const QString ts = testing_support::BinDir() + "/TS/";
    ASSERT_EQ(meter.MeasureStart(0, 0, 0, rate, 1000, ts + "SW.wav", ts + "ISW.wav"), "");
    // The limit turns a run that hangs into a failed test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (meter.MeasureState() != audio::kMeasureReady && meter.MeasureState() != audio::kMeasureFailed &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends on a failure or at the time limit; only the ready state may go on.
    ASSERT_EQ(meter.MeasureState(), audio::kMeasureReady);
    const audio::Vec ir = meter.ImpulseResponse();
    // 57600 samples are 1.2 s at 48 kHz.
    EXPECT_EQ(ir.size(), 57600u);
    // -1 reports success to the button, so it is set only once the IR has been stored under its
    // name.
    if (lab::measure::SaveMyIr("tmpIRMis", ir) == "tmpIRMis") MeasureCompleted = -1;
  };
  // Runs the whole chain in one call: dialog, storing, loading Ir.tmp and, as the engine is
  // synchronous, the intake of its results.
  lab::measure::AsioButtonClick(0);

  lab::files::IrData stored;
  ASSERT_TRUE(lab::files::LoadIrFile(lab::files::TmpPath("Ir.tmp"), stored));
  EXPECT_EQ(stored.Name, "tmpIRMis");
  // Ties the plotted response to the stored file: one magnitude for each stored frequency.
  ASSERT_EQ(lab::IrMagn.size(), stored.Freq.size());
  EXPECT_FALSE(lab::IrCutMagn.empty());
  ASSERT_TRUE(lab::measure::TimerPlotArmed());
  lab::measure::TimerPlotTick();
  for (int plot = 0; plot < 3; ++plot) {
    EXPECT_FALSE(Only(QStringLiteral("mis%1 add 0/").arg(plot)).isEmpty()) << plot;
    EXPECT_FALSE(Only(QStringLiteral("calc%1 add 0/").arg(plot)).isEmpty()) << plot;
  }
  engine.Close();
}

// A failing sound device says so in the lab's language, as the measurement dialog shows it.
TEST(MeasureFailureTexts, SayWhatHappenedInTheLabsLanguage) {
  const QString ts = testing_support::BinDir() + "/TS/";
  const struct {
    std::int16_t language;
    QString lost, noInput;
  } cases[] = {
      {0, QStringLiteral("The sound device was lost ("), QStringLiteral("The sound device Simulated room has no input 4.")},
      {1, QStringLiteral("声音设备已丢失（"), QStringLiteral("声音设备 Simulated room 没有输入 4。")},
  };
  for (const auto& c : cases) {
    // The language has to be chosen before the tables are read, and the lab's texts are built from
    // those tables.
    LanguageIndex = c.language;
    ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
    BuildLabTextTables();
    audio::SimOptions room;
    // Makes the simulated device disappear during the run, after it has started normally.
    room.loseBlock = 20;
    audio::BackendList backends;
    backends.push_back(std::make_unique<audio::SimulatedDuplexDevice>(room));
    audio::AsioDriverList drivers(std::move(backends));
    audio::AsioMeasurement meter(&drivers);
    int rate = 48000;
    // Channels are counted from 0 in the call and from 1 in the message, so index 3 is reported as
    // input 4. The refused start leaves the meter usable for the next one.
    EXPECT_EQ(meter.MeasureStart(0, 3, 0, rate, 1000, ts + "SW.wav", ts + "ISW.wav"), c.noInput) << c.language;
    ASSERT_EQ(meter.MeasureStart(0, 0, 0, rate, 1000, ts + "SW.wav", ts + "ISW.wav"), "");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (meter.MeasureState() != audio::kMeasureFailed && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Only the beginning is compared, because details follow the opening bracket.
    EXPECT_TRUE(meter.LastError().startsWith(c.lost)) << meter.LastError().toStdString();
  }
  // Both resets are needed so that later tests see English texts again, the audio ones included.
  ResetLabTexts();
  ResetLanguageState();
  EXPECT_EQ(audio::Texts().deviceLost, audio::EnglishTexts().deviceLost);
}

}  // namespace
