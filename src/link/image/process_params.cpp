#include "link/image/process_params.h"

namespace image {

namespace {

constexpr std::uint8_t kBypass = 8, kCompressor = 10, kLimiter = 11, kNoiseGate = 13, kFirBypass = 33,
                       kLoudness = 34;

std::uint8_t Bit(std::uint8_t byte, int bit) { return std::uint8_t((byte >> bit) & 1); }

}  // namespace

std::optional<std::array<std::uint8_t, 9>> ImageProcessParams(const ProgramRecord& p, std::uint8_t command,
                                                              std::span<const std::uint8_t> params) {
  if (params.size() < 2) return std::nullopt;
  const int a = params[0], b = params[1];
  const std::uint8_t ua = std::uint8_t(a), ub = std::uint8_t(b);
  using Out = std::array<std::uint8_t, 9>;
  switch (command) {
    case kNoiseGate:
      if (a > 3) return std::nullopt;
      return Out{ua, p.InpGateAttack(a), p.InpGateRelease(a), p.InpGateThreshold(a)};
    case kLoudness:
      if (a > 3) return std::nullopt;
      return Out{ua, p.InpLoudLowBoost(a), p.InpLoudHighBoost(a), p.InpLoudParam(a), p.InpLoudTime(a)};
    case kLimiter:
      if (a > 7) return std::nullopt;
      return Out{ua, p.OutLimAttack(a), p.OutLimRelease(a), p.OutLimThreshold(a)};
    case kCompressor:
      if (a == 0 && b <= 3)
        return Out{0,  ub, p.InpCmpAttack(b), p.InpCmpRelease(b), p.InpCmpThreshold(b), p.InpCmpRatio(b),
                   p.InpCmpKnee(b), p.InpCmpLevel(b), p.InpCmpFlags(b)};
      if (a == 1 && b <= 7)
        return Out{1, ub, p.OutCmpAttack(b), p.OutCmpRelease(b), p.OutCmpThreshold(b), p.OutCmpRatio(b),
                   p.OutCmpKnee(b), p.OutCmpLevel(b), 0};
      return std::nullopt;
    case kBypass:
      if (a == 0 && b <= 7) return Out{0, ub, Bit(p.InpEqBypass(), b)};
      if (a == 1 && b <= 7) return Out{1, ub, Bit(p.OutEqBypass(), b)};
      return std::nullopt;
    case kFirBypass:
      if (a == 0 && b <= 3) return Out{0, ub, Bit(p.InpFirBypass(), b)};
      if (a == 1 && b <= 7) return Out{1, ub, Bit(p.OutFirBypass(), b)};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

int BypassByteOf(std::uint8_t command) {
  switch (command) {
    case kNoiseGate:
    case kLimiter: return 2;
    case kLoudness: return 1;
    case kCompressor: return 3;
    default: return -1;
  }
}

}  // namespace image
