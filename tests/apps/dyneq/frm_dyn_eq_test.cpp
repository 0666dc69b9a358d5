// The dynamic-EQ window against the emulator: opening, unit and source choice, enable,
// band lists and columns, the editors and the plot's handle events, closing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>

#include "apps/dyneq/bands.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "apps/dyneq/windows/install.h"
#include "frm_dyn_eq_fixture.h"
#include "blocks/common.h"
#include "blocks/tool_windows.h"
#include "editor/editor_calls.h"
#include "plots/uc_plot_dyn_eq.h"
#include "ui/controls/number_box.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_up_down.h"

namespace dyneq_testing {
namespace {

using namespace apps::dyneq;

class WindowTest : public DeqWindowFixture {
 protected:
  void SetUp() override {
    DeqWindowFixture::SetUp();
    SharedMenus.SetVisible = [this](SharedMenu, int i, bool v) { menu[i].visible = v; };
    SharedMenus.SetCaption = [this](SharedMenu, int i, const QString& c) { menu[i].caption = c; };
    SharedMenus.SetChecked = [this](SharedMenu, int i, bool c) { menu[i].checked = c; };
    SharedMenus.Popup = [this](SharedMenu, const QPoint&) { ++popups; };
  }
  void TearDown() override {
    ResetSharedMenus();
    DeqWindowFixture::TearDown();
  }
  // The shown items of the shared menu as "caption*" (checked) in item order.
  QStringList MenuShown() const {
    QStringList out;
    for (const auto& [i, m] : menu)
      if (m.visible) out << m.caption + (m.checked ? QStringLiteral("*") : QString());
    return out;
  }
  static void Type(FrmDynEq& w, Param p, int band, const QString& text) {
    w.Text(p, band)->setText(text);
    w.TextEnter(p, band);
  }

  struct Item {
    bool visible = false;
    QString caption;
    bool checked = false;
  };
  std::map<int, Item> menu;
  int popups = 0;
};

TEST_F(WindowTest, OpeningShowsTheFactoryUnitAndSendsNothing) {
  FrmDynEq& w = Open(1);
  EXPECT_TRUE(opening.empty());
  EXPECT_EQ(w.ShownUnit, 1);  // input B feeds DEQ2
  EXPECT_EQ(w.UCBtnAppDynEqByp()->CaptionText(), OnOffTexts[0]);  // mask 15: bypassed
  EXPECT_EQ(w.UCBtnAppDynEqByp()->myStatus, 0);
  EXPECT_EQ(w.UCComboChSel()->CaptionText(), "CH-B");
  EXPECT_FALSE(w.UCBtnSrc(2)->isVisibleTo(&w));
  EXPECT_TRUE(TimerDynEq()->isActive());
  EXPECT_TRUE(blocks::ToolWindows.DynEqShows(kSlot));
  EXPECT_EQ(w.Text(PThr, 2)->text(), "20");
  EXPECT_EQ(w.Text(PFreq, 1)->text(), "250");
  EXPECT_EQ(w.UCComboDEqMode(0)->CaptionText(), DynEqText.Modes[0]);
  EXPECT_TRUE(w.windowTitle().startsWith(DynEqText.WindowTitle + ": "));
  EXPECT_TRUE(w.windowTitle().endsWith(" - IP:127.0.0.1")) << w.windowTitle().toStdString();

  // Opening from an input that feeds no unit keeps the unit shown before.
  A().DeqInput = {0, 1, 2, 3};
  DynEqInput = 3;
  w.InitFormDynEQ(kSlot);
  EXPECT_EQ(w.ShownUnit, 1);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(WindowTest, EnableClickSendsTheBypassAndClosingStopsThePoll) {
  FrmDynEq& w = Open(0);
  w.UCBtnAppDynEqBypClick();
  EXPECT_EQ(Frames(), (std::vector<DeqFrame>{Cmd(8, {3, 0, 0})}));
  EXPECT_EQ(A().DeqBypass, 14);
  EXPECT_EQ(w.UCBtnAppDynEqByp()->CaptionText(), OnOffTexts[1]);
  EXPECT_EQ(DeviceImage().DeqBypass & 1, 0);

  // The editor's bypass of another device, or of an input the shown unit does not take,
  // changes nothing; of the shown unit's input, the button.
  w.RefreshLoadDynEqByp(2, 0, 1);
  w.RefreshLoadDynEqByp(kSlot, 1, 1);
  EXPECT_EQ(w.UCBtnAppDynEqByp()->myStatus, 1);
  w.RefreshLoadDynEqByp(kSlot, 0, 1);
  EXPECT_EQ(w.UCBtnAppDynEqByp()->myStatus, 0);

  w.close();
  EXPECT_EQ(DynEqOpen[kSlot], 0);
  EXPECT_FALSE(TimerDynEq()->isActive());
  EXPECT_EQ(A().DeqBypass, 14);  // the image keeps every change
}

TEST_F(WindowTest, SourceListOffersFreeInputsAndSendsTheChoice) {
  FrmDynEq& w = Open(0);
  w.UCComboChSelClick();
  EXPECT_EQ(PopupMenuKind, 23);
  EXPECT_EQ(MenuShown(), (QStringList{"CH-A*", "CH-C", "CH-D"}));
  w.DynEQChnItemSelected(0);
  EXPECT_TRUE(Frames().empty());
  w.DynEQChnItemSelected(2);
  EXPECT_EQ(Frames(), (std::vector<DeqFrame>{Cmd(26, {3, 2, 1})}));
  EXPECT_EQ(A().DeqInput[0], 2);
  EXPECT_EQ(w.UCComboChSel()->CaptionText(), "CH-C");
  EXPECT_EQ(DeviceImage().DeqInput[0], 2);

  // A re-read that changed the plug-in kind: the inputs stay in the image only.
  P().AppKind() = AppKindFirPair;
  w.DynEQChnItemSelected(3);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(A().DeqInput[0], 3);

  // A source byte above 3 (from a file or a device) shows no channel.
  A().DeqInput[0] = 9;
  w.ShowDynEqUnit(kSlot, 0);
  EXPECT_EQ(w.UCComboChSel()->CaptionText(), "");
}

TEST_F(WindowTest, TwoInputModelOffersOnlyTheUnitsOwnInput) {
  UseDeqModel(5);
  FrmDynEq& w = Open(1);
  w.UCComboChSelClick();
  EXPECT_EQ(MenuShown(), (QStringList{"CH-B*"}));
  w.DynEQChnItemSelected(1);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(WindowTest, ModeListSendsChangesAndShowsTheRowOfItsSide) {
  FrmDynEq& w = Open(0);
  w.UCComboDEqModeClick(2);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(PopupMenuKind, 20);
  ASSERT_EQ(MenuShown().size(), 4);  // modes 4 and 5 are never offered
  EXPECT_EQ(MenuShown()[0], DynEqText.Modes[0] + "*");
  w.DynEQItemSelected(0);
  EXPECT_TRUE(Frames().empty());

  EXPECT_TRUE(w.Row(PBoostRatio, 2)->isVisibleTo(&w));
  EXPECT_EQ(w.Text(PMaxAtt, 2)->text(), "--");
  w.DynEQItemSelected(1);
  const auto sent = Frames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Cmd(39, {0, 2, 0, 1, 200, 33, 38, 3, 232, 0, 16, 16, 16, 16}));
  EXPECT_FALSE(w.Row(PBoostRatio, 2)->isVisibleTo(&w));
  EXPECT_TRUE(w.Row(PCutRatio, 2)->isVisibleTo(&w));
  EXPECT_EQ(w.Text(PMaxGain, 2)->text(), "--");
  EXPECT_EQ(w.Text(PBoostMaxQ, 2)->text(), "--");
  EXPECT_EQ(w.Text(PCutMaxQ, 2)->text(), "1");
  EXPECT_EQ(w.Text(PMaxAtt, 2)->text(), "0");

  // Modes 4 and 5 keep the row shown and fill both sides; the caption shows the mode.
  BandByte(A(), FMode, 0, 2) = 4;
  BandByte(A(), FMaxAtt, 0, 2) = 1;
  w.ConfigureDeqFilter(kSlot, 2, 0);
  EXPECT_EQ(w.UCComboDEqMode(2)->CaptionText(), DynEqText.Modes[4]);
  EXPECT_TRUE(w.Row(PCutRatio, 2)->isVisibleTo(&w));
  EXPECT_EQ(w.Text(PBoostMaxQ, 2)->text(), "1");
  EXPECT_EQ(w.Text(PMaxAtt, 2)->text(), "-0.5");
  EXPECT_EQ(w.UpDown(PMaxAtt, 2)->UpDownVal, 23);

  // Shelf bands: no Q whatever the mode.
  for (int band : {0, 4}) {
    BandByte(A(), FMode, 0, band) = 5;
    w.ConfigureDeqFilter(kSlot, std::int16_t(band), 0);
    EXPECT_FALSE(w.UCComboQMode(band)->myEnable);
    for (Param p : {PBoostMaxQ, PBoostMinQ, PCutMaxQ, PCutMinQ}) {
      EXPECT_EQ(w.Text(p, band)->text(), "--");
      EXPECT_FALSE(w.Row(p, band)->isEnabled());
    }
  }

  // Bytes the system never writes show no text and count as no dynamics.
  BandByte(A(), FMode, 0, 3) = 9;
  BandByte(A(), FQMode, 0, 3) = 7;
  w.ConfigureDeqFilter(kSlot, 3, 0);
  EXPECT_EQ(w.UCComboDEqMode(3)->CaptionText(), "");
  EXPECT_EQ(w.UCComboQMode(3)->CaptionText(), "");
  EXPECT_EQ(w.Text(PMaxGain, 3)->text(), "--");
}

TEST_F(WindowTest, QModeListAndBandBypass) {
  FrmDynEq& w = Open(0);
  w.UCComboQModeClick(1);
  EXPECT_EQ(PopupMenuKind, 22);
  EXPECT_EQ(MenuShown().size(), 3);
  w.DynEQQModeItemSelected(0);
  EXPECT_TRUE(Frames().empty());
  w.DynEQQModeItemSelected(2);
  auto sent = Frames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload[9], 2);
  EXPECT_EQ(w.SelectedBand, 1);

  w.UCBtnSingleBypClick(3);
  sent = Frames();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload[6], 166);
  EXPECT_EQ(w.UCBtnSingleByp(3)->CaptionText(), OnOffTexts[0]);
  EXPECT_EQ(w.SelectedBand, 3);
  // The release editor keeps the bypass bit.
  Type(w, PRel, 3, "11.5");
  EXPECT_EQ(BandByte(A(), FRelease, 0, 3), 1 | 0x80);
  EXPECT_EQ(w.Text(PRel, 3)->text(), "11");
}

TEST_F(WindowTest, EditorsStoreShowAndSendEachEdit) {
  FrmDynEq& w = Open(0);
  Type(w, PThr, 2, "25");
  EXPECT_EQ(BandByte(A(), FThreshold, 0, 2), 200);
  EXPECT_EQ(w.Text(PThr, 2)->text(), "20");
  EXPECT_EQ(Frames().size(), 1u);
  Type(w, PThr, 2, "12.25");
  EXPECT_EQ(BandByte(A(), FThreshold, 0, 2), 184);
  EXPECT_EQ(w.Text(PThr, 2)->text(), "12");
  EXPECT_EQ(Frames()[0].payload[4], 184);

  Type(w, PFreq, 1, "1000");
  EXPECT_EQ(BandByte(A(), FFreqHigh, 0, 1), 3);
  EXPECT_EQ(BandByte(A(), FFreqLow, 0, 1), 232);
  EXPECT_EQ(w.SelectedBand, 1);

  w.UpDownClick(PMaxAtt, 2, 24);  // top of the arrows: 0 dB
  EXPECT_EQ(BandByte(A(), FMaxAtt, 0, 2), 0);
  w.UpDownClick(PBoostMaxQ, 2, 30);  // constant Q: all four follow
  for (int f : {FBoostMaxQ, FBoostMinQ, FCutMaxQ, FCutMinQ}) EXPECT_EQ(BandByte(A(), f, 0, 2), 30);
  EXPECT_EQ(w.Text(PBoostMinQ, 2)->text(), w.Text(PBoostMaxQ, 2)->text());
  Frames();

  // Text that is no number: a warning titled with the field, the stored value shown again,
  // nothing stored or sent.
  for (const char* bad : {"-", "", "1:"}) {
    Gui().Expect(gui::Answer::Ok);
    Type(w, bad[0] == '1' ? PBoostRatio : PMaxGain, 2, QString::fromLatin1(bad));
  }
  ASSERT_EQ(Gui().Boxes().size(), 3u);
  EXPECT_EQ(Gui().Boxes()[0].title, DynEqText.Fields[11]);
  EXPECT_EQ(Gui().Boxes()[2].title, GetLangText("StrRatiolc"));
  EXPECT_EQ(w.Text(PMaxGain, 2)->text(), "0");
  EXPECT_EQ(w.Text(PBoostRatio, 2)->text(), "1:1");
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(SameBlock(DeviceImage(), A()));
}

TEST_F(WindowTest, HandleDragSendsEveryEventAndTheLinkedCopy) {
  F().LinkFlags[0] = F().LinkFlags[1] = 1;
  FrmDynEq& w = Open(0);
  w.ReceiveDEQFromPlot(4, 1500, 10, false);  // boost handle of band 2
  auto sent = Frames();
  ASSERT_EQ(sent.size(), 2u);  // the band and its copy on the linked unit
  EXPECT_EQ(sent[0].payload[0], 0);
  EXPECT_EQ(sent[1].payload[0], 1);
  EXPECT_EQ(sent[0].payload[14], 10);
  EXPECT_EQ(w.Text(PFreq, 2)->text(), "1500");
  EXPECT_EQ(w.Text(PMaxGain, 2)->text(), "5");
  EXPECT_EQ(w.SelectedBand, 2);
  w.ReceiveDEQFromPlot(5, 25000, 40, true);  // cut handle, out of range both ways
  EXPECT_EQ(Frames().size(), 2u);
  EXPECT_EQ(BandByte(A(), FMaxAtt, 0, 2), 24);
  EXPECT_EQ(w.Text(PFreq, 2)->text(), "20000");

  // A Q marker in Q mode 2 writes the side's min Q; the max follows it.
  BandByte(A(), FQMode, 0, 2) = 2;
  w.ReceiveDEQFromPlotQ(4, 40, false);
  EXPECT_EQ(BandByte(A(), FBoostMinQ, 0, 2), 40);
  EXPECT_EQ(BandByte(A(), FBoostMaxQ, 0, 2), 40);
  EXPECT_EQ(Frames().size(), 2u);
  EXPECT_TRUE(SameBlock(DeviceImage(), A()));
}

TEST_F(WindowTest, TraceLabelsToggleOverallAndFill) {
  FrmDynEq& w = Open(0);
  w.SelectDynEqBand(3);
  EXPECT_EQ(DynEqPlotBand, 5);
  w.ClickTrakes(0);
  EXPECT_EQ(DynEqTraceFlags[0], 0);
  EXPECT_EQ(DynEqPlotBand, 3);
  w.ClickTrakes(0);
  EXPECT_EQ(DynEqPlotBand, 5);
  w.ClickTrakes(1);
  EXPECT_TRUE(w.UCPlotDyn()->FillArea());
  w.ClickTrakes(1);
  EXPECT_FALSE(w.UCPlotDyn()->FillArea());
  EXPECT_TRUE(Frames().empty());
}

TEST_F(WindowTest, LanguageRefreshRebuildsTheTexts) {
  FrmDynEq& w = Open(0);
  EXPECT_EQ(w.LabelTitle(0)->text(), "LOW SHELVING FILTER");
  LanguageIndex = 1;
  BuildLanguageTables();
  w.RefreshFormDynEQ(kSlot);
  EXPECT_EQ(w.LabelTitle(0)->text(), GetLangText("StrLOWSHELVINGFILTER"));
  EXPECT_NE(w.LabelTitle(0)->text(), "LOW SHELVING FILTER");
  EXPECT_EQ(DynEqText.Fields[6], GetLangText("StrFrequencylc"));  // "Freq" only in English
  EXPECT_EQ(w.UCBtnAppDynEqByp()->CaptionText(), OnOffTexts[0]);
  EXPECT_TRUE(w.windowTitle().startsWith(GetLangText("StrDYNAMICEQUALIZER")));
  EXPECT_TRUE(Frames().empty());
  LanguageIndex = 0;
  BuildLanguageTables();
}

TEST_F(WindowTest, Gallery) {
  FrmDynEq& w = Open(0);
  blocks::PutBit(A().DeqBypass, 0, 0);
  BandByte(A(), FMode, 0, 1) = 0, BandByte(A(), FMaxGain, 0, 1) = 12, BandByte(A(), FThreshold, 0, 1) = 150;
  BandByte(A(), FMode, 0, 2) = 1, BandByte(A(), FMaxAtt, 0, 2) = 18, BandByte(A(), FThreshold, 0, 2) = 140;
  BandByte(A(), FCutRatio, 0, 2) = 40;
  BandByte(A(), FMode, 0, 3) = 4, BandByte(A(), FMaxGain, 0, 3) = 8, BandByte(A(), FMaxAtt, 0, 3) = 8;
  w.ShowDynEqUnit(kSlot, 0);
  w.SelectDynEqBand(2);
  w.show();
  QCoreApplication::processEvents();
  const QString d = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(d);
  EXPECT_TRUE(w.grab().save(QDir(d).filePath(QStringLiteral("dyneq_window.png"))));
}

}  // namespace
}  // namespace dyneq_testing
