/*
 * Turns an accepted apply frame into a record of the 1536 tap bytes in device memory at that
 * moment, appended to d.firApplies.
 */
#include "emulator/fir_apply.h"

namespace emulator {

void NoteFirApply(Device& d, const std::vector<std::uint8_t>& f) {
  if (f.size() < 13 || f[3] != 16 || f[4] > 1 || f[5] > 7) return;
  if (f[4] == 0 && f[5] > 3) return;
  // Outputs follow the four inputs: output 2 is slot 6, read from 8192 + 6 * 1536 = 17408.
  const int channel = f[4] == 0 ? f[5] : 4 + f[5];
  FirApplyNote n{f[4], f[5], std::vector<std::uint8_t>(1536)};
  d.Read(8192 + 1536u * std::uint32_t(channel), n.taps.data(), n.taps.size());
  d.firApplies.push_back(std::move(n));
}

}  // namespace emulator
