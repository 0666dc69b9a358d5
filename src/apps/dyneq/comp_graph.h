#pragma once
// The static input/output curve of one dynamic-EQ band as the compression graph draws
// it: the graph's level/position scale (twips, y down), the five curve points, the knee
// tables that describe the drawn curve as numbers, and the pointer readout.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "apps/dyneq/bands.h"  // DynEqBulkLoad

namespace apps::dyneq {

// The graph's scale. The picture box is always 2940 x 2940 twips, so the values hold
// from the start; DrawCmpGrid sets them again from the box.
struct CmpScale {
  float MinIn = -40, MinOut = -40, MaxIn = 20, MaxOut = 20;
  float Right = 2925, Bottom = 2925;
  float ScaleX = 48.75f, ScaleY = 48.75f;
};
extern CmpScale CmpGeometry;
inline constexpr float kCmpBoxTwips = 2940;

// Step 4 of the grid: the scale from the picture box's size in twips.
void SetCmpGeometry(float width, float height);

float CmpLevelToX(float level);
float CmpLevelToY(float level);
float CmpXToLevel(float x);
float CmpYToLevel(float y);
float CompressLevel(float level, float threshold, float ratio);

// Knee tables: input level of each point, start input and output of each segment and
// its picture slope (y down); see OutputAt.
struct KneeTables {
  std::array<float, 5> KneeIn{}, SegIn{}, SegOut{}, SegSlope{};
};
// The graph's tables: they describe the curve drawn last.
extern KneeTables CmpKnees;

struct LevelPoint {
  float in = 0, out = 0;
};
struct CmpCurve {
  bool straight = false;              // one segment P0 -> P1 (the diagonal)
  std::array<LevelPoint, 5> levels{};  // before rounding
  std::array<std::array<std::int32_t, 2>, 5> twips{};  // (x, y), rounded half to even
  int Points() const { return straight ? 2 : 5; }
};

// The curve of (slot, band, unit) from the plug-in image, codes taken to their nearest
// valid ones; a mode above 5 counts as no dynamics (the diagonal).
CmpCurve BuildCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit);
// The knee tables of a curve from its rounded points (the straight case its fixed table).
void FillKneeTables(const CmpCurve& c, KneeTables& k);

// The output level the marker of demo and live mode sits at for input L.
float CmpMarkerOutput(const KneeTables& k, float level);

// "In:<level> Out:<level>" of a point in the picture (twips), one decimal, ties to even,
// in the shortest form with the run's decimal separator.
QString CmpReadoutText(float x, float y);

// What the graph shows: the last curve drawn and its band (for the colour).
struct CmpShown {
  bool hasCurve = false;
  CmpCurve curve;
  std::int16_t band = 0;
};
extern CmpShown CmpDrawn;

// The picture's redraw (grid, labels, curve from CmpDrawn); installed by the graph.
struct CmpGraphHooks {
  std::function<void()> Refresh;
};
extern CmpGraphHooks CmpHooks;

// Clears the curve and redraws grid, labels and diagonal.
void DrawCmpGrid();
// Draws the band's curve and fills CmpKnees; nothing while DynEqBulkLoad is set.
void DrawCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit);

// Start state (scale, tables, no curve, no hooks), for tests.
void ResetCmpState();

}  // namespace apps::dyneq
