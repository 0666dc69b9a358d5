/*
 * Checks the small binary files in the Tmp folder that carry the lab's state between its parts.
 * Each save function writes live globals behind a two-byte tag, and each load function reads
 * mostly into separate Stored globals, which the editor applies later. One table of save and load
 * pairs drives the tests for layout, round trip and damage, so each file meets the same rules: a
 * file is taken whole or not at all, damage is remembered for one report, and a foreign tag is
 * refused silently. Further tests cover failed writes, the impulse response, colours, session,
 * sound card and name codes. State is global, so tests reset it between saving and loading to
 * prove that values come from the file.
 */
#include "lab/files/state_files.h"

#include "fixture.h"
#include "support/broken_files.h"
#include "lab/files/codec.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/host_state.h"
#include "lab/shell/upload.h"

using namespace lab::files;

namespace {

// One row per state file. The functions take no arguments because they work on the globals and a
// fixed path, and a file added to the table gets all the shared checks.
struct StateFile {
  const char* name;
  bool (*save)();
  bool (*load)();
  int size;  // -1: variable
};

const StateFile kFiles[] = {
    {"Device.tmp", SaveDeviceTmp, LoadDeviceTmp, 16},          {"Param.tmp", SaveParamTmp, LoadParamTmp, 18},
    {"IrCutParam.tmp", SaveIrCutParamTmp, LoadIrCutParamTmp, 84}, {"AeqFir.tmp", SaveAeqFirTmp, LoadAeqFirTmp, 24},
    {"AeqIir.tmp", SaveAeqIirTmp, LoadAeqIirTmp, 28},          {"Peq.tmp", SavePeqTmp, LoadPeqTmp, -1},
    {"PostPeq.tmp", SavePostPeqTmp, LoadPostPeqTmp, -1},       {"MagnCorr.tmp", SaveMagnCorrTmp, LoadMagnCorrTmp, -1},
    {"PhaseCorr.tmp", SavePhaseCorrTmp, LoadPhaseCorrTmp, -1}, {"SmoothMagn.tmp", SaveSmoothMagnTmp, LoadSmoothMagnTmp, -1},
    {"SmoothPhase.tmp", SaveSmoothPhaseTmp, LoadSmoothPhaseTmp, -1},
};

class StateFiles : public FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // A live state unlike every default.
    ViewState = {1, 0, 0, 77, {-1, 0}, 0};
    // Device.tmp takes its model type from here and not from ViewState: the expected bytes end in
    // 0700 although the last ViewState field set above is 0. Loading then puts the 7 into
    // ViewState.ModelType.
    LabDevice.ModelType = 7;
    AeqSettings.AeqMode = 1;
    AeqSettings.CorrectionKind = 2;
    AeqSettings.MaxBoost = 12.5;
    IrWindowParams.CutStartMode0 = -0.03;
    IrWindowParams.IrCutWinTaper = 40;
    FirParams.Taps = 256;
    IirParams.FilterCount = 7;
    ResetUnusedFilters = 1;
    TargetParams.TargetLevel = -3.5;
    TargetPeqFilters[2] = {true, 0, 500.0, -4.0, 2.0};
    TargetEqBands.Rows[0] = {QStringLiteral("500"), QStringLiteral("-4"), QStringLiteral("2"), -1, -1, 0};
    TargetEqBands.LastRow = 0;
    TargetSegments.Rows[0] = {QStringLiteral("20"), QStringLiteral("200"), QStringLiteral("-3"), -1, -1, -1};
    TargetSegments.LastRow = 0;
    TargetSegments.SelectedRow = 0;
    TargetSegStart = {20, 1000};
    TargetSegStop = {200, 2000};
    TargetSegSlope = {-3, 1};
    TargetPresetNames << QStringLiteral("中文预设");
    // The index selects the name appended above, which relies on two names already standing in the
    // list.
    TargetPresetIndex = 2;
    TargetModified = -1;
    PostPeqFilters[0].Gain = 3;
    PostEqModified = -1;
    MagnCorrParams.MinFreq = 123;
    CorrPhaseBands.Rows[0] = {QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), -1, -1, 0};
    SmoothMagnStart = {0, 500};
    SmoothMagnStop = {500, 24000};
    SmoothMagnValue = {1, 3};
    SmoothMagnBands.Rows[1].Col3 = QStringLiteral("1/3");
  }
};

TEST_F(StateFiles, LayoutsHaveTheirSizesAndTags) {
  for (const StateFile& f : kFiles) {
    ASSERT_TRUE(f.save()) << f.name;
    const QByteArray b = Bytes(QStringLiteral("Tmp/") + f.name);
    if (f.size > 0) {
      EXPECT_EQ(b.size(), f.size) << f.name;
    }
  }
  // Golden bytes of two fixed layouts.
  EXPECT_EQ(Bytes("Tmp/Device.tmp").toHex(), QByteArray("0c000100000000004d00ffff00000700"));
  // After the tag 3 come the mode 1 and the kind 2 as four-byte integers, then 12.5 as a double,
  // low byte first: 2 + 4 + 4 + 8 = 18 bytes.
  EXPECT_EQ(Bytes("Tmp/Param.tmp").toHex(), QByteArray("03000100000002000000") + QByteArray("0000000000002940"));
  EXPECT_EQ(Bytes("Tmp/AeqIir.tmp").right(2).toHex(), QByteArray("0100"));
  // The target's segment bound is two bytes wide; the name is its count and CP936 codes.
  const QByteArray peq = Bytes("Tmp/Peq.tmp");
  // Two segments leave three lists of two doubles at the end, 6 * 8 = 48 bytes. The two bytes
  // before them hold 1, the last segment's index and not the count.
  EXPECT_EQ(peq.mid(peq.size() - 6 * 8 - 2, 2).toHex(), QByteArray("0100"));
}

TEST_F(StateFiles, EveryFileReadsBackAndWritesAgainTheSameBytes) {
  ASSERT_TRUE(SaveAllTmp());
  EXPECT_TRUE(gui_.Boxes().empty());
  QMap<QString, QByteArray> first;
  for (const StateFile& f : kFiles) first[f.name] = Bytes(QStringLiteral("Tmp/") + f.name);
  // Copied after the save and before the reset; loading has to bring StoredTarget back to exactly
  // this.
  const auto staged = StoredTarget;
  ResetParamsState();
  // These two are cleared by hand as well, so that the values checked below can come only from the
  // files.
  ViewState = {};
  ResetUnusedFilters = 0;
  for (const StateFile& f : kFiles) EXPECT_TRUE(f.load()) << f.name;
  // ViewState, ResetUnusedFilters and the two Modified flags are loaded straight into the live
  // globals. The other values checked here arrive in the Stored copies and leave the live ones
  // alone.
  EXPECT_EQ(ViewState.FirLatencySamples, 77);
  EXPECT_EQ(ViewState.ModelType, 7);
  EXPECT_EQ(StoredAeqMode, (AeqModeRecord{1, 2, 12.5}));
  EXPECT_EQ(StoredIrWindow.TaperPercent, 40);
  EXPECT_EQ(StoredFirOptions.Taps, 256);
  EXPECT_EQ(StoredIirOptions.FilterCount, 7);
  EXPECT_EQ(ResetUnusedFilters, 1);
  EXPECT_EQ(StoredTarget, staged);
  EXPECT_EQ(StoredTargetFilters[2].FrequencyHz, 500.0);
  EXPECT_EQ(StoredTargetPresetName, QStringLiteral("中文预设"));
  EXPECT_EQ(StoredTargetSegStop, (std::vector<double>{200, 2000}));
  EXPECT_EQ(StoredTargetSegments.Rows[0].Col3, QStringLiteral("-3"));
  EXPECT_EQ(StoredTargetSegments.SelectedRow, 0);
  EXPECT_EQ(TargetModified, -1);
  EXPECT_EQ(PostEqModified, -1);
  EXPECT_EQ(StoredMagnCorr.MinFreqHz, 123);
  EXPECT_EQ(StoredCorrPhaseBands.Rows[0].Col2, QStringLiteral("1/3"));
  EXPECT_EQ(StoredSmoothMagnValue, (std::vector<double>{1, 3}));
  EXPECT_EQ(StoredSmoothMagnBands.Rows[1].Col3, QStringLiteral("1/3"));
  EXPECT_EQ(StoredSmoothMagnBands.Rows.size(), 31u);

  // The editor applies the staging; written again, every file is byte for byte the same.
  TargetEqBands = StoredTargetEqBands;
  TargetSegments = StoredTargetSegments;
  CorrPhaseBands = StoredCorrPhaseBands;
  SmoothMagnBands = StoredSmoothMagnBands;
  TargetSegStart = StoredTargetSegStart;
  TargetSegStop = StoredTargetSegStop;
  TargetSegSlope = StoredTargetSegSlope;
  SmoothMagnStart = StoredSmoothMagnStart;
  SmoothMagnStop = StoredSmoothMagnStop;
  SmoothMagnValue = StoredSmoothMagnValue;
  // The reset cleared these live values, so they are entered again. They must equal those in
  // SetUp, or the second set of files would differ for a reason that has nothing to do with
  // loading.
  AeqSettings.AeqMode = 1;
  AeqSettings.CorrectionKind = 2;
  AeqSettings.MaxBoost = 12.5;
  IrWindowParams.CutStartMode0 = -0.03;
  IrWindowParams.IrCutWinTaper = 40;
  FirParams.Taps = 256;
  IirParams.FilterCount = 7;
  TargetParams.TargetLevel = -3.5;
  TargetPeqFilters[2] = {true, 0, 500.0, -4.0, 2.0};
  PostPeqFilters[0].Gain = 3;
  MagnCorrParams.MinFreq = 123;
  // Peq.tmp holds the text of the selected preset name, so the loaded name has to stand at the
  // selected position before saving again.
  TargetPresetNames << StoredTargetPresetName;
  TargetPresetIndex = 2;
  ASSERT_TRUE(SaveAllTmp());
  for (const StateFile& f : kFiles) EXPECT_EQ(Bytes(QStringLiteral("Tmp/") + f.name), first[f.name]) << f.name;
}

// Every reader over cut, lengthened, foreign and miscounted copies of a good file: nothing
// staged changes; a damaged file is remembered for the report, a foreign tag is not.
TEST_F(StateFiles, DamagedFilesChangeNothing) {
  ASSERT_TRUE(SaveAllTmp());
  for (const StateFile& f : kFiles) {
    const QString rel = QStringLiteral("Tmp/") + f.name;
    const QByteArray good = Bytes(rel);
    std::vector<std::pair<QByteArray, bool>> bad;  // bytes, damaged (else silent)
    // Small files are cut at every length and those above 200 bytes at every seventh, to limit the
    // work. Cut 0 is an empty file, which counts as damage, unlike a missing one.
    for (int cut = 0; cut < good.size(); cut += (good.size() > 200 ? 7 : 1)) bad.push_back({good.left(cut), true});
    // One byte too many is damage too: a reader must end exactly at the end of the file.
    bad.push_back({good + '\0', true});
    QByteArray foreign = good;
    // Changing the low byte of the tag makes this a file of another kind, with all else intact.
    foreign[0] = char(foreign[0] + 1);
    bad.push_back({foreign, false});
    for (const auto& [bytes, damaged] : bad) {
      // Resetting before each copy keeps values left by an earlier load from passing as staged by
      // this one.
      ResetParamsState();
      const ViewStateRecord view = ViewState;
      Put(rel, bytes);
      DamagedStateFiles.clear();
      EXPECT_FALSE(f.load()) << f.name << " " << bytes.size();
      EXPECT_EQ(DamagedStateFiles.contains(f.name), damaged) << f.name << " " << bytes.size();
      // The same few globals are checked for every reader. They hold their defaults only if a
      // reader checks the whole file before it stores what it read.
      EXPECT_EQ(StoredTargetSegments, MakeRowList(kTargetSegMaxRow));
      EXPECT_EQ(StoredAeqMode, AeqModeRecord{});
      EXPECT_TRUE(StoredSmoothMagnStart.empty());
      EXPECT_EQ(ViewState.PlotCountIndex, view.PlotCountIndex);
    }
    // The good bytes go back so that the next file is tested in an otherwise sound folder.
    Put(rel, good);
  }
  QFile::remove(Path("Tmp/Param.tmp"));
  DamagedStateFiles.clear();
  // A missing file makes the load fail but is not reported as damage.
  EXPECT_FALSE(LoadParamTmp());
  EXPECT_TRUE(DamagedStateFiles.isEmpty());
}

// The generic table over every state file: a refused file stages nothing; a file taken
// (a flip inside a value) is written again in a form that reads back.
TEST_F(StateFiles, BrokenStateFilesChangeNothing) {
  using namespace testing_support;
  for (const StateFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    const QString path = Path(QStringLiteral("Tmp/") + f.name);
    // The layout is recorded while the save function runs, so the broken copies follow the fields
    // really written and need no offsets kept by hand.
    FileLayout layout = RecordedLayout([&] {
      EXPECT_TRUE(f.save());
      return fileio::ReadWholeFile(path).Bytes;
    });
    ExpectBrokenRefused<std::vector<std::uint8_t>>(path, layout, f.load, LabStaged);
  }
}

// Counts outside the layout, patched into good files.
TEST_F(StateFiles, CountsOutsideTheLayoutAreDamage) {
  // Each case puts one value out of range into the live state, and the save writes it as it is, so
  // the reader has to catch it. Examples are 32 bands for a list of 31 rows, or a selected row of
  // -2 where -1 already means none.
  struct Case {
    const char* file;
    std::function<void()> live;
    const char* what;
  } cases[] = {
      {"Peq.tmp", [] { TargetSegStart.assign(41, 0); TargetSegStop = TargetSegSlope = TargetSegStart; }, "41 segments"},
      {"SmoothMagn.tmp", [] { SmoothMagnStart.assign(32, 0); SmoothMagnStop = SmoothMagnValue = SmoothMagnStart; }, "32 bands"},
      {"MagnCorr.tmp", [] { CorrMagnBands.LastRow = 10; }, "LastRow past MaxRow"},
      {"PostPeq.tmp", [] { PostEqBands.SelectedRow = -2; }, "SelectedRow below -1"},
      {"PostPeq.tmp", [] { PostEqBands.Rows.resize(11); }, "11 rows"},
      {"Device.tmp", [] { ViewState.PlotCountIndex = 3; }, "plot count 3"},
      {"Param.tmp", [] { AeqSettings.CorrectionKind = 3; }, "kind 3"},
  };
  for (const Case& c : cases) {
    ResetParamsState();
    c.live();
    // The result is left unchecked because this test is about the reader, not the writer.
    SaveAllTmp();
    ResetParamsState();
    ViewState = {};
    DamagedStateFiles.clear();
    // A file name not found in the table would also leave this false; the check of the damaged
    // list is what proves that the reader ran.
    bool loaded = false;
    for (const StateFile& f : kFiles)
      if (QString::fromLatin1(f.name) == QLatin1String(c.file)) loaded = f.load();
    EXPECT_FALSE(loaded) << c.what;
    EXPECT_TRUE(DamagedStateFiles.contains(c.file)) << c.what;
  }
  // ViewState is global, so the bad plot count must not reach a later test.
  ViewState = {};
}

TEST_F(StateFiles, DamagedFilesAreNamedInOneMessage) {
  // Both files have the right tag but a wrong length: one stops after the tag, the other has a
  // single stray byte.
  Put("Tmp/Param.tmp", QByteArray::fromHex("0300"));
  Put("Tmp/AeqFir.tmp", QByteArray::fromHex("0400ff"));
  LoadParamTmp();
  LoadAeqFirTmp();
  ReportDamagedStateFiles();
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("Param.tmp"));
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("AeqFir.tmp"));
  // Reporting empties the list, so a second call shows no further message.
  ReportDamagedStateFiles();
  EXPECT_EQ(gui_.Boxes().size(), 1u);
}

TEST_F(StateFiles, AFailedWriteKeepsTheOldFileAndTheRestAreWritten) {
  ASSERT_TRUE(SaveAllTmp());
  const QByteArray old = Bytes("Tmp/Device.tmp");
  const QByteArray oldPeq = Bytes("Tmp/Peq.tmp");
  ViewState.FirLatencySamples = 5;
  // The write breaks off after 10 of the 16 bytes, yet the old file must stay complete.
  fileio::TestWriteFaults.FailAfterBytes = 10;
  EXPECT_FALSE(SaveDeviceTmp());
  EXPECT_EQ(Bytes("Tmp/Device.tmp"), old);
  // The first fault is cleared so that the next part fails at the rename alone.
  fileio::TestWriteFaults = {};
  fileio::TestWriteFaults.FailRename = true;
  EXPECT_FALSE(SaveAllTmp());
  EXPECT_EQ(Bytes("Tmp/Device.tmp"), old);
  EXPECT_EQ(Bytes("Tmp/Peq.tmp"), oldPeq);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  // One message names all the failed files. Seeing Asio.tmp in it shows that saving went on after
  // the first failure.
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("Peq.tmp"));
  EXPECT_TRUE(gui_.Boxes()[0].text.contains("Asio.tmp"));
  // These are the eleven files of the table and two more, Asio.tmp among them; a leftover
  // temporary file would raise the count.
  EXPECT_EQ(QDir(Path("Tmp")).entryList(QDir::Files).size(), 13);
}

TEST_F(StateFiles, APresetIndexOutsideTheListWritesAnEmptyName) {
  TargetPresetIndex = 9;
  // An index past the list is no error: the file is written with an empty name and loads normally.
  ASSERT_TRUE(SavePeqTmp());
  EXPECT_TRUE(StoredTargetPresetName.isEmpty());
  ASSERT_TRUE(LoadPeqTmp());
  EXPECT_TRUE(StoredTargetPresetName.isEmpty());
}

TEST_F(StateFiles, ImpulseResponseFile) {
  // The three lists must have equal length; otherwise nothing is written, not even an empty file.
  EXPECT_FALSE(SaveIrTmp("x", {1, 2}, {1}, {1, 2}));
  EXPECT_FALSE(QFile::exists(Path("Tmp/Ir.tmp")));
  ASSERT_TRUE(SaveIrTmp(QString(), {0, 4}, {1, 2}, {3, 4}));
  // The 48 bytes are three lists of two doubles. The empty name adds no codes of its own.
  EXPECT_EQ(Bytes("Tmp/Ir.tmp").size(), 2 + 4 + 48 + 2);
  ASSERT_TRUE(SaveIrTmp(QStringLiteral("Mic 麦"), {0, 4}, {1, 2}, {3, 4}));
  IrData ir;
  ASSERT_TRUE(LoadIrFile(Path("Tmp/Ir.tmp"), ir));
  EXPECT_EQ(ir.Name, QStringLiteral("Mic 麦"));
  EXPECT_EQ(ir.Phase, (std::vector<double>{3, 4}));
  // The double-byte character is one signed code.
  EXPECT_EQ(Bytes("Tmp/Ir.tmp").right(2).toHex(), QByteArray("f3c2"));
  // The missing byte belongs to the last name code. The reader refuses the whole file although the
  // samples are complete.
  Put("Tmp/Ir.tmp", Bytes("Tmp/Ir.tmp").chopped(1));
  EXPECT_FALSE(LoadIrFile(Path("Tmp/Ir.tmp"), ir));
}

TEST_F(StateFiles, ColoursSessionAndSoundCard) {
  lab::plots::TraceColorAeq = 0x123456;
  ASSERT_TRUE(SaveTraceColors(Path("Tmp/TraceColor.tmp")));
  EXPECT_EQ(Bytes("Tmp/TraceColor.tmp").size(), 46);
  lab::plots::ResetTraceColors();
  ASSERT_TRUE(LoadTraceColors(Path("Tmp/TraceColor.tmp")));
  EXPECT_EQ(lab::plots::TraceColorAeq, 0x123456);
  QByteArray other = Bytes("Tmp/TraceColor.tmp");
  // Only the tag changes, to the one Device.tmp uses. Size and colours stay valid, so the tag
  // alone must cause the refusal.
  other[0] = 12;
  Put("Tmp/TraceColor.tmp", other);
  lab::plots::ResetTraceColors();
  EXPECT_FALSE(LoadTraceColors(Path("Tmp/TraceColor.tmp")));
  EXPECT_NE(lab::plots::TraceColorAeq, 0x123456);

  SessionNames = {QString()};
  SessionLast = -1;
  ASSERT_TRUE(SaveExtraTmp());
  // Without a session the file is just its tag.
  EXPECT_EQ(Bytes("Tmp/extra.tmp").toHex(), QByteArray("0e00"));
  SessionNames = {QStringLiteral("A long session"), QStringLiteral("会话")};
  SessionLast = 1;
  CurrentSession = 0;
  ASSERT_TRUE(SaveExtraTmp());
  // A shorter name now replaces a longer one; reading back exactly this name shows that no tail of
  // the old file remains.
  CurrentSession = 1;
  ASSERT_TRUE(SaveExtraTmp());
  ASSERT_TRUE(LoadExtraTmp());
  EXPECT_EQ(LastSessionName, QStringLiteral("会话"));

  AsioDriverChoice = 1;
  AsioInputChoice = 0;
  AsioOutputChoice = -1;
  ASSERT_TRUE(SaveAsioTmp());
  // After the tag come driver, input and output as two-byte numbers, so -1 for no choice reads
  // ffff.
  EXPECT_EQ(Bytes("Tmp/Asio.tmp").toHex(), QByteArray("0e0001000000ffff"));
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = -1;
  ASSERT_TRUE(LoadAsioTmp());
  EXPECT_EQ(AsioDriverChoice, 1);
  Put("Tmp/Asio.tmp", QByteArray::fromHex("0d0001000000ffff"));
  AsioDriverChoice = -1;
  EXPECT_FALSE(LoadAsioTmp());
  EXPECT_EQ(AsioDriverChoice, -1);
}

TEST(PresetNameCodes, Cp936CodesRoundTrip) {
  auto codes = NameToCodes(QStringLiteral("A中"));
  ASSERT_TRUE(codes);
  // A double-byte character becomes one code with its lead byte on top: 0xD6D0 is 54992, which is
  // -10544 as a signed 16-bit number. ASCII keeps its value.
  EXPECT_EQ(*codes, (std::vector<std::int16_t>{65, std::int16_t(0xD6D0)}));
  EXPECT_EQ(CodesToName(*codes), QStringLiteral("A中"));
  EXPECT_FALSE(NameToCodes(QStringLiteral("\U0001F600")));  // not in the code page
  EXPECT_FALSE(CodesToName({std::int16_t(0x00D6)}));        // half a character
}

}  // namespace
