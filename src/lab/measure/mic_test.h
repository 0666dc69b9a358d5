#pragma once
// The microphone test's logic: the sweep plays once while the input peak shows on a meter
// from -40 to 0 dBFS; the device's processes are switched off by a guard meanwhile. The
// dialog stays open for further tests.

#include <QString>
#include <array>

#include "lab/measure/protect.h"

namespace lab::measure {

struct MicTestFace {
  QString caption;
  std::array<QString, 3> instructions;  // Label2(6), (4), (3)
  QString info;
  std::array<QString, 3> optionText;
  std::array<bool, 3> optionShown{true, true, true};
  QString peak;
  bool peakShown = false;
  int meterTwips = 0;
  bool meterShown = false;
  QString status;
  bool statusShown = false;
  int progress = 0;
  bool progressShown = false;
  QString closeCaption;
  QString startCaption;
  int startStatus = 0;
  bool buttonsEnabled = true;
  bool polling = false;
  bool timing = false;
  bool closed = false;
};

// The meter's width in twips for a level: 150 twips a dB from -40 dB; hidden at or below.
struct MicLevel {
  bool shown = false;
  int twips = 0;
  QString text;
};
MicLevel MicLevelFor(double level);

class MicTestDialog : public GuardedRun {
 public:
  explicit MicTestDialog(MeasureDevice* device = nullptr, std::function<void()> showFace = {});
  ~MicTestDialog();

  void Load();
  void ToggleOption(int i);
  // UCBtn(0): closes; nothing is sent.
  void CloseButton();
  // UCBtn(1).
  void Start();
  void Tick();
  void TimeOut();
  void CloseRequested();

  std::array<bool, 3> ProcessOptions{};
  int MeasureSampleRate = 0;
  MicTestFace face;

 protected:
  const ProcessChoice& Processes() const override { return ProcessOptions; }
  int RunMode() const override { return 0; }
  QString BoxTitle() const override { return Title(); }

 private:
  void ShowMicLevel(double level);
  void StopTimers();
  void Idle();
  void ShowFailed();
  void Close();
  QString Title() const;
};

}  // namespace lab::measure
