/*
 * Computes a band's input/output curve in levels, rounds it to picture positions and derives from
 * those the tables the moving marker follows. DrawCmpCurve sets the scale first, since the
 * conversions in BuildCmpCurve and FillKneeTables read CmpGeometry, and calls the Refresh hook
 * last, when CmpDrawn and CmpKnees both describe the new curve. These globals hold one curve at a
 * time.
 */
#include "apps/dyneq/comp_graph.h"

#include <cmath>

#include "apps/dyneq/traces.h"
#include "blocks/common.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"

namespace apps::dyneq {

CmpScale CmpGeometry;
KneeTables CmpKnees;
CmpShown CmpDrawn;
CmpGraphHooks CmpHooks;

void SetCmpGeometry(float width, float height) {
  CmpScale& g = CmpGeometry;
  g.MinIn = g.MinOut = -40;
  g.MaxIn = g.MaxOut = 20;
  g.Right = width - 15;
  g.Bottom = height - 15;
  // A box of 2940 leaves 2925 twips for a span of 60, which is 48.75 twips per unit of level.
  g.ScaleX = g.Right / 60;
  g.ScaleY = g.Bottom / (g.MaxIn - g.MinOut);
}

float CmpLevelToX(float level) { return (level - CmpGeometry.MinIn) * CmpGeometry.ScaleX; }
float CmpLevelToY(float level) {
  return CmpGeometry.Bottom - (level - CmpGeometry.MinOut) * CmpGeometry.ScaleY;
}
float CmpXToLevel(float x) { return x / CmpGeometry.ScaleX + CmpGeometry.MinIn; }
float CmpYToLevel(float y) { return CmpGeometry.MinOut - (y - CmpGeometry.Bottom) / CmpGeometry.ScaleY; }
// Divides the distance from the threshold by the ratio, on either side of it: level -40 with
// threshold -20 and ratio 2 gives -30.
float CompressLevel(float level, float threshold, float ratio) {
  return threshold + (level - threshold) / ratio;
}

namespace {

struct Part {
  float ratio, limit;
};

// Boost part below the threshold: P0, P1 (P2 is (T, T)).
void BoostBelow(float t, Part p, LevelPoint& p0, LevelPoint& p1) {
  const float f = CompressLevel(-40, t, p.ratio);
  const float s = (t - f) / (t + 40);
  float o0 = f;
  if (f - p.limit > -40) o0 = p.limit - 40;
  // A ratio of 1 gives slope 1 and would make the divisor 1 - s zero. Modes 4 and 5 can bring one
  // here, as they are not tested for a flat part.
  if (s != 1) {
    const float k = (f - o0 - 40 * (1 - s)) / (1 - s);
    p1 = {k, o0 + k + 40};
  } else {
    p1 = {t, t};
  }
  p0 = {-40, o0};
}

// Cut part above the threshold: P3, P4.
void CutAbove(float t, Part p, LevelPoint& p3, LevelPoint& p4) {
  const float f = CompressLevel(20, t, p.ratio);
  const float s = (f - t) / (20 - t);
  // With t = 0, ratio 2 and limit 6, f is 10 and 16 is below 20, so the curve bends at (12, 6) and
  // ends at (20, 14). A ratio of 1 gives f = 20 and returns here, before the division by 1 - s.
  if (f + p.limit >= 20) {
    p3 = p4 = {20, f};
    return;
  }
  const float k = 20 - (20 - f - p.limit) / (1 - s);
  const float ok = t + (k - t) * s;
  const float oe = ok + (20 - k);
  p3 = {k, ok};
  p4 = {20, oe};
}

// Swapping input and output reflects a point across the diagonal, which turns compression into
// expansion.
LevelPoint Mirror(LevelPoint p) { return {p.out, p.in}; }

std::int32_t RoundTwip(float v) { return std::int32_t(std::nearbyint(v)); }

QString LevelText(float level) {
  double v = ui::RoundHalfEven(double(level), 1);
  if (v == 0) v = 0;  // no "-0"
  return blocks::NumberText(v);
}

}  // namespace

CmpCurve BuildCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit) {
  const DeqBand d = ReadDeqBand(slot, unit, band);
  CmpCurve c;
  const Part boost{1 + 0.05f * float(d.BoostRatio), float(d.MaxGain) * 0.5f};
  const Part cut{1 + 0.05f * float(d.CutRatio), std::fabs((24 - float(d.MaxAtt)) * 0.5f - 12)};
  const int mode = d.Mode;
  // Modes 0 to 3 use one ratio only, so its code 0 (ratio 1) leaves just the diagonal.
  const bool flatPart = (mode == 0 || mode == 2) ? d.BoostRatio == 0
                        : (mode == 1 || mode == 3) ? d.CutRatio == 0
                                                   : false;
  if (d.Bypassed || d.UnitBypassed || !d.ModeValid || flatPart) {
    c.straight = true;
    c.levels[0] = {-40, -40};
    c.levels[1] = {20, 20};
  } else {
    const float t = (float(d.Threshold) - 100) * 0.5f - 30;
    auto& p = c.levels;
    p[2] = {t, t};
    if (mode == 0 || mode == 1) {
      p[0] = p[1] = {-40, -40};
    } else if (mode == 2 || mode == 5) {
      BoostBelow(t, boost, p[0], p[1]);
    } else {  // 3, 4: the boost construction mirrored
      BoostBelow(t, cut, p[0], p[1]);
      p[0] = Mirror(p[0]);
      p[1] = Mirror(p[1]);
    }
    // At t = 20 nothing lies above the threshold, and CutAbove would divide by 20 - t = 0.
    if (mode == 2 || mode == 3 || t == 20) {
      p[3] = p[4] = {20, 20};
    } else if (mode == 1 || mode == 5) {
      CutAbove(t, cut, p[3], p[4]);
    } else {  // 0, 4
      CutAbove(t, boost, p[3], p[4]);
      p[3] = Mirror(p[3]);
      p[4] = Mirror(p[4]);
    }
  }
  for (int i = 0; i < c.Points(); ++i)
    c.twips[std::size_t(i)] = {RoundTwip(CmpLevelToX(c.levels[std::size_t(i)].in)),
                               RoundTwip(CmpLevelToY(c.levels[std::size_t(i)].out))};
  return c;
}

void FillKneeTables(const CmpCurve& c, KneeTables& k) {
  if (c.straight) {
    // These values make CmpMarkerOutput return its input: level 0 gives -40 - (0 + 40) x -1 = 0.
    k.KneeIn = k.SegIn = k.SegOut = {-40, 20, 20, 20, 20};
    k.SegSlope = {-1, -1, -1, -1, -1};
    return;
  }
  const auto x = [&](int i) { return float(c.twips[std::size_t(i)][0]); };
  const auto y = [&](int i) { return float(c.twips[std::size_t(i)][1]); };
  for (int i = 0; i < 4; ++i) {
    const auto s = std::size_t(i);
    k.KneeIn[s] = k.SegIn[s] = CmpXToLevel(x(i));
    k.SegOut[s] = CmpYToLevel(y(i));
    const float dIn = CmpXToLevel(x(i + 1)) - CmpXToLevel(x(i));
    // Converting y with the x scale is enough for a difference, as the offset cancels, but it
    // relies on both scales being equal. Rising curves get negative slopes, which CmpMarkerOutput
    // subtracts; points that coincide get 1 to avoid dividing by zero.
    k.SegSlope[s] = dIn == 0 ? 1.0f : (CmpXToLevel(y(i + 1)) - CmpXToLevel(y(i))) / dIn;
  }
  // Five points bound four segments, so the fifth entries of the other tables keep their old
  // values and the marker does not read them.
  k.KneeIn[4] = CmpXToLevel(x(4));
}

float CmpMarkerOutput(const KneeTables& k, float level) {
  if (level <= k.KneeIn[0]) return k.SegOut[0] - std::fabs((level - k.SegIn[0]) * k.SegSlope[0]);
  for (int i = 0; i < 4; ++i) {
    const auto s = std::size_t(i);
    if (level <= k.KneeIn[s + 1]) return k.SegOut[s] - (level - k.SegIn[s]) * k.SegSlope[s];
  }
  // Above the last point the output stays at that point's level.
  return k.SegOut[3] - (k.KneeIn[4] - k.SegIn[3]) * k.SegSlope[3];
}

QString CmpReadoutText(float x, float y) {
  return QStringLiteral("In:") + LevelText(CmpXToLevel(x)) + QStringLiteral(" Out:") +
         LevelText(CmpYToLevel(y));
}

void DrawCmpGrid() {
  SetCmpGeometry(kCmpBoxTwips, kCmpBoxTwips);
  // CmpKnees is left alone and still describes the curve drawn before.
  CmpDrawn.hasCurve = false;
  hook::Need(CmpHooks.Refresh)();
}

void DrawCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit) {
  if (DynEqBulkLoad != 0) return;
  SetCmpGeometry(kCmpBoxTwips, kCmpBoxTwips);
  CmpDrawn.curve = BuildCmpCurve(slot, band, unit);
  CmpDrawn.band = band;
  CmpDrawn.hasCurve = true;
  FillKneeTables(CmpDrawn.curve, CmpKnees);
  hook::Need(CmpHooks.Refresh)();
}

void ResetCmpState() {
  DynEqBulkLoad = 0;
  CmpGeometry = CmpScale{};
  CmpKnees = KneeTables{};
  CmpDrawn = CmpShown{};
  CmpHooks = CmpGraphHooks{};
}

}  // namespace apps::dyneq
