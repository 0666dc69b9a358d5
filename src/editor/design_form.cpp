/*
 * Keeps the editor window as data: a map from control kind and index to position, size,
 * visibility, caption and other state. The Builder steps fill it with the designed layout, and
 * BuildDesign then hides the covers. DesignForm starts from that map; its getters read through
 * Get, and its setters reach a control through Mut, where Write and SetLine count real changes.
 * Keys the design does not hold go to a scratch state and are noted as unknown. Raising,
 * repainting, block and latency calls are recorded in containers beside the map. Reset rebuilds
 * the layout and empties those records.
 */
#include "editor/design_form.h"

namespace editor {

namespace {

// Holds a reference, so the steps write straight into the caller's map. The helpers return the new
// entry, which lets a step set caption, colour or visibility in the same statement.
struct Builder {
  std::map<ControlKey, ControlState>& m;

  ControlState& Add(W w, int i, double l, double t, double wd, double h) {
    // Makes the entry if needed; the assignment then resets an existing one to defaults. Flags
    // such as visible must therefore be set after the control is placed.
    ControlState& s = m[{w, i}];
    s = ControlState{};
    s.left = l;
    s.top = t;
    s.width = wd;
    s.height = h;
    return s;
  }
  // Left and top count from the parent's corner. The parent is stored as a key and not looked up,
  // so a child may be placed before its frame, as LevelsPage does with FrameParEmpty 13.
  ControlState& In(W w, int i, W pw, int pi, double l, double t, double wd, double h) {
    ControlState& s = Add(w, i, l, t, wd, h);
    s.hasParent = true;
    s.parent = {pw, pi};
    return s;
  }
  // The ends come as x1, x2, y1, y2, not as two points: 630, 5040, 600, 600 is a horizontal line
  // at 600. The rectangle stays zero because the ends alone place a line.
  ControlState& Line(W w, int i, W pw, int pi, double x1, double x2, double y1, double y2) {
    ControlState& s = In(w, i, pw, pi, 0, 0, 0, 0);
    s.isLine = true;
    s.line = {x1, x2, y1, y2};
    return s;
  }

  void TopBar();
  void StatusStrip();
  void LevelsPage();
  void ChannelBlocks();
  void OutputPage();
  void InputStrip();
  void InputEqPanel();
  void RoutingBlocks();
  void RoutingMatrices();
};

// Pages and the top bar.
void Builder::TopBar() {
  Add(W::Shape3, 0, 60, 30, 18570, 705);
  for (int p = 0; p < 3; ++p) Add(W::FramePage, p, 60, 780, 18570, 8745);
  Add(W::FrameBtnIcon, 0, 60, 60, 11505, 645);
  In(W::ImageDspApp, 0, W::FrameBtnIcon, 0, 4410, -30, 450, 450);
  In(W::LabelDspApp, 0, W::FrameBtnIcon, 0, 4305, 450, 675, 195);
  In(W::FrameBtnIcon1, 0, W::FrameBtnIcon, 0, 5070, 0, 6375, 645);
  // Program icons left of the plug-in icon: Load, Save, Store, Recall, Copy, Factory,
  // Settings.
  const int programIcons[] = {0, 1, 2, 3, 16, 14, 13};
  // k is the place on the bar and n the control's number: k = 4 puts ImageBtn 16 at 90 + 2400 =
  // 2490.
  for (int k = 0; k < 7; ++k) {
    const int n = programIcons[k];
    In(W::ImageBtn, n, W::FrameBtnIcon, 0, 90 + 600 * k, 0, 465, 435);
    In(W::LblBtn, n, W::FrameBtnIcon, 0, 30 + 600 * k, 450, 585, 195);
  }
  // Tool icons of the group: GUI, Pwd, FW Update, Panel (then Identify, a control of its
  // own), then the four placed by the layout.
  const int toolIcons[] = {4, 5, 12, 15};
  for (int k = 0; k < 4; ++k) {
    const int n = toolIcons[k];
    In(W::ImageBtn, n, W::FrameBtnIcon1, 0, 60 + 720 * k, 0, 465, 435);
    In(W::LblBtn, n, W::FrameBtnIcon1, 0, 720 * k, 450, 585, 195);
  }
  In(W::ImageBtn, 18, W::FrameBtnIcon1, 0, 3660, 0, 465, 435);
  In(W::LblBtn, 18, W::FrameBtnIcon1, 0, 3585, 450, 585, 195);
  In(W::ImageBtn, 17, W::FrameBtnIcon1, 0, 4320, 0, 465, 435);
  In(W::LblBtn, 17, W::FrameBtnIcon1, 0, 4245, 450, 585, 195);
  In(W::ImageBtn, 7, W::FrameBtnIcon1, 0, 5070, 30, 465, 360);
  In(W::LblBtn, 7, W::FrameBtnIcon1, 0, 4980, 450, 645, 195);
  In(W::ImageBtn, 8, W::FrameBtnIcon1, 0, 5820, 0, 435, 435);
  In(W::LblBtn, 8, W::FrameBtnIcon1, 0, 5880, 450, 345, 195);
  Add(W::ImageBtn, 6, 18060, 45, 405, 405);
  Add(W::LblBtn, 6, 17970, 510, 555, 195);

  Add(W::FramePar, 7, 10950, 60, 6255, 675);
  In(W::UCBtnPage, 12, W::FramePar, 7, 150, 30, 345, 375);
  In(W::UCBtnPage, 13, W::FramePar, 7, 660, 30, 345, 375);
  for (int c = 0; c < 12; ++c)
    In(W::UCBtnPage, c, W::FramePar, 7, c < 4 ? 1260 + 390 * c : 3060 + 390 * (c - 4), 30,
         345, 375);
  In(W::LblNameTab, 16, W::FramePar, 7, 615, 450, 405, 195);
  In(W::LblNameTab, 17, W::FramePar, 7, 120, 450, 375, 195);
  In(W::LblNameTab, 2, W::FramePar, 7, 1800, 450, 465, 195);
  In(W::LblNameTab, 3, W::FramePar, 7, 4320, 450, 585, 195);
}

// Bottom status strip.
void Builder::StatusStrip() {
  Add(W::FrameParam, 12, 30, 9570, 1755, 525);
  In(W::LabelStatusEdit, 0, W::FrameParam, 12, 60, 150, 1635, 240);
  Add(W::FrameParam, 17, 1830, 9570, 2925, 525);
  In(W::LabelInLink, 0, W::FrameParam, 17, 60, 165, 1140, 195);
  Add(W::FrameParam, 18, 4800, 9570, 4425, 525);
  In(W::LabelOutLink, 0, W::FrameParam, 18, 60, 165, 1260, 195);
  Add(W::FrameParam, 28, 9270, 9570, 6585, 525);
  In(W::UCLatencyShow, 0, W::FrameParam, 28, 1680, 0, 6435, 525);
  Add(W::FrameParam, 11, 15900, 9570, 2715, 525);
  In(W::LabelSeries, 0, W::FrameParam, 11, 570, 120, 1305, 300);
  In(W::Image3, 0, W::FrameParam, 11, 60, 90, 375, 345);
  for (int i = 0; i < 4; ++i) In(W::UCBtnLink, i, W::FrameParam, 17, 1260 + 360 * i, 120, 285, 285);
  // Listed one by one because the steps are uneven: 360, but 330 between the fourth and fifth
  // button.
  const int outLinks[] = {1380, 1740, 2100, 2460, 2790, 3150, 3510, 3870};
  for (int j = 0; j < 8; ++j) In(W::UCBtnLink, 4 + j, W::FrameParam, 18, outLinks[j], 120, 285, 285);
}

// Levels page (FramePage(1)).
void Builder::LevelsPage() {
  for (int c = 0; c < 12; ++c) {
    // Channel 5 is at 8310 + 1170 = 9480. The meters use the same l inside FrameParEmpty 13; that
    // frame starts at the page's left edge, so meters and strips line up.
    const double l = c < 4 ? 960 + 1170 * c : 8310 + 1170 * (c - 4);
    In(W::FrameParGain, c, W::FramePage, 1, l, 4500, 1125, 3675);
    In(W::FrameParMute, c, W::FramePage, 1, l, 8220, 1125, 525);
    In(W::FrameMeter, c, W::FrameParEmpty, 13, l + 450, 0, 225, 3630);
    In(W::LabelMterTitle, c, W::FrameParEmpty, 13, l, 3630, 1065, 195);
  }
  In(W::FrameParEmpty, 13, W::FramePage, 1, 0, 30, 18570, 3915);
  In(W::Frame2, 0, W::FrameParEmpty, 13, 0, 480, 915, 3165);
  In(W::Frame2, 1, W::FrameParEmpty, 13, 5160, 0, 750, 3885);
  In(W::Frame2, 2, W::FrameParEmpty, 13, 6780, 0, 630, 3885);
  In(W::Frame2, 3, W::FrameParEmpty, 13, 17820, 0, 945, 3885);
  for (int n = 0; n <= 13; ++n)
    Line(W::Line3, n, W::FrameParEmpty, 13, 630, 5040, 600 + 210 * n, 600 + 210 * n);
  for (int n = 22; n <= 35; ++n)
    Line(W::Line3, n, W::FrameParEmpty, 13, 7500, 16780, 600 + 210 * (35 - n),
           600 + 210 * (35 - n));
  Line(W::Line3, 52, W::FrameParEmpty, 13, 630, 5040, 180, 180);
  Line(W::Line3, 53, W::FrameParEmpty, 13, 780, 5040, 390, 390);
  Line(W::Line3, 54, W::FrameParEmpty, 13, 7500, 16780, 180, 180);
  Line(W::Line3, 55, W::FrameParEmpty, 13, 7500, 16780, 390, 390);
  In(W::FrameParEmpty, 0, W::FramePage, 1, 5640, 3990, 2625, 4785);
  In(W::FrameParEmpty, 1, W::FramePage, 1, 0, 3990, 5595, 465);
  In(W::FrameParEmpty, 2, W::FramePage, 1, 8310, 3990, 10260, 465);
  In(W::FrameParEmpty, 3, W::FramePage, 1, 0, 4500, 915, 4245);
  In(W::FrameParEmpty, 4, W::FramePage, 1, 17670, 4500, 900, 4245);
  In(W::UCBtnLinkGain, 0, W::FrameParEmpty, 1, 5040, 90, 465, 285);
  In(W::UCBtnLinkGain, 1, W::FrameParEmpty, 2, 9690, 90, 465, 285);
  In(W::Label6, 0, W::FrameParEmpty, 1, 2880, 120, 1995, 195);
  In(W::Label6, 1, W::FrameParEmpty, 2, 7290, 120, 1995, 195);
}

// Channel pages (FramePage(0)): the strip blocks in the upper half, the three lower
// frames (input strip, input EQ panel, output page) at Top 4500.
void Builder::ChannelBlocks() {
  In(W::FrameParPlot, 0, W::FramePage, 0, 3660, 0, 14910, 4455);
  In(W::FrameParGain, 12, W::FramePage, 0, 0, 0, 1125, 3675);
  In(W::FrameParMute, 12, W::FramePage, 0, 0, 3720, 1125, 525);
  In(W::FrameParPol, 12, W::FramePage, 0, 1170, 0, 1125, 1185);
  In(W::FramePar, 10, W::FramePage, 0, 1170, 1230, 2445, 1545);
  In(W::FramePar, 25, W::FramePage, 0, 1170, 2820, 2445, 1425);
  for (int k = 12; k <= 14; ++k) In(W::FrameMeter, k, W::FramePage, 0, 2340 + 300 * (k - 12), 0, 225, 1185);
  In(W::Label5, 81, W::FramePage, 0, 60, 4260, 1035, 195);
  Line(W::Line3, 62, W::FramePage, 0, 810, 1110, 4350, 4350);
  for (int k = 0; k < 3; ++k) In(W::Label1, k, W::FramePage, 0, 1230 + 420 * k, 4260, 300, 195);
  for (int p = 0; p < 3; ++p) In(W::FramePageInOut, p, W::FramePage, 0, 0, 4500, 18570, 4245);
  // The three frames share one place, so only one should be visible at a time; frame 0 is shown at
  // the start.
  m[{W::FramePageInOut, 1}].visible = false;
  m[{W::FramePageInOut, 2}].visible = false;
}

// Output page blocks, left to right: OUT MODE over the crossover (high-pass and
// low-pass) or the FIR frame, the output EQ, the compressor, the peak and hard limiters,
// the channel preset. The crossover page's procedure moves 6, 9, 19, 20 and 26.
// OUT MODE runs over the output EQ as well: its right part holds the A/B memories.
void Builder::OutputPage() {
  In(W::FramePar, 18, W::FramePageInOut, 2, 0, 0, 7680, 510);
  // FramePar 20 and 19 start at the same spot, so 19 is hidden at first. Frames 6 and 9 sit inside
  // 20, and 26 inside 19. Hiding a parent does not change the visible flag kept for its children.
  In(W::FramePar, 20, W::FramePageInOut, 2, 0, 510, 3195, 3735);
  In(W::FramePar, 6, W::FramePar, 20, 0, 240, 3195, 1125);
  In(W::FramePar, 9, W::FramePar, 20, 0, 1830, 3195, 1125);
  In(W::FramePar, 19, W::FramePageInOut, 2, 0, 510, 3195, 495).visible = false;
  In(W::FramePar, 26, W::FramePar, 19, 0, 900, 3195, 2775);
  In(W::FramePar, 17, W::FramePageInOut, 2, 3240, 555, 4440, 3690);
  // FramePar 29 spans the left 7680, over frames 18, 20 and 17, while 28, 30 and 31 repeat the
  // rectangles of 14, 15 and 16. If one of those blocks is moved or resized here, its cover needs
  // the same numbers.
  In(W::FramePar, 29, W::FramePageInOut, 2, 0, 0, 7680, 4245);
  In(W::FramePar, 14, W::FramePageInOut, 2, 7725, 0, 4620, 4245);
  In(W::FramePar, 28, W::FramePageInOut, 2, 7725, 0, 4620, 4245);
  In(W::FramePar, 15, W::FramePageInOut, 2, 12390, 0, 2340, 4245);
  In(W::FramePar, 30, W::FramePageInOut, 2, 12390, 0, 2340, 4245);
  In(W::FramePar, 16, W::FramePageInOut, 2, 14775, 0, 1650, 4245);
  In(W::FramePar, 31, W::FramePageInOut, 2, 14775, 0, 1650, 4245);
  In(W::FramePar, 37, W::FramePageInOut, 2, 16470, 0, 2100, 4245);
  In(W::Label10, 23, W::FramePar, 37, 90, 120, 900, 195);
  In(W::Label10, 24, W::FramePar, 37, 1020, 120, 900, 195);
  In(W::ImageBtnPreset, 0, W::FramePar, 37, 240, 480, 465, 435);
  In(W::ImageBtnPreset, 1, W::FramePar, 37, 1200, 480, 465, 435);
  In(W::LabelNameOutChn, 0, W::FramePar, 37, 90, 1080, 1650, 195);
  In(W::Label9, 0, W::FramePar, 37, 1770, 1080, 300, 195);
}

// Covers of the shared blocks.
void Builder::InputStrip() {
  // Each repeats the rectangle of the block it covers: 22 that of FramePar 10, 33 of FramePar 25,
  // 32 of FrameParPol 12 and 27 of FrameParGain 12.
  In(W::FramePar, 22, W::FramePage, 0, 1170, 1230, 2445, 1545);
  In(W::FramePar, 33, W::FramePage, 0, 1170, 2820, 2445, 1425);
  In(W::FramePar, 32, W::FramePage, 0, 1170, 0, 1125, 1185);
  In(W::FramePar, 27, W::FramePage, 0, 0, 0, 1125, 3675);
  // Input strip: dynamics, then the EQ block, then the plug-in block.
  In(W::FramePar, 4, W::FramePageInOut, 0, 9000, 0, 4275, 4245);
  In(W::FramePar, 35, W::FramePageInOut, 0, 9000, 0, 4275, 4245);
  In(W::FramePar, 34, W::FramePageInOut, 0, 13320, 0, 2400, 4245);
  // Frames 12 and 13 share the place at 3630 inside FramePar 4, so at most one of them should
  // show; the design starts with 12.
  In(W::FramePar, 12, W::FramePar, 4, 0, 3630, 4275, 585);
  In(W::FramePar, 11, W::FramePar, 4, 0, 2430, 4275, 585);
  In(W::FramePar, 13, W::FramePar, 4, 0, 3630, 4275, 615);
  m[{W::FramePar, 11}].visible = false;
  m[{W::FramePar, 13}].visible = false;
  In(W::UCBtnInpEqByp, 2, W::FramePar, 12, 3390, 150, 795, 285);
  In(W::UCBtnInpEqByp, 3, W::FramePar, 11, 3390, 150, 795, 285);
  In(W::UCBtnFirByp, 2, W::FramePar, 13, 3390, 150, 795, 285);
  for (int k = 3; k < 6; ++k)
    In(W::LabelinpFIrInfoIn, k, W::FramePar, 13, 1380, 600 + 330 * (k - 3), 2805, 195);
  for (int k = 0; k < 2; ++k) In(W::UCComboEqMode, k, W::FramePageInOut, k, 60, 60, 2400, 285);
  // A/B EQ memories: Frame3 in the top row of the input EQ panel, Frame4 in the OUT MODE
  // frame over the output EQ. COMPARE stands left of them; LOAD and SAVE over their A and
  // B buttons.
  In(W::Frame3, 0, W::FramePageInOut, 1, 6420, 0, 2460, 480);
  In(W::Frame4, 0, W::FramePar, 18, 3300, 0, 2460, 510);
  struct Memories {
    W frame;
    int compare, load, save, first;
    double buttonTop;
  };
  // Frame4's label numbers run downwards: compare 9, load 8, save 7. Its buttons are 2 and 3, so
  // for k = 1 UCBtnLoadEq 3 goes to 1380 and UCBtnSaveEq 3 to 2160, both at Top 225. EqMemoryOf in
  // the channel edits counts the buttons the same way.
  for (const Memories& mem : {Memories{W::Frame3, 4, 5, 6, 0, 210}, Memories{W::Frame4, 9, 8, 7, 2, 225}}) {
    In(W::LabelEqTitle, mem.compare, mem.frame, 0, 60, mem.buttonTop + 30, 900, 195);
    In(W::LabelEqTitle, mem.load, mem.frame, 0, 1020, 0, 615, 195);
    In(W::LabelEqTitle, mem.save, mem.frame, 0, 1800, 0, 615, 195);
    for (int k = 0; k < 2; ++k) {
      In(W::UCBtnLoadEq, mem.first + k, mem.frame, 0, 1020 + 360 * k, mem.buttonTop, 255, 255);
      In(W::UCBtnSaveEq, mem.first + k, mem.frame, 0, 1800 + 360 * k, mem.buttonTop, 255, 255);
    }
  }
  In(W::UCUpDownDlyA, 0, W::FramePar, 10, 90, 300, 1125, 285);
  for (int d = 0; d < 2; ++d) In(W::UCBtnDelayUnit, d, W::FramePar, 10, 1350 + 510 * d, 300, 465, 285);
}

// Input EQ panel (FramePageInOut(1)), as designed: mode 0 of the plug-in models.
void Builder::InputEqPanel() {
  // The last of the 31 strips starts at 17730 and ends at 18270, inside the panel's 18570.
  for (int i = 0; i < 31; ++i) In(W::FramePEQInp, i, W::FramePageInOut, 1, 630 + 570 * i, 780, 540, 3345);
  In(W::ShapeParEq, 0, W::FramePageInOut, 1, 0, 480, 18570, 3765);
  // Index 1 of the shape, title, bypass, flat, save and load controls is a second set that starts
  // hidden; its buttons stand 240 to the right of the first set's.
  In(W::ShapeParEq, 1, W::FramePageInOut, 1, 13995, 480, 4575, 3765).visible = false;
  In(W::LabelEqTitle, 0, W::FramePageInOut, 1, 60, 540, 1725, 195);
  In(W::LabelEqTitle, 1, W::FramePageInOut, 1, 0, 480, 1725, 195).visible = false;
  In(W::UCBtnInpEqByp, 0, W::FramePageInOut, 1, 17505, 510, 795, 285);
  In(W::UCBtnInpEqFlat, 0, W::FramePageInOut, 1, 16650, 510, 795, 285);
  In(W::ImageSaveEQ, 0, W::FramePageInOut, 1, 16155, 480, 375, 330);
  In(W::ImageLoadEQ, 0, W::FramePageInOut, 1, 15630, 480, 405, 330);
  In(W::UCBtnInpEqByp, 1, W::FramePageInOut, 1, 17745, 510, 795, 285).visible = false;
  In(W::UCBtnInpEqFlat, 1, W::FramePageInOut, 1, 16890, 510, 795, 285).visible = false;
  In(W::ImageSaveEQ, 1, W::FramePageInOut, 1, 16395, 480, 375, 330).visible = false;
  In(W::ImageLoadEQ, 1, W::FramePageInOut, 1, 15870, 480, 405, 330).visible = false;
  // Row captions beside the rows of the band strips (band frames at Top 780).
  const double rowTops[8] = {810, 1080, 2325, 2790, 3600, 1275, 2550, 3045};
  // Paired with rowTops by position: five names, then three units. A unit stands under its name,
  // as [dB] at 1275 under Gain at 1080, which is why the tops do not simply rise.
  const char* const rowCaptions[8] = {"Type", "Gain", "Freq", "Q", "Enable", "[dB]", "[Hz]", "BW [Oct]"};
  for (int k = 0; k < 8; ++k) {
    In(W::LabelPEQFix, 8 + k, W::FramePageInOut, 1, 0, rowTops[k], 630, 195).caption = rowCaptions[k];
    ControlState& t = In(W::LabelPEQFix, 16 + k, W::FramePageInOut, 1, 13995, rowTops[k], 630, 195);
    t.caption = rowCaptions[k];
    t.visible = false;
  }
  // Lies over the last band strips, from 15585 to the panel's right edge at 18570, so it starts
  // hidden.
  In(W::FrameInpFIR, 0, W::FramePageInOut, 1, 15585, 480, 2985, 3765).visible = false;
  In(W::UCBtnFirByp, 0, W::FrameInpFIR, 0, 90, 600, 795, 285);
  for (int k = 0; k < 3; ++k)
    In(W::LabelinpFIrInfoIn, k, W::FrameInpFIR, 0, 90, 1200 + 390 * k, 2805, 195);
}

// Routing page (FramePage(2)): block strips.
void Builder::RoutingBlocks() {
  In(W::FrameParBlock, 0, W::FramePage, 2, 0, 0, 18570, 4515);
  const double inTops[] = {420, 1605, 2790, 3990};
  for (int i = 0; i < 4; ++i) {
    In(W::UCBlockInp, i, W::FrameParBlock, 0, i == 3 ? 540 : 510, inTops[i], 7155, 375);
    // Centres the 240-high label on the 375-high block: half the block is 187.5 and half the label
    // 120, so label 0 is at 487.5.
    In(W::Label200, i, W::FrameParBlock, 0, 210, inTops[i] + 187.5 - 120, 240, 240).caption = QString(QChar('A' + i));
  }
  for (int j = 0; j < 8; ++j) {
    In(W::UCBlockOut, j, W::FrameParBlock, 0, 9255, 420 + 510 * j, 7215, 375);
    // No 420 is added, unlike the block's own top, because PicRoutInOut 2 itself starts at 420.
    // The label of output 2 is at 1020 + 52.5 = 1072.5.
    In(W::Label200, 4 + j, W::PicRoutInOut, 2, 960, 510 * j + 180 - 127.5, 675, 255);
  }
  In(W::PicRoutInOut, 1, W::FrameParBlock, 0, 7665, 420, 1590, 3945);
  In(W::PicRoutInOut, 2, W::FrameParBlock, 0, 16470, 420, 1725, 4065);
  const double markLefts[] = {510, 6200, 6970, 9195, 12410, 15585};
  const char* const marks[] = {"BG", "BC", "AC", "BG", "BC", "AP"};
  for (int k = 0; k < 6; ++k) {
    ControlState& mark = In(W::Label17, k, W::FrameParBlock, 0, markLefts[k], 30, 225, 195);
    mark.colour = 0x808080;
    mark.caption = marks[k];
    Line(W::Line17, k, W::FrameParBlock, 0, markLefts[k] + 112.5, markLefts[k] + 112.5, 240, 480)
        .colour = 0x808080;
  }
}

// Routing page: the two matrices (as designed, the 4x8 layout).
void Builder::RoutingMatrices() {
  In(W::FrameRout, 0, W::FramePage, 2, 0, 4560, 9285, 4185);
  In(W::FrameRout, 1, W::FramePage, 2, 9330, 4560, 9255, 4185);
  In(W::FrameRoutCover, 0, W::FramePage, 2, 0, 4560, 18570, 4185).visible = false;
  In(W::Label10, 13, W::FrameRout, 0, 90, 30, 4500, 195);
  In(W::Label10, 47, W::FrameRout, 1, 90, 30, 4500, 195);
  In(W::LabelMix, 13, W::FrameRout, 0, 90, 330, 600, 195);
  In(W::LabelMix, 0, W::FrameRout, 1, 90, 330, 600, 195);
  // The cell number is output times 4 plus input, the count that RoutByte in the channel edits
  // takes apart. Cell 13 is output 3, input 1, at 3330 across and 2040 down.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i)
      In(W::UCRoutOut, j * 4 + i, W::FrameRout, 0, 810 * j + 900, 420 * i + 1620, 675, 345);
  // Of the 64 cells, the 32 whose row and column lie in the same half of the outputs are visible.
  // Cell 42, column 5 and row 2, is hidden; cell 45, column 5 and row 5, is visible.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      In(W::UCRoutOutOut, j * 8 + i, W::FrameRout, 1, 810 * j + 900, 420 * i + 780, 675, 345)
          .visible = (i < 4) == (j < 4);
  for (int i = 0; i < 4; ++i) {
    Line(W::LineInsOut, i, W::FrameRout, 0, 780, 6570, 420 * i + 1785, 420 * i + 1785);
    In(W::LabelRoutIn, i, W::FrameRout, 0, 0, 420 * i + 1680, 705, 195);
  }
  for (int j = 0; j < 8; ++j) {
    Line(W::LineInsOut, 4 + j, W::FrameRout, 0, 810 * j + 1230, 810 * j + 1230, 600, 2880);
    In(W::LabelRoutIn, 4 + j, W::FrameRout, 0, 810 * j + 900, 360, 705, 195);
  }
  for (int i = 0; i < 8; ++i) {
    // The lines end with the visible cells: rows 0..3 stop at 3330, the left edge of column 3, and
    // columns 0..3 stop at 2200, within row 3.
    Line(W::LineOutOut, i, W::FrameRout, 1, 780, i < 4 ? 3330 : 6570, 420 * i + 945, 420 * i + 945);
    In(W::LabelOutOut, i, W::FrameRout, 1, 0, 420 * i + 840, 705, 195);
    Line(W::LineOutOut, 8 + i, W::FrameRout, 1, 810 * i + 1230, 810 * i + 1230, 600,
           i < 4 ? 2200 : 3960);
    In(W::LabelOutOut, 8 + i, W::FrameRout, 1, 810 * i + 900, 360, 705, 195);
  }
}

// Clears first, so nothing from an earlier state survives. The covers are hidden last because
// placing a control resets its visible flag, and because the map lookup would add an empty entry
// for a number not yet placed.
void BuildDesign(std::map<ControlKey, ControlState>& m) {
  m.clear();
  Builder b{m};
  b.TopBar();
  b.StatusStrip();
  b.LevelsPage();
  b.ChannelBlocks();
  b.OutputPage();
  b.InputStrip();
  b.InputEqPanel();
  b.RoutingBlocks();
  b.RoutingMatrices();

  // Covers start hidden.
  for (int n : {22, 27, 28, 29, 30, 31, 32, 33, 35}) m[{W::FramePar, n}].visible = false;
}

}  // namespace

DesignForm::DesignForm() { Reset(); }

// Layout, records and counters go back together, so a caller can count from a known start.
// Building writes the map directly and adds nothing to changes.
void DesignForm::Reset() {
  BuildDesign(controls_);
  unknown_.clear();
  shownBlocks.clear();
  shownEq.clear();
  latency.clear();
  repaints.clear();
  fronts.clear();
  changes = 0;
  zCounter_ = 0;
}

// Reading an unknown key does not create a control: the key is noted in unknown_ and the scratch
// state is returned, so callers get a valid reference either way.
const ControlState& DesignForm::Get(W w, int index) const {
  auto it = controls_.find({w, index});
  if (it == controls_.end()) {
    unknown_.insert({w, index});
    return scratch_;
  }
  return it->second;
}

// The scratch state is reset for each unknown key, so one stray write does not carry into the
// next, and the layout map stays as it was.
ControlState& DesignForm::Mut(W w, int index) {
  auto it = controls_.find({w, index});
  if (it == controls_.end()) {
    unknown_.insert({w, index});
    scratch_ = ControlState{};
    return scratch_;
  }
  return it->second;
}

const ControlState& DesignForm::State(W w, int index) const { return Get(w, index); }

template <typename T>
void DesignForm::Write(W w, int index, T ControlState::*field, T value) {
  // The member pointer lets one function serve numbers, flags and texts. Writing an equal value
  // counts nothing, and doubles are compared exactly. A write to an unknown key lands in the
  // scratch state but still raises changes when it differs from the default.
  ControlState& s = Mut(w, index);
  if (!(s.*field == value)) {
    s.*field = value;
    ++s.writes;
    ++changes;
  }
}

double DesignForm::Left(W w, int i) const { return Get(w, i).left; }
double DesignForm::Top(W w, int i) const { return Get(w, i).top; }
double DesignForm::Width(W w, int i) const { return Get(w, i).width; }
double DesignForm::Height(W w, int i) const { return Get(w, i).height; }
void DesignForm::SetLeft(W w, int i, double v) { Write(w, i, &ControlState::left, v); }
void DesignForm::SetTop(W w, int i, double v) { Write(w, i, &ControlState::top, v); }
void DesignForm::SetWidth(W w, int i, double v) { Write(w, i, &ControlState::width, v); }
void DesignForm::SetHeight(W w, int i, double v) { Write(w, i, &ControlState::height, v); }
bool DesignForm::Visible(W w, int i) const { return Get(w, i).visible; }
void DesignForm::SetVisible(W w, int i, bool v) { Write(w, i, &ControlState::visible, v); }
bool DesignForm::Enabled(W w, int i) const { return Get(w, i).enabled; }
void DesignForm::SetEnabled(W w, int i, bool v) { Write(w, i, &ControlState::enabled, v); }

void DesignForm::BringToFront(W w, int i) {
  // The counter only rises between resets, so the latest call has the highest z: 1 for the first,
  // 2 for the next. Raising does not count in changes.
  Mut(w, i).z = ++zCounter_;
  fronts.push_back({w, i});
}

void DesignForm::Repaint(W w, int i) {
  Get(w, i);
  repaints.push_back({w, i});
}

LineEnds DesignForm::Line(W w, int i) const { return Get(w, i).line; }

void DesignForm::SetLine(W w, int i, const LineEnds& e) {
  ControlState& s = Mut(w, i);
  // Compared end by end here instead of through Write; moving several ends at once counts as one
  // change.
  if (s.line.X1 != e.X1 || s.line.X2 != e.X2 || s.line.Y1 != e.Y1 || s.line.Y2 != e.Y2) {
    s.line = e;
    ++s.writes;
    ++changes;
  }
}

std::int32_t DesignForm::Colour(W w, int i) const { return Get(w, i).colour; }
void DesignForm::SetColour(W w, int i, std::int32_t c) { Write(w, i, &ControlState::colour, c); }
QString DesignForm::Caption(W w, int i) const { return Get(w, i).caption; }
void DesignForm::SetCaption(W w, int i, const QString& t) { Write(w, i, &ControlState::caption, t); }

void DesignForm::SetButtonStatus(W w, int i, int status, const QString& caption) {
  Write(w, i, &ControlState::status, status);
  Write(w, i, &ControlState::statusCaption, caption);
}

void DesignForm::SetButtonEnabled(W w, int i, bool on) {
  Write(w, i, &ControlState::buttonEnabled, on);
}

bool DesignForm::ButtonEnabled(W w, int i) const { return Get(w, i).buttonEnabled; }

// Three separate writes, so new limits with the same value count two changes. The value is not
// checked against lo and hi.
void DesignForm::SetRange(W w, int i, int lo, int hi, int value) {
  Write(w, i, &ControlState::rangeMin, lo);
  Write(w, i, &ControlState::rangeMax, hi);
  Write(w, i, &ControlState::rangeValue, value);
}

void DesignForm::SetBlockCaption(W w, int i, const QString& caption, std::int32_t bgr) {
  Write(w, i, &ControlState::caption, caption);
  Write(w, i, &ControlState::blockColour, bgr);
}

void DesignForm::ShowBlock(int index, int block, bool visible) {
  // Called only to note an unknown output block; the block number is not checked. kAllBlocks is
  // unfolded into entries 0..7, so a later call for one block can override just that entry.
  Get(W::UCBlockOut, index);
  if (block == kAllBlocks) {
    for (int k = 0; k < 8; ++k) shownBlocks[{index, k}] = visible;
  } else {
    shownBlocks[{index, block}] = visible;
  }
}

void DesignForm::ShowHideEq(int index, bool visible) {
  Get(W::UCBlockInp, index);
  shownEq[index] = visible;
}

// Keeps the latest text and link state per cell. The cell is not looked up as a control, so
// nothing is noted as unknown.
void DesignForm::SetLatency(int cell, const QString& text, bool linked) {
  latency[cell] = {text, linked};
}

}  // namespace editor
