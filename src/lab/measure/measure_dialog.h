#pragma once
// The measurement dialog's logic: the options, the start, the 150 ms poll and the 50 s
// time-out of one sweep measurement, with the device's processes switched off by a guard
// for as long as the run may play. The window shows `face` after every call.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "lab/measure/protect.h"

namespace lab::measure {

class MeasureDevice;

// Where a measured IR goes; each does nothing (a store failure) until installed.
struct MeasureStoreHooks {
  // The name handed in when stored; anything else (or an exception) is a failure.
  std::function<QString(const QString& name, const std::vector<double>& ir)> SaveMyIr;
  std::function<QString(const QString& name, const std::vector<double>& ir)> SaveMyIrVerify;
  // The current IR's name and the label showing it (`caption` is the name with " *").
  std::function<void(const QString& name, const QString& caption)> ShowCurrentIrName;
};
extern MeasureStoreHooks MeasureStore;

// What the dialog's controls show.
struct MeasureFace {
  QString caption;
  QString info;
  std::array<QString, 3> optionText;
  std::array<bool, 3> optionShown{true, true, true};
  QString peak;
  bool peakShown = false;
  QString message;
  bool messageShown = false;
  int progress = 0;
  QString startCaption;
  QString startTip;
  int startStatus = 0;
  bool startEnabled = true;
  bool polling = false;
  bool timing = false;
  bool closed = false;
};

class MeasureDialog : public GuardedRun {
 public:
  // `device` null: AsioMeasurer.
  explicit MeasureDialog(MeasureDevice* device = nullptr, std::function<void()> showFace = {});
  ~MeasureDialog();

  // The window's load: reads DialogMode and LabChannel.
  void Load();
  void ToggleOption(int i);
  void Start();
  void Tick();
  void TimeOut();
  // The close box: always allowed; a run under way is stopped and restored first.
  void CloseRequested();

  int Mode() const { return mode_; }

  std::array<bool, 3> ProcessOptions{};
  int MeasureSampleRate = 0;
  MeasureFace face;

 protected:
  const ProcessChoice& Processes() const override { return ProcessOptions; }
  int RunMode() const override { return mode_; }
  QString BoxTitle() const override { return Title(); }

 private:
  void StopTimers();
  void Close();
  void Released();
  void Fail(const QString& text);
  void Done();
  void StoreFailure(const QString& text = QStringLiteral("Error"));
  QString Title() const;

  int mode_ = 0;
  int step_ = 0;
};

}  // namespace lab::measure
