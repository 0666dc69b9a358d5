// The editor window's controls at their design places, and the control set-up of the load.
#include <QLineEdit>
#include <QSlider>

#include <functional>

#include "editor/design_form.h"
#include "editor/editor_texts.h"
#include "editor/hooks.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "link/transport/device_table.h"
#include "tables/name_tables.h"
#include "tables/startup.h"
#include "tables/value_tables.h"
#include "blocks/state.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_bar_meter_h_ctrl.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_latency_link.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_up_down.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {
// The parts of a PEQ band strip in the order the set-up stacks them (the handle on top).
const char* const kInBandParts[] = {"ShapePeqType", "LabelPeqTypeFix", "LabelPeqType", "LabelPeqGain", "TextPeqGain",
                                    "TextPeqFreq", "LabelPeqQ", "TextPeqQ", "LabelPeqBW", "TextPeqBw", "ImageUpdown",
                                    "LabelQDn", "LabelQUp", "ShapePeqsByp", "LabelPeqsBypFix", "LabelPeqsByp", "ImgEQGain"};
// Must have the same 17 parts in the same order as the input list, because BandStrip picks the
// names by position: n[4] is the gain text, n[16] the handle. A name added to one list has to be
// added to the other at the same place.
const char* const kOutBandParts[] = {"ShapePeqOutType", "LabelPeqOutTypeFix", "LabelPeqOutType", "LabelPeqOutGain",
                                     "TextPeqOutGain", "TextPeqOutFreq", "LabelPeqOutQ", "TextPeqOutQ", "LabelPeqOutBW",
                                     "TextPeqOutBw", "ImageUpdownOut", "LabelQOutDn", "LabelQOutUp", "ShapePeqOutsByp",
                                     "LabelPeqOutsBypFix", "LabelPeqOutsByp", "ImgEQOutGain"};
}  // namespace

// Makes the window's controls at their design places, one member a page or view; the members
// run in the order the controls were always made in, which decides their stacking.
struct FrmEditDevice::ControlBuilder {
  // The helpers enter what they make in this window's controls_, so the builder itself keeps
  // nothing and can be dropped once CreateControls ends.
  FrmEditDevice& form;

  EdFrame* frame(const char* n, int i, QWidget* p, double l, double t, double w, double h,
                 std::int32_t back = kBack) {
    auto* f = form.Add<EdFrame>(S(n), i, p, l, t, w, h);
    f->SetBack(back);
    return f;
  }
  EdLabel* label(const char* n, int i, QWidget* p, double l, double t, double w, double h,
                 const QString& text = QString()) {
    auto* x = form.Add<EdLabel>(S(n), i, p, l, t, w, h);
    x->setText(text);
    return x;
  }
  EdShape* shape(const char* n, int i, QWidget* p, double l, double t, double w, double h) {
    return form.Add<EdShape>(S(n), i, p, l, t, w, h);
  }
  // Add registers the line with an empty rectangle, so the ends are stored afterwards and Place
  // runs a second time. The ends are kept as both x values, then both y values, unlike the
  // parameter order x1, y1, x2, y2.
  EdLine* line(const char* n, int i, QWidget* p, double x1, double y1, double x2, double y2) {
    auto* x = form.Add<EdLine>(S(n), i, p, 0, 0, 0, 0);
    Entry& e = form.controls_[S(n)][i];
    e.line = {x1, x2, y1, y2};
    form.Place(e);
    return x;
  }
  // EdImage takes its kind as first constructor argument, which Add cannot pass, so the object
  // name, the entry and the placing are done by hand here. Unlike Add, there is no fallback to the
  // window for a null parent, so p has to be a real container.
  EdImage* image(const char* n, int i, QWidget* p, EdImage::Kind k, double l, double t, double w, double h,
                 const QString& glyph = QString()) {
    auto* x = new EdImage(k, p);
    x->setObjectName(QStringLiteral("%1(%2)").arg(S(n)).arg(i));
    x->SetGlyph(glyph);
    Entry& e = form.controls_[S(n)][i];
    e.widget = x;
    e.left = l, e.top = t, e.width = w, e.height = h;
    form.Place(e);
    return x;
  }
  EdText* text(const char* n, int i, QWidget* p, double l, double t, double w, double h) {
    return form.Add<EdText>(S(n), i, p, l, t, w, h);
  }

  void TopBar();
  void ChannelStrip(QWidget* chan);
  void CompactInputView(QWidget* chan);
  void BandStrip(const char* const* n, const char* frameName, const char* slider, QWidget* parent, int b,
                 double left);
  void InputEqView(QWidget* chan);
  void OutputView(QWidget* chan);
  void LevelsPage(QWidget* levels);
  void RoutingPage(QWidget* rout);
  void StatusStrip();
};

// Builds the strip above the pages: the icon frames, the name labels, the 14 page buttons and the
// logo. Shape3 is made first so that it lies behind the rest.
void FrmEditDevice::ControlBuilder::TopBar() {
  shape("Shape3", 0, &form, 0, 0, 16935, 1230)->SetColours(0x404040, 0x101010);
  QWidget* icons = frame("FrameBtnIcon", 0, &form, 60, 45, 9360, 1140, 0x101010);
  // Indexed by icon number, not by position in the row; the three empty strings fill the unused
  // numbers 9 to 11 so that "FW" stays at 12.
  static const char* kGlyphs[19] = {"LD", "SV", "ST", "RC", "GUI", "PW", "V", "SG", "RTA", "", "", "",
                                    "FW", "SET", "FAC", "PNL", "CPY", "RST", "BCK"};
  int k = 0;
  // i is the icon number that ImageBtnClick switches on, k the column in the row. They part at the
  // gap: icon 12 is the tenth one made, so k is 9 and its left is 45 + 9 * 580 = 5265.
  for (int i = 0; i <= 18; ++i) {
    if (i >= 9 && i <= 11) continue;
    const double l = 45 + k * 580;
    image("ImageBtn", i, icons, EdImage::Kind::Icon, l, 60, 480, 480, S(kGlyphs[i]));
    // The caption is wider than the icon but shares its centre: l - 45 + 570 / 2 equals l + 480 /
    // 2, both l + 240.
    label("LblBtn", i, icons, l - 45, 600, 570, 240)->setAlignment(Qt::AlignCenter);
    ++k;
  }
  QWidget* icons1 = frame("FrameBtnIcon1", 0, &form, 9480, 45, 1320, 1140, 0x101010);
  image("ImageButtonIdentify", 0, icons1, EdImage::Kind::Icon, 2940, 0, 465, 435, S("ID"));
  label("LblButtonIdentify", 0, icons1, 2880, 450, 585, 195)->setAlignment(Qt::AlignCenter);
  image("ImageDspApp", 0, icons1, EdImage::Kind::Icon, 720, 60, 480, 480, S("DSP"));
  label("LabelDspApp", 0, icons1, 660, 600, 600, 240)->setAlignment(Qt::AlignCenter);
  label("LblNameTab", 2, &form, 10920, 360, 1440, 225);
  label("LblNameTab", 3, &form, 12360, 360, 2880, 225);
  label("LblNameTab", 17, &form, 15240, 360, 360, 225);
  label("LblNameTab", 16, &form, 15600, 360, 360, 225);
  // Buttons 345 wide stand every 360 twips, which leaves a gap of 15; the last one starts at 10920
  // + 13 * 360 = 15600.
  for (int i = 0; i < 14; ++i) form.Add<UCButtonPage>(S("UCBtnPage"), i, &form, 10920 + i * 360, 630, 345, 375);
  image("Image3", 0, &form, EdImage::Kind::Logo, 16080, 60, 780, 300, S("DSP"));
  label("LabelSeries", 0, &form, 16000, 1020, 900, 200);
}

// Channel page: plot frame, then the strip blocks in the containers the layout and the
// locks work on (gain, mute, polarity, meters, delay, AUTO EQ).
void FrmEditDevice::ControlBuilder::ChannelStrip(QWidget* chan) {
  frame("FrameParPlot", 0, chan, 3660, 0, 14910, 4455, 0x000000);
  // Index 12 marks the channel page's own gain, mute and level controls. Indexes 0 to 11 of the
  // same names belong to the twelve columns of the levels page, so loops over the columns must
  // stop at 11.
  QWidget* gain = frame("FrameParGain", 12, chan, 0, 0, 1125, 3675);
  label("LabelGain", 12, gain, 60, 30, 1005, 225)->setAlignment(Qt::AlignCenter);
  form.Add<UCSliderGain>(S("UCSliderGain"), 12, gain, 210, 300, 690, 3060);
  label("LabelLevel", 12, gain, 60, 3420, 1005, 225)->setAlignment(Qt::AlignCenter);
  QWidget* mute12 = frame("FrameParMute", 12, chan, 0, 3720, 1125, 525);
  form.Add<UCButton>(S("UCBtnMute"), 12, mute12, 135, 120, 855, 285);
  QWidget* pol = frame("FrameParPol", 12, chan, 1170, 0, 1125, 1185);
  label("Label10", 5, pol, 60, 30, 1005, 225);
  form.Add<UCButton>(S("UCBtnPolarity"), 0, pol, 135, 420, 855, 285);
  // Meters 12 to 14 continue the numbering of the twelve level meters; they stand at 2340, 2640
  // and 2940.
  for (int i = 12; i <= 14; ++i) {
    QWidget* m = frame("FrameMeter", i, chan, 2340 + 300 * (i - 12), 0, 225, 1185);
    form.Add<UCBarMeterHCtrl>(S("UCMeterLev"), i, m, 30, 30, 165, 1125);
  }
  QWidget* dly = frame("FramePar", 10, chan, 1170, 1230, 2445, 1545);
  label("Label10", 10, dly, 90, 30, 1000, 225);
  form.Add<UCUpDown>(S("UCUpDownDlyA"), 0, dly, 90, 300, 1125, 285);
  form.Add<UCButton>(S("UCBtnDelayUnit"), 0, dly, 1350, 300, 465, 285);
  form.Add<UCButton>(S("UCBtnDelayUnit"), 1, dly, 1860, 300, 465, 285);
  text("TextDly", 0, dly, 90, 660, 1125, 255);
  label("Label2", 8, dly, 90, 1000, 600, 225);
  label("Label3", 8, dly, 1350, 1000, 600, 225);
  form.Add<UCUpDown>(S("UCUpDownDlyF"), 0, dly, 1350, 1230, 420, 225);
  QWidget* aeq = frame("FramePar", 25, chan, 1170, 2820, 2445, 1425);
  label("Label10", 22, aeq, 90, 30, 1500, 225);
  form.Add<UCButton>(S("UCButtonAEQ"), 0, aeq, 90, 360, 855, 285);
  // Channel activity: clip and limit LEDs and the three dynamics meters, right of AUTO EQ.
  shape("ShapeLedClip", 0, aeq, 1200, 360, 180, 180)->SetColours(0x808080, 0x404040);
  shape("ShapeLedLim", 0, aeq, 1440, 360, 180, 180)->SetColours(0x808080, 0x404040);
  // Lays the four LEDs out two by two: i % 2 gives the column and i / 2 the row, so LED 3 starts
  // at 1440, 840. The set-up later moves that one away.
  for (int i = 0; i < 4; ++i) image("ImageLedLim", i, aeq, EdImage::Kind::Led, 1200 + (i % 2) * 240, 600 + (i / 2) * 240, 180, 180);
  for (int i = 0; i < 3; ++i) label("LabelActivity", i, aeq, 1680, 360 + i * 300, 720, 225);
  // The gain-reduction bars hang beside the gain fader, where their full 1930-twip scale
  // fits: the compressor's left of it (an input's and an output's never show together),
  // the output limiter's right of it. A bar shows only while its block reduces (the meter
  // poll sizes it).
  static const int kBarLeft[3] = {30, 30, 945};
  for (int i = 0; i < 3; ++i) {
    auto* bar = shape("LabelCmpMeter", i, gain, kBarLeft[i], 375, 150, 390);
    bar->SetColours(0x00C0FF, 0x00C0FF);
    bar->hide();
  }
}

// Compact input view.
void FrmEditDevice::ControlBuilder::CompactInputView(QWidget* chan) {
  // FramePageInOut 0, 1 and 2 get the same rectangle, since the compact input view, the open input
  // EQ and the output view take turns in one area. Nothing here chooses between them.
  QWidget* v0 = frame("FramePageInOut", 0, chan, 0, 4500, 18570, 4245);
  QWidget* app = frame("FramePar", 34, v0, 13320, 0, 2400, 4245);
  label("LabelAppsTitle", 0, app, 90, 30, 2220, 225);
  label("LabelAppsTitle", 1, app, 90, 300, 2220, 225);
  form.Add<UCButton>(S("UCBtnAppFirByp"), 0, app, 90, 630, 555, 285);
  image("ImageLoadAppFir", 0, app, EdImage::Kind::Icon, 780, 570, 390, 390, S("FIR"));
  form.Add<UCButton>(S("UCBtnAppDynEqByp"), 0, app, 90, 1110, 855, 285);
  form.Add<UCButton>(S("UCBtnAppDynEqEdit"), 0, app, 1050, 1110, 855, 285);
  label("Label8", 0, app, 90, 1560, 2220, 225);
  label("Label8", 1, app, 90, 1830, 2220, 225);
  // The EQ mode combo holds the strip's top left (the layout's place),
  // so the loudness filter starts below it; the gate stands right of the plug-in block.
  QWidget* gate = frame("EdGroup", 1, v0, 15765, 0, 2745, 4245);
  label("Label10", 3, gate, 60, 30, 1500, 225);
  form.Add<UCButton>(S("UCBtnNGByp"), 0, gate, 1920, 30, 765, 285);
  // LabelCmpPar is one number range shared by gate, loudness filter, compressors and limiters, so
  // this table maps slider i to its label, for example slider 1 to label 20. A new label needs a
  // number that none of these groups uses, because name and index together form the key.
  static const int kGateLabels[3] = {13, 20, 22};
  for (int i = 0; i < 3; ++i) {
    form.Add<UCSlderSimple>(S("UCSliderNG"), i, gate, 90 + i * 870, 420, 690, 3000);
    label("LabelCmpPar", kGateLabels[i], gate, 30 + i * 870, 3570, 840, 225);
  }
  QWidget* eq0 = frame("FramePar", 4, v0, 9000, 0, 4275, 4245);
  label("Label10", 4, eq0, 90, 30, 1500, 225);
  label("Label10", 2, eq0, 90, 330, 900, 225);
  form.Add<UCButton>(S("UCBtnOpenInpEQ"), 0, eq0, 1050, 300, 795, 285);
  image("ImageLoadEQ", 2, eq0, EdImage::Kind::Icon, 2010, 240, 390, 390, S("P"));
  image("ImageLoadEQ", 3, eq0, EdImage::Kind::Icon, 2490, 240, 390, 390, S("T"));
  // One sub-frame a stage, each with its caption and bypass button.
  QWidget* peq = frame("FramePar", 12, eq0, 0, 3630, 4275, 585);
  label("LabelEqStage", 0, peq, 90, 180, 1500, 225, S("PEQ"));
  form.Add<UCButton>(S("UCBtnInpEqByp"), 2, peq, 3390, 150, 795, 285);
  QWidget* target = frame("FramePar", 11, eq0, 0, 2430, 4275, 585);
  label("Label10", 12, target, 90, 180, 1500, 225);
  form.Add<UCButton>(S("UCBtnInpEqByp"), 3, target, 3390, 150, 795, 285);
  // Starts at the same top, 3630, as the PEQ row, and being made later it lies over that row until
  // the layout moves or hides one of them.
  QWidget* firStrip = frame("FramePar", 13, eq0, 0, 3630, 4275, 615);
  form.Add<UCButton>(S("UCBtnFirByp"), 2, firStrip, 3390, 150, 795, 285);
  image("ImageLoadInpFirext", 1, firStrip, EdImage::Kind::Icon, 2400, 120, 390, 390, S("+"));
  image("ImageSaveFirFix", 1, firStrip, EdImage::Kind::Icon, 2880, 120, 390, 390, S("S"));
  label("LabelEqStage", 1, firStrip, 90, 180, 1500, 225, S("FIR"));
  // Each caption left of its value: name, latency, taps.
  for (int k = 3; k < 6; ++k) {
    // The caption numbers run against the value numbers: value 3 has caption 5, value 4 has
    // caption 4 and value 5 has caption 3. The open view pairs equal numbers instead.
    label("LabelinpFIrInfoFix", 8 - k, firStrip, 90, 600 + 330 * (k - 3), 1200, 195);
    label("LabelinpFIrInfoIn", k, firStrip, 1380, 600 + 330 * (k - 3), 2805, 195);
  }
  QWidget* lf = frame("EdGroup", 3, v0, 0, 420, 2520, 3825);
  label("Label10", 0, lf, 60, 30, 1500, 225);
  form.Add<UCButton>(S("UCBtnLFByp"), 0, lf, 1695, 30, 765, 285);
  for (int i = 0; i < 3; ++i) form.Add<UCButton>(S("UCBtnAtkRel"), i, lf, 60 + i * 810, 390, 765, 285);
  for (int i = 0; i < 2; ++i) form.Add<UCSlderSimple>(S("UCSliderLF"), i, lf, 300 + i * 1200, 780, 690, 2550);
  label("LabelCmpPar", 2, lf, 300, 3330, 700, 225);
  label("LabelCmpPar", 3, lf, 1500, 3330, 700, 225);
  label("LabelCmpPar", 4, lf, 60, 3570, 1200, 225);
  label("LabelCmpPar", 0, lf, 1260, 3570, 1200, 225);
  QWidget* cmp = frame("EdGroup", 4, v0, 2565, 0, 6390, 4245);
  label("Label10", 1, cmp, 60, 30, 2000, 225);
  form.Add<UCButton>(S("UCBtnCmpByp"), 0, cmp, 5565, 30, 765, 285);
  for (int i = 0; i < 3; ++i) form.Add<UCButton>(S("UCBtnAutoCmp"), i, cmp, 60 + i * 1590, 390, 1545, 285);
  // Label numbers for the six input compressor sliders, in slider order. Sliders 0 to 5 are the
  // input's; the output view continues the same control name at 6.
  static const int kInLabels[6] = {10, 6, 8, 12, 16, 18};
  for (int i = 0; i < 6; ++i) {
    form.Add<UCSlderSimple>(S("UCSliderCMP"), i, cmp, 150 + i * 1050, 780, 690, 2700);
    label("LabelCmpPar", kInLabels[i], cmp, 30 + i * 1050, 3570, 1020, 225);
  }
  form.Add<UCCombo>(S("UCComboEqMode"), 0, v0, 60, 60, 2400, 285);
}

// One band strip: the parts by their names (input or output spelling), in stacking order.
void FrmEditDevice::ControlBuilder::BandStrip(const char* const* n, const char* frameName, const char* slider,
                                              QWidget* parent, int b, double left) {
  // A strip is 525 wide and its callers step by 540, so 15 twips stay free between neighbours. The
  // frame takes the band number as its index, as do the parts inside it.
  QWidget* f = frame(frameName, b, parent, left, 60, 525, 3060);
  shape(n[0], b, f, 15, 15, 495, 255);
  label(n[1], b, f, 15, 30, 495, 225)->setAlignment(Qt::AlignCenter);
  label(n[2], b, f, 15, 15, 495, 255);
  // The gain, Q and bandwidth rows each hold a label and a text box in the same rectangle. The box
  // is made after the label and therefore lies over it.
  label(n[3], b, f, 15, 300, 495, 225, S("--"))->setAlignment(Qt::AlignCenter);
  text(n[4], b, f, 15, 300, 495, 225);
  // The gain slider only carries the keyboard focus: it stands right of the strip's
  // visible part (a hidden widget could not take the focus). Value 1 is +15 dB, at the top.
  auto* sl = form.Add<QSlider>(S(slider), b, f, 600, 540, 60, 1080);
  sl->setRange(1, 61);
  // A vertical QSlider has its minimum at the bottom, so the appearance is inverted to bring value
  // 1 to the top.
  sl->setInvertedAppearance(true);
  // Goes with the inverted appearance: without it the Up key would raise the value and so move the
  // slider down, towards less gain.
  sl->setInvertedControls(true);
  text(n[5], b, f, 15, 1740, 495, 225);
  label(n[6], b, f, 15, 2000, 495, 225, S("Q"))->setAlignment(Qt::AlignCenter);
  text(n[7], b, f, 15, 2000, 495, 225);
  label(n[8], b, f, 15, 2250, 495, 225, S("--"))->setAlignment(Qt::AlignCenter);
  text(n[9], b, f, 15, 2250, 495, 225);
  image(n[10], b, f, EdImage::Kind::Updown, 150, 2490, 225, 270);
  // The two labels split the up-down picture into click areas: up covers 2490 to 2625, down the
  // 135 twips below. They are made after the picture so that they lie on top and receive the
  // press.
  label(n[11], b, f, 150, 2625, 225, 135);
  label(n[12], b, f, 150, 2490, 225, 135);
  shape(n[13], b, f, 15, 2790, 495, 240);
  label(n[14], b, f, 15, 2800, 495, 225)->setAlignment(Qt::AlignCenter);
  label(n[15], b, f, 15, 2790, 495, 240);
  // The gain handle is made last to lie above the other parts. Its top of 1050 is close to the
  // middle of the travel set in EqControls, (630 + 1475) / 2 = 1052.5.
  image(n[16], b, f, EdImage::Kind::Handle, 135, 1050, 255, 150);
}

// Open input EQ view: 31 band strips, then the section, memory and file controls.
void FrmEditDevice::ControlBuilder::InputEqView(QWidget* chan) {
  QWidget* v1 = frame("FramePageInOut", 1, chan, 0, 4500, 18570, 4245);
  for (int b = 0; b < 31; ++b) BandStrip(kInBandParts, "FramePEQInp", "Slider2", v1, b, 60 + b * 540);
  // The panel's top row: mode, memories and section captions; the FIR frame at the right.
  form.Add<UCCombo>(S("UCComboEqMode"), 1, v1, 60, 60, 2400, 285);
  // Counterpart of button 0 on the compact view; the set-up gives the two buttons the two texts of
  // OpenCloseTexts.
  form.Add<UCButton>(S("UCBtnOpenInpEQ"), 1, v1, 3480, 60, 795, 285);
  for (int i = 2; i < 4; ++i) label("LabelEqTitle", i, v1, 4400 + (i - 2) * 960, 105, 900, 225);
  // The A/B memory buttons and their titles; the design table puts them into Frame3 (input
  // panel) and Frame4 (output page).
  for (int k = 0; k < 4; ++k) {
    form.Add<UCButton>(S("UCBtnLoadEq"), k, v1, 0, 0, 255, 255);
    form.Add<UCButton>(S("UCBtnSaveEq"), k, v1, 0, 0, 255, 255);
  }
  for (int i = 4; i < 10; ++i) {
    auto* title = label("LabelEqTitle", i, v1, 0, 0, 900, 195);
    // COMPARE heads the row; LOAD and SAVE stand centred over their two buttons.
    if (i != 4 && i != 9) title->setAlignment(Qt::AlignCenter);
  }
  label("Label10", 16, v1, 13080, 105, 1200, 225);
  label("LabelPEQFix", 0, v1, 14340, 105, 1200, 225);
  // Bypass buttons 0 and 1 belong to this open view, 2 and 3 to the compact view, so an index
  // selects the view as well as the stage.
  form.Add<UCButton>(S("UCBtnInpEqByp"), 0, v1, 17505, 510, 795, 285);
  form.Add<UCButton>(S("UCBtnInpEqByp"), 1, v1, 17745, 510, 795, 285);
  form.Add<UCButton>(S("UCBtnInpEqFlat"), 0, v1, 16650, 510, 795, 285);
  form.Add<UCButton>(S("UCBtnInpEqFlat"), 1, v1, 16890, 510, 795, 285);
  image("ImageSaveEQ", 0, v1, EdImage::Kind::Icon, 16155, 480, 375, 330, S("P"));
  image("ImageSaveEQ", 1, v1, EdImage::Kind::Icon, 16395, 480, 375, 330, S("T"));
  image("ImageLoadEQ", 0, v1, EdImage::Kind::Icon, 15630, 480, 405, 330, S("P"));
  image("ImageLoadEQ", 1, v1, EdImage::Kind::Icon, 15870, 480, 405, 330, S("T"));
  // Begins at 15585 while strip 28 reaches 60 + 28 * 540 + 525 = 15705, so at these places the
  // frame lies over the last three strips. It has to be made after them for that.
  QWidget* fir = frame("FrameInpFIR", 0, v1, 15585, 480, 2985, 3765);
  form.Add<UCButton>(S("UCBtnFirByp"), 0, fir, 90, 600, 795, 285);
  image("ImageLoadInpFirext", 0, fir, EdImage::Kind::Icon, 1020, 540, 390, 390, S("+"));
  image("ImageSaveFirFix", 0, fir, EdImage::Kind::Icon, 1500, 540, 390, 390, S("S"));
  // Each caption just above its value: name, latency, taps.
  for (int k = 0; k < 3; ++k) {
    // A row takes 390 twips, 195 for the caption and 195 for the value: value 1 stands at 1590
    // with its caption at 1395.
    label("LabelinpFIrInfoIn", k, fir, 90, 1200 + 390 * k, 2805, 195);
    label("LabelinpFIrInfoFix", k, fir, 90, 1005 + 390 * k, 2805, 195);
  }
}

  // Output view: OUT MODE over the crossover frame (high-pass, low-pass, low latency) or the
  // FIR frame, then the output EQ, the compressor, the peak and hard limiters and the
  // channel preset, each in the frame the crossover page and the locks work on.
void FrmEditDevice::ControlBuilder::OutputView(QWidget* chan) {
  QWidget* v2 = frame("FramePageInOut", 2, chan, 0, 4500, 18570, 4245);
  // The mode row stays above both alternatives: the crossover frame and the FIR frame start at
  // 510, just where it ends.
  QWidget* mode = frame("FramePar", 18, v2, 0, 0, 7680, 510);
  label("Label10", 17, mode, 60, 0, 1400, 195);
  form.Add<UCCombo>(S("UCComboXoverMode"), 0, mode, 60, 210, 2865, 285);
  QWidget* xo = frame("FramePar", 20, v2, 0, 510, 3195, 3735);
  // Builds one crossover filter: caption, corner frequency box and slope combo. The label and
  // frame numbers follow no pattern, so the caller passes them; index selects the box and the
  // combo, 0 for the high-pass and 1 for the low-pass.
  auto filter = [&](int n, int index, int title, int freqCaption, int slopeCaption, double top) {
    QWidget* f = frame("FramePar", n, xo, 0, top, 3195, 1125);
    label("Label10", title, f, 60, 30, 2400, 225);
    label("Label1", freqCaption, f, 60, 330, 1080, 225);
    form.Add<UCShapeTextCtrl>(S("UCTextHpLpF"), index, f, 60, 600, 1035, 285);
    label("Label1", slopeCaption, f, 1200, 330, 1500, 225);
    form.Add<UCCombo>(S("UCComboHpLpS"), index, f, 1200, 600, 1875, 285);
  };
  filter(6, 0, 19, 37, 38, 240);
  filter(9, 1, 6, 3, 4, 1830);
  form.Add<UCButton>(S("UCBtnLatency"), 0, xo, 60, 3420, 1455, 285);
  label("LabelLatency", 0, xo, 1620, 3450, 1500, 225);
  // Shares its corner with the crossover frame and is only 495 high as made. The latency label at
  // 510 and the information frame at 900 are therefore clipped until the frame is made taller.
  QWidget* firOut = frame("FramePar", 19, v2, 0, 510, 3195, 495);
  form.Add<UCButton>(S("UCBtnFirByp"), 1, firOut, 60, 90, 795, 285);
  form.Add<UCButton>(S("UCBtnFirEdit"), 0, firOut, 900, 90, 795, 285);
  label("LabelLatencyFir", 1, firOut, 60, 510, 3000, 225);
  // FIR information: each caption beside its value (name, type, corners, taps, window,
  // attenuation, latency).
  QWidget* firInfo = frame("FramePar", 26, firOut, 0, 900, 3195, 2775);
  // Each pair holds the Label13 number of the caption and the LabelInfoFir number of the value.
  // Row 1 sets caption 23 beside value 1 at 60 + 330 = 390; a changed row order needs the pairs
  // moved whole.
  static const int kFirRows[8][2] = {{30, 0}, {23, 1}, {26, 2}, {27, 3}, {24, 4}, {28, 5}, {29, 6}, {25, 7}};
  for (int r = 0; r < 8; ++r) {
    label("Label13", kFirRows[r][0], firInfo, 60, 60 + 330 * r, 1380, 225);
    label("LabelInfoFir", kFirRows[r][1], firInfo, 1500, 60 + 330 * r, 1635, 225);
  }
  QWidget* eqOut = frame("FramePar", 17, v2, 3240, 555, 4440, 3690);
  // The same strip as on the input side, made with the output spelling of the part names and only
  // eight bands; the last starts at 60 + 7 * 540 = 3840.
  for (int b = 0; b < 8; ++b) BandStrip(kOutBandParts, "FramePEQOut", "SliderOut2", eqOut, b, 60 + b * 540);
  form.Add<UCButton>(S("UCBtnOutEqFlat"), 0, eqOut, 60, 3300, 795, 285);
  form.Add<UCButton>(S("UCBtnOutEqByp"), 0, eqOut, 900, 3300, 795, 285);
  QWidget* cmpo = frame("FramePar", 14, v2, 7725, 0, 4620, 4245);
  label("Label10", 7, cmpo, 60, 30, 2400, 225);
  form.Add<UCButton>(S("UCBtnCmpByp"), 1, cmpo, 3795, 30, 765, 285);
  // Labels for sliders 6 to 11 in slider order; the numbers fall after 37, so they cannot be
  // worked out from i.
  static const int kOutLabels[6] = {33, 37, 35, 31, 29, 27};
  for (int i = 0; i < 6; ++i) {
    form.Add<UCSlderSimple>(S("UCSliderCMP"), 6 + i, cmpo, 60 + i * 760, 420, 690, 3000);
    label("LabelCmpPar", kOutLabels[i], cmpo, 30 + i * 760, 3570, 750, 225)->setAlignment(Qt::AlignHCenter);
  }
  QWidget* lim = frame("FramePar", 15, v2, 12390, 0, 2340, 4245);
  label("Label10", 8, lim, 60, 30, 1400, 225);
  form.Add<UCButton>(S("UCBtnLimByp"), 0, lim, 1515, 30, 765, 285);
  static const int kLimLabels[3] = {42, 38, 40};
  for (int i = 0; i < 3; ++i) {
    form.Add<UCSlderSimple>(S("UCSliderLim"), i, lim, 60 + i * 740, 420, 690, 3000);
    label("LabelCmpPar", kLimLabels[i], lim, 30 + i * 740, 3570, 740, 225)->setAlignment(Qt::AlignHCenter);
  }
  QWidget* hlim = frame("FramePar", 16, v2, 14775, 0, 1650, 4245);
  label("Label10", 15, hlim, 60, 30, 1530, 225);
  form.Add<UCSlderSimple>(S("UCSliderHLim"), 0, hlim, 480, 420, 690, 2600);
  // The button and its caption under the fader, which stands as high as the others.
  form.Add<UCButton>(S("UCBtnHLim"), 0, hlim, 60, 3480, 975, 285);
  label("LabelCmpPar", 44, hlim, 60, 3840, 1530, 225);
  QWidget* preset = frame("FramePar", 37, v2, 16470, 0, 2100, 4245);
  label("Label10", 23, preset, 90, 120, 900, 195);
  label("Label10", 24, preset, 1020, 120, 900, 195);
  // The indexes are those ImageBtnPresetClick tests: 0 loads the channel preset, 1 saves it.
  image("ImageBtnPreset", 0, preset, EdImage::Kind::Icon, 240, 480, 465, 435, S("LD"));
  image("ImageBtnPreset", 1, preset, EdImage::Kind::Icon, 1200, 480, 465, 435, S("SV"));
  label("LabelNameOutChn", 0, preset, 90, 1080, 1650, 195);
  label("Label9", 0, preset, 1770, 1080, 300, 195, S("( * )"));
}

  // Levels page: the meter strip, one gain column and mute cell per channel, the link-gain
  // strips.
void FrmEditDevice::ControlBuilder::LevelsPage(QWidget* levels) {
  QWidget* meters = frame("FrameParEmpty", 13, levels, 0, 30, 18570, 3915);
  // Made with an empty rectangle: these frames get their size later, so here they only need to
  // exist under the meter strip.
  for (int i = 0; i < 4; ++i) frame("Frame2", i, meters, 0, 0, 0, 0);
  for (int c = 0; c < 12; ++c) {
    // Columns 0 to 3 are the inputs and 4 to 11 the outputs, with a gap between the groups. Column
    // 3 starts at 4470 and ends at 5595, the right edge of the input link strip; column 4 starts
    // at 8310, where the output link strip starts.
    const double l = c < 4 ? 960 + 1170 * c : 8310 + 1170 * (c - 4);
    QWidget* col = frame("FrameParGain", c, levels, l, 4500, 1125, 3675);
    label("LabelGain", c, col, 60, 30, 1005, 225)->setAlignment(Qt::AlignCenter);
    form.Add<UCSliderGain>(S("UCSliderGain"), c, col, 210, 300, 690, 3060);
    label("LabelLevel", c, col, 60, 3420, 1005, 225)->setAlignment(Qt::AlignCenter);
    QWidget* mute = frame("FrameParMute", c, levels, l, 8220, 1125, 525);
    form.Add<UCButton>(S("UCBtnMute"), c, mute, 180, 120, 765, 285);
    // A narrow upright meter: the clip and limit LEDs at the marker lines, the bar below.
    QWidget* m = frame("FrameMeter", c, meters, l + 450, 0, 225, 3630);
    image("ImageLedClip", c, m, EdImage::Kind::Led, 22, 300, 180, 180);
    image("ImageLedLimCmp", c, m, EdImage::Kind::Led, 22, 90, 180, 180);
    form.Add<UCBarMeterHCtrl>(S("UCMeterLev"), c, m, 30, 600, 165, 3030);
    label("LabelMterTitle", c, meters, l, 3630, 1065, 195)->setAlignment(Qt::AlignCenter);
  }
  // Fills the gap between the input and output columns, from 5640 to 8265. The back value -1 is
  // the one ApplyDesignForm uses for containers that paint nothing.
  frame("FrameParEmpty", 0, levels, 5640, 3990, 2625, 4785, -1);
  // Stops at 12 because index 13 is the meter strip made above; a second frame under that number
  // would take its key.
  for (int i = 3; i < 13; ++i) frame("FrameParEmpty", i, levels, 0, 0, 0, 0)->hide();
  QWidget* linkIn = frame("FrameParEmpty", 1, levels, 0, 3990, 5595, 465);
  QWidget* linkOut = frame("FrameParEmpty", 2, levels, 8310, 3990, 10260, 465);
  form.Add<UCButton>(S("UCBtnLinkGain"), 0, linkIn, 5040, 90, 465, 285);
  label("Label6", 0, linkIn, 2880, 120, 1995, 195);
  form.Add<UCButton>(S("UCBtnLinkGain"), 1, linkOut, 9690, 90, 465, 285);
  label("Label6", 1, linkOut, 7290, 120, 1995, 195);
}

  // Routing page: block strips and their picture, then the two matrices.
void FrmEditDevice::ControlBuilder::RoutingPage(QWidget* rout) {
  // The strips and the connection picture fill the upper part of the page, and the two matrices
  // stand side by side below it.
  QWidget* blocks = frame("FrameParBlock", 0, rout, 60, 60, 16815, 4380);
  for (int i = 0; i < 4; ++i) form.Add<UCBlockInput>(S("UCBlockInp"), i, blocks, 420, 420 + i * 1185, 7260, 375);
  for (int i = 0; i < 8; ++i) form.Add<UCBlockOutput>(S("UCBlockOut"), i, blocks, 9255, 240 + i * 510, 7215, 375);
  form.Add<EdPicture>(S("PicRoutInOut"), 1, blocks, 7665, 240, 1590, 4080);
  form.Add<EdPicture>(S("PicRoutInOut"), 2, blocks, 16470, 240, 300, 4080)->hide();
  // Labels 0 to 3 stand left of the input strips, 4 to 11 left of the output strips. Label 5 goes
  // to 9000, 300 + 510 = 810, which is 60 below the top of output strip 1.
  for (int i = 0; i < 12; ++i) label("Label200", i, blocks, i < 4 ? 60 : 9000, i < 4 ? 480 + i * 1185 : 300 + (i - 4) * 510, 300, 225);
  for (int i = 0; i < 5; ++i) {
    label("Label17", i, blocks, 0, 0, 0, 0)->hide();
    line("Line17", i, blocks, 0, 0, 0, 0)->hide();
  }
  QWidget* r0 = frame("FrameRout", 0, rout, 60, 4500, 6000, 3960);
  label("Label10", 13, r0, 60, 30, 5000, 225);
  // Cell number = output * 4 + input. Cell 13 is output 3, input 1, and stands at 1600, 1740; code
  // that changes this numbering has to change the labels below too.
  for (int c = 0; c < 32; ++c) {
    const int o = c / 4, i = c % 4;
    form.Add<UCRout>(S("UCRoutOut"), c, r0, 900 + i * 700, 540 + o * 400, 675, 345);
  }
  // Labels 0 to 3 head the columns and 4 to 11 the rows: label 6 stands at 60, 1400, beside the
  // cells of output 2, whose top is 1340.
  for (int i = 0; i < 12; ++i) label("LabelRoutIn", i, r0, i < 4 ? 900 + i * 700 : 60, i < 4 ? 300 : 600 + (i - 4) * 400, 675, 225);
  for (int i = 0; i < 4; ++i) line("LineInsOut", i, r0, 0, 0, 0, 0)->hide();
  QWidget* r1 = frame("FrameRout", 1, rout, 6120, 4500, 10755, 3960);
  label("Label10", 47, r1, 60, 30, 5000, 225);
  // Cell number = row * 8 + column, eight to a row here instead of four: cell 17 is row 2, column
  // 1, at 1600, 1340.
  for (int c = 0; c < 64; ++c) {
    const int d = c / 8, s = c % 8;
    form.Add<UCRout>(S("UCRoutOutOut"), c, r1, 900 + s * 700, 540 + d * 400, 675, 345);
  }
  // Sixteen labels for the eight by eight cells: 0 to 7 head the columns, 8 to 15 the rows.
  for (int i = 0; i < 16; ++i) label("LabelOutOut", i, r1, i < 8 ? 900 + i * 700 : 60, i < 8 ? 300 : 600 + (i - 8) * 400, 675, 225);
  for (int i = 0; i < 4; ++i) line("LineOutOut", i, r1, 0, 0, 0, 0)->hide();
  for (int i = 0; i < 2; ++i) label("LabelMix", i, r1, 0, 0, 0, 0)->hide();
  // Spans both matrices, from 60 to 16875, the right edge of the second one. It is made last on
  // the page so that it covers them when shown, and starts hidden.
  frame("FrameRoutCover", 0, rout, 60, 4500, 16815, 3960, 0x202020)->hide();
}

  // Status strip and latency row.
void FrmEditDevice::ControlBuilder::StatusStrip() {
  QWidget* st = frame("FrameParam", 0, &form, 0, 9840, 10200, 480, 0x101010);
  label("LabelStatusEdit", 0, st, 60, 120, 1200, 225);
  label("LabelInLink", 0, st, 1500, 120, 1100, 225);
  // Buttons 0 to 3 are the input links and start at 2640; 4 to 11 are the output links and count
  // again from 4500, so button 6 stands at 4500 + 2 * 330 = 5160.
  for (int i = 0; i < 12; ++i) form.Add<UCButton>(S("UCBtnLink"), i, st, (i < 4 ? 2640 : 4500) + (i < 4 ? i : i - 4) * 330, 90, 285, 285);
  label("LabelOutLink", 0, st, 3980, 120, 500, 225);
  QWidget* lat = frame("FrameParam", 28, &form, 10260, 9840, 6675, 480, 0x101010);
  // The captions and the INP/OUT selector fit left of the latency row (at 1095).
  label("LabelOutLatency", 0, lat, 30, 60, 540, 195);
  label("LabelOutLatency", 1, lat, 30, 270, 540, 195);
  for (int i = 0; i < 2; ++i) {
    // The shape is the coloured back of the selector and the label carries the text in the same
    // rectangle, so the shape has to be made first.
    shape("ShapeLatencySel", i, lat, 600, 15 + i * 250, 450, 240);
    label("LabelLatencySel", i, lat, 600, 15 + i * 250, 450, 240)->setAlignment(Qt::AlignCenter);
  }
  form.Add<UCLatencyLink>(S("UCLatencyShow"), 0, lat, 1950, 30, 4700, 420);
}

// Builds the whole control tree in one pass. Containers come before their contents, and
// ApplyDesignForm comes last, since it moves the controls that exist and makes those still
// missing; a control made after it under the same name and index would replace the entry.
void FrmEditDevice::CreateControls() {
  ControlBuilder b{*this};
  b.TopBar();
  // Pages.
  QWidget* chan = b.frame("FramePage", 0, this, 0, 1260, 16935, 8520);
  // The three pages share one rectangle, so the page made last lies on top until the page
  // selection shows one and hides the others.
  QWidget* levels = b.frame("FramePage", 1, this, 0, 1260, 16935, 8520);
  QWidget* rout = b.frame("FramePage", 2, this, 0, 1260, 16935, 8520);
  b.ChannelStrip(chan);
  b.CompactInputView(chan);
  b.InputEqView(chan);
  b.OutputView(chan);
  b.LevelsPage(levels);
  b.RoutingPage(rout);
  b.StatusStrip();

  // Focus boxes: element 0 on the form, the others at load.
  b.text("TextFocus", 0, this, 0, 0, 15, 15);
  ApplyDesignForm();
}


// The layout's design table holds the places its procedures start from: every control it
// names exists here, in its container and at its design place.
void FrmEditDevice::ApplyDesignForm() {
  // Static, so the table is built once, on the first load, and only read afterwards.
  static const DesignForm design;
  // Makes sure a control exists in its design container and returns it. The parent is ensured
  // first by recursion, so the order of the table does not matter; hence a std::function, which
  // can call itself. The parent links must not form a circle, or the recursion would not end. A
  // container may be visited several times, and each visit sets the same values again.
  std::function<QWidget*(const ControlKey&)> ensure = [&](const ControlKey& key) -> QWidget* {
    const QString name = QString::fromLatin1(ControlName(key.name));
    auto it = design.Controls().find(key);
    // A key outside the table may still name a control made by the builder, which then serves as
    // container at its own place. With neither, the result is null and the child goes to the
    // window.
    if (it == design.Controls().end()) return Control(name, key.index);
    const ControlState& st = it->second;
    QWidget* parent = st.hasParent ? ensure(st.parent) : this;
    if (!parent) parent = this;
    // Looked up after the parent, because the recursion may itself add entries to controls_.
    Entry* e = Find(name, key.index);
    // For a missing control the table's line flag decides first, then the start of the name: Frame
    // gives a container, Shape a shape, anything else a label. A new kind of control in the table
    // would become a label unless it gets its own branch.
    if (!e) {
      QWidget* w = nullptr;
      if (st.isLine) w = new EdLine(parent);
      else if (name.startsWith(S("Frame"))) {
        // A container of the layout only: it paints nothing. It still takes the mouse, since
        // a widget that lets the mouse through also hides it from everything inside it.
        w = new EdFrame(parent, -1);
      }
      else if (name.startsWith(S("Shape"))) {
        auto* shape = new EdShape(parent);
        shape->SetColours(0x404040, 0x141414);
        w = shape;
      }
      else {
        auto* l = new EdLabel(parent);
        l->setText(st.caption);
        w = l;
      }
      w->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(key.index));
      e = &controls_[name][key.index];
      e->widget = w;
    } else if (e->widget->parentWidget() != parent) {
      // Qt hides a widget when its parent changes; the setVisible call further down brings it back
      // where the table wants it shown.
      e->widget->setParent(parent);
    }
    if (st.isLine) e->line = st.line;
    // An empty caption means that the table gives none, so the text set by the builder stays.
    if (auto* l = qobject_cast<EdLabel*>(e->widget); l && !st.caption.isEmpty()) l->setText(st.caption);
    // Colour 0 likewise counts as not given, so a black caption cannot be asked for through the
    // table.
    if (auto* l = qobject_cast<EdLabel*>(e->widget); l && st.colour) l->SetForeColour(st.colour);
    else if (auto* l = qobject_cast<EdLine*>(e->widget); l && st.colour) l->SetColour(st.colour);
    // The table overrides the places given by the builder. For a line, the ends must already be
    // stored at this point, because Place works from the entry.
    e->left = st.left, e->top = st.top, e->width = st.width, e->height = st.height;
    Place(*e);
    e->widget->setVisible(st.visible);
    // Shapes go behind their siblings so that they do not hide captions and LEDs in the same
    // container. Shape3 is left alone: TopBar makes it before the other controls.
    if (qobject_cast<EdShape*>(e->widget) && name != S("Shape3")) e->widget->lower();
    return e->widget;
  };
  for (const auto& [key, st] : design.Controls()) ensure(key);
}

void FrmEditDevice::CreateFocusBoxes() {
  // Box 0 comes from CreateControls, which therefore has to run first; boxes 1 to 15 take over its
  // place and size.
  const Entry* base = Find(S("TextFocus"), 0);
  for (int i = 1; i <= 15; ++i) {
    auto* t = Add<QLineEdit>(S("TextFocus"), i, this, base->left, base->top, base->width, base->height);
    t->setFrame(false);
    // Qt does not show a child that is added to a window already on screen, so the box is shown
    // explicitly.
    t->setVisible(true);
  }
}

// Sets the controls up for the load, one member a group of blocks; the members run in the
// order the set-up always ran.
struct FrmEditDevice::ControlInit {
  // The members only change controls that CreateControls has made; model is the device's model
  // type, which decides the last setting of the input block strips.
  FrmEditDevice& form;
  std::int16_t model;
  QString on, off;

  // Does nothing when the window has no UCButton under this name and index. The size is given here
  // as width, then height, but handed to Initialize the other way round: 855, 285 means 855 wide
  // and 285 high.
  void btn(const char* n, int i, const QString& cap, const QString& tip, int status, float w, float h) {
    if (auto* b = form.ControlAs<UCButton>(S(n), i)) b->Initialize(cap, 8, tip, std::int16_t(status), kBack, 0x000000, true, h, w);
  }
  // Asks for the common PictureFader class, so one helper serves different faders; a missing
  // control is skipped. The lower limit is fixed at 0, so max is also the number of steps.
  void fader(const char* n, int i, int max, int start, const QString& text, bool dec, bool dbl, int reset) {
    if (auto* f = form.ControlAs<ui::controls::PictureFader>(S(n), i))
      f->Inizialize(std::int16_t(max), 0, std::int16_t(start), true, 8, text, dec, dbl, std::int16_t(reset));
  }

  void PagesAndStrip();
  void Dynamics();
  void DelayRoutingAndBlocks();
  void EqControls();
  void FirAndCrossover();
};

// 1-5: page buttons, plug-in buttons, gain faders, polarity, mutes, links, AUTO EQ.
void FrmEditDevice::ControlInit::PagesAndStrip() {
  // 1-2: page tips and buttons.
  FillDesignPageTips();
  for (int i = 0; i < 14; ++i)
    if (auto* p = form.ControlAs<UCButtonPage>(S("UCBtnPage"), i))
      p->Initialize(ChannelLetters[std::size_t(i)], 8, PageTipTexts[std::size_t(i)], 0, 0x000000, 0xC0C0C0, true, 375, 345);
  // 3: plug-in buttons.
  btn("UCBtnAppFirByp", 0, on, S("Enable ON/OFF"), 0, 555, 285);
  btn("UCBtnAppDynEqByp", 0, on, S("Enable ON/OFF"), 0, 855, 285);
  btn("UCBtnAppDynEqEdit", 0, T("StrEDIT"), QString(), 0, 855, 285);
  // 4: gain faders.
  for (int i = 0; i <= 12; ++i) fader("UCSliderGain", i, 300, 180, S("0"), true, true, 180);
  // 5.
  btn("UCBtnPolarity", 0, T("StrINV"), QString(), 0, 855, 285);
  for (int i = 0; i < 12; ++i) btn("UCBtnMute", i, MuteText, QString(), 0, 765, 285);
  // The channel page's mute is set apart from the loop because its button is 855 wide there,
  // against 765 in the level columns.
  btn("UCBtnMute", 12, MuteText, QString(), 0, 855, 285);
  // The link buttons carry the channel letters: 0 to 3 for the inputs, 4 to 11 for the outputs.
  for (int i = 0; i < 12; ++i) btn("UCBtnLink", i, ChannelLetters[std::size_t(i)], QString(), 0, 285, 285);
  for (int i = 0; i < 2; ++i) btn("UCBtnLinkGain", i, off, QString(), 0, 465, 285);
  btn("UCButtonAEQ", 0, T("StrAEQ"), T("StrOpenAutoEQ"), 0, 855, 285);
}

// 6-9: gate, loudness filter, compressors, limiters.
void FrmEditDevice::ControlInit::Dynamics() {
  // 6: gate.
  btn("UCBtnNGByp", 0, off, QString(), 0, 765, 285);
  // Start position and shown text are separate arguments: here position 4 of 0 to 6 goes with
  // "-60". Change one and the other has to be changed with it.
  fader("UCSliderNG", 0, 6, 4, S("-60"), false, false, 0);
  fader("UCSliderNG", 1, 28, 15, S("0"), false, false, 0);
  fader("UCSliderNG", 2, 28, 5, S("0"), false, false, 0);
  // 7: loudness filter.
  btn("UCBtnLFByp", 0, off, QString(), 1, 765, 285);
  // The three speeds are a choice of one, so only the first button starts lit.
  for (int i = 0; i < 3; ++i) btn("UCBtnAtkRel", i, SpeedTexts.value(i), QString(), i == 0 ? 1 : 0, 765, 285);
  for (int i = 0; i < 2; ++i) fader("UCSliderLF", i, 100, 100, S("10.0"), true, false, 0);
  // 8: compressors.
  auto compressor = [&](int first) {
    // first is the number of the set's first slider: 0 for the input compressor, 6 for the
    // output's. Both sets start from the same ranges and positions.
    fader("UCSliderCMP", first + 0, 150, 150, S("20"), true, true, 150);
    fader("UCSliderCMP", first + 1, 30, 30, S("32:1"), true, false, 0);
    fader("UCSliderCMP", first + 2, 100, 0, S("0"), true, false, 0);
    fader("UCSliderCMP", first + 3, 38, 19, S("10"), true, false, 0);
    fader("UCSliderCMP", first + 4, 50, 10, S("10"), true, false, 0);
    fader("UCSliderCMP", first + 5, 120, 0, S("20"), true, true, 0);
  };
  btn("UCBtnCmpByp", 0, off, QString(), 0, 765, 285);
  for (int i = 0; i < 3; ++i) btn("UCBtnAutoCmp", i, AutoCmpTexts.value(i), QString(), 0, 1545, 285);
  compressor(0);
  btn("UCBtnCmpByp", 1, off, QString(), 1, 765, 285);
  compressor(6);
  // 9: limiters.
  btn("UCBtnLimByp", 0, off, QString(), 0, 765, 285);
  fader("UCSliderLim", 0, 150, 150, S("20"), true, true, 150);
  fader("UCSliderLim", 1, 25, 19, S("10"), true, false, 0);
  fader("UCSliderLim", 2, 28, 10, S("10"), true, false, 0);
  fader("UCSliderHLim", 0, 60, 60, S("0"), true, false, 0);
  btn("UCBtnHLim", 0, S("ATK:10ms"), QString(), 0, 975, 285);
  if (auto* h = form.ControlAs<UCSlderSimple>(S("UCSliderHLim"))) {
    h->LedVisible(true);
    h->LedColor(0);
  }
  // Undoes the place in the two by two grid: 5000 lies beyond the 2445 twips that ChannelStrip
  // gives the frame, so the fourth LED is clipped away. The entry is changed as well as the
  // widget, so later geometry reads agree.
  if (Entry* e = form.Find(S("ImageLedLim"), 3)) {
    e->left = 5000;
    form.Place(*e);
  }
}

// 10-12: delay, routing cells, block strips.
void FrmEditDevice::ControlInit::DelayRoutingAndBlocks() {
  // 10: delay.
  btn("UCBtnDelayUnit", 0, S("ms"), T("StrTimems"), 0, 405, 285);
  btn("UCBtnDelayUnit", 1, S("m"), T("StrDistancem"), 0, 405, 285);
  if (auto* u = form.ControlAs<UCUpDown>(S("UCUpDownDlyA"))) u->Inizialize(0, 300, 0, true, 420, 225);
  if (auto* u = form.ControlAs<UCUpDown>(S("UCUpDownDlyF"))) u->Inizialize(0, 95, 0, true, 420, 225);
  // 11: routing cells in use start at 0 dB, off.
  for (int c = 0; c < 16; ++c)
    if (auto* r = form.ControlAs<UCRout>(S("UCRoutOut"), c)) r->Inizialize(30, 0);
  // Half of each matrix is set up, 16 of 32 cells and 32 of 64. In both that is rows 0 to 3, since
  // 16 / 4 and 32 / 8 give 4.
  for (int c = 0; c < 32; ++c)
    if (auto* r = form.ControlAs<UCRout>(S("UCRoutOutOut"), c)) r->Inizialize(30, 0);
  // 12: block strips.
  for (int i = 0; i < 4; ++i)
    if (auto* s = form.ControlAs<UCBlockInput>(S("UCBlockInp"), i))
      s->Initialize(S("M"), 0, TraceColours[std::size_t(i)], S("CH-") + ChannelLetters[std::size_t(i)], model < 5 ? 0 : 1);
  // The outputs follow the four inputs in the colour and letter tables, hence the 4 + i: output
  // strip 2 takes entry 6 of both.
  for (int i = 0; i < 8; ++i)
    if (auto* s = form.ControlAs<UCBlockOutput>(S("UCBlockOut"), i))
      s->Initialize(S("M"), 1, TraceColours[std::size_t(4 + i)], S("CH-") + ChannelLetters[std::size_t(4 + i)]);
}

// 13-15: input EQ controls, the PEQ band strips stacked with the handle on top.
void FrmEditDevice::ControlInit::EqControls() {
  // 13: input EQ controls.
  for (int i = 0; i < 2; ++i)
    if (auto* c = form.ControlAs<UCCombo>(S("UCComboEqMode"), i))
      c->Initialize(EqInputModeTexts.value(0), 8, S("EQUALIZER Mode Select"), kBack, 0xC0C0C0, true, 285, 2925);
  btn("UCBtnOpenInpEQ", 0, OpenCloseTexts.value(0), QString(), 0, 795, 285);
  btn("UCBtnOpenInpEQ", 1, OpenCloseTexts.value(1), QString(), 0, 795, 285);
  // Even numbers are memory A and odd ones B, so 0 and 1 form the first pair and 2 and 3 the
  // second.
  for (int i : {0, 1}) btn("UCBtnLoadEq", i, i % 2 ? S("B") : S("A"), QString(), 0, 255, 255);
  for (int i : {0, 1}) btn("UCBtnSaveEq", i, i % 2 ? S("B") : S("A"), QString(), 0, 255, 255);
  for (int i : {2, 3}) btn("UCBtnLoadEq", i, i % 2 ? S("B") : S("A"), QString(), 0, 255, 255);
  for (int i : {2, 3}) btn("UCBtnSaveEq", i, i % 2 ? S("B") : S("A"), QString(), 0, 255, 255);
  for (int i = 0; i < 2; ++i) btn("UCBtnInpEqFlat", i, T("StrFLAT"), QString(), 0, 795, 285);
  for (int i = 0; i < 4; ++i) btn("UCBtnInpEqByp", i, off, QString(), 0, 795, 285);
  // 14-15: PEQ band strips stacked, the handle on top.
  const double bandTop = form.Find(S("FramePEQInp"), 0)->top;
  for (int b = 0; b < 31; ++b) {
    // The strips take the top of strip 0, so they stay in one row even if the design table has
    // moved only that one. Strip 0 has to exist for this.
    if (Entry* f = form.Find(S("FramePEQInp"), b)) f->top = bandTop, form.Place(*f);
    // raise() puts a widget above its siblings, so going through the list in order rebuilds the
    // whole stack and the last name ends on top. It also lifts the bypass shape that
    // ApplyDesignForm had lowered behind the strip.
    for (const char* part : kInBandParts)
      if (QWidget* w = form.Control(S(part), b)) w->raise();
  }
  // Limits for the top of a gain handle, in twips inside the strip. Places grow downwards, so the
  // bottom limit is the larger one and the travel is 1475 - 630 = 845.
  PeqHandleBottom = 1475;
  PeqHandleTop = 630;
  btn("UCBtnOutEqFlat", 0, T("StrFLAT"), QString(), 0, 795, 285);
  btn("UCBtnOutEqByp", 0, off, QString(), 0, 795, 285);
  for (int b = 0; b < 8; ++b)
    for (const char* part : kOutBandParts)
      if (QWidget* w = form.Control(S(part), b)) w->raise();
}

// 16: FIR and crossover.
void FrmEditDevice::ControlInit::FirAndCrossover() {
  // Button 0 is in the open EQ view, 2 in the compact view and 1 in the output view.
  for (int i : {0, 2, 1}) btn("UCBtnFirByp", i, off, QString(), 0, 795, 285);
  btn("UCBtnFirEdit", 0, T("StrEDIT"), QString(), 0, 795, 285);
  if (auto* c = form.ControlAs<UCCombo>(S("UCComboXoverMode")))
    c->Initialize(OutModeNames.value(0), 8, S("Out Mode Select"), kBack, 0xC0C0C0, true, 285, 2865);
  for (int i = 0; i < 2; ++i)
    if (auto* c = form.ControlAs<UCCombo>(S("UCComboHpLpS"), i))
      c->Initialize(XoverTypeNames.value(0), 8, QString(), kBack, 0xC0C0C0, true, 285, 1875);
  // The corners start wide open: 20 in the high-pass box here, 20000 in the low-pass box below.
  if (auto* t = form.ControlAs<UCShapeTextCtrl>(S("UCTextHpLpF"), 0)) t->Inizialize(8, S("20"), false, 285, 1035);
  if (auto* t = form.ControlAs<UCShapeTextCtrl>(S("UCTextHpLpF"), 1)) t->Inizialize(8, S("20000"), false, 285, 1035);
  btn("UCBtnLatency", 0, T("StrLOWLATENCY"), QString(), 1, 1455, 285);
}

// Needs the controls from CreateControls and a valid slot in CurrentDevice, which indexes the
// device table for the model type. Missing buttons and faders are passed over, but band strip 0
// has to be there.
void FrmEditDevice::InitEditorControls() {
  ControlInit init{*this, DeviceTable[std::size_t(CurrentDevice)].ModelType, OnOffTexts.value(1), OnOffTexts.value(0)};
  init.PagesAndStrip();
  init.Dynamics();
  init.DelayRoutingAndBlocks();
  init.EqControls();
  init.FirAndCrossover();
  // 17: the plot window exists, set up for the device, hidden.
  if (QWidget* plot = PlotWindow.Window ? PlotWindow.Window() : nullptr) {
    // The window is shown before PlotInitialize and hidden after it, so the set-up works on a
    // visible window; PlotFloating already holds 2 when the hook runs.
    plot->show();
    PlotFloating = 2;
    hook::Need(PlotWindow.PlotInitialize)(CurrentDevice);
    plot->hide();
  } else {
    // Without a plot window the state still becomes 2, so code that reads it finds the same value
    // on both paths.
    PlotFloating = 2;
  }
}

}  // namespace editor
