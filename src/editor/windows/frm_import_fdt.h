#pragma once
// The modal window that attaches a measured response to the current channel as its
// external IR: the stored IR in cyan, a loaded file in red, the smoothing choice, and
// CONFIRM, which stores the import.

#include <QDialog>
#include <QImage>
#include <array>
#include <memory>
#include <span>

#include "ui/plotcore/ticker.h"

namespace editor {

// The scale of the graph drawn last (twips).
struct ImportPlotScale {
  double yOrigin = 0, twipsPerDb = 0, twipsPerDegree = 0, twipsPerDecade = 0, width = 0, height = 0;
};

// A label of a graph as placed (window pixels).
struct ImportLabel {
  QString text;
  QRect rect;
  bool visible = false;
};

class FrmImportFdt : public QDialog {
  Q_OBJECT
 public:
  explicit FrmImportFdt(QWidget* parent = nullptr);
  ~FrmImportFdt() override;

  void SmoothingMenuItemSelected(int index);
  void ShowStoredExtIr(std::int16_t slot, std::int16_t channel);
  void ClearImportGraph(int graph);
  void DrawImportGrid(int graph);
  void PlotImportTraceSingle(int code, std::span<const float> freqs, std::span<const float> values);
  void PlotImportTraceDouble(int code, std::span<const double> freqs, std::span<const double> values);

  // The window's clicks.
  void ClickLoad();
  void ClickSmoothing();
  void ClickConfirm();

  void SetTimer(std::unique_ptr<plotcore::Ticker> t);
  plotcore::Ticker& Timer1() { return *timer_; }

  // State for tests and pictures.
  const QImage& Graph(int k) const { return graph_[std::size_t(k)]; }
  const ImportPlotScale& Scale() const { return scale_; }
  bool SmoothingShown() const { return smoothingShown_; }
  bool ConfirmShown() const { return confirmShown_; }
  bool BlinkPhase() const { return blink_; }
  const QString& SmoothingCaption() const { return smoothingCaption_; }
  const std::array<ImportLabel, 22>& FreqLabels() const { return freqLabels_; }
  const std::array<ImportLabel, 40>& AmpLabels() const { return ampLabels_; }
  // Twips of the graph pictures inside their panels, and of the panels in the window.
  static QRect GraphRect(int k) { return {60 + 480, (k == 0 ? 690 : 6630) + 390, 13230, 4800}; }
  QRect LoadRect() const { return {10, 12, 29, 27}; }
  QRect SmoothingRect() const { return {76 + 86, 10 + 4, 65, 21}; }
  QRect ConfirmRect() const { return {864, 14, 75, 21}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  template <class T>
  void PlotTrace(int code, std::span<const T> freqs, std::span<const T> values);
  void DrawMeasureTraces();
  void Tick();

  std::array<QImage, 2> graph_;
  ImportPlotScale scale_;
  std::array<ImportLabel, 22> freqLabels_;
  std::array<ImportLabel, 40> ampLabels_;
  bool smoothingShown_ = false;
  bool confirmShown_ = false;
  bool blink_ = false;
  QString smoothingCaption_;
  std::unique_ptr<plotcore::Ticker> timer_;
  std::vector<float> storedMagnitude_, storedPhase_;
};

}  // namespace editor
