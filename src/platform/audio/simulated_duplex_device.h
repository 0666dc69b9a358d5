#pragma once
// A duplex device made of arithmetic: what goes out comes back through a room, for the
// tests and the demo. Blocks of 256 frames; input = gain (output * room), delayed by a
// whole plus a fractional number of samples, bent by a2 x^2 + a3 x^3, plus seeded noise,
// read on a clock that may run off by some ppm; a block may be dropped or the device lost.

#include <QString>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/aeq_params.h"
#include "platform/audio/audio_backend.h"
#include "platform/numeric/bell.h"

namespace audio {

inline constexpr int kSimBlock = 256;

struct SimOptions {
  int sampleRate = 48000;
  double latency = 4800.37;  // samples from output to input, at least 400
  double gain = 1.0;
  double a2 = 0, a3 = 0;
  std::optional<double> snrDb;  // noise against the sweep's RMS at the input
  double ppm = 0;               // input clock against the output clock
  int xrunBlock = -1;           // this block is dropped
  int loseBlock = -1;           // the device goes away at this block
  bool realTime = false;        // blocks paced by the wall clock, else as fast as it goes
  Vec room = {1.0};             // 48 kHz impulse response between output and input
  Vec correctionTaps;           // optional FIR in the path, 48 kHz
  std::vector<BiquadRecord> correctionBells;  // device sections, run at 96 kHz as the device runs them
  int inputs = 2, outputs = 2;
  unsigned seed = 1;
  bool keepOutput = false;  // keep every output sample for inspection
};

// Rooms.
struct RoomSpec {
  double direct = 1.0;
  struct Reflection {
    double delayMs, gain;
  };
  std::vector<Reflection> reflections;
  double rt60 = 0;           // s; 0: no tail
  double tailLevelDb = -10;  // energy of the tail against the direct sound
  double lengthS = 1.2;
  unsigned seed = 7;
};
Vec GenerateRoom(const RoomSpec& spec);
// The demo's room: a loudspeaker rolling off below 50 Hz and above 17 kHz, room modes at
// 43, 68 and 180 Hz, a dip at 112 Hz, early reflections and a 0.45 s tail.
Vec GenerateDemoRoom();
// The response of device sections (96 kHz designs) up to 24 kHz as a 48 kHz FIR: a
// loudspeaker for a room. What rings past `length` is cut.
Vec BellsImpulse(const std::vector<BiquadRecord>& bells, int length = 32768);
// A raw IR file: Int32 n, then n + 1 little-endian Doubles. Empty on any fault.
Vec ReadIrwFile(const QString& path);

// "sim[:key=value,...]" (latency, gain, a2, a3, snr, ppm, xrun, lose, rate, rt60, irw,
// room=demo, clock=fast|real). nullopt when the text does not start with "sim"; *error names a bad key.
std::optional<SimOptions> ParseSimSetting(const QString& text, QString* error = nullptr);

class SimulatedDuplexDevice : public AudioBackend {
 public:
  explicit SimulatedDuplexDevice(SimOptions o = {});
  ~SimulatedDuplexDevice() override;
  QString Name() const override { return QStringLiteral("Simulated room"); }
  bool Open() override { return true; }
  QStringList InputNames() override;
  QStringList OutputNames() override;
  int SampleRate() override { return opt_.sampleRate; }
  QString Start(int input, int output, DuplexClient* client) override;
  void Stop() override;
  QString Describe() override;
  QString ControlProgram() const override { return {}; }

  SimOptions& Options() { return opt_; }
  bool Running() const { return running_.load(); }
  // Output of the last run, when keepOutput.
  const std::vector<float>& OutputLog() const { return outLog_; }
  int BlocksRun() const { return blocks_.load(); }

 private:
  void Run(DuplexClient* client);

  SimOptions opt_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, running_{false};
  std::atomic<int> blocks_{0};
  std::vector<float> outLog_;
};

}  // namespace audio
