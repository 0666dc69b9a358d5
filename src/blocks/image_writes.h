#pragma once
// Writes of program-image stretches and whole channel FIRs that the channel copy and the
// A/B recall share, and the FIR copies between channels of one slot.

#include <cstdint>

namespace blocks {

// Image bytes offset..offset + length - 1 of the slot's program, as the device holds
// them, written at 192 + offset; the result (0 or -1) also in LastLinkResult.
bool WriteImageRange(std::int16_t slot, int imageOffset, int length);

// The FIR blocks of the program image by channel.
bool WriteInpFirName(std::int16_t slot, int input);   // 16 bytes at 901 + 16 input
bool WriteInpFirParams(std::int16_t slot);            // tap counts of all inputs, at 893
bool WriteInpFirExtra(std::int16_t slot);             // latencies and FIR flags, at 965
bool WriteOutFirName(std::int16_t slot, int output);  // 16 bytes at 1567 + 16 output
bool WriteOutFirParams(std::int16_t slot);            // at 1551
bool WriteOutFirExtraBlock(std::int16_t slot);        // at 1695

// Channel FIR: name text and the 16 name bytes, tap count, latency, FIR flag, response
// curves and taps of `from` copied to `to` (same side).
void CopyFirName(std::int16_t slot, int from, int to);
void CopyFirCountAndLatency(std::int16_t slot, int from, int to);
void CopyFirCurves(std::int16_t slot, int from, int to);
void CopyFirTaps(std::int16_t slot, int from, int to);
// FIR type and the six design bytes of one output to another (outputs 0..7).
void CopyOutFirInfo(std::int16_t slot, int from, int to);

// The channel's WriteChannelFir, its result also in LastLinkResult.
bool WriteFirTaps(std::int16_t slot, int ch);

}  // namespace blocks
