// The calculation plot on the offscreen platform: pixels of the grid and the curves, the
// mouse paths through real events, the selector, the toolbar and the pictures.

#include <QApplication>
#include <chrono>
#include <thread>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <tuple>

#include "fixture.h"
#include "widget_support.h"
#include "lab/plots/number_text.h"
#include "lab/plots/layout_files.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/hooks.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "synthetic.h"
#include "ui/language/state.h"

using namespace lab;
using namespace lab::plots;
using lab::plots::windows::UCPlotCalcolate;

namespace {

class PlotWidget : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    LanguageIndex = 0;
    ViewState = {};
    PlotViewCaptions = {"IR", "MAGNITUDE", "PHASE", "PHASE UNWRAPPED", "GROUP DELAY", "-"};
    plot = std::make_unique<UCPlotCalcolate>();
    plot->setUcPlotIdx(0);
    plot->InitCurve(4, 9, 6, 6, 6);
    plot->InitPlot(0, 1, true);
    plot->resize(1084, 341);
    plot->show();
  }
  void TearDown() override {
    plot.reset();
    PlotFixture::TearDown();
  }
  QRgb At(int x, int y) const { return plot->Pic->Surface.Kept().pixel(x, y); }
  void Move(double x, double y, Qt::MouseButtons b) { widget_support::MoveOn(plot->Pic, x, y, b); }
  void Press(double x, double y) { widget_support::PressOn(plot->Pic, x, y); }
  void Release(double x, double y) { widget_support::ReleaseOn(plot->Pic, x, y); }
  void RegisterAll() {
    for (int v = 0; v < 5; ++v)
      for (int t = 0; t <= plot->Model.TraceUpper[std::size_t(v)]; ++t)
        plot->AddCurve(std::int16_t(t), std::int16_t(v), CalcTraceColors(v)[std::size_t(t)]);
  }
  std::unique_ptr<UCPlotCalcolate> plot;
};

using widget_support::GalleryDir;

}  // namespace

TEST_F(PlotWidget, GridOnTheModelsRowsAndColumns) {
  const GridModel g = plot->Model.ComputeGrid(plot->Pic->width(), plot->Pic->height());
  plot->RedrawPlot();
  const QRgb grid = qRgb(64, 64, 64);
  for (double y : g.Rows) EXPECT_EQ(At(5, int(std::floor(y))), grid) << y;
  for (double x : g.Cols) {
    if (x >= 0 && x < plot->Pic->width()) {
      EXPECT_EQ(At(int(x), 3), grid) << x;
    }
  }
  EXPECT_EQ(At(plot->Pic->width() / 2 + 7, int(g.Rows[1]) + 5), qRgb(0, 0, 0));
  EXPECT_EQ(plot->LabelY[0]->text(), QStringLiteral("15"));
  EXPECT_EQ(plot->Pic->width() % 2, 0);
  EXPECT_EQ(plot->Pic->height() % 2, 0);
}

TEST_F(PlotWidget, TopTraceFullColourTwoPixelsOthersDimmedOne) {
  AeqFreqLog = {1, 4.5};
  AeqFreqLin = {10, 30000};
  TargetMagn = {5, 5};   // trace 4
  AeqMagn = {-5, -5};    // trace 5
  const int H = plot->Pic->height();
  for (auto& r : plot->Model.TraceTable[1]) r.Shown = 0;
  plot->Model.TraceTable[1][4].Shown = plot->Model.TraceTable[1][5].Shown = -1;
  plot->Model.TraceOrder[1] = {9, 8, 7, 6, 0, 1, 2, 3, 4, 5};  // trace 4 on top
  plot->AddCurve(4, 1, 0x00FF00);
  plot->AddCurve(5, 1, 0x0000FF);
  const int x = plot->Pic->width() / 3 + 3;
  const int rowTop = int(std::lround(plot->Model.MagnToPlotY(5)));
  const int rowOther = int(std::lround(plot->Model.MagnToPlotY(-5)));
  int topRows = 0, otherRows = 0;
  for (int y = 0; y < H; ++y) {
    if (At(x, y) == qRgb(0, 255, 0)) ++topRows;
    if (At(x, y) == RgbToQRgb(DimColor(0x0000FF))) ++otherRows;
  }
  EXPECT_EQ(topRows, 2);
  EXPECT_EQ(otherRows, 1);
  EXPECT_EQ(At(x, rowTop) == qRgb(0, 255, 0) || At(x, rowTop - 1) == qRgb(0, 255, 0), true);
  EXPECT_EQ(At(x, rowOther), RgbToQRgb(DimColor(0x0000FF)));
  // A trace whose view is not shown draws nothing until that view comes.
  EXPECT_TRUE(plot->Model.CurveSlots[1][4].Added);
}

TEST_F(PlotWidget, CorrectionCurveOnItsOwnScaleEvenWhenShifted) {
  AeqFreqLog = {1, 4.5};
  AeqFreqLin = {10, 30000};
  AeqCorrCurveMagn = {0.5, 0.5};
  ViewState.ShowCorrHandles[0] = 1;
  plot->Model.ShiftMagnDb = 5;
  plot->RedrawPlot();
  const int H = plot->Pic->height();
  const double row = 9.0 * H / 12 - 0.5 * H / 2;
  const int x = plot->Pic->width() / 2 + 3;
  const QRgb orange = qRgb(0xFA, 0xA0, 0x1C);
  EXPECT_TRUE(At(x, int(std::lround(row))) == orange || At(x, int(std::lround(row)) - 1) == orange);
  // The shift of the view stays in force for the read-out after the curve was painted.
  EXPECT_EQ(plot->Model.YOffset, 5);
  EXPECT_TRUE(plot->FrameScaleAEQ->isVisible());
}

TEST_F(PlotWidget, AreaZoomWithRealEvents) {
  plot->setUcPlotType(0);
  CalcPlotRangeTime[0].XMin = 0;
  CalcPlotRangeTime[0].XMax = 0.5;
  plot->ReInitUndo();
  plot->ClickZoomTool();
  const double W = plot->Pic->width();
  Press(W * 0.2, 20);
  Move(W * 0.1, 20, Qt::LeftButton);
  // The step runs on the drag timer; a loaded machine may take longer than its 10 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 0; }, 2000));
  EXPECT_TRUE(plot->LineAreaSelect[0]->isVisible());
  EXPECT_TRUE(plot->LabelShowAxis->text().startsWith("x0="));
  Release(W * 0.1, 20);
  EXPECT_FALSE(plot->LineAreaSelect[0]->isVisible());
  EXPECT_FALSE(plot->LabelShowAxis->isVisible());
  EXPECT_NEAR(CalcPlotRangeTime[0].XMin, 0.05, 0.002);
  EXPECT_NEAR(CalcPlotRangeTime[0].XMax, 0.1, 0.002);
  EXPECT_EQ(plot->Text1[0]->text(), NumberText(RoundHalfEven(CalcPlotRangeTime[0].XMin * 1000, 2), 2));
  plot->PressUndoRedo(0);
  plot->ReleaseUndoRedo();
  EXPECT_EQ(CalcPlotRangeTime[0].XMax, 0.5);
}

TEST_F(PlotWidget, ABurstOfMovesGivesOneStepAndTheTimerIsNotPostponed) {
  plot->ClickShiftTool();
  Press(100, 100);
  // Moves every millisecond for longer than the 10 ms tick, with no event loop between them:
  // a timer that each move restarted is not yet due when the loop runs next, one armed by
  // the first move is. Holds however slowly a loaded machine runs the loop itself.
  int moves = 0;
  Move(100, 100 + ++moves, Qt::LeftButton);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Move(100, 100 + ++moves, Qt::LeftButton);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(plot->DragSteps, 1);
  const int before = plot->DragSteps;
  for (int i = 0; i < 20; ++i) Move(100, 150 + i, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > before; }, 2000));
  // One step for the whole burst, and none after it with no move pending.
  QTest::qWait(30);
  EXPECT_EQ(plot->DragSteps, before + 1);
  EXPECT_NEAR(plot->Model.ShiftMagnDb, -(169 - 100) * 30.0 / plot->Pic->height(), 0.05);
  Release(100, 169);
}

TEST_F(PlotWidget, ReleaseBeforeTheTickAndAReleaseLostToAModalBox) {
  plot->ClickShiftTool();
  Press(100, 100);
  Move(100, 140, Qt::LeftButton);
  Release(100, 140);
  QTest::qWait(25);
  EXPECT_EQ(plot->DragSteps, 0);
  EXPECT_EQ(plot->Model.ShiftMagnDb, 0);
  // A modal box takes the release: the blocked window ends the drag.
  Press(100, 100);
  EXPECT_TRUE(plot->Model.MouseDragging);
  QEvent blocked(QEvent::WindowBlocked);
  QApplication::sendEvent(plot->Pic, &blocked);
  EXPECT_FALSE(plot->Model.MouseDragging);
  // A move with no button after a lost release ends the drag and reads out again.
  Press(100, 100);
  Move(120, 120, Qt::NoButton);
  EXPECT_FALSE(plot->Model.MouseDragging);
  EXPECT_TRUE(plot->LabelShowAxis->isVisible());
  EXPECT_TRUE(plot->LabelShowAxis->text().startsWith("y:"));
}

TEST_F(PlotWidget, SelectorMovesRowsAndTellsThePlot) {
  int saves = 0;
  lab::Hooks.SavePlotTraceLayouts = [&] { ++saves; };
  plot->setUcPlotType(0);
  auto* sel = plot->UCSelTrace1;
  EXPECT_EQ(sel->height(), int(1420 / 15.0 + 0.5));
  // Row at position 3 is trace 0 ("IR"): it goes to 0, the rows above move down by one.
  ASSERT_EQ(sel->SelRowOrder, (std::vector<std::int16_t>{3, 2, 0, 4, 1}));
  sel->ClickName(0);
  EXPECT_EQ(sel->SelRowOrder, (std::vector<std::int16_t>{0, 3, 1, 4, 2}));
  EXPECT_EQ(plot->Model.TraceOrder[0], sel->SelRowOrder);
  EXPECT_EQ(saves, 1);
  sel->ClickName(0);  // already on top: order unchanged, still told
  EXPECT_EQ(saves, 2);
  sel->ClickCheck(3);
  EXPECT_EQ(plot->Model.TraceTable[0][3].Shown, 0);
  EXPECT_EQ(sel->SelRowOrder, (std::vector<std::int16_t>{0, 3, 1, 4, 2}));
  plot->setUcPlotType(1);
  EXPECT_EQ(sel->height(), int(2300 / 15.0 + 0.5));
  EXPECT_FALSE(sel->Rows[2].frame->isVisibleTo(sel));
  sel->ToggleSelectorSize();
  EXPECT_EQ(sel->height(), 14);
  sel->ToggleSelectorSize();
  EXPECT_EQ(sel->height(), int(2300 / 15.0 + 0.5));
  EXPECT_TRUE(sel->Rows[0].area->toolTip() == QStringLiteral("IR"));
  lab::Hooks = {};
}

TEST_F(PlotWidget, ToolbarByViewAndLanguage) {
  plot->setUcPlotType(2);
  EXPECT_FALSE(plot->ImageAdapt->isEnabled());
  EXPECT_FALSE(plot->Text1[0]->isVisibleTo(plot.get()));
  EXPECT_TRUE(plot->ImageLinLog[0]->isEnabled());
  plot->setUcPlotType(1);
  EXPECT_TRUE(plot->ImageAdapt->isEnabled());
  EXPECT_EQ(plot->Text1[1]->toolTip(), QStringLiteral("Y Max [dB]"));
  LanguageIndex = 1;
  plot->setUcPlotType(0);
  EXPECT_EQ(plot->ImageToOriginal->toolTip(), QString::fromUtf8("X 到原始"));
  EXPECT_EQ(plot->Text1[0]->toolTip(), QString::fromUtf8("最小 X [ms]"));
  EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), QStringLiteral("Y Log"));
  // Typing a letter warns and restores the box.
  gui_.Expect(gui::Answer::Ok);
  plot->Text1[0]->setFocus();
  QTest::keyClick(plot->Text1[0], Qt::Key_A);
  EXPECT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(plot->Text1[0]->text(), plot->Model.AxisLimitTexts().first);
}

// A key that types nothing (Alt+F4, Shift, the arrows, F-keys) is no limit typed: it passes
// on to the box and the window with no warning, so the window manager's and the window's
// own keys still work while a limit box has the focus. Escape and Ctrl+V type a control
// code and are refused.
TEST_F(PlotWidget, LimitBoxPassesKeysThatTypeNothingAndRefusesControlCodes) {
  struct Catcher : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } window;
  plot->installEventFilter(&window);
  QLineEdit* box = plot->Text1[0];
  box->setFocus();
  const QString shown = box->text();
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    bool boxMovesCursor;  // else the box ignores it and the window gets it
  } cases[] = {
      {Qt::Key_Alt, Qt::AltModifier, false},  {Qt::Key_F4, Qt::AltModifier, false},
      {Qt::Key_Shift, Qt::ShiftModifier, false}, {Qt::Key_Control, Qt::ControlModifier, false},
      {Qt::Key_F1, Qt::NoModifier, false},    {Qt::Key_F12, Qt::NoModifier, false},
      {Qt::Key_Up, Qt::NoModifier, false},    {Qt::Key_Down, Qt::NoModifier, false},
      {Qt::Key_Left, Qt::NoModifier, true},   {Qt::Key_Right, Qt::NoModifier, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    window.keys.clear();
    box->setCursorPosition(1);
    const int before = box->cursorPosition();
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString());
    QApplication::sendEvent(box, &press);
    if (c.boxMovesCursor)
      EXPECT_NE(box->cursorPosition(), before);
    else
      EXPECT_EQ(window.keys, std::vector<int>{c.key});
    EXPECT_EQ(box->text(), shown);
  }
  EXPECT_TRUE(gui_.Boxes().empty());

  // Escape and Ctrl+V as the desktop gives them, with their control codes.
  for (const auto& [key, mods, text] : {std::tuple{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")},
                                        std::tuple{Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")}}) {
    gui_.Expect(gui::Answer::Ok);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(box, &press);
  }
  EXPECT_EQ(gui_.Boxes().size(), 2u);
  EXPECT_EQ(box->text(), shown);
  plot->removeEventFilter(&window);
}

TEST_F(PlotWidget, PicturesOfEveryViewAndTool) {
  synthetic::FillResults(6001, 9600);
  ViewState.ShowCorrHandles = {1, 1};
  RegisterAll();
  plot->resize(1900 / 2 + 200, 420);
  auto save = [&](const QString& name) {
    QApplication::processEvents();
    const QPixmap shot = plot->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(GalleryDir() + QStringLiteral("/labplot_") + name + QStringLiteral(".png")));
  };
  const char* names[5] = {"ir", "magnitude", "phase", "unwrapped", "groupdelay"};
  for (int v = 0; v < 5; ++v) {
    plot->setUcPlotType(std::int16_t(v));
    save(QString::fromLatin1(names[v]) + (v == 0 ? "_db" : "_log"));
    plot->ClickLinLog(1);
    save(QString::fromLatin1(names[v]) + (v == 0 ? "_linear" : "_lin"));
    plot->ClickLinLog(0);
  }
  plot->setUcPlotType(1);
  plot->setUcShowCursor(true);
  plot->Model.TraceTable[1][4].Shown = -1;
  plot->RedrawPlot();
  save("magnitude_scale_frames");
  plot->ClickZoomTool();
  Press(300, 80);
  Move(300, 200, Qt::LeftButton);
  QTest::qWait(30);
  save("magnitude_selection");
  Release(300, 200);
  plot->ClickShiftTool();
  Move(400, 120, Qt::NoButton);
  save("magnitude_readout");
  plot->UCSelTrace1->ToggleSelectorSize();
  save("selector_folded");
}

// The result refresh switches every plot off and on. A plot whose view got nothing new in
// between keeps its picture, which is what a redraw would paint; anything new redraws.
TEST_F(PlotWidget, OffAndOnAgainRedrawsOnlyWhatChanged) {
  synthetic::FillResults(6001, 9600);
  RegisterAll();
  plot->setUcPlotEnabled(true);
  QApplication::processEvents();
  const QImage drawn = plot->Pic->Surface.Kept().copy();
  const int refreshes = plot->Pic->Refreshes;
  auto offAndOn = [&](const std::function<void()>& between) {
    plot->setUcPlotEnabled(false);
    between();
    plot->setUcPlotEnabled(true);
  };
  offAndOn([] {});
  EXPECT_EQ(plot->Pic->Refreshes, refreshes);
  EXPECT_TRUE(plot->Selector->isVisible());
  EXPECT_TRUE(plot->LabelX[0]->isVisible()) << "the captions stay with the picture";
  // The same picture as a redraw of the same state.
  plot->setUcPlotEnabled(true);
  EXPECT_EQ(plot->Pic->Refreshes, refreshes + 1);
  EXPECT_EQ(plot->Pic->Surface.Kept(), drawn);

  // New traces on another view leave the picture; on the shown view, or a view switch or a
  // resize while off, redraw it.
  offAndOn([&] { plot->AddCurve(4, 2, CalcTraceColors(2)[4]); });
  EXPECT_EQ(plot->Pic->Refreshes, refreshes + 1);
  offAndOn([&] { plot->AddCurve(4, 1, CalcTraceColors(1)[4]); });
  EXPECT_EQ(plot->Pic->Refreshes, refreshes + 2);
  offAndOn([&] { plot->setUcPlotType(2); });
  EXPECT_EQ(plot->Pic->Refreshes, refreshes + 3);
  EXPECT_NE(plot->Pic->Surface.Kept(), drawn);
  offAndOn([&] { plot->resize(plot->width() - 40, plot->height()); });
  EXPECT_EQ(plot->Pic->Refreshes, refreshes + 4);
}

TEST_F(PlotWidget, ABatchPaintsTheSamePicturesOncePerPlotWhenItEnds) {
  synthetic::FillResults(6001, 9600);
  std::vector<std::unique_ptr<UCPlotCalcolate>> plots;
  for (int v = 0; v < 3; ++v) {
    auto p = std::make_unique<UCPlotCalcolate>();
    p->setUcPlotIdx(std::int16_t(v));
    p->InitCurve(4, 9, 6, 6, 6);
    p->InitPlot(std::int16_t(v), std::int16_t(v), true);
    p->resize(1084, 341);
    p->show();
    for (int t = 0; t <= p->Model.TraceUpper[std::size_t(v)]; ++t)
      p->AddCurve(std::int16_t(t), std::int16_t(v), CalcTraceColors(v)[std::size_t(t)]);
    plots.push_back(std::move(p));
  }
  std::vector<QImage> plain;
  std::vector<int> refreshes;
  for (auto& p : plots) {
    p->RedrawPlot();
    plain.push_back(p->Pic->Surface.Kept().copy());
    p->Pic->Surface.Kept().fill(Qt::white);
    refreshes.push_back(p->Pic->Refreshes);
  }
  UCPlotCalcolate::BeginRedrawBatch();
  for (auto& p : plots) {
    p->RedrawPlot();
    p->RedrawPlot();
  }
  // Off and on again within the batch: its selector stays. Switched off after its redraw
  // was asked: nothing of it is painted, and its selector goes when the batch ends.
  plots[1]->setUcPlotEnabled(false);
  EXPECT_TRUE(plots[1]->Selector->isVisible());
  plots[1]->setUcPlotEnabled(true);
  plots[2]->setUcPlotEnabled(false);
  EXPECT_TRUE(plots[2]->Selector->isVisible());
  for (std::size_t i = 0; i < plots.size(); ++i) EXPECT_EQ(plots[i]->Pic->Refreshes, refreshes[i]) << i;
  UCPlotCalcolate::EndRedrawBatch();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(plots[i]->Pic->Refreshes, refreshes[i] + 1) << i;
    EXPECT_EQ(plots[i]->Pic->Surface.Kept(), plain[i]) << "plot " << i << " paints as a plain redraw";
  }
  EXPECT_EQ(plots[2]->Pic->Refreshes, refreshes[2]);
  EXPECT_TRUE(plots[1]->Selector->isVisible());
  EXPECT_FALSE(plots[2]->Selector->isVisible());
  EXPECT_EQ(plots[2]->Pic->Surface.Kept().pixel(10, 10), qRgb(255, 255, 255));
  // Outside a batch a redraw paints at once again.
  plots[0]->Pic->Surface.Kept().fill(Qt::white);
  plots[0]->RedrawPlot();
  EXPECT_EQ(plots[0]->Pic->Surface.Kept(), plain[0]);
}

// A redraw maps again only the traces registered since, at the scale of the moment: what
// it paints equals a redraw that maps every trace again.
TEST_F(PlotWidget, KeptTracePointsPaintWhatMappingEveryTraceAgainPaints) {
  synthetic::FillResults(6001, 9600);
  RegisterAll();
  plot->setUcPlotType(1);
  for (auto& t : plot->Model.TraceTable[1]) t.Shown = 1;
  plot->setUcPlotEnabled(true);
  plot->RedrawPlot();
  const QImage before = plot->Pic->Surface.Kept().copy();
  auto everyTraceAgain = [&] {
    RegisterAll();
    plot->RedrawPlot();
    return plot->Pic->Surface.Kept().copy();
  };

  // The target changed in place, as the intake writes it, and registered again.
  for (double& v : TargetMagn) v += 6;
  plot->AddCurve(4, 1, CalcTraceColors(1)[4]);
  plot->RedrawPlot();
  const QImage changed = plot->Pic->Surface.Kept().copy();
  EXPECT_NE(changed, before);
  EXPECT_EQ(changed, everyTraceAgain());

  // Another scale redraws every kept trace at it.
  ASSERT_EQ(plot->Model.EnterLimit(1, QStringLiteral("8")), LimitOutcome::Stored);
  plot->RedrawPlot();
  const QImage zoomed = plot->Pic->Surface.Kept().copy();
  EXPECT_NE(zoomed, changed);
  EXPECT_EQ(zoomed, everyTraceAgain());

  // So does another width.
  plot->resize(plot->width() - 60, plot->height());
  QApplication::processEvents();
  const QImage narrower = plot->Pic->Surface.Kept().copy();
  EXPECT_EQ(narrower, everyTraceAgain());
}
