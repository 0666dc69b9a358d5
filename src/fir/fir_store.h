#pragma once
// Stores a prepared FIR into a channel of a slot: the records, the device's current
// program and FIR memory, the apply command, and copies to the linked channels.

#include <cstdint>
#include <functional>

#include "fir/fir_design.h"
#include "fir/fir_prepare.h"

namespace fir {

// Progress of a store: (value, maximum); a maximum of 0 hides the bar.
using StoreProgress = std::function<void(int value, int maximum)>;

// Input 0..3. True when the name, tap-count and apply exchanges went through and the link
// did not drop on the way (a store that began connected and ended off line failed). Off
// line only the records change, and it succeeds.
bool StoreInputFir(std::int16_t slot, std::int16_t input, const PreparedFir& f, const StoreProgress& progress = {});

// After a store of `input`: the FIR to every other linked input, each marked edited.
void CopyFirToLinkedInputs(std::int16_t slot, std::int16_t input, const StoreProgress& progress = {});

// Output channel 4..11, with the window's design settings; in load-only mode (crossover
// mode 3) the FIR type becomes external. True as for the input store. A FIR from a lab
// file sets the slot's lab-origin mark.
bool StoreOutputFir(std::int16_t slot, std::int16_t channel, const PreparedFir& f, const OutFirDesign& d,
                    bool loadOnly, const StoreProgress& progress = {});

// After a store of `channel`: the FIR to every other linked output of the same crossover
// mode; each has its preset marked modified and is marked edited.
void StoreToLinkedOutputs(std::int16_t slot, std::int16_t channel, const StoreProgress& progress = {});

// Marks after a successful store of the channel itself: edited, and for an output its
// preset modified.
void MarkStored(std::int16_t slot, std::int16_t channel);

}  // namespace fir
