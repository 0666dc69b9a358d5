/*
 * Builds one calculation plot on fixed axis ranges and lets a test drive its handles with mouse
 * events. `Install` gives the plot its `CalcHandles` and connects their events to the `Recorder`,
 * which turns each into a line of text. A test usually calls `Drag`, looks at the log or the
 * read-out, and then calls `Release`, because `Drag` leaves the button held. Parameter state and
 * drag flags are global, so they are reset both before and after a test.
 */
#pragma once
// A calculation plot on the offscreen platform with its handle set and a recording host:
// every event is written down as "Name(arg, arg, ...)"; the mouse reaches the handles as
// real events and the drag timer is fired by hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/params/bands.h"
#include "lab/params/correction.h"
#include "lab/params/editors.h"
#include "lab/plots/number_text.h"
#include "lab/plots/trace_tables.h"
#include "lab/plots_windows/calc_handles.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/results/results.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/uc_vertical_line.h"
#include "ui/language/state.h"

namespace handles_test {

using lab::plots::windows::CalcHandles;
using lab::plots::windows::CalcPlotEvents;
using lab::plots::windows::UCPlotCalcolate;

inline QString Arg(double v) { return QString::number(v, 'g', 10); }
// A float gets 7 digits where a double gets 10, since more would show its rounding: 0.1f would
// read 0.1000000015 instead of 0.1.
inline QString Arg(float v) { return QString::number(double(v), 'g', 7); }
inline QString Arg(std::int16_t v) { return QString::number(v); }
inline QString Arg(const QString& v) { return v; }

// Where a line handle is grabbed, in its own coordinates.
inline QPointF Knob(UCverticalLine* l) { return QPointF(8, l->height() * 0.1 + 4); }

// Writes down every event of a handle set; `answer` runs after each (the host's reply).
struct Recorder {
  QStringList log;
  // Runs inside the signal, after the event is in the log, so whatever the reply triggers is
  // logged behind it. When left empty, events are only recorded.
  std::function<void(const QString&)> answer;
  template <typename... A>
  void Note(const char* name, A... a) {
    // The fold below appends the arguments from left to right, so they appear in signal order; an
    // event without arguments is logged as "Name()".
    QStringList parts;
    (parts << ... << Arg(a));
    const QString e = QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    log << e;
    if (answer) answer(e);
  }
  void Attach(CalcPlotEvents& ev);
  // Hands out the log and empties it, so the next call returns only the events that came in
  // between.
  QStringList Take() {
    QStringList l = log;
    log.clear();
    return l;
  }
};

// The event object is also the context of the connections, so they end with it. The lambdas hold a
// pointer to this recorder, which must therefore outlive the events or at least not be moved while
// they can still fire.
inline void Recorder::Attach(CalcPlotEvents& ev) {
  using E = CalcPlotEvents;
// The signal's name is turned into the logged text with `#Sig`, so the two cannot drift apart. The
// generic lambda accepts whatever arguments the signal has; each type needs an `Arg` overload.
#define HANDLES_NOTE(Sig)                                                              \
  QObject::connect(&ev, &E::Sig, &ev, [this](auto... a) { Note(#Sig, a...); });
  HANDLES_NOTE(UpdateIrCutWindow)
  HANDLES_NOTE(SendPEQ)
  HANDLES_NOTE(SendPEQSelected)
  HANDLES_NOTE(SendAeqCorrCurSelected)
  HANDLES_NOTE(SendAeqCorrCurPhaseSelected)
  HANDLES_NOTE(SendAeqCorrCurVal)
  HANDLES_NOTE(SendAeqCorrCurPhaseVal)
  HANDLES_NOTE(SendPEQPost)
  HANDLES_NOTE(SendPEQSelectedPost)
  HANDLES_NOTE(SendSmoothVal)
  HANDLES_NOTE(SendSmoothPhaseVal)
  HANDLES_NOTE(SendCorrMagnVal)
  HANDLES_NOTE(SendCorrPhaseVal)
  HANDLES_NOTE(SendFocusToTargetPEQ)
  HANDLES_NOTE(SendFocusToTargetPEQPost)
  HANDLES_NOTE(SendFocusToGridSmoothMagn)
  HANDLES_NOTE(SendFocusToGridSmoothPhase)
  HANDLES_NOTE(SendFocusToGridAEQMagn)
  HANDLES_NOTE(SendFocusToGridAEQPhase)
  HANDLES_NOTE(SendFocusToCorrMagn)
  HANDLES_NOTE(SendFocusToCorrPhase)
  HANDLES_NOTE(SendFocusToAeqCorrCur)
  HANDLES_NOTE(SendFocusToAeqCorrCurPhase)
  HANDLES_NOTE(CursorSegChanged)
  HANDLES_NOTE(SendFocusToGridSeg)
#undef HANDLES_NOTE
}

inline GridRow Row(const QString& a, const QString& b, const QString& c, bool enabled = true, bool selected = false) {
  // The flags are stored as -1 for true and 0 for false, so a test that compares them with 1 would
  // fail.
  return GridRow{a, b, c, -1, std::int16_t(enabled ? -1 : 0), std::int16_t(selected ? -1 : 0)};
}

class HandlesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lab::ResetLabResults();
    ::ResetParamsState();
    // The drag flags are cleared explicitly here and in `TearDown`, because a test may stop in the
    // middle of a drag and leave one set.
    lab::params::SegDragActive = lab::params::SmoothMagnDragActive = lab::params::SmoothPhaseDragActive = false;
    lab::params::CorrDragActive = {false, false};
    lab::plots::ResetTraceColors();
    lab::plots::InitPlotTables();
    ::DecimalComma = false;
    LanguageIndex = 0;
    ViewState = {};
    AeqFolder = dir_.path();
    PlotViewCaptions = {"IR", "MAGNITUDE", "PHASE", "PHASE UNWRAPPED", "GROUP DELAY", "-"};
    // Fixed ranges for all three plots make the pixel position of a frequency or a level the same
    // in every run.
    for (int i = 0; i < 3; ++i) {
      lab::CalcPlotRangeTime[std::size_t(i)].XMin = -0.05;
      lab::CalcPlotRangeTime[std::size_t(i)].XMax = 0.25;
      lab::CalcPlotRangeMagn[std::size_t(i)] = {10, 22000, 0, 0, -15, 15, 0};
      lab::CalcPlotRangeUnwrap[std::size_t(i)] = {10, 22000, -540, 180, -540, 180, 0};
      lab::CalcPlotRangeGroupDly[std::size_t(i)] = {10, 22000, -10, 10, -10, 10, 0};
    }
    plot = MakePlot(0, 1, 1084, 341);
    h = Install(*plot, rec);
  }
  void TearDown() override {
    // The plot goes first, while the state it reads is still in place. It owns the handle set, so
    // `h` must not be used after this.
    plot.reset();
    ::ResetParamsState();
    lab::params::SegDragActive = lab::params::SmoothMagnDragActive = lab::params::SmoothPhaseDragActive = false;
    lab::params::CorrDragActive = {false, false};
  }

  static std::unique_ptr<UCPlotCalcolate> MakePlot(int index, int view, int w, int hgt) {
    auto p = std::make_unique<UCPlotCalcolate>();
    p->setUcPlotIdx(std::int16_t(index));
    // These are the last trace indices of the five views, not counts: 4 means five traces.
    p->InitCurve(4, 9, 6, 6, 6);
    p->InitPlot(std::int16_t(index), std::int16_t(view), true);
    p->resize(w, hgt);
    p->show();
    return p;
  }
  static CalcHandles* Install(UCPlotCalcolate& p, Recorder& r) {
    auto set = std::make_unique<CalcHandles>(&p);
    // The raw pointer is taken before the ownership moves to the plot. The recorder is attached
    // before the redraw, so events sent while the handles are first placed are logged too.
    CalcHandles* raw = set.get();
    p.SetHandles(std::move(set));
    r.Attach(raw->Events);
    p.RedrawPlot();
    return raw;
  }

  // Mouse on a handle, in its own pixels.
  static void Press(QWidget* w, QPointF at) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Move(QWidget* w, QPointF at, Qt::MouseButtons b = Qt::LeftButton) {
    // A move has no button of its own; the held ones are passed separately, and `b` lets a test
    // send a move without any.
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Release(QWidget* w, QPointF at) {
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // The drag timer's tick, fired by hand.
  void Tick() {
    // Does nothing unless a press has started the timer, as a stopped timer would not fire either.
    if (plot->Timer1.isActive()) plot->DragTick();
  }
  // A press at `at`, one move by (dx, dy) and its tick: the handle follows the mouse.
  void Drag(QWidget* w, QPointF at, double dx, double dy) {
    Press(w, at);
    Move(w, at + QPointF(dx, dy));
    Tick();
  }

  lab::plots::FreqAxis Axis() const {
    const auto& m = plot->Model;
    // Read from the model at each call, so the result follows a change of view, size or range.
    return {m.XLinear[std::size_t(m.ucPlotType)], m.PlotWidthPx, m.FreqMin, m.FreqLinScale, m.FreqLogMin, m.FreqLogScale};
  }
  // The frequency under a pixel, rounded to one decimal with ties to the even digit: 1000.25
  // becomes 1000.2. A position without a frequency gives 0.
  double LineFreqAt(double x) const { return lab::plots::RoundHalfEven(lab::plots::PlotXToFreq(Axis(), x).value_or(0), 1); }
  double Centre(QWidget* w) const { return h->Left(w) + w->width() / 2.0; }
  double CentreY(QWidget* w) const { return h->Top(w) + w->height() / 2.0; }
  // Returns an empty text while the label is hidden, so a read-out left over from an earlier drag
  // is not taken for a current one.
  QString Readout() const { return plot->LabelShowAxis->isVisibleTo(plot.get()) ? plot->LabelShowAxis->text() : QString(); }

  static QString GalleryDir() {
    const QString d = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    QDir().mkpath(d);
    return d;
  }

  QTemporaryDir dir_;
  // Declared before `plot` and so destroyed after it, which keeps the recorder alive as long as
  // the handle events can reach it.
  Recorder rec;
  std::unique_ptr<UCPlotCalcolate> plot;
  CalcHandles* h = nullptr;
};

}  // namespace handles_test
