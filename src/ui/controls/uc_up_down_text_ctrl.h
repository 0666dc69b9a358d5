#pragma once
// Number box with an arrow pair painted under it through the shared 8-bit surface: the
// arrows step an integer with auto-repeat, the box takes typed entry and reports Enter.

#include <QImage>
#include <QWidget>
#include <cstdint>

class QTimer;
namespace ui::controls {
class NumberBox;
}

class UCUpDownTextCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit UCUpDownTextCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tFontSize, double tText, bool tDecimal, float tHeight,
                  float tWidth, std::int16_t tUpDownMin, std::int16_t tUpDownMax,
                  std::int16_t tUpDownVal, bool tEnabled);
  // Throws std::invalid_argument when the text is no number (the box is left as it was).
  void Text(const QString& tText);
  void Enabled(bool tEnabled);
  void SetValues(std::int16_t tUpDownVal, const QString& tText);

  std::int16_t UpDownVal = 0;
  double valText = 0;
  std::int16_t UpDownMin = 0;
  std::int16_t UpDownMax = 0;
  bool EnabledState = true;
  bool ButtonHeld = false;
  std::int16_t IncrementHeld = 0;
  std::int16_t DecrementHeld = 0;
  std::int16_t FontSize = 8;
  bool DecimalAllowed = false;
  bool LayoutPending = false;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;

  ui::controls::NumberBox* Text1() const { return text1_; }
  const QImage& Surface() const { return surface_; }
  // The click areas of the arrows in pixels: 0 decrement, 1 increment.
  QRect ArrowRect(int i) const { return labels_[i]; }

 signals:
  void KeyPress(const QString& Value);
  void UpDownClick(std::int16_t DecrIncr, std::int16_t UpDownValue);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void CheckLayout();
  void DrawSurface();
  void DrawFrame();
  void DrawArrowButtons(double boxTop, int boxH);
  void ShowValue();
  void OnEnter();
  void Tick();

  ui::controls::NumberBox* text1_;
  QTimer* timer1_;
  QImage surface_;
  QRect labels_[2];
  int pressedArrow_ = -1;
};
