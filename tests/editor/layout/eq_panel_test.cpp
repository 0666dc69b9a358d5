// The input EQ panel and the strip's EQ block by EQ mode and model family.

#include <vector>

#include "editor/eq_panel.h"
#include "layout_fixture.h"
#include "ui/language/state.h"

namespace layout_test {
namespace {

// Checks where the input EQ panel puts its bands, section buttons and FIR section for EQ modes 0
// to 3. Arrange stores a model type and a mode byte in the fixture's slot and runs the layout;
// CheckCase then reads the recorded form and compares it with one row of the table. Besides the
// literal positions it checks relations between them, such as bands staying inside their section
// and the sections filling the panel's width. The main test repeats this after each possible
// preceding case, so a position left over from another mode shows up.
struct EqCase {
  int mode, type;
  int firstPeq, lastPeq;
  // Band i stands at peqBase + (i - firstPeq) * peqStep: in mode 1, type 0, band 26 is at 630 + 19
  // * 645 = 12885.
  double peqBase, peqStep;
  double peqWidth;
  std::vector<double> peqRow;  // bypass, flat, save, load
  double targetBase, targetStep;  // 0: no target section
  double targetLeft, targetWidth;
  std::vector<double> targetRow;  // bypass, flat, save, load, title
  bool fir;
};

// Each mode has one type below 5 and one from 5 up. The second kind shows four more bands: up to
// 30 instead of 26 without FIR, up to 16 instead of 12 with it. Without FIR the step shrinks to
// make room; with FIR it stays 690.
const std::vector<EqCase>& Cases() {
  static const std::vector<EqCase> cases{
      {0, 4, 0, 26, 630, 645, 18570, {17625, 16770, 16275, 15750}, 0, 0, 0, 0, {}, false},
      {0, 5, 0, 30, 630, 570, 18570, {17505, 16650, 16155, 15630}, 0, 0, 0, 0, {}, false},
      {1, 0, 7, 26, 630, 645, 13455, {12600, 11745, 11250, 10725}, 14100, 645, 13485, 5085,
       {17745, 16890, 16395, 15870, 13545}, false},
      {1, 14, 7, 30, 630, 555, 13965, {13110, 12255, 11760, 11235}, 14610, 555, 13995, 4575,
       {17745, 16890, 16395, 15870, 14055}, false},
      {2, 2, 0, 12, 630, 690, 15555, {14670, 13815, 13320, 12795}, 0, 0, 0, 0, {}, true},
      {2, 7, 0, 16, 630, 690, 15555, {14670, 13815, 13320, 12795}, 0, 0, 0, 0, {}, true},
      {3, 3, 7, 12, 630, 690, 9375, {8490, 7635, 7140, 6615}, 10065, 690, 9405, 6150,
       {14670, 13815, 13320, 12795, 9465}, true},
      {3, 13, 7, 16, 630, 690, 9375, {8490, 7635, 7140, 6615}, 10065, 690, 9405, 6150,
       {14670, 13815, 13320, 12795, 9465}, true},
  };
  return cases;
}

class EqPanelTest : public LayoutTest {
 protected:
  void Arrange(int type, int mode, int input = 1) {
    UseType(type);
    // The mode is one byte per input, counted from 81, and must be stored before the layout reads
    // it: input 2 uses byte 83.
    P()[81 + input] = std::uint8_t(mode);
    editor::ArrangeEqPanel(kSlot, std::int16_t(input));
  }
  void CheckCase(const EqCase& c) {
    // The loop runs over all 31 bands, so those beyond lastPeq are checked to be hidden. With a
    // target section, bands 0 to 6 belong to it and the PEQ section starts at 7.
    for (int i = 0; i <= 30; ++i) {
      const bool target = c.targetBase != 0 && i <= 6;
      const bool peq = i >= c.firstPeq && i <= c.lastPeq;
      ASSERT_EQ(V(W::FramePEQInp, i), target || peq) << "band " << i;
      if (peq) { EXPECT_EQ(L(W::FramePEQInp, i), c.peqBase + (i - c.firstPeq) * c.peqStep) << i; }
      if (target) { EXPECT_EQ(L(W::FramePEQInp, i), c.targetBase + i * c.targetStep) << i; }
    }
    EXPECT_EQ(L(W::ShapeParEq, 0), 0);
    EXPECT_EQ(Wd(W::ShapeParEq, 0), c.peqWidth);
    const W row[] = {W::UCBtnInpEqByp, W::UCBtnInpEqFlat, W::ImageSaveEQ, W::ImageLoadEQ};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(L(row[k], 0), c.peqRow[std::size_t(k)]) << k;
      EXPECT_TRUE(V(row[k], 0));
    }
    EXPECT_EQ(L(W::LabelEqTitle, 0), 60);
    const bool hasTarget = c.targetBase != 0;
    // Index 1 of these controls is the target section's own set, index 0 the PEQ section's.
    for (W w : {W::ShapeParEq, W::LabelEqTitle, W::UCBtnInpEqByp, W::UCBtnInpEqFlat, W::ImageSaveEQ,
                W::ImageLoadEQ})
      EXPECT_EQ(V(w, 1), hasTarget) << editor::ControlName(w);
    for (int i = 16; i <= 23; ++i) EXPECT_EQ(V(W::LabelPEQFix, i), hasTarget) << i;
    if (hasTarget) {
      EXPECT_EQ(L(W::ShapeParEq, 1), c.targetLeft);
      EXPECT_EQ(Wd(W::ShapeParEq, 1), c.targetWidth);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(L(row[k], 1), c.targetRow[std::size_t(k)]) << k;
      EXPECT_EQ(L(W::LabelEqTitle, 1), c.targetRow[4]);
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(L(W::LabelPEQFix, 16 + i), c.targetLeft);
        EXPECT_EQ(T(W::LabelPEQFix, 16 + i), T(W::LabelPEQFix, 8 + i));
      }
      // The sections stand 30 twips apart; the TARGET section ends at the panel's edge in
      // mode 1 and at the FIR section in mode 3.
      EXPECT_EQ(L(W::ShapeParEq, 1), c.peqWidth + 30);
    }
    // Shown band frames do not overlap and stand inside their section, before its buttons'
    // row ends; the FIR section follows the last section.
    double lastRight = -1;
    // Bands 0 to 6 come last because a target section stands to the right of the PEQ section. The
    // running right edge starts afresh at band 0, and at band 7 when there is a target, so each
    // run is measured from its own start.
    for (int i : std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                  26, 27, 28, 29, 30, 0, 1, 2, 3, 4, 5, 6}) {
      if (!V(W::FramePEQInp, i)) continue;
      const bool target = hasTarget && i <= 6;
      const int section = target ? 1 : 0;
      const double left = L(W::FramePEQInp, i), right = left + Wd(W::FramePEQInp, i);
      if (i == 0 || (hasTarget && i == 7)) lastRight = -1;
      EXPECT_GT(left, lastRight) << i;
      lastRight = right;
      EXPECT_GE(left, L(W::ShapeParEq, section)) << i;
      EXPECT_LE(right, L(W::ShapeParEq, section) + Wd(W::ShapeParEq, section)) << i;
    }
    const double sectionsEnd = L(W::ShapeParEq, hasTarget ? 1 : 0) + Wd(W::ShapeParEq, hasTarget ? 1 : 0);
    // The sections, and the FIR frame after a gap of 30, end at 18570. In mode 3 the target ends
    // at 9405 + 6150 = 15555, which puts the FIR frame at 15585.
    EXPECT_EQ(sectionsEnd + (c.fir ? 30 + Wd(W::FrameInpFIR, 0) : 0), 18570);
    EXPECT_EQ(V(W::FrameInpFIR, 0), c.fir);
    if (c.fir) { EXPECT_EQ(L(W::FrameInpFIR, 0), 15585); }
    // The strip's EQ block: PEQ, TARGET, FIR sub-frames stacked from its bottom.
    EXPECT_TRUE(V(W::FramePar, 12));
    EXPECT_EQ(V(W::FramePar, 11), hasTarget);
    EXPECT_EQ(V(W::FramePar, 13), c.fir);
    // The lowest shown sub-frame gives the bottom: FIR if there is one, else target, else PEQ.
    const double bottom = c.fir ? T(W::FramePar, 13) + form.Height(W::FramePar, 13)
                                : T(W::FramePar, hasTarget ? 11 : 12) + 585;
    EXPECT_EQ(bottom, c.fir ? 4245 : 4215);
    EXPECT_TRUE(form.Unknown().empty());
  }
};

TEST_F(EqPanelTest, ModeAndFamilyPlaceBandsSectionsAndFir) {
  for (const EqCase& c : Cases()) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.type));
    form.Reset();
    Arrange(c.type, c.mode);
    CheckCase(c);
    // Every mode before gives the same visible geometry.
    for (const EqCase& before : Cases()) {
      // The form goes back to its design state before each pair, so the first Arrange is the only
      // history the second one meets.
      form.Reset();
      Arrange(before.type, before.mode);
      Arrange(c.type, c.mode);
      CheckCase(c);
    }
  }
}

TEST_F(EqPanelTest, FirInformationOfModesWithFir) {
  OnOffTexts = {QStringLiteral("OFF"), QStringLiteral("ON")};
  // The count is stored as two bytes, high byte first: 1 * 256 + 44 = 300.
  P()[707 + 2] = 1;  // 300 taps
  P()[711 + 2] = 44;
  P()[779 + 2] = 1;  // 256 samples
  P()[783 + 2] = 0;
  Arrange(9, 3, 2);
  const editor::ControlState& on = form.State(W::UCBtnFirByp, 0);
  EXPECT_EQ(on.status, 1);
  EXPECT_EQ(on.statusCaption, "ON");
  EXPECT_EQ(form.State(W::UCBtnFirByp, 2).statusCaption, "ON");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 2), "300");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 5), "300");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 1), "5.32");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 4), "5.32");

  // Bypass is one bit per input, so input 2 is bit 2. With it set the delay texts read 0, whatever
  // the stored sample count is.
  P()[706] = 1 << 2;  // bypassed
  Arrange(9, 2, 2);
  EXPECT_EQ(form.State(W::UCBtnFirByp, 0).status, 0);
  EXPECT_EQ(form.State(W::UCBtnFirByp, 2).statusCaption, "OFF");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 1), "0");
  EXPECT_EQ(form.Caption(W::LabelinpFIrInfoIn, 4), "0");
}

TEST_F(EqPanelTest, OutsideInputsAndModesPlaceNothing) {
  Arrange(9, 1);
  const int before = form.changes;
  form.repaints.clear();
  Arrange(9, 4);  // no such mode: only the repaint
  EXPECT_EQ(form.changes, before);
  EXPECT_EQ(form.repaints.size(), 4u);
  // Byte 85 now holds 0, which is a valid mode, so only the check of the input number can keep
  // this call from placing anything.
  P()[81 + 4] = 0;
  editor::ArrangeEqPanel(kSlot, 4);  // an output: would read another field as a mode
  editor::ArrangeEqPanel(kSlot, -1);
  editor::ArrangeEqPanel(40, 0);
  EXPECT_EQ(form.changes, before);
  // A repeated layout writes nothing.
  Arrange(9, 1);
  const int settled = form.changes;
  Arrange(9, 1);
  EXPECT_EQ(form.changes, settled);
}

}  // namespace
}  // namespace layout_test
