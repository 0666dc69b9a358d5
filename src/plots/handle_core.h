#pragma once
// What the plots with band handles share beyond the drag itself: the Q handles of a
// peaking band (two lines out of the handle's marker; the farther, the lower the Q) and
// the enlarged-handle rule with its timer (a hovered or pressed handle grows, and shrinks
// again five seconds after the last hover or release, or at the next reset).

#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

#include "ui/plotcore/ticker.h"

namespace plots {

inline constexpr int kQLineMin = 14, kQLineMax = 110, kQLineBase = 114;

// The two Q lines (right: x1 at the marker, x2 outward; left: x2 at the marker, x1
// outward) at the marker's middle row, for a Q code 0..100.
struct QLines {
  double rightX1 = 0, rightX2 = 0, leftX1 = 0, leftX2 = 0, y = 0;
};
QLines PlaceQLines(QRectF marker, int code);
// The Q code of a line `length` long, halves to even: 14 gives 100, 110 gives 4.
int QCodeOfLength(double length);

class HandleSizer {
 public:
  explicit HandleSizer(int count);

  // The control sizes handle i (normal or enlarged) and hides its Q handles.
  std::function<void(int i, bool big)> size;
  std::function<void()> hideQ;

  void SetTimer(std::unique_ptr<plotcore::Ticker> t);
  plotcore::Ticker& Timer() { return *timer_; }

  bool Big(int i) const { return big_[static_cast<std::size_t>(i)]; }
  // The pointer over handle i while nothing is held; the Q handles stay when they belong
  // to i (the handle pressed last).
  void Hover(int i, int qOwner);
  // A press on handle i: enlarged, the timer stopped until the release.
  void Press(int i);
  void Release();
  // Every enlarged handle back to normal, its Q handles hidden.
  void ShrinkAll();
  // ShrinkAll, then the timer running with its interval.
  void ResetBig();
  // Set-up: the first shrink after `ms`.
  void Start(int ms) { timer_->Start(ms); }

 private:
  void Tick();
  std::vector<bool> big_;
  std::unique_ptr<plotcore::Ticker> timer_;
};

}  // namespace plots
