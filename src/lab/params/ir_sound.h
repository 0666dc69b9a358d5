#pragma once
// Whether an impulse response holds sound. A silent one (all zeros, one constant value,
// or below the conversion's -200 dB floor everywhere), one with a value that is not a
// number or one whose frequencies do not rise would have the engine propose its largest boosts at every frequency: every
// intake of an IR refuses it.

#include <QString>
#include <span>

namespace lab {

// Raw samples at 48 kHz.
bool RawIrHoldsSound(std::span<const double> samples);
// Every frequency above the one before it.
bool FrequenciesRise(std::span<const double> freq);
// Frequency (Hz), magnitude (dB), phase of one length, the frequencies rising.
bool IrHoldsSound(std::span<const double> freq, std::span<const double> magn, std::span<const double> phase);
// The message for a refused one: raw samples, and an IR of those frequencies.
QString SilentIrText();
QString RefusedIrText(std::span<const double> freq);

}  // namespace lab
