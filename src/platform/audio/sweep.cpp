/*
 * Synthesises a logarithmic measurement sweep and a matching inverse filter, and stores sample
 * vectors as mono float WAV files. The inverse is computed in the frequency domain from the
 * samples passed in, not from the sweep formula. Both WAV directions go through the little-endian
 * helpers. The reader returns a fault as text, and an empty text means that the samples were
 * filled in.
 */
#include "platform/audio/sweep.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/fileio/file_io.h"

#include "platform/audio/aeq_dsp.h"
#include "platform/audio/audio_texts.h"

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;

void PutU32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}
void PutU16(QByteArray& b, std::uint16_t v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
// Builds the value from the highest byte down, so 44 AC 00 00 gives 44100. Nothing is
// range-checked here: the caller must know that four bytes exist from `at` on.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
  return v;
}
std::uint16_t U16(const QByteArray& b, qsizetype at) {
  return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

}  // namespace

std::vector<float> GenerateSweep() {
  const double fs = kSweepRate, T = kSweepLength / fs;
  // L is the time in which the frequency grows by a factor e: 5.46 s / ln(2250) = 0.708 s. The
  // frequency f1 e^(t/L) thus reaches f2 at t = T.
  const double L = T / std::log(kSweepF2 / kSweepF1);
  const double A = std::pow(10.0, kSweepPeakDb / 20);
  const double fadeIn = L * std::log(std::sqrt(2.0));  // time to reach f1 * 2^(1/2)
  const int fadeOut = int(0.010 * fs);
  std::vector<float> x(static_cast<std::size_t>(kSweepLength));
  for (int n = 0; n < kSweepLength; ++n) {
    const double t = n / fs;
    double v = A * std::sin(2 * kPi * kSweepF1 * L * (std::exp(t / L) - 1));
    if (t < fadeIn) v *= 0.5 * (1 - std::cos(kPi * t / fadeIn));
    const int left = kSweepLength - 1 - n;
    // The fade spans the last 480 samples and reaches exactly zero at the last one, where left is
    // 0.
    if (left < fadeOut) v *= 0.5 * (1 - std::cos(kPi * left / fadeOut));
    x[std::size_t(n)] = float(v);
  }
  return x;
}

std::vector<float> GenerateInverseSweep(const std::vector<float>& sweep) {
  const int n = kInverseLength;
  Vec padded(std::size_t(n), 0.0);
  std::copy_n(sweep.begin(), std::min<std::size_t>(sweep.size(), padded.size()), padded.begin());
  CVec s = ForwardReal(padded.data(), n);
  double maxIn = 0;
  auto inBand = [&](std::size_t k) {
    const double f = double(k) * kSweepRate / n;
    return f >= kSweepF1 && f <= kSweepF2;
  };
  for (std::size_t k = 0; k < s.size(); ++k)
    if (inBand(k)) maxIn = std::max(maxIn, std::norm(s[k]));
  // The pass band ends in raised-cosine flanks inside the sweep's range (an octave at the
  // bottom): at a hard edge the measured IR rang at 10 Hz for a second, arches at -80 dB
  // every 50 ms that no room holds.
  constexpr double kTop = 20000.0;
  auto flank = [&](std::size_t k) {
    const double f = double(k) * kSweepRate / n;
    if (f <= kSweepF1 || f >= kSweepF2) return 0.0;
    double w = 1.0;
    if (f < 2 * kSweepF1) w *= 0.5 * (1 - std::cos(kPi * std::log2(f / kSweepF1)));
    if (f > kTop) w *= 0.5 * (1 + std::cos(kPi * (f - kTop) / (kSweepF2 - kTop)));
    return w;
  };
  for (std::size_t k = 0; k < s.size(); ++k) {
    // In band this term limits the gain of bins more than 60 dB below the strongest. Out of band
    // flank() is already 0, and the large term keeps an empty bin from becoming 0/0.
    const double eps = inBand(k) ? 1e-6 * maxIn : maxIn;
    s[k] = flank(k) * std::conj(s[k]) / (std::norm(s[k]) + eps);
  }
  const Vec inv = InverseReal(s, n);
  std::vector<float> out(static_cast<std::size_t>(n));
  // Rotates the circular result so that index 0 lands on kInverseDelay and the part before time
  // zero, wrapped to the end, comes ahead of it. The second % is needed because i - kInverseDelay
  // is negative at first.
  for (int i = 0; i < n; ++i) out[std::size_t(i)] = float(inv[std::size_t(((i - kInverseDelay) % n + n) % n)]);
  return out;
}

bool WriteFloatWav(const QString& path, const std::vector<float>& samples, int rate) {
  QByteArray b;
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 4);
  b.append("RIFF");
  PutU32(b, 4 + 8 + 16 + 8 + dataBytes);
  b.append("WAVE");
  b.append("fmt ");
  PutU32(b, 16);
  PutU16(b, 3);  // IEEE float
  PutU16(b, 1);
  PutU32(b, std::uint32_t(rate));
  PutU32(b, std::uint32_t(rate) * 4);
  PutU16(b, 4);
  PutU16(b, 32);
  b.append("data");
  PutU32(b, dataBytes);
  for (float f : samples) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, v);
  }
  // Data goes to a temporary file until commit(), so an early return leaves an existing file
  // untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(b) != b.size()) return false;
  return file.commit();
}

QString ReadFloatWav(const QString& path, int rate, std::vector<float>* samples, int maxSamples) {
  const QString name = QFileInfo(path).fileName();
  // The 4096 extra bytes leave room for headers and other chunks beside the samples.
  const fileio::ReadResult file = fileio::ReadWholeFile(path, qint64(maxSamples) * 4 + 4096);
  if (file.Status == fileio::ReadStatus::NotFound) return Texts().sweepMissing.arg(path);
  if (!file.Ok() && file.Status != fileio::ReadStatus::Empty)
    return Texts().sweepUnreadable.arg(path);
  const QByteArray b(reinterpret_cast<const char*>(file.Bytes.data()), qsizetype(file.Bytes.size()));
  const QString bad = Texts().sweepNotFloat.arg(name).arg(rate);
  if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return bad;
  if (qint64(U32(b, 4)) + 8 > b.size()) return Texts().sweepCutShort.arg(name);
  bool fmtOk = false;
  qsizetype at = 12;
  while (at + 8 <= b.size()) {
    const QByteArray id = b.mid(at, 4);
    const qint64 size = U32(b, at + 4);
    const qsizetype body = at + 8;
    if (body + size > b.size()) return Texts().sweepCutShort.arg(name);
    if (id == "fmt ") {
      if (size < 16) return bad;
      std::uint16_t format = U16(b, body);
      if (format == 0xFFFE && size >= 40) format = U16(b, body + 24);  // extensible: sub-format
      fmtOk = format == 3 && U16(b, body + 2) == 1 && U32(b, body + 4) == std::uint32_t(rate) &&
              U16(b, body + 14) == 32;
      if (!fmtOk) return bad;
    } else if (id == "data") {
      // The format must be known before the data, so a data chunk ahead of "fmt " is refused.
      if (!fmtOk || size % 4 != 0 || size == 0 || size / 4 > maxSamples) return bad;
      samples->resize(std::size_t(size / 4));
      for (std::size_t i = 0; i < samples->size(); ++i) {
        const std::uint32_t v = U32(b, body + qsizetype(4 * i));
        float f;
        std::memcpy(&f, &v, 4);
        if (!std::isfinite(f)) return bad;
        (*samples)[i] = f;
      }
      return {};
    }
    // Chunks start on even offsets: a chunk of 5 bytes is followed by one pad byte that its size
    // does not count.
    at = body + size + (size & 1);
  }
  return bad;
}

}  // namespace audio
