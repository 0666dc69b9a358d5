/*
 * Places the two Q lines beside a handle, turns a line length back into a Q code, and tracks which
 * handles are enlarged. Each change of a flag in big_ goes with a size callback, and the ticker's
 * tick shrinks whatever is still big. Press stops the ticker and Release starts it again.
 */
#include "plots/handle_core.h"

#include <cmath>

namespace plots {

namespace {
constexpr int kShrinkMs = 5000;
}

QLines PlaceQLines(QRectF marker, int code) {
  const double len = kQLineBase - code;
  QLines l;
  l.rightX1 = marker.left() + marker.width();
  l.rightX2 = l.rightX1 + len;
  l.leftX2 = marker.left();
  l.leftX1 = l.leftX2 - len;
  l.y = marker.top() + marker.height() / 2;
  return l;
}

// Inverse of PlaceQLines, since 100 - (length - 14) is 114 - length: code 40 gives length 74,
// which comes back as 40. Nothing is clamped.
int QCodeOfLength(double length) { return static_cast<int>(std::nearbyint(100 - (length - kQLineMin))); }

HandleSizer::HandleSizer(int count)
    : big_(static_cast<std::size_t>(count), false), timer_(std::make_unique<plotcore::QtTicker>()) {
  timer_->onTick = [this] { Tick(); };
}

void HandleSizer::SetTimer(std::unique_ptr<plotcore::Ticker> t) {
  timer_ = std::move(t);
  timer_->onTick = [this] { Tick(); };
}

void HandleSizer::Hover(int i, int qOwner) {
  for (std::size_t k = 0; k < big_.size(); ++k) {
    if (!big_[k]) continue;
    if (size) size(static_cast<int>(k), false);
    big_[k] = false;
    if (qOwner != i && hideQ) hideQ();
  }
  big_[static_cast<std::size_t>(i)] = true;
  if (size) size(i, true);
  timer_->SetInterval(kShrinkMs);
}

void HandleSizer::Press(int i) {
  big_[static_cast<std::size_t>(i)] = true;
  if (size) size(i, true);
  timer_->Stop();
}

void HandleSizer::Release() { timer_->Start(kShrinkMs); }

void HandleSizer::ShrinkAll() {
  for (std::size_t k = 0; k < big_.size(); ++k) {
    if (!big_[k]) continue;
    if (size) size(static_cast<int>(k), false);
    big_[k] = false;
    if (hideQ) hideQ();
  }
}

void HandleSizer::ResetBig() {
  ShrinkAll();
  // An interval of zero would be no delay, so the five seconds stand in.
  timer_->Start(timer_->Interval() > 0 ? timer_->Interval() : kShrinkMs);
}

void HandleSizer::Tick() {
  ShrinkAll();
  timer_->SetInterval(kShrinkMs);
}

}  // namespace plots
