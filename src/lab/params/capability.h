#pragma once
// What the lab channel can take: its PEQ count and FIR section, shown on the DEVICE panel.

#include <cstdint>

#include "lab/params/channel_kind.h"

namespace lab::params {

struct ChannelCapability {
  std::int32_t Peq = 0;  // 0: no capability
  bool Fir = false;      // a 512-tap FIR section
  bool operator==(const ChannelCapability&) const = default;
};
// From the lab device's model type and the channel's mode byte in LabProgram. The PEQ
// count is what the upload places (the bands the device uses), zero outside the model
// families, channels 0..11 and modes 0..3.
ChannelCapability GetChannelCapability(std::int16_t channel);

// The channel, PEQ and FIR captions of the DEVICE panel.
void ShowChannelCapability(std::int16_t channel);

}  // namespace lab::params
