// Pictures of every handle family at rest and mid-drag with its read-out, into
// <build>/gallery/lab_handles_<family>_{rest,drag}.png.

#include "handles_fixture.h"
#include "lab_plots/synthetic.h"
#include "lab/plots_windows/point_handle.h"
#include "ui/controls/uc_cursor.h"
#include "ui/controls/uc_vertical_line.h"

using namespace handles_test;

namespace {

// Adds synthetic results and a full set of curves to the fixture's plot, so that the pictures show
// the handles over real traces. `Shoot` takes the two pictures of one handle.
class HandlePictures : public HandlesFixture {
 protected:
  void SetUp() override {
    HandlesFixture::SetUp();
    // Comes after the base `SetUp`, which resets the results and the parameters and would wipe
    // these values.
    synthetic::FillResults(2000, 24000);
    lab::params::IrRefTime = 0.004;
    // `TraceUpper` is the last valid index, so the inner loop includes it: uppers of 4, 9, 6, 6, 6
    // give 5 + 10 + 7 + 7 + 7 = 35 + 1 = 36 curves.
    for (int v = 0; v < 5; ++v)
      for (int t = 0; t <= plot->Model.TraceUpper[std::size_t(v)]; ++t)
        plot->AddCurve(std::int16_t(t), std::int16_t(v), lab::plots::CalcTraceColors(v)[std::size_t(t)]);
    plot->resize(1100, 420);
  }
  void Save(const char* family, const char* state) {
    const QString file = GalleryDir() + QStringLiteral("/lab_handles_%1_%2.png").arg(QLatin1String(family), QLatin1String(state));
    EXPECT_TRUE(plot->grab().save(file)) << file.toStdString();
  }
  // The picture at rest, then pressed and moved by (dx, dy) with its read-out.
  void Shoot(const char* family, QWidget* w, QPointF at, double dx, double dy) {
    // A handle that is not shown ends only this call, and the test goes on with the next family.
    // The closing `Release` ends the drag, so no held button carries over.
    ASSERT_TRUE(w->isVisibleTo(plot->Pic)) << family;
    Save(family, "rest");
    Drag(w, at, dx, dy);
    EXPECT_FALSE(Readout().isEmpty()) << family;
    Save(family, "drag");
    Release(w, at);
  }
};

}  // namespace

TEST_F(HandlePictures, EveryFamilyAtRestAndMidDrag) {
  plot->setUcPlotType(1);
  for (int post = 0; post < 2; ++post) {
    GridRowList& rows = post ? PostEqBands : TargetEqBands;
    auto& filters = post ? PostPeqFilters : TargetPeqFilters;
    const double f[3] = {120, 900, 6000}, g[3] = {6, -4.5, 3};
    for (int i = 0; i < 3; ++i) {
      rows.Rows[std::size_t(i)] = Row("", "", "", true, i == 1);
      // The post-EQ filters are moved and mirrored against the target ones, which keeps the two
      // sets apart: 900 Hz with -4.5 becomes 1440 Hz with 4.5.
      filters[std::size_t(i)].Freq = f[i] * (post ? 1.6 : 1);
      filters[std::size_t(i)].Gain = g[i] * (post ? -1 : 1);
    }
  }
  plot->setUcShowCursor(true);
  plot->RedrawPlot();
  Shoot("target", h->LabelTarget[1], QPointF(4, 4), 40, -25);
  // Each family is switched off before the next one is shown, so that a picture contains only its
  // own handles.
  plot->setUcShowCursor(false);
  plot->setUcShowCursorPost(true);
  plot->RedrawPlot();
  Shoot("post", h->LabelTargetPost[1], QPointF(4, 4), -30, 20);
  plot->setUcShowCursorPost(false);
  plot->RedrawPlot();

  TargetSegments.Rows[0] = Row("200", "2000", "-1.5", true, true);
  h->SetCursorSeg(0);
  Shoot("segment", h->LabelSeg[1], QPointF(4, 4), 60, -30);
  h->HideCursorSeg();

  SmoothMagnBands.Rows[0] = Row("100", "1000", "3", true, true);
  SmoothMagnBands.SelectedRow = 0;
  h->SetFocusSmoothMagn(0);
  // The line handles are dragged sideways only, hence the zero for dy; the point handles move in
  // both directions.
  Shoot("smoothing", h->UCLabelSmooth[1], Knob(h->UCLabelSmooth[1]), 80, 0);
  h->LostFocusSmoothMagn();

  lab::params::CorrPanel.TextFreqMinMax = {"300", "8000", "200", "5000"};
  CorrMagnBands.Rows[0] = Row("500", "0.33", "40", true, false);
  CorrMagnBands.Rows[1] = Row("2500", "0.33", "70", true, true);
  ViewState.ShowCorrHandles[0] = 1;
  plot->RedrawPlot();
  h->SetFocusCorrMagn();
  h->ShowCursorAeqCorrCur();
  Shoot("correction_range", h->UCLabelCorrMagn[0], Knob(h->UCLabelCorrMagn[0]), -50, 0);
  Shoot("correction_curve", h->UCLabelCorrCur[1], QPointF(4, 4), 30, -40);
  ViewState.ShowCorrHandles[0] = 0;

  // The cut window belongs to the time view, so the plot leaves the magnitude view for the last
  // family.
  plot->setUcPlotType(0);
  plot->RedrawPlot();
  Shoot("cut_window", h->UCLabelDragWindow[1], Knob(h->UCLabelDragWindow[1]), -90, 0);
}
