// The lab window with the listen plots from the factory: three plots on the LISTEN page
// drawing a stored ZOV, the view menu reaching the listen plot, and their files at exit.

#include <QDir>
#include <QFile>
#include <QMenu>

#include "fixture.h"
#include "lab/files/listen_read.h"
#include "lab/lab_hook_fakes.h"
#include "lab/plots/layout_files.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_listen.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "synthetic.h"
#include "ui/common/hook.h"

using namespace lab::plots;
using lab::plots::windows::ListenPlots;

TEST_F(PlotFixture, LabWindowShowsThreeListenPlots) {
  ResetLabShellState();
  InstallFolder = testing_support::BinDir();
  AeqFolder = dir_.path();
  lab::Hooks.EndProgram = [] {};
  // Again after the reset above: the lab window asks of the parts not here.
  lab_testing::RecordWindowHooks();
  const auto factory = lab::windows::ControlFactory;
  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallListenPlots();
  synthetic::FillListen(6001, 9600);
  {
    FrmWizPellix w;
    w.resize(1920, 1080);
    w.Load();
    w.show();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(ListenPlots[std::size_t(i)]);
      EXPECT_EQ(ListenPlots[std::size_t(i)]->Model.ucPlotType, i);
      EXPECT_EQ(ListenPlots[std::size_t(i)]->Model.ucPlotIdx, i);
    }
    // The LISTEN page laid out (the default ticks), then a stored ZOV read for listening:
    // every trace registered, the plots on, histories anew.
    w.PageButtonClicked(3);
    w.LoadnPlot(2);
    lab::files::RegisterListenCurves();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(ListenPlots[std::size_t(i)]->Model.ucPlotEnabled);
      EXPECT_TRUE(ListenPlots[std::size_t(i)]->Model.CurveSlots[1][7].Added);
      EXPECT_EQ(ListenPlots[std::size_t(i)]->Model.TraceTable[1][3].Shown, 0);
    }
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/listen_window_3plots.png")));
    // The view menu: owner 2, the current view checked, the pick reaches this listen plot.
    QMenu* menu = ListenPlots[2]->OpenPlotTypeMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(PopupMenuOwner, 2);
    EXPECT_TRUE(menu->actions()[2]->isChecked());
    menu->actions()[4]->trigger();
    menu->hide();
    EXPECT_EQ(ListenPlots[2]->Model.ucPlotType, 4);
    EXPECT_EQ(lab::plots::windows::CalcPlots[2]->Model.ucPlotType, 2);
    // Every tool on a stored ZOV: zoom all, a step, undo.
    auto* p = ListenPlots[1].data();
    p->PressAdapt();
    const lab::PlotRange fitted = lab::ListenPlotRangeMagn[1];
    p->PressZoomX(1);
    EXPECT_LT(lab::ListenPlotRangeMagn[1].YMax - lab::ListenPlotRangeMagn[1].YMin, fitted.YMax - fitted.YMin);
    p->PressUndoRedo(0);
    p->ReleaseUndoRedo();
    EXPECT_EQ(lab::ListenPlotRangeMagn[1].YMax, fitted.YMax);
    EXPECT_EQ(lab::ListenPlotRangeMagn[0].YMax, 15);
    // The layouts of both families, as at a change of the plot count and at exit.
    hook::Need(lab::Hooks.SavePlotTraceLayouts)();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(QFile::exists(TraceOrderFilePath(i))) << i;
      EXPECT_TRUE(QFile::exists(ListenTracePosFilePath(i))) << i;
      EXPECT_TRUE(QFile::exists(ListenTraceShownFilePath(i))) << i;
    }
    w.close();
  }
  lab::windows::ControlFactory = factory;
  lab::files::StoredPlots = {};
  RecolourHooks = {};
  lab::plots::windows::ListenPlots = {};
  lab::Hooks = {};
  ResetLabShellState();
}
