// The current IR: import of the three file kinds, export, the start-up restore, the
// stores after a measurement and the reload, against a temporary ZOV folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "lab/files/codec.h"
#include "lab/files/state_files.h"
#include "lab/measure/current_ir.h"
#include "lab/params/engine.h"
#include "null_engine.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/fileio/file_io.h"
#include "platform/audio/aeq_params.h"
#include "support/broken_files.h"
#include "support/faulty_folder.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

using lab::measure::CurrentIrName;
using lab::measure::IrArrays;

// Records the IRs it is handed; its raw conversion may be told to throw.
class IrEngine : public NullEngine {
 public:
  // One entry per hand-over, oldest first, so the size tells how often the engine was called since
  // the last clear.
  std::vector<IrArrays> handed;
  bool throwOnConvert = false;
  int SetImpulseResponse(const audio::Vec& f, const audio::Vec& m, const audio::Vec& p) override {
    handed.push_back({f, m, p});
    return 0;
  }
  // Without the throw this runs ParamEngine's own conversion, so raw imports in these tests give
  // real point counts and not canned ones.
  int ConvertRawIr(const audio::Vec& s, audio::Vec& f, audio::Vec& m, audio::Vec& p, int rate) override {
    if (throwOnConvert) throw std::runtime_error("conversion failed");
    return ParamEngine::ConvertRawIr(s, f, m, p, rate);
  }
};

// Little-endian pieces of the binary layouts.
struct Bytes {
  QByteArray b;
  Bytes& I16(std::int16_t v) { return Raw(&v, 2); }
  Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
  Bytes& Dbl(double v) { return Raw(&v, 8); }
  // Copies the value as it lies in memory, so the layout comes out little-endian only on a
  // little-endian machine. Returning the object lets a file be written as one chain of fields.
  Bytes& Raw(const void* p, int n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// The count field holds the last index, not the number of points: n = 2 with 3 points is a whole
// file. The two are passed apart so that a test can make them disagree, as with n = 50 and 3
// points.
QByteArray AirFile(std::int16_t tag, std::int32_t n, int points, const char* name = "inside") {
  Bytes f;
  f.I16(tag).I32(n);
  // Three arrays follow one another: for 3 points the frequencies are 10, 20, 30, the magnitudes
  // 0, -1, -2 and the phases 0, 0.5, 1.
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < points; ++i) f.Dbl(a == 0 ? 10.0 * (i + 1) : a == 1 ? -1.0 * i : 0.5 * i);
  // The name's length counts characters, each stored in two bytes: "inside" writes 6 and then 12
  // bytes.
  f.I16(std::int16_t(std::strlen(name)));
  for (const char* c = name; *c; ++c) f.I16(*c);
  return f.b;
}

// A lab IR of `points` points: 10 Hz apart, the magnitude and phase given.
QByteArray AirOf(int points, double magn, double phase) {
  Bytes f;
  f.I16(2).I32(points - 1);
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < points; ++i) f.Dbl(a == 0 ? 10.0 * i : a == 1 ? magn : phase);
  f.I16(4);
  for (char c : {'r', 'o', 'o', 'm'}) f.I16(c);
  return f.b;
}

// `samples` raw samples all of one value.
QByteArray ConstantRaw(int samples, double v) {
  Bytes f;
  // As in a lab IR, the count is the last index: 48000 samples are written with 47999 in front.
  f.I32(samples - 1);
  for (int i = 0; i < samples; ++i) f.Dbl(v);
  return f.b;
}

// Count and samples are independent here too. The signal is 1.0 at sample 100 and -0.5 at 101, so
// a file of 100 samples or fewer holds nothing but zeros.
QByteArray RawFile(std::int32_t n, int samples) {
  Bytes f;
  f.I32(n);
  for (int i = 0; i < samples; ++i) f.Dbl(i == 100 ? 1.0 : i == 101 ? -0.5 : 0.0);
  return f.b;
}

QByteArray TextFile(const QByteArray& rows) { return "Frequency\tMagnitude\tPhase\tCoherence\r\nHz\tdB\tdeg\t%\r\n" + rows; }

QByteArray LongText(int lines) {
  QByteArray rows;
  for (int i = 3; i <= lines; ++i) rows += QByteArray::number(i) + "\t-" + QByteArray::number(i % 7) + ".25\t1\t0.9\r\n";
  return TextFile(rows);
}

// Each case runs in its own temporary folder with a recording engine and two recording view hooks.
// The lab's state is global, so it is reset on both sides of a case; otherwise one case's IR name
// or dialog filter could reach the next.
class CurrentIr : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    lab::measure::ResetCurrentIrState();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir.path();
    LoadLabLanguageFile();
    BuildLabTextTables();
    // The global points into this fixture, and the two hooks below capture it, so none of them may
    // be used once the fixture is gone.
    lab::params::gAeq = &engine;
    lab::measure::IrView.ShowIrName = [this](const QString& n) { shownNames << n; };
    lab::measure::IrView.ShowPageButtons = [this] { ++pageButtons; };
    // The IR in use before each case.
    ASSERT_TRUE(lab::files::SaveIrTmp("before", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}));
    // The name in use is a global apart from the name inside Ir.tmp. Both start as "before", so a
    // test can tell which of the two an action changed.
    CurrentIrName = "before";
  }
  void TearDown() override {
    lab::params::gAeq = nullptr;
    lab::measure::ResetCurrentIrState();
    ResetLabTexts();
    ResetLanguageState();
    ResetLabShellState();
  }
  QString Put(const QString& name, const QByteArray& content) { return PutAt(dir.path() + "/" + name, content); }
  // Makes the parent folders and replaces a file already there. The QFile closes when it goes out
  // of scope, so the content is on disk before the caller uses the path.
  static QString PutAt(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  // Reads the file again on each call, so the checks see what was stored and not what is held in
  // memory. A failed load marks the test as failed but does not stop it.
  lab::files::IrData IrTmp() {
    lab::files::IrData ir;
    EXPECT_TRUE(lab::files::LoadIrFile(lab::files::TmpPath("Ir.tmp"), ir));
    return ir;
  }

  QTemporaryDir dir;
  IrEngine engine;
  QStringList shownNames;
  int pageButtons = 0;
};

// One row of the import table. The defaults describe a refusal with the general message and no
// line number, so a row spells out only where it differs.
struct ImportCase {
  const char* what;
  // The ending selects the import kind, and the rest becomes the IR's name. Accepted rows need an
  // ending of three letters, because the check cuts four characters.
  const char* file;
  // A function, so that the large files are built only when their row runs. A null one means that
  // no file is written at the path.
  std::function<QByteArray()> content;
  int points;             // -1 refused
  std::int64_t badLine = 0;  // the line the refusal names
  std::optional<IrArrays> values = std::nullopt;
  const char* message = "StrWrongFile";  // the refusal's text
};

// Every row starts from the same IR in use. A refusal must show exactly one box and leave engine,
// name, views and Ir.tmp alone; an accepted file must change all of them together and show no box.
TEST_F(CurrentIr, ImportTakesWholeSoundFilesAndRefusesTheRestChangingNothing) {
  // What four spellings of the same two rows must give. The fourth column is not kept, and the
  // empty magnitude in the second row takes the -3.5 above it.
  const IrArrays decimals{{20, 25}, {-3.5, -3.5}, {12, 13}};
  const ImportCase cases[] = {
      {"9-byte raw file", "short.irw", [] { return RawFile(0, 1).left(9); }, -1},
      {"negative raw count", "neg.irw", [] { return RawFile(-5, 2); }, -1},
      {"raw count past the file", "big.irw", [] { return RawFile(1000, 10); }, -1},
      {"lab IR with tag 3", "tag3.air", [] { return AirFile(3, 2, 3); }, -1},
      {"lab IR count past the file", "cut.air", [] { return AirFile(2, 50, 3); }, -1},
      {"lab IR cut inside its name", "cutname.air", [] { return AirFile(2, 2, 3, "stored").chopped(3); }, -1},
      {"thousands grouping in a later row", "group.txt", [] { return TextFile("20\t1\t2\t3\r\n1,000.5\t1\t2\t3\r\n"); }, -1, 4},
      {"words in a later cell", "word.txt", [] { return TextFile("20\t1\t2\t3\r\n25\tloud\t2\t3\r\n"); }, -1, 4},
      {"a word in line 4 of a CR CR LF file", "crcrword.txt",
       [] { return QByteArray("Frequency\r\r\nHz\r\r\n20\t1\t2\t3\r\r\n25\tloud\t2\t3\r\r\n"); }, -1, 4},
      {"empty first-row cell", "first.txt", [] { return TextFile("20\t\t2\t3\r\n25\t1\t2\t3\r\n"); }, -1, 3},
      {"empty fourth cell in the first row", "fourth.txt", [] { return TextFile("20\t1\t2\r\n"); }, -1, 3},
      {"headers only", "headers.txt", [] { return TextFile(""); }, -1},
      {"one byte", "one.txt", [] { return QByteArray("2"); }, -1},
      {"unknown kind", "room.wav", [] { return AirFile(2, 2, 3); }, -1},
      {"a file that is not there", "gone.txt", nullptr, -1},
      {"a name the lab's code page lacks", "room\xF0\x9F\x99\x82.txt", [] { return TextFile("20\t1\t2\t3\r\n"); }, -1, 0,
       std::nullopt, "StrMsgBox_26"},
      // No sound: the engine would propose its largest boosts everywhere.
      {"48,000 raw zeros", "zeros.irw", [] { return ConstantRaw(48000, 0.0); }, -1, 0, std::nullopt, "StrIrSilent"},
      {"a constant raw", "dc.irw", [] { return ConstantRaw(4800, 0.25); }, -1, 0, std::nullopt, "StrIrSilent"},
      {"a raw that is not a number", "nan.irw", [] { return ConstantRaw(10, std::nan("")); }, -1, 0, std::nullopt,
       "StrIrSilent"},
      {"a lab IR at the silent floor", "floor.air", [] { return AirOf(100, -200.0, 0.0); }, -1, 0, std::nullopt,
       "StrIrSilent"},
      {"a lab IR with an infinite phase", "inf.air", [] { return AirOf(100, 0.0, HUGE_VAL); }, -1, 0, std::nullopt,
       "StrIrSilent"},
      {"a text IR far below the floor", "quiet.txt", [] { return TextFile("20\t-250\t0\t1\r\n40\t-260\t0\t1\r\n"); }, -1,
       0, std::nullopt, "StrIrSilent"},
      {"40,000-line text", "long.txt", [] { return LongText(40000); }, 39998},
      {"57,600-sample raw file", "measured.irw", [] { return RawFile(57599, 57600); }, 32769},
      {"comma decimals, empty cell carried down", "comma.txt",
       [] { return TextFile("20\t-3,5\t12\t0,98\r\n25\t\t13\t1\r\n"); }, 2, 0, decimals},
      {"point decimals alike", "point.txt", [] { return TextFile("20\t-3.5\t12\t0.98\r\n25\t\t13\t1\r\n"); }, 2, 0,
       decimals},
      {"five columns and spaces", "wide.TXT", [] { return TextFile(" 20 \t-3.5\t12\t0.98\t7\tx\r\n25\t\t13\t1\r\n"); }, 2, 0,
       decimals},
      {"three lines, no final line end", "single.txt", [] { return TextFile("20\t-3.5\t12\t1"); }, 1},
      {"lab IR: the file's title names it", "room.air", [] { return AirFile(2, 2, 3, "stored"); }, 3},
      // A CR doubled before the LF (a CR LF file written again in text mode) ends one line.
      {"lines ending CR CR LF", "crcrlf.txt",
       [] { return QByteArray("Frequency\tdB\r\r\nHz\tdB\r\r\n20\t-3.5\t12\t1\r\r\n25\t-3.5\t13\t1\r\r\n"); }, 2, 0,
       decimals},
      {"old line ends: CR alone", "cr.txt", [] { return QByteArray("Frequency\rHz\r20\t-3.5\t12\t1\r25\t\t13\t1\r"); }, 2, 0,
       decimals},
      {"a flat lab IR is a sound", "flat.air", [] { return AirOf(100, 0.0, 0.0); }, 100},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine.handed.clear();
    shownNames.clear();
    pageButtons = 0;
    CurrentIrName = "before";
    testing_support::TestGui().Reset();
    // For the row without content the dialog still answers with the path, so the import meets a
    // file that does not exist.
    const QString path = c.content ? Put(QString::fromUtf8(c.file), c.content()) : dir.path() + "/" + c.file;
    testing_support::TestGui().ExpectPath(path);
    // Answers are queued before the click, since the import asks for them while it runs. Only a
    // refusal may use a box answer.
    if (c.points < 0) testing_support::TestGui().Expect(gui::Answer::Ok);

    lab::measure::IrFileClick(0);

    const auto& boxes = testing_support::TestGui().Boxes();
    if (c.points < 0) {
      // An assert, because the next lines index the first box. If it fails, the remaining rows do
      // not run.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].text.startsWith(GetLangText(c.message))) << boxes[0].text.toStdString();
      // Works both ways: with badLine 4 the text must contain "4", and with badLine 0 it must not
      // contain the digit 0 at all. A message text with a 0 in it would therefore fail the rows
      // without a line.
      EXPECT_EQ(boxes[0].text.contains(QString::number(c.badLine)), c.badLine > 0) << boxes[0].text.toStdString();
      EXPECT_EQ(boxes[0].title, GetLangText("StrERROR"));
      EXPECT_TRUE(engine.handed.empty());
      EXPECT_EQ(CurrentIrName, "before");
      EXPECT_TRUE(shownNames.isEmpty());
      EXPECT_EQ(pageButtons, 0);
      EXPECT_EQ(IrTmp().Name, "before");
      // The three points stored by SetUp, which shows that the refused file did not replace the
      // content either.
      EXPECT_EQ(IrTmp().Freq.size(), 3u);
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    // Cuts the dot and three letters: "wide.TXT" gives "wide". For room.air the expected name is
    // "room", although the file holds "stored" inside.
    const QString title = QString::fromLatin1(c.file).chopped(4);
    ASSERT_EQ(engine.handed.size(), 1u);
    EXPECT_EQ(engine.handed[0].Freq.size(), std::size_t(c.points));
    EXPECT_EQ(CurrentIrName, title);
    EXPECT_EQ(shownNames, QStringList{title});
    EXPECT_EQ(pageButtons, 1);
    const lab::files::IrData stored = IrTmp();
    EXPECT_EQ(stored.Name, title);
    // The engine and Ir.tmp must get the same data, because a later reload hands over what the
    // file holds.
    EXPECT_EQ(stored.Freq, engine.handed[0].Freq);
    EXPECT_EQ(stored.Phase, engine.handed[0].Phase);
    if (c.values) {
      EXPECT_EQ(engine.handed[0].Freq, c.values->Freq);
      EXPECT_EQ(engine.handed[0].Magn, c.values->Magn);
      EXPECT_EQ(engine.handed[0].Phase, c.values->Phase);
    }
  }
}

// The three import kinds over the generic table: a refused file leaves the IR in use,
// its name and Ir.tmp; a text taken exports as a lab IR that imports back unchanged.
TEST_F(CurrentIr, BrokenImportsChangeNothingAndWhatIsTakenExportsBack) {
  using namespace testing_support;
  auto& g = testing_support::TestGui();
  // The broken variants bring up refusal boxes that are not announced one by one, so an unexpected
  // box must not count as a failure here.
  g.onUnexpected = [](const QString&) {};
  const auto fileBytes = [](const QByteArray& b) { return FileBytes(b.begin(), b.end()); };
  // Everything a refused import could touch, in one comparable value. The count of hand-overs is
  // included because an engine call would leave no trace in the name or the file.
  const auto state = [this] {
    return std::make_tuple(CurrentIrName, fileio::ReadWholeFile(lab::files::TmpPath("Ir.tmp")).Bytes,
                           engine.handed.size());
  };
  using State = decltype(state());
  // Gives back the action to repeat: each run queues its path anew, because every import opens the
  // dialog once. The path is captured by value, since the closure outlives this call.
  const auto import = [&](const QString& path) {
    return [&g, path] {
      g.ExpectPath(path);
      return lab::measure::ImportIr();
    };
  };

  FileLayout text;
  text.Good = fileBytes(LongText(60));
  text.CutsRefused = false;  // a text cut at a line end is a shorter IR
  // The starts are the byte offsets of the cells: offset 0 and each byte after a tab or a line
  // feed. The position after the last line end is past the data and is left out.
  for (std::size_t i = 0; i < text.Good.size(); ++i)
    if (i == 0 || text.Good[i - 1] == '\n' || text.Good[i - 1] == '\t') text.Starts.push_back(i);
  const QString textPath = dir.path() + "/room.txt";
  ExpectBrokenRefused<State>(textPath, text, import(textPath), state, [&](const BrokenFile&) {
    // A copy, not a reference: the import below appends to `handed`, which may move its elements.
    const IrArrays first = engine.handed.back();
    g.ExpectPath(dir.path() + "/back.air");
    ASSERT_TRUE(lab::measure::ExportIr());
    g.ExpectPath(dir.path() + "/back.air");
    ASSERT_TRUE(lab::measure::ImportIr());
    EXPECT_EQ(engine.handed.back().Freq, first.Freq);
    EXPECT_EQ(engine.handed.back().Magn, first.Magn);
    EXPECT_EQ(engine.handed.back().Phase, first.Phase);
  });

  FileLayout raw;
  raw.Good = fileBytes(RawFile(9599, 9600));
  // Offsets of the count, the first and second sample, sample 100 (4 + 800 = 804, the 1.0) and the
  // last sample. The file is 4 + 8 * 9600 = 76804 bytes long.
  raw.Starts = {0, 4, 12, 4 + 8 * 100, raw.Good.size() - 8};
  // The count as offset and width: four bytes at the very start.
  raw.Lengths = {{0, 4}};
  const QString rawPath = dir.path() + "/room.irw";
  ExpectBrokenRefused<State>(rawPath, raw, import(rawPath), state);

  FileLayout air;
  air.Good = fileBytes(AirFile(2, 39, 40));
  // With 40 points of 8 bytes each array takes 320 bytes: tag at 0, count at 2, frequencies at 6
  // and 14, magnitudes at 326, phases at 646, the name's length at 966 and its letters at 968.
  air.Starts = {0, 2, 6, 14, 6 + 8 * 40, 6 + 16 * 40, 6 + 24 * 40, 6 + 24 * 40 + 2};
  air.Lengths = {{2, 4}};
  const QString airPath = dir.path() + "/room.air";
  ExpectBrokenRefused<State>(airPath, air, import(airPath), state);
}

// Three dialogs in a row share one remembered filter index, so the order of the steps matters: the
// cancel leaves it at 1, the lab IR sets 3 and the text file sets 1 again.
TEST_F(CurrentIr, ImportDialogShowsTheLastKindAndCancelChangesNothing) {
  auto& g = testing_support::TestGui();
  // The ZOV folder has no IR folder yet: the dialog opens in it, made, with no name typed
  // in (else the dialog opens the ZOV folder with "IR" as the name).
  ASSERT_FALSE(QFileInfo::exists(AeqFolder + "/IR"));
  g.ExpectPath(std::nullopt);
  EXPECT_FALSE(lab::measure::ImportIr());
  ASSERT_EQ(g.Dialogs().size(), 1u);
  EXPECT_EQ(g.Dialogs()[0].filter.filter, "Text IR (*.txt);;Raw IR (*.irw);;Aeq IR (*.air)");
  EXPECT_EQ(g.Dialogs()[0].filter.directory, AeqFolder + "/IR/");
  EXPECT_TRUE(QFileInfo(AeqFolder + "/IR").isDir());
  EXPECT_TRUE(g.Dialogs()[0].filter.fileName.isEmpty());
  // The index counts from 1 in the order of the filter string: 1 text, 2 raw, 3 lab IR.
  EXPECT_EQ(g.Dialogs()[0].filter.selected, 1);
  EXPECT_TRUE(g.Boxes().empty());
  EXPECT_TRUE(engine.handed.empty());

  // A refused lab IR still moves the dialog to its kind; a text file moves it back.
  g.ExpectPath(Put("bad.air", AirFile(3, 2, 3)));
  g.Expect(gui::Answer::Ok);
  EXPECT_FALSE(lab::measure::ImportIr());
  EXPECT_EQ(lab::measure::IrFileFilterIndex, 3);
  g.ExpectPath(Put("data.TXT", TextFile("20\t-3.5\t12\t1\r\n")));
  EXPECT_TRUE(lab::measure::ImportIr());
  // The third dialog opened with the kind left by the refused lab IR; the index went back to 1
  // only after the text file had been chosen.
  EXPECT_EQ(g.Dialogs()[2].filter.selected, 3);
  EXPECT_EQ(lab::measure::IrFileFilterIndex, 1);
}

// Export takes its data from Ir.tmp, not from the engine: the values are put only into that file,
// and they must come out in the exported one.
TEST_F(CurrentIr, ExportWritesALabIrUnderTheChosenNameThatImportsBackUnchanged) {
  const std::vector<double> f{100, 200, 400, 800}, m{-1.5, 0, 2.25, -6}, p{10, 20, -30, 40};
  ASSERT_TRUE(lab::files::SaveIrTmp("measured", f, m, p));
  auto& g = testing_support::TestGui();
  const QString target = dir.path() + "/final.air";
  g.ExpectPath(target);
  lab::measure::IrFileClick(1);
  ASSERT_EQ(g.Dialogs().size(), 1u);
  EXPECT_EQ(g.Dialogs()[0].filter.filter, "ZOV IR (*.air)");
  EXPECT_EQ(CurrentIrName, "final");
  EXPECT_EQ(shownNames, QStringList{"final"});
  lab::files::IrData written;
  ASSERT_TRUE(lab::files::LoadIrFile(target, written));
  EXPECT_EQ(written.Name, "final");
  // Ir.tmp keeps the name it was stored under.
  EXPECT_EQ(IrTmp().Name, "measured");

  // Replaces Ir.tmp with different data, so that the values checked below can only have come from
  // the exported file.
  ASSERT_TRUE(lab::files::SaveIrTmp("other", {1, 2}, {0, 0}, {0, 0}));
  g.ExpectPath(target);
  ASSERT_TRUE(lab::measure::ImportIr());
  // One hand-over in all, the import's: the export before it did not call the engine.
  ASSERT_EQ(engine.handed.size(), 1u);
  // Compared exactly, without a tolerance, as the lab IR holds full 8-byte doubles.
  EXPECT_EQ(engine.handed[0].Freq, f);
  EXPECT_EQ(engine.handed[0].Magn, m);
  EXPECT_EQ(engine.handed[0].Phase, p);
  EXPECT_EQ(IrTmp().Name, "final");

  // A name typed without the extension keeps all its letters and gets the file kind.
  g.ExpectPath(dir.path() + "/final2");
  ASSERT_TRUE(lab::measure::ExportIr());
  // Cutting four characters without looking for an ending would leave "fi" here.
  EXPECT_EQ(CurrentIrName, "final2");
  ASSERT_TRUE(lab::files::LoadIrFile(dir.path() + "/final2.air", written));
  EXPECT_EQ(written.Name, "final2");

  // Cancel writes nothing and says nothing.
  g.ExpectPath(std::nullopt);
  EXPECT_FALSE(lab::measure::ExportIr());
  // The boxes were not reset in this test, so this covers the successful exports above as well as
  // the cancel.
  EXPECT_TRUE(g.Boxes().empty());
}

// The dialog asked about the name as typed: the .air file it becomes is asked about before
// it is replaced, No shows the dialog again and keeps the old file whole.
TEST_F(CurrentIr, ExportAsksBeforeReplacingTheFileANameBecame) {
  auto& g = testing_support::TestGui();
  const QString folder = dir.path() + "/IR";
  const QByteArray old = "old";
  const QString target = PutAt(folder + "/room.air", old);
  // A file that cannot be opened reads as empty, so comparing with "old" also fails when the file
  // has gone.
  const auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  g.ExpectPath(folder + "/room");
  // The answers follow the order of the questions: a name, No to replacing room.air, then a new
  // name. As room2.air does not exist yet, there is no second question.
  g.Expect(gui::Answer::No);
  g.ExpectPath(folder + "/room2");
  ASSERT_TRUE(lab::measure::ExportIr());
  ASSERT_EQ(g.Boxes().size(), 1u);
  EXPECT_EQ(g.Boxes()[0].text, "room.air already exists. Do you want to replace it?");
  // No is the default button, so confirming the box without choosing keeps the old file.
  EXPECT_EQ(g.Boxes()[0].buttons, gui::Buttons::YesNoDefaultNo);
  ASSERT_EQ(g.Dialogs().size(), 2u);
  EXPECT_EQ(g.Dialogs()[1].filter.directory, folder);
  // The dialog comes back with the name as it was typed, without the added ending.
  EXPECT_EQ(g.Dialogs()[1].filter.fileName, "room");
  EXPECT_EQ(bytes(target), old);
  EXPECT_EQ(CurrentIrName, "room2");
  EXPECT_TRUE(QFile::exists(folder + "/room2.air"));

  // Clears the boxes and dialogs recorded so far, so the counts below belong to the second export
  // alone.
  g.Reset();
  g.ExpectPath(folder + "/room");
  g.Expect(gui::Answer::Yes);
  ASSERT_TRUE(lab::measure::ExportIr());
  EXPECT_EQ(g.Boxes().size(), 1u);
  lab::files::IrData written;
  ASSERT_TRUE(lab::files::LoadIrFile(target, written));
  EXPECT_EQ(written.Name, "room");

  // A name the lab's code page cannot hold ends the export before any question.
  const QString lacking = folder + QString::fromUtf8("/room\xF0\x9F\x99\x82");
  // The target exists, so a check of the name made after the replace question would show that
  // question first. The single box with the code page message proves the order.
  PutAt(lacking + ".air", old);
  g.Reset();
  g.ExpectPath(lacking);
  g.Expect(gui::Answer::Ok);
  EXPECT_FALSE(lab::measure::ExportIr());
  ASSERT_EQ(g.Boxes().size(), 1u);
  EXPECT_EQ(g.Boxes()[0].text, GetLangText("StrMsgBox_26"));
  EXPECT_EQ(bytes(lacking + ".air"), old);
  EXPECT_EQ(g.Dialogs().size(), 1u);
}

// An export into a read-only folder or onto a full disk: the box names the file and the
// system's reason; the old file stays whole.
TEST_F(CurrentIr, AnExportThatCannotBeWrittenSaysTheFileAndTheReason) {
  using testing_support::FaultyFolder;
  auto& g = testing_support::TestGui();
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    FaultyFolder disk(fault);
    // The old file has to be written before the fault is armed, while the folder still takes
    // writes.
    const QString path = PutAt(disk.File("room.air"), "old");
    disk.Arm();
    g.ExpectPath(path);
    // One answer only, for the error: the path already ends in .air, so the name does not change
    // after the dialog and export asks no replace question of its own.
    g.Expect(gui::Answer::Ok);
    EXPECT_FALSE(lab::measure::ExportIr());
    ASSERT_FALSE(g.Boxes().empty());
    EXPECT_EQ(g.Boxes().back().text, GetLangText("StrIrNotWritten").arg(path) + "\r\nFile: " + path +
                                         "\r\nReason: " + disk.Reason());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
  }
}

// The same tag 3 that makes an import or the start-up refuse a file is accepted here, while a
// count that does not fit the file is refused by both reload and export.
TEST_F(CurrentIr, IrTmpIsCheckedOnExportAndReloadButItsTagIsNotRead) {
  const QString tmp = lab::files::TmpPath("Ir.tmp");
  auto& g = testing_support::TestGui();

  // Tag 3 but whole: handed over again and exported.
  PutAt(tmp, AirFile(3, 2, 3));
  lab::measure::ReloadIrTmp();
  ASSERT_EQ(engine.handed.size(), 1u);
  EXPECT_EQ(engine.handed[0].Freq.size(), 3u);
  g.ExpectPath(dir.path() + "/tag3.air");
  EXPECT_TRUE(lab::measure::ExportIr());

  // A count past the file: nothing handed over, the export refused with a message.
  PutAt(tmp, AirFile(2, 1 << 20, 3));
  lab::measure::ReloadIrTmp();
  // Still the one hand-over from the whole file above; the broken one added none.
  EXPECT_EQ(engine.handed.size(), 1u);
  g.ExpectPath(dir.path() + "/broken.air");
  g.Expect(gui::Answer::Ok);
  EXPECT_FALSE(lab::measure::ExportIr());
  EXPECT_FALSE(QFile::exists(dir.path() + "/broken.air"));
  // The name comes from the successful export before; the refused one did not set "broken".
  EXPECT_EQ(CurrentIrName, "tag3");
}

// The return value is not simply "an IR was restored": a missing file gives true with the default
// stored, while a file that was there but could not be used gives false with the same default.
TEST_F(CurrentIr, StartRestoresIrTmpOrStoresTheFlatDefault) {
  const QString tmp = lab::files::TmpPath("Ir.tmp");
  struct {
    const char* what;
    std::optional<QByteArray> file;  // nothing: no Ir.tmp
    bool result;
    const char* shown;  // the name shown, "" none
    bool damaged = false;  // falls back like a missing one
    bool silentBox = false;
  } cases[] = {
      {"no Ir.tmp", std::nullopt, true, ""},
      {"tag 3", AirFile(3, 2, 3), false, ""},
      {"stored IR", AirFile(2, 2, 3, "room"), true, "room"},
      {"cut short", AirFile(2, 2, 3, "room").left(40), false, "", true},
      {"silent", AirOf(100, -200.0, 0.0), false, "", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left its own or the default Ir.tmp, which would hide the
    // missing-file case.
    QFile::remove(tmp);
    if (c.file) PutAt(tmp, *c.file);
    engine.handed.clear();
    shownNames.clear();
    pageButtons = 0;
    CurrentIrName.clear();
    testing_support::TestGui().Reset();
    if (c.silentBox) testing_support::TestGui().Expect(gui::Answer::Ok);
    EXPECT_EQ(lab::measure::LoadLastIr(), c.result);
    const auto& boxes = testing_support::TestGui().Boxes();
    ASSERT_EQ(boxes.size(), c.silentBox ? 1u : 0u);
    if (c.silentBox) {
      EXPECT_EQ(boxes[0].text, GetLangText("StrIrSilent"));
    }
    // Tag 3 is recognised by its first two bytes, so that row needs no damaged flag. Only "stored
    // IR" does not fall back.
    const bool fellBack = !c.file || c.damaged || c.file->startsWith(Bytes().I16(3).b);
    if (fellBack) {
      const lab::files::IrData d = IrTmp();
      EXPECT_EQ(d.Name, "Default");
      // The default runs from 0 to 24000 Hz in steps of 4 Hz: 24000 / 4 = 6000 steps, hence 6001
      // points.
      ASSERT_EQ(d.Freq.size(), 6001u);
      EXPECT_EQ(d.Freq[1], 4.0);
      EXPECT_EQ(d.Freq[6000], 24000.0);
      ASSERT_EQ(engine.handed.size(), 1u);
      EXPECT_EQ(engine.handed[0].Freq, d.Freq);
    }
    // After a fallback the name stays empty and no view is called, although the default is already
    // stored and handed to the engine.
    EXPECT_EQ(CurrentIrName, c.shown);
    EXPECT_EQ(shownNames.isEmpty(), QString(c.shown).isEmpty());
    EXPECT_EQ(pageButtons, QString(c.shown).isEmpty() ? 0 : 1);
    if (!fellBack) {
      EXPECT_EQ(engine.handed.size(), c.result ? 1u : 0u);
    }
    // A file the start could not use is kept beside the default, byte for byte.
    const QDir folder = QFileInfo(tmp).dir();
    const QStringList kept = folder.entryList({QStringLiteral("Ir.unread-*.tmp")}, QDir::Files);
    // One kept copy for tag 3, cut short and silent; none when there was no file or the file was
    // used. Each copy is removed below, or the next case would count it too.
    ASSERT_EQ(kept.size(), c.file && fellBack ? 1 : 0);
    if (!kept.isEmpty()) {
      QFile f(folder.filePath(kept[0]));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), *c.file);
      f.close();
      f.remove();
    }
  }
  // The default written on the first start is shown on the next.
  QFile::remove(tmp);
  // This call only writes the default; the next one finds it as an ordinary stored IR, and that is
  // why its name appears then.
  lab::measure::LoadLastIr();
  shownNames.clear();
  EXPECT_TRUE(lab::measure::LoadLastIr());
  EXPECT_EQ(shownNames, QStringList{"Default"});
}

TEST_F(CurrentIr, MeasuredIrsAreConvertedAndStoredWithoutTouchingTheEngineOrTheName) {
  std::vector<double> raw(57600, 0.0);
  raw[9600] = 1.0;
  EXPECT_EQ(lab::measure::SaveMyIr("tmpIRMis", raw), "tmpIRMis");
  EXPECT_EQ(IrTmp().Name, "tmpIRMis");
  EXPECT_TRUE(engine.handed.empty());
  EXPECT_EQ(CurrentIrName, "before");
  lab::measure::ReloadIrTmp();
  ASSERT_EQ(engine.handed.size(), 1u);
  EXPECT_EQ(engine.handed[0].Freq.size(), IrTmp().Freq.size());

  EXPECT_EQ(lab::measure::SaveMyIrVerify("tmpIRVerify", raw), "tmpIRVerify");
  lab::files::IrData verify;
  // The verify measurement has a file of its own, so it does not replace the IR in Ir.tmp.
  EXPECT_TRUE(lab::files::LoadIrFile(lab::files::TmpPath("IrVerify.tmp"), verify));
  EXPECT_EQ(verify.Name, "tmpIRVerify");

  // A failing conversion: an empty answer, or a throw from the verify store.
  engine.throwOnConvert = true;
  // The two stores report failure differently: this one catches the error and returns an empty
  // name, leaving the earlier Ir.tmp in place, while the verify store lets the exception through
  // to its caller.
  EXPECT_EQ(lab::measure::SaveMyIr("tmpIRMis2", raw), "");
  EXPECT_EQ(IrTmp().Name, "tmpIRMis");
  EXPECT_THROW(lab::measure::SaveMyIrVerify("tmpIRVerify", raw), std::exception);
  // Switched off so that the last check fails because of the empty samples and not because of the
  // forced throw.
  engine.throwOnConvert = false;
  EXPECT_EQ(lab::measure::SaveMyIr("empty", {}), "");
}

}  // namespace
