#pragma once
// Whether an impulse response holds sound. A silent one (all zeros, one constant value,
// or below the conversion's -200 dB floor everywhere) or one with a value that is not a
// number would have the engine propose its largest boosts at every frequency: every
// intake of an IR refuses it.

#include <QString>
#include <span>

namespace lab {

// Raw samples at 48 kHz.
bool RawIrHoldsSound(std::span<const double> samples);
// Frequency (Hz), magnitude (dB), phase of one length.
bool IrHoldsSound(std::span<const double> freq, std::span<const double> magn, std::span<const double> phase);
// The message for a refused one.
QString SilentIrText();

}  // namespace lab
