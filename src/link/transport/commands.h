#pragma once
// The processors' command set and the device frame. A frame is
//   F0 99 <id> <command> <payload> F7
// with the payload by command (argument bytes b4..b11 are frame bytes 4..11):
//   13 bytes   every command but the three below: b4..b11
//   14 bytes   CmdSetCompressor: PayloadBuffer 0..8
//   23 bytes   CmdSetDynEq: PayloadBuffer 0..17
//   N + 10     CmdBlockWrite: b4 b5 b6 address, b7 b8 length N, PayloadBuffer 0..N-1
// On the RS-485 bus a frame of L bytes goes behind two bytes: BusId * 4 + bits 8..9 of L,
// then the low byte of L. Replies carry their data from byte 4.

#include <QString>
#include <cstdint>
#include <vector>

// Sides of the per-channel commands (b4): channel within side is ch for inputs, ch - 4
// for outputs.
enum CommandSide : std::uint8_t {
  SideInput = 0,
  SideOutput = 1,
  SidePlugin = 2,      // the plug-in's FIR or generator EQ
  SideDynEqUnits = 3,  // the dynamic-EQ plug-in's units
};

enum DeviceCommand : std::uint8_t {
  // none (all 0); frame id 0. Reply 30: byte 2 the device's id, byte 4 = 0x99, bytes 6..11
  // unique id, byte 12 model type 0..14, bytes 13..28 the name (16 characters).
  CmdIdentify = 0,
  // b4 side, b5 channel within side, b6 the channel's mute bit (1 muted).
  CmdSetMute = 3,
  // b4 side, b5 channel, b6 gain high, b7 gain low (raw 420 = -18 dB, 0.1 dB steps).
  CmdSetGain = 4,
  // b4 side, b5 channel, b6 the channel's polarity bit.
  CmdSetPolarity = 5,
  // b4 side, b5 channel, b6 delay high, b7 delay low, b8 fine delay.
  CmdSetDelay = 6,
  // Input to output: b4 0, b5 input, b6 output, b7 the InpRouting byte of the pair;
  // output to output: b4 1, b5 source, b6 destination, b7 the OutMix byte.
  CmdSetRouting = 7,
  // Input EQ section: b4 0, b5 bit number in InpEqBypass, b6 bit; output EQ: b4 1,
  // b5 output, b6 bit; generator EQ: b4 2, b5 0, b6 GenEqBypass; dynamic-EQ unit: b4 3,
  // b5 unit, b6 the unit's bit of DeqBypass.
  CmdSetBypass = 8,
  // b4 side, b5 channel, b6 band, b7 type, b8 frequency high, b9 frequency low, b10 Q code,
  // b11 gain code; generator EQ band 0..11: b4 2, b5 0, b6 band, b7..b11 likewise.
  CmdSetPeqBand = 9,
  // PayloadBuffer 0..8: side, channel, attack, release, threshold, ratio, knee, level,
  // flags (outputs 0). The argument bytes are ignored.
  CmdSetCompressor = 10,
  // b4 output, b5 attack, b6 release, b7 threshold.
  CmdSetLimiter = 11,
  // b4 output, b5 0 high-pass / 1 low-pass, b6 b7 frequency in Hz, b8 slope code.
  CmdSetXover = 12,
  // b4 input, b5 attack, b6 release, b7 threshold.
  CmdSetNoiseGate = 13,
  // none; reply 13 bytes, not examined. The last command before a link is closed.
  CmdRelease = 15,
  // b4 side (0 input, 1 output, 2 plug-in), b5 channel within side or plug-in unit.
  CmdApplyBlock = 16,
  // b4 0, b5 input, b6 InpEqMode; or b4 1, b5 output, b6 OutXoverMode.
  CmdSetEqMode = 17,
  // b4 output, b5 threshold, b6 time.
  CmdSetHardLimiter = 18,
  // b4 HdrPreventClip.
  CmdSetHeaderOption = 19,
  // b4 b5 b6 24-bit address, b7 b8 16-bit length N; reply N + 5 with the data at 4..N+3.
  CmdBlockRead = 20,
  // b4 b5 b6 address, b7 b8 length N, then N bytes of PayloadBuffer.
  CmdBlockWrite = 21,
  // none; reply 17: IP address 4..7, subnet mask 8..11, gateway 12..15.
  CmdReadLanParams = 22,
  // b4..b7 HdrIpAddress, b8 HdrLanMode.
  CmdSetIpAddress = 23,
  // b4..b7 HdrSubnetMask.
  CmdSetSubnetMask = 24,
  // b4..b7 HdrGateway.
  CmdSetGateway = 25,
  // b4 plug-in kind; kind 0: b5 AppFirInput; kind 1: b5 b6 PairInput of units 0, 1;
  // kind 3: b5 b6 DeqInput of units 0, 1.
  CmdSelectApp = 26,
  // none; reply 69: the 64 status bytes at 4..67.
  CmdReadStatus = 27,
  // b4 stored program 0..31.
  CmdRecallProgram = 29,
  // none: makes a written current-program image active.
  CmdApplyProgram = 30,
  // b4 stored program 0..31.
  CmdStoreProgram = 31,
  // none.
  CmdRecallFactory = 32,
  // b4 side, b5 channel, b6 the channel's FIR bypass bit; plug-in: b4 2, b5 unit, b6 bypass.
  CmdSetFirBypass = 33,
  // b4 input, b5 low boost, b6 high boost, b7 parameter, b8 time.
  CmdSetLoudness = 34,
  // none: the device shows itself.
  CmdIdentifyBlink = 35,
  // b4 enable, b5 signal, b6 level, b7 channel mask, b8 injection point, b9 sine
  // frequency index, b10 sweep time index.
  CmdSetGenerator = 36,
  // b4 channel, b5 mode, b6 gain, b7 window length.
  CmdSetRta = 37,
  // none; reply 67: 62 analyser level bytes at 4..65.
  CmdReadRta = 38,
  // PayloadBuffer 0..17: unit, band, the band's flag bit, then the band's byte of each of
  // the fifteen per-band arrays of the dynamic-EQ block. The argument bytes are ignored.
  CmdSetDynEq = 39,
  // none; reply 29: 24 meter bytes at 4..27.
  CmdReadDynEq = 40,
};

// Marker byte of device frames (frame byte 1, identify reply byte 4).
constexpr std::uint8_t LinkMarker = 0x99;

namespace wire {

constexpr std::uint8_t kFrameStart = 0xF0;
constexpr std::uint8_t kFrameEnd = 0xF7;

// Longest data of a block write that PayloadBuffer holds, and longest block read that
// fits ReplyBuffer.
constexpr int kMaxWriteData = 801;
constexpr int kMaxReadData = 2049 - 5;

// The 16-bit length N of the block commands, from b7 and b8.
constexpr int BlockLength(std::uint8_t b7, std::uint8_t b8) { return b7 * 256 + b8; }

// Frame length L of a command; for CmdBlockWrite N + 10 with N from b7, b8.
int FrameLength(std::uint8_t command, std::uint8_t b7, std::uint8_t b8);
// Reply length of a command; for CmdBlockRead N + 5 with N from b7, b8.
int ReplyLength(std::uint8_t command, std::uint8_t b7, std::uint8_t b8);
// Time-out of a command's reply in ms (before the transport's time scale).
int ReplyTimeoutMs(std::uint8_t command);

// The frame of a command; `payload` is PayloadBuffer (at least the bytes the shape takes).
std::vector<std::uint8_t> BuildDeviceFrame(std::uint8_t id, std::uint8_t command,
                                           const std::uint8_t (&args)[8],
                                           const std::uint8_t* payload);
// The frame behind its two RS-485 prefix bytes.
std::vector<std::uint8_t> BuildBusFrame(std::int16_t busId, const std::vector<std::uint8_t>& frame);

// Six unique-id bytes as 12 upper-case hex digits.
QString UniqueIdText(const std::uint8_t* six);

}  // namespace wire
