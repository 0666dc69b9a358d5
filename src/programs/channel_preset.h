#pragma once
// Channel presets (*.chn): the whole set-up of one output with its 512 FIR taps, saved
// from one output and applied to any output of any device.

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace programs {

inline constexpr std::int16_t kChannelPresetMagic = 22;
inline constexpr int kPresetPlainSize = 6144;
inline constexpr int kPresetTapsOffset = 4096;
inline constexpr int kPresetNameLength = 16;

// The file-name tag of each crossover mode.
extern const std::array<QString, 4> OutModeFileTags;

// The file a save writes: the chosen name less its ".chn" and any mode tag, then the tag
// of `mode` and ".chn". Only the file name is cut, never a folder.
QString PresetFilePath(const QString& chosenPath, int mode);
// The 16 name characters of a chosen title (the file name less its extension): cut
// before a mode tag, characters above 127 as blanks, filled with blanks.
QString PresetNameFromTitle(const QString& title);

// The file for output ch (4..11) of the slot with `presetName` in the output's preset
// block; the passwords of the header and the program are zeros.
std::vector<std::uint8_t> BuildChannelPresetFile(std::int16_t slot, std::int16_t ch, const QString& presetName);

enum class PresetReadStatus { Ok, NotFound, WrongFormat };
struct PresetRead {
  PresetReadStatus Status = PresetReadStatus::WrongFormat;
  std::int16_t Source = 255;  // the output the preset was saved from, 4..11
};
// Checks the whole file (magic, source output, a packed block of exactly 6144 bytes)
// and only then stages it: HeaderSpare, ProgramSpare and the taps in StoredFirScratch
// column `column` (0..11; the source output when negative). Nothing changes on a refusal.
PresetRead ReadChannelPreset(std::span<const std::uint8_t> bytes, int column);
PresetRead ReadChannelPresetPath(const QString& path, int column);
// folder + name + ".chn" with the taps in the source's column; the source 4..11, or 255.
std::int16_t ReadChannelPresetFile(const QString& folder, const QString& name);

// Output `source` of ProgramSpare into output `target` of the slot's program (memory
// only). False, with nothing copied, unless both are outputs 4..11.
bool ApplyChannelPreset(std::int16_t slot, std::int16_t source, std::int16_t target);
// The FIR of output ch after an apply, by its crossover mode: XAL computed and uploaded
// (mode 1), the taps of StoredFirScratch column `column` written (modes 2, 3), nothing
// (mode 0). False when a write failed.
bool ApplyPresetFir(std::int16_t slot, std::int16_t ch, int column);

void SaveChannelPreset(std::int16_t slot, std::int16_t ch);
void LoadChannelPreset(std::int16_t slot, std::int16_t ch);
// The steps after the dialog, for a chosen path and title.
void SaveChannelPresetTo(const QString& chosenPath, const QString& title, std::int16_t slot, std::int16_t ch);
void LoadChannelPresetFrom(const QString& path, std::int16_t slot, std::int16_t ch);

// The editor of the slot refreshed after its image changed, with sending held.
void RefreshEditorAfterPreset(std::int16_t slot, std::int16_t ch);

}  // namespace programs
