#pragma once
// The widget body every plot control shares: the plot picture with its kept image, the
// five axis buttons with auto-repeat, the axis labels, the read-out and (for plots with a
// phase view) the plot-type caption that opens the main window's menu.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "plots/engine.h"
#include "ui/plotcore/ticker.h"
#include "ui/plotcore/widgets.h"

namespace plots {

class PlotWidget : public QWidget {
  Q_OBJECT
 public:
  PlotEngine& Engine() { return engine_; }
  const PlotEngine& Engine() const { return engine_; }
  plotcore::PlotPicture* Pic() const { return pic_; }
  // 0 reset, 1 zoom in, 2 zoom out, 3 shift down, 4 shift up.
  plotcore::ImageButton* AxisButton(int i) const { return buttons_[i]; }
  void SetTicker(std::unique_ptr<plotcore::Ticker> t);
  plotcore::Ticker& RepeatTicker() { return *ticker_; }

  // The read-out label and line as shown now.
  const QString& ReadoutText() const { return readout_; }
  bool ReadoutVisible() const { return readoutVisible_; }
  bool LineVisible() const { return lineVisible_; }
  double LineX() const { return lineX_; }
  // Caption of the plot-type frame and the unit caption.
  const QString& PlotTypeCaption() const { return typeCaption_; }
  const QString& UnitCaption() const { return unitCaption_; }
  // Where the plot-type caption is (clicks there open the menu).
  QRect PlotTypeRect() const;

  // Places the axis labels only.
  void InizializeGrigliaPlot() { engine_.PlaceAxisLabels(); }

  // Layout for the current size, then a redraw.
  void ArrangePlot();
  // Labels, background, traces, refresh of the picture.
  void RedrawPlot();

  // The menu pick (0 magnitude, 1 phase) for plots with a phase view.
  virtual void PlotMenuItemSelected(int index);

 signals:
  // The view changed to `index` through the plot-type menu.
  void ViewChanged(int index);

 protected:
  PlotWidget(const PlotVariant& v, YRange* shared, QWidget* parent);

  // After the plot area got its size, before the redraw.
  virtual void AfterLayout() {}
  // After the background is in the kept image.
  virtual void DrawContent() {}
  // Before the grid goes into the buffer (bars under the grid).
  virtual void PaintUnderGrid() {}
  // After an accepted zoom, shift or reset step (the redraw has run).
  virtual void AxisChanged(int kind) { (void)kind; }
  virtual void PicPressed(QPointF pos, Qt::MouseButton b);
  virtual void PicMoved(QPointF pos, Qt::MouseButtons b);
  virtual void PicReleased(QPointF pos, Qt::MouseButton b);
  // Before acting on a button or the picture (the dynamic-EQ plot shrinks its handles).
  virtual void BeforeOwnControl() {}
  virtual QString Readout(double x, double y);
  // Drawn on the control after the labels (captions of the variant).
  virtual void PaintExtras(QPainter& p) { (void)p; }

  void ShowReadout(const QString& text);
  void HideReadout();
  void SetLine(bool visible, double x, QColor colour);
  // Button pictures, enabled state, tool tips and visibility for the view.
  void RefreshZoomButtons();
  void RefreshToolTips();
  void RefreshTypeCaption();
  void OpenPlotMenu();
  // The CURSOR switch of the plots with band handles: lit when on.
  static void PaintCursorSwitch(QPainter& p, QRect r, bool on, const QString& caption);

  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

  PlotEngine engine_;
  plotcore::PlotPicture* pic_;
  plotcore::ImageButton* buttons_[5];
  std::unique_ptr<plotcore::Ticker> ticker_;
  bool tracking_ = false;
  QString readout_;
  bool readoutVisible_ = false;
  bool lineVisible_ = false;
  double lineX_ = 0;
  QColor lineColour_ = Qt::green;
  QString typeCaption_ = QStringLiteral("MAGNITUDE");
  QString unitCaption_ = QStringLiteral("[Deg/Hz]");

 private:
  void ButtonPressed(int i);
  void ButtonReleased(int i);
  void RepeatTick();
};

}  // namespace plots
