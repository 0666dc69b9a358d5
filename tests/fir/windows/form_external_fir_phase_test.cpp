// The input FIR window against the emulator: opening on the stored FIR, import, refusals,
// the exit question, the store with its link copies and a failed store; the views with
// their controls, labels and readout, and a picture of each.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>

#include "emulator/device.h"
#include "fir/fir_file.h"
#include "fir/windows/form_external_fir_phase.h"
#include "fir_windows_fixture.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"

namespace fir_testing {
namespace {

using fir_windows::FormExternalFIRPhase;

class InputFirWindowTest : public FirWindowsFixture {
 protected:
  static QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
};

TEST_F(InputFirWindowTest, OpensOnTheStoredFirImportsAsksAndStores) {
  // Input B holds its last tap alone: at load the response counts it (about 0 dB).
  F().Taps[1].fill(0);
  F().Taps[1][511] = 0x200000;
  F().FirNames[1] = QStringLiteral("Stored");
  Link({1, 3});
  FormExternalFIRPhase w(kSlot, 1);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Current FIR - Stored"));
  EXPECT_EQ(w.FirLatency(), 511);
  EXPECT_NEAR(w.Curves().MagnitudeDb[341], 0.0, 0.5);  // 999 Hz
  EXPECT_FALSE(w.StoreButton()->isVisible());
  EXPECT_EQ(w.LoadButton()->toolTip(), ImportFirCaption);
  Shot(w, QStringLiteral("form_external_fir_phase.png"));

  w.ImportFile(File(QStringLiteral("abc.txt"), TapsText(300)));
  EXPECT_EQ(w.windowTitle(), T("StrImportedFIR") + QStringLiteral(" - abc - ") + T("StrTapslc") + QStringLiteral(" = 300"));
  ASSERT_TRUE(w.Prepared().has_value());
  EXPECT_EQ(w.Prepared()->Count, 300);
  EXPECT_EQ(w.Prepared()->Name, QStringLiteral("abc"));
  EXPECT_EQ(w.Prepared()->Codes[300], 0);
  EXPECT_EQ(w.FirLatency(), 20);
  EXPECT_EQ(w.FirFileKind(), 1);
  EXPECT_EQ(w.FirNotStored(), -1);
  EXPECT_TRUE(w.StoreButton()->isVisible());
  // The store button blinks while the FIR waits.
  w.Timer1Timer();
  EXPECT_TRUE(w.StoreButton()->Lit());
  w.Timer1Timer();
  EXPECT_FALSE(w.StoreButton()->Lit());
  Shot(w, QStringLiteral("form_external_fir_phase_imported.png"));

  // No keeps the window with the imported FIR.
  Gui().Expect(gui::Answer::No);
  w.reject();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(Gui().Boxes().back().title, T("StrExitFIRnotimported"));
  EXPECT_EQ(Gui().Boxes().back().text, T("StrAreyuoSure"));
  EXPECT_EQ(Gui().Boxes().back().defaultButton, gui::Answer::No);  // Enter keeps the import

  emu.ClearLog();
  w.StoreClick();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.FirNotStored(), 0);
  EXPECT_EQ(P().InpFirTapsHigh(1), 1);
  EXPECT_EQ(P().InpFirTapsLow(1), 44);
  EXPECT_EQ(F().FirNames[1], QStringLiteral("abc"));
  EXPECT_EQ(F().Taps[1], w.Prepared()->Codes);
  EXPECT_EQ(F().Taps[3], w.Prepared()->Codes);  // the linked input
  EXPECT_EQ(EqCompareTable[kSlot].Edited[1], -1);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[3], -1);
  EXPECT_EQ(EqCompareTable[kSlot].Edited[0], 0);
  std::vector<emulator::FirApplyNote> applies;
  emu.WithDevice(ep_, [&](emulator::Device& d) { applies = d.firApplies; });
  ASSERT_EQ(applies.size(), 2u);
  EXPECT_EQ(applies[0].channel, 1);
  EXPECT_EQ(applies[1].channel, 3);
}

TEST_F(InputFirWindowTest, RefusedFilesKeepTheFirAndAFailedStoreKeepsTheWindow) {
  FormExternalFIRPhase w(kSlot, 0);
  w.show();
  // Closing right after opening asks nothing.
  {
    FormExternalFIRPhase fresh(kSlot, 2);
    fresh.show();
    fresh.reject();
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_TRUE(Gui().Boxes().empty());
  }
  w.ImportFile(File(QStringLiteral("abcdefghijklmnopq.txt"), TapsText(64)));
  ASSERT_TRUE(w.Prepared().has_value());
  EXPECT_EQ(w.Prepared()->Name, QStringLiteral("abcdefghijklm   "));
  const QString title = w.windowTitle();
  const std::vector<double> taps = {0.25, 0.5};
  struct Refused {
    const char* name;
    QByteArray bytes;
    const char* key;
  } refused[] = {
      {"nan.txt", "0.1\r\nnan\r\n", "StrWrongFileFormat"},
      {"lab.saf", QByteArray(), "StrWrongFile"},  // the lab's kind is not an input FIR
  };
  const std::vector<std::uint8_t> lab = fir::PackFirFile(taps, 'A');
  refused[1].bytes = QByteArray(reinterpret_cast<const char*>(lab.data()), qsizetype(lab.size()));
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    Gui().Expect(gui::Answer::Ok);
    w.ImportFile(File(QString::fromLatin1(r.name), r.bytes));
    EXPECT_EQ(Gui().Boxes().back().text, T(r.key));
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.Prepared()->Count, 64);
  }
  EXPECT_EQ(w.FirFileKind(), 3);

  // The link drops at the name: the transport warns, then the store's own message.
  TransportTimeScale = 0.02;
  emu.InjectFault(ep_, emulator::Fault::CloseLink, 1, 0, 1);
  Gui().Expect(gui::Answer::Ok);
  Gui().Expect(gui::Answer::Ok);
  w.StoreClick();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.FirNotStored(), -1);
  EXPECT_EQ(Gui().Boxes().back().text, T("StrFIRnotupdated"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrStoreFIR"));
  EXPECT_FALSE(w.Progress()->isVisible());
  emu.InjectFault(ep_, emulator::Fault::None, 0);
  Gui().Expect(gui::Answer::Yes);
  w.reject();
  EXPECT_FALSE(w.isVisible());
}

// Each view with its controls, labels and pictures; the guard; the readout under the mouse.
TEST_F(InputFirWindowTest, ViewsControlsLabelsAndReadout) {
  FormExternalFIRPhase w(kSlot, 0);
  w.show();
  w.ImportFile(File(QStringLiteral("view.txt"), TapsText(200)));
  QCoreApplication::processEvents();

  // While the window sets its own controls nothing reacts.
  w.EventGuard() = -1;
  w.OptionGraphClick(1);
  w.ComboZoomY()->setCurrentIndex(0);
  EXPECT_EQ(w.Graph()->State().View, 0);
  EXPECT_EQ(w.Graph()->State().Zoom, 2);
  w.EventGuard() = -1;
  w.ComboZoomY()->setCurrentIndex(2);
  w.EventGuard() = 0;

  EXPECT_FALSE(w.FrameModePhase()->isVisible());
  w.OptionGraph(1)->click();
  EXPECT_EQ(w.Graph()->State().View, 1);
  EXPECT_TRUE(w.FrameModePhase()->isVisible());
  EXPECT_TRUE(w.FrameScaleX()->isVisible());
  EXPECT_TRUE(w.FrameModeLatency()->isVisible());
  EXPECT_FALSE(w.FrameZoomY()->isVisible());
  EXPECT_EQ(w.LabelUnit(1)->styleSheet(), QStringLiteral("color: rgb(255,128,0);"));
  Shot(w, QStringLiteral("form_external_fir_phase_wrapped.png"));

  // The latency choice changes only the phase curve.
  const QImage kept = w.Graph()->Image();
  w.CheckModeLatency()->setChecked(true);
  EXPECT_NE(w.Graph()->Image(), kept);
  Shot(w, QStringLiteral("form_external_fir_phase_wrapped_nolatency.png"));

  w.ComboModePhase()->setCurrentIndex(1);
  EXPECT_TRUE(w.FrameZoomY()->isVisible());
  EXPECT_EQ(w.Graph()->ValueLabel(0)->text(), QStringLiteral("+10K"));
  EXPECT_EQ(w.Graph()->ValueLabel(10)->text(), QStringLiteral("+10K"));
  Shot(w, QStringLiteral("form_external_fir_phase_unwrapped.png"));

  w.ComboScaleX()->setCurrentIndex(0);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(w.Graph()->FreqLabel(k)->isVisible()) << k;
  QLabel* khz = w.Graph()->FreqLabel(5);
  EXPECT_TRUE(khz->isVisible());
  const double x1k = (1000.0 - 10) * w.Graph()->Picture()->width() / 39990.0;
  EXPECT_NEAR(khz->x() + khz->width() / 2.0, w.Graph()->Picture()->x() + x1k, 1.0);
  Shot(w, QStringLiteral("form_external_fir_phase_linear.png"));

  w.OptionGraph(2)->click();
  EXPECT_FALSE(w.FrameModePhase()->isVisible());
  EXPECT_FALSE(w.FrameZoomY()->isVisible());
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(w.Graph()->FreqLabel(k)->isVisible()) << k;
  EXPECT_EQ(w.Graph()->ValueLabel(5)->text(), QStringLiteral(" 0"));
  Shot(w, QStringLiteral("form_external_fir_phase_group_delay.png"));

  // The readout while a button is held, clamped at the picture's edges.
  w.OptionGraph(0)->click();
  QWidget* pic = w.Graph()->Picture();
  const auto mouse = [pic](QEvent::Type t, QPointF p) {
    QMouseEvent e(t, p, pic->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QCoreApplication::sendEvent(pic, &e);
  };
  mouse(QEvent::MouseButtonPress, QPointF(0, 0));
  EXPECT_TRUE(w.Graph()->Readout()->isVisible());
  EXPECT_EQ(w.Graph()->Readout()->text(), QStringLiteral("20dB; 10Hz"));
  mouse(QEvent::MouseMove, QPointF(-40, pic->height() + 50));
  EXPECT_EQ(w.Graph()->Readout()->text(), QStringLiteral("-100dB; 10Hz"));
  mouse(QEvent::MouseMove, QPointF(200, 150));
  Shot(w, QStringLiteral("form_external_fir_phase_readout.png"));
  mouse(QEvent::MouseButtonRelease, QPointF(200, 150));
  EXPECT_FALSE(w.Graph()->Readout()->isVisible());
  EXPECT_FALSE(w.Graph()->ReadoutActive());
}

}  // namespace
}  // namespace fir_testing
