// ALSA hardware devices through PortAudio: one device for input and output at once, so
// that one clock drives both (never two cards, nor a sound server's plug-in device).
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_texts.h"

namespace audio {
namespace {

constexpr int kRate = 48000;
// Frames in a callback: 256 at 48 kHz is about 5.3 ms.
constexpr unsigned long kPeriod = 256;

// Each object keeps PortAudio initialised for as long as it lives. Open only probes the device;
// the stream that carries sound exists from Start to Stop, and stream_ is null outside that span.
class PortAudioBackend : public AudioBackend {
 public:
  PortAudioBackend(int device, QString name, int inputs, int outputs)
      : device_(device), name_(std::move(name)), inputs_(inputs), outputs_(outputs) {
    Pa_Initialize();  // one reference a back-end: device indices stay valid
  }
  ~PortAudioBackend() override {
    // The stream has to be closed before this object's PortAudio reference goes, as the last
    // Pa_Terminate shuts the library down.
    Stop();
    Pa_Terminate();
  }

  QString Name() const override { return name_; }
  QString ControlProgram() const override { return QStringLiteral("pavucontrol"); }

  bool Open() override {
    // A test stream at 48 kHz, else at the device's own rate (MeasureStart names it).
    for (double rate : {double(kRate), Pa_GetDeviceInfo(device_)->defaultSampleRate}) {
      // One channel each way is enough to learn whether the device opens in both directions at
      // this rate. The stream is never started, so it needs no callback.
      PaStream* s = nullptr;
      PaStreamParameters in = Params(1, true), out = Params(1, false);
      if (Pa_OpenStream(&s, &in, &out, rate, kPeriod, paClipOff, nullptr, nullptr) == paNoError) {
        Pa_CloseStream(s);
        rate_ = int(rate);
        return true;
      }
    }
    return false;
  }
  QStringList InputNames() override { return Numbered("In %1", inputs_); }
  QStringList OutputNames() override { return Numbered("Out %1", outputs_); }
  int SampleRate() override { return rate_; }

  QString Start(int input, int output, DuplexClient* client) override {
    if (input < 0 || input >= inputs_ || output < 0 || output >= outputs_)
      return Texts().noSuchChannel.arg(name_);
    // The callback reads these three fields, and stopping_ is read when the stream ends, so they
    // are set before the stream starts.
    channelIn_ = input;
    channelOut_ = output;
    client_ = client;
    stopping_ = false;
    // A stream always begins at the device's first channel, so it is opened just wide enough to
    // reach the one wanted: input 2 opens three channels and the callback reads in[2].
    PaStreamParameters in = Params(input + 1, true), out = Params(output + 1, false);
    PaError e = Pa_OpenStream(&stream_, &in, &out, kRate, kPeriod, paClipOff, &PortAudioBackend::Callback, this);
    if (e == paNoError) {
      // PortAudio takes a finished callback only while the stream is stopped, so this precedes the
      // start.
      Pa_SetStreamFinishedCallback(stream_, &PortAudioBackend::Finished);
      e = Pa_StartStream(stream_);
    }
    if (e != paNoError) {
      // Reached with a stream that opened but would not start; it is closed so that the device is
      // free again.
      if (stream_) Pa_CloseStream(stream_);
      stream_ = nullptr;
      return QStringLiteral("%1: %2").arg(name_, QString::fromUtf8(Pa_GetErrorText(e)));
    }
    return {};
  }

  void Stop() override {
    if (!stream_) return;
    // Set first, because Pa_StopStream itself makes Finished run, which would otherwise report a
    // lost device.
    stopping_ = true;
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }

  QString Describe() override {
    const PaDeviceInfo* d = Pa_GetDeviceInfo(device_);
    return QStringLiteral("%1: %2 Hz, period %3 frames, latency %4 ms in / %5 ms out")
        .arg(name_)
        .arg(rate_ ? rate_ : kRate)
        .arg(kPeriod)
        .arg(d->defaultLowInputLatency * 1000, 0, 'f', 1)
        .arg(d->defaultLowOutputLatency * 1000, 0, 'f', 1);
  }

 private:
  PaStreamParameters Params(int channels, bool input) const {
    const PaDeviceInfo* d = Pa_GetDeviceInfo(device_);
    PaStreamParameters p{};
    p.device = device_;
    p.channelCount = channels;
    // Non-interleaved: the callback gets an array of channel pointers, so one channel can be
    // handed to the client without copying.
    p.sampleFormat = paFloat32 | paNonInterleaved;
    p.suggestedLatency = input ? d->defaultLowInputLatency : d->defaultLowOutputLatency;
    return p;
  }
  static QStringList Numbered(const char* pattern, int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QString::fromLatin1(pattern).arg(i);
    return l;
  }
  static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags flags, void* arg) {
    auto* self = static_cast<PortAudioBackend*>(arg);
    const auto* const* in = static_cast<const float* const*>(input);
    auto** out = static_cast<float**>(output);
    // Silences every channel the stream opened, since those below the chosen one would otherwise
    // play whatever the buffer held. The client then writes over its own.
    for (int c = 0; c <= self->channelOut_; ++c) std::fill(out[c], out[c] + frames, 0.0f);
    // Any gap or overrun in either direction spoils the alignment of input and output, so all four
    // flags count alike.
    if (flags & (paInputOverflow | paOutputUnderflow | paInputUnderflow | paOutputOverflow)) self->client_->Xrun();
    self->client_->Process(in[self->channelIn_], out[self->channelOut_], int(frames));
    return paContinue;
  }
  // Called whenever the stream ends; only an end that Stop did not ask for means a lost device.
  static void Finished(void* arg) {
    auto* self = static_cast<PortAudioBackend*>(arg);
    if (!self->stopping_) self->client_->Lost("the sound card stream ended");
  }

  int device_;
  QString name_;
  int inputs_, outputs_;
  int rate_ = 0;
  int channelIn_ = 0, channelOut_ = 0;
  DuplexClient* client_ = nullptr;
  PaStream* stream_ = nullptr;
  std::atomic<bool> stopping_{false};
};

}  // namespace

BackendList MakePortAudioBackends() {
  BackendList list;
  if (Pa_Initialize() != paNoError) return list;
  struct Found {
    QString name;
    int device, in, out;
  };
  std::vector<Found> found;
  // A negative count, PortAudio's way to report an error, simply skips the loop.
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* d = Pa_GetDeviceInfo(i);
    const PaHostApiInfo* api = d ? Pa_GetHostApiInfo(d->hostApi) : nullptr;
    if (!api || api->type != paALSA) continue;
    const QString name = QString::fromUtf8(d->name);
    // Keeps names that point at a card itself, such as those with (hw:0,0), and of these the ones
    // with both directions.
    if (!name.contains("(hw:") || d->maxInputChannels < 1 || d->maxOutputChannels < 1) continue;
    found.push_back({name, i, d->maxInputChannels, d->maxOutputChannels});
  }
  // Sorted by name, so that the order does not hang on the order in which PortAudio lists the
  // devices.
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
  for (const Found& f : found) list.push_back(std::make_unique<PortAudioBackend>(f.device, f.name, f.in, f.out));
  // Comes after the back-ends are made: each holds its own reference by now, so the library stays
  // up and the indices stay valid.
  Pa_Terminate();
  return list;
}

}  // namespace audio
