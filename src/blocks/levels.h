#pragma once
// Mute, polarity and gain of a channel: send from the image, copy to linked channels,
// take over from the device, show. Channel 0..3 inputs, 4..11 outputs, 12 the slot's
// SelectedChannel where accepted; other values do nothing.

#include <QString>
#include <cstdint>

namespace blocks {

void LoadMute(std::int16_t slot, std::int16_t ch);              // 0..12
// The editor and group part of the mute display (devices' ShowMuteState does the tile
// and calls this).
void ShowEditorMuteState(std::int16_t slot, std::int16_t ch, std::int16_t bit);
void LinkLoadMuteInputs(std::int16_t slot, std::int16_t input);
void LinkLoadMuteOutputs(std::int16_t slot, std::int16_t ch);
void LinkLoadMute(std::int16_t slot, std::int16_t ch);          // 0..12
void AutoUpdateMute(std::int16_t slot, std::int16_t ch);

void LoadPolarity(std::int16_t slot, std::int16_t ch);          // 0..11
void LinkLoadPolarityInputs(std::int16_t slot, std::int16_t input);
void LinkLoadPolarityOutputs(std::int16_t slot, std::int16_t ch);
void LinkLoadPolarity(std::int16_t slot, std::int16_t ch);
void AutoUpdatePolarity(std::int16_t slot, std::int16_t ch);

void LoadGain(std::int16_t slot, std::int16_t ch);              // 0..12
void ShowGroupGain(std::int16_t slot, std::int16_t ch);
void LinkLoadGainInputs(std::int16_t slot, std::int16_t input);
void LinkLoadGainOutputs(std::int16_t slot, std::int16_t ch);
void LinkLoadGain(std::int16_t slot, std::int16_t ch);          // 0..12
void AutoUpdateGain(std::int16_t slot, std::int16_t ch);

// Texts of a gain word (dB = (word - 420) / 10 - 18) and of a group gain label.
QString GainText(int word);
QString GroupGainText(int word);

}  // namespace blocks
