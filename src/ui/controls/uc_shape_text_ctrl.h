#pragma once
// Numeric text box laid out in pixels whose frame is painted through the shared 8-bit
// surface. Reports Enter like UCShapeText.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace ui::controls {
class NumberBox;
}

class UCShapeTextCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit UCShapeTextCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight,
                  float tWidth);
  void Text(const QString& tText);
  // Disables the number box only; the look stays.
  void Enabled(bool tEnable);

  QString valText;
  std::int16_t FontSize = 8;
  bool DecimalAllowed = false;
  bool LayoutPending = false;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;

  ui::controls::NumberBox* Text1() const { return text1_; }
  const QImage& Frame() const { return frame_; }

 signals:
  void KeyPress(const QString& Value);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void CheckLayout();
  void DrawSurface();
  void OnEnter();

  ui::controls::NumberBox* text1_;
  QImage frame_;
};
