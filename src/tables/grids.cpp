/*
 * Fills the global frequency tables and the peak, cascade and response of two low-pass resampling
 * filters. BuildDisplayGrids runs the whole sequence and overwrites earlier contents when called
 * again; ResetDisplayGrids empties the tables and zeroes both peaks.
 */
#include "tables/grids.h"

#include "platform/firdesign/fir_designer.h"
#include "platform/numeric/fft.h"
#include "platform/numeric/numeric.h"
#include "ui/common/numbers.h"

#include <cmath>

std::vector<float> FreqGrid;
std::vector<float> LogFreqGrid;
std::vector<double> FreqGrid96;
std::vector<double> Sin2Table96k;
std::int32_t FirDecIntPeak = 0;
std::vector<double> FirDecIntCascade;
std::vector<double> FirDecIntResponse;
std::int32_t XalDecIntPeak = 0;
std::vector<double> XalDecIntCascade;
std::vector<double> XalDecIntResponse;

namespace {

// The value of pi the response engine works with.
constexpr double kPi = 3.14159265358979;
constexpr std::int32_t kPathLength = 32768;
constexpr std::int32_t kPathRate = 96000;

// One resampler: a low pass at 96 kHz, its main tap, cascade and spectrum.
void BuildPath(FirDesigner& engine, std::int32_t taps, double edge, std::int32_t& peak,
               std::vector<double>& cascade, std::vector<double>& response) {
  engine.DesignFir(taps, 0, edge, edge, 1, 80.0, false);
  const std::vector<double>& h = engine.Coefficients();
  peak = FindImpulsePeak(h);
  response.assign(kPathLength + 2, 0.0);
  // Without coefficients the size 2 * 0 - 1 below would wrap to a huge number; the response stays
  // all zeros at full length.
  if (h.empty()) {
    cascade.clear();
    return;
  }
  // Two runs of n taps convolved give 2n - 1 values, so 48 coefficients make 95.
  cascade.assign(2 * h.size() - 1, 0.0);
  fdComputeDecInt(h.data(), cascade.data(), std::int32_t(h.size()), response.data(), kPathLength);
}

}  // namespace

void BuildSin2Table96k() {
  Sin2Table96k.assign(GridPoints, 0.0);
  const double w = kPi / 96000;
  // FreqGrid must be filled first: entries beyond its end stay 0. At 24000 Hz the angle is pi / 4
  // and the entry about 0.5.
  for (int i = 0; i < GridPoints && i < int(FreqGrid.size()); ++i) {
    const double s = std::sin(w * FreqGrid[std::size_t(i)]);
    Sin2Table96k[std::size_t(i)] = s * s;
  }
}

void BuildDisplayGrids() {
  FreqGrid.assign(GridPoints, 0.0f);
  LogFreqGrid.assign(GridPoints, 0.0f);
  // 0 Hz has no logarithm, so a fixed low value stands in. Elsewhere the scale counts decades
  // above 10 Hz: 1000 Hz gives 2.
  LogFreqGrid[0] = -10.0f;
  for (int i = 1; i < GridPoints; ++i) {
    FreqGrid[std::size_t(i)] = float(i * GridStepHz);
    LogFreqGrid[std::size_t(i)] = float(SafeLog10(0.1 * double(FreqGrid[std::size_t(i)])));
  }
  FreqGrid96.resize(16386);
  for (std::size_t i = 0; i < FreqGrid96.size(); ++i) FreqGrid96[i] = double(i) * GridStepHz;
  BuildSin2Table96k();

  FirDesigner resampleEngine;
  resampleEngine.SetSampleRate(kPathRate);
  BuildPath(resampleEngine, 48, 20000.0, FirDecIntPeak, FirDecIntCascade, FirDecIntResponse);
  std::vector<double> bins(kPathLength / 2 + 1);
  fdGetFreqBuf(bins.data(), kPathLength, kPathRate);
  BuildPath(resampleEngine, 32, 18000.0, XalDecIntPeak, XalDecIntCascade, XalDecIntResponse);
}

// The transform is dropped at once, so only what its construction leaves behind can help later
// ones of this length. The splash calls this before it makes the main window.
void PrepareDisplayGridTransform() { numeric::RealFft planned(kPathLength); }

void ResetDisplayGrids() {
  for (auto* v : {&FreqGrid, &LogFreqGrid}) v->clear();
  for (auto* v : {&FreqGrid96, &Sin2Table96k, &FirDecIntCascade, &FirDecIntResponse,
                  &XalDecIntCascade, &XalDecIntResponse})
    v->clear();
  FirDecIntPeak = XalDecIntPeak = 0;
}
