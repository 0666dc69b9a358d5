// The hand-over file and the start of the lab program, with a stand-in lab (a shell
// script in Bin/) and the lab peer reading the file and connecting with its token.

#include "bridge_fixture.h"

#include "link/image/device_header.h"
#include "link/image/file_images.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "ui/language/state.h"
#include "support/faulty_folder.h"
#include "support/support.h"
#include "devices/hooks.h"
#include "ui/language/language.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace shell_testing {
namespace {

class LabStartTest : public BridgeFixture {
 protected:
  // Bin/Lumbrex as a script that notes its folder and arguments, the hand-over file's mode
  // and a copy of it, then waits `seconds`.
  void StandInLab(double seconds) {
    QFile f(LabExePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream(&f) << "#!/bin/sh\n"
                    << "echo \"$PWD|$*\" >> '" << work_.filePath("runs.txt") << "'\n"
                    << "stat -c %a '" << HandoverPath << "' > '" << work_.filePath("mode.txt") << "'\n"
                    << "cp '" << HandoverPath << "' '" << work_.filePath("copy.ini") << "'\n"
                    << "sleep " << seconds << "\n";
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QString Read(const char* name) {
    QFile f(work_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString("<none>");
  }
};

TEST_F(LabStartTest, HandoverFileCarriesTheRecordsWithoutPasswordsAndTheToken) {
  StandInLab(0);
  for (int i = 0; i < 6; ++i) {
    HeaderTable[kSlot][HdrAdminPasswordOffset + i] = '7';
    HeaderTable[kSlot][HdrUserPasswordOffset + i] = '8';
    P().ProgramPassword(i) = '9';
  }
  Slot(kSlot).DeviceName = QString();  // an empty text writes a zero count
  F().FirNames[3] = QStringLiteral("room A");
  LanguageIndex = 1;
  shell::StartCalls.MainWindowHandle = [] { return 0x01020304; };
  {  // a longer file of an earlier write is replaced whole
    QFile old(HandoverPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  ASSERT_TRUE(shell::StartLabProgram(kSlot));
  EXPECT_TRUE(shell::LabBusy());
  EXPECT_FALSE(shell::StartLabProgram(kSlot));  // a second click while it starts
  EXPECT_EQ(shell::LabLink.Slot, kSlot);
  EXPECT_EQ(shell::LabLink.Channel, 2);
  ASSERT_TRUE(lab_peer::SpinUntil([] { return !shell::LabStarting; }));

  EXPECT_EQ(Read("runs.txt"), work_.path() + "|1 " + QString::number(BridgePort));
  EXPECT_EQ(Read("mode.txt"), "600");
  QFile copy(work_.filePath("copy.ini"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray raw = copy.readAll();
  QByteArray head;
  head.append("\x01\x00\x02\x00\x99", 5);
  for (int s = 0; s < 32; s += 8) head.append(char((BridgePort >> s) & 0xFF));
  head.append("\x04\x03\x02\x01", 4);
  EXPECT_EQ(raw.left(13), head);

  const auto h = lab_peer::ReadHandover(work_.filePath("copy.ini"));
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->device, Slot(kSlot));
  EXPECT_EQ(h->plainWord, 4095);
  auto expected = *PackDeviceBlock(kSlot, 0);
  for (int i = 0; i < 6; ++i) {
    expected[std::size_t(HdrAdminPasswordOffset + i)] = 0;
    expected[std::size_t(HdrUserPasswordOffset + i)] = 0;
    expected[192 + std::size_t(PrgPasswordOffset + i)] = 0;
  }
  EXPECT_EQ(h->block, expected);
  EXPECT_EQ(h->fir, F());
  EXPECT_EQ(h->language, 1);
  EXPECT_EQ(h->token.size(), 32);
  EXPECT_FALSE(h->trailing);
  // The lab ended without connecting: file gone, token void, ZOV button free again.
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));
  EXPECT_TRUE(shell::LabAccessToken.isEmpty());
  EXPECT_FALSE(shell::LabBusy());
  EXPECT_EQ(editorCalls, std::vector<int>{-1});
  LanguageIndex = 0;
}

TEST_F(LabStartTest, PeerReadsTheFileAndConnectsWithItsToken) {
  StandInLab(20);
  ASSERT_TRUE(shell::StartLabProgram(kSlot));
  std::optional<lab_peer::Handover> h;
  ASSERT_TRUE(lab_peer::SpinUntil([&] { return (h = lab_peer::ReadHandover(work_.filePath("copy.ini"))).has_value(); }));
  ASSERT_TRUE(h.has_value());
  bool startingWhileIn = false;
  QByteArray reply;
  std::int32_t r = -1;
  lab_peer::RunPeer([&] {
    BridgeClient c;
    c.SetAccessToken(h->token);
    r = c.Connect(h->port, h->slot, 2000);
    if (r != 0) return;
    lab_peer::Exchange(c, lab_peer::Request(std::uint8_t(h->slot), 32, 0), 6, &reply);
    startingWhileIn = shell::LabStarting;  // read after a served request: the connect ran
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(reply, QByteArray::fromHex("019920000001"));
  EXPECT_FALSE(startingWhileIn);
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));
}

// Every failed start says why in one AUTO EQ box (the file or program and the system's
// reason), leaves no file and frees the button.
TEST_F(LabStartTest, FailedStartsSayWhyLeaveNoFileAndFreeTheButton) {
  using testing_support::FaultyFolder;
  auto& gui = testing_support::TestGui();
  const auto said = [](const char* key, const QString& path, const QString& reason) {
    return GetLangText(key) + "\r\nFile: " + path + "\r\nReason: " + reason;
  };
  const auto failsWith = [&](const QString& text) {
    gui.Expect(gui::Answer::Ok);
    const std::size_t before = gui.Boxes().size();
    EXPECT_FALSE(shell::StartLabProgram(kSlot));
    EXPECT_FALSE(QFileInfo::exists(HandoverPath));
    EXPECT_TRUE(shell::LabAccessToken.isEmpty());
    EXPECT_FALSE(shell::LabBusy());
    ASSERT_EQ(gui.Boxes().size(), before + 1);
    EXPECT_EQ(gui.Boxes().back().text, text);
    EXPECT_EQ(gui.Boxes().back().title, GetLangText("StrAEQ"));
  };
  // No program at Bin/Lumbrex, then one that cannot be run.
  failsWith(said("StrLabNotStarted", LabExePath, "No such file or directory"));
  StandInLab(0);
  QFile::setPermissions(LabExePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  failsWith(said("StrLabNotStarted", LabExePath, "Permission denied"));
  StandInLab(0);
  // No Bin/ folder to write into; a read-only one; a full disk.
  HandoverPath = work_.filePath("missing/bin.ini");
  failsWith(said("StrLabHandoverNotWritten", HandoverPath, "No such file or directory"));
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    FaultyFolder disk(fault);
    HandoverPath = disk.File("bin.ini");
    disk.Arm();
    failsWith(said("StrLabHandoverNotWritten", HandoverPath, disk.Reason()));
  }
  EXPECT_EQ(Read("runs.txt"), "<none>");
  // A connected lab: the button does nothing, and says nothing.
  HandoverPath = work_.filePath("Bin/bin.ini");
  shell::LabClientConnected = -1;
  const std::size_t boxes = gui.Boxes().size();
  EXPECT_FALSE(shell::StartLabProgram(kSlot));
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));
  EXPECT_EQ(gui.Boxes().size(), boxes);
}

// The re-read's new file for a connected lab: when it cannot be written, the box says so
// and the hook tells the re-read to send no reload notice.
TEST_F(LabStartTest, AReloadFileThatCannotBeWrittenIsSaid) {
  testing_support::FaultyFolder disk(testing_support::FaultyFolder::Fault::Full);
  shell::InstallBridgeServer();
  HandoverPath = disk.File("bin.ini");
  ASSERT_TRUE(devices::Hooks.AutoUpdate.WriteLabHandover(kSlot, 2));
  disk.Arm();
  auto& gui = testing_support::TestGui();
  gui.Expect(gui::Answer::Ok);
  EXPECT_FALSE(devices::Hooks.AutoUpdate.WriteLabHandover(kSlot, 2));
  ASSERT_FALSE(gui.Boxes().empty());
  EXPECT_EQ(gui.Boxes().back().text, GetLangText("StrLabReloadNotWritten") + "\r\nFile: " + HandoverPath +
                                         "\r\nReason: " + disk.Reason());
  devices::ResetDeviceHooks();
}

TEST_F(LabStartTest, TheLabProgramConnectsTakesTheReloadNoticeAndEndsWithTheBridge) {
  // The built lab with the files it reads, copied into this test's program folder.
  const QString bin = testing_support::BinDir();
  if (!QFileInfo::exists(bin + "/Bin/Lumbrex")) GTEST_SKIP() << "the lab program is not built";
  ASSERT_TRUE(QFile::copy(bin + "/Bin/Lumbrex", LabExePath));
  ASSERT_TRUE(QFile::copy(bin + "/VorelLanguagesAeq.ini", program_.filePath("VorelLanguagesAeq.ini")));
  for (const char* sub : {"ZOV/Sessions", "ZOV/Tmp", "ZOV/Target", "ZOV/Post Target", "ZOV/IR", "ZOV/Project"}) {
    ASSERT_TRUE(QDir(program_.path()).mkpath(sub));
    ASSERT_TRUE(QDir(work_.path()).mkpath(sub));
  }
  qputenv("LUMBREX_AUDIO", "sim");
  ASSERT_TRUE(shell::StartLabProgram(kSlot));
  qunsetenv("LUMBREX_AUDIO");
  EXPECT_TRUE(lab_peer::SpinUntil([] { return shell::LabClientConnected == -1; }, 20000));
  EXPECT_FALSE(shell::LabStarting);
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));  // the lab took it
  // A reload: the file again, the notice echoed once the lab has read it.
  ASSERT_TRUE(shell::WriteLabHandover(kSlot, 2));
  EXPECT_EQ(shell::NotifyLabReload(kSlot, 1), 0);
  EXPECT_FALSE(QFileInfo::exists(HandoverPath));
  // The bridge goes: the lab ends on its own.
  shell::StopBridgeServer();
  EXPECT_TRUE(lab_peer::SpinUntil([] { return shell::LabAccessToken.isEmpty(); }, 20000));
}

}  // namespace
}  // namespace shell_testing
