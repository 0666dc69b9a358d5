#pragma once
// What the lab channel can take of an auto-EQ correction (IIR bands, FIR taps) and the
// upload that stores a correction into it through the host.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lab/shell/host_link.h"
#include "link/image/program_record.h"

namespace audio {
struct AeqParamIir;
}

// The correction of the last computation (taps, and per band Hz, gain code, Q code).
extern std::vector<double> AeqFirTaps;
extern std::vector<std::int32_t> AeqIirFreq;
extern std::vector<std::int32_t> AeqIirGainCode;
extern std::vector<std::int32_t> AeqIirQCode;
// The bells were dropped, every set fitted leaving the response worse than the room's own.
extern bool AeqBellsWorseThanRoom;
// The stored correction shown on the LISTEN page: taps as 24-bit codes, then the bands.
extern std::vector<std::int32_t> ListenFirTaps;
extern std::vector<std::int32_t> ListenIirFreq;
extern std::vector<std::int32_t> ListenIirGainCode;
extern std::vector<std::int32_t> ListenIirQCode;
// The IIR option "Reset unused filters" (0/1).
extern std::int16_t ResetUnusedFilters;
// The channel limits last set for the parameter editor.
extern std::int32_t ChannelMaxIirFilters;
extern std::int32_t ChannelMaxFirTaps;

namespace lab {

// Group A: model types 0..4; group B: 5..9 and 37..41.
enum class ModelGroup : std::uint8_t { A, B, None };
ModelGroup GetModelGroup(std::int32_t modelType);

// The EQ mode byte of channel 0..11 (inputs 81 + ch, outputs 954 + ch - 4); -1 outside.
std::int32_t ChannelEqMode(const ProgramRecord& program, std::int32_t channel);

// The PEQ bands an IIR correction occupies on a channel: first .. last.
struct BandRange {
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::int32_t count() const { return last - first + 1; }
  bool operator==(const BandRange&) const = default;
};
// None for a model outside both groups, a channel outside 0..11 or a mode outside 0..3.
std::optional<BandRange> GetBandRange(std::int32_t modelType, std::int32_t channel, std::int32_t mode);
// The IIR band limit (50 where no band range exists) and the FIR tap limit (512).
std::int32_t MaxIirFilters(std::int32_t modelType, std::int32_t channel, std::int32_t mode);
inline constexpr std::int32_t kMaxFirTaps = 512;
inline constexpr std::int32_t kIirLimitOutsideGroups = 50;

// The lab device's own limits (its model type, LabProgram's modes); `device` is carried.
std::int32_t GetMaxIirFilters(std::int16_t device, std::int16_t channel);
std::int32_t GetMaxFirTaps(std::int16_t device, std::int16_t channel);
// The limits of LabSlot/LabChannel, kept in ChannelMaxIirFilters / ChannelMaxFirTaps; the
// IIR one also sets the options' rate and gain range.
std::int32_t GetChannelIirLimit(audio::AeqParamIir* iirParams = nullptr);
std::int32_t GetChannelFirLimit();
// 255 when the channel has no FIR (mode 0 or 1), else 0; 0 as well outside the groups or
// channels (the upload refuses those on its own).
std::int16_t CheckFirUpload(std::int32_t modelType, std::int16_t device, std::int16_t channel);
std::int16_t CheckIirUpload(std::int32_t modelType, std::int16_t device, std::int16_t channel);
// An output 4..11 in mode 2 (its crossover runs as the FIR).
bool IsXoverFirOutput(std::int16_t device, std::int16_t channel);

// The 1536 payload bytes of request 34: taps scaled so the largest magnitude is at most
// 4, then quantised to 24-bit codes; missing taps are zeros. Callers check the count.
std::vector<std::uint8_t> FirTapPayload(const std::vector<double>& taps);

// One correction band as the device keeps it.
struct UploadBand {
  std::int32_t freq = 0;  // Hz
  std::int32_t gainCode = 0;
  std::int32_t qCode = 0;
};
// The payload of request 33 for `bands` on the channel, written into `program` as well;
// with reset, the bands after the last written one up to the range's end get their
// bypass bit. Empty when the channel has no band range.
std::vector<std::uint8_t> IirBandPayload(ProgramRecord& program, std::int32_t modelType, std::int32_t channel,
                                         const std::vector<UploadBand>& bands, bool resetUnused);

// The language key saying why a correction cannot be sent; nullptr when it can.
const char* CheckFirTaps(const std::vector<double>& taps);
const char* CheckIirBands(const std::vector<UploadBand>& bands);

// The two parts and how Dravik answered (NoAnswer as well for data that cannot be sent).
BridgeAnswer UploadFirPart(std::int16_t device, std::int16_t channel, const std::vector<double>& taps);
BridgeAnswer UploadIirPart(std::int16_t device, std::int16_t channel, const std::vector<std::int32_t>& freqs,
                   const std::vector<std::int32_t>& gainCodes, const std::vector<std::int32_t>& qCodes);

// Shows the STORE ZOV confirmation modally (the window installs it); WarningAnswer holds
// the answer. While unset the answer stays NO.
extern std::function<void()> ShowUploadWarning;

enum class UploadOutcome : std::uint8_t { Done, Refused, Failed };
// Stores the correction of `kind` (0 FIR, 1 IIR, 2 both) from the page shown into the
// channel; tells the user what came of it (done only on the computation page).
UploadOutcome UploadAeqToChannel(std::int16_t device, std::int16_t channel, std::int32_t kind);

}  // namespace lab
