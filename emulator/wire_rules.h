#pragma once
// The processor's side of the wire rules, kept apart from the program's own so that a
// mistake on one side shows against the other.

#include <cstddef>
#include <cstdint>

namespace emulator {

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
constexpr std::uint8_t kMarker = 0x99;

// Length of a request whose first bytes are `head` (`have` of them): 0 while the bytes
// that fix it have not arrived yet, -1 when no valid length follows from them.
int RequestLength(const std::uint8_t* head, std::size_t have);
// Length of the reply to a request frame.
std::size_t ReplyLength(const std::uint8_t* frame);

}  // namespace emulator
