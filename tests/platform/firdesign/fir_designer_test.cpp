#include "platform/firdesign/fir_designer.h"

#include "support/support.h"

#include <gtest/gtest.h>

#include "support/broken_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// |H| in dB of taps h at f Hz for the sample rate fs, evaluated directly.
double GainDb(const std::vector<double>& h, double f, double fs) {
  std::complex<double> s = 0;
  for (std::size_t n = 0; n < h.size(); ++n) s += h[n] * std::polar(1.0, -2 * kPi * f * double(n) / fs);
  return 20 * std::log10(std::abs(s));
}

FirDesigner At(std::int32_t rate) {
  FirDesigner d;
  d.SetSampleRate(rate);
  return d;
}

TEST(FirWindows, MatchTheirClosedForms) {
  using firdesign::DesignWindow;
  const std::vector<double> hann = DesignWindow(3, 5, 0);
  const std::vector<double> wantHann = {0, 0.5, 1, 0.5, 0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(hann[i], wantHann[i], 1e-15);
  EXPECT_NEAR(DesignWindow(4, 9, 0)[0], 0.08, 1e-15);            // Hamming
  EXPECT_NEAR(DesignWindow(5, 9, 0)[0], 0.0, 1e-15);             // Blackman
  EXPECT_NEAR(DesignWindow(6, 9, 0)[0], 6e-5, 1e-15);            // Blackman-Harris
  EXPECT_NEAR(DesignWindow(2, 5, 0)[1], 2 / kPi, 1e-15);         // Sinc
  EXPECT_NEAR(DesignWindow(10, 5, 0)[1], std::sqrt(0.5), 1e-15); // Sine
  EXPECT_NEAR(firdesign::KaiserBeta(60), 0.1102 * 51.3, 1e-12);
  EXPECT_NEAR(firdesign::KaiserBeta(30), 0.5842 * std::pow(9.0, 0.4) + 0.07886 * 9, 1e-12);
  EXPECT_EQ(firdesign::KaiserBeta(10), 0.0);
  EXPECT_EQ(DesignWindow(1, 7, 10), std::vector<double>(7, 1.0));  // beta 0: rectangular
  // Kaiser-Bessel: fixed alpha 2, whatever the attenuation.
  EXPECT_EQ(DesignWindow(9, 7, 20), DesignWindow(9, 7, 90));
  EXPECT_NEAR(DesignWindow(9, 7, 0)[3], 1.0, 1e-15);
  for (int w = 0; w < firdesign::kWindowCount; ++w) {
    const std::vector<double> v = DesignWindow(w, 8, 60);
    ASSERT_EQ(v.size(), 8u) << w;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(v[i], v[7 - i]) << w;
  }
  EXPECT_TRUE(DesignWindow(11, 8, 60).empty());
}

// With the rectangular window the low pass is the ideal one, sampled: a sinc.
TEST(DesignFir, RectangularLowPassIsASampledSinc) {
  FirDesigner d = At(48000);
  ASSERT_EQ(d.DesignFir(31, 0, 6000, 20000, 0, 21, false), 0);
  const std::vector<double>& h = d.Coefficients();
  ASSERT_EQ(h.size(), 31u);
  std::vector<double> ideal(31);
  double sum = 0;
  for (int n = 0; n < 31; ++n) sum += ideal[n] = 0.25 * Sinc(0.25 * (n - 15));
  for (int n = 0; n < 31; ++n) EXPECT_NEAR(h[n], ideal[n] / sum, 1e-15) << n;

  // An even count: the odd design one shorter, then a zero tap.
  const std::vector<double> odd = h;
  ASSERT_EQ(d.DesignFir(32, 0, 6000, 20000, 0, 21, false), 0);
  ASSERT_EQ(d.Coefficients().size(), 32u);
  for (int n = 0; n < 31; ++n) EXPECT_EQ(d.Coefficients()[n], odd[n]);
  EXPECT_EQ(d.Coefficients()[31], 0.0);
}

// Every kind and window: symmetric about its middle tap (linear phase, the delay a
// whole number of samples) and gain 1 where its pass band is normalised.
TEST(DesignFir, IsLinearPhaseWithUnitPassBandGain) {
  struct Kind {
    std::int32_t kind;
    double f1, f2, gainAt;
  };
  const Kind kinds[] = {{0, 2000, 20000, 0}, {1, 2000, 20000, 24000}, {2, 1000, 6000, 3500}};
  FirDesigner d = At(48000);
  for (const Kind& k : kinds)
    for (int w = 0; w < firdesign::kWindowCount; ++w)
      for (int taps : {101, 256}) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " window " << w << " taps " << taps);
        ASSERT_EQ(d.DesignFir(taps, k.kind, k.f1, k.f2, w, 60, false), 0);
        const std::vector<double>& h = d.Coefficients();
        ASSERT_EQ(int(h.size()), taps);
        const int n = taps % 2 ? taps : taps - 1;
        for (int i = 0; i < n; ++i) ASSERT_EQ(h[i], h[n - 1 - i]);
        if (n != taps) {
          EXPECT_EQ(h.back(), 0.0);
        }
        int main = 0;
        for (int i = 0; i < taps; ++i)
          if (std::fabs(h[i]) > std::fabs(h[main])) main = i;
        EXPECT_EQ(main, (n - 1) / 2);
        EXPECT_NEAR(GainDb(h, k.gainAt, 48000), 0.0, 1e-9);
      }
}

// Kaiser's beta from the attenuation: beyond the transition band the stop band lies
// that far down, and the pass band ripples by no more than the same fraction. Kaiser's
// formula for the width is empirical: the bands are taken a tenth of it further out.
TEST(DesignFir, KaiserMeetsItsAttenuation) {
  FirDesigner d = At(48000);
  for (double att : {40.0, 60.0, 80.0}) {
    SCOPED_TRACE(att);
    const int taps = 255;
    ASSERT_EQ(d.DesignFir(taps, 0, 6000, 20000, 1, att, false), 0);
    const double width = (att - 7.95) / (2.285 * (taps - 1)) / (2 * kPi) * 48000;
    ASSERT_EQ(d.ComputeResponse(d.Coefficients(), 16384, 48000), 0);
    double worst = -400, ripple = 0;
    for (std::size_t k = 0; k < d.ResponseFrequency().size(); ++k) {
      const double f = d.ResponseFrequency()[k];
      if (f >= 6000 + 0.6 * width) worst = std::max(worst, d.ResponseMagnitude()[k]);
      if (f <= 6000 - 0.6 * width) ripple = std::max(ripple, std::fabs(d.ResponseMagnitude()[k]));
    }
    EXPECT_LE(worst, -att);
    EXPECT_LE(ripple, 20 * std::log10(1 + 1.1 * std::pow(10.0, -att / 20)));
  }
}

TEST(DesignFir, RefusesWhatItCannotDesign) {
  struct Case {
    std::int32_t rate, taps, kind;
    double f1, f2;
    std::int32_t window;
    double att;
    std::int32_t want;
  };
  const Case cases[] = {
      {0, 256, 0, 1000, 20000, 1, 60, firdesign::kNoSampleRate},
      {48000, 0, 0, 1000, 20000, 1, 60, firdesign::kBadTapCount},
      {48000, 70000, 0, 1000, 20000, 1, 60, firdesign::kBadTapCount},
      {48000, 256, 3, 0, 0, 1, 60, firdesign::kBadKind},
      {48000, 256, 4, 1000, 20000, 1, 60, firdesign::kBadKind},
      {48000, 256, 0, 0, 20000, 1, 60, firdesign::kBadBandEdge},
      {48000, 256, 1, 24000, 20000, 1, 60, firdesign::kBadBandEdge},
      {48000, 256, 2, 5000, 100, 1, 60, firdesign::kBadBandEdge},
      {48000, 256, 2, 100, NAN, 1, 60, firdesign::kBadBandEdge},
      {48000, 256, 0, 1000, 20000, 11, 60, firdesign::kBadWindow},
      {48000, 256, 0, 1000, 20000, -1, 60, firdesign::kBadWindow},
      {48000, 256, 0, 1000, 20000, 1, NAN, firdesign::kBadAttenuation},
  };
  for (const Case& c : cases) {
    FirDesigner d = At(48000);
    ASSERT_EQ(d.DesignFir(64, 0, 1000, 20000, 1, 60, false), 0);
    d.SetSampleRate(c.rate);
    EXPECT_EQ(d.DesignFir(c.taps, c.kind, c.f1, c.f2, c.window, c.att, false), c.want)
        << c.taps << " " << c.kind << " " << c.f1 << " " << c.window;
    EXPECT_TRUE(d.Coefficients().empty());  // nothing stale left to read
  }
}

TEST(ComputeResponse, PureDelayAndTwoTapAverage) {
  FirDesigner d;
  const int n = 32768;
  std::vector<double> delay(1536, 0.0);
  delay[10] = 1.0;
  ASSERT_EQ(d.ComputeResponse(delay, n, 96000), 0);
  ASSERT_EQ(d.ResponseMagnitude().size(), std::size_t(n / 2 + 1));
  EXPECT_DOUBLE_EQ(d.ResponseFrequency()[13654], 13654 * 2.9296875);
  for (int k = 0; k <= n / 2; k += 7) {
    EXPECT_NEAR(d.ResponseMagnitude()[k], 0.0, 1e-9) << k;
    EXPECT_NEAR(std::remainder(d.ResponsePhase()[k] + 2 * kPi * k * 10 / n, 2 * kPi), 0.0, 1e-9) << k;
    EXPECT_GT(d.ResponsePhase()[k], -kPi);
    EXPECT_LE(d.ResponsePhase()[k], kPi);
  }

  // (1/2, 1/2): cos(pi k / n) e^(-j pi k / n), a zero at Nyquist.
  ASSERT_EQ(d.ComputeResponse(std::vector<double>{0.5, 0.5}, 1024, 48000), 0);
  for (int k = 0; k < 512; ++k) {
    EXPECT_NEAR(d.ResponseMagnitude()[k], 20 * std::log10(std::cos(kPi * k / 1024)), 1e-9) << k;
    EXPECT_NEAR(d.ResponsePhase()[k], -kPi * k / 1024, 1e-12) << k;
  }
  EXPECT_EQ(d.ResponseMagnitude()[512], -300.0);

  // Taps longer than the transform fold onto it: the sampled response is still exact.
  std::vector<double> longDelay(1030, 0.0);
  longDelay[1027] = 1.0;  // 1027 = 1024 + 3
  ASSERT_EQ(d.ComputeResponse(longDelay, 1024, 48000), 0);
  EXPECT_NEAR(d.ResponsePhase()[1], -2 * kPi * 3 / 1024, 1e-12);

  EXPECT_EQ(d.ComputeResponse(delay, 1023, 48000), 1);
  EXPECT_TRUE(d.ResponseMagnitude().empty());
  EXPECT_EQ(d.ComputeResponse(delay, 1024, 0), 1);
}

// The analysis tells whether a FIR passes the top of the band as its main-tap delay.
TEST(ClassifyResponse, PassesTheTopBandOrNot) {
  FirDesigner designer = At(48000);
  auto design = [&](std::int32_t kind, double f1, double f2) {
    EXPECT_EQ(designer.DesignFir(512, kind, f1, f2, 1, 80, false), 0);
    return designer.Coefficients();
  };
  std::vector<double> impulse(512, 0.0), late(512, 0.0), inverted(512, 0.0), quiet(512, 0.0);
  impulse[0] = 1.0;
  late[200] = 1.0;
  inverted[0] = -1.0;
  quiet[0] = 0.1;
  struct Case {
    const char* name;
    std::vector<double> taps;
    std::int32_t want;
  };
  const Case cases[] = {
      {"impulse", impulse, 0},
      {"delayed impulse", late, 0},
      {"high pass 200 Hz", design(1, 200, 20000), 0},
      {"inverted impulse", inverted, 1},
      {"20 dB down", quiet, 1},
      {"low pass 5 kHz", design(0, 5000, 20000), 1},
      {"band pass 100..8000 Hz", design(2, 100, 8000), 1},
      {"two-tap average", {0.5, 0.5}, 1},
  };
  FirDesigner analyser;
  EXPECT_EQ(analyser.ClassifyResponse({}, {}), 1);  // nothing analysed yet
  for (const Case& c : cases) {
    ASSERT_EQ(analyser.ComputeResponse(c.taps, 16384, 48000), 0);
    EXPECT_EQ(analyser.ClassifyResponse(analyser.ResponsePhase(), analyser.ResponseMagnitude()), c.want)
        << c.name;
  }
  // A response that stops below 21 kHz says nothing about the top band.
  ASSERT_EQ(analyser.ComputeResponse(impulse, 4096, 32000), 0);
  EXPECT_EQ(analyser.ClassifyResponse(analyser.ResponsePhase(), analyser.ResponseMagnitude()), 1);
}

class SystemData : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Write(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("sysdata.bin"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  static QByteArray Image() {
    const std::vector<std::uint8_t> b = firdesign::SystemDataImage();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  }
};

TEST_F(SystemData, TheBuiltFileLoads) {
  FirDesigner d = At(48000);
  EXPECT_EQ(d.LoadSystemData(testing_support::BinDir() + QStringLiteral("/data/sysdata.bin")), 0);
  EXPECT_TRUE(d.SystemDataLoaded());
  EXPECT_EQ(FirDesigner::DefaultSystemDataPath(),
            QCoreApplication::applicationDirPath() + QStringLiteral("/data/sysdata.bin"));
}

// A missing file is a non-zero result and nothing else: the designer shows no message
// (a box would fail the test) and still designs; start-up decides what follows.
TEST_F(SystemData, AMissingFileIsReportedByItsResult) {
  FirDesigner d = At(48000);
  ASSERT_EQ(d.LoadSystemData(Write(Image())), 0);
  EXPECT_EQ(d.LoadSystemData(dir.filePath(QStringLiteral("nothing/sysdata.bin"))),
            firdesign::kSystemDataMissing);
  EXPECT_FALSE(d.SystemDataLoaded());
  EXPECT_EQ(d.DesignFir(64, 0, 1000, 20000, 1, 60, false), 0);
}

TEST_F(SystemData, ADamagedOrNewerFileIsRefused) {
  QByteArray wrongMark = Image();
  wrongMark[0] = 'X';
  QByteArray newer = Image();
  newer[9] = char(firdesign::kSystemDataVersion + 1);
  QByteArray longer = Image() + QByteArray("extra");
  const struct {
    QByteArray bytes;
    std::int32_t want;
  } cases[] = {
      {QByteArray(), firdesign::kSystemDataDamaged},
      {Image().left(10), firdesign::kSystemDataDamaged},
      {wrongMark, firdesign::kSystemDataDamaged},
      {longer, firdesign::kSystemDataDamaged},
      {newer, firdesign::kSystemDataTooNew},
  };
  for (const auto& c : cases) {
    FirDesigner d;
    EXPECT_EQ(d.LoadSystemData(Write(c.bytes)), c.want) << c.bytes.toHex().toStdString();
    EXPECT_FALSE(d.SystemDataLoaded());
  }
}

// The generic table: every broken copy is refused (the body has no check of its own, so a
// flip there is taken), and a refused file leaves the designer without system data.
TEST_F(SystemData, BrokenFilesAreRefused) {
  using namespace testing_support;
  FileLayout layout;
  const QByteArray good = Image();
  layout.Good.assign(good.begin(), good.end());
  layout.Starts = {0, 8, 10, 14, layout.Good.size() / 2};
  layout.Lengths = {{10, 4}};
  FirDesigner d = At(48000);
  const QString path = dir.filePath(QStringLiteral("broken.bin"));
  ExpectBrokenRefused<bool>(
      path, layout, [&] { return d.LoadSystemData(path) == firdesign::kSystemDataLoaded; },
      [] { return false; });
}

}  // namespace
