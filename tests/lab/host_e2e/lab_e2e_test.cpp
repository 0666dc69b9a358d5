// End to end on loopback: Dravik's bridge server on the test's thread in front of a
// device of the emulator, the lab's client and upload on a thread of their own, the
// hand-over written by Dravik's writer and read by the lab's reader.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <thread>

#include <signal.h>

#include "as_lab.h"
#include "blocks/blocks_fixture.h"
#include "lab/measure/asio_calls.h"
#include "lab/measure/held_correction.h"
#include "lab/measure/protect.h"
#include "lab/shell/bridge_link.h"
#include "lab/shell/handover.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab_side.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "devices/connect.h"
#include "link/image/file_images.h"
#include "platform/audio/room_table.h"
#include "platform/bridge/bridge_client.h"
#include "shell/bridge_server.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/state.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/transport/transport.h"
#include "platform/gui/boxes_to_front.h"
#include "platform/gui/scripted_gui.h"
#include "ui/language/language.h"
#include "ui/common/tap_code.h"

namespace {

// Records, for every box, whether it was to come to the front (Dravik's; the lab's is
// another program's).
class FrontRecordingGui : public gui::ScriptedGui {
 public:
  gui::Answer MessageBox(const QString& text, const QString& title, gui::Icon icon, gui::Buttons buttons) override {
    toFront.push_back(gui::BoxesComeToFront());
    return ScriptedGui::MessageBox(text, title, icon, buttons);
  }
  std::vector<bool> toFront;
};

// The device as a program of its own, so that it can be stopped or killed while Dravik
// stores into it.
class DeviceProgram {
 public:
  ~DeviceProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(pid_t(process_.processId()), SIGCONT);
    process_.kill();
    process_.waitForFinished(3000);
  }
  bool Start() {
    process_.start(testing_support::BinDir() + QStringLiteral("/dravik-emulator"),
                   {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--model"),
                    QStringLiteral("9"), QStringLiteral("--reply-delay"), QStringLiteral("40")});
    if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) return false;
    const auto m = QRegularExpression(QStringLiteral("^tcp 127\\.0\\.0\\.1:(\\d+)"))
                       .match(QString::fromUtf8(process_.readLine()));
    port_ = std::uint16_t(m.hasMatch() ? m.captured(1).toInt() : 0);
    return port_ != 0;
  }
  std::uint16_t Port() const { return port_; }
  void Signal(int sig) const { ::kill(pid_t(process_.processId()), sig); }
  // Bytes the program has read so far: it reads a frame as soon as one comes.
  qint64 BytesRead() const {
    QFile f(QStringLiteral("/proc/%1/io").arg(process_.processId()));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const auto m = QRegularExpression(QStringLiteral("rchar: (\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
  }

 private:
  QProcess process_;
  std::uint16_t port_ = 0;
};

class LabEndToEnd : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    shell::ResetBridgeState();
    lab_side::Reset();
    ResetHostState();
    lab::ResetHostLinkState();
    ASSERT_TRUE(program_.isValid() && work_.isValid());
    ASSERT_TRUE(QDir(program_.path()).mkpath(QStringLiteral("Bin")));
    ProgramFolder = program_.path();
    AppFolder = work_.path();
    HandoverPath = program_.filePath(QStringLiteral("Bin/bin.ini"));
    BridgePort = shell::StartBridgeServer(33);
    ASSERT_GT(BridgePort, 0);
    shell::Server->SetReplyTimeout(3000);
    MessageTexts.clear();
    for (int i = 0; i < 31; ++i) MessageTexts << QStringLiteral("msg%1").arg(i);
  }
  void TearDown() override {
    lab::ResetHostLinkState();
    shell::ResetBridgeState();
    BridgePort = 0;
    HandoverPath.clear();
    AppFolder.clear();
    ProgramFolder.clear();
    lab_side::Reset();
    ResetHostState();
    BlocksFixture::TearDown();
  }

  // Dravik starts a lab for the channel: token, file, lab link; the lab reads the file.
  void HandOver(std::int16_t channel) {
    shell::LabAccessToken = bridge::NewAccessToken();
    shell::LabAccessSlot = kSlot;
    shell::LabLink = {channel, kSlot};
    SelectedChannel[kSlot] = channel;
    ASSERT_TRUE(shell::WriteLabHandover(kSlot, channel));
    ResetHostState();
    lab_side::SetLabFolder(program_.path());
    ASSERT_TRUE(lab::ReadLabHandover()) << lab::LastHandoverError().toStdString();
  }
  // Runs `body` as the lab on its own thread, connected; the test's thread serves meanwhile.
  void AsLab(const std::function<void()>& body) { lab_e2e::RunAsLab(body, connected); }
  void SetMode(int channel, int mode) {
    const int at = channel < 4 ? prg::InpEqMode.ImageAt(channel, 0) : prg::OutXoverMode.ImageAt(channel - 4, 0);
    if (channel < 4)
      P().InpEqMode(channel) = std::uint8_t(mode);
    else
      P().OutXoverMode(channel - 4) = std::uint8_t(mode);
    emu.WriteMemory(ep_, 0, 192 + std::uint32_t(at), {std::uint8_t(mode)});
  }
  std::int32_t DeviceTap(int channel, int tap) {
    const auto b = emu.ReadMemory(ep_, 0, 8192 + std::uint32_t(channel * 1536 + tap * 3), 3);
    return (b[0] << 16) | (b[1] << 8) | b[2];
  }
  // Band b of the channel in the device: type, frequency, Q code, gain byte.
  struct Band {
    int type, freq, q, gain;
  };
  Band DeviceBand(int channel, int band) {
    const bool in = channel < 4;
    const int c = in ? channel : channel - 4;
    auto at = [&](const ProgramFieldInfo& fi, const ProgramFieldInfo& fo) {
      return int(DeviceByte((in ? fi : fo).ImageAt(c, band)));
    };
    return {at(prg::InpPeqType, prg::OutPeqType),
            at(prg::InpPeqFreqHigh, prg::OutPeqFreqHigh) * 256 + at(prg::InpPeqFreqLow, prg::OutPeqFreqLow),
            at(prg::InpPeqQ, prg::OutPeqQ), at(prg::InpPeqGain, prg::OutPeqGain)};
  }

  QTemporaryDir program_, work_;
  bool connected = false;
};

}  // namespace

TEST_F(LabEndToEnd, DraviksHandoverIsReadWholeAndTheTokenAdmitsTheLab) {
  Slot(kSlot).DeviceName = QStringLiteral("Main PA");
  P().InpEqMode(2) = 3;
  HandOver(2);
  EXPECT_FALSE(QFile::exists(HandoverPath));
  EXPECT_EQ(LabDeviceIndex, kSlot);
  EXPECT_EQ(lab_side::Channel(), 2);
  EXPECT_EQ(LabBridgePort, BridgePort);
  EXPECT_EQ(LabDevice.DeviceName, QStringLiteral("Main PA"));
  EXPECT_EQ(LabDevice.ModelType, 9);
  EXPECT_EQ(LabProgram.InpEqMode(2), 3);
  EXPECT_EQ(LabProgram.InpPeqFreqHigh(1, 5), P().InpPeqFreqHigh(1, 5));
  EXPECT_EQ(LabDeviceFir.Taps[2], F().Taps[2]);
  EXPECT_EQ(LabAccessToken, shell::LabAccessToken);
  AsLab([] {});
  EXPECT_TRUE(connected);
  // Another token is not admitted.
  LabAccessToken = QByteArray(32, 'a');
  AsLab([] {});
  EXPECT_FALSE(connected);
}

TEST_F(LabEndToEnd, RelayedBlockReadAndWritesTheAllowListDecides) {
  HandOver(1);
  const auto program = emu.ReadMemory(ep_, 0, 192, 256);
  bool readFailed = true, writeFailed = true, refusedFailed = false;
  std::array<std::uint8_t, 2049> reply{};
  AsLab([&] {
    // 256 bytes of the current program.
    readFailed = lab::RelayDeviceCommand(LabDeviceIndex, 20, 0, 0, 192, 1, 0, 0, 0, 0);
    reply = lab::DeviceReplyBuffer;
    // Three tap bytes of the lab channel's FIR, and three of the device's header.
    lab::LabPayloadBuffer[0] = 0x12;
    lab::LabPayloadBuffer[1] = 0x34;
    lab::LabPayloadBuffer[2] = 0x56;
    const int taps = 8192 + 1 * 1536;
    writeFailed = lab::RelayDeviceCommand(LabDeviceIndex, 21, std::uint8_t(taps >> 16), std::uint8_t(taps >> 8),
                                          std::uint8_t(taps), 0, 3, 0, 0, 0);
    refusedFailed = lab::RelayDeviceCommand(LabDeviceIndex, 21, 0, 0, 20, 0, 3, 0, 0, 0);
  });
  ASSERT_FALSE(readFailed);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(reply[std::size_t(4 + i)], program[std::size_t(i)]) << i;
  EXPECT_FALSE(writeFailed);
  EXPECT_EQ(DeviceTap(1, 0), 0x123456);
  EXPECT_TRUE(refusedFailed);
  EXPECT_NE(emu.ReadMemory(ep_, 0, 20, 3), (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
}

TEST_F(LabEndToEnd, RequestsOnlineLockAndBypass) {
  SetMode(0, 2);
  HandOver(0);
  bool online = false, lock = false, bypass = false;
  std::int16_t locked = -1;
  AsLab([&] {
    online = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 32, 0, 0);
    lock = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 36, 0, 0);
    locked = lab::ChannelLocked;
    bypass = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, 31, 0, 1);
  });
  EXPECT_TRUE(online);
  EXPECT_EQ(LabDevice.Connected, -1);
  EXPECT_TRUE(lock);
  EXPECT_EQ(locked, 0);
  EXPECT_TRUE(bypass);
  EXPECT_EQ(P().InpFirBypass() & 1, 1);
  EXPECT_EQ(DeviceByte(prg::InpFirBypass.ImageOffset) & 1, 1);
}

TEST_F(LabEndToEnd, TapsAndBandsLandInTheDevice) {
  struct Case {
    int model, channel, mode, firstBand, bands;
    bool fir;
  } cases[] = {
      {1, 0, 0, 0, 27, false}, {1, 1, 1, 7, 20, false}, {1, 2, 2, 0, 13, true}, {1, 3, 3, 7, 6, true},
      {9, 0, 0, 0, 31, false}, {9, 1, 1, 7, 24, false}, {9, 2, 2, 0, 17, true}, {9, 3, 3, 7, 10, true},
      {9, 5, 1, 0, 8, false},  {9, 6, 3, 0, 4, true},
  };
  WarningDontAsk = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " ch " << c.channel << " mode " << c.mode);
    UseModel(std::uint8_t(c.model));
    SetMode(c.channel, c.mode);
    HandOver(std::int16_t(c.channel));
    AeqFirTaps.assign(300, 0.0);
    AeqFirTaps[0] = 1.0 + c.channel / 8.0;
    AeqFirTaps[299] = -0.5;
    AeqIirFreq.clear();
    AeqIirGainCode.clear();
    AeqIirQCode.clear();
    for (int k = 0; k < 40; ++k) {  // more than any range takes
      AeqIirFreq.push_back(100 + 37 * k);
      AeqIirGainCode.push_back(10 + k % 50);
      AeqIirQCode.push_back(k % 100);
    }
    testing_support::TestGui().Expect(gui::Answer::Ok);
    lab::UploadOutcome outcome = lab::UploadOutcome::Failed;
    AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 2); });
    ASSERT_EQ(outcome, lab::UploadOutcome::Done);
    for (int k = 0; k < c.bands; ++k) {
      const Band b = DeviceBand(c.channel, c.firstBand + k);
      ASSERT_EQ(b.freq, 100 + 37 * k) << k;
      ASSERT_EQ(b.gain, 10 + k % 50) << k;
      ASSERT_EQ(b.q, k % 100) << k;
      ASSERT_EQ(b.type, 0) << k;
    }
    if (c.fir) {
      EXPECT_EQ(DeviceTap(c.channel, 0), ui::TapToCode(AeqFirTaps[0]));
      EXPECT_EQ(DeviceTap(c.channel, 299), ui::TapToCode(-0.5));
      EXPECT_EQ(DeviceTap(c.channel, 300), 0);
    }
  }
}

// FIR + IIR whose bells came out as none: the taps reach the device and the channel's bands
// stay byte for byte as they were, or, when unused ones are to be reset, take their bypass
// bit alone; the device ends as Dravik's image says.
TEST_F(LabEndToEnd, FirPlusIirWithoutBellsStoresItsFirAndLeavesTheBands) {
  WarningDontAsk = 1;
  SetMode(2, 2);
  const auto range = lab::GetBandRange(9, 2, 2);
  ASSERT_TRUE(range);
  // Bands the user set before the lab: each with a gain of its own.
  for (int b = 0; b < 31; ++b) {
    P().InpPeqGain(2, b) = std::uint8_t(20 + b);
    emu.WriteMemory(ep_, 0, 192 + std::uint32_t(prg::InpPeqGain.ImageAt(2, b)), {std::uint8_t(20 + b)});
  }
  auto deviceProgram = [&] { return emu.ReadMemory(ep_, 0, 192, image::kProgramImageSize); };
  auto dravikProgram = [&] {
    std::vector<std::uint8_t> out(image::kProgramImageSize);
    image::PackProgramBytes(P(), std::span<std::uint8_t, image::kProgramImageSize>(out));
    return out;
  };
  for (int reset : {0, 1}) {
    SCOPED_TRACE(reset);
    HandOver(2);
    ResetUnusedFilters = std::int16_t(reset);
    AeqFirTaps.assign(200, 0.0);
    AeqFirTaps[0] = 0.75 + 0.125 * reset;
    AeqFirTaps[199] = -0.25;
    AeqIirFreq.clear();
    AeqIirGainCode.clear();
    AeqIirQCode.clear();
    const std::vector<std::uint8_t> before = deviceProgram();
    const std::vector<std::uint8_t> held = dravikProgram();
    testing_support::TestGui().Expect(gui::Answer::Ok);
    lab::UploadOutcome outcome = lab::UploadOutcome::Failed;
    AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 2); });
    ASSERT_EQ(outcome, lab::UploadOutcome::Done);
    EXPECT_EQ(DeviceTap(2, 0), ui::TapToCode(AeqFirTaps[0]));
    EXPECT_EQ(DeviceTap(2, 199), ui::TapToCode(-0.25));
    const std::vector<std::uint8_t> after = deviceProgram(), mirror = dravikProgram();
    for (int b = 0; b < 31; ++b) {
      const int bypass = reset == 1 && b >= range->first && b <= range->last ? 0x80 : 0;
      for (const ProgramFieldInfo* f : {&prg::InpPeqType, &prg::InpPeqFreqHigh, &prg::InpPeqFreqLow, &prg::InpPeqQ})
        EXPECT_EQ(after[std::size_t(f->ImageAt(2, b))], before[std::size_t(f->ImageAt(2, b))]) << b;
      EXPECT_EQ(after[std::size_t(prg::InpPeqGain.ImageAt(2, b))], before[std::size_t(prg::InpPeqGain.ImageAt(2, b))] | bypass)
          << b;
    }
    // Every byte that the store changed, on the device or in Dravik's image, is the same in both.
    for (std::size_t k = 0; k < after.size(); ++k) {
      if (after[k] != before[k] || mirror[k] != held[k]) {
        ASSERT_EQ(after[k], mirror[k]) << "byte " << k;
      }
    }
  }
}

TEST_F(LabEndToEnd, ALinkedPairTakesTheFirAndALockedChannelNothing) {
  UseModel(9);
  SetMode(0, 2);
  SetMode(1, 2);
  Link({0, 1});
  HandOver(0);
  AeqFirTaps = {0.75, 0.25};
  lab::UploadOutcome outcome = lab::UploadOutcome::Failed;
  testing_support::TestGui().Expect(gui::Answer::Ok);
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  EXPECT_EQ(outcome, lab::UploadOutcome::Done);
  EXPECT_EQ(DeviceTap(0, 0), ui::TapToCode(0.75));
  EXPECT_EQ(DeviceTap(1, 1), ui::TapToCode(0.25));

  // Input equalizer locked by the program's lock mask: refused, nothing stored.
  P().ProgramLockMask(1) |= 1 << 7;
  AeqFirTaps = {0.125};
  testing_support::TestGui().Expect(gui::Answer::Ok);
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  EXPECT_EQ(outcome, lab::UploadOutcome::Refused);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, QStringLiteral("msg25"));
  EXPECT_EQ(DeviceTap(0, 0), ui::TapToCode(0.75));
}

TEST_F(LabEndToEnd, AReloadNoticeIsReadAndEchoedAndTheServerGoingEndsTheLab) {
  SetMode(3, 0);
  HandOver(3);
  std::atomic<bool> listening{false};
  bool notified = false;
  int gone = 0;
  lab::OnServerGone = [&] { ++gone; };
  std::atomic<bool> stop{false};
  std::thread lab([&] {
    lab::UseLocalBridge();
    connected = lab::ConnectToServer(LabBridgePort);
    auto* link = dynamic_cast<lab::BridgeClientLink*>(lab::Client.get());
    listening = true;
    while (!stop && lab_side::Connected()) link->Raw().WaitForCommand(50);
  });
  QElapsedTimer t;
  t.start();
  while (!listening && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  while (shell::LabClientConnected == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // A change on the device: Dravik rewrites the file and tells the lab.
  P().InpEqMode(3) = 1;
  ASSERT_TRUE(shell::WriteLabHandover(kSlot, 3));
  notified = shell::NotifyLabClient(kSlot, 0x99, 35, 0, 2);
  EXPECT_TRUE(notified);
  EXPECT_TRUE(lab_side::ReloadRequested());
  EXPECT_TRUE(lab_side::ReloadModeChanged());
  EXPECT_FALSE(lab_side::ReloadBypassChanged());
  EXPECT_EQ(LabProgram.InpEqMode(3), 1);
  EXPECT_FALSE(QFile::exists(HandoverPath));
  shell::StopBridgeServer();
  t.restart();
  while (lab_side::Connected() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  stop = true;
  lab.join();
  for (int i = 0; i < 50 && gone == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(gone, 1);
  lab::ResetHostLinkState();
}

namespace {

using room_table::Kind;

// The simulated room through the correction Dravik's image holds: a run of the lab's
// measurement object on the rig's room, which reads the lab channel back first.
audio::Vec LabMeasure(sound_test::Rig& rig) {
  lab::measure::AsioMeasurementDevice device(*rig.meter, rig.drivers.get());
  int rate = 48000;
  if (!device.MeasureStart(0, 0, 0, rate, 1000, sound_test::Files().sw, sound_test::Files().isw).isEmpty() ||
      rig.Wait() != audio::kMeasureReady)
    return {};
  return device.ImpulseResponse();
}

double Verified(const audio::Vec& raw, const audio::AeqResults& r, const audio::AeqParamSet& p) {
  audio::AeqParamIrWindow w = r.IrWindowResult;
  audio::AeqParamSmoothing sm = p.SmoothMagn, sp = p.SmoothPhase;
  audio::Vec v[12];
  if (raw.empty() || audio::AeqEngine::VerifyEngine(raw, 0, w, sm, sp, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                                    v[8], v[9], v[10], v[11], 48000) != 0)
    return -1;
  return audio::OctaveDeviation(v[2], v[8], r.TargetPostEqMagn, r.MagnCorrResult.AutoMinFreq,
                                r.MagnCorrResult.AutoMaxFreq);
}

// An output in XOVER-IIR + FIR + 4 PEQ.
constexpr std::int16_t kRoomChannel = 6;

}  // namespace

// Measured, corrected at Max Boost 6 with 1/3-octave smoothing, stored and enabled through
// the lab's upload and requests, measured again: the room is heard as predicted, and as
// before once bypassed.
TEST_F(LabEndToEnd, StoredAndEnabledTheRoomIsHeardCorrectedAsPredictedBypassedAsBefore) {
  SetMode(kRoomChannel, 3);
  HandOver(kRoomChannel);
  WarningDontAsk = 1;
  audio::SimOptions o;
  o.room = audio::GenerateDemoRoom();
  o.snrDb = 60;
  sound_test::Rig rig(o);
  for (Kind kind : {Kind::Iir, Kind::FirMagnitude}) {
    SCOPED_TRACE(room_table::KindName(kind));
    audio::Vec before, after, bypassed;
    AsLab([&] { before = LabMeasure(rig); });
    ASSERT_FALSE(before.empty());
    const audio::AeqParamSet p = room_table::Boost6SmoothedSettings(kind);
    auto engine = audio_test::RunSync(p, room_table::TripleOf(before));
    const audio::AeqResults& r = engine->Results();
    const double lo = r.MagnCorrResult.AutoMinFreq, hi = r.MagnCorrResult.AutoMaxFreq;
    const double uncorrected = audio::OctaveDeviation(r.IrCutFreqLin, r.IrCutSmoothMagn, r.TargetPostEqMagn, lo, hi);
    const double predicted = audio::OctaveDeviation(r.IrCutFreqLin, r.IrCutSmoothEqMagn, r.TargetPostEqMagn, lo, hi);
    ASSERT_LT(predicted, uncorrected - 0.3);
    AeqFirTaps = r.AeqFirTaps;
    AeqIirFreq = r.AeqIirFreq;
    AeqIirGainCode = r.AeqIirGainCode;
    AeqIirQCode = r.AeqIirQCode;
    const std::int16_t code = kind == Kind::Iir ? lab::BridgeSetPeqBypass : lab::BridgeSetFirBypass;
    lab::UploadOutcome stored = lab::UploadOutcome::Failed;
    bool enabled = false, bypassedAgain = false;
    testing_support::TestGui().Expect(gui::Answer::Ok);
    AsLab([&] {
      stored = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), kind == Kind::Iir ? 1 : 0);
      enabled = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, code, 0, 0);
      after = LabMeasure(rig);
      bypassedAgain = lab::SendBridgeRequest(LabDeviceIndex, HandoverMarker, code, 0, 1);
      bypassed = LabMeasure(rig);
    });
    ASSERT_EQ(stored, lab::UploadOutcome::Done);
    ASSERT_TRUE(enabled && bypassedAgain);
    EXPECT_NEAR(Verified(after, r, p), predicted, 0.3) << "uncorrected " << uncorrected;
    EXPECT_NEAR(Verified(bypassed, r, p), uncorrected, 0.3) << "predicted " << predicted;
  }
}

// A sweep's switch-off is relayed to the device, not written into the image: the read-back
// says what the device holds all the same, and after the restore what the image says.
TEST_F(LabEndToEnd, TheReadBackFollowsASweepsSwitchOffAndItsRestore) {
  SetMode(kRoomChannel, 3);
  P().OutEqBypass() = 0;
  P().OutFirBypass() = 0;
  P().OutPeqGain(kRoomChannel - 4, 1) = 40;
  HandOver(kRoomChannel);
  std::optional<lab::measure::HeldCorrection> on, off, back;
  AsLab([&] {
    on = lab::measure::ReadHeldCorrection(LabDeviceIndex);
    const lab::measure::ProcessChoice filters{false, true, true};
    for (const auto& c : lab::measure::BypassCommands(kRoomChannel, filters, 0, false))
      lab::measure::SendCheckedCommand(c);
    off = lab::measure::ReadHeldCorrection(LabDeviceIndex);
    for (const auto& c : lab::measure::BypassCommands(kRoomChannel, filters, 0, true))
      lab::measure::SendCheckedCommand(c);
    back = lab::measure::ReadHeldCorrection(LabDeviceIndex);
  });
  ASSERT_TRUE(on && off && back);
  EXPECT_TRUE(on->PeqOn && on->FirOn);
  EXPECT_FALSE(off->PeqOn || off->FirOn);
  EXPECT_TRUE(back->PeqOn && back->FirOn);
  ASSERT_EQ(on->Bands.size(), 4u);
  EXPECT_EQ(on->Bands[1][4], 40);
  EXPECT_EQ(on->Taps.size(), 512u);
  EXPECT_EQ(P().OutEqBypass() & (1 << (kRoomChannel - 4)), 0);
}

// Dravik answers a store with whether the device took every frame of it: the device
// stopped or killed before or during STORE makes it a failure that the lab tells as such
// and that changes nothing of what the lab believes the device holds.
TEST_F(LabEndToEnd, AStoreTheDeviceDidNotTakeIsAFailure) {
  struct Case {
    const char* what;
    int signal;
    bool midway;  // after the store's first frame reached the device
  } cases[] = {
      {"stopped", SIGSTOP, false}, {"killed", SIGKILL, false},
      {"stopped during", SIGSTOP, true}, {"killed during", SIGKILL, true},
  };
  WarningDontAsk = 1;
  // The lab's texts: its boxes are the ones to read here.
  ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
  const QString notTaken = GetLangText(QStringLiteral("StrUploadPartNotTakenSteps"));
  ASSERT_TRUE(notTaken.startsWith(QStringLiteral("The correction was not stored in full")));
  FrontRecordingGui boxes;
  gui::Install(&boxes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes = FrontRecordingGui();
    DeviceProgram device;
    ASSERT_TRUE(device.Start());
    TcpLink.Disconnect(kSlot);
    Slot(kSlot).Connected = -1;
    ASSERT_EQ(TcpLink.Connect(kSlot, "127.0.0.1", device.Port(), 1000), 0);
    ASSERT_EQ(SendDeviceCommand(kSlot, CmdIdentify), 0);
    P().InpEqMode(0) = 2;  // a FIR and 13 bands
    HandOver(0);
    AeqFirTaps = {0.5, 0.25};
    AeqIirFreq = {100, 200};
    AeqIirGainCode = {20, 40};
    AeqIirQCode = {10, 20};
    const ProgramRecord believed = LabProgram;
    const qint64 readBefore = device.BytesRead();
    ASSERT_GE(readBefore, 0);
    std::atomic<bool> storing{false}, signalled{false};
    std::thread stopper;
    if (c.midway) {
      stopper = std::thread([&] {
        QElapsedTimer t;
        t.start();
        while (!storing && t.elapsed() < 10000) std::this_thread::yield();
        while (device.BytesRead() == readBefore && t.elapsed() < 10000) std::this_thread::yield();
        device.Signal(c.signal);
        signalled = true;
      });
    } else {
      device.Signal(c.signal);
      signalled = true;
    }
    boxes.Expect(gui::Answer::Ok);  // Dravik: the link is closed
    boxes.Expect(gui::Answer::Ok);  // the lab: not stored
    lab::UploadOutcome outcome = lab::UploadOutcome::Done;
    AsLab([&] {
      storing = true;
      outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 2);
    });
    if (stopper.joinable()) stopper.join();
    ASSERT_TRUE(signalled);
    EXPECT_EQ(outcome, lab::UploadOutcome::Failed);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_TRUE(boxes.toFront[0]) << "Dravik's box hides behind the waiting lab";
    EXPECT_EQ(boxes.Boxes()[1].text, notTaken);
    EXPECT_EQ(std::memcmp(&LabProgram, &believed, sizeof believed), 0);
    EXPECT_EQ(Slot(kSlot).Connected, 0);
  }
  gui::Install(&testing_support::TestGui());
}

// The device stopped in the middle of the taps of a STORE and resumed after Dravik gave up:
// it holds the new name, tap count and latency over the rest of its old taps. The lab says
// so with the steps that put it right, and following them (the lab closed, the device
// connected again by Dravik's own sequence, the lab started again, STORE) leaves the
// device equal to Dravik's image byte for byte.
TEST_F(LabEndToEnd, AStoreBrokenMidwayMayLeavePartOfItAndItsStepsPutItRight) {
  WarningDontAsk = 1;
  ASSERT_TRUE(ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini")));
  const QString steps = GetLangText(QStringLiteral("StrUploadPartNotTakenSteps"));
  ASSERT_TRUE(steps.contains(QStringLiteral("connect the device again")));
  DeviceProgram device;
  ASSERT_TRUE(device.Start());
  TcpLink.Disconnect(kSlot);
  Slot(kSlot).Connected = -1;
  ASSERT_EQ(TcpLink.Connect(kSlot, "127.0.0.1", device.Port(), 1000), 0);
  ASSERT_EQ(SendDeviceCommand(kSlot, CmdIdentify), 0);
  // What the device holds of input A's FIR: name, tap count, latency and taps.
  struct Fir {
    std::vector<std::uint8_t> name, count, latency, taps;
  };
  auto readFir = [&] {
    Fir f{std::vector<std::uint8_t>(16), std::vector<std::uint8_t>(2), std::vector<std::uint8_t>(2),
          std::vector<std::uint8_t>(image::kFirTapBytes)};
    EXPECT_TRUE(ReadDeviceBlock(kSlot, image::ProgramFieldAddress(PrgInFirNameOffset), f.name));
    EXPECT_TRUE(ReadDeviceBlock(kSlot, image::ProgramFieldAddress(PrgInFirParamOffset), f.count));
    EXPECT_TRUE(ReadDeviceBlock(kSlot, image::ProgramFieldAddress(PrgInFirExtraOffset), f.latency));
    EXPECT_TRUE(ReadDeviceBlock(kSlot, image::FirTapsAddress(0), f.taps));
    return f;
  };
  const Fir old = readFir();
  P().InpEqMode(0) = 2;
  ASSERT_TRUE(WriteCurrentProgram(kSlot, 0));  // the device in that mode too
  HandOver(0);
  AeqFirTaps.resize(512);
  for (std::size_t i = 0; i < AeqFirTaps.size(); ++i) AeqFirTaps[i] = 0.25 - 0.001 * double(i % 200);

  // Name, tap count, latency and the first two of the four blocks of taps reach the device.
  const int chunk = blocks::WriteChunkSize(kSlot);
  ASSERT_EQ(image::kFirTapBytes % chunk, 0);
  const int taken = 2 * chunk;
  const qint64 stopAt = device.BytesRead() + (16 + 10) + (8 + 10) + (9 + 10) + 2 * (chunk + 10);
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    QElapsedTimer t;
    t.start();
    while (device.BytesRead() < stopAt && t.elapsed() < 10000) std::this_thread::yield();
    device.Signal(SIGSTOP);
    stopped = true;
  });
  testing_support::TestGui().Expect(gui::Answer::Ok);  // Dravik: the link is closed
  testing_support::TestGui().Expect(gui::Answer::Ok);  // the lab: stored in part, maybe
  lab::UploadOutcome outcome = lab::UploadOutcome::Done;
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  stopper.join();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(outcome, lab::UploadOutcome::Failed);
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text, steps);
  EXPECT_EQ(Slot(kSlot).Connected, 0);

  // The steps. The lab is closed (its link is gone); the device answers again and Dravik
  // connects it as its connect window does, reading the device's settings.
  device.Signal(SIGCONT);
  Slot(kSlot).LinkText = QStringLiteral("127.0.0.1");
  qputenv("DRAVIK_DEVICE_PORT", QByteArray::number(device.Port()));
  ConnectReadMode = true;
  const bool reconnected = SendConnectDevice(kSlot);
  qunsetenv("DRAVIK_DEVICE_PORT");
  ASSERT_TRUE(reconnected);
  const Fir part = readFir();
  // AUTO EQ for the channel again, and STORE.
  HandOver(0);
  testing_support::TestGui().Expect(gui::Answer::Ok);  // stored
  AsLab([&] { outcome = lab::UploadAeqToChannel(LabSlot, lab_side::Channel(), 0); });
  ASSERT_TRUE(connected);
  EXPECT_EQ(outcome, lab::UploadOutcome::Done);
  const Fir whole = readFir();
  EXPECT_EQ(std::string(whole.name.begin(), whole.name.end()), "PELLIX IN       ");
  EXPECT_EQ(whole.count, (std::vector<std::uint8_t>{2, 0}));
  ASSERT_NE(std::vector<std::uint8_t>(old.taps.begin() + taken, old.taps.end()),
            std::vector<std::uint8_t>(whole.taps.begin() + taken, whole.taps.end()));
  // Between the two, the device held the new head over the old taps' remainder.
  EXPECT_EQ(part.name, whole.name);
  EXPECT_EQ(part.count, whole.count);
  EXPECT_EQ(part.latency, whole.latency);
  EXPECT_TRUE(std::equal(part.taps.begin(), part.taps.begin() + taken, whole.taps.begin()));
  EXPECT_TRUE(std::equal(part.taps.begin() + taken, part.taps.end(), old.taps.begin() + taken));

  // The device read back byte for byte: header and program as Dravik's image packs them,
  // every channel's taps as its FIR record holds them.
  const auto image = PackDeviceBlock(kSlot, 0);
  ASSERT_TRUE(image);
  std::vector<std::uint8_t> held(image::kProgramAddress + image::kProgramImageSize);
  ASSERT_TRUE(ReadDeviceBlock(kSlot, 0, held));
  for (std::size_t i = 0; i < held.size(); ++i) ASSERT_EQ(held[i], (*image)[i]) << "device byte " << i;
  std::vector<std::uint8_t> taps(std::size_t(12 * image::kFirTapBytes));
  ASSERT_TRUE(ReadDeviceBlock(kSlot, image::kFirAddress, taps));
  for (int ch = 0; ch < 12; ++ch)
    for (int k = 0; k < 512; ++k) {
      const auto at = taps.begin() + ch * image::kFirTapBytes + 3 * k;
      ASSERT_EQ((at[0] << 16) | (at[1] << 8) | at[2], F().Taps[std::size_t(ch)][std::size_t(k)])
          << "channel " << ch << " tap " << k;
    }
}

// A switch or a band list the device does not answer, and one for a locked channel, is
// not taken; Dravik not answering at all is told apart.
TEST_F(LabEndToEnd, ASwitchOrBandListNotTakenIsToldApartFromNoAnswer) {
  SetMode(0, 2);
  HandOver(0);
  lab::BridgeAnswer silent = lab::BridgeAnswer::Taken, locked = lab::BridgeAnswer::Taken,
                    taken = lab::BridgeAnswer::NoAnswer;
  testing_support::TestGui().Expect(gui::Answer::Ok);  // Dravik: the link is closed
  emu.InjectFault(ep_, emulator::Fault::Silent, 1);
  AsLab([&] { silent = lab::AskBridge(LabDeviceIndex, HandoverMarker, 31, 0, 1); });
  EXPECT_EQ(silent, lab::BridgeAnswer::NotTaken);

  Slot(kSlot).Connected = -1;
  ASSERT_EQ(TcpLink.Connect(kSlot, "127.0.0.1", emu.TcpPort(ep_), 1000), 0);
  AsLab([&] { taken = lab::AskBridge(LabDeviceIndex, HandoverMarker, 30, 0, 1); });
  EXPECT_EQ(taken, lab::BridgeAnswer::Taken);

  P().ProgramLockMask(1) |= 1 << 7;
  const std::uint8_t band[5] = {0, 0, 100, 10, 20};
  std::copy(std::begin(band), std::end(band), lab::BridgePayloadBuffer.begin());
  const std::size_t frames = emu.FramesReceived();
  AsLab([&] { locked = lab::AskBridge(LabDeviceIndex, HandoverMarker, 33, 5, 0); });
  EXPECT_EQ(locked, lab::BridgeAnswer::NotTaken);
  EXPECT_EQ(emu.FramesReceived(), frames);

  // No Dravik: no answer.
  shell::StopBridgeServer();
  lab::BridgeAnswer gone = lab::BridgeAnswer::Taken;
  std::thread lab([&] {
    lab::HostTimeScale = 0.1;
    lab::UseLocalBridge();
    gone = lab::AskBridge(LabDeviceIndex, HandoverMarker, 30, 0, 1);
    lab::ResetHostLinkState();
  });
  lab.join();
  EXPECT_EQ(gone, lab::BridgeAnswer::NoAnswer);
}
