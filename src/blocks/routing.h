#pragma once
// The routing page: input routing cells (index out x 4 + in), output mix cells (index
// dst x 8 + src), the two route pictures and the output-sum phase check.

#include <cstdint>
#include <vector>

namespace blocks {

// One line of a route picture, in twips, colour &HBBGGRR.
struct RouteLine {
  std::int32_t Colour;
  double X1, Y1, X2, Y2;
  bool operator==(const RouteLine&) const = default;
};

// What the pictures show: one line per routed input -> output (picture 1, right end
// `width`) and per output added into an output (picture 2, right end `rightX`).
std::vector<RouteLine> InputRouteLines(std::int16_t slot, double width);
std::vector<RouteLine> OutputMixLines(std::int16_t slot, double rightX);

void DrawRoutInOut(std::int16_t slot);
void LoadRoutOut(std::int16_t slot, std::int16_t cell);
void AutoUpdateRoutOut(std::int16_t slot, std::int16_t cell);
void DrawRoutOutOut(std::int16_t slot);
void LoadRoutOutOut(std::int16_t slot, std::int16_t cell);
void AutoUpdateRoutOutOut(std::int16_t slot, std::int16_t cell);

// Which outputs (bit i = output i) sum two or more sources of which one runs an IIR
// crossover filter; the mix banks of the model are examined apart.
std::uint8_t MarkedSumOutputs(std::int16_t slot);
std::int16_t CheckOutSumPhaseOneBank(std::int16_t slot, std::int16_t output);
std::int16_t CheckOutSumPhaseTwoBanks(std::int16_t slot, std::int16_t output);
// Marks the output labels; -1 when the output feeds or is a marked output of its bank.
std::int16_t CheckOutSumPhase(std::int16_t slot, std::int16_t output);
// The check for output channel 4..11, with a warning box when it returns -1.
void WarnOutSumPhase(std::int16_t slot, std::int16_t ch);

// Model types whose output mix is two banks (outputs 1-4 and 5 up).
bool HasTwoMixBanks(std::int16_t modelType);

}  // namespace blocks
