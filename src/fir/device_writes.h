#pragma once
// Writes of the FIR tools into the device's current program, each a block write of
// ProgramRecord bytes laid out as the device image holds them.

#include <cstdint>
#include <span>

namespace fir {

// data at the current program's image offset; the result also in LastLinkResult.
bool WriteProgramBytes(std::int16_t slot, std::int32_t imageOffset, std::span<const std::uint8_t> data);

// The 17 bytes at PrgOutFirExtraOffset: latency high bytes of outputs 0..7, their low
// bytes, the output FIR mask byte.
bool WriteOutFirExtra(std::int16_t slot);

// Sets the channel's FIR curves to 0 over the display grid.
void ClearFirCurves(std::int16_t slot, std::int16_t channel);

// Installs the image layer's FIR hooks: the response refresh and the curve clear.
void InstallImageHooks();

}  // namespace fir
