// What the lab switched off on a device that stopped answering comes back once the device
// answers again, through the bridge and the emulator: Dravik keeps each block until that
// device confirmed it, whatever the lab does on another device meanwhile, and a read of
// the device keeps the user's values in the image and the session file.

#include "measure_e2e_fixture.h"

#include "devices/connect.h"
#include "devices/lab_processes.h"
#include "emulator/status.h"
#include "lab/measure/measure_fakes.h"
#include "lab/measure/mic_test.h"
#include "link/image/file_images.h"
#include "link/image/memory_map.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "platform/fileio/file_io.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "programs/state.h"
#include "shell/commands.h"
#include "shell/meter.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

using lab::measure::MeasureDialog;
using lab::measure::MicTestDialog;
using measure_testing::ScriptedRun;

constexpr std::int16_t kSecondSlot = 2;

class LabRestoreLeft : public MeasureExitPaths {
 protected:
  void SetUp() override {
    MeasureExitPaths::SetUp();
    // The lab's output 2 with its PEQ and FIR, so that every kind of block is switched.
    SetMode(5, 3);
    lab::measure::MeasureStore.SaveMyIr = [](const QString& name, const std::vector<double>&) { return name; };
  }

  // A second device of the same model on slot 2, image and device at factory values.
  void AddSecondDevice() {
    emu.Stop();
    ep2_ = emu.AddTcp();
    StartEmulator();
    emulator::Identity id;
    id.modelType = 9;
    id.uniqueId = {1, 2, 3, 4, 5, 6};
    emu.SetIdentity(ep2_, 0, id);
    TcpSlot(kSlot, ep_);
    TcpSlot(kSecondSlot, ep2_);
    DeviceRecord& d = Slot(kSecondSlot);
    d.ModelType = 9;
    d.UniqueId = QStringLiteral("010203040506");
    SetHeaderDefaults(kSecondSlot, 0, 9);
    SetProgramDefaults(kSecondSlot, 0, 9);
    for (std::int16_t ch = 0; ch < 12; ++ch) SetFlatFir(kSecondSlot, ch);
    emu.ClearLog();
  }

  // A Dravik of its own: nothing of the last one's bridge, lab or list.
  void StartDravik() {
    shell::ResetBridgeState();
    BridgePort = shell::StartBridgeServer(33);
    ASSERT_GT(BridgePort, 0);
    shell::Server->SetReplyTimeout(3000);
  }

  // The device stops answering (frames dropped unanswered), and answers again.
  void StopDevice(int ep) { emu.InjectFault(ep, emulator::Fault::Silent, 1 << 20); }
  void ResumeDevices() { emu.ClearFaults(); }

  // The connect window with "Read current settings", on Dravik's thread.
  void Reconnect(std::int16_t slot, int ep) {
    Slot(slot).Connected = 0;
    ASSERT_EQ(TcpLink.Connect(slot, "127.0.0.1", emu.TcpPort(ep), 1000), 0);
    ConnectReadMode = true;
    ASSERT_TRUE(SendConnectDevice(slot));
  }
  void OnDravik(const std::function<void()>& f) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::BlockingQueuedConnection);
  }

  static Bytes ImageBytes(std::int16_t slot) {
    std::array<std::uint8_t, image::kProgramImageSize> b{};
    image::PackProgramBytes(ProgramTable[std::size_t(slot)], b);
    return Bytes(b.begin(), b.end());
  }

  // The lab's microphone test or sweep on its device up to the lab's restore; `during`
  // runs while the test plays, `after` once the lab sent its restore, before it closes.
  void RunTest(bool sweep, const std::function<void()>& during, const std::function<void()>& after) {
    ScriptedRun run;
    AsLab([&] {
      if (sweep) {
        MeasureDialog d(&run);
        d.Load();
        d.Start();
        d.Tick();
        if (during) during();
        run.state = 3;
        d.Tick();
      } else {
        MicTestDialog d(&run);
        d.Load();
        d.Start();
        d.Tick();
        if (during) during();
        run.micRunning = 0;
        d.Tick();
        d.CloseButton();
      }
      if (after) after();
    });
    ASSERT_TRUE(connected);
  }

  int ep2_ = -1;
};

// The image offsets where two program images differ, for a readable failure.
std::vector<int> Differing(const Bytes& a, const Bytes& b) {
  std::vector<int> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(int(i));
  return out;
}

TEST_F(LabRestoreLeft, TheDeviceStoppedDuringATestGetsEveryBlockBackWhenItAnswersAgain) {
  const struct {
    const char* name;
    bool sweep;
    bool resumeBeforeTheLabCloses;
    bool labOnASecondDevice;  // while the first one is away
  } cases[] = {
      {"mic test, resumed before the lab closed", false, true, false},
      {"mic test, resumed after the lab closed", false, false, false},
      {"sweep, resumed before the lab closed", true, true, false},
      {"sweep, resumed after the lab closed", true, false, false},
      {"sweep, the lab on a second device meanwhile", true, false, true},
  };
  TransportTimeScale = 0.1;
  AddSecondDevice();
  const Bytes second = ProgramBytes(ep2_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandOver(5);
    const Bytes before = ProgramBytes();
    ASSERT_EQ(ImageBytes(kSlot), before);
    // The link's "Communication problem" and the lab's word on what stays off.
    for (int i = 0; i < 4; ++i) testing_support::TestGui().Expect(gui::Answer::Ok);
    Bytes switchedOff;
    RunTest(
        c.sweep,
        [&] {
          switchedOff = ProgramBytes();
          StopDevice(ep_);
        },
        [&] {
          if (!c.resumeBeforeTheLabCloses) return;
          ResumeDevices();
          OnDravik([&] { Reconnect(kSlot, ep_); });
        });
    EXPECT_NE(switchedOff, before) << "the test switched the blocks off";
    if (!c.resumeBeforeTheLabCloses) {
      EXPECT_EQ(ProgramBytes(), switchedOff) << "nothing reached the stopped device";
      EXPECT_GT(devices::LabProcessesLeftChanged(kSlot), 0);
      if (c.labOnASecondDevice) {
        HandOver(5, kSecondSlot);
        RunTest(true, nullptr, nullptr);
        EXPECT_EQ(ProgramBytes(ep2_), second) << "the second device's own sweep gave everything back";
        EXPECT_GT(devices::LabProcessesLeftChanged(kSlot), 0) << "the first device's blocks are still owed";
      }
      ResumeDevices();
      Reconnect(kSlot, ep_);
    }
    EXPECT_EQ(ProgramBytes(), before);
    EXPECT_EQ(ImageBytes(kSlot), before) << "the connect's read took the user's values";
    EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
    testing_support::TestGui().Reset();
  }
}

// Dravik killed while the lab switches the processes off or sweeps: the lab says so, and
// the next Dravik, from the list's file, gives the device its own values at its connect.
TEST_F(LabRestoreLeft, DravikKilledDuringARunIsSaidAndTheNextDravikGivesTheDeviceBack) {
  const struct {
    const char* name;
    bool duringTheSweep;
    const char* box;
  } cases[] = {
      {"during the switch-off", false, "while the device's processes were being switched off"},
      {"during the sweep", true, "the sweep is stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartDravik();
    const QString list = work_.filePath(QString::fromLatin1(devices::kLabProcessFile));
    devices::UseLabProcessFile(list);
    HandOver(5);
    const Bytes before = ProgramBytes();
    emu.ClearLog();
    // The switch-off's cut comes once the device took the first input's gate and loudness.
    QTimer cut;
    cut.setInterval(0);
    QObject::connect(&cut, &QTimer::timeout, [&] {
      if (c.duringTheSweep || emu.FrameCount(ep_, CmdSetLoudness) == 0) return;
      cut.stop();
      shell::StopBridgeServer();
    });
    cut.start();
    testing_support::TestGui().Expect(gui::Answer::Ok);
    ScriptedRun run;
    bool closed = false;
    AsLab([&] {
      MeasureDialog d(&run);
      d.Load();
      d.Start();
      if (c.duringTheSweep) {
        d.Tick();
        OnDravik([] { shell::StopBridgeServer(); });
        measure_side::NoticeServerGone();
        d.Tick();
      }
      closed = d.face.closed;
    });
    cut.stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(run.starts, c.duringTheSweep ? 1 : 0);
    const auto& boxes = testing_support::TestGui().Boxes();
    ASSERT_FALSE(boxes.empty());
    for (const char* part : {"link to Dravik was lost", c.box, "next time it connects the device"})
      EXPECT_TRUE(boxes.back().text.contains(QString::fromLatin1(part))) << part << ": " << boxes.back().text.toStdString();
    EXPECT_NE(ProgramBytes(), before) << "nothing gave the device back";
    // The next Dravik.
    StartDravik();
    ASSERT_EQ(devices::UseLabProcessFile(list), devices::LabListFile::Loaded);
    Reconnect(kSlot, ep_);
    EXPECT_EQ(Differing(ProgramBytes(), before), std::vector<int>{});
    EXPECT_EQ(Differing(ImageBytes(kSlot), before), std::vector<int>{});
    EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
    testing_support::TestGui().Reset();
  }
}

// Another device answers in the slot (the user accepts its unique id): nothing the lab
// left on the first one is sent to it, and the first one gets it all when it is back.
TEST_F(LabRestoreLeft, AnotherDeviceInTheSlotGetsNothingOfTheLab) {
  TransportTimeScale = 0.1;
  HandOver(5);
  const Bytes before = ProgramBytes();
  for (int i = 0; i < 4; ++i) testing_support::TestGui().Expect(gui::Answer::Ok);
  RunTest(true, [&] { StopDevice(ep_); }, nullptr);
  testing_support::TestGui().Reset();
  const Bytes left = ProgramBytes();
  const int owed = devices::LabProcessesLeftChanged(kSlot);
  ASSERT_GT(owed, 0);
  ResumeDevices();
  emulator::Identity first;  // the device's own, unique id 0A0B0C0D0E00
  first.modelType = 9;
  emulator::Identity other = first;
  other.uniqueId = {9, 9, 9, 9, 9, 9};
  emu.SetIdentity(ep_, 0, other);
  const Bytes own = ProgramBytes();
  testing_support::TestGui().Expect(gui::Answer::Yes);  // "different unique id": go on
  Reconnect(kSlot, ep_);
  EXPECT_EQ(ProgramBytes(), own);
  EXPECT_EQ(devices::LabProcessesLeftChanged(kSlot), 0);
  EXPECT_EQ(devices::LabProcessesLeftChanged(), owed) << "still the first device's";
  // The first device back (an identity is a device of its own: its memory as the lab left it).
  emu.SetIdentity(ep_, 0, first);
  emu.WriteMemory(ep_, 0, 192, left);
  testing_support::TestGui().Expect(gui::Answer::Yes);
  Reconnect(kSlot, ep_);
  EXPECT_EQ(Differing(ProgramBytes(), before), std::vector<int>{});
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
}

// Dravik closed while a device still has blocks switched off: the box names the device
// and, per channel, what stays off, and says how to put it back.
TEST_F(LabRestoreLeft, ClosingWithBlocksLeftNamesThemPerChannel) {
  TransportTimeScale = 0.1;
  HandOver(5);
  for (int i = 0; i < 4; ++i) testing_support::TestGui().Expect(gui::Answer::Ok);
  RunTest(true, [&] { StopDevice(ep_); }, nullptr);
  testing_support::TestGui().Reset();
  Slot(kSlot).DeviceName = QStringLiteral("STAGE LEFT");
  int ends = 0;
  shell::Hooks.EndProgram = [&] { ++ends; };
  testing_support::TestGui().Expect(gui::Answer::Ok);
  shell::QuitProgram();
  EXPECT_EQ(ends, 1);
  const auto& boxes = testing_support::TestGui().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const QString text = boxes[0].text;
  for (const char* part : {"STAGE LEFT - 127.0.0.1", "Input A: noise gate, loudness filter, compressor",
                           "Input D: noise gate, loudness filter, compressor",
                           "Output 2: limiter, compressor, PEQ, FIR", "Output 8: limiter, compressor",
                           "sends them back the next time it connects the device"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << ": " << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Output 1: limiter, compressor, PEQ")));
}

// Blocks the user had off already are switched "off" by the sweep all the same: the device
// never held them other than the image, so the close box does not name them.
TEST_F(LabRestoreLeft, BlocksTheUserHadOffAreNotNamedAsLeftOff) {
  TransportTimeScale = 0.1;
  Set(prg::InpGateRelease, 1, 0x80 | 20);
  Set(prg::InpLoudLowBoost, 1, 0x80 | 10);
  Set(prg::InpCmpRelease, 1, 0x80 | 40);
  HandOver(5);
  for (int i = 0; i < 4; ++i) testing_support::TestGui().Expect(gui::Answer::Ok);
  RunTest(true, [&] { StopDevice(ep_); }, nullptr);
  testing_support::TestGui().Reset();
  // Gate, loudness and compressor of inputs A, C, D; limiter and compressor of 8 outputs;
  // output 2's PEQ and FIR.
  EXPECT_EQ(devices::LabProcessesLeftChanged(kSlot), 3 * 3 + 8 * 2 + 2);
  testing_support::TestGui().Expect(gui::Answer::Ok);
  shell::QuitProgram();
  const auto& boxes = testing_support::TestGui().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("Input B"))) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Input C: noise gate, loudness filter, compressor")));
}

// The device flags a change of its own during a sweep: the re-read takes that change and
// keeps the user's values of the blocks the sweep switched off, in the image and in the
// session file; after the sweep the device holds the user's values again, and the change.
TEST_F(LabRestoreLeft, AReReadDuringASweepTakesOnlyTheDevicesOwnChange) {
  shell::InstallMeterPoll();
  RECORD_HOOK(devices::Hooks, SetEditorStatus);
  RECORD_HOOK(devices::Hooks, TileChanged);
  HandOver(5);
  Bytes expected = ProgramBytes();
  // The device's own change: input A's gain, and output 1's PEQ bypass bit in the byte
  // whose bit 1 the sweep holds for output 2.
  const int gain = prg::InpGainLow.ImageAt(0, 0), bypass = prg::OutEqBypass.ImageOffset;
  expected[std::size_t(gain)] = std::uint8_t(expected[std::size_t(gain)] + 7);
  expected[std::size_t(bypass)] = std::uint8_t(expected[std::size_t(bypass)] | 0x01);
  Bytes during;
  RunTest(
      true,
      [&] {
        emu.WriteMemory(ep_, 0, 192 + std::uint32_t(gain), {expected[std::size_t(gain)]});
        const std::uint8_t held = ProgramBytes()[std::size_t(bypass)];
        emu.WriteMemory(ep_, 0, 192 + std::uint32_t(bypass), {std::uint8_t(held | 0x01)});
        emu.WithDevice(ep_, [](emulator::Device& d) {
          d.statusScript.notice = 0x02;
          d.statusScript.polls = 1;
        });
        OnDravik([&] {
          shell::MeterTick();
          during = ImageBytes(kSlot);
        });
      },
      nullptr);
  // Taking the change marks output 1's preset modified in the image, as any does.
  Bytes expectedImage = expected;
  const int preset = prg::OutPreset.ImageAt(0, 0);
  expectedImage[std::size_t(preset)] = std::uint8_t(expectedImage[std::size_t(preset)] | 0x02);
  EXPECT_EQ(Differing(during, expectedImage), std::vector<int>{})
      << "the image took the change and kept the switched-off blocks";
  EXPECT_EQ(Differing(ProgramBytes(), expected), std::vector<int>{});
  EXPECT_EQ(Differing(ImageBytes(kSlot), expectedImage), std::vector<int>{});
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
  programs::Hooks.AppFolder = [this] { return work_.path(); };
  programs::SaveSession();
  const fileio::ReadResult file = fileio::ReadWholeFile(work_.filePath(QString::fromLatin1(programs::kSessionProjectFile)));
  ASSERT_TRUE(file.Ok()) << work_.path().toStdString();
  const auto project = programs::ParseProjectFile(file.Bytes);
  ASSERT_TRUE(project);
  const Bytes& block = project->Slots[0].Block;
  EXPECT_EQ(Differing(Bytes(block.begin() + image::kDeviceBlockProgram,
                            block.begin() + image::kDeviceBlockProgram + image::kProgramImageSize),
                      expectedImage),
            std::vector<int>{})
      << "the last session holds the user's values and the change";
}

}  // namespace
