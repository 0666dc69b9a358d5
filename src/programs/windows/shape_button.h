#pragma once
// The backup and restore windows' buttons and choices: a caption on a rounded shape,
// lit (orange) or not, with a click.

#include <QLabel>
#include <cstdint>

class ShapeButton : public QLabel {
  Q_OBJECT
 public:
  ShapeButton(QWidget* parent, int left, int top, int width, int height);
  // Fill and border as &HBBGGRR.
  void SetShape(std::uint32_t fill, std::uint32_t border);
  void SetLit(bool lit);
  std::uint32_t Fill() const { return fill_; }

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::uint32_t fill_ = 0, border_ = 0;
};
