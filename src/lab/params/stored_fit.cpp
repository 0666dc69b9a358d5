/*
 * Accepts or refuses values staged from stored state, and copies a correction record into the live
 * parameter object. The checks build on one another: Finite guards the floating-point fields, and
 * CorrectionFits also takes in ListFits for the rows that belong to the record. Correction checks
 * nothing itself, so CorrectionFits belongs before it.
 */
#include "lab/params/stored_fit.h"

#include <cmath>

namespace lab::params {

bool Finite(double v) { return std::isfinite(v); }

bool ListFits(const GridRowList& l) {
  // MaxRow is the last index, not a count: 9 needs exactly 10 rows. The sign test comes first
  // because a MaxRow of -1 would wrap to 0 here and match an empty list.
  return l.MaxRow >= 0 && l.Rows.size() == std::size_t(l.MaxRow) + 1 && l.LastRow >= -1 && l.LastRow <= l.MaxRow &&
         l.SelectedRow >= -1 && l.SelectedRow <= l.MaxRow;
}

bool ArraysFit(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
               std::size_t maxCount) {
  if (a.empty() || a.size() != b.size() || a.size() != c.size() || a.size() > maxCount) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Finite(a[i]) || !Finite(b[i]) || !Finite(c[i])) return false;
  return true;
}

bool PeqFits(const PeqFilterRecord& f) {
  return f.FilterType == 0 && Finite(f.FrequencyHz) && Finite(f.GainDb) && Finite(f.Q);
}

bool FiltersFit(const std::array<PeqFilterRecord, 10>& fs) {
  for (const auto& f : fs)
    if (!PeqFits(f)) return false;
  return true;
}

bool CorrectionFits(const CorrectionRecord& c, const GridRowList& rows) {
  if (!Finite(c.MinFreqHz) || !Finite(c.MaxFreqHz) || !ListFits(rows)) return false;
  for (const auto& b : c.Bands)
    if (!Finite(b.FrequencyHz) || !Finite(b.Amount) || !Finite(b.Bandwidth)) return false;
  return true;
}

void Correction(audio::AeqParamCorrection& c, const CorrectionRecord& r) {
  c.Enabled = r.CorrActive != 0;
  c.AutoRange = r.AutoRange != 0;
  c.AutoBands = r.BandsOn != 0;
  c.MinFreq = r.MinFreqHz;
  c.MaxFreq = r.MaxFreqHz;
  c.Bands.assign(10, audio::AeqParamCorrBand{});
  for (int i = 0; i < 10; ++i) {
    auto& b = c.AddBand(i);
    b.Freq = r.Bands[std::size_t(i)].FrequencyHz;
    b.Amount = r.Bands[std::size_t(i)].Amount;
    b.Bandwidth = r.Bands[std::size_t(i)].Bandwidth;
  }
}

}  // namespace lab::params
