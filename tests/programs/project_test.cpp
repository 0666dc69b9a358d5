/*
 * Tests saving, loading, parsing and closing of projects against the global device, program, FIR,
 * group and curve tables. Most tests fill those tables, turn them into project bytes through the
 * save dialog or directly with BuildProjectFile, and then load, damage or rebuild these bytes.
 * DecodeProject walks the same bytes without the program's own parser, so it both checks the
 * layout and gives the offsets at which other tests patch or cut a file. Dialogs and message boxes
 * are scripted, so a test must queue its answers before the call that uses them. Device tables are
 * indexed from slot 1, while the decoder's arrays and the parsed image start at 0, so slot 5 is
 * index 4 there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "devices/groups.h"
#include "filters/state.h"
#include "link/plugin/state.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "platform/filetransform/file_transform.h"
#include "programs/project_file.h"
#include "file_walker.h"
#include "programs_fixture.h"
#include "support/broken_files.h"

namespace {

using programs_testing::Bytes;

// The project layout walked from the file format's tables alone: where every part lies.
struct DecodedProject {
  // True only if every field could be walked and the walk ended exactly at the last byte, so a
  // file with trailing bytes is not ok.
  bool ok = false;
  std::int16_t version = 0;
  // Byte offsets into the file, one per slot, with slot 1 at index 0. The tests patch or cut the
  // file at these places.
  std::array<std::size_t, 32> slot{}, block{}, fir{}, extIr{}, curves{}, app{};
  std::array<std::size_t, 8> group{};
  std::array<std::int16_t, 32> model{};
  // The unpacked contents of each slot's two packed blocks, so that a test can look at single
  // bytes in them.
  std::array<Bytes, 32> plainDevice, plainApp;
  std::size_t end = 0;
};

// Reads the version, then 32 slots, 8 groups and 32 plug-in blocks in file order, noting the
// offset before each part is consumed. Texts and packed blocks vary in length, so no offset can be
// computed without walking everything before it.
DecodedProject DecodeProject(const Bytes& bytes) {
  DecodedProject d;
  programs_testing::FileWalker w{bytes, 2};
  d.version = std::int16_t(w.Int(2));
  for (std::size_t s = 0; s < 32; ++s) {
    d.slot[s] = w.p;
    w.Skip(6);
    w.Texts(1);
    w.Skip(2);
    d.model[s] = std::int16_t(w.Int(2));
    w.Skip(2);
    w.Texts(2);
    w.Skip(36);
    d.block[s] = w.p;
    d.plainDevice[s] = w.Packed(4095);
    d.fir[s] = w.p;
    w.Skip(112);
    w.Texts(51);
    w.Skip(102);
    w.Texts(24);
    // These 24804 bytes are 24576 bytes of taps followed by 228 others; the tap range test counts
    // back from the external-IR offset by these two numbers.
    w.Skip(24804);
    d.extIr[s] = w.p;
    w.Skip(48);
    w.Texts(12);
    d.curves[s] = w.p;
    // A curve holder is a 2-byte dimension count, a 4-byte value count, a 4-byte lower bound and
    // then 4-byte values. Only one dimension from index 0 is accepted, with 1 value or 13655. The
    // loop stops at the first bad holder, so a wrong count is not used to walk further.
    for (int c = 0; c < 24 && w.ok; ++c) {
      w.ok = w.Int(2) == 1;
      const std::int32_t count = w.Int(4);
      w.ok = w.ok && w.Int(4) == 0 && (count == 1 || count == 13655);
      w.Skip(std::size_t(count) * 4);
    }
  }
  for (std::size_t g = 0; g < 8; ++g) {
    d.group[g] = w.p;
    w.Texts(1);
    w.Skip(8243 + 8);
  }
  // The plug-in blocks come after the groups, not inside the slot records, so they need a loop of
  // their own.
  for (std::size_t s = 0; s < 32; ++s) {
    d.app[s] = w.p;
    d.plainApp[s] = w.Packed(28671);
  }
  d.end = w.p;
  // Comparing with the file size catches bytes that the walk never reached.
  d.ok = w.ok && w.p == bytes.size();
  return d;
}

// Adds a shared workspace and short load and save helpers to the fixture, which resets the global
// tables before and after each test.
class ProjectTest : public programs_testing::ProgramsFixture {
 protected:
  // Three model types on USB, RS-485 and TCP, plug-in kinds 0 and 1, two groups.
  void Workspace() {
    Known(1, 0, LinkKindUsb, 11);
    Known(5, 9, LinkKindRs485, 55);
    Known(9, 14, LinkKindTcp, 99);
    // Program byte 1742 selects the plug-in kind. Slot 5 gets kind 0 and fills AppFirTable, slot 9
    // gets kind 1 and fills AppFirPairData, so both kinds of storage go through the file.
    ProgramTable[5][1742] = 0;
    ProgramTable[9][1742] = 1;
    // The mask keeps each tap within 24 bits. Tap 100 becomes 100 * 37 = 3700, which the round
    // trip test looks for after loading.
    for (std::size_t t = 0; t < AppFirTable[5].Taps.size(); ++t) AppFirTable[5].Taps[t] = std::int32_t(t * 37 & 0xFFFFFF);
    for (auto& u : AppFirPairData[9].Taps)
      for (std::size_t t = 0; t < u.size(); ++t) u[t] = std::int32_t(t * 11 + 5);
    // Writing gives slot 5 a curve with memory of its own, unlike the curves that were never
    // computed.
    std::span<float> mag = ExtIrMagnitude.Write(5, 2);
    for (std::size_t i = 0; i < mag.size(); ++i) mag[i] = float(i) * 0.01f;
    ExtIrTable[5].IrLoaded(2) = 1;
    ExtIrTable[5].IrName(2) = QStringLiteral("room.txt");
    for (int g : {1, 4}) {
      GroupRecord& r = GroupTable[std::size_t(g)];
      r.Name = QStringLiteral("Group %1").arg(g);
      r.InUse = -1;
      // Membership has four entries per slot, so slot 5 starts at 20 and this sets entry 21; the
      // next line sets entry 36 for slot 9.
      r.Membership[5 * 4 + 1] = -1;
      r.Membership[9 * 4 + 0] = -1;
      // Positions differ by group, so swapped groups would show: group 4 gets top 1200 and left
      // 180.
      GroupWindowTop[std::size_t(g)] = 300 * g;
      GroupWindowLeft[std::size_t(g)] = 45 * g;
    }
    ViewAllTable[5][3] = 1;
  }
  // Queues the path for the file dialog, then loads. The result is -1 when the project was taken
  // and 0 when it was not.
  std::int16_t LoadFile(const QString& path) {
    Gui().ExpectPath(path);
    return programs::LoadProject();
  }
  // Queues only a path and no box answer, so it suits saves that are expected to ask and report
  // nothing.
  void SaveFile(const QString& path) {
    Gui().ExpectPath(path);
    programs::SaveProject();
  }
};

// Follows one project through save, close, load and a second save. The tables are compared after
// the load, and the two files byte for byte at the end.
TEST_F(ProjectTest, SavedClosedLoadedAndSavedAgainIsByteIdentical) {
  Workspace();
  SaveFile(Path("one.prj"));
  const Bytes first = FileBytes(Path("one.prj"));
  const DecodedProject d = DecodeProject(first);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.version, 9);
  // Index 4 is slot 5 and index 8 is slot 9, the slots Workspace gave models 9 and 14.
  EXPECT_EQ(d.model[4], 9);
  EXPECT_EQ(d.model[8], 14);
  // Header and program in the 4096-byte block, zeros after 2112.
  EXPECT_EQ(d.plainDevice[4][3], std::uint8_t('N' + 5));
  // The program starts at offset 192 of the block, right behind the header, so its first byte 'A'
  // + 5 is found here.
  EXPECT_EQ(d.plainDevice[4][192], std::uint8_t('A' + 5));
  EXPECT_TRUE(std::all_of(d.plainDevice[4].begin() + 2112, d.plainDevice[4].end(), [](auto v) { return v == 0; }));
  // A model without a plug-in packs zeros.
  EXPECT_TRUE(std::all_of(d.plainApp[0].begin(), d.plainApp[0].end(), [](auto v) { return v == 0; }));
  // The saved file must not be readable by the group or by others.
  EXPECT_EQ(QFileInfo(Path("one.prj")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});

  // These copies must be taken before CloseProject clears the tables, as they are what the loaded
  // project is compared with.
  const auto devices = DeviceTable;
  const auto headers = HeaderTable;
  // Copies of whole tables are too big for a frame.
  const std::vector<ProgramRecord> prgs(ProgramTable.begin(), ProgramTable.end());
  const std::vector<FirRecord> firs(FirTable.begin(), FirTable.end());
  const std::vector<GroupRecord> groups(GroupTable.begin(), GroupTable.end());
  const std::vector<float> mag(ExtIrMagnitude.Read(5, 2).begin(), ExtIrMagnitude.Read(5, 2).end());

  EXPECT_EQ(programs::CloseProject(), -1);
  for (int s = 1; s <= 32; ++s) EXPECT_EQ(DeviceTable[std::size_t(s)].InUse, 0) << s;
  EXPECT_EQ(GroupTable[1].InUse, 0);
  EXPECT_EQ(ViewAllTable[5][3], 0);

  ASSERT_EQ(LoadFile(Path("one.prj")), -1);
  for (int s : {1, 5, 9}) {
    EXPECT_EQ(DeviceTable[std::size_t(s)], devices[std::size_t(s)]) << s;
    EXPECT_EQ(ProgramTable[std::size_t(s)], prgs[std::size_t(s)]) << s;
    EXPECT_EQ(FirTable[std::size_t(s)], firs[std::size_t(s)]) << s;
    DeviceHeader h = headers[std::size_t(s)];
    // Header byte 46 is expected to be 0 after a load whatever it was before the save, while all
    // other header bytes must come back unchanged.
    h[46] = 0;
    EXPECT_EQ(HeaderTable[std::size_t(s)], h) << s;
  }
  EXPECT_EQ(HeaderTable[5][91], 0x05);  // a project keeps the group bits
  EXPECT_TRUE(std::equal(GroupTable.begin(), GroupTable.end(), groups.begin()));
  EXPECT_EQ(GroupWindowTop[4], 1200);
  EXPECT_TRUE(std::equal(mag.begin(), mag.end(), ExtIrMagnitude.Read(5, 2).begin()));
  EXPECT_EQ(AppFirTable[5].Taps[100], 3700);

  SaveFile(Path("two.PRJ"));
  // Equal bytes also cover what is written to the file but not compared field by field above.
  EXPECT_EQ(FileBytes(Path("two.PRJ")), first);
}

// Every slot and group in use, every model type and link kind, names at their longest:
// saved, loaded and saved again, byte for byte.
TEST_F(ProjectTest, AFullProjectRoundTrips) {
  for (std::int16_t s = 1; s <= 32; ++s) {
    // Models run from 0 to 14 and start again at slot 16, so slot 32 gets 31 % 15 = 1. The link
    // kind cycles through its three values.
    Known(s, std::int16_t((s - 1) % 15), std::int16_t(s % 3), std::uint32_t(s));
    DeviceTable[std::size_t(s)].DeviceName = QStringLiteral("Front fill %1 long").arg(s, 2, 10, QLatin1Char('0'));
    for (auto& n : FirTable[std::size_t(s)].FirNames) n = QStringLiteral("FIR 1234567890AB");
    for (auto& n : FirTable[std::size_t(s)].ChannelNameTexts) n = QStringLiteral("Channel 12345678");
    // Channel 11 is the last one, so the final channel of each slot is covered as well.
    std::span<float> phase = ExtIrPhase.Write(s, 11);
    for (std::size_t i = 0; i < phase.size(); ++i) phase[i] = -float(i) * 0.001f;
  }
  for (std::size_t g = 0; g < std::size_t(kGroupCount); ++g) {
    GroupTable[g].InUse = -1;
    GroupTable[g].Name = QStringLiteral("Group name %1 xy").arg(g);
    GroupWindowTop[g] = 100 * std::int32_t(g);
  }
  SaveFile(Path("full.prj"));
  const Bytes first = FileBytes(Path("full.prj"));
  ASSERT_TRUE(DecodeProject(first).ok);
  ASSERT_EQ(programs::CloseProject(), -1);
  ASSERT_EQ(LoadFile(Path("full.prj")), -1);
  EXPECT_EQ(DeviceTable[32].DeviceName, QStringLiteral("Front fill 32 long"));
  // Checks the last of the 13655 points in the last slot, where a short read or a shifted offset
  // would show.
  EXPECT_EQ(ExtIrPhase.Read(32, 11)[13654], -13654.0f * 0.001f);
  SaveFile(Path("again.prj"));
  EXPECT_EQ(FileBytes(Path("again.prj")), first);
}

// Builds and parses in memory, without dialogs. A project saved while a device was connected with
// its editor open must load as in use, but neither connected nor open.
TEST_F(ProjectTest, EmptyProjectHoldsEveryEntryAndNoSlotComesInConnected) {
  Known(2, 3, LinkKindTcp, 2);
  DeviceTable[2].Connected = -1;
  DeviceTable[2].EditorOpen = -1;
  const Bytes bytes = programs::BuildProjectFile();
  EXPECT_TRUE(DecodeProject(bytes).ok);
  auto img = programs::ParseProjectFile(bytes);
  ASSERT_TRUE(img);
  ResetAll();
  programs::CommitProjectImage(*img, false);
  EXPECT_EQ(DeviceTable[2].InUse, -1);
  EXPECT_EQ(DeviceTable[2].Connected, 0);
  EXPECT_EQ(DeviceTable[2].EditorOpen, 0);

  // With no slot in use at all, the file must still hold all 32 slots, 8 groups and 32 plug-in
  // blocks, or the walk would fail.
  ResetAll();
  EXPECT_TRUE(DecodeProject(programs::BuildProjectFile()).ok);
}

// Every damaged file is refused whole: the message names it, nothing changes, nothing is
// sent, the file stays as it was.
TEST_F(ProjectTest, DamagedFilesAreRefusedAndChangeNothing) {
  Workspace();
  const Bytes good = programs::BuildProjectFile();
  const DecodedProject d = DecodeProject(good);
  ASSERT_TRUE(d.ok);

  // The current workspace: one device on line.
  ResetAll();
  // ResetAll also resets the program hooks, and InstallFakes does not put the application folder
  // back, so it has to be set again here.
  programs::Hooks.AppFolder = [this] { return dir.path(); };
  // A device that is really connected makes the frame count meaningful: a load that released or
  // queried it before refusing the file would be noticed.
  const int ep = emu.AddTcp();
  StartEmulator();
  Known(7, 4, LinkKindTcp, 7);
  TcpSlot(7, ep);
  const auto devices = DeviceTable;
  const auto headers = HeaderTable;
  const std::vector<GroupRecord> groups(GroupTable.begin(), GroupTable.end());

  // Stores a 16-bit value low byte first. The cast to unsigned before the shift makes negative
  // values work too: -1 becomes FF FF.
  auto put16 = [](Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t(std::uint16_t(v) >> 8);
  };
  const std::size_t s1 = d.slot[0];
  // This sum holds only for slot 1: 6 fixed bytes, a 2-byte text count, the 3 letters of "USB" and
  // the 2-byte link kind. The link kind itself is therefore at modelAt - 2.
  const std::size_t modelAt = s1 + 6 + 2 + 3 + 2;  // after the "USB" link text
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  // Each entry breaks one rule of the format at an offset taken from the good file. Many cuts lie
  // in slot 5 or later, so a reader that filled the tables as it went would already have stored
  // slot 1 and be caught. Patching 16 bits of the 4-byte curve count is enough, since 13655 fits
  // in the low half and the high half is already zero.
  const std::vector<Case> cases = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"version 8", [&](Bytes& b) { put16(b, 0, 8); }},
      {"version 10", [&](Bytes& b) { put16(b, 0, 10); }},
      {"another format", [](Bytes& b) { b.assign(5000, 0x5A); }},
      {"cut in a device record", [&](Bytes& b) { b.resize(s1 + 10); }},
      {"cut in a packed block", [&](Bytes& b) { b.resize(d.block[4] + 40); }},
      {"cut in a FIR record", [&](Bytes& b) { b.resize(d.fir[4] + 3000); }},
      {"cut in an external-IR record", [&](Bytes& b) { b.resize(d.extIr[4] + 50); }},
      {"cut in a curve holder", [&](Bytes& b) { b.resize(d.curves[4] + 200); }},
      {"cut in a group", [&](Bytes& b) { b.resize(d.group[3] + 100); }},
      {"cut in a plug-in block", [&](Bytes& b) { b.resize(d.app[31] + 9); }},
      {"last byte missing", [](Bytes& b) { b.pop_back(); }},
      {"a byte after the end", [](Bytes& b) { b.push_back(0); }},
      {"model 15", [&](Bytes& b) { put16(b, modelAt, 15); }},
      {"model -1", [&](Bytes& b) { put16(b, modelAt, -1); }},
      {"link kind 3", [&](Bytes& b) { put16(b, modelAt - 2, 3); }},
      {"COM port 73", [&](Bytes& b) { put16(b, d.block[0] - 22 - 2, 73); }},
      {"huge text count", [&](Bytes& b) { put16(b, s1 + 6, 0x7FFF); }},
      {"negative text count", [&](Bytes& b) { put16(b, s1 + 6, -2); }},
      {"packed word past the end", [&](Bytes& b) { put16(b, d.block[0], 0x7FFF); }},
      {"negative packed word", [&](Bytes& b) { put16(b, d.block[0], -1); }},
      {"wrong plain word", [&](Bytes& b) { put16(b, d.block[0] + 2, 4094); }},
      {"garbled packed bytes", [&](Bytes& b) { b[d.block[0] + 20] ^= 0xFF; }},
      {"curve of 5 values", [&](Bytes& b) { put16(b, d.curves[0] + 2, 5); }},
      {"curve from 1", [&](Bytes& b) { b[d.curves[0] + 6] = 1; }},
      {"two-dimensional curve", [&](Bytes& b) { put16(b, d.curves[0], 2); }},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so damage does not add up and the offsets stay valid.
    Bytes b = good;
    c.damage(b);
    const QString path = Path(QStringLiteral("bad.prj"));
    PutFile(path, b);
    // Both counts are taken just before the load, so the checks below see only what this one case
    // caused.
    const std::size_t frames = emu.FrameCount();
    const std::size_t boxes = Gui().Boxes().size();
    Gui().ExpectPath(path);
    Gui().Expect(gui::Answer::Ok);
    EXPECT_EQ(programs::LoadProject(), 0) << c.name;
    ASSERT_EQ(Gui().Boxes().size(), boxes + 1) << c.name;
    EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongFileFormat")) << c.name;
    EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrERROR")) << c.name;
    EXPECT_EQ(DeviceTable, devices) << c.name;
    EXPECT_EQ(HeaderTable, headers) << c.name;
    EXPECT_TRUE(std::equal(GroupTable.begin(), GroupTable.end(), groups.begin())) << c.name;
    // No new frame means the file was refused before the connected device was spoken to.
    EXPECT_EQ(emu.FrameCount(), frames) << c.name;
    EXPECT_TRUE(QFileInfo::exists(path)) << c.name;
    EXPECT_EQ(FileBytes(path), b) << c.name;
  }
}

// The generic table: cuts at field starts, flipped bytes, huge lengths, a folder and a
// pipe. What is refused changes nothing; what is taken is saved again in a form that
// reads back.
TEST_F(ProjectTest, BrokenFilesChangeNothingAndWhatIsTakenReadsBack) {
  using namespace testing_support;
  Workspace();
  // The builder is run under a recorder, and the layout it returns holds the undamaged bytes in
  // Good.
  FileLayout layout = RecordedLayout([] { return programs::BuildProjectFile(); });
  const DecodedProject d = DecodeProject(layout.Good);
  ASSERT_TRUE(d.ok);
  // Offset and width of some length fields: a text count, two packed lengths and a curve's value
  // count. The slot and block offsets come from the decoder because they depend on the texts and
  // packed data before them.
  layout.Lengths = {{d.slot[0] + 6, 2}, {d.block[4], 2}, {d.app[31], 2}, {d.curves[4] + 2, 4}};
  ResetAll();
  programs::Hooks.AppFolder = [this] { return dir.path(); };
  Known(7, 4, LinkKindTcp, 7);
  // Whether a broken file will be refused is not known beforehand, so no answer can be queued for
  // its box. The empty handler lets such a box pass, and the load step below counts the boxes
  // itself.
  Gui().onUnexpected = [](const QString&) {};
  const QString path = Path(QStringLiteral("broken.prj"));
  ExpectBrokenRefused<programs_testing::TablesNow>(
      path, layout,
      [&] {
        const std::size_t boxes = Gui().Boxes().size();
        Gui().ExpectPath(path);
        const bool took = programs::LoadProject() == -1;
        // A refusal is told, once.
        if (!took) {
          EXPECT_EQ(Gui().Boxes().size(), boxes + 1);
          // Guards back(), which must not be called on an empty list; the expectation above does
          // not stop the test.
          if (Gui().Boxes().size() > boxes) {
            EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongFileFormat"));
          }
        }
        return took;
      },
      [] { return programs_testing::TablesNow(); },
      [](const BrokenFile&) {
        // A changed byte may still give a valid project. What was loaded must then build a file
        // that parses, and building it twice must give the same bytes.
        const Bytes again = programs::BuildProjectFile();
        EXPECT_TRUE(programs::ParseProjectFile(again));
        EXPECT_EQ(programs::BuildProjectFile(), again);
      });
}

// A tap the device's 24 bits cannot hold is refused, not cut to its low bits.
TEST_F(ProjectTest, TapOutsideTheDevicesRangeIsRefused) {
  Workspace();
  Bytes good = programs::BuildProjectFile();
  const DecodedProject d = DecodeProject(good);
  ASSERT_TRUE(d.ok);
  // Counts back from the external-IR record over the 228 bytes after the taps and the 24576 bytes
  // of the taps themselves.
  const std::size_t tap0 = d.extIr[4] - 228 - 24576;  // slot 5, tap 0 of channel 0
  const auto put32 = [](Bytes& b, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = std::uint8_t(std::uint32_t(v) >> (8 * k));
  };
  // The last two values lie just outside the limits: 16777216 is 2^24, and -8388609 is one below
  // -2^23.
  for (std::int32_t v : {-269328378, 16777216, -8388609}) {
    Bytes b = good;
    put32(b, tap0, v);
    EXPECT_FALSE(programs::ParseProjectFile(b)) << v;
  }
  // The limits themselves are accepted, so a tap may be written as a signed or as an unsigned
  // 24-bit number, and it must come back exactly as written.
  for (std::int32_t v : {-8388608, 16777215, 0}) {
    Bytes b = good;
    put32(b, tap0, v);
    const auto img = programs::ParseProjectFile(b);
    ASSERT_TRUE(img) << v;
    EXPECT_EQ(img->Slots[4].Fir.Taps[0][0], v);
  }
}

// Slots in use hold their curve holders whole, computed or not; free slots one value.
TEST_F(ProjectTest, CurveHoldersOfSlotsInUseHoldEveryPoint) {
  Workspace();
  const Bytes bytes = programs::BuildProjectFile();
  const DecodedProject d = DecodeProject(bytes);
  ASSERT_TRUE(d.ok);
  // Steps over the holders before the wanted one, each by its own value count, and returns the
  // count of the wanted one. The slot is 0-based here.
  const auto count = [&](std::size_t slot, int holder) {
    programs_testing::FileWalker w{bytes, 2};
    w.p = d.curves[slot];
    for (int c = 0; c < holder; ++c) {
      w.Int(2);
      const std::int32_t n = w.Int(4);
      w.Int(4);
      w.Skip(std::size_t(n) * 4);
    }
    w.Int(2);
    return w.Int(4);
  };
  // Slot indexes 0 and 4 are slots 1 and 5 of the workspace; index 1 is slot 2, which is free.
  for (int holder : {0, 1, 5, 23}) {
    EXPECT_EQ(count(0, holder), 13655) << holder;  // in use, never computed
    EXPECT_EQ(count(4, holder), 13655) << holder;
    EXPECT_EQ(count(1, holder), 1) << holder;  // free
  }
  // Loaded back, an all-zero curve takes no memory and still reads as zeros.
  ResetAll();
  programs::Hooks.AppFolder = [this] { return dir.path(); };
  auto img = programs::ParseProjectFile(bytes);
  ASSERT_TRUE(img);
  programs::CommitProjectImage(*img, false);
  EXPECT_FALSE(ExtIrMagnitude.Allocated(1, 0));
  EXPECT_TRUE(ExtIrMagnitude.Allocated(5, 2));
  EXPECT_EQ(ExtIrMagnitude.Read(5, 2)[300], float(300) * 0.01f);
  // The curve left without memory must still be written as 13655 zeros because its slot is in use;
  // otherwise the files would differ.
  EXPECT_EQ(programs::BuildProjectFile(), bytes);
}

// Walks through the ways a load or save ends without a file. The box count grows by one for each
// refusal and stays as it is after a cancel.
TEST_F(ProjectTest, MissingFileBadNameAndCancel) {
  Gui().ExpectPath(Path("none.prj"));
  Gui().Expect(gui::Answer::Ok);
  EXPECT_EQ(programs::LoadProject(), 0);
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, QStringLiteral(" File not found. Try again."));
  EXPECT_FALSE(QFileInfo::exists(Path("none.prj")));  // nothing is created

  Gui().ExpectPath(Path(QStringLiteral("caf\u00e9.prj")));
  Gui().Expect(gui::Answer::Ok);
  programs::SaveProject();
  ASSERT_EQ(Gui().Boxes().size(), 2u);
  EXPECT_EQ(Gui().Boxes()[1].title, QStringLiteral("Can't save the file."));
  EXPECT_TRUE(Gui().Boxes()[1].text.contains(QStringLiteral("\r\n")));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("caf\u00e9.prj"))));

  // No path stands for a cancelled dialog, which must end the save without a box.
  Gui().ExpectPath(std::nullopt);
  programs::SaveProject();
  EXPECT_EQ(Gui().Boxes().size(), 2u);
  // A title of exactly ".prj" is an empty name: refused, nothing written.
  Gui().ExpectPath(Path(".prj"));
  Gui().Expect(gui::Answer::Ok);
  programs::SaveProject();
  ASSERT_EQ(Gui().Boxes().size(), 3u);
  EXPECT_EQ(Gui().Boxes()[2].text, QStringLiteral("Please input a valid name"));
  EXPECT_EQ(Gui().Boxes()[2].title, QStringLiteral("Save project"));
  // Hidden files are listed too, since a name such as ".prj" is hidden on Unix and would be missed
  // otherwise.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A typed name gets ".prj" (in any case it is kept), so that Load Project lists every saved
// project, a short one too; Load opens the name as it stands first, so that a project
// saved without the extension still opens, and else with the extension.
TEST_F(ProjectTest, TypedNamesGetTheExtensionAndLoadFindsThemEitherWay) {
  const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
  Known(3, 9, LinkKindTcp, 3);
  SaveFile(Path("stage"));
  SaveFile(Path("abc"));
  SaveFile(Path("walk.PRJ"));
  EXPECT_EQ(files(), (QStringList{"abc.prj", "stage.prj", "walk.PRJ"}));
  EXPECT_TRUE(Gui().Boxes().empty());
  const Bytes saved = FileBytes(Path("stage.prj"));
  ASSERT_TRUE(DecodeProject(saved).ok);

  // Slot 3 is overwritten with model 2 before each load, so finding model 9 afterwards proves that
  // the file was really read.
  Known(3, 2, LinkKindTcp, 4);
  ASSERT_EQ(LoadFile(Path("stage")), -1);  // typed without the extension
  EXPECT_EQ(DeviceTable[3].ModelType, 9);
  Known(3, 2, LinkKindTcp, 4);
  ASSERT_EQ(LoadFile(Path("abc.prj")), -1);
  EXPECT_EQ(DeviceTable[3].ModelType, 9);

  // A project an earlier version saved under the name as typed.
  ASSERT_TRUE(QFile::copy(Path("stage.prj"), Path("old")));
  // With only "old" left and no "old.prj" beside it, the load can succeed only by opening the name
  // as it stands.
  QFile::remove(Path("stage.prj"));
  Known(3, 2, LinkKindTcp, 4);
  ASSERT_EQ(LoadFile(Path("old")), -1);
  EXPECT_EQ(DeviceTable[3].ModelType, 9);
  EXPECT_TRUE(Gui().Boxes().empty());
  EXPECT_TRUE(Gui().QueueEmpty());
}

// The dialog asked about the name as typed; the file with the extension added is asked
// about before it is replaced, and No shows the dialog again.
TEST_F(ProjectTest, ReplacingTheFileANameBecameIsAsked) {
  Known(3, 9, LinkKindTcp, 3);
  SaveFile(Path("stage.prj"));
  const Bytes old = FileBytes(Path("stage.prj"));
  Known(4, 2, LinkKindTcp, 4);
  // The answers are used in this order: the typed name, No to replacing "stage.prj", then a cancel
  // of the dialog that is shown again.
  Gui().ExpectPath(Path("stage"));
  Gui().Expect(gui::Answer::No);
  Gui().ExpectPath(std::nullopt);
  programs::SaveProject();
  EXPECT_EQ(Gui().Dialogs().size(), 3u);  // the first save's, then this one's twice
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, QStringLiteral("stage.prj already exists. Do you want to replace it?"));
  EXPECT_EQ(Gui().Boxes()[0].buttons, gui::Buttons::YesNoDefaultNo);
  EXPECT_EQ(FileBytes(Path("stage.prj")), old);
  Gui().ExpectPath(Path("stage"));
  Gui().Expect(gui::Answer::Yes);
  programs::SaveProject();
  EXPECT_EQ(Gui().Boxes().size(), 2u);
  // Slot 4 came into use after the first save, so a file that was really replaced must differ from
  // the old one.
  EXPECT_NE(FileBytes(Path("stage.prj")), old);
  SaveFile(Path("stage.prj"));  // chosen as it is: the dialog's own question was enough
  EXPECT_EQ(Gui().Boxes().size(), 2u);
  EXPECT_TRUE(Gui().QueueEmpty());
}

// A write that fails at any byte or at the rename keeps the old project whole.
TEST_F(ProjectTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  Known(3, 9, LinkKindTcp, 3);
  SaveFile(Path("keep.prj"));
  const Bytes old = FileBytes(Path("keep.prj"));
  Known(4, 2, LinkKindTcp, 4);
  // The write fails at the start, after 1000 bytes and near the end. Slot 4 is now in use and its
  // full curve holders make the new file larger than the old one, so old.size() - 1 still falls
  // inside the write.
  for (std::int64_t after : {std::int64_t(0), std::int64_t(1000), std::int64_t(old.size() - 1)}) {
    fileio::TestWriteFaults = {after, false};
    Gui().ExpectPath(Path("keep.prj"));
    Gui().Expect(gui::Answer::Ok);
    programs::SaveProject();
    EXPECT_EQ(FileBytes(Path("keep.prj")), old) << after;
    ASSERT_FALSE(Gui().Boxes().empty());
    EXPECT_TRUE(Gui().Boxes().back().text.contains(QStringLiteral("keep.prj"))) << after;
  }
  // Hidden files are included so that a partly written temporary file left in the folder would be
  // found.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.prj"});
}

// Closing works in two stages, first releasing the connected devices and then clearing the slots.
// A device that stays silent stops it between the two, with result 0.
TEST_F(ProjectTest, CloseReleasesEveryDeviceAndStopsAtOneThatDoesNotAnswer) {
  const int a = emu.AddTcp(), b = emu.AddTcp();
  StartEmulator();
  Known(2, 9, LinkKindTcp, 2);
  TcpSlot(2, a);
  Known(6, 9, LinkKindTcp, 6);
  TcpSlot(6, b);
  emu.InjectFault(b, emulator::Fault::Silent, 1);
  // Shortens the transport's waits, so that the silent device does not hold up the test for the
  // full time-out.
  TransportTimeScale = 0.02;
  EXPECT_EQ(programs::CloseProject(), 0);
  EXPECT_EQ(emu.FrameCount(a, CmdRelease), 1u);
  // Slot 2 has been released and is off line, yet its entry stays in use because slot 6 failed
  // after it.
  EXPECT_FALSE(TcpLink.IsConnected(2));
  EXPECT_EQ(DeviceTable[2].InUse, -1);  // no tile removed before every release was taken
  EXPECT_EQ(DeviceTable[6].InUse, -1);

  emu.ClearFaults();
  // A second close must cope with the half-done state: slot 2 is already disconnected, and slot 6
  // now answers.
  EXPECT_EQ(programs::CloseProject(), -1);
  EXPECT_EQ(DeviceTable[2].InUse, 0);
  EXPECT_EQ(DeviceTable[6].InUse, 0);
}

}  // namespace
