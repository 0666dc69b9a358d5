#pragma once
// Pieces both measurement dialogs are made of: fixed dark frame, coloured labels, the
// thin progress bar and the tick pictures of the options.

#include <QString>
#include <cstdint>
#include <functional>

#include "lab/measure/asio_calls.h"

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace lab::windows {
class ClickLabel;
}

namespace lab::measure::windows {

// Fixed size in twips, no minimise or maximise box, background &HBBGGRR.
void SetUpDialogFrame(QDialog& d, int widthTw, int heightTw, std::uint32_t bgr);
// A label at left,top (twips) with its font and colour; width/height 0: fitted to its text.
QLabel* MakeLabel(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw, double pointSize, bool bold,
                  std::uint32_t bgr);
QProgressBar* MakeProgress(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw);
// The option's tick picture (ImgCheck 1 ticked, 0 empty).
void ShowTick(QLabel* image, bool ticked);
// An option row: a caption right-aligned within left..right (twips) and its tick picture
// at imageLeft,imageTop; a click on either calls `clicked`.
struct OptionRow {
  lab::windows::ClickLabel* label;
  lab::windows::ClickLabel* image;
};
OptionRow MakeOptionRow(QWidget* parent, int leftTw, int topTw, int rightTw, int heightTw, int imageLeftTw,
                        int imageTopTw, double pointSize, bool bold, std::function<void()> clicked);
// An option row: its caption, whether it shows, its tick.
void SyncOption(QLabel* label, QLabel* image, const QString& text, bool shown, bool ticked);
// Starts or stops the poll and the time-out as asked; a running time-out keeps counting.
void SyncTimers(QTimer* poll, QTimer* timeout, bool polling, bool timing);
// A caption set only when it differs; a label made without a size is fitted to it.
void SetCaption(QLabel* l, const QString& text);

}  // namespace lab::measure::windows

#include <QCloseEvent>
#include <QDialog>
#include <QTimer>

namespace lab::measure {
class MeasureDevice;
}

namespace lab::measure::windows {

// What both dialogs do with their logic: each event goes to it, then the window shows
// its face again (and before any box the logic puts up over it); the close box and
// Escape end a run under way first.
template <class L>
class RunWindow : public QDialog {
 public:
  RunWindow(QWidget* parent, MeasureDevice* device) : QDialog(parent), logic_(device, [this] { ShowFace(); }) {
    poll_ = new QTimer(this);
    poll_->setInterval(ScaledDialogMs(kPollMs));
    QObject::connect(poll_, &QTimer::timeout, this, [this] { PollTick(); });
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    QObject::connect(timeout_, &QTimer::timeout, this, [this] { TimeOutTick(); });
  }

  L& Logic() { return logic_; }
  QTimer* PollTimer() const { return poll_; }
  QTimer* TimeOutTimer() const { return timeout_; }

  void OptionClicked(int i) {
    logic_.ToggleOption(i);
    Sync();
  }
  void PollTick() {
    logic_.Tick();
    Sync();
  }
  void TimeOutTick() {
    logic_.TimeOut();
    Sync();
  }
  void reject() override {
    logic_.CloseRequested();
    Sync();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Always allowed; a run under way is stopped and restored first.
    logic_.CloseRequested();
    Sync();
    e->accept();
  }
  // The controls as the logic's face says.
  virtual void ShowFace() = 0;
  // The face, the timers as it asks, and the window's end once the logic closed it.
  void Sync() {
    ShowFace();
    const auto& f = logic_.face;
    SyncTimers(poll_, timeout_, f.polling, f.timing);
    if (f.closed && !finishing_) {
      finishing_ = true;
      QDialog::done(QDialog::Rejected);
    }
  }

  L logic_;
  QTimer* poll_;
  QTimer* timeout_;
  bool finishing_ = false;
};

}  // namespace lab::measure::windows
