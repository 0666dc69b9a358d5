/*
 * Saves the settings of one output channel to a preset file and loads such files back, checking
 * the file's bytes, the host's tables and the frames that reach the emulated device. Presets are
 * made from a scratch slot, so their content is known and independent of the slot under test. A
 * load passes through a shared spare program record before it reaches the target, which lets some
 * tests change that record by hand between reading and applying. Damaged files must leave the
 * tables, the spare record and the device as they were.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "blocks/eq_compare.h"
#include "link/image/memory_map.h"
#include "link/transport/commands.h"
#include "platform/filetransform/file_transform.h"
#include "programs/channel_preset.h"
#include "programs_fixture.h"
#include "support/broken_files.h"

namespace {

using programs_testing::Bytes;

constexpr std::int16_t kModel = 9;

// Keeps what the last preset was made from next to the emulator, so that a test can compare a
// loaded output with its origin.
class ChannelPresetTest : public programs_testing::ProgramsFixture {
 protected:
  // Brings a slot online in the required order: endpoint, emulator, host tables, link. Returns the
  // endpoint for reading the device's memory.
  int Online(std::int16_t slot, std::uint32_t seed) {
    const int ep = emu.AddTcp();
    StartEmulator();
    Known(slot, kModel, LinkKindTcp, seed);
    TcpSlot(slot, ep);
    return ep;
  }
  // The preset saved from output `ch` of a slot of its own in crossover mode `mode`.
  QString Preset(const QString& name, std::int16_t ch, int mode, std::uint32_t seed) {
    // Slot 30 serves as scratch. The seed also goes into the gain and the first letter of the
    // name, so presets with different seeds can be told apart: seed 41 gives 41 % 26 = 15, the
    // letter p.
    Known(30, kModel, LinkKindTcp, seed);
    ProgramRecord& p = ProgramTable[30];
    p.OutXoverMode(ch - 4) = std::uint8_t(mode);
    p.OutGainHigh(ch - 4) = std::uint8_t(seed);
    p.OutName(ch - 4, 0) = std::uint8_t('a' + seed % 26);
    const QString path = Path(name + ".chn");
    PutFile(path, programs::BuildChannelPresetFile(30, ch, name));
    // Copies are kept because the next call fills slot 30 again. Clearing the device record
    // afterwards takes the scratch slot out of use.
    source = ProgramTable[30];
    sourceTaps = FirTable[30].Taps[std::size_t(ch)];
    DeviceTable[30] = DeviceRecord{};
    return path;
  }
  // Plain block of a preset file.
  static Bytes Plain(const Bytes& file) {
    EXPECT_GE(file.size(), 8u);
    EXPECT_EQ(file[6] | file[7] << 8, 6143);
    EXPECT_EQ(std::size_t(file[4] | file[5] << 8) + 9, file.size());
    return filetransform::FileTransform().Unpack(std::span(file).subspan(8)).value_or(Bytes{});
  }
  int Commands(std::size_t from, int command) const {
    int n = 0;
    for (const auto& f : FramesFrom(from)) n += f.Command() == command;
    return n;
  }
  // Block writes into the FIR area, by channel.
  std::vector<int> FirWrites(std::size_t from) const {
    // Lists the channels whose taps were sent, in the order of sending. The address is three
    // bytes, high byte first, and 1536 bytes belong to each channel, so a write 13824 bytes into
    // the area is channel 9.
    std::vector<int> chs;
    for (const auto& f : FramesFrom(from)) {
      if (f.Command() != CmdBlockWrite) continue;
      const int at = f.Frame()[4] << 16 | f.Frame()[5] << 8 | f.Frame()[6];
      if (at < image::kFirAddress || at >= image::kFirAddress + 12 * 1536) continue;
      const int ch = (at - image::kFirAddress) / 1536;
      // The taps of one channel may take several writes, so repeats in a row count once: 9, 9, 4,
      // 10 becomes 9, 4, 10. A channel that comes back later is listed again, which exposes
      // interleaved writes.
      if (chs.empty() || chs.back() != ch) chs.push_back(ch);
    }
    return chs;
  }

  ProgramRecord source;
  image::FirTaps sourceTaps{};
};

TEST_F(ChannelPresetTest, FileNamesAndPresetNames) {
  struct Case {
    const char* chosen;
    int mode;
    const char* file;
  } cases[] = {
      {"/d/Main.chn", 3, "/d/Main_(XOVER-IIR+FIR+4PEQ).chn"},
      {"/d/Main_(XOVER-IIR+FIR+4PEQ).chn", 2, "/d/Main_(XOVER-FIR+8PEQ).chn"},
      {"/d/Main_(XOVER-XAL+8PEQ).chn", 1, "/d/Main_(XOVER-XAL+8PEQ).chn"},
      {"/x.chn/Main.chn", 0, "/x.chn/Main_(XOVER-IIR+8PEQ).chn"},
      {"/d/Main.CHN", 0, "/d/Main_(XOVER-IIR+8PEQ).chn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(programs::PresetFilePath(QString::fromUtf8(c.chosen), c.mode), QString::fromUtf8(c.file)) << c.chosen;
  // Names are exactly 16 characters: shorter ones are padded with spaces, longer ones cut, and the
  // mode ending is dropped first.
  EXPECT_EQ(programs::PresetNameFromTitle(QStringLiteral("Main")), QStringLiteral("Main            "));
  EXPECT_EQ(programs::PresetNameFromTitle(QStringLiteral("Main_(XOVER-IIR+FIR+4PEQ)")), QStringLiteral("Main            "));
  EXPECT_EQ(programs::PresetNameFromTitle(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), QStringLiteral("ABCDEFGHIJKLMNOP"));
  // A name typed without the extension gets it through the dialog step.
  Known(1, kModel, LinkKindTcp, 1);
  // Records count outputs from 0 and channels count them from 4, so output 1 here is channel 5 in
  // the save below.
  ProgramTable[1].OutXoverMode(1) = 3;
  Gui().ExpectPath(Path("Main"));
  programs::SaveChannelPreset(1, 5);
  EXPECT_TRUE(QFileInfo::exists(Path("Main_(XOVER-IIR+FIR+4PEQ).chn")));
}

TEST_F(ChannelPresetTest, SaveWritesFileThenNameWithoutSecrets) {
  const int ep = Online(1, 3);
  ProgramRecord& p = ProgramTable[1];
  // Puts visible text into the passwords of the header and the program, so that zeros in the file
  // prove they were removed and not just empty.
  for (int i = 0; i < 6; ++i) {
    HeaderTable[1][40 + i] = std::uint8_t('a' + i);
    HeaderTable[1][49 + i] = std::uint8_t('A' + i);
    p.ProgramPassword(i) = std::uint8_t('0' + i);
  }
  FirTable[1].OutPresetChanged[7] = 1;
  // The first and the last output check both ends of the offset arithmetic.
  for (const std::int16_t ch : {std::int16_t(4), std::int16_t(11)}) {
    const int o = ch - 4;
    const std::size_t from = emu.FrameCount();
    programs::SaveChannelPresetTo(Path("Main.chn"), QStringLiteral("Main"), 1, ch);
    const QString file = Path("Main_(XOVER-IIR+8PEQ).chn");
    const Bytes bytes = FileBytes(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 22);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, ch);
    const Bytes plain = Plain(bytes);
    ASSERT_EQ(plain.size(), 6144u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(plain[std::size_t(40 + i)], 0);
      EXPECT_EQ(plain[std::size_t(49 + i)], 0);
      EXPECT_EQ(plain[std::size_t(192 + 1737 + i)], 0);
    }
    EXPECT_EQ(HeaderTable[1][40], 'a');  // the device keeps its own
    // The preset block is a flag of 1 followed by the 16-character padded name, 17 bytes in all.
    const Bytes block{1, 'M', 'a', 'i', 'n', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // The program image starts at 192 in the file as it does in the device. Output 0 therefore
    // gives 1976, and output 7 gives 1976 + 119 = 2095, the two addresses expected below.
    const std::size_t at = std::size_t(192 + 1784 + 17 * o);
    EXPECT_EQ(Bytes(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + 17)), block);
    Bytes taps(1536);
    image::PackFirTaps(FirTable[1].Taps[std::size_t(ch)], std::span<std::uint8_t, 1536>(taps.data(), 1536));
    EXPECT_EQ(Bytes(plain.begin() + 4096, plain.begin() + 5632), taps);
    EXPECT_TRUE(std::all_of(plain.begin() + 2112, plain.begin() + 4096, [](std::uint8_t b) { return b == 0; }));
    // Memory and the device's preset block.
    EXPECT_EQ(p.OutPreset(o, 0), 1);
    EXPECT_EQ(FirTable[1].OutPresetChanged[std::size_t(o)], 0);
    EXPECT_EQ(emu.ReadMemory(ep, 0, std::uint32_t(1976 + 17 * o), 17), block);
    const auto frames = FramesFrom(from);
    // Saving sends the device nothing but the new preset name, in a single write.
    ASSERT_EQ(frames.size(), 1u);
    const int addr = frames[0].Frame()[4] << 16 | frames[0].Frame()[5] << 8 | frames[0].Frame()[6];
    EXPECT_EQ(addr, ch == 4 ? 1976 : 2095);
  }
  // A failed write: a message naming the file, and no new name anywhere.
  fileio::TestWriteFaults.FailRename = true;
  const ProgramRecord before = p;
  const std::size_t from = emu.FrameCount();
  Gui().Expect(gui::Answer::Ok);
  programs::SaveChannelPresetTo(Path("Other.chn"), QStringLiteral("Other"), 1, 6);
  EXPECT_EQ(p, before);
  EXPECT_EQ(emu.FrameCount(), from);
  EXPECT_TRUE(Gui().Boxes().back().text.contains(QStringLiteral("Other_(XOVER-IIR+8PEQ).chn")));
}

TEST_F(ChannelPresetTest, ApplyCopiesTheOutputAndFollowsTheRecallMode) {
  Preset(QStringLiteral("p"), 6, 2, 41);
  // Reading returns the channel the preset was saved from and leaves the content in ProgramSpare,
  // which the next lines alter before it is applied.
  ASSERT_EQ(programs::ReadChannelPresetFile(dir.path(), QStringLiteral("p")), 6);
  ProgramSpare.OutMuteMask() = 0x04;  // output 3 muted in the preset
  ProgramSpare.AeqMarker() = 1;
  ProgramSpare.OutPreset(2, 0) = 0;   // its own flag is not taken
  struct Case {
    // Bit 2 of the recall byte keeps the target's own mute, but only while bit 3 is clear. So 0x04
    // keeps 0 or 1 as it was, whereas 0x00, 0x08 and 0x0C take the preset's mute.
    std::uint8_t recall, targetMute, wantMute;
  } cases[] = {{0x08, 0, 1}, {0x04, 0, 0}, {0x04, 1, 1}, {0x00, 0, 1}, {0x0C, 0, 1}};
  for (const Case& c : cases) {
    Known(1, kModel, LinkKindTcp, 5);
    HeaderTable[1][58] = c.recall;
    ProgramRecord& p = ProgramTable[1];
    p.OutMuteMask() = std::uint8_t(c.targetMute << 5);
    p.AeqMarker() = 0;
    FirTable[1].OutPresetChanged[5] = 1;
    ProgramRecord want = p;
    // Builds the expected record from the field table: each field named Out with eight channels,
    // except OutMix, is copied from output 2 to output 5. A new field of that form is then covered
    // without a change here.
    for (const ProgramFieldInfo& f : ProgramFields) {
      const bool output = f.Name[0] == 'O' && f.Name[1] == 'u' && f.Name[2] == 't';
      if (!output || f.RecordChannels != 8 || QLatin1String(f.Name) == QLatin1String("OutMix")) continue;
      for (int e = 0; e < f.Elements; ++e) want.At(f, 5, e) = ProgramSpare.At(f, 2, e);
    }
    for (const ProgramFieldInfo* f : {&prg::OutPolarityMask, &prg::OutEqBypass, &prg::OutXalLowLatency,
                                      &prg::OutFirBypass, &prg::OutFirFlags, &prg::OutLatencyLinkMask}) {
      std::uint8_t& b = want.At(*f);
      // Moves bit 2 of the preset's mask to bit 5 and keeps the other seven: a target of 0xFF with
      // a preset of 0x00 becomes 0xDF.
      b = std::uint8_t((b & ~0x20) | (((ProgramSpare.At(*f) >> 2) & 1) << 5));
    }
    want.OutMuteMask() = std::uint8_t(c.wantMute << 5);
    want.OutPreset(5, 0) = 1;
    want.AeqMarker() = 1;
    ASSERT_TRUE(programs::ApplyChannelPreset(1, 6, 9));
    EXPECT_EQ(p, want) << int(c.recall) << " " << int(c.targetMute);
    EXPECT_EQ(FirTable[1].OutPresetChanged[5], 0);
  }
  // Channel 3 is an input and 12 lies past the last output, so both are refused.
  EXPECT_FALSE(programs::ApplyChannelPreset(1, 3, 9));
  EXPECT_FALSE(programs::ApplyChannelPreset(1, 6, 12));
  // A preset without the lab mark never clears it.
  ProgramSpare.AeqMarker() = 0;
  ProgramTable[1].AeqMarker() = 1;
  programs::ApplyChannelPreset(1, 6, 9);
  EXPECT_EQ(ProgramTable[1].AeqMarker(), 1);
}

TEST_F(ChannelPresetTest, LoadIntoALinkSetByMode) {
  const int ep = Online(1, 9);
  for (const int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    const QString path = Preset(QStringLiteral("m%1").arg(mode), 6, mode, std::uint32_t(60 + mode));
    SetProgramDefaults(1, 0, kModel);
    FirRecord& fir = FirTable[1];
    fir.LinkFlags.fill(0);
    // Channels 4, 9 and 10 form the link set, and the load goes to 9. The other two must follow,
    // while output 2, which is channel 6, must not.
    fir.LinkFlags[4] = fir.LinkFlags[9] = fir.LinkFlags[10] = 1;
    EqCompareTable[1].Edited.fill(0);
    const auto oldTaps = fir.Taps;
    // Taken after the defaults are set, as the reference for an output that the load must not
    // touch.
    const ProgramRecord fresh = ProgramTable[1];
    const std::size_t from = emu.FrameCount();
    programs::LoadChannelPresetFrom(path, 1, 9);
    for (const int ch : {4, 9, 10}) {
      EXPECT_EQ(ProgramTable[1].OutGainHigh(ch - 4), source.OutGainHigh(2)) << ch;
      EXPECT_EQ(ProgramTable[1].OutXoverMode(ch - 4), mode);
      EXPECT_EQ(fir.ResponseStale[std::size_t(ch)], -1);
    }
    EXPECT_EQ(ProgramTable[1].OutGainHigh(2), fresh.OutGainHigh(2));  // an output outside the link set
    EXPECT_EQ(Commands(from, CmdApplyProgram), 1);
    // The apply command comes once and last, after the data it is meant to put into effect.
    EXPECT_EQ(FramesFrom(from).back().Command(), CmdApplyProgram);
    EXPECT_EQ(EqCompareTable[1].Edited[9], -1);
    // Only the channel the preset was loaded into is marked as edited; the linked ones are not.
    EXPECT_EQ(EqCompareTable[1].Edited[4], 0);
    EXPECT_EQ(emu.ReadMemory(ep, 0, 192 + 1784 + 17 * 5, 17)[0], 1);
    if (mode == 0) {
      EXPECT_TRUE(FirWrites(from).empty());
      EXPECT_EQ(fir.Taps, oldTaps);
    } else {
      // The chosen channel goes first and the linked ones follow in rising order.
      EXPECT_EQ(FirWrites(from), (std::vector<int>{9, 4, 10}));
    }
    if (mode >= 2) {
      for (const int ch : {4, 9, 10}) EXPECT_EQ(fir.Taps[std::size_t(ch)], sourceTaps) << ch;
      Bytes taps(1536);
      image::PackFirTaps(sourceTaps, std::span<std::uint8_t, 1536>(taps.data(), 1536));
      EXPECT_EQ(emu.ReadMemory(ep, 0, 8192 + 4 * 1536, 1536), taps);
    }
    if (mode == 1) {
      EXPECT_NE(fir.Taps[9], sourceTaps);  // the XAL design, not the file's taps
    }
  }
}

TEST_F(ChannelPresetTest, RoundTripIntoAnotherOutputAndDevice) {
  Known(1, kModel, LinkKindTcp, 21);
  ProgramTable[1].OutXoverMode(2) = 2;
  ProgramTable[1].OutDelayFine(2) = 77;
  programs::SaveChannelPresetTo(Path("rt.chn"), QStringLiteral("rt"), 1, 6);
  // The second slot has another model and link kind and no endpoint, so only the host's tables are
  // compared.
  Known(2, 4, LinkKindUsb, 22);
  programs::LoadChannelPresetFrom(Path("rt_(XOVER-FIR+8PEQ).chn"), 2, 9);
  EXPECT_EQ(ProgramTable[2].OutDelayFine(5), 77);
  EXPECT_EQ(ProgramTable[2].OutXoverMode(5), 2);
  EXPECT_EQ(FirTable[2].Taps[9], FirTable[1].Taps[6]);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(ProgramTable[2].OutPreset(5, k + 1), ProgramTable[1].OutPreset(2, k + 1));
}

TEST_F(ChannelPresetTest, DamagedPresetsChangeNothing) {
  Known(1, kModel, LinkKindTcp, 5);
  Preset(QStringLiteral("good"), 6, 2, 3);
  const Bytes good = FileBytes(Path("good.chn"));
  Bytes magic = good, low = good, cut(good.begin(), good.end() - 5), bad = good, small = good;
  // The copies are broken one way each: a magic of 21 instead of 22, channel 3, which is an input,
  // a missing tail, a flipped byte in the packed data, and a plain word of 6142 instead of 6143.
  magic[0] = 21;
  low[2] = 3;
  bad[20] ^= 0x5A;
  small[6] = 0xFE;  // a plain word other than 6143
  const ProgramRecord before = ProgramTable[1];
  const FirRecord firBefore = FirTable[1];
  ProgramSpare.AeqMarker() = 0;
  // The spare record is watched too, because a file must pass all its checks before anything is
  // put there.
  const ProgramRecord spare = ProgramSpare;
  for (const Bytes& b : {magic, low, cut, bad, small}) {
    PutFile(Path("x.chn"), b);
    Gui().Expect(gui::Answer::Ok);
    programs::LoadChannelPresetFrom(Path("x.chn"), 1, 9);
    EXPECT_EQ(ProgramTable[1], before);
    EXPECT_EQ(FirTable[1], firBefore);
    EXPECT_EQ(ProgramSpare, spare);
  }
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrCantloadFile"));
  Gui().Expect(gui::Answer::Ok);
  programs::LoadChannelPresetFrom(Path("none.chn"), 1, 9);
  EXPECT_EQ(Gui().Boxes().back().text, QStringLiteral(" File not found. Try again."));
  EXPECT_FALSE(QFileInfo::exists(Path("none.chn")));
  // An empty file is refused but not deleted, just as a missing one is not created.
  PutFile(Path("empty.chn"), {});
  Gui().Expect(gui::Answer::Ok);
  programs::LoadChannelPresetFrom(Path("empty.chn"), 1, 9);
  EXPECT_TRUE(QFileInfo::exists(Path("empty.chn")));
  EXPECT_EQ(ProgramTable[1], before);
}

TEST_F(ChannelPresetTest, BrokenPresetsChangeNothing) {
  using namespace testing_support;
  Online(1, 5);
  FileLayout layout;
  layout.Good = FileBytes(Preset(QStringLiteral("good"), 6, 2, 3));
  // The four header words start at 0, 2, 4 and 6, the packed data at 8, and its content follows
  // its own header.
  layout.Starts = {0, 2, 4, 6, 8, 8 + filetransform::kPackedHeaderSize};
  layout.Lengths = {{4, 2}, {6, 2}};
  Gui().onUnexpected = [](const QString&) {};
  const QString path = Path("broken.chn");
  ExpectBrokenRefused<Now>(
      path, layout,
      [&] {
        const std::size_t boxes = Gui().Boxes().size();
        programs::LoadChannelPresetFrom(path, 1, 9);
        const auto& shown = Gui().Boxes();
        // The load returns nothing, so a refusal is recognised by a new box with the load-error
        // title.
        return !(shown.size() > boxes && shown.back().title == GetLangText("StrCantloadFile"));
      },
      [&] { return Untouched(); });
}

}  // namespace
