#pragma once
// The A/B EQ memories of every channel and the edited marks that tell the editor a
// channel's EQ changed since it last lit the memory buttons.

#include <array>
#include <cstdint>
#include <vector>

namespace blocks {

struct PeqBandBytes {
  std::uint8_t Type = 0, FreqHigh = 0, FreqLow = 0, Q = 0, Gain = 0;
  bool operator==(const PeqBandBytes&) const = default;
};

// One memory of an input: EQ mode, section bypasses, bands and FIR.
struct InpEqSnapshot {
  std::uint8_t EqMode = 0;
  std::uint8_t Section0Bypass = 0;
  std::uint8_t Section1Bypass = 0;  // two-section modes only
  std::array<PeqBandBytes, 31> Bands{};
  std::uint8_t FirBypass = 0;
  std::uint8_t FirTapCountHigh = 0, FirTapCountLow = 0;
  std::array<std::uint8_t, 16> FirName{};
  std::uint8_t FirLatencyHigh = 0, FirLatencyLow = 0;
  std::uint8_t FirFlag = 0;
  std::array<std::int32_t, 512> Taps{};
  bool operator==(const InpEqSnapshot&) const = default;
};

// One memory of an output: crossover mode, EQ bypass, bands, FIR and crossover filters.
struct OutEqSnapshot {
  std::uint8_t XoverMode = 0;
  std::uint8_t EqBypass = 0;
  std::array<PeqBandBytes, 8> Bands{};
  std::uint8_t FirBypass = 0;
  std::uint8_t FirTapCountHigh = 0, FirTapCountLow = 0;
  std::array<std::uint8_t, 16> FirName{};
  std::uint8_t FirLatencyHigh = 0, FirLatencyLow = 0;
  std::uint8_t FirFlag = 0;
  std::array<std::int32_t, 512> Taps{};
  // FIR type, low-pass corner high/low, high-pass corner high/low, attenuation, window.
  std::array<std::uint8_t, 7> FirInfo{};
  std::uint8_t HpSlope = 0, HpFreqHigh = 0, HpFreqLow = 0;  // slope not filled in mode 2
  std::uint8_t LpSlope = 0, LpFreqHigh = 0, LpFreqLow = 0;
  std::uint8_t LowLatency = 0;  // mode 1 only
  bool operator==(const OutEqSnapshot&) const = default;
};

// Flags are -1 true, 0 false. Stored and Active hold channel x 2 + memory (0 A, 1 B).
struct EqCompareRecord {
  std::int16_t SlotNumber = 0;
  std::array<std::int16_t, 12> Edited{};
  std::array<std::int16_t, 24> Stored{};
  std::array<std::int16_t, 24> Active{};
  // Empty until AllocEqMemories, then 4 (inputs) and 8 (outputs) entries.
  std::vector<InpEqSnapshot> InpMemA, InpMemB;
  std::vector<OutEqSnapshot> OutMemA, OutMemB;

  bool HasMemories() const { return InpMemA.size() == 4 && OutMemA.size() == 8; }
};

// The next recall of an output changes its crossover mode (-1) or not (0).
extern std::int16_t RecallXoverModeChanged;

// Creates the table (33 records, slot 0 never allocated) with every flag clear.
void InitEqCompareTable();
// The slot's memories afresh, zero-filled. Its Stored and Active flags are cleared too,
// so that a recall never applies a memory that was not stored into these arrays.
void AllocEqMemories(std::int16_t slot);
// Every flag of the slot cleared and its memories released.
void FreeEqMemories(std::int16_t slot);
// Both Active flags of the channel cleared, its Edited flag set; nothing outside 0..11.
void MarkEqEdited(std::int16_t slot, std::int16_t channel);

// The meter timer's step for the device whose editor is open: when the shown channel
// (SelectedPage 0..11) is marked edited, its first active memory (A, else B) is no
// longer active, both LOAD buttons of the page are unlit and the mark is cleared.
void ReflectEqEdited(std::int16_t slot);

// The channel's EQ state in the image into a snapshot; fields the channel's mode leaves
// unfilled keep what the snapshot held.
void TakeInpSnapshot(std::int16_t slot, std::int16_t ch, InpEqSnapshot& s);
void TakeOutSnapshot(std::int16_t slot, std::int16_t ch, OutEqSnapshot& s);

}  // namespace blocks

extern std::array<blocks::EqCompareRecord, 33> EqCompareTable;
