/*
 * Saves and loads the equalizer bands of a channel and saves the FIR coefficients of a channel,
 * checking exact file bytes, messages, host tables and the frames sent. Equalizer files are built
 * by hand, so that the band count in the header can disagree with the data or with the section
 * being loaded. The section depends on model, mode and file kind, and most band checks come down
 * to which band it starts at and how many it holds. FIR files are unpacked again, and the broken
 * ones are passed to the reader to show that it refuses them.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "blocks/eq_compare.h"
#include "link/transport/commands.h"
#include "platform/filetransform/file_transform.h"
#include "programs/eq_file.h"
#include "programs/fir_coef_file.h"
#include "fir/fir_file.h"
#include "programs_fixture.h"
#include "support/broken_files.h"

namespace {

using programs_testing::Bytes;

// Writes the seven header bytes and five bytes for each band. The count n is separate from the
// number of bands given, so a header can claim more than the file holds; -1 is stored as FF FF.
Bytes EqFile(std::int16_t lab, std::uint8_t bypass, int n, const std::vector<std::array<std::uint8_t, 5>>& bands) {
  Bytes b{20, 0, std::uint8_t(lab), 0, bypass, std::uint8_t(n), std::uint8_t(n >> 8)};
  for (const auto& v : bands) b.insert(b.end(), v.begin(), v.end());
  return b;
}
// n distinct valid bands: bell, 100 + i Hz, Q 10 + i, gain code 20 + i (active).
std::vector<std::array<std::uint8_t, 5>> Bands(int n, std::uint8_t gain = 0) {
  // Q stays within 10 to 59 and the gain code within 20 to 59, both inside the limits that a load
  // accepts. A nonzero gain replaces the code of all the bands, so one call can make them all
  // inactive.
  std::vector<std::array<std::uint8_t, 5>> v;
  for (int i = 0; i < n; ++i)
    v.push_back({0, 0, std::uint8_t(100 + i), std::uint8_t(10 + i % 50), std::uint8_t(gain ? gain : 20 + i % 40)});
  return v;
}

// Works on input channel 1 of slot 1 unless a test names another, with helpers that read bands
// back in the file's byte order.
class EqFileTest : public programs_testing::ProgramsFixture {
 protected:
  // Slot 1 of `model` on a TCP emulator; input 1 in `mode`.
  void Device(std::int16_t model, int mode) {
    ep = emu.AddTcp();
    StartEmulator();
    Known(1, model, LinkKindTcp, 7);
    TcpSlot(1, ep);
    ProgramTable[1].InpEqMode(1) = std::uint8_t(mode);
    // Lights a compare memory, so that tests can check that a load marks the channel as edited
    // without putting it out.
    EqCompareTable[1].Active[2] = -1;
  }
  // Collects the band numbers in the order they were sent, so both a missing band and a wrong
  // order show.
  std::vector<int> BandFrames(std::size_t from) const {
    std::vector<int> bands;
    for (const auto& f : FramesFrom(from))
      if (f.Command() == CmdSetPeqBand) bands.push_back(f.Frame()[6]);
    return bands;
  }
  int Count(std::size_t from, int command) const {
    int n = 0;
    for (const auto& f : FramesFrom(from)) n += f.Command() == command;
    return n;
  }
  // Returns the five bytes in the order the file stores them, which lets a band be compared
  // directly with a file entry.
  std::array<std::uint8_t, 5> Band(int ch, int b) const {
    const ProgramRecord& p = ProgramTable[1];
    return {p.InpPeqType(ch, b), p.InpPeqFreqHigh(ch, b), p.InpPeqFreqLow(ch, b), p.InpPeqQ(ch, b), p.InpPeqGain(ch, b)};
  }
  int ep = 0;
};

TEST_F(EqFileTest, SavedSectionPerModeModelAndKind) {
  struct Case {
    std::int16_t model, ch, kind;
    int mode, n, first, bit;
  } cases[] = {
      {3, 1, 0, 1, 20, 7, 5}, {3, 1, 0, 0, 27, 0, 1}, {9, 1, 0, 0, 31, 0, 1}, {9, 1, 0, 2, 17, 0, 1},
      {9, 1, 0, 3, 10, 7, 5}, {3, 1, 0, 3, 6, 7, 5},  {9, 1, 1, 3, 7, 0, 1},
      {9, 6, 0, 0, 8, 0, 2},  {9, 6, 1, 2, 8, 0, 2},  {9, 6, 0, 3, 4, 0, 2},
  };
  for (const Case& c : cases) {
    Known(1, c.model, LinkKindTcp, 3);
    ProgramRecord& p = ProgramTable[1];
    p.AeqMarker() = 1;
    if (c.ch < 4) {
      p.InpEqMode(c.ch) = std::uint8_t(c.mode);
      // Only the expected bit is set, so the 1 in the file's bypass byte proves that this bit was
      // read and not a neighbour.
      p.InpEqBypass() = std::uint8_t(1 << c.bit);
    } else {
      p.OutXoverMode(c.ch - 4) = std::uint8_t(c.mode);
      p.OutEqBypass() = std::uint8_t(1 << c.bit);
    }
    Bytes want{20, 0, 1, 0, 1, std::uint8_t(c.n), 0};
    for (int i = 0; i < c.n; ++i) {
      const int b = c.first + i;
      if (c.ch < 4)
        want.insert(want.end(), {p.InpPeqType(c.ch, b), p.InpPeqFreqHigh(c.ch, b), p.InpPeqFreqLow(c.ch, b),
                                 p.InpPeqQ(c.ch, b), p.InpPeqGain(c.ch, b)});
      else
        want.insert(want.end(), {p.OutPeqType(c.ch - 4, b), p.OutPeqFreqHigh(c.ch - 4, b),
                                 p.OutPeqFreqLow(c.ch - 4, b), p.OutPeqQ(c.ch - 4, b), p.OutPeqGain(c.ch - 4, b)});
    }
    EXPECT_EQ(programs::BuildEqFile(1, c.ch, c.kind), want) << c.model << " " << c.ch << " " << c.mode;
  }
}

TEST_F(EqFileTest, DamagedFilesAreRefusedAndChangeNothing) {
  Device(9, 0);
  auto typed = Bands(3);
  // Each variant steps just past one limit: type 17 where 16 is the last, Q 101, and gain code 61,
  // once plain and once with the bypass bit 0x80 set. That bit must not hide a bad gain.
  typed[1][0] = 17;
  auto q = Bands(3);
  q[2][3] = 101;
  auto gain = Bands(3);
  gain[0][4] = 61;
  auto gainBypassed = Bands(3);
  gainBypassed[0][4] = 0x80 | 61;
  const Bytes cases[] = {
      {20, 0, 1},                                   // cut header
      EqFile(1, 0, 4, Bands(3)),                    // N beyond the data
      EqFile(1, 0, 3, typed), EqFile(1, 0, 3, q), EqFile(1, 0, 3, gain), EqFile(1, 0, 3, gainBypassed),
      {19, 0, 0, 0, 0, 1, 0, 0, 0, 100, 10, 30},    // magic
  };
  const ProgramRecord before = ProgramTable[1];
  const QString path = Path("bad.Peq");
  for (const Bytes& b : cases) {
    PutFile(path, b);
    const std::size_t from = emu.FrameCount();
    Gui().Expect(gui::Answer::Ok);
    programs::LoadEqFileFrom(path, 1, 1, 0);
    EXPECT_EQ(ProgramTable[1], before) << b.size();
    EXPECT_EQ(emu.FrameCount(), from);
    EXPECT_EQ(EqCompareTable[1].Edited[1], 0);
  }
  // One box for each file shows that a refusal is told once and not once for each bad band.
  ASSERT_EQ(Gui().Boxes().size(), std::size(cases));
  EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongFileFormat"));
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrCantloadFile"));
  // A band count of 0 or less ends the load without a message: no band changes, only the
  // file's lab mark is taken.
  for (int n : {0, -1}) {
    for (std::int16_t kind : {0, 1}) {
      SCOPED_TRACE(n * 10 + kind);
      // The previous round took the lab mark, so the record is put back before each load.
      ProgramTable[1] = before;
      PutFile(path, EqFile(1, 1, n, {}));
      const std::size_t from = emu.FrameCount(), boxes = Gui().Boxes().size();
      programs::LoadEqFileFrom(path, 1, 1, kind);
      ProgramRecord marked = before;
      marked.AeqMarker() = 1;
      EXPECT_EQ(ProgramTable[1], marked);
      EXPECT_EQ(emu.FrameCount(), from);
      EXPECT_EQ(Gui().Boxes().size(), boxes);
    }
  }
  ProgramTable[1] = before;
  // A missing file is not created, an empty one is kept.
  Gui().Expect(gui::Answer::Ok);
  programs::LoadEqFileFrom(Path("none.Peq"), 1, 1, 0);
  EXPECT_FALSE(QFileInfo::exists(Path("none.Peq")));
  PutFile(path, {});
  Gui().Expect(gui::Answer::Ok);
  programs::LoadEqFileFrom(path, 1, 1, 0);
  EXPECT_TRUE(QFileInfo::exists(path));
}

// The load shows the wrong-format box for a refused file and nothing of it is taken.
bool RefusedAsWrongFormat(std::size_t boxesBefore) {
  const auto& boxes = testing_support::TestGui().Boxes();
  return boxes.size() > boxesBefore && boxes.back().text.startsWith(GetLangText("StrWrongFileFormat"));
}

TEST_F(EqFileTest, BrokenFilesChangeNothing) {
  using namespace testing_support;
  Device(9, 0);
  ProgramTable[1].InpEqMode(1) = 1;
  FileLayout layout;
  layout.Good = EqFile(1, 1, 24, Bands(24));
  layout.Starts = {0, 2, 4, 5};
  // Adds the start of each band, 7, 12, 17 and so on, so the file is also broken exactly between
  // bands, where a cut leaves only whole bands behind.
  for (std::size_t at = 7; at < layout.Good.size(); at += 5) layout.Starts.push_back(at);
  layout.Lengths = {{5, 2}};
  Gui().onUnexpected = [](const QString&) {};
  const QString path = Path("broken.Peq");
  ExpectBrokenRefused<Now>(
      path, layout,
      [&] {
        const std::size_t boxes = Gui().Boxes().size();
        // The load returns nothing, and a zero count shows no box. Acceptance is therefore judged
        // by whether the state changed.
        const Now before = Untouched();
        programs::LoadEqFileFrom(path, 1, 1, 0);
        // A count of 0 or less ends the load quietly: nothing is taken either.
        return !RefusedAsWrongFormat(boxes) && !(Untouched() == before);
      },
      [&] { return Untouched(); });
}

TEST_F(EqFileTest, BandCountAgainstSection) {
  struct Case {
    const char* name;
    std::int16_t model;
    int mode, n;
    std::uint8_t extraGain;        // gain byte of the file's bands beyond the section (0: active)
    std::optional<gui::Answer> answer;
    int loaded;                    // file bands taken
    int padded;                    // bands set to 0x9E after them
  } cases[] = {
      {"equal", 3, 1, 20, 0, std::nullopt, 20, 0},
      {"more, active, yes", 3, 0, 31, 0, gui::Answer::Yes, 27, 0},
      {"more, active, no", 3, 0, 31, 0, gui::Answer::No, 0, 0},
      {"more, inactive", 3, 0, 31, 0x9E, std::nullopt, 27, 0},
      {"more, inactive at 0 dB", 9, 2, 20, 30, std::nullopt, 17, 0},
      {"fewer, yes", 9, 1, 20, 0, gui::Answer::Yes, 20, 4},
      {"fewer, no", 9, 1, 20, 0, gui::Answer::No, 20, 0},
  };
  Device(9, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceTable[1].ModelType = c.model;
    SetProgramDefaults(1, 0, c.model);
    ProgramTable[1].InpEqMode(1) = std::uint8_t(c.mode);
    EqCompareTable[1].Edited[1] = 0;
    EqCompareTable[1].Active[2] = -1;
    // Odd modes reserve bands 0 to 6 for the target section, so the ordinary one begins at 7.
    const int first = (c.mode & 1) ? 7 : 0;
    // The section's size by mode: models up to 4 have four bands fewer than the others in each
    // mode, 27 against 31 in mode 0.
    const int m = c.model <= 4 ? std::array{27, 20, 13, 6}[std::size_t(c.mode)] : std::array{31, 24, 17, 10}[std::size_t(c.mode)];
    auto bands = Bands(c.n);
    // Only bands past the end of the section are changed, since their gain decides whether the
    // user is asked. Code 30 is 0 dB and 0x9E is the same code with the bypass bit 0x80, so
    // neither loses anything audible when dropped.
    for (int i = m; i < c.n; ++i) bands[std::size_t(i)][4] = c.extraGain ? c.extraGain : bands[std::size_t(i)][4];
    PutFile(Path("f.Peq"), EqFile(1, 1, c.n, bands));
    const ProgramRecord before = ProgramTable[1];
    const std::size_t from = emu.FrameCount();
    if (c.answer) Gui().Expect(*c.answer);
    programs::LoadEqFileFrom(Path("f.Peq"), 1, 1, 0);
    // An empty queue proves that the expected question was really asked.
    EXPECT_TRUE(Gui().QueueEmpty());
    // Both questions change bands on Yes: Enter changes none.
    if (c.answer) {
      EXPECT_EQ(Gui().Boxes().back().defaultButton, gui::Answer::No);
    }
    if (c.answer && c.n < m) {
      // Only the case with 20 bands for a section of 24 gets here, hence the numbers: the bands 21
      // to 24 are the ones offered for clearing.
      EXPECT_EQ(Gui().Boxes().back().text,
                GetLangText("StrMsgLoadPEQ_0") + " 24 " + GetLangText("StrMsgLoadPEQ_1") + "\r\n" +
                    GetLangText("StrMsgLoadPEQ_2") + " 20 " + GetLangText("StrMsgLoadPEQ_1") + "\r\n" +
                    GetLangText("StrMsgLoadPEQ_4") + " 21 " + GetLangText("StrMsgLoadPEQ_5") + " 24 ?");
    }
    std::vector<int> wantFrames;
    for (int i = 0; i < c.loaded; ++i) {
      EXPECT_EQ(Band(1, first + i), bands[std::size_t(i)]) << i;
      wantFrames.push_back(first + i);
    }
    for (int i = 0; i < c.padded; ++i) {
      // Clearing a band changes only its gain byte to bypassed at 0 dB; type, frequency and Q stay
      // as they were.
      auto want = std::array<std::uint8_t, 5>{before.InpPeqType(1, first + c.n + i), before.InpPeqFreqHigh(1, first + c.n + i),
                                              before.InpPeqFreqLow(1, first + c.n + i), before.InpPeqQ(1, first + c.n + i), 0x9E};
      EXPECT_EQ(Band(1, first + c.n + i), want);
      wantFrames.push_back(first + c.n + i);
    }
    // Refusing a file that is too long keeps the bands and sends nothing, but the file's lab mark
    // is still taken. Refusing to clear the rest of a short file is different: its bands are
    // loaded all the same, so that case goes on to the checks below.
    if (c.answer == gui::Answer::No && c.n > m) {
      ProgramRecord flagOnly = before;
      flagOnly.AeqMarker() = 1;
      EXPECT_EQ(ProgramTable[1], flagOnly);
      EXPECT_EQ(emu.FrameCount(), from);
      continue;
    }
    EXPECT_EQ(BandFrames(from), wantFrames);
    const int bit = (c.mode & 1) ? 5 : 1;
    EXPECT_EQ((ProgramTable[1].InpEqBypass() >> bit) & 1, 1);
    EXPECT_EQ(Count(from, CmdSetBypass), 1);
    EXPECT_EQ(EqCompareTable[1].Edited[1], -1);
    EXPECT_EQ(EqCompareTable[1].Active[2], -1);  // the memory stays lit
    EXPECT_EQ(ProgramTable[1].AeqMarker(), 1);
  }
}

TEST_F(EqFileTest, TargetFiles) {
  Device(9, 1);
  const ProgramRecord before = ProgramTable[1];
  auto typed = Bands(7);
  // Type 1 is valid in an ordinary file but not in a target file, which accepts 0 and 12 here. The
  // second file has eight bands for a section of seven.
  typed[3][0] = 1;
  for (const Bytes& b : {EqFile(0, 0, 7, typed), EqFile(0, 0, 8, Bands(8))}) {
    PutFile(Path("t.trg"), b);
    Gui().Expect(gui::Answer::Ok);
    programs::LoadEqFileFrom(Path("t.trg"), 1, 1, 1);
    EXPECT_EQ(ProgramTable[1], before);
  }
  EXPECT_EQ(Gui().Boxes()[0].text, GetLangText("StrWrongdatamismatchtypeoffilters"));
  EXPECT_EQ(Gui().Boxes()[1].text, GetLangText("StrWrongdatamismatchnumberoffilters"));
  // 5 bands: bands 5 and 6 become bells bypassed at 0 dB; the target section's bypass is bit 1.
  auto five = Bands(5);
  five[2][0] = 12;
  PutFile(Path("t.trg"), EqFile(0, 1, 5, five));
  const std::size_t from = emu.FrameCount();
  programs::LoadEqFileFrom(Path("t.trg"), 1, 1, 1);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(Band(1, b), five[std::size_t(b)]);
  for (int b = 5; b < 7; ++b) {
    EXPECT_EQ(Band(1, b)[0], 0);
    EXPECT_EQ(Band(1, b)[4], 0x9E);
  }
  // Cleared bands are sent as well as loaded ones, so the device ends up with the same seven bands
  // as the host.
  EXPECT_EQ(BandFrames(from), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ProgramTable[1].InpEqBypass() & 0x02, 0x02);
  ASSERT_EQ(Count(from, CmdSetBypass), 1);
  EXPECT_EQ(ProgramTable[1].AeqMarker(), before.AeqMarker());  // flag 0 never clears
}

TEST_F(EqFileTest, OutputPageTakesOnlyTheLabFlag) {
  Device(9, 0);
  ProgramTable[1].AeqMarker() = 0;
  // Eight bands would fit the output's section, so it is the output channel and not the count that
  // keeps them from loading.
  PutFile(Path("o.Peq"), EqFile(1, 1, 8, Bands(8)));
  ProgramRecord want = ProgramTable[1];
  want.AeqMarker() = 1;
  const std::size_t from = emu.FrameCount();
  programs::LoadEqFileFrom(Path("o.Peq"), 1, 6, 0);
  EXPECT_EQ(ProgramTable[1], want);
  EXPECT_EQ(emu.FrameCount(), from);
}

TEST_F(EqFileTest, SaveLoadSaveIsByteIdentical) {
  Known(1, 9, LinkKindTcp, 11);
  ProgramTable[1].InpEqMode(2) = 1;
  for (int b = 0; b < 31; ++b) {
    // The values vary by band yet stay within the limits of a load: types 0 to 16, Q up to 90 and
    // gain up to 60. One value beyond them would make the file unreadable.
    ProgramTable[1].InpPeqType(2, b) = std::uint8_t(b % 17);
    ProgramTable[1].InpPeqQ(2, b) = std::uint8_t(b * 3);
    ProgramTable[1].InpPeqGain(2, b) = std::uint8_t(b * 2);
  }
  // The path has no extension, and the save adds .Peq to it.
  Gui().ExpectPath(Path("round"));
  programs::SaveEqFile(1, 2, 0);
  const Bytes first = FileBytes(Path("round.Peq"));
  ASSERT_EQ(first.size(), 7u + 5 * 24);
  Known(2, 9, LinkKindTcp, 12);
  // The mode must match the saved one, or the section would start elsewhere and have another size.
  ProgramTable[2].InpEqMode(2) = 1;
  programs::LoadEqFileFrom(Path("round.Peq"), 2, 2, 0);
  EXPECT_EQ(programs::BuildEqFile(2, 2, 0), first);
  // A failed write keeps the old file and says so.
  fileio::TestWriteFaults.FailRename = true;
  Gui().ExpectPath(Path("round.Peq"));
  Gui().Expect(gui::Answer::Ok);
  programs::SaveEqFile(2, 1, 0);
  EXPECT_EQ(FileBytes(Path("round.Peq")), first);
  EXPECT_TRUE(Gui().Boxes().back().text.contains(QStringLiteral("round.Peq")));
}

// --- FIR coefficient files ---

class FirFileTest : public programs_testing::ProgramsFixture {};

TEST_F(FirFileTest, TapCountsOriginAndTaps) {
  Known(1, 9, LinkKindTcp, 5);
  auto& taps = FirTable[1].Taps[6];
  // A negative value, a positive one and one with only the top bit set show that a tap is stored
  // as its low 24 bits, high byte first: -1 becomes FF FF FF.
  taps[0] = -1;
  taps[1] = 0x200000;
  taps[2] = 0x800000;
  struct Case {
    int ch, high, low;
    std::uint8_t lab;
    programs::FirSaveStage failed;
    int n;
  } cases[] = {
      {6, 2, 0, 0, programs::FirSaveStage::Done, 512},
      {6, 0, 3, 1, programs::FirSaveStage::Done, 3},
      {1, 0, 0, 0, programs::FirSaveStage::Done, 0},
      {6, 2, 1, 0, programs::FirSaveStage::Coefficients, 0},
      {6, 128, 0, 0, programs::FirSaveStage::TapCount, 0},
  };
  for (const Case& c : cases) {
    ProgramRecord& p = ProgramTable[1];
    (c.ch < 4 ? p.InpFirTapsHigh(c.ch) : p.OutFirTapsHigh(c.ch - 4)) = std::uint8_t(c.high);
    (c.ch < 4 ? p.InpFirTapsLow(c.ch) : p.OutFirTapsLow(c.ch - 4)) = std::uint8_t(c.low);
    p.AeqMarker() = c.lab;
    const programs::FirCoefBuild b = programs::BuildFirCoefFile(1, std::int16_t(c.ch));
    EXPECT_EQ(b.Failed, c.failed) << c.high << " " << c.low;
    if (c.failed != programs::FirSaveStage::Done) continue;
    ASSERT_GE(b.Bytes.size(), 4u);
    // The first word is the plain size less one. Three taps make 3 * 3 + 1 = 10 plain bytes with
    // the leading mark, and the word is 9.
    EXPECT_EQ(b.Bytes[0] | b.Bytes[1] << 8, 3 * c.n);
    const int p2 = b.Bytes[2] | b.Bytes[3] << 8;
    // The second word is the packed size less one, so the file is the four header bytes plus that
    // word plus one.
    ASSERT_EQ(b.Bytes.size(), std::size_t(p2) + 5);
    const auto plain = filetransform::FileTransform().Unpack(std::span(b.Bytes).subspan(4));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), std::size_t(3 * c.n + 1));
    // The leading byte depends on the lab mark alone, so it is checked for an empty set of taps
    // too.
    EXPECT_EQ((*plain)[0], c.lab ? 0x41 : 0x53);
    if (c.ch == 6 && c.n >= 3) {
      EXPECT_EQ(Bytes(plain->begin() + 1, plain->begin() + 10), (Bytes{0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0x80, 0, 0}));
    }
  }
}

TEST_F(FirFileTest, SaveMessagesAndNoFileOnFailure) {
  Known(1, 9, LinkKindTcp, 5);
  // 2 * 256 + 1 is 513 taps, one more than a channel holds, so the build fails after the path has
  // been chosen.
  ProgramTable[1].OutFirTapsHigh(0) = 2;
  ProgramTable[1].OutFirTapsLow(0) = 1;
  Gui().ExpectPath(Path("x"));
  Gui().Expect(gui::Answer::Ok);
  programs::SaveFirFile(1, 4);
  EXPECT_FALSE(QFileInfo::exists(Path("x.saf")));
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text, QStringLiteral("Can't save file, wrong FIR Coefficients"));
  EXPECT_EQ(Gui().Boxes()[0].title, QStringLiteral("Save FIR"));
  ProgramTable[1].OutFirTapsLow(0) = 0;
  Gui().ExpectPath(Path("x"));
  programs::SaveFirFile(1, 4);
  EXPECT_EQ(FileBytes(Path("x.saf")), programs::BuildFirCoefFile(1, 4).Bytes);
  Gui().ExpectPath(std::nullopt);  // cancel: nothing shown
  programs::SaveFirFile(1, 4);
  // Still the single box from the failed save: neither the good save nor the cancelled one shows a
  // message.
  EXPECT_EQ(Gui().Boxes().size(), 1u);
}

TEST_F(FirFileTest, BrokenFilesAreRefused) {
  using namespace testing_support;
  Known(1, 9, LinkKindTcp, 5);
  ProgramTable[1].OutFirTapsHigh(0) = 2;
  ProgramTable[1].OutFirTapsLow(0) = 0;
  ProgramTable[1].AeqMarker() = 0;
  FileLayout layout;
  layout.Good = programs::BuildFirCoefFile(1, 4).Bytes;
  // Two header words come first, then the packed data at 4 and its content after the packed
  // header.
  layout.Starts = {0, 2, 4, 4 + filetransform::kPackedHeaderSize};
  layout.Lengths = {{0, 2}, {2, 2}};
  Gui().onUnexpected = [](const QString&) {};
  std::vector<double> taps;
  const auto read = [&] {
    const fir::FirFileRead r = fir::ReadFirFile(Path("broken.saf"), false);
    // The taps are taken over only on success, so the second callback can show that a refused file
    // left the earlier ones in place.
    if (r.Ok) taps = r.Taps;
    return r.Ok;
  };
  ExpectBrokenRefused<std::vector<double>>(Path("broken.saf"), layout, read, [&] { return taps; });
  PutFile(Path("good.saf"), layout.Good);
  // The unbroken file must be read in full, or a reader that refused everything would pass the
  // checks above.
  const fir::FirFileRead good = fir::ReadFirFile(Path("good.saf"), false);
  ASSERT_TRUE(good.Ok);
  EXPECT_EQ(good.Taps.size(), 512u);
}

}  // namespace
