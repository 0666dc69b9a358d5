#pragma once
// Lumbrex's start-up wiring as main runs it: the application's look, the hand-over read,
// every hook installed and the window shown, then the bridge connect, and the hooks removed
// at the end. The wiring test and the benchmarks of the window run the same steps.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FrmWizPellix;
class QApplication;

namespace audio {
class AeqEngine;
}

namespace lab {

// The look and the window rules of the whole application, set once before the lab starts.
void SetUpLabApplication(QApplication& app);

// The window's TimerProcessing steps the busy picture while the engine computes (the
// benchmark of the window installs it as the program does).
void InstallBusyPicture(FrmWizPellix& w);

class LabProgram {
 public:
  LabProgram();
  ~LabProgram();

  // The hand-over file and the folders; an empty text, or why the lab cannot start.
  QString Prepare(const QStringList& arguments, const QString& programFolder);
  // Every hook installed, the window loaded and shown.
  void Install();
  // The bridge connect; once it took the lab, the start-up IR is stored and loaded.
  bool Connect();
  // The hooks removed and the window gone (after the event loop, or after a refused connect).
  void Uninstall();

  FrmWizPellix* Window() const;
  // The auto-EQ engine the window computes with (null before Install).
  audio::AeqEngine* Engine() const;
  // The start-up IR's load, held back until the bridge took the lab (nothing is written
  // before that).
  bool HoldsLastIrLoad() const { return bool(loadLastIr_); }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::function<void()> loadLastIr_;
  bool ending_ = false;
};

}  // namespace lab
