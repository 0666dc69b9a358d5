/*
 * Checks slot and channel arguments and moves parameter bytes between the program image, linked
 * channels and the values read back from a device. TakeFields brings read-back values into the
 * image, and LinkFieldsAndSend spreads one channel's bytes over its link group and transmits the
 * copies. Program fields are indexed within a side, while link and Edited flags use channel
 * numbers 0 to 11. Prg and Fir index their tables unchecked, so the slot must be tested before
 * they are used.
 */
#include "blocks/common.h"

#include <QLocale>
#include <cmath>

#include "blocks/eq_compare.h"
#include "blocks/state.h"
#include "devices/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/transport.h"
#include "ui/common/locale.h"
#include "ui/language/state.h"

namespace blocks {

std::int16_t ResolveChannel(std::int16_t slot, std::int16_t ch, bool acceptSelected) {
  if (!IsSlot(slot)) return -1;
  if (IsChannel(ch)) return ch;
  if (ch == 12 && acceptSelected) {
    const std::int16_t s = SelectedChannel[std::size_t(slot)];
    return IsChannel(s) ? s : std::int16_t(-1);
  }
  return -1;
}

bool IsShown(std::int16_t slot, std::int16_t ch) {
  return IsSlot(slot) && SelectedPage[std::size_t(slot)] == ch;
}

bool SlotInUse(std::int16_t slot) { return IsSlot(slot) && DeviceTable[std::size_t(slot)].InUse == -1; }

bool EditorShowsSlot(std::int16_t slot) {
  return SlotInUse(slot) && DeviceTable[std::size_t(slot)].EditorOpen == -1;
}

void Send(std::int16_t slot, std::uint8_t command, std::uint8_t b4, std::uint8_t b5,
          std::uint8_t b6, std::uint8_t b7, std::uint8_t b8, std::uint8_t b9, std::uint8_t b10,
          std::uint8_t b11) {
  LastLinkResult = SendDeviceCommand(slot, command, b4, b5, b6, b7, b8, b9, b10, b11);
}

bool IsLinked(std::int16_t slot, int ch) {
  return IsSlot(slot) && IsChannel(ch) && Fir(slot).LinkFlags[std::size_t(ch)] == 1;
}

// Inputs and outputs are searched separately, so a link never crosses sides: with flags set on 2,
// 3 and 5, channel 3 yields only 2.
std::vector<std::int16_t> LinkedPartners(std::int16_t slot, int ch) {
  std::vector<std::int16_t> out;
  if (!IsLinked(slot, ch)) return out;
  const int first = ch < 4 ? 0 : 4, last = ch < 4 ? 3 : 11;
  for (int i = first; i <= last; ++i)
    if (i != ch && IsLinked(slot, i)) out.push_back(std::int16_t(i));
  return out;
}

void CopyFields(ProgramRecord& p, Fields fields, int from, int to) {
  for (const ProgramFieldInfo* f : fields) p.At(*f, to) = p.At(*f, from);
}

// Comparing everything first lets the caller skip redrawing when nothing changed. ReadBackProgram
// has no slot index, so it must hold this slot's data at the time of the call.
bool TakeFields(std::int16_t slot, Fields fields, int index) {
  ProgramRecord& p = Prg(slot);
  bool differ = false;
  for (const ProgramFieldInfo* f : fields) differ |= p.At(*f, index) != ReadBackProgram.At(*f, index);
  if (!differ) return false;
  for (const ProgramFieldInfo* f : fields) p.At(*f, index) = ReadBackProgram.At(*f, index);
  return true;
}

void LinkFieldsAndSend(std::int16_t slot, int ch, Fields fields, void (*send)(std::int16_t, int)) {
  for (std::int16_t i : LinkedPartners(slot, ch)) {
    // Output 6 linked to 9 copies field index 2 to 5, but `send` receives the full channel number
    // 9.
    CopyFields(Prg(slot), fields, WithinSide(ch), WithinSide(i));
    send(slot, i);
    MarkOutPresetChanged(slot, i);
  }
}

void MarkOutPresetChanged(std::int16_t slot, int ch) {
  // The flag array covers outputs only, so channel 4 is entry 0.
  if (IsSlot(slot) && IsOutput(ch)) Fir(slot).OutPresetChanged[std::size_t(ch - 4)] = 1;
}

void SetEdited(std::int16_t slot, int ch) {
  if (IsSlot(slot) && IsChannel(ch)) EqCompareTable[std::size_t(slot)].Edited[std::size_t(ch)] = -1;
}

QString NumberText(double v) {
  if (v == 0) v = 0;  // no "-0"
  QString t = QString::number(v, 'g', 15);
  if (ui::DecimalSeparator() != QLatin1Char('.')) t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}

QString Entry(const QStringList& list, int i) {
  return i >= 0 && i < list.size() ? list[i] : QString();
}

void ShowOnOff(Ctl c, int index, int bypassBit) {
  const int on = bypassBit ? 0 : 1;
  View().SetStatus(c, index, on, Entry(OnOffTexts, on));
}

}  // namespace blocks
