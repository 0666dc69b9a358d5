#pragma once
// Storing a channel's EQ state into its A/B memory and recalling it: the recalled state
// is written back into the image, then sent to the device, copied to the linked channels
// and redrawn.

#include <QString>
#include <cstdint>

namespace blocks {

// memory 0 A, 1 B; channel 0..11. Nothing is sent by a store.
void StoreEqMemory(std::int16_t slot, std::int16_t channel, std::int16_t memory);
// Nothing unless the memory was stored (since the slot's memories were allocated).
void RecallEqMemory(std::int16_t slot, std::int16_t channel, std::int16_t memory);
void ShowRecalledEqMode(std::int16_t slot, std::int16_t input);
void LinkLoadRecalledEqMode(std::int16_t slot, std::int16_t input);

// The editor's SAVE and LOAD buttons: the memory becomes the channel's active one and
// the page's LOAD buttons show it. Each returns the text of the info window to show
// (" SAVED ", or " EMPTY SLOT " for a memory never stored, which is not recalled).
QString SaveEqMemoryClick(std::int16_t slot, std::int16_t channel, std::int16_t memory);
QString LoadEqMemoryClick(std::int16_t slot, std::int16_t channel, std::int16_t memory);

// Applying a recalled state (the image already holds it).
void ApplyRecalledInpEq(std::int16_t slot, std::int16_t input, bool firChanged);
void ApplyRecalledOutEq(std::int16_t slot, std::int16_t channel, bool firChanged);
void ApplyRecalledHpLp(std::int16_t slot, std::int16_t channel, std::int16_t which);
// The FIR writes report an internal failure with a message and return false; a link
// failure is reported by the transport as everywhere.
bool WriteRecalledInpFir(std::int16_t slot, std::int16_t input);
bool WriteRecalledOutFir(std::int16_t slot, std::int16_t channel);
std::int16_t WriteOutFirInfo(std::int16_t slot, std::int16_t channel);
void LinkRecalledInpFir(std::int16_t slot, std::int16_t input);
void LinkRecalledOutFir(std::int16_t slot, std::int16_t channel);
void SendRecalledXoverMode(std::int16_t slot, std::int16_t channel);
void CopyOutSetupToLinked(std::int16_t slot, std::int16_t channel);

}  // namespace blocks
