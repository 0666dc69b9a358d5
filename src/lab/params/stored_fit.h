#pragma once
// Checks of the staged values the state files and ZOV files are read into: a value that
// does not fit counts as a missing file for the start-up and refuses a load.

#include <array>
#include <vector>

#include "lab/params/state.h"

namespace lab::params {

bool Finite(double v);
bool ListFits(const GridRowList& l);
// Three arrays of one group: equal bounds, 1..maxCount elements, finite values.
bool ArraysFit(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
               std::size_t maxCount);
bool PeqFits(const PeqFilterRecord& f);
bool FiltersFit(const std::array<PeqFilterRecord, 10>& fs);
bool CorrectionFits(const CorrectionRecord& c, const GridRowList& rows);
// The record into the object, ten bands.
void Correction(audio::AeqParamCorrection& c, const CorrectionRecord& r);

}  // namespace lab::params
