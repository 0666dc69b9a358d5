#pragma once
// Input and output counts of the model types 0..14.

#include <cstdint>
#include <optional>

// Counts of a model type; empty for a type outside 0..14.
std::optional<std::int16_t> ModelInputCount(std::int16_t modelType);
std::optional<std::int16_t> ModelOutputCount(std::int16_t modelType);

// Counts of the model type held in the slot's DeviceRecord; empty for a type above 14
// (callers that need a number take 0) or a slot outside 0..32.
std::optional<std::int16_t> GetInputCount(std::int16_t slot);
std::optional<std::int16_t> GetOutputCount(std::int16_t slot);
