#pragma once
// The one way to talk to a processor: one synchronous exchange of a command frame and
// its reply on the slot's link.

#include "link/transport/commands.h"

#include <cstdint>

// Sends `command` with the argument bytes b4..b11 (and PayloadBuffer for the long frames)
// on the slot's link and waits for the reply of the command's length. Returns 0 when the
// reply arrived (it is then in ReplyBuffer from index 0) or when the exchange was skipped
// (SuppressSend or SuppressRecallSend -1, or the slot not connected); -1 when it failed.
// After the last failed attempt (three on serial links, one on TCP) the slot is marked
// disconnected, its link closed, and the user told when the device's editor is open.
std::int16_t SendDeviceCommand(std::int16_t slot, std::uint8_t command, std::uint8_t b4 = 0,
                               std::uint8_t b5 = 0, std::uint8_t b6 = 0, std::uint8_t b7 = 0,
                               std::uint8_t b8 = 0, std::uint8_t b9 = 0, std::uint8_t b10 = 0,
                               std::uint8_t b11 = 0);
