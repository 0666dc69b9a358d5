#pragma once
// What the device editor window decides from the records alone: its title, which input
// strips show the plug-in block, the strip layout kind and EQ-mode texts of a model type,
// the analyser icon, and the refusals of the command icons. No window needed.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/gui/gui.h"

// ProgramCaption, per slot the program part of the editor's title (" - P3: LIVE"), is
// device management's: the automatic re-read writes it too.
#include "devices/auto_update.h"

namespace editor {

// "USB" (link kind 0), the bus text (1), "IP:" + address (2), empty for any other kind.
QString EditCaptionPrefixOf(std::int16_t linkKind, const QString& linkText);
// " - P" + (current program bits 0..6 + 1) + ": " + the program name.
QString ProgramCaptionOf(std::int16_t slot);
// Rebuilds EditCaptionPrefix and ProgramCaption of the slot and returns the window caption:
// device name + " - " + prefix + program part.
QString RebuildEditorCaption(std::int16_t slot);

// Layout kind of the input strips: 0 for model types 0..4, 1 for the others.
std::int16_t StripLayoutKind(std::int16_t modelType);
// The language keys of the four input EQ-mode texts of a model type.
std::array<QString, 4> EqModeTextKeys(std::int16_t modelType);
// Whether input strip `input` shows its plug-in block, by the slot's plug-in kind.
bool PluginBlockShown(std::int16_t slot, int input);
// The analyser icon: model types 5..14 with the analyser plug-in (kind 2).
bool RtaIconShown(std::int16_t slot);

// A refusal box: text and title language keys and the icon.
struct Refusal {
  QString textKey;
  QString titleKey;
  gui::Icon icon = gui::Icon::Exclamation;
};
// The refusal of command icon `index` on the slot, if any (before any question): Save
// (1), Store (2), FW Update (12), Factory (14), Restore (17), Backup (18).
std::optional<Refusal> CommandRefusal(std::int16_t slot, int index);
// After a store or an administrator login: ask for the program password (administrator
// logged in, program not opened, and the program carries locks).
bool NeedsProgramPassword(std::int16_t slot);
// The DSP App icon acts (program open to the administrator, or the plug-in not locked).
bool DspAppAllowed(std::int16_t slot);
// The channel-preset icons are refused (function 13 locked for the user, not administrator).
bool ChannelPresetLocked(std::int16_t slot);
// The input page shows the compact view whatever InpEqOpen says (input EQ locked).
bool InputEqLocked(std::int16_t slot);

}  // namespace editor
