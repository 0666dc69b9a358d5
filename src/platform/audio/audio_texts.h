#pragma once
// What the measurement and the sound devices say when something fails. English until the
// program sets its language's texts; each keeps the %1.. of its English form.

#include <QString>

namespace audio {

struct AudioTexts {
  QString alreadyRunning;   // ""
  QString noDevice;         // %1 the device number
  QString cannotOpen;       // %1 the device
  QString noInput;          // %1 the device, %2 the input
  QString noOutput;         // %1 the device, %2 the output
  QString rateOnly;         // %1 the rate measured at, %2 the rate asked for
  QString deviceRate;       // %1 the device, %2 its rate, %3 the rate needed
  QString irLength;         // %1 the length in ms
  QString deviceLost;       // %1 the system's reason
  QString droppedBlock;
  QString inputClipped;
  QString stoppedDelivering;
  QString sweepMissing;     // %1 the file
  QString sweepUnreadable;  // %1 the file
  QString sweepNotFloat;    // %1 the file, %2 the rate
  QString sweepCutShort;    // %1 the file
  QString noSuchChannel;    // %1 the device
  QString notAvailable;
  QString jackNotRunning;
  QString jackNoPort;
  QString jackNotActivated;
  QString jackNotConnected;
};

// The texts in use (English at start).
const AudioTexts& Texts();
// Takes each non-empty text of `texts`; an empty one keeps its English form.
void SetTexts(const AudioTexts& texts);
const AudioTexts& EnglishTexts();

}  // namespace audio
