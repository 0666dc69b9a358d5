#pragma once
// Common ground of the channel strips: eight block boxes with clickable captions, a mute
// box and the channel's name on a line in the channel colour. Laid out in twips.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>

namespace ui::controls {

class ChannelStrip : public QWidget {
  Q_OBJECT
 public:
  explicit ChannelStrip(QWidget* parent = nullptr);

  // Block i's box and caption in pixels, whether its caption is shown, and its text.
  QRect BlockRect(int i) const;
  QRect CaptionRect(int i) const;
  QRect MuteRect() const;
  bool CaptionVisible(int i) const { return blocks_[i].visible; }
  QString BlockCaption(int i) const { return blocks_[i].caption; }
  bool Muted() const { return muteStatus_ == 1; }
  QString NameCaption() const { return name_; }

 signals:
  void Click();
  void LabelClick(std::int16_t Item);

 protected:
  struct Block {
    double left = 0, width = 645;       // box, twips
    double capLeft = 0, capWidth = 645;  // caption, twips
    QString caption;
    bool visible = true;
  };
  void SetMute(std::int16_t tStatus, const QString& tCaption);
  void SetName(const QString& tCaption, std::int32_t tColor);
  void SetLineColour(std::int32_t c);
  // What both strips' Initialize set: line and name in the channel colour, the mute block.
  void SetUp(const QString& tCaption, std::int16_t tStatus, std::int32_t tLineColor,
             const QString& tNameCaption);
  // Captions 0..7 from `names` (as many as it has).
  void SetCaptions(const QStringList& names);

  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

  std::array<Block, 8> blocks_;
  QRectF muteBox_;      // twips
  QRectF muteClick_;    // twips
  QRectF muteCaption_;  // twips
  double muteFontSize_ = 8.25;
  double lineFrom_ = 30, lineTo_ = 7260;
  QString muteText_ = QStringLiteral("M");
  QString name_;

 private:
  std::int16_t muteStatus_ = 0;
  QColor lineColour_{192, 192, 192};
  QColor nameColour_{192, 192, 192};
  int pressed_ = -2;  // -1 mute, 0..7 a caption
};

}  // namespace ui::controls
