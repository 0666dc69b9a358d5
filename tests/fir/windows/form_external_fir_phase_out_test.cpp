// The output FIR window against the emulator: opening on the stored settings, the design
// by type buttons, a refused design that keeps the last FIR whole, the store of it, the
// attenuation per window, the frequency entry, the mode-2 question, and the load-only
// mode with a lab file.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "emulator/device.h"
#include "fir/fir_file.h"
#include "fir/windows/form_external_fir_phase_out.h"
#include "fir_windows_fixture.h"
#include "ui/common/tap_code.h"

namespace fir_testing {
namespace {

using fir_windows::FormExternalFIRPhaseOut;

// Each test fills the stored record first and then builds the window on it, because the window
// takes its opening state from the record. The same output is index 0 in the P() fields and
// channel 4 in FirNames, Taps and Edited.
class OutputFirWindowTest : public FirWindowsFixture {
 protected:
  // Output 0 (channel 4) stored as a high pass: L-Freq 20000, H-Freq 1000, Kaiser, 80 dB,
  // 512 taps.
  void StoreSettings(int type = 1) {
    P().OutFirType(0) = std::uint8_t(type);
    // Frequencies are kept high byte first: 20000 is 78 * 256 + 32, and 1000 below is 3 * 256 +
    // 232. OutFirHpFreq feeds the L-Freq box and OutFirLpFreq the H-Freq box.
    P().OutFirHpFreq(0, 0) = 20000 >> 8;
    P().OutFirHpFreq(0, 1) = 20000 & 255;
    P().OutFirLpFreq(0, 0) = 1000 >> 8;
    P().OutFirLpFreq(0, 1) = 1000 & 255;
    P().OutFirWindow(0) = 1;
    // The byte is an index into the attenuation list, which starts at 21 dB: 59 + 21 = 80.
    P().OutFirAttenuation(0) = 59;
    P().OutFirTapsHigh(0) = 2;
    P().OutFirTapsLow(0) = 0;
    // Mode 0 neither asks before a store, as mode 2 does, nor limits the window to lab files.
    P().OutXoverMode(0) = 0;
    // With no name stored, the title ends right after "Current FIR - ".
    F().FirNames[4].clear();
  }
  static QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
};

TEST_F(OutputFirWindowTest, DesignsKeepsTheLastWholeFirOnARefusalAndStoresIt) {
  StoreSettings();
  FormExternalFIRPhaseOut w(kSlot, 4, false);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Current FIR - "));
  EXPECT_TRUE(w.TypeButton(1)->Lit());
  EXPECT_FALSE(w.TypeButton(0)->Lit());
  EXPECT_FALSE(w.LoadExtButton()->isVisible());
  EXPECT_TRUE(w.FreqBox(0)->isVisible());  // a high pass has its L-Freq only
  EXPECT_FALSE(w.FreqBox(1)->isVisible());
  EXPECT_FALSE(w.StoreButton()->isVisible());
  EXPECT_EQ(w.FirPending(), 0);
  Shot(w, QStringLiteral("form_external_fir_phase_out.png"));

  w.ImgFirTypeClick(0);
  ASSERT_TRUE(w.Prepared().has_value());
  // The shared designer is run again with the settings the window should have used, and its
  // coefficients are copied out for the comparison. The count is checked against that result
  // rather than the 512 asked for, as the designer may return fewer taps for an even count.
  ASSERT_EQ(FirDesignEngine.DesignFir(512, 0, 1000, 20000, 1, 80, false), 0);
  const std::vector<double> want = FirDesignEngine.Coefficients();
  ASSERT_EQ(w.Prepared()->Count, int(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(w.Prepared()->Codes[i], ui::TapToCode(want[i])) << i;
  EXPECT_EQ(w.Prepared()->Name, QStringLiteral("Low Pass"));
  // -1 is the set state of this flag: a type click arms the exit question, while opening the
  // window left it at 0.
  EXPECT_EQ(w.FirPending(), -1);
  EXPECT_TRUE(w.TypeButton(0)->Lit());
  EXPECT_TRUE(w.StoreButton()->isVisible());
  Shot(w, QStringLiteral("form_external_fir_phase_out_designed.png"));
  const auto designed = w.Prepared()->Codes;

  // Band pass with both edges at 20000 Hz: the designer refuses; the low pass stays.
  Gui().Expect(gui::Answer::Ok);
  // Band pass needs both edges, so the stored L-Freq of 20000 now meets an H-Freq of 1000. H-Freq
  // gives way upwards but stops at the 20000 limit, which leaves no band to design.
  w.ImgFirTypeClick(2);
  EXPECT_EQ(Gui().Boxes().back().text, QStringLiteral("Wrong XOver paramaters"));
  EXPECT_EQ(w.FreqBox(1)->text(), QStringLiteral("20000"));
  // Design() follows the controls even after a refusal, while PreparedDesign() stays with the FIR
  // that was really made. The store has to use the second, or the taps and the settings in the
  // record would disagree.
  EXPECT_EQ(w.Design().Type, fir::kBandPass);
  EXPECT_EQ(w.Prepared()->Codes, designed);
  EXPECT_EQ(w.PreparedDesign().Type, fir::kLowPass);

  emu.ClearLog();
  w.StoreClick();
  EXPECT_FALSE(w.isVisible());
  // Type 0 and 1000 Hz belong to the kept low pass; the refused band pass would have left 2 and
  // 20000.
  EXPECT_EQ(P().OutFirType(0), 0);
  EXPECT_EQ(P().OutFirLpFreq(0, 0) * 256 + P().OutFirLpFreq(0, 1), 1000);
  EXPECT_EQ(F().FirNames[4], QStringLiteral("Low Pass"));
  EXPECT_EQ(F().Taps[4], designed);
  EXPECT_EQ(P().OutFirTapsHigh(0) * 256 + P().OutFirTapsLow(0), int(want.size()));
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[4], -1);
  const auto w1 = Writes();
  ASSERT_FALSE(w1.empty());
  // The name goes first, padded with spaces to its full 16 bytes.
  EXPECT_EQ(w1.front().address, 192u + 1375);
  EXPECT_EQ(w1.front().data, Bytes({'L', 'o', 'w', ' ', 'P', 'a', 's', 's', 32, 32, 32, 32, 32, 32, 32, 32}));
}

TEST_F(OutputFirWindowTest, AttenuationFollowsTheWindowAndFrequenciesAreClamped) {
  StoreSettings(0);
  // L-Freq drops to 500 (1 * 256 + 244) so that the later change to band pass finds a usable band
  // below 2000 Hz.
  P().OutFirHpFreq(0, 0) = 500 >> 8;
  P().OutFirHpFreq(0, 1) = 500 & 255;
  FormExternalFIRPhaseOut w(kSlot, 4, false);
  w.show();
  struct Step {
    int window;
    int att;
    bool enabled;
  } steps[] = {{5, 54, false}, {1, 59, true}, {-1, 49, true}, {2, 49, true}, {8, 91, false}};
  // The steps build on each other, so their order matters. Window 5 forces 54 and locks the list;
  // going back to window 1 unlocks it at 59. The 49 then chosen survives the change to window 2,
  // since the list was already open, and window 8 locks it again at 91.
  for (const Step& s : steps) {
    if (s.window < 0) {
      w.ComboAtt()->setCurrentIndex(49);  // 70 dB chosen for Kaiser
    } else {
      w.ComboWinType()->setCurrentIndex(s.window);
    }
    EXPECT_EQ(w.ComboAtt()->currentIndex(), s.att) << s.window;
    EXPECT_EQ(w.ComboAtt()->isEnabled(), s.enabled) << s.window;
    EXPECT_EQ(w.Design().AttIndex, s.att) << s.window;
  }
  EXPECT_EQ(w.FirPending(), 0);  // the lists redesign without arming the question

  QLineEdit* h = w.FreqBox(1);
  for (auto [typed, shown] : {std::pair{"100", "250"}, std::pair{"30000", "20000"}}) {
    h->setText(QString::fromLatin1(typed));
    w.FrequencyEnter(1);
    EXPECT_EQ(h->text(), QString::fromLatin1(shown));
  }
  // The last clamped value is what the empty entry below falls back to.
  EXPECT_EQ(w.Design().HighHz, 20000);
  h->clear();
  Gui().Expect(gui::Answer::Ok);
  w.FrequencyEnter(1);
  EXPECT_EQ(Gui().Boxes().back().text, T("StrWrongValue"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrERROR"));
  EXPECT_EQ(h->text(), QStringLiteral("20000"));

  // Band pass: the edge just entered gives way to the other.
  h->setText(QStringLiteral("2000"));
  // H-Freq must be 2000 before the type click, so that band pass starts from a valid 500 to 2000.
  w.FrequencyEnter(1);
  w.ImgFirTypeClick(2);
  w.FreqBox(0)->setText(QStringLiteral("5000"));
  // 5000 lies above H-Freq 2000, so the entry becomes 2000 - 1 = 1999. The 300 entered next for
  // H-Freq lies below that and becomes 1999 + 1 = 2000; L-Freq does not move either time.
  w.FrequencyEnter(0);
  EXPECT_EQ(w.FreqBox(0)->text(), QStringLiteral("1999"));
  w.FreqBox(1)->setText(QStringLiteral("300"));
  w.FrequencyEnter(1);
  EXPECT_EQ(w.FreqBox(1)->text(), QStringLiteral("2000"));
  EXPECT_EQ(w.Design().LowHz, 1999);
  EXPECT_EQ(w.Prepared()->Name, QStringLiteral("Band Pass"));
  Shot(w, QStringLiteral("form_external_fir_phase_out_band_pass.png"));
  // The type click armed the exit question, so closing needs a Yes.
  Gui().Expect(gui::Answer::Yes);
  w.reject();
}

TEST_F(OutputFirWindowTest, ModeTwoAsksFirstAndModeThreeLoadsLabFilesOnly) {
  StoreSettings();
  P().OutXoverMode(0) = 2;
  int asked = 0;
  // The comma expression counts the call and then answers false, which declines the store.
  fir::Hooks.ConfirmStore = [&] { return ++asked, false; };
  {
    FormExternalFIRPhaseOut w(kSlot, 4, false);
    w.show();
    w.ImgFirTypeClick(0);
    emu.ClearLog();
    // A declined store must send nothing and leave the window open with its FIR still pending, so
    // the user can try again.
    w.StoreClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(emu.FramesReceived(), 0u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.FirPending(), -1);
    Gui().Expect(gui::Answer::Yes);
    w.reject();
  }

  P().OutXoverMode(0) = 3;
  // Cleared here so that the checks below can tell loading the file, which leaves it at 0, from
  // storing it, which sets it to 1.
  P().AeqMarker() = 0;
  std::vector<double> taps(256, 0.0);
  taps[10] = 0.75;
  // Kind 'A' marks a lab file, which the input FIR window refuses. The pulse at tap 10 gives the
  // main tap index expected below.
  const std::vector<std::uint8_t> saf = fir::PackFirFile(taps, 'A');
  const QString path = File(QStringLiteral("lab.saf"), QByteArray(reinterpret_cast<const char*>(saf.data()), qsizetype(saf.size())));
  FormExternalFIRPhaseOut w(kSlot, 4, true);
  w.show();
  EXPECT_TRUE(w.LoadExtButton()->isVisible());
  for (int k : {0, 1, 2, 4}) EXPECT_FALSE(w.TypeButton(k)->isVisible()) << k;
  // The dialog opens in the FIR folder on the packed files last read.
  Gui().ExpectPath(path);
  w.LoadExtButton()->Click();
  ASSERT_FALSE(Gui().Dialogs().empty());
  EXPECT_EQ(Gui().Dialogs().back().filter.directory, AppFolder + QStringLiteral("/FIR"));
  EXPECT_EQ(w.ImportFileKind(), 3);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - lab - Taps = 256"));
  EXPECT_EQ(w.Design().Type, fir::kExternal);
  // Loaded taps are not designed here, so the window list and frequency boxes are hidden.
  EXPECT_FALSE(w.ComboWinType()->isVisible());
  EXPECT_FALSE(w.FreqBox(0)->isVisible());
  EXPECT_EQ(w.MainTapIndex(), 10);
  EXPECT_EQ(P().AeqMarker(), 0);  // set only when stored
  Shot(w, QStringLiteral("form_external_fir_phase_out_load_only.png"));
  // The second load is there for its dialog: the filter now starts with the packed files, the kind
  // just read.
  Gui().ExpectPath(path);
  w.LoadExtButton()->Click();
  EXPECT_TRUE(Gui().Dialogs().back().filter.filter.startsWith(QStringLiteral("FIR (*.Saf")));
  w.StoreClick();
  // The count is still the one from the mode-2 window above, as the hook stays installed.
  EXPECT_EQ(asked, 1);  // mode 3 does not ask
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(P().OutFirType(0), 4);
  EXPECT_EQ(P().AeqMarker(), 1);
}

}  // namespace
}  // namespace fir_testing
