// The FIR plug-in against the emulator: the taps list entry of a count, the design's
// presets and band edges, the designer call and the codes, the curves of a pure delay,
// kind-0 and kind-1 stores read back from the device with the unit link, a store cut in
// its coefficient write, the closing question, and the coefficient import's rules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>

#include <cmath>

#include "apps/firplugin/app_fir.h"
#include "apps/firplugin/state.h"
#include "apps/firplugin/windows/form_external_app_fir.h"
#include "fir/windows/fir_window.h"
#include "fir/windows/fir_windows_fixture.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/firdesign/fir_designer.h"
#include "plots/uc_plot96.h"
#include "shell/state.h"
#include "ui/common/tap_code.h"
#include "ui/language/state.h"

namespace fir_testing {
namespace {

using apps::FormExternalAppFir;
using blocks_testing::F8;
using blocks_testing::Frame;

// Works on global tables that the window reads and writes, so each test starts from set values and
// leaves them reset. Window methods such as StoreClick and TextHpLpFirEnter are called directly in
// place of mouse and keyboard. Results are then checked in three places: the window, the host's
// records and the memory of the emulated device.
class AppFirTest : public FirWindowsFixture {
 protected:
  void SetUp() override {
    FirWindowsFixture::SetUp();
    SetPluginDefaults(kSlot);
    // In order: filter type, low edge in Hz, high edge in Hz, window, attenuation index. Type 4 is
    // the imported FIR, and index 59 means 21 + 59 = 80 dB.
    AppFirDesignSettings = {4, 250, 10000, 1, 59};
    ShowPage(0);
  }
  void TearDown() override {
    ResetFirPluginState();
    ResetPluginState();
    AppFirDesignSettings.fill(0);
    // ImportRules switches the language to 1. Left that way, later tests in the same process would
    // compare texts in the wrong language.
    LanguageIndex = 0;
    FirWindowsFixture::TearDown();
  }
  // Sets the kind in the host's record alone; no frame goes to the device.
  static void Kind(int k) { P().AppKind() = std::uint8_t(k); }
  // Frames with 8 argument bytes of one command since the log was cleared.
  std::vector<Frame> Commands(int command) {
    // Copies frame bytes 4 to 11, the same eight that F8 builds, so the results compare directly
    // with F8 values. The log is left as it is, and a second call returns the same frames again.
    std::vector<Frame> out;
    for (const emulator::FrameRecord& f : emu.Frames())
      if (f.Command() == command) out.push_back({command, Bytes(f.Frame() + 4, f.Frame() + 12)});
    return out;
  }
  // The device's coefficient bytes of `taps` taps at `address` as codes.
  std::vector<std::int32_t> DeviceCodes(std::uint32_t address, int taps) {
    const Bytes b = DeviceBytes(address, std::size_t(3 * taps));
    std::vector<std::int32_t> c(static_cast<std::size_t>(taps), 0);
    // Three bytes make one tap, high byte first: 20 00 00 becomes 0x200000, which is 1.0. The code
    // stays unsigned, so -4.0 reads as 8388608 and compares directly with the window's codes.
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = b[3 * i] << 16 | b[3 * i + 1] << 8 | b[3 * i + 2];
    return c;
  }
  static QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
  void ExpectBox(const QString& text) {
    // ASSERT leaves only this helper, not the calling test. The text checked is that of the last
    // box shown, so earlier boxes of the same test don't matter.
    ASSERT_FALSE(Gui().Boxes().empty());
    EXPECT_EQ(Gui().Boxes().back().text, text);
  }
};

TEST_F(AppFirTest, TapIndexOfAStoredCount) {
  struct Case {
    int count, index;
  };
  // The list runs from 256 taps in steps of 32: 288 gives (288 - 256) / 32 = 1 and 1536 gives 40,
  // the last entry. A count between two entries (1000), below the list (0) or past its end (1568)
  // falls back to 40. The count goes in as two bytes, so 288 is passed as 1 and 32.
  for (const Case& c : {Case{256, 0}, Case{288, 1}, Case{1536, 40}, Case{1000, 40}, Case{0, 40}, Case{1568, 40}})
    EXPECT_EQ(apps::AppFirTapIndex(std::uint8_t(c.count >> 8), std::uint8_t(c.count & 255)), c.index) << c.count;
}

TEST_F(AppFirTest, QuantiserSaturatesAndKeepsTheRestZero) {
  // One step is 2^-21. The first tap scales to 8388607.5 and would round up to 8388608, the code
  // of -4.0, so a large positive tap would turn into the most negative one; it has to stop at
  // 8388607. The last two scale to exactly 0.5 and 1.5 steps and go to the even neighbours 0 and
  // 2.
  const std::vector<double> taps{4.0 - std::ldexp(1.0, -22), -4.0 + 1e-9, 1.0, 0.5 / 2097152.0, 1.5 / 2097152.0};
  const std::vector<std::int32_t> c = apps::PrepareAppFirCoe(taps, int(taps.size()), 768);
  ASSERT_EQ(c.size(), 768u);
  EXPECT_EQ(c[0], 8388607);  // not 8388608, which is -4.0
  EXPECT_EQ(c[1], 8388608);
  EXPECT_EQ(c[2], 0x200000);
  EXPECT_EQ(c[3], 0);  // half to even
  EXPECT_EQ(c[4], 2);
  EXPECT_TRUE(std::all_of(c.begin() + 5, c.end(), [](std::int32_t x) { return x == 0; }));
  // Codes from 8388608 up stand for negative values, while the code just below is the largest
  // positive one: 8388607 / 2097152 = 3.9999995.
  EXPECT_DOUBLE_EQ(ui::TapCodeToValue(8388608), -4.0);
  EXPECT_NEAR(ui::TapCodeToValue(8388607), 3.9999995, 1e-7);
}

TEST_F(AppFirTest, PureDelayIsFlatWithoutItsLatency) {
  std::vector<std::int32_t> codes(1536, 0);
  // A single tap of 1.0 at index 100 delays the signal by 100 samples and does nothing else. Its
  // magnitude is therefore 0 dB at every point, and its phase is a straight slope that must vanish
  // once the delay of the peak tap is taken out.
  codes[100] = 0x200000;
  const apps::AppFirCurves c = apps::ComputeFirCurves(codes);
  EXPECT_EQ(c.PeakIndex, 100);
  ASSERT_EQ(c.PhaseNoLatencyDeg.size(), std::size_t(apps::kAppFirPoints));
  double worst = 0, withLatency = 0;
  for (int i = 0; i < apps::kAppFirPoints; ++i) {
    worst = std::max(worst, double(std::abs(c.PhaseNoLatencyDeg[std::size_t(i)])));
    withLatency = std::max(withLatency, double(std::abs(c.PhaseDeg[std::size_t(i)])));
    EXPECT_NEAR(c.MagnitudeDb[std::size_t(i)], 0.0, 1e-6);
  }
  EXPECT_LT(worst, 0.01);
  EXPECT_GT(withLatency, 170.0);  // the delay's phase wraps round
}

TEST_F(AppFirTest, OpeningShowsTheStoredFirAndTheWindowPresetsWork) {
  AppFirTable[kSlot].TapCount = 1000;  // not in the list
  // A band pass whose low edge (5000) lies above its high edge (4000). Opening the window has to
  // repair such stored settings, not just typed ones.
  AppFirDesignSettings = {2, 5000, 4000, 1, 30};
  FormExternalAppFir w(kSlot);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Current FIR - FLAT"));
  EXPECT_EQ(w.Design().TapsIndex, 40);
  EXPECT_EQ(w.ComboNtaps()->count(), 41);
  EXPECT_EQ(w.ComboNtaps()->currentIndex(), 40);
  EXPECT_TRUE(w.TypeImage(2)->Lit());
  EXPECT_EQ(w.TextHpLpFir(1)->text(), QStringLiteral("5001"));  // band pass: H gives way
  EXPECT_FALSE(w.StoreImage()->isVisibleTo(&w));
  EXPECT_EQ(w.FirNotStored(), 0);
  // A designed filter peaks near its middle, as the 512 taps of the next test do at 255. A peak at
  // 0 shows that the curves come from the stored flat FIR and not from the design settings.
  EXPECT_EQ(w.Curves().PeakIndex, 0);

  // Window presets: fixed windows lock the attenuation, Kaiser frees it at 80 dB.
  struct Step {
    int window, att;
    bool enabled;
  };
  // The attenuation index counts in dB from 21: 22 is 43 dB, 59 is 80 dB, 91 is 112 dB. The order
  // of the steps matters, since going from a fixed window to a free one (3 to 1, 8 to 10) sets 59,
  // while going from one free window to another keeps the entry.
  const Step steps[] = {{3, 22, false}, {1, 59, true}, {2, 59, true}, {0, 0, false}, {8, 91, false}, {10, 59, true}};
  for (const Step& s : steps) {
    w.ComboWinType()->setCurrentIndex(s.window);
    EXPECT_EQ(w.ComboAtt()->currentIndex(), s.att) << s.window;
    EXPECT_EQ(w.ComboAtt()->isEnabled(), s.enabled) << s.window;
    EXPECT_EQ(w.Design().AttIndex, s.att) << "the design uses the preset";
  }
  // A free list keeps its entry.
  w.ComboAtt()->setCurrentIndex(30);
  // Windows 10 and 1 both leave the list free, so entry 30 (51 dB) stays. Coming from a fixed
  // window, the same choice would have set 59.
  w.ComboWinType()->setCurrentIndex(1);
  EXPECT_EQ(w.ComboAtt()->currentIndex(), 30);
  // List choices design again but leave the FIR unstored mark as it was.
  EXPECT_EQ(w.FirNotStored(), 0);
  // The button was hidden at opening. It appears once a list choice has made a new design,
  // although FirNotStored still reads 0.
  EXPECT_TRUE(w.StoreImage()->isVisibleTo(&w));
}

TEST_F(AppFirTest, BandEdgesAndTheDesignersCall) {
  FormExternalAppFir w(kSlot);
  w.ImgFirTypeClick(2);
  // Clicking a type sets the mark, which the list choices of the previous test did not.
  EXPECT_EQ(w.FirNotStored(), -1);
  w.TextHpLpFir(0)->setText(QStringLiteral("5000"));
  w.TextHpLpFir(1)->setText(QStringLiteral("4000"));
  // Only box 1 is entered, yet the design also takes the 5000 from box 0, so one entry reads both
  // boxes. The high edge moves to 1 Hz above the low one.
  w.TextHpLpFirEnter(1);
  EXPECT_EQ(w.TextHpLpFir(1)->text(), QStringLiteral("5001"));
  EXPECT_EQ(w.Design().LowHz, 5000);
  EXPECT_EQ(w.Design().HighHz, 5001);
  w.TextHpLpFir(0)->setText(QStringLiteral("15"));
  w.TextHpLpFirEnter(0);
  // The entry of 15 is corrected to 250, not put back to the 5000 entered before.
  EXPECT_EQ(w.TextHpLpFir(0)->text(), QStringLiteral("250"));
  w.TextHpLpFir(1)->setText(QStringLiteral("30000"));
  w.TextHpLpFirEnter(1);
  EXPECT_EQ(w.TextHpLpFir(1)->text(), QStringLiteral("20000"));
  // Box 0 entered above box 1 gives way below it.
  w.TextHpLpFir(0)->setText(QStringLiteral("20000"));
  w.TextHpLpFirEnter(0);
  EXPECT_EQ(w.TextHpLpFir(0)->text(), QStringLiteral("19999"));
  // The answer has to be queued before the call, because the box opens and is answered while the
  // call runs.
  Gui().Expect(gui::Answer::Ok);
  w.TextHpLpFir(0)->setText(QString());
  w.TextHpLpFirEnter(0);
  ExpectBox(QStringLiteral("  Incorrect value"));

  // The design: the designer's taps at 96 kHz, quantised, zero after the count.
  w.ImgFirTypeClick(0);
  w.ComboNtaps()->setCurrentIndex(8);  // 512
  // A second designer run with the same arguments is the reference. The comparison therefore
  // checks what the window passes on (low pass to 20000 Hz, 21 + index dB) and how it quantises,
  // not the design method itself.
  FirDesigner d;
  d.SetSampleRate(96000);
  ASSERT_EQ(d.DesignFir(512, 0, 20000, 20000, w.Design().Window, 21.0 + w.Design().AttIndex, false), 0);
  EXPECT_EQ(AppFirTapCount, 512);
  EXPECT_EQ(w.FirName(), QStringLiteral("Low Pass"));
  ASSERT_EQ(w.Codes().size(), 1536u);
  for (std::size_t i = 0; i < 1536; ++i)
    ASSERT_EQ(w.Codes()[i], i < d.Coefficients().size() ? ui::TapToCode(d.Coefficients()[i]) : 0) << i;
  // Leaving the imported type again reads the stored count.
  EXPECT_EQ(w.Curves().PeakIndex, 255);
}

TEST_F(AppFirTest, KindZeroStoreReachesTheDeviceAndTheSettings) {
  FormExternalAppFir w(kSlot);
  w.ImgFirTypeClick(1);
  w.TextHpLpFir(0)->setText(QStringLiteral("800"));
  w.TextHpLpFirEnter(0);
  w.ComboNtaps()->setCurrentIndex(0);  // 256
  // Clears the log so that Commands sees nothing but the frames of the store.
  emu.ClearLog();
  w.StoreClick();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(Commands(16), (std::vector<Frame>{F8(16, {2, 0})}));
  // The record starts at 4096: bytes 1 and 2 hold the count, and the 16 bytes from 3 on hold the
  // name, filled up with spaces.
  const Bytes head = DeviceBytes(4096, 20);
  EXPECT_EQ(head[1], 1);  // 256 taps, high byte first
  EXPECT_EQ(head[2], 0);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(head.data() + 3), 16), QByteArray("High Pass       "));
  // Compares all 1536 taps although only 256 are in use, so old coefficients left behind the new
  // count would show up here.
  EXPECT_EQ(DeviceCodes(0x6800, 1536), w.Codes());
  EXPECT_EQ(AppFirTable[kSlot].NameText, QStringLiteral("High Pass"));
  // Type 1 and the entered 800 Hz are saved. The high edge, window and attenuation keep their old
  // values, as this test never changes them.
  EXPECT_EQ(AppFirDesignSettings, (std::array<std::int16_t, 5>{1, 800, 10000, 1, 59}));
  EXPECT_EQ(AppFirLatency[kSlot], w.Curves().PeakIndex);
}

TEST_F(AppFirTest, KindOneStoreCopiesToTheLinkedUnit) {
  Kind(1);
  // Unit 0 takes input 0 and unit 1 takes input 1. With the link flags of both channels set, a
  // store made for one unit is copied to the other.
  AppTable[kSlot].PairInput = {0, 1};
  Link({0, 1});
  ShowPage(1);  // unit 1 feeds the page shown
  FormExternalAppFir w(kSlot);
  EXPECT_EQ(w.Target().Unit, 1);
  EXPECT_EQ(w.Target().MaxTaps, 768);
  // The list has the same steps as for kind 0 but ends at 256 + 32 * 15 = 736.
  EXPECT_EQ(w.ComboNtaps()->count(), apps::kPairTapsList);  // up to 736 taps
  EXPECT_TRUE(w.TypeImage(4)->Lit());
  EXPECT_EQ(w.Design().Window, 1);
  // 760 is the largest import a pair unit accepts and is no entry of the taps list, so the count
  // stored must be that of the file.
  w.ImportFile(File(QStringLiteral("unit.txt"), TapsText(760)));
  EXPECT_EQ(AppFirTapCount, 760);
  emu.ClearLog();
  w.StoreClick();
  ASSERT_EQ(w.result(), QDialog::Accepted);
  // The unit shown in the window is applied first and the linked unit after it.
  EXPECT_EQ(Commands(16), (std::vector<Frame>{F8(16, {2, 1}), F8(16, {2, 0})}));
  const AppImage& a = AppTable[kSlot];
  for (int u = 0; u < 2; ++u) {
    EXPECT_EQ(a.PairTapCountHigh[std::size_t(u)] * 256 + a.PairTapCountLow[std::size_t(u)], 760);
    EXPECT_EQ(AppFirPairData[kSlot].NameText[std::size_t(u)], QStringLiteral("unit"));
  }
  // The pair's head at 4184 (image bytes 88..126): counts high then low, then the names.
  const Bytes head = DeviceBytes(4184, 39);
  for (int u = 0; u < 2; ++u) {
    EXPECT_EQ(head[std::size_t(1 + u)] * 256 + head[std::size_t(3 + u)], 760);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(head.data() + 5 + 16 * u), 16), QByteArray("unit            "));
  }
  // Each unit has room for 768 taps of 3 bytes, so unit 1 starts 768 * 3 = 2304 bytes after unit
  // 0.
  const std::vector<std::int32_t> unit1 = DeviceCodes(0x6800 + 2304, 768), unit0 = DeviceCodes(0x6800, 768);
  EXPECT_EQ(unit1, unit0);
  // 0.9 * 2097152 = 1887436.8, rounded to 1887437. Checking a known value matters here, because
  // two units holding the same wrong data would pass the comparison above.
  EXPECT_EQ(unit1[20], 0x1CCCCD);  // 0.9
  EXPECT_TRUE(std::all_of(unit1.begin() + 760, unit1.end(), [](std::int32_t x) { return x == 0; }));
  // The settings belong to kind 0.
  EXPECT_EQ(AppFirDesignSettings, (std::array<std::int16_t, 5>{4, 250, 10000, 1, 59}));
}

TEST_F(AppFirTest, StoreFailsWhenTheLinkIsCutInTheCoefficientWrite) {
  FormExternalAppFir w(kSlot);
  // Gives the window an unstored design, so FirNotStored is -1 before the store and must still be
  // -1 after it fails.
  w.ImgFirTypeClick(0);
  // The head goes through; the coefficient block is not answered.
  TransportTimeScale = 0.02;
  emu.InjectFault(ep_, emulator::Fault::Silent, 50, 0, 1);
  // Two boxes come up, so two answers are queued. The window's own message is the second, which is
  // why ExpectBox, looking at the last box, finds it.
  Gui().Expect(gui::Answer::Ok);  // the link's own message
  Gui().Expect(gui::Answer::Ok);
  w.StoreClick();
  ExpectBox(T("StrFIRnotupdated"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrStoreFIR"));
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.FirNotStored(), -1);
  EXPECT_FALSE(w.ProgressBar1()->isVisibleTo(&w));
  EXPECT_EQ(Commands(16).size(), 0u);  // a FIR that did not arrive is not applied
}

TEST_F(AppFirTest, ClosingAfterAnImportAsks) {
  FormExternalAppFir w(kSlot);
  w.ImportFile(File(QStringLiteral("x.txt"), TapsText(300)));
  EXPECT_EQ(w.FirNotStored(), -1);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - x - Taps = 300"));
  // A dialog that was never shown is not visible anyway, and the visibility checks below would
  // then prove nothing.
  w.show();
  Gui().Expect(gui::Answer::No);
  w.reject();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Gui().Boxes().back().title, T("StrExitFIRnotimported"));
  EXPECT_EQ(Gui().Boxes().back().defaultButton, gui::Answer::No);  // Enter keeps the import
  Gui().Expect(gui::Answer::Yes);
  w.reject();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(AppFirTest, RefusedImportKeepsWhatAStoreWrites) {
  FormExternalAppFir w(kSlot);
  w.ImgFirTypeClick(0);
  // Copied before the import, to show that a refused file changes neither name nor codes. The file
  // has one tap more than the limit and a title longer than the 16 name bytes, so a partial
  // takeover would be seen here or in the record after the store.
  const std::vector<std::int32_t> codes = w.Codes();
  Gui().Expect(gui::Answer::Ok);
  w.ImportFile(File(QStringLiteral("a_title_much_longer_than_sixteen.txt"), TapsText(1537)));
  ExpectBox(QStringLiteral("Please load a file with 1536 taps or less."));
  EXPECT_EQ(w.FirName(), QStringLiteral("Low Pass"));
  EXPECT_EQ(w.Codes(), codes);
  w.StoreClick();
  ASSERT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(AppFirTable[kSlot].NameText, QStringLiteral("Low Pass"));
  EXPECT_EQ(AppFirTable[kSlot].TapCount, 256 + 32 * w.Design().TapsIndex);
}

TEST_F(AppFirTest, ImportRules) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int limit;
    std::vector<double> values;  // empty: refused
    const char* message;         // language key, a text, or "" for no message
  };
  // 2^20 + 1 = 1048577 bytes, one more than 1 MiB.
  const QByteArray big(1536 * 0 + (1 << 20) + 1, '1');
  const auto lines = [](int n) { return TapsText(n); };
  // Each row is one file and what must come of it. A decimal comma is read in a .txt, while in a
  // .csv commas and semicolons separate values. Values must lie strictly between -4 and 4. In the
  // row with breaks near the end, the file is 13 bytes long and its first break is at byte 5,
  // already within the last ten.
  const Case cases[] = {
      {"a.txt", "0.5\r\n0.25\r\n", 1536, {0.5, 0.25}, ""},
      {"a.txt", "0.5\r\n0.25", 1536, {0.5, 0.25}, ""},  // the last value is kept
      {"a.txt", "\r\n0.5\r\n", 1536, {}, "StrWrongFileFormat"},
      {"a.txt", "0.5\r\n\r\n\n0.25\r\n", 1536, {0.5, 0.25}, ""},
      {"a.txt", "0,5\r\n", 1536, {0.5}, ""},
      {"a.csv", "0.1;0.2;0.3;0.4;0.5", 1536, {0.1, 0.2, 0.3, 0.4, 0.5}, ""},
      {"a.csv", "0.1,0.2,0.3,0.4,0.5", 1536, {0.1, 0.2, 0.3, 0.4, 0.5}, ""},
      {"a.csv", "0.1,\r\n0.2,\r\n0.3,\r\n", 1536, {0.1, 0.2, 0.3}, ""},
      {"a.csv", "0.1;0.2;0.3\r\n", 1536, {0.1, 0.2, 0.3}, ""},  // final line break not in the value
      {"a.csv", "0.1;0.2;0.3", 1536, {}, "StrWrongFileFormat"},
      {"a.csv", "0.125\r\n0.25\r\n", 1536, {}, "StrWrongFileFormat"},  // breaks only in the last 10 bytes
      {"a.txt", "4\r\n", 1536, {}, "StrWrongFile"},
      {"a.txt", "-4\r\n", 1536, {}, "StrWrongFile"},
      {"a.txt", "3.999\r\n", 1536, {3.999}, ""},
      {"a.txt", "x\r\n", 1536, {}, "StrWrongFileFormat"},
      {"a.dat", "0.5\r\n", 1536, {}, "StrWrongFile"},
      {"a.txt", "5", 1536, {}, "StrWrongFile"},
      {"a.txt", "", 1536, {}, ""},
      {"a.txt", big, 1536, {}, "StrWrongFile"},
      {"a.txt", lines(761), 760, {}, "Please load a file with 760 taps or less."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.bytes.left(24).toStdString());
    // The list of boxes grows through all cases, so each case counts from where it began. A case
    // without a message must leave the count unchanged.
    const std::size_t boxes = Gui().Boxes().size();
    if (*c.message) Gui().Expect(gui::Answer::Ok);
    const apps::AppFirImport r = apps::ReadAppFirFile(File(QString::fromLatin1(c.name), c.bytes), c.limit);
    EXPECT_EQ(r.Ok, !c.values.empty());
    ASSERT_EQ(r.Taps.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_DOUBLE_EQ(r.Taps[i], c.values[i]);
    if (*c.message) {
      ASSERT_EQ(Gui().Boxes().size(), boxes + 1);
      const QString key = QString::fromLatin1(c.message);
      // Messages starting with "Str" are keys and are looked up in the language table; others,
      // such as the tap limit, are compared word for word.
      EXPECT_EQ(Gui().Boxes().back().text, key.startsWith(QStringLiteral("Str")) ? T(c.message) : key);
      EXPECT_EQ(Gui().Boxes().back().title, T("StrLoadlc"));
    } else {
      EXPECT_EQ(Gui().Boxes().size(), boxes);
    }
  }
  // The limits, and the limit message in Chinese.
  EXPECT_EQ(apps::ReadAppFirFile(File(QStringLiteral("k0.txt"), lines(1536)), 1536).Taps.size(), 1536u);
  EXPECT_EQ(apps::ReadAppFirFile(File(QStringLiteral("k1.txt"), lines(760)), 760).Taps.size(), 760u);
  EXPECT_EQ(apps::ReadAppFirFile(File(QStringLiteral("k1.csv"), lines(3)), 760).FilterIndex, 2);
  EXPECT_FALSE(apps::ReadAppFirFile(QDir(dir_.path()).filePath(QStringLiteral("missing.txt")), 760).Ok);
  LanguageIndex = 1;
  EXPECT_EQ(apps::TapLimitText(760), QString::fromUtf8("请加载 760 次或更少的文件."));
  EXPECT_EQ(apps::TapLimitText(1536), QString::fromUtf8("请加载 1536 次或更少的文件."));
}

TEST_F(AppFirTest, PhaseViewShowsTheLatencyOptionAndGallery) {
  FormExternalAppFir w(kSlot);
  // Makes a design to plot and also leaves it unstored, which is why the reject at the end asks
  // and needs a queued Yes.
  w.ImgFirTypeClick(2);
  w.show();
  QApplication::processEvents();
  EXPECT_FALSE(w.FrameModeLatency()->isVisible());
  Shot(w, QStringLiteral("form_external_app_fir_magnitude.png"));
  // Item 1 shows the phase and item 0 the magnitude. The latency option applies to the phase
  // alone, so its frame has to come and go with the view.
  w.Plot()->PlotMenuItemSelected(1);
  EXPECT_TRUE(w.FrameModeLatency()->isVisible());
  w.CheckModeLatency()->click();
  QApplication::processEvents();
  Shot(w, QStringLiteral("form_external_app_fir_phase.png"));
  w.Plot()->PlotMenuItemSelected(0);
  EXPECT_FALSE(w.FrameModeLatency()->isVisible());
  Gui().Expect(gui::Answer::Yes);
  w.reject();
}

}  // namespace
}  // namespace fir_testing
