#pragma once
// Sweep measurement and microphone test on one duplex device. Every call is made on the
// user-interface thread and returns at once; the run lives in the device's callbacks and
// one worker thread, and the dialogs poll the state.

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_params.h"
#include "platform/audio/audio_backend.h"

namespace audio {

class AsioDriverList;

inline constexpr int kMeasureIdle = 0;
inline constexpr int kMeasurePlaying = 1;
inline constexpr int kMeasureDeconvolving = 2;
inline constexpr int kMeasureReady = 3;
inline constexpr int kMeasureFailed = 4;

inline constexpr int kIrBefore = 9600;   // samples kept before the direct sound (0.2 s)
inline constexpr int kIrAfter = 48000;   // and from it on (1.0 s)
inline constexpr double kPeakFloor = 1e-6;
inline constexpr float kClipLevel = 0.999f;

// The transform length of a run: a power of two past both lengths.
int DeconvolutionLength(std::size_t recording, std::size_t inverse);
// FFT(inverse) on n points (made while the sweep plays).
CVec InverseSpectrum(const std::vector<float>& inverse, int n);
// h = IFFT(FFT(recording) FFT(inverse)); *spectrum keeps the product.
Vec Deconvolve(const std::vector<float>& recording, const CVec& inverseSpectrum, int n, CVec* spectrum);
Vec Deconvolve(const std::vector<float>& recording, const std::vector<float>& inverse);
// The part of h from kIrBefore before its direct sound to kIrAfter after; *direct its index.
Vec CutAroundDirectSound(const Vec& h, const CVec& spectrum, int* direct = nullptr);
Vec CutAroundDirectSound(const Vec& h, int* direct = nullptr);

class AsioMeasurement {
 public:
  explicit AsioMeasurement(AsioDriverList* drivers);
  ~AsioMeasurement();

  // keepMs: ms of IR kept after the direct sound. Empty text when the run started.
  QString MeasureStart(int driver, int input, int output, int& sampleRate, int keepMs,
                       const QString& sweepPath, const QString& inversePath);
  QString MicTestStart(int driver, int input, int output, int& sampleRate, const QString& sweepPath);
  // kMeasureFailed also ends a microphone test that failed (set before it stops running).
  int MeasureState() const { return state_.load(); }
  int MicTestRunning() const { return micRunning_.load() ? 1 : 0; }
  // Largest |input| since the last read, never below kPeakFloor.
  double PeakLevel();
  Vec ImpulseResponse() const;
  int MeasureProgress() const;
  // Ends a run at once: silence out, the device released; the next start works.
  void Stop();
  QString LastError() const;

 private:
  struct Run;
  class Client;
  QString Begin(int driver, int input, int output, int& sampleRate, const QString& sweepPath,
                const QString& inversePath, int keepMs, bool mic);
  void Work();
  void Fail(const QString& why);

  AsioDriverList* drivers_;
  std::unique_ptr<Run> run_;
  std::unique_ptr<Client> client_;
  AudioBackend* backend_ = nullptr;
  std::thread worker_;
  std::thread lagging_;  // a late inverse-sweep transform, see Work
  std::atomic<int> state_{kMeasureIdle};
  std::atomic<bool> micRunning_{false};
  mutable std::mutex mu_;  // ir_, error_
  Vec ir_;
  QString error_;
};

}  // namespace audio
