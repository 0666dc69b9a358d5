#pragma once
// Where each image lies in device memory (24-bit byte addresses).

#include <cstdint>

#include "link/image/device_header.h"
#include "link/image/fir_record.h"
#include "link/image/program_record.h"

namespace image {

inline constexpr std::int32_t kHeaderAddress = 0;
inline constexpr std::int32_t kProgramAddress = 192;
inline constexpr std::int32_t kAppAddress = 4096;
inline constexpr std::int32_t kAppImageSize = 4096;
inline constexpr std::int32_t kFirAddress = 8192;
inline constexpr std::int32_t kAppCoefAddress = 0x6800;
inline constexpr std::int32_t kStoredProgramSpan = 32768;
inline constexpr int kStoredProgramCount = 32;
inline constexpr int kStoredProgramNameBytes = 17;  // name and protection byte
inline constexpr int kStoredProgramLockBytes = 8;   // password and lock mask

constexpr std::int32_t FirTapsAddress(int ch) { return kFirAddress + ch * image::kFirTapBytes; }
// A field of the current program, by image offset.
constexpr std::int32_t ProgramFieldAddress(int offset) { return kProgramAddress + offset; }

// Stored program n (0..31) is laid out like the current area from (n + 1) x 32768.
constexpr std::int32_t StoredProgramBase(int n) { return (n + 1) * kStoredProgramSpan; }
constexpr std::int32_t StoredProgramImageAddress(int n) {
  return StoredProgramBase(n) + kProgramAddress;
}
constexpr std::int32_t StoredProgramFieldAddress(int n, int offset) {
  return StoredProgramImageAddress(n) + offset;
}
constexpr std::int32_t StoredProgramNameAddress(int n) { return StoredProgramImageAddress(n); }
constexpr std::int32_t StoredProgramLockAddress(int n) {
  return StoredProgramFieldAddress(n, PrgPasswordOffset);
}
constexpr std::int32_t StoredProgramFirAddress(int n, int ch) {
  return StoredProgramBase(n) + FirTapsAddress(ch);
}

}  // namespace image
