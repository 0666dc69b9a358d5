/*
 * Reads and writes names in a slot's program record, resets FIR filters to flat, gives a new slot
 * its factory state and converts taps between three bytes and an integer. Functions that take a
 * slot leave early when it is out of range, then work directly on the shared ProgramTable and
 * FirTable. A channel number 0..11 is first turned into an input or output field and an index on
 * that side. What belongs to the layers above, such as curves and labels, is reached through
 * Hooks.
 */
#include "link/image/fir_record.h"

#include "link/image/hooks.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "ui/common/hook.h"
#include "ui/common/masks.h"
#include "ui/common/state.h"

namespace {

constexpr int kChannelNameLength = 6;
constexpr int kFirNameLength = 16;

bool IsChannel(int ch) { return ch >= 0 && ch < image::kChannelCount; }

// The name field of a channel: inputs and outputs lie in different fields.
const ProgramFieldInfo& ChannelNameField(int ch) { return ch < 4 ? prg::InpName : prg::OutName; }
const ProgramFieldInfo& FirNameField(int ch) { return ch < 4 ? prg::InpFirName : prg::OutFirName; }
// Splits at 4 like the two field choosers and must stay in step with them: channel 3 is input 3,
// channel 4 is output 0, channel 11 is output 7.
int SideIndex(int ch) { return ch < 4 ? ch : ch - 4; }

// The length must not exceed 16, the size of the local buffer. Only that many bytes become text,
// so the unused zeros after a six-character name stay out.
QString ReadName(const ProgramRecord& r, const ProgramFieldInfo& f, int channel, int length) {
  std::array<std::uint8_t, kFirNameLength> bytes{};
  for (int k = 0; k < length; ++k) bytes[k] = r.At(f, channel, k);
  return image::TrimSpaces(image::BytesToText(std::span(bytes.data(), length)));
}

void WriteName(ProgramRecord& r, const ProgramFieldInfo& f, int channel, const QString& text) {
  const std::vector<std::uint8_t> bytes = TextToPaddedBytes(text, f.Elements);
  for (int k = 0; k < f.Elements; ++k) r.At(f, channel, k) = bytes[k];
}

// Bit n of a mask byte set (value 1) or cleared, through the shared mask procedure.
std::uint8_t WithBit(std::uint8_t mask, int n, std::int16_t value) {
  SetMaskBit(static_cast<std::int16_t>(n), value, 0, 0, 0, mask);
  // The result comes back in the shared WordScratch, so it has to be read before anything else
  // uses that array.
  return WordScratch[3];
}

}  // namespace

QString GetProgramName(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return {};
  const ProgramRecord& r = ProgramTable[slot];
  std::array<std::uint8_t, 16> bytes{};
  for (int k = 0; k < 16; ++k) bytes[k] = r.ProgramName(k);
  return image::TrimSpaces(image::BytesToText(bytes));
}

QString GetChannelName(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return {};
  return ReadName(ProgramTable[slot], ChannelNameField(ch), SideIndex(ch), kChannelNameLength);
}

void SetChannelName(std::int16_t slot, const QString& name, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return;
  WriteName(ProgramTable[slot], ChannelNameField(ch), SideIndex(ch), name);
}

QString GetFirName(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return {};
  return ReadName(ProgramTable[slot], FirNameField(ch), SideIndex(ch), kFirNameLength);
}

void ShowFirName(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return;
  const QString name = GetFirName(slot, ch);
  // The program record is the source; this copy is renewed from it before the editor is told.
  FirTable[slot].FirNames[ch] = name;
  hook::Need(image::Hooks.ShowFirName)(slot, ch, name);
}

void UpdateFirResponse(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return;
  hook::Need(image::Hooks.FirResponse)(slot, ch);
}

void SetFlatFir(std::int16_t slot, std::int16_t ch) {
  if (!image::IsValidSlot(slot) || !IsChannel(ch)) return;
  FirRecord& fir = FirTable[slot];
  ProgramRecord& r = ProgramTable[slot];

  // All 512 taps are cleared although only one will count, so nothing of the old filter stays in
  // the record.
  fir.Taps[ch].fill(0);
  // 0x200000 is 2^21, so the 24-bit range, which ends at 2^23, reaches just below 4.0.
  fir.Taps[ch][0] = 0x200000;  // 1.0

  const QString flat = QStringLiteral("FLAT");
  if (ch < 4) {
    // Tap count in two bytes: 0 * 256 + 1 = 1, matching the single impulse above.
    r.InpFirTapsHigh(ch) = 0;
    r.InpFirTapsLow(ch) = 1;
    r.InpFirLatencyHigh(ch) = 0;
    r.InpFirLatencyLow(ch) = 0;
    // One byte serves all the inputs, so only this channel's bit may change.
    r.InpFirFlags() = WithBit(r.InpFirFlags(), ch, 1);
    r.InpFirBypass() = WithBit(r.InpFirBypass(), ch, 0);
    WriteName(r, prg::InpFirName, ch, flat);
  } else {
    // Fields and mask bits both count outputs from 0: channel 11 uses index 7 and bit 7.
    const int o = ch - 4;
    r.OutFirTapsHigh(o) = 0;
    r.OutFirTapsLow(o) = 1;
    r.OutFirLatencyHigh(o) = 0;
    r.OutFirLatencyLow(o) = 0;
    r.OutFirFlags() = WithBit(r.OutFirFlags(), o, 1);
    WriteName(r, prg::OutFirName, o, flat);  // the output's FIR bypass stays as it is
  }
  hook::Need(image::Hooks.ClearFirCurves)(slot, ch);
  // The name is held twice, in the program record and here; both must change together.
  fir.FirNames[ch] = flat;
}

void InitDeviceDefaults(std::int16_t slot, std::int16_t modelType) {
  if (!image::IsValidSlot(slot)) return;
  FirRecord& fir = FirTable[slot];
  // Only the 32 entries in use are set; the array has 51.
  for (int n = 0; n < 32; ++n) fir.ProgramNames[n] = QStringLiteral("FACTORY PROGRAM");

  if (modelType >= 5 && modelType <= 14) {
    SetHeaderDefaults(slot, 0, modelType);
    SetProgramDefaults(slot, 0, modelType);
    // Follows SetProgramDefaults, which would otherwise overwrite what this writes into the
    // program record. It adds what that record lacks: the taps and the shown FIR names.
    for (std::int16_t ch = 0; ch < image::kChannelCount; ++ch) SetFlatFir(slot, ch);
    for (std::int16_t ch = 0; ch < image::kChannelCount; ++ch) hook::Need(image::Hooks.ClearExtIr)(slot, ch);
    hook::Need(image::Hooks.PluginDefaults)(slot);
  }
  ViewAllTable[slot].fill(0);
}

namespace image {

void UnpackFirTaps(std::span<const std::uint8_t, image::kFirTapBytes> bytes, image::FirTaps& taps) {
  // Most significant byte first, with no sign extension: 20 00 00 gives 32 * 65536 = 2097152, and
  // FF FF FF gives 16777215, not -1.
  for (int t = 0; t < image::kFirTapCount; ++t)
    taps[t] = bytes[3 * t] * 65536 + bytes[3 * t + 1] * 256 + bytes[3 * t + 2];
}

void PackFirTaps(const image::FirTaps& taps, std::span<std::uint8_t, image::kFirTapBytes> bytes) {
  // The low 24 bits, most significant first: a tap held as -1 goes out as FF FF FF.
  for (int t = 0; t < image::kFirTapCount; ++t) {
    // Unsigned, so the shifts work on the plain bit pattern; the narrowing below drops bits 24 to
    // 31. Both -1 and 16777215 therefore give the same three bytes.
    const auto v = static_cast<std::uint32_t>(taps[t]);
    bytes[3 * t] = static_cast<std::uint8_t>(v >> 16);
    bytes[3 * t + 1] = static_cast<std::uint8_t>(v >> 8);
    bytes[3 * t + 2] = static_cast<std::uint8_t>(v);
  }
}

void UnpackStoredProgramName(std::span<const std::uint8_t, 17> bytes, FirRecord& fir, int n) {
  // The limit is the 32 stored programs, not the 51 entries the arrays could take.
  if (n < 0 || n >= 32) return;
  fir.ProgramNames[n] = BytesToText(bytes.first<16>());
  fir.ProgramFlags[n] = bytes[16];
}

}  // namespace image
