#pragma once
// Taking a snapshot of the auto-EQ engine's results into the lab's result arrays, and the
// busy picture that follows the engine's start and end.

#include <cstdint>
#include <functional>

namespace audio {
struct AeqResults;
}

namespace lab::measure {

// What arrived since the last plot refresh (the refresh clears them).
extern bool PendingIr, PendingIrCut, PendingIrCutSmooth, PendingIrCutWin, PendingTarget, PendingPostEq,
    PendingTargetPostEq, PendingAeq, PendingIirGrid;
void ClearPendingFlags();

// The automatic window of the last IR: start/stop of mode 0, start/stop of the other
// modes (s) and the taper (percent).
extern double AutoWinStartMode0, AutoWinStopMode0, AutoWinStart, AutoWinStop;
extern std::int32_t AutoWinTaper;

// The row lists hold at most this many automatic bands and IIR filters.
inline constexpr int kMaxAutoBands = 10;
inline constexpr int kMaxIirBands = 50;

// Copies every ready group of `r` into the result arrays, tracks the extremes, resets the
// ranges of a new IR, takes the automatic window, range, bands and latency into the
// editor, and arms the plot refresh (also when nothing was ready).
void DataAvailable(const audio::AeqResults& r);

// ---- Busy picture ----
// 0 idle, 1..8 the animation.
extern std::int16_t BusyFrame;
// The window's TimerProcessing (150 ms) and its busy picture; unset calls do nothing.
struct BusyHooks {
  std::function<bool()> TimerRunning;
  std::function<void(bool on)> SetTimerRunning;
  std::function<void(int frame)> ShowPicture;
};
extern BusyHooks Busy;

void StartProcessing();
void TimerProcessingTick();
void EndProcessing();

}  // namespace lab::measure
