/*
 * Checks how program files are written and loaded, against both a decoder built here from the
 * format's table and an emulated device. A test fills a slot's records, saves them, decodes the
 * bytes for expected values and offsets, and then loads the file or a changed copy. Results are
 * read from the slot tables, the emulator's memory and frame log, and the recorded message boxes.
 * Tests that load into a device first create the endpoints and then attach slots to them; frame
 * counts are taken after that, since attaching sends frames too.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include "support/work_clock.h"
#include "devices/auto_update.h"
#include "devices/device_slots.h"
#include "emulator/device.h"
#include "fir/xal.h"
#include "link/plugin/defaults.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/text.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "programs/program_file.h"
#include "file_walker.h"
#include "programs_fixture.h"
#include "support/broken_files.h"

namespace {

using programs_testing::Bytes;

// A program file walked from the format's table.
struct DecodedProgramFile {
  // True when each read stayed in range, both blocks unpacked to their stated size, and the walk
  // ended exactly at the last byte.
  bool ok = false;
  int magic = 0, model = 0, reserved = 0;
  Bytes block, app;
  // Start and length of the FIR record, which varies with its texts, so whatever follows it has to
  // be found by walking.
  std::size_t firAt = 0, firSize = 0;
  int adminWord = -1;
  std::vector<std::array<std::int32_t, 512>> taps = std::vector<std::array<std::int32_t, 512>>(12);  // 24 KB
  std::size_t blockAt = 0, appAt = 0;  // offsets of the packed words
};

// The reads must follow the file's order, since each one moves the shared position. After a failed
// read the walker yields zeros and stops advancing, so a cut file still runs to the end and comes
// back with ok false.
DecodedProgramFile DecodeProgramFile(const Bytes& bytes) {
  DecodedProgramFile d;
  programs_testing::FileWalker w{bytes, 2};
  d.magic = w.Int(2);
  d.model = w.Int(2);
  d.reserved = w.Int(2);
  d.blockAt = w.p;
  // The words hold a size less one: 4095 means a block of 4096 bytes, and 28671 below means 28672.
  d.block = w.Packed(4095);
  d.firAt = w.p;
  // 58 + 2 + 52 bytes put the first text count at firAt + 112, the offset that the damage tests
  // use.
  w.Skip(58);
  d.adminWord = w.Int(2);
  w.Skip(52);
  w.Texts(51);
  w.Skip(102);
  w.Texts(24);
  // The taps are interleaved: the first tap of all twelve channels, then the second tap of all
  // twelve, and so on.
  for (int t = 0; t < 512; ++t)
    for (int c = 0; c < 12; ++c) d.taps[std::size_t(c)][std::size_t(t)] = w.Int(4);
  w.Skip(228);
  d.firSize = w.p - d.firAt;
  d.appAt = w.p;
  d.app = w.Packed(28671);
  // The position check also turns down bytes left over after the last block.
  d.ok = w.ok && w.p == bytes.size();
  return d;
}

// Writes low byte first. The cast to unsigned before the shift makes -1 come out as FF FF.
void Put16(Bytes& b, std::size_t at, std::int16_t v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(std::uint16_t(v) >> 8);
}

class ProgramFileTest : public programs_testing::ProgramsFixture {
 protected:
  // Creates one endpoint per model and gives it that model's identity, all before the emulator
  // starts. The returned endpoints are in the order of the models.
  std::vector<int> Devices(const std::vector<std::int16_t>& models) {
    std::vector<int> eps;
    for (std::int16_t m : models) {
      eps.push_back(emu.AddTcp());
      emulator::Identity id;
      id.modelType = std::uint8_t(m);
      emu.SetIdentity(eps.back(), 0, id);
    }
    StartEmulator();
    return eps;
  }
  // Slot `slot` of `model` on `ep`: outputs 0, 1 in FIR modes, output 2 XAL, plug-in kind 0,
  // its program written to the device.
  void Attach(std::int16_t slot, int ep, std::int16_t model, std::uint32_t seed) {
    Known(slot, model, LinkKindTcp, seed);
    TcpSlot(slot, ep);
    ProgramRecord& p = ProgramTable[std::size_t(slot)];
    p.OutXoverMode(0) = 2;
    p.OutXoverMode(1) = 3;
    p.OutXoverMode(2) = 1;
    p.AppKind() = 0;
    // Gives the slot readable passwords, "abcdef" for the administrator and "uvwxyz" for the user.
    for (int k = 0; k < 6; ++k) HeaderTable[std::size_t(slot)].HdrAdminPassword(k) = std::uint8_t('a' + k);
    for (int k = 0; k < 6; ++k) HeaderTable[std::size_t(slot)].HdrUserPassword(k) = std::uint8_t('u' + k);
    FirTable[std::size_t(slot)].ResponseStale.fill(-1);
    // What a load recomputes or gives factory values, already so.
    SetRta60Defaults(slot);
    SetDynEqDefaults(slot);
    // The flag is raised just for the crossover of channel 6, which is output 2 in mode 1, and
    // must be back at 0 before the program is written to the device.
    SuppressSend = -1;
    LoadXalCrossover(slot, 6);
    SuppressSend = 0;
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(WriteCurrentProgram(slot, 0));
  }
  // Saves under "<name>.a48" whatever the slot's model is, and hands back the bytes on disk. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  Bytes Save(std::int16_t slot, const QString& name) {
    const QString path = Path(name + QStringLiteral(".a48"));
    EXPECT_TRUE(programs::SaveProgramFileTo(slot, path, name));
    return FileBytes(path);
  }
};

TEST_F(ProgramFileTest, LayoutFromTheFormatsTable) {
  Known(1, 9, LinkKindTcp, 1);
  FirRecord& f = FirTable[1];
  // With all texts empty, each takes just its two count bytes, which gives the FIR record a fixed
  // size to compare.
  for (auto& s : f.ProgramNames) s.clear();
  for (auto& s : f.FirNames) s.clear();
  for (auto& s : f.ChannelNameTexts) s.clear();
  // Administrator mode and password are set on purpose, so that the zeros checked below show they
  // were left out of the file and were not simply absent from the slot.
  f.AdminMode = 1;
  for (int k = 0; k < 6; ++k) HeaderTable[1].HdrAdminPassword(k) = std::uint8_t('a' + k);
  DeviceTable[1].DeviceReserved = {};
  const Bytes b = Save(1, QStringLiteral("Layout"));
  const DecodedProgramFile d = DecodeProgramFile(b);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.magic, 19);
  EXPECT_EQ(d.model, 9);
  EXPECT_EQ(d.reserved, 0);
  // 112 bytes, 51 counts (102), 102 bytes, 24 counts (48), 512 * 12 * 4 tap bytes (24576) and 228
  // bytes add up to 25168.
  EXPECT_EQ(d.firSize, 25168u);
  EXPECT_EQ(d.adminWord, 0);  // a login is kept in no file
  for (int i = 40; i < 46; ++i) EXPECT_EQ(d.block[std::size_t(i)], 0) << i;
  for (int i = 49; i < 55; ++i) EXPECT_EQ(d.block[std::size_t(i)], 0) << i;
  // The image fills bytes 192 to 2111, that is 1920 bytes; the rest of the 4096 must be zero.
  EXPECT_TRUE(std::all_of(d.block.begin() + 2112, d.block.end(), [](auto v) { return v == 0; }));
  EXPECT_EQ(image::BytesToText(std::span(d.block).subspan(192, 16)), QStringLiteral("Layout          "));
  // Unequal indexes for channel and tap would expose a mix-up in the interleaving.
  EXPECT_EQ(d.taps[5][7], f.Taps[5][7]);
  // A 16-character stored name takes 18 bytes.
  f.ProgramNames[0] = QStringLiteral("0123456789ABCDEF");
  // The two count bytes are already in the fixed size, so a 16-character name adds 16.
  EXPECT_EQ(DecodeProgramFile(Save(1, QStringLiteral("Layout"))).firSize, 25168u + 16);
  // A model without a plug-in ends with an all-zero plug-in block.
  Known(2, 3, LinkKindTcp, 2);
  const DecodedProgramFile z = DecodeProgramFile(Save(2, QStringLiteral("Zero")));
  ASSERT_TRUE(z.ok);
  EXPECT_TRUE(std::all_of(z.app.begin(), z.app.end(), [](auto v) { return v == 0; }));
}

// Saved from one processor, loaded into another of its type: the image, the taps of the
// inputs and of the FIR-mode outputs, the plug-in data, CmdApplyProgram last; the name is
// the file's.
TEST_F(ProgramFileTest, SavedFromOneDeviceLoadedIntoAnother) {
  const auto eps = Devices({9, 9});
  // Different seeds give the slots different contents, so equality after the load cannot come from
  // equal starting data.
  Attach(1, eps[0], 9, 11);
  Attach(2, eps[1], 9, 22);
  // Set after Attach has written the program, so this byte reaches the second device by way of the
  // file.
  ProgramTable[1][913] = 0x77;
  const Bytes file = Save(1, QStringLiteral("Carried"));
  const DecodedProgramFile d = DecodeProgramFile(file);
  ASSERT_TRUE(d.ok);
  // A copy, needed later to show which taps the load left alone.
  const FirRecord before2 = FirTable[2];
  const std::size_t from = emu.FrameCount();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(programs::LoadProgramFileFrom(2, Path("Carried.a48"), QStringLiteral("Other name")));
  const qint64 us = clock.nsecsElapsed() / 1000;
  const auto frames = FramesFrom(from);
  RecordProperty("exchanges", int(frames.size()));
  RecordProperty("load_us", int(us));
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().Command(), CmdApplyProgram);
  // Image: the file's but for the name.
  const Bytes image = emu.ReadMemory(eps[1], 0, 192, 1920);
  // The expected image is the file's own, with its first 16 bytes replaced by the name passed to
  // the load. "Carried" inside the file gives way to "Other name".
  Bytes want(d.block.begin() + 192, d.block.begin() + 2112);
  const auto name = TextToPaddedBytes(QStringLiteral("Other name"), 16);
  std::copy(name.begin(), name.end(), want.begin());
  EXPECT_EQ(image, want);
  EXPECT_EQ(GetProgramName(2), QStringLiteral("Other name"));
  EXPECT_EQ(ProgramTable[2][913], 0x77);
  // Taps: inputs and outputs in FIR modes from the file; an output in mode 0 keeps its own.
  for (int c : {0, 3, 4, 5}) {
    const Bytes mem = emu.ReadMemory(eps[1], 0, std::uint32_t(image::FirTapsAddress(c)), 6);
    // The device keeps a tap as three bytes, high byte first, so bytes 3 to 5 hold the second tap,
    // index 1 in the file. They are joined without sign extension.
    EXPECT_EQ(std::int32_t(mem[3]) << 16 | std::int32_t(mem[4]) << 8 | mem[5], d.taps[std::size_t(c)][1]) << c;
    EXPECT_EQ(FirTable[2].Taps[std::size_t(c)], FirTable[1].Taps[std::size_t(c)]) << c;
  }
  EXPECT_EQ(FirTable[2].Taps[7], before2.Taps[7]);
  // Plug-in: the coefficient block of kind 0 went to the device.
  const Bytes coef = emu.ReadMemory(eps[1], 0, 0x6800, 4608);
  // The device block matches the plug-in data from byte 4096 on, not from its start.
  EXPECT_TRUE(std::equal(coef.begin(), coef.end(), d.app.begin() + 4096));
  EXPECT_EQ(ProgramCaption[2], QStringLiteral(" - Carried.a48"));
  // Loaded back into its source and saved again: byte-identical.
  ASSERT_TRUE(programs::LoadProgramFileFrom(1, Path("Carried.a48"), QStringLiteral("Carried")));
  const Bytes again = Save(1, QStringLiteral("Carried"));
  EXPECT_EQ(again, file);
}

TEST_F(ProgramFileTest, LoadKeepsWhatTheRecallOptionsSay) {
  const auto eps = Devices({9});
  Attach(1, eps[0], 9, 1);
  ProgramRecord& p = ProgramTable[1];
  // Mutes and links are zero in the file, so a bit still set after a load was kept from the slot
  // or set by an option.
  p.InpMuteMask() = 0x00;
  p.OutMuteMask() = 0x00;
  for (int k = 0; k < 4; ++k) p[prg::InpLinkMask.RecordPos + k] = 0;
  Save(1, QStringLiteral("Mutes"));
  struct Case {
    std::uint8_t bits;
    std::uint8_t in, out, link;
  };
  // The slot before each load: inputs 0x0F, outputs 0xAA, links 0x33.
  for (const Case& c : std::vector<Case>{{0x00, 0, 0, 0},
                                         {0x01, 0x0F, 0, 0},
                                         {0x04, 0, 0xAA, 0},
                                         {0x08, 0, 0xFF, 0},
                                         {0x0C, 0, 0xFF, 0},
                                         {0x10, 0, 0, 0x33}}) {
    SCOPED_TRACE(c.bits);
    // Each load overwrites these fields, so they are set afresh per case. The reference p points
    // into ProgramTable and therefore also reads what the load stored.
    p.InpMuteMask() = 0x0F;
    p.OutMuteMask() = 0xAA;
    for (int k = 0; k < 4; ++k) p[prg::InpLinkMask.RecordPos + k] = 0x33;
    HeaderTable[1].HdrRecallOptions() = c.bits;
    ASSERT_TRUE(programs::LoadProgramFileFrom(1, Path("Mutes.a48"), QStringLiteral("Mutes")));
    EXPECT_EQ(p.InpMuteMask(), c.in);
    EXPECT_EQ(p.OutMuteMask(), c.out);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p[prg::InpLinkMask.RecordPos + k], c.link);
  }
}

// A damaged file, or one of another model type, is refused whole: the message names it,
// no frame is sent, the slot and the file stay as they were.
TEST_F(ProgramFileTest, RefusedFilesChangeNothing) {
  const auto eps = Devices({9, 8});
  Attach(1, eps[0], 9, 1);
  const Bytes good = Save(1, QStringLiteral("Good"));
  const DecodedProgramFile d = DecodeProgramFile(good);
  ASSERT_TRUE(d.ok);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  // Each entry spoils one thing in a copy of the good file, at offsets taken from its decoding.
  // The plain word sits two bytes after the packed word, hence blockAt + 2, and firAt + 112 is the
  // first text count. One byte too few or too many counts as damage too.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"another format", [](Bytes& b) { Put16(b, 0, 22); }},
      {"model 15", [](Bytes& b) { Put16(b, 2, 15); }},
      {"another model", [](Bytes& b) { Put16(b, 2, 4); }},
      {"cut in the first block", [&](Bytes& b) { b.resize(d.blockAt + 30); }},
      {"cut in the FIR record", [&](Bytes& b) { b.resize(d.firAt + 20000); }},
      {"cut in the plug-in block", [&](Bytes& b) { b.resize(d.appAt + 10); }},
      {"last byte missing", [](Bytes& b) { b.pop_back(); }},
      {"a byte after the end", [](Bytes& b) { b.push_back(0); }},
      {"negative packed word", [&](Bytes& b) { Put16(b, d.blockAt, -1); }},
      {"packed word past the end", [&](Bytes& b) { Put16(b, d.blockAt, 32767); }},
      {"plain word 4094", [&](Bytes& b) { Put16(b, d.blockAt + 2, 4094); }},
      {"plug-in plain word 28670", [&](Bytes& b) { Put16(b, d.appAt + 2, 28670); }},
      {"garbled packed bytes", [&](Bytes& b) { b[d.blockAt + 20] ^= 0xFF; }},
      {"huge text count", [&](Bytes& b) { Put16(b, d.firAt + 112, 0x7FFF); }},
  };
  // Copies of both records, so that the comparison covers every field and not just those a file
  // usually changes.
  const ProgramRecord program = ProgramTable[1];
  const FirRecord fir = FirTable[1];
  int busy = 0;
  // Counts the hook's calls in both directions, on and off, across all the refusals in this test.
  programs::Hooks.BusyPointer = [&](bool) { ++busy; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good;
    c.damage(b);
    const QString path = Path(QStringLiteral("bad.a48"));
    PutFile(path, b);
    const std::size_t frames = emu.FrameCount();
    // One answer per case: a refused load shows its message box and then returns false.
    Gui().Expect(gui::Answer::Ok);
    EXPECT_FALSE(programs::LoadProgramFileFrom(1, path, QStringLiteral("bad")));
    ASSERT_FALSE(Gui().Boxes().empty());
    EXPECT_TRUE(Gui().Boxes().back().text.startsWith(GetLangText("StrWrongFileFormat")));
    EXPECT_TRUE(Gui().Boxes().back().text.contains(QStringLiteral("bad.a48")));
    EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrCantloadFile"));
    EXPECT_EQ(emu.FrameCount(), frames);
    EXPECT_EQ(ProgramTable[1], program);
    EXPECT_EQ(FirTable[1], fir);
    // Reading the file back shows that the refused load did not rewrite or remove it.
    EXPECT_EQ(FileBytes(path), b);
    EXPECT_TRUE(QFileInfo::exists(path));
  }
  // A type-3 file is refused by a type-8 device, though both are 3 x 6.
  Known(3, 3, LinkKindTcp, 3);
  Save(3, QStringLiteral("Three"));
  Attach(2, eps[1], 8, 2);
  // Taken after Attach, which sends the program to the device and would otherwise spoil the
  // comparison.
  const std::size_t frames = emu.FrameCount();
  Gui().Expect(gui::Answer::Ok);
  EXPECT_FALSE(programs::LoadProgramFileFrom(2, Path("Three.a48"), QStringLiteral("Three")));
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrCantloadFile"));
  EXPECT_EQ(emu.FrameCount(), frames);
  // A missing file.
  Gui().Expect(gui::Answer::Ok);
  // A file that does not exist gets its own message, and trying to load it must not create it.
  EXPECT_FALSE(programs::LoadProgramFileFrom(1, Path("none.a48"), QStringLiteral("none")));
  EXPECT_EQ(Gui().Boxes().back().text, QStringLiteral(" File not found. Try again."));
  EXPECT_FALSE(QFileInfo::exists(Path("none.a48")));
  EXPECT_EQ(busy, 0);  // a refused file never shows the busy pointer
}

TEST_F(ProgramFileTest, BrokenFilesChangeNothing) {
  using namespace testing_support;
  const auto eps = Devices({9});
  Attach(1, eps[0], 9, 1);
  // The layout is recorded while a good file is being saved, and its bytes are then decoded to
  // find the length words.
  FileLayout layout = RecordedLayout([&] { return Save(1, QStringLiteral("Good")); });
  const DecodedProgramFile d = DecodeProgramFile(layout.Good);
  ASSERT_TRUE(d.ok);
  // Offset and width of the length fields: the packed word of each block and the first text count,
  // two bytes each.
  layout.Lengths = {{d.blockAt, 2}, {d.firAt + 112, 2}, {d.appAt, 2}};
  // Every refusal opens a box and no answers are queued for them, so the handler for unexpected
  // boxes is replaced with an empty one.
  Gui().onUnexpected = [](const QString&) {};
  const QString path = Path(QStringLiteral("broken.a48"));
  ExpectBrokenRefused<Now>(
      path, layout,
      [&] {
        // The box count before the load lets the check tell this file's message from those of
        // earlier ones.
        const std::size_t boxes = Gui().Boxes().size();
        const bool took = programs::LoadProgramFileFrom(1, path, QStringLiteral("broken"));
        // A load that reports success is passed back to the helper to judge; the message is
        // required just for a refusal.
        if (!took) {
          EXPECT_TRUE(ToldOnce(boxes, QStringLiteral("broken.a48")));
        }
        return took;
      },
      [&] { return Untouched(); });
}

TEST_F(ProgramFileTest, NameAndExportLocksGoIntoTheFileOnly) {
  Known(1, 9, LinkKindTcp, 1);
  ProgramRecord& p = ProgramTable[1];
  // Save puts the name and export locks into the file's image, and this copy shows that the slot's
  // own record did not take them.
  const ProgramRecord before = p;
  ExportLockOn = -1;
  ExportPassword = {'E', 'X', 'P', 'O', 'R', 'T'};
  ExportLockMask = {0x10, 0x01};
  struct Case {
    // The export password and lock mask go into the file just for an administrator; a user's file
    // keeps the program's own. Names are fitted to 16 characters: twenty are cut and four are
    // padded with blanks.
    const char* what;
    std::int16_t admin;
    QString name, stored;
    bool exported;
  };
  for (const Case& c : std::vector<Case>{{"admin", 1, QStringLiteral("Twenty characters!!!"),
                                          QStringLiteral("Twenty character"), true},
                                         {"user", 0, QStringLiteral("Four"), QStringLiteral("Four            "), false}}) {
    SCOPED_TRACE(c.what);
    FirTable[1].AdminMode = c.admin;
    const DecodedProgramFile d = DecodeProgramFile(Save(1, c.name));
    ASSERT_TRUE(d.ok);
    const std::span<const std::uint8_t> img = std::span(d.block).subspan(192, 1920);
    EXPECT_EQ(image::BytesToText(img.subspan(0, 16)), c.stored);
    // Six password bytes start here, followed by the two lock mask bytes at pw + 6 and pw + 7.
    const std::size_t pw = std::size_t(prg::ProgramPassword.ImageOffset);
    if (c.exported) {
      EXPECT_EQ(image::BytesToText(img.subspan(pw, 6)), QStringLiteral("EXPORT"));
      EXPECT_EQ(img[pw + 6], 0x10);
      EXPECT_EQ(img[pw + 7], 0x01);
    } else {
      for (int k = 0; k < 6; ++k) EXPECT_EQ(img[pw + std::size_t(k)], before.ProgramPassword(k));
      EXPECT_EQ(img[pw + 6], before.ProgramLockMask(0));
    }
    EXPECT_EQ(p, before);
  }
  // The setting outlives the test body, and left on it would change what later saves by an
  // administrator contain.
  ExportLockOn = 0;
}

// A write that fails keeps the old file and the slot, and says so.
TEST_F(ProgramFileTest, FailedSaveKeepsTheOldFileAndTheSlot) {
  Known(1, 9, LinkKindTcp, 1);
  // Administrator mode with the export lock on makes the save alter its image, so a failure would
  // reveal locks left behind in the slot.
  FirTable[1].AdminMode = 1;
  ExportLockOn = -1;
  ExportPassword = {'E', 'X', 'P', 'O', 'R', 'T'};
  const QString path = Path("keep.a48");
  // Three bytes that no save would produce, so a partly replaced file is easy to tell.
  PutFile(path, Bytes{1, 2, 3});
  const ProgramRecord before = ProgramTable[1];
  // Tries a failure at once and a later one; the fault is set again for each round.
  for (std::int64_t after : {std::int64_t(0), std::int64_t(5000)}) {
    fileio::TestWriteFaults = {after, false};
    Gui().Expect(gui::Answer::Ok);
    EXPECT_FALSE(programs::SaveProgramFileTo(1, path, QStringLiteral("keep")));
    EXPECT_EQ(FileBytes(path), (Bytes{1, 2, 3}));
    EXPECT_TRUE(Gui().Boxes().back().text.contains(QStringLiteral("keep.a48")));
    EXPECT_EQ(ProgramTable[1], before);
  }
  ExportLockOn = 0;
  // Hidden files are listed as well, so a leftover temporary file would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.a48"});
}

// A link lost during the load: the rest goes on off line, the records take the whole file
// and the user is told that the file did not reach the device.
TEST_F(ProgramFileTest, LinkLostDuringTheLoadIsReported) {
  const auto eps = Devices({9});
  Attach(1, eps[0], 9, 1);
  const FirRecord source = FirTable[1];
  Save(1, QStringLiteral("Cut"));
  // The taps are zeroed after the save, so taps equal to the source afterwards must have come out
  // of the file.
  for (auto& t : FirTable[1].Taps) t.fill(0);
  // The fault lets the load begin normally and cuts the link partway; nine frames are logged in
  // all.
  emu.InjectFault(eps[0], emulator::Fault::CloseLink, 1, 0, 8);
  const std::size_t from = emu.FrameCount();
  // The busy pointer covers the device writes and is back before the message.
  std::vector<std::pair<bool, std::size_t>> pointer;
  // Notes each change of the pointer with the number of boxes shown so far, which fixes their
  // order.
  programs::Hooks.BusyPointer = [&](bool busy) { pointer.push_back({busy, Gui().Boxes().size()}); };
  const std::size_t boxes = Gui().Boxes().size();
  Gui().Expect(gui::Answer::Ok);
  // The load returns true although the link broke, since the records took the whole file. The lost
  // device shows in the message alone.
  ASSERT_TRUE(programs::LoadProgramFileFrom(1, Path("Cut.a48"), QStringLiteral("Cut")));
  // On and then off, both with the box count unchanged: the pointer was back before the message
  // opened.
  EXPECT_EQ(pointer, (std::vector<std::pair<bool, std::size_t>>{{true, boxes}, {false, boxes}}));
  EXPECT_EQ(FramesFrom(from).size(), 9u);
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrProgramnotloaded") + QStringLiteral("\r\nCut.a48"));
  // Channel 3 is an input and channel 5 an output in a FIR mode, so both take their taps from the
  // file.
  EXPECT_EQ(FirTable[1].Taps[3], source.Taps[3]);
  EXPECT_EQ(FirTable[1].Taps[5], source.Taps[5]);
  EXPECT_EQ(GetProgramName(1), QStringLiteral("Cut"));
}

TEST_F(ProgramFileTest, FiltersAndExtensionsByModel) {
  // The filter names the extension in both cases, for systems that match file names with their
  // case.
  EXPECT_EQ(programs::ProgramFileFilter(0), QStringLiteral("file program (*.O24 *.o24)"));
  EXPECT_EQ(programs::ProgramFileExtension(9), QStringLiteral(".a48"));
  EXPECT_EQ(programs::ProgramFileExtension(13), QStringLiteral(".r36"));
  // Type 15 has no program files, so its filter is empty.
  EXPECT_TRUE(programs::ProgramFileFilter(15).isEmpty());
}

}  // namespace

namespace {

// A program file into a type-9 device, kind 0, every output in FIR mode, loopback TCP.
TEST_F(ProgramFileTest, LoadIntoTypeNineBenchmark) {
  const auto eps = Devices({9});
  Attach(1, eps[0], 9, 1);
  // Attach leaves two outputs in FIR modes. With all eight in mode 2 before the save, the file
  // makes the load send the taps of every output.
  for (int o = 0; o < 8; ++o) ProgramTable[1].OutXoverMode(o) = 2;
  Save(1, QStringLiteral("Bench"));
  // Counted after the save and the attaching, so the figure covers the load alone.
  const std::size_t from = emu.FrameCount();
  testing_support::WorkClock clock;
  ASSERT_TRUE(programs::LoadProgramFileFrom(1, Path("Bench.a48"), QStringLiteral("Bench")));
  // Both clocks are read before the frames are collected, which keeps the counting out of the
  // measured time.
  const double ms = clock.WallMs(), cpuMs = clock.CpuMs();
  const std::size_t exchanges = FramesFrom(from).size();
  RecordProperty("exchanges", int(exchanges));
  RecordProperty("load_ms", QString::number(ms, 'f', 2).toStdString());
  std::printf("program file into type 9: %zu exchanges, %.2f ms (%.2f ms working)\n", exchanges, ms, cpuMs);
  // An exact count catches an extra or repeated exchange even when the load stays fast enough.
  EXPECT_EQ(exchanges, 69u);
#ifndef __SANITIZE_ADDRESS__  // an instrumented build's times say nothing of the program's
  // 20 ms on an idle machine. The work is bounded; the wall time, which a loaded machine
  // stretches, only far below what one waited reply time-out would add.
  EXPECT_LT(cpuMs, 100.0);
  EXPECT_LT(ms, 1000.0);
#endif
}

}  // namespace
