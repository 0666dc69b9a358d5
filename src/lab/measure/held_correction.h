#pragma once
// The lab channel's correction as Dravik's image says its device holds it (request 37),
// and the simulated room playing through it: so that a measurement after STORE and
// Enable hears what the device would do, not what the lab meant to send.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace audio {
class AsioDriverList;
}

namespace lab::measure {

inline constexpr std::uint8_t BridgeReadCorrection = 37;
inline constexpr int kHeldBandsMax = 31;
inline constexpr int kHeldCorrectionReply = 9 + 5 * kHeldBandsMax + 3 * 512;

struct HeldCorrection {
  bool PeqOn = false, FirOn = false;
  std::vector<std::array<std::uint8_t, 5>> Bands;  // type, Hz high, Hz low, Q code, gain byte
  std::vector<double> Taps;                        // 512 values, 1.0 = 2^21
};

// Asks Dravik; nothing when it did not answer or the channel is not the lab's.
std::optional<HeldCorrection> ReadHeldCorrection(std::int16_t device);

// When the driver is the simulated room, its path takes the held correction: the taps
// while the FIR is on, the bells not bypassed while the PEQ section is on. Nothing for a
// sound card, or when Dravik does not answer (the path is left as it was).
void PlayHeldCorrection(audio::AsioDriverList* drivers, int driver);

}  // namespace lab::measure
