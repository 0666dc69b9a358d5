#pragma once
// The record work of the editor's block handlers as functions on data, and each edit's
// whole run (record, block send, linked channels, marks, response) for the channel strip,
// dynamics, delay, routing, plug-in bypass and A/B memories. Slot and channel follow the
// editor: 0..3 inputs, 4..11 outputs, 12 the slot's SelectedChannel where said. A handler
// does nothing unless the channel is on its block's side.

#include <QString>
#include <cstdint>
#include <optional>

namespace editor {

// --- record work ---------------------------------------------------------------------
// ToggleChannelMute lives in devices (shared with the tile).
// Flips a channel's polarity bit; an output's preset is marked changed. Nothing is sent.
void ToggleChannelPolarity(std::int16_t slot, std::int16_t channel);
// raw = position + 420 into the channel's two gain bytes (channel 0..11 only).
void StoreChannelGain(std::int16_t slot, std::int16_t channel, int position);
// The channel's fader position (raw - 420), limited to 0..300 so that a foreign gain word
// never drives linked channels out of range.
int ChannelGainPosition(std::int16_t slot, std::int16_t channel);
// The relative step d for the side of channel c when c is asked to go to position p: the
// change limited so that no linked channel of the side leaves 0..300.
int RelativeGainStep(std::int16_t slot, std::int16_t c, int p);

// --- typed values ----------------------------------------------------------------------
// A typed number by the run's locale (blanks around ignored); nothing when it is none.
std::optional<double> TypedNumber(const QString& text);
// A typed gain in dB to its fader position: limited to -18..+12, nearest 0.1 dB step.
int TypedGainPosition(double dB);
struct DelayParts {
  int coarse = 0;  // whole ms
  int fine = 0;    // steps of 0.01041666 ms, 0..95
};
// A typed delay of an input or output in ms (metres when `metres`), capped at the side's
// largest delay; a negative value gives 0. The fine part never carries.
DelayParts TypedDelay(double v, bool input, bool metres);
// The typed compressor ratio: the part before a colon; nothing for an empty text.
std::optional<double> TypedRatio(const QString& text);

// --- link, mute, polarity, gain ------------------------------------------------------
void LinkClick(std::int16_t slot, int index);      // UCBtnLink(0..11)
void LinkGainClick(std::int16_t slot, int side);   // UCBtnLinkGain(0 inputs, 1 outputs)
// A mute of channel 0..11 (a mute button or the block strip's "M") or item 12.
void MuteClick(std::int16_t slot, int item);
void PolarityClick(std::int16_t slot);
void ApplyChannelGain(std::int16_t slot, int item, int position);
void CalcNewGains(std::int16_t slot, int item, int position);
// A fader move or a typed value of UCSliderGain(item) at position p.
void GainChanged(std::int16_t slot, int item, int position);

// --- dynamics (the shown channel) ----------------------------------------------------
// Fader positions by control: gate (0 threshold, 1 release, 2 attack), loudness (0, 1),
// compressor (0..5 input page, 6..11 output page), limiter (0..2), hard limiter.
void GateFader(std::int16_t slot, int index, int p);
void LoudnessFader(std::int16_t slot, int index, int p);
void CompressorFader(std::int16_t slot, int index, int p);
void LimiterFader(std::int16_t slot, int index, int p);
void HardLimiterFader(std::int16_t slot, int p);
// The position a typed value gives, after the control's limits (nothing when the text is
// no number). `ratio` texts go through TypedRatio.
std::optional<int> TypedGatePosition(int index, const QString& text);
std::optional<int> TypedLoudnessPosition(const QString& text);
std::optional<int> TypedCompressorPosition(int index, const QString& text);
std::optional<int> TypedLimiterPosition(int index, const QString& text);
// The hard limiter's stored code of a typed value.
std::optional<int> TypedHardLimiterCode(std::int16_t slot, const QString& text);
void HardLimiterCode(std::int16_t slot, int code);
// Bypass buttons: 0 gate, 1 loudness, 2 input compressor, 3 output compressor, 4 limiter.
enum class DynBypass { Gate, Loudness, InpCompressor, OutCompressor, Limiter };
void DynamicsBypassClick(std::int16_t slot, DynBypass which);
// Loudness speed button 0 slow, 1 middle, 2 fast (nothing when it is the stored speed).
void LoudnessSpeedClick(std::int16_t slot, int index);
void AutoCmpClick(std::int16_t slot, int index);
// The hard-limiter time pick: item 0 the 0 ms entry .. 2 the 10 ms one; only those.
void HLimTimeItemSelected(std::int16_t slot, int item);

// --- delay and routing ---------------------------------------------------------------
// True when the unit changed (the window then shows the unit buttons).
bool DelayUnitClick(std::int16_t slot, int index);
void DelayFineClick(std::int16_t slot, int value);
void DelayCoarseClick(std::int16_t slot, int value);
void StoreTypedDelay(std::int16_t slot, double v);
void RoutOutClick(std::int16_t slot, int cell, int on);
void RoutOutChanged(std::int16_t slot, int cell, int level);
void RoutOutOutClick(std::int16_t slot, int cell, int on);
void RoutOutOutChanged(std::int16_t slot, int cell, int level);

// --- plug-in and A/B memories --------------------------------------------------------
void AppFirBypassClick(std::int16_t slot);
void AppDynEqBypassClick(std::int16_t slot);
// The memory of a LOAD/SAVE button index 0..3 on the shown channel's side: 0 A, 1 B, -1
// for a button of the other side's panel or beyond.
int EqMemoryOf(std::int16_t slot, int index);

}  // namespace editor
