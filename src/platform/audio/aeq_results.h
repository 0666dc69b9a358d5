#pragma once
// One snapshot of the engine's results. A readiness flag is True for the groups that
// were recomputed for this snapshot; the other groups still hold their last values.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/aeq_params.h"

namespace audio {

// An array of the results: immutable once stored, its numbers shared by every snapshot
// and every other result array that holds the same values, so that publishing a snapshot
// copies no numbers. Reads as a const Vec.
class ResultVec {
 public:
  ResultVec() = default;
  ResultVec(Vec v) : p_(std::make_shared<const Vec>(std::move(v))) {}  // NOLINT: implicit
  ResultVec(std::initializer_list<double> v) : ResultVec(Vec(v)) {}
  ResultVec& operator=(Vec v) { return *this = ResultVec(std::move(v)); }
  ResultVec& operator=(std::initializer_list<double> v) { return *this = ResultVec(Vec(v)); }

  const Vec& vec() const { return p_ ? *p_ : Empty(); }
  operator const Vec&() const { return vec(); }  // NOLINT: implicit
  std::size_t size() const { return vec().size(); }
  bool empty() const { return vec().empty(); }
  double operator[](std::size_t i) const { return vec()[i]; }
  double front() const { return vec().front(); }
  double back() const { return vec().back(); }
  const double* data() const { return vec().data(); }
  Vec::const_iterator begin() const { return vec().begin(); }
  Vec::const_iterator end() const { return vec().end(); }
  operator std::span<const double>() const { return vec(); }  // NOLINT: implicit
  // The storage, for counting shared arrays once.
  const void* Storage() const { return p_.get(); }
  std::size_t StorageBytes() const { return size() * sizeof(double); }

 private:
  static const Vec& Empty() {
    static const Vec none;
    return none;
  }
  std::shared_ptr<const Vec> p_;
};

// A run of points of a ResultVec, sharing its numbers and keeping them alive: the time
// axes are windows of one run of time points. Reads as a span.
class ResultSpan {
 public:
  ResultSpan() = default;
  ResultSpan(const ResultVec& all, std::size_t from, std::size_t n)
      : all_(all), from_(std::min(from, all.size())), n_(std::min(n, all.size() - from_)) {}
  explicit ResultSpan(const ResultVec& all) : ResultSpan(all, 0, all.size()) {}
  ResultSpan(Vec v) : ResultSpan(ResultVec(std::move(v))) {}  // NOLINT: implicit
  ResultSpan(std::initializer_list<double> v) : ResultSpan(Vec(v)) {}

  std::span<const double> span() const { return {all_.data() + from_, n_}; }
  operator std::span<const double>() const { return span(); }  // NOLINT: implicit
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  double operator[](std::size_t i) const { return span()[i]; }
  double front() const { return span().front(); }
  double back() const { return span().back(); }
  const double* data() const { return span().data(); }
  const double* begin() const { return data(); }
  const double* end() const { return data() + n_; }
  const void* Storage() const { return all_.Storage(); }
  std::size_t StorageBytes() const { return all_.StorageBytes(); }

 private:
  ResultVec all_;
  std::size_t from_ = 0, n_ = 0;
};

// The time points s / 48000 of the samples First, First + 1, ..., that the time axes of
// one IR are windows of.
struct SampleTimes {
  int First = 0;
  ResultVec Points;
};

struct AeqResults {
  bool IrReady = false, IrCutReady = false, IrCutSmoothReady = false;
  bool TargetReady = false, PostEqReady = false, TargetPostEqReady = false;
  bool CorrectionReady = false, CorrCurveMagnReady = false, CorrCurvePhaseReady = false;
  // The engine's change calls the run behind this snapshot had taken in.
  int Changes = 0;

  // The time points every time axis below is a window of (where it lies in them).
  SampleTimes Times;
  // IR: time s, linear in hundredths of its peak, dB; spectra dB, rad, rad, ms.
  ResultSpan IrTime;
  ResultVec IrLin, IrDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnwrap, IrGroupDly;
  // IR-C; AeqFreqLin/Log is the same grid as IrCutFreqLin/Log.
  ResultSpan IrCutTime;
  ResultVec IrCutLin, IrCutDb, AeqFreqLin, AeqFreqLog, IrCutFreqLin, IrCutFreqLog;
  ResultVec IrCutMagn, IrCutPhase, IrCutPhaseUnwrap, IrCutGroupDly;
  ResultVec IrCutSmoothMagn, IrCutSmoothPhase, IrCutSmoothPhaseUnwrap, IrCutSmoothGroupDly;
  ResultVec TargetMagn, PostEqMagn, TargetPostEqMagn;

  ResultVec AeqFirTaps;
  std::vector<std::int32_t> AeqIirFreq, AeqIirGainCode, AeqIirQCode;
  // The bells were dropped: every set fitted left the response worse than the room's own.
  bool BellsWorseThanRoom = false;
  ResultSpan AeqTime, IrCutEqTime;
  ResultVec AeqLin, AeqDb, AeqMagn, AeqPhase, AeqPhaseUnwrap, AeqGroupDly;
  ResultVec IrCutEqLin, IrCutEqDb, IrCutEqMagn, IrCutEqPhase, IrCutEqPhaseUnwrap,
      IrCutEqGroupDly;
  ResultVec IrCutSmoothEqMagn, IrCutSmoothEqPhase, IrCutSmoothEqPhaseUnwrap, IrCutSmoothEqGroupDly;
  ResultVec AeqCorrCurveMagn, AeqCorrCurvePhase;  // correction weight 0..1
  ResultVec AutoCorrMagnFreq, AutoCorrMagnAmount, AutoCorrMagnBw;
  ResultVec AutoCorrPhaseFreq, AutoCorrPhaseAmount, AutoCorrPhaseBw;

  std::int32_t IrRefSample = 0;
  std::int32_t AeqLatencySamples = 0;
  double AeqLatencyMs = 0.0;
  AeqParamIrWindow IrWindowResult;
  AeqParamCorrection MagnCorrResult, PhaseCorrResult;

  // Bytes held by the arrays, an array shared by several counted once.
  std::size_t Bytes() const;
};

}  // namespace audio
