// The lab window with the measurement plots from the factory: three plots on the
// measurement page fed by the result refresh's calls, the shared view menu, the read-out
// hiding of the window's timer.

#include <QDir>
#include <QPixmap>

#include "fixture.h"
#include "lab/lab_hook_fakes.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_misure.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "synthetic.h"

using namespace lab::plots;
using lab::plots::windows::CalcPlots;
using lab::plots::windows::MisPlots;

TEST_F(PlotFixture, LabWindowShowsThreeMeasurementPlots) {
  ResetLabShellState();
  InstallFolder = testing_support::BinDir();
  AeqFolder = dir_.path();
  lab::Hooks.EndProgram = [] {};
  // Again after the reset above: the lab window asks of the parts not here.
  lab_testing::RecordWindowHooks();
  const auto factory = lab::windows::ControlFactory;
  const auto resultPlots = lab::ResultPlots;
  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallMisPlots();
  synthetic::FillResults(6001, 9600);
  {
    FrmWizPellix w;
    w.resize(1920, 1080);
    w.Load();
    w.show();
    // The lab window's set-up once its texts are loaded, then the result refresh: new
    // ranges and histories, the curves with the plots off.
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(MisPlots[std::size_t(i)]);
      EXPECT_EQ(MisPlots[std::size_t(i)]->Model.ucPlotType, i);
      EXPECT_EQ(MisPlots[std::size_t(i)]->Model.ucPlotIdx, i);
      lab::windows::LabPlotControl* c = MisPlots[std::size_t(i)].data();
      c->setUcPlotIdx(std::int16_t(i));
      c->InitCurve(0, 0, 0, 0, 0);
      c->InitPlot(std::int16_t(i), 0, false);
      c->setUcPlotType(std::int16_t(i));
      EXPECT_EQ(MisPlots[std::size_t(i)]->LabelPlotTypeFix->text(), PlotViewCaptions[i]);
      lab::MisPlotRangeTime[std::size_t(i)].XMin = -0.01;
      lab::MisPlotRangeTime[std::size_t(i)].XMax = 0.09;
      lab::MisPlotRangeMagn[std::size_t(i)] = {10, 22000, 0, 0, -15, 15, 0};
      lab::MisPlotRangeUnwrap[std::size_t(i)] = {0, 0, -540, 180, -540, 180, 0};
      lab::ResultPlots.ReInitUndo(lab::kMisPlots, i);
      lab::ResultPlots.SetEnabled(lab::kMisPlots, i, false);
      for (int v : {0, 1, 2, 4, 3}) lab::ResultPlots.AddCurve(lab::kMisPlots, i, 0, v, TraceColorIr);
      lab::ResultPlots.SetEnabled(lab::kMisPlots, i, true);
      EXPECT_TRUE(lab::ResultPlots.Enabled(lab::kMisPlots, i));
      EXPECT_TRUE(MisPlots[std::size_t(i)]->CurveTable[4][0].Added);
    }
    // The calculation plots answer their own family only.
    EXPECT_FALSE(lab::ResultPlots.Enabled(lab::kCalcPlots, 0));
    EXPECT_FALSE(CalcPlots[0]->Model.CurveSlots[1][0].Added);
    w.PageButtonClicked(1);
    w.LoadnPlot(2);
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/misplot_window_3plots.png")));
    // The shared menu: owner 1, the current view checked, the pick reaches plot 1 only.
    QMenu* menu = MisPlots[1]->OpenPlotTypeMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(PopupMenuOwner, 1);
    EXPECT_FALSE(menu->actions()[5]->isVisible());
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    menu->actions()[3]->trigger();
    menu->hide();
    EXPECT_EQ(MisPlots[1]->Model.ucPlotType, 3);
    EXPECT_EQ(CalcPlots[1]->Model.ucPlotType, 1);
    MisPlots[1]->LabelShowAxis->show();
    MisPlots[1]->hideLabelShowAxis();
    EXPECT_FALSE(MisPlots[1]->LabelShowAxis->isVisible());
    w.close();
  }
  lab::windows::ControlFactory = factory;
  lab::ResultPlots = resultPlots;
  lab::Hooks = {};
  ResetLabShellState();
}
