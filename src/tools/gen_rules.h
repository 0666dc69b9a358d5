#pragma once
// The signal generator's settings as the generator window edits them: the system-data
// bytes 64 (on), 65 (type), 66 (level), 93 (channel mask), 94 (mode) and the plug-in
// bytes 20 (sine frequency) and 21 (sweep time) of a slot. Every edit writes the records
// first and then sends all eight generator bytes; an off-line device only has its records
// changed.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tools {

inline constexpr std::size_t kGenEnable = 64, kGenType = 65, kGenLevel = 66, kGenMask = 93,
                             kGenMode = 94;

// Texts of the sine frequency and sweep time lists (the device maps the index).
const QStringList& SineFreqTexts();
const QStringList& SweepTimeTexts();

// 1 when the slot offers the filtered types and the EQ (model 5..14 running the
// analyser plug-in), else 0.
int GeneratorExtendedFlag(std::int16_t slot);
// Mode and type limited to what the flag allows, in the records only.
void CorrectGeneratorBytes(std::int16_t slot, int flag);
// Inputs in modes 0 and 1, outputs in mode 2 (a stored mode above 2 counts as 2).
int GenChannelCount(std::int16_t slot);
// The mode the buttons and edits work in: byte 94 limited to 0..2.
int GenModeShown(std::int16_t slot);
// Modes 1 and 2 feed exactly one channel: any other mask becomes channel 1 (records only).
void CorrectGeneratorMask(std::int16_t slot);

// Each edit returns true when it changed the records and sent the generator bytes.
bool GenEnableClick(std::int16_t slot);
// The channel mask and the type the new mode allows; false (nothing) for a mode above 2.
bool ApplyGeneratorMode(std::int16_t slot, int mode);
bool GenModeItemSelected(std::int16_t slot, int mode);
bool GenChannelClick(std::int16_t slot, int channel);
bool GenTypeClick(std::int16_t slot, int type);
bool GenLevelChanged(std::int16_t slot, int raw);
bool SineFreqItemSelected(std::int16_t slot, int index);
bool SweepTimeItemSelected(std::int16_t slot, int index);
// START of a sweep: the unchanged bytes once more.
void GenStartClick(std::int16_t slot);

// A typed level to the raw step 0..40 (limited to -30..+10 dBu, half-way to the lower
// step); nullopt for a text that is no number.
std::optional<int> TypedGeneratorLevel(const QString& text);
// The slider's text of a raw level: "-30" .. "0" .. "10".
QString GeneratorLevelText(int raw);

// The eight bytes with CmdSetGenerator, result in LastLinkResult.
void SendGenerator(std::int16_t slot);

}  // namespace tools
