// The measurement dialog's ways out against a device of the emulator behind Dravik's
// bridge server: the lab's logic on a thread of its own (as the lab program would block
// in each relay), the sound card scripted. After every way out the device's program
// bytes are the lab image again, sent by the lab or, when it cannot, by Dravik; only
// with nothing able to reach the device do they stay off, and the lab says which.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "measure_e2e_fixture.h"
#include "blocks/blocks_fixture.h"
#include "devices/lab_processes.h"
#include "lab/measure/measure_dialog.h"
#include "lab/measure/measure_fakes.h"
#include "lab/measure/mic_test.h"
#include "lab/shell/bridge_link.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/lab_language.h"
#include "measure_side.h"
#include "platform/bridge/bridge_client.h"
#include "platform/fileio/file_io.h"
#include "shell/bridge_server.h"
#include "shell/commands.h"
#include "shell/hooks.h"
#include "shell/lab_start.h"
#include "shell/state.h"
#include "support/hook_fake.h"
#include "support/support.h"
#include "ui/language/language.h"

// From lab/files/state_files.h, whose lab globals clash with Dravik's state here.
namespace lab::files {
QString TmpPath(const QString& fileName);
}

namespace {

using lab::measure::MeasureDialog;
using measure_testing::ScriptedRun;

struct ExitPath {
  const char* name;
  // Runs after the start and one tick of playing; may script the sound card first.
  std::function<void(MeasureDialog&, ScriptedRun&)> finish;
  const char* box;  // "" no message
  bool completed;
};

// The measurement dialog's START as the lab; true when the dialog closed at once.
class MeasureStart : public MeasureExitPaths {
 protected:
  bool StartAsLab(ScriptedRun& run) {
    bool closed = false;
    AsLab([&] {
      MeasureDialog d(&run);
      d.Load();
      d.Start();
      closed = d.face.closed;
    });
    return closed;
  }
};

TEST_F(MeasureExitPaths, EveryWayOutLeavesTheLabImageInTheDevice) {
  SetMode(2, 3);
  const ExitPath paths[] = {
      {"success", [](MeasureDialog& d, ScriptedRun& r) { r.state = 3, d.Tick(); }, "", true},
      {"refusal", nullptr, "No sound device number 0.", false},
      {"store failure",
       [](MeasureDialog& d, ScriptedRun& r) {
         lab::measure::MeasureStore.SaveMyIr = [](const QString&, const std::vector<double>&) { return QString(); };
         r.state = 3, d.Tick();
       },
       "Error", false},
      {"store failure on a full disk",
       [](MeasureDialog& d, ScriptedRun& r) {
         // Ir.tmp's write fails as the disk would: the box says so, not only "Error".
         lab::measure::MeasureStore.SaveMyIr = [](const QString&, const std::vector<double>&) {
           fileio::TestWriteFaults.FailAfterBytes = 0;
           const std::uint8_t byte[1] = {0};
           fileio::WriteFileAtomic(lab::files::TmpPath("Ir.tmp"), byte);
           fileio::TestWriteFaults = {};
           return QString();
         };
         r.state = 3, d.Tick();
       },
       "Ir.tmp\r\nReason: ", false},
      {"failed run", [](MeasureDialog& d, ScriptedRun& r) { r.state = 4, d.Tick(); }, "The input clipped.", false},
      {"time-out", [](MeasureDialog& d, ScriptedRun&) { d.TimeOut(); }, "timeout", false},
      {"close box", [](MeasureDialog& d, ScriptedRun&) { d.CloseRequested(); }, "", false},
      {"conversion throws",
       [](MeasureDialog& d, ScriptedRun& r) {
         lab::measure::MeasureStore.SaveMyIr = [](const QString&, const std::vector<double>&) -> QString {
           throw std::runtime_error("conversion");
         };
         r.state = 3, d.Tick();
       },
       "timeout, error:4", false},
      // The lab's side of the link goes: Dravik sees it and sends its own image back.
      {"link cut", [](MeasureDialog& d, ScriptedRun&) { lab::DisconnectBridge(), d.Tick(); }, "link to Dravik was lost",
       false},
  };
  HandOver(2);
  const Bytes image = ProgramBytes();
  for (const ExitPath& p : paths) {
    SCOPED_TRACE(p.name);
    measure_side::SetDialogMode(0);
    MeasureCompleted = 0;
    lab::measure::MeasureStore.SaveMyIr = [](const QString& name, const std::vector<double>&) { return name; };
    ScriptedRun run;
    if (!p.finish) run.startAnswer = QString::fromLatin1(p.box);
    if (*p.box) testing_support::TestGui().Expect(gui::Answer::Ok);
    Bytes during;
    std::uint8_t gate = 0, limiter = 0, eqBits = 0, firBits = 0;
    bool closed = false;
    AsLab([&] {
      MeasureDialog d(&run);
      d.Load();
      d.Start();
      during = ProgramBytes();
      gate = Device(prg::InpGateRelease, 1);
      limiter = Device(prg::OutLimRelease, 7);
      eqBits = Device(prg::InpEqBypass);
      firBits = Device(prg::InpFirBypass);
      if (p.finish) {
        d.Tick();
        p.finish(d, run);
      }
      closed = d.face.closed;
    });
    ASSERT_TRUE(connected);
    EXPECT_TRUE(closed);
    // While the sweep could play: every channel's dynamics bypassed, the lab input's
    // section (mode 3: bit ch + 4) and FIR bypassed.
    if (p.finish) {
      // Only the bypass bit: the release times sharing the byte stay the user's.
      EXPECT_EQ(gate, 0x80 | 20);
      EXPECT_EQ(limiter, 0x80 | 30);
      EXPECT_EQ(eqBits, 1 << 6);
      EXPECT_EQ(firBits, 1 << 2);
    }
    EXPECT_GE(run.stops, p.finish ? 1 : 0);
    EXPECT_EQ(MeasureCompleted == -1, p.completed);
    const auto& boxes = testing_support::TestGui().Boxes();
    if (*p.box) {
      ASSERT_FALSE(boxes.empty());
      EXPECT_TRUE(boxes.back().text.contains(QString::fromLatin1(p.box))) << boxes.back().text.toStdString();
    }
    EXPECT_EQ(ProgramBytes(), image);
    EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
    testing_support::TestGui().Reset();
  }
}

// Dravik closed (Yes to its exit question) while the sweep plays: it sends the device's
// own values back before it lets the device go, and the lab, seeing the bridge gone,
// stops its sweep.
TEST_F(MeasureExitPaths, DravikClosedDuringASweepGivesTheDeviceBack) {
  SetMode(2, 3);
  HandOver(2);
  const Bytes image = ProgramBytes();
  testing_support::TestGui().Expect(gui::Answer::Yes);
  testing_support::TestGui().Expect(gui::Answer::Ok);
  ScriptedRun run;
  Bytes during;
  bool exited = false, closed = false;
  AsLab([&] {
    MeasureDialog d(&run);
    d.Load();
    d.Start();
    d.Tick();
    during = ProgramBytes();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
          exited = shell::ExitProgram();
          shell::StopBridgeServer();
        },
        Qt::BlockingQueuedConnection);
    // The lab's window loop sees its socket close (this thread has none).
    measure_side::NoticeServerGone();
    d.Tick();
    closed = d.face.closed;
  });
  ASSERT_TRUE(connected);
  EXPECT_TRUE(exited);
  EXPECT_NE(during, image);
  EXPECT_TRUE(closed);
  EXPECT_GE(run.stops, 1);
  EXPECT_EQ(ProgramBytes(), image);
  const auto& boxes = testing_support::TestGui().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("link to Dravik was lost"))) << boxes.back().text.toStdString();
}

// The lab goes while the device cannot be reached either: nothing can send, and the lab
// names what stays off.
TEST_F(MeasureExitPaths, WithNoWayToSendTheLabNamesWhatStaysOff) {
  HandOver(5);
  TransportTimeScale = 0.1;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  testing_support::TestGui().Expect(gui::Answer::Ok);
  ScriptedRun run;
  Bytes during;
  AsLab([&] {
    MeasureDialog d(&run);
    d.Load();
    d.Start();
    during = ProgramBytes();
    emu.InjectFault(ep_, emulator::Fault::Silent, 1000);
    lab::DisconnectBridge();
    d.Tick();
  });
  ASSERT_TRUE(connected);
  QElapsedTimer t;
  t.start();
  // Dravik's own restore meets the silent device too and drops it; the blocks stay owed.
  while (DeviceTable[kSlot].Connected == -1 && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  emu.ClearFaults();
  EXPECT_EQ(ProgramBytes(), during);
  EXPECT_GT(devices::LabProcessesLeftChanged(kSlot), 0);
  QString text;
  // Dravik tells of the lost device as well.
  for (const auto& b : testing_support::TestGui().Boxes())
    if (b.text.contains(QStringLiteral("link to Dravik was lost"))) text = b.text;
  for (const char* part : {"stay switched off", "noise gates, loudness filters, compressors and limiters",
                           "IIR filters of OUT 2"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << ": " << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("FIR")));
}

TEST_F(MeasureExitPaths, WhatTheDeviceHoldsDuringARun) {
  struct Case {
    int channel, mode, dialogMode;
    bool iir;
    // Device EQ and FIR bypass bytes of the channel's side during the run.
    int eqBits, firBits;
  } cases[] = {
      {1, 1, 0, true, 1 << 5, 0},  // EQ mode 1: bit ch + 4, no FIR
      {0, 2, 1, true, 0, 0},       // verify: the filters are forced on
      {5, 2, 0, true, 1 << 1, 0},  // mode-2 output: its crossover FIR is never bypassed
      {9, 3, 0, true, 1 << 5, 1 << 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.channel << " mode " << c.mode);
    SetMode(c.channel, c.mode);
    // Verify starts from filters that are bypassed in the image.
    if (c.dialogMode == 1) Set(prg::InpEqBypass, 0, 1);
    HandOver(std::int16_t(c.channel));
    const Bytes image = ProgramBytes();
    emu.ClearLog();
    ScriptedRun run;
    int eq = -1, fir = -1;
    AsLab([&] {
      measure_side::SetDialogMode(c.dialogMode);
      MeasureDialog d(&run);
      d.Load();
      if (c.iir != d.ProcessOptions[1]) d.ToggleOption(1);
      d.Start();
      const bool in = c.channel < 4;
      eq = Device(in ? prg::InpEqBypass : prg::OutEqBypass);
      fir = Device(in ? prg::InpFirBypass : prg::OutFirBypass);
      d.CloseRequested();
    });
    EXPECT_EQ(eq, c.eqBits);
    EXPECT_EQ(fir, c.firBits);
    if (c.mode == 2 && c.channel >= 4) {
      EXPECT_EQ(emu.FrameCount(ep_, 33), 0u);
    }
    EXPECT_EQ(ProgramBytes(), image);
    Set(prg::InpEqBypass, 0, 0);
  }
}

TEST_F(MeasureStart, AnUnansweredSwitchOffStopsBeforeTheSweep) {
  // The fourth command is answered with noise (the device stays on line and takes the
  // restore), or not at all (Dravik drops the device: what went out stays off, and the
  // user is told so).
  const struct {
    emulator::Fault fault;
    bool restored;
    int boxes;  // Dravik tells of the lost device as well
  } cases[] = {{emulator::Fault::Garbage, true, 1}, {emulator::Fault::Silent, false, 2}};
  TransportTimeScale = 0.1;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fault));
    HandOver(4);
    const Bytes image = ProgramBytes();
    ScriptedRun run;
    for (int i = 0; i < c.boxes; ++i) testing_support::TestGui().Expect(gui::Answer::Ok);
    emu.InjectFault(ep_, c.fault, 1, 0, 3);
    EXPECT_TRUE(StartAsLab(run));
    EXPECT_EQ(run.starts, 0);
    ASSERT_FALSE(testing_support::TestGui().Boxes().empty());
    const QString text = testing_support::TestGui().Boxes().back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("nothing was measured")));
    if (c.restored) {
      EXPECT_EQ(ProgramBytes(), image);
      EXPECT_FALSE(text.contains(QStringLiteral("still be switched off")));
    } else {
      EXPECT_NE(ProgramBytes(), image);
      EXPECT_TRUE(text.contains(QStringLiteral("noise gates")));
    }
    testing_support::TestGui().Reset();
    emu.ClearFaults();
  }
}

// START on a device Dravik has off line: the lab asks Dravik first, sends nothing, plays no
// sweep and says the device is off line, not that a restore failed.
TEST_F(MeasureStart, StartOnADeviceOffLineSendsNothingAndSaysSo) {
  ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
  HandOver(5);
  const Bytes image = ProgramBytes();
  Slot(kSlot).Connected = 0;
  emu.ClearLog();
  ScriptedRun run;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  EXPECT_TRUE(StartAsLab(run));
  ASSERT_TRUE(connected);
  EXPECT_EQ(run.starts, 0);
  EXPECT_EQ(emu.FramesReceived(), 0u);
  EXPECT_EQ(ProgramBytes(), image);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, GetLangText(QStringLiteral("StrSweepOffline")));
  EXPECT_TRUE(GetLangText(QStringLiteral("StrSweepOffline")).startsWith(QStringLiteral("The device is not on line")));
}

}  // namespace
