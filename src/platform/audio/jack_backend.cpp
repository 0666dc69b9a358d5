// JACK: one client, connected to the physical ports the user picks. A server is never
// started from here.
#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_texts.h"

namespace audio {
namespace {

void Quiet(const char*) {}

// The client is opened once and kept across runs: Start activates and connects it, Stop only
// deactivates it, and Close gives it back. After a server shutdown dead_ marks the handle as
// unusable until the next Open replaces it.
class JackBackend : public AudioBackend {
 public:
  JackBackend() {
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
  }
  ~JackBackend() override { Close(); }

  QString Name() const override { return QStringLiteral("JACK"); }
  QString ControlProgram() const override { return QStringLiteral("qjackctl"); }

  bool Open() override {
    // A client whose server has gone must still be closed to free it, and only then can a new one
    // be opened.
    if (client_ && dead_) Close();
    if (client_) return true;
    jack_status_t status{};
    client_ = jack_client_open("Lumbrex", JackNoStartServer, &status);
    if (!client_) return false;
    dead_ = false;
    // The callbacks and ports are set up while the client is inactive, since JACK does not accept
    // new callbacks after jack_activate.
    jack_on_shutdown(client_, &JackBackend::Shutdown, this);
    jack_set_process_callback(client_, &JackBackend::ProcessCb, this);
    jack_set_xrun_callback(client_, &JackBackend::XrunCb, this);
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!in_ || !out_) {
      Close();
      return false;
    }
    return true;
  }

  // The directions are JACK's own: a physical port that delivers sound, such as a microphone's, is
  // an output port to its clients, and a playback port is an input port.
  QStringList InputNames() override { return Names(JackPortIsPhysical | JackPortIsOutput, &capture_); }
  QStringList OutputNames() override { return Names(JackPortIsPhysical | JackPortIsInput, &playback_); }
  int SampleRate() override { return client_ ? int(jack_get_sample_rate(client_)) : 0; }

  QString Start(int input, int output, DuplexClient* client) override {
    if (!Open()) return Texts().jackNotRunning;
    // Both lists are read anew, so that the indices are checked against the ports that exist now.
    InputNames();
    OutputNames();
    if (input < 0 || input >= int(capture_.size()) || output < 0 || output >= int(playback_.size()))
      return Texts().jackNoPort;
    // Set before activation, because Process may be called as soon as jack_activate succeeds.
    client_cb_.store(client);
    if (jack_activate(client_) != 0) {
      client_cb_.store(nullptr);
      return Texts().jackNotActivated;
    }
    active_ = true;
    // JACK connects ports of an active client only, and takes the source first and the destination
    // second. The first blocks may therefore pass before either connection stands.
    if (jack_connect(client_, capture_[std::size_t(input)].c_str(), jack_port_name(in_)) != 0 ||
        jack_connect(client_, jack_port_name(out_), playback_[std::size_t(output)].c_str()) != 0) {
      Stop();
      return Texts().jackNotConnected;
    }
    return {};
  }

  void Stop() override {
    // Deactivating comes before the pointer is cleared, so the client object is no longer called
    // once Stop returns. With the server dead there is nothing left to deactivate.
    if (client_ && active_ && !dead_) jack_deactivate(client_);
    active_ = false;
    client_cb_.store(nullptr);
  }

  QString Describe() override {
    if (!Open()) return Texts().jackNotRunning;
    jack_latency_range_t lat{0, 0};
    if (out_) jack_port_get_latency_range(out_, JackPlaybackLatency, &lat);
    return QStringLiteral("JACK: %1 Hz, period %2 frames, output latency %3 frames")
        .arg(jack_get_sample_rate(client_))
        .arg(jack_get_buffer_size(client_))
        .arg(lat.max);
  }

 private:
  // Fills *full with the real port names, needed to connect, and returns the names to show in the
  // same order, so one index serves both. Without a server both are empty.
  QStringList Names(unsigned long flags, std::vector<std::string>* full) {
    full->clear();
    QStringList names;
    if (!Open()) return names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags);
    for (int i = 0; ports && ports[i]; ++i) {
      full->push_back(ports[i]);
      QString shown = QString::fromUtf8(ports[i]);
      jack_port_t* p = jack_port_by_name(client_, ports[i]);
      const auto size = static_cast<std::size_t>(jack_port_name_size());
      std::vector<char> a0(size), a1(size);
      char* aliases[2] = {a0.data(), a1.data()};
      // A port's first alias, where it has one, is shown in place of its JACK name; *full keeps
      // the JACK name.
      if (p && jack_port_get_aliases(p, aliases) > 0) shown = QString::fromUtf8(aliases[0]);
      names << shown;
    }
    if (ports) jack_free(ports);
    return names;
  }

  void Close() {
    if (client_) jack_client_close(client_);
    client_ = nullptr;
    in_ = out_ = nullptr;
    active_ = false;
  }

  static int ProcessCb(jack_nframes_t n, void* arg) {
    auto* self = static_cast<JackBackend*>(arg);
    auto* in = static_cast<float*>(jack_port_get_buffer(self->in_, n));
    auto* out = static_cast<float*>(jack_port_get_buffer(self->out_, n));
    if (DuplexClient* c = self->client_cb_.load()) {
      c->Process(in, out, int(n));
    } else {
      // JACK does not clear an output buffer, so without a client silence has to be written.
      for (jack_nframes_t i = 0; i < n; ++i) out[i] = 0.0f;
    }
    return 0;
  }
  static int XrunCb(void* arg) {
    if (DuplexClient* c = static_cast<JackBackend*>(arg)->client_cb_.load()) c->Xrun();
    return 0;
  }
  // Runs on a thread of JACK's, so it only sets the flag and passes the news on; closing the
  // handle is left to the next Open on the caller's side.
  static void Shutdown(void* arg) {
    auto* self = static_cast<JackBackend*>(arg);
    self->dead_ = true;
    if (DuplexClient* c = self->client_cb_.load()) c->Lost("the JACK server shut down");
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* in_ = nullptr;
  jack_port_t* out_ = nullptr;
  std::vector<std::string> capture_, playback_;
  std::atomic<DuplexClient*> client_cb_{nullptr};
  std::atomic<bool> dead_{false};
  bool active_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeJackBackend() { return std::make_unique<JackBackend>(); }

}  // namespace audio
