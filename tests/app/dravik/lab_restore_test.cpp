// What the lab switched off on a device, kept on disk by the device's unique id: a Dravik
// killed while the device holds it names it at its next start and sends it back at the
// next connect of that device only, before it reads; a project loaded meanwhile changes
// none of it; a list that cannot be written is said once and the run goes on.

#include "dravik_start.h"

#include "devices/lab_processes.h"
#include "link/image/file_images.h"
#include "link/image/process_params.h"
#include "link/image/state.h"
#include "link/transport/commands.h"
#include "platform/fileio/file_io.h"
#include "programs/project_file.h"
#include "shell/bridge_server.h"
#include "shell/commands.h"
#include "shell/hooks.h"

#include <QFile>
#include <functional>

namespace dravik_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Params = std::array<std::uint8_t, 9>;

constexpr std::int16_t kLabChannel = 4;  // output 1

struct Block {
  std::uint8_t command;
  std::array<std::uint8_t, 2> naming;
};
// Input A's gate and compressor, output 1's limiter, PEQ and FIR bypass.
constexpr Block kBlocks[] = {{CmdSetNoiseGate, {0, 0}},
                             {CmdSetCompressor, {0, 0}},
                             {CmdSetLimiter, {0, 0}},
                             {CmdSetBypass, {1, 0}},
                             {CmdSetFirBypass, {1, 0}}};
constexpr int kBlockCount = int(std::size(kBlocks));

bool IsProcessCommand(std::uint8_t c) {
  return c == CmdSetNoiseGate || c == CmdSetCompressor || c == CmdSetLimiter || c == CmdSetBypass ||
         c == CmdSetFirBypass || c == CmdSetLoudness;
}

class LabRestoreAcrossARestart : public DravikStart {
 protected:
  void SetUp() override {
    DravikStart::SetUp();
    ConnectDevice();
    // Every block of kBlocks on, in the image and the device.
    for (const Block& b : kBlocks) {
      auto p = image::ImageProcessParams(ProgramTable[std::size_t(kSlot)], b.command, b.naming);
      ASSERT_TRUE(p);
      SetBypass(b.command, *p, false);
      ASSERT_TRUE(image::SetImageProcessParams(ProgramTable[std::size_t(kSlot)], b.command, *p));
    }
    emu_.WriteMemory(tcp_, 0, 192, ImageProgram());
  }

  static void SetBypass(std::uint8_t command, Params& p, bool off) {
    const int bypassByte = image::BypassByteOf(command);
    if (bypassByte >= 0)
      p[std::size_t(bypassByte)] = std::uint8_t(off ? p[std::size_t(bypassByte)] | 0x80 : p[std::size_t(bypassByte)] & 0x7F);
    else
      p[2] = off ? 1 : 0;
  }

  Bytes DeviceProgram() { return emu_.ReadMemory(tcp_, 0, 192, image::kProgramImageSize); }
  static Bytes ImageProgram() {
    std::array<std::uint8_t, image::kProgramImageSize> b{};
    image::PackProgramBytes(ProgramTable[std::size_t(kSlot)], b);
    return Bytes(b.begin(), b.end());
  }

  // The lab's relayed frame, as its bridge request carries it.
  static QByteArray RelayMessage(std::uint8_t command, const Params& p) {
    const int n = command == CmdSetCompressor ? 9 : 8;
    const int frame = 4 + n + 1;
    const int replyLength = 8 + 5;
    QByteArray m(8, '\0');
    m[0] = char(kSlot);
    m[1] = char(shell::LinkMarker);
    m[2] = char(shell::BridgeRelayFrame);
    m[3] = char(frame >> 8);
    m[4] = char(frame & 0xFF);
    m[7] = char(replyLength);
    m.append(char(0xF0)).append(char(shell::LinkMarker)).append(char(0)).append(char(command));
    for (int i = 0; i < n; ++i) m.append(char(p[std::size_t(i)]));
    m.append(char(0xF7));
    return m;
  }
  // The sweep's switch-off of every block of kBlocks, relayed for the lab on output 1.
  void SwitchOff() {
    shell::LabLink = {kLabChannel, kSlot};
    for (const Block& b : kBlocks) {
      auto p = image::ImageProcessParams(ProgramTable[std::size_t(kSlot)], b.command, b.naming);
      ASSERT_TRUE(p);
      SetBypass(b.command, *p, true);
      const QByteArray reply = shell::RelayLabFrame(kSlot, RelayMessage(b.command, *p));
      ASSERT_EQ(reply.size(), 13);
      EXPECT_EQ(std::uint8_t(reply[5]), 1) << "on line";
    }
  }

  // The box the start showed once the main window did.
  QString StartBox() {
    for (const auto& b : Gui().Boxes())
      if (b.text.contains(QStringLiteral("When Dravik last ended"))) return b.text;
    return {};
  }
};

TEST_F(LabRestoreAcrossARestart, AKilledDravikSendsTheBlocksBackAtTheNextConnectOfThatDeviceOnly) {
  const Bytes before = DeviceProgram();
  ASSERT_EQ(ImageProgram(), before);
  SwitchOff();
  const Bytes left = DeviceProgram();
  ASSERT_NE(left, before) << "the switch-off reached the device";
  ASSERT_EQ(devices::LabProcessesLeftChanged(kSlot), kBlockCount);
  const QString file = WorkPath(QString::fromLatin1(devices::kLabProcessFile));
  ASSERT_TRUE(QFile::exists(file));

  // Killed during the sweep; another device answers at the address: it gets nothing.
  KillDravik();
  emulator::Identity other;
  other.uniqueId = {9, 8, 7, 6, 5, 4};
  emu_.SetIdentity(tcp_, 0, other);
  const Bytes otherOwn = DeviceProgram();
  Gui().Reset();
  Gui().Expect(gui::Answer::Ok);
  StartDravik();
  const QString box = StartBox();
  for (const char* part : {"Input A: noise gate, compressor", "Output 1: limiter, PEQ, FIR", "127.0.0.2"})
    EXPECT_TRUE(box.contains(QString::fromLatin1(part))) << part << ": " << box.toStdString();
  for (const emulator::FrameRecord& f : ConnectAnnounced())
    EXPECT_FALSE(IsProcessCommand(f.Command())) << "command " << int(f.Command()) << " sent to another device";
  EXPECT_EQ(DeviceProgram(), otherOwn);
  EXPECT_EQ(devices::LabProcessesLeftChanged(kSlot), 0);
  EXPECT_EQ(devices::LabProcessesLeftChanged(), kBlockCount) << "still the first device's";
  // In no slot now: named as it was listed.
  const auto named = devices::LabDevicesLeft();
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].LinkText, QStringLiteral("127.0.0.2"));
  EXPECT_EQ(named[0].Blocks.size(), std::size_t(kBlockCount));

  // Killed again; the device itself is back, as the lab left it.
  KillDravik();
  emulator::Identity own;
  own.uniqueId[5] = 7;
  emu_.SetIdentity(tcp_, 0, own);
  emu_.WriteMemory(tcp_, 0, 192, left);
  Gui().Reset();
  Gui().Expect(gui::Answer::Ok);
  StartDravik();
  EXPECT_FALSE(StartBox().isEmpty()) << "named at each start until the device took it";
  const auto frames = ConnectAnnounced();
  const auto firstRead = std::ranges::find_if(frames, [](const auto& f) { return f.Command() == CmdBlockRead; });
  ASSERT_NE(firstRead, frames.end());
  EXPECT_EQ(std::count_if(frames.begin(), firstRead, [](const auto& f) { return IsProcessCommand(f.Command()); }),
            kBlockCount)
      << "every block sent back before the read";
  EXPECT_EQ(DeviceProgram(), before);
  EXPECT_EQ(ImageProgram(), before);
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);

  KillDravik();
  Gui().Reset();
  StartDravik();
  EXPECT_TRUE(StartBox().isEmpty()) << "nothing owed any more";
}

// The project loaded while the device holds the blocks off has other values for them:
// the device gets its own values back, and the close names what is still owed.
TEST_F(LabRestoreAcrossARestart, AProjectLoadKeepsTheListAndItsBytes) {
  const Bytes before = DeviceProgram();
  SwitchOff();
  ProgramRecord project = ProgramTable[std::size_t(kSlot)];
  for (const Block& b : kBlocks) {
    auto p = image::ImageProcessParams(project, b.command, b.naming);
    ASSERT_TRUE(p);
    (*p)[std::size_t(b.command == CmdSetBypass || b.command == CmdSetFirBypass ? 2 : 3)] ^= 1;
    ASSERT_TRUE(image::SetImageProcessParams(project, b.command, *p));
  }
  std::swap(project, ProgramTable[std::size_t(kSlot)]);
  const auto img = programs::ParseProjectFile(programs::BuildProjectFile());
  std::swap(project, ProgramTable[std::size_t(kSlot)]);
  ASSERT_TRUE(img);
  programs::CommitProjectImage(*img, false);
  EXPECT_EQ(devices::LabProcessesLeftChanged(kSlot), kBlockCount);
  // The lab goes while the slot is off line: every block is Dravik's to send.
  EXPECT_FALSE(devices::GiveBackLabProcesses(kSlot));
  ConnectReadMode = true;
  ASSERT_TRUE(SendConnectDevice(kSlot));
  EXPECT_EQ(DeviceProgram(), before);
  EXPECT_EQ(ImageProgram(), before) << "the read keeps the device's own values";
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
}

// A damaged list is said at the start and trusted for nothing: the device gets no frame
// of it, and the file stays as it was.
TEST_F(LabRestoreAcrossARestart, ADamagedListIsSaidAndNotTrusted) {
  SwitchOff();
  const Bytes left = DeviceProgram();
  const QString path = WorkPath(QString::fromLatin1(devices::kLabProcessFile));
  const fileio::ReadResult written = fileio::ReadWholeFile(path);
  ASSERT_TRUE(written.Ok());
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"cut short", [](Bytes& b) { b.resize(b.size() - 7); }},
      {"a byte changed", [](Bytes& b) { b[b.size() / 2] ^= 0x10; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KillDravik();
    Bytes damaged = written.Bytes;
    c.damage(damaged);
    ASSERT_TRUE(fileio::WriteFileAtomic(path, damaged));
    Gui().Reset();
    Gui().Expect(gui::Answer::Ok);
    StartDravik();
    ASSERT_FALSE(Gui().Boxes().empty());
    const QString box = Gui().Boxes().back().text;
    EXPECT_TRUE(box.contains(QStringLiteral("is damaged")) && box.contains(path)) << box.toStdString();
    for (const emulator::FrameRecord& f : ConnectAnnounced())
      EXPECT_FALSE(IsProcessCommand(f.Command())) << "command " << int(f.Command());
    EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
    EXPECT_EQ(DeviceProgram(), left) << "nothing sent";
    EXPECT_EQ(ImageProgram(), left) << "the read took what the device holds";
    EXPECT_EQ(fileio::ReadWholeFile(path).Bytes, damaged);
  }
}

// The list cannot be written: said once over the lab's window, and every frame goes on.
TEST_F(LabRestoreAcrossARestart, AListThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
  const Bytes before = DeviceProgram();
  Gui().Reset();
  Gui().Expect(gui::Answer::Ok);
  fileio::TestWriteFaults.FailRename = true;
  SwitchOff();
  fileio::TestWriteFaults = {};
  QCoreApplication::processEvents();
  int said = 0;
  for (const auto& b : Gui().Boxes()) said += b.text.contains(QStringLiteral("cannot be written")) ? 1 : 0;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(devices::LabProcessesLeftChanged(kSlot), kBlockCount);
  EXPECT_EQ(emu_.FrameCount(tcp_, CmdSetNoiseGate), 1u) << "the frame went all the same";
  // The next change writes the whole list.
  devices::GiveBackLabProcesses(kSlot);
  EXPECT_EQ(devices::LabProcessesLeftChanged(), 0);
  EXPECT_EQ(DeviceProgram(), before);
  EXPECT_EQ(ImageProgram(), before);
  const fileio::ReadResult r = fileio::ReadWholeFile(WorkPath(QString::fromLatin1(devices::kLabProcessFile)));
  EXPECT_TRUE(r.Ok());
}

}  // namespace
}  // namespace dravik_testing
