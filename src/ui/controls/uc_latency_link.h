#pragma once
// A row of up to eight value boxes, one per channel, showing each channel's latency and
// whether the channel takes part in the latency link (lit).

#include <QWidget>
#include <array>
#include <cstdint>

class UCLatencyLink : public QWidget {
  Q_OBJECT
 public:
  explicit UCLatencyLink(QWidget* parent = nullptr);

  // Lays the row out for nLatency channels (1..8); the labels follow LatencyShown.
  void Inizialize(std::int16_t nLatency);
  void SetLatency(std::int16_t ix, const QString& strValue, std::int16_t fLinkValue);

  // Box i in pixels, whether it is shown and lit, its value and channel label.
  QRect BoxRect(int i) const;
  bool BoxVisible(int i) const { return boxes_[std::size_t(i)].visible; }
  bool BoxLit(int i) const { return boxes_[std::size_t(i)].lit; }
  QString BoxText(int i) const { return boxes_[std::size_t(i)].text; }
  QString ChannelLabel(int i) const { return boxes_[std::size_t(i)].label; }
  // The row's width in twips.
  double WidthTwips() const { return widthTw_; }

 signals:
  void LatencyClick(std::int16_t Index);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  struct Box {
    double left = 0;  // twips
    bool visible = true;
    bool lit = false;
    QString text = QStringLiteral("20.10");
    QString label;
  };
  std::array<Box, 8> boxes_;
  double widthTw_ = 5550;
  int pressed_ = -1;
};
