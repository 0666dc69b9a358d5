/*
 * Gives tests an in-memory window in place of a real one, behind the lab::LabForm interface.
 * AddWindowControls fills a map keyed by control name and index; the interface's calls then look a
 * control up there through At, and the geometry setter snaps and stores the value and adds a line
 * to a shared log, so a test can check both the layout reached and the writes it took. Containers
 * are found by name, so Origin and ScreenRect climb from a control to the window. A control and
 * its containers must be added before they are used.
 */
#pragma once
// The lab window's geometry as a table of controls: places snap to 15 twips like the
// window's pixels, every property write is recorded, screen rectangles follow the chain of
// containers from the window's screen position.

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "lab/shell/form.h"

struct FakeForm : lab::LabForm {
  struct Props {
    // Left, top, width and height in twips, indexed by lab::Prop and relative to the container; an
    // empty parent name means the window itself.
    float v[4] = {0, 0, 0, 0};
    bool visible = true;
    std::string parent;
    int parentIndex = -1;
    QString caption, tip;
    std::int32_t scrollValue = 0, scrollMax = 100;
    bool selected = false, open = false, enabled = true;
    std::int16_t pointer = 0;
    int readoutHides = 0, gridSteps = 0;
  };
  // A std::map keeps its elements in place when others are added, so the references from Add and
  // At stay valid.
  std::map<std::pair<std::string, int>, Props> controls;
  float winWidth = 28065, winHeight = 12270, scaleWidth = 28065;
  double screenLeft = 1500, screenTop = 900;  // the window's client origin on the screen
  std::vector<std::string> writes;
  int checkScrollRestarts = 0;

  Props& At(lab::Ctl c) {
    auto it = controls.find({c.name, c.index});
    // An unknown control throws instead of being created on the spot, so a misspelt name fails the
    // test.
    if (it == controls.end()) throw std::out_of_range(c.name);
    return it->second;
  }
  Props& Add(const char* name, int index, float l, float t, float w, float h, const char* parent = "",
             int parentIndex = -1) {
    // Adding a control twice overwrites its place and parent but keeps its other fields. The
    // numbers are stored as given, without snapping and without a log entry.
    Props& p = controls[{name, index}];
    p.v[0] = l, p.v[1] = t, p.v[2] = w, p.v[3] = h;
    p.parent = parent;
    p.parentIndex = parentIndex;
    return p;
  }
  static std::string Name(lab::Ctl c, const char* what) {
    return std::string(c.name) + (c.index >= 0 ? "(" + std::to_string(c.index) + ")" : "") + "." + what;
  }
  int WritesOf(const std::string& prefix) const {
    int n = 0;
    // Counts entries that begin with the prefix, so FrameParam also counts FrameParamMis(0).Top;
    // give the bracket or the dot to pick one control.
    for (const auto& w : writes) n += w.rfind(prefix, 0) == 0;
    return n;
  }

  float Get(lab::Ctl c, lab::Prop p) override { return At(c).v[int(p)]; }
  void Set(lab::Ctl c, lab::Prop p, float v) override {
    static const char* names[4] = {"Left", "Top", "Width", "Height"};
    // Logged without a look at the old value, so a write that changes nothing still counts.
    writes.push_back(Name(c, names[int(p)]));
    // Rounds to the nearest 15, halves away from zero: 100 becomes 105 and 22.5 becomes 30.
    float snapped = float(std::lround(v / 15.0) * 15);
    // Relies on Width and Height coming after Left and Top in lab::Prop; a negative size turns
    // into 0, while a negative place is kept.
    if (p >= lab::Prop::Width && snapped < 0) snapped = 0;
    At(c).v[int(p)] = snapped;
  }
  float Snap(float v) override { return float(std::lround(v / 15.0) * 15); }
  bool Visible(lab::Ctl c) override { return At(c).visible; }
  void SetVisible(lab::Ctl c, bool v) override {
    writes.push_back(Name(c, "Visible"));
    At(c).visible = v;
  }
  void BringToFront(lab::Ctl c) override { At(c); }
  float WindowWidth() override { return winWidth; }
  float WindowHeight() override { return winHeight; }
  float ScaleWidth() override { return scaleWidth; }
  // Left and top of a control relative to the window's client origin.
  std::pair<double, double> Origin(Props& p) {
    if (p.parent.empty()) return {p.v[0], p.v[1]};
    const auto o = Origin(At({p.parent.c_str(), p.parentIndex}));
    // For GridAEQMagn as added below, the tops add up to 810 + 1080 + 1380 + 1830 = 5100, the two
    // frames at 0 adding nothing.
    return {o.first + p.v[0], o.second + p.v[1]};
  }
  lab::RectTw ScreenRect(lab::Ctl c) override {
    // The control's rectangle on the screen, clipped by every container; edges are the
    // first and last pixel (15 twips).
    Props* p = &At(c);
    const auto o = Origin(*p);
    double l = o.first, t = o.second, r = l + p->v[2] - 15, b = t + p->v[3] - 15;
    for (Props* q = p;;) {
      // Left greater than right marks an empty rectangle. The loop starts with the control itself,
      // so its own visibility counts as well as that of each container.
      if (!q->visible) return {1, 1, 0, 0};
      const auto qo = Origin(*q);
      l = std::max(l, qo.first), t = std::max(t, qo.second);
      r = std::min(r, qo.first + q->v[2] - 15), b = std::min(b, qo.second + q->v[3] - 15);
      if (q->parent.empty()) break;
      q = &At({q->parent.c_str(), q->parentIndex});
    }
    if (l > r || t > b) return {1, 1, 0, 0};
    return {l + screenLeft, t + screenTop, r + screenLeft, b + screenTop};
  }
  std::int32_t ScrollValue(lab::Ctl c) override { return At(c).scrollValue; }
  void SetScrollValue(lab::Ctl c, std::int32_t v) override {
    writes.push_back(Name(c, "ucmValue"));
    At(c).scrollValue = v;
  }
  std::int32_t ScrollMax(lab::Ctl c) override { return At(c).scrollMax; }
  void SetScrollMax(lab::Ctl c, std::int32_t v) override {
    writes.push_back(Name(c, "ucmMax"));
    At(c).scrollMax = v;
  }
  void SelectPic(lab::Ctl c, bool s) override {
    // Unlike Set or SetVisible, this logs a change and not a repeated value.
    if (At(c).selected == s) return;
    writes.push_back(Name(c, "Selected"));
    At(c).selected = s;
  }
  void ShowOpenPicture(lab::Ctl c, bool open) override { At(c).open = open; }
  void SetCaption(lab::Ctl c, const QString& t) override { At(c).caption = t; }
  void SetToolTip(lab::Ctl c, const QString& t) override { At(c).tip = t; }
  bool ButtonEnabled(lab::Ctl c) override { return At(c).enabled; }
  void SetMousePointer(lab::Ctl c, std::int16_t p) override { At(c).pointer = p; }
  void HidePlotReadout(lab::Ctl c) override { ++At(c).readoutHides; }
  void GridScroll(lab::Ctl c, int step) override { At(c).gridSteps += step; }
  void RestartCheckScroll() override { ++checkScrollRestarts; }
};

// The window's controls at their design places (the same containers as the window).
inline void AddWindowControls(FakeForm& f) {
  f.Add("FrameToolBar", -1, 0, 0, 27825, 735);
  f.Add("ImageProcessing", -1, 27210, 120, 480, 480, "FrameToolBar");
  for (int i = 0; i < 3; ++i) f.Add("ImagePlotView", i, 25500 + 540 * i, 120, 495, 495, "FrameToolBar");
  f.Add("ImageBtn", 2, 24810, 120, 495, 495, "FrameToolBar");
  f.Add("FrameSession", -1, 19860, 120, 4245, 495, "FrameToolBar");
  f.Add("Image3", -1, 26100, 210, 1695, 255, "FrameToolBar");
  const float pageWidths[4] = {20325, 4425, 4995, 4395};
  for (int i = 0; i < 4; ++i) f.Add("FramePages", i, 0, 810, pageWidths[i], 12315);
  f.Add("LabelTitle", -1, 90, 90, 27705, 495, "FramePages", 0);
  f.Add("Label2", 3, 270, 9480, 6000, 300, "FramePages", 0);
  const char* families[4] = {"UCPlotMis", "UCPlot1", "UCPlotListen1", "UCPlotVerify1"};
  for (const char* fam : families)
    for (int i = 0; i < 3; ++i) f.Add(fam, i, i == 0 ? 4380 : 4410, i == 0 ? 810 : i == 1 ? 4710 : 8610, 13095, 3855).visible = false;
  struct Col {
    int page, panels;
    const char *strip, *outline, *fix, *mobile, *scroll, *panel, *shape, *title, *image, *picture;
  } cols[3] = {
      {1, 3, "FrameVerticalMis", "ShapeExternalMis", "FrameParamFixMis", "FrameParamMobileMis", "UCvScrollMis",
       "FrameParamMis", "ShapeParamMis", "LabelParamTiltleMis", "ImageWinOpenMis", "UCPictureVerticalMis"},
      {2, 6, "FrameVertical", "ShapeExternal", "FrameParamFix", "FrameParamMobile", "UCvScroll1", "FrameParam",
       "ShapeParam", "LabelParamTiltle", "ImageWinOpen", "UCPictureVertical"},
      {3, 2, "FrameVerticalListen", "ShapeExternalListen", "FrameParamFixListen", "FrameParamMobileListen",
       "UCvScrollListen", "FrameParamListen", "ShapeParamListen", "LabelParamTiltleListen", "ImageWinOpenListen",
       "UCPictureVerticalListen"}};
  for (const Col& c : cols) {
    f.Add(c.strip, -1, 0, 0, 195, 11445, "FramePages", c.page);
    f.Add(c.outline, -1, 210, 0, 4035, 11445, "FramePages", c.page);
    f.Add(c.fix, -1, 240, 0, 3765, 11145, "FramePages", c.page);
    // The mobile frame lies inside the fixed one, so ScreenRect clips the panels to the fixed
    // frame when the mobile one is moved.
    f.Add(c.mobile, -1, 0, 0, 3735, 11145, c.fix);
    f.Add(c.scroll, -1, 4020, 30, 165, 11400, "FramePages", c.page).visible = c.page == 2;
    for (int i = 0; i < c.panels; ++i) {
      f.Add(c.panel, i, 0, 270 * i, 3735, 240, c.mobile);
      f.Add(c.shape, i, 0, 0, 3735, 240, c.panel, i);
      f.Add(c.title, i, 15, 15, 3675, 210, c.panel, i);
      f.Add(c.image, i, 3510, 15, 180, 180, c.panel, i);
      f.Add(c.picture, i, 0, 1440 * i, 195, 1455, c.strip);
    }
  }
  // These frames start below the panel's own height of 240, so ScreenRect reports them as empty
  // until panel 4 is made higher.
  f.Add("FrameMagn", -1, 30, 1380, 3675, 2955, "FrameParam", 4);
  f.Add("FramePhase", -1, 0, 3840, 3675, 2835, "FrameParam", 4);
  f.Add("FrameIir", -1, 0, 3960, 3675, 2925, "FrameParam", 4);
  f.Add("GridAEQMagn", -1, 240, 1830, 3225, 795, "FrameMagn");
  f.Add("GridAEQPhase", -1, 240, 1410, 3225, 795, "FramePhase");
  f.Add("GridIIRAeq", -1, 240, 1110, 3225, 795, "FrameIir");
  f.Add("GridSmoothMagn", -1, 270, 630, 3225, 795, "FrameParam", 2);
  f.Add("GridSmoothPhase", -1, 270, 2880, 3225, 735, "FrameParam", 2);
  f.Add("GridTargetSeg", -1, 270, 1830, 3225, 795, "FrameParam", 3);
  f.Add("GridEQTarget", -1, 270, 3090, 3225, 795, "FrameParam", 3);
  f.Add("GridEQpostTarget", -1, 270, 1350, 3225, 735, "FrameParam", 5);
  f.Add("GridTabSession", -1, 300, 1410, 3225, 1395, "FrameParamListen", 1);
  f.Add("UCBtnAsio", 3, 1230, 7080, 1065, 315, "FrameParamListen", 1);
}
