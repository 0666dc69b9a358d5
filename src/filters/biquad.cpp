/*
 * Computes normalised biquad coefficients from frequency, Q and gain for shelves, passes, band
 * pass, notch and all-passes. Feedback terms are stored with their sign turned, so a section is
 * (b0 + b1/z + b2/z^2) / (1 - a1/z - a2/z^2), and code that evaluates it must add a1 and a2. Pass
 * and all-pass designs follow the shared Rate48kMode flag, fixed-Q shelves take a fitted rate from
 * ShelfRateTable, and the rest stay at 96 kHz.
 */
#include "filters/biquad.h"

#include <cmath>

#include "filters/state.h"

namespace filters {

double PassDesignRate() { return Rate48kMode ? kPrototypeRate : kDisplayRate; }

namespace {

// Rates (Hz) of each shelving row at 2, 7, 11, 16 and 20 kHz.
constexpr std::array<std::array<double, 5>, 24> kShelfNodeRates{{
    {220000, 219000, 218000, 213000, 212000},  // high shelf 1st, boost 15
    {190000, 186000, 180000, 174000, 170000},  //   boost 12
    {145000, 145000, 143000, 140000, 136000},  //   boost 9
    {235000, 234000, 225000, 218000, 216000},  //   cut 15
    {199000, 194000, 188000, 183000, 179000},  //   cut 12
    {144000, 144000, 142000, 139000, 135000},  //   cut 9
    {132400, 132000, 131000, 127000, 125000},  // high shelf 2nd
    {123000, 120000, 120000, 118000, 116000},
    {111000, 110000, 109000, 108000, 107000},
    {132400, 132000, 131000, 127000, 124000},
    {121400, 121000, 120000, 118000, 116000},
    {111000, 111000, 110000, 109000, 108000},
    {40000, 43000, 46000, 53000, 58000},  // low shelf 1st
    {48000, 51000, 53000, 58000, 63000},
    {60000, 63000, 65000, 67000, 71000},
    {41000, 44000, 48000, 54000, 60000},
    {49000, 52000, 54000, 60000, 64000},
    {62000, 64000, 66000, 70000, 73000},
    {69000, 70000, 72000, 74500, 77000},  // low shelf 2nd
    {75500, 75500, 77500, 79000, 81500},
    {83000, 83000, 83500, 85000, 87000},
    {68000, 71000, 71000, 75000, 77000},
    {75500, 76000, 77500, 80000, 81500},
    {82000, 83000, 84000, 86000, 87000},
}};

// These nodes match the columns of kShelfNodeRates, and the first four are repeated as literals in
// EvaluateShelfRow; change all of them together.
constexpr std::array<double, 5> kShelfNodesKHz{2, 7, 11, 16, 20};

// Divided differences c0..c4 of one row.
constexpr std::array<double, 5> NewtonCoefficients(const std::array<double, 5>& y) {
  std::array<double, 5> d = y;
  std::array<double, 5> c{};
  c[0] = d[0];
  for (int order = 1; order < 5; ++order) {
    // Rising k lets the pass work in place, as d[k + 1] still holds the lower order. In the first
    // row, c[1] is (219000 - 220000) / (7 - 2) = -200.
    for (int k = 0; k + order < 5; ++k)
      d[k] = (d[k + 1] - d[k]) / (kShelfNodesKHz[k + order] - kShelfNodesKHz[k]);
    c[order] = d[0];
  }
  return c;
}

constexpr std::array<std::array<double, 5>, 24> BuildShelfRateTable() {
  std::array<std::array<double, 5>, 24> t{};
  for (std::size_t r = 0; r < t.size(); ++r) t[r] = NewtonCoefficients(kShelfNodeRates[r]);
  return t;
}

// Newton form of the quartic, d in kHz: at d = 2 every product vanishes and c[0] is the rate. The
// row is not checked here; ShelfSampleRate passes 0..23.
double EvaluateShelfRow(int row, double d) {
  const auto& c = ShelfRateTable[std::size_t(row)];
  return c[0] + c[1] * (d - 2) + c[2] * (d - 2) * (d - 7) + c[3] * (d - 2) * (d - 7) * (d - 11) +
         c[4] * (d - 2) * (d - 7) * (d - 11) * (d - 16);
}

// First-order helpers: K = tan(pi f / fs), p = (K - 1) / (K + 1).
double FirstOrderPole(double frequency, double fs) {
  // With the a1 = -p used by the callers the pole lies at z = -p. At a quarter of the rate k is 1
  // and p is 0; lower frequencies make p negative.
  const double k = std::tan(kPi * frequency / fs);
  return (k - 1.0) / (k + 1.0);
}

}  // namespace
}  // namespace filters

using filters::kPi;
using filters::kTwoPi;

const std::array<std::array<double, 5>, 24> ShelfRateTable = filters::BuildShelfRateTable();

// Interpolates twice: over frequency within three rows, then over gain by a cubic through 6, 9, 12
// and 15 dB. The 6 dB node is 96000, so the fit joins the constant rate without a step.
double ShelfSampleRate(std::int16_t group, double gain, double frequency) {
  if (gain >= -6.0 && gain <= 6.0) return 96000.0;
  if (group < 0 || group > 3) return 96000.0;
  // Each group holds boost rows and then cut rows: a cut in group 2 starts at row 15.
  const int first = group * 6 + (gain > 6.0 ? 0 : 3);
  double d = frequency / 1000.0;
  // Below 2 kHz the rate is held at its 2 kHz value; the negated test also catches NaN. There is
  // no upper limit, so above 20 kHz the quartic extrapolates.
  if (!(d > 2.0)) d = 2.0;
  const double r15 = filters::EvaluateShelfRow(first, d);
  const double r12 = filters::EvaluateShelfRow(first + 1, d);
  const double r9 = filters::EvaluateShelfRow(first + 2, d);
  const double x = std::fabs(gain);
  // Divided differences over nodes 3 dB apart, hence the factors 1/3, 1/6 and 1/9. For group 0 at
  // 12 dB and 2 kHz, r9 = 145000 and r12 = 190000 give 96000 + 98000 - 4000 = 190000, the table's
  // own value.
  const double d01 = (r9 - 96000.0) * 0.333333333333;
  const double d12 = (r12 - r9) * 0.333333333333;
  const double d23 = (r15 - r12) * 0.333333333333;
  const double d012 = (d12 - d01) * 0.166666666666667;
  const double d123 = (d23 - d12) * 0.166666666666667;
  const double d0123 = (d123 - d012) * 0.111111111111111;
  return 96000.0 + d01 * (x - 6) + d012 * (x - 6) * (x - 9) + d0123 * (x - 6) * (x - 9) * (x - 12);
}

BiquadRecord DesignShelving(std::int16_t kind, double frequency, double q, double gain) {
  if (gain == 0.0 || kind < 1 || kind > 6) return filters::kUnityBiquad;
  double qUsed = 0, k = 0, fs = 96000.0;
  switch (kind) {
    case 1:
    case 4:
      qUsed = 0.4;
      k = 0.9;
      // Fixed-Q kinds 1, 2, 4 and 5 map to groups 0, 1, 2 and 3. VariQ kinds have no group and
      // keep 96000.
      fs = ShelfSampleRate(kind == 1 ? 0 : 2, gain, frequency);
      break;
    case 2:
    case 5:
      qUsed = 1.3081;
      k = 1.578486;
      fs = ShelfSampleRate(kind == 2 ? 1 : 3, gain, frequency);
      break;
    default:  // VariQ
      qUsed = q;
      // Only k / q reaches the slope, so the effective Q is q / k: q = 0.5 gives k = 1 and 0.5, q
      // = 2 gives k = 1.62 and about 1.23. A VariQ q must not be zero.
      k = q >= 1.0 ? 1.5 + 0.06 * q : q + 0.5;
      break;
  }
  // Square root of the linear shelf gain, since the shelf itself reaches a * a.
  const double a = std::pow(10.0, gain / 40.0);
  const double slope = k * std::sqrt(a) / qUsed;
  // The fitted rate acts only here. At 190000 a 2 kHz shelf gets the angle that about 1010 Hz has
  // at 96 kHz.
  const double w = kTwoPi * frequency / fs;
  const double c = std::cos(w);
  const double s = std::sin(w);
  BiquadRecord r;
  if (kind <= 3) {
    const double a0 = (a + 1) - (a - 1) * c + slope * s;
    r.b0 = a * ((a + 1) + (a - 1) * c + slope * s) / a0;
    r.b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
    r.b2 = a * ((a + 1) + (a - 1) * c - slope * s) / a0;
    r.a1 = 2 * ((a + 1) * c - (a - 1)) / a0;
    r.a2 = -((a + 1) - (a - 1) * c - slope * s) / a0;
  } else {
    const double a0 = (a + 1) + (a - 1) * c + slope * s;
    r.b0 = a * ((a + 1) - (a - 1) * c + slope * s) / a0;
    r.b1 = 2 * a * ((a - 1) - (a + 1) * c) / a0;
    r.b2 = a * ((a + 1) - (a - 1) * c - slope * s) / a0;
    r.a1 = 2 * ((a - 1) + (a + 1) * c) / a0;
    r.a2 = -((a + 1) + (a - 1) * c - slope * s) / a0;
  }
  return r;
}

// Orders other than 1 and 2 leave the record as the pass-through section.
BiquadRecord DesignLowHighPass(std::int16_t order, std::int16_t side, double frequency, double q) {
  const double fs = filters::PassDesignRate();
  BiquadRecord r;
  if (order == 1) {
    const double p = filters::FirstOrderPole(frequency, fs);
    if (side == 1) {
      r.b0 = r.b1 = (1 + p) / 2;
    } else {
      r.b0 = (1 - p) / 2;
      r.b1 = -(1 - p) / 2;
    }
    r.a1 = -p;
  } else if (order == 2) {
    // The magnitude at the corner equals q, so 0.707 gives -3 dB there. Order 2 needs a q other
    // than zero.
    const double w = kTwoPi * frequency / fs;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2 * q);
    if (side == 1) {
      r.b0 = r.b2 = (1 - c) / 2 / (1 + alpha);
      r.b1 = (1 - c) / (1 + alpha);
    } else {
      r.b0 = r.b2 = (1 + c) / 2 / (1 + alpha);
      r.b1 = -(1 + c) / (1 + alpha);
    }
    r.a1 = 2 * c / (1 + alpha);
    r.a2 = -(1 - alpha) / (1 + alpha);
  }
  return r;
}

BiquadRecord DesignBandPassNotch(std::int16_t kind, double frequency, double q, double gain) {
  if (kind != 13 && kind != 14) return filters::kUnityBiquad;
  // Q sets the bandwidth: 1000 Hz at q = 10 is 100 Hz wide. It must stay below 48000 Hz, where the
  // tangent below has its pole.
  const double bw = frequency / q;
  const double kb = std::tan(kPi * bw / 96000.0);
  const double cb = (kb - 1) / (kb + 1);
  const double d = std::cos(kTwoPi * frequency / 96000.0);
  BiquadRecord r;
  r.a1 = (1 - cb) * d;
  r.a2 = cb;
  // Both kinds come from one second-order all-pass: half the difference from the input is the band
  // pass, half the sum the notch. That is why they share a1 and a2.
  if (kind == 13) {
    const double g = std::pow(10.0, gain / 20.0);
    r.b0 = g * (1 + cb) / 2;
    r.b1 = 0;
    r.b2 = -g * (1 + cb) / 2;
  } else {
    r.b0 = r.b2 = (1 - cb) / 2;
    r.b1 = -(1 - cb) * d;
  }
  return r;
}

// The numerator is the denominator with its coefficients reversed, which keeps the magnitude at 1;
// change both sides together. The phase at the given frequency is -90 degrees for order 1 and -180
// for order 2.
BiquadRecord DesignAllPass(std::int16_t order, double frequency, double q) {
  const double fs = filters::PassDesignRate();
  BiquadRecord r;
  if (order == 1) {
    const double p = filters::FirstOrderPole(frequency, fs);
    r.b0 = p;
    r.b1 = 1;
    r.a1 = -p;
  } else if (order == 2) {
    const double w = kTwoPi * frequency / fs;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2 * q);
    r.b0 = (1 - alpha) / (1 + alpha);
    r.b1 = -2 * c / (1 + alpha);
    r.b2 = 1;
    r.a1 = 2 * c / (1 + alpha);
    r.a2 = -(1 - alpha) / (1 + alpha);
  }
  return r;
}

BiquadRecord DesignDynEqSection(std::int16_t highShelf, std::int16_t kind, double frequency,
                                double gain, double q) {
  // Close to pi / 96000; kept as the devices' designs use it.
  const double theta = frequency * 0.0000327249234375;
  const double p = std::pow(10.0, gain / 40.0);
  BiquadRecord r;
  if (kind == 0) {
    const double t = std::tan(theta);
    // Gain moves the corner, up for a boosted high shelf and down for a low one: 12 dB at 1000 Hz
    // gives roughly 2000 or 500 Hz.
    const double tp = highShelf != 0 ? t * p : t / p;
    const double cd = (tp - 1) / (tp + 1);
    r.b0 = cd;
    r.b1 = 1;
    r.a1 = -cd;
  } else if (kind == 1) {
    // For peaks gain changes only the width; the centre comes from cos(2 * theta), theta being
    // half the angle per sample.
    const double tp = std::tan(theta / q) / p;
    const double cd = (tp - 1) / (tp + 1);
    const double c2 = std::cos(2 * theta);
    r.a1 = c2 * (1 - cd);
    r.a2 = cd;
    r.b0 = -cd;
    r.b1 = -c2 * (1 - cd);
    r.b2 = 1;
  }
  return r;
}
