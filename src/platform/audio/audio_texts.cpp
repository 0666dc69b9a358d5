/*
 * Holds one set of failure messages for the audio code and lets the program replace it. Two
 * function-local statics start from the same English set: one is the set in use, the other stays
 * unchanged and fills in wherever a replacement text is empty. Both are built on first use, so the
 * order of static initialisation across the program does not matter. Nothing here locks, so a
 * replacement must not run while another thread reads the texts.
 */
#include "platform/audio/audio_texts.h"

namespace audio {
namespace {

AudioTexts MakeEnglish() {
  AudioTexts t;
  t.alreadyRunning = QStringLiteral("A measurement is already running.");
  t.noDevice = QStringLiteral("No sound device number %1.");
  t.cannotOpen = QStringLiteral("The sound device %1 cannot be opened.");
  t.noInput = QStringLiteral("The sound device %1 has no input %2.");
  t.noOutput = QStringLiteral("The sound device %1 has no output %2.");
  t.rateOnly = QStringLiteral("Measurements run at %1 Hz only, not at %2 Hz.");
  t.deviceRate = QStringLiteral("The sound device %1 runs at %2 Hz; measurements need %3 Hz.");
  t.irLength = QStringLiteral("The impulse response length %1 ms lies outside 1..5000 ms.");
  t.deviceLost = QStringLiteral("The sound device was lost (%1).");
  t.droppedBlock =
      QStringLiteral("The sound device dropped a block; the measurement is not valid. Try a longer period.");
  t.inputClipped = QStringLiteral("The input clipped; lower the input gain and measure again.");
  t.stoppedDelivering = QStringLiteral("The sound device stopped delivering audio.");
  t.sweepMissing = QStringLiteral("The sweep file %1 is missing.");
  t.sweepUnreadable = QStringLiteral("The sweep file %1 cannot be read.");
  t.sweepNotFloat = QStringLiteral("The sweep file %1 is not a mono 32-bit float WAV at %2 Hz.");
  t.sweepCutShort = QStringLiteral("The sweep file %1 is cut short.");
  t.noSuchChannel = QStringLiteral("%1 has no such channel.");
  t.notAvailable = QStringLiteral("The device is not available.");
  t.jackNotRunning = QStringLiteral("The JACK server is not running.");
  t.jackNoPort = QStringLiteral("JACK has no such port.");
  t.jackNotActivated = QStringLiteral("The JACK client cannot be activated.");
  t.jackNotConnected = QStringLiteral("The JACK ports cannot be connected.");
  return t;
}

// The set in use, writable inside this file only: Texts() hands the same object out as const, so a
// reference taken earlier sees a later SetTexts.
AudioTexts& Current() {
  static AudioTexts t = MakeEnglish();
  return t;
}

}  // namespace

const AudioTexts& EnglishTexts() {
  static const AudioTexts t = MakeEnglish();
  return t;
}

const AudioTexts& Texts() { return Current(); }

void SetTexts(const AudioTexts& texts) {
  // A field added to AudioTexts needs an entry here too, or SetTexts would leave its English text
  // in place whatever the caller passes.
  constexpr QString AudioTexts::*kAll[] = {
      &AudioTexts::alreadyRunning, &AudioTexts::noDevice, &AudioTexts::cannotOpen,
      &AudioTexts::noInput, &AudioTexts::noOutput, &AudioTexts::rateOnly,
      &AudioTexts::deviceRate, &AudioTexts::irLength, &AudioTexts::deviceLost,
      &AudioTexts::droppedBlock, &AudioTexts::inputClipped, &AudioTexts::stoppedDelivering,
      &AudioTexts::sweepMissing, &AudioTexts::sweepUnreadable, &AudioTexts::sweepNotFloat,
      &AudioTexts::sweepCutShort, &AudioTexts::noSuchChannel, &AudioTexts::notAvailable,
      &AudioTexts::jackNotRunning, &AudioTexts::jackNoPort, &AudioTexts::jackNotActivated,
      &AudioTexts::jackNotConnected,
  };
  // An empty text writes the English form back instead of skipping the field, so no text of a
  // previously set language lingers.
  for (QString AudioTexts::*m : kAll) Current().*m = (texts.*m).isEmpty() ? EnglishTexts().*m : texts.*m;
}

}  // namespace audio
