#pragma once
// Factory values of a slot's plug-in records. Nothing is sent, and the plug-in kind in
// the program record is not touched.

#include <cstdint>

// The single FIR: bypassed, one tap, a unit impulse named "FLAT" on input A; latency 0
// and AppImage bytes 0..19 as the record's head.
void SetAppFirDefaults(std::int16_t slot);
// FIR-pair unit 0..1: tap count 1, "FLAT", input = unit, a unit impulse, latency 0;
// PairBypass becomes 3 (both units) whichever unit is reset.
void SetAppDefaults(std::int16_t slot, std::int16_t unit);
// Image bytes 20..87: generator 1.0 kHz and 5 s, the 12 generator bands flat at their
// ISO frequencies, analyser on output 1 over 32768 samples.
void SetRta60Defaults(std::int16_t slot);
// Image bytes 127..436: all four dynamic-EQ units bypassed, flat, unit u on input u.
void SetDynEqDefaults(std::int16_t slot);

// All four in the order of a slot's first set-up: FIR, RTA60, pair units 0 and 1,
// dynamic EQ.
void SetPluginDefaults(std::int16_t slot);

// Installs the plug-in hooks of the image layer (the factory set-up of a new slot).
// Called once by the shell at start-up; tests call it after ResetImageState().
void InstallPluginHooks();
