#pragma once
// Common ground of the faders: an integer value with the largest value at the top (or at
// the right), a thumb the user drags or double-clicks, and key handling with the steps of
// a track bar (arrows 1, pages 5, Home and End to the ends). Only user actions raise
// SliderValueChanged; values set by the host raise nothing.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace ui::controls {

class FaderBase : public QWidget {
  Q_OBJECT
 public:
  std::int16_t SlVal = 0;
  bool eEnabled = true;

  // The thumb in pixels, and which picture it shows (0 normal, 4 focused, 5 disabled).
  QRect ThumbRect() const;
  int ThumbPicture() const { return thumbPicture_; }
  // The range of the thumb's top (vertical, pixels) or left edge (horizontal, twips).
  double ThumbMin() const { return posMin_; }
  double ThumbMax() const { return posMax_; }
  double ThumbPos() const { return thumbPos_; }

 signals:
  void SliderValueChanged(std::int16_t Valore);

 protected:
  // A horizontal fader works in twips and does not invert its hidden value.
  FaderBase(bool horizontal, QWidget* parent);

  // The hidden track bar: range tSlMin + 1 .. tSlMax + 1, kept in order on the way.
  void SetHiddenRange(int tSlMin, int tSlMax);
  // What every Inizialize takes first: state, range, value and the double-click value; the
  // thumb is not placed yet.
  void ApplySettings(std::int16_t tSlMax, std::int16_t tSlMin, std::int16_t tSlVal, bool tEnabled,
                     bool ftDoubleClick, std::int16_t tValDoubleClick);
  void SetValueQuiet(std::int16_t v);  // SlVal and the hidden value, thumb placed
  void PlaceThumb();
  void SetThumbPicture(int index);
  // The parts of Enabled shared by every fader: state, input, thumb picture.
  void EnableFader(bool tEnable);

  // Draws what lies under the thumb.
  virtual void PaintTrack(QPainter& p) = 0;
  // The faders that draw their track at run time draw it again here, on every resize to a
  // size that is not empty.
  virtual void DrawFader() {}
  // Takes the size in twips, draws the track once for it and places the thumb.
  void SizeTrack(float tWidth, float tHeight);
  const QImage& ThumbImage() const;

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

  const bool horizontal_;
  int hsMin_ = 1, hsMax_ = 2, hsValue_ = 1;
  double thumbPos_ = 0;    // top in pixels (vertical) or left in twips (horizontal)
  double thumbCross_ = 0;  // left in pixels (vertical) or top in twips (horizontal)
  double posMin_ = 0, posMax_ = 1;
  bool Dragging = false;
  double Grab = 0;
  bool DblClickEnabled = false;
  std::int16_t DblClickValue = 0;

 private:
  void MoveHidden(int to);  // a key step: clamps, notifies when it moved
  std::int16_t ValueFromHidden() const;
  int HiddenFromValue(std::int16_t v) const;
  void CheckLayout();
  int thumbPicture_ = 0;
  bool LayoutPending = false;
  bool ResizeLocked = false;
};

// The run-time track of the drawn faders (the shared 8-bit surface): groove, 11 ticks a
// side, and the numbers the thumb travel is taken from.
struct DrawnTrack {
  std::int32_t SurfaceWidth = 0, SurfaceHeight = 0;
  double SurfaceLeft = 0, SurfaceTop = 0;
  int f = 0;  // rows from the surface's top to the first tick
  QImage image;
};
DrawnTrack DrawTrackSurface(int innerWidth, int innerHeight, double surfaceTop, int thumbHeight,
                            int thumbWidth);
// The ground of the control and the drawn track on it.
void PaintDrawnTrack(QPainter& p, const QRect& ground, const DrawnTrack& t);

}  // namespace ui::controls
