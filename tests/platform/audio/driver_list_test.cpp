/*
 * Checks which audio back-ends a driver list offers for a given environment setting, how it
 * answers bad indexes, and what its control panel shows, then measures through a live JACK server.
 * Settings go in through a guard placed ahead of the list that reads them, and come back out when
 * the scope ends. For JACK, the fixture starts a private server and a peer client; the test gives
 * that client ports and a callback that plays the room, then runs the measurement between them.
 * Tests whose surroundings do not fit skip instead of failing.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QStandardPaths>

#include <jack/jack.h>

#include <filesystem>

#include "sound_fixture.h"
#include "support/support.h"

namespace {

using namespace sound_test;

// The old value is read in the initialiser list, before the body overwrites it. Guards on one
// variable must end in reverse order of creation, as nested scopes do.
struct EnvGuard {
  EnvGuard(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~EnvGuard() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the guard; the callers pass string
  // literals.
  const char* name_;
  QByteArray old_;
  // Kept apart from old_ because qgetenv gives an empty array both for an unset variable and for
  // one set to nothing.
  bool had_;
};

TEST(DriverList, SimulatedSettingListsOnlyTheSimulatedRoom) {
  EnvGuard env("LUMBREX_AUDIO", "sim:latency=1000,snr=70,rt60=0.3,clock=fast");
  audio::AsioDriverList list;
  EXPECT_EQ(list.DriverNames(), QStringList{"Simulated room"});
  EXPECT_EQ(list.SettingError(), "");
  EXPECT_TRUE(list.OpenDriver(0));
  EXPECT_FALSE(list.OpenDriver(1));
  EXPECT_FALSE(list.OpenDriver(-1));
  EXPECT_EQ(list.InputNames(0), (QStringList{"In 1", "In 2"}));
  EXPECT_EQ(list.OutputCount(0), 2);
  EXPECT_EQ(list.InputCount(3), 0);
  EXPECT_TRUE(list.OutputNames(3).isEmpty());
  auto* sim = dynamic_cast<audio::SimulatedDuplexDevice*>(list.Backend(0));
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->Options().latency, 1000);
  EXPECT_FALSE(sim->Options().realTime);
  EXPECT_GT(sim->Options().room.size(), std::size_t(48000));
}

TEST(DriverList, BadSettingIsReportedAndNeverReachesTheMachinesCards) {
  {
    // The inner scope ends this guard before the next one is made, so the second one saves the
    // value from outside the test and not this one.
    EnvGuard env("LUMBREX_AUDIO", "sim:latency=abc,colour=red");
    audio::AsioDriverList list;
    EXPECT_EQ(list.DriverNames(), QStringList{"Simulated room"});
    EXPECT_NE(list.SettingError(), "");
  }
  EnvGuard env("LUMBREX_AUDIO", "simm");
  audio::AsioDriverList list;
  EXPECT_TRUE(list.DriverNames().isEmpty());
  EXPECT_NE(list.SettingError(), "");
}

TEST(DriverList, ControlPanelWithoutAProgramShowsTheSettings) {
  audio::BackendList l;
  l.push_back(std::make_unique<audio::SimulatedDuplexDevice>());
  audio::AsioDriverList list(std::move(l));
  testing_support::TestGui().Expect(gui::Answer::Ok);
  EXPECT_EQ(list.ShowControlPanel(0), 0);
  ASSERT_EQ(testing_support::TestGui().Boxes().size(), std::size_t(1));
  EXPECT_TRUE(testing_support::TestGui().Boxes()[0].text.contains("48000 Hz"));
  EXPECT_EQ(list.ShowControlPanel(5), 0);  // nothing for a bad index
  EXPECT_EQ(testing_support::TestGui().Boxes().size(), std::size_t(1));
}

// Enumeration only, and only where it cannot reach a sound card: ALSA sees a null device.
TEST(DriverList, PortAudioEnumerationSmoke) {
  if (QFile::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound cards; they are not touched";
  QTemporaryDir dir;
  QFile conf(dir.filePath("asound.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
  // Closing flushes the text, so ALSA finds the whole configuration once the variable points to
  // it.
  conf.close();
  EnvGuard env("ALSA_CONFIG_PATH", conf.fileName().toLocal8Bit());
  audio::BackendList l = audio::MakePortAudioBackends();
  EXPECT_TRUE(l.empty());  // no hardware device, and never the null or default device
}

// The JACK back-end against a private dummy server; skipped when jackd cannot start.
class JackServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString jackd = QStandardPaths::findExecutable("jackd");
    if (jackd.isEmpty()) GTEST_SKIP() << "jackd is not installed";
    jack_set_error_function([](const char*) {});
    name_ = QStringLiteral("dravik-test-%1").arg(QCoreApplication::applicationPid());
    // Clients that name no server go to this one, the peer below and the back-end under test
    // alike. Held as a member so that it lasts beyond SetUp.
    env_ = std::make_unique<EnvGuard>("JACK_DEFAULT_SERVER", name_.toLocal8Bit());
    server_.setProgram(jackd);
    server_.setArguments({"-n", name_, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256"});
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start();
    if (!server_.waitForStarted(3000)) GTEST_SKIP() << "jackd does not start";
    // A started process does not yet accept clients, so opening is retried up to 100 times, 50 ms
    // apart. JackNoStartServer keeps the library from launching a server of its own meanwhile.
    for (int i = 0; i < 100 && !peer_; ++i) {
      jack_status_t st{};
      peer_ = jack_client_open("room", JackNoStartServer, &st);
      if (!peer_) QThread::msleep(50);
    }
    if (!peer_) GTEST_SKIP() << "jackd did not come up";
  }
  void TearDown() override {
    if (peer_) jack_client_close(peer_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
      server_.waitForFinished(1000);
    }
    // What the private server and its clients leave in shared memory carries its name.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec))
      if (e.path().filename().string().find(name_.toStdString() + "_") != std::string::npos)
        std::filesystem::remove(e.path(), ec);
  }

  // A test client standing for the room: what arrives on its "speaker" port leaves its
  // "mic" port `delay` samples later at half level.
  static int RoomProcess(jack_nframes_t n, void* arg) {
    // Runs on JACK's own thread, with the fixture handed over at registration; it neither locks
    // nor allocates.
    auto* self = static_cast<JackServer*>(arg);
    auto* in = static_cast<float*>(jack_port_get_buffer(self->speaker_, n));
    auto* out = static_cast<float*>(jack_port_get_buffer(self->mic_, n));
    for (jack_nframes_t i = 0; i < n; ++i) {
      self->ring_[self->at_ % self->ring_.size()] = in[i];
      // The ring size is added first so that the unsigned difference cannot wrap. At sample 0 this
      // reads slot 2862, still zero; at sample 1234 it reads slot 0, the first sample that came
      // in.
      out[i] = 0.5f * self->ring_[(self->at_ + self->ring_.size() - kDelay) % self->ring_.size()];
      ++self->at_;
    }
    return 0;
  }
  // Must stay below the ring's 4096 slots, or the sample wanted would already be overwritten.
  static constexpr std::size_t kDelay = 1234;

  QString name_;
  std::unique_ptr<EnvGuard> env_;
  QProcess server_;
  jack_client_t* peer_ = nullptr;
  jack_port_t* speaker_ = nullptr;
  jack_port_t* mic_ = nullptr;
  std::vector<float> ring_ = std::vector<float>(4096, 0.0f);
  std::size_t at_ = 0;
};

TEST_F(JackServer, MeasuresThroughATestClientBetweenOurPorts) {
  // Directions are the peer's: its microphone is an output because it feeds our input, and its
  // speaker an input.
  mic_ = jack_port_register(peer_, "mic", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput | JackPortIsPhysical, 0);
  speaker_ = jack_port_register(peer_, "speaker", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput | JackPortIsPhysical, 0);
  ASSERT_TRUE(mic_ && speaker_);
  // Ports and callback are set before activation, since the callback may run at once and uses both
  // ports.
  jack_set_process_callback(peer_, &JackServer::RoomProcess, this);
  ASSERT_EQ(jack_activate(peer_), 0);

  audio::BackendList l;
  l.push_back(audio::MakeJackBackend());
  audio::AsioDriverList list(std::move(l));
  ASSERT_EQ(list.DriverNames(), QStringList{"JACK"});
  ASSERT_TRUE(list.OpenDriver(0));
  const QStringList ins = list.InputNames(0), outs = list.OutputNames(0);
  // Looked up by name because the server can have other ports; indexOf gives -1 for a missing one,
  // which the checks below catch.
  const int in = int(ins.indexOf("room:mic")), out = int(outs.indexOf("room:speaker"));
  ASSERT_GE(in, 0) << ins.join(",").toStdString();
  ASSERT_GE(out, 0) << outs.join(",").toStdString();

  audio::AsioMeasurement meter(&list);
  int rate = 48000;
  // A server without real-time priority on a loaded machine may drop a block; that run
  // fails as it must, and the next one is tried.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ASSERT_EQ(meter.MeasureStart(0, in, out, rate, 1000, Files().sw, Files().isw), "");
    // Polls for up to about 15 seconds per attempt.
    for (int i = 0; i < 1500; ++i) {
      const int s = meter.MeasureState();
      if (s == audio::kMeasureReady || s == audio::kMeasureFailed) break;
      QThread::msleep(10);
    }
    // Only a dropped block earns another attempt; success, another error or a run still unfinished
    // leaves the loop for the checks below.
    if (meter.MeasureState() != audio::kMeasureFailed || !meter.LastError().contains("dropped")) break;
  }
  if (meter.MeasureState() == audio::kMeasureFailed && meter.LastError().contains("dropped"))
    GTEST_SKIP() << "the machine is too busy for a server without real-time priority: every run dropped a block";
  ASSERT_EQ(meter.MeasureState(), audio::kMeasureReady) << meter.LastError().toStdString();
  const Vec ir = meter.ImpulseResponse();
  ASSERT_EQ(ir.size(), std::size_t(57600));
  // The expected response is a flat 0.5, the gain RoomProcess applies, held within 0.1 dB from 40
  // Hz to 16 kHz.
  EXPECT_LT(WorstDb(WindowSpectrum(ir, audio::kIrBefore), 40, 16000, [](double) { return Cplx(0.5); }), 0.1);

  // The server going away fails a run with a text. (Stopped, not killed: a killed
  // server leaves its entry in JACK's shared registry.)
  ASSERT_EQ(meter.MeasureStart(0, in, out, rate, 1000, Files().sw, Files().isw), "");
  // Gives the run time to get going, so that the server goes away during it and not before.
  QThread::msleep(300);
  server_.terminate();
  for (int i = 0; i < 500 && meter.MeasureState() == audio::kMeasurePlaying; ++i) QThread::msleep(10);
  EXPECT_EQ(meter.MeasureState(), audio::kMeasureFailed);
  EXPECT_NE(meter.LastError(), "");
}

}  // namespace
