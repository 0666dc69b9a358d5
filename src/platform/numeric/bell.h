#pragma once
// The processors' bell (peaking) section at 96 kHz: one code for the filter engine, the
// value tables and the lab's auto-EQ engine, so that what the lab designs is what the
// device runs.

// One section: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2). The
// denominator coefficients are stored with their sign inverted.
struct BiquadRecord {
  double a1 = 0.0;
  double a2 = 0.0;
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  friend bool operator==(const BiquadRecord&, const BiquadRecord&) = default;
};

// The bell's Q widened by the gain-dependent factor (at most 1.9799).
double CorrectBellQ(double q, double absGain);

// Peaking section at 96 kHz; gain 0 gives the unity record. A cut is the exact inverse
// of the boost.
BiquadRecord DesignBell(double frequency, double q, double gain);
