/*
 * Wraps the image layer's channel counts, where 0 stands for an unknown model type, as optionals,
 * so that callers must handle that case. The slot versions read the model type from the device
 * table first.
 */
#include "link/transport/model_table.h"

#include "link/image/models.h"
#include "link/transport/device_table.h"

// The counts themselves are the image layer's table, which the factory routing uses too.

std::optional<std::int16_t> ModelInputCount(std::int16_t modelType) {
  const int n = image::ModelInputCount(modelType);
  if (n == 0) return std::nullopt;
  return std::int16_t(n);
}

std::optional<std::int16_t> ModelOutputCount(std::int16_t modelType) {
  const int n = image::ModelOutputCount(modelType);
  if (n == 0) return std::nullopt;
  return std::int16_t(n);
}

std::optional<std::int16_t> GetInputCount(std::int16_t slot) {
  // Checked before the table is indexed: slot 33 would read past its end.
  if (!IsDeviceSlot(slot)) return std::nullopt;
  return ModelInputCount(DeviceTable[static_cast<std::size_t>(slot)].ModelType);
}

std::optional<std::int16_t> GetOutputCount(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return std::nullopt;
  return ModelOutputCount(DeviceTable[static_cast<std::size_t>(slot)].ModelType);
}
