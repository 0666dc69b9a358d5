#include "link/transport/model_table.h"

#include "link/transport/device_table.h"

namespace {
// By model type modulo 5: 2x4, 4x4, 2x6, 3x6, 4x8.
constexpr std::int16_t kInputs[5] = {2, 4, 2, 3, 4};
constexpr std::int16_t kOutputs[5] = {4, 4, 6, 6, 8};
}  // namespace

std::optional<std::int16_t> ModelInputCount(std::int16_t modelType) {
  if (modelType < 0 || modelType > 14) return std::nullopt;
  return kInputs[modelType % 5];
}

std::optional<std::int16_t> ModelOutputCount(std::int16_t modelType) {
  if (modelType < 0 || modelType > 14) return std::nullopt;
  return kOutputs[modelType % 5];
}

std::optional<std::int16_t> GetInputCount(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return std::nullopt;
  return ModelInputCount(DeviceTable[static_cast<std::size_t>(slot)].ModelType);
}

std::optional<std::int16_t> GetOutputCount(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return std::nullopt;
  return ModelOutputCount(DeviceTable[static_cast<std::size_t>(slot)].ModelType);
}
