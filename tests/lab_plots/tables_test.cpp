// Start-up tables, trace tables and order, and the shared routines.

#include "fixture.h"
#include "lab/shell/plot_tables.h"
#include "platform/numeric/q_table.h"

using namespace lab;
using namespace lab::plots;

TEST_F(PlotFixture, LookupsOfTheStartUpTables) {
  EXPECT_EQ(IirQTable[21], 1.3);
  EXPECT_EQ(IirQTable[62], 14);
  EXPECT_EQ(CalcTraceNames[1][9], QStringLiteral("IR-CS Equalized"));
  EXPECT_EQ(CalcTraceColorsMagn[5], TraceColorAeq);
  EXPECT_EQ(VerifyTraceColorsMagn[1], TraceColorAeq);
  EXPECT_EQ(ListenTraceColorsMagn[3], TraceColorAeq);
  EXPECT_EQ(TraceLongName("IR-S"), QString());
  EXPECT_EQ(TraceLongName("IR-CS"), QStringLiteral("IR Cut Smooth"));
  EXPECT_EQ(DimColor(0x0000FF), 0x0000CC);
  EXPECT_EQ(RgbToQRgb(0x1CA0FA), qRgb(0xFA, 0xA0, 0x1C));
  MagnTraceMax.fill(-30);
  MagnTraceMin.fill(30);
  const MagnMinMax none = GetMagnMinMax();
  EXPECT_EQ(none.Max, -20);
  EXPECT_EQ(none.Min, 20);
  MagnTraceMax[3] = 23.4;
  EXPECT_EQ(GetMagnMinMax().Max, 23.4);
  // ApplyTraceColors reaches every family that installed its recolouring.
  int calls = 0;
  RecolourHooks.RefreshCalcPlots = [&] { ++calls; };
  RecolourHooks.RefreshVerifyPlots = [&] { ++calls; };
  TraceColorAeq = 0x123456;
  ApplyTraceColors();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(CalcTraceColorsMagn[5], 0x123456);
  RecolourHooks = {};
}

TEST_F(PlotFixture, TraceTablesOrderAndBounds) {
  EXPECT_EQ(model.TraceTable[0].size(), 5u);
  EXPECT_EQ(model.TraceTable[1].size(), 10u);
  EXPECT_EQ(model.TraceTable[4].size(), 7u);
  model.ucPlotType = 0;
  QStringList top;
  for (int p = 0; p <= 4; ++p) top << model.TraceTable[0][std::size_t(model.TraceAtPosition(p))].Name;
  EXPECT_EQ(top, (QStringList{"IR-C Win", "IR-C Equalized", "IR-C", "IR", "ZOV"}));
  EXPECT_EQ(model.TraceAtPosition(99), 0);
  model.ucPlotType = 1;
  EXPECT_EQ(model.TraceTable[1][2].Shown, 0);
  EXPECT_EQ(model.TraceOrder[1][2], 9);
  // Registration outside the tables changes nothing.
  EXPECT_FALSE(model.AddCurve(10, 1, 0xFF));
  EXPECT_FALSE(model.AddCurve(0, 5, 0xFF));
  EXPECT_FALSE(model.AddCurve(-1, 0, 0xFF));
  bool redraw = true;
  EXPECT_TRUE(model.AddCurve(3, 0, 0xFF, &redraw));
  EXPECT_FALSE(redraw);  // not the current view
  // Colours refresh within each view's table even when a view has fewer traces.
  PlotModel small;
  small.InitCurve({2, 3, 1, 1, 1}, std::nullopt);
  small.RefreshColors();
  EXPECT_EQ(small.CurveSlots[1].size(), 4u);
  // The selector exchange is sized to the view.
  model.LoadTraceSelectorTables();
  EXPECT_EQ(SelTraceRecords.size(), 10u);
  EXPECT_EQ(SelTopTrace, 9);
}
