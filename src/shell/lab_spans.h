#pragma once
// The device memory a lab request may change for its channel, and how Dravik keeps its
// image of it true to the device: a request the device did not take is undone in the
// image, and once the slot answers again the spans it may have reached are read back
// (nobody knows whether the last unanswered frame was taken).

#include "link/image/fir_record.h"
#include "link/image/program_record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace shell {

// An address range of device memory.
struct Span {
  int address;
  int length;
};

// Where a write for the lab channel may land: its EQ and FIR fields in the current
// program and its taps. Nothing for a channel outside 0..11.
std::vector<Span> WritableSpans(std::int16_t channel);

// The lab channel and the channels a request for it copies to (the linked ones of its
// side), with their bytes as they were before the request.
struct LabSpansBefore {
  std::int16_t Slot = 0;
  std::vector<std::int16_t> Channels;
  std::array<std::uint8_t, image::kProgramImageSize> Program{};
  std::vector<image::FirTaps> Taps;
};
LabSpansBefore TakeLabSpans(std::int16_t slot, std::int16_t channel);
// Puts those bytes back into the image and refreshes the editor; the channels whose bytes
// the request had changed.
std::vector<std::int16_t> RestoreLabSpans(const LabSpansBefore& before);

// The channels' spans are to be read back when the slot next answers.
void MarkLabSpansUnsure(std::int16_t slot, const std::vector<std::int16_t>& channels);
bool LabSpansUnsure(std::int16_t slot);
// Reads the unsure spans of a connected slot from the device and takes them over into the
// image, refreshing the editor. True when nothing is left unsure.
bool SettleLabSpans(std::int16_t slot);
void ResetLabSpans();

}  // namespace shell
