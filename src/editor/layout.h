#pragma once
// Placement of the editor's controls for the model type of the device it opens: the
// levels page, the top bar, the link buttons, the status strip, the block strips and
// the routing matrices of the routing page. Each run sets every shown control
// absolutely, so one window serves devices of every model type in turn.

#include <cstdint>

namespace editor {

// Layout group of a model type: 0 2x4, 1 4x4, 2 2x6, 3 3x6, 4 4x8; -1 outside 0..14.
int LayoutGroup(int modelType);
int GroupInputs(int group);
int GroupOutputs(int group);

// Lays the editor out for the model type of the slot's DeviceRecord (slot 0..32).
void ArrangeEditorLayout(std::int16_t slot);

void ArrangeLevelFrames(std::int16_t slot, std::int16_t modelType);
void ArrangeTopBar(std::int16_t slot, std::int16_t modelType);
void ArrangeCommandButtons(std::int16_t slot, std::int16_t modelType);
void ArrangeLinkButtons(std::int16_t slot, std::int16_t modelType);
void ArrangeParamFrames(std::int16_t slot, std::int16_t modelType);
void ArrangeBlocksAndRouting(std::int16_t slot, std::int16_t modelType);
void ArrangeBlockStrips(std::int16_t slot, std::int16_t modelType);
void ArrangeRoutOutMatrix(std::int16_t slot, std::int16_t modelType);
void ArrangeRoutOutOutMatrix(std::int16_t slot, std::int16_t modelType);

}  // namespace editor
