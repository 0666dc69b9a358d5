#pragma once
// The graph of the FIR windows: the frame (Frame10) with its drawing surface (Picture1),
// the frequency labels under it, the value labels on both sides and the readout shown
// while a mouse button is held. A redraw draws the frame of the view and then its curve
// into a kept picture; nothing is computed again until the next redraw.

#include <QFrame>
#include <QImage>

#include <array>

#include "fir/fir_curves.h"
#include "fir/fir_graph.h"

class QLabel;

namespace fir_windows {

class FirPicture;

class FirGraphPlot : public QFrame {
 public:
  // `gdStartHz`: where the group-delay curve starts (20 Hz input window, 10 Hz output).
  FirGraphPlot(double gdStartHz, QWidget* parent);

  fir::GraphState& State() { return state_; }
  const fir::GraphMapping& Mapping() const { return mapping_; }
  // The curves drawn (the window owns them); nullptr draws the frame alone.
  void SetCurves(const fir::FirCurves* c) { curves_ = c; }
  // Clear, frame, curve.
  void Redraw();

  QWidget* Picture() const;
  const QImage& Image() const { return image_; }
  QLabel* FreqLabel(int k) const { return freq_[std::size_t(k)]; }
  QLabel* ValueLabel(int index) const;  // 0..6 left, 10..16 right
  QLabel* Readout() const { return readout_; }
  bool ReadoutActive() const { return readoutActive_; }

  // Mouse on the picture, in its pixels.
  void PictureDown(double x, double y);
  void PictureMove(double x, double y);
  void PictureUp();

 private:
  friend class FirPicture;
  void PlaceLabels(const fir::GraphFrame& g);

  double gdStartHz_;
  fir::GraphState state_;
  fir::GraphMapping mapping_;
  const fir::FirCurves* curves_ = nullptr;
  FirPicture* picture_ = nullptr;
  QImage image_;
  std::array<QLabel*, 11> freq_{};
  std::array<QLabel*, 14> value_{};
  QLabel* readout_ = nullptr;
  bool readoutActive_ = false;
};

}  // namespace fir_windows
