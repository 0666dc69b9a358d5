// The editor laid out by model type: levels page, top bar, status strip, block strips and
// routing matrices, over the 15 model types, against the design-time form.

#include <QRectF>
#include <vector>

#include "blocks/state.h"
#include "editor/layout.h"
#include "layout_fixture.h"
#include "tables/value_tables.h"

namespace layout_test {
namespace {

using editor::ArrangeEditorLayout;

// Lays the editor out for model types 0 to 14 on the design-time form and compares the recorded
// geometry with tables of expected positions, in twips relative to each control's container. The
// type modulo 5 picks one of five input-by-output groups, while types from 5 up differ from the
// lower ones in a few shared places such as the plug-in icon. LayOut starts from a fresh form,
// sets the type and runs the whole layout, and the tests then read the form back. Later tests drop
// the tables and check general rules: controls fit and do not overlap, the type shown before
// leaves no trace, and bad types or slots do not disturb the layout.
struct GroupCase {
  const char* name;
  int inputs, outputs;
  // Levels page.
  double firstOutColumn, gapLeft, gapWidth, scale1, scale2;
  // The input strip ends 60 before the gap frame, and its link button stands 525 before the
  // strip's end: for 2x4 the width is 3315 - 60 = 3255 and the button is at 2730.
  double inStripWidth, inLinkGain, inLabel6;
  // The output strip starts at the first output column and ends at 18570: for 2x6 that is 10650 +
  // 7920. Its link button also stands 525 before the end.
  double outStripLeft, outStripWidth, outLinkGain, outLabel6;
  double inLineX2;
  // Top bar.
  std::vector<double> inPages, outPages;
  // A caption spans its page buttons, which are 345 wide: two inputs at 1260 and 1650 give 1650 +
  // 345 - 1260 = 735. The 4x8 row is different: its captions are narrower than their buttons and
  // are centred over them.
  double pagesWidth, pagesLeft, inCaptionLeft, inCaptionWidth, outCaptionLeft, outCaptionWidth;
  // Block strips.
  std::vector<double> inTops, outTops;
};

// The order of the rows matters, because the tests index this table with the type modulo 5.
const std::vector<GroupCase>& Groups() {
  static const std::vector<GroupCase> groups{
      {"2x4", 2, 4, 12990, 3315, 9615, 3315, 12360, 3255, 2730, 615, 12990, 5580, 5055, 2940, 3195,
       {1260, 1650}, {2265, 2655, 3045, 3435}, 3810, 14025, 1260, 735, 2265, 1515,
       {1605, 2790}, {420, 1605, 2790, 3990}},
      {"4x4", 4, 4, 12990, 5655, 7275, 5655, 12360, 5595, 5070, 2955, 12990, 5580, 5055, 2940, 5535,
       {1260, 1650, 2040, 2430}, {3045, 3435, 3825, 4215}, 4590, 13245, 1260, 1515, 3045, 1515,
       {420, 1605, 2790, 3990}, {420, 1605, 2790, 3990}},
      {"2x6", 2, 6, 10650, 3315, 7275, 3315, 10020, 3255, 2730, 615, 10650, 7920, 7395, 5280, 3195,
       {1260, 1650}, {2265, 2655, 3045, 3435, 3825, 4215}, 4590, 13245, 1260, 735, 2265, 2295,
       {1605, 2790}, {420, 1110, 1800, 2490, 3180, 3870}},
      {"3x6", 3, 6, 10650, 4485, 6105, 4485, 10020, 4425, 3900, 1785, 10650, 7920, 7395, 5280, 4365,
       {1260, 1650, 2040}, {2655, 3045, 3435, 3825, 4215, 4605}, 4980, 12855, 1260, 1125, 2655, 2295,
       {1400, 2090, 2780}, {420, 1110, 1800, 2490, 3180, 3870}},
      {"4x8", 4, 8, 8310, 5655, 2595, 5655, 7620, 5595, 5070, 2955, 8310, 10260, 9735, 7620, 5535,
       {1095, 1485, 1875, 2265}, {2700, 3090, 3480, 3870, 4260, 4650, 5040, 5430}, 5775, 12180,
       1620, 465, 3945, 585, {420, 1605, 2790, 3990}, {420, 930, 1440, 1950, 2460, 2970, 3480, 3990}},
  };
  return groups;
}

// Levels page, top bar, status strip and link buttons for every type of every group.
TEST_F(LayoutTest, LevelsTopBarAndStatusStripByGroup) {
  for (int type = 0; type < 15; ++type) {
    // Type 13, for example, gives row 3, the 3x6 group.
    const GroupCase& g = Groups()[std::size_t(type % 5)];
    SCOPED_TRACE(std::string(g.name) + " type " + std::to_string(type));
    LayOut(type);

    // Channels 0 to 3 are the inputs and 4 to 11 the outputs, whatever the group. An input that
    // the model lacks leaves its index hidden and does not shift the outputs down.
    for (int c = 0; c < 12; ++c) {
      const bool input = c < 4;
      const int k = input ? c : c - 4;
      const bool shown = k < (input ? g.inputs : g.outputs);
      // Columns are 1170 apart on both sides, so the third input stands at 960 + 2 * 1170 = 3300.
      const double left = input ? 960 + 1170 * k : g.firstOutColumn + 1170 * k;
      for (W w : {W::FrameParGain, W::FrameParMute, W::FrameMeter, W::LabelMterTitle})
        EXPECT_EQ(V(w, c), shown) << editor::ControlName(w) << c;
      if (!shown) continue;
      EXPECT_EQ(L(W::FrameParGain, c), left) << c;
      EXPECT_EQ(L(W::FrameParMute, c), left) << c;
      EXPECT_EQ(L(W::FrameMeter, c), left + 450) << c;
      EXPECT_EQ(L(W::LabelMterTitle, c), left) << c;
    }
    // Index 3 + outputs is the last shown output. Its column is the same in every group, since the
    // outputs are packed against the right: 12990 + 3 * 1170 and 8310 + 7 * 1170 both give 16500.
    EXPECT_EQ(L(W::FrameParGain, 3 + g.outputs), 16500);
    EXPECT_EQ(L(W::FrameParEmpty, 0), g.gapLeft);
    // The gap frame fills the space between the sides and stops 60 before the first output: for
    // 4x8, 5655 + 2595 + 60 = 8310.
    EXPECT_EQ(Wd(W::FrameParEmpty, 0), g.gapWidth);
    EXPECT_EQ(L(W::Frame2, 1), g.scale1);
    EXPECT_EQ(L(W::Frame2, 2), g.scale2);
    // The output scale ends at the first output column, 60 twips before it in the 4x8 group.
    EXPECT_EQ(L(W::Frame2, 2) + Wd(W::Frame2, 2), g.firstOutColumn - (g.outputs == 8 ? 60 : 0));
    EXPECT_EQ(Wd(W::FrameParEmpty, 1), g.inStripWidth);
    EXPECT_EQ(L(W::UCBtnLinkGain, 0), g.inLinkGain);
    EXPECT_EQ(L(W::Label6, 0), g.inLabel6);
    EXPECT_EQ(L(W::FrameParEmpty, 2), g.outStripLeft);
    EXPECT_EQ(Wd(W::FrameParEmpty, 2), g.outStripWidth);
    EXPECT_EQ(L(W::UCBtnLinkGain, 1), g.outLinkGain);
    EXPECT_EQ(L(W::Label6, 1), g.outLabel6);
    for (int n : {0, 7, 13, 52, 53}) {
      EXPECT_EQ(form.Line(W::Line3, n).X1, 915) << n;
      EXPECT_EQ(form.Line(W::Line3, n).X2, g.inLineX2) << n;
    }
    for (int n : {22, 30, 35, 54, 55}) {
      EXPECT_EQ(form.Line(W::Line3, n).X1, g.firstOutColumn) << n;
      EXPECT_EQ(form.Line(W::Line3, n).X2, 17670) << n;
    }
    EXPECT_EQ(L(W::UCLatencyShow, 0), 1095);

    // Top bar.
    EXPECT_EQ(Wd(W::Shape3, 0), 18780);
    EXPECT_EQ(L(W::ImageBtn, 6), 18075);
    EXPECT_EQ(L(W::LblBtn, 6), 18000);
    // The plug-in icon and its label exist for types from 5 up. The icon frame checked below moves
    // right from 4300 to 5070 for the same types.
    EXPECT_EQ(V(W::ImageDspApp, 0), type >= 5);
    EXPECT_EQ(V(W::LabelDspApp, 0), type >= 5);
    EXPECT_EQ(L(W::FrameBtnIcon1, 0), type < 5 ? 4300 : 5070);
    const double icons[][2] = {{18, 3660}, {17, 4320}, {7, 5070}, {8, 5820}};
    for (const auto& [n, left] : icons) {
      EXPECT_EQ(L(W::ImageBtn, int(n)), left);
      // Captions are centred under their pictures, so the centres are compared and the caption's
      // width may be anything.
      EXPECT_EQ(L(W::LblBtn, int(n)) + Wd(W::LblBtn, int(n)) / 2, left + Wd(W::ImageBtn, int(n)) / 2);
    }
    EXPECT_EQ(L(W::UCBtnPage, 13), 660);
    EXPECT_EQ(L(W::LblNameTab, 16), 630);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(V(W::UCBtnPage, i), i < g.inputs) << i;
      if (i < g.inputs) {
        EXPECT_EQ(L(W::UCBtnPage, i), g.inPages[std::size_t(i)]) << i;
      }
    }
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(V(W::UCBtnPage, 4 + j), j < g.outputs) << j;
      if (j < g.outputs) {
        EXPECT_EQ(L(W::UCBtnPage, 4 + j), g.outPages[std::size_t(j)]) << j;
      }
    }
    EXPECT_EQ(Wd(W::FramePar, 7), g.pagesWidth);
    EXPECT_EQ(L(W::FramePar, 7), g.pagesLeft);
    // The page group is placed from its right end, so a wider group starts further left: 14025 +
    // 3810 and 13245 + 4590 both end at 17835, which is 240 before the picture at 18075.
    EXPECT_EQ(L(W::FramePar, 7) + Wd(W::FramePar, 7), L(W::ImageBtn, 6) - (g.outputs == 8 ? 120 : 240));
    EXPECT_EQ(L(W::LblNameTab, 2), g.inCaptionLeft);
    EXPECT_EQ(L(W::LblNameTab, 3), g.outCaptionLeft);
    // The 4x8 layout leaves the caption widths as it finds them and only centres the captions, so
    // no width is compared for that group.
    if (g.outputs != 8) {
      EXPECT_EQ(Wd(W::LblNameTab, 2), g.inCaptionWidth);
      EXPECT_EQ(Wd(W::LblNameTab, 3), g.outCaptionWidth);
    }

    // Link buttons and status strip.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(V(W::UCBtnLink, i), i < g.inputs) << i;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(V(W::UCBtnLink, 4 + j), j < g.outputs) << j;
    const double boxes[][2] = {{12, 60}, {17, 1860}, {18, 4590}, {28, 8880}, {11, 16455}};
    for (const auto& [box, left] : boxes) EXPECT_EQ(L(W::FrameParam, int(box)), left) << box;
    EXPECT_EQ(L(W::FrameParam, 11) + Wd(W::FrameParam, 11), 18630);
    EXPECT_EQ(L(W::LabelSeries, 0), 435);
  }
}

// Block strips, pictures, line points, letters, output labels and marks.
TEST_F(LayoutTest, BlockStripsAndLinePointsByGroup) {
  for (int type = 0; type < 15; ++type) {
    const GroupCase& g = Groups()[std::size_t(type % 5)];
    SCOPED_TRACE(std::string(g.name) + " type " + std::to_string(type));
    LayOut(type);
    for (int i = 0; i < 4; ++i) {
      const bool shown = i < g.inputs;
      EXPECT_EQ(V(W::UCBlockInp, i), shown);
      EXPECT_EQ(V(W::Label200, i), shown);
      if (!shown) continue;
      EXPECT_EQ(T(W::UCBlockInp, i), g.inTops[std::size_t(i)]);
      // The stored line point is the strip's Top less 420, plus 180: a strip at 1605 gives 1365.
      // The routing picture's lines start from these points, so they must move with the strips.
      EXPECT_EQ(InputLineY[kSlot][std::size_t(i)], g.inTops[std::size_t(i)] - 420 + 180);
      EXPECT_EQ(T(W::Label200, i) + 120, g.inTops[std::size_t(i)] + 187.5);
      EXPECT_EQ(form.Colour(W::Label200, i), TraceColours[std::size_t(i)]);
    }
    EXPECT_EQ(L(W::UCBlockInp, 3), 540);
    for (int j = 0; j < 8; ++j) {
      const bool shown = j < g.outputs;
      EXPECT_EQ(V(W::UCBlockOut, j), shown);
      EXPECT_EQ(V(W::Label200, 4 + j), shown);
      // The Left is checked before hidden strips are skipped, so it holds for all eight.
      EXPECT_EQ(L(W::UCBlockOut, j), 9255);
      if (!shown) continue;
      EXPECT_EQ(T(W::UCBlockOut, j), g.outTops[std::size_t(j)]);
      const double y = g.outTops[std::size_t(j)] - 420 + 180;
      EXPECT_EQ(OutputLineY[kSlot][std::size_t(j)], y);
      // Half the label's height of 255 is 127.5, which centres the label on its line.
      EXPECT_EQ(T(W::Label200, 4 + j), y - 127.5);
      EXPECT_EQ(L(W::Label200, 4 + j), 960);
      EXPECT_EQ(Wd(W::Label200, 4 + j), 675);
    }
    EXPECT_EQ(L(W::PicRoutInOut, 1), 7665);
    EXPECT_EQ(form.Height(W::Label200, 4 + g.outputs - 1), 255);
    EXPECT_EQ(Wd(W::PicRoutInOut, 1), 1590);
    EXPECT_EQ(T(W::Label17, 0), g.inTops[0] - 390);
    EXPECT_EQ(T(W::Label17, 3), 30);
    // The two kinds of type differ here as well: 510 + 5600 = 6110 below type 5, 510 + 5690 = 6200
    // from there up.
    EXPECT_EQ(L(W::Label17, 1), 510 + (type < 5 ? 5600 : 5690));
    EXPECT_EQ(L(W::Label17, 4), 9255 + 3155);
    const editor::LineEnds tick = form.Line(W::Line17, 1);
    EXPECT_EQ(tick.X1, L(W::Label17, 1) + 112.5);
    EXPECT_EQ(tick.Y1, g.inTops[0] - 180);
    EXPECT_EQ(tick.Y2, g.inTops[0] + 60);
    // Both pictures end in front of the strips, the mix picture last.
    ASSERT_GE(form.fronts.size(), 2u);
    EXPECT_EQ(form.fronts.back(), (editor::ControlKey{W::PicRoutInOut, 2}));
  }
}

// An output label centres with the height it had, then takes 255; all keep the first
// label's Left.
TEST_F(LayoutTest, OutputLabelsCentreWithTheirOldHeight) {
  // Label 6 gets an odd height and labels 4 and 9 odd places, so the order of the layout's steps
  // becomes visible. Type 4 has eight outputs, so labels 4 to 11 are all in use.
  form.SetHeight(W::Label200, 6, 300);
  form.SetLeft(W::Label200, 4, 900);
  form.SetLeft(W::Label200, 9, 100);
  UseType(4);
  editor::ArrangeBlockStrips(kSlot, 4);
  // Half of the old height of 300 is taken off here, which shows that the Top is set before the
  // height becomes 255. Label 7 kept its height and so moves by 127.5.
  EXPECT_EQ(T(W::Label200, 6), OutputLineY[kSlot][2] - 150);
  EXPECT_EQ(form.Height(W::Label200, 6), 255);
  EXPECT_EQ(T(W::Label200, 7), OutputLineY[kSlot][3] - 127.5);
  for (int i = 4; i < 12; ++i) EXPECT_EQ(L(W::Label200, i), 900) << i;
}

// The routing and mix matrices: cells shown, their places and the guide lines' ends.
TEST_F(LayoutTest, RoutingMatricesByGroup) {
  // Cell places follow from a base and a step. The guide line ends are written out: most equal the
  // place of the last cell they reach, as in 2x4 with 2700 + 3 * 900 = 5400, but the 4x8 mix
  // columns end at 2200 and 3960, past their last cells at 2040 and 3720.
  struct MatrixCase {
    double colBase, colStep, rowBase;  // routing matrix cell grid
    double rowEnd, colEnd;            // its guide line ends
    double mixColBase, mixColStep, mixRowBase;
    std::vector<int> banks;  // mix bank sizes
    std::vector<double> mixRowEnds, mixColEnds;  // per bank
  };
  // One row per group, in the order of Groups(). The bank sizes of a row add up to the group's
  // number of outputs.
  const MatrixCase cases[] = {
      {2700, 900, 2040, 5400, 2460, 2700, 900, 1620, {4}, {5400}, {2880}},
      {2700, 900, 1620, 5400, 2880, 2700, 900, 1620, {4}, {5400}, {2880}},
      {1800, 900, 2040, 6300, 2460, 1800, 900, 1200, {6}, {6300}, {3300}},
      {1710, 810, 2040, 5760, 2880, 1800, 900, 1200, {4, 2}, {4500, 6300}, {2460, 3300}},
      {900, 810, 1620, 6570, 2880, 900, 810, 780, {4, 4}, {3330, 6570}, {2200, 3960}},
  };
  for (int type = 0; type < 15; ++type) {
    const GroupCase& g = Groups()[std::size_t(type % 5)];
    const MatrixCase& m = cases[type % 5];
    SCOPED_TRACE(std::string(g.name) + " type " + std::to_string(type));
    LayOut(type);
    int shownCells = 0;
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 4; ++i) {
        // The cell number counts inputs within an output, always with a stride of 4, so hidden
        // inputs leave holes in the numbering. Outputs are the columns and inputs the rows: in
        // 2x4, output 1 with input 1 is cell 5 at 3600, 2460.
        const int n = j * 4 + i;
        const bool shown = i < g.inputs && j < g.outputs;
        EXPECT_EQ(V(W::UCRoutOut, n), shown) << n;
        if (!shown) continue;
        ++shownCells;
        EXPECT_EQ(L(W::UCRoutOut, n), m.colBase + m.colStep * j) << n;
        EXPECT_EQ(T(W::UCRoutOut, n), m.rowBase + 420 * i) << n;
      }
    // The count guards against a loop that agrees with the layout because too little was shown.
    EXPECT_EQ(shownCells, g.inputs * g.outputs);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(V(W::LineInsOut, i), i < g.inputs);
      EXPECT_EQ(V(W::LabelRoutIn, i), i < g.inputs);
      if (i >= g.inputs) continue;
      const editor::LineEnds e = form.Line(W::LineInsOut, i);
      EXPECT_EQ(e.X1, 780);
      EXPECT_EQ(e.X2, m.rowEnd);
      EXPECT_EQ(e.Y1, m.rowBase + 420 * i + 165);
      EXPECT_EQ(T(W::LabelRoutIn, i), m.rowBase + 420 * i + 60);
      EXPECT_EQ(form.Colour(W::LineInsOut, i), TraceColours[std::size_t(i)]);
    }
    for (int j = 0; j < 8; ++j) {
      EXPECT_EQ(V(W::LineInsOut, 4 + j), j < g.outputs);
      if (j >= g.outputs) continue;
      const editor::LineEnds e = form.Line(W::LineInsOut, 4 + j);
      EXPECT_EQ(e.X1, m.colBase + m.colStep * j + 330);
      EXPECT_EQ(e.Y1, 600);
      EXPECT_EQ(e.Y2, m.colEnd);
      EXPECT_EQ(L(W::LabelRoutIn, 4 + j), m.colBase + m.colStep * j);
      EXPECT_EQ(form.Colour(W::LabelRoutIn, 4 + j), TraceColours[std::size_t(4 + j)]);
    }

    // Mix matrix: banks on the diagonal.
    std::vector<int> bankOf;
    // Lists the bank of each output: sizes 4 and 2 give 0, 0, 0, 0, 1, 1. The list is only as long
    // as the group's number of outputs.
    for (std::size_t b = 0; b < m.banks.size(); ++b)
      for (int k = 0; k < m.banks[b]; ++k) bankOf.push_back(int(b));
    int mixShown = 0, expected = 0;
    // A bank of n outputs is a square of n x n cells, so 4 and 2 give 16 + 4 = 20, against 36 for
    // a single bank of six.
    for (int size : m.banks) expected += size * size;
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        const int n = j * 8 + i;
        // The two range checks must come first, because bankOf has no entry for an output the
        // model lacks.
        const bool shown = i < g.outputs && j < g.outputs && bankOf[std::size_t(i)] == bankOf[std::size_t(j)];
        EXPECT_EQ(V(W::UCRoutOutOut, n), shown) << n;
        if (!shown) continue;
        ++mixShown;
        EXPECT_EQ(L(W::UCRoutOutOut, n), m.mixColBase + m.mixColStep * j) << n;
        EXPECT_EQ(T(W::UCRoutOutOut, n), m.mixRowBase + 420 * i) << n;
      }
    EXPECT_EQ(mixShown, expected);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(V(W::LineOutOut, i), i < g.outputs);
      EXPECT_EQ(V(W::LineOutOut, 8 + i), i < g.outputs);
      EXPECT_EQ(V(W::LabelOutOut, 8 + i), i < g.outputs);
      if (i >= g.outputs) continue;
      const std::size_t b = std::size_t(bankOf[std::size_t(i)]);
      EXPECT_EQ(form.Line(W::LineOutOut, i).X2, m.mixRowEnds[b]) << i;
      EXPECT_EQ(form.Line(W::LineOutOut, i).Y1, m.mixRowBase + 420 * i + 165) << i;
      EXPECT_EQ(form.Line(W::LineOutOut, 8 + i).Y2, m.mixColEnds[b]) << i;
      EXPECT_EQ(form.Colour(W::LineOutOut, i), TraceColours[std::size_t(4 + i)]);
    }
  }
}

// Visible, and so are all its containers.
bool Shown(const editor::DesignForm& form, const editor::ControlKey& key) {
  const editor::ControlState* s = &form.State(key.name, key.index);
  for (;;) {
    if (!s->visible) return false;
    if (!s->hasParent) return true;
    s = &form.State(s->parent.name, s->parent.index);
  }
}

// Touching edges count as inside, so a control may fill its container exactly.
bool Inside(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() && inner.top() >= outer.top() &&
         inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// Per model: every shown control inside its container and the window, and no overlap
// within the sets the layout spaces.
TEST_F(LayoutTest, ShownControlsFitAndDoNotOverlap) {
  // Only controls listed in the same set are compared with each other. The link buttons form two
  // sets, so inputs are not compared with outputs.
  const std::vector<std::pair<W, std::vector<int>>> sets{
      {W::UCBtnPage, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {W::UCBtnLink, {0, 1, 2, 3}},
      {W::UCBtnLink, {4, 5, 6, 7, 8, 9, 10, 11}},
      {W::FrameParam, {12, 17, 18, 28, 11}},
      {W::FrameParGain, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {W::UCBlockInp, {0, 1, 2, 3}},
      {W::UCBlockOut, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (int type = 0; type < 15; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    LayOut(type);
    const QRectF window(0, 0, editor::DesignForm::kWindowWidth, editor::DesignForm::kWindowHeight);
    for (const auto& [key, s] : form.Controls()) {
      // Lines are described by their end points and not by a rectangle, and a control in a hidden
      // container cannot be seen, so neither is measured.
      if (s.isLine || !Shown(form, key)) continue;
      const QRectF r(s.left, s.top, s.width, s.height);
      if (!s.hasParent) {
        EXPECT_TRUE(Inside(r, window)) << editor::ControlName(key.name) << key.index;
        continue;
      }
      // The window as designed: the plug-in icon reaches 30 twips above its holder, the
      // levels page's gap frame 30 twips below the page, the right meter scale and the mix
      // matrix 195 and 15 twips past the right edge; none of them is moved out further.
      if (key.name == W::ImageDspApp || (key.name == W::FrameParEmpty && key.index == 0) ||
          (key.name == W::Frame2 && key.index == 3) || (key.name == W::FrameRout && key.index == 1))
        continue;
      const editor::ControlState& p = form.State(s.parent.name, s.parent.index);
      // A control's place is relative to its container, so the container's rectangle starts at 0,
      // 0 here.
      EXPECT_TRUE(Inside(r, QRectF(0, 0, p.width, p.height)))
          << editor::ControlName(key.name) << key.index << " in " << editor::ControlName(s.parent.name)
          << s.parent.index << " at " << s.left << "," << s.top;
    }
    // Compares each pair once and skips hidden controls, whose places may be stale. The rectangles
    // are relative to their containers, so a set must hold controls of one container. Rectangles
    // that merely share an edge do not intersect.
    auto overlapCheck = [&](W w, const std::vector<int>& idx) {
      for (std::size_t a = 0; a < idx.size(); ++a)
        for (std::size_t b = a + 1; b < idx.size(); ++b) {
          const editor::ControlState &x = form.State(w, idx[a]), &y = form.State(w, idx[b]);
          if (!x.visible || !y.visible) continue;
          EXPECT_FALSE(QRectF(x.left, x.top, x.width, x.height)
                           .intersects(QRectF(y.left, y.top, y.width, y.height)))
              << editor::ControlName(w) << idx[a] << " and " << idx[b];
        }
    };
    for (const auto& [w, idx] : sets) overlapCheck(w, idx);
    std::vector<int> cells(32), mix(64), bands;
    for (int n = 0; n < 32; ++n) cells[std::size_t(n)] = n;
    for (int n = 0; n < 64; ++n) mix[std::size_t(n)] = n;
    overlapCheck(W::UCRoutOut, cells);
    overlapCheck(W::UCRoutOutOut, mix);
    // The gap frame lies between the last input and the first output column.
    EXPECT_EQ(L(W::FrameParEmpty, 0) + Wd(W::FrameParEmpty, 0) + 60, L(W::FrameParGain, 4));
    EXPECT_TRUE(form.Unknown().empty());
  }
}

// A layout does not depend on the model shown before it (the 4x8 group keeps the width of
// its page-group captions from the layout before).
TEST_F(LayoutTest, AnyTypeAfterAnyOtherGivesTheSameGeometry) {
  std::vector<std::map<editor::ControlKey, editor::ControlState>> fresh;
  for (int type = 0; type < 15; ++type) {
    LayOut(type);
    // This stores a copy of the controls, so the next LayOut cannot change it.
    fresh.push_back(form.Controls());
  }
  // Runs all 15 x 15 = 225 ordered pairs, a type after itself included.
  for (int before = 0; before < 15; ++before)
    for (int type = 0; type < 15; ++type) {
      form.Reset();
      UseType(before);
      ArrangeEditorLayout(kSlot);
      UseType(type);
      ArrangeEditorLayout(kSlot);
      const auto& want = fresh[std::size_t(type)];
      for (const auto& [key, s] : form.Controls()) {
        const editor::ControlState& f = want.at(key);
        ASSERT_EQ(s.visible, f.visible) << editor::ControlName(key.name) << key.index << " type "
                                        << type << " after " << before;
        // Hidden controls may keep the place a former type gave them, so only their visibility has
        // to match.
        if (!s.visible) continue;
        const bool keptWidth = type % 5 == 4 && key.name == W::LblNameTab && (key.index == 2 || key.index == 3);
        // A kept width shifts the Left as well, so for these two captions the centres are compared
        // instead.
        const bool sameX = keptWidth ? s.left + s.width / 2 == f.left + f.width / 2
                                     : s.left == f.left && s.width == f.width;
        ASSERT_TRUE(sameX && s.top == f.top && s.height == f.height && s.line.X1 == f.line.X1 &&
                    s.line.X2 == f.line.X2 && s.line.Y1 == f.line.Y1 && s.line.Y2 == f.line.Y2 &&
                    s.colour == f.colour)
            << editor::ControlName(key.name) << key.index << " type " << type << " after " << before;
      }
    }
  // The kept captions stay centred over their buttons.
  form.Reset();
  UseType(0);
  ArrangeEditorLayout(kSlot);
  UseType(4);
  ArrangeEditorLayout(kSlot);
  // The width 735 comes from the two inputs of type 0. Type 4's input buttons run from 1095 to
  // 2265 + 345 = 2610 with their centre at 1852.5, so the caption starts at 1852.5 - 367.5 = 1485.
  EXPECT_EQ(Wd(W::LblNameTab, 2), 735);
  EXPECT_EQ(L(W::LblNameTab, 2) + 735 / 2.0, 1095 + (2265 + 345 - 1095) / 2.0);
}

// A model type outside 0..14, negative included, re-places only what every type shares.
TEST_F(LayoutTest, TypeOutsideTheTableKeepsTheModelLayout) {
  // The values lie just above the range, below it and far above it. Type 0 is laid out first, so
  // the places that must survive are those of the 2x4 group.
  for (int bad : {15, -1, 200}) {
    SCOPED_TRACE("type " + std::to_string(bad));
    form.Reset();
    UseType(0);
    ArrangeEditorLayout(kSlot);
    const auto before = form.Controls();
    const auto lineY = InputLineY[kSlot];
    UseType(bad);
    ArrangeEditorLayout(kSlot);
    for (W w : {W::FrameParGain, W::FrameMeter, W::UCBtnPage, W::UCBlockInp, W::UCBlockOut,
                W::UCRoutOut, W::UCRoutOutOut, W::Label200, W::LabelRoutIn, W::FrameParEmpty, W::Frame2})
      for (int i = 0; i < 64; ++i) {
        auto it = before.find({w, i});
        // Not every control has 64 indices, so those the form lacks are passed over.
        if (it == before.end()) continue;
        const editor::ControlState& s = form.State(w, i);
        EXPECT_TRUE(s.left == it->second.left && s.top == it->second.top &&
                    s.width == it->second.width && s.visible == it->second.visible)
            << editor::ControlName(w) << i;
      }
    EXPECT_EQ(Wd(W::FramePar, 7), 3810);
    EXPECT_EQ(InputLineY[kSlot], lineY);
    // The link buttons are the exception to what is kept: for such a type all twelve are hidden,
    // although type 0 had shown six.
    for (int n = 0; n < 12; ++n) EXPECT_FALSE(V(W::UCBtnLink, n)) << n;
    // What every type shares is still placed, by the plug-in family's rules.
    EXPECT_TRUE(V(W::ImageDspApp, 0));
    // This holds for -1 too, although it is below 5: the lower types' place of 4300 is for types 0
    // to 4 only.
    EXPECT_EQ(L(W::FrameBtnIcon1, 0), 5070);
    EXPECT_EQ(L(W::Label17, 1), 510 + 5690);
    EXPECT_EQ(L(W::FrameParam, 28), 8880);
    EXPECT_EQ(L(W::UCLatencyShow, 0), 1095);
  }
  // A slot outside 0..32 lays nothing out and keeps no line points.
  form.Reset();
  // 33 is the first slot past the range. The change count of the fresh form must stay 0, so even
  // the parts shared by every type are left alone.
  ArrangeEditorLayout(33);
  ArrangeEditorLayout(-2);
  EXPECT_EQ(form.changes, 0);
  editor::ArrangeBlockStrips(40, 4);
  EXPECT_EQ(T(W::UCBlockInp, 0), 420);
}

}  // namespace
}  // namespace layout_test
