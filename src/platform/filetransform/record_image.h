#pragma once
// Records as our binary files hold them: fields one after another, nothing between them,
// numbers little-endian at their declared width, a text as an Int16 byte count and its
// bytes (one byte a character), a variable numeric array as its dimension count (1), the
// element count and lower bound as Int32, then the elements.

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace filetransform {

// Test seam: while set, every writer adds the offset at which each field starts (tests
// cut and alter files of the programs at those places). Nothing is kept when unset.
extern std::vector<std::size_t>* TestFieldMarks;

// Appends fields to a growing byte image.
class RecordWriter {
 public:
  void Byte(std::uint8_t v) {
    Mark();
    out_.push_back(v);
  }
  void Int16(std::int16_t v);
  void Int32(std::int32_t v);
  void Single(float v);
  void Double(double v);
  // One byte a character (its code 0..255, '?' for a character without one); a text over
  // 32,767 characters is cut there, as its count must fit.
  void Text(const QString& text);
  void Bytes(std::span<const std::uint8_t> bytes) {
    Mark();
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  template <std::size_t N>
  void Int16s(const std::array<std::int16_t, N>& values) {
    for (std::int16_t v : values) Int16(v);
  }
  // A variable array of Singles with lower bound 0.
  void SingleArray(std::span<const float> values);

  const std::vector<std::uint8_t>& Data() const { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  void Mark() {
    if (TestFieldMarks) TestFieldMarks->push_back(out_.size());
  }
  std::vector<std::uint8_t> out_;
};

// Takes fields from a byte image. A read past the end, or a field that cannot be (a
// negative text count, an array of another shape), fails the reader for good: it and every
// later read give zeros and return false, and Ok() stays false, so a caller reads a whole
// record into a scratch copy and keeps it only when Ok().
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> in) : in_(in) {}

  bool Byte(std::uint8_t& v);
  bool Int16(std::int16_t& v);
  bool Int32(std::int32_t& v);
  bool Single(float& v);
  bool Double(double& v);
  bool Text(QString& text);
  bool Bytes(std::span<std::uint8_t> out);
  template <std::size_t N>
  bool Int16s(std::array<std::int16_t, N>& values) {
    for (std::int16_t& v : values) Int16(v);
    return ok_;
  }
  // A variable Single array of one dimension; its lower bound is not kept.
  bool SingleArray(std::vector<float>& values);

  bool Ok() const { return ok_; }
  // Fails the reader: for a field its caller finds impossible.
  void Fail() { ok_ = false; }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return in_.size() - pos_; }

 private:
  // The next n bytes, or an empty span (and the reader failed) when fewer remain.
  std::span<const std::uint8_t> Take(std::size_t n);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace filetransform
