#pragma once
// The parts of the dynamic-EQ window that live in their own files: the compression graph
// in FramePicCmp, the level and gain meters with the demo controls in FrameDemo and the
// band frames, and the band response traces drawn on the window's plot. The window owns
// one DynEqParts, made after its frames, and calls it at the steps named below.

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "apps/dyneq/meters.h"

class QFrame;
class QLabel;
class UCButton;
class UCSliderH;

namespace apps::dyneq {

class FrmDynEq;
class CmpGraph;
class CmpPicture;

// Frame1(b) of a band: its positive (Line2) and negative (Line1) gain bar at x 315 twips.
class GainBarFrame : public QWidget {
  Q_OBJECT
 public:
  GainBarFrame(QWidget* parent, std::uint32_t colour);
  const GainBarGeometry& Bars() const { return bars_; }
  // Writes only what differs, so steady meters cause no repaint.
  void SetBars(const GainBarGeometry& g);
  int Repaints() const { return repaints_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  GainBarGeometry bars_;
  QColor colour_;
  int repaints_ = 0;
};

class DynEqParts {
 public:
  // Builds the parts' controls into the window's frames (FramePicCmp, FrameDemo,
  // FrameFilt) and sets them up once.
  explicit DynEqParts(FrmDynEq& window);
  ~DynEqParts();

  // The window's load, before the unit is shown: the graph's drag cleared and readout
  // hidden, the demo state, the gain bars placed, the meters at rest.
  void Load();
  // The window's close (the meter poll is already stopped).
  void Unload();
  // The language changed: texts of the parts' own controls.
  void LoadTexts();

  // Compression graph: the grid, and the static curve of a band (nothing while
  // DynEqBulkLoad is set, or for a band of a unit that is not shown).
  void DrawCmpGrid();
  void DrawCmpCurve(std::int16_t slot, std::int16_t band, std::int16_t unit);

  // Band traces: one band's boost and cut curves; the unit's sums and the plot redrawn.
  void CalcDeqBandCurves(std::int16_t slot, std::int16_t unit, std::int16_t band);
  void RefreshDeqUnitPlot(std::int16_t slot, std::int16_t unit);

  // Meters and demo mode.
  void ShowDemoMode();
  void PrintDynEqMeters(const std::array<std::uint8_t, 24>& bytes);

  // Controls, for the window's layout and the tests.
  CmpGraph& Graph() const { return *graph_; }
  CmpPicture* PicCmp() const;
  GainBarFrame* Frame1(int b) const { return bars_[std::size_t(b)]; }
  UCButton* UCBtnDemoMode() const { return btnDemo_; }
  QFrame* FrameDemo() const { return frameDemo_; }
  UCSliderH* UCSliderRms() const { return slider_; }
  UCButton* UCBtnAuto() const { return btnAuto_; }
  QLabel* LabelRms() const { return labelRms_; }

 private:
  class Panel;
  FrmDynEq& w_;
  std::unique_ptr<CmpGraph> graph_;
  std::array<GainBarFrame*, 5> bars_{};
  UCButton* btnDemo_ = nullptr;
  QFrame* frameDemo_ = nullptr;
  UCSliderH* slider_ = nullptr;
  UCButton* btnAuto_ = nullptr;
  QLabel* labelRms_ = nullptr;
  QLabel* labelRmsUnit_ = nullptr;
  std::unique_ptr<Panel> panel_;
};

}  // namespace apps::dyneq
