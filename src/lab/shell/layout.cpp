/*
 * Stacks the collapsible panels of pages 1 to 3 in scrollable columns and fits the page frame and
 * its plots to the window. ColumnOfPage turns a page number into a row of control names and state
 * pointers, so the same helpers serve the three columns. LayoutColumn and plotResize call each
 * other: the column sets the page's width, the plots start beside it, and the page's height
 * decides whether the column scrolls. At start-up the panel width comes first, then the records,
 * then the column layout.
 */
#include "lab/shell/layout.h"

#include <cmath>

#include "lab/shell/hooks.h"
#include "lab/shell/texts.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace lab {

namespace {

// Row order matters, since ColumnOfPage takes page - 1 as the index. The number after the records
// pointer is the last valid panel index, so 2 means three panels.
const PanelColumn kColumns[3] = {
    {1, "FrameParamMis", "ShapeParamMis", "LabelParamTiltleMis", "ImageWinOpenMis",
     "FrameParamFixMis", "FrameParamMobileMis", "UCvScrollMis", "FrameVerticalMis",
     "UCPictureVerticalMis", "ShapeExternalMis", ParamPanelsMis.data(), 2, &PanelScrollActiveMis,
     &SelectedSectionMis},
    {2, "FrameParam", "ShapeParam", "LabelParamTiltle", "ImageWinOpen", "FrameParamFix",
     "FrameParamMobile", "UCvScroll1", "FrameVertical", "UCPictureVertical", "ShapeExternal",
     ParamPanels.data(), 5, &ParamScrollShown, &OpenParamPanel},
    {3, "FrameParamListen", "ShapeParamListen", "LabelParamTiltleListen", "ImageWinOpenListen",
     "FrameParamFixListen", "FrameParamMobileListen", "UCvScrollListen", "FrameVerticalListen",
     "UCPictureVerticalListen", "ShapeExternalListen", ParamPanelsListen.data(), 1,
     &PanelScrollActiveListen, &SelectedSectionListen},
};

float Gt(LabForm& f, Ctl c, Prop p) { return f.Get(c, p); }

// Needs the panel above to have its final Top and Height, so a column is placed in ascending
// order. The index isn't checked here; a caller must keep it within 0 to last.
void PlacePanel(LabForm& f, const PanelColumn& col, int b) {
  const Ctl panel{col.panel, b}, title{col.title, b}, image{col.openImage, b}, shape{col.shape, b};
  Put(f, panel, Prop::Width, Gt(f, {col.mobile}, Prop::Width));
  Put(f, title, Prop::Top, 15);
  Put(f, title, Prop::Left, 15);
  Put(f, title, Prop::Width, Gt(f, panel, Prop::Width) - 60);
  Put(f, image, Prop::Top, 30);
  // Lines up the right edges of picture and title: a title of 3000 at Left 15 and a picture of 300
  // give Left 2715, both ending at 3015.
  Put(f, image, Prop::Left, Gt(f, title, Prop::Width) - Gt(f, image, Prop::Width) + 15);
  Put(f, shape, Prop::Width, Gt(f, panel, Prop::Width));
  const ParamPanelRecord& r = col.records[b];
  Put(f, panel, Prop::Height, r.State == 1 ? r.OpenHeight : r.ClosedHeight);
  Put(f, shape, Prop::Height, Gt(f, panel, Prop::Height));
  Put(f, shape, Prop::Top, 0);
  if (b == 0) {
    Put(f, panel, Prop::Top, 0);
  } else {
    const Ctl above{col.panel, b - 1};
    Put(f, panel, Prop::Top, Gt(f, above, Prop::Top) + Gt(f, above, Prop::Height) + 30);
  }
}

void PlaceAll(LabForm& f, const PanelColumn& col) {
  for (int b = 0; b <= col.last; ++b) PlacePanel(f, col, b);
}

void SelectPicture(LabForm& f, const PanelColumn& col, std::int16_t index) {
  *col.selected = index;
  for (int i = 0; i <= col.last; ++i) f.SelectPic({col.picture, i}, i == index);
}

// Decides from the stacked heights whether the column scrolls, then sets the page's width to suit.
// The stored scroll flag tells a change from a repeat, so plotResize is called only when the bar
// comes or goes.
void LayoutColumn(LabForm& f, const PanelColumn& col) {
  PlaceAll(f, col);
  const Ctl mobile{col.mobile}, fix{col.fix}, scroll{col.scroll}, strip{col.strip},
      outline{col.outline}, page{"FramePages", col.page};
  const Ctl lastPanel{col.panel, col.last};
  // The last panel's bottom plus 30 is the full column height: six closed panels of 240 with gaps
  // of 30 put the last at 1350, so the frame gets 1620.
  Put(f, mobile, Prop::Height, Gt(f, lastPanel, Prop::Top) + Gt(f, lastPanel, Prop::Height) + 30);
  bool changed = false;
  float w;
  if (Gt(f, mobile, Prop::Height) > Gt(f, fix, Prop::Height)) {
    if (!*col.scrollActive) {
      *col.scrollActive = true;
      PlaceAll(f, col);
      Show(f, scroll, true);
      changed = true;
    }
    // One step per 120 twips of overflow, part steps dropped: 2500 gives 20. The offset below
    // moves 135 a step, so the last position lies past the plain overflow, here at 2700.
    const auto m = std::int32_t(std::floor((Gt(f, mobile, Prop::Height) - Gt(f, fix, Prop::Height)) / 120.0f));
    if (f.ScrollMax(scroll) != m) f.SetScrollMax(scroll, m);
    if (m < f.ScrollValue(scroll)) f.SetScrollValue(scroll, m);
    Put(f, outline, Prop::Width, Gt(f, scroll, Prop::Width) + Gt(f, fix, Prop::Width) + 100);
    f.BringToFront(scroll);
    Show(f, strip, true);
    f.BringToFront(strip);
    w = Gt(f, strip, Prop::Width);
  } else {
    if (*col.scrollActive) {
      *col.scrollActive = false;
      PlaceAll(f, col);
      // The offset further down is read from the bar, so it must go back to 0 or a column that now
      // fits would stay shifted upwards.
      if (f.ScrollValue(scroll) != 0) f.SetScrollValue(scroll, 0);
      Show(f, scroll, false);
      changed = true;
    }
    Show(f, strip, false);
    w = 60;
    Put(f, outline, Prop::Width, Gt(f, fix, Prop::Width) + 60);
  }
  Put(f, mobile, Prop::Top, float(f.ScrollValue(scroll)) * -135.0f);
  Put(f, outline, Prop::Left, w + 30);
  Put(f, fix, Prop::Left, w + 60);
  Put(f, scroll, Prop::Left, Gt(f, fix, Prop::Left) + Gt(f, fix, Prop::Width) + 30);
  Put(f, outline, Prop::Height, Gt(f, page, Prop::Height));
  Put(f, page, Prop::Width, Gt(f, outline, Prop::Width) + (*col.scrollActive ? 240 : 90));
  // The page's width has just changed and the plots start at its right edge, so they must be laid
  // out again. The flag was switched above, so the nested pass finds it settled and doesn't call
  // back while the heights lead to the same choice.
  if (changed) plotResize(f);
  if (*col.scrollActive) {
    // Selects the picture of the first open panel whose top is at or below the visible edge: at
    // value 4 the edge is 540, so with open panels at 0 and 1200 the second one wins. If none
    // qualifies, the selection stays.
    const float visibleTop = -Gt(f, mobile, Prop::Top);
    for (int b = 0; b <= col.last; ++b) {
      if (col.records[b].State == 1 && Gt(f, {col.panel, b}, Prop::Top) >= visibleTop) {
        SelectPicture(f, col, std::int16_t(b));
        break;
      }
    }
  }
}

// Records the panel's data and sets what doesn't depend on its neighbours; Top, Width and Height
// follow from a later LayoutColumn. An index outside the column is ignored.
void Setup(LabForm& f, const PanelColumn& col, std::int16_t i, std::int16_t state, bool visible,
           float width, float closedHeight, float openHeight, float left, const QString& title) {
  if (i < 0 || i > col.last) return;
  col.records[i] = {width, closedHeight, openHeight, left, state, visible, title};
  Put(f, {col.panel, i}, Prop::Left, left);
  Put(f, {col.shape, i}, Prop::Left, 0);
  Put(f, {col.shape, i}, Prop::Top, 0);
  f.SetCaption({col.title, i}, title);
  Show(f, {col.panel, i}, visible);
}

// Opens the panel and re-stacks the column before the scroll step, because both its Top and the
// scroll flag may change when it opens.
void Reveal(LabForm& f, const PanelColumn& col, std::int16_t index, bool targetRestack) {
  if (index < 0 || index > col.last) return;
  ParamPanelRecord& r = col.records[index];
  if (r.State != 1) {
    r.State = 1;
    f.ShowOpenPicture({col.openImage, index}, true);
    if (targetRestack && index == 2 && Hooks.LayoutTargetPanel)
      Hooks.LayoutTargetPanel();
    else
      LayoutColumn(f, col);
  }
  if (!*col.scrollActive) return;
  const Ctl scroll{col.scroll};
  const float top = Gt(f, {col.panel, index}, Prop::Top);
  const std::int32_t max = f.ScrollMax(scroll);
  std::int32_t v = 0;
  // Steps up from 0 to the last position that doesn't hide the panel's top, or to the bar's
  // maximum: a top of 1000 stops at 7, since 7 * 135 is 945 and 8 * 135 is 1080.
  f.SetScrollValue(scroll, v);
  while (v < max && float(v + 1) * 135.0f <= top) f.SetScrollValue(scroll, ++v);
  Put(f, {col.mobile}, Prop::Top, float(v) * -135.0f);
}

}  // namespace

// Clamps instead of failing, so page 0 gets the first column and a page above 3 the last.
const PanelColumn& ColumnOfPage(int page) { return kColumns[page < 1 ? 0 : page > 3 ? 2 : page - 1]; }

// Hands out the very pointers held in kPlotFamilies, because plotResize compares the names by
// address and not by text.
const char* PlotFamilyName(int page) {
  switch (page) {
    case 1: return kPlotFamilies[0];
    case 2: return kPlotFamilies[1];
    case 3: return ShowVerifyPlots != 0 ? kPlotFamilies[3] : kPlotFamilies[2];
    default: return nullptr;
  }
}

std::int16_t PlotCountForLayout() {
  const std::int16_t n = ViewState.PlotCountIndex;
  return n >= 0 && n <= 2 ? n : std::int16_t(2);
}

// 1 - State flips the panel, which relies on State being 0 or 1. The new state must be stored
// before the layout, as PlacePanel reads it to choose the height.
void TogglePanel(LabForm& f, int page, std::int16_t index) {
  const PanelColumn& col = ColumnOfPage(page);
  if (index < 0 || index > col.last) return;
  ParamPanelRecord& r = col.records[index];
  r.State = std::int16_t(1 - r.State);
  f.ShowOpenPicture({col.openImage, index}, r.State == 1);
  // The smoothing panel's toggle re-stacks the Target panel first, as the editor has it.
  if (page == 2 && index == 2 && Hooks.LayoutTargetPanel)
    Hooks.LayoutTargetPanel();
  else
    LayoutColumn(f, col);
}

void ColumnScrollValueChanged(LabForm& f, int page, std::int32_t value) {
  const PanelColumn& col = ColumnOfPage(page);
  if (f.ScrollValue({col.scroll}) != value) f.SetScrollValue({col.scroll}, value);
  LayoutColumn(f, col);
}

void ColumnScrollDragged(LabForm& f, int page) { LayoutColumn(f, ColumnOfPage(page)); }

void SectionPictureClicked(LabForm& f, int page, std::int16_t index) {
  const PanelColumn& col = ColumnOfPage(page);
  SelectPicture(f, col, index);
  if (page == 2) RevealParamPanel(f, index);
  if (page == 3) RevealListenPanel(f, index);
  // Revealing runs a layout that may select another open panel, for instance when the bar can't
  // scroll far enough to bring the clicked one to the top, so the click's choice is set again.
  SelectPicture(f, col, index);
}

namespace {

// The tables need one entry per panel of their column: 3, 6 and 2 entries match the last indices
// 2, 5 and 1 in kColumns.
const StartPanel kStartMis[3] = {{"StrAsioFrame_0", "StrIRTitleFrame_0", 3030},
                                 {"StrIRTitleFrame_1", "StrIRTitleFrame_1", 1080},
                                 {"StrIMPORTIRuc", "StrIRTitleFrame_2", 1170}};
const StartPanel kStartZov[6] = {{"StrDEVICE", "StrIRTitleFrame_4", 2040}, {"StrIRWINuc", "StrIRTitleFrame_5", 2640},
                                 {"StrSMOOTHuc", "StrSMOOTHING", 3520},    {"StrTARGET", "StrTARGET", 4845},
                                 {"StrAEQ", "StrAEQ", 9705},               {"StrIRTitleFrame_6", "StrIRTitleFrame_6", 2745}};
const StartPanel kStartListen[2] = {{"StrAsioFrame_0", "StrIRTitleFrame_0", 3030},
                                    {"StrIRTitleFrame_3", "StrIRTitleFrame_3", 1620}};

QString Text(const char* key) { return GetLangText(QString::fromLatin1(key)); }

}  // namespace

std::span<const StartPanel> StartPanelsOfPage(int page) {
  switch (page) {
    case 1: return kStartMis;
    case 2: return kStartZov;
    case 3: return kStartListen;
    default: return {};
  }
}

// Must run before StartPanelRecords, which copies ParamPanelWidth into the records, and before a
// column layout, which takes the panel width from the mobile frame.
void StartPanelWidths(LabForm& f) {
  ParamPanelWidth = f.Get({"FrameParamFix"}, Prop::Width);
  for (const PanelColumn& col : kColumns) Put(f, {col.mobile}, Prop::Width, ParamPanelWidth);
}

void StartSectionPictures(LabForm& f, int page) {
  const PanelColumn& col = ColumnOfPage(page);
  const auto panels = StartPanelsOfPage(page);
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const Ctl pic{col.picture, int(k)};
    f.SetCaption(pic, Text(panels[k].caption));
    f.SelectPic(pic, false);
  }
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const Ctl pic{col.picture, int(k)}, above{col.picture, int(k) - 1};
    Put(f, pic, Prop::Top, k == 0 ? 0 : f.Get(above, Prop::Top) + f.Get(above, Prop::Height));
  }
}

void StartPanelRecords(LabForm& f, int page) {
  const PanelColumn& col = ColumnOfPage(page);
  const auto panels = StartPanelsOfPage(page);
  // The ZOV page starts with every panel closed, the other two with every panel open.
  const std::int16_t state = page == 2 ? 0 : 1;
  for (std::size_t k = 0; k < panels.size(); ++k)
    Setup(f, col, std::int16_t(k), state, true, ParamPanelWidth, 240, panels[k].openHeight, 0, Text(panels[k].title));
  if (page == 2) LoadPictureVertical(f, 255);
  if (page == 3) hook::Need(Hooks.LayoutSessionPanel)();
}

void FinishStartColumn(LabForm& f, int page) {
  const PanelColumn& col = ColumnOfPage(page);
  LayoutColumn(f, col);
  for (int k = 0; k <= col.last; ++k) {
    // The title goes first, so the open/close picture raised after it ends up on top of the title
    // it overlaps.
    f.BringToFront({col.title, k});
    f.BringToFront({col.openImage, k});
  }
}

void SetupStartPanels(LabForm& f) {
  StartPanelWidths(f);
  for (const char* bar : {"UCvScroll1", "UCvScrollMis"}) {
    f.SetScrollMax({bar}, 100);
    f.SetScrollValue({bar}, 0);
  }
  for (int page : {2, 1, 3}) StartSectionPictures(f, page);
  ParamScrollShown = true;
  for (int page : {2, 1, 3}) {
    StartPanelRecords(f, page);
    FinishStartColumn(f, page);
  }
}

}  // namespace lab

using namespace lab;

// Works through tool bar, plots and page frame, with the column last, since LayoutColumn compares
// its height with the frame set here. Page 0 has no column and returns early; a page outside 0 to
// 3 gets just the tool bar.
void plotResize(LabForm& f) {
  // 1. The right-hand group of the tool bar, on every call.
  const float b = (f.WindowWidth() - f.ScaleWidth()) / 2;
  f.SetVisible({"Image3"}, false);
  const Ctl proc{"ImageProcessing"}, v2{"ImagePlotView", 2}, v1{"ImagePlotView", 1},
      v0{"ImagePlotView", 0}, up{"ImageBtn", 2}, session{"FrameSession"};
  auto W = [&](Ctl c) { return f.Get(c, Prop::Width); };
  auto L = [&](Ctl c) { return f.Get(c, Prop::Left); };
  f.Set(proc, Prop::Left, W({"FrameToolBar"}) - W(proc) - 240 - b);
  f.Set(v2, Prop::Left, L(proc) - W(v2) - 260);
  f.Set(v1, Prop::Left, L(v2) - W(v1) - 45);
  f.Set(v0, Prop::Left, L(v1) - W(v0) - 45);
  f.Set(up, Prop::Left, L(v0) - W(up) - 180);
  f.Set(session, Prop::Left, L(up) - W(session) - 60);

  const int page = WizardPage;
  if (page == 0) {
    float H = f.WindowHeight() - f.Get({"UCPlot1", 0}, Prop::Top);
    for (const char* fam : kPlotFamilies)
      for (int i = 0; i < 3; ++i) Show(f, {fam, i}, false);
    if (H < 9390) H = 9390;
    const Ctl frame{"FramePages", 0};
    Put(f, frame, Prop::Height, H);
    Put(f, frame, Prop::Width, W({"FrameToolBar"}));
    Put(f, {"LabelTitle"}, Prop::Width, W(frame));
    float R = f.Get(frame, Prop::Height);
    if (CurrentAeqMode() == 1 && R <= 10400) R = 10400;
    const Ctl note{"Label2", 3};
    f.Set(note, Prop::Top, R - f.Get(note, Prop::Height) - 600);
    return;
  }
  if (page < 1 || page > 3) return;

  const PanelColumn& col = ColumnOfPage(page);
  const Ctl P{"FramePages", page};
  if (page == 3) hook::Need(Hooks.LayoutSessionPanel)();
  const float left = L(P) + W(P) + 60;
  if (page == 3) {
    Put(f, {"UCPlotListen1", 0}, Prop::Left, left);
    Put(f, {"UCPlotVerify1", 0}, Prop::Left, L({"UCPlotListen1", 0}));
  } else {
    Put(f, {PlotFamilyName(page), 0}, Prop::Left, left);
  }
  const char* fam = PlotFamilyName(page);
  for (const char* other : kPlotFamilies) {
    if (other == fam) continue;
    for (int i = 0; i < 3; ++i) Show(f, {other, i}, false);
  }
  const Ctl F0{fam, 0}, F1{fam, 1}, F2{fam, 2};
  float Wf = f.WindowWidth() - L(F0);
  float Hf = f.WindowHeight() - f.Get(F0, Prop::Top);
  if (Wf < 14040) Wf = 14040;
  if (Hf < 9390) Hf = 9390;
  const int n = PlotCountForLayout();
  Show(f, F0, true);
  Show(f, F1, n >= 1);
  Show(f, F2, n >= 2);
  // The stack comes out at Hf - 600 for one, two or three plots once the gaps of 60 are counted:
  // with Hf 9390 that is 8790, 2 * 4365 + 60 or 3 * 2890 + 120.
  const float h = n == 0 ? Hf - 600 : n == 1 ? Hf / 2 - 330 : Hf / 3 - 240;
  Put(f, F0, Prop::Height, h);
  Put(f, F0, Prop::Width, Wf - 240);
  auto stackBelow = [&](Ctl below, Ctl above) {
    Put(f, below, Prop::Height, f.Get(F0, Prop::Height));
    Put(f, below, Prop::Width, W(F0));
    Put(f, below, Prop::Top, f.Get(above, Prop::Top) + f.Get(above, Prop::Height) + 60);
    Put(f, below, Prop::Left, L(F0));
  };
  if (n >= 1) stackBelow(F1, F0);
  if (n >= 2) stackBelow(F2, F1);
  const Ctl lowest{fam, n};
  const float S = f.Get(lowest, Prop::Top) + f.Get(lowest, Prop::Height) - f.Get(F0, Prop::Top);
  for (int i = 0; i < 3; ++i) {
    const float top = f.Get({fam, i}, Prop::Top);
    for (const char* other : kPlotFamilies)
      if (other != fam) Put(f, {other, i}, Prop::Top, top);
  }
  Put(f, P, Prop::Height, S);
  const Ctl fix{col.fix}, scroll{col.scroll};
  Put(f, fix, Prop::Top, 30);
  // These heights must be set before LayoutColumn, which scrolls when the column is taller than
  // this frame: a page of 8790 leaves 8715, and the bar gets 8730.
  Put(f, fix, Prop::Height, f.Get(P, Prop::Height) - 75);
  Put(f, scroll, Prop::Height, f.Get(fix, Prop::Height) + 15);
  LayoutColumn(f, col);
}

// The functions from here on bind a page to the shared helpers: plain names serve page 2, those
// with Mis page 1 and those with Listen page 3.
void SetupParamPanel(LabForm& f, std::int16_t index, std::int16_t state, bool visible, float width,
                     float closedHeight, float openHeight, float left, const QString& title) {
  Setup(f, ColumnOfPage(2), index, state, visible, width, closedHeight, openHeight, left, title);
}
void SetupParamPanelMis(LabForm& f, std::int16_t index, std::int16_t state, bool visible, float width,
                        float closedHeight, float openHeight, float left, const QString& title) {
  Setup(f, ColumnOfPage(1), index, state, visible, width, closedHeight, openHeight, left, title);
}
void SetupParamPanelListen(LabForm& f, std::int16_t index, std::int16_t state, bool visible,
                           float width, float closedHeight, float openHeight, float left,
                           const QString& title) {
  Setup(f, ColumnOfPage(3), index, state, visible, width, closedHeight, openHeight, left, title);
}
void PlaceParamPanel(LabForm& f, std::int16_t index) { PlacePanel(f, ColumnOfPage(2), index); }
void PlaceParamPanelMis(LabForm& f, std::int16_t index) { PlacePanel(f, ColumnOfPage(1), index); }
void PlaceParamPanelListen(LabForm& f, std::int16_t index) { PlacePanel(f, ColumnOfPage(3), index); }
void LayoutParamPanels(LabForm& f) { LayoutColumn(f, ColumnOfPage(2)); }
void LayoutParamPanelsMis(LabForm& f) { LayoutColumn(f, ColumnOfPage(1)); }
void LayoutParamPanelsListen(LabForm& f) { LayoutColumn(f, ColumnOfPage(3)); }
void LoadPictureVertical(LabForm& f, std::int16_t index) { SelectPicture(f, ColumnOfPage(2), index); }
void LoadPictureVerticalMis(LabForm& f, std::int16_t index) { SelectPicture(f, ColumnOfPage(1), index); }
void LoadPictureVerticalListen(LabForm& f, std::int16_t index) {
  SelectPicture(f, ColumnOfPage(3), index);
}
void RevealParamPanel(LabForm& f, std::int16_t index) { Reveal(f, ColumnOfPage(2), index, true); }
void RevealListenPanel(LabForm& f, std::int16_t index) { Reveal(f, ColumnOfPage(3), index, false); }
