/*
 * Checks the sweep and its inverse in memory and on disk: convolving the two must give a flat
 * impulse, the WAV files under TS must equal a fresh generation, and the reader must answer each
 * damaged copy with an error text.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "sound_fixture.h"
#include "support/support.h"

namespace {

using namespace sound_test;

TEST(SweepFiles, SweepConvolvedWithItsInverseIsAFlatImpulseAtItsIndex) {
  const auto& f = Files();
  ASSERT_EQ(f.sweep.size(), std::size_t(audio::kSweepLength));
  float peak = 0;
  for (float v : f.sweep) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(20 * std::log10(peak), -12.0, 0.01);

  // The loudest sample, of either sign, must fall exactly on kInverseDelay, the index the spectrum
  // window below is centred on.
  const Vec h = audio::Deconvolve(f.sweep, f.inverse);
  std::size_t at = 0;
  for (std::size_t i = 0; i < h.size(); ++i)
    if (std::fabs(h[i]) > std::fabs(h[at])) at = i;
  EXPECT_EQ(at, std::size_t(audio::kInverseDelay));
  const auto s = WindowSpectrum(h, audio::kInverseDelay);
  EXPECT_LT(WorstDb(s, 40, 16000), 0.1);
  EXPECT_LT(WorstDb(s, 20, 20000), 0.4);
}

TEST(SweepFiles, ProgramFolderHoldsTheGeneratedFiles) {
  std::vector<float> sw, isw;
  // An empty text means success. The floats are then compared exactly, so a generator change fails
  // here until the files are written again.
  ASSERT_EQ(audio::ReadFloatWav(testing_support::BinDir() + "/TS/SW.wav", 48000, &sw), "");
  ASSERT_EQ(audio::ReadFloatWav(testing_support::BinDir() + "/TS/ISW.wav", 48000, &isw), "");
  EXPECT_EQ(sw, Files().sweep);
  EXPECT_EQ(isw, Files().inverse);
}

TEST(SweepFiles, ReaderRefusesEveryFaultyFileWithAText) {
  QFile good(Files().sw);
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  // Overwrites in place, so the length stays and one field changes. Offsets count on a 44-byte
  // header, with the first sample at 44. Fields are little-endian: 44 AC 00 00 is 0xAC44 = 44100.
  // Explicit sizes keep the zero bytes.
  auto patched = [&](int at, QByteArray with) {
    QByteArray b = bytes;
    b.replace(at, with.size(), with);
    return b;
  };
  const struct {
    const char* what;
    QByteArray content;
  } cases[] = {
      {"empty", QByteArray()},
      {"cut short", bytes.left(bytes.size() / 2)},
      {"header only", bytes.left(20)},
      {"not RIFF", patched(0, "RIFX")},
      {"16-bit PCM", patched(20, QByteArray("\x01\x00", 2))},
      {"stereo", patched(22, QByteArray("\x02\x00", 2))},
      {"44.1 kHz", patched(24, QByteArray("\x44\xAC\x00\x00", 4))},
      {"data size past the end", patched(40, QByteArray("\xFF\xFF\xFF\x0F", 4))},
      {"not a number", patched(44, QByteArray("\x00\x00\xC0\x7F", 4))},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath("x.wav");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.content);
    // Closing flushes buffered bytes before the reader opens the same path.
    f.close();
    std::vector<float> out;
    EXPECT_NE(audio::ReadFloatWav(path, 48000, &out), "") << c.what;
  }
  // filePath only builds a name; nothing creates this file.
  std::vector<float> out;
  EXPECT_NE(audio::ReadFloatWav(dir.filePath("missing.wav"), 48000, &out), "");
}

}  // namespace
