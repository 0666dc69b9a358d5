// Pictures of every plot control in its main states under <build>/gallery/, for a person
// to look at: views, zoom and shift, read-outs, handles with Q handles, bars, areas, and
// both languages.

#include <QDir>
#include <cmath>

#include "fixture.h"
#include "plots/uc_plot96.h"
#include "plots/uc_plot_dyn_eq.h"
#include "plots/uc_plot_noise_gen.h"
#include "plots/uc_plot_rta.h"
#include "plots/uc_plot_view_all.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

using namespace plots;
using namespace plots_test;

namespace {

// With no binary folder known, the pictures go to gallery/ under the working directory. Otherwise
// the folder is a sibling of the binary folder, since "../gallery" is taken from it.
QString Folder() {
  const QString bin = testing_support::BinDir();
  return bin.isEmpty() ? QDir::current().filePath("gallery") : QDir(bin).filePath("../gallery");
}

// A failed ASSERT returns from this helper alone: the calling test is marked failed but runs on to
// its next picture. Pending events are handled before the grab so that queued repaints are in the
// picture. A second call with the same name writes over the first file.
void Snap(QWidget& w, const QString& name) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(Folder()).filePath("plot_" + name + ".png"))) << name.toStdString();
}

// A bell of `gain` dB at f0 with roughly `q`, on the display grid.
std::vector<float> Bell(double f0, double gain, double q) {
  // The bell falls with the squared distance in octaves, scaled by q. With gain 6, f0 80 and q
  // 1.5, the value at 160 Hz has x = 1.5 and is 6 / 3.25, about 1.85 dB. Grid values below 1 are
  // raised to 1 so that log2 stays finite.
  std::vector<float> v(GridPoints);
  for (int i = 0; i < GridPoints; ++i) {
    const double x = std::log2(std::max(FreqGrid[static_cast<std::size_t>(i)], 1.0f) / f0) * q;
    v[static_cast<std::size_t>(i)] = static_cast<float>(gain / (1 + x * x));
  }
  return v;
}

// The length comes from a, so b must be at least as long.
std::vector<float> Sum(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> s(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) s[i] = a[i] + b[i];
  return s;
}

class Gallery : public PlotTest {
 protected:
  // The base set-up comes first because it puts LanguageIndex back to 0, and the tables are built
  // after the language file has been loaded.
  void SetUp() override {
    PlotTest::SetUp();
    LoadLanguageFileFrom(QDir(testing_support::BinDir()).filePath(lang::kLanguageFileName));
    BuildLanguageTables();
  }
  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
  // Changing the index is not enough, the tables have to be built again for it. A plot on screen
  // takes the new texts at the refresh that the tests call afterwards. The next test starts at
  // index 0 again through the base set-up.
  void Chinese() {
    LanguageIndex = 1;
    BuildLanguageTables();
  }
};

}  // namespace

TEST_F(Gallery, FirPlot) {
  UCPlot96 plot;
  ShowAt(plot, 1100, 330);
  plot.Inizialize(0, FreqGrid);
  std::vector<float> mag = Sum(Bell(80, 6, 1.5), Bell(3000, -9, 2)), ph(GridPoints);
  // The phase falls by 0.05 degrees per Hz and is wrapped to -180..180: 1000 Hz gives -50, while
  // 5000 Hz gives -250, which wraps to 110.
  for (int i = 0; i < GridPoints; ++i)
    ph[static_cast<std::size_t>(i)] = static_cast<float>(std::remainder(-FreqGrid[static_cast<std::size_t>(i)] * 0.05, 360.0));
  plot.RefreshPlot(0, mag, ph);
  Snap(plot, "fir_magnitude");
  // Press expects coordinates of the picture's parent and subtracts the picture's position, so
  // that position is added here first. The button stays down while the read-out is grabbed.
  Press(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(plot.Engine().FrequencyToX(3000), 80));
  Snap(plot, "fir_readout");
  Release(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(10, 10));
  plot.Engine().ZoomStep(true);
  plot.Engine().ShiftStep(true);
  plot.Engine().ShiftStep(true);
  plot.RedrawPlot();
  Snap(plot, "fir_zoom_shift");
  plot.PlotMenuItemSelected(1);
  Snap(plot, "fir_phase");
}

TEST_F(Gallery, GeneratorPlot) {
  AppImage& a = AppTable[1];
  const int hz[12] = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 12000, 16000, 20000};
  std::vector<float> sum(GridPoints, 0.0f);
  for (int b = 0; b < 12; ++b) {
    // The steps scatter between 24 and 36. Band 0 gives 24, or -3 dB, and band 11 gives 77 % 13 =
    // 12 and so 36, or +3 dB, by the rule step * 0.5 - 15.
    const int step = 30 + ((b * 7) % 13) - 6;
    a.GenEqFreqHigh[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz[b] >> 8);
    a.GenEqFreqLow[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(hz[b] & 255);
    a.GenEqGain[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(step);
    sum = Sum(sum, Bell(hz[b], step * 0.5 - 15, 2));
  }
  GeneratorEqCurve = sum;
  UCPlotNoiseGen plot;
  ShowAt(plot, 1000, 320);
  plot.Inizialize(0);
  plot.RefreshPlot(1);
  plot.SetLabelCursor(1);
  plot.SetAllPosCursor(1);
  Snap(plot, "generator");
  // Index 5 is the 1000 Hz band. Its centre is read once before the press, so the move and the
  // release name the same spot, and the picture is taken with the button still down.
  auto* p = plot.BandPoint(5);
  const QPointF c = Centre(p);
  Press(p, c);
  Move(p, c + QPointF(30, -20));
  Snap(plot, "generator_drag");
  Release(p, c + QPointF(30, -20));
  Chinese();
  plot.RefreshPlot(1);
  Snap(plot, "generator_chinese");
}

TEST_F(Gallery, ViewAllPlot) {
  for (std::size_t ch = 0; ch < 12; ++ch) {
    // Centres rise by a factor of 1.9 per channel from 30 Hz, while gains fall by 2 dB per
    // channel, from 12 dB down to -10 dB.
    ViewAllMagnitude[ch] = Bell(30.0 * std::pow(1.9, static_cast<double>(ch)), 12 - 2.0 * static_cast<double>(ch), 1.2);
    ViewAllPhase[ch].assign(GridPoints, 0.0f);
    for (int i = 0; i < GridPoints; ++i)
      ViewAllPhase[ch][static_cast<std::size_t>(i)] =
          static_cast<float>(std::remainder(-FreqGrid[static_cast<std::size_t>(i)] * 0.01 * static_cast<double>(ch + 1), 360.0));
    // Channels 0, 3, 6, 9 and 11 are shown, so the picture has gaps between shown channels as well
    // as the last one.
    ViewAllShown[ch] = ch % 3 == 0 || ch == 11 ? 1 : 0;
  }
  UCPlotViewAll plot;
  ShowAt(plot, 1100, 330);
  plot.Inizialize(1);
  plot.RefreshPlot(1);
  Snap(plot, "view_all_magnitude");
  plot.PlotMenuItemSelected(1);
  plot.RefreshPlot(1);
  Snap(plot, "view_all_phase");
}

TEST_F(Gallery, AnalyserPlot) {
  for (std::size_t b = 0; b < 61; ++b)
    RtaBandLevels[b] = static_cast<float>(-30 + 25 * std::sin(static_cast<double>(b) * 0.15) + (b == 45 ? 30 : 0));
  // The other bands stay above about -55, so this one lies far under them and shows how the plot
  // draws an extreme low level.
  RtaBandLevels[5] = -500;
  UCPlotRTA plot;
  ShowAt(plot, 1100, 330);
  plot.Inizialize(0);
  plot.RefreshPlot(0);
  Snap(plot, "analyser");
  Press(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(plot.Engine().FrequencyToX(1000), 100));
  Snap(plot, "analyser_readout");
  Release(plot.Pic(), QPointF(plot.Pic()->pos()) + QPointF(10, 10));
}

TEST_F(Gallery, DynEqPlot) {
  AppImage& a = AppTable[1];
  const int hz[5] = {80, 300, 1200, 4000, 10000};
  std::vector<float> boost(GridPoints, 0.0f), cut(GridPoints, 0.0f), live(GridPoints, 0.0f);
  for (std::size_t b = 0; b < 5; ++b) {
    a.DeqFreqHigh[0][b] = static_cast<std::uint8_t>(hz[b] >> 8);
    a.DeqFreqLow[0][b] = static_cast<std::uint8_t>(hz[b] & 255);
    // Both limits are in half dB and stored without a sign: boosts run from 3 to 9 dB over the
    // bands, cuts from 10 down to 4 dB. The curves below halve them and negate the cut.
    a.DeqMaxGain[0][b] = static_cast<std::uint8_t>(6 + 3 * b);
    a.DeqMaxAtt[0][b] = static_cast<std::uint8_t>(20 - 3 * b);
    a.DeqMode[0][b] = 4;
    a.DeqBoostMaxQ[0][b] = 30;
    a.DeqCutMaxQ[0][b] = 45;
    // A band owns two neighbouring curves, boost at 2 * b and cut at 2 * b + 1. The handles are
    // numbered the same way.
    DynEqBandCurves[0][2 * b] = Bell(hz[b], a.DeqMaxGain[0][b] / 2.0, 1.5);
    DynEqBandCurves[0][2 * b + 1] = Bell(hz[b], -a.DeqMaxAtt[0][b] / 2.0, 1.5);
    boost = Sum(boost, DynEqBandCurves[0][2 * b]);
    cut = Sum(cut, DynEqBandCurves[0][2 * b + 1]);
    DynEqLiveCurves[b] = Bell(hz[b], (b % 2 ? -1.0 : 1.0) * 2.0, 1.5);
    live = Sum(live, DynEqLiveCurves[b]);
  }
  DynEqBoostSum[0] = boost;
  DynEqCutSum[0] = cut;
  DynEqLiveSum = live;
  DynEqCursorOn[0] = 1;
  // The value 5 is one past the last band and selects the view of the whole unit; 0 to 4 select a
  // single band.
  DynEqPlotBand = 5;
  UCPl0tDynEq plot;
  ShowAt(plot, 1100, 330);
  plot.Inizialize(1);
  plot.RefreshPlot(1, 0);
  plot.SetLabelCursor(1);
  plot.SetAllPosCursor(1);
  Snap(plot, "dyn_eq_overall");
  auto* h = plot.Handle(4);
  Press(h, Centre(h));
  Move(h, Centre(h) + QPointF(15, -6));
  Snap(plot, "dyn_eq_handle_q");
  Release(h, Centre(h));
  DynEqTraceFlags[1] = 1;
  plot.RefreshTrakes();
  plot.SetFillArea(true);
  plot.Engine().yShift = 5;
  // The shift was written straight into the engine, so the labels have to be marked as stale by
  // hand before the refresh.
  plot.Engine().labelsDirty = true;
  plot.RefreshPlot(1, 0);
  plot.SetAllPosCursor(1);
  Snap(plot, "dyn_eq_fill_shift");
  DynEqPlotBand = 2;
  plot.SetAllPosCursor(1);
  plot.RefreshPlot(1, 0);
  Snap(plot, "dyn_eq_band");
  Chinese();
  plot.RefreshPlot(1, 0);
  Snap(plot, "dyn_eq_chinese");
}
