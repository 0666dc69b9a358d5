/*
 * Keeps the undo and redo steps of one axis range as a list with a cursor. Undo and Redo only move
 * the cursor and read the entry there; Push and Restart change the list. Limits are narrowed to
 * float when stored, so a range read back can differ slightly from the one pushed.
 */
#include "lab/plots/range_history.h"

namespace lab::plots {

RangeUndoEntry RangeHistory::Make(double lo, double hi) const {
  RangeUndoEntry e;
  (isX_ ? e.XMin : e.YMin) = float(lo);
  (isX_ ? e.XMax : e.YMax) = float(hi);
  return e;
}

std::pair<double, double> RangeHistory::At(std::int16_t i) const {
  const RangeUndoEntry& e = entries_[std::size_t(i)];
  return isX_ ? std::pair<double, double>{e.XMin, e.XMax} : std::pair<double, double>{e.YMin, e.YMax};
}

void RangeHistory::Restart(double lo, double hi) {
  entries_.assign(1, Make(lo, hi));
  top_ = pos_ = 0;
}

void RangeHistory::Push(double lo, double hi) {
  if (entries_.empty()) {
    Restart(lo, hi);
    return;
  }
  if (top_ == kMaxTop) {
    // Entry 0 stays as the starting range; dropping entry 1 keeps top_ at 32767, the largest
    // 16-bit value.
    entries_.erase(entries_.begin() + 1);
    entries_.push_back(Make(lo, hi));
    // The cursor's entry moved down by one; the step up brings it back to its place.
    if (pos_ == 0) pos_ = 1;
    return;
  }
  ++top_;
  entries_.push_back(Make(lo, hi));
  ++pos_;
}

std::optional<std::pair<double, double>> RangeHistory::Undo() {
  if (entries_.empty() || pos_ < 1) return std::nullopt;
  --pos_;
  return At(pos_);
}

std::optional<std::pair<double, double>> RangeHistory::Redo() {
  if (entries_.empty() || pos_ >= top_) return std::nullopt;
  ++pos_;
  return At(pos_);
}

}  // namespace lab::plots
