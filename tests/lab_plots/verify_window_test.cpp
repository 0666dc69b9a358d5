// The lab window with the verify plots from the factory: a verify run registered through
// the LISTEN page's calls, every view of the three plots, the shared view menu and the
// page's clearing.

#include <QDir>
#include <QMenu>

#include "fixture.h"
#include "lab/files/listen.h"
#include "lab/files/listen_read.h"
#include "lab/lab_hook_fakes.h"
#include "lab/plots/verify_tables.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_verify.h"
#include "lab/shell/hooks.h"
#include "lab/shell/layout.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "verify_synthetic.h"

using namespace lab::plots;
using lab::plots::windows::VerifyPlots;

namespace {

// The lab's set-up of each verify plot once its texts are loaded, through the window's plot
// interface.
void SetUpVerifyPlots() {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(VerifyPlots[std::size_t(i)]);
    EXPECT_EQ(VerifyPlots[std::size_t(i)]->Model.ucPlotType, i);
    EXPECT_FALSE(VerifyPlots[std::size_t(i)]->Model.ucPlotEnabled);
    lab::windows::LabPlotControl* c = VerifyPlots[std::size_t(i)].data();
    c->setUcPlotIdx(std::int16_t(i));
    c->InitCurve(2, 5, 5, 5, 5);
    c->InitPlot(std::int16_t(i), 0, false);
    c->setUcPlotType(std::int16_t(i));
    EXPECT_EQ(VerifyPlots[std::size_t(i)]->LabelPlotTypeFix->text(), PlotViewCaptions[i]);
    EXPECT_FALSE(VerifyPlots[std::size_t(i)]->UCSelTraceVerify1->isVisible());
  }
}

// A verify run: the arrays and ranges, then the curves with each plot off.
void RegisterVerifyRun() {
  synthetic::FillVerify(4001, 9600);
  auto& h = lab::files::StoredPlots;
  for (int p = 0; p < 3; ++p) {
    if (h.Enabled(1, p)) h.SetEnabled(1, p, false);
    for (int t = 0; t <= 2; ++t) h.AddCurve(1, p, t, 0);
    for (int v : {1, 2, 4, 3})
      for (int t = 0; t <= 5; ++t) h.AddCurve(1, p, t, v);
  }
  for (int p = 0; p < 3; ++p) {
    if (!h.Enabled(1, p)) h.SetEnabled(1, p, true);
    h.ReInitUndo(1, p);
    EXPECT_TRUE(VerifyPlots[std::size_t(p)]->CurveTables[3][5].Added);
  }
}

// The shared menu: owner 3, five views, none checked; the pick reaches plot 2 only.
void ExpectSharedViewMenu() {
  QMenu* menu = VerifyPlots[2]->OpenPlotTypeMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(PopupMenuOwner, 3);
  EXPECT_EQ(VerifySelectorPlotIndex, 2);
  EXPECT_FALSE(menu->actions()[5]->isVisible());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(menu->actions()[i]->isVisible());
    EXPECT_FALSE(menu->actions()[i]->isChecked()) << i;
  }
  menu->actions()[1]->trigger();
  menu->hide();
  EXPECT_EQ(VerifyPlots[2]->Model.ucPlotType, 1);
  EXPECT_EQ(VerifyPlots[1]->Model.ucPlotType, 3);
  EXPECT_EQ(VerifyPlots[0]->Model.ucPlotType, 2);
}

// Clearing the page: the verify traces back to one 0 element, still drawable.
void ExpectClearedPageDrawsNothing() {
  auto& h = lab::files::StoredPlots;
  h.ClearVerifyTraces();
  EXPECT_EQ(lab::VerifyIrCutMagn, (lab::ResultArray{0.0}));
  VerifyPlots[2]->RedrawPlot();
  // With every LISTEN array cleared too, the one-point traces leave no dot: only the
  // black picture and its grid remain.
  lab::files::ResetListenCurves();
  for (auto& p : VerifyPlots) {
    // Linear X: the point at 0 Hz lies on the picture's left edge.
    p->Model.XLinear[std::size_t(p->Model.ucPlotType)] = 1;
    p->RedrawPlot();
    const QImage& img = p->Pic->Surface.Kept();
    int traced = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (const QRgb c = img.pixel(x, y) & 0xFFFFFF; c != 0 && c != 0x404040) ++traced;
    EXPECT_EQ(traced, 0) << p->Model.ucPlotType;
  }
}

}  // namespace

TEST_F(PlotFixture, LabWindowShowsThreeVerifyPlotsOfAVerifyRun) {
  ResetLabShellState();
  InstallFolder = testing_support::BinDir();
  AeqFolder = dir_.path();
  lab::Hooks.EndProgram = [] {};
  // Again after the reset above: the lab window asks of the parts not here.
  lab_testing::RecordWindowHooks();
  const auto factory = lab::windows::ControlFactory;
  const auto stored = lab::files::StoredPlots;
  const auto recolour = RecolourHooks;
  lab::plots::windows::InstallCalcPlots();
  lab::plots::windows::InstallVerifyPlots();
  synthetic::VerifyStartRanges();
  {
    FrmWizPellix w;
    w.resize(1920, 1080);
    w.Load();
    w.show();
    ASSERT_NO_FATAL_FAILURE(SetUpVerifyPlots());
    RegisterVerifyRun();
    auto& h = lab::files::StoredPlots;
    // The listen family is not ours.
    EXPECT_FALSE(h.Enabled(0, 0));
    ShowVerifyPlots = 1;
    w.PageButtonClicked(3);
    w.LoadnPlot(2);
    const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/verify_window_3plots.png")));
    for (int i = 0; i < 3; ++i) VerifyPlots[std::size_t(i)]->MenuPlotType(std::int16_t(i + 2));
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/verify_window_3plots_views234.png")));

    ASSERT_NO_FATAL_FAILURE(ExpectSharedViewMenu());

    // A colour change recolours every verify plot.
    TraceColorIrC = 0x123456;
    ApplyTraceColors();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VerifyPlots[std::size_t(i)]->CurveTables[1][0].Color, 0x123456);

    ExpectClearedPageDrawsNothing();
    w.close();
  }
  lab::windows::ControlFactory = factory;
  lab::files::StoredPlots = stored;
  RecolourHooks = recolour;
  lab::Hooks = {};
  ResetLabShellState();
}
