// The lab window with the calculation plots from the factory: three plots on the
// computation page drawing synthetic results, and their layout files at exit.

#include <QDir>
#include <QFile>
#include <QPixmap>

#include "fixture.h"
#include "lab/lab_hook_fakes.h"
#include "lab/plots/layout_files.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "synthetic.h"
#include "ui/common/hook.h"

using namespace lab::plots;
using lab::plots::windows::CalcPlots;

TEST_F(PlotFixture, LabWindowShowsThreeCalculationPlots) {
  ResetLabShellState();
  InstallFolder = testing_support::BinDir();
  AeqFolder = dir_.path();
  lab::Hooks.EndProgram = [] {};
  // Again after the reset above: the lab window asks of the parts not here.
  lab_testing::RecordWindowHooks();
  const auto factory = lab::windows::ControlFactory;
  lab::plots::windows::InstallCalcPlots();
  synthetic::FillResults(6001, 9600);
  {
    FrmWizPellix w;
    w.resize(1920, 1080);
    w.Load();
    w.show();
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(CalcPlots[std::size_t(i)]);
      auto* p = CalcPlots[std::size_t(i)].data();
      EXPECT_EQ(p->Model.ucPlotType, i);
      EXPECT_EQ(p->Model.ucPlotIdx, i);
      for (int v = 0; v < 5; ++v)
        for (int t = 0; t <= p->Model.TraceUpper[std::size_t(v)]; ++t)
          p->AddCurve(std::int16_t(t), std::int16_t(v), CalcTraceColors(v)[std::size_t(t)]);
      p->ReInitUndo();
      p->setUcPlotEnabled(true);
    }
    w.PageButtonClicked(2);
    w.LoadnPlot(2);
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/labplot_window_zov_3plots.png")));
    // The plot-type menu: five views, the current one checked; a pick switches the plot.
    QMenu* menu = CalcPlots[1]->OpenPlotTypeMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->actions()[5]->isVisible());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[4]->trigger();
    menu->hide();
    EXPECT_EQ(CalcPlots[1]->Model.ucPlotType, 4);
    EXPECT_EQ(ActivePlotIdx, 1);
    hook::Need(lab::Hooks.SavePlotTraceLayouts)();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(QFile::exists(TraceOrderFilePath(i))) << i;
    w.close();
  }
  lab::windows::ControlFactory = factory;
  lab::Hooks = {};
  ResetLabShellState();
}
