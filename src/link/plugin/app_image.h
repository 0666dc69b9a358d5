#pragma once
// The plug-in parameter image (device address 4096, 4096 bytes): the fields of all four
// plug-in kinds side by side, the single-FIR record and the byte-exact converters. The
// image does not name its kind; the program record's AppKind byte does.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Plug-in kinds, the value of ProgramRecord::AppKind.
enum AppKind : std::uint8_t {
  AppKindFir = 0,      // one FIR of 1536 taps
  AppKindFirPair = 1,  // two FIR units of 768 taps
  AppKindRta60 = 2,    // analyser with the generator's settings and 12-band EQ
  AppKindDynEq = 3,    // dynamic EQ
};

namespace app {

inline constexpr int kImageSize = 4096;
inline constexpr int kHeadLength = 450;      // bytes 0..449: every interpreted field
inline constexpr int kFirHeadLength = 20;    // bytes 0..19
inline constexpr int kRta60Offset = 20;
inline constexpr int kRta60Length = 68;
inline constexpr int kPairHeadOffset = 88;
inline constexpr int kPairHeadLength = 39;
inline constexpr int kDynEqOffset = 127;
inline constexpr int kDynEqLength = 310;
inline constexpr int kGenEqBands = 12;
inline constexpr int kPairUnits = 2;
inline constexpr int kDynEqUnits = 4;  // the plug-in runs units 0 and 1; 2 and 3 are kept
inline constexpr int kDynEqBands = 5;
inline constexpr int kFirTaps = 1536;
inline constexpr int kPairTaps = 768;
inline constexpr int kPairTapSlots = 769;  // a unit's tap array: 0..768, 0..767 transferred
inline constexpr int kCoefBytes = 3 * kFirTaps;  // 4608, one FIR or both units
inline constexpr int kPairCoefBytes = 3 * kPairTaps;

using Name16 = std::array<std::uint8_t, 16>;
// A field of one byte per dynamic-EQ unit and band: [unit][band], unit by unit in the image.
using UnitBands = std::array<std::array<std::uint8_t, kDynEqBands>, kDynEqUnits>;

}  // namespace app

// The device image, field by field in device order. Bytes unless said otherwise; the
// 16-bit field goes high byte first. The factory values and the meaning of each code
// are kept by the defaults and the windows; nothing here validates.
struct AppImage {
  // Kind 0: single FIR.
  std::uint8_t AppFirBypass = 0;  // 1 bypassed
  std::uint16_t AppFirTapCount = 0;
  app::Name16 AppFirName{};  // blank-padded
  std::uint8_t AppFirInput = 0;  // 0..3 = A..D
  // Kind 2: signal generator, its 12-band EQ and the analyser (the Rta60Block).
  std::uint8_t GenSineFreqIndex = 0;
  std::uint8_t GenSweepTimeIndex = 0;
  std::uint8_t GenEqBypass = 0;
  std::array<std::uint8_t, app::kGenEqBands> GenEqType{};
  std::array<std::uint8_t, app::kGenEqBands> GenEqFreqHigh{};
  std::array<std::uint8_t, app::kGenEqBands> GenEqFreqLow{};
  std::array<std::uint8_t, app::kGenEqBands> GenEqQ{};
  std::array<std::uint8_t, app::kGenEqBands> GenEqGain{};  // bit 7 bypass, g / 2 - 15 dB
  std::uint8_t RtaChannel = 0;
  std::uint8_t RtaMode = 0;
  std::uint8_t RtaGain = 0;
  std::uint8_t RtaWindowLength = 0;
  std::uint8_t RtaAverages = 0;
  // Kind 1: FIR pair.
  std::uint8_t PairBypass = 0;  // bit u = unit u bypassed
  std::array<std::uint8_t, app::kPairUnits> PairTapCountHigh{};
  std::array<std::uint8_t, app::kPairUnits> PairTapCountLow{};
  std::array<app::Name16, app::kPairUnits> PairName{};  // unit 0 at 93..108, unit 1 at 109..124
  std::array<std::uint8_t, app::kPairUnits> PairInput{};
  // Kind 3: dynamic EQ (the DynEqBlock).
  std::uint8_t DeqBypass = 0;  // bit u = unit u bypassed
  std::uint8_t DeqSpare = 0;
  std::array<std::uint8_t, app::kDynEqUnits> DeqInput{};
  std::array<std::uint8_t, app::kDynEqUnits> DeqBandFlags{};
  app::UnitBands DeqMode{};
  app::UnitBands DeqThreshold{};
  app::UnitBands DeqAttack{};
  app::UnitBands DeqRelease{};  // bit 7: band bypassed
  app::UnitBands DeqFreqHigh{};
  app::UnitBands DeqFreqLow{};
  app::UnitBands DeqQMode{};
  app::UnitBands DeqBoostMaxQ{};
  app::UnitBands DeqBoostMinQ{};
  app::UnitBands DeqCutMaxQ{};
  app::UnitBands DeqCutMinQ{};
  app::UnitBands DeqMaxGain{};
  app::UnitBands DeqMaxAtt{};
  app::UnitBands DeqBoostRatio{};
  app::UnitBands DeqCutRatio{};
  std::array<std::uint8_t, 3659> AppReserved{};  // carried unchanged

  bool operator==(const AppImage&) const = default;
};

// The single-FIR plug-in of a slot: the image's first 20 bytes, the name as text and
// the taps, each the unsigned 24-bit pattern of the device's code (2^21 = +1.0).
struct AppFirRecord {
  std::uint8_t Bypass = 0;
  std::uint16_t TapCount = 0;
  app::Name16 Name{};
  std::uint8_t Input = 0;
  QString NameText;  // Name without leading and trailing blanks
  std::array<std::int32_t, app::kFirTaps> Taps{};

  bool operator==(const AppFirRecord&) const = default;
};

namespace app {

// Calls v(field) for every field of the image in device order.
template <class Image, class V>
constexpr void ForEachField(Image& a, V&& v) {
  v(a.AppFirBypass), v(a.AppFirTapCount), v(a.AppFirName), v(a.AppFirInput);
  v(a.GenSineFreqIndex), v(a.GenSweepTimeIndex), v(a.GenEqBypass);
  v(a.GenEqType), v(a.GenEqFreqHigh), v(a.GenEqFreqLow), v(a.GenEqQ), v(a.GenEqGain);
  v(a.RtaChannel), v(a.RtaMode), v(a.RtaGain), v(a.RtaWindowLength), v(a.RtaAverages);
  v(a.PairBypass), v(a.PairTapCountHigh), v(a.PairTapCountLow), v(a.PairName), v(a.PairInput);
  v(a.DeqBypass), v(a.DeqSpare), v(a.DeqInput), v(a.DeqBandFlags);
  v(a.DeqMode), v(a.DeqThreshold), v(a.DeqAttack), v(a.DeqRelease), v(a.DeqFreqHigh);
  v(a.DeqFreqLow), v(a.DeqQMode), v(a.DeqBoostMaxQ), v(a.DeqBoostMinQ), v(a.DeqCutMaxQ);
  v(a.DeqCutMinQ), v(a.DeqMaxGain), v(a.DeqMaxAtt), v(a.DeqBoostRatio), v(a.DeqCutRatio);
  v(a.AppReserved);
}

// The head fields of the single-FIR record, in image order (bytes 0..19).
template <class Record, class V>
constexpr void ForEachFirHeadField(Record& r, V&& v) {
  v(r.Bypass), v(r.TapCount), v(r.Name), v(r.Input);
}

// Bytes a field takes in the image.
struct ByteCounter {
  std::size_t n = 0;
  constexpr void operator()(const std::uint8_t&) { n += 1; }
  constexpr void operator()(const std::uint16_t&) { n += 2; }
  template <class T, std::size_t N>
  constexpr void operator()(const std::array<T, N>& a) {
    for (const T& e : a) (*this)(e);
  }
};

constexpr std::size_t ImageByteCount() {
  ByteCounter c;
  const AppImage a{};
  ForEachField(a, c);
  return c.n;
}
static_assert(ImageByteCount() == kImageSize, "the plug-in image is 4096 bytes");

// The image to and from its 4096 device bytes, field by field: exact inverses.
void PackImage(const AppImage& a, std::span<std::uint8_t, kImageSize> out);
void UnpackImage(std::span<const std::uint8_t, kImageSize> in, AppImage& a);

// The record's 20 head bytes (Bypass, TapCount, Name, Input) to and from device order.
void PackFirHead(const AppFirRecord& r, std::span<std::uint8_t, kFirHeadLength> out);
void UnpackFirHead(std::span<const std::uint8_t, kFirHeadLength> in, AppFirRecord& r);
// Image bytes 0..19 into the record's head and back; NameText is not touched.
void CopyFirHeadToImage(const AppFirRecord& r, AppImage& a);
void CopyImageToFirHead(const AppImage& a, AppFirRecord& r);

// Copies image bytes offset..offset + length - 1 of `from` into `to`; the rest of `to`
// stays as it was.
void CopyImageBytes(const AppImage& from, AppImage& to, int offset, int length);
// Image bytes offset.. of `a` into out (out.size() bytes), and back.
void ReadImageBytes(const AppImage& a, int offset, std::span<std::uint8_t> out);
void WriteImageBytes(AppImage& a, int offset, std::span<const std::uint8_t> in);

// Tap codes to 3 bytes each (the low 24 bits, high byte first) and back (the unsigned
// pattern). out / in hold 3 x taps.size() bytes.
void PackTapBytes(std::span<const std::int32_t> taps, std::span<std::uint8_t> out);
void UnpackTapBytes(std::span<const std::uint8_t> in, std::span<std::int32_t> taps);

// The 16 bytes of a name field, the characters as "FLAT" padded with blanks.
Name16 PaddedName(const char* text);

}  // namespace app

// ImageBuffer 0..4095 -> AppScratch -> AppSpare (toSpare non-zero) or AppTable[slot].
// Nothing for a slot outside 0..32.
void UnpackAppImage(std::int16_t slot, std::int16_t toSpare);
// UnpackAppImage(slot, 0), then, by the program's plug-in kind, the FIR head and name
// text or the pair's name texts into their records. Nothing for a slot outside 0..32.
void UnpackAppImageWithNames(std::int16_t slot);
// AppSpare (fromSpare non-zero) or AppTable[slot] -> AppScratch -> ImageBuffer 0..4095.
// Nothing for a slot outside 0..32.
void PackAppImage(std::int16_t slot, std::int16_t fromSpare);

// The 16 characters of a name field (each byte one character code) without leading and
// trailing blanks; other characters, zero bytes among them, stay.
QString GetAppName(std::span<const std::uint8_t, 16> bytes);
