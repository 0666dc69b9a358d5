/*
 * Writes alignment delays and plug-in bypasses straight into the current area of device memory.
 * The command byte picks the setter; the model's channel counts and the plug-in kind stored in
 * memory then decide whether the write happens. A frame that fails a check changes nothing.
 */
#include "emulator/copy_params.h"

#include "emulator/factory.h"
#include "emulator/plugin_area.h"

namespace emulator {

namespace {

void PutBit(std::uint8_t& b, int bit, int value) {
  b = std::uint8_t(value ? (b | (1u << bit)) : (b & ~(1u << bit)));
}

}  // namespace

void ApplyAlignmentAndPluginBypass(Device& d, const std::vector<std::uint8_t>& f) {
  if (f.size() < 13) return;
  const int model = d.identity.modelType;
  const int inputs = EmulatedInputs(model), outputs = EmulatedOutputs(model);
  const std::uint8_t* a = f.data() + 4;
  std::uint8_t* program = d.memory.data() + kProgramAddress;
  std::uint8_t* plugin = d.memory.data() + kPluginAddress;
  const int kind = d.memory[kPluginKindAddress];
  switch (f[3]) {
    case 6:  // alignment delay [3, in, units, remainder] / [4, out, units, remainder]
      if (a[0] == 3 && a[1] < inputs) {
        program[image_at::kInpAlignHigh + a[1]] = a[2];
        program[image_at::kInpAlignLow + a[1]] = a[3];
      }
      if (a[0] == 4 && a[1] < outputs) {
        program[image_at::kOutAlignHigh + a[1]] = a[2];
        program[image_at::kOutAlignLow + a[1]] = a[3];
      }
      break;
    case 33:  // plug-in FIR bypass [2, unit, bit]
      if (a[0] != 2 || !HasPlugin(model)) break;
      if (kind == 0 && a[1] == 0) plugin[plugin_at::kFirBypass] = a[2] ? 1 : 0;
      // Both units share one mask byte, so the other unit's bit has to survive.
      if (kind == 1 && a[1] < 2) PutBit(plugin[plugin_at::kPairBypass], a[1], a[2]);
      break;
    case 8:  // dynamic-EQ unit bypass [3, unit, bit]
      if (a[0] == 3 && HasPlugin(model) && kind == 3 && a[1] < 2) PutBit(plugin[plugin_at::kDeqBypass], a[1], a[2]);
      break;
    case 39: {  // dynamic-EQ band [unit, band, Atk/Rel bit, the fifteen band fields]
      // 23 bytes are the 4-byte head, unit, band, bit, fifteen fields and the end byte.
      if (f.size() < 23 || !HasPlugin(model) || kind != 3 || a[0] > 3 || a[1] > 4) break;
      std::uint8_t* deq = plugin + plugin_at::kDeqBypass;  // the block in device order
      const int u = a[0], b = a[1];
      // Bytes 6 to 9 of the block hold one Atk/Rel mask per unit, one bit per band.
      PutBit(deq[6 + u], b, a[2]);
      // Each field takes 20 bytes, five bands for each of four units. Field 2 of unit 1, band 3
      // lands at 10 + 40 + 5 + 3 = 58; the last one is 309.
      for (int k = 0; k < 15; ++k) deq[10 + 20 * k + 5 * u + b] = a[3 + k];
      break;
    }
    default: break;
  }
}

}  // namespace emulator
