// Lab requests the device did not take, through the bridge against the emulator: the
// emulator stopped before the request, or stopped while a frame of it waits for its reply.
// Afterwards the image's spans of the lab channel and of its linked channels are compared
// with the emulator's memory, once the request was undone and again once the slot answers.

#include "bridge_fixture.h"

#include "blocks/common.h"
#include "devices/lab_processes.h"
#include "link/image/process_params.h"
#include "link/image/memory_map.h"
#include "link/transport/commands.h"
#include "editor/latency.h"
#include "shell/lab_spans.h"
#include "ui/controls/state.h"
#include "support/hook_fake.h"
#include "ui/language/language.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace shell_testing {
namespace {

using lab_peer::Exchange;
using lab_peer::Request;

std::uint8_t ReplyByte(const QByteArray& m, int i) { return static_cast<std::uint8_t>(m[i]); }

class LabFailedRequest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    GrantAccess();
    shell::InstallBridgeServer();
    shell::InstallMeterPoll();
    RECORD_HOOK(devices::Hooks, SetEditorStatus);
    RECORD_HOOK(devices::Hooks, TileChanged);
    // Inputs A and C (the lab's) in the FIR mode and linked, on the device as in the image.
    for (int ch : {0, 2}) {
      P().InpEqMode(ch) = 2;
      emu.WriteMemory(ep_, 0, std::uint32_t(192 + prg::InpEqMode.ImageAt(ch, 0)), {2});
    }
    Link({0, 2});
    emu.ClearLog();
  }

  // The image's bytes of a device span: the current program or a channel's taps.
  static std::vector<std::uint8_t> ImageSpan(const shell::Span& s) {
    std::vector<std::uint8_t> out(std::size_t(s.length));
    if (s.address >= image::kFirAddress) {
      const int ch = (s.address - image::kFirAddress) / image::kFirTapBytes;
      std::array<std::uint8_t, image::kFirTapBytes> taps{};
      image::PackFirTaps(F().Taps[std::size_t(ch)], taps);
      std::copy_n(taps.begin() + (s.address - image::FirTapsAddress(ch)), s.length, out.begin());
    } else {
      std::array<std::uint8_t, image::kProgramImageSize> program{};
      image::PackProgramBytes(P(), program);
      std::copy_n(program.begin() + (s.address - image::kProgramAddress), s.length, out.begin());
    }
    return out;
  }
  // The spans of the lab's input and its linked partner where image and device differ.
  std::vector<std::string> Differences() {
    std::vector<std::string> out;
    for (std::int16_t ch : {0, 2})
      for (const shell::Span& s : shell::WritableSpans(ch))
        if (ImageSpan(s) != emu.ReadMemory(ep_, 0, std::uint32_t(s.address), std::size_t(s.length)))
          out.push_back("channel " + std::to_string(ch) + " at " + std::to_string(s.address));
    return out;
  }

  // The request from the lab, with the emulator stopped once `frames` of it have reached
  // it (the last one carried out, its reply held back); -1 stops it before the request.
  QByteArray AskWhileStopping(const QByteArray& request, int frames) {
    testing_support::TestGui().Expect(gui::Answer::Ok);  // the link's "Communication problem"
    std::thread killer;
    if (frames < 0) {
      emu.Stop();
    } else {
      // Each reply held back long enough for the stop to come first.
      emu.SetReplyDelay(ep_, 0, 250);
      killer = std::thread([this, frames] {
        emu.WaitForFrames(std::size_t(frames), 5000);
        emu.Stop();
      });
    }
    QByteArray reply;
    WithPeer([&](BridgeClient& c) { Exchange(c, request, 6, &reply); });
    if (killer.joinable()) killer.join();
    return reply;
  }

  // The emulator back (its memory kept) and the slot connected again.
  void Restart() {
    emu.SetReplyDelay(ep_, 0, 0);
    StartEmulator();
    TcpSlot(kSlot, ep_);
    emu.ClearLog();
  }

  // Request 37 through the bridge: the PEQ and FIR bypass bytes and the first tap codes.
  QByteArray Held() {
    QByteArray reply;
    WithPeer([&](BridgeClient& c) { Exchange(c, Request(1, 37, 0), shell::kHeldCorrectionReply, &reply); });
    return reply;
  }

  bool CommunicationProblemShown() {
    const auto& boxes = testing_support::TestGui().Boxes();
    return std::any_of(boxes.begin(), boxes.end(), [](const gui::ShownBox& b) {
      return b.title == GetLangText(QStringLiteral("StrCommunicationproblem"));
    });
  }
};

TEST_F(LabFailedRequest, EnableWithTheEmulatorStoppedLeavesTheImageAsTheDeviceHoldsIt) {
  const int bit = blocks::InpSectionBit(2, 2, 0);
  P().InpEqBypass() = std::uint8_t(1u << bit);
  emu.WriteMemory(ep_, 0, 192 + std::uint32_t(prg::InpEqBypass.ImageOffset), {P().InpEqBypass()});
  const QByteArray reply = AskWhileStopping(Request(1, 30, 0), -1);  // PEQ on
  EXPECT_EQ(reply, QByteArray::fromHex("01991e0000ff"));
  EXPECT_TRUE(CommunicationProblemShown());
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), bit), 1) << "still bypassed, as on the device";
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), blocks::InpSectionBit(2, 0, 0)), 0) << "linked input A untouched";
  EXPECT_EQ(Differences(), std::vector<std::string>{});
  EXPECT_TRUE(shell::LabSpansUnsure(kSlot));

  // Back on line: the next poll reads the spans and nothing is left unsure.
  Restart();
  shell::MeterTick();
  EXPECT_FALSE(shell::LabSpansUnsure(kSlot));
  EXPECT_GE(emu.FrameCount(ep_, CmdBlockRead), 1u);
  EXPECT_EQ(Differences(), std::vector<std::string>{});
}

// The device carried out the last frame but its reply never came: only the device knows,
// so its spans are read back and request 37 answers them.
TEST_F(LabFailedRequest, KilledMidEnableTheSlotsNextAnswerBringsTheDevicesBypass) {
  const int bit = blocks::InpSectionBit(2, 2, 0);
  P().InpEqBypass() = 0;
  emu.WriteMemory(ep_, 0, 192 + std::uint32_t(prg::InpEqBypass.ImageOffset), {0});
  const QByteArray reply = AskWhileStopping(Request(1, 30, 1), 1);  // PEQ off: bypass
  EXPECT_EQ(ReplyByte(reply, 5), shell::kBridgeNotTaken);
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), bit), 0) << "undone in the image";
  EXPECT_EQ(blocks::BitOf(DeviceByte(prg::InpEqBypass.ImageOffset), bit), 1) << "the emulator took the frame";

  Restart();
  const QByteArray held = Held();
  ASSERT_EQ(held.size(), shell::kHeldCorrectionReply);
  EXPECT_EQ(ReplyByte(held, 5), 1);
  EXPECT_EQ(ReplyByte(held, 6), 1) << "request 37 answers the device's bypass";
  EXPECT_EQ(blocks::BitOf(P().InpEqBypass(), bit), 1);
  EXPECT_FALSE(shell::LabSpansUnsure(kSlot));
  EXPECT_EQ(Differences(), std::vector<std::string>{});
}

TEST_F(LabFailedRequest, KilledMidStoreTheNewTapsNeverShowAsTheChannelsFir) {
  const auto before = F().Taps;
  QByteArray taps(1536, '\0');
  taps[3 * 100] = 0x10;  // tap 100 at 0.5
  // Name, tap counts, latency and the first block of taps of input C reach the device.
  const QByteArray reply = AskWhileStopping(Request(1, 34, 0, taps), 4);
  EXPECT_EQ(reply, QByteArray::fromHex("019922060000"));
  EXPECT_TRUE(CommunicationProblemShown());
  EXPECT_EQ(F().Taps[2], before[2]) << "the lab said not stored: the image keeps the old FIR";
  EXPECT_EQ(F().Taps[0], before[0]);
  EXPECT_NE(F().FirNames[2], QStringLiteral("PELLIX IN"));
  EXPECT_NE(P().InpFirTapsHigh(2) * 256 + P().InpFirTapsLow(2), 512);
  EXPECT_TRUE(shell::LabSpansUnsure(kSlot));

  Restart();
  shell::MeterTick();
  EXPECT_FALSE(shell::LabSpansUnsure(kSlot));
  EXPECT_EQ(Differences(), std::vector<std::string>{});
  // What the emulator took of it is what the image now shows.
  EXPECT_EQ(F().FirNames[2], GetFirName(kSlot, 2));
  EXPECT_EQ(DeviceByte(PrgInFirNameOffset + 16 * 2), std::uint8_t('P'));
}

// Request 38 with a window's native id.
QByteArray WindowRequest(std::uint64_t id) {
  QByteArray m = Request(1, 38, 0, QByteArray(8, '\0'));
  for (int i = 0; i < 8; ++i) m[6 + i] = char((id >> (8 * (7 - i))) & 0xFF);
  return m;
}

// Dravik's real boxes while it lives, each answered OK once shown: its title and the window
// it is transient for.
class ClosingRealBoxes {
 public:
  ClosingRealBoxes() {
    gui::Install(nullptr);
    QObject::connect(&closer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          seen.push_back({box->windowTitle(), box->windowHandle()->transientParent()});
          box->done(QMessageBox::Ok);
        }
    });
    closer_.start(20);
  }
  ~ClosingRealBoxes() {
    closer_.stop();
    gui::Install(&testing_support::TestGui());
  }
  std::vector<std::pair<QString, QWindow*>> seen;

 private:
  QTimer closer_;
};

// A block the lab switched off: the poll leaves it while the lab holds it, and sends it
// back from the image once the lab's own restore of it went unanswered.
TEST_F(LabFailedRequest, ThePollSendsBackWhatTheLabCouldNotGiveBackOnly) {
  const int release = prg::InpGateRelease.ImageAt(0, 0);
  P().InpGateRelease(0) = 20;
  emu.WriteMemory(ep_, 0, 192 + std::uint32_t(release), {0x85});
  const std::array<std::uint8_t, 9> off{0, P().InpGateAttack(0), 0x85, P().InpGateThreshold(0)};
  devices::NoteLabProcessRelay(kSlot, CmdSetNoiseGate, off, true);
  shell::MeterTick();
  EXPECT_EQ(DeviceByte(release), 0x85) << "the lab holds it switched off";
  const auto own = image::ImageProcessParams(P(), CmdSetNoiseGate, off);
  ASSERT_TRUE(own);
  devices::NoteLabProcessRelay(kSlot, CmdSetNoiseGate, *own, false);
  shell::MeterTick();
  EXPECT_EQ(DeviceByte(release), 20);
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
}

// The editor's latency row as the editor window runs it: the alignment and its warnings.
class AligningView : public blocks_testing::RecordingView {
 public:
  void ApplyLatencyLink(std::int16_t slot) override { editor::ApplyLatencyLink(slot); }
};

// Every box shown while a lab request is served belongs to the lab's window (request 38),
// the link's and the latency warnings alike.
TEST_F(LabFailedRequest, BoxesDuringALabRequestAreTransientForTheLabsWindow) {
  QWidget lab;
  lab.show();
  const QByteArray idRequest = WindowRequest(lab.winId());
  AligningView aligning;
  blocks::InstallEditorView(&aligning);
  // Output 1 in the FIR mode with a FIR of 990 samples, bypassed, and latency-linked with
  // output 2: switching the FIR on asks output 2 for more than the 19 ms an output gets.
  CurrentDevice = 0;
  LatencyShown[kSlot] = 1;
  P().OutXoverMode(0) = 2;
  P().OutFirLatencyHigh(0) = 990 >> 8;
  P().OutFirLatencyLow(0) = 990 & 0xFF;
  P().OutFirBypass() = 1;
  P().OutXoverMode(1) = 0;
  P().OutLatencyLinkMask() = 0x03;
  SelectedChannel[kSlot] = 4;

  auto boxes = std::make_unique<ClosingRealBoxes>();
  QByteArray idReply("unset"), fir, enable;
  WithPeer([&](BridgeClient& c) {
    Exchange(c, idRequest, 0, &idReply);
    Exchange(c, Request(1, 31, 0), 6, &fir);  // FIR on: taken, with the latency warning
  });
  emu.Stop();
  WithPeer([&](BridgeClient& c) {
    Exchange(c, idRequest, 0, &idReply);
    Exchange(c, Request(1, 30, 1), 6, &enable);  // not taken: the link's box
  });
  const auto seen = std::move(boxes->seen);
  boxes.reset();
  blocks::InstallEditorView(&view);
  EXPECT_TRUE(idReply.isEmpty());
  EXPECT_EQ(ReplyByte(fir, 5), 0);
  EXPECT_EQ(ReplyByte(enable, 5), shell::kBridgeNotTaken);
  const QString latency = GetLangText(QStringLiteral("StrLantencyLinkLC"));
  const QString link = GetLangText(QStringLiteral("StrCommunicationproblem"));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front().first, latency);
  EXPECT_EQ(seen.back().first, link);
  for (const auto& [title, parent] : seen) EXPECT_EQ(parent, lab.windowHandle()) << title.toStdString();
  EXPECT_EQ(shell::LabWindowId, 0u) << "forgotten with the lab";
}

// While the lab is connected, the link's box about its device raised outside the lab's
// requests (by the polling, by a restore of what the lab switched off) is over the lab's
// window too; without a lab it is Dravik's own.
TEST_F(LabFailedRequest, TheLinksBoxAboutTheLabsDeviceIsOverTheLabsWindowOutsideItsRequests) {
  // The lab's window stands for the other program's; Dravik's editor is the active one.
  QWidget lab, editor;
  lab.show();
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return QApplication::activeWindow() == &editor; }, 2000));
  const QByteArray idRequest = WindowRequest(lab.winId());
  const QString link = GetLangText(QStringLiteral("StrCommunicationproblem"));
  const std::function<void()> polling = [] { shell::MeterTick(); };
  const std::function<void()> restore = [] {
    const auto switched = std::uint8_t(1 - blocks::BitOf(P().InpEqBypass(), 2));
    devices::NoteLabProcessRelay(kSlot, CmdSetBypass, {SideInput, 2, switched}, true);
    ASSERT_EQ(devices::LabProcessesLeftChanged(), 1);
    devices::GiveBackLabProcesses(kSlot);
  };
  for (const auto& [what, fail] : {std::pair{"polling", polling}, std::pair{"restore", restore}}) {
    SCOPED_TRACE(what);
    ClosingRealBoxes boxes;
    // Dravik's own work on the device, once the connected lab has told its window.
    std::atomic<bool> failed{false};
    QTimer labKnown;
    QObject::connect(&labKnown, &QTimer::timeout, [&] {
      if (shell::LabWindowId == 0) return;
      labKnown.stop();
      emu.Stop();
      fail();
      failed = true;
    });
    labKnown.start(10);
    WithPeer([&](BridgeClient& c) {
      Exchange(c, idRequest, 0, nullptr);
      QElapsedTimer t;
      t.start();
      while (!failed && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ASSERT_TRUE(failed);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].first, link);
    EXPECT_EQ(boxes.seen[0].second, lab.windowHandle());
    Restart();
  }
  // No lab: the box belongs to the editor.
  editor.activateWindow();
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return QApplication::activeWindow() == &editor; }, 2000));
  ClosingRealBoxes boxes;
  emu.Stop();
  shell::MeterTick();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].first, link);
  EXPECT_EQ(boxes.seen[0].second, editor.windowHandle());
}

}  // namespace
}  // namespace shell_testing
