/*
 * Translates between the parameter bytes of a process command and the fields of a program record.
 * Reading and writing both ask LayoutOf where a block lies, so the two directions use the same
 * fields in the same order. BypassByteOf is a separate table of positions within those bytes and
 * has to follow the field order in LayoutOf.
 */
#include "link/image/process_params.h"

#include <vector>

namespace image {

namespace {

constexpr std::uint8_t kBypass = 8, kCompressor = 10, kLimiter = 11, kNoiseGate = 13, kFirBypass = 33,
                       kLoudness = 34;

// Where a block's parameters lie in the record: after the `head` bytes that name the block
// come the bytes at `fields` (of channel `channel`), or for the bypass commands the bit
// `bit` of the one field.
struct Layout {
  int head = 1;
  int channel = 0;
  std::vector<const ProgramFieldInfo*> fields;
  // -1 means that whole bytes are copied; 0..7 picks one bit of a mask shared by the channels.
  int bit = -1;
};

// a and b come from unsigned bytes, so only their upper limits are checked.
std::optional<Layout> LayoutOf(std::uint8_t command, int a, int b) {
  switch (command) {
    case kNoiseGate:
      if (a > 3) return std::nullopt;
      return Layout{1, a, {&prg::InpGateAttack, &prg::InpGateRelease, &prg::InpGateThreshold}};
    case kLoudness:
      if (a > 3) return std::nullopt;
      return Layout{1, a, {&prg::InpLoudLowBoost, &prg::InpLoudHighBoost, &prg::InpLoudParam, &prg::InpLoudTime}};
    case kLimiter:
      if (a > 7) return std::nullopt;
      return Layout{1, a, {&prg::OutLimAttack, &prg::OutLimRelease, &prg::OutLimThreshold}};
    case kCompressor:
      // Two head bytes and seven fields fill the nine parameters exactly; one more field here
      // would run past the array.
      if (a == 0 && b <= 3)
        return Layout{2, b,
                      {&prg::InpCmpAttack, &prg::InpCmpRelease, &prg::InpCmpThreshold, &prg::InpCmpRatio,
                       &prg::InpCmpKnee, &prg::InpCmpLevel, &prg::InpCmpFlags}};
      if (a == 1 && b <= 7)
        return Layout{2, b,
                      {&prg::OutCmpAttack, &prg::OutCmpRelease, &prg::OutCmpThreshold, &prg::OutCmpRatio,
                       &prg::OutCmpKnee, &prg::OutCmpLevel}};
      return std::nullopt;
    case kBypass:
      // The channel stays 0 because the mask is a single-element field; b selects the bit, and
      // another channel index would make At throw.
      if (a == 0 && b <= 7) return Layout{2, 0, {&prg::InpEqBypass}, b};
      if (a == 1 && b <= 7) return Layout{2, 0, {&prg::OutEqBypass}, b};
      return std::nullopt;
    case kFirBypass:
      if (a == 0 && b <= 3) return Layout{2, 0, {&prg::InpFirBypass}, b};
      if (a == 1 && b <= 7) return Layout{2, 0, {&prg::OutFirBypass}, b};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::array<std::uint8_t, 9>> ImageProcessParams(const ProgramRecord& p, std::uint8_t command,
                                                              std::span<const std::uint8_t> params) {
  if (params.size() < 2) return std::nullopt;
  const auto layout = LayoutOf(command, params[0], params[1]);
  if (!layout) return std::nullopt;
  // Zero filled, so bytes after a short layout read as 0: a gate uses 1 + 3 bytes and leaves 4..8
  // zero.
  std::array<std::uint8_t, 9> out{};
  for (int i = 0; i < layout->head; ++i) out[std::size_t(i)] = params[std::size_t(i)];
  std::size_t k = std::size_t(layout->head);
  for (const ProgramFieldInfo* f : layout->fields) {
    const std::uint8_t v = p.At(*f, layout->channel);
    out[k++] = layout->bit < 0 ? v : std::uint8_t((v >> layout->bit) & 1);
  }
  return out;
}

bool SetImageProcessParams(ProgramRecord& p, std::uint8_t command, std::span<const std::uint8_t> params) {
  // Demanding all nine bytes up front keeps params[k++] in range for the longest layout, and
  // nothing is written on a refusal.
  if (params.size() < 9) return false;
  const auto layout = LayoutOf(command, params[0], params[1]);
  if (!layout) return false;
  std::size_t k = std::size_t(layout->head);
  for (const ProgramFieldInfo* f : layout->fields) {
    std::uint8_t& v = p.At(*f, layout->channel);
    const std::uint8_t x = params[k++];
    // For a bit, any non-zero x sets it and the neighbours survive: v = 5 with bit 1 becomes 7 for
    // x = 1 and stays 5 for x = 0.
    if (layout->bit < 0)
      v = x;
    else
      v = std::uint8_t(x ? v | (1u << layout->bit) : v & ~(1u << layout->bit));
  }
  return true;
}

// The index counts the head bytes too: the compressor has two, then attack at 2 and release at 3.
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
