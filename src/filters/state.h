#pragma once
// Globals of the filter response engine: the design-rate switch, the cached stage curves
// of every slot, the traces the channel sum writes, and the external-IR table the sum
// reads. Stage curves hold dB and unwrapped radians; the sum's traces dB and degrees.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "tables/curve_bank.h"

// While true the low/high-pass and all-pass designs and the display phase and NXF
// evaluations work at 48 kHz: only around the XAL crossover's prototype computation.
extern bool Rate48kMode;

// sin^2(pi f / 48000) over grid points 0..8192.
extern std::vector<double> Sin2Table48k;

namespace filters {
inline constexpr int kBandCurves = 189;  // input c band b: c*31+b; output: 124+(c-4)*8+b
inline constexpr int kXoverCurves = 16;  // (c-4)*2 + side, side 0 high pass, 1 low pass
inline constexpr int kChannels = 12;
inline constexpr int kInputs = 4;
}  // namespace filters

extern CurveBank BandCurveMagnitude;
extern CurveBank BandCurvePhase;
extern CurveBank CurveBankMagnitude;
extern CurveBank CurveBankPhase;
// The 48 kHz prototypes of the crossover sides (points 0..8192), kept apart from the
// display curves above so that the sum never reads a prototype as a display response.
extern CurveBank XoverProtoMagnitude;
extern CurveBank XoverProtoPhase;
// Channel FIR responses, per channel 0..11 (written by the FIR tools).
extern CurveBank FirCurveMagnitude;
extern CurveBank FirCurvePhase;

// Written by the channel sum: per slot and channel, and per slot and input.
extern CurveBank ChannelCurveMagnitude;
extern CurveBank ChannelCurvePhase;
extern CurveBank PeqTraceMagnitude;
extern CurveBank PeqTracePhase;
extern CurveBank TargetTraceMagnitude;
extern CurveBank TargetTracePhase;
// Single curves: always the channel summed last that met their conditions.
extern std::vector<float> FirTraceMagnitude;
extern std::vector<float> FirTracePhase;
extern std::vector<float> AppTraceMagnitude;
extern std::vector<float> AppTracePhase;
extern std::vector<float> ExtIrTracePhase;
// Slot and input the single curves above were last summed for (-1 before any sum).
extern std::int16_t SingleTraceSlot;
extern std::int16_t SingleTraceChannel;

// A measured response imported for a channel and whether the sum adds it.
struct ExtIrRecord {
  // Words 0..11: IR loaded for channel c; words 12..23: add-to-response flag of channel
  // c, which counts only when it is exactly 1.
  std::array<std::int16_t, 24> Words{};
  std::array<QString, 12> FileNames;

  std::int16_t& IrLoaded(int ch) { return Words.at(std::size_t(ch)); }
  std::int16_t IrLoaded(int ch) const { return Words.at(std::size_t(ch)); }
  std::int16_t& IrOn(int ch) { return Words.at(std::size_t(12 + ch)); }
  std::int16_t IrOn(int ch) const { return Words.at(std::size_t(12 + ch)); }
  QString& IrName(int ch) { return FileNames.at(std::size_t(ch)); }
  const QString& IrName(int ch) const { return FileNames.at(std::size_t(ch)); }
};
extern std::array<ExtIrRecord, CurveBank::kSlots> ExtIrTable;
// Imported magnitude (dB) and phase (radians) per slot and channel.
extern CurveBank ExtIrMagnitude;
extern CurveBank ExtIrPhase;

// Frees every curve of a slot that no longer holds a device; they read as zeros again.
void ReleaseSlotCurves(std::int16_t slot);

// Back to the start-up state (curves free, flags clear, hooks removed), for tests.
void ResetFilterState();
