// The IR WINDOW panel: automatic or manual cut window, its limits and taper, and the
// window trace the plots draw.

#include <cmath>
#include <limits>

#include "lab/params/editors.h"
#include "lab/params/engine.h"
#include "lab/params/number.h"
#include "lab/params/state.h"
#include "lab/params/views.h"
#include "lab/plots/plot_model.h"
#include "lab/results/results.h"
#include "platform/audio/aeq_dsp.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace lab::params {

std::int32_t IrRefSample = 0;
double IrRefTime = 0;
std::array<double, 5> AutoIrCutWin{};
bool AutoIrCutWinKnown = false;
bool IrCutWinDragged = false;

namespace {

// One sample at 48 kHz, in seconds.
constexpr double kSampleTime = 0.0000208333333333333;

bool Mode0() { return AeqSettings.AeqMode == 0; }
// Returns a reference into the parameter object, so assigning to it stores the limit for the
// current mode. A mode other than 0 lands on the mode 1 pair.
double& CutStart() { return Mode0() ? IrWindowParams.CutStartMode0 : IrWindowParams.CutStartMode1; }
double& CutStop() { return Mode0() ? IrWindowParams.CutStopMode0 : IrWindowParams.CutStopMode1; }
double AutoStart() { return Mode0() ? AutoIrCutWin[0] : AutoIrCutWin[2]; }
double AutoStop() { return Mode0() ? AutoIrCutWin[1] : AutoIrCutWin[3]; }

void ShowAutoButton() {
  Panel.AutoWinStatus = IrWindowParams.AutoWindow ? 1 : 0;
  Panel.AutoWinCaption = GetLangText(QStringLiteral("StrENABLE"));
}

void HandOverIrWindow() {
  if (gAeq) gAeq->IrWindowChanged(IrWindowParams);
}

// An IR is known once its time axis spans something.
bool IrKnown() { return IrTimeLast > IrTimeFirst; }

// The box holds percent and the up-down control counts steps of five, so 40 percent sets it to 8.
// A value between steps is cut down: 42 also gives 8.
void ShowTaper(std::int32_t taper) {
  Panel.TextTaper = QString::number(taper);
  Panel.UpDownTaper = std::int16_t(taper / 5);
}

void Warn(const char* titleKey) {
  gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), GetLangText(QString::fromLatin1(titleKey)),
              gui::Icon::Exclamation, gui::Buttons::Ok);
}

}  // namespace

// Start and stop are seconds on the axis where sample IrRefSample lies at IrRefSample / 48000.
// With reference 0, start -0.002 and stop 0.01, nl is 96, nr is 480 and the trace has 578 points.
// The time axis begins one sample before start, which puts the last point exactly on stop.
void DrawIrCutWindow(float start, float stop, std::int32_t taper) {
  const double nlD = RoundEven(double(IrRefSample) - double(start) * 48000.0);
  const double nrD = RoundEven(double(stop) * 48000.0 - double(IrRefSample));
  // A side that would come out negative has no points.
  const int nl = int(std::max(0.0, nlD));
  const int nr = int(std::max(0.0, nrD));
  const std::size_t n = std::size_t(nl) + std::size_t(nr) + 2;
  IrCutWin.assign(n, 1.0);
  IrCutWinTime.resize(n);
  for (std::size_t i = 0; i < n; ++i) IrCutWinTime[i] = double(start) - 1.0 / 48000.0 + double(i) / 48000.0;
  audio::TukeyWin(IrCutWin, nl, nr, taper);
  // The plots are called only once the window and its time axis are both filled, at equal length.
  ForPlots([](CalcPlotHandles& p) { p.AddCurve(2, 0); });
  // OnUpdateIrCutWindow compares a dragged position with these texts, so both places must format
  // the milliseconds the same way.
  Panel.TextIrCutWin[0] = SingleText(start * 1000.0f);
  Panel.TextIrCutWin[1] = SingleText(stop * 1000.0f);
  Panel.LabelIrCutWin = SingleText((stop - start) * 1000.0f);
  PanelChanged();
}

// UpdatingControls is held while the controls are written, because OnTaperUpDown ignores calls
// during that time. Without it, showing a stored taper could come back as a user edit.
void ShowIrCutWindow() {
  lab::UpdatingControls = true;
  ShowTaper(IrWindowParams.IrCutWinTaper);
  if (AeqSettings.AeqMode == 0 || AeqSettings.AeqMode == 1)
    DrawIrCutWindow(float(CutStart()), float(CutStop()), IrWindowParams.IrCutWinTaper);
  lab::UpdatingControls = false;
  PanelChanged();
}

void ShowAutoIrCutWindow() {
  lab::UpdatingControls = true;
  const auto taper = std::int32_t(RoundEven(AutoIrCutWin[4]));
  ShowTaper(taper);
  // Before the first IR result there is no automatic window to draw.
  if (AutoIrCutWinKnown && (AeqSettings.AeqMode == 0 || AeqSettings.AeqMode == 1))
    DrawIrCutWindow(float(AutoStart()), float(AutoStop()), taper);
  lab::UpdatingControls = false;
  PanelChanged();
}

// Display only: nothing goes to the engine here. In automatic mode the stored manual limits are
// left alone, so switching back shows them again.
void RefreshIrCutWindow() {
  ShowAutoButton();
  IrRefTime = double(IrRefSample) * kSampleTime;
  if (IrWindowParams.AutoWindow) {
    IrCutWinStart = AutoStart();
    IrCutWinStop = AutoStop();
    ShowAutoIrCutWindow();
  } else {
    IrCutWinStart = CutStart();
    IrCutWinStop = CutStop();
    ShowIrCutWindow();
  }
}

// The flag has to flip first, since the refresh chooses between the automatic and the manual
// limits by it.
void ToggleAutoIrCutWindow() {
  IrWindowParams.AutoWindow = !IrWindowParams.AutoWindow;
  RefreshIrCutWindow();
  HandOverIrWindow();
}

void ApplyIrCutWindow(float start, float stop) {
  // The taper stored below shapes the drawn window too, so both are the engine's.
  std::int32_t taper = IrWindowParams.IrCutWinTaper;
  // An unreadable box keeps the stored taper. A readable one is rounded and held to 0..100 but not
  // to steps of five, so 42 stays 42.
  if (const auto t = ReadNumber(Panel.TextTaper)) taper = std::int32_t(std::clamp(RoundEven(*t), 0.0, 100.0));
  DrawIrCutWindow(start, stop, taper);
  IrWindowParams.AutoWindow = false;
  IrWindowParams.IrCutWinTaper = taper;
  CutStart() = double(start);
  CutStop() = double(stop);
  ShowAutoButton();
  // The engine gets the whole object, so flag, taper and both limits must be stored before this
  // call.
  HandOverIrWindow();
  Panel.LabelIrCutWin = SingleText((stop - start) * 1000.0f);
  PanelChanged();
}

// The boxes are in milliseconds, the stored limits in seconds. An unreadable entry warns and puts
// the stored limit back.
void OnIrCutWinEnter(int index) {
  if (index < 0 || index > 1) return;
  QString& box = Panel.TextIrCutWin[std::size_t(index)];
  auto fail = [&] {
    Warn("StrIRCutWin");
    box = RoundedText((index == 0 ? CutStart() : CutStop()) * 1000.0, 3);
    PanelChanged();
  };
  const auto typed = ReadNumber(box);
  if (!typed) return fail();
  double v = RoundEven(*typed, 3);
  box = NumText(v);
  if (index == 1) {
    if (v < 2) v = 2;
    if (IrKnown()) {
      // The stop ends at 500 ms or at the end of the response, whichever is earlier: typing 600
      // gives 500 for a response of one second and 300 for one that ends at 0.3 s.
      if (IrTimeLast > 0.5) {
        if (v > 500) v = 500;
      } else if (v > IrTimeLast * 1000.0) {
        v = RoundEven(IrTimeLast * 1000.0, 3);
      }
    }
  } else {
    // The start mirrors this on the negative side: 5 becomes -2, and -150 becomes -100, or -50
    // when the response begins at -0.05 s.
    if (v > -2) v = -2;
    if (IrKnown()) {
      if (IrTimeFirst < -0.1) {
        if (v < -100) v = -100;
      } else if (v < IrTimeFirst * 1000.0) {
        v = RoundEven(IrTimeFirst * 1000.0, 3);
      }
    }
  }
  box = NumText(v);
  // Before the first IR result the automatic window shows nothing: the other limit is
  // the stored one of the mode.
  QString& other = Panel.TextIrCutWin[std::size_t(1 - index)];
  if (other.trimmed().isEmpty()) other = RoundedText((index == 0 ? CutStop() : CutStart()) * 1000.0, 3);
  const auto start = ReadNumber(Panel.TextIrCutWin[0]);
  const auto stop = ReadNumber(Panel.TextIrCutWin[1]);
  if (!start || !stop) return fail();
  CutStart() = *start * 0.001;
  CutStop() = *stop * 0.001;
  ApplyIrCutWindow(float(CutStart()), float(CutStop()));
}

// Keeps each line at least 2 ms from time zero, then applies the window only if a displayed limit
// changes. Repeated positions therefore cost no engine call.
void OnUpdateIrCutWindow(int, float xstart, float xstop) {
  if (xstart > -0.002f) xstart = -0.002f;
  if (xstop < 0.002f) xstop = 0.002f;
  IrCutWinDragged = true;
  // The plot repeats a position while a line moves and once more on release.
  if (Panel.TextIrCutWin[0] != SingleText(xstart * 1000.0f) || Panel.TextIrCutWin[1] != SingleText(xstop * 1000.0f))
    ApplyIrCutWindow(xstart, xstop);
}

void SetIrCutTaper(std::int16_t taper) {
  if (IrWindowParams.AutoWindow) {
    // The automatic window becomes the manual one; before the first IR result there is
    // none, and the manual pair stays.
    if (AutoIrCutWinKnown) {
      CutStart() = AutoStart();
      CutStop() = AutoStop();
    }
    Panel.LabelIrCutWin = NumText((CutStop() - CutStart()) * 1000.0);
    IrWindowParams.AutoWindow = false;
  }
  IrWindowParams.IrCutWinTaper = taper;
  ShowAutoButton();
  Panel.TextTaper = QString::number(taper);
  HandOverIrWindow();
  PanelChanged();
}

void OnTaperEnter() {
  const auto typed = ReadNumber(Panel.TextTaper);
  // The size check comes before the narrowing to an integer. Numbers beyond it are refused with a
  // warning, while a milder excess such as 150 is brought to 100.
  if (!typed || std::abs(*typed) > 32767.5) {
    Warn("StrLabelIRWin_3");
    Panel.TextTaper = QString::number(IrWindowParams.IrCutWinTaper);
    PanelChanged();
    return;
  }
  auto v = std::int32_t(RoundEven(*typed));
  if (v > 100) v = 100;
  if (v < 0) v = 0;
  // Rounds down to a step of five, so 43 becomes 40 and the up-down control gets 8.
  v -= v % 5;
  lab::UpdatingControls = true;
  Panel.UpDownTaper = std::int16_t(v / 5);
  lab::UpdatingControls = false;
  SetIrCutTaper(std::int16_t(v));
}

void OnTaperUpDown(std::int16_t upDownValue) {
  if (lab::UpdatingControls) return;
  Panel.UpDownTaper = upDownValue;
  SetIrCutTaper(std::int16_t(upDownValue * 5));
}

// Fills the panel from the stored values without drawing the trace or calling the engine. With the
// automatic window on, only its button is set.
void ShowStartIrWindow() {
  lab::UpdatingControls = true;
  ShowAutoButton();
  if (!IrWindowParams.AutoWindow) {
    Panel.TextIrCutWin[0] = RoundedText(CutStart() * 1000.0, 3);
    Panel.TextIrCutWin[1] = RoundedText(CutStop() * 1000.0, 3);
    Panel.LabelIrCutWin = RoundedText((CutStop() - CutStart()) * 1000.0, 3);
    Panel.UpDownTaper = std::int16_t(RoundEven(IrWindowParams.IrCutWinTaper / 5.0));
    Panel.TextTaper = QString::number(IrWindowParams.IrCutWinTaper);
  }
  lab::UpdatingControls = false;
  PanelChanged();
}

}  // namespace lab::params
