#pragma once
// A narrow selectable tab with its caption written bottom-to-top. A click reports the
// toggled flag; the look changes only when the host calls SelectPic.

#include <QImage>
#include <QWidget>

class UCVerticalPic : public QWidget {
  Q_OBJECT
 public:
  explicit UCVerticalPic(QWidget* parent = nullptr);

  void InitPic(const QString& strName, bool valStatus);
  void SelectPic(bool valStatus);

  bool Selected() const { return selected_; }
  QString Caption() const { return caption_; }
  // What the tab shows.
  const QImage& Picture() const { return picture_; }

 signals:
  void SelectedPic(bool myStatus);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void PaintBackground();
  void DrawCaption();

  QString caption_;
  bool selected_ = false;
  bool shownSelected_ = false;
  QImage picture_;
};
