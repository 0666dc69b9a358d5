#pragma once
// Device texts: one byte per character (Latin-1), padded with spaces, no terminator.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// Byte k = the code of character k + 1, 32 for the rest; a longer text is cut at length.
// A character without a one-byte code becomes '?'.
std::vector<std::uint8_t> TextToPaddedBytes(const QString& text, std::int16_t length);

namespace image {

// Writes TextToPaddedBytes(text, out.size()) into out.
void PutPaddedText(const QString& text, std::span<std::uint8_t> out);
// The bytes as characters, unchanged.
QString BytesToText(std::span<const std::uint8_t> bytes);
// Without leading and trailing spaces (only spaces, as the device pads).
QString TrimSpaces(const QString& text);
// Whether a typed name is one the device can hold: every character printable ASCII
// (32..126). A pasted newline or tab would reach the device's display as a raw byte.
bool IsDeviceText(const QString& text);

}  // namespace image
