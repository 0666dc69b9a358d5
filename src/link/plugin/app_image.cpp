/*
 * Converts the plug-in image between its struct and its device bytes, and moves it between
 * ImageBuffer, AppSpare and the slot tables. One field walk, ForEachField, drives both directions,
 * so the byte order is set in one place. The byte-range functions pack the whole struct, work on
 * the bytes and, when writing, unpack it again. The slot functions pass through the shared
 * AppScratch, so a call with a valid slot overwrites it.
 */
#include "link/plugin/app_image.h"

#include <algorithm>
#include <cstring>

#include "link/image/state.h"
#include "link/image/text.h"
#include "link/plugin/state.h"

namespace app {

namespace {

// Writes at out + i with no bounds check, so the fields walked must add up to the span's size,
// 4096 or 20 bytes here. Arrays recurse down to their elements. A tap count of 1536 goes out as 6,
// 0.
struct Writer {
  std::uint8_t* out;
  std::size_t i = 0;
  void operator()(const std::uint8_t& x) { out[i++] = x; }
  void operator()(const std::uint16_t& x) {
    out[i++] = static_cast<std::uint8_t>(x >> 8);
    out[i++] = static_cast<std::uint8_t>(x & 0xFF);
  }
  template <class T, std::size_t N>
  void operator()(const std::array<T, N>& a) {
    for (const T& e : a) (*this)(e);
  }
};

// Must take as many bytes per type as Writer puts out, or every later field would shift. The bytes
// 6, 0 give 6 * 256 + 0 = 1536.
struct Reader {
  const std::uint8_t* in;
  std::size_t i = 0;
  void operator()(std::uint8_t& x) { x = in[i++]; }
  void operator()(std::uint16_t& x) {
    x = static_cast<std::uint16_t>(in[i] * 256 + in[i + 1]);
    i += 2;
  }
  template <class T, std::size_t N>
  void operator()(std::array<T, N>& a) {
    for (T& e : a) (*this)(e);
  }
};

}  // namespace

void PackImage(const AppImage& a, std::span<std::uint8_t, kImageSize> out) {
  // The temporary Writer lives for the whole walk, so its position carries on from field to field.
  ForEachField(a, Writer{out.data()});
}

void UnpackImage(std::span<const std::uint8_t, kImageSize> in, AppImage& a) {
  ForEachField(a, Reader{in.data()});
}

void PackFirHead(const AppFirRecord& r, std::span<std::uint8_t, kFirHeadLength> out) {
  ForEachFirHeadField(r, Writer{out.data()});
}

void UnpackFirHead(std::span<const std::uint8_t, kFirHeadLength> in, AppFirRecord& r) {
  ForEachFirHeadField(r, Reader{in.data()});
}

void CopyFirHeadToImage(const AppFirRecord& r, AppImage& a) {
  std::array<std::uint8_t, kFirHeadLength> head{};
  PackFirHead(r, head);
  // Replaces bytes 0..19 only; the settings of the other plug-in kinds share this image and keep
  // their values.
  WriteImageBytes(a, 0, head);
}

void CopyImageToFirHead(const AppImage& a, AppFirRecord& r) {
  std::array<std::uint8_t, kFirHeadLength> head{};
  ReadImageBytes(a, 0, head);
  UnpackFirHead(head, r);
}

void ReadImageBytes(const AppImage& a, int offset, std::span<std::uint8_t> out) {
  std::array<std::uint8_t, kImageSize> bytes{};
  PackImage(a, bytes);
  const auto from = static_cast<std::size_t>(std::clamp(offset, 0, kImageSize));
  // The count is cut at the image's end: 16 bytes asked for at offset 4090 copy 6, and the last 10
  // bytes of out stay as they were.
  const std::size_t n = std::min(out.size(), bytes.size() - from);
  std::copy_n(bytes.begin() + std::ptrdiff_t(from), n, out.begin());
}

void WriteImageBytes(AppImage& a, int offset, std::span<const std::uint8_t> in) {
  std::array<std::uint8_t, kImageSize> bytes{};
  // Packing the current image first is what preserves the bytes outside the range; it also lets a
  // range begin or end inside a 16-bit field.
  PackImage(a, bytes);
  const auto from = static_cast<std::size_t>(std::clamp(offset, 0, kImageSize));
  const std::size_t n = std::min(in.size(), bytes.size() - from);
  std::copy_n(in.begin(), n, bytes.begin() + std::ptrdiff_t(from));
  UnpackImage(bytes, a);
}

void CopyImageBytes(const AppImage& from, AppImage& to, int offset, int length) {
  std::array<std::uint8_t, kImageSize> bytes{};
  const auto n = static_cast<std::size_t>(std::clamp(length, 0, kImageSize));
  // Both calls clamp the offset and cut the count alike, so bytes the read did not fill are not
  // written to the target either.
  ReadImageBytes(from, offset, std::span(bytes).first(n));
  WriteImageBytes(to, offset, std::span(bytes).first(n));
}

void PackTapBytes(std::span<const std::int32_t> taps, std::span<std::uint8_t> out) {
  // Whole taps only: 10 output bytes take 3 taps, and the tenth byte is not written.
  const std::size_t n = std::min(taps.size(), out.size() / 3);
  for (std::size_t i = 0; i < n; ++i) {
    // The low 24 bits: a tap held as -1 goes out as FF FF FF, as its pattern does.
    const auto v = static_cast<std::uint32_t>(taps[i]);
    out[3 * i] = static_cast<std::uint8_t>(v >> 16);
    out[3 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    out[3 * i + 2] = static_cast<std::uint8_t>(v);
  }
}

// There is no sign extension: FF FF FF comes back as 16777215, not -1, yet packs to the same three
// bytes again.
void UnpackTapBytes(std::span<const std::uint8_t> in, std::span<std::int32_t> taps) {
  const std::size_t n = std::min(taps.size(), in.size() / 3);
  for (std::size_t i = 0; i < n; ++i)
    taps[i] = in[3 * i] * 65536 + in[3 * i + 1] * 256 + in[3 * i + 2];
}

Name16 PaddedName(const char* text) {
  Name16 n;
  n.fill(' ');
  // The bound is tested before text[k] is read, so a text of 16 or more characters is cut without
  // a look past the sixteenth.
  for (std::size_t k = 0; k < n.size() && text[k] != 0; ++k) n[k] = static_cast<std::uint8_t>(text[k]);
  return n;
}

}  // namespace app

void UnpackAppImage(std::int16_t slot, std::int16_t toSpare) {
  // The slot must be valid even when the target is AppSpare.
  if (!image::IsValidSlot(slot)) return;
  app::UnpackImage(ImageBuffer, AppScratch);
  if (toSpare != 0)
    AppSpare = AppScratch;
  else
    AppTable[std::size_t(slot)] = AppScratch;
}

void UnpackAppImageWithNames(std::int16_t slot) {
  if (!image::IsValidSlot(slot)) return;
  UnpackAppImage(slot, 0);
  const AppImage& a = AppTable[std::size_t(slot)];
  // The kind comes from the program record, so ProgramTable must already hold the slot's program.
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case AppKindFir: {
      AppFirRecord& r = AppFirTable[std::size_t(slot)];
      app::CopyImageToFirHead(a, r);
      // The head copy leaves NameText alone, so it is rebuilt here from the new Name.
      r.NameText = GetAppName(r.Name);
      break;
    }
    case AppKindFirPair: {
      AppFirPairEntry& p = AppFirPairData[std::size_t(slot)];
      for (std::size_t u = 0; u < app::kPairUnits; ++u) p.NameText[u] = GetAppName(a.PairName[u]);
      break;
    }
    default:  // the other kinds keep no names
      break;
  }
}

void PackAppImage(std::int16_t slot, std::int16_t fromSpare) {
  if (!image::IsValidSlot(slot)) return;
  AppScratch = fromSpare != 0 ? AppSpare : AppTable[std::size_t(slot)];
  app::PackImage(AppScratch, ImageBuffer);
}

QString GetAppName(std::span<const std::uint8_t, 16> bytes) {
  // A zero byte stops the trimming, so blanks in front of trailing zeros stay.
  return image::TrimSpaces(image::BytesToText(bytes));
}
