#pragma once
// The undo/redo history of one view's axis range: entries of four 32-bit floats, a last
// index and a cursor, as the plot keeps one per range view.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace lab::plots {

struct RangeUndoEntry {
  float XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

class RangeHistory {
 public:
  // 16-bit indices: at most this many entries above entry 0.
  static constexpr std::int16_t kMaxTop = 32767;
  // `isX`: the time view's stack, which records XMin/XMax.
  explicit RangeHistory(bool isX = false) : isX_(isX) {}

  // One entry, cursor and last index 0.
  void Restart(double lo, double hi);
  // Appends behind the last entry and moves the cursor up by one. A push before the
  // first Restart starts the history; at the limit the oldest entry above 0 goes.
  void Push(double lo, double hi);
  // The range now in force after the step, nothing when the cursor is at its end.
  std::optional<std::pair<double, double>> Undo();
  std::optional<std::pair<double, double>> Redo();

  std::int16_t Top() const { return top_; }
  std::int16_t Pos() const { return pos_; }
  bool Started() const { return !entries_.empty(); }
  const std::vector<RangeUndoEntry>& Entries() const { return entries_; }

 private:
  RangeUndoEntry Make(double lo, double hi) const;
  std::pair<double, double> At(std::int16_t i) const;
  bool isX_;
  std::vector<RangeUndoEntry> entries_;
  std::int16_t top_ = 0, pos_ = 0;
};

}  // namespace lab::plots
