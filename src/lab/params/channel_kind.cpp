/*
 * Derives the correction kind from the model group, checked first, and then from the channel's EQ
 * mode byte.
 */
#include "lab/params/channel_kind.h"

#include "lab/shell/host_state.h"
#include "lab/shell/upload.h"

std::int32_t GetChannelAeqKind(std::int16_t, std::int16_t channel) {
  if (lab::GetModelGroup(LabDevice.ModelType) == lab::ModelGroup::None) return 0;
  const std::int32_t mode = lab::ChannelEqMode(LabProgram, channel);
  if (mode == 0 || mode == 1) return 1;
  if (mode == 2 || mode == 3) return 2;
  return 0;
}
