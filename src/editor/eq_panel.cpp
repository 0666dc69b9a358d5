/*
 * Lays out the input EQ page and the strip's three EQ frames for one input, following the EQ mode
 * byte in its program record. ArrangeEqPanel picks a case, and the helpers above it place bands,
 * button rows, target captions and the FIR frame. The form itself is the shared state: many
 * positions are computed from lefts and widths written a few lines earlier, so the order of calls
 * inside a case matters. Section 0 is the PEQ area and section 1 the target area.
 */
#include "editor/eq_panel.h"

#include "blocks/common.h"
#include "blocks/fir_blocks.h"
#include "editor/form_ops.h"
#include "link/image/fir_record.h"
#include "link/transport/device_table.h"
#include "ui/language/state.h"

namespace editor {

namespace {

using namespace ops;

// The button row of a section (0 PEQ, 1 TARGET), right to left from its shape's right
// edge less the margin.
void SectionRow(int section, double margin) {
  // Needs the section's shape placed and sized first, because the whole row is measured from it.
  // With left 0, width 12000, margin 270 and a UCBtnInpEqByp 900 wide, that button lands at 10830.
  const double l = L(W::ShapeParEq, section), w = Wd(W::ShapeParEq, section);
  const double byp = l + w - Wd(W::UCBtnInpEqByp, section) - margin;
  Left(W::UCBtnInpEqByp, section, byp);
  const double flat = byp - Wd(W::UCBtnInpEqFlat, section) - 60;
  Left(W::UCBtnInpEqFlat, section, flat);
  const double save = flat - Wd(W::ImageSaveEQ, section) - 120;
  Left(W::ImageSaveEQ, section, save);
  Left(W::ImageLoadEQ, section, save - Wd(W::ImageLoadEQ, section) - 120);
  PlaceLabel(W::LabelEqTitle, section, true, 195, l + 60, 540, 1725);
  for (W c : {W::UCBtnInpEqByp, W::UCBtnInpEqFlat, W::ImageLoadEQ, W::ImageSaveEQ, W::ShapeParEq})
    Visible(c, section, true);
}

// The hidden title is still moved, to left 0 and the top the mode gives. Captions 16 to 23 are the
// ones ShowTargetCaptions turns on.
void HideTarget(double titleTop) {
  PlaceLabel(W::LabelEqTitle, 1, false, 195, 0, titleTop, 1725);
  for (W c : {W::UCBtnInpEqByp, W::UCBtnInpEqFlat, W::ShapeParEq, W::ImageLoadEQ, W::ImageSaveEQ})
    Visible(c, 1, false);
  for (int i = 16; i <= 23; ++i) Visible(W::LabelPEQFix, i, false);
}

// Takes the target section's left edge, so that shape must be placed first. Each caption copies
// its top from the one eight lower in index, so 16 lines up with 8.
void ShowTargetCaptions() {
  for (int i = 0; i < 8; ++i) {
    Left(W::LabelPEQFix, 16 + i, L(W::ShapeParEq, 1));
    Top(W::LabelPEQFix, 16 + i, T(W::LabelPEQFix, 8 + i));
    Visible(W::LabelPEQFix, 16 + i, true);
  }
}

void Band(int i, double left) {
  Left(W::FramePEQInp, i, left);
  Visible(W::FramePEQInp, i, true);
}

void HideBandsAbove(int last) {
  for (int i = last + 1; i <= 30; ++i) Visible(W::FramePEQInp, i, false);
}

void FirInformation(std::int16_t slot, std::int16_t input) {
  const ProgramRecord& p = blocks::Prg(slot);
  const int b = blocks::BitOf(p[706], input);
  const QString caption = blocks::Entry(OnOffTexts, b == 1 ? 0 : 1);
  Form().SetButtonStatus(W::UCBtnFirByp, 0, 1 - b, caption);
  Form().SetButtonStatus(W::UCBtnFirByp, 2, 1 - b, caption);
  ShowFirName(slot, input);
  // High bytes sit at 707 to 710 and low bytes at 711 to 714, one per input: bytes 2 and 0 give
  // 512.
  const QString taps = QString::number(p[707 + input] * 256 + p[711 + input]);
  Caption(W::LabelinpFIrInfoIn, 2, taps);
  Caption(W::LabelinpFIrInfoIn, 5, taps);
  const QString latency =
      blocks::LatencyMsText(p[779 + input] * 256 + p[783 + input], 0.0208, b == 1);
  Caption(W::LabelinpFIrInfoIn, 1, latency);
  Caption(W::LabelinpFIrInfoIn, 4, latency);
}

void PlaceFirFrame() {
  Left(W::FrameInpFIR, 0, Wd(W::FramePageInOut, 1) - Wd(W::FrameInpFIR, 0));
}

struct SubFrame {
  bool visible;
  double top, height;
};

void StripBlock(const SubFrame& peq, const SubFrame& target, const SubFrame& fir) {
  auto place = [](int frame, const SubFrame& s) {
    PlaceFrame(W::FramePar, frame, s.visible, s.height, 0, s.top, 4275);
  };
  place(12, peq);
  place(11, target);
  place(13, fir);
}

}  // namespace

void ArrangeEqPanel(std::int16_t slot, std::int16_t input) {
  if (!IsDeviceSlot(slot) || input < 0 || input > 3) return;
  const int type = DeviceTable[std::size_t(slot)].ModelType;
  const bool small = type >= 0 && type <= 4;
  const int mode = blocks::Prg(slot)[81 + input];
  const double panel = Wd(W::FramePageInOut, 1);

  switch (mode) {
    case 0: {
      const int last = small ? 26 : 30;
      // The narrower step makes room for more bands: the last of 31 starts at 630 + 30 * 570 =
      // 17730, the last of 27 at 17400.
      const double step = small ? 645 : 570;
      HideTarget(480);
      for (int i = 0; i <= last; ++i) Band(i, 630 + i * step);
      HideBandsAbove(last);
      Left(W::ShapeParEq, 0, 0);
      Width(W::ShapeParEq, 0, panel);
      SectionRow(0, small ? 150 : 270);
      Visible(W::FrameInpFIR, 0, false);
      StripBlock({true, 3630, 585}, {false, 2430, 585}, {false, 3630, 615});
      break;
    }
    case 1: {
      const int last = small ? 26 : 30;
      const double step = small ? 645 : 555;
      for (int i = 7; i <= last; ++i) Band(i, 630 + (i - 7) * step);
      HideBandsAbove(last);
      Left(W::ShapeParEq, 0, 0);
      // Read back from the last band, so the loop above must run first; the section ends 30 past
      // that band's right edge.
      Width(W::ShapeParEq, 0, L(W::FramePEQInp, last) + Wd(W::FramePEQInp, last) + 30);
      SectionRow(0, 60);
      Left(W::ShapeParEq, 1, L(W::ShapeParEq, 0) + Wd(W::ShapeParEq, 0) + 30);
      Width(W::ShapeParEq, 1, panel - L(W::ShapeParEq, 1));
      for (int i = 0; i <= 6; ++i) Band(i, L(W::ShapeParEq, 1) + 600 + i * step + 15);
      SectionRow(1, 30);
      ShowTargetCaptions();
      Form().BringToFront(W::ImageLoadEQ, 1);
      Visible(W::FrameInpFIR, 0, false);
      StripBlock({true, 3030, 585}, {true, 3630, 585}, {false, 3630, 615});
      break;
    }
    case 2: {
      const int last = small ? 12 : 16;
      // Comes first because the PEQ width below ends 30 short of this frame.
      PlaceFirFrame();
      FirInformation(slot, input);
      for (int i = 0; i <= last; ++i) Band(i, 630 + i * 690);
      HideBandsAbove(last);
      Left(W::ShapeParEq, 0, 0);
      Width(W::ShapeParEq, 0, L(W::FrameInpFIR, 0) - 30);
      SectionRow(0, 90);
      HideTarget(540);
      Visible(W::FrameInpFIR, 0, true);
      StripBlock({true, 1920, 585}, {false, 1320, 585}, {true, 2550, 1695});
      break;
    }
    case 3: {
      const int last = small ? 12 : 16;
      PlaceFirFrame();
      FirInformation(slot, input);
      // This mode is built from right to left: FIR frame, target, then PEQ in the space that
      // remains. The target width is 5520 + 630 = 6150.
      Width(W::ShapeParEq, 1, 8 * 690 + 600 + 30);
      Left(W::ShapeParEq, 1, L(W::FrameInpFIR, 0) - Wd(W::ShapeParEq, 1) - 30);
      for (int i = 0; i <= 6; ++i) Band(i, L(W::ShapeParEq, 1) + 600 + i * 690 + 60);
      SectionRow(1, 90);
      ShowTargetCaptions();
      for (int i = 7; i <= last; ++i) Band(i, 630 + (i - 7) * 690);
      HideBandsAbove(last);
      Left(W::ShapeParEq, 0, 0);
      Width(W::ShapeParEq, 0, L(W::ShapeParEq, 1) - 30);
      SectionRow(0, 90);
      Form().BringToFront(W::ImageLoadEQ, 1);
      Visible(W::FrameInpFIR, 0, true);
      StripBlock({true, 1320, 585}, {true, 1920, 585}, {true, 2550, 1695});
      break;
    }
    // A mode above 3 moves nothing, but the repaints below still run.
    default:
      break;
  }
  Form().Repaint(W::FramePar, 11);
  Form().Repaint(W::FramePar, 12);
  Form().Repaint(W::FramePar, 13);
  Form().Repaint(W::FramePage, 0);
}

}  // namespace editor
