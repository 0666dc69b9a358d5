#pragma once
// The lab window as its logic sees it: controls by name and index, their places and sizes
// in twips, their visibility, and the few members the layout and the hover step call.
// The window implements it at 15 twips a pixel (a written place reads back snapped to
// whole pixels); tests implement it with a recording fake.

#include <QString>
#include <cstdint>

namespace lab {

// A control of the window: its name and, for a control array, its index (-1 otherwise).
struct Ctl {
  const char* name;
  int index = -1;
};

enum class Prop : std::uint8_t { Left, Top, Width, Height };

// A screen rectangle in twips; a point on an edge is inside.
struct RectTw {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

class LabForm {
 public:
  virtual ~LabForm() = default;

  // Unknown controls throw std::out_of_range.
  virtual float Get(Ctl c, Prop p) = 0;
  virtual void Set(Ctl c, Prop p, float twips) = 0;
  // The control's own visibility flag (not its containers').
  virtual bool Visible(Ctl c) = 0;
  virtual void SetVisible(Ctl c, bool visible) = 0;
  // What a control holds after a write of `twips` (the window snaps to whole pixels).
  virtual float Snap(float twips) { return twips; }
  virtual void BringToFront(Ctl c) = 0;

  // The window's outer width and height and its inner width.
  virtual float WindowWidth() = 0;
  virtual float WindowHeight() = 0;
  virtual float ScaleWidth() = 0;
  // The part of a control that is on screen (clipped by its containers), screen twips.
  // For a list control, the part that holds its rows.
  virtual RectTw ScreenRect(Ctl c) = 0;

  // Scroll bars (UCvScroll): value and maximum.
  virtual std::int32_t ScrollValue(Ctl bar) = 0;
  virtual void SetScrollValue(Ctl bar, std::int32_t v) = 0;
  virtual std::int32_t ScrollMax(Ctl bar) = 0;
  virtual void SetScrollMax(Ctl bar, std::int32_t v) = 0;

  // Section pictures, the open/closed picture of a panel title, captions and tips.
  virtual void SelectPic(Ctl picture, bool selected) = 0;
  virtual void ShowOpenPicture(Ctl image, bool open) = 0;
  virtual void SetCaption(Ctl c, const QString& text) = 0;
  virtual void SetToolTip(Ctl c, const QString& text) = 0;
  // Buttons: enabled state and mouse pointer (99 the window's hand, 0 default).
  virtual bool ButtonEnabled(Ctl button) = 0;
  virtual void SetMousePointer(Ctl button, std::int16_t pointer) = 0;

  // Members of other controls.
  virtual void HidePlotReadout(Ctl plot) = 0;
  virtual void GridScroll(Ctl grid, int step) = 0;
  // Stops the 1000 ms check-scroll timer and starts it again.
  virtual void RestartCheckScroll() = 0;
};

// Writes a property or a visibility only when it differs from what the control holds
// (compared at the control's resolution, so a snapped value is not written again).
inline void Put(LabForm& f, Ctl c, Prop p, float v) {
  if (f.Get(c, p) != f.Snap(v)) f.Set(c, p, v);
}
inline void Show(LabForm& f, Ctl c, bool visible) {
  if (f.Visible(c) != visible) f.SetVisible(c, visible);
}

}  // namespace lab
