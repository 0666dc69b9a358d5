// The listen plot and its selector on the offscreen platform: set-up and files, the
// selector's clicks, drawing of every view, the mouse over the selector, and pictures.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "fixture.h"
#include "lab/files/listen_read.h"
#include "lab/plots/layout_files.h"
#include "lab/plots/listen_tables.h"
#include "lab/plots_windows/frm_aeq_settings.h"
#include "lab/plots_windows/plot_listen.h"
#include "lab/shell/hooks.h"
#include "lab/shell/texts.h"
#include "platform/fileio/file_io.h"
#include "support/support.h"
#include "synthetic.h"
#include "ui/common/hook.h"
#include "ui/language/state.h"

using namespace lab;
using namespace lab::plots;
using lab::plots::windows::UCPlotListen;
using lab::plots::windows::UCSelTraceListen;

namespace {

class ListenPlot : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    LanguageIndex = 0;
    PlotViewCaptions = {"IR", "MAGNITUDE", "PHASE", "PHASE UNWRAPPED", "GROUP DELAY", "-"};
    UCPlotListen::LayoutSaves = 0;
    lab::Hooks.SavePlotTraceLayouts = [this] { ++saves; };
    synthetic::FillListen(2000, 9600);
    plot = Make(1);
  }
  void TearDown() override {
    plot.reset();
    lab::Hooks = {};
    fileio::TestWriteFaults = {};
    PlotFixture::TearDown();
  }
  static std::unique_ptr<UCPlotListen> Make(std::int16_t idx) {
    auto p = std::make_unique<UCPlotListen>();
    p->setUcPlotIdx(idx);
    p->InitCurve(2, 7, 4, 4, 4);
    p->InitPlot(idx, 1, false);
    p->resize(1084, 341);
    p->show();
    return p;
  }
  void RegisterAll() {
    plot->setUcPlotEnabled(false);
    for (int v : {0, 1, 2, 4, 3})
      for (int t = 0; t <= plot->Model.TraceUpper[std::size_t(v)]; ++t)
        plot->AddCurve_Listen(std::int16_t(t), std::int16_t(v));
    plot->setUcPlotEnabled(true);
    plot->ReInitUndo();
  }
  QRgb At(int x, int y) const { return plot->Pic->Surface.Kept().pixel(x, y); }
  // Columns of the kept image holding colour c.
  int Count(QRgb c) const {
    const QImage& img = plot->Pic->Surface.Kept();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
  }
  QStringList SelectorTopToBottom() const {
    const auto* s = plot->UCSelTraceListen1;
    QStringList names;
    for (int p = 0; p <= s->SelUpper; ++p)
      for (int i = 0; i <= s->SelUpper; ++i)
        if (s->SelRowOrder[std::size_t(i)] == p) names << s->SelRows[std::size_t(i)].Name + (s->SelRows[std::size_t(i)].Shown ? "+" : "");
    return names;
  }
  int saves = 0;
  std::unique_ptr<UCPlotListen> plot;
};

}  // namespace

TEST_F(ListenPlot, SelectorBringsToTopTogglesAndFolds) {
  auto* s = plot->UCSelTraceListen1;
  SelTraceRecords = plot->Model.TraceTable[1];
  SelTraceOrder = {3, 1, 5, 4, 2, 6, 7, 0};
  SelTopTrace = 7;
  s->InizializeTraceSelector(1);
  std::vector<std::pair<int, int>> events;
  s->UpdateTraceList = [&](std::int16_t p, std::int16_t t) { events.emplace_back(p, t); };
  s->ClickName(3);
  EXPECT_EQ(s->SelRowOrder, (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
  EXPECT_EQ(SelTraceOrder, s->SelRowOrder);
  s->ClickName(3);  // already on top: unchanged, still raised
  EXPECT_EQ(s->SelRowOrder, (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
  s->ClickCheck(5);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{1, 3}, {1, 3}, {1, 3}}));
  EXPECT_EQ(SelTraceRecords[5].Shown, 0);
  // The ticks from outside: silent, positions kept.
  s->setCheckbox({true, true, true, true, true, true, true, true});
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(s->SelRows[5].Shown, -1);
  EXPECT_EQ(s->SelRowOrder[3], 0);
  EXPECT_EQ(s->Rows[3].area->toolTip(), QString("ZOV"));
  EXPECT_EQ(s->Rows[7].area->toolTip(), QString("IR Cut Smooth Equalized"));
  // Three traces: every row listed, 2 x 220 + 540 twips; folded 210.
  SelTraceRecords = plot->Model.TraceTable[0];
  SelTraceOrder = {1, 2, 0};
  s->InizializeTraceSelector(1);
  EXPECT_EQ(s->height(), lab::plots::windows::plotui::Px(980));
  EXPECT_TRUE(s->Rows[2].frame->isVisibleTo(s));
  EXPECT_FALSE(s->Rows[3].frame->isVisibleTo(s));
  s->ToggleSelectorSize();
  EXPECT_EQ(s->height(), lab::plots::windows::plotui::Px(210));
  s->ToggleSelectorSize();
  EXPECT_EQ(s->height(), lab::plots::windows::plotui::Px(980));
}

TEST_F(ListenPlot, SetUpWithoutFilesTicksOrderSaveAndRedraw) {
  EXPECT_EQ(plot->LabelX[0]->width(), 68);
  // The hand-over names the trace at position 0 of each view, and never a missing row.
  const std::int16_t first[5] = {2, 7, 4, 4, 4};
  for (int v = 0; v < 5; ++v) {
    SelTopTrace = 99;
    plot->setUcPlotType(std::int16_t(v));
    EXPECT_EQ(SelTopTrace, first[v]) << v;
    EXPECT_EQ(plot->UCSelTraceListen1->SelTop, first[v]) << v;
  }
  EXPECT_EQ(ActivePlotIdx, 1);
  plot->Model.TraceOrder[0] = {1, 1, 2};
  plot->setUcPlotType(0);
  EXPECT_EQ(SelTopTrace, 0);
  EXPECT_EQ(plot->Model.TraceAtPosition(1), 0);  // the lowest of two
  plot->Model.TraceOrder[0] = ListenDefaultOrder(0);
  plot->setUcPlotType(1);
  EXPECT_EQ(SelectorTopToBottom(), (QStringList{"IR-CS Equalized+", "IR-CS+", "IR-C Equalized+", "IR-C+", "ZOV+",
                                                "Target+", "PostEQ+", "Target + PostEQ+"}));
  // The page layout: no shown file gives the default ticks, not saved and not redrawn.
  EXPECT_FALSE(plot->LoaPlotTraces(1));
  EXPECT_EQ(SelectorTopToBottom(), (QStringList{"IR-CS Equalized+", "IR-CS+", "IR-C Equalized", "IR-C", "ZOV",
                                                "Target", "PostEQ", "Target + PostEQ"}));
  RegisterAll();
  EXPECT_TRUE(plot->UCSelTraceListen1->isVisible());
  const int drawn = plot->Pic->Refreshes;
  // A tick and a bring-to-top: tables, one redraw each, one save for the burst.
  plot->UCSelTraceListen1->ClickCheck(3);
  plot->UCSelTraceListen1->ClickName(3);
  EXPECT_EQ(plot->Model.TraceTable[1][3].Shown, -1);
  EXPECT_EQ(plot->Model.TraceOrder[1], (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
  EXPECT_EQ(plot->Pic->Refreshes, drawn + 2);
  EXPECT_EQ(saves, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(saves, 1);
  // A second InitCurve keeps what was registered and shows every trace again.
  plot->InitCurve(2, 7, 4, 4, 4);
  EXPECT_TRUE(plot->Model.CurveSlots[1][6].Added);
  EXPECT_EQ(plot->Model.TraceTable[1][5].Shown, -1);
  EXPECT_EQ(plot->Model.TraceOrder[1], ListenDefaultOrder(1));
  // The flag is kept on plot 0 only.
  plot->FlagPlotCurve(true);
  EXPECT_FALSE(plot->PlotCurveFlag);
}

TEST_F(ListenPlot, LayoutsSurviveARestartAndTheResetRewritesThem) {
  lab::plots::windows::InstallListenPlots();
  lab::windows::ControlFactory = {};
  lab::plots::windows::ListenPlots[1] = plot.get();
  int calcSaves = 0;
  // Saved by the chain: what was installed first, then the listen plots.
  lab::Hooks.SavePlotTraceLayouts = [&, listen = lab::Hooks.SavePlotTraceLayouts] {
    ++calcSaves;
    listen();
  };
  RegisterAll();
  plot->UCSelTraceListen1->ClickName(3);
  plot->UCSelTraceListen1->ClickCheck(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calcSaves, 1);
  ASSERT_TRUE(QFile::exists(ListenTracePosFilePath(1)));
  EXPECT_FALSE(QFile::exists(ListenTracePosFilePath(0)));
  // The next start reads the order at set-up and the ticks at the page layout.
  auto again = Make(1);
  lab::plots::windows::ListenPlots[1] = again.get();
  EXPECT_EQ(again->Model.TraceOrder[1], (std::vector<std::int16_t>{4, 2, 5, 0, 3, 6, 7, 1}));
  hook::Need(lab::Hooks.LoadPlotTraceLayouts)();
  EXPECT_EQ(again->Model.TraceTable[1][0].Shown, 0);  // unticked before the restart
  EXPECT_EQ(again->Model.TraceTable[1][2].Shown, -1);
  // A deleted shown file gives the default ticks at the next page change.
  QFile::remove(ListenTraceShownFilePath(1));
  hook::Need(lab::Hooks.LoadPlotTraceLayouts)();
  EXPECT_EQ(again->Model.TraceTable[1][2].Shown, 0);
  // A Tmp folder that cannot be written: one warning, the plot goes on.
  fileio::TestWriteFaults.FailRename = true;
  gui_.Expect(gui::Answer::Ok);
  hook::Need(lab::Hooks.SavePlotTraceLayouts)();
  EXPECT_EQ(gui_.Boxes().size(), 1u);
  fileio::TestWriteFaults = {};
  // The settings window's reset: defaults, and the files rewritten.
  lab::plots::windows::ResetListenTraceLayouts();
  EXPECT_EQ(again->Model.TraceOrder[1], ListenDefaultOrder(1));
  EXPECT_EQ(again->Model.TraceTable[1][3].Shown, 0);
  EXPECT_EQ(again->Model.TraceTable[1][7].Shown, -1);
  hook::Need(lab::Hooks.SavePlotTraceLayouts)();
  QFile f(ListenTracePosFilePath(1));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), 52);
  lab::files::StoredPlots = {};
  lab::plots::windows::ListenPlots = {};
  RecolourHooks = {};
  lab::plots::windows::ResetListenTraceLayouts = nullptr;
}

TEST_F(ListenPlot, DrawsTracesTopWideOthersDimmedOnTheirAxes) {
  // Disabled: nothing drawn, the selector hidden.
  const int before = plot->Pic->Refreshes;
  plot->AddCurve_Listen(7, 1);
  EXPECT_EQ(plot->Pic->Refreshes, before);
  EXPECT_FALSE(plot->UCSelTraceListen1->isVisible());
  RegisterAll();
  const Rgb top = TraceColorIrCSEq, under = TraceColorIrCS;
  EXPECT_GT(Count(RgbToQRgb(top)), 0);
  EXPECT_EQ(Count(RgbToQRgb(under)), 0);
  EXPECT_GT(Count(RgbToQRgb(DimColor(under))), 0);
  // The top trace is two pixels wide: about twice the pixels of the same curve one wide.
  const int wide = Count(RgbToQRgb(top));
  plot->UCSelTraceListen1->ClickName(1);
  EXPECT_GT(wide, Count(RgbToQRgb(DimColor(top))) * 3 / 2);
  // Traces 0-1 stand on the IR-C axis, the others on the ZOV axis: moving the ZOV axis off
  // the picture leaves only the IR-C traces.
  for (double& f : ListenAeqFreqLog) f += 10;
  plot->RedrawPlot();
  EXPECT_GT(Count(RgbToQRgb(under)), 0);
  EXPECT_EQ(Count(RgbToQRgb(DimColor(top))), 0);
  // View 0: linear or dB arrays by the lin/log flag.
  plot->setUcPlotType(0);
  EXPECT_GT(Count(RgbToQRgb(TraceColorIrCEq)), 0);
  ListenIrCutEqDb.assign(ListenIrCutEqDb.size(), -500);
  plot->RedrawPlot();
  const int dbPixels = Count(RgbToQRgb(TraceColorIrCEq));
  plot->ClickLinLog(1);
  EXPECT_GT(Count(RgbToQRgb(TraceColorIrCEq)), dbPixels);
  // The IR dB grid spans 200 dB: -200 at the bottom, -100 in the middle.
  plot->ClickLinLog(0);
  const double H = plot->Pic->height();
  EXPECT_TRUE(plot->Model.HoverText(10, H)->startsWith("y:-200dB")) << plot->Model.HoverText(10, H)->toStdString();
  EXPECT_TRUE(plot->Model.HoverText(10, H / 2)->startsWith("y:-100dB"));
  EXPECT_EQ(plot->LabelY[0]->text(), "0");
}

TEST_F(ListenPlot, MouseOverTheSelectorAndAModalBoxMidDrag) {
  RegisterAll();
  plot->ClickZoomTool();
  auto* s = plot->UCSelTraceListen1;
  // The selector lies 2 px inside the picture's top right.
  EXPECT_EQ(s->y(), 2);
  EXPECT_EQ(s->x() + s->width(), plot->Pic->width() - 2);
  QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(5, s->height() - 3));
  EXPECT_FALSE(plot->Model.MouseDragging);
  QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(5, s->height() - 3));
  // A hover over a row reads nothing out; over the picture it does.
  plot->hideLabelShowAxis();
  QWidget* row = s->Rows[1].frame;
  QMouseEvent hover(QEvent::MouseMove, QPointF(4, 4), row->mapToGlobal(QPointF(4, 4)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(row, &hover);
  EXPECT_FALSE(plot->LabelShowAxis->isVisible());
  QMouseEvent hoverPic(QEvent::MouseMove, QPointF(30, 30), plot->Pic->mapToGlobal(QPointF(30, 30)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(plot->Pic, &hoverPic);
  EXPECT_TRUE(plot->LabelShowAxis->isVisible());
  // A drag from the plot area goes on over the selector.
  const QPoint start(s->x() - 60, 40), over(s->x() + 20, 30);
  QTest::mousePress(plot->Pic, Qt::LeftButton, Qt::NoModifier, start);
  ASSERT_TRUE(plot->Model.MouseDragging);
  QMouseEvent move(QEvent::MouseMove, QPointF(over), plot->Pic->mapToGlobal(QPointF(over)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot->Pic, &move);
  EXPECT_TRUE(QTest::qWaitFor([&] { return plot->DragSteps > 0; }, 2000));
  EXPECT_TRUE(plot->Model.MouseDragging);
  // A modal box takes the release: the drag ends there.
  QEvent blocked(QEvent::WindowBlocked);
  QApplication::sendEvent(plot->Pic, &blocked);
  EXPECT_FALSE(plot->Model.MouseDragging);
  EXPECT_FALSE(plot->LineAreaSelect[0]->isVisible());
  // A letter in a limit box: the fixed warning without an icon, in Chinese too.
  LanguageIndex = 1;
  gui_.Expect(gui::Answer::Ok);
  QTest::keyClick(plot->Text1[0], Qt::Key_A);
  ASSERT_EQ(gui_.Boxes().size(), 1u);
  EXPECT_EQ(gui_.Boxes()[0].text, " Wrong value");
  EXPECT_EQ(gui_.Boxes()[0].title, "PLOT");
  EXPECT_EQ(gui_.Boxes()[0].icon, gui::Icon::None);
}

TEST_F(ListenPlot, Pictures) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  plot->resize(1200, 380);
  RegisterAll();
  plot->LoaPlotTraces(1);
  const char* names[5] = {"time", "magnitude", "phase", "unwrap", "groupdelay"};
  for (int v = 0; v < 5; ++v) {
    plot->setUcPlotType(std::int16_t(v));
    EXPECT_TRUE(plot->grab().save(dir + QStringLiteral("/listen_view_%1.png").arg(QLatin1String(names[v]))));
  }
  plot->setUcPlotType(1);
  plot->UCSelTraceListen1->ToggleSelectorSize();
  plot->PicMouseMove(300, 120, false);
  EXPECT_TRUE(plot->LabelShowAxis->isVisible());
  EXPECT_TRUE(plot->grab().save(dir + QStringLiteral("/listen_folded_readout.png")));
}

TEST_F(ListenPlot, ToolbarKeepsModesAndTipsThroughResetAndRecolour) {
  RegisterAll();
  plot->ClickShiftTool();
  const QImage shiftOn = plot->ImageShift->pixmap().toImage();
  plot->ReInitPosTrace(2, 7, 4, 4, 4);
  TraceColorIrCS = 0x00FF80;
  ApplyTraceColors();
  plot->RefreshColorCurve();
  EXPECT_TRUE(plot->Model.YShiftMode);
  EXPECT_EQ(plot->ImageShift->pixmap().toImage(), shiftOn);
  EXPECT_EQ(plot->ImageLinLog[0]->toolTip(), "Y Log");
  EXPECT_EQ(plot->ImageZoom->toolTip(), "Y Zoom");
  EXPECT_EQ(plot->Text1[0]->toolTip(), "Y Min [dB]");
  EXPECT_EQ(plot->ImageSelAudio->toolTip(), "Y Shift");
  EXPECT_EQ(plot->UCSelTraceListen1->SelRows[1].ColorText, QString::number(0x00FF80));
  EXPECT_EQ(plot->Model.CurveSlots[1][1].Color, 0x00FF80);
  LanguageIndex = 1;
  plot->setUcPlotType(3);
  EXPECT_EQ(plot->ImageToOriginal->toolTip(), QString::fromUtf8("T 到原始"));
  // The view 0 tools name X.
  LanguageIndex = 0;
  plot->setUcPlotType(0);
  EXPECT_EQ(plot->ImageZoom->toolTip(), "X Zoom");
}

TEST_F(ListenPlot, RedrawCopesWithShortUnequalAndEmptyCurvesAndZeroSpans) {
  RegisterAll();
  plot->setUcPlotType(4);
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"unequal arrays", [] { ListenIrCutSmoothEqGroupDly.resize(3); }},
      {"an empty axis", [] { ListenAeqFreqLog.clear(); }},
      {"one point", [] { ListenIrCutFreqLog.resize(1); }},
      {"a zero span", [] { ListenPlotRangeGroupDly[1].YMin = ListenPlotRangeGroupDly[1].YMax = 4; }},
      {"a huge value", [] { ListenIrCutSmoothGroupDly.assign(ListenIrCutSmoothGroupDly.size(), 1e300); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    synthetic::FillListen(2000, 9600);
    c.damage();
    const int before = plot->Pic->Refreshes;
    plot->RedrawPlot();
    EXPECT_EQ(plot->Pic->Refreshes, before + 1);
  }
}
