#pragma once
// A picture button of the main window's tool bar: a glyph drawn in code, lit under the
// mouse, Clicked on release inside.

#include <QWidget>

class ToolImage : public QWidget {
  Q_OBJECT
 public:
  enum class Glyph { New, Load, Save, Add, Search, Connect, Disconnect, AddGroup, Meter, Preset };
  ToolImage(Glyph glyph, QWidget* parent);
  Glyph Kind() const { return glyph_; }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  Glyph glyph_;
  bool hover_ = false;
  bool pressed_ = false;
};

// The program's icon (the window and the splash), drawn in code.
QPixmap ProgramIcon(int size);
