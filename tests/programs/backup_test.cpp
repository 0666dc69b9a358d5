/*
 * Runs the backup builder and the restore against emulated devices and compares the files they
 * write, the host's tables and the emulator's memory byte by byte. The stored programs are filled
 * with seeded random bytes, so content taken from a wrong program or area shows up as a mismatch.
 * The first fixture backs one device up and decodes the file with a walker of its own; the second
 * builds on it, backing up device a through slot 1 and restoring into device b through slot 2.
 * Endpoints are added before the emulator starts, memory is filled next, and a slot is connected
 * last. Answers to message boxes are queued before the call that shows them.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "devices/device_slots.h"
#include "emulator/device.h"
#include "link/image/memory_map.h"
#include "link/plugin/defaults.h"
#include "link/plugin/sub_blocks.h"
#include "link/transport/commands.h"
#include "platform/filetransform/file_transform.h"
#include "programs/backup.h"
#include "programs/restore.h"
#include "file_walker.h"
#include "programs_fixture.h"
#include "support/broken_files.h"
#include "support/faulty_folder.h"

namespace {

using programs_testing::Bytes;

// A backup walked from the format's table: the model word, then 33 entries of a mark,
// a packed block, a FirRecord and a packed plug-in block (Int32 words).
struct Entry {
  // 0 for a program whose content is in the file, 1 for one that was left out; a left-out entry
  // keeps its full layout with zeros for content.
  std::uint8_t mark = 0;
  // For a stored program block is the 1920-byte image. app holds the 450-byte plug-in head at 0,
  // zeros up to 4096, then the coefficients from 4096 on.
  Bytes block, app;
  // 24 KB an entry, 33 entries: on the heap.
  std::vector<std::array<std::int32_t, 512>> taps = std::vector<std::array<std::int32_t, 512>>(12);
};
struct DecodedBackup {
  // Stays false unless the walk succeeded and ended exactly at the end of the file; the other
  // members mean nothing until it is true.
  bool ok = false;
  std::int16_t model = 0;
  Entry current;
  std::array<Entry, 32> programs;
};

// Reads one entry in file order, each call moving the walker on, so a wrong skip length shifts
// everything read after it. blockWord is the plain size less one: 1919 goes with the 1920-byte
// image of a stored program, while the current entry uses 4095.
void ReadEntry(programs_testing::FileWalker& w, Entry& e, std::int32_t blockWord) {
  e.mark = std::uint8_t(w.Int(1));
  e.block = w.Packed(blockWord);
  w.Skip(112);
  w.Texts(51);
  w.Skip(102);
  w.Texts(24);
  // The file interleaves the channels: the 12 words of tap 0 come first, then the 12 of tap 1, and
  // so on. The tap loop must therefore be the outer one, although taps is indexed by channel
  // first.
  for (int t = 0; t < 512; ++t)
    for (int c = 0; c < 12; ++c) e.taps[std::size_t(c)][std::size_t(t)] = w.Int(4);
  w.Skip(228);
  e.app = w.Packed(28671);
}

// Walks the model word, the current program and the 32 stored ones. The walker is shared by all
// the entries, so the order of the reads is the file's layout.
DecodedBackup DecodeBackup(const Bytes& bytes) {
  DecodedBackup d;
  programs_testing::FileWalker w{bytes, 4};
  d.model = std::int16_t(w.Int(2));
  ReadEntry(w, d.current, 4095);
  for (auto& e : d.programs) ReadEntry(w, e, 1919);
  // The end position is checked as well, because a walk that reads too little would otherwise pass
  // with bytes left over.
  d.ok = w.ok && w.p == bytes.size();
  return d;
}

// The standard fixes the sequence of mt19937 for a given seed, so the same call gives the same
// bytes on each platform and run. Callers use a different seed for each area and program, which
// keeps mixed-up blocks apart.
Bytes Random(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = std::uint8_t(rng() & 0xFF);
  return b;
}

class BackupTest : public programs_testing::ProgramsFixture {
 protected:
  // The backup stores the model with 39 added, so 9 is expected in the file as 48.
  static constexpr std::int16_t kModel = 9;

  // A device whose 32 stored programs differ in every area: image (plug-in kind n mod 3),
  // taps, plug-in head and coefficients.
  int Device() {
    const int ep = emu.AddTcp();
    StartEmulator();
    Fill(ep);
    return ep;
  }
  // Uses the device's own current program as a template, so the stored images stay well formed,
  // and then changes the name, the plug-in kind and the password bytes of each copy.
  void Fill(int ep) {
    const Bytes current = emu.ReadMemory(ep, 0, 192, 1920);
    for (int n = 0; n < 32; ++n) {
      const std::uint32_t base = std::uint32_t(image::StoredProgramBase(n));
      Bytes img = current;
      // Nine fixed characters are followed by seven letters that depend on n: program 0 ends in
      // JKLMNOP, program 1 in KLMNOPQ. The letters repeat after 26 programs, but programs 0 and 26
      // still differ by their kind, 0 against 2.
      for (int i = 0; i < 16; ++i) img[std::size_t(i)] = std::uint8_t(i < 9 ? "STORED   "[i] : 'A' + (n + i) % 26);
      img[std::size_t(prg::AppKind.ImageOffset)] = std::uint8_t(n % 3);
      // Clears the password bytes so that nothing set in the current program carries over into the
      // copies; the test that needs locked programs writes its own lock bytes afterwards.
      for (int i = 0; i < 8; ++i) img[std::size_t(PrgPasswordOffset + i)] = 0;
      emu.WriteMemory(ep, 0, base + 192, img);
      // 12 channels of 512 taps at 3 bytes make 18432 bytes, which end at 8192 + 18432 = 0x6800,
      // just where the coefficients begin. The areas touch but do not overlap, so the order of the
      // writes does not matter.
      emu.WriteMemory(ep, 0, base + 8192, Random(12 * 1536, 1000 + n));
      emu.WriteMemory(ep, 0, base + 4096, Random(450, 2000 + n));
      emu.WriteMemory(ep, 0, base + 0x6800, Random(4608, 3000 + n));
    }
  }
  // Sets up the host's tables for the slot first and binds it to the endpoint last. The slot
  // number is also the last argument of Known, so slots 1 and 2 are set up from different values.
  void Connect(std::int16_t slot, int ep) {
    Known(slot, kModel, LinkKindTcp, std::uint32_t(slot));
    ProgramTable[std::size_t(slot)][1742] = 0;
    TcpSlot(slot, ep);
  }
  // Counts progress steps through the caller's variable, which must outlive the job. The default
  // of -1 never aborts; with abortAt 6 the abort is confirmed from the sixth step on. The counter
  // is not reset here, so a caller that uses it again has to set it to 0.
  static programs::DeviceJob CountingJob(int* steps, int abortAt = -1) {
    programs::DeviceJob job;
    job.Step = [steps] { ++*steps; };
    job.AbortConfirmed = [steps, abortAt] { return abortAt >= 0 && *steps >= abortAt; };
    return job;
  }
  // Program n's taps in memory as the host holds them (unsigned 24-bit).
  std::int32_t MemTap(int ep, int n, int c, int t) {
    // A tap is three bytes, high byte first, so tap t lies 3 * t past the channel's start. The
    // value is not sign-extended: FF FF FF gives 16777215 and not -1.
    const Bytes b = emu.ReadMemory(ep, 0, std::uint32_t(image::StoredProgramFirAddress(n, c) + 3 * t), 3);
    return std::int32_t(b[0]) << 16 | std::int32_t(b[1]) << 8 | b[2];
  }
};

TEST_F(BackupTest, BackupEqualsTheDevicesMemory) {
  const int ep = Device();
  Connect(1, ep);
  int steps = 0;
  programs::BackupResult result{};
  const std::size_t frames = emu.FrameCount();
  const auto bytes = programs::BuildBackupImage(1, CountingJob(&steps), result);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(result, programs::BackupResult::Done);
  // One step for the current program and one for each of the 32 stored ones.
  EXPECT_EQ(steps, 33);
  const DecodedBackup d = DecodeBackup(*bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.model, kModel + 39);
  // Only notes the number of link frames in the test report; no limit is checked.
  RecordProperty("exchanges", int(emu.FrameCount() - frames));
  const int inputs = InputCountOf(1), outputs = OutputCountOf(1);
  for (int n = 0; n < 32; ++n) {
    const Entry& e = d.programs[std::size_t(n)];
    const std::uint32_t base = std::uint32_t(image::StoredProgramBase(n));
    EXPECT_EQ(e.mark, 0);
    EXPECT_EQ(e.block, emu.ReadMemory(ep, 0, base + 192, 1920)) << n;
    for (int c = 0; c < 12; ++c) {
      // Channels 0 to 3 are inputs and 4 to 11 outputs, whatever the model has of each. With 2
      // inputs and 6 outputs, for example, channels 2, 3, 10 and 11 would be skipped and the rest
      // compared.
      if (c >= inputs && (c < 4 || c >= 4 + outputs)) continue;
      // Samples both ends and the middle; a shift by one tap or one byte already shows there,
      // since the taps are random.
      for (int t : {0, 1, 255, 511}) EXPECT_EQ(e.taps[std::size_t(c)][std::size_t(t)], MemTap(ep, n, c, t)) << n << " " << c;
    }
    // Program n's own plug-in head, and the coefficients of its kind.
    const Bytes head = emu.ReadMemory(ep, 0, base + 4096, 450);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), e.app.begin())) << n;
    EXPECT_TRUE(std::all_of(e.app.begin() + 450, e.app.begin() + 4096, [](auto v) { return v == 0; })) << n;
    const Bytes coef = emu.ReadMemory(ep, 0, base + 0x6800, 4608);
    // Kinds 0 and 1 have coefficients in the backup. For kind 2 the file must hold zeros although
    // the device's memory has random bytes there, so n = 2 fails if the area is copied regardless
    // of kind.
    if (n % 3 < 2) {
      EXPECT_TRUE(std::equal(coef.begin(), coef.end(), e.app.begin() + 4096)) << n;
    } else {
      EXPECT_TRUE(std::all_of(e.app.begin() + 4096, e.app.end(), [](auto v) { return v == 0; })) << n;
    }
  }
}

TEST_F(BackupTest, ProgramsNotExportableKeepTheirMarkButNoContent) {
  const int ep = Device();
  // Programs count from 0 here and from 1 in the message, so 2 and 16 appear there as Program 3
  // and Program 17.
  for (int n : {2, 16}) {
    Bytes lock{'S', 'E', 'C', 'R', 'E', 'T', 0x10, 0x00};  // lock item 12
    emu.WriteMemory(ep, 0, std::uint32_t(image::StoredProgramLockAddress(n)), lock);
  }
  Connect(1, ep);
  // Yes lets the backup go on without the locked programs; the No case follows at the end.
  Gui().Expect(gui::Answer::Yes);
  int steps = 0;
  programs::BackupResult result{};
  const auto bytes = programs::BuildBackupImage(1, CountingJob(&steps), result);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_TRUE(Gui().Boxes()[0].text.contains(QStringLiteral(":\r\nProgram 3\r\nProgram 17\r\n\r\n")));
  const DecodedBackup d = DecodeBackup(*bytes);
  ASSERT_TRUE(d.ok);
  for (int n = 0; n < 32; ++n) {
    const Entry& e = d.programs[std::size_t(n)];
    const bool locked = n == 2 || n == 16;
    EXPECT_EQ(e.mark, locked ? 1 : 0) << n;
    if (!locked) continue;
    EXPECT_TRUE(std::all_of(e.block.begin(), e.block.end(), [](auto v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(e.app.begin(), e.app.end(), [](auto v) { return v == 0; }));
    for (const auto& c : e.taps) EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](auto v) { return v == 0; }));
  }

  // No: nothing at all is written.
  BackupPath = Path("no.bck");
  Gui().Expect(gui::Answer::No);
  EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::Declined);
  EXPECT_FALSE(QFileInfo::exists(BackupPath));
}

// An abort, or a link cut at any program, leaves the old file as it was.
TEST_F(BackupTest, AbortAndCutKeepTheOldFile) {
  const int ep = Device();
  Connect(1, ep);
  BackupPath = Path("old.bck");
  PutFile(BackupPath, Bytes{1, 2, 3});
  int steps = 0;
  EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps, 6)), programs::BackupResult::Aborted);
  // Exactly six shows that the abort is noticed right after the step that reaches the limit,
  // before another program is counted.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(FileBytes(BackupPath), (Bytes{1, 2, 3}));

  // One cut comes early and one far into the transfer; the step check below confirms that both
  // fall before the last program.
  for (int after : {10, 300}) {
    emu.InjectFault(ep, emulator::Fault::CloseLink, 1, 0, after);
    steps = 0;
    EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::LinkLost) << after;
    EXPECT_LT(steps, 33);
    EXPECT_EQ(FileBytes(BackupPath), (Bytes{1, 2, 3}));
    emu.ClearFaults();
    // The cut ended the slot's link, so it is bound again. The faults are cleared first, or the
    // new link could be cut as well.
    TcpSlot(1, ep);
  }
  // Hidden files are listed too, so a temporary file left behind by any of the stopped runs would
  // show up.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bck"});
  steps = 0;
  EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::Done);
  EXPECT_TRUE(DecodeBackup(FileBytes(BackupPath)).ok);
}

// A read-only folder and a full disk: the box names the file and the system's reason, the
// old backup stays whole.
TEST_F(BackupTest, AFailedWriteNamesTheFileAndTheReason) {
  using testing_support::FaultyFolder;
  Connect(1, Device());
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    FaultyFolder disk(fault);
    BackupPath = disk.File("old.bck");
    PutFile(BackupPath, Bytes{1, 2, 3});
    // The old backup must be in place before the folder starts to fail, so Arm comes after
    // PutFile.
    disk.Arm();
    Gui().Expect(gui::Answer::Ok);
    int steps = 0;
    EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::WriteFailed);
    ASSERT_FALSE(Gui().Boxes().empty());
    EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrBACKUP"));
    EXPECT_EQ(Gui().Boxes().back().text,
              GetLangText("StrCantwritethefile") + "\r\nFile: " + BackupPath + "\r\nReason: " + disk.Reason());
    EXPECT_EQ(FileBytes(BackupPath), (Bytes{1, 2, 3}));
  }
}

// Adds a second device to the backup fixture and inherits its filling, connecting and
// step-counting helpers.
class RestoreTest : public BackupTest {
 protected:
  // Backs slot 1 up into BackupPath and connects slot 2 to a fresh device of the model.
  void TwoDevices() {
    // Both endpoints exist before the emulator starts, but only a is filled. Device b keeps its
    // own memory, so equality after a restore has to come from the backup.
    a = emu.AddTcp();
    b = emu.AddTcp();
    StartEmulator();
    Fill(a);
    Connect(1, a);
    BackupPath = Path("a.bck");
    int steps = 0;
    // A failed ASSERT returns from this helper only; the calling test would still run on.
    ASSERT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::Done);
    Connect(2, b);
    // Makes the name in slot 2's header differ from slot 1's, so that a restored name can be told
    // from one that was equal all along.
    HeaderTable[2][3] = 'Z';
  }
  // As the cases below use them, option 0 is the clone, 1 the system data, 2 the actual program
  // and 4 the network data. The local counter is enough because the job is used only while
  // RunRestore runs.
  programs::RestoreOutcome Restore(std::int16_t slot, std::array<std::int16_t, 5> options) {
    int steps = 0;
    return programs::RunRestore(slot, options, CountingJob(&steps));
  }
  int a = 0, b = 0;
};

TEST_F(RestoreTest, CloneMakesTheStoredProgramsEqual) {
  TwoDevices();
  // A clone is refused in user mode, so admin mode has to be set before the call.
  FirTable[2].AdminMode = 1;
  Gui().Expect(gui::Answer::Yes);  // are you sure
  Gui().Expect(gui::Answer::Ok);   // device cloned
  // Marks where the restore's frames begin, so that the traffic of the backup is not searched for
  // network commands.
  const std::size_t from = emu.Frames().size();
  EXPECT_EQ(Restore(2, {1, 0, 0, 0, 0}), programs::RestoreOutcome::Cloned);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrDeviceCloned"));
  EXPECT_EQ(Gui().Boxes().back().icon, gui::Icon::Information);  // a success
  const int inputs = InputCountOf(2), outputs = OutputCountOf(2);
  for (int n = 0; n < 32; ++n) {
    const std::uint32_t base = std::uint32_t(image::StoredProgramBase(n));
    EXPECT_EQ(emu.ReadMemory(b, 0, base + 192, 1920), emu.ReadMemory(a, 0, base + 192, 1920)) << n;
    EXPECT_EQ(emu.ReadMemory(b, 0, base, 1)[0], 0x55) << n;
    for (int c = 0; c < 12; ++c) {
      if (c >= inputs && (c < 4 || c >= 4 + outputs)) continue;
      const std::uint32_t at = std::uint32_t(image::StoredProgramFirAddress(n, c));
      EXPECT_EQ(emu.ReadMemory(b, 0, at, 1536), emu.ReadMemory(a, 0, at, 1536)) << n << " " << c;
    }
    const Bytes ha = emu.ReadMemory(a, 0, base + 4096, 450), hb = emu.ReadMemory(b, 0, base + 4096, 450);
    // Only bytes 20 to 87 and 127 to 436 of the plug-in head belong to the program's parameters; a
    // write to a stored program leaves the bytes around them as the device had them, so they may
    // differ.
    EXPECT_TRUE(std::equal(ha.begin() + 20, ha.begin() + 88, hb.begin() + 20)) << n;
    EXPECT_TRUE(std::equal(ha.begin() + 127, ha.begin() + 437, hb.begin() + 127)) << n;
    // The backup holds no coefficients for kind 2, so there is nothing to compare for those
    // programs.
    if (n % 3 < 2) {
      EXPECT_EQ(emu.ReadMemory(b, 0, base + 0x6800, 4608), emu.ReadMemory(a, 0, base + 0x6800, 4608)) << n;
    }
  }
  EXPECT_EQ(ProgramTable[2], ProgramTable[1]);
  EXPECT_EQ(HeaderTable[2][3], HeaderTable[1][3]);
  EXPECT_EQ(FirTable[2].Taps, FirTable[1].Taps);
  // The network settings go out last: mask, gateway, then the address.
  std::vector<int> net;
  for (std::size_t i = from; i < emu.Frames().size(); ++i) {
    const int c = emu.Frames()[i].Command();
    if (c == CmdSetSubnetMask || c == CmdSetGateway || c == CmdSetIpAddress) net.push_back(c);
  }
  EXPECT_EQ(net, (std::vector<int>{CmdSetSubnetMask, CmdSetGateway, CmdSetIpAddress}));
  // Nothing may follow the address: once a device takes a new one, it can no longer be counted on
  // to answer at the old one.
  EXPECT_EQ(emu.Frames().back().Command(), CmdSetIpAddress);
}

TEST_F(RestoreTest, KindsInAdminAndUserMode) {
  TwoDevices();
  // Known values in the lock bytes let the test tell a lock that was kept from one that was
  // overwritten by the file.
  HeaderTable[2][47] = 0x12;
  HeaderTable[2][48] = 0x34;
  struct Case {
    const char* name;
    std::array<std::int16_t, 5> options;
    std::int16_t admin;
    const char* refusal;  // nullptr: runs
  };
  // The cases run in this order on the same tables without a reset. The user's system restore
  // comes before the administrator's, because the latter replaces the lock bytes that the former
  // must keep.
  const Case cases[] = {
      {"nothing chosen", {0, 0, 0, 0, 0}, 1, "StrPleaseselectanoptiontorestore"},
      {"clone, user", {1, 0, 0, 0, 0}, 0, "StrCantclonedevicefunctionavailableinAdminmodeonly"},
      {"actual program, user with locks", {0, 0, 1, 0, 0}, 0, "StrCantrestoreactualprogram"},
      {"system data, user", {0, 1, 0, 0, 0}, 0, nullptr},
      {"system data, admin", {0, 1, 0, 0, 0}, 1, nullptr},
      {"network data, user", {0, 0, 0, 0, 1}, 0, nullptr},
      {"actual program, admin", {0, 0, 1, 0, 0}, 1, nullptr},
  };
  for (const Case& c : cases) {
    FirTable[2].AdminMode = c.admin;
    const std::uint8_t lock47 = HeaderTable[2][47];
    const std::uint8_t id19 = HeaderTable[2][19];
    // A refused choice shows one message to close with Ok, while an accepted one asks a question
    // that needs Yes.
    Gui().Expect(c.refusal ? gui::Answer::Ok : gui::Answer::Yes);
    const auto outcome = Restore(2, c.options);
    if (c.refusal) {
      EXPECT_EQ(outcome, programs::RestoreOutcome::Refused) << c.name;
      EXPECT_EQ(Gui().Boxes().back().text, GetLangText(c.refusal)) << c.name;
      continue;
    }
    EXPECT_EQ(outcome, programs::RestoreOutcome::Done) << c.name;
    if (c.options[1] == 1) {
      EXPECT_EQ(HeaderTable[2][3], HeaderTable[1][3]) << c.name;  // the name from the file
      EXPECT_EQ(HeaderTable[2][19], id19) << c.name;  // the unique id stays
      // The user-mode locks are the administrator's: a user's restore keeps them.
      if (c.admin == 0) { EXPECT_EQ(HeaderTable[2][47], lock47) << c.name; }
      else { EXPECT_EQ(HeaderTable[2][47], HeaderTable[1][47]) << c.name; }
      // The device must hold the same lock byte as the host, whichever of the two values won.
      EXPECT_EQ(emu.ReadMemory(b, 0, 47, 1)[0], HeaderTable[2][47]) << c.name;
    }
    if (c.options[2] == 1) { EXPECT_EQ(ProgramTable[2], ProgramTable[1]) << c.name; }
  }
}

// A link cut in a restore stops it there and says what was written.
TEST_F(RestoreTest, CutStopsAndTellsWhatWasWritten) {
  TwoDevices();
  FirTable[2].AdminMode = 1;
  const auto before = ProgramTable[2];
  for (int after : {2, 40}) {
    // The previous round ended with a cut link, so each round starts by binding the slot again.
    TcpSlot(2, b);
    emu.InjectFault(b, emulator::Fault::CloseLink, 1, 0, after);
    Gui().Expect(gui::Answer::Yes);
    Gui().Expect(gui::Answer::Ok);
    EXPECT_EQ(Restore(2, {0, 1, 1, 1, 0}), programs::RestoreOutcome::Failed) << after;
    EXPECT_TRUE(Gui().Boxes().back().text.startsWith(GetLangText("StrRestorestopped"))) << after;
    // Checked only for the early cut. After 40 the program may already have reached the device,
    // and the host's copy may then rightly have changed.
    if (after == 2) { EXPECT_EQ(ProgramTable[2], before); }  // not taken before the device did
    emu.ClearFaults();
  }
}

// A stored program whose file blocks are empty gets the factory blocks; a kind other than
// 0 and 1 changes nothing else of the device's plug-in area.
TEST_F(RestoreTest, PluginParametersOfAStoredProgram) {
  const int ep = emu.AddTcp();
  StartEmulator();
  Connect(1, ep);
  const std::uint32_t base = std::uint32_t(image::StoredProgramBase(4));
  const Bytes area = Random(4096, 7), coef = Random(4608, 8);
  emu.WriteMemory(ep, 0, base + 4096, area);
  emu.WriteMemory(ep, 0, base + 0x6800, coef);
  Bytes stage = Random(4096, 9);
  // Zeros in these four bytes make the file's block at 20 to 87 count as empty, so the factory
  // block is expected in its place. The block at 127 to 436 stays random and is taken as it is.
  for (int i : {35, 36, 47, 48}) stage[std::size_t(i)] = 0;
  const Bytes newCoef(4608, 0x77);
  // The arguments after the slot are the kind, 2, and the stored program, 4. Kind 2 is why newCoef
  // must not reach the device.
  ASSERT_TRUE(programs::WriteAppParOnPreset(1, 2, 4, stage, newCoef));
  const Bytes got = emu.ReadMemory(ep, 0, base + 4096, 4096);
  const auto rta = programs::FactoryRta60Block();
  EXPECT_TRUE(std::equal(rta.begin(), rta.end(), got.begin() + 20));
  EXPECT_TRUE(std::equal(stage.begin() + 127, stage.begin() + 437, got.begin() + 127));
  // These three gaps and the two blocks above cover all 4096 bytes: 0 to 19, 88 to 126 and 437 to
  // the end keep what the device had.
  EXPECT_TRUE(std::equal(area.begin(), area.begin() + 20, got.begin()));
  EXPECT_TRUE(std::equal(area.begin() + 88, area.begin() + 127, got.begin() + 88));
  EXPECT_TRUE(std::equal(area.begin() + 437, area.end(), got.begin() + 437));
  EXPECT_EQ(emu.ReadMemory(ep, 0, base + 0x6800, 4608), coef);

  // The factory blocks are the slot's factory values as the device holds them.
  SetRta60Defaults(1);
  // Both pack calls fill the same ImageBuffer from its start, so each result is compared before
  // the next call overwrites it.
  PackRta60Block(1);
  EXPECT_TRUE(std::equal(rta.begin(), rta.end(), ImageBuffer.begin()));
  SetDynEqDefaults(1);
  PackDynEqBlock(1);
  const auto deq = programs::FactoryDynEqBlock();
  EXPECT_TRUE(std::equal(deq.begin(), deq.end(), ImageBuffer.begin()));
}

// The restore's pre-check reads the backup whole: a broken one is refused, told, and
// sends nothing to the device.
TEST_F(RestoreTest, BrokenBackupsAreRefusedAndSendNothing) {
  using namespace testing_support;
  a = emu.AddTcp();
  StartEmulator();
  Fill(a);
  Connect(1, a);
  BackupPath = Path("a.bck");
  // The good file is a real backup made inside the callback, so the broken variants start from
  // what the writer really produces.
  FileLayout layout = RecordedLayout([&] {
    int steps = 0;
    EXPECT_EQ(programs::WriteBackupFile(1, CountingJob(&steps)), programs::BackupResult::Done);
    return FileBytes(BackupPath);
  });
  const DecodedBackup d = DecodeBackup(layout.Good);
  ASSERT_TRUE(d.ok);
  // The model word takes bytes 0 and 1 and the mark takes byte 2, so the first packed word is the
  // four bytes from offset 3.
  layout.Lengths = {{3, 4}};  // the current entry's packed word
  // How many boxes appear depends on where the file is broken, so answers cannot be queued and
  // boxes without one are let through.
  Gui().onUnexpected = [](const QString&) {};
  // The first callback tries the file and tells whether it was accepted; the second returns the
  // state that a refused file must leave alone.
  ExpectBrokenRefused<Now>(
      BackupPath, layout,
      [&] {
        const std::size_t boxes = Gui().Boxes().size();
        programs::RestoreNotes notes;
        const bool took = programs::CheckRestorablePrograms(1, notes);
        // Refused, or a flipped mark that makes the check ask first: a box either way.
        if (!took) {
          EXPECT_GT(Gui().Boxes().size(), boxes);
        }
        return took;
      },
      [&] { return Untouched(); });
}

}  // namespace
