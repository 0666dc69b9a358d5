#pragma once
// The sound-card measurement as the dialogs call it: one run at a time, every call on the
// user-interface thread and returning at once. The window's load makes the one instance.

#include <QString>
#include <cstdint>
#include <vector>

namespace audio {
class AsioDriverList;
class AsioMeasurement;
}

namespace lab::measure {

// States of a run (MeasureState).
inline constexpr int kRunPlaying = 1;
inline constexpr int kRunProcessing = 2;
inline constexpr int kRunDone = 3;
inline constexpr int kRunFailed = 4;

class MeasureDevice {
 public:
  virtual ~MeasureDevice() = default;
  // Empty text when the run started, else why not.
  virtual QString MeasureStart(int driver, int input, int output, int& sampleRate, int keepMs,
                               const QString& sweepPath, const QString& inversePath) = 0;
  virtual QString MicTestStart(int driver, int input, int output, int& sampleRate, const QString& sweepPath) = 0;
  virtual int MeasureState() = 0;
  virtual int MicTestRunning() = 0;
  // Linear peak since the last read, 1.0 full scale, never 0.
  virtual double PeakLevel() = 0;
  virtual std::vector<double> ImpulseResponse() = 0;
  virtual int MeasureProgress() = 0;
  // Ends a run at once (silence out); harmless when nothing runs.
  virtual void Stop() = 0;
  // Why the run failed (state 4).
  virtual QString LastError() = 0;
};

// The sound-card layer's measurement object as a MeasureDevice. With the driver list, a
// run on the simulated room plays through the correction the lab channel holds.
class AsioMeasurementDevice : public MeasureDevice {
 public:
  explicit AsioMeasurementDevice(audio::AsioMeasurement& m, audio::AsioDriverList* drivers = nullptr)
      : m_(m), drivers_(drivers) {}
  QString MeasureStart(int driver, int input, int output, int& sampleRate, int keepMs, const QString& sweepPath,
                       const QString& inversePath) override;
  QString MicTestStart(int driver, int input, int output, int& sampleRate, const QString& sweepPath) override;
  int MeasureState() override;
  int MicTestRunning() override;
  double PeakLevel() override;
  std::vector<double> ImpulseResponse() override;
  int MeasureProgress() override;
  void Stop() override;
  QString LastError() override;

 private:
  audio::AsioMeasurement& m_;
  audio::AsioDriverList* drivers_;
};

// The instance in use; null until the window's load sets it (a start then fails).
extern MeasureDevice* AsioMeasurer;

// The sweep files under the lab's folder.
QString SweepPath();
QString InverseSweepPath();
// ms of IR kept after the direct sound, handed to every measurement.
inline constexpr int kKeepAfterDirectMs = 1000;

// The peak in whole dB: ln(level) x 8.686 to the nearest integer (halves to even),
// within the 16-bit range.
std::int16_t PeakDb(double level);

// Dialog timers, ms before the lab's time scale.
inline constexpr int kPollMs = 150;
inline constexpr int kRunTimeoutMs = 50000;
int ScaledDialogMs(int ms);

}  // namespace lab::measure

// Set by the measurement dialog: -1 when it stored the IR, 0 otherwise; the opener (the
// measure page) clears it and keeps it.
extern std::int16_t MeasureCompleted;
