#pragma once
// Per-slot response curves that take memory only once they are computed: a slot's 500
// curves of 13655 points would cost 27.5 MB for every added device. A curve never
// written reads as all zeros (0 dB, 0 rad), as a freshly sized curve would.

#include "tables/grids.h"

#include <memory>
#include <span>
#include <vector>

class CurveBank {
 public:
  static constexpr int kSlots = 33;  // slots 0..32

  // `entries` curves a slot (channels, bands, sides, ...) of `points` values each.
  explicit CurveBank(int entries, int points = GridPoints);

  int Entries() const { return entries_; }
  int Points() const { return points_; }

  // The curve, or shared zeros when it was never written. Throws std::out_of_range for
  // a slot or entry outside the bank.
  std::span<const float> Read(int slot, int entry) const;
  // The curve to write into; the first call allocates it, all zeros.
  std::span<float> Write(int slot, int entry);
  bool Allocated(int slot, int entry) const;

  // Frees the slot's curves (the slot became free); they read as zeros again.
  void ReleaseSlot(int slot);
  void Clear();

 private:
  std::size_t Index(int slot, int entry) const;

  int entries_;
  int points_;
  std::vector<std::unique_ptr<float[]>> curves_;
  std::vector<float> zeros_;
};
