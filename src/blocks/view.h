#pragma once
// What the block routines write into the device editor window, and the few editor
// procedures they call. The editor window implements it; until it is installed the
// routines change the image and send, and show nothing.

#include <QString>
#include <cstdint>

namespace blocks {

// The editor's controls by their names; an index picks the element of a control array.
enum class Ctl {
  // levels and channel page
  UCBtnMute, UCBlockInp, UCBlockOut, UCBtnPolarity, UCSliderGain, LabelGainGroup,
  // dynamics
  UCBtnNGByp, UCSliderNG, UCBtnLFByp, UCBtnAtkRel, UCSliderLF, UCBtnAutoCmp, UCBtnCmpByp,
  UCSliderCMP, LabelCmpPar,
  // limiters and delay
  UCBtnLimByp, UCSliderLim, UCBtnHLim, UCSliderHLim, UCUpDownDlyA, UCUpDownDlyF, TextDly,
  // EQ and FIR
  UCComboEqMode, UCBtnInpEqByp, UCBtnOutEqByp, UCBtnFirByp, LabelinpFIrInfoIn, LabelInfoFir,
  LabelLatencyFir,
  // routing page
  UCRoutOut, UCRoutOutOut, Label200,
  // A/B memory buttons (0, 1 input pages; 2, 3 output pages)
  UCBtnSaveEq, UCBtnLoadEq,
  // input PEQ strip
  Slider2, ImgEQGain, TextPeqGain, LabelPeqGain, TextPeqFreq, ShapePeqsByp, LabelPeqsBypFix,
  ShapePeqType, LabelPeqTypeFix, TextPeqQ, TextPeqBw, LabelPeqQ, LabelPeqBW, LabelQDn, LabelQUp,
  // output PEQ strip
  SliderOut2, ImgEQOutGain, TextPeqOutGain, LabelPeqOutGain, TextPeqOutFreq, ShapePeqOutsByp,
  LabelPeqOutsBypFix, ShapePeqOutType, LabelPeqOutTypeFix, TextPeqOutQ, TextPeqOutBw,
  LabelPeqOutQ, LabelPeqOutBW, LabelQOutDn, LabelQOutUp,
  // plug-in block of the input pages, links, tool buttons
  UCBtnAppFirByp, UCBtnAppDynEqByp, UCBtnAppDynEqEdit, ImageLoadAppFir, Label8, LabelAppsTitle,
  UCBtnLink, UCBtnLinkGain, ImageBtn, LblBtn, UCButtonAEQ, Label10, LabelLatency,
  // output crossover page
  UCComboXoverMode, UCTextHpLpF, UCComboHpLpS, UCBtnLatency, FramePar, FramePEQOut,
};

// Handle pictures of the PEQ strip (frmImages ImageThumb_0 entries).
enum HandlePicture : int { kHandleGain = 0, kHandleGainFocused = 4, kHandleNoGain = 5 };

// Mouse pointers of the routing labels.
enum MousePointer : int { kPointerDefault = 0, kPointerArrowQuestion = 14 };

class EditorView {
 public:
  virtual ~EditorView() = default;

  // UCButton.eStatus / UCBlock.cCaption / UCCombo.cCaption (status unused for combos).
  virtual void SetStatus(Ctl, int /*index*/, int /*status*/, const QString& /*caption*/) {}
  // A fader's Value(position, text).
  virtual void SetValue(Ctl, int /*index*/, int /*position*/, const QString& /*text*/) {}
  // An up/down box's SetValues; false when the value does not fit the control.
  virtual bool SetNumber(Ctl, int /*index*/, int /*value*/) { return true; }
  // Text of a text box or caption of a label.
  virtual void SetText(Ctl, int /*index*/, const QString& /*text*/) {}
  virtual void Repaint(Ctl, int /*index*/) {}
  // A routing cell's SetValues(level, on).
  virtual void SetCell(Ctl, int /*index*/, int /*level*/, int /*on*/) {}

  virtual bool Visible(Ctl, int /*index*/) const { return false; }
  virtual void SetVisible(Ctl, int /*index*/, bool) {}
  virtual bool Enabled(Ctl, int /*index*/) const { return true; }
  virtual void SetEnabled(Ctl, int /*index*/, bool) {}
  virtual void BringToFront(Ctl, int /*index*/) {}

  // Shapes: border and fill (&HBBGGRR); labels: foreground, tool tip, pointer.
  virtual void SetShapeColours(Ctl, int /*index*/, std::int32_t /*border*/, std::int32_t /*fill*/) {}
  virtual void SetForeColour(Ctl, int /*index*/, std::int32_t /*colour*/) {}
  virtual void SetToolTip(Ctl, int /*index*/, const QString&) {}
  virtual void SetMousePointer(Ctl, int /*index*/, int /*pointer*/) {}
  virtual double Left(Ctl, int /*index*/) const { return 0; }
  // Frames: Height, Left, Top and Width in twips, then Visible (PlaceFrame); a control's
  // Height.
  virtual void PlaceFrame(Ctl, int /*index*/, bool /*visible*/, double /*height*/, double /*left*/,
                          double /*top*/, double /*width*/) {}
  virtual double Height(Ctl, int /*index*/) const { return 0; }

  // PEQ gain sliders (Max read) and handles (Top in twips, picture by HandlePicture; -1
  // while the handle shows none).
  virtual int SliderMax(Ctl, int /*index*/) const { return 61; }
  virtual void SetTop(Ctl, int /*index*/, double /*twips*/) {}
  virtual int Picture(Ctl, int /*index*/) const { return -1; }
  virtual void SetPicture(Ctl, int /*index*/, int /*picture*/) {}

  // The routing pictures (element 1 input routing, 2 output mix), in twips.
  virtual double PictureWidth(int /*picture*/) const { return 0; }
  virtual void ClearPicture(int /*picture*/) {}
  virtual void DrawLine(int /*picture*/, std::int32_t /*colour*/, double /*x1*/, double /*y1*/,
                        double /*x2*/, double /*y2*/) {}

  // The response plot editor's band handles (handles 31..38 are the output bands).
  virtual void SetPosCursor(std::int16_t /*slot*/, std::int16_t /*handle*/) {}
  virtual void SetLabelCursor(std::int16_t /*shown*/) {}
  virtual void SetAllPosCursor(std::int16_t /*slot*/, std::int16_t /*channel*/) {}

  // Editor layout procedures.
  virtual void ArrangeEqPanel(std::int16_t /*slot*/, std::int16_t /*channel*/) {}
  virtual void ApplyLatencyLink(std::int16_t /*slot*/) {}
  // Refills the blocks of the page of the slot's SelectedChannel (callers hold SuppressSend).
  virtual void RefreshChannelControls(std::int16_t /*slot*/) {}
  virtual void RefreshChannelNames(std::int16_t /*slot*/) {}
  virtual void ApplyEditorLocks(std::int16_t /*slot*/) {}
  virtual void SetPageTab(std::int16_t /*slot*/, std::int16_t /*page*/) {}
  // The plug-in mark of an input strip (UCBlockInp.ShowHideAppDsp).
  virtual void ShowHideAppDsp(int /*input*/, bool /*visible*/) {}
  // The response plot editor: back to normal handles; the trace list of a channel.
  virtual void ResetCursorBig() {}
  virtual void RefreshTrakes(std::int16_t /*slot*/, std::int16_t /*channel*/) {}
};

// The installed view (not owned); nullptr brings back the one that shows nothing.
void InstallEditorView(EditorView* view);
EditorView& View();

}  // namespace blocks
