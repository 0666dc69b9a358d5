#pragma once
// The controls the meter drawing writes, as the editor, the generator window and the group
// windows expose them. Every property is read back so that the drawing writes only what
// changed (an unchanged meter costs no repaint). Pictures are ImageClip numbers: 0 off,
// 3 clip, 4 limit.

#include <QString>
#include <cstdint>
#include <functional>

namespace shell {

enum class MeterCtl {
  UCMeterLev,         // level meters (editor 0..14, generator 0)
  ShapeLedClip,       // clip LED (back colour)
  ShapeLedLim,        // limit LED (back colour)
  ImageLedLim,        // limiter pictures of the channel pages 0..3
  LabelCmpMeter,      // gain-reduction bars 0..2 (top, height, visible)
  LabelActivity,      // their read-outs 0..2 (text)
  ImageLedClip,       // level page clip pictures 0..11
  ImageLedLimCmp,     // level page limit pictures 0..11
  UCSliderHLim,       // hard-limiter slider: LedColor as a picture number
  LblBtn,             // editor button labels (fore colour): 7 "Sgn Gen", 8 "RTA"
  UCBtnAppDynEqEdit,  // the dynamic-EQ EDIT button (status, caption)
  ImageLed,           // group window LEDs, slot x 4 + input
  ImageVuMeter,       // group window bars, slot x 4 + input (width, visible)
};

class MeterView {
 public:
  virtual ~MeterView() = default;
  // printMeter of a bar meter; the control clamps to -60..0 itself.
  virtual void PrintMeter(MeterCtl, int index, float value) = 0;
  virtual std::int32_t Colour(MeterCtl, int index) const = 0;
  virtual void SetColour(MeterCtl, int index, std::int32_t colour) = 0;
  virtual int Picture(MeterCtl, int index) const = 0;
  virtual void SetPicture(MeterCtl, int index, int picture) = 0;
  virtual bool Visible(MeterCtl, int index) const = 0;
  virtual void SetVisible(MeterCtl, int index, bool visible) = 0;
  // Twips.
  virtual double Top(MeterCtl, int index) const = 0;
  virtual void SetTop(MeterCtl, int index, double twips) = 0;
  virtual double Height(MeterCtl, int index) const = 0;
  virtual void SetHeight(MeterCtl, int index, double twips) = 0;
  virtual double Width(MeterCtl, int index) const = 0;
  virtual void SetWidth(MeterCtl, int index, double twips) = 0;
  virtual QString Text(MeterCtl, int index) const = 0;
  virtual void SetText(MeterCtl, int index, const QString& text) = 0;
  virtual int Status(MeterCtl, int index) const = 0;
  virtual void SetStatus(MeterCtl, int index, int status, const QString& caption) = 0;
};

// The windows that show meters. The editor's view is the one of the slot the editor shows;
// the generator's of GeneratorDevice; Group(g) returns group g's window view, creating the
// window when it does not exist yet (nullptr: no window can be made).
struct MeterViewSet {
  MeterView* Editor = nullptr;
  MeterView* Generator = nullptr;
  std::function<MeterView*(int group)> Group;
};

extern MeterViewSet MeterViews;

}  // namespace shell
