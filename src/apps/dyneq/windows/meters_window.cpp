/*
 * Draws the gain bars beside the bands and runs the demo controls and the compressor graph of the
 * dynamic EQ window. Meter bytes enter through PrintDynEqMeters, which hands them to the shared
 * meter code together with a Panel; that code calls back through the Panel to move bars, marker,
 * slider and level text. The demo buttons and slider change the shared DynEqDemo state, and
 * ShowDemoMode copies that state back to the controls.
 */
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/demo.h"
#include "apps/dyneq/traces.h"
#include "apps/dyneq/windows/comp_graph_control.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "apps/dyneq/windows/window_parts.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_slider_h.h"

namespace apps::dyneq {

namespace {

// Band frame places of the bars' frame: the 630 twips right of the field rows.
constexpr int kBarLeft = 3045, kBarTop = 420, kBarWidth = 630, kBarHeight = 3840;

}  // namespace

GainBarFrame::GainBarFrame(QWidget* parent, std::uint32_t colour)
    : QWidget(parent), colour_(ui::ColorFromBgr(colour)) {}

// Meter updates come again and again, so a repaint is requested only when a shown flag or an edge
// of a bar differs from the last one.
void GainBarFrame::SetBars(const GainBarGeometry& g) {
  if (g.upShown == bars_.upShown && g.downShown == bars_.downShown && g.upY1 == bars_.upY1 &&
      g.upY2 == bars_.upY2 && g.downY1 == bars_.downY1 && g.downY2 == bars_.downY2)
    return;
  bars_ = g;
  update();
}

void GainBarFrame::paintEvent(QPaintEvent*) {
  ++repaints_;
  QPainter p(this);
  const double s = 1.0 / ui::kTwipsPerPixel;
  // Places are in twips and scaled to pixels by s. 315 is half the frame width of 630 and 1920
  // half its height of 3840, so the bars are centred and 0 dB lies in the middle.
  const double x = 315 * s;
  // The 0 dB mark between the two bars.
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawLine(QPointF(x - 12, 1920 * s), QPointF(x + 12, 1920 * s));
  // The two edges may come in either order: 1920 and 960 give a bar from 960 down to 1920. Its
  // width is a fixed 10 pixels.
  const auto bar = [&](float y1, float y2) {
    p.fillRect(QRectF(x - 5, std::min(y1, y2) * s, 10, std::fabs(y2 - y1) * s), colour_);
  };
  if (bars_.upShown) bar(bars_.upY1, bars_.upY2);
  if (bars_.downShown) bar(bars_.downY1, bars_.downY2);
}

// What a meter update writes on the window's controls.
class DynEqParts::Panel : public MeterPanel {
 public:
  explicit Panel(DynEqParts& parts) : parts_(parts) {}
  void ShowBandGainBar(int band, float gain) override {
    GainBarFrame* f = parts_.Frame1(band);
    // The bars now on screen go in with the new gain, so the new geometry can depend on the last
    // one.
    f->SetBars(BarsForGain(gain, DynEqDemo.GainBarScale, f->Bars()));
  }
  void PlaceCmpMarker(float level) override {
    parts_.PicCmp()->PlaceMarker(level, CmpMarkerOutput(CmpKnees, level));
  }
  bool SliderEnabled() const override { return parts_.slider_->eEnabled; }
  void SetSliderEnabled(bool on) override { parts_.slider_->Enabled(on); }
  void SetSliderValue(int value) override { parts_.slider_->Value(std::int16_t(value)); }
  void SetLevelCaption(const QString& text) override {
    if (parts_.labelRms_->text() != text) parts_.labelRms_->setText(text);
  }
  void ShowDemoState() override { parts_.ShowDemoMode(); }

 private:
  DynEqParts& parts_;
};

DynEqParts::DynEqParts(FrmDynEq& window) : w_(window) {
  graph_ = std::make_unique<CmpGraph>(w_.FramePicCmp());
  for (int b = 0; b < 5; ++b) {
    // Bars and controls are created with a Qt parent, which deletes them; the pointers kept here
    // do not own them.
    bars_[std::size_t(b)] = new GainBarFrame(w_.FrameFilt(b), DynEqBandColors[std::size_t(b)]);
    bars_[std::size_t(b)]->setGeometry(Tw(kBarLeft, kBarTop, kBarWidth, kBarHeight));
  }
  QFrame* demoArea = w_.FrameDemo();
  btnDemo_ = new UCButton(demoArea);
  btnDemo_->Initialize(DynEqText.Demo, 8, QString(), 0, kControlBack, 0, true, 285, 1365);
  btnDemo_->move(Tw(90, 90, 0, 0).topLeft());
  frameDemo_ = new QFrame(demoArea);
  frameDemo_->setGeometry(Tw(0, 450, 3675, 1725));
  btnAuto_ = new UCButton(frameDemo_);
  btnAuto_->Initialize(DynEqText.Auto, 8, QString(), 0, kControlBack, 0, true, 285, 765);
  btnAuto_->move(Tw(90, 90, 0, 0).topLeft());
  labelRms_ = new QLabel(frameDemo_);
  labelRms_->setGeometry(Tw(1050, 90, 900, 285));
  labelRms_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labelRms_->setStyleSheet(QStringLiteral("QLabel{border:none;color:#C0C0C0;}"));
  labelRmsUnit_ = new QLabel(QStringLiteral("dBu"), frameDemo_);
  labelRmsUnit_->setGeometry(Tw(2010, 90, 600, 285));
  labelRmsUnit_->setStyleSheet(QStringLiteral("QLabel{border:none;color:#C0C0C0;}"));
  slider_ = new UCSliderH(frameDemo_);
  slider_->setGeometry(Tw(60, 600, 3545, 555));
  slider_->Inizialize(120, 0, 0, true, 555, 3545, false, 0);
  QObject::connect(btnDemo_, &UCButton::Click, btnDemo_, [this] {
    if (w_.UCPlotDyn()) w_.UCPlotDyn()->ResetCursorBig();
    // The state is switched first, because ShowDemoMode only displays what DynEqDemo holds.
    ToggleDemoMode();
    ShowDemoMode();
  });
  QObject::connect(btnAuto_, &UCButton::Click, btnAuto_, [this] {
    ToggleDemoAuto();
    btnAuto_->eStatus(std::int16_t(DynEqDemo.Auto), DynEqText.Auto);
  });
  QObject::connect(slider_, &UCSliderH::SliderValueChanged, slider_, [this](std::int16_t v) {
    // Slider steps are half decibels above -40: 80 shows the text for 0 and 100 the text for 10.
    SetDemoValue(v);
    labelRms_->setText(DemoLevelText(v / 2.0 - 40));
  });
  // Made last, as its methods use the slider, the label and the graph created above.
  panel_ = std::make_unique<Panel>(*this);
}

// Defined here, where Panel is a complete type, since the unique_ptr must be able to delete it.
DynEqParts::~DynEqParts() = default;

CmpPicture* DynEqParts::PicCmp() const { return graph_->PicCmp(); }

void DynEqParts::Load() {
  PicCmp()->CmpDragging = 0;
  PicCmp()->Label3()->hide();
  ResetDemoOnLoad();
  for (GainBarFrame* f : bars_) f->SetBars(GainBarGeometry{});
  // Goes through the normal meter path after the bars are cleared, so the window starts from the
  // display of an idle message.
  PrintDynEqMeters(IdleMeterMessage());
}

void DynEqParts::Unload() { PicCmp()->CmpDragging = 0; }

void DynEqParts::LoadTexts() {
  btnDemo_->eStatus(std::int16_t(DynEqDemo.Mode), DynEqText.Demo);
  btnAuto_->eStatus(std::int16_t(DynEqDemo.Auto), DynEqText.Auto);
}

void DynEqParts::DrawCmpGrid() {
  graph_->DrawGrid();
  // The qualified name reaches the free function; without it the method would call itself. The
  // same holds for the forwarding methods below.
  apps::dyneq::DrawCmpGrid();
}

void DynEqParts::DrawCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit) {
  // Both units share one graph, so a curve for the unit not shown is dropped.
  if (unit != w_.ShownUnit) return;
  apps::dyneq::DrawCmpCurve(slot, band, unit);
}

void DynEqParts::CalcDeqBandCurves(std::int16_t slot, std::int16_t unit, std::int16_t band) {
  apps::dyneq::CalcDeqBandCurves(slot, unit, band);
}

void DynEqParts::RefreshDeqUnitPlot(std::int16_t slot, std::int16_t unit) {
  apps::dyneq::RefreshDeqUnitPlot(slot, unit);
}

void DynEqParts::ShowDemoMode() {
  const bool on = DynEqDemo.Mode != 0;
  // isVisibleTo the parent tells whether the frame itself is hidden, even while the whole window
  // is not on screen; isVisible would then be false in either case.
  if (frameDemo_->isVisibleTo(frameDemo_->parentWidget()) != on) frameDemo_->setVisible(on);
  slider_->Value(std::int16_t(DynEqDemo.Value));
  labelRms_->setText(DemoLevelText(DynEqDemo.Value / 2.0 - 40));
  btnAuto_->eStatus(std::int16_t(DynEqDemo.Auto), DynEqText.Auto);
  btnDemo_->eStatus(std::int16_t(DynEqDemo.Mode), DynEqText.Demo);
}

void DynEqParts::PrintDynEqMeters(const std::array<std::uint8_t, 24>& bytes) {
  apps::dyneq::PrintDynEqMeters(bytes, DynEqDevice, w_.ShownUnit, *panel_);
}

}  // namespace apps::dyneq
