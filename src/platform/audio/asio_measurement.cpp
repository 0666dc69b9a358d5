/*
 * Plays a sweep through a device while recording its input, and turns the recording into an
 * impulse response by convolving it with the inverse sweep. Begin checks the request, fills a Run
 * and starts the device and the worker thread. The device's callbacks, in Client, only move
 * samples and raise flags; Work waits on the Run's semaphore, decides how the run ends and
 * computes the result. A mic test takes the same path without inverse sweep or result. The Run may
 * be replaced only once worker_ and lagging_ are joined, as both threads refer to it.
 */
#include "platform/audio/asio_measurement.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/aeq_stages.h"
#include "platform/audio/asio_driver_list.h"
#include "platform/audio/sweep.h"
#include "platform/audio/audio_texts.h"

namespace audio {

namespace {
constexpr int kLeadIn = 4800;        // 0.1 s of silence before the sweep
constexpr int kLatencyRoom = 9600;   // recorded past the kept IR, for the path's latency
// How long the frame count may stand still before the worker gives the device up.
constexpr auto kSilentDevice = std::chrono::seconds(3);
}  // namespace

// What the callbacks share with the worker: sized before the device starts.
struct AsioMeasurement::Run {
  // play and rec hold `length` samples each; inverse stays empty for a mic test.
  std::vector<float> play, rec, inverse;
  std::int64_t length = 0;
  bool mic = false;
  // Frames handled so far. It may end past `length`, as it grows by whole blocks.
  std::atomic<std::int64_t> frames{0};
  std::atomic<float> peak{0.0f};
  std::atomic<bool> xrun{false}, clipped{false}, stopRequested{false}, stopped{false};
  std::atomic<const char*> lost{nullptr};
  // Released when something happens that the worker should look at before its 50 ms wait is over.
  // The flags say what it was, so a surplus release costs one more pass of the loop.
  std::counting_semaphore<1 << 20> wake{0};
};

class AsioMeasurement::Client : public DuplexClient {
 public:
  explicit Client(AsioMeasurement* m) : m_(m) {}
  void Process(const float* in, float* out, int frames) override {
    Run& r = *m_->run_;
    // After a stop request the output is silence and the frame count stands still; the first such
    // block tells the worker that silence has been written.
    if (r.stopRequested.load(std::memory_order_relaxed)) {
      std::fill(out, out + frames, 0.0f);
      if (!r.stopped.exchange(true)) r.wake.release();
      return;
    }
    // Relaxed is enough, as the callback is the one writer of this count.
    const std::int64_t pos = r.frames.load(std::memory_order_relaxed);
    float peak = 0;
    for (int i = 0; i < frames; ++i) {
      const std::int64_t at = pos + i;
      const bool inside = at < r.length;
      out[i] = inside ? r.play[std::size_t(at)] : 0.0f;
      if (inside) r.rec[std::size_t(at)] = in[i];
      peak = std::max(peak, std::fabs(in[i]));
    }
    // PeakLevel may reset the peak to zero between the load and the exchange. The exchange then
    // fails, reloads `old` and the loop compares again, so this block's peak is not lost.
    float old = r.peak.load(std::memory_order_relaxed);
    while (peak > old && !r.peak.compare_exchange_weak(old, peak, std::memory_order_relaxed)) {
    }
    // A mic test is there to show the level, so clipping does not end it.
    if (!r.mic && peak >= kClipLevel && !r.clipped.exchange(true)) r.wake.release();
    const bool wasInside = pos < r.length;
    // Release pairs with the worker's acquire load: a worker that reads this count also sees the
    // samples recorded up to it.
    r.frames.store(pos + frames, std::memory_order_release);
    // True for the one block that crosses the end. With a length of 10000 and blocks of 256, the
    // block from 9984 to 10240 wakes the worker and the next, starting at 10240, does not.
    if (wasInside && pos + frames >= r.length) r.wake.release();
  }
  void Xrun() override {
    // A block lost while the lead-in silence plays costs nothing: the IR is placed by its
    // direct sound. Devices often drop one just after they start.
    if (m_->run_->frames.load() < kLeadIn - 1024) return;
    if (!m_->run_->xrun.exchange(true)) m_->run_->wake.release();
  }
  // The pointer is kept, not the text, and the worker reads it later: it must stay valid after
  // this call returns.
  void Lost(const char* why) override {
    m_->run_->lost.store(why);
    m_->run_->wake.release();
  }

 private:
  AsioMeasurement* m_;
};

// The full convolution has recording + inverse - 1 samples; a shorter transform would wrap its end
// round onto its start. 300000 and 200000 samples, for example, take 524288 points.
int DeconvolutionLength(std::size_t recording, std::size_t inverse) {
  return NextPow2(int(recording + inverse));
}

CVec InverseSpectrum(const std::vector<float>& inverse, int n) {
  Vec b(std::size_t(n), 0.0);
  std::copy(inverse.begin(), inverse.end(), b.begin());
  return ForwardReal(b.data(), n);
}

// Convolves by multiplying spectra. inverseSpectrum must have been made with the same n, and n
// must be no less than the recording's length. The product spectrum goes to `spectrum` when asked
// for, which spares the search for the direct sound another transform.
Vec Deconvolve(const std::vector<float>& recording, const CVec& inverseSpectrum, int n, CVec* spectrum) {
  Vec a(std::size_t(n), 0.0);
  std::copy(recording.begin(), recording.end(), a.begin());
  CVec fa = ForwardReal(a.data(), n);
  for (std::size_t k = 0; k < fa.size(); ++k) fa[k] *= inverseSpectrum[k];
  Vec h = InverseReal(fa, n);
  if (spectrum) *spectrum = std::move(fa);
  return h;
}

Vec Deconvolve(const std::vector<float>& recording, const std::vector<float>& inverse) {
  const int n = DeconvolutionLength(recording.size(), inverse.size());
  return Deconvolve(recording, InverseSpectrum(inverse, n), n, nullptr);
}

// The direct sound lands at index kIrBefore of the result whatever the path's latency was. Samples
// that would lie before the start or past the end of h stay zero, so the length is the same in
// every case.
Vec CutAroundDirectSound(const Vec& h, const CVec& spectrum, int* direct) {
  const int n = int(h.size());
  const DirectSound ds = FindDirectSound(spectrum, n, 0, false);
  if (direct) *direct = ds.index;
  Vec ir(std::size_t(kIrBefore + kIrAfter), 0.0);
  for (int i = 0; i < kIrBefore + kIrAfter; ++i) {
    const int at = ds.index - kIrBefore + i;
    if (at >= 0 && at < n) ir[std::size_t(i)] = h[std::size_t(at)];
  }
  return ir;
}

Vec CutAroundDirectSound(const Vec& h, int* direct) {
  return CutAroundDirectSound(h, ForwardReal(h.data(), int(h.size())), direct);
}

AsioMeasurement::AsioMeasurement(AsioDriverList* drivers) : drivers_(drivers), client_(std::make_unique<Client>(this)) {}

AsioMeasurement::~AsioMeasurement() { Stop(); }

QString AsioMeasurement::MeasureStart(int driver, int input, int output, int& sampleRate, int keepMs,
                                      const QString& sweepPath, const QString& inversePath) {
  return Begin(driver, input, output, sampleRate, sweepPath, inversePath, keepMs, false);
}

QString AsioMeasurement::MicTestStart(int driver, int input, int output, int& sampleRate,
                                      const QString& sweepPath) {
  return Begin(driver, input, output, sampleRate, sweepPath, {}, 0, true);
}

// Every check and both file reads come before the old result is cleared and run_ replaced: a start
// refused by them leaves the last IR, error and state as they were. An empty string means the run
// has started.
QString AsioMeasurement::Begin(int driver, int input, int output, int& sampleRate, const QString& sweepPath,
                               const QString& inversePath, int keepMs, bool mic) {
  const int st = state_.load();
  if (st == kMeasurePlaying || st == kMeasureDeconvolving || micRunning_)
    return Texts().alreadyRunning;
  // A finished worker is still joinable, and assigning to a joinable std::thread would terminate
  // the program.
  if (worker_.joinable()) worker_.join();
  if (lagging_.joinable()) lagging_.join();
  AudioBackend* b = drivers_ ? drivers_->Backend(driver) : nullptr;
  if (!b) return Texts().noDevice.arg(driver);
  if (!b->Open()) return Texts().cannotOpen.arg(b->Name());
  if (input < 0 || input >= b->InputNames().size())
    return Texts().noInput.arg(b->Name()).arg(input + 1);
  if (output < 0 || output >= b->OutputNames().size())
    return Texts().noOutput.arg(b->Name()).arg(output + 1);
  if (sampleRate != kSweepRate)
    return Texts().rateOnly.arg(kSweepRate).arg(sampleRate);
  const int deviceRate = b->SampleRate();
  if (deviceRate != kSweepRate)
    return Texts().deviceRate
        .arg(b->Name()).arg(deviceRate).arg(kSweepRate);
  if (!mic && (keepMs < 1 || keepMs > 5000))
    return Texts().irLength.arg(keepMs);

  auto run = std::make_unique<Run>();
  std::vector<float> sweep;
  if (QString e = ReadFloatWav(sweepPath, kSweepRate, &sweep); !e.isEmpty()) return e;
  if (!mic) {
    if (QString e = ReadFloatWav(inversePath, kSweepRate, &run->inverse); !e.isEmpty()) return e;
  }
  run->mic = mic;
  // At 48000 Hz a keepMs of 500 adds 24000 samples after the sweep, plus 9600 for latency. A mic
  // test ends with the sweep.
  run->length = kLeadIn + std::int64_t(sweep.size()) + (mic ? 0 : std::int64_t(keepMs) * kSweepRate / 1000 + kLatencyRoom);
  // Zeros beforehand give the silence on both sides of the sweep.
  run->play.assign(std::size_t(run->length), 0.0f);
  std::copy(sweep.begin(), sweep.end(), run->play.begin() + kLeadIn);
  run->rec.assign(std::size_t(run->length), 0.0f);

  {
    std::lock_guard<std::mutex> lock(mu_);
    ir_.clear();
    error_.clear();
  }
  run_ = std::move(run);
  backend_ = b;
  if (mic) micRunning_ = true;
  // A mic test leaves the state idle; micRunning_ alone tells that it runs.
  state_ = mic ? kMeasureIdle : kMeasurePlaying;
  if (QString e = b->Start(input, output, client_.get()); !e.isEmpty()) {
    micRunning_ = false;
    state_ = kMeasureIdle;
    b->Stop();
    return e;
  }
  sampleRate = deviceRate;
  worker_ = std::thread([this] { Work(); });
  return {};
}

void AsioMeasurement::Fail(const QString& why) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    error_ = why;
  }
  state_ = kMeasureFailed;
}

void AsioMeasurement::Work() {
  Run& r = *run_;
  // The inverse sweep's transform is made while the sweep plays, on a thread of low
  // priority: a device thread without real-time priority must not wait for it. Not the
  // idle class nor the lowest nice value: a busy machine gives those next to no time, and
  // the thread is joined before the next run.
  const int n = r.mic ? 0 : DeconvolutionLength(std::size_t(r.length), r.inverse.size());
  // Shared with the low-priority thread, which may still be busy after the run when the
  // machine is loaded: the run then makes the spectrum itself and does not wait for it.
  // The run's inverse outlives the thread: Stop and the next start join it first.
  struct Pre {
    CVec spectrum;
    std::atomic<bool> done{false};
  };
  auto prep = std::make_shared<Pre>();
  std::thread pre;
  if (!r.mic) {
    pre = std::thread([prep, n, &inverse = r.inverse] {
      // Planned at normal priority: the device thread may wait for the planner's lock.
      PrepareRealTransforms(n);
      setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
      prep->spectrum = InverseSpectrum(inverse, n);
      prep->done.store(true, std::memory_order_release);
    });
  }
  std::int64_t lastFrames = -1;
  auto lastMove = std::chrono::steady_clock::now();
  QString failure;
  bool stopped = false;
  for (;;) {
    // The timeout lets the loop notice a device that has gone quiet and so wakes nobody.
    r.wake.try_acquire_for(std::chrono::milliseconds(50));
    // Tested first, so a stop asked for by the caller ends as idle even when a failure was flagged
    // too. The wait below takes up to about 200 ms.
    if (r.stopRequested) {
      // Wait briefly for the callback to write its silent block.
      for (int i = 0; i < 10 && !r.stopped && !r.lost; ++i) r.wake.try_acquire_for(std::chrono::milliseconds(20));
      stopped = true;
      break;
    }
    if (const char* why = r.lost.load()) {
      failure = Texts().deviceLost.arg(QString::fromUtf8(why));
      break;
    }
    if (r.xrun && !r.mic) {
      failure = Texts().droppedBlock;
      break;
    }
    if (r.clipped) {
      failure = Texts().inputClipped;
      break;
    }
    const std::int64_t f = r.frames.load(std::memory_order_acquire);
    // Comes after the failure tests: a block that clips and also completes the recording still
    // fails the run.
    if (f >= r.length) break;
    const auto now = std::chrono::steady_clock::now();
    // lastFrames starts at -1, so the first pass always counts as movement and starts the clock.
    if (f != lastFrames) {
      lastFrames = f;
      lastMove = now;
    } else if (now - lastMove > kSilentDevice) {
      failure = Texts().stoppedDelivering;
      break;
    }
  }
  backend_->Stop();
  CVec inverse;
  if (pre.joinable()) {
    if (prep->done.load(std::memory_order_acquire)) {
      pre.join();
      inverse = std::move(prep->spectrum);
    } else {
      lagging_ = std::move(pre);  // joined by Stop or the next run
    }
  }
  if (stopped) {
    micRunning_ = false;
    state_ = kMeasureIdle;
    return;
  }
  if (!failure.isEmpty()) {
    // Failed before no longer running: a poll that sees the test over also sees why.
    Fail(failure);
    micRunning_ = false;
    return;
  }
  if (r.mic) {
    micRunning_ = false;
    return;
  }
  state_ = kMeasureDeconvolving;
  // Empty when the low-priority thread had not finished in time.
  if (inverse.empty()) inverse = InverseSpectrum(r.inverse, n);
  CVec spectrum;
  const Vec h = Deconvolve(r.rec, inverse, n, &spectrum);
  Vec ir = CutAroundDirectSound(h, spectrum);
  {
    std::lock_guard<std::mutex> lock(mu_);
    ir_ = std::move(ir);
  }
  // Set after the IR is stored, so a poll that sees the ready state finds the IR there.
  state_ = kMeasureReady;
}

// Once the worker has left its loop the request goes unread: this then waits for the
// deconvolution, and the result remains available. The release cuts the worker's wait short.
void AsioMeasurement::Stop() {
  if (run_ && worker_.joinable()) {
    run_->stopRequested = true;
    run_->wake.release();
  }
  if (worker_.joinable()) worker_.join();
  if (lagging_.joinable()) lagging_.join();
}

// The highest level since the previous call, as reading it resets it. Two callers would take peaks
// from each other.
double AsioMeasurement::PeakLevel() {
  const double p = run_ ? run_->peak.exchange(0.0f) : 0.0;
  return std::max(p, kPeakFloor);
}

// Empty unless the last run ended in the ready state.
Vec AsioMeasurement::ImpulseResponse() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_ == kMeasureReady ? ir_ : Vec();
}

// Percent of the frames played and recorded, so 100 already while the deconvolution runs. The
// clamp covers the last block, which may reach past the end.
int AsioMeasurement::MeasureProgress() const {
  if (!run_) return 0;
  const int st = state_.load();
  if (st == kMeasureReady || st == kMeasureDeconvolving) return 100;
  const double f = double(run_->frames.load()) / double(std::max<std::int64_t>(1, run_->length));
  return int(std::clamp(f * 100, 0.0, 100.0));
}

QString AsioMeasurement::LastError() const {
  std::lock_guard<std::mutex> lock(mu_);
  return error_;
}

}  // namespace audio
