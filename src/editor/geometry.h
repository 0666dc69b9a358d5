#pragma once
// What the editor's layout, lock and refresh procedures read and write of the editor
// window's controls: geometry in twips relative to the control's container, visibility,
// enabled state, z-order, line ends, colours and captions, by control name and index.
// The window implements EditorForm; tests and benchmarks use DesignForm (design_form.h),
// which holds the window's design-time values. Reads return what the last write left, so
// that the procedures can compute from current values as the window does.

#include <QString>
#include <cstdint>

namespace editor {

// The controls by their names in the window; the index picks the element of a control
// array (0 for a control that is no array).
#define EDITOR_FORM_CONTROLS(X)                                                               \
  /* window frames and pages */                                                               \
  X(Shape3) X(FramePage) X(FramePageInOut) X(FramePar) X(FrameParPol) X(FrameParPlot)         \
  /* top bar */                                                                               \
  X(FrameBtnIcon) X(FrameBtnIcon1) X(ImageDspApp) X(LabelDspApp) X(ImageBtn) X(LblBtn)        \
  X(UCBtnPage) X(LblNameTab)                                                                  \
  /* bottom status strip */                                                                   \
  X(FrameParam) X(LabelStatusEdit) X(LabelInLink) X(LabelOutLink) X(UCBtnLink) X(LabelSeries) \
  X(Image3) X(UCLatencyShow)                                                                  \
  /* levels page */                                                                           \
  X(FrameParGain) X(FrameParMute) X(FrameParEmpty) X(FrameMeter) X(LabelMterTitle) X(Frame2)  \
  X(Line3) X(UCBtnLinkGain) X(Label6)                                                         \
  /* routing page: block strips */                                                            \
  X(FrameParBlock) X(UCBlockInp) X(UCBlockOut) X(PicRoutInOut) X(Label200) X(Label17)         \
  X(Line17)                                                                                   \
  /* routing page: matrices */                                                                \
  X(FrameRout) X(FrameRoutCover) X(UCRoutOut) X(UCRoutOutOut) X(LineInsOut) X(LabelRoutIn)    \
  X(LineOutOut) X(LabelOutOut) X(Label10) X(LabelMix)                                         \
  /* input EQ panel and the strip's EQ block */                                               \
  X(FramePEQInp) X(ShapeParEq) X(LabelEqTitle) X(UCBtnInpEqByp) X(UCBtnInpEqFlat)             \
  X(ImageSaveEQ) X(ImageLoadEQ) X(LabelPEQFix) X(FrameInpFIR) X(UCBtnFirByp)                  \
  X(LabelinpFIrInfoIn)                                                                        \
  /* channel page */                                                                          \
  X(UCBtnDelayUnit) X(Label5) X(Label1) X(UCUpDownDlyA) X(UCComboEqMode) X(UCBtnLoadEq)       \
  X(ImageBtnPreset) X(LabelNameOutChn) X(Label9)                                             \
  /* A/B EQ memories */                                                                       \
  X(Frame3) X(Frame4) X(UCBtnSaveEq)

enum class W : std::uint8_t {
#define EDITOR_FORM_ENUM(name) name,
  EDITOR_FORM_CONTROLS(EDITOR_FORM_ENUM)
#undef EDITOR_FORM_ENUM
};

// The control's name as the window spells it ("FrameParGain").
const char* ControlName(W w);

struct LineEnds {
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
};

// Output block numbers of UCBlockOutput.ShowBlock; kAllBlocks stands for all eight.
enum OutBlock : int {
  kBlockHpLp = 0, kBlockPeq = 1, kBlockDelay = 2, kBlockPolarity = 3, kBlockCmp = 4,
  kBlockGain = 5, kBlockLim = 6, kBlockHLim = 7, kAllBlocks = 255,
};

class EditorForm {
 public:
  virtual ~EditorForm() = default;

  // Geometry in twips, relative to the container.
  virtual double Left(W, int index) const = 0;
  virtual double Top(W, int index) const = 0;
  virtual double Width(W, int index) const = 0;
  virtual double Height(W, int index) const = 0;
  virtual void SetLeft(W, int index, double twips) = 0;
  virtual void SetTop(W, int index, double twips) = 0;
  virtual void SetWidth(W, int index, double twips) = 0;
  virtual void SetHeight(W, int index, double twips) = 0;

  virtual bool Visible(W, int index) const = 0;
  virtual void SetVisible(W, int index, bool visible) = 0;
  virtual bool Enabled(W, int index) const = 0;
  virtual void SetEnabled(W, int index, bool enabled) = 0;
  // ZOrder 0: in front of its siblings.
  virtual void BringToFront(W, int index) = 0;
  // A plain redraw of the control.
  virtual void Repaint(W, int index) = 0;

  // Lines (Line3, Line17, LineInsOut, LineOutOut): ends in twips.
  virtual LineEnds Line(W, int index) const = 0;
  virtual void SetLine(W, int index, const LineEnds& ends) = 0;
  // ForeColor of a label, BorderColor of a line (&HBBGGRR).
  virtual std::int32_t Colour(W, int index) const = 0;
  virtual void SetColour(W, int index, std::int32_t bgr) = 0;

  // Caption of a label or combo (UCCombo.cCaption).
  virtual QString Caption(W, int index) const = 0;
  virtual void SetCaption(W, int index, const QString& text) = 0;

  // UCButton members: eStatus(status, caption), eEnabled(on) and its myEnable.
  virtual void SetButtonStatus(W, int index, int status, const QString& caption) = 0;
  virtual void SetButtonEnabled(W, int index, bool enabled) = 0;
  virtual bool ButtonEnabled(W, int index) const = 0;

  // UCUpDown.SetRange(min, max, value).
  virtual void SetRange(W, int index, int minimum, int maximum, int value) = 0;
  // UCBlockInput.cCaptionInp / UCBlockOutput.cCaptionOut (W::UCBlockInp or W::UCBlockOut).
  virtual void SetBlockCaption(W, int index, const QString& caption, std::int32_t bgr) = 0;
  // UCBlockOutput.ShowBlock(block, visible) on UCBlockOut(index).
  virtual void ShowBlock(int index, int block, bool visible) = 0;
  // UCBlockInput.ShowHideEq(visible) on UCBlockInp(index).
  virtual void ShowHideEq(int index, bool visible) = 0;
  // UCLatencyLink.SetLatency(cell, text, linked) on UCLatencyShow.
  virtual void SetLatency(int cell, const QString& text, bool linked) = 0;
};

// The installed form (not owned); nullptr brings back one that ignores writes and reads
// zero, so the procedures do nothing visible before the window exists.
void InstallEditorForm(EditorForm* form);
EditorForm& Form();

// One call for a label's whole geometry: Height, Left, Top, Width, then Visible.
void PlaceLabel(W label, int index, bool visible, double height, double left, double top,
                double width);
// One call for a line: X1, X2, Y1, Y2, BorderColor, then Visible.
void PlaceLine(W line, int index, bool visible, std::int32_t colour, double x1, double x2,
               double y1, double y2);
// One call for a frame: Height, Left, Top, Width, then Visible.
void PlaceFrame(W frame, int index, bool visible, double height, double left, double top,
                double width);

}  // namespace editor
