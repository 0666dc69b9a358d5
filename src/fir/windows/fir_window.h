#pragma once
// What the input and the output FIR window share: the graph with its view controls, the
// load and store buttons with the store button's blink, the progress bar, the event
// guard and the question asked when a FIR that was not stored would be lost.

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "fir/fir_curves.h"
#include "fir/windows/fir_graph_plot.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QProgressBar;
class QRadioButton;
class QTimer;

namespace fir_windows {

// A rectangle given in twips, in pixels; a language text by its key.
QRect Tw(int left, int top, int width, int height);
QString T(const char* key);

// A button drawn from a label over a shape: lit orange, unlit grey.
class FirButton : public QLabel {
 public:
  FirButton(const QString& caption, QWidget* parent, std::function<void()> onClick = {});
  void SetLit(bool lit);
  bool Lit() const { return lit_; }
  void SetOnClick(std::function<void()> f) { onClick_ = std::move(f); }
  void Click() {
    if (onClick_) onClick_();
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onClick_;
  bool lit_ = false;
};

class FirWindow : public QDialog {
 public:
  // The view controls' places differ; the rest is common.
  struct Layout {
    int width, height;         // twips
    int graphLeft, graphTop;   // Frame10
    int viewRowTop;            // the phase, scale and latency frames
  };
  FirWindow(double gdStartHz, const Layout& layout, QWidget* parent);

  FirGraphPlot* Graph() const { return graph_; }
  const fir::FirCurves& Curves() const { return curves_; }
  std::int16_t Pending() const { return pending_; }
  std::int16_t& EventGuard() { return guard_; }  // -1 while the window sets its own controls

  // View controls (each does nothing while the guard is -1).
  void OptionGraphClick(int view);
  void ComboModePhaseClick(int index);
  void ComboScaleXClick(int index);
  void ComboZoomYClick(int index);
  void CheckModeLatencyClick(int value);
  QComboBox* ComboModePhase() const { return comboModePhase_; }
  QComboBox* ComboScaleX() const { return comboScaleX_; }
  QComboBox* ComboZoomY() const { return comboZoomY_; }
  QCheckBox* CheckModeLatency() const { return checkModeLatency_; }
  QWidget* FrameModeView() const { return frameModeView_; }
  QWidget* FrameScaleX() const { return frameScaleX_; }
  QWidget* FrameModePhase() const { return frameModePhase_; }
  QWidget* FrameZoomY() const { return frameZoomY_; }
  QWidget* FrameModeLatency() const { return frameModeLatency_; }
  QRadioButton* OptionGraph(int view) const { return option_[std::size_t(view)]; }
  QLabel* LabelUnit(int view) const { return unit_[std::size_t(view)]; }

  FirButton* LoadButton() const { return loadButton_; }
  FirButton* StoreButton() const { return storeButton_; }
  QProgressBar* Progress() const { return progress_; }
  QTimer* Timer1() const { return timer_; }
  // One tick of the store button's blink.
  void Timer1Timer();
  bool StoreBlinkOn() const { return blinkOn_; }

  // The store button's click.
  virtual void StoreClick() = 0;
  // Closing: asks first while a FIR waits to be stored.
  void reject() override;

 protected:
  void RedrawFirGraph();
  void ShowView(int view);
  void SetPending(std::int16_t p) { pending_ = p; }
  // The store's progress bar: value and maximum; maximum 0 hides it.
  void StoreProgress(int value, int maximum);
  // Shown when a store failed: the window stays with its FIR pending.
  void StoreFailed();
  // Closes without the question (after a store).
  void CloseStored();
  // Fixed texts of the view controls and the store button; the initial view state.
  void InitViewControls();

  fir::FirCurves curves_;

 private:
  FirGraphPlot* graph_ = nullptr;
  std::array<QRadioButton*, 3> option_{};
  std::array<QLabel*, 3> unit_{};
  QWidget *frameModeView_ = nullptr, *frameScaleX_ = nullptr, *frameModePhase_ = nullptr, *frameZoomY_ = nullptr,
          *frameModeLatency_ = nullptr;
  QComboBox *comboModePhase_ = nullptr, *comboScaleX_ = nullptr, *comboZoomY_ = nullptr;
  QCheckBox* checkModeLatency_ = nullptr;
  FirButton* loadButton_ = nullptr;
  FirButton* storeButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer_ = nullptr;
  std::int16_t guard_ = 0;
  std::int16_t pending_ = 0;
  bool blinkOn_ = false;
  bool stored_ = false;
};

// The open dialog of the FIR windows, opening on the filter of `kind` (0..3); the chosen
// path or nothing.
std::optional<QString> ChooseFirFile(std::int16_t kind);

}  // namespace fir_windows
