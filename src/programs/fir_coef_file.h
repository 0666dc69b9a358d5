#pragma once
// FIR coefficient files (*.saf): the taps of one channel, packed, with the origin byte
// "A" (results of the lab) or "S". The FIR windows read them (fir/fir_file.h).

#include <QString>

#include <cstdint>
#include <vector>

namespace programs {

enum class FirSaveStage : std::int8_t { Done, TapCount, Coefficients, Write };

struct FirCoefBuild {
  FirSaveStage Failed = FirSaveStage::Done;  // Done when the bytes are whole
  std::vector<std::uint8_t> Bytes;
};
// The file's bytes for channel ch (0..11): its tap count from the program, its taps from
// the FirRecord.
FirCoefBuild BuildFirCoefFile(std::int16_t slot, std::int16_t ch);

// The "Save FIR" message of a failed stage; empty for Done.
QString FirSaveMessage(FirSaveStage stage);

// Dialog, then the file; every failure after the dialog is told under "Save FIR" and
// leaves no new file.
void SaveFirFile(std::int16_t slot, std::int16_t ch);

}  // namespace programs
