// Builds every control in its main states and writes a picture of each under
// <build>/gallery/, plus one sheet with all of them, for a person to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "helpers.h"
#include "support/support.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_bar_meter_h_ctrl.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/controls/uc_cursor.h"
#include "ui/controls/uc_latency_link.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_shape_text.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider.h"
#include "ui/controls/uc_slider_ctrl.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_slider_h.h"
#include "ui/controls/uc_state_button_ctrl.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/uc_up_down_text_ctrl.h"
#include "ui/controls/uc_v_scroll.h"
#include "ui/controls/uc_vertical_line.h"
#include "ui/controls/uc_vertical_pic.h"

namespace {

// Each test sets sheetName_, builds controls as local widgets and passes them to Snap, which
// writes one PNG per state and keeps the image in shots_. TearDown then lays the kept images out
// on one sheet. The widgets are gone by the time TearDown runs, so the images have to be stored,
// not the widgets. GoogleTest makes a new fixture object for each test, so shots_ starts empty and
// a sheet holds one test's pictures.
class Gallery : public ::testing::Test {
 protected:
  // The folder sits beside the binary directory, so a BinDir() of /b/bin gives /b/bin/../gallery.
  // When that directory is unknown, the pictures go under the current directory instead.
  static QString Folder() {
    const QString bin = testing_support::BinDir();
    return bin.isEmpty() ? QDir::current().filePath("gallery") : QDir(bin).filePath("../gallery");
  }
  void SetUp() override {
    // Shared control state outlives a test, so it is reset before any widget is built.
    ResetControlsState();
    // mkpath also succeeds when the folder already exists, so a second run writes into the same
    // place. A failure here skips the test body, but TearDown still runs and finds no shots.
    ASSERT_TRUE(QDir().mkpath(Folder()));
  }
  // Saves the widget as it paints now.
  void Snap(const QString& name, QWidget& w) {
    // The control is shown first because the focus look depends on an active window. Showing it
    // again after a test has already done so keeps a held button or a set focus.
    controls_test::Show(w);
    const QImage img = w.grab().toImage();
    // A fatal assertion leaves only Snap, not the calling test. The remaining controls are still
    // drawn, and the failed one is left out of the sheet.
    ASSERT_FALSE(img.isNull()) << name.toStdString();
    ASSERT_TRUE(img.save(QDir(Folder()).filePath(name + ".png"))) << name.toStdString();
    shots_.push_back({name, img});
  }
  void TearDown() override {
    // Without any picture the sheet would be 0 pixels wide, and there would be nothing to paint
    // on.
    if (shots_.empty()) return;
    // One sheet with every picture at twice the size, captions beside them.
    const int scale = 2, pad = 8, labelW = 220;
    // The height starts with one gap, and each picture adds its doubled height plus another gap.
    // Pictures 25 and 60 pixels high give 8 + 58 + 128 = 194.
    int h = pad, w = 0;
    for (const auto& s : shots_) {
      h += s.img.height() * scale + pad;
      // The widest picture sets the sheet width. One that is 77 pixels wide needs 220 + 154 + 16 =
      // 390, which leaves 16 pixels free on its right.
      w = std::max(w, labelW + s.img.width() * scale + 2 * pad);
    }
    QImage sheet(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the whole sheet is filled before anything is drawn.
    sheet.fill(QColor(40, 40, 40));
    QPainter p(&sheet);
    p.setPen(QColor(220, 220, 220));
    int y = pad;
    for (const auto& s : shots_) {
      p.drawText(QRect(pad, y, labelW - pad, 20), Qt::AlignLeft | Qt::AlignTop, s.name);
      // The target rectangle does the scaling. Its left edge is where the caption column ends, at
      // 8 + 212 = 220.
      p.drawImage(QRect(labelW, y, s.img.width() * scale, s.img.height() * scale), s.img);
      // This step must match the one used for h above, or the last pictures would run off the
      // sheet.
      y += s.img.height() * scale + pad;
    }
    // The painter is ended before saving so that all drawing on the image is finished.
    p.end();
    sheet.save(QDir(Folder()).filePath(QString("sheet_%1.png").arg(sheetName_)));
  }
  struct Shot {
    QString name;
    QImage img;
  };
  // Kept in the order of the Snap calls, which is also the order from top to bottom on the sheet.
  std::vector<Shot> shots_;
  // Part of the sheet's file name. Each test sets its own value, because two tests with the same
  // name would overwrite each other's sheet.
  QString sheetName_ = "controls";
};

}  // namespace

// The lit variants pass 1 where the normal ones pass 0, so the look comes from the arguments and
// no mouse input is needed.
TEST_F(Gallery, ButtonsAndCombos) {
  sheetName_ = "buttons";
  UCButton normal, lit, disabled;
  normal.Initialize("STORE", 8, "Store the program", 0, 0x141414, 0xC0C0C0, true, 375, 1200);
  lit.Initialize("LINK", 8, "", 1, 0x141414, 0x000000, true, 375, 1200);
  disabled.Initialize("RECALL", 8, "", 0, 0x141414, 0x808080, false, 375, 1200);
  Snap("UCButton_normal", normal);
  Snap("UCButton_lit", lit);
  Snap("UCButton_disabled", disabled);
  UCButtonPage page, pageLit;
  page.Initialize("OUT 1", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 900);
  pageLit.Initialize("IN A", 8, "", 1, 0x141414, 0xC0C0C0, true, 375, 900);
  Snap("UCButtonPage_normal", page);
  Snap("UCButtonPage_lit", pageLit);
  UCButtonPage pageDisabled;
  // Keeps the same text colour as the normal page button, so any greying in the picture comes from
  // the false flag and not from the colour passed in.
  pageDisabled.Initialize("OUT 2", 8, "", 0, 0x141414, 0xC0C0C0, false, 375, 900);
  Snap("UCButtonPage_disabled", pageDisabled);
  UCCombo combo, comboDisabled;
  combo.Initialize("Butterworth 24 dB", 8, "", 0x141414, 0xC0C0C0, true, 300, 2100);
  comboDisabled.Initialize("Bell", 8, "", 0x141414, 0x808080, false, 300, 2100);
  Snap("UCCombo_normal", combo);
  Snap("UCCombo_disabled", comboDisabled);
  UCComboLabel label;
  label.Initialize("48000 Hz", 8, "", 0x141414, 0xC0C0C0, true, 330, 2100);
  Snap("UCComboLabel_normal", label);
  UCComboLabel labelDisabled;
  labelDisabled.Initialize("48000 Hz", 8, "", 0x141414, 0xC0C0C0, false, 330, 2100);
  Snap("UCComboLabel_disabled", labelDisabled);
  // A lock: the button keeps its own colours, the face says it is off.
  UCButton locked;
  locked.Initialize("RECALL", 8, "", 0, 0x141414, 0xC0C0C0, true, 375, 1200);
  locked.eEnabled(false);
  Snap("UCButton_locked", locked);
  UCStateButtonCtrl off, on;
  off.Inizialize(8, 0, "BYPASS", "", 0xC0C0C0, 375, 1200);
  on.Inizialize(8, 1, "BYPASS", "", 0x000000, 375, 1200);
  Snap("UCStateButtonCtrl_normal", off);
  Snap("UCStateButtonCtrl_lit", on);
  UCStateButtonCtrl stateDisabled;
  stateDisabled.Inizialize(8, 1, "BYPASS", "", 0x000000, 375, 1200);
  // The button is built in its lit state and then switched off, so the picture shows how the
  // disabled look treats a lit button.
  stateDisabled.Enabled(false);
  Snap("UCStateButtonCtrl_disabled", stateDisabled);
}

// The up-down controls have no argument for the held look, so a real mouse press produces it.
TEST_F(Gallery, BoxesAndUpDowns) {
  sheetName_ = "boxes";
  UCShapeText text, textDisabled;
  text.Inizialize(8, "-12.5", true, 315, 1155);
  textDisabled.Inizialize(8, "0.0", true, 315, 1155);
  textDisabled.Enabled(false);
  Snap("UCShapeText_normal", text);
  Snap("UCShapeText_disabled", textDisabled);
  UCShapeTextCtrl ctrl;
  ctrl.Inizialize(8, "1000", false, 315, 915);
  Snap("UCShapeTextCtrl_normal", ctrl);
  UCShapeTextCtrl ctrlDisabled;
  ctrlDisabled.Inizialize(8, "1000", false, 315, 915);
  ctrlDisabled.Enabled(false);
  Snap("UCShapeTextCtrl_disabled", ctrlDisabled);
  UCUpDown upDown, upDownHeld, upDownDisabled;
  upDown.Inizialize(0, 10, 5, true, 660, 225);
  upDownHeld.Inizialize(0, 10, 5, true, 660, 225);
  upDownDisabled.Inizialize(0, 10, 5, false, 660, 225);
  upDownDisabled.Enabled(false);
  Snap("UCUpDown_normal", upDown);
  // The control is shown before the press so that the arrow rectangle and the mouse event refer to
  // a laid-out, visible widget.
  controls_test::Show(upDownHeld);
  QTest::mousePress(&upDownHeld, Qt::LeftButton, {}, upDownHeld.ArrowRect(1).center());
  // Taken between press and release, since the pressed arrow is what this picture is for.
  Snap("UCUpDown_lit", upDownHeld);
  // Ends the press at the same point, so no button is still held when the next control is drawn.
  QTest::mouseRelease(&upDownHeld, Qt::LeftButton, {}, upDownHeld.ArrowRect(1).center());
  Snap("UCUpDown_disabled", upDownDisabled);
  UCUpDownTextCtrl box, boxHeld, boxDisabled;
  box.Inizialize(8, 2.5, true, 450, 900, 0, 10, 5, true);
  boxHeld.Inizialize(8, 2.5, true, 450, 900, 0, 10, 5, true);
  boxDisabled.Inizialize(8, 2.5, true, 450, 900, 0, 10, 5, false);
  boxDisabled.Enabled(false);
  Snap("UCUpDownTextCtrl_normal", box);
  controls_test::Show(boxHeld);
  QTest::mousePress(&boxHeld, Qt::LeftButton, {}, boxHeld.ArrowRect(0).center());
  Snap("UCUpDownTextCtrl_lit", boxHeld);
  QTest::mouseRelease(&boxHeld, Qt::LeftButton, {}, boxHeld.ArrowRect(0).center());
  Snap("UCUpDownTextCtrl_disabled", boxDisabled);
}

TEST_F(Gallery, StripsRoutingAndMeters) {
  sheetName_ = "strips";
  UCBlockInput in, inMuted, inPluginHidden;
  in.Initialize("M", 0, 0x00FFFF, "CH-In A", 0);
  inMuted.Initialize("M", 1, 0x00FF00, "CH-In B", 1);
  // Shows the plug-in block. inPluginHidden gets the same last argument but not this call, so the
  // two pictures show both layouts.
  inMuted.ShowHideAppDsp(true);
  // A larger model before its plug-in block is shown: an empty box between EQ and CMP.
  inPluginHidden.Initialize("M", 0, 0x00FFFF, "CH-In C", 1);
  Snap("UCBlockInput_normal", in);
  Snap("UCBlockInput_muted", inMuted);
  Snap("UCBlockInput_plugin_hidden", inPluginHidden);
  UCBlockOutput out, outMuted;
  out.Initialize("M", 0, 0xFFFF00, "CH-OUT 1");
  outMuted.Initialize("M", 1, 0xFF00FF, "CH-OUT 2");
  // Hides one block as well, so one picture covers both the muted look and a shortened strip.
  outMuted.ShowBlock(1, false);
  Snap("UCBlockOutput_normal", out);
  Snap("UCBlockOutput_muted", outMuted);
  UCRout off, on;
  off.Inizialize(0, 0);
  // The first number is a gain step counted up from -30 dB, so 24 reads as -6 and the 0 above as
  // -30. The second is the route state.
  on.Inizialize(24, 1);
  Snap("UCRout_normal", off);
  Snap("UCRout_linked", on);
  UCRout routDisabled;
  routDisabled.Inizialize(24, 1);
  routDisabled.setEnabled(false);
  Snap("UCRout_disabled", routDisabled);
  UCBarMeterHCtrl quiet, loud;
  quiet.resize(8, 160);
  loud.resize(8, 160);
  // The two levels lie on either side of the colour limits: -20 dB stays in the green part, while
  // -1 dB reaches the red one above -2 dB.
  quiet.printMeter(-20);
  loud.printMeter(-1);
  Snap("UCBarMeterHCtrl_normal", quiet);
  Snap("UCBarMeterHCtrl_lit", loud);
  UCLatencyLink row;
  row.Inizialize(8);
  // Fills the boxes with 1.25 to 8.25. Boxes 0, 3 and 6 get state 1 and are lit, so lit and plain
  // boxes appear side by side.
  for (int i = 0; i < 8; ++i) row.SetLatency(std::int16_t(i), QString::number(1.25 + i, 'f', 2), i % 3 == 0 ? 1 : 0);
  Snap("UCLatencyLink_linked", row);
  UCLatencyLink rowDisabled;
  rowDisabled.Inizialize(8);
  for (int i = 0; i < 8; ++i) rowDisabled.SetLatency(std::int16_t(i), QString::number(1.25 + i, 'f', 2), i % 3 == 0 ? 1 : 0);
  rowDisabled.setEnabled(false);
  Snap("UCLatencyLink_disabled", rowDisabled);
}

TEST_F(Gallery, Faders) {
  sheetName_ = "faders";
  UCSliderCtrl normal, focused, disabled, dragged;
  // All four faders get the same settings, so their pictures differ only by what is done to them
  // afterwards.
  for (UCSliderCtrl* f : {&normal, &focused, &disabled, &dragged})
    f->Inizialize(300, 0, 180, true, 3480, 675, 8, "0.0", true, true, 180);
  normal.LedColor(2);
  normal.LedVisible(true);
  Snap("UCSliderCtrl_normal", normal);
  controls_test::Show(focused);
  // Keyboard focus takes effect only in an active window, so the fader is shown first.
  focused.setFocus();
  Snap("UCSliderCtrl_lit", focused);
  disabled.Enabled(false);
  Snap("UCSliderCtrl_disabled", disabled);
  controls_test::Show(dragged);
  // The grab point is read once, before the press. The thumb moves during the drag, so asking for
  // its centre again would give a different point.
  const QPoint grab = dragged.ThumbRect().center();
  QTest::mousePress(&dragged, Qt::LeftButton, {}, grab);
  QTest::mouseMove(&dragged, grab + QPoint(0, 60));
  // The text is set by the test itself, so the -7.2 in the picture is not a reading of the
  // 60-pixel drag.
  dragged.Text("-7.2");
  Snap("UCSliderCtrl_dragged", dragged);
  QTest::mouseRelease(&dragged, Qt::LeftButton, {}, grab + QPoint(0, 60));
  UCSlider slider;
  slider.Inizialize(100, 0, 70, true, 3180, 690, false, 0);
  Snap("UCSlider_normal", slider);
  UCSlider sliderDisabled;
  sliderDisabled.Inizialize(100, 0, 70, true, 3180, 690, false, 0);
  sliderDisabled.Enabled(false);
  Snap("UCSlider_disabled", sliderDisabled);
  UCSlderSimple simple, simpleOff;
  simple.Inizialize(100, 0, 40, true, 8, "-10", false, false, 0);
  simple.LedColor(3);
  simple.LedVisible(true);
  simpleOff.Inizialize(100, 0, 40, true, 8, "-10", false, false, 0);
  simpleOff.Enabled(false);
  Snap("UCSlderSimple_lit", simple);
  Snap("UCSlderSimple_disabled", simpleOff);
  UCSliderGain gain, gainFocused;
  gain.Inizialize(300, 0, 180, true, 8, "0.0", true, true, 180);
  // Position and text are passed separately and must agree by hand. Here 240 is 60 above the 180
  // that reads 0.0, and at 10 positions per unit that is 6.0.
  gainFocused.Inizialize(300, 0, 240, true, 8, "6.0", true, true, 180);
  Snap("UCSliderGain_normal", gain);
  controls_test::Show(gainFocused);
  gainFocused.setFocus();
  Snap("UCSliderGain_lit", gainFocused);
  UCSliderGain gainDisabled;
  gainDisabled.Inizialize(300, 0, 180, true, 8, "0.0", true, true, 180);
  gainDisabled.Enabled(false);
  Snap("UCSliderGain_disabled", gainDisabled);
  UCSliderH h;
  h.Inizialize(120, 0, 60, true, 525, 3495, false, 0);
  Snap("UCSliderH_normal", h);
  UCSliderH hDisabled;
  hDisabled.Inizialize(120, 0, 60, true, 525, 3495, false, 0);
  hDisabled.Enabled(false);
  Snap("UCSliderH_disabled", hDisabled);
}

TEST_F(Gallery, ScrollTabsAndHandles) {
  sheetName_ = "scroll";
  UCvScroll bar, barPressed;
  bar.resize(11, 160);
  barPressed.resize(11, 160);
  bar.InitUCvScroll(10, 0, 3, true, 50);
  // Same range and value as bar: maximum 10, minimum 0, value 3.
  barPressed.InitUCvScroll(10, 0, 3, true, 50);
  Snap("UCvScroll_normal", bar);
  controls_test::Show(barPressed);
  // Pressing arrow 0 also steps the value from 3 to 4, so the thumb sits one step further along
  // than in the normal picture.
  QTest::mousePress(&barPressed, Qt::LeftButton, {}, barPressed.ButtonRect(0).center());
  Snap("UCvScroll_lit", barPressed);
  // The release also stops the auto-repeat timer that the press started.
  QTest::mouseRelease(&barPressed, Qt::LeftButton, {}, barPressed.ButtonRect(0).center());
  UCvScroll barDisabled;
  barDisabled.resize(11, 160);
  barDisabled.InitUCvScroll(10, 0, 3, true, 50);
  barDisabled.ucmEnabled(false);
  Snap("UCvScroll_disabled", barDisabled);
  UCVerticalPic tab, tabSelected;
  tab.InitPic("MEASURE", false);
  tabSelected.InitPic("TARGET", true);
  Snap("UCVerticalPic_normal", tab);
  Snap("UCVerticalPic_lit", tabSelected);
  UCVerticalPic tabDisabled;
  tabDisabled.InitPic("VERIFY", false);
  tabDisabled.setEnabled(false);
  Snap("UCVerticalPic_disabled", tabDisabled);
  UCverticalLine line;
  line.resize(16, 160);
  Snap("UCverticalLine_normal", line);
  UCCursor cursor, cursorLit;
  // 1 is the highlighted look, the same one a mouse press gives the cursor.
  cursorLit.FillColor(1);
  Snap("UCCursor_normal", cursor);
  Snap("UCCursor_lit", cursorLit);
  // The toast takes its text from this global, so it is set before the toast is built.
  InfoToastText = "   SAVED   ";
  FrmSavedInfo toast;
  Snap("FrmSavedInfo_normal", toast);
  toast.close();
}
