#pragma once
// The lab's list of sound devices, in a fixed order so that saved indices keep their
// meaning: JACK first, then each ALSA hardware device that opens for input and output at
// once, by name. LUMBREX_AUDIO=sim[:options] replaces the list by the simulated room.

#include <QString>
#include <QStringList>

#include "platform/audio/audio_backend.h"

namespace audio {

class AsioDriverList {
 public:
  // The machine's devices, or the simulated room when LUMBREX_AUDIO says so.
  AsioDriverList();
  // Exactly these back-ends (tests).
  explicit AsioDriverList(BackendList backends);
  ~AsioDriverList();

  QStringList DriverNames();
  bool OpenDriver(int index);
  int InputCount(int index);
  int OutputCount(int index);
  QStringList InputNames(int index);
  QStringList OutputNames(int index);
  // The back-end's settings program when on PATH, else a message with rate, period and
  // latency. Always 0.
  int ShowControlPanel(int index);

  // nullptr for an index outside the list.
  AudioBackend* Backend(int index);
  // The text of a bad LUMBREX_AUDIO, if any.
  QString SettingError() const { return settingError_; }

 private:
  void Enumerate();
  bool enumerated_ = false;
  BackendList backends_;
  QString settingError_;
};

}  // namespace audio
