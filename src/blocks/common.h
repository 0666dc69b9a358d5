#pragma once
// Small pieces every block routine family shares: the channel argument, the slot's
// records, sends into LastLinkResult, links, and the texts the controls show.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "blocks/view.h"
#include "link/image/state.h"

namespace blocks {

inline bool IsChannel(int ch) { return ch >= 0 && ch <= 11; }
inline bool IsInput(int ch) { return ch >= 0 && ch <= 3; }
inline bool IsOutput(int ch) { return ch >= 4 && ch <= 11; }
inline bool IsSlot(int slot) { return slot >= 1 && slot <= 32; }

// 0..11 as they are, 12 as the slot's SelectedChannel; -1 for anything else (also for a
// SelectedChannel that is no channel).
std::int16_t ResolveChannel(std::int16_t slot, std::int16_t ch, bool acceptSelected);

// The editor's page of the slot shows the channel.
bool IsShown(std::int16_t slot, std::int16_t ch);
// InUse and EditorOpen both -1: what every AutoUpdate routine but the mute's needs.
bool EditorShowsSlot(std::int16_t slot);
bool SlotInUse(std::int16_t slot);

inline ProgramRecord& Prg(std::int16_t slot) { return ProgramTable[std::size_t(slot)]; }
inline FirRecord& Fir(std::int16_t slot) { return FirTable[std::size_t(slot)]; }

// Payload bytes of a channel: side (0 inputs, 1 outputs) and channel within its side.
inline std::uint8_t SideOf(int ch) { return ch < 4 ? 0 : 1; }
inline std::uint8_t WithinSide(int ch) { return std::uint8_t(ch < 4 ? ch : ch - 4); }

// SendDeviceCommand with its result in LastLinkResult.
void Send(std::int16_t slot, std::uint8_t command, std::uint8_t b4 = 0, std::uint8_t b5 = 0,
          std::uint8_t b6 = 0, std::uint8_t b7 = 0, std::uint8_t b8 = 0, std::uint8_t b9 = 0,
          std::uint8_t b10 = 0, std::uint8_t b11 = 0);

// The channel's LinkFlags entry is 1.
bool IsLinked(std::int16_t slot, int ch);
// The other linked channels of ch's side, ascending; empty when ch itself is not linked.
std::vector<std::int16_t> LinkedPartners(std::int16_t slot, int ch);

// Copies fields of one channel (within its side) to another in the image.
using Fields = std::span<const ProgramFieldInfo* const>;
void CopyFields(ProgramRecord& p, Fields fields, int from, int to);
// When any of the fields of the channel differs between the image and ReadBackProgram,
// all are taken over; true then.
bool TakeFields(std::int16_t slot, Fields fields, int index);
// The five bytes of a band: type, frequency high and low, Q code, gain byte.
inline constexpr const ProgramFieldInfo* kInpBand[] = {&prg::InpPeqType, &prg::InpPeqFreqHigh, &prg::InpPeqFreqLow,
                                                       &prg::InpPeqQ, &prg::InpPeqGain};
inline constexpr const ProgramFieldInfo* kOutBand[] = {&prg::OutPeqType, &prg::OutPeqFreqHigh, &prg::OutPeqFreqLow,
                                                       &prg::OutPeqQ, &prg::OutPeqGain};

// Copies the fields of ch to every linked channel of its side, sends each copy with
// `send(slot, channel)` and marks the outputs modified; no control is refreshed.
void LinkFieldsAndSend(std::int16_t slot, int ch, Fields fields, void (*send)(std::int16_t, int));

// Marks an output's preset as modified (nothing for an input).
void MarkOutPresetChanged(std::int16_t slot, int ch);
// Sets the channel's Edited flag in the EQ memory table.
void SetEdited(std::int16_t slot, int ch);

// Bit access on one mask byte.
inline int BitOf(std::uint8_t byte, int bit) { return (byte >> bit) & 1; }
inline void PutBit(std::uint8_t& byte, int bit, int value) {
  byte = std::uint8_t(value ? (byte | (1u << bit)) : (byte & ~(1u << bit)));
}

// A number as the controls write it: shortest form up to 15 significant digits, the
// run's decimal separator, an ASCII minus.
QString NumberText(double v);
// Entry i of a text table, "" outside it.
QString Entry(const QStringList& list, int i);
// A stored index limited to a control's range, for display only.
inline int Clamped(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// An on/off button: status 1 - bypass bit, caption of "StrON" when active, "StrOFF" when
// bypassed.
void ShowOnOff(Ctl c, int index, int bypassBit);

}  // namespace blocks
