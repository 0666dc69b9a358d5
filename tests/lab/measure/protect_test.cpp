// The measurement dialogs' switching and exit paths on a bridge whose device answers (or
// stays silent), with a scripted sound card.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <thread>

#include "lab/measure/asio_calls.h"
#include "lab/measure/measure_dialog.h"
#include "lab/measure/mic_test.h"
#include "lab/measure/protect.h"
#include "lab/results/results.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "measure_fakes.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/asio_measurement.h"
#include "platform/audio/audio_texts.h"
#include "platform/audio/simulated_duplex_device.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"
#include "ui/language/language.h"

using namespace lab::measure;
using measure_testing::CommandsOf;
using measure_testing::EchoingHost;
using measure_testing::ScriptedRun;

namespace {

// Holds the state shared by the dialog tests: the lab globals, a bridge client that records
// relayed frames, a scripted GUI for message boxes and a scripted sound run. A test picks
// LabChannel and the mode bytes, opens a dialog on &run, moves it along by setting run's fields
// and calling Tick(), then compares the frames in host_->relayed with the list BypassCommands()
// builds from the same program image. Channels 0 to 3 are inputs, 4 to 11 are outputs 0 to 7.
class Switching : public ::testing::Test {
 protected:
  // The resets come first because what follows writes into the globals they clear. The bridge
  // client has to be in place before ConnectToServer(), whose success the fixture insists on; a
  // fatal failure here skips the test body.
  void SetUp() override {
    ResetHostState();
    lab::ResetHostLinkState();
    ResetLabShellState();
    LabDevice.ModelType = 9;  // 4 inputs, 8 outputs
    LabDeviceIndex = 1;
    LabSlot = 1;
    HandoverMarker = 0x99;
    // Gives the image a recognisable pattern, so a command that picks up the wrong byte shows:
    // byte 75 becomes 75 * 7 + 3 = 528, stored as 16, and byte 79 becomes 44. The mode bytes are
    // zeroed after the fill, since the pattern would otherwise leave arbitrary modes in them.
    for (std::size_t i = 0; i < LabProgram.Bytes.size(); ++i) LabProgram.Bytes[i] = std::uint8_t(i * 7 + 3);
    for (int ch = 0; ch < 4; ++ch) LabProgram.InpEqMode(ch) = 0;
    for (int o = 0; o < 8; ++o) LabProgram.OutXoverMode(o) = 0;
    auto host = std::make_unique<EchoingHost>();
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    // Ownership goes to the bridge; the fixture keeps just this view for reading the frames and
    // scripting answers.
    host_ = host.get();
    lab::UseBridgeClient(std::move(host));
    ASSERT_TRUE(lab::ConnectToServer(1));
    gui::Install(&gui_);
    MeasureWindowTexts.clear();
    for (int i = 0; i < 10; ++i) MeasureWindowTexts << QStringLiteral("m%1").arg(i);
    MicTestWindowTexts.clear();
    for (int i = 0; i < 11; ++i) MicTestWindowTexts << QStringLiteral("t%1").arg(i);
    AsioButtonCaptions = {QStringLiteral("MEASURE"), QStringLiteral("MIC TEST"), QStringLiteral("VERIFY"),
                          QStringLiteral("SHOW")};
    TxtSTART = QStringLiteral("START");
    AsioDriverChoice = 0, AsioInputChoice = 1, AsioOutputChoice = 0;
    MeasureCompleted = 0;
    stored.clear();
    // A null storeAnswer means success and hands the name back; once a test assigns a string, that
    // string is returned instead. The size of the impulse response is noted, so a test can tell
    // whether the store was reached at all.
    MeasureStore.SaveMyIr = [this](const QString& name, const std::vector<double>& ir) {
      stored.push_back(ir.size());
      return storeAnswer.isNull() ? name : storeAnswer;
    };
    MeasureStore.SaveMyIrVerify = MeasureStore.SaveMyIr;
    MeasureStore.ShowCurrentIrName = [this](const QString&, const QString& caption) { label = caption; };
    // Lets the scripted run see how many frames had gone out when it was stopped, which the exit
    // test reads back as relayedAtStop.
    run.relayLog = &host_->relayed;
  }
  // The GUI and the store callbacks point into this fixture object, so both are detached here,
  // before its members are destroyed.
  void TearDown() override {
    gui::Install(nullptr);
    MeasureStore = {};
    lab::ResetHostLinkState();
    ResetHostState();
    lab::ResetLabResults();
  }
  // Queues OK answers for message boxes. The box opens inside Start(), Tick() or TimeOut(), so the
  // answer must be queued before that call.
  void Answer(int n = 1) {
    for (int i = 0; i < n; ++i) gui_.Expect(gui::Answer::Ok);
  }
  // The relayed frames from `from` on, as commands.
  std::vector<int> Relayed(std::size_t from = 0) const {
    const auto all = host_->Commands();
    return {all.begin() + std::ptrdiff_t(from), all.end()};
  }
  // The restore list sent from `from` on equals the image's own values, frame by frame.
  void ExpectRestoreFrom(std::size_t from, int channel, const ProcessChoice& options, int mode = 0) {
    // The expectation is built from LabProgram at the moment of the call, so a test must not
    // change the image between the restore and this check. The channel, options and dialog mode
    // have to be those the dialog ran with, or the lists differ in length or content.
    const auto restore = BypassCommands(channel, options, mode, true);
    // Guards the indexing below. A fatal failure in a helper leaves just the helper, so the
    // calling test goes on after it.
    ASSERT_GE(host_->relayed.size(), from + restore.size());
    for (std::size_t i = 0; i < restore.size(); ++i) {
      // In a relayed frame the command number is byte 3 and its payload starts at byte 4. Command
      // 10, the compressor, carries nine payload bytes; the others are compared over eight.
      const QByteArray& f = host_->relayed[from + i];
      ASSERT_EQ(std::uint8_t(f[3]), restore[i].command) << i;
      for (std::size_t k = 0; k < (restore[i].command == 10 ? 9u : 8u); ++k)
        ASSERT_EQ(std::uint8_t(f[4 + int(k)]), restore[i].bytes[k]) << i << " byte " << k;
    }
  }

  EchoingHost* host_ = nullptr;
  gui::ScriptedGui gui_;
  ScriptedRun run;
  std::vector<std::size_t> stored;
  // Null by default, which the store callback takes as success; see SaveMyIr in SetUp().
  QString storeAnswer;
  QString label;
};

// The three argument bytes are the side (0 input, 1 output), the bit number and the bypass value.
// Channel 2 in mode 3 gives command 8 on bit 2 + 4 = 6 and command 33 on bit 2; channel 11 is
// output 11 - 4 = 7. The value is 1 in dialog mode 0, which bypasses the filter, and 0 in dialog
// mode 1, which switches it on for the verification. An input mode outside 0 to 3, such as 7,
// yields no command.
TEST_F(Switching, FilterCommandsFollowChannelModeAndDialogMode) {
  struct Case {
    int channel, mode, dialogMode;
    bool restore;
    std::vector<int> commands;
    std::vector<std::array<int, 3>> args;
  } cases[] = {
      // Inputs: bit ch for modes 0 and 2, ch + 4 for 1 and 3; FIR only in 2 and 3.
      {1, 0, 0, false, {8}, {{0, 1, 1}}},
      {1, 1, 0, false, {8}, {{0, 5, 1}}},
      {2, 3, 0, false, {8, 33}, {{0, 6, 1}, {0, 2, 1}}},
      {2, 2, 1, false, {8, 33}, {{0, 2, 0}, {0, 2, 0}}},
      {3, 7, 0, false, {}, {}},
      // Outputs: IIR always; FIR only in mode 3 (mode 2's crossover is the FIR).
      {5, 0, 0, false, {8}, {{1, 1, 1}}},
      {5, 2, 0, false, {8}, {{1, 1, 1}}},
      {11, 3, 0, false, {8, 33}, {{1, 7, 1}, {1, 7, 1}}},
      {11, 3, 1, false, {8, 33}, {{1, 7, 0}, {1, 7, 0}}},
  };
  for (const Case& c : cases) {
    if (c.channel < 4)
      LabProgram.InpEqMode(c.channel) = std::uint8_t(c.mode);
    else
      LabProgram.OutXoverMode(c.channel - 4) = std::uint8_t(c.mode);
    // The first option, the dynamics, is off here, so the list holds nothing but filter commands.
    const auto list = BypassCommands(c.channel, {false, true, true}, c.dialogMode, c.restore);
    // Has to be fatal: it also proves that the list is as long as c.args, which the loop below
    // indexes.
    ASSERT_EQ(CommandsOf(list), c.commands) << "channel " << c.channel << " mode " << c.mode;
    for (std::size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ((std::array<int, 3>{list[i].bytes[0], list[i].bytes[1], list[i].bytes[2]}), c.args[i])
          << "channel " << c.channel << " mode " << c.mode << " command " << i;
  }
}

// With restore set, the value byte comes from the image instead of the dialog mode. Input 1 in
// mode 3 reads its IIR bit at 1 + 4 = 5 and its FIR bit at 1, so one comes back as 1 and the other
// as 0.
TEST_F(Switching, RestoreSendsTheImagesOwnBits) {
  LabProgram.InpEqMode(1) = 3;
  LabProgram.InpEqBypass() = 0b0010'0000;  // bit 5 = ch 1 + 4 set
  LabProgram.InpFirBypass() = 0b0000'0000;
  auto r = BypassCommands(1, {false, true, true}, 0, true);
  ASSERT_EQ(CommandsOf(r), (std::vector<int>{8, 33}));
  EXPECT_EQ(r[0].bytes[2], 1);
  EXPECT_EQ(r[1].bytes[2], 0);
  LabProgram.OutXoverMode(2) = 3;
  LabProgram.OutEqBypass() = 0b0000'0100;
  LabProgram.OutFirBypass() = 0b0000'0100;
  // Channel 6 is output 2, hence bit 2 in both masks. Dialog mode 1 would send 0 when switching;
  // the restore must still send the 1 held in the image.
  r = BypassCommands(6, {false, true, true}, 1, true);
  EXPECT_EQ(r[0].bytes[2], 1);
  EXPECT_EQ(r[1].bytes[2], 1);
}

TEST_F(Switching, DynamicsGoToEveryChannelWithTheirBypassBytes) {
  const auto off = BypassCommands(4, {true, false, false}, 0, false);
  const auto on = BypassCommands(4, {true, false, false}, 0, true);
  // Both lists have 4 * 3 + 8 * 2 = 28 commands: gate 13, loudness 34 and compressor 10 for an
  // input, then limiter 11 and compressor 10 for an output. Input 2 therefore starts at index 2 *
  // 3 = 6, and output 3 at 12 + 3 * 2 = 18.
  std::vector<int> expected;
  for (int ch = 0; ch < 4; ++ch) expected.insert(expected.end(), {13, 34, 10});
  for (int o = 0; o < 8; ++o) expected.insert(expected.end(), {11, 10});
  ASSERT_EQ(CommandsOf(off), expected);
  ASSERT_EQ(CommandsOf(on), expected);
  // Reads the image as int so that the values compare with the int vectors. A parameter's bytes
  // for the four inputs lie together, so the next parameter of input 2 is 4 further on (71, 75,
  // 79); for the eight outputs the step is 8 (1641, 1649, 1657).
  const auto b = [](int pos) { return int(LabProgram[pos]); };
  auto args = [](const DeviceCommand& c, int n) { return std::vector<int>(c.bytes.begin(), c.bytes.begin() + n); };
  // Input 2: gate, loudness, compressor; switched off by their bypass bit alone, the
  // release times and the low boost sharing the byte kept.
  EXPECT_EQ(args(off[6], 4), (std::vector<int>{2, b(75), b(79) | 0x80, b(71)}));
  // The restore sends byte 79 as it stands in the image. The fill made it 44, so the switch-off
  // sends 44 | 128 = 172 and the restore 44 again.
  EXPECT_EQ(args(on[6], 4), (std::vector<int>{2, b(75), b(79), b(71)}));
  EXPECT_EQ(args(off[7], 5), (std::vector<int>{2, b(818) | 0x80, b(822), b(826), b(830)}));
  EXPECT_EQ(args(on[7], 5), (std::vector<int>{2, b(818), b(822), b(826), b(830)}));
  // The compressor command serves both sides, so it opens with a side byte before the channel.
  // That moves the bypass byte from index 2 to index 3.
  EXPECT_EQ(args(off[8], 9), (std::vector<int>{0, 2, b(794), b(798) | 0x80, b(790), b(802), b(806), b(810), b(814)}));
  EXPECT_EQ(on[8].bytes[3], b(798));
  // Output 3: limiter and compressor.
  EXPECT_EQ(args(off[12 + 6], 4), (std::vector<int>{3, b(1649), b(1657) | 0x80, b(1641)}));
  EXPECT_EQ(args(on[12 + 6], 4), (std::vector<int>{3, b(1649), b(1657), b(1641)}));
  EXPECT_EQ(args(off[12 + 7], 9), (std::vector<int>{1, 3, b(1593), b(1601) | 0x80, b(1585), b(1609), b(1617), b(1625), 0}));
  // A model without counts: no loop.
  LabDevice.ModelType = 30;
  EXPECT_TRUE(BypassCommands(4, {true, false, false}, 0, false).empty());
}

// The three flags are dynamics, IIR and FIR. For a measurement the dynamics and the IIR start
// ticked, and the FIR joins them where the mode has a FIR switch: input modes 2 and 3, output mode
// 3. For a verification just the dynamics start ticked and the FIR option is hidden, even in mode
// 3. An unknown mode such as 9 leaves firShown without a value, which differs from false.
TEST_F(Switching, OptionDefaults) {
  struct Case {
    int channel, mode, dialogMode;
    ProcessChoice on;
    std::optional<bool> firShown;
  } cases[] = {
      {0, 0, 0, {true, true, false}, false},  {0, 2, 0, {true, true, true}, true},
      {0, 3, 1, {true, false, false}, false}, {6, 1, 1, {true, false, false}, false},
      {6, 2, 0, {true, true, false}, false},  {6, 3, 0, {true, true, true}, true},
      {1, 9, 0, {true, true, false}, std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.channel < 4)
      LabProgram.InpEqMode(c.channel) = std::uint8_t(c.mode);
    else
      LabProgram.OutXoverMode(c.channel - 4) = std::uint8_t(c.mode);
    const OptionDefaults d = DefaultProcessOptions(c.channel, c.dialogMode);
    EXPECT_EQ(d.on, c.on) << c.channel << "/" << c.mode << "/" << c.dialogMode;
    EXPECT_EQ(d.firShown, c.firShown) << c.channel << "/" << c.mode << "/" << c.dialogMode;
  }
}

// PeakDb() turns a linear peak into whole decibels: 0.5 is 20 * log10(0.5) = -6.02, given as -6.
// The meter covers the 40 dB below full scale at 150 twips per dB, so -12 dBfs is (-12 + 40) * 150
// = 4200 twips and 0 dBfs is 6000. At -40 itself the bar is already hidden.
TEST(MeasureLevels, PeakAndMeter) {
  EXPECT_EQ(PeakDb(1.0), 0);
  EXPECT_EQ(PeakDb(0.5), -6);
  EXPECT_EQ(PeakDb(1e-6), -120);
  EXPECT_EQ(PeakDb(0.0), -120);  // read as the floor, not an error
  struct Case {
    double level;
    bool shown;
    int twips;
    const char* text;
  } cases[] = {{-40.0, false, 0, "<-40 dBfs"}, {-40.04, false, 0, "<-40 dBfs"}, {-39.0, true, 150, "-39 dBfs"},
               {-12.0, true, 4200, "-12 dBfs"}, {0.0, true, 6000, "0 dBfs"}};
  for (const Case& c : cases) {
    const MicLevel m = MicLevelFor(c.level);
    EXPECT_EQ(m.shown, c.shown) << c.level;
    // The width has no meaning while the bar is hidden, so it is left unchecked then.
    if (c.shown) {
      EXPECT_EQ(m.twips, c.twips) << c.level;
    }
    EXPECT_EQ(m.text, QString::fromLatin1(c.text)) << c.level;
  }
}

// One run of the measurement dialog to the end given by `finish`.
struct ExitCase {
  const char* name;
  // Runs after Start() and one Tick(), with the processes already switched off. It may change run
  // and the store callback, because the loop sets both up afresh for the next case.
  std::function<void(MeasureDialog&, ScriptedRun&)> finish;
  const char* box;   // the message shown last ("" none)
  int restores;      // restore lists sent after the switch-off
  // Whether MeasureCompleted ends at -1, the value the dialog leaves after a successful run.
  bool completed;
  bool stopped;      // Stop() came before the restore
};

TEST_F(Switching, EveryExitPathStopsTheRunAndRestores) {
  LabChannel = 2;
  LabProgram.InpEqMode(2) = 3;
  const ProcessChoice all{true, true, true};
  // The length of one switch-off list, which the restore list shares: 28 dynamics commands plus
  // IIR and FIR for an input in mode 3, so 30. The frame counts below are multiples of it: 60
  // after one restore, 90 after the two expected when the store fails.
  const std::size_t n = BypassCommands(2, all, 0, false).size();
  const ExitCase cases[] = {
      {"done", [](MeasureDialog& d, ScriptedRun& r) { r.state = kRunDone; d.Tick(); }, "", 1, true, true},
      {"store failure",
       [this](MeasureDialog& d, ScriptedRun& r) {
         storeAnswer = QStringLiteral("");
         r.state = kRunDone;
         d.Tick();
       },
       "Error", 2, false, true},
      {"conversion throws",
       [](MeasureDialog& d, ScriptedRun& r) {
         // Replaces the callback for this one case. The exception has to be caught inside Tick(),
         // since the dialog must still restore, report and close.
         MeasureStore.SaveMyIr = [](const QString&, const std::vector<double>&) -> QString {
           throw std::runtime_error("conversion");
         };
         r.state = kRunDone;
         d.Tick();
       },
       "timeout, error:4", 1, false, true},
      {"empty IR",
       [](MeasureDialog& d, ScriptedRun& r) {
         r.ir.clear();
         r.state = kRunDone;
         d.Tick();
       },
       "timeout, error:3", 1, false, true},
      {"failed run", [](MeasureDialog& d, ScriptedRun& r) { r.state = kRunFailed; d.Tick(); }, "The input clipped.", 1,
       false, true},
      {"property fails", [](MeasureDialog& d, ScriptedRun& r) { r.throwOnState = true; d.Tick(); }, "timeout, error:0",
       1, false, true},
      {"time-out", [](MeasureDialog& d, ScriptedRun&) { d.TimeOut(); }, "timeout", 1, false, true},
      {"close box", [](MeasureDialog& d, ScriptedRun&) { d.CloseRequested(); }, "", 1, false, true},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case because the checks below count frames from index 0. The
    // boxes are reset for the same reason.
    host_->relayed.clear();
    gui_.Reset();
    storeAnswer = QString();
    // Installed again in each round, because the case whose conversion throws leaves its own
    // callback behind.
    MeasureStore.SaveMyIr = [this](const QString& name, const std::vector<double>&) {
      return storeAnswer.isNull() ? name : storeAnswer;
    };
    run = ScriptedRun{};
    // Assigning a fresh ScriptedRun also dropped the log pointer set in SetUp(); without it
    // relayedAtStop could not be compared with n.
    run.relayLog = &host_->relayed;
    MeasureCompleted = 0;
    DialogMode = 0;
    label.clear();
    MeasureDialog d(&run);
    d.Load();
    ASSERT_EQ(d.ProcessOptions, all);
    d.Start();
    ASSERT_EQ(run.starts, 1);
    EXPECT_EQ(host_->relayed.size(), n);
    EXPECT_TRUE(d.face.polling && d.face.timing && !d.face.startEnabled);
    d.Tick();  // playing
    // An answer is queued just for the cases that name a message; for the others the box list has
    // to stay empty.
    if (*c.box) Answer();
    c.finish(d, run);
    EXPECT_TRUE(d.face.closed);
    EXPECT_FALSE(d.face.polling || d.face.timing);
    EXPECT_EQ(host_->relayed.size(), n * std::size_t(1 + c.restores));
    // The lists follow one another without a gap: frames 0 to n - 1 are the switch-off, the first
    // restore starts at n and a second one at 2 * n.
    for (int k = 0; k < c.restores; ++k) ExpectRestoreFrom(n * std::size_t(1 + k), 2, all);
    EXPECT_EQ(MeasureCompleted == -1, c.completed);
    EXPECT_EQ(label, c.completed ? QStringLiteral("tmpIRMis *") : QString());
    if (c.stopped) {
      // At the moment of Stop() just the n switch-off frames had gone out, so the restore came
      // later. The other order would bring the processes back while the sweep is still sounding.
      EXPECT_EQ(run.relayedAtStop, n);
    }
    ASSERT_EQ(gui_.Boxes().empty(), !*c.box);
    if (*c.box) {
      EXPECT_EQ(gui_.Boxes().back().text, QString::fromLatin1(c.box));
    }
  }
}

// The switch-off goes out before the sound card is asked to start, so a refusal has to undo it.
// Verification starts with the IIR unticked; toggling option 1 adds it, and the list becomes 28
// dynamics commands plus one IIR command.
TEST_F(Switching, RefusedStartRestoresAndVerifyForcesTheFiltersOn) {
  LabChannel = 1;
  LabProgram.InpEqMode(1) = 1;
  DialogMode = 1;
  run.startAnswer = QStringLiteral("No sound device number 0.");
  MeasureDialog d(&run);
  d.Load();
  EXPECT_EQ(d.ProcessOptions, (ProcessChoice{true, false, false}));
  EXPECT_FALSE(d.face.optionShown[2]);
  d.ToggleOption(1);
  Answer();
  d.Start();
  const std::size_t n = BypassCommands(1, {true, true, false}, 1, false).size();
  ASSERT_EQ(host_->relayed.size(), 2 * n);
  // The filter commands come after the dynamics, so the IIR frame is the last of the switch-off.
  // Input 1 in mode 1 uses bit 1 + 4 = 5, and the value 0 clears the bypass, where a measurement
  // would send 1.
  const QByteArray iir = host_->relayed[n - 1];
  EXPECT_EQ((std::vector<int>{std::uint8_t(iir[3]), iir[4], iir[5], iir[6]}), (std::vector<int>{8, 0, 5, 0}));
  ExpectRestoreFrom(n, 1, {true, true, false}, 1);
  EXPECT_EQ(gui_.Boxes().back().text, run.startAnswer);
  EXPECT_EQ(gui_.Boxes().back().title, QStringLiteral("MEASURE"));
  EXPECT_TRUE(d.face.closed);
  EXPECT_EQ(MeasureCompleted, 0);
}

// In dialog mode 1 the impulse response must arrive in VerifyRawIr sample for sample, and the run
// still counts as completed.
TEST_F(Switching, VerifyRunKeepsTheRawIr) {
  LabChannel = 5;
  DialogMode = 1;
  MeasureDialog d(&run);
  d.Load();
  d.Start();
  run.ir = {1, 2, 3};
  run.state = kRunDone;
  d.Tick();
  EXPECT_EQ(lab::VerifyRawIr, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(MeasureCompleted, -1);
}

TEST_F(Switching, UnansweredSwitchOffAbortsBeforeTheSweep) {
  LabChannel = 4;
  // Indexes count from 0 over the relayed frames, so 5 is the sixth frame, the compressor of input
  // 1.
  host_->unanswered = {5};
  Answer();
  MeasureDialog d(&run);
  d.Load();
  d.Start();
  EXPECT_EQ(run.starts, 0);
  EXPECT_TRUE(d.face.closed);
  // Six went out (the sixth unanswered); the same six come back.
  ASSERT_EQ(host_->relayed.size(), 12u);
  const auto on = BypassCommands(4, d.ProcessOptions, 0, true);
  // Just the first six commands of the full restore list are due, in the same order as the
  // switch-off; the rest of the processes were not touched.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(std::uint8_t(host_->relayed[6 + i][3]), on[i].command);
  EXPECT_TRUE(gui_.Boxes().back().text.contains(QStringLiteral("nothing was measured")));
}

// START on a device Dravik has off line sends nothing and says so: no switch-off, no
// restore of processes never switched, no sweep; a second START once it is back runs.
TEST_F(Switching, StartOnADeviceOffLineSaysSoAndSendsNothing) {
  ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
  const QString offline = GetLangText(QStringLiteral("StrSweepOffline"));
  // Makes sure the text was really found. Otherwise the comparisons below could match two equally
  // missing strings.
  ASSERT_TRUE(offline.startsWith(QStringLiteral("The device is not on line")));
  LabChannel = 5;
  // Changed after SetUp() has connected: the bridge link stays up and just the device behind it is
  // off line.
  host_->online = false;
  Answer(2);
  MeasureDialog measure(&run);
  measure.Load();
  measure.Start();
  EXPECT_TRUE(measure.face.closed);
  MicTestDialog mic(&run);
  mic.Load();
  mic.Start();
  EXPECT_FALSE(mic.face.polling);
  // One query for each START, so the state is asked anew and not remembered from the dialog
  // before.
  EXPECT_EQ(host_->onlineQueries, 2);
  EXPECT_TRUE(host_->relayed.empty());
  EXPECT_EQ(run.starts + run.micStarts, 0);
  ASSERT_EQ(gui_.Boxes().size(), 2u);
  EXPECT_EQ(gui_.Boxes()[0].text, offline);
  EXPECT_EQ(gui_.Boxes()[0].title, QStringLiteral("MEASURE"));
  EXPECT_EQ(gui_.Boxes()[1].text, offline);
  EXPECT_EQ(gui_.Boxes()[1].title, QStringLiteral("MIC TEST"));
  // Its close sends nothing back either.
  mic.CloseButton();
  EXPECT_TRUE(host_->relayed.empty());

  host_->online = true;
  MicTestDialog again(&run);
  again.Load();
  again.Start();
  EXPECT_EQ(run.micStarts, 1);
  EXPECT_EQ(host_->relayed.size(), BypassCommands(5, again.ProcessOptions, 0, false).size());
}

TEST_F(Switching, AFailedRestoreIsToldAndNeverSuccess) {
  LabChannel = 4;
  MeasureDialog d(&run);
  d.Load();
  d.Start();
  const std::size_t n = host_->relayed.size();
  // The restore begins at frame n, so n + 3 is its fourth command, the gate of input 1. The sweep
  // itself went well, yet nothing may be stored and MeasureCompleted stays 0, because the device
  // may be left with its protection off.
  host_->unanswered = {n + 3};
  Answer();
  run.state = kRunDone;
  d.Tick();
  EXPECT_EQ(MeasureCompleted, 0);
  EXPECT_TRUE(stored.empty());
  EXPECT_TRUE(gui_.Boxes().back().text.contains(QStringLiteral("may still be switched off")));
  EXPECT_TRUE(gui_.Boxes().back().text.contains(QStringLiteral("limiters")));
}

TEST_F(Switching, LinkLostStopsTheSweepAndSaysWhatStaysOff) {
  LabChannel = 0;
  MeasureDialog d(&run);
  d.Load();
  d.Start();
  const std::size_t n = host_->relayed.size();
  // With the link gone no restore can be sent, so the frame count stays at n. The sound run must
  // be stopped all the same, and the message has to name what remains switched off on channel 0,
  // IN A.
  BridgeConnected = 0;
  Answer();
  d.Tick();
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(host_->relayed.size(), n);
  EXPECT_TRUE(d.face.closed);
  const QString t = gui_.Boxes().back().text;
  EXPECT_TRUE(t.contains(QStringLiteral("link to Dravik was lost")) && t.contains(QStringLiteral("IIR filters of IN A")))
      << t.toStdString();
}

TEST_F(Switching, DialogGoneMidRunRestores) {
  LabChannel = 0;
  std::size_t n = 0;
  {
    MeasureDialog d(&run);
    d.Load();
    d.Start();
    n = host_->relayed.size();
  }
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(host_->relayed.size(), 2 * n);
  ExpectRestoreFrom(n, 0, {true, true, false});
}

TEST_F(Switching, MicTestStaysOpenAndItsCloseButtonSendsNothing) {
  LabChannel = 2;
  LabProgram.InpEqMode(2) = 2;
  // Left over as if a verification came before. Load() must set it back to 0, otherwise the
  // options would start as for a verification, with the filters unticked.
  DialogMode = 1;
  MicTestDialog d(&run);
  d.Load();
  EXPECT_EQ(DialogMode, 0);
  EXPECT_EQ(d.ProcessOptions, (ProcessChoice{true, true, true}));
  d.Start();
  const std::size_t n = host_->relayed.size();
  EXPECT_EQ(run.micStarts, 1);
  EXPECT_EQ(run.sweep, SweepPath());
  EXPECT_FALSE(d.face.buttonsEnabled);
  // 8.686 is 20 / ln(10), so this linear peak reads as -12 dB and the bar as (-12 + 40) * 150 =
  // 4200 twips.
  run.peak = std::exp(-12 / 8.686);
  d.Tick();
  EXPECT_EQ(d.face.peak, QStringLiteral("-12 dBfs"));
  EXPECT_TRUE(d.face.meterShown);
  EXPECT_EQ(d.face.meterTwips, 4200);
  run.peak = 1e-6;
  d.Tick();
  EXPECT_EQ(d.face.peak, QStringLiteral("<-40 dBfs"));
  EXPECT_FALSE(d.face.meterShown);
  // The test has ended by itself: the dialog restores and reports success but stays open, ready
  // for another START.
  run.micRunning = 0;
  d.Tick();
  EXPECT_FALSE(d.face.closed);
  EXPECT_TRUE(d.face.buttonsEnabled);
  EXPECT_EQ(d.face.startCaption, QStringLiteral("t7"));
  EXPECT_EQ(MeasureCompleted, -1);
  ASSERT_EQ(host_->relayed.size(), 2 * n);
  ExpectRestoreFrom(n, 2, {true, true, true});
  // A second test, then the close button while idle: nothing more goes out.
  d.Start();
  run.micRunning = 0;
  d.Tick();
  const std::size_t after = host_->relayed.size();
  // Two tests, each with a switch-off and a restore of n frames.
  EXPECT_EQ(after, 4 * n);
  d.CloseButton();
  EXPECT_TRUE(d.face.closed);
  EXPECT_EQ(host_->relayed.size(), after);
  EXPECT_TRUE(gui_.Boxes().empty());
}

TEST_F(Switching, MicTestTimeOutAndCloseBoxRestore) {
  LabChannel = 7;
  // Path 0 ends by time-out with a message, path 1 by the close box without one. Unlike a test
  // that runs to its end, both close the dialog, after one stop and one full restore.
  for (int path = 0; path < 2; ++path) {
    host_->relayed.clear();
    run = ScriptedRun{};
    MicTestDialog d(&run);
    d.Load();
    d.Start();
    const std::size_t n = host_->relayed.size();
    if (path == 0) {
      Answer();
      d.TimeOut();
      EXPECT_EQ(gui_.Boxes().back().text, QStringLiteral("timeout"));
      EXPECT_EQ(gui_.Boxes().back().title, QStringLiteral("MIC TEST"));
    } else {
      d.CloseRequested();
    }
    EXPECT_EQ(run.stops, 1);
    EXPECT_TRUE(d.face.closed);
    EXPECT_EQ(host_->relayed.size(), 2 * n);
    ExpectRestoreFrom(n, 7, d.ProcessOptions);
  }
}

// The sound-card layer's own measurement object on the simulated card, the device lost in
// the middle of the test: the dialog tells why, restores the processes and stays open.
TEST_F(Switching, AMicTestWhoseDeviceIsLostSaysSoAndRestores) {
  LabChannel = 2;
  LabProgram.InpEqMode(2) = 2;
  InstallFolder = testing_support::BinDir();
  audio::SimOptions card;
  card.loseBlock = 40;
  // Paces the simulated blocks like a real card, so the loss at block 40 falls while the dialog is
  // polling.
  card.realTime = true;
  audio::BackendList backends;
  backends.push_back(std::make_unique<audio::SimulatedDuplexDevice>(card));
  // The driver list, the measurement, its adapter and the dialog refer to one another in this
  // order. Being locals they are destroyed in reverse, so the dialog goes first.
  audio::AsioDriverList drivers(std::move(backends));
  audio::AsioMeasurement meter(&drivers);
  AsioMeasurementDevice device(meter);
  MicTestDialog d(&device);
  d.Load();
  d.Start();
  ASSERT_TRUE(d.face.polling);
  const std::size_t n = host_->relayed.size();
  // With n at 0 the later comparison with 2 * n would hold without a single frame sent.
  ASSERT_GT(n, 0u);
  Answer();
  QElapsedTimer t;
  t.start();
  // There is no running timer here, so the loop calls Tick() itself. The 20 second limit keeps a
  // loss that goes unnoticed from hanging the test.
  while (d.face.polling && t.elapsed() < 20000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    d.Tick();
  }
  ASSERT_FALSE(d.face.polling);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  // The message is a template whose placeholder gets filled in, so just the part before the first
  // percent sign can be compared.
  EXPECT_TRUE(gui_.Boxes().back().text.startsWith(audio::Texts().deviceLost.section(QLatin1Char('%'), 0, 0)))
      << gui_.Boxes().back().text.toStdString();
  EXPECT_EQ(gui_.Boxes().back().title, QStringLiteral("MIC TEST"));
  EXPECT_EQ(MeasureCompleted, 0);
  EXPECT_FALSE(d.face.closed);
  EXPECT_TRUE(d.face.buttonsEnabled);
  EXPECT_FALSE(d.face.progressShown);
  ASSERT_EQ(host_->relayed.size(), 2 * n);
  ExpectRestoreFrom(n, 2, {true, true, true});
}

}  // namespace
