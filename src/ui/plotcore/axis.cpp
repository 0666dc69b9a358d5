/*
 * Maps frequencies to columns and back on a logarithmic axis that starts where SetRange puts it;
 * both directions need the same `pxPerDecade` to agree.
 */
#include "ui/plotcore/axis.h"

#include <algorithm>
#include <cmath>

namespace plotcore {

double AxisLog10(double x) {
  if (x == 0) return -200.0;
  // Tested as a negation so that NaN also ends here.
  if (!(x > 0)) return std::log(1e-11) * 0.4342944819032518;
  return std::log(x) * 0.4342944819032518;
}

void LogAxis::SetRange(double xmin, double xmax) {
  logMin = AxisLog10(xmin);
  logSpan = AxisLog10(xmax) - logMin;
  invLogSpan = 1.0 / logSpan;
}

double LogAxis::FrequencyToX(double f, double pxPerDecade) const {
  return (AxisLog10(f) - logMin) * pxPerDecade;
}

double LogAxis::XToFrequency(double x, double pxPerDecade) const {
  return std::pow(10.0, x / pxPerDecade + logMin);
}

}  // namespace plotcore
