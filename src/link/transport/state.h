#pragma once
// Globals of the device transport: the shared frame buffers, the flags it obeys and the
// link objects it talks through.

#include "platform/netlink/device_link_tcp.h"
#include "platform/serial/serial_link.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Every good reply is copied here from index 0 (data from byte 4); valid until the next
// exchange.
extern std::array<std::uint8_t, 2049> ReplyBuffer;
// Payload of the long frames (compressor, dynamic EQ, block write), filled by the caller.
extern std::array<std::uint8_t, 801> PayloadBuffer;
// Per slot the id byte of every frame but CmdIdentify, learned from the identify reply.
extern std::array<std::int16_t, 33> FrameIdTable;

// While -1 nothing is sent (editor and windows filling their controls).
extern std::int16_t SuppressSend;
// While -1 nothing is sent (a recalled EQ memory being applied).
extern std::int16_t SuppressRecallSend;
// -1 while a modal dialog or the link-failure handling is under way.
extern std::int16_t ModalBusy;
// Non-zero while the firmware update window is open: no link-failure message then.
extern std::int16_t FirmwareUpdateOpen;

// Object 0 serves every USB slot, object 1 the RS-485 bus.
extern std::array<serial::SerialLink, 2> SerialLinks;
// The TCP connections; connection slot = device slot. The start-up initialises it with
// 33 slots.
extern DeviceLinkTcp TcpLink;

// True when the last SendDeviceCommand returned 0 with a reply it had just copied into
// ReplyBuffer; false after a skipped or failed call. Callers that must not read a stale
// ReplyBuffer test it.
extern bool LastExchangeReplied;

// The window of another program that waits on the slot's device (the lab's, by its native
// id; 0 when it gave none): the link's box about that device is kept over it. Nothing while
// none waits; the shell installs it.
extern std::function<std::optional<std::uint64_t>(std::int16_t slot)> WaitingWindowOf;

// Test-only factor on every reply time-out (1 in the program).
extern double TransportTimeScale;

// Flags, buffers and ids back to their start-up values, links closed and TcpLink
// initialised with 33 slots; for tests.
void ResetTransportState();
