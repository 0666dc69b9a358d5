#pragma once
// Two-state button whose face is painted pixel by pixel through the shared 8-bit surface.

#include <QImage>
#include <QWidget>
#include <cstdint>

class UCStateButtonCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit UCStateButtonCtrl(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tFontSize, std::int16_t tActived, const QString& tlabel,
                  const QString& ttoolTip, std::int32_t tLabelColor, float tHeight, float tWidth);
  void ToolTip(const QString& ttoolTip);
  void PrintBtn(std::int16_t tActived, const QString& tlabel);
  void eCaption(const QString& tlabel);
  // Enables or disables the click area only.
  void Enabled(bool tEnabled);

  std::int16_t FontSize = 8;
  std::int16_t Actived = 0;
  bool LayoutPending = false;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;

  // The face as last painted (palette indices, top row first).
  const QImage& Face() const { return face_; }
  QString Caption() const { return caption_; }

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void CheckLayout();
  void DrawSurface();

  QImage face_;
  QString caption_;
  QColor labelColor_{192, 192, 192};
  bool clickEnabled_ = true;
  bool pressed_ = false;
};
