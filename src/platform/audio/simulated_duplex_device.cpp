/*
 * Stands in for a sound card in a room: what a client plays comes back as its input after passing
 * through a room response, with optional correction, latency, clock offset, distortion and noise.
 * A setting text or the caller's options describe the room, which can be generated or read from a
 * file. Start runs one thread that forms an input block from past output, calls the client, then
 * convolves the new output and appends it to a history that later input is read from. Stop joins
 * that thread, and nothing but the simulated blocks drives the callbacks.
 */
#include "platform/audio/simulated_duplex_device.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/fileio/file_io.h"

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/sweep.h"

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSincHalf = 64;    // fractional delay filter
constexpr int kDriftHalf = 16;   // clock offset interpolator
// The input of a block is formed before the client has produced that block's output, so the delay
// left over after the filters must cover at least one block. Of 400 samples, 64 go to the
// fractional delay filter and 96 to the bell sections' interpolator, which leaves 240.
constexpr int kMinLatency = 400;

// The window is I0(beta * sqrt(1 - x * x)) / I0(beta): 1 in the middle and 1 / I0(beta) at the
// ends. A larger beta lowers the side lobes and widens the transition.
double Kaiser(double x, double beta) {  // x in [-1, 1]
  auto i0 = [](double v) {
    double s = 1, t = 1;
    for (int k = 1; k < 30; ++k) {
      // Each term of the I0 series comes from the last one by the factor (v / 2k) squared, which
      // avoids factorials.
      t *= (v / (2 * k)) * (v / (2 * k));
      s += t;
    }
    return s;
  };
  // Rounding may push x just past 1; the max keeps the root real.
  return i0(beta * std::sqrt(std::max(0.0, 1 - x * x))) / i0(beta);
}

double WindowedSinc(double x, int half) {
  if (std::fabs(x) >= half) return 0;
  const double s = std::fabs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
  return s * Kaiser(x / half, 9.0);
}

Vec Convolve(const Vec& a, const Vec& b) {
  if (a.empty() || b.empty()) return {};
  const std::size_t len = a.size() + b.size() - 1;
  // For a short operand the direct sum is cheap; otherwise the product of spectra is used.
  if (a.size() < 64 || b.size() < 64) {
    Vec out(len, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    return out;
  }
  // The transform has to hold the full length of the result, or its end would wrap round onto its
  // start.
  const int n = NextPow2(int(len));
  Vec pa(std::size_t(n), 0.0), pb(std::size_t(n), 0.0);
  std::copy(a.begin(), a.end(), pa.begin());
  std::copy(b.begin(), b.end(), pb.begin());
  CVec fa = ForwardReal(pa.data(), n);
  const CVec fb = ForwardReal(pb.data(), n);
  for (std::size_t k = 0; k < fa.size(); ++k) fa[k] *= fb[k];
  Vec out = InverseReal(fa, n);
  out.resize(len);
  return out;
}

// Uniformly partitioned FFT convolution in blocks of kSimBlock.
class BlockConvolver {
 public:
  // Cuts h into parts of P taps, each padded with P zeros and kept as a spectrum. With P = 256,
  // 600 taps would make three parts, the last one partly empty; an empty h still gets one part of
  // zeros.
  explicit BlockConvolver(const Vec& h) {
    constexpr int P = kSimBlock;
    const std::size_t parts = std::max<std::size_t>(1, (h.size() + P - 1) / P);
    for (std::size_t k = 0; k < parts; ++k) {
      Vec seg(2 * P, 0.0);
      for (int i = 0; i < P && k * P + std::size_t(i) < h.size(); ++i) seg[std::size_t(i)] = h[k * P + std::size_t(i)];
      parts_.push_back(ForwardReal(seg.data(), 2 * P));
    }
    fdl_.assign(parts, CVec(P + 1));
    buf_.assign(2 * P, 0.0);
    acc_.assign(P + 1, Cplx());
  }
  // Takes P new samples and gives the P output samples for the same instants, so it adds no delay.
  // It must be called for each block in order, since buf_ and fdl_ carry the past.
  void Block(const double* in, double* out) {
    constexpr int P = kSimBlock;
    std::copy(buf_.begin() + P, buf_.end(), buf_.begin());
    std::copy(in, in + P, buf_.begin() + P);
    // fdl_ is a ring of the latest input spectra; part j of the response meets the block that came
    // j blocks ago.
    pos_ = (pos_ + 1) % fdl_.size();
    fdl_[pos_] = ForwardReal(buf_.data(), 2 * P);
    std::fill(acc_.begin(), acc_.end(), Cplx());
    double* acc = reinterpret_cast<double*>(acc_.data());
    for (std::size_t j = 0; j < parts_.size(); ++j) {
      const double* x = reinterpret_cast<const double*>(fdl_[(pos_ + fdl_.size() - j) % fdl_.size()].data());
      const double* h = reinterpret_cast<const double*>(parts_[j].data());
      // The complex multiply-add written out on pairs of doubles, real part first.
      for (int k = 0; k <= P; ++k) {
        const double xr = x[2 * k], xi = x[2 * k + 1], hr = h[2 * k], hi = h[2 * k + 1];
        acc[2 * k] += xr * hr - xi * hi;
        acc[2 * k + 1] += xr * hi + xi * hr;
      }
    }
    const Vec y = InverseReal(acc_, 2 * P);
    // The first P values hold wrapped-round sums of the circular convolution; only the second half
    // is valid.
    for (int i = 0; i < P; ++i) out[i] = y[std::size_t(P + i)];
  }

 private:
  std::vector<CVec> parts_, fdl_;
  Vec buf_;
  CVec acc_;
  std::size_t pos_ = 0;
};

// The device's bell sections as it runs them: recursive, at 96 kHz. The card's 48 kHz
// signal is taken up by a half-band interpolator (flat to 23 kHz, 120 dB down from 25 kHz)
// and every other sample taken back: nothing folds over, and no impulse is cut or wraps,
// however long a section rings.
class DeviceSections {
 public:
  static constexpr int kHalf = 192;       // the interpolator's half length at 96 kHz
  static constexpr int kLead = kHalf / 2;  // its delay in 48 kHz samples

  // state_ takes its size from sections_, not from the moved-from argument, so sections_ must stay
  // declared before it.
  explicit DeviceSections(std::vector<BiquadRecord> s) : sections_(std::move(s)), state_(2 * sections_.size(), 0.0) {
    // The odd phase of sinc(m / 2), Kaiser-windowed; the even phase is the delay alone.
    for (int k = 0; k < kHalf; ++k) {
      // m takes the odd values from -191 to 191 and is never 0, so the division below is safe from
      // zero.
      const double m = 2 * k + 1 - kHalf;
      odd_.push_back(std::sin(kPi * m / 2) / (kPi * m / 2) * Kaiser(m / kHalf, 12.3));
    }
    history_.assign(std::size_t(2 * kHalf), 0.0);
  }
  bool Empty() const { return sections_.empty(); }
  void Block(double* x, int n) {
    for (int i = 0; i < n; ++i) {
      // history_[at_ + k] is the input k samples ago, held twice so that it reads straight on.
      at_ = at_ == 0 ? std::size_t(kHalf) - 1 : at_ - 1;
      // With at_ = 191 the newest sample sits at 191 and 383, and h[0] to h[191] reads 191 to 382
      // with no wrap.
      history_[at_] = history_[at_ + kHalf] = x[i];
      const double* h = history_.data() + at_;
      double odd = 0;
      for (int k = 0; k < kHalf; ++k) odd += odd_[std::size_t(k)] * h[k];
      // The even phase is the input 96 samples ago and the odd phase lies half a sample later
      // (95.5 ago), so they run in this order. The odd result is dropped, but the call is needed:
      // the sections' state must advance at 96 kHz.
      x[i] = Run(h[kLead]);
      Run(odd);
    }
  }

 private:
  // Transposed direct form II, the record's a1 and a2 with the sign they are stored with.
  double Run(double v) {
    for (std::size_t j = 0; j < sections_.size(); ++j) {
      const BiquadRecord& b = sections_[j];
      double& s1 = state_[2 * j];
      double& s2 = state_[2 * j + 1];
      const double y = b.b0 * v + s1;
      s1 = b.b1 * v + b.a1 * y + s2;
      s2 = b.b2 * v + b.a2 * y;
      // A ringing that has died into subnormals would slow an idle card a hundredfold.
      if (std::fabs(s1) < 1e-200) s1 = 0;
      if (std::fabs(s2) < 1e-200) s2 = 0;
      v = y;
    }
    return v;
  }

  std::vector<BiquadRecord> sections_;
  Vec state_, odd_, history_;
  std::size_t at_ = 0;
};

}  // namespace

Vec GenerateRoom(const RoomSpec& spec) {
  Vec h(std::size_t(std::max(1.0, spec.lengthS * kLabRate)), 0.0);
  h[0] = spec.direct;
  for (const auto& r : spec.reflections) {
    // A reflection rarely falls on a whole sample, so a windowed sinc spreads it over 32. At 48
    // kHz, 2.4 ms is 115.2 samples, written to 100 through 131.
    const double at = r.delayMs * kLabRate / 1000;
    const int i0 = int(std::floor(at));
    for (int t = i0 - 15; t <= i0 + 16; ++t)
      if (t >= 0 && std::size_t(t) < h.size()) h[std::size_t(t)] += r.gain * WindowedSinc(t - at, 16);
  }
  if (spec.rt60 > 0) {
    std::mt19937 rng(spec.seed);
    std::normal_distribution<double> nd(0.0, 1.0);
    const double decay = std::log(1000.0) / (spec.rt60 * kLabRate);  // -60 dB at rt60
    // The squares of a * exp(-decay * t) add up to about a * a / (2 * decay), so this factor puts
    // the energy of the whole tail tailLevelDb from that of the direct sound. Spread over a longer
    // rt60, each sample gets smaller.
    const double a = std::pow(10.0, spec.tailLevelDb / 20) * spec.direct * std::sqrt(2 * decay);
    for (std::size_t t = 48; t < h.size(); ++t) h[t] += a * nd(rng) * std::exp(-decay * double(t));
  }
  return h;
}

namespace {

// Analog second-order sections on the j-omega axis: the shapes a loudspeaker and a room
// give a response (roll-offs, modes), without the warping of a digital design.
Cplx HighPass2(double f, double f0, double q) {
  const Cplx s(0, f / f0);
  return s * s / (s * s + s / q + 1.0);
}
Cplx LowPass2(double f, double f0, double q) {
  const Cplx s(0, f / f0);
  return 1.0 / (s * s + s / q + 1.0);
}
Cplx Peak(double f, double f0, double q, double gainDb) {
  const Cplx s(0, f / f0);
  // Half the gain goes into the numerator and half into the denominator, so at f0 the ratio is a *
  // a: 7 dB gives 1.496 squared, about 2.24. Far from f0 it returns to 1, and a negative gain
  // makes a dip.
  const double a = std::pow(10.0, gainDb / 40);
  return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

}  // namespace

Vec GenerateDemoRoom() {
  RoomSpec spec;
  spec.reflections = {{2.4, 0.5}, {5.9, -0.35}, {9.7, 0.25}, {14.2, -0.18}, {21.5, 0.12}};
  spec.rt60 = 0.45;
  spec.tailLevelDb = -12;
  spec.lengthS = 1.0;
  const Vec room = GenerateRoom(spec);
  // Twice the room's length leaves space for the ringing the filters add, which would otherwise
  // fold back onto the start.
  const int n = NextPow2(int(room.size()) * 2);
  Vec buf(std::size_t(n), 0.0);
  std::copy(room.begin(), room.end(), buf.begin());
  CVec x = ForwardReal(buf.data(), n);
  for (std::size_t k = 1; k < x.size(); ++k) {
    const double f = double(k) * kLabRate / n;
    // A vented box rolling off below 50 Hz, a tweeter above 17 kHz.
    Cplx h = HighPass2(f, 52, 0.9) * HighPass2(f, 40, 0.6) * LowPass2(f, 17000, 0.7);
    // Room modes and a floor-bounce dip, and a broad dip where the drivers cross.
    h *= Peak(f, 43, 6, 7) * Peak(f, 68, 5, 5) * Peak(f, 112, 4, -8) * Peak(f, 180, 3, 4) * Peak(f, 2500, 1.2, -3);
    x[k] *= h;
  }
  // The loop starts at bin 1; the high-passes let nothing through at 0 Hz.
  x[0] = 0;
  Vec h = InverseReal(x, n);
  h.resize(room.size());
  return h;
}

// The bells' impulse response at kLabRate, by sampling their joint response in frequency, each
// section evaluated at its own rate kIirRate.
Vec BellsImpulse(const std::vector<BiquadRecord>& bells, int length) {
  // Ringing longer than n samples wraps round to the start, so n is at least 2048 even for a short
  // result, and the surplus is cut off afterwards.
  const int n = std::max(length, 1024) * 2;
  CVec s(std::size_t(n / 2 + 1));
  for (std::size_t k = 0; k < s.size(); ++k) {
    const double f = double(k) * kLabRate / n;
    Cplx v = 1.0;
    for (const auto& b : bells) v *= SectionResponse(b, f, kIirRate);
    s[k] = v;
  }
  Vec h = InverseReal(s, n);
  h.resize(std::size_t(length));
  return h;
}

// Layout as read here: a 32-bit n, then n + 1 doubles from byte 4, in the machine's byte order; n
// = 2 takes 28 bytes. Bytes after that are ignored. An empty result stands for every failure, a
// non-finite sample included.
Vec ReadIrwFile(const QString& path) {
  const fileio::ReadResult f = fileio::ReadWholeFile(path, 1 << 26);
  if (!f.Ok() || f.Bytes.size() < 10) return {};
  const QByteArray b(reinterpret_cast<const char*>(f.Bytes.data()), qsizetype(f.Bytes.size()));
  std::int32_t n = 0;
  std::memcpy(&n, b.constData(), 4);
  if (n < 0 || qint64(n + 1) * 8 + 4 > b.size()) return {};
  Vec h(std::size_t(n) + 1);
  for (std::size_t i = 0; i < h.size(); ++i) {
    std::memcpy(&h[i], b.constData() + 4 + 8 * i, 8);
    if (!std::isfinite(h[i])) return {};
  }
  return h;
}

// Gives nullopt only when the text does not ask for the simulation. A bad item is reported through
// *error and skipped, while the rest still applies, so a caller has to look at *error as well; of
// several bad items the last one stays in it.
std::optional<SimOptions> ParseSimSetting(const QString& text, QString* error) {
  const QString t = text.trimmed();
  if (t != "sim" && !t.startsWith("sim:")) return std::nullopt;
  SimOptions o;
  o.realTime = true;  // the demo plays in real time unless told otherwise
  RoomSpec room;
  bool generated = false, demo = false, gainGiven = false;
  // For a bare "sim" nothing is left after four characters, so the list is empty and the defaults
  // hold.
  const QStringList items = t.mid(4).split(',', Qt::SkipEmptyParts);
  for (const QString& item : items) {
    const QString key = item.section('=', 0, 0).trimmed(), value = item.section('=', 1).trimmed();
    bool ok = true;
    const double v = value.toDouble(&ok);
    auto fail = [&] {
      if (error) *error = QStringLiteral("LUMBREX_AUDIO: bad setting \"%1\"").arg(item);
    };
    // Items with a word as value are handled before the number check, which would turn them away.
    if (key == "clock" && (value == "fast" || value == "real")) {
      o.realTime = value == "real";
      continue;
    }
    if (key == "room" && value == "demo") {
      o.room = GenerateDemoRoom();
      // Only a default: an snr given earlier is kept, and one given later overwrites it.
      if (!o.snrDb) o.snrDb = 60;
      demo = true;
      continue;
    }
    if (key == "irw") {
      o.room = ReadIrwFile(value);
      // An unreadable file falls back to a single unit impulse, so the device still works as a
      // plain delay.
      if (o.room.empty()) fail(), o.room = {1.0};
      continue;
    }
    if (!ok) {
      fail();
      continue;
    }
    if (key == "latency") o.latency = v;
    else if (key == "gain") o.gain = v, gainGiven = true;
    else if (key == "a2") o.a2 = v;
    else if (key == "a3") o.a3 = v;
    else if (key == "snr") o.snrDb = v;
    else if (key == "ppm") o.ppm = v;
    else if (key == "xrun") o.xrunBlock = int(v);
    else if (key == "lose") o.loseBlock = int(v);
    else if (key == "rate") o.sampleRate = int(v);
    else if (key == "rt60") room.rt60 = v, generated = true;
    else fail();
  }
  // Done after the loop, so an rt60 item replaces a demo or file room wherever it stands in the
  // list.
  if (generated) {
    room.reflections = {{3.1, 0.45}, {7.3, -0.3}, {11.8, 0.2}};
    o.room = GenerateRoom(room);
  }
  // The demo's input sits 12 dB down, so that a correction's boost heard through it does
  // not clip the input at once.
  if (demo && !gainGiven) o.gain = 0.25;
  return o;
}

SimulatedDuplexDevice::SimulatedDuplexDevice(SimOptions o) : opt_(std::move(o)) {}

SimulatedDuplexDevice::~SimulatedDuplexDevice() { Stop(); }

QStringList SimulatedDuplexDevice::InputNames() {
  QStringList l;
  for (int i = 1; i <= opt_.inputs; ++i) l << QStringLiteral("In %1").arg(i);
  return l;
}

QStringList SimulatedDuplexDevice::OutputNames() {
  QStringList l;
  for (int i = 1; i <= opt_.outputs; ++i) l << QStringLiteral("Out %1").arg(i);
  return l;
}

QString SimulatedDuplexDevice::Describe() {
  return QStringLiteral("Simulated room: %1 Hz, period %2 frames, latency %3 samples")
      .arg(opt_.sampleRate)
      .arg(kSimBlock)
      .arg(opt_.latency);
}

QString SimulatedDuplexDevice::Start(int input, int output, DuplexClient* client) {
  if (input < 0 || input >= opt_.inputs || output < 0 || output >= opt_.outputs)
    return QStringLiteral("The simulated room has no channel %1 / %2.").arg(input + 1).arg(output + 1);
  // A former run is joined first, because the thread shares the counters and outLog_ reset below.
  Stop();
  stop_ = false;
  blocks_ = 0;
  // Set here and not in the thread, so that a caller asking right after Start already sees a
  // running device.
  running_ = true;
  outLog_.clear();
  thread_ = std::thread([this, client] { Run(client); });
  return {};
}

// May be called again or without a run. The join means no callback is under way on return, and it
// must not be called from a callback, where the thread would wait for itself.
void SimulatedDuplexDevice::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

void SimulatedDuplexDevice::Run(DuplexClient* client) {
  const double latency = std::max<double>(opt_.latency, kMinLatency);
  const double whole = std::floor(latency), frac = latency - whole;
  Vec sinc(2 * kSincHalf + 1);
  // The filter's centre lies at 64 + frac samples, so it supplies the fraction of the latency and
  // 64 whole samples; delay below supplies the rest.
  for (int t = 0; t <= 2 * kSincHalf; ++t) sinc[std::size_t(t)] = WindowedSinc(t - kSincHalf - frac, kSincHalf);
  // Room, correction taps and fractional delay are folded into one response, so that a single
  // convolver does them all. The bells stay apart because they are recursive.
  Vec path = opt_.room.empty() ? Vec{1.0} : opt_.room;
  if (!opt_.correctionTaps.empty()) path = Convolve(path, opt_.correctionTaps);
  path = Convolve(path, sinc);
  DeviceSections sections(opt_.correctionBells);
  // The peak sets the level, 200 dB below it, under which the end of the path is cut, which saves
  // parts in the convolver.
  double peak = 0;
  for (double v : path) peak = std::max(peak, std::fabs(v));
  while (path.size() > 1 && std::fabs(path.back()) < 1e-10 * peak) path.pop_back();
  BlockConvolver conv(path);
  // Whole samples left after the filter's centre and the sections' interpolator.
  const int delay = int(whole) - kSincHalf - (sections.Empty() ? 0 : DeviceSections::kLead);
  const double rate = 1 + opt_.ppm * 1e-6;
  std::mt19937 rng(opt_.seed);
  std::normal_distribution<double> nd(0.0, 1.0);
  // The noise is set against the effective value of a sine at the sweep's peak level after the
  // input gain: an snr of 60 gives a thousandth of it.
  const double noise = opt_.snrDb ? std::pow(10.0, kSweepPeakDb / 20) / std::sqrt(2.0) * opt_.gain *
                                        std::pow(10.0, -*opt_.snrDb / 20)
                                  : 0.0;
  std::vector<double> y;  // the room's output on the output clock
  y.reserve(std::size_t(48000) * 8);
  std::vector<float> in(kSimBlock), out(kSimBlock);
  std::vector<double> played(kSimBlock), block(kSimBlock);
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; !stop_; ++k) {
    if (opt_.realTime)
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(std::int64_t(k) * kSimBlock * 1000000 /
                                                                   opt_.sampleRate));
    // Lost is the last call the client gets, and the loop ends without finishing this block.
    if (k == opt_.loseBlock) {
      client->Lost("the simulated device went away");
      break;
    }
    for (int i = 0; i < kSimBlock; ++i) {
      const std::int64_t n = std::int64_t(k) * kSimBlock + i;
      double x = 0;
      if (opt_.ppm == 0) {
        // A position before the start of the history, or past what has been played so far, reads
        // as silence.
        const std::int64_t at = n - delay;
        if (at >= 0 && at < std::int64_t(y.size())) x = y[std::size_t(at)];
      } else {
        // The input clock runs off by ppm, so the read position slides against the output: 100 ppm
        // moves it by 4.8 samples in each second at 48 kHz. The values between samples come from
        // 32 neighbours.
        const double p = double(n) * rate - delay;
        const std::int64_t c = std::int64_t(std::floor(p));
        for (std::int64_t t = c - kDriftHalf + 1; t <= c + kDriftHalf; ++t)
          if (t >= 0 && t < std::int64_t(y.size())) x += y[std::size_t(t)] * WindowedSinc(double(t) - p, kDriftHalf);
      }
      x *= opt_.gain;
      // Distortion acts after the gain and before the noise, so a louder input distorts more. With
      // x = 0.5 and a2 = 0.01 it adds 0.0025.
      x += opt_.a2 * x * x + opt_.a3 * x * x * x;
      if (noise > 0) x += noise * nd(rng);
      // Full scale is a hard limit, as at a converter, so too high a gain shows as clipping at 1.
      in[std::size_t(i)] = float(std::clamp(x, -1.0, 1.0));
    }
    std::fill(out.begin(), out.end(), 0.0f);
    // In the dropped block the client is not called and silence is played, while the room and the
    // clock move on.
    if (k == opt_.xrunBlock) client->Xrun();
    else client->Process(in.data(), out.data(), kSimBlock);
    // Logs what the client wrote, before bells and room.
    if (opt_.keepOutput) outLog_.insert(outLog_.end(), out.begin(), out.end());
    std::copy(out.begin(), out.end(), played.begin());
    if (!sections.Empty()) sections.Block(played.data(), kSimBlock);
    conv.Block(played.data(), block.data());
    // The history keeps growing for the whole run; input blocks read it by absolute sample number.
    y.insert(y.end(), block.begin(), block.end());
    blocks_ = k + 1;
  }
  // Also reached after a lost device, so the state reads as stopped although Stop still has to
  // join the thread.
  running_ = false;
}

}  // namespace audio
