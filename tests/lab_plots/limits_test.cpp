// The limit boxes, Adapt, To original, step zoom, area selection and shift on the ranges.

#include "fixture.h"

using namespace lab;
using namespace lab::plots;

// Changes the stored ranges in every way the plot offers, by typed limits, Adapt, ToOriginal, step
// zoom and mouse drags, and checks the limits, the shift and the undo history afterwards. The
// ranges are shared arrays, while shift, modes and history belong to the model. A shift alters
// only what is shown, as stored value minus shift, until an accepted limit or a selection clears
// it. Tests that write a range directly call ReInitUndo where the history matters, and ComputeGrid
// comes before mouse input because it sets the picture size that pixels are converted with.
TEST_F(PlotFixture, TypedLimitsAsATable) {
  // Box 0 is the lower limit and box 1 the upper. On view 0 the stored limits are seconds, while
  // the typed and shown texts are milliseconds.
  struct Case {
    const char* what;
    int view;
    double lo, hi, shift;
    int box;
    const char* text;
    double storedLo, storedHi;
    const char* shownLo;
    const char* shownHi;
    bool warned;
  };
  // A limit that meets or crosses the other one is put one step beside it: 50 ms against a lower
  // limit of 100 ms becomes 110 ms. With a shift of 5 the typed -18 lies above the shown lower
  // limit of -20 but below the stored -15, so -14 is stored. In the last row 600 is cut to 500,
  // which leaves no room above the lower limit, and the entry is refused.
  const Case cases[] = {
      {"time lower 12.34 -> 10 ms", 0, 0, 0.5, 0, 0, "12.34", 0.01, 0.5, "10", "500", false},
      {"time upper clamped", 0, 0, 0.5, 0, 1, "2500", 0, 2, "0", "2000", false},
      {"time upper below lower", 0, 0.1, 0.5, 0, 1, "50", 0.1, 0.11, "100", "110", false},
      {"time rounding onto the other moves a step", 0, 0, 0.5, 0, 1, "2", 0, 0.01, "0", "10", false},
      {"magnitude upper crossing", 1, -15, 15, 0, 1, "-20", -15, -14, "-15", "-14", false},
      {"magnitude lower clamped", 1, -15, 15, 0, 0, "-600", -500, 15, "-500", "15", false},
      {"magnitude lower above upper", 1, -15, 15, 0, 0, "40", 14, 15, "14", "15", false},
      {"shifted view checks the stored limit", 1, -15, 15, 5, 1, "-18", -15, -14, "-15", "-14", false},
      {"shifted view: upper 0 clears the shift", 1, -15, 15, 5, 1, "0", -15, 0, "-15", "0", false},
      {"group delay one decimal", 4, -10, 10, 0, 0, "3.25", 3.2, 10, "3.2", "10", false},
      {"unwrap stores two decimals", 3, -540, 180, 0, 1, "12.34", -540, 12.34, "-540", "12.3", false},
      {"not a number", 1, -15, 15, 0, 0, "1-2", -15, 15, "-15", "15", true},
      {"no room within the bounds", 1, 500, 501, 0, 1, "600", 500, 501, "500", "501", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui_.Reset();
    model.ucPlotType = std::int16_t(c.view);
    // View 2 has no branch and would fall through to group delay, so this table must not hold a
    // row for it.
    PlotRange& r = c.view == 0 ? CalcPlotRangeTime[0] : c.view == 1 ? CalcPlotRangeMagn[0]
                 : c.view == 3 ? CalcPlotRangeUnwrap[0] : CalcPlotRangeGroupDly[0];
    double& lo = c.view == 0 ? r.XMin : r.YMin;
    double& hi = c.view == 0 ? r.XMax : r.YMax;
    lo = c.lo;
    hi = c.hi;
    model.ShiftMagnDb = c.view == 1 ? c.shift : 0;
    // The limits were written past the model, so the history has to restart from this row's range.
    model.ReInitUndo();
    if (c.warned) gui_.Expect(gui::Answer::Ok);
    const LimitOutcome out = model.EnterLimit(c.box, QString::fromLatin1(c.text));
    EXPECT_EQ(out == LimitOutcome::Refused, c.warned);
    EXPECT_EQ(gui_.Boxes().size(), c.warned ? 1u : 0u);
    EXPECT_DOUBLE_EQ(lo, c.storedLo);
    EXPECT_DOUBLE_EQ(hi, c.storedHi);
    const auto [a, b] = model.AxisLimitTexts();
    EXPECT_EQ(a, QString::fromLatin1(c.shownLo));
    EXPECT_EQ(b, QString::fromLatin1(c.shownHi));
    // An accepted limit folds the view back to no shift, which is why the shown texts above match
    // the stored limits.
    if (!c.warned) {
      EXPECT_EQ(model.ShiftMagnDb, 0);
    }
  }
}

TEST_F(PlotFixture, KeyFilterAndCommaLocale) {
  EXPECT_EQ(PlotModel::FilterKey('7'), QChar('7'));
  EXPECT_EQ(PlotModel::FilterKey('-'), QChar('-'));
  EXPECT_FALSE(PlotModel::FilterKey('a'));
  EXPECT_FALSE(PlotModel::FilterKey(' '));
  EXPECT_FALSE(PlotModel::FilterKey(QChar(22)));  // Ctrl+V
  EXPECT_EQ(PlotModel::FilterKey('.'), QChar('.'));
  ::DecimalComma = true;
  // The flag is global and stays set after this test; SetUp clears it before the next one.
  EXPECT_EQ(PlotModel::FilterKey('.'), QChar(','));
  model.ucPlotType = 1;
  CalcPlotRangeMagn[0].YMin = -7.25;
  EXPECT_EQ(model.AxisLimitTexts().first, QStringLiteral("-7,25"));
  EXPECT_EQ(model.EnterLimit(1, QStringLiteral("2,5")), LimitOutcome::Stored);
  EXPECT_DOUBLE_EQ(CalcPlotRangeMagn[0].YMax, 2.5);
}

TEST_F(PlotFixture, AdaptAndToOriginalRestartTheViewHistory) {
  IrTimeFirst = -0.1;
  IrTimeLast = 0.4;
  model.ucPlotType = 0;
  model.ReInitUndo();
  // The zoom and the shift give Adapt something to discard. Afterwards the range is that of the
  // IR, the shift is 0 and the history holds one entry, so Undo has nowhere to go.
  ASSERT_TRUE(model.StepZoom(true));
  model.ShiftTimeMs = 4;
  ASSERT_TRUE(model.Adapt());
  EXPECT_EQ(CalcPlotRangeTime[0].XMin, -0.1);
  EXPECT_EQ(CalcPlotRangeTime[0].XMax, 0.4);
  EXPECT_EQ(model.ShiftTimeMs, 0);
  EXPECT_EQ(model.UndoTime.Top(), 0);
  EXPECT_FALSE(model.Undo());

  MagnTraceMax[5] = 23.4;
  model.ucPlotType = 1;
  model.Adapt();
  // One high trace sets the limit for the whole view: 23.4 goes up to 24.
  EXPECT_EQ(CalcPlotRangeMagn[0].YMax, 24);
  EXPECT_EQ(CalcPlotRangeMagn[0].YMin, -1);  // the extremes start at 0
  model.ToOriginal();
  EXPECT_EQ(CalcPlotRangeMagn[0].YMin, -15);

  int unwrapCalls = 0;
  // The hook writes the new range itself, for each plot index, and Adapt only has to call it. It
  // captures a local counter by reference, so it must be removed before the test returns.
  PlotRangeHooks.CheckMinMaxPlotUnWrap = [&] {
    ++unwrapCalls;
    for (auto& r : CalcPlotRangeUnwrap) r.YMin = -900, r.YMax = 360;
  };
  model.ucPlotType = 3;
  model.Adapt();
  EXPECT_EQ(unwrapCalls, 1);
  EXPECT_EQ(CalcPlotRangeUnwrap[2].YMin, -900);
  model.ToOriginal();  // back to the refresh's range, not the adapted one
  EXPECT_EQ(CalcPlotRangeUnwrap[0].YMin, -540);
  EXPECT_EQ(CalcPlotRangeUnwrap[0].YMax, 180);
  PlotRangeHooks = {};
}

TEST_F(PlotFixture, StepZoomAboutZeroWithinBounds) {
  struct Case {
    int view;
    double lo, hi;
    bool in;
    bool ok;
    double nlo, nhi;
  };
  // Both limits are halved or doubled about zero, not about their middle: 2..12 becomes 1..6.
  // Where the result would leave the view's bounds the call returns false and the range stays as
  // it was. View 2 has no range to zoom.
  const Case cases[] = {{1, -15, 15, true, true, -7.5, 7.5}, {1, -15, 15, false, true, -30, 30},
                        {1, 2, 12, true, true, 1, 6},        {0, 0, 6, false, false, 0, 6},
                        {3, -180, 180, true, true, -90, 90}, {3, -90, 90, true, false, -90, 90},
                        {4, 0, 1.5, true, false, 0, 1.5},    {2, 0, 0, true, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    model.ucPlotType = std::int16_t(c.view);
    // For view 2 this binds to group delay as a mere placeholder; the checks on c.view keep it
    // from being written or compared.
    PlotRange& r = c.view == 0 ? CalcPlotRangeTime[0] : c.view == 1 ? CalcPlotRangeMagn[0]
                 : c.view == 3 ? CalcPlotRangeUnwrap[0] : CalcPlotRangeGroupDly[0];
    double& lo = c.view == 0 ? r.XMin : r.YMin;
    double& hi = c.view == 0 ? r.XMax : r.YMax;
    if (c.view != 2) lo = c.lo, hi = c.hi;
    EXPECT_EQ(model.StepZoom(c.in), c.ok);
    if (c.view != 2) {
      EXPECT_EQ(lo, c.nlo);
      EXPECT_EQ(hi, c.nhi);
    }
  }
}

TEST_F(PlotFixture, AreaSelectionAndShiftSteps) {
  // IR time 0..0.5 s on 500 pixels: a drag from 100 to 50 marks 0.05..0.1 s.
  model.ucPlotType = 0;
  model.YZoomMode = true;
  model.ReInitUndo();
  // 500 pixels for 0.5 s make 1 ms a pixel, which the drag positions below rely on.
  model.ComputeGrid(500, 300);
  QString readout;
  ASSERT_TRUE(model.MouseDown(100, 10, &readout));
  const auto step = model.DragStep(50, 10, nullptr);
  ASSERT_TRUE(step);
  EXPECT_EQ(*step, QStringLiteral("x0=0.05s; x1=0.1s"));
  EXPECT_TRUE(model.MouseUp());
  EXPECT_NEAR(CalcPlotRangeTime[0].XMin, 0.05, 1e-12);
  EXPECT_NEAR(CalcPlotRangeTime[0].XMax, 0.1, 1e-12);
  EXPECT_EQ(model.UndoTime.Top(), 1);
  // A click where it started changes nothing.
  ASSERT_TRUE(model.MouseDown(100, 10, nullptr));
  EXPECT_FALSE(model.MouseUp());

  // Magnitude shifted +3: a selection between the shown -10 and 10 gives -10..10, no shift.
  model.ucPlotType = 1;
  model.ShiftMagnDb = 3;
  model.ComputeGrid(500, 300);
  // MagnToPlotY takes stored values, so with a shift of 3 the shown 10 is asked for as 13 and the
  // shown -10 as -7.
  const double rowOf10 = model.MagnToPlotY(13), rowOfMinus10 = model.MagnToPlotY(-7);
  ASSERT_TRUE(model.MouseDown(0, rowOfMinus10, nullptr));
  model.DragStep(0, rowOf10, nullptr);
  EXPECT_TRUE(model.MouseUp());
  // The selection stores the numbers as they were shown, so the shift must go to 0 or it would be
  // applied twice.
  EXPECT_NEAR(CalcPlotRangeMagn[0].YMin, -10, 1e-9);
  EXPECT_NEAR(CalcPlotRangeMagn[0].YMax, 10, 1e-9);
  EXPECT_EQ(model.ShiftMagnDb, 0);
  // A zero-height selection still clears the shift, and says so: the plot must redraw.
  model.ShiftMagnDb = 2;
  ASSERT_TRUE(model.MouseDown(0, 40, nullptr));
  EXPECT_TRUE(model.MouseUp());
  EXPECT_EQ(model.ShiftMagnDb, 0);

  // Shift drag of 50 px down on 300 px showing -15..15: about -5 dB, shown -10..20.
  CalcPlotRangeMagn[0].YMin = -15;
  CalcPlotRangeMagn[0].YMax = 15;
  model.YZoomMode = false;
  model.YShiftMode = true;
  const int top = model.UndoMagn.Top();
  ASSERT_TRUE(model.MouseDown(0, 100, nullptr));
  QString last;
  // 30 dB on 300 px is 0.1 dB a pixel, so each 10 px move adds -1 dB. The text names the last move
  // only, while ShiftMagnDb sums all five to -5.
  for (int y = 110; y <= 150; y += 10) last = *model.DragStep(0, y, nullptr);
  model.MouseUp();
  EXPECT_NEAR(model.ShiftMagnDb, -5, 1e-9);
  EXPECT_EQ(last, QStringLiteral("-1dB"));
  EXPECT_EQ(model.AxisLimitTexts(), (std::pair<QString, QString>{"-10", "20"}));
  EXPECT_EQ(model.UndoMagn.Top(), top);  // a shift records nothing
}

TEST_F(PlotFixture, HoverReadoutTexts) {
  model.ucPlotType = 0;
  model.ShiftTimeMs = 20;
  model.ComputeGrid(500, 300);
  // Pixel 0 stands for 0 ms, and the shift of 20 ms is taken off the readout as it is off the
  // labels.
  EXPECT_EQ(*model.HoverText(0, 0), QStringLiteral("y:0dB; x:-20ms"));
  model.ucPlotType = 2;
  model.ComputeGrid(500, 300);
  // Row 150 is the middle of 300 px running from +180 to -180, hence 0, and the left edge is 10
  // Hz.
  EXPECT_EQ(*model.HoverText(0, 150), QStringLiteral("y:0'; x:10Hz"));
  model.MouseDragging = true;
  // During a drag there is no hover text, so callers must test the result before dereferencing it.
  EXPECT_FALSE(model.HoverText(0, 150));
}
