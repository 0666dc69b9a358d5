#include "platform/audio/aeq_engine.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/aeq_correction.h"
#include "platform/audio/aeq_stages.h"
#include "platform/audio/run_times.h"
#include "platform/numeric/memory.h"
#include "platform/numeric/vec_kernels.h"

namespace audio {
namespace {

// What a new IR and the drags after it work in, written before the first run where the
// program keeps its computing memory (by the worker as it starts, and a synchronous run
// waits for it), and by the worker again at rest once the runs have taken it.
constexpr std::size_t kComputingReserve = 64u << 20;

using Clock = std::chrono::steady_clock;
constexpr double kUnknownMs = 1e9;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

enum Stage { kStageIr = 0, kStageCut, kStageSmooth, kStageTarget, kStageCorrection, kNone };

struct Inputs {
  AeqParamSet p;
  Vec f, m, ph;
  bool hasIr = false;
  int changes = 0;
};

}  // namespace

struct AeqEngine::Work {
  // Guarded by mu_.
  Inputs pending;
  int dirty = kNone;
  int runs = 0;
  bool stop = false;
  bool busy = false;
  // The worker's own.
  Inputs in;
  IrState ir;
  CutState cut;
  SmoothState sm;
  TargetState tg;
  FirDesigner fir;
  AeqResults res;
  bool done[kNone] = {};
  // The last run of stage E was cancelled: the next one runs to its end, so that a drag
  // faster than the stage still shows results.
  bool correctionCancelled = false;
  // The last run of stage E went on from an earlier one's path: at rest it is run afresh.
  bool settleDue = false;
  // When the first change not yet taken by a run came in, and the oldest change the run in
  // hand is to answer (`answered`: the last run showed its correction, nothing older waits).
  Clock::time_point pendingSince{}, answersSince{};
  bool answered = true;
  // How long stage E takes to its end, fresh and carried on from the last path: what is
  // left of a run in hand is read from it.
  RecentRunTimes correctionMs[2];
};

AeqEngine::AeqEngine(QObject* parent)
    : QObject(parent), work_(std::make_unique<Work>()), snapshot_(std::make_shared<AeqResults>()) {
  thread_ = std::thread([this] { WorkerLoop(); });
}

AeqEngine::~AeqEngine() { Close(); }

void AeqEngine::Close() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closed_) return;
    closed_ = true;
    work_->stop = true;
    work_->dirty = kNone;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int AeqEngine::RunCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return work_->runs;
}

// The designer is the worker's own: read between runs.
int AeqEngine::FirDesigns() const { return work_->fir.Designed(); }
int AeqEngine::FirDesignsAsked() const { return work_->fir.Asked(); }

int AeqEngine::Changes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return work_->pending.changes;
}

bool AeqEngine::HasImpulseResponse() const {
  std::lock_guard<std::mutex> lock(mu_);
  return work_->pending.hasIr;
}

void AeqEngine::Post(std::function<void()> f) {
  if (synchronous_) {
    f();
    return;
  }
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void AeqEngine::Mark(int stage) {
  int from = kNone;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closed_) return;
    ++work_->pending.changes;
    if (work_->dirty == kNone) work_->pendingSince = Clock::now();
    work_->dirty = std::min(work_->dirty, stage);
    if (!synchronous_) {
      cv_.notify_all();
      return;
    }
    if (!work_->pending.hasIr) return;
    from = work_->dirty;
    work_->dirty = kNone;
    work_->in = work_->pending;
    ++work_->runs;
  }
  emit StartProcessing();
  Process(from);
  emit EndProcessing();
}

void AeqEngine::WorkerLoop() {
  numeric::ReserveComputingMemory(kComputingReserve);
  Work& w = *work_;
  std::unique_lock<std::mutex> lock(mu_);
  while (!w.stop) {
    cv_.wait(lock, [&] { return w.stop || (w.dirty < kNone && !synchronous_); });
    if (w.stop) break;
    const int from = w.dirty;
    w.dirty = kNone;
    if (!w.pending.hasIr) continue;
    TakePending();
    if (!w.busy) {
      w.busy = true;
      Post([this] { emit StartProcessing(); });
    }
    lock.unlock();
    Process(from);
    lock.lock();
    // Busy through the quiet and the run at rest: STORE cannot take a drag's design while
    // the fresh one is still to come.
    if (w.settleDue && w.dirty == kNone && w.pending.hasIr &&
        !cv_.wait_for(lock, kSettleDelay, [&] { return w.stop || w.dirty < kNone; })) {
      lock.unlock();
      Settle();
      lock.lock();
    }
    if (w.dirty == kNone || !w.pending.hasIr) {
      w.busy = false;
      Post([this] { emit EndProcessing(); });
      // At rest, what the run took of the reserve is written again, so that the next
      // (a drag's first step holds the last run's buffers and new ones) finds it written.
      lock.unlock();
      numeric::RenewComputingMemory(kComputingReserve, [this, &w] {
        std::lock_guard<std::mutex> l(mu_);
        return w.stop || w.dirty < kNone;
      });
      lock.lock();
    }
  }
}

void AeqEngine::PostSnapshot() {
  Work& w = *work_;
  w.res.Changes = w.in.changes;
  auto snap = std::make_shared<const AeqResults>(w.res);
  for (bool* f : {&w.res.IrReady, &w.res.IrCutReady, &w.res.IrCutSmoothReady, &w.res.TargetReady,
                  &w.res.PostEqReady, &w.res.TargetPostEqReady, &w.res.CorrectionReady,
                  &w.res.CorrCurveMagnReady, &w.res.CorrCurvePhaseReady})
    *f = false;
  Post([this, snap] {
    snapshot_ = snap;
    emit DataAvailable();
  });
}

bool AeqEngine::RunStage(int stage) {
  Work& w = *work_;
  AeqResults& r = w.res;
  const AeqParamSet& p = w.in.p;
  const int mode = p.AeqMode;
  auto windowResult = [&] {
    r.IrWindowResult = p.IrWindow;
    r.IrWindowResult.AutoStartMode0 = w.ir.autoWindow.AutoStartMode0;
    r.IrWindowResult.AutoStopMode0 = w.ir.autoWindow.AutoStopMode0;
    r.IrWindowResult.AutoStartMode1 = w.ir.autoWindow.AutoStartMode1;
    r.IrWindowResult.AutoStopMode1 = w.ir.autoWindow.AutoStopMode1;
    r.IrWindowResult.AutoTaper = w.ir.autoWindow.AutoTaper;
  };
  switch (stage) {
    case kStageIr:
      w.ir = ComputeIr(w.in.f, w.in.m, w.in.ph, mode);
      FillIrResults(w.ir, &r);
      r.IrReady = true;
      windowResult();
      break;
    case kStageCut: {
      double start, stop;
      int taper;
      WindowOf(p.IrWindow, w.ir, mode, &start, &stop, &taper);
      w.cut = ComputeCut(w.ir, start, stop, taper, &r);
      AnalyseCut(w.cut);
      r.IrCutReady = true;
      windowResult();
      break;
    }
    case kStageSmooth:
      w.sm = ComputeSmooth(w.cut, p.SmoothMagn, p.SmoothPhase, &r);
      r.IrCutSmoothReady = true;
      break;
    case kStageTarget: {
      double lo = std::max(w.cut.autoLo, 1.5 / std::max(w.cut.lengthSec, 1e-6)), hi = w.cut.autoHi;
      if (!p.CorrMagn.AutoRange) {
        lo = std::min(p.CorrMagn.MinFreq, p.CorrMagn.MaxFreq);
        hi = std::max(p.CorrMagn.MinFreq, p.CorrMagn.MaxFreq);
      }
      w.tg = ComputeTarget(w.cut, p, w.cut.octave, lo, hi, &r);
      r.TargetReady = r.PostEqReady = r.TargetPostEqReady = true;
      break;
    }
    case kStageCorrection: {
      const bool carried = CorrectionPathCarried(w.sm, p);
      const Clock::time_point start = Clock::now();
      // A newer change cancels the correction between two of its designs, though never two
      // runs in a row, and only where that answers sooner: finished, the run answers the
      // oldest change first and the newest waits for the run after it; cancelled, both wait
      // for a whole run. The newest's wait is the longer where what is left of this run
      // (read from the last whole ones) outlasts the time between the two changes.
      w.correctionCancelled = !Correct([this, &w, start, carried] {
        if (synchronous_) return false;
        std::lock_guard<std::mutex> lock(mu_);
        if (w.stop) return true;
        if (w.correctionCancelled || w.dirty == kNone) return false;
        const double left = w.correctionMs[carried].Typical(kUnknownMs) - MsBetween(start, Clock::now());
        return left > MsBetween(w.answersSince, w.pendingSince);
      });
      if (w.correctionCancelled) return false;
      w.correctionMs[carried].Add(MsBetween(start, Clock::now()));
      w.answered = true;
      w.settleDue = carried;
      break;
    }
    default:
      break;
  }
  return true;
}

bool AeqEngine::ChangeWaiting() const {
  std::lock_guard<std::mutex> lock(mu_);
  return work_->stop || work_->dirty < kNone;
}

bool AeqEngine::Correct(const std::function<bool()>& changed) {
  Work& w = *work_;
  if (!ComputeCorrection(w.ir, w.cut, w.sm, w.tg, w.in.p, w.cut.autoLo, w.cut.autoHi, w.fir, &w.res, changed))
    return false;
  w.res.CorrectionReady = w.res.CorrCurveMagnReady = w.res.CorrCurvePhaseReady = true;
  return true;
}

void AeqEngine::Settle() {
  Work& w = *work_;
  CorrectionPath kept = std::move(w.sm.path);
  w.sm.path = CorrectionPath();
  if (!Correct([this] { return ChangeWaiting(); })) {
    // The drag goes on: its next step from where its last one ended.
    w.sm.path = std::move(kept);
    return;
  }
  w.settleDue = false;
  PostSnapshot();
}

void AeqEngine::Process(int from) {
  numeric::ReserveComputingMemory(kComputingReserve);
  Work& w = *work_;
  int stage = from;
  while (stage < kNone) {
    // A stage cancelled part way is not shown.
    if (RunStage(stage) && (stage == kStageTarget || stage == kStageCorrection)) PostSnapshot();
    ++stage;
    std::lock_guard<std::mutex> lock(mu_);
    if (w.stop) return;
    if (w.dirty < kNone && !synchronous_) {
      // A change came in: cancel here and go on from the earliest stage it touches.
      stage = std::min(stage, w.dirty);
      w.dirty = kNone;
      TakePending();
    }
  }
}

void AeqEngine::TakePending() {
  Work& w = *work_;
  w.in = w.pending;
  ++w.runs;
  if (w.answered) w.answersSince = w.pendingSince;
  w.answered = false;
}

int AeqEngine::SetParameters(const AeqParamSet& p) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_->pending.p = p;
  }
  Mark(kStageIr);
  return 0;
}

int AeqEngine::SetImpulseResponse(const Vec& freqHz, const Vec& magnDb, const Vec& phaseDeg) {
  if (freqHz.size() < 2 || magnDb.size() != freqHz.size() || phaseDeg.size() != freqHz.size()) return 1;
  for (std::size_t i = 0; i < freqHz.size(); ++i)
    if (!std::isfinite(freqHz[i]) || !std::isfinite(magnDb[i]) || !std::isfinite(phaseDeg[i])) return 1;
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_->pending.f = freqHz;
    work_->pending.m = magnDb;
    work_->pending.ph = phaseDeg;
    work_->pending.hasIr = true;
  }
  Mark(kStageIr);
  return 0;
}

int AeqEngine::AeqMode() const {
  std::lock_guard<std::mutex> lock(mu_);
  return work_->pending.p.AeqMode;
}

#define AEQ_CHANGE(Name, Type, member, stage)   \
  int AeqEngine::Name(const Type& v) {          \
    {                                           \
      std::lock_guard<std::mutex> lock(mu_);    \
      work_->pending.p.member = v;              \
    }                                           \
    Mark(stage);                                \
    return 0;                                   \
  }

AEQ_CHANGE(IrWindowChanged, AeqParamIrWindow, IrWindow, kStageCut)
AEQ_CHANGE(SmoothMagnChanged, AeqParamSmoothing, SmoothMagn, kStageSmooth)
AEQ_CHANGE(SmoothPhaseChanged, AeqParamSmoothing, SmoothPhase, kStageSmooth)
AEQ_CHANGE(TargetChanged, AeqParamTarget, Target, kStageTarget)
AEQ_CHANGE(PostEqChanged, AeqParamPostEq, PostEq, kStageTarget)
// The magnitude range also levels the target's segments.
AEQ_CHANGE(CorrMagnChanged, AeqParamCorrection, CorrMagn, kStageTarget)
AEQ_CHANGE(CorrPhaseChanged, AeqParamCorrection, CorrPhase, kStageCorrection)
AEQ_CHANGE(FirChanged, AeqParamFir, Fir, kStageCorrection)
AEQ_CHANGE(IirChanged, AeqParamIir, Iir, kStageCorrection)
#undef AEQ_CHANGE

void AeqEngine::setAeqMode(int mode) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_->pending.p.AeqMode = mode;
  }
  Mark(kStageIr);
}

void AeqEngine::setCorrectionKind(int kind) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_->pending.p.CorrectionKind = kind;
  }
  Mark(kStageCorrection);
}

void AeqEngine::setMaxBoost(double db) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_->pending.p.MaxBoost = db;
  }
  Mark(kStageCorrection);
}

// ----------------------------------------------------------------- synchronous calls

namespace {

constexpr double kPi = 3.14159265358979323846;

// The spectrum of raw samples on an n-point transform, its direct sound turned to index 0:
// the part before it wraps to the end, zeros in the middle. False for samples that are none.
bool AlignedRawSpectrum(const Vec& samples, CVec& x, int& n, LowPassedIr* lowPassed = nullptr) {
  if (samples.empty()) return false;
  for (double v : samples)
    if (!std::isfinite(v)) return false;
  n = std::max(16384, NextPow2(int(samples.size())));
  ForwardTransform forward(n);
  double* in = forward.Input();
  std::fill(std::copy(samples.begin(), samples.end(), in), in + n, 0.0);
  const Cplx* bins = reinterpret_cast<const Cplx*>(forward.Run());
  x.assign(bins, bins + n / 2 + 1);
  const int p = FindDirectSound(x, n, 0, false, nullptr, lowPassed).index;
  // The turned spectrum's IR starts at the direct sound.
  if (lowPassed) lowPassed->shift = p;
  TurnSpectrum(x, n, p);
  return true;
}

}  // namespace

int AeqEngine::ConvertRawIr(const Vec& samples, Vec& freqHz, Vec& magnDb, Vec& phaseDeg, int sampleRate) {
  CVec x;
  int n = 0;
  if (sampleRate <= 0 || !AlignedRawSpectrum(samples, x, n)) return 1;
  const std::size_t bins = x.size();
  freqHz.resize(bins);
  magnDb.resize(bins);
  phaseDeg.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) freqHz[k] = double(k) * sampleRate / n;
  numeric::Kernels().InterleavedToDbPhase(reinterpret_cast<const double*>(x.data()), magnDb.data(),
                                          phaseDeg.data(), std::int32_t(bins));
  for (std::size_t k = 0; k < bins; ++k) {
    if (magnDb[k] < -200.0) magnDb[k] = -200.0;
    phaseDeg[k] *= 180.0 / kPi;
  }
  return 0;
}

int AeqEngine::VerifyEngine(const Vec& rawIr, int aeqMode, AeqParamIrWindow& window,
                            AeqParamSmoothing& smoothMagn, AeqParamSmoothing& smoothPhase, Vec& cutLin,
                            Vec& cutDb, Vec& freqLin, Vec& freqLog, Vec& cutMagn, Vec& cutPhase,
                            Vec& cutUnwrap, Vec& cutGroupDly, Vec& smMagn, Vec& smPhase, Vec& smUnwrap,
                            Vec& smGroupDly, int sampleRate) {
  IrState ir;
  if (sampleRate == kLabRate) {
    // The triple of this rate stands for the aligned spectrum itself, floored at -200 dB
    // (a zero's angle as the conversion gives it): the IR is made from that spectrum,
    // without the way through dB and degrees, and its direct sound looked for on the
    // low-passed IR that the alignment found it on.
    CVec x;
    int n = 0;
    LowPassedIr lowPassed;
    if (!AlignedRawSpectrum(rawIr, x, n, &lowPassed)) return 1;
    for (Cplx& v : x)
      if (std::norm(v) < 1e-20)
        v = std::polar(1e-10, v.imag() == 0 ? (v.real() < 0 ? kPi : 0.0) : std::atan2(v.imag(), v.real()));
    ir = ComputeIrFromSpectrum(std::move(x), n, aeqMode, &lowPassed);
  } else {
    Vec f, m, ph;
    if (ConvertRawIr(rawIr, f, m, ph, sampleRate) != 0) return 1;
    ir = ComputeIr(f, m, ph, aeqMode);
  }
  // The stored window, automatic values included: the cut has the stored length.
  ir.autoWindow.AutoStartMode0 = window.AutoStartMode0;
  ir.autoWindow.AutoStopMode0 = window.AutoStopMode0;
  ir.autoWindow.AutoStartMode1 = window.AutoStartMode1;
  ir.autoWindow.AutoStopMode1 = window.AutoStopMode1;
  double start, stop;
  int taper;
  WindowOf(window, ir, aeqMode, &start, &stop, &taper);
  if (window.AutoWindow) taper = std::clamp(window.AutoTaper, 0, 100);
  AeqResults r;
  const CutState cut = ComputeCut(ir, start, stop, taper, &r);
  ComputeSmooth(cut, smoothMagn, smoothPhase, &r);
  cutLin = r.IrCutLin;
  cutDb = r.IrCutDb;
  freqLin = r.IrCutFreqLin;
  freqLog = r.IrCutFreqLog;
  cutMagn = r.IrCutMagn;
  cutPhase = r.IrCutPhase;
  cutUnwrap = r.IrCutPhaseUnwrap;
  cutGroupDly = r.IrCutGroupDly;
  smMagn = r.IrCutSmoothMagn;
  smPhase = r.IrCutSmoothPhase;
  smUnwrap = r.IrCutSmoothPhaseUnwrap;
  smGroupDly = r.IrCutSmoothGroupDly;
  return 0;
}

int AeqEngine::LevelDb(const Vec& lin, Vec& db) {
  audio::LevelDb(lin, db);
  return 0;
}
int AeqEngine::TimeAxis(Vec& out, double firstTime) {
  audio::TimeAxis(out, firstTime);
  return 0;
}
int AeqEngine::FrequencyAxes(Vec& lin, Vec& log) {
  audio::FrequencyAxes(lin, log);
  return 0;
}
int AeqEngine::UnwrapPhase(const Vec& rad, Vec& out) {
  audio::UnwrapPhase(rad, out);
  return 0;
}
int AeqEngine::GroupDelay(const Vec& freqLin, const Vec& unwrapRad, Vec& outMs) {
  audio::GroupDelay(freqLin, unwrapRad, outMs);
  return 0;
}

std::size_t AeqResults::Bytes() const {
  std::size_t n = 0;
  std::vector<const void*> seen;
  auto count = [&](const void* storage, std::size_t bytes) {
    if (std::find(seen.begin(), seen.end(), storage) != seen.end()) return;
    seen.push_back(storage);
    n += bytes;
  };
  for (const ResultSpan* t : {&IrTime, &IrCutTime, &AeqTime, &IrCutEqTime}) count(t->Storage(), t->StorageBytes());
  for (const ResultVec* v :
       {&Times.Points, &IrLin, &IrDb, &IrFreqLin, &IrFreqLog, &IrMagn, &IrPhase, &IrPhaseUnwrap, &IrGroupDly,
        &IrCutLin, &IrCutDb, &AeqFreqLin, &AeqFreqLog, &IrCutFreqLin, &IrCutFreqLog, &IrCutMagn, &IrCutPhase,
        &IrCutPhaseUnwrap, &IrCutGroupDly, &IrCutSmoothMagn, &IrCutSmoothPhase, &IrCutSmoothPhaseUnwrap,
        &IrCutSmoothGroupDly, &TargetMagn, &PostEqMagn, &TargetPostEqMagn, &AeqFirTaps, &AeqLin, &AeqDb, &AeqMagn,
        &AeqPhase, &AeqPhaseUnwrap, &AeqGroupDly, &IrCutEqLin, &IrCutEqDb, &IrCutEqMagn, &IrCutEqPhase,
        &IrCutEqPhaseUnwrap, &IrCutEqGroupDly, &IrCutSmoothEqMagn, &IrCutSmoothEqPhase, &IrCutSmoothEqPhaseUnwrap,
        &IrCutSmoothEqGroupDly, &AeqCorrCurveMagn, &AeqCorrCurvePhase})
    count(v->Storage(), v->StorageBytes());
  n += (AeqIirFreq.size() + AeqIirGainCode.size() + AeqIirQCode.size()) * sizeof(std::int32_t);
  return n;
}

AudioLibrary::AudioLibrary() : engine_(std::make_unique<AeqEngine>()) {}
AudioLibrary::~AudioLibrary() { Close(); }
void AudioLibrary::Close() {
  if (engine_) engine_->Close();
}

}  // namespace audio

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_aeq_engine.cpp"
