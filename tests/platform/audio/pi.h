#pragma once
// The one pi of the audio tests' fixtures.

namespace audio_test {

inline constexpr double kPi = 3.14159265358979323846;

}  // namespace audio_test
