#pragma once
// The splash: shown while the program starts; its load notes the locale and makes the
// working folders, and its single tick two seconds later opens the main window, whose load
// is the program's initialisation, then reopens the restored session's windows.

#include <QSize>
#include <QWidget>
#include <functional>

class FrmMain;
class QTimer;

// The splash's size in twips at a screen resolution: 770 x 500 pixels at any dpi.
QSize SplashSizeTwips(double dpi);

class FrmSplash : public QWidget {
  Q_OBJECT
 public:
  FrmSplash();
  ~FrmSplash() override;

  // The splash's load; false when the start-up cannot go on (the message was shown).
  bool Load();
  // The tick: the main window loaded and shown, or the program ended.
  void Tick();
  // Makes the main window's controls, hidden and not loaded, while the splash waits for
  // its tick (once the splash is on screen); the tick makes them itself otherwise.
  void PrepareMainWindow();

  QTimer* Timer1() const { return timer_; }
  // The main window once the tick made it (owned by the caller from then on).
  FrmMain* MainWindow() const { return main_; }

  // Called with the exit code when the start-up ends the program.
  std::function<void(int code)> onFatal;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer* timer_ = nullptr;
  FrmMain* main_ = nullptr;
  FrmMain* prepared_ = nullptr;  // owned by the splash until its tick
  bool prepareQueued_ = false;
};
