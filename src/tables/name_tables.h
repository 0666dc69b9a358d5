#pragma once
// Fixed texts that name what a processor stores by number: models, channels, generator
// and analyser choices, PEQ type codes, file-dialog filters. The same in every language.

#include <QString>
#include <array>

// Model name by model type 0..14 (types 5/10, 7/12 and 8/13 share a name).
extern const std::array<QString, 15> ModelNames;

// Program-file filter "description|pattern" by model type; dialogs put "file program "
// in front.
extern const std::array<QString, 15> ProgramFileFilters;

// EQ-file filters: 0 PEQ band sets, 1 target curves; dialogs put "file Equalizer " in front.
extern const std::array<QString, 2> PeqFileFilters;

// Editor page letters: A..D inputs, 1..8 outputs, R routing, G gain.
extern const std::array<QString, 14> ChannelLetters;

// Signal generator sine frequency and sweep time by code.
extern const std::array<QString, 4> GeneratorSineFreqTexts;
extern const std::array<QString, 4> GeneratorSweepTimeTexts;

// Analyser window length by code.
extern const std::array<QString, 5> RtaWindowLengthTexts;

// Short PEQ type texts by band type 0..16.
extern const std::array<QString, 17> PeqTypeCodes;

namespace tables {
// Items of the main window's shared pop-up menus once start-up has created them.
inline constexpr int kPeqMenuItems = 17;                         // one per PEQ type
inline constexpr std::array<int, 3> kPresetMenuItems{10, 10, 12};  // programs 1-10, 11-20, 21-32
inline constexpr int kGenericMenuItems = 33;                      // items 0..32
}  // namespace tables
