/*
 * Turns a frequency, a Q and a gain in dB into one peaking section: CorrectBellQ scales the Q by
 * the gain, then DesignBell fills in the bilinear-transform coefficients for boost or cut.
 */
#include "platform/numeric/bell.h"

#include <cmath>

namespace {
// The device's own value of pi: its bells are designed with it.
constexpr double kDevicePi = 3.14159265358979;
}  // namespace

double CorrectBellQ(double q, double absGain) {
  const double x = absGain;
  // Newton form, its terms vanishing at 3, 6, 9 and 12 dB: at 6 dB the factor is 1.9799 - 0.5798 =
  // 1.4001.
  const double f = 1.9799 - 0.19327634 * (x - 3) + 0.01610636 * (x - 3) * (x - 6) -
                   0.00052378412 * (x - 3) * (x - 6) * (x - 9) -
                   0.000032736507 * (x - 3) * (x - 6) * (x - 9) * (x - 12);
  return f > 1.9799 ? q * 1.9799 : q * f;
}

BiquadRecord DesignBell(double frequency, double q, double gain) {
  if (gain == 0.0) return BiquadRecord{};
  const double v = std::pow(10.0, std::fabs(gain) / 20.0);
  const double qc = CorrectBellQ(q, std::fabs(gain));
  const double k = std::tan(kDevicePi * frequency / 96000.0);
  const double k2 = k * k;
  BiquadRecord r;
  if (gain > 0) {
    const double b = k2 + k / qc + 1.0;
    r.b0 = (k2 + k * v / qc + 1.0) / b;
    r.b1 = 2.0 * (k2 - 1.0) / b;
    r.b2 = (k2 - k * v / qc + 1.0) / b;
    r.a1 = -2.0 * (k2 - 1.0) / b;
    r.a2 = -(k2 - k / qc + 1.0) / b;
  } else {
    // Numerator and denominator trade places; v and qc come from the absolute gain, so +6 dB and
    // -6 dB sections cancel.
    const double f = k2 + k * v / qc + 1.0;
    r.b0 = (k2 + k / qc + 1.0) / f;
    r.b1 = 2.0 * (k2 - 1.0) / f;
    r.b2 = (k2 - k / qc + 1.0) / f;
    r.a1 = -2.0 * (k2 - 1.0) / f;
    r.a2 = -(k2 - k * v / qc + 1.0) / f;
  }
  return r;
}
