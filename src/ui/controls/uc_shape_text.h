#pragma once
// Framed numeric text box laid out in twips. It reports Enter with the typed text and
// leaves judging the number to its host, which shows the accepted value with Text.

#include <QWidget>
#include <cstdint>

namespace ui::controls {
class NumberBox;
}

class UCShapeText : public QWidget {
  Q_OBJECT
 public:
  explicit UCShapeText(QWidget* parent = nullptr);

  void Inizialize(std::int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight,
                  float tWidth);
  void Text(const QString& tText);
  void Enabled(bool tEnable);

  // The text the host last accepted.
  QString valText;

  ui::controls::NumberBox* Text1() const { return text1_; }
  // The control's size in twips.
  double HeightTwips() const { return heightTw_; }
  double WidthTwips() const { return widthTw_; }

 signals:
  void KeyPress(const QString& Value);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Layout();
  void OnEnter();

  ui::controls::NumberBox* text1_;
  std::int16_t fontSize_ = 8;
  double heightTw_ = 315, widthTw_ = 1155;
  bool sizing_ = false;
};
