#pragma once
// Common ground of the flat buttons and combos: a face with a caption and a click area
// over all of it that reports a click only while enabled.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>

class QPainter;

namespace ui::controls {

class ClickFace : public QWidget {
  Q_OBJECT
 public:
  explicit ClickFace(QWidget* parent = nullptr);

  // Enables or disables the click area; the pointer follows, and a disabled face is drawn
  // dimmed.
  void eEnabled(bool tEnable);
  // New caption text; it keeps its place until the next layout.
  void cCaption(const QString& tCaption);

  bool myEnable = true;

  // Where the caption sits, in pixels (for hosts and tests that line things up).
  QRectF CaptionRect() const;
  QString CaptionText() const { return caption_; }
  int PointerCode() const { return pointer_; }
  // Drawn as enabled: the click area is on and the widget itself is not disabled.
  bool LooksEnabled() const;

 signals:
  void Click();

 protected:
  void SetPointer(int code);
  // What every Initialize sets first: tool tip, click area, font size and colours.
  void InitFace(const QString& toolTip, bool enable, double fontSize, std::int32_t foreColor,
                std::int32_t backColor);
  // The caption in the middle of the face (buttons), or 60 twips from the left edge and
  // `raiseTw` twips above the middle (fields).
  void CentreCaption();
  // Takes `tCaption` and centres it; gives whether the caption or its place changed, that
  // is whether the face has anything new to paint.
  bool RecentreCaption(const QString& tCaption);
  void PlaceFieldCaption(double raiseTw);
  // The back colour, the rounded box and the caption.
  void PaintFace(QPainter& p, const QColor& fill, const QColor& border);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

  QString caption_;
  double fontSize_ = 8;
  bool captionBold_ = true;
  QColor foreColor_{192, 192, 192};
  QColor backColor_{20, 20, 20};
  double captionLeft_ = 0;  // pixels
  double captionTop_ = 0;   // pixels
  QSizeF CaptionSize() const;
  // The caption font, smaller than its size when the caption would not fit the face.
  QFont FaceFont() const;

 private:
  // The font and size of the caption as last measured: measuring shapes the text, and a
  // refresh asks for both several times a face.
  struct Measured {
    bool valid = false;
    QString caption;
    double fontSize = 0;
    bool bold = false;
    int width = 0;
    QFont font;
    QSizeF size;
  };
  const Measured& Measure() const;
  mutable Measured measured_;
  bool pressed_ = false;
  int pointer_ = 99;
};

}  // namespace ui::controls
