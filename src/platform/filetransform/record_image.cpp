/*
 * Turns typed fields into little-endian bytes and back. The writer appends to one growing buffer;
 * the reader moves a position through a span it does not own, so those bytes must outlive it.
 * Reads get their bytes through Take, which holds the bounds check and sets the lasting failure
 * flag, so a caller can read on and test Ok() once at the end. Floating-point values travel as the
 * unchanged bits of an integer of the same width.
 */
#include "platform/filetransform/record_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace filetransform {
namespace {

template <class U>
void PutLe(std::vector<std::uint8_t>& out, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

template <class U>
U GetLe(std::span<const std::uint8_t> in) {
  U v = 0;
  // The shift widens a 16-bit U to int, and the outer cast brings the result back. Bytes 0x34,
  // 0x12 give 0x1234.
  for (std::size_t i = 0; i < sizeof(U); ++i) v = U(v | (U(in[i]) << (8 * i)));
  return v;
}

constexpr int kMaxTextBytes = 32767;

}  // namespace

std::vector<std::size_t>* TestFieldMarks = nullptr;

void RecordWriter::Int16(std::int16_t v) {
  Mark();
  PutLe(out_, std::uint16_t(v));
}
void RecordWriter::Int32(std::int32_t v) {
  Mark();
  PutLe(out_, std::uint32_t(v));
}
void RecordWriter::Single(float v) {
  Mark();
  PutLe(out_, std::bit_cast<std::uint32_t>(v));
}
void RecordWriter::Double(double v) {
  Mark();
  PutLe(out_, std::bit_cast<std::uint64_t>(v));
}

void RecordWriter::Text(const QString& text) {
  const qsizetype n = std::min<qsizetype>(text.size(), kMaxTextBytes);
  Int16(std::int16_t(n));
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    out_.push_back(c <= 0xFF ? std::uint8_t(c) : std::uint8_t('?'));
  }
}

void RecordWriter::SingleArray(std::span<const float> values) {
  // An array of 3 values takes 2 + 4 + 4 + 12 = 22 bytes.
  Int16(1);
  Int32(std::int32_t(values.size()));
  Int32(0);
  for (float v : values) Single(v);
}

std::span<const std::uint8_t> RecordReader::Take(std::size_t n) {
  // Comparing n with the bytes left, not pos_ + n with the size, keeps a huge n from wrapping
  // round.
  if (!ok_ || n > Remaining()) {
    ok_ = false;
    return {};
  }
  const auto s = in_.subspan(pos_, n);
  pos_ += n;
  return s;
}

bool RecordReader::Byte(std::uint8_t& v) {
  const auto s = Take(1);
  v = ok_ ? s[0] : 0;
  return ok_;
}

bool RecordReader::Int16(std::int16_t& v) {
  const auto s = Take(2);
  v = ok_ ? std::int16_t(GetLe<std::uint16_t>(s)) : 0;
  return ok_;
}

bool RecordReader::Int32(std::int32_t& v) {
  const auto s = Take(4);
  v = ok_ ? std::int32_t(GetLe<std::uint32_t>(s)) : 0;
  return ok_;
}

bool RecordReader::Single(float& v) {
  const auto s = Take(4);
  v = ok_ ? std::bit_cast<float>(GetLe<std::uint32_t>(s)) : 0.0f;
  return ok_;
}

bool RecordReader::Double(double& v) {
  const auto s = Take(8);
  v = ok_ ? std::bit_cast<double>(GetLe<std::uint64_t>(s)) : 0.0;
  return ok_;
}

bool RecordReader::Text(QString& text) {
  text.clear();
  std::int16_t n = 0;
  if (!Int16(n)) return false;
  if (n < 0) {
    ok_ = false;
    return false;
  }
  const auto s = Take(std::size_t(n));
  // Tested before the resize, so a text that is cut short leaves the result empty.
  if (!ok_) return false;
  text.resize(n);
  for (std::int16_t i = 0; i < n; ++i) text[i] = QChar(char16_t(s[std::size_t(i)]));
  return true;
}

bool RecordReader::Bytes(std::span<std::uint8_t> out) {
  const auto s = Take(out.size());
  if (ok_)
    std::copy(s.begin(), s.end(), out.begin());
  else
    std::fill(out.begin(), out.end(), std::uint8_t(0));
  return ok_;
}

bool RecordReader::SingleArray(std::vector<float>& values) {
  values.clear();
  std::int16_t dims = 0;
  std::int32_t count = 0, lower = 0;
  // These reads need no checks of their own: a failure gives zeros and lasts until the test below.
  // That test divides the bytes left by 4, so no product of the count can overflow.
  Int16(dims);
  Int32(count);
  Int32(lower);
  // The count is checked against what is left before anything is sized from it.
  if (!ok_ || dims != 1 || count < 0 || std::size_t(count) > Remaining() / 4) {
    ok_ = false;
    return false;
  }
  values.resize(std::size_t(count));
  for (float& v : values) Single(v);
  return ok_;
}

}  // namespace filetransform
