// The editor's EQ block, FIR buttons, crossover and PEQ band editors against the emulator:
// records, frames in order with the linked channels', marks, and the device holding the
// image after each table.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QSlider>
#include <cstdio>

#include "support/work_clock.h"
#include "editor/editor_calls.h"
#include "editor/hooks.h"
#include "fir/state.h"
#include "handlers_fixture.h"
#include "link/transport/commands.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_shape_text_ctrl.h"

namespace editor_window_test {
namespace {

using gui::Answer;
using namespace editor;

class EqHandlersTest : public HandlersTest {
 protected:
  static void Answer1(Answer a) { testing_support::TestGui().Expect(a); }
  static int Edited(int ch) { return EqCompareTable[kBig].Edited[std::size_t(ch)]; }
  static void ClearEdited() { EqCompareTable[kBig].Edited.fill(0); }
  static void Type(const char* name, int index, const QString& text) {
    auto* box = C<QLineEdit>(name, index);
    box->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
  }
};

// --- EQ mode and EQ buttons ------------------------------------------------------------

TEST_F(EqHandlersTest, EqModeAsksResetsAndSendsOneModeCommandPerInput) {
  Page(0);
  Link({0, 2});
  P().InpEqMode(0) = 0;
  P().InpEqMode(2) = 0;
  P().InpPeqGain(0, 5) = 40;
  Sync();
  EqModeSelectedItem(kBig, 0);  // already set: nothing asked
  Answer1(Answer::No);
  EqModeSelectedItem(kBig, 2);
  EXPECT_EQ(P().InpEqMode(0), 0);
  EXPECT_EQ(P().InpPeqGain(0, 5), 40);
  EXPECT_TRUE(Frames().empty());
  EqModeSelectedItem(kBig, 7);  // not an item of the list
  Answer1(Answer::Yes);
  EqModeSelectedItem(kBig, 2);
  ASSERT_EQ(Boxes(), 2u);
  // The question says what the change does.
  EXPECT_EQ(LastBoxTitle(), QStringLiteral("CHANGE EQ MODE"));
  EXPECT_EQ(testing_support::TestGui().Boxes().back().text,
            QStringLiteral("Changing the EQ mode resets all EQ filters,\r\ndo you want to continue?"));
  EXPECT_EQ(P().InpEqMode(0), 2);
  EXPECT_EQ(P().InpEqMode(2), 2);
  EXPECT_EQ(P().InpPeqGain(0, 5), 30);
  EXPECT_EQ(P().InpEqBypass() & 0x11, 0x11);
  EXPECT_EQ(Of(CmdSetEqMode, 3), (std::vector<Bytes>{{0, 0, 2}, {0, 2, 2}}));
  EXPECT_EQ(Edited(0), -1);
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, FlatResetsOnlyItsSectionAndEachTypeTakesItsFlatGain) {
  Page(1);
  P().InpEqMode(1) = 1;  // TARGET 0..6, PEQ 7..30 on a 4 x 8 device
  for (int b = 0; b < 31; ++b) P().InpPeqGain(1, b) = 50;
  P().InpPeqType(1, 8) = 0, P().InpPeqGain(1, 8) = 178;  // bypassed bell at +10 dB
  P().InpPeqType(1, 9) = 14;                             // notch
  P().InpPeqType(1, 10) = 20;                            // no type of the list
  Sync();
  Answer1(Answer::No);
  Click("UCBtnInpEqFlat", 0);
  EXPECT_EQ(P().InpPeqGain(1, 8), 178);
  Answer1(Answer::Yes);
  Click("UCBtnInpEqFlat", 0);
  EXPECT_EQ(LastBoxTitle(), QStringLiteral("PEQ FLAT: all PEQ bands back to 0 dB"));
  EXPECT_EQ(P().InpPeqGain(1, 6), 50);
  EXPECT_EQ(P().InpPeqGain(1, 8), 30);
  EXPECT_EQ(P().InpPeqGain(1, 9), 158);
  EXPECT_EQ(P().InpPeqGain(1, 10), 50);
  EXPECT_EQ(P().InpPeqGain(1, 30), 30);
  EXPECT_EQ(W().StatusOf("UCBtnInpEqFlat", 0), 0);
  Answer1(Answer::Yes);
  Click("UCBtnInpEqFlat", 1);
  EXPECT_EQ(P().InpPeqGain(1, 0), 30);
  EXPECT_EQ(P().InpPeqGain(1, 6), 30);
  // TARGET has no bands in mode 0: nothing is asked.
  P().InpEqMode(1) = 0;
  Sync();
  const std::size_t asked = Boxes();
  Click("UCBtnInpEqFlat", 1);
  EXPECT_EQ(Boxes(), asked);
  // Output flat in mode 3 resets bands 0..3 only.
  Page(4);
  P().OutXoverMode(0) = 3;
  for (int b = 0; b < 8; ++b) P().OutPeqGain(0, b) = 44;
  Sync();
  Answer1(Answer::Yes);
  Click("UCBtnOutEqFlat");
  EXPECT_EQ(P().OutPeqGain(0, 3), 30);
  EXPECT_EQ(P().OutPeqGain(0, 4), 44);
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, BypassButtonsFlipTheirModesBit) {
  const struct {
    int mode, index, mask;  // byte 85 after one click on input B
  } cases[] = {{0, 0, 0x02}, {0, 2, 0x02}, {0, 1, 0x00}, {0, 3, 0x00},
               {1, 0, 0x20}, {1, 1, 0x02}, {3, 3, 0x02}, {2, 2, 0x02}};
  Page(1);
  for (const auto& c : cases) {
    P().InpEqMode(1) = std::uint8_t(c.mode);
    P().InpEqBypass() = 0;
    Sync();
    Click("UCBtnInpEqByp", c.index);
    EXPECT_EQ(P().InpEqBypass(), c.mask) << c.mode << " " << c.index;
    Click("UCBtnInpEqByp", c.index);
    EXPECT_EQ(P().InpEqBypass(), 0) << "two clicks";
  }
  Page(6);
  const std::uint8_t out = P().OutEqBypass();
  Click("UCBtnOutEqByp");
  EXPECT_EQ(P().OutEqBypass(), out ^ 0x04);
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_EQ(Of(CmdSetBypass, 3).size(), 1u);
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, PlotDragsReachOnlyTheShownSidesBands) {
  Page(2);
  P().InpPeqGain(2, 30) = 0x80 | 10;  // bypassed
  Sync();
  Hooks.ReceivePEQFromPlot(30, 1234, 40);
  EXPECT_EQ(P().InpPeqFreqHigh(2, 30) * 256 + P().InpPeqFreqLow(2, 30), 1234);
  EXPECT_EQ(P().InpPeqGain(2, 30), 0x80 | 40);
  Hooks.ReceivePEQFromPlotQ(30, 77);
  EXPECT_EQ(P().InpPeqQ(2, 30), 77);
  EXPECT_EQ(Of(CmdSetPeqBand, 3), (std::vector<Bytes>{{0, 2, 30}, {0, 2, 30}}));
  // An output handle while an input is shown is none of its bands.
  Hooks.ReceivePEQFromPlot(33, 500, 30);
  Hooks.ReceivePEQFromPlotQ(31, 5);
  EXPECT_TRUE(Frames().empty());
  Page(5);
  Link({5, 6});
  Hooks.ReceivePEQFromPlot(31, 800, 36);
  EXPECT_EQ(P().OutPeqFreqHigh(1, 0) * 256 + P().OutPeqFreqLow(1, 0), 800);
  EXPECT_EQ(P().OutPeqGain(2, 0) & 0x7F, 36);       // the linked output follows
  EXPECT_EQ(F().OutPresetChanged[1], 0);            // the dragged output is not marked
  EXPECT_EQ(F().OutPresetChanged[2], 1);
  EXPECT_EQ(Of(CmdSetPeqBand, 3), (std::vector<Bytes>{{1, 1, 0}, {1, 2, 0}}));
  ExpectDeviceHoldsImage();
}

// --- FIR buttons -----------------------------------------------------------------------

TEST_F(EqHandlersTest, FirBypassAndWindowsWorkOnTheShownChannel) {
  Page(1);
  const std::uint8_t before = P().InpFirBypass();
  Click("UCBtnFirByp", 0);
  EXPECT_EQ(P().InpFirBypass(), before ^ 0x02);
  Click("UCBtnFirByp", 2);
  EXPECT_EQ(P().InpFirBypass(), before);
  Click("UCBtnFirByp", 1);  // the output's button on an input page
  EXPECT_EQ(P().InpFirBypass(), before);
  EXPECT_EQ(Of(CmdSetFirBypass, 2), (std::vector<Bytes>{{0, 1}, {0, 1}}));
  EXPECT_EQ(F().OutPresetChanged[0], 0);
  Page(7);
  Click("UCBtnFirByp", 1);
  EXPECT_EQ(F().OutPresetChanged[3], 1);
  EXPECT_EQ(Edited(7), -1);
  std::vector<std::pair<int, int>> opened;
  Calls.ShowFirOutput = [&] { opened.emplace_back(FirWindowChannel, FirIirXoverMode); };
  for (int mode : {0, 3}) {
    P().OutXoverMode(3) = std::uint8_t(mode);
    W().UCBtnFirEditClick();
    EXPECT_EQ(ModalBusy, 0);
  }
  EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{7, 0}, {7, 1}}));
  EXPECT_EQ(W().StatusOf("UCBtnFirEdit", 0), 0);
  Calls.ShowFirOutput = nullptr;
}

// --- crossover and output mode ---------------------------------------------------------

TEST_F(EqHandlersTest, SlopeListsAndTheNxfPairing) {
  EXPECT_EQ(SlopeCodesOffered(3, 0).size(), 13u);
  EXPECT_EQ(SlopeCodesOffered(9, 0).size(), 21u);
  EXPECT_EQ(SlopeCodesOffered(2, 1), (std::vector<int>{0, 7, 12, 15}));
  EXPECT_EQ(SlopeCodesOffered(12, 3).back(), 8);
  EXPECT_TRUE(SlopeCodesOffered(9, 2).empty());
  const struct {
    int c, other, paired;
  } pairs[] = {{17, 3, 17}, {3, 17, 3}, {17, 0, 0}, {17, 15, 15}, {0, 17, 17}, {12, 12, 12}};
  for (const auto& p : pairs) EXPECT_EQ(NxfPair(p.c, p.other), p.paired) << p.c << " " << p.other;
}

TEST_F(EqHandlersTest, SlopePicksSendBothPairedSidesAndOnlyShownCodes) {
  Page(4);
  Link({4, 5});
  P().OutXoverMode(0) = P().OutXoverMode(1) = 0;
  P().OutHpSlope(0) = 0, P().OutLpSlope(0) = 3;
  Sync();
  HpLpItemSelected(kBig, 5, 14);  // never offered
  HpLpItemSelected(kBig, 4, 3);   // not a slope list
  HpLpItemSelected(kBig, 6, 3);   // the stored code
  EXPECT_TRUE(Frames().empty());
  HpLpItemSelected(kBig, 5, 17);
  EXPECT_EQ(P().OutHpSlope(0), 17);
  EXPECT_EQ(P().OutLpSlope(0), 17);
  EXPECT_EQ(P().OutLpSlope(1), 17);  // the linked output too
  // High-pass then the paired low-pass, each with its linked output.
  EXPECT_EQ(Of(CmdSetXover, 2), (std::vector<Bytes>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(Edited(4), -1);
  EXPECT_EQ(F().OutPresetChanged[0], 1);
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, TypedCrossoverFrequenciesAreLimitedByMode) {
  const struct {
    int mode, side;
    double hz;
    int stored;
  } cases[] = {{0, 1, 45000, 40000}, {3, 1, 45000, 40000}, {1, 1, 45000, 20000}, {2, 1, 70000, 40000},
               {0, 0, 5, 10},        {0, 1, 5, 20},        {0, 0, 25000, 20000}, {0, 0, 1000.5, 1000},
               {0, 0, 1001.5, 1002}};
  for (const auto& c : cases) EXPECT_EQ(TypedXoverFrequency(c.mode, c.side, c.hz), c.stored) << c.mode << " " << c.hz;
  Page(4);
  P().OutXoverMode(0) = 2;
  Sync();
  StoreXoverFrequency(kBig, 1, TypedXoverFrequency(2, 1, 70000));
  EXPECT_EQ(P().OutLpFreqHigh(0) * 256 + P().OutLpFreqLow(0), 40000);
  EXPECT_TRUE(Frames().empty());  // mode 2 sends no crossover
  P().OutXoverMode(0) = 0;
  Sync();
  emit C<UCShapeTextCtrl>("UCTextHpLpF", 0)->KeyPress(QStringLiteral("250"));
  EXPECT_EQ(P().OutHpFreqHigh(0) * 256 + P().OutHpFreqLow(0), 250);
  EXPECT_EQ(Of(CmdSetXover, 4), (std::vector<Bytes>{{0, 0, 0, 250}}));
  Answer1(Answer::Ok);
  emit C<UCShapeTextCtrl>("UCTextHpLpF", 0)->KeyPress(QStringLiteral("-"));
  EXPECT_EQ(LastBoxTitle(), QStringLiteral("CROSSOVER FREQUENCY"));
  EXPECT_TRUE(Frames().empty());
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, OutputModeAsksOnlyWhenACrossoverIsInUse) {
  Page(4);
  for (int o = 0; o < 8; ++o) {
    P().OutXoverMode(o) = 0;
    P().OutHpSlope(o) = P().OutLpSlope(o) = 0;
  }
  Sync();
  EXPECT_FALSE(OutXoverInUse(kBig, 4));
  P().OutXoverMode(2) = 2;
  EXPECT_FALSE(OutXoverInUse(kBig, 4));  // output 3 is not linked
  Link({4, 6});
  EXPECT_TRUE(OutXoverInUse(kBig, 4));
  P().OutXoverMode(2) = 0, P().OutLpSlope(2) = 3;
  EXPECT_TRUE(OutXoverInUse(kBig, 4));
  P().OutLpSlope(2) = 0;
  Sync();
  int asked = 0;
  auto no = [&] { ++asked; return false; };
  OutXoverModeItemSelected(kBig, 3, no);  // nothing in use: no question
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(P().OutXoverMode(0), 3);
  EXPECT_EQ(P().OutXoverMode(2), 3);  // linked
  EXPECT_EQ(Of(CmdSetEqMode, 3), (std::vector<Bytes>{{1, 0, 3}, {1, 2, 3}}));
  P().OutHpSlopeMixed(0) = 2;
  Sync();
  OutXoverModeItemSelected(kBig, 0, no);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(P().OutXoverMode(0), 3);
  EXPECT_TRUE(Frames().empty());
  WarningDontAsk = 1;
  OutXoverModeItemSelected(kBig, 0, no);
  WarningDontAsk = 0;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(P().OutXoverMode(0), 0);
  ExpectDeviceHoldsImage();
}

// --- PEQ band editors ------------------------------------------------------------------

TEST_F(EqHandlersTest, TypeItemsAndPicks) {
  Page(0);
  P().InpEqMode(0) = 1;
  const auto target = PeqTypeItems(kBig, 0, 3);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(target[std::size_t(i)], i <= 12 && i % 3 == 0) << i;
  const auto peq = PeqTypeItems(kBig, 0, 7);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(peq[std::size_t(i)], i != 13) << i;
  EXPECT_FALSE(PeqTypeItems(kBig, 1, 0)[0]);  // no output bands on an input page
  P().InpPeqType(0, 3) = 0;
  P().InpPeqGain(0, 3) = 0x80 | 50;
  Sync();
  PeqTypeSelected(kBig, 0, 3, 0);   // the band's type
  PeqTypeSelected(kBig, 0, 3, 4);   // not shown on a TARGET band
  PeqTypeSelected(kBig, 0, 3, 13);  // never shown
  EXPECT_TRUE(Frames().empty());
  PeqTypeSelected(kBig, 0, 3, 9);
  EXPECT_EQ(P().InpPeqType(0, 3), 9);
  EXPECT_EQ(P().InpPeqGain(0, 3), 0x80 | 30);
  EXPECT_EQ(Of(CmdSetPeqBand, 3), (std::vector<Bytes>{{0, 0, 3}}));
  Page(8);
  const auto out = PeqTypeItems(kBig, 1, 7);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(out[std::size_t(i)], i != 13) << i;
  PeqPopupBand = 7;
  PeqMenuReceivers[1](2);
  EXPECT_EQ(P().OutPeqType(4, 7), 2);
  EXPECT_EQ(F().OutPresetChanged[4], 1);
  PeqBypassClick(kBig, 1, 7);
  PeqBypassClick(kBig, 1, 8);  // beyond the output's bands
  EXPECT_EQ(P().OutPeqGain(4, 7) & 0x80, 0x80);
  EXPECT_EQ(Of(CmdSetPeqBand, 3), (std::vector<Bytes>{{1, 4, 7}, {1, 4, 7}}));
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, HandleTopsAndTypedBandValues) {
  const struct {
    double top;
    int code;
  } tops[] = {{600, 60}, {630, 60}, {644, 60}, {645, 59}, {1052.5, 30}, {1475, 0}, {2000, 0}};
  for (const auto& t : tops) EXPECT_EQ(HandleTopToCode(t.top), t.code) << t.top;
  Page(3);
  P().InpPeqType(3, 4) = 0;
  P().InpPeqGain(3, 4) = 0x80 | 30;
  Sync();
  const struct {
    const char* box;
    const char* text;
    std::function<int()> stored;
    int expected;
  } cases[] = {
      {"TextPeqGain", "20", [] { return int(P().InpPeqGain(3, 4)); }, 0x80 | 60},
      {"TextPeqGain", "-40", [] { return int(P().InpPeqGain(3, 4)); }, 0x80 | 0},
      {"TextPeqGain", "1.25", [] { return int(P().InpPeqGain(3, 4)); }, 0x80 | 32},
      {"TextPeqGain", "0.3", [] { return int(P().InpPeqGain(3, 4)); }, 0x80 | 31},
      {"TextPeqFreq", "5", [] { return P().InpPeqFreqHigh(3, 4) * 256 + P().InpPeqFreqLow(3, 4); }, 20},
      {"TextPeqFreq", "30000", [] { return P().InpPeqFreqHigh(3, 4) * 256 + P().InpPeqFreqLow(3, 4); }, 20000},
      {"TextPeqQ", "1000", [] { return int(P().InpPeqQ(3, 4)); }, 100},
      {"TextPeqBw", "0", [] { return int(P().InpPeqQ(3, 4)); }, 100},
  };
  for (const auto& c : cases) {
    Type(c.box, 4, QString::fromLatin1(c.text));
    EXPECT_EQ(c.stored(), c.expected) << c.box << " " << c.text;
  }
  EXPECT_EQ(Of(CmdSetPeqBand, 3).size(), std::size(cases));
  Answer1(Answer::Ok);
  Type("TextPeqGain", 4, QStringLiteral("-"));
  EXPECT_EQ(LastBoxTitle(), GetLangText("StrWrongValue"));
  EXPECT_EQ(C<QLineEdit>("TextPeqGain", 4)->text(), QStringLiteral("0.5"));  // the stored +0.5 dB again
  EXPECT_TRUE(Frames().empty());
  // The frequency box takes no decimal separator.
  auto* f = C<QLineEdit>("TextPeqFreq", 4);
  f->clear();
  f->setFocus();
  QTest::keyClicks(f, QStringLiteral("1.5"));
  EXPECT_EQ(f->text(), QStringLiteral("15"));
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, HandleDragStepsAndEndsOnRelease) {
  Page(0);
  P().InpPeqType(0, 2) = 0;
  P().InpPeqGain(0, 2) = 0x80 | 30;
  Sync();
  auto* handle = C<QWidget>("ImgEQGain", 2);
  W().HandleDoubleClick(0, 2);
  EXPECT_EQ(P().InpPeqGain(0, 2), 0x80 | 30);
  Frames();
  W().show();
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(DragActive, -1);
  // Up by 10 steps of 845/60 twips (one pixel is 15 twips).
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5 - 10 * 845.0 / 60 / 15), handle->mapToGlobal(QPointF(5, 0)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(handle, &move);
  const int up = P().InpPeqGain(0, 2) & 0x7F;
  EXPECT_GT(up, 30);
  EXPECT_EQ(P().InpPeqGain(0, 2) & 0x80, 0x80);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(DragActive, 0);
  QApplication::sendEvent(handle, &move);
  EXPECT_EQ(P().InpPeqGain(0, 2) & 0x7F, up);
  EXPECT_EQ(Of(CmdSetPeqBand, 3).size(), 1u);
  ExpectDeviceHoldsImage();
}

// The handle on the open input EQ panel: where each gain puts it, what a still click and
// the drag limit do, and the keyboard path through the band's slider.
TEST_F(EqHandlersTest, GainHandleStepsLimitsAndKeys) {
  Page(0);
  P().InpEqMode(0) = 0;
  P().InpPeqType(0, 2) = 0;
  P().InpPeqGain(0, 2) = 0x80 | 30;  // bypassed at 0 dB: the bit must survive every edit
  Sync();
  Click("UCBtnOpenInpEQ", 0);
  W().show();
  W().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
  auto* slider = C<QSlider>("Slider2", 2);
  QWidget* handle = C<QWidget>("ImgEQGain", 2);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 61);
  const auto top = [] { return W().GeometryOf(QStringLiteral("ImgEQGain"), 2, FrmEditDevice::Geo::Top); };
  const struct {
    int code;
    double top;
  } places[] = {{0, 1475}, {30, 1052.5}, {60, 630}};
  for (const auto& c : places) {
    SetPeqGainCode(kBig, 0, 2, c.code);
    EXPECT_DOUBLE_EQ(top(), c.top) << c.code;
    EXPECT_EQ(slider->value(), 61 - c.code) << c.code;
  }
  // Every step's place reads back as its own code.
  for (int code = 0; code <= 60; ++code) {
    SetPeqGainCode(kBig, 0, 2, code);
    EXPECT_EQ(HandleTopToCode(top()), code);
  }
  SetPeqGainCode(kBig, 0, 2, 30);
  Frames();

  // A still click, also with a move to where the pointer already is, changes and sends
  // nothing; the slider takes the focus.
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent still(QEvent::MouseMove, QPointF(5, 5), handle->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(handle, &still);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(P().InpPeqGain(0, 2), 0x80 | 30);
  EXPECT_TRUE(Of(CmdSetPeqBand, 3).empty());
  EXPECT_TRUE(slider->hasFocus());
  EXPECT_EQ(InpPeqSliderFocus[2], -1);
  EXPECT_EQ(W().Picture(blocks::Ctl::ImgEQGain, 2), blocks::kHandleGainFocused);

  // Up and Down step the gain by 0.5 dB and send the band.
  QTest::keyClick(slider, Qt::Key_Up);
  EXPECT_EQ(P().InpPeqGain(0, 2), 0x80 | 31);
  QTest::keyClick(slider, Qt::Key_Down);
  QTest::keyClick(slider, Qt::Key_Down);
  EXPECT_EQ(P().InpPeqGain(0, 2), 0x80 | 29);
  EXPECT_EQ(Of(CmdSetPeqBand, 3), (std::vector<Bytes>{{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}));
  EXPECT_DOUBLE_EQ(top(), 630 + 845.0 * 31 / 60);

  // A drag far up stops at +15 dB, the handle on the limit.
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  for (int dy : {-100, -150}) {
    QMouseEvent up(QEvent::MouseMove, QPointF(5, 5 + dy), handle->mapToGlobal(QPointF(5, 5 + dy)), Qt::NoButton,
                   Qt::LeftButton, {});
    QApplication::sendEvent(handle, &up);
  }
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(P().InpPeqGain(0, 2), 0x80 | 60);
  EXPECT_DOUBLE_EQ(top(), 630);
  EXPECT_EQ(slider->value(), 1);
  QTest::keyClick(slider, Qt::Key_Up);  // already at the top: nothing
  EXPECT_EQ(Of(CmdSetPeqBand, 3).size(), 2u);

  // The focus leaves: the flag clears and the handle shows its idle picture.
  C<QWidget>("TextFocus", 14)->setFocus();
  EXPECT_EQ(InpPeqSliderFocus[2], 0);
  EXPECT_EQ(W().Picture(blocks::Ctl::ImgEQGain, 2), blocks::kHandleGain);
  ExpectDeviceHoldsImage();
  // Also when it leaves because the page moves to an output.
  slider->setFocus();
  EXPECT_EQ(InpPeqSliderFocus[2], -1);
  W().SetPageTab(kBig, 4);
  EXPECT_FALSE(slider->hasFocus());
  EXPECT_EQ(InpPeqSliderFocus[2], 0);
}

TEST_F(EqHandlersTest, QRepeatStepsItsOwnBandAndStopsAtTheLimit) {
  Page(1);
  P().InpPeqType(1, 0) = 0;
  P().InpPeqQ(1, 0) = 0;
  P().InpPeqQ(1, 1) = 98;
  P().InpPeqQ(1, 2) = 120;  // beyond the scale, as a device may hold it
  Sync();
  W().show();
  QWidget* down0 = C<QWidget>("LabelQDn", 0);
  QTest::mousePress(down0, Qt::LeftButton);
  EXPECT_FALSE(W().QRepeatRunning());  // at 0: nothing
  QTest::mouseRelease(down0, Qt::LeftButton);
  // Waited for by its ticks, not by time: a loaded machine may let a fixed wait pass
  // without one.
  auto* repeat = W().findChild<QTimer*>(QStringLiteral("TimerUpDwon"));
  ASSERT_NE(repeat, nullptr);
  QSignalSpy ticks(repeat, &QTimer::timeout);
  auto nextTick = [&] {
    const qsizetype seen = ticks.size();
    return QTest::qWaitFor([&] { return ticks.size() > seen; }, 10000);
  };
  QWidget* up1 = C<QWidget>("LabelQUp", 1);
  QTest::mousePress(up1, Qt::LeftButton);
  EXPECT_EQ(P().InpPeqQ(1, 1), 99);
  EXPECT_TRUE(W().QRepeatRunning());
  ASSERT_TRUE(nextTick());
  EXPECT_EQ(P().InpPeqQ(1, 1), 100);
  ASSERT_TRUE(nextTick());
  EXPECT_EQ(P().InpPeqQ(1, 1), 100);
  EXPECT_TRUE(W().QRepeatRunning());  // stays on at the limit
  QTest::mouseRelease(up1, Qt::LeftButton);
  EXPECT_FALSE(W().QRepeatRunning());
  QTest::mousePress(C<QWidget>("LabelQDn", 2), Qt::LeftButton);
  EXPECT_EQ(P().InpPeqQ(1, 2), 100);
  // A page change ends the repeat on the next tick: the other channel keeps its Q.
  const std::uint8_t other = P().InpPeqQ(2, 2);
  W().SetPageTab(kBig, 2);
  ASSERT_TRUE(nextTick());
  EXPECT_FALSE(W().QRepeatRunning());
  EXPECT_EQ(P().InpPeqQ(2, 2), other);
  QTest::mouseRelease(C<QWidget>("LabelQDn", 2), Qt::LeftButton);
  Frames();
  ExpectDeviceHoldsImage();
}

TEST_F(EqHandlersTest, OfflineBandEditsChangeOnlyTheImage) {
  Slot(kBig).Connected = 0;
  Page(0);
  P().InpPeqType(0, 1) = 0;
  SetPeqGainCode(kBig, 0, 1, 44);
  SetPeqFrequency(kBig, 0, 1, 440);
  Click("UCBtnFirByp", 0);
  EXPECT_EQ(P().InpPeqGain(0, 1) & 0x7F, 44);
  EXPECT_EQ(P().InpPeqFreqHigh(0, 1) * 256 + P().InpPeqFreqLow(0, 1), 440);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(EqHandlersTest, ALinkCutDuringADragGivesOneBoxAndEndsIt) {
  Page(0);
  P().InpPeqType(0, 2) = 0;
  Sync();
  W().show();
  auto* handle = C<QWidget>("ImgEQGain", 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
  emu.InjectFault(tcp_, emulator::Fault::Silent, 10);
  Answer1(Answer::Ok);
  for (int i = 0; i < 3; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 4 - i), handle->mapToGlobal(QPointF(5, 4 - i)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
  }
  EXPECT_EQ(DragActive, 0);
  EXPECT_EQ(Boxes(), 1u);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(EqHandlersTest, EditedEqPagesGallery) {
  Page(0);
  P().InpEqMode(0) = 1;
  Sync();
  Click("UCBtnOpenInpEQ", 0);
  PeqTypeSelected(kBig, 0, 8, 3);
  SetPeqGainCode(kBig, 0, 8, 50);
  SetPeqFrequency(kBig, 0, 8, 2500);
  PeqBypassClick(kBig, 0, 9);
  W().grab().save(GalleryDir() + QStringLiteral("/handlers_input_eq_edited.png"));
  Page(5);
  HpLpItemSelected(kBig, 5, 7);
  StoreXoverFrequency(kBig, 0, 120);
  SetPeqGainCode(kBig, 1, 2, 44);
  W().grab().save(GalleryDir() + QStringLiteral("/handlers_output_eq_edited.png"));
  ExpectDeviceHoldsImage();
}

}  // namespace
}  // namespace editor_window_test

namespace editor_window_test {
namespace {

// Exchanges per step and their time on loopback TCP, with the requests' wire time at
// 115200 baud (10 bits a byte) beside; printed. The work of the single band's step
// (processor time, the emulator's included) is held to twice its goal. A linked step is
// the single band's exchange repeated: its work per exchange is held to 1.5 times the
// single band's, which a machine whose every exchange costs more (a virtual machine's
// sockets and wake-ups took 1.9 ms of processor time an exchange, twice another's) moves
// alike. The wall time, which a loaded machine stretches, is held only to well under a
// reply time-out per step, so that no step waits for one. CTest runs it alone (SERIAL in
// this folder's CMakeLists.txt): the lab's tests beside it took its processor time to twice
// its work. Every figure is the least of three rounds, as the virtual machine's own pauses
// can only add to a round, and the three drags take turns round by round: a slow phase of
// the machine lasting seconds held the single band's rounds all fast and the linked ones
// all slow.
TEST_F(EqHandlersTest, BenchmarkDragAndRelativeGainSteps) {
  struct Cost {
    const char* what;
    double cpuMs = 1e9, wallMs = 1e9, exchanges = 0, wireMs = 0;
  };
  constexpr int kSteps = 100;
  auto round = [this](Cost& c, int r, const std::function<void(int)>& step) {
    emu.ClearLog();
    testing_support::WorkClock clock;
    for (int i = 0; i < kSteps; ++i) step(r * kSteps + i);
    c.cpuMs = std::min(c.cpuMs, clock.CpuMs() / kSteps);
    c.wallMs = std::min(c.wallMs, clock.WallMs() / kSteps);
    std::size_t bytes = 0;
    const auto frames = emu.Frames();
    for (const emulator::FrameRecord& f : frames) bytes += std::size_t(f.FrameLength());
    c.wireMs = double(bytes) * 10.0 / 115200.0 * 1000.0 / kSteps;
    c.exchanges = double(frames.size()) / kSteps;
  };
  auto unlinkAll = [this] {
    for (int ch = 0; ch < 12; ++ch) F().LinkFlags[std::size_t(ch)] = 0;
    P().InpLinkMask() = 0;
    P().OutLinkMask() = 0;
    P().OutLinkGainMode() = 0;
    Sync();
  };
  Cost single{"band drag, 31-band input"}, inputs{"band drag, three linked inputs"},
      outputs{"relative gain, 8 linked outputs"};
  const auto bandStep = [](int i) { SetPeqGainCode(kBig, 0, 5, 10 + i % 40); };
  for (int r = 0; r < 3; ++r) {
    unlinkAll();
    Page(0);
    for (int c = 0; c < 4; ++c) P().InpEqMode(c) = 0;
    P().InpPeqType(0, 5) = 0;
    Sync();
    round(single, r, bandStep);
    Link({0, 1, 2, 3});
    round(inputs, r, bandStep);
    Page(4);
    Link({4, 5, 6, 7, 8, 9, 10, 11});
    P().OutLinkGainMode() = 1;
    Sync();
    round(outputs, r, [](int i) { GainChanged(kBig, 12, 100 + i % 50); });
  }
  for (const Cost* c : {&single, &inputs, &outputs}) {
    std::printf("%s: %.1f exchanges/step, %.2f ms/step on TCP (%.2f ms working), requests %.2f ms/step at 115200 baud\n",
                c->what, c->exchanges, c->wallMs, c->cpuMs, c->wireMs);
#ifndef __SANITIZE_ADDRESS__  // an instrumented build's times say nothing of the program's
    EXPECT_LT(c->wallMs, 100.0) << c->what;
#endif
  }
  EXPECT_EQ(single.exchanges, 1.0);
  EXPECT_EQ(inputs.exchanges, 4.0);
  EXPECT_EQ(outputs.exchanges, 9.0);
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(single.cpuMs, 2 * 4.0);
  for (const Cost* linked : {&inputs, &outputs})
    EXPECT_LT(linked->cpuMs / linked->exchanges, 1.5 * single.cpuMs / single.exchanges) << linked->what;
#endif
}

}  // namespace
}  // namespace editor_window_test
