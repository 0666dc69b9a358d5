#pragma once
// The procedures through which the program changes or shows a device slot: reset, model
// counts, tile show/refresh/remove, the device name (in the header and the record), the
// ON-LINE / OFF-LINE state, the output preset label. None talks to a device.

#include <QFontMetrics>
#include <QString>
#include <cstdint>
#include <optional>

#include "link/transport/model_table.h"

// GetInputCount / GetOutputCount (link/transport/model_table.h), 0 where there is no count.
std::int16_t InputCountOf(std::int16_t slot);
std::int16_t OutputCountOf(std::int16_t slot);

// The slot's record back to an empty slot; SelectedPage 12. Images are not touched.
void ResetDeviceSlot(std::int16_t slot);
// Shows the tile of a slot in use (created when missing) and places it.
void ShowDeviceTile(std::int16_t slot);
// Forgets the device with its editor and tile; sends nothing, keeps the curves.
void RemoveDeviceSlot(std::int16_t slot);
void RefreshDeviceTile(std::int16_t slot);
// Fills the tile from the records and sets the slot's LinkFlags.
void LoadTileState(std::int16_t slot);
// Shows the connected flag on the tile and the open editor; writes only on a change.
void RefreshOnlineStatus(std::int16_t slot);

// The header's name without surrounding spaces (tabs and other characters stay).
QString GetDeviceName(std::int16_t slot);
// Writes at most 16 characters into the header (the rest blank), trims the spaces around
// `text` in place and stores it as the record's name.
void SetDeviceName(std::int16_t slot, QString& text);
// Pads `text` in place to 16 characters and writes its first 16 into the header.
void WriteHeaderName(std::int16_t slot, QString& text);
// Header name into the record, the tile and every group window's member labels.
void RefreshDeviceName(std::int16_t slot);

void RefreshOutPresetLabel(std::int16_t slot, std::int16_t channel);
QString GetOutPresetName(std::int16_t slot, std::int16_t channel);
// The text shortened with "..." until it is no wider than `width` pixels in `metrics`;
// "..." alone (or less) when nothing else fits.
QString FitLabelText(const QString& text, const QFontMetrics& metrics, int width);

// Releases the curves of a slot that is not in use (curves of a slot in use are made on
// first write).
void AllocResponseBuffers(std::int16_t slot);

// The editor's mute toggle: flips the channel's bit (inputs byte 47, outputs byte 912).
void ToggleChannelMute(std::int16_t slot, std::int16_t channel);
// Shows a channel's mute on the tile, then the editor and groups through the hook.
void ShowMuteState(std::int16_t slot, std::int16_t channel, std::int16_t bit);

// True when user-lock bits 11 and 13 are both set and the slot is not in admin mode.
bool IsPresetLocked(std::int16_t slot);
