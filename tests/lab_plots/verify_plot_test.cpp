// The verify plot on the offscreen platform: set-up, tables and selector round trip,
// painting of the three families, ranges, boxes, tool tips, mouse and pictures.

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <limits>

#include "fixture.h"
#include "widget_support.h"
#include "lab/files/listen_read.h"
#include "lab/plots/number_text.h"
#include "lab/plots/verify_tables.h"
#include "lab/plots_windows/plot_verify.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "ui/language/state.h"
#include "verify_synthetic.h"

using namespace lab;
using namespace lab::plots;
using lab::plots::windows::UCPlotVerify;

namespace {

class VerifyPlot : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    LanguageIndex = 0;
    PlotViewCaptions = {"IR TIME", "MAGNITUDE", "PHASE", "PHASE UNWRAPPED", "GROUP DELAY", "-"};
    synthetic::VerifyStartRanges();
    plot = std::make_unique<UCPlotVerify>();
    plot->setUcPlotIdx(0);
    plot->InitCurve(2, 5, 5, 5, 5);
    plot->InitPlot(0, 1, true);
    plot->resize(1084, 341);
    plot->show();
  }
  void TearDown() override {
    plot.reset();
    PlotFixture::TearDown();
  }
  // What the lab does after a verify run: drawing off, every curve, drawing on, undo start.
  void RegisterAll() {
    plot->setUcPlotEnabled(false);
    for (int v : {0, 1, 2, 4, 3})
      for (int t = 0; t <= (v == 0 ? 2 : 5); ++t) plot->AddCurve_Verify(std::int16_t(t), std::int16_t(v));
    plot->setUcPlotEnabled(true);
    plot->ReInitUndo();
  }
  QRgb At(int x, int y) const { return plot->Pic->Surface.Kept().pixel(x, y); }
  // The colour somewhere in rows y-1..y+1 of column x.
  bool Near(int x, int y, Rgb colour) const {
    const QRgb want = RgbToQRgb(colour) | 0xFF000000u;
    for (int r = y - 1; r <= y + 1; ++r)
      if (r >= 0 && r < plot->Pic->height() && At(x, r) == want) return true;
    return false;
  }
  int MagnRow(double db) const { return int(std::lround((1 - (db + 15) / 30.0) * plot->Pic->height())); }
  void Move(double x, double y, Qt::MouseButtons b) { widget_support::MoveOn(plot->Pic, x, y, b); }
  void Press(double x, double y) { widget_support::PressOn(plot->Pic, x, y); }
  void Release(double x, double y) { widget_support::ReleaseOn(plot->Pic, x, y); }
  // Flat magnitude traces: trace t at 9 - 3t dB; the after family only from log10 f = 2.5 on.
  void FlatMagnitudes() {
    ListenIrCutFreqLog = ListenAeqFreqLog = {1, 4.3424226808};
    VerifyFreqLog = {2.5, 4.3424226808};
    ResultArray* ys[6] = {&ListenIrCutMagn, &VerifyIrCutMagn, &ListenIrCutSmoothMagn,
                          &VerifyIrCutSmoothMagn, &ListenIrCutEqMagn, &ListenIrCutSmoothEqMagn};
    for (int t = 0; t < 6; ++t) *ys[t] = {9.0 - 3 * t, 9.0 - 3 * t};
  }
  std::unique_ptr<UCPlotVerify> plot;
};

using widget_support::GalleryDir;

}  // namespace

TEST_F(VerifyPlot, StartsInIndexOrderAllShownAndDrawsTheGridAlone) {
  for (int v = 0; v < 5; ++v) {
    const auto& table = plot->TraceTables[std::size_t(v)];
    ASSERT_EQ(int(table.size()), v == 0 ? 3 : 6);
    for (std::size_t t = 0; t < table.size(); ++t) {
      EXPECT_EQ(table[t].Shown, -1);
      EXPECT_EQ(plot->TraceOrder[std::size_t(v)][t], std::int16_t(t));
      EXPECT_EQ(table[t].Name, VerifyTraceNames[std::size_t(v)][int(t)]);
      EXPECT_FALSE(plot->CurveTables[std::size_t(v)][t].Added);
    }
  }
  synthetic::FillVerify(2001, 4800);
  plot->RedrawPlot();
  // Before a verify run only grid lines and black.
  const QImage& img = plot->Pic->Surface.Kept();
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 7) {
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(c == 0 || c == 0x404040) << x << "," << y;
    }
  EXPECT_TRUE(plot->UCSelTraceVerify1->isVisible());
  EXPECT_EQ(plot->UCSelTraceVerify1->x() + plot->UCSelTraceVerify1->width(), plot->Pic->width() - 2);
  EXPECT_EQ(plot->UCSelTraceVerify1->y(), 2);
  EXPECT_EQ(plot->LabelX[0]->width(), 68);
  // The plot's own names reach the core's state.
  plot->setUcPlotType(1);
  EXPECT_EQ(plot->PicHeight, plot->Pic->height());
  EXPECT_DOUBLE_EQ(plot->PlotYZero, plot->Pic->height() / 2.0);
  EXPECT_NEAR(plot->XLogMin, 1, 1e-12);
  EXPECT_NEAR(plot->XLogSpan, 3.3424226808, 1e-10);

  // A new instance, and one set up disabled.
  UCPlotVerify fresh;
  EXPECT_EQ(fresh.Model.ucPlotType, 1);
  EXPECT_EQ(fresh.Model.ucPlotIdx, 0);
  EXPECT_FALSE(fresh.Model.ucPlotEnabled);
  fresh.InitCurve(2, 5, 5, 5, 5);
  fresh.InitPlot(1, 0, false);
  fresh.show();
  EXPECT_FALSE(fresh.UCSelTraceVerify1->isVisible());
  EXPECT_EQ(VerifySelectorPlotIndex, 1);  // the set-up handed its traces over
  fresh.FlagPlotCurve(true);
  fresh.RefreshPlotTracke();
  EXPECT_FALSE(fresh.UCSelTraceVerify1->isVisible());
}

TEST_F(VerifyPlot, TopTraceWideInFullColourTheOthersDimmedEachOnItsOwnAxis) {
  FlatMagnitudes();
  RegisterAll();
  const auto& c = VerifyTraceColorsMagn;
  const int left = 60, right = plot->Pic->width() - 200;  // left of log10 f 2.5 and right of it
  EXPECT_TRUE(Near(right, MagnRow(9), c[0]));
  EXPECT_TRUE(Near(right, MagnRow(9) + 1, c[0]) && Near(right, MagnRow(9) - 1, c[0]));  // two pixels
  for (int t = 1; t < 6; ++t) EXPECT_TRUE(Near(right, MagnRow(9 - 3 * t), DimColor(c[std::size_t(t)]))) << t;
  // The after traces (1, 3) start at 316 Hz; the others at 10 Hz.
  EXPECT_FALSE(Near(left, MagnRow(6), DimColor(c[1])));
  EXPECT_FALSE(Near(left, MagnRow(0), DimColor(c[3])));
  EXPECT_TRUE(Near(left, MagnRow(3), DimColor(c[2])));
  EXPECT_TRUE(Near(left, MagnRow(-3), DimColor(c[4])));

  // "IR-CS After" to the top: painted last in full colour, "IR-C Before" dimmed.
  plot->UCSelTraceVerify1->ClickName(3);
  EXPECT_EQ(plot->TraceOrder[1], (std::vector<std::int16_t>{1, 2, 3, 0, 4, 5}));
  EXPECT_TRUE(Near(right, MagnRow(0), c[3]));
  EXPECT_TRUE(Near(right, MagnRow(9), DimColor(c[0])));
  // Hidden in the magnitude view only; its order stays.
  plot->UCSelTraceVerify1->ClickCheck(3);
  EXPECT_FALSE(Near(right, MagnRow(0), c[3]));
  EXPECT_EQ(plot->TraceTables[1][3].Shown, 0);
  plot->setUcPlotType(2);
  EXPECT_EQ(plot->TraceTables[2][3].Shown, -1);
  EXPECT_EQ(plot->UCSelTraceVerify1->SelRowOrder, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5}));
  plot->setUcPlotType(1);  // back: the magnitude list as it was left
  EXPECT_EQ(plot->UCSelTraceVerify1->SelRowOrder, (std::vector<std::int16_t>{1, 2, 3, 0, 4, 5}));
  EXPECT_EQ(plot->UCSelTraceVerify1->SelTop, 3);

  // Disabling hides the selector and keeps the picture; enabling redraws and shows it.
  const QImage kept = plot->Pic->Surface.Kept().copy();
  plot->setUcPlotEnabled(false);
  EXPECT_FALSE(plot->UCSelTraceVerify1->isVisible());
  EXPECT_EQ(plot->Pic->Surface.Kept(), kept);
  plot->setUcPlotEnabled(true);
  EXPECT_TRUE(plot->UCSelTraceVerify1->isVisible());

  // A colour change keeps flags and order.
  TraceColorTarget = 0x3366CC;
  ApplyTraceColors();
  plot->RefreshColorCurve();
  EXPECT_EQ(plot->CurveTables[1][3].Color, 0x3366CC);
  EXPECT_EQ(plot->TraceTables[1][3].ColorText, QStringLiteral("3368652"));
  EXPECT_EQ(plot->TraceTables[1][3].Shown, 0);
  EXPECT_EQ(plot->TraceOrder[1], (std::vector<std::int16_t>{1, 2, 3, 0, 4, 5}));
}

TEST_F(VerifyPlot, AddCurveRedrawsOnlyItsOwnView) {
  plot->setUcPlotType(1);
  const int before = plot->Pic->Refreshes;
  plot->AddCurve_Verify(0, 3);
  EXPECT_EQ(plot->Pic->Refreshes, before);
  EXPECT_TRUE(plot->CurveTables[3][0].Added);
  plot->AddCurve_Verify(2, 1);
  EXPECT_EQ(plot->Pic->Refreshes, before + 1);
  plot->AddCurve_Verify(6, 1);  // not a trace of the view
  plot->AddCurve_Verify(0, 5);
  EXPECT_EQ(plot->Pic->Refreshes, before + 1);
}

TEST_F(VerifyPlot, MismatchedAndShortArraysDrawWhatPairs) {
  synthetic::FillVerify(2001, 4800);
  VerifyIrCutDb.resize(10);  // the after IR's Y is shorter than its time axis
  ListenIrCutEqTime = {0.0};   // one point: nothing to draw
  RegisterAll();
  plot->setUcPlotType(0);
  EXPECT_TRUE(plot->Model.ucPlotEnabled);
}

TEST_F(VerifyPlot, ZoomAllToOriginalAndHistory) {
  struct Case {
    int view;
    double lo, hi;
  };
  // Placeholders only (one 0 element per array) after a cleared page.
  for (ResultArray* a : {&ListenIrCutMagn, &VerifyIrCutMagn, &ListenIrCutSmoothMagn, &VerifyIrCutSmoothMagn,
                         &ListenIrCutEqMagn, &ListenIrCutSmoothEqMagn, &ListenIrCutPhaseUnwrap,
                         &VerifyIrCutPhaseUnwrap, &ListenIrCutSmoothPhaseUnwrap, &VerifyIrCutSmoothPhaseUnwrap,
                         &ListenIrCutEqPhaseUnwrap, &ListenIrCutSmoothEqPhaseUnwrap, &ListenIrCutGroupDly,
                         &VerifyIrCutGroupDly, &ListenIrCutSmoothGroupDly, &VerifyIrCutSmoothGroupDly,
                         &ListenIrCutEqGroupDly, &ListenIrCutSmoothEqGroupDly})
    *a = {0.0};
  VerifyIrCutMagn = {0.0, std::numeric_limits<double>::infinity()};  // skipped
  VerifyTimeMin = -0.03;
  VerifyTimeMax = 0.25;
  const Case cases[] = {{1, -1, 1}, {3, -180, 180}, {4, -10, 10}, {0, -0.03, 0.25}};
  for (const Case& c : cases) {
    plot->setUcPlotType(std::int16_t(c.view));
    plot->PressZoomX(1);  // something to undo
    plot->Model.ShiftMagnDb = plot->Model.ShiftUnwrapDeg = plot->Model.ShiftGroupDlyMs = plot->Model.ShiftTimeMs = 2;
    plot->PressAdapt();
    const PlotRange& r = c.view == 0 ? VerifyPlotRangeTime[0] : c.view == 1 ? VerifyPlotRangeMagn[0]
                         : c.view == 3 ? VerifyPlotRangeUnwrap[0] : VerifyPlotRangeGroupDly[0];
    SCOPED_TRACE(c.view);
    EXPECT_EQ(c.view == 0 ? r.XMin : r.YMin, c.lo);
    EXPECT_EQ(c.view == 0 ? r.XMax : r.YMax, c.hi);
    EXPECT_EQ(c.view == 0 ? plot->ShiftTime : c.view == 1 ? plot->ShiftMagn : c.view == 3 ? plot->ShiftUnwrap
                                                                                          : plot->ShiftGroupDly,
              0);
    plot->PressUndoRedo(0);  // the fit restarted the history
    EXPECT_EQ(c.view == 0 ? r.XMin : r.YMin, c.lo);
  }
  // To original: -15..15 dB and the records' originals.
  VerifyPlotRangeUnwrap[0].YMinOriginal = -540;
  VerifyPlotRangeUnwrap[0].YMaxOriginal = 360;
  plot->setUcPlotType(1);
  plot->ClickToOriginal();
  EXPECT_EQ(VerifyPlotRangeMagn[0].YMin, -15);
  EXPECT_EQ(VerifyPlotRangeMagn[0].YMax, 15);
  EXPECT_EQ(plot->Text1[0]->text(), QStringLiteral("-15"));
  plot->setUcPlotType(3);
  plot->ClickToOriginal();
  EXPECT_EQ(VerifyPlotRangeUnwrap[0].YMin, -540);
  EXPECT_EQ(VerifyPlotRangeUnwrap[0].YMax, 360);
}

TEST_F(VerifyPlot, TimeZoomOutHasNoLimitButStaysFinite) {
  plot->setUcPlotType(0);
  plot->ReInitUndo();
  int accepted = 0;
  for (int i = 0; i < 10; ++i) {
    const double before = VerifyPlotRangeTime[0].XMin;
    plot->PressZoomX(1);
    if (VerifyPlotRangeTime[0].XMin != before) ++accepted;
  }
  EXPECT_EQ(accepted, 10);  // span 0.0001953125 s
  plot->PressZoomX(1);
  EXPECT_DOUBLE_EQ(VerifyPlotRangeTime[0].XMax - VerifyPlotRangeTime[0].XMin, 0.0001953125);
  for (int i = 0; i < 1100; ++i) plot->PressZoomX(0);
  EXPECT_TRUE(std::isfinite(VerifyPlotRangeTime[0].XMin));
  EXPECT_TRUE(std::isfinite(VerifyPlotRangeTime[0].XMax));
  EXPECT_GT(VerifyPlotRangeTime[0].XMax, 1e300);  // far beyond the measurement plot's 10 s
  // The grid of that span places nothing at NaN: a label's place becomes a widget's position.
  const lab::plots::GridModel g = plot->Model.ComputeGrid(1000, 600);
  for (const double x : g.Cols) EXPECT_TRUE(std::isfinite(x));
  for (const auto& l : g.X) EXPECT_TRUE(!l.Visible || std::isfinite(l.Pos)) << l.Text.toStdString();
  plot->RedrawPlot();  // a huge span still draws
}

TEST_F(VerifyPlot, AxisBoxesCommitWithTheStoredLimitAndTheFixedWarning) {
  struct Case {
    int view, box;
    double shift;
    const char* typed;
    double lo, hi;  // the record afterwards (view 0 in seconds)
  };
  const Case cases[] = {
      {1, 1, 0, "-600", -15, -14},           // gap from the stored limit, then the bounds
      {1, 0, 0, "600", 14, 15},
      {1, 1, 0, "1000", -15, 500},
      {1, 1, 5, "-18", -15, -14},            // the shifted text of box 0 is not what stays
      {0, 1, 0, "123.456", -0.1, 0.12346},   // stored as typed, not in 10 ms steps
      {0, 0, 0, "-5000", -2, 0.1},
      {4, 1, 0, "12.34", -180, 12.3},
      {3, 0, 0, "-20000", -10000, 180},
  };
  for (const Case& c : cases) {
    synthetic::VerifyStartRanges();
    plot->setUcPlotType(std::int16_t(c.view));
    plot->ReInitUndo();
    plot->Model.ShiftMagnDb = c.shift;
    plot->Text1[std::size_t(c.box)]->setText(QString::fromLatin1(c.typed));
    plot->EnterLimitBox(c.box);
    const PlotRange& r = c.view == 0 ? VerifyPlotRangeTime[0] : c.view == 1 ? VerifyPlotRangeMagn[0]
                         : c.view == 3 ? VerifyPlotRangeUnwrap[0] : VerifyPlotRangeGroupDly[0];
    SCOPED_TRACE(testing::Message() << "view " << c.view << " box " << c.box << " " << c.typed);
    EXPECT_NEAR(c.view == 0 ? r.XMin : r.YMin, c.lo, 1e-12);
    EXPECT_NEAR(c.view == 0 ? r.XMax : r.YMax, c.hi, 1e-12);
    EXPECT_EQ(plot->Model.ShiftMagnDb, 0);
  }
  EXPECT_TRUE(gui_.Boxes().empty());

  // An upper limit that cannot stay above the stored lower one within its bounds: the
  // warning, and nothing changes.
  synthetic::VerifyStartRanges();
  plot->setUcPlotType(1);
  VerifyPlotRangeMagn[0].YMin = 500;  // after a zoom out and a shift, say
  VerifyPlotRangeMagn[0].YMax = 900;
  plot->ReInitUndo();
  plot->Text1[1]->setText(QStringLiteral("600"));
  plot->EnterLimitBox(1);
  EXPECT_EQ(VerifyPlotRangeMagn[0].YMax, 900);
  EXPECT_EQ(plot->UndoStackMagn.Top(), 0);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  gui_.Reset();

  // While the lab fills its boxes every key goes in unfiltered, a letter too.
  lab::UpdatingControls = true;
  plot->Text1[0]->setText(QString());
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(plot->Text1[0], &letter);
  EXPECT_EQ(plot->Text1[0]->text(), QStringLiteral("a"));
  lab::UpdatingControls = false;
  EXPECT_TRUE(gui_.Boxes().empty());

  // Refused keys (a letter, copy, cut, paste, undo, Escape) and an empty box: the fixed
  // message without an icon, both boxes reloaded.
  synthetic::VerifyStartRanges();
  plot->setUcPlotType(1);
  plot->ReInitUndo();
  plot->Text1[0]->setFocus();
  for (int code : {int('a'), 3, 24, 22, 26, 27}) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(code)));
    QApplication::sendEvent(plot->Text1[0], &k);
  }
  plot->Text1[1]->setText(QString());
  plot->EnterLimitBox(1);
  ASSERT_EQ(gui_.Boxes().size(), 7u);
  for (const auto& b : gui_.Boxes()) {
    EXPECT_EQ(b.text, QStringLiteral(" Wrong value"));
    EXPECT_EQ(b.title, QStringLiteral("PLOT"));
    EXPECT_EQ(b.icon, gui::Icon::None);
  }
  EXPECT_EQ(plot->Text1[0]->text(), QStringLiteral("-15"));
  EXPECT_EQ(plot->Text1[1]->text(), QStringLiteral("15"));
  EXPECT_EQ(plot->UndoStackMagn.Top(), 0);

  // A comma locale: "." types ",", and the boxes show commas.
  ::DecimalComma = true;
  plot->Text1[0]->setText(QString());
  QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  QApplication::sendEvent(plot->Text1[0], &dot);
  EXPECT_EQ(plot->Text1[0]->text(), QStringLiteral(","));
  ::DecimalComma = false;
}

TEST_F(VerifyPlot, ToolTipsPerViewAndLanguage) {
  struct Row {
    int view, lang;
    const char *log, *toOriginal, *zoomIn, *boxMin, *boxMax;
  };
  const Row rows[] = {
      {0, 0, "Y Log", "X to original", "X Zoom In", "X Min [ms]", "X Max [ms]"},
      {0, 1, "Y Log", "X 到原始", "缩放 X +", "最小 X [ms]", "最大 X [ms]"},
      {1, 0, "X Log", "Y to original", "Y Zoom In", "Y Min [dB]", "Y Max [dB]"},
      {1, 2, "X Log", "T 到原始", "缩放 Y +", "最小 Y [dB]", "最大 Y [dB]"},
      {3, 0, "X Log", "Y to original", "Y Zoom In", "Y Min [Deg]", "Y Max [Deg]"},
      {3, 1, "X Log", "T 到原始", "缩放 Y +", "最小 Y [Deg]", "最大 Y [Deg]"},
      {4, 0, "X Log", "Y to original", "Y Zoom In", "Y Min [ms]", "Y Max [ms]"},
      {4, 1, "X Log", "T 到原始", "缩放 Y +", "最小 Y [ms]", "最大 Y [ms]"},
  };
  for (const Row& r : rows) {
    LanguageIndex = std::int16_t(r.lang);
    plot->setUcPlotType(std::int16_t(r.view));
    SCOPED_TRACE(testing::Message() << "view " << r.view << " language " << r.lang);
    EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), QString::fromUtf8(r.log));
    EXPECT_EQ(plot->ImageLinLog[1]->toolTip(), QString::fromUtf8(r.log).left(2) + QStringLiteral("Lin"));
    EXPECT_EQ(plot->ImageToOriginal->toolTip(), QString::fromUtf8(r.toOriginal));
    EXPECT_EQ(plot->ImageZoomX[1]->toolTip(), QString::fromUtf8(r.zoomIn));
    EXPECT_EQ(plot->Text1[0]->toolTip(), QString::fromUtf8(r.boxMin));
    EXPECT_EQ(plot->Text1[1]->toolTip(), QString::fromUtf8(r.boxMax));
    EXPECT_TRUE(plot->ImageToOriginal->isEnabled());
    EXPECT_EQ(plot->LabelPlotType->toolTip(), QStringLiteral("Select Plot type"));
  }
  // The phase view after the magnitude view: tools disabled, their tips kept, boxes hidden.
  LanguageIndex = 0;
  plot->setUcPlotType(1);
  plot->setUcPlotType(2);
  EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), QStringLiteral("X Log"));
  EXPECT_EQ(plot->ImageZoomX[1]->toolTip(), QStringLiteral("Y Zoom In"));
  EXPECT_FALSE(plot->ImageZoomX[1]->isEnabled());
  EXPECT_FALSE(plot->Text1[0]->isVisible());
}

TEST_F(VerifyPlot, LayoutLinLogAndTheViewMenuPicks) {
  plot->resize(400, 100);
  const QSize small = plot->Pic->size();
  plot->resize(822, 154);
  EXPECT_EQ(plot->Pic->size(), small);
  EXPECT_EQ(small.width() % 2, 0);
  EXPECT_EQ(small.height() % 2, 0);

  plot->setUcPlotType(1);
  plot->ClickLinLog(1);
  EXPECT_EQ(plot->LinScaleByView[1], 1);
  for (int v : {0, 2, 3, 4}) EXPECT_EQ(plot->LinScaleByView[std::size_t(v)], 0) << v;

  const int before = plot->Pic->Refreshes;
  plot->MenuPlotType(1);  // the current view: nothing
  EXPECT_EQ(plot->Pic->Refreshes, before);
  plot->MenuPlotType(4);
  EXPECT_EQ(plot->Model.ucPlotType, 4);
  EXPECT_EQ(plot->LabelPlotTypeFix->text(), QStringLiteral("GROUP DELAY"));
}

TEST_F(VerifyPlot, AreaZoomOnEveryRangeView) {
  synthetic::FillVerify(2001, 4800);
  RegisterAll();
  const double H = plot->Pic->height(), W = plot->Pic->width();
  struct Case {
    int view;
    double from, to;  // pixels along the view's axis
  };
  const Case cases[] = {{0, W * 0.25, W * 0.75}, {1, H * 0.25, H * 0.5}, {3, H * 0.5, H * 0.25}, {4, H * 0.1, H * 0.9}};
  for (const Case& c : cases) {
    plot->setUcPlotType(std::int16_t(c.view));
    if (!plot->YZoomMode) plot->ClickZoomTool();
    const PlotRange before = c.view == 0 ? VerifyPlotRangeTime[0] : c.view == 1 ? VerifyPlotRangeMagn[0]
                             : c.view == 3 ? VerifyPlotRangeUnwrap[0] : VerifyPlotRangeGroupDly[0];
    const bool x = c.view == 0;
    const int steps = plot->DragSteps;
    Press(x ? c.from : 100, x ? 100 : c.from);
    Move(x ? c.to : 100, x ? 100 : c.to, Qt::LeftButton);
    // The release applies only the moves a drag step took (the press shows a read-out too).
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > steps; }, 2000));
    ASSERT_TRUE(plot->LabelShowAxis->text().contains(QStringLiteral("1=")));
    Release(x ? c.to : 100, x ? 100 : c.to);
    const PlotRange& r = c.view == 0 ? VerifyPlotRangeTime[0] : c.view == 1 ? VerifyPlotRangeMagn[0]
                         : c.view == 3 ? VerifyPlotRangeUnwrap[0] : VerifyPlotRangeGroupDly[0];
    SCOPED_TRACE(c.view);
    if (x) {
      const double span = before.XMax - before.XMin;
      EXPECT_NEAR(r.XMin, before.XMin + span * 0.25, span * 0.01);
      EXPECT_NEAR(r.XMax, before.XMin + span * 0.75, span * 0.01);
    } else {
      const double span = before.YMax - before.YMin;
      const double a = before.YMax - span * std::min(c.from, c.to) / H, b = before.YMax - span * std::max(c.from, c.to) / H;
      EXPECT_NEAR(r.YMax, a, span * 0.01);
      EXPECT_NEAR(r.YMin, b, span * 0.01);
    }
    EXPECT_FALSE(plot->LineAreaSelect[0]->isVisible());
    EXPECT_FALSE(plot->LabelShowAxis->isVisible());
  }
}

TEST_F(VerifyPlot, ShiftDragBurstsReleaseBeforeTheTickAndAModalBox) {
  synthetic::FillVerify(2001, 4800);
  RegisterAll();
  plot->setUcPlotType(4);
  plot->ClickShiftTool();
  Press(100, 100);
  for (int i = 1; i <= 20; ++i) Move(100, 100 - i, Qt::LeftButton);  // a burst: one step at its end
  ASSERT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 0; }, 2000));
  QTest::qWait(30);
  EXPECT_EQ(plot->DragSteps, 1);
  EXPECT_NEAR(plot->ShiftGroupDly, 20 * 20.0 / plot->Pic->height(), 0.05);  // upwards raises
  EXPECT_TRUE(plot->LabelShowAxis->text().endsWith(QStringLiteral("ms")));
  // The boxes show the range less the shift.
  EXPECT_EQ(plot->Text1[1]->text(), NumberText(RoundHalfEven(10, 1) - plot->ShiftGroupDly, 1));
  Release(100, 80);
  EXPECT_FALSE(plot->LabelShowAxis->isVisible());

  // A release before the tick: no step.
  const int steps = plot->DragSteps;
  Press(100, 100);
  Move(100, 140, Qt::LeftButton);
  Release(100, 140);
  QTest::qWait(25);
  EXPECT_EQ(plot->DragSteps, steps);
  // A modal box takes the release: the blocked window ends the drag.
  Press(100, 100);
  EXPECT_TRUE(plot->AreaDragActive);
  QEvent blocked(QEvent::WindowBlocked);
  QApplication::sendEvent(plot->Pic, &blocked);
  EXPECT_FALSE(plot->AreaDragActive);
  // A press on the phase view starts nothing.
  plot->setUcPlotType(2);
  Press(100, 100);
  EXPECT_FALSE(plot->AreaDragActive);
  Release(100, 100);
}

TEST_F(VerifyPlot, PicturesOfEveryViewFamilySelectionAndLanguage) {
  synthetic::FillVerify(4001, 9600);
  RegisterAll();
  plot->resize(1200, 420);
  const QString dir = GalleryDir();
  const char* names[5] = {"time", "magnitude", "phase", "unwrap", "groupdelay"};
  for (int v = 0; v < 5; ++v) {
    plot->setUcPlotType(std::int16_t(v));
    plot->Model.HoverText(300, 120);
    EXPECT_TRUE(plot->grab().save(dir + QStringLiteral("/verify_%1.png").arg(QLatin1String(names[v]))));
  }
  // View 0 linear, "IR-C After" on top, read-out shown.
  plot->setUcPlotType(0);
  plot->ClickLinLog(1);
  plot->UCSelTraceVerify1->ClickName(1);
  Move(500, 150, Qt::NoButton);
  EXPECT_TRUE(plot->LabelShowAxis->isVisible());
  EXPECT_TRUE(plot->grab().save(dir + QStringLiteral("/verify_time_linear_readout.png")));
  // Magnitude, selector folded, an area selection under way, Chinese tips.
  LanguageIndex = 1;
  plot->setUcPlotType(1);
  plot->UCSelTraceVerify1->ToggleSelectorSize();
  plot->ClickZoomTool();
  Press(100, 80);
  Move(100, 200, Qt::LeftButton);
  QTest::qWait(30);
  EXPECT_TRUE(plot->LineAreaSelect[0]->isVisible());
  EXPECT_TRUE(plot->grab().save(dir + QStringLiteral("/verify_magnitude_folded_selection_cn.png")));
  Release(100, 200);
}
