/*
 * Positions the editor's controls for the opened device's model type. The type is folded into one
 * of five input/output layouts, and the Arrange functions then place level columns, top bar, link
 * buttons, parameter frames, routing matrices and block strips. Much of the geometry is chained: a
 * control is placed from the position or width another was just given, so the order of statements
 * matters. Types without a layout skip the layout-specific parts but still get those common to all
 * types. ArrangeBlockStrips also stores the line points for the slot in InputLineY and
 * OutputLineY.
 */
#include "editor/layout.h"

#include <array>

#include "blocks/state.h"
#include "editor/form_ops.h"
#include "link/transport/device_table.h"
#include "tables/value_tables.h"

namespace editor {

namespace {

using namespace ops;

// Both arrays are indexed by layout group, in the order of the constants below.
constexpr std::array<int, 5> kInputs = {2, 4, 2, 3, 4};
constexpr std::array<int, 5> kOutputs = {4, 4, 6, 6, 8};
constexpr int k2x4 = 0, k4x4 = 1, k2x6 = 2, k3x6 = 3, k4x8 = 4;

// A model type outside 0..14 (negative too) counts as "above 14".
bool Above14(int type) { return type < 0 || type > 14; }

void Place(W w, int i, double left, double top, bool visible) {
  Left(w, i, left);
  Top(w, i, top);
  Visible(w, i, visible);
}

}  // namespace

// Types repeat the five layouts: 2, 7 and 12 all give group 2, with 2 inputs and 6 outputs. The
// range test must come first, as a negative remainder would be a bad index.
int LayoutGroup(int modelType) { return Above14(modelType) ? -1 : modelType % 5; }
// Returns 0 for group -1, which callers can use directly to hide all channels.
int GroupInputs(int group) { return group >= 0 && group < 5 ? kInputs[std::size_t(group)] : 0; }
int GroupOutputs(int group) { return group >= 0 && group < 5 ? kOutputs[std::size_t(group)] : 0; }

// Does nothing for an invalid slot. The model type is read once and handed down, so all parts are
// laid out for the same type.
void ArrangeEditorLayout(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  const std::int16_t type = DeviceTable[std::size_t(slot)].ModelType;
  ArrangeLevelFrames(slot, type);
  ArrangeTopBar(slot, type);
  ArrangeLinkButtons(slot, type);
  ArrangeBlocksAndRouting(slot, type);
}

void ArrangeLevelFrames(std::int16_t slot, std::int16_t modelType) {
  const int g = LayoutGroup(modelType);
  if (g >= 0) {
    const int I = kInputs[std::size_t(g)], O = kOutputs[std::size_t(g)];
    // `k` is the last shown input column; `s` shifts the outputs right by the number of missing
    // ones.
    const int k = I - 1, s = 8 - O;
    // The gain frame leads: mute and title share its left edge and the meter is centred on it, so
    // it has to be moved first.
    auto column = [](int c, int left, bool shown) {
      Left(W::FrameParGain, c, left);
      Visible(W::FrameParGain, c, shown);
      Left(W::FrameParMute, c, L(W::FrameParGain, c));
      Visible(W::FrameParMute, c, shown);
      Left(W::FrameMeter, c,
           Wd(W::FrameParGain, c) * 0.5 + L(W::FrameParGain, c) - Wd(W::FrameMeter, c) * 0.5);
      Visible(W::FrameMeter, c, shown);
      Left(W::LabelMterTitle, c, L(W::FrameParGain, c));
      Visible(W::LabelMterTitle, c, shown);
    };
    for (int i = 0; i < 4; ++i) column(i, 960 + 1170 * i, i < I);
    // The last shown output lands in the same place in every layout: with 6 outputs the columns
    // start at 8310 + 1170 * 2 = 10650 and end at 8310 + 1170 * 7 = 16500. Hidden columns fall
    // beyond that.
    for (int j = 0; j < 8; ++j) column(4 + j, 8310 + 1170 * (j + s), j < O);

    // Filler between the last input and first output column, 60 clear of both. Its left edge is
    // set first because the width is computed from it.
    Left(W::FrameParEmpty, 0, Wd(W::FrameParGain, k) + L(W::FrameParGain, k) + 60);
    Width(W::FrameParEmpty, 0, L(W::FrameParGain, 4) - 60 - L(W::FrameParEmpty, 0));
    Left(W::Frame2, 1, L(W::FrameParEmpty, 0));
    // The right edge of this frame meets the filler's in the 4x8 layout, and the first output
    // column in the others, 60 further right.
    if (g == k4x8)
      Left(W::Frame2, 2, Wd(W::FrameParEmpty, 0) + L(W::FrameParEmpty, 0) - Wd(W::Frame2, 2));
    else
      Left(W::Frame2, 2, L(W::FrameParGain, 4) - Wd(W::Frame2, 2));

    // The input header reaches to the right edge of the last input. Its link button is set against
    // the right end, 60 in, and the label sits 120 left of the button.
    Width(W::FrameParEmpty, 1, Wd(W::FrameParGain, k) + L(W::FrameParGain, k));
    Left(W::UCBtnLinkGain, 0, Wd(W::FrameParEmpty, 1) - Wd(W::UCBtnLinkGain, 0) - 60);
    Left(W::Label6, 0, L(W::UCBtnLinkGain, 0) - Wd(W::Label6, 0) - 120);
    // The output header mirrors this, from the first output column to the page's right edge.
    Left(W::FrameParEmpty, 2, L(W::FrameParGain, 4));
    Width(W::FrameParEmpty, 2, Wd(W::FramePage, 1) - L(W::FrameParGain, 4));
    Left(W::UCBtnLinkGain, 1, Wd(W::FrameParEmpty, 2) - Wd(W::UCBtnLinkGain, 1) - 60);
    Left(W::Label6, 1, L(W::UCBtnLinkGain, 1) - Wd(W::Label6, 1) - 120);
  }

  // Grid lines, for every type.
  auto inputLine = [](int n) {
    // Reads the line's ends and replaces just the X values, so its height on the form is kept. The
    // ends depend on Frame2 and the gain columns, which must already be in place.
    LineEnds e = Form().Line(W::Line3, n);
    e.X1 = Wd(W::Frame2, 0) + L(W::Frame2, 0);
    e.X2 = L(W::Frame2, 1) - 120;
    Form().SetLine(W::Line3, n, e);
  };
  for (int n = 0; n <= 13; ++n) inputLine(n);
  inputLine(52);
  inputLine(53);
  auto outputLine = [](int n) {
    LineEnds e = Form().Line(W::Line3, n);
    e.X2 = L(W::Frame2, 3) - 150;
    e.X1 = L(W::FrameParGain, 4);
    Form().SetLine(W::Line3, n, e);
  };
  for (int n = 22; n <= 35; ++n) outputLine(n);
  outputLine(54);
  outputLine(55);

  ArrangeParamFrames(slot, modelType);
  // Right-aligned in parameter frame 28, whose width the call above has just set.
  Left(W::UCLatencyShow, 0, Wd(W::FrameParam, 28) - Wd(W::UCLatencyShow, 0));
}

void ArrangeTopBar(std::int16_t slot, std::int16_t modelType) {
  Width(W::Shape3, 0, Wd(W::FramePage, 0) + 60 + 150);
  // Types above 4 and types without a layout show the plugin label and image, and the icon frame
  // moves right from 4300 to 5070.
  const bool pluginFamily = Above14(modelType) || modelType >= 5;
  Visible(W::LabelDspApp, 0, pluginFamily);
  Visible(W::ImageDspApp, 0, pluginFamily);
  Left(W::FrameBtnIcon1, 0, pluginFamily ? 5070 : 4300);
  ArrangeCommandButtons(slot, modelType);
  // Uses the Shape3 width set at the top of this function; the page button frame is later placed
  // against this button.
  Left(W::ImageBtn, 6, Wd(W::Shape3, 0) - Wd(W::ImageBtn, 6) - 300);
  Left(W::LblBtn, 6, Wd(W::ImageBtn, 6) * 0.5 + L(W::ImageBtn, 6) - Wd(W::LblBtn, 6) * 0.5);

  const int g = LayoutGroup(modelType);
  if (g < 0) return;
  Left(W::UCBtnPage, 13, 660);
  Left(W::LblNameTab, 16,
       Wd(W::UCBtnPage, 13) * 0.5 + L(W::UCBtnPage, 13) - Wd(W::LblNameTab, 16) * 0.5);
  if (g != k4x8) {
    const int I = kInputs[std::size_t(g)], O = kOutputs[std::size_t(g)];
    // `k` and `m` are the button indices of the last shown input and output; outputs start at
    // index 4, so 6 outputs give m = 9.
    const int k = I - 1, m = 3 + O;
    for (int i = 0; i < 4; ++i) {
      Left(W::UCBtnPage, i, 1260 + 390 * i);
      Visible(W::UCBtnPage, i, i < I);
    }
    for (int j = 0; j < 8; ++j) {
      // Measured from the last shown input button, so the outputs close up when there are fewer
      // inputs. The inputs must be placed first.
      Left(W::UCBtnPage, 4 + j, Wd(W::UCBtnPage, k) + L(W::UCBtnPage, k) + 270 + 390 * j);
      Visible(W::UCBtnPage, 4 + j, j < O);
    }
    // Width before position: the frame is fitted to its last button, then set 240 left of button
    // 6, which needs the new width.
    Width(W::FramePar, 7, Wd(W::UCBtnPage, m) + L(W::UCBtnPage, m) + 30);
    Left(W::FramePar, 7, L(W::ImageBtn, 6) - Wd(W::FramePar, 7) - 240);
    // These captions are stretched from the first to the last button of their side.
    Left(W::LblNameTab, 2, L(W::UCBtnPage, 0));
    Width(W::LblNameTab, 2, Wd(W::UCBtnPage, k) + L(W::UCBtnPage, k) - L(W::UCBtnPage, 0));
    Left(W::LblNameTab, 3, L(W::UCBtnPage, 4));
    Width(W::LblNameTab, 3, Wd(W::UCBtnPage, m) + L(W::UCBtnPage, m) - L(W::UCBtnPage, 4));
    return;
  }
  // The 4x8 layout shows all twelve buttons, with gaps of 90 after the page 13 button and between
  // the sides.
  for (int i = 0; i < 4; ++i) {
    Left(W::UCBtnPage, i, Wd(W::UCBtnPage, 13) + L(W::UCBtnPage, 13) + 90 + 390 * i);
    Visible(W::UCBtnPage, i, true);
  }
  for (int j = 0; j < 8; ++j) {
    Left(W::UCBtnPage, 4 + j, Wd(W::UCBtnPage, 3) + L(W::UCBtnPage, 3) + 90 + 390 * j);
    Visible(W::UCBtnPage, 4 + j, true);
  }
  Width(W::FramePar, 7, Wd(W::UCBtnPage, 11) + L(W::UCBtnPage, 11));
  Left(W::FramePar, 7, L(W::ImageBtn, 6) - Wd(W::FramePar, 7) - 120);
  // Centres a caption over a run of buttons without changing its width, unlike the stretched
  // captions of the smaller layouts.
  auto centre = [](int caption, int first, int last) {
    const double l0 = L(W::UCBtnPage, first);
    const double r = L(W::UCBtnPage, last) + Wd(W::UCBtnPage, last);
    Left(W::LblNameTab, caption, l0 + (r - l0) * 0.5 - Wd(W::LblNameTab, caption) * 0.5);
  };
  centre(2, 0, 3);
  centre(3, 4, 11);
}

// Positions are the same for all slots and types, so both parameters are ignored.
void ArrangeCommandButtons(std::int16_t, std::int16_t) {
  Left(W::ImageBtn, 18, 3660);
  Left(W::ImageBtn, 17, 4320);
  Left(W::ImageBtn, 7, 5070);
  Left(W::ImageBtn, 8, 5820);
  for (int n : {18, 17, 7, 8})
    Left(W::LblBtn, n, Wd(W::ImageBtn, n) * 0.5 + L(W::ImageBtn, n) - Wd(W::LblBtn, n) * 0.5);
}

void ArrangeLinkButtons(std::int16_t, std::int16_t modelType) {
  // The counts of the type being laid out: the same as CurrentDevice's, since the layout
  // only ever runs for the device the editor opens.
  const int g = LayoutGroup(modelType);
  // A type without a layout yields zero counts, which hides all the link buttons.
  const int I = GroupInputs(g), O = GroupOutputs(g);
  for (int i = 0; i < 4; ++i) {
    Left(W::UCBtnLink, i, 1260 + 360 * i);
    Visible(W::UCBtnLink, i, i < I);
  }
  for (int j = 0; j < 8; ++j) {
    Left(W::UCBtnLink, 4 + j, 1380 + 360 * j);
    Visible(W::UCBtnLink, 4 + j, j < O);
  }
}

// Lays the frames in one row with gaps of 45, in the order 12, 17, 18, 28, 11. Frame 17 starts at
// 60 + 1755 + 45 = 1860 and frame 18 at 1860 + 2685 + 45 = 4590, so a changed width moves all
// frames after it.
void ArrangeParamFrames(std::int16_t, std::int16_t) {
  Left(W::FrameParam, 12, 60);
  Width(W::FrameParam, 12, 1755);
  double previous = 12;
  const std::array<std::pair<int, double>, 4> next = {{{17, 2685}, {18, 4245}, {28, 7530}, {11, 2175}}};
  for (const auto& [box, width] : next) {
    const int p = int(previous);
    Left(W::FrameParam, box, Wd(W::FrameParam, p) + L(W::FrameParam, p) + 45);
    Width(W::FrameParam, box, width);
    previous = box;
  }
  // Centred within frame 11, the last of the row, once its width is known.
  Left(W::LabelSeries, 0, Wd(W::FrameParam, 11) * 0.5 - Wd(W::LabelSeries, 0) * 0.5);
}

void ArrangeBlocksAndRouting(std::int16_t slot, std::int16_t modelType) {
  ArrangeRoutOutOutMatrix(slot, modelType);
  ArrangeRoutOutMatrix(slot, modelType);
  ArrangeBlockStrips(slot, modelType);
}

// Places the input and output strips, the picture between them, their labels and the marks above.
// The picture and the line points are computed from the strips, so those come first.
void ArrangeBlockStrips(std::int16_t slot, std::int16_t modelType) {
  const int g = LayoutGroup(modelType);
  if (g >= 0) {
    const int I = kInputs[std::size_t(g)], O = kOutputs[std::size_t(g)];
    for (int i = 0; i < 4; ++i) {
      double top = 0;
      // Two inputs take the middle two of the four-row positions; the value for a hidden strip is
      // computed but not applied.
      if (g == k2x4 || g == k2x6)
        top = i == 0 ? 1605 : 2790;
      else if (g == k3x6)
        top = 690 * i + 1400;
      else
        top = std::array<double, 4>{420, 1605, 2790, 3990}[std::size_t(i)];
      // A hidden strip keeps its former top, and the line point stored for it below follows that.
      if (i < I) Top(W::UCBlockInp, i, top);
      Visible(W::UCBlockInp, i, i < I);
    }
    // Puts the right edge of the output strips against the left edge of picture 2.
    const double outLeft = L(W::PicRoutInOut, 2) - Wd(W::UCBlockOut, 0);
    for (int i = 0; i < 8; ++i) {
      double top = 0;
      // The loop runs to 7 but the array has four rows; the modulo keeps the index in range for
      // strips that stay hidden.
      if (g == k2x4 || g == k4x4)
        top = std::array<double, 4>{420, 1605, 2790, 3990}[std::size_t(i % 4)];
      else if (g == k2x6 || g == k3x6)
        top = 690 * i + 420;
      else
        top = 510 * i + 420;
      // Eight strips are packed at 510, so the last is at 510 * 7 + 420 = 3990, level with the
      // fourth strip of a four-output layout.
      if (i < O) Top(W::UCBlockOut, i, top);
      Visible(W::UCBlockOut, i, i < O);
      Left(W::UCBlockOut, i, outLeft);
    }
    // Picture 1 fills the gap between input and output strips; its left edge goes first since the
    // width is taken from it.
    Left(W::PicRoutInOut, 1, L(W::UCBlockInp, 0) + Wd(W::UCBlockInp, 0));
    Width(W::PicRoutInOut, 1, L(W::UCBlockOut, 0) - L(W::PicRoutInOut, 1));

    if (IsDeviceSlot(slot)) {
      // Line points are relative to the top of the picture, 180 below the top of each strip.
      const double picTop = T(W::PicRoutInOut, 1);
      for (int i = 0; i < 4; ++i)
        InputLineY[std::size_t(slot)][std::size_t(i)] = T(W::UCBlockInp, i) - picTop + 180;
      for (int i = 0; i < 8; ++i)
        OutputLineY[std::size_t(slot)][std::size_t(i)] = T(W::UCBlockOut, i) - picTop + 180;
    }

    for (int i = 0; i < 4; ++i) {
      Top(W::Label200, i,
          T(W::UCBlockInp, i) + H(W::UCBlockInp, i) / 2 - H(W::Label200, i) / 2);
      Colour(W::Label200, i, TraceColours[std::size_t(i)]);
      Visible(W::Label200, i, i < I);
    }
    // Label 4 sets the left edge for all the output labels.
    const double labelLeft = L(W::Label200, 4);
    for (int i = 0; i < 8; ++i) {
      const double h = H(W::Label200, 4 + i);
      // Line points of a slot outside 0..32 are not kept: centre on the strip instead.
      const double y = IsDeviceSlot(slot) ? OutputLineY[std::size_t(slot)][std::size_t(i)]
                                          : T(W::UCBlockOut, i) - T(W::PicRoutInOut, 1) + 180;
      PlaceLabel(W::Label200, 4 + i, i < O, 255, labelLeft, y - h / 2, 675);
      Colour(W::Label200, 4 + i, TraceColours[std::size_t(4 + i)]);
    }
  }

  // The marks over the first strips, for every type.
  const double inTop = T(W::UCBlockInp, 0), inLeft = L(W::UCBlockInp, 0);
  const double outTop = T(W::UCBlockOut, 0), outLeft = L(W::UCBlockOut, 0);
  const bool pluginFamily = Above14(modelType) || modelType >= 5;
  // Marks 0..2 belong to the input strips and 3..5 to the output strips; the second shifts by 90
  // for the plugin family.
  const std::array<double, 6> lefts = {inLeft,         inLeft + (pluginFamily ? 5690 : 5600),
                                       inLeft + 6460,  outLeft - 60,
                                       outLeft + 3155, outLeft + 6330};
  for (int k = 0; k < 6; ++k) {
    const double top = (k < 3 ? inTop : outTop) - 390;
    Top(W::Label17, k, top);
    Left(W::Label17, k, lefts[std::size_t(k)]);
    const double x = L(W::Label17, k) + Wd(W::Label17, k) / 2;
    // With a strip top of 1605 the label is at 1215 and the line runs from 1425 to 1665, ending 60
    // below the strip's top.
    const double y1 = T(W::Label17, k) + 210;
    const LineEnds e{x, x, y1, y1 + 240};
    const LineEnds old = Form().Line(W::Line17, k);
    // A line whose ends have not moved is left alone.
    if (old.X1 != e.X1 || old.X2 != e.X2 || old.Y1 != e.Y1 || old.Y2 != e.Y2)
      Form().SetLine(W::Line17, k, e);
  }
  // Order counts: picture 2 is raised last and ends up above picture 1.
  Form().BringToFront(W::PicRoutInOut, 1);
  Form().BringToFront(W::PicRoutInOut, 2);
}

namespace {

// One matrix: cells at (colBase + colStep j, rowBase + 420 i); rows and columns split into
// banks (a row's cells are the columns of its bank). Line ends are read from the bank's
// end cell after the cells are placed, unless given.
struct Matrix {
  W cell, line, label;
  int rowsMax, colsMax;
  // Offset of the row colours: 0 when rows are inputs, 4 when they are outputs. Column colours
  // start at 4 in both matrices.
  int rowColourBase;
  int (*index)(int row, int col);
  int rows, cols;
  double colBase, colStep, rowBase;
  // A value beyond the last index, such as 99, puts everything in bank 0.
  std::array<int, 2> bankEnd;  // last row/column of bank 0 (bank 1 runs to the end)
  std::array<double, 2> columnEnds;  // fixed Y2 per bank, 0 = read from the end cell
};

// Cells come first, because line ends and label positions are read back from them.
void ArrangeMatrix(const Matrix& m) {
  auto bankOf = [&](int n) { return n <= m.bankEnd[0] ? 0 : 1; };
  // The last index of a bank, limited to what is shown: with 6 outputs split after 3, bank 0 ends
  // at 3 and bank 1 at 5.
  auto bankLast = [&](int b, int count) { return b == 0 ? std::min(m.bankEnd[0], count - 1) : count - 1; };
  // 1. cells the layout shows; 2. every other cell hidden.
  for (int j = 0; j < m.colsMax; ++j)
    for (int i = 0; i < m.rowsMax; ++i) {
      const int n = m.index(i, j);
      // A cell is shown when its row and column are in the same bank, so outputs of different
      // banks have no crossing.
      const bool shown = i < m.rows && j < m.cols && bankOf(i) == bankOf(j);
      if (shown) Place(m.cell, n, m.colBase + m.colStep * j, m.rowBase + 420 * i, true);
    }
  for (int j = 0; j < m.colsMax; ++j)
    for (int i = 0; i < m.rowsMax; ++i) {
      const bool shown = i < m.rows && j < m.cols && bankOf(i) == bankOf(j);
      if (!shown) Visible(m.cell, m.index(i, j), false);
    }
  // 3.-4. rows.
  for (int i = 0; i < m.rowsMax; ++i) {
    if (i >= m.rows) {
      Visible(m.line, i, false);
      Visible(m.label, i, false);
      continue;
    }
    const int b = bankOf(i);
    const int endCol = bankLast(b, m.cols);
    // The row line stops at the left edge of the last cell in its bank.
    const double x2 = L(m.cell, m.index(bankLast(b, m.rows), endCol));
    // Takes the height from the first cell of the row's own bank; for bank 1 the cells in the
    // columns before it are hidden and were not placed.
    const double top = T(m.cell, m.index(i, b == 0 ? 0 : m.bankEnd[0] + 1));
    const std::int32_t colour = TraceColours[std::size_t(m.rowColourBase + i)];
    PlaceLine(m.line, i, true, colour, 780, x2, top + 165, top + 165);
    PlaceLabel(m.label, i, true, 195, 0, top + 60, 705);
    Colour(m.label, i, colour);
  }
  // 5. columns (their lines and labels follow the rows' in the arrays).
  for (int j = 0; j < m.colsMax; ++j) {
    // Column lines and labels come after the full set of rows, hidden ones included, so their
    // indices do not change with the layout.
    const int n = m.rowsMax + j;
    if (j >= m.cols) {
      Visible(m.line, n, false);
      Visible(m.label, n, false);
      continue;
    }
    const int b = bankOf(j);
    const int endRow = bankLast(b, m.rows);
    const double y2 = m.columnEnds[std::size_t(b)] != 0
                          ? m.columnEnds[std::size_t(b)]
                          : T(m.cell, m.index(endRow, bankLast(b, m.cols)));
    // Read from the first row of the column's bank, for the same reason as the row heights.
    const double left = L(m.cell, m.index(b == 0 ? 0 : m.bankEnd[0] + 1, j));
    const std::int32_t colour = TraceColours[std::size_t(4 + j)];
    PlaceLine(m.line, n, true, colour, left + 330, left + 330, 600, y2);
    PlaceLabel(m.label, n, true, 195, left, 360, 705);
    Colour(m.label, n, colour);
  }
}

// Cells are numbered down each column: row 2, column 5 is 5 * 4 + 2 = 22 here and 5 * 8 + 2 = 42
// in the output matrix.
int RoutIndex(int row, int col) { return col * 4 + row; }
int MixIndex(int row, int col) { return col * 8 + row; }

}  // namespace

void ArrangeRoutOutMatrix(std::int16_t, std::int16_t modelType) {
  const int g = LayoutGroup(modelType);
  if (g < 0) return;
  Matrix m{W::UCRoutOut, W::LineInsOut, W::LabelRoutIn, 4, 8, 0, &RoutIndex,
           kInputs[std::size_t(g)], kOutputs[std::size_t(g)], 0, 0, 0, {99, 99}, {0, 0}};
  // Four rows start at 1620. The other layouts start one row step lower, at 2040, so two rows
  // occupy the middle of the four-row space.
  m.rowBase = (g == k4x4 || g == k4x8) ? 1620 : 2040;
  switch (g) {
    case k2x4:
    case k4x4: m.colBase = 2700; m.colStep = 900; break;
    case k2x6: m.colBase = 1800; m.colStep = 900; break;
    case k3x6: m.colBase = 1710; m.colStep = 810; break;
    default: m.colBase = 900; m.colStep = 810; break;
  }
  ArrangeMatrix(m);
}

// Output-to-output matrix: rows and columns are both outputs, so the count is used twice and the
// row colours start at 4.
void ArrangeRoutOutOutMatrix(std::int16_t, std::int16_t modelType) {
  const int g = LayoutGroup(modelType);
  if (g < 0) return;
  const int O = kOutputs[std::size_t(g)];
  Matrix m{W::UCRoutOutOut, W::LineOutOut, W::LabelOutOut, 8, 8, 4, &MixIndex,
           O, O, 0, 0, 0, {99, 99}, {0, 0}};
  switch (g) {
    case k2x4:
    case k4x4: m.colBase = 2700; m.colStep = 900; m.rowBase = 1620; break;
    case k2x6: m.colBase = 1800; m.colStep = 900; m.rowBase = 1200; break;
    // Split after output 3: outputs 0..3 cross among themselves, and so do 4 and 5.
    case k3x6: m.colBase = 1800; m.colStep = 900; m.rowBase = 1200; m.bankEnd = {3, 99}; break;
    default:
      m.colBase = 900; m.colStep = 810; m.rowBase = 780; m.bankEnd = {3, 99};
      // Fixed ends for the 4x8 column lines. The last rows of the banks are at 780 + 420 * 3 =
      // 2040 and 780 + 420 * 7 = 3720, so the lines run 160 and 240 past those cell tops.
      m.columnEnds = {2200, 3960};
      break;
  }
  ArrangeMatrix(m);
}

}  // namespace editor
