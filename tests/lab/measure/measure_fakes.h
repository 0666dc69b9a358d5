#pragma once
// Stand-ins for the measurement dialogs' tests: a sound card whose run follows a script,
// and a bridge whose device answers every relayed command (or leaves chosen ones
// unanswered), logging what was relayed.

#include <QByteArray>
#include <set>
#include <stdexcept>
#include <vector>

#include "lab/measure/asio_calls.h"
#include "lab/measure/protect.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"

namespace measure_testing {

class ScriptedRun : public lab::measure::MeasureDevice {
 public:
  QString startAnswer;
  int state = 0;
  int micRunning = 0;
  double peak = 0.5;
  int progress = 0;
  // A faint floor and the direct sound.
  std::vector<double> ir = [] {
    std::vector<double> v(57600, 0.001);
    v[480] = 1.0;
    return v;
  }();
  QString error = QStringLiteral("The input clipped.");
  bool throwOnState = false;
  int starts = 0, micStarts = 0, stops = 0;
  int driver = -2, input = -2, output = -2, keepMs = 0;
  QString sweep, inverse;
  // What the bridge had relayed when the first Stop() came (the sweep stops before any restore).
  std::size_t relayedAtStop = 0;
  const std::vector<QByteArray>* relayLog = nullptr;

  QString MeasureStart(int d, int i, int o, int& rate, int keep, const QString& s, const QString& inv) override {
    ++starts;
    driver = d, input = i, output = o, keepMs = keep, sweep = s, inverse = inv;
    rate = 48000;
    if (startAnswer.isEmpty()) state = lab::measure::kRunPlaying;
    return startAnswer;
  }
  QString MicTestStart(int d, int i, int o, int& rate, const QString& s) override {
    ++micStarts;
    driver = d, input = i, output = o, sweep = s;
    rate = 48000;
    if (startAnswer.isEmpty()) micRunning = 1;
    return startAnswer;
  }
  int MeasureState() override {
    if (throwOnState) throw std::runtime_error("device gone");
    return state;
  }
  int MicTestRunning() override { return micRunning; }
  double PeakLevel() override { return peak; }
  std::vector<double> ImpulseResponse() override { return state == lab::measure::kRunDone ? ir : std::vector<double>(); }
  int MeasureProgress() override { return progress; }
  void Stop() override {
    ++stops;
    if (relayLog && stops == 1) relayedAtStop = relayLog->size();
    micRunning = 0;
  }
  QString LastError() override { return error; }
};

// The host with its device on line (or off line): each relay is answered with the device's reply
// (F0, marker, id, command, F7) unless its index (0-based, counted over all relays) is in
// `unanswered`, which gets zeros as from a device that stayed silent.
class EchoingHost : public lab::BridgeClientApi {
 public:
  std::vector<QByteArray> relayed;  // the device frames
  std::set<std::size_t> unanswered;
  bool online = true;  // the answer to the on-line question, which is not relayed
  int onlineQueries = 0;
  bool dropLinkAfter = false;
  std::size_t dropAt = 0;

  std::int32_t Connect(std::int32_t, std::int32_t, const QByteArray&, std::int32_t) override { return 0; }
  void Disconnect() override {}
  std::int32_t Send(const QByteArray& m) override {
    last_ = m;
    return 0;
  }
  std::int32_t Receive(QByteArray& reply, std::int32_t length, std::int32_t) override {
    if (last_.size() == 6 && std::uint8_t(last_[2]) == lab::BridgeQueryOnline) {
      ++onlineQueries;
      reply = last_.left(5) + char(online ? 1 : 0);
      return 0;
    }
    reply = QByteArray(length, 0);
    for (int i = 0; i < 5; ++i) reply[i] = last_[i];
    reply[6] = last_[6];
    reply[7] = last_[7];
    reply[5] = 1;
    const QByteArray frame = last_.mid(8);
    const std::size_t k = relayed.size();
    relayed.push_back(frame);
    if (!unanswered.count(k) && length >= 13) {
      reply[8] = char(0xF0);
      reply[9] = char(HandoverMarker);
      reply[10] = 1;
      reply[11] = frame[3];
      reply[length - 1] = char(0xF7);
    }
    return 0;
  }
  std::int32_t Reply(const QByteArray&) override { return 0; }

  // Command bytes of the relayed frames.
  std::vector<int> Commands() const {
    std::vector<int> c;
    for (const QByteArray& f : relayed) c.push_back(std::uint8_t(f[3]));
    return c;
  }

 private:
  QByteArray last_;
};

// The command list as the frames that go out for it.
inline std::vector<int> CommandsOf(const std::vector<lab::measure::DeviceCommand>& list) {
  std::vector<int> c;
  for (const auto& d : list) c.push_back(d.command);
  return c;
}

}  // namespace measure_testing
