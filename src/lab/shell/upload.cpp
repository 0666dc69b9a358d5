/*
 * Turns a correction into payload bytes and stores it in one lab channel through the bridge.
 * UploadAeqToChannel drives the work: it picks the page's taps and bands, settles which parts the
 * channel can take, checks the data, asks for the channel's lock, then sends the FIR part and
 * after it the IIR part. Model type and EQ mode select a band range, and that range fixes which
 * bytes of LabProgram a band list lands in. Payloads travel through the shared
 * BridgePayloadBuffer, so a part must be copied there right before its request. Outcomes are left
 * in UploadRefused and LastBridgeResult for the window.
 */
#include "lab/shell/upload.h"

#include <cmath>

#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/audio/aeq_params.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/common/tap_code.h"
#include "ui/language/language.h"

std::vector<double> AeqFirTaps;
std::vector<std::int32_t> AeqIirFreq;
std::vector<std::int32_t> AeqIirGainCode;
std::vector<std::int32_t> AeqIirQCode;
bool AeqBellsWorseThanRoom = false;
std::vector<std::int32_t> ListenFirTaps;
std::vector<std::int32_t> ListenIirFreq;
std::vector<std::int32_t> ListenIirGainCode;
std::vector<std::int32_t> ListenIirQCode;
std::int16_t ResetUnusedFilters = 0;
std::int32_t ChannelMaxIirFilters = 50;
std::int32_t ChannelMaxFirTaps = 512;

namespace lab {

std::function<void()> ShowUploadWarning;

namespace {

// Channels 0..3 are inputs and 4..11 outputs. Output accessors count from 0, so channel 4 is
// output 0.
constexpr int kInputs = 4;
constexpr int kChannels = 12;
constexpr std::int32_t kMinBandFreq = 20;
constexpr std::int32_t kMaxBandFreq = 20000;
// Codes up to 60 leave bit 7 of the gain byte free, which IirBandPayload uses as the bypass bit.
constexpr std::int32_t kMaxGainCode = 60;  // +15 dB
constexpr std::int32_t kMaxQCode = 100;

void Say(const QString& text, gui::Icon icon) { gui::MsgBox(text, TxtSTORE, icon); }

// value() gives an empty text for an index past the table, so a call before the texts are built
// shows an empty box instead of failing.
QString MessageText(int index) { return MessageTexts.value(index); }

// Says what came of a part of the store that Dravik did not confirm: no answer, or the
// device did not take every frame of it. Either way the device may hold some of it (a part
// before it too). Dravik keeps the slot off line while the lab is open, so the text gives
// the steps that put it right: close the lab, connect again, STORE again.
UploadOutcome StoreFailed(BridgeAnswer answer) {
  Say(GetLangText(answer == BridgeAnswer::NotTaken ? QStringLiteral("StrUploadPartNotTakenSteps")
                                                   : QStringLiteral("StrUploadPartNoAnswerSteps")),
      gui::Icon::Exclamation);
  return UploadOutcome::Failed;
}

// The band fields of one channel's band b in the program.
struct BandFields {
  // The pointers lead into the ProgramRecord passed to Fields, so a write through them changes
  // that record, and they hold only as long as it lives.
  std::uint8_t* type;
  std::uint8_t* freqHigh;
  std::uint8_t* freqLow;
  std::uint8_t* q;
  std::uint8_t* gain;
};
// Does no range check of its own: channel and band must come from a range GetBandRange returned.
// Channel 6 reaches the output accessors as output 2.
BandFields Fields(ProgramRecord& p, std::int32_t channel, std::int32_t band) {
  if (channel < kInputs)
    return {&p.InpPeqType(channel, band), &p.InpPeqFreqHigh(channel, band), &p.InpPeqFreqLow(channel, band),
            &p.InpPeqQ(channel, band), &p.InpPeqGain(channel, band)};
  const int o = channel - kInputs;
  return {&p.OutPeqType(o, band), &p.OutPeqFreqHigh(o, band), &p.OutPeqFreqLow(o, band), &p.OutPeqQ(o, band),
          &p.OutPeqGain(o, band)};
}

// Five bytes a band in this fixed order, so 31 bands make 155 bytes.
void Append(std::vector<std::uint8_t>& out, const BandFields& f) {
  out.insert(out.end(), {*f.type, *f.freqHigh, *f.freqLow, *f.q, *f.gain});
}

// The frequency list sets the count. A gain or Q that is lacking becomes -1, which CheckIirBands
// refuses; surplus gains or Qs vanish here, so callers compare the list lengths themselves.
std::vector<UploadBand> Bands(const std::vector<std::int32_t>& freqs, const std::vector<std::int32_t>& gains,
                              const std::vector<std::int32_t>& qs) {
  std::vector<UploadBand> bands;
  bands.reserve(freqs.size());
  for (std::size_t i = 0; i < freqs.size(); ++i)
    bands.push_back({freqs[i], i < gains.size() ? gains[i] : -1, i < qs.size() ? qs[i] : -1});
  return bands;
}

}  // namespace

ModelGroup GetModelGroup(std::int32_t modelType) {
  if (modelType >= 0 && modelType <= 4) return ModelGroup::A;
  if ((modelType >= 5 && modelType <= 9) || (modelType >= 37 && modelType <= 41)) return ModelGroup::B;
  return ModelGroup::None;
}

// The -1 for a channel outside 0..11 is no valid mode, so GetBandRange answers it with no range.
std::int32_t ChannelEqMode(const ProgramRecord& program, std::int32_t channel) {
  if (channel < 0 || channel >= kChannels) return -1;
  return channel < kInputs ? program.InpEqMode(channel) : program.OutXoverMode(channel - kInputs);
}

std::optional<BandRange> GetBandRange(std::int32_t modelType, std::int32_t channel, std::int32_t mode) {
  const ModelGroup g = GetModelGroup(modelType);
  if (g == ModelGroup::None || channel < 0 || channel >= kChannels || mode < 0 || mode > 3) return std::nullopt;
  // Outputs have the same ranges in both groups: mode 3 leaves four bands, the other modes eight.
  if (channel >= kInputs) return mode == 3 ? BandRange{0, 3} : BandRange{0, 7};
  // Group A inputs have bands 0..26 only: the device and the editor use no band above.
  static constexpr BandRange a[4] = {{0, 26}, {7, 26}, {0, 12}, {7, 12}};
  // The mode is the index. Odd modes start at band 7 instead of 0, and modes 2 and 3 end earlier:
  // group B in mode 3 has bands 7..16, which is ten.
  static constexpr BandRange b[4] = {{0, 30}, {7, 30}, {0, 16}, {7, 16}};
  return g == ModelGroup::A ? a[mode] : b[mode];
}

std::int32_t MaxIirFilters(std::int32_t modelType, std::int32_t channel, std::int32_t mode) {
  const auto r = GetBandRange(modelType, channel, mode);
  return r ? r->count() : kIirLimitOutsideGroups;
}

std::int32_t GetMaxIirFilters(std::int16_t /*device*/, std::int16_t channel) {
  return MaxIirFilters(LabDevice.ModelType, channel, ChannelEqMode(LabProgram, channel));
}

std::int32_t GetMaxFirTaps(std::int16_t /*device*/, std::int16_t /*channel*/) { return kMaxFirTaps; }

// The option fields are filled only when a caller passes them, while ChannelMaxIirFilters is
// refreshed on each call. An input in mode 1 on a group A model gives 26 - 7 + 1 = 20.
std::int32_t GetChannelIirLimit(audio::AeqParamIir* iirParams) {
  if (iirParams) {
    iirParams->SampleRate = 96000;
    iirParams->MaxGain = 15.0;
    iirParams->MinGain = -15.0;
  }
  ChannelMaxIirFilters = GetMaxIirFilters(LabSlot, LabChannel);
  return ChannelMaxIirFilters;
}

std::int32_t GetChannelFirLimit() {
  ChannelMaxFirTaps = GetMaxFirTaps(LabSlot, LabChannel);
  return ChannelMaxFirTaps;
}

std::int16_t CheckFirUpload(std::int32_t modelType, std::int16_t /*device*/, std::int16_t channel) {
  if (GetModelGroup(modelType) == ModelGroup::None || channel < 0 || channel >= kChannels) return 0;
  const std::int32_t mode = ChannelEqMode(LabProgram, channel);
  return mode == 0 || mode == 1 ? 255 : 0;
}

// Refuses nothing itself; a channel without a band range is turned down by the hasRange test in
// UploadAeqToChannel.
std::int16_t CheckIirUpload(std::int32_t, std::int16_t, std::int16_t) { return 0; }

bool IsXoverFirOutput(std::int16_t /*device*/, std::int16_t channel) {
  return channel >= kInputs && channel < kChannels && ChannelEqMode(LabProgram, channel) == 2;
}

// Expects taps that passed CheckFirTaps. The scale factor applies to the whole set, so the shape
// of the response stays while its level drops: a peak of 8 gives w = 0.5, a peak of -5 gives 0.8,
// and peaks up to 4 leave w at 1.
std::vector<std::uint8_t> FirTapPayload(const std::vector<double>& taps) {
  double lo = 0, hi = 0;
  for (double t : taps) {
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  double w = 1;
  if (std::abs(hi) <= std::abs(lo) && std::abs(lo) > 4)
    w = 4 / std::abs(lo);
  else if (std::abs(lo) <= std::abs(hi) && std::abs(hi) > 4)
    w = 4 / std::abs(hi);
  // Filled with zeros first, so a short list ends in zero taps and the payload keeps its full
  // length.
  std::vector<std::uint8_t> out(image::kFirTapBytes, 0);
  const std::size_t n = std::min<std::size_t>(taps.size(), image::kFirTapCount);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t code = ui::TapToCode(w * taps[i]);
    // The high byte goes first: code 0x123456 is sent as 12 34 56.
    out[3 * i] = std::uint8_t(code >> 16);
    out[3 * i + 1] = std::uint8_t(code >> 8);
    out[3 * i + 2] = std::uint8_t(code);
  }
  return out;
}

// Bands go into consecutive slots from the range's first one, and those past its count are left
// out. Three bands on a group B input in mode 1 fill slots 7..9; with reset, slots 10..30 follow,
// making 24 bands and 120 bytes.
std::vector<std::uint8_t> IirBandPayload(ProgramRecord& program, std::int32_t modelType, std::int32_t channel,
                                         const std::vector<UploadBand>& bands, bool resetUnused) {
  std::vector<std::uint8_t> out;
  const auto range = GetBandRange(modelType, channel, ChannelEqMode(program, channel));
  if (!range) return out;
  const std::int32_t written = std::min<std::int32_t>(std::int32_t(bands.size()), range->count());
  for (std::int32_t k = 0; k < written; ++k) {
    const UploadBand& band = bands[std::size_t(k)];
    // All five bytes are replaced. 1000 Hz is split into 3 and 232, and a checked gain code has
    // bit 7 clear, so a slot bypassed earlier becomes active again.
    const BandFields f = Fields(program, channel, range->first + k);
    *f.type = 0;
    *f.freqHigh = std::uint8_t(band.freq >> 8);
    *f.freqLow = std::uint8_t(band.freq);
    *f.q = std::uint8_t(band.qCode);
    *f.gain = std::uint8_t(band.gainCode);
    Append(out, f);
  }
  if (resetUnused) {
    for (std::int32_t b = range->first + written; b <= range->last; ++b) {
      // Only the top bit changes: an unused band keeps its type, frequency, Q and gain code and is
      // merely bypassed.
      const BandFields f = Fields(program, channel, b);
      *f.gain |= 0x80;
      Append(out, f);
    }
  }
  return out;
}

const char* CheckFirTaps(const std::vector<double>& taps) {
  if (taps.size() > std::size_t(kMaxFirTaps)) return "StrUploadTooManyTaps";
  for (double t : taps)
    if (!std::isfinite(t)) return "StrUploadBadTap";
  return nullptr;
}

const char* CheckIirBands(const std::vector<UploadBand>& bands) {
  if (bands.empty()) return "StrUploadNoBands";  // a correction that came out as none
  for (const UploadBand& b : bands)
    if (b.freq < kMinBandFreq || b.freq > kMaxBandFreq || b.gainCode < 0 || b.gainCode > kMaxGainCode ||
        b.qCode < 0 || b.qCode > kMaxQCode)
      return "StrUploadBadBand";
  return nullptr;
}

// Data that fails the check is not sent and comes back as NoAnswer, without a message; the caller
// is expected to have checked and told the user.
BridgeAnswer UploadFirPart(std::int16_t /*device*/, std::int16_t /*channel*/, const std::vector<double>& taps) {
  if (CheckFirTaps(taps)) return BridgeAnswer::NoAnswer;
  const std::vector<std::uint8_t> payload = FirTapPayload(taps);
  // The request carries only the byte count, so the bytes must be in the buffer before AskBridge
  // is called.
  std::copy(payload.begin(), payload.end(), BridgePayloadBuffer.begin());
  return AskBridge(LabDeviceIndex, HandoverMarker, BridgeLoadFirTaps, std::int16_t(payload.size()), 0);
}

BridgeAnswer UploadIirPart(std::int16_t /*device*/, std::int16_t channel, const std::vector<std::int32_t>& freqs,
                           const std::vector<std::int32_t>& gainCodes, const std::vector<std::int32_t>& qCodes) {
  const std::vector<UploadBand> bands = Bands(freqs, gainCodes, qCodes);
  // No band at all only bypasses the unused ones, when they are to be reset.
  if (freqs.size() != gainCodes.size() || freqs.size() != qCodes.size() || (!bands.empty() && CheckIirBands(bands)))
    return BridgeAnswer::NoAnswer;
  // The lab's copy takes the bands only once Dravik has them, so both stay in step.
  ProgramRecord updated = LabProgram;
  const std::vector<std::uint8_t> payload =
      IirBandPayload(updated, LabDevice.ModelType, channel, bands, ResetUnusedFilters == 1);
  // Reached with no bands and reset off, or on a channel without a range: there is nothing to
  // send.
  if (payload.empty()) return BridgeAnswer::NoAnswer;
  std::copy(payload.begin(), payload.end(), BridgePayloadBuffer.begin());
  const BridgeAnswer answer =
      AskBridge(LabDeviceIndex, HandoverMarker, BridgeLoadPeqBands, std::int16_t(payload.size()), 0);
  if (answer == BridgeAnswer::Taken) LabProgram = updated;
  return answer;
}

// Data is checked before the first request, so a refused or faulty correction leaves the device
// untouched. Once the FIR part is in, a failing IIR part does not take it back.
UploadOutcome UploadAeqToChannel(std::int16_t device, std::int16_t channel, std::int32_t kind) {
  const bool listen = WizardPage == 3;
  const std::int32_t model = LabDevice.ModelType;
  const bool wantFir = kind == 0 || kind == 2;
  const bool wantIir = kind == 1 || kind == 2;
  // 255 stands for a part left out, whether not wanted or not possible. Kind 2 on a channel in
  // mode 0 gives fir = 255 and iir = 0, so only the bands are stored. A kind outside 0..2 leaves
  // both at 255 and is refused below.
  std::int16_t fir = wantFir ? CheckFirUpload(model, device, channel) : 255;
  std::int16_t iir = wantIir ? CheckIirUpload(model, device, channel) : 255;
  const bool hasRange = GetBandRange(model, channel, ChannelEqMode(LabProgram, channel)).has_value();
  if (!hasRange) fir = iir = 255;  // a model or mode the lab has no layout for takes nothing
  if (fir == 255 && iir == 255) {
    Say(GetLangText(QStringLiteral("StrUploadNotPossible")), gui::Icon::Exclamation);
    UploadRefused = true;
    return UploadOutcome::Refused;
  }

  std::vector<double> taps;
  if (fir != 255) {
    if (listen) {
      taps.reserve(ListenFirTaps.size());
      for (std::int32_t c : ListenFirTaps) {
        // Stored taps are 24-bit codes. One value outside that span stops the whole upload, before
        // anything is converted or sent.
        if (c < 0 || c > 0xFFFFFF) {
          Say(GetLangText(QStringLiteral("StrUploadBadTap")), gui::Icon::Exclamation);
          return UploadOutcome::Failed;
        }
        taps.push_back(ui::TapCodeToValue(c));
      }
    } else {
      taps = AeqFirTaps;
    }
    if (const char* why = CheckFirTaps(taps)) {
      Say(GetLangText(QString::fromLatin1(why)), gui::Icon::Exclamation);
      return UploadOutcome::Failed;
    }
  }
  const auto& freqs = listen ? ListenIirFreq : AeqIirFreq;
  const auto& gains = listen ? ListenIirGainCode : AeqIirGainCode;
  const auto& qs = listen ? ListenIirQCode : AeqIirQCode;
  // FIR + IIR whose bells came out as none still stores its FIR; the channel's bands are then
  // only bypassed, when unused ones are to be reset. The IIR alone has nothing to store.
  const bool bellsNone = fir != 255 && freqs.empty() && gains.empty() && qs.empty();
  // Without this, UploadIirPart would build an empty payload and return NoAnswer, and the store
  // would be reported as failed although its FIR went in.
  if (bellsNone && ResetUnusedFilters != 1) iir = 255;
  if (iir != 255 && !bellsNone) {
    const char* why = CheckIirBands(Bands(freqs, gains, qs));
    // A short gain or Q list already failed through its -1 entries; this catches lists longer than
    // the frequencies.
    if (!why && (gains.size() != freqs.size() || qs.size() != freqs.size())) why = "StrUploadBadBand";
    if (why) {
      Say(GetLangText(QString::fromLatin1(why)), gui::Icon::Exclamation);
      return UploadOutcome::Failed;
    }
  }

  // A lock query that gets no answer counts as locked: nothing is stored.
  ChannelLocked = 0;
  // ChannelLocked was cleared just before, so a 1 left by an earlier query cannot be taken for the
  // answer to this one.
  const BridgeAnswer lock = AskBridge(LabDeviceIndex, HandoverMarker, BridgeQueryLock, 0, channel);
  LastBridgeResult[0] = lock == BridgeAnswer::Taken;
  if (lock != BridgeAnswer::Taken) {  // nothing was sent
    Say(GetLangText(QStringLiteral("StrUploadFailed")), gui::Icon::Exclamation);
    return UploadOutcome::Failed;
  }
  if (ChannelLocked == 1) {
    Say(MessageText(25), gui::Icon::Exclamation);
    UploadRefused = true;
    return UploadOutcome::Refused;
  }

  if (fir != 255) {
    UploadRefused = false;
    // Asked after the lock query, so nobody confirms a store that a locked channel would refuse
    // anyway. The preset 7 means that only a YES lets the upload go on.
    if (WarningDontAsk == 0 && IsXoverFirOutput(device, channel)) {
      WarningAnswer = 7;
      hook::Need(ShowUploadWarning)();
      if (WarningAnswer == 7) {
        UploadRefused = true;
        return UploadOutcome::Refused;
      }
    }
    const BridgeAnswer answer = UploadFirPart(device, channel, taps);
    LastBridgeResult[0] = answer == BridgeAnswer::Taken;
    if (answer != BridgeAnswer::Taken) return StoreFailed(answer);
  }
  if (iir != 255) {
    const BridgeAnswer answer = UploadIirPart(device, channel, freqs, gains, qs);
    LastBridgeResult[0] = answer == BridgeAnswer::Taken;
    if (answer != BridgeAnswer::Taken) return StoreFailed(answer);
  }
  // A verify made through the correction stored before is not one of this one.
  VerifyAvailable = false;
  ShowVerifyPlots = 0;
  if (!listen) Say(MessageText(26), gui::Icon::Information);
  return UploadOutcome::Done;
}

}  // namespace lab
