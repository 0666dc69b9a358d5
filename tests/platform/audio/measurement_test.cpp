/*
 * Plays a sweep through a simulated sound device and checks what the measurement makes of the
 * recording: impulse response, spectrum, peak level, state and error text. Where a Rig is used,
 * SimOptions sets up the simulated path, the rig's meter runs the measurement, and the resulting
 * response is windowed into a spectrum and compared with a known one. Two tests need the raw
 * signal, so Recorder feeds the device directly and keeps the samples. The failure tests set a
 * fault in the options or pass a bad argument, and expect a text and no playing state. Sample
 * counts and bin frequencies are at 48 kHz.
 */
#include <gtest/gtest.h>

#include "platform/numeric/bell.h"
#include "sound_fixture.h"

namespace {

using namespace sound_test;

// Plays the sweep into the simulated room and keeps the whole recording (test client).
struct Recorder : audio::DuplexClient {
  // Both vectors must have their final size before Start, since Process indexes them while the
  // device runs. pos is atomic because the test polls it from its own thread to learn when rec is
  // full.
  std::vector<float> play, rec;
  std::atomic<std::size_t> pos{0};
  void Process(const float* in, float* out, int frames) override {
    // pos runs on past both ends: after play the output is silence, after rec the input is
    // dropped. The device can therefore keep calling between the moment rec fills and Stop.
    for (int i = 0; i < frames; ++i, ++pos) {
      out[i] = pos < play.size() ? play[pos] : 0.0f;
      if (pos < rec.size()) rec[pos] = in[i];
    }
  }
  void Xrun() override {}
  void Lost(const char*) override {}
};

// Returns the whole deconvolved recording, uncut, so that what lies ahead of the direct sound can
// still be looked at. The sweep follows 4800 zeros (0.1 s), and recording goes on for 60000
// samples (1.25 s) after it to take in latency and ringing.
Vec RecordAndDeconvolve(audio::SimOptions o) {
  audio::SimulatedDuplexDevice sim(std::move(o));
  Recorder r;
  r.play.assign(4800, 0.0f);
  r.play.insert(r.play.end(), Files().sweep.begin(), Files().sweep.end());
  r.rec.assign(r.play.size() + 60000, 0.0f);
  // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which a function returning Vec
  // can't do.
  EXPECT_EQ(sim.Start(0, 0, &r), "");
  while (r.pos < r.rec.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // r is declared after sim and so destroyed first; the device has to be stopped before that, and
  // before rec is read.
  sim.Stop();
  return audio::Deconvolve(r.rec, Files().inverse);
}

TEST(Measurement, WireWithFractionalLatency) {
  audio::SimOptions o;
  // The whole 4800 samples go with the cut around the direct sound; the 0.37 must survive as a
  // fraction of the peak's place and as a phase slope.
  o.latency = 4800.37;
  Rig rig(o);
  const Vec ir = rig.Measure();
  ASSERT_EQ(ir.size(), std::size_t(57600));
  const auto s = WindowSpectrum(ir, audio::kIrBefore);
  const audio::DirectSound ds = audio::FindDirectSound(s, kWindow, 0, true);
  EXPECT_NEAR(ds.index + ds.fraction, kWindow / 2 + 0.37, 0.05);
  EXPECT_LT(WorstDb(s, 40, 16000), 0.1);
  EXPECT_LT(WorstDb(s, 20, 20000), 0.4);
  double worstDeg = 0;
  for (std::size_t k = 1; k < s.size(); ++k) {
    const double f = BinHz(k);
    if (f < 100 || f > 10000) continue;
    // A delay of d samples turns the phase by -2 pi f d / 48000; turning it back by the known
    // delay leaves about zero for a wire, with no unwrapping. At 10 kHz a period is 4.8 samples,
    // so half a degree is less than 0.007 sample, much finer than the 0.05 allowed above.
    const Cplx rotated = s[k] * std::polar(1.0, 2 * kPi * f * (kWindow / 2 + 0.37) / 48000);
    worstDeg = std::max(worstDeg, std::fabs(std::arg(rotated)) * 180 / kPi);
  }
  EXPECT_LT(worstDeg, 0.5);
  EXPECT_EQ(rig.meter->MeasureProgress(), 100);
}

TEST(Measurement, DeviceBellsThroughCleanAndNoisyPaths) {
  // The same window on the true path and on the measured IR: what is compared is the
  // measurement, not the window's cut through the 80 Hz bell's ringing.
  const std::vector<BiquadRecord> bells = {DesignBell(1000, 1, 6), DesignBell(80, 4, -8), DesignBell(6000, 0.7, 3)};
  // The 64 zeros put the start of the path at index 64, the number given to WindowSpectrum below,
  // as kIrBefore is for the measured response.
  Vec truth(64, 0.0);
  const Vec path = audio::BellsImpulse(bells);
  truth.insert(truth.end(), path.begin(), path.end());
  const auto expected = WindowSpectrum(truth, 64);
  // Each tolerance holds only between its own lo and hi: the 40 dB row is judged from 100 Hz to 10
  // kHz, leaving out the outer ranges that the other rows include.
  const struct {
    std::optional<double> snr;
    double lo, hi, tolDb;
  } cases[] = {{std::nullopt, 40, 16000, 0.1}, {60.0, 40, 16000, 0.3}, {40.0, 100, 10000, 0.15}};
  for (const auto& c : cases) {
    audio::SimOptions o;
    o.room = path;
    o.latency = 4800;
    o.snrDb = c.snr;
    Rig rig(o);
    const Vec ir = rig.Measure();
    ASSERT_FALSE(ir.empty());
    const auto s = WindowSpectrum(ir, audio::kIrBefore);
    double worst = 0;
    for (std::size_t k = 1; k < s.size(); ++k)
      if (BinHz(k) >= c.lo && BinHz(k) <= c.hi)
        worst = std::max(worst, std::fabs(20 * std::log10(std::abs(s[k]) / std::abs(expected[k]))));
    EXPECT_LT(worst, c.tolDb) << "snr " << c.snr.value_or(0);
  }
}

TEST(Measurement, TheCorrectionsSectionsRunAsTheDeviceRunsThem) {
  // A boost near 24 kHz and a narrow bass cut: the card hears their exact 96 kHz response
  // (a 48 kHz impulse made of it up to 24 kHz once missed it by 67 % here), with the direct
  // sound where the latency puts it.
  const std::vector<BiquadRecord> cases[] = {{DesignBell(20000, 1.5, 15), DesignBell(36, 8, -12)},
                                             {DesignBell(23000, 0.7, 12), DesignBell(1000, 2, 6)}};
  for (const auto& bells : cases) {
    audio::SimOptions o;
    o.latency = 4800;
    o.correctionBells = bells;
    audio::SimulatedDuplexDevice sim(o);
    Recorder r;
    constexpr float kAmp = 0.05f;  // the boost must not clip the input
    // A single sample followed by silence: its spectrum is kAmp at each frequency, so the
    // recording is the path's impulse response times kAmp, and needs no deconvolution.
    r.play = {kAmp};
    // 2^19 samples are about 10.9 s, a power of two for the transform. The bins lie 48000 / 524288
    // = 0.09 Hz apart, fine enough to follow the narrow cut at 36 Hz.
    r.rec.assign(std::size_t(1) << 19, 0.0f);
    ASSERT_EQ(sim.Start(0, 0, &r), "");
    while (r.pos < r.rec.size()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    sim.Stop();
    const int n = int(r.rec.size());
    Vec h(r.rec.begin(), r.rec.end());
    const audio::CVec s = audio::ForwardReal(h.data(), n);
    double worst = 0;
    for (std::size_t k = 1; k < s.size(); ++k) {
      const double f = double(k) * 48000 / n;
      if (f < 10 || f > 22000) continue;
      // The expected spectrum starts as the impulse delayed by 4800 samples and is then multiplied
      // by each section. The complex ratio below checks level and phase together: 1e-3 is about
      // 0.009 dB or 0.06 degree.
      Cplx want = double(kAmp) * std::polar(1.0, -2 * kPi * f * 4800 / 48000);
      for (const auto& b : bells) want *= audio::SectionResponse(b, f);
      worst = std::max(worst, std::abs(s[k] / want - 1.0));
    }
    EXPECT_LT(worst, 1e-3) << bells[0].b0;
  }
}

TEST(Measurement, HarmonicDistortionLandsBeforeTheDirectSound) {
  audio::SimOptions o;
  o.a2 = 0.1;
  o.a3 = 0.05;
  const Vec h = RecordAndDeconvolve(o);
  int direct = 0;
  const Vec ir = audio::CutAroundDirectSound(h, &direct);
  // In an exponential sweep the second harmonic of the present tone is a frequency the sweep
  // itself reaches this many samples later. Deconvolution therefore puts that harmonic this far
  // before the direct sound, wherever in the sweep it arose.
  const double offset = audio::kSweepLength * std::log(2.0) / std::log(audio::kSweepF2 / audio::kSweepF1);
  const double expectedAt = direct - offset;
  // Looks for the largest sample within 400 either side of the expected place. direct is an index
  // into h, not into the cut ir, so h is searched.
  std::size_t at = std::size_t(expectedAt) - 400;
  for (std::size_t i = at; i < std::size_t(expectedAt) + 400; ++i)
    if (std::fabs(h[i]) > std::fabs(h[at])) at = i;
  EXPECT_NEAR(double(at), expectedAt, 2.0);
  EXPECT_LT(WorstDb(WindowSpectrum(ir, audio::kIrBefore), 40, 16000), 0.5);
}

TEST(Measurement, ClockDriftOf20Ppm) {
  audio::SimOptions o;
  // 20 ppm is 0.96 sample of slip for each second at 48 kHz, yet the wire's 0.1 dB limit still
  // applies.
  o.ppm = 20;
  Rig rig(o);
  const Vec ir = rig.Measure();
  ASSERT_FALSE(ir.empty());
  EXPECT_LT(WorstDb(WindowSpectrum(ir, audio::kIrBefore), 40, 16000), 0.1);
}

TEST(Measurement, DroppedBlockOrLostDeviceFailsWithAText) {
  // The first pass drops a block, the second loses the device. Both must end alike: failed, with a
  // text, no response left to read and the device stopped.
  for (int which = 0; which < 2; ++which) {
    audio::SimOptions o;
    (which == 0 ? o.xrunBlock : o.loseBlock) = 300;
    Rig rig(o);
    ASSERT_EQ(rig.Start(), "");
    EXPECT_EQ(rig.Wait(), audio::kMeasureFailed) << which;
    EXPECT_NE(rig.meter->LastError(), "");
    EXPECT_TRUE(rig.meter->ImpulseResponse().empty());
    EXPECT_FALSE(rig.device->Running());
  }
}

TEST(Measurement, BlockDroppedDuringTheLeadInSilenceIsHarmless) {
  audio::SimOptions o;
  // The same fault as above but at block 2 instead of 300; here the run must finish with a
  // full-length response as flat as a clean wire's.
  o.xrunBlock = 2;
  Rig rig(o);
  const Vec ir = rig.Measure();
  ASSERT_EQ(ir.size(), std::size_t(57600));
  EXPECT_LT(WorstDb(WindowSpectrum(ir, audio::kIrBefore), 40, 16000), 0.1);
}

TEST(Measurement, ClippedInputFails) {
  audio::SimOptions o;
  o.gain = 8;
  Rig rig(o);
  ASSERT_EQ(rig.Start(), "");
  EXPECT_EQ(rig.Wait(), audio::kMeasureFailed);
  EXPECT_NE(rig.meter->LastError(), "");
}

TEST(Measurement, PeakLevelOfFullScaleAndOfSilence) {
  for (double gain : {8.0, 0.0}) {
    audio::SimOptions o;
    o.gain = gain;
    Rig rig(o);
    int rate = 48000;
    ASSERT_EQ(rig.meter->MicTestStart(0, 0, 0, rate, Files().sw), "");
    EXPECT_NE(rig.meter->MicTestRunning(), 0);
    // The wait is bounded at 3000 times 5 ms, 15 s, so a level test that doesn't end fails at the
    // next check instead of hanging.
    for (int i = 0; i < 3000 && rig.meter->MicTestRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(rig.meter->MicTestRunning(), 0);
    // Silence reads as a floor of 1e-6 (-120 dB), not zero. The tolerance shrinks to 1e-9 there,
    // as 1e-6 would let a plain zero pass.
    EXPECT_NEAR(rig.meter->PeakLevel(), gain > 0 ? 1.0 : 1e-6, 1e-6 * (gain > 0 ? 1 : 0.001));
    EXPECT_EQ(rig.meter->PeakLevel(), 1e-6);  // read since the last read
  }
}

TEST(Measurement, RefusedStartsGiveATextAndPlayNothing) {
  QTemporaryDir dir;
  const QString garbled = dir.filePath("bad.wav");
  {
    // The inner scope closes the file, which writes its buffer out before MeasureStart opens it by
    // name.
    QFile f(garbled);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The RIFF and WAVE tags stand where a reader looks for them, but no format or data chunk
    // follows, so checking the tags alone is not enough to refuse it.
    f.write("RIFF0000WAVEjunk");
  }
  // Each row spoils one thing and keeps the rest valid, so a refusal can be laid to that one. rate
  // is what the caller asks for, deviceRate what the simulated device runs at.
  const struct {
    const char* what;
    int driver, input, output, rate, deviceRate;
    QString sw, isw;
  } cases[] = {
      {"missing sweep", 0, 0, 0, 48000, 48000, dir.filePath("none.wav"), Files().isw},
      {"garbled inverse", 0, 0, 0, 48000, 48000, Files().sw, garbled},
      {"driver index", 1, 0, 0, 48000, 48000, Files().sw, Files().isw},
      {"negative driver", -1, 0, 0, 48000, 48000, Files().sw, Files().isw},
      {"input index", 0, 5, 0, 48000, 48000, Files().sw, Files().isw},
      {"output index", 0, 0, -1, 48000, 48000, Files().sw, Files().isw},
      {"asked rate", 0, 0, 0, 44100, 48000, Files().sw, Files().isw},
      {"device at 44.1 kHz", 0, 0, 0, 48000, 44100, Files().sw, Files().isw},
  };
  for (const auto& c : cases) {
    audio::SimOptions o;
    o.sampleRate = c.deviceRate;
    Rig rig(o);
    int rate = c.rate;
    const QString text = rig.meter->MeasureStart(c.driver, c.input, c.output, rate, 1000, c.sw, c.isw);
    EXPECT_NE(text, "") << c.what;
    // When the device is at the wrong rate, the text has to name the rate it was found at.
    if (c.deviceRate != 48000) {
      EXPECT_TRUE(text.contains("44100")) << text.toStdString();
    }
    EXPECT_EQ(rig.device->BlocksRun(), 0) << c.what;
    EXPECT_NE(rig.meter->MeasureState(), audio::kMeasurePlaying) << c.what;
  }
}

TEST(Measurement, StopMidRunSilencesTheOutputAndTheNextRunWorks) {
  audio::SimOptions o;
  // Without the real-time clock the run could be over before the 400 ms sleep ends, and Stop would
  // have nothing to interrupt.
  o.realTime = true;
  o.keepOutput = true;
  Rig rig(o);
  ASSERT_EQ(rig.Start(), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(rig.meter->MeasureState(), audio::kMeasurePlaying);
  rig.meter->Stop();
  EXPECT_FALSE(rig.device->Running());
  EXPECT_NE(rig.meter->MeasureState(), audio::kMeasurePlaying);
  const auto& log = rig.device->OutputLog();
  ASSERT_GE(log.size(), std::size_t(audio::kSimBlock));
  // The last block the device put out must be zeros throughout, so that the sweep doesn't end on a
  // block of sound.
  for (std::size_t i = log.size() - audio::kSimBlock; i < log.size(); ++i) ASSERT_EQ(log[i], 0.0f);

  // The options are changed only while the device is stopped. The second run uses the same rig,
  // which shows that Stop left nothing behind that blocks a start.
  rig.device->Options().realTime = false;
  ASSERT_EQ(rig.Start(), "");
  EXPECT_EQ(rig.Wait(), audio::kMeasureReady);
  EXPECT_EQ(rig.meter->ImpulseResponse().size(), std::size_t(57600));
}

TEST(Measurement, SecondStartWhileRunningIsRefused) {
  audio::SimOptions o;
  // Keeps the first run going long enough for the second Start to meet it.
  o.realTime = true;
  Rig rig(o);
  ASSERT_EQ(rig.Start(), "");
  EXPECT_NE(rig.Start(), "");
  rig.meter->Stop();
}

}  // namespace

TEST(Measurement, AWireRingsAtTheSweepsEdgesNoLongerThanItsFlanks) {
  // The inverse's pass band once ended in a hard edge at the sweep's 10 Hz: a wire then
  // rang at 10 Hz for a second, arches from -75 dB down to -100 dB every 50 ms.
  Rig rig;
  const Vec ir = rig.Measure();
  ASSERT_FALSE(ir.empty()) << rig.meter->LastError().toStdString();
  std::size_t peak = 0;
  for (std::size_t i = 0; i < ir.size(); ++i)
    if (std::fabs(ir[i]) > std::fabs(ir[peak])) peak = i;
  double late = 0;
  // Starts 7200 samples after the peak, the length of three 50 ms arches of a 10 Hz ring. What is
  // left must be below 1e-5 of the peak.
  for (std::size_t i = peak + std::size_t(0.15 * 48000); i < ir.size(); ++i) late = std::max(late, std::fabs(ir[i]));
  EXPECT_LT(20 * std::log10(late / std::fabs(ir[peak])), -100.0);
}

TEST(Measurement, TheDemoRoomIsARoomAndPlainSimAWire) {
  const auto wire = audio::ParseSimSetting("sim:clock=fast");
  ASSERT_TRUE(wire);
  EXPECT_EQ(wire->room, Vec{1.0});
  EXPECT_FALSE(wire->snrDb);
  const auto demo = audio::ParseSimSetting("sim:clock=real,room=demo");
  ASSERT_TRUE(demo);
  EXPECT_TRUE(demo->realTime);
  ASSERT_TRUE(demo->snrDb);
  EXPECT_LE(*demo->snrDb, 70.0);
  const Vec& h = demo->room;
  ASSERT_GE(h.size(), std::size_t(48000));
  // Power in third-octave bands of the whole response, dB.
  const int n = audio::NextPow2(int(h.size()));
  Vec buf(std::size_t(n), 0.0);
  std::copy(h.begin(), h.end(), buf.begin());
  const audio::CVec s = audio::ForwardReal(buf.data(), n);
  // Mean power per bin, not the sum: a third-octave band holds more bins the higher it lies, and a
  // sum would rise 3 dB an octave for a flat response. For 1000 Hz the edges are about 891 and
  // 1122 Hz.
  auto band = [&](double centre) {
    double p = 0;
    int count = 0;
    for (std::size_t k = 1; k < s.size(); ++k) {
      const double f = double(k) * 48000 / n;
      if (f >= centre / std::pow(2.0, 1.0 / 6) && f <= centre * std::pow(2.0, 1.0 / 6)) p += std::norm(s[k]), ++count;
    }
    return 10 * std::log10(p / count);
  };
  const double mid = band(1000);
  EXPECT_LT(band(25), mid - 10);    // the box rolls off below 50 Hz
  EXPECT_LT(band(22000), mid - 3);  // and the tweeter above 17 kHz
  // The two bands don't overlap (about 28 to 35 Hz and 38 to 48 Hz), so the mode raises only one
  // of them.
  EXPECT_GT(band(43), band(31.5) + 3);  // a room mode
  // Early reflections and a tail: a good part of the energy comes after the direct sound.
  double direct = 0, later = 0;
  // The first 96 samples, 2 ms, count as direct sound. The limit of -15 dB asks for at least about
  // 3 % of that energy afterwards.
  for (std::size_t i = 0; i < h.size(); ++i) (i < 96 ? direct : later) += h[i] * h[i];
  EXPECT_GT(10 * std::log10(later / direct), -15.0);
  double tail = 0;
  // Energy from half a second on, which a few early reflections alone would not give.
  for (std::size_t i = 24000; i < h.size(); ++i) tail += h[i] * h[i];
  EXPECT_GT(10 * std::log10(tail / direct), -80.0);
}
