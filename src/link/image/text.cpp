/*
 * Converts between QString text and the fixed-length byte fields the device uses.
 * TextToPaddedBytes only sizes the buffer and leaves the filling to PutPaddedText.
 */
#include "link/image/text.h"

#include <algorithm>

std::vector<std::uint8_t> TextToPaddedBytes(const QString& text, std::int16_t length) {
  // A negative length gives an empty vector; cast straight to size_t it would become a huge size.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<int>(length, 0)));
  image::PutPaddedText(text, out);
  return out;
}

namespace image {

void PutPaddedText(const QString& text, std::span<std::uint8_t> out) {
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (k >= n) {
      out[k] = 32;
      continue;
    }
    const char16_t c = text[static_cast<qsizetype>(k)].unicode();
    out[k] = c <= 0xFF ? static_cast<std::uint8_t>(c) : static_cast<std::uint8_t>('?');
  }
}

QString BytesToText(std::span<const std::uint8_t> bytes) {
  return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

QString TrimSpaces(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  return text.mid(from, to - from);
}

// Empty text passes, as the loop finds nothing to reject.
bool IsDeviceText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 32 || c.unicode() > 126) return false;
  return true;
}

}  // namespace image
