#pragma once
// The display frequency grid and what is derived from it, and the responses of the
// device's two decimation-interpolation paths. Built once at start-up, read afterwards.

#include <cstdint>
#include <vector>

// Last index of every grid-sized array (13655 points, 0..40001.953125 Hz).
inline constexpr std::int16_t ResponsePointMax = 13654;
inline constexpr int GridPoints = ResponsePointMax + 1;
// Grid spacing: 48000 / 16384 = 96000 / 32768 Hz.
inline constexpr double GridStepHz = 2.9296875;

extern std::vector<float> FreqGrid;       // 0..ResponsePointMax, i x GridStepHz
extern std::vector<float> LogFreqGrid;    // log10(FreqGrid(i) x 0.1); -10 at i = 0
extern std::vector<double> FreqGrid96;    // 0..16385, i x GridStepHz
extern std::vector<double> Sin2Table96k;  // sin^2(pi FreqGrid(i) / 96000)

// The 48-tap 20 kHz path of channel FIRs and the 32-tap 18 kHz path of XAL crossovers,
// designed at 96 kHz: main tap, cascade (2n - 1 values) and its spectrum at 32768 points
// (0..32769, (re, im) pairs), as fdComputeFir48kFreqRes96k takes them.
extern std::int32_t FirDecIntPeak;
extern std::vector<double> FirDecIntCascade;
extern std::vector<double> FirDecIntResponse;
extern std::int32_t XalDecIntPeak;
extern std::vector<double> XalDecIntCascade;
extern std::vector<double> XalDecIntResponse;

void BuildSin2Table96k();

// The start-up pass: the grids, Sin2Table96k and both resampler responses. Tests call
// it in their set-up; running it again rebuilds the same values.
void BuildDisplayGrids();

// Plans the resampler responses' transform, which a process plans once; the splash does
// so while it waits, so that the main window's load only uses it. Sets no value.
void PrepareDisplayGridTransform();

// Back to the state before start-up (all empty), for tests.
void ResetDisplayGrids();
