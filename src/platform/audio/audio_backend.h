#pragma once
// One duplex sound device as the measurement sees it: one clock, one input channel and
// one output channel in the same callbacks.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace audio {

// Called on the device's own thread. Process must not allocate, lock or touch Qt.
class DuplexClient {
 public:
  virtual ~DuplexClient() = default;
  virtual void Process(const float* in, float* out, int frames) = 0;
  // A block was dropped or came late.
  virtual void Xrun() = 0;
  // The device went away; no further callbacks follow. `why` is static text.
  virtual void Lost(const char* why) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual QString Name() const = 0;
  // Opens what listing and starting need; false when the device is not there.
  virtual bool Open() = 0;
  virtual QStringList InputNames() = 0;
  virtual QStringList OutputNames() = 0;
  // The rate the device runs at (after Open).
  virtual int SampleRate() = 0;
  // Starts the callbacks between one input and one output; an empty text when running.
  virtual QString Start(int input, int output, DuplexClient* client) = 0;
  // Stops the callbacks and waits for the last one; never from the device's thread.
  virtual void Stop() = 0;
  // Rate, period and latency for the settings message.
  virtual QString Describe() = 0;
  // The settings program of this back-end, tried when on PATH.
  virtual QString ControlProgram() const = 0;
};

using BackendList = std::vector<std::unique_ptr<AudioBackend>>;

// JACK (never starting a server) and the ALSA hardware devices that open for input and
// output at once, in the list's fixed order.
std::unique_ptr<AudioBackend> MakeJackBackend();
BackendList MakePortAudioBackends();

}  // namespace audio
