/*
 * Turns a slot's stored program record into what the plot's band handles should display, without
 * touching a widget. One function decodes a stored band; two planners combine it with section
 * bypass bits, trace switches and the cursor flag, one for a whole channel, the other for a single
 * handle of the selected page. Both return plain structs for the caller to apply. The small
 * functions at the end answer by band type: drag direction, Q text and Q handle colour.
 */
#include "editor/handles.h"

#include <algorithm>

#include "devices/state.h"
#include "editor/editor_parts.h"
#include "editor/state.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "plots/engine.h"
#include "tables/value_tables.h"
#include "ui/common/numbers.h"

namespace editor {

namespace {

bool Bit(int bit, std::uint8_t byte) { return ((byte >> bit) & 1) != 0; }

}  // namespace

// On an invalid slot or a mismatched channel and handle, `out` keeps its old contents.
bool ReadHandleBand(std::int16_t slot, std::int16_t ch, int index, BandFields& out) {
  if (!ValidSlot(slot)) return false;
  const ProgramRecord& r = ProgramTable[std::size_t(slot)];
  if (ch >= 0 && ch <= 3 && index >= 0 && index <= 30) {
    out.type = r.InpPeqType(ch, index);
    out.freq = r.InpPeqFreqHigh(ch, index) * 256 + r.InpPeqFreqLow(ch, index);
    out.q = r.InpPeqQ(ch, index);
    out.gainByte = r.InpPeqGain(ch, index);
  } else if (ch >= 4 && ch <= 11 && index >= kFirstOutputHandle && index < kHandles) {
    const int o = ch - 4, b = index - kFirstOutputHandle;
    out.type = r.OutPeqType(o, b);
    out.freq = r.OutPeqFreqHigh(o, b) * 256 + r.OutPeqFreqLow(o, b);
    out.q = r.OutPeqQ(o, b);
    out.gainByte = r.OutPeqGain(o, b);
  } else {
    return false;
  }
  // The low 7 bits count half dB steps up from -15: byte 0x9E holds 30, so 30 / 2 - 15 = 0 dB, and
  // its top bit marks the band as bypassed.
  out.gain = (out.gainByte & 0x7F) / 2.0 - 15;
  out.bypassed = (out.gainByte & 0x80) != 0;
  return true;
}

int LastInputHandle(std::int16_t slot, int mode) {
  // The slot test comes first, so an invalid slot skips the table and gets the larger limits.
  const bool small = ValidSlot(slot) && DeviceTable[std::size_t(slot)].ModelType < 5;
  switch (mode) {
    case 0:
    case 1: return small ? 26 : 30;
    case 2:
    case 3: return small ? 12 : 16;
    default: return -1;
  }
}

// Handles 0..6 are section 0 of a two-section mode and 7 upward are section 1; captions and ring
// colours split at the same place.
int InputSection(int mode, int index) { return (mode == 1 || mode == 3) && index >= 7 ? 1 : 0; }

// Indexes the tables unchecked: the slot must be valid and the input 0..3.
bool InputSectionHidden(std::int16_t slot, std::int16_t input, int mode, int section) {
  const std::uint8_t bypass = ProgramTable[std::size_t(slot)].InpEqBypass();
  // The low four bits belong to section 0 of the four inputs, the high four to section 1: input 2,
  // section 1 tests bit 6.
  if (Bit(input + 4 * section, bypass)) return true;
  const bool twoSections = mode == 1 || mode == 3;
  const int own = twoSections && section == 0 ? kTraceTarget : kTracePeq;
  const auto& shown = TraceShown[std::size_t(slot)][std::size_t(input)];
  return shown[std::size_t(own)] == 0 && shown[kTraceSum] == 0;
}

HandlePlan PlanAllHandles(std::int16_t slot, std::int16_t ch, std::int16_t cursorFlag) {
  HandlePlan p;
  if (!ValidSlot(slot) || ch < 0 || ch > 11) return p;
  // Set before the cursor and bypass tests, so their early returns give a plan that hides the
  // handles rather than one to ignore.
  p.changes = true;
  const ProgramRecord& r = ProgramTable[std::size_t(slot)];
  if (ch >= 4) {
    const int o = ch - 4;
    for (int i = kFirstOutputHandle; i < kHandles; ++i) p.ring[std::size_t(i)] = kRingOrange;
    if (cursorFlag == 0 || Bit(o, r.OutEqBypass())) return p;
    const bool mode3 = r.OutXoverMode(o) == 3;
    for (int i = kHandles - 1; i >= kFirstOutputHandle; --i) {
      BandFields b;
      ReadHandleBand(slot, ch, i, b);
      HandleState& h = p.handle[std::size_t(i)];
      // Skipped before `placed` is set: the handle is hidden and gets no new position.
      if (b.bypassed) continue;
      h.placed = true;
      h.gain = b.gain;
      h.freq = b.freq;
      // In crossover mode 3, bands 4..7 get a position but stay hidden.
      h.shown = !(mode3 && i - kFirstOutputHandle > 3);
    }
    return p;
  }
  if (cursorFlag == 0) return p;
  const int m = r.InpEqMode(ch);
  const int last = LastInputHandle(slot, m);
  if (last < 0) return p;
  const bool two = m == 1 || m == 3;
  // Covers all input handles, even those above `last`. With two sections the numbering restarts:
  // handle 6 reads 7 and handle 7 reads 1.
  for (int i = 0; i <= 30; ++i) {
    if (two && i < 7) {
      p.caption[std::size_t(i)] = QString::number(i + 1);
      p.ring[std::size_t(i)] = kRingGreen;
    } else {
      p.caption[std::size_t(i)] = QString::number(two ? i - 6 : i + 1);
      p.ring[std::size_t(i)] = kRingOrange;
    }
  }
  for (int i = last; i >= 0; --i) {
    if (InputSectionHidden(slot, ch, m, InputSection(m, i))) continue;
    BandFields b;
    ReadHandleBand(slot, ch, i, b);
    if (b.bypassed) continue;
    HandleState& h = p.handle[std::size_t(i)];
    h.placed = true;
    h.gain = b.gain;
    h.freq = b.freq;
    h.shown = true;
  }
  return p;
}

// Unlike the whole-channel plan, this places the handle even when it ends up hidden, so `placed`
// and `shown` must be read separately.
bool PlanOneHandle(std::int16_t slot, int index, std::int16_t cursorFlag, HandleState& out) {
  if (!ValidSlot(slot)) return false;
  const std::int16_t page = SelectedPage[std::size_t(slot)];
  const ProgramRecord& r = ProgramTable[std::size_t(slot)];
  BandFields b;
  if (page >= 0 && page <= 3 && index >= 0 && index <= 30) {
    const int m = r.InpEqMode(page);
    ReadHandleBand(slot, page, index, b);
    if (m < 0 || m > 3) return false;
    out.placed = true;
    out.freq = b.freq;
    if (InputSectionHidden(slot, page, m, InputSection(m, index))) {
      // A hidden section parks the handle at 0 dB, at its band's frequency.
      out.gain = 0;
      out.shown = false;
      return true;
    }
    out.gain = b.gain;
    out.shown = cursorFlag != 0 && !b.bypassed && index <= LastInputHandle(slot, m);
    return true;
  }
  if (page >= 4 && page <= 11 && index >= kFirstOutputHandle && index < kHandles) {
    const int o = page - 4, band = index - kFirstOutputHandle;
    ReadHandleBand(slot, page, index, b);
    const bool eqBypassed = Bit(o, r.OutEqBypass());
    out.placed = true;
    out.freq = b.freq;
    out.gain = eqBypassed ? 0 : b.gain;
    out.shown = cursorFlag != 0 && !eqBypassed && !b.bypassed && !(r.OutXoverMode(o) == 3 && band > 3);
    return true;
  }
  return false;
}

bool HasQHandles(int type) { return type == 0 || type == 3 || type == 6 || type == 9 || (type >= 12 && type <= 16); }

bool MovesVertically(int type) { return (type >= 0 && type <= 6) || type == 13; }

int DisplayQCode(int q) { return std::clamp(q, 0, 100); }

QString FormatHandleQ(int type, int q) {
  // Clamped first because q indexes the Q tables below.
  q = DisplayQCode(q);
  switch (type) {
    case 0: return plots::NumberText(PeqQTable[std::size_t(q)]);
    case 3:
    case 6:
    case 9:
    // Code 100 gives 100 * 0.05 + 0.1 = 5.1; rounding keeps binary fraction residue out of the
    // text.
    case 12: return plots::NumberText(ui::RoundHalfEven(q * 0.05 + 0.1, 6));
    case 13:
    case 14: return plots::NumberText(q + 4);
    case 15:
    case 16: return plots::NumberText(PeqQTable2[std::size_t(q)]);
    default: return QStringLiteral("--");
  }
}

std::uint32_t QHandleColour(std::int16_t slot, std::int16_t ch, int index) {
  // Same colour rule as the rings in PlanAllHandles, with orange as the answer for unusable
  // arguments.
  if (index >= kFirstOutputHandle || ch < 0 || ch > 3 || !ValidSlot(slot)) return kRingOrange;
  const int m = ProgramTable[std::size_t(slot)].InpEqMode(ch);
  return (m == 1 || m == 3) && index < 7 ? kRingGreen : kRingOrange;
}

}  // namespace editor
