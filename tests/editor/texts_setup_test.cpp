// The editor's texts in both languages, the start states of its controls, and the two
// confirmation windows.

#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "editor/editor_texts.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/frm_warning.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider_gain.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

class Texts : public WindowFixture {};

// Each row sets either key or fixed. A key is looked up in the current language, a fixed text must
// read the same in both, and toolTip selects the control's tip instead of its caption.
struct KeyedText {
  const char* control;
  int index;
  const char* key;  // nullptr: fixed text below
  const char* fixed;
  bool toolTip;
};

TEST_F(Texts, CaptionsAndTipsFollowTheLanguageFixedTextsStay) {
  const KeyedText cases[] = {
      {"LblBtn", 0, "StrLoadlc", nullptr, false},          {"LblBtn", 14, "StrFactorylc", nullptr, false},
      {"LblBtn", 7, "StrSgnGenlc", nullptr, false},        {"LblBtn", 8, nullptr, "RTA", false},
      {"ImageBtn", 8, nullptr, "RTA", true},               {"ImageBtn", 2, "StrStoreProgram", nullptr, true},
      {"LblNameTab", 2, "StrInputslc", nullptr, false},    {"Label10", 13, "StrROUTINGINPUTCHTOOUTPUTCH", nullptr, false},
      {"LabelEqTitle", 0, nullptr, "PEQ", false},          {"LabelEqTitle", 8, "StrLOAD", nullptr, false},
      {"LabelCmpPar", 44, "StrThresholdlc", nullptr, false}, {"Label6", 1, "StrKeeplinkedCHsleveloffset", nullptr, false},
      {"LabelMterTitle", 3, "StrBeforeGainlc", nullptr, false}, {"LabelMterTitle", 4, "StrAfterProcesslc", nullptr, false},
      {"LabelOutLatency", 1, "StrLINK", nullptr, false},   {"LabelLatencySel", 0, "StrINP", nullptr, false},
      {"LblButtonIdentify", 0, "StrDeviceIdentifylc", nullptr, true},
  };
  // The index has to be set before the tables are built, and InitGUI then writes the texts into
  // the controls. Expected values come from the same lookup, so the loop proves which key each
  // control uses rather than the wording of the translation.
  for (std::int16_t lang : {0, 1}) {
    LanguageIndex = lang;
    BuildLanguageTables();
    FrmEditDevice* w = Open(kBig);
    w->InitGUI(kBig);
    SCOPED_TRACE(lang);
    for (const KeyedText& c : cases) {
      const QString expected = c.key ? GetLangText(c.key) : QString::fromLatin1(c.fixed);
      const QString shown = c.toolTip ? w->ToolTipOf(c.control, c.index) : w->LabelText(c.control, c.index);
      EXPECT_EQ(shown, expected) << c.control << "(" << c.index << ")";
    }
    EXPECT_EQ(w->LabelText("Label200", 7), GetLangText("StrOUT") + "4");
    EXPECT_EQ(w->LabelText("Label1", 37), GetLangText("StrFrequencylc") + " [Hz]");
    EXPECT_EQ(w->LabelText("LabelinpFIrInfoFix", 1), GetLangText("StrLatencylc") + " [ms]");
    // Pages 0..3 are the inputs, so page 6 is the third output and its tip ends in "CH-3".
    EXPECT_EQ(PageTipTexts[6], GetLangText("StrViewlc") + "CH-3");
    EXPECT_EQ(w->ControlAs<UCButtonPage>("UCBtnPage", 6)->toolTip(), PageTipTexts[6]);
    EXPECT_EQ(w->ControlAs<UCButtonPage>("UCBtnPage", 13)->toolTip(), GetLangText("StrViewGainMuteMeterlc"));
    EXPECT_EQ(FirTapLimitText, lang == 0 ? QStringLiteral("Please load a file with 512 taps or less.")
                                         : QStringLiteral("请加载 512 次或更少的文件."));
  }
  // The two languages really differ.
  EXPECT_EQ(GetLangText("StrFactorylc"), QStringLiteral("出厂"));
}

TEST_F(Texts, DeviceDependentTextsAndAMissingKey) {
  FrmEditDevice* w = Open(kBig);
  EXPECT_EQ(w->LabelText("LabelStatusEdit"), GetLangText("StrONLINE"));
  // One counter drives two independent settings. Unit 2 matches neither delay button, so both must
  // be unlit, and only AppKind 3, reached at unit 1, gives the "DEQ" title. InitGUI is called
  // after the writes because the controls take their state from the tables there.
  for (std::int16_t unit : {0, 1, 2}) {
    FirTable[kBig].DelayUnitMetres = unit;
    ProgramTable[kBig].AppKind() = std::uint8_t(unit + 2);  // 2, 3, 4
    w->InitGUI(kBig);
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnDelayUnit", 0)->myStatus, unit == 0 ? 1 : 0) << unit;
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnDelayUnit", 1)->myStatus, unit == 1 ? 1 : 0) << unit;
    EXPECT_EQ(w->LabelText("LabelAppsTitle", 1), unit == 1 ? QStringLiteral("DEQ") : GetLangText("StrDspAppTitle_0"));
  }
  // A key the language file lacks leaves an empty caption, not the design's.
  LoadLanguageFileFrom(QDir(testing_support::BinDir()).filePath("no-such-language-file.ini"));
  // The captions change only when InitGUI runs again. "PEQ" survives because it does not come from
  // the language file.
  w->InitGUI(kBig);
  EXPECT_EQ(w->LabelText("LblBtn", 14), QString());
  EXPECT_EQ(w->LabelText("LabelEqTitle", 0), QStringLiteral("PEQ"));
}

TEST_F(Texts, ControlSetUpStartStates) {
  // The window's own set-up, before any device refresh: the refresh is held back.
  int refreshes = 0;
  // This replaces the refresh that SetUp connected, and must happen before Open, which asks for
  // exactly one refresh. With the real one in place, the device's values would overwrite the start
  // states checked below.
  editor::Calls.RefreshEditDevice = [&](std::int16_t) { ++refreshes; };
  FrmEditDevice* w = Open(kBig);
  EXPECT_EQ(refreshes, 1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(w->ControlAs<UCBlockInput>("UCBlockInp", i)->Muted()) << i;
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(w->ControlAs<UCBlockOutput>("UCBlockOut", i)->Muted()) << i;
  const std::pair<const char*, int> lit[] = {{"UCBtnLFByp", 0}, {"UCBtnAtkRel", 0}, {"UCBtnCmpByp", 1}, {"UCBtnLatency", 0}};
  const std::pair<const char*, int> unlit[] = {{"UCBtnAtkRel", 1}, {"UCBtnCmpByp", 0}, {"UCBtnNGByp", 0},
                                               {"UCBtnLimByp", 0}, {"UCBtnInpEqByp", 3}, {"UCBtnMute", 12}};
  for (const auto& [n, i] : lit) EXPECT_EQ(w->ControlAs<UCButton>(n, i)->myStatus, 1) << n << i;
  for (const auto& [n, i] : unlit) EXPECT_EQ(w->ControlAs<UCButton>(n, i)->myStatus, 0) << n << i;
  // Cells beyond the set-up keep the design's -30 dB until a routing refresh.
  for (int c = 16; c < 32; ++c) EXPECT_EQ(w->ControlAs<UCRout>("UCRoutOut", c)->ucValue, 0) << c;
  for (int c = 32; c < 64; ++c) EXPECT_EQ(w->ControlAs<UCRout>("UCRoutOutOut", c)->ucValue, 0) << c;
  // Cells 15 and 31 are the last ones the set-up writes. Together with the loops above, which
  // start at 16 and 32, they pin down where it stops.
  EXPECT_EQ(w->ControlAs<UCRout>("UCRoutOut", 15)->ucValue, 30);
  EXPECT_EQ(w->ControlAs<UCRout>("UCRoutOutOut", 31)->ucValue, 30);
  EXPECT_EQ(PeqHandleBottom, 1475);
  EXPECT_EQ(PeqHandleTop, 630);
  // Every design control of the layout exists.
  EXPECT_GT(w->ControlCount(), 1000);
}

struct ResetCase {
  const char* fader;
  int index;
  int moveTo;
  int resetTo;  // -1: a double-click does nothing
};

TEST_F(Texts, DoubleClickResetsOnlyTheFadersThatHaveOne) {
  FrmEditDevice* w = Open(kBig);
  // The reset value depends on the index as well as the kind: UCSliderCMP returns to 150 at 0 and
  // 6, to 0 at 5, and has no reset at 1. Each moveTo differs from resetTo, so a reset is a real
  // change.
  const ResetCase cases[] = {
      {"UCSliderGain", 3, 20, 180}, {"UCSliderGain", 12, 20, 180}, {"UCSliderCMP", 0, 20, 150},
      {"UCSliderCMP", 6, 20, 150},  {"UCSliderLim", 0, 20, 150},   {"UCSliderCMP", 5, 20, 0},
      {"UCSliderCMP", 1, 20, -1},   {"UCSliderNG", 0, 2, -1},       {"UCSliderLF", 1, 20, -1},
  };
  for (const ResetCase& c : cases) {
    auto* f = w->ControlAs<ui::controls::PictureFader>(c.fader, c.index);
    ASSERT_NE(f, nullptr) << c.fader;
    std::vector<int> reported;
    auto conn = QObject::connect(f, &ui::controls::FaderBase::SliderValueChanged,
                                 [&reported](std::int16_t v) { reported.push_back(v); });
    // The fader is moved by code while the signal is already connected, so the exact comparison
    // below also demands that such a move reports nothing. The thumb rectangle is read afterwards,
    // because the double-click must land where the thumb now is.
    f->Value(std::int16_t(c.moveTo), QString());
    testing_support::DoubleClick(f, f->ThumbRect().center());
    // The slot refers to this pass's local vector, while the fader lives on with the window, so
    // the connection must end before the vector does.
    QObject::disconnect(conn);
    if (c.resetTo < 0)
      EXPECT_TRUE(reported.empty()) << c.fader << c.index;
    else
      EXPECT_EQ(reported, std::vector<int>{c.resetTo}) << c.fader << c.index;
  }
}

class Warnings : public WindowFixture {
 protected:
  // Runs `act` on the window once it is up, then shows it modally as the callers do.
  template <class Window>
  bool Ask(const std::function<void(Window&)>& act) {
    // The timer is queued before the modal call blocks and fires inside that window's own event
    // loop. The window is found by type among the visible top-level widgets. Each act must finish
    // by answering or closing, or Ask does not return.
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Window*>(w); d && d->isVisible()) act(*d);
    });
    if constexpr (std::is_same_v<Window, editor::FrmWarning>) return editor::AskOutModeChange();
    return editor::AskExternalFirStore();
  }
};

TEST_F(Warnings, YesNoAndTheCloseBox) {
  // Button 0 is the only way to get true. Button 1 and the close box both count as refusal, and
  // the answer code is 6 after a yes and 7 after a refusal.
  EXPECT_TRUE(Ask<editor::FrmWarning>([](editor::FrmWarning& w) { w.LabelBtnClick(0); }));
  EXPECT_EQ(WarningAnswer, 6);
  EXPECT_FALSE(Ask<editor::FrmWarning>([](editor::FrmWarning& w) { w.LabelBtnClick(1); }));
  EXPECT_FALSE(Ask<editor::FrmWarning>([](editor::FrmWarning& w) { w.close(); }));
  EXPECT_EQ(WarningAnswer, 7);
  EXPECT_TRUE(Ask<editor::FrmWarningExt>([](editor::FrmWarningExt& w) { w.LabelBtnClick(0); }));
  EXPECT_FALSE(Ask<editor::FrmWarningExt>([](editor::FrmWarningExt& w) { w.close(); }));
  EXPECT_FALSE(Ask<editor::FrmWarningExt>([](editor::FrmWarningExt& w) { w.LabelBtnClick(1); }));
}

TEST_F(Warnings, DontAskByTheBoxOrItsLabel) {
  EXPECT_FALSE(Ask<editor::FrmWarning>([](editor::FrmWarning& w) {
    EXPECT_FALSE(w.Check1()->isChecked());
    // Label 2 works as part of the tick box: one click ticks it, recolours the label and sets the
    // flag at once, before any answer is given.
    w.Label1Click(2);
    EXPECT_TRUE(w.Check1()->isChecked());
    EXPECT_EQ(w.Label1(2)->ForeColour(), 0x1CA0FA);
    w.Label1Click(0);  // other labels do nothing
    EXPECT_EQ(WarningDontAsk, 1);
    w.LabelBtnClick(1);
  }));
  EXPECT_EQ(WarningDontAsk, 1) << "NO refuses this change; the choice stays";
  // Shown again: unticked whatever the flag says; the box itself toggles too.
  Ask<editor::FrmWarning>([](editor::FrmWarning& w) {
    EXPECT_FALSE(w.Check1()->isChecked());
    EXPECT_EQ(w.Label1(2)->ForeColour(), 0xC0C0C0);
    // The flag copies the box rather than flipping by itself. It is still 1 from the first window
    // while the box starts unticked, so the first click ticks the box and leaves 1, and the second
    // unticks it and gives 0.
    w.Check1()->click();
    EXPECT_EQ(WarningDontAsk, 1);
    w.Check1()->click();
    EXPECT_EQ(WarningDontAsk, 0);
    w.Label1Click(2);
    w.Label1Click(2);
    EXPECT_EQ(WarningDontAsk, 0);
    w.close();
  });
  // Only the index changes and the tables are not rebuilt, so the window must choose its captions
  // by LanguageIndex when it is shown.
  LanguageIndex = 1;
  Ask<editor::FrmWarning>([](editor::FrmWarning& w) {
    EXPECT_EQ(w.ButtonCaption(0)->text(), QStringLiteral("好的"));
    EXPECT_EQ(w.ButtonCaption(1)->text(), QStringLiteral("取消"));
    EXPECT_EQ(w.windowTitle(), GetLangText("StrOUTMODE"));
    w.close();
  });
}

}  // namespace
}  // namespace editor_window_test
