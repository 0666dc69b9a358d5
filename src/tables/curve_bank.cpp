/*
 * Keeps one flat array of curve pointers and allocates a curve on its first write. Every access by
 * slot and entry goes through Index, which checks the range.
 */
#include "tables/curve_bank.h"

#include <stdexcept>

CurveBank::CurveBank(int entries, int points)
    : entries_(entries), points_(points), curves_(std::size_t(kSlots) * std::size_t(entries)),
      zeros_(std::size_t(points), 0.0f) {
  if (entries < 1 || points < 1) throw std::invalid_argument("CurveBank: empty bank");
}

std::size_t CurveBank::Index(int slot, int entry) const {
  if (slot < 0 || slot >= kSlots || entry < 0 || entry >= entries_)
    throw std::out_of_range("CurveBank: slot or entry outside the bank");
  // A slot's entries lie together: with 10 entries, slot 2 entry 3 is at 23.
  return std::size_t(slot) * std::size_t(entries_) + std::size_t(entry);
}

std::span<const float> CurveBank::Read(int slot, int entry) const {
  const auto& c = curves_[Index(slot, entry)];
  return {c ? c.get() : zeros_.data(), std::size_t(points_)};
}

// A span that Read gave out earlier still shows the shared zeros after the first write, so read
// again.
std::span<float> CurveBank::Write(int slot, int entry) {
  auto& c = curves_[Index(slot, entry)];
  if (!c) c = std::make_unique<float[]>(std::size_t(points_));
  return {c.get(), std::size_t(points_)};
}

bool CurveBank::Allocated(int slot, int entry) const { return bool(curves_[Index(slot, entry)]); }

// Spans already handed out for these curves dangle afterwards.
void CurveBank::ReleaseSlot(int slot) {
  for (int e = 0; e < entries_; ++e) curves_[Index(slot, e)].reset();
}

void CurveBank::Clear() {
  for (auto& c : curves_) c.reset();
}
