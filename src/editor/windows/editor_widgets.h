#pragma once
// The plain controls of the device editor window that are not project controls: labels,
// shapes, lines, frames, clickable icons and the routing pictures. Each paints itself
// from a few properties the window sets in twips and &HBBGGRR colours.

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace editor {

// A caption in a fore colour on a transparent back; reports clicks.
class EdLabel : public QLabel {
  Q_OBJECT
 public:
  explicit EdLabel(QWidget* parent = nullptr);
  void SetForeColour(std::int32_t bgr);
  std::int32_t ForeColour() const { return fore_; }
 signals:
  void Clicked();
 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // A one-line caption wider than its label is drawn in a smaller font rather than cut.
  void paintEvent(QPaintEvent* e) override;

 private:
  std::int32_t fore_ = 0xC0C0C0;
  bool pressed_ = false;
};

// A value box: a number wider than the box is shown in a smaller font from its first
// digit, rather than scrolled so that its leading digits are hidden.
class EdText : public QLineEdit {
  Q_OBJECT
 public:
  explicit EdText(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Fit();
  double fitted_ = 0;
};

// A rounded rectangle with a border and a fill colour.
class EdShape : public QWidget {
  Q_OBJECT
 public:
  explicit EdShape(QWidget* parent = nullptr);
  void SetColours(std::int32_t border, std::int32_t fill);
  std::int32_t Border() const { return border_; }
  std::int32_t Fill() const { return fill_; }
 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::int32_t border_ = 0x836352, fill_ = 0x646464;
};

// A line between two points of its container, in twips; the widget covers the line's box.
class EdLine : public QWidget {
  Q_OBJECT
 public:
  explicit EdLine(QWidget* parent = nullptr);
  void SetEnds(double x1, double y1, double x2, double y2);
  void SetColour(std::int32_t bgr);
  std::int32_t Colour() const { return colour_; }
 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::int32_t colour_ = 0x808080;
};

// A container with a dark back (a negative colour: transparent).
class EdFrame : public QWidget {
  Q_OBJECT
 public:
  explicit EdFrame(QWidget* parent = nullptr, std::int32_t back = 0x141414);
  void SetBack(std::int32_t bgr);
 protected:
  void paintEvent(QPaintEvent*) override;
  // A transparent frame takes the mouse only where its shown children are, so that it
  // neither hides what lies under it nor the controls inside it.
  bool event(QEvent* e) override;
  bool eventFilter(QObject* child, QEvent* e) override;
  void FitMask();

 private:
  std::int32_t back_;
};

// A clickable picture: a command icon (drawn glyph), an LED or a band handle (picture
// numbers as the picture window holds them). Reports press, release and click.
class EdImage : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Icon, Led, Handle, Updown, Logo };
  EdImage(Kind kind, QWidget* parent = nullptr);
  void SetGlyph(const QString& glyph) { glyph_ = glyph; update(); }
  void SetPicture(int picture);
  int Picture() const { return picture_; }
  Kind ImageKind() const { return kind_; }
 signals:
  void Pressed();
  void Released();
  void Clicked();
 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  Kind kind_;
  QString glyph_;
  int picture_ = 0;
  bool pressed_ = false;
};

// A picture the routing lines are drawn on (twips).
class EdPicture : public QWidget {
  Q_OBJECT
 public:
  explicit EdPicture(QWidget* parent = nullptr);
  void Clear();
  void AddLine(std::int32_t bgr, double x1, double y1, double x2, double y2);
  int LineCount() const { return int(lines_.size()); }
 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Line {
    std::int32_t colour;
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines_;
};

}  // namespace editor
