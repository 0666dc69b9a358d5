/*
 * Stores one crossover filter's frequency bytes and slope for one output, after checks that leave
 * the memory untouched when they fail.
 */
#include "emulator/xover_fir.h"

#include "emulator/factory.h"
#include "emulator/parameters.h"

namespace emulator {

void ApplyCrossoverCommand(Device& d, const std::vector<std::uint8_t>& f) {
  if (f.size() < 13 || f[3] != 12) return;
  using namespace image_at;
  const int o = f[4], filter = f[5];
  if (o >= EmulatedOutputs(d.identity.modelType) || filter > 1) return;
  auto at = [&](int offset) -> std::uint8_t& { return d.memory[kProgramAddress + std::size_t(offset)]; };
  const int mode = at(kOutXoverMode + o);
  if (mode != 0 && mode != 3) return;
  const bool high = filter == 0;
  at((high ? kOutHpFreqHigh : kOutLpFreqHigh) + o) = f[6];
  at((high ? kOutHpFreqLow : kOutLpFreqLow) + o) = f[7];
  // Modes 0 and 3 share the frequency tables but keep separate slope tables: output 2's low pass
  // in mode 3 stores its slope at 1333 + 2 = 1335.
  const int slope = mode == 0 ? (high ? kOutHpSlope : kOutLpSlope) : (high ? kOutHpSlopeMixed : kOutLpSlopeMixed);
  at(slope + o) = f[8];
}

}  // namespace emulator
