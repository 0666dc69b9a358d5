#pragma once
// The lab's auto-EQ engine. Change calls copy their object, mark the first stage they
// touch and return at once; the engine's own thread computes (stages A IR, B cut,
// C smoothing, D target and post-EQ, E correction), at most one run at a time and one
// waiting, a new change cancelling at the next stage end (and within stage E between its
// designs). A drag's steps start stage E from where the last step ended; once the changes
// rest, stage E runs once more afresh, so that the settings give what they give computed
// anew, and the engine stays busy until then. Results come back on the thread that owns
// the engine as one immutable snapshot per DataAvailable.

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/aeq_params.h"
#include "platform/audio/aeq_results.h"

namespace audio {

// The quiet after a drag's last step before stage E is run again afresh: longer than the
// gap between two steps of a drag that moves.
inline constexpr std::chrono::milliseconds kSettleDelay{200};

class AeqEngine : public QObject {
  Q_OBJECT
 public:
  explicit AeqEngine(QObject* parent = nullptr);
  ~AeqEngine() override;

  int SetParameters(const AeqParamSet& p);
  // Three arrays of equal length (Hz, dB, degrees). Unequal lengths, fewer than two
  // points or a value that is not a number: 1, and the current IR stays.
  int SetImpulseResponse(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg);
  void setAeqMode(int mode);
  int AeqMode() const;
  void setCorrectionKind(int kind);
  void setMaxBoost(double db);
  int IrWindowChanged(const AeqParamIrWindow& w);
  int SmoothMagnChanged(const AeqParamSmoothing& s);
  int SmoothPhaseChanged(const AeqParamSmoothing& s);
  int TargetChanged(const AeqParamTarget& t);
  int PostEqChanged(const AeqParamPostEq& t);
  int CorrMagnChanged(const AeqParamCorrection& c);
  int CorrPhaseChanged(const AeqParamCorrection& c);
  int FirChanged(const AeqParamFir& f);
  int IirChanged(const AeqParamIir& i);

  // The snapshot of the last DataAvailable; read on the owning thread.
  const AeqResults& Results() const { return *snapshot_; }
  std::shared_ptr<const AeqResults> Snapshot() const { return snapshot_; }

  // Synchronous, no engine state: a raw 48 kHz IR as an IR triple (phase in degrees),
  // its reference at t = 0.
  static int ConvertRawIr(const Vec& samples, Vec& freqHz, Vec& magnDb, Vec& phaseDeg, int sampleRate);
  // The cut and smoothed spectra of a raw IR with stored settings (window, taper,
  // smoothing, hence the same transform length and cut length as stored).
  static int VerifyEngine(const Vec& rawIr, int aeqMode, AeqParamIrWindow& window,
                          AeqParamSmoothing& smoothMagn, AeqParamSmoothing& smoothPhase, Vec& cutLin,
                          Vec& cutDb, Vec& freqLin, Vec& freqLog, Vec& cutMagn, Vec& cutPhase,
                          Vec& cutUnwrap, Vec& cutGroupDly, Vec& smMagn, Vec& smPhase, Vec& smUnwrap,
                          Vec& smGroupDly, int sampleRate);
  static int LevelDb(const Vec& lin, Vec& db);
  static int TimeAxis(Vec& out, double firstTime);
  static int FrequencyAxes(Vec& lin, Vec& log);
  static int UnwrapPhase(const Vec& rad, Vec& out);
  static int GroupDelay(const Vec& freqLin, const Vec& unwrapRad, Vec& outMs);

  // Tests: compute inside the call and raise the events directly.
  void setSynchronousForTests(bool on) { synchronous_ = on; }
  // Computations started (a restart after a cancel counts as a new one; the run at rest
  // after a drag does not).
  int RunCount() const;
  // FIR designs made so far (a request the designer gave before does not count), and
  // asked (each is read after), read between runs.
  int FirDesigns() const;
  int FirDesignsAsked() const;
  // Change calls so far; a snapshot's Changes says how many of them its run had taken in.
  int Changes() const;
  // An IR was given: changes are computed from here on.
  bool HasImpulseResponse() const;
  // Cancels what is in flight and joins the thread; later calls are ignored.
  void Close();

 signals:
  void StartProcessing();
  void DataAvailable();
  void EndProcessing();

 private:
  struct Work;
  void Mark(int stage);
  void WorkerLoop();
  void Process(int from);
  // False when a newer change cancelled the stage part way.
  bool RunStage(int stage);
  // A change came in (or the engine closes).
  bool ChangeWaiting() const;
  // The pending inputs become the run's (under the lock).
  void TakePending();
  // Stage E on the worker's state; false when `changed` cancelled it part way.
  bool Correct(const std::function<bool()>& changed);
  // Stage E afresh at rest after a drag, cancelled by a change between its designs.
  void Settle();
  void PostSnapshot();
  void Post(std::function<void()> f);

  std::unique_ptr<Work> work_;  // worker-side caches
  std::shared_ptr<const AeqResults> snapshot_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::thread thread_;
  std::atomic<bool> synchronous_{false};
  bool closed_ = false;
};

// The library object: hands out the engine, closes it at the end.
class AudioLibrary {
 public:
  AudioLibrary();
  ~AudioLibrary();
  AeqEngine* Engine() { return engine_.get(); }
  void Close();

 private:
  std::unique_ptr<AeqEngine> engine_;
};

}  // namespace audio
