/*
 * Runs the modal window that edits the trace colours. Edits go only to WorkingColors and the
 * swatches; the shared colour globals change in CommitTraceColors, which also applies them and
 * writes the colour file. A one-second timer compares the working copy with the globals and sets
 * ColorsPending, on which both Apply and Cancel depend. The colour arrays and both label arrays
 * share one row order, so a row index means the same trace throughout. The layout reset bypasses
 * the working copy: once confirmed, it acts on the plots and saves at once.
 */
#include "lab/plots_windows/frm_aeq_settings.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "lab/files/state_files.h"
#include "lab/plots_windows/plot_calc.h"
#include "lab/plots_windows/plot_widget.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/controls/uc_button.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace lab::plots::windows {
namespace {

using plotui::Px;
QRect Tw(int l, int t, int w, int h) { return {Px(l), Px(t), Px(w), Px(h)}; }

QString Text(int i) { return SettingsTexts.value(i); }

// A label that answers a click.
class ClickLabel : public QLabel {
 public:
  // An empty `click` is allowed: the press is then swallowed without effect.
  ClickLabel(QWidget* parent, std::function<void()> click) : QLabel(parent), click_(std::move(click)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (click_) click_();
    // Accepting the press keeps Qt from passing it on to the parent widget.
    e->accept();
  }

 private:
  std::function<void()> click_;
};

// The label belongs to `parent`, which deletes it. `colour` goes into the style sheet as it
// stands, so it must be a colour Qt style sheets understand, such as "#808080".
QLabel* Caption(QWidget* parent, const QString& text, double pt, const char* colour) {
  auto* l = new QLabel(text, parent);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(pt);
  f.setBold(true);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
  return l;
}

QWidget* Panel(QWidget* parent, const QRect& r) {
  auto* w = new QWidget(parent);
  w->setGeometry(r);
  // Without this a plain QWidget would not paint its palette's Window colour and the dialog's
  // black would show through.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  w->setPalette(p);
  return w;
}

// `discards`: Yes throws the user's layouts or colour edits away, so No is the default.
bool Sure(const QString& title, bool discards) {
  return gui::MsgBox(TxtAreyuoSure, title, gui::Icon::None,
                     discards ? gui::Buttons::YesNoDefaultNo : gui::Buttons::YesNo) == gui::Answer::Yes;
}

}  // namespace

std::function<void()> ResetListenTraceLayouts;

// The order is the settings-row order. DefaultTraceColors, the row names and the swatch positions
// in the constructor are matched to it by index only, so a change here must be made in all of
// them.
std::array<Rgb*, 11> TraceColorGlobals() {
  return {&TraceColorIr,     &TraceColorIrC,   &TraceColorIrCWin, &TraceColorAeq,    &TraceColorIrCEq,
          &TraceColorIrCSEq, &TraceColorIrS,   &TraceColorIrCS,   &TraceColorTarget, &TraceColorPostEq,
          &TraceColorTargetPostEq};
}

// Red is in the low byte: 0x0080FF in row 2 is red 255, green 128, blue 0, an orange.
std::array<Rgb, 11> DefaultTraceColors() {
  return {0xFF8080, 0xFF00FF, 0x0080FF, 0x0000FF, 0xFFFF00, 0xE0C1E0, 0x00FFFF, 0x80FFFF, 0x00FF00, 0xFF0000, 0x4080FF};
}

FrmAEQSettings::FrmAEQSettings(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(8850), Px(8700));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  QWidget* menu = Panel(this, Tw(90, 90, 2025, 8415));
  QLabel* label3 = Caption(menu, Text(0), 13.5, "#808080");
  label3->move(Px(660 - 90), Px(150 - 90));
  label3->adjustSize();
  QWidget* frame = Panel(this, Tw(2250, 90, 6465, 8415));
  QLabel* label1 = Caption(frame, Text(1), 13.5, "#808080");
  label1->setGeometry(0, Px(150), frame->width(), Px(330));
  label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QLabel* layoutTitle = Caption(frame, Text(2), 9.75, "#808080");
  layoutTitle->move(Px(300), Px(690));
  QLabel* colourTitle = Caption(frame, Text(3), 9.75, "#808080");
  colourTitle->move(Px(300), Px(1980));
  setWindowTitle(Text(4));

  // Makes one button at the given place; `status` is its starting state, 1 for the lit Settings
  // button and 0 for the others.
  auto button = [&](QWidget* parent, int l, int t, int w, const QString& caption, const QString& tip, int status) {
    auto* b = new UCButton(parent);
    b->move(Px(l), Px(t));
    b->Initialize(caption, 10, tip, std::int16_t(status), 0x202020, 0, true, 420, float(w));
    return b;
  };
  UCButtonSettings = button(menu, 90, 750, 1845, Text(1), Text(9), 1);
  UCButtonExit = button(menu, 90, 7770, 1845, Text(5), Text(10), 0);
  UCButtonResetColor = button(frame, 270, 6990, 1605, Text(6), Text(11), 0);
  UCButtonResetTraces = button(frame, 300, 1050, 1605, Text(6), Text(12), 0);
  UCButtonApply = button(frame, 4710, 7860, 1605, Text(7), QString(), 0);
  UCButtonCancel = button(frame, 2940, 7860, 1605, Text(8), QString(), 0);
  connect(UCButtonExit, &UCButton::Click, this, [this] { close(); });
  connect(UCButtonResetColor, &UCButton::Click, this, [this] { ResetColorsClicked(); });
  connect(UCButtonResetTraces, &UCButton::Click, this, [this] { ResetTracesClicked(); });
  connect(UCButtonApply, &UCButton::Click, this, [this] { ApplyClicked(); });
  connect(UCButtonCancel, &UCButton::Click, this, [this] { CancelClicked(); });

  static const char* const names[11] = {"IR",  "IR-C",  "IR-C WIN", "ZOV",    "IR-C Equalized", "IR-CS Equalized",
                                        "IR-S", "IR-CS", "Target",   "PostEQ", "Target + PostEQ"};
  // The 0 at index 6 is not used: that row gets its own position in the loop and skips the rest.
  static const int swatchTop[11] = {2460, 2910, 3360, 3810, 4260, 4710, 0, 5190, 5640, 6090, 6540};
  for (int i = 0; i < 11; ++i) {
    LabelColor[std::size_t(i)] = new ClickLabel(frame, [this, i] { PickRowColor(i); });
    LabelColor[std::size_t(i)]->setAutoFillBackground(true);
    LabelTraces[std::size_t(i)] = new ClickLabel(frame, [this, i] { PickRowColor(i); });
    QLabel* name = LabelTraces[std::size_t(i)];
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    name->setFont(f);
    name->setStyleSheet(QStringLiteral("color: #c0c0c0; background: transparent;"));
    name->setText(QString::fromLatin1(names[i]));
    name->adjustSize();
    if (i == 6) {
      // IR-S lies off the window: loaded, reset and saved with the others, never picked.
      LabelColor[6]->setGeometry(Px(17940), Px(5190), Px(465), Px(240));
      name->move(Px(18600), Px(5190));
      continue;
    }
    LabelColor[std::size_t(i)]->setGeometry(Px(i == 0 ? 330 : 300), Px(swatchTop[i]), Px(465), Px(240));
    name->move(Px(960), Px(swatchTop[i]) + (i == 0 ? 0 : Px(30)));
    // The name answers a click just as its swatch does, so both get the hand cursor.
    for (QLabel* l : {LabelColor[std::size_t(i)], name}) l->setCursor(Qt::PointingHandCursor);
  }

  ColorsPending = false;
  // Must come after the loop, since painting a swatch needs its label to exist.
  LoadWorkingColors();
  TimerBlink.setInterval(1000);
  connect(&TimerBlink, &QTimer::timeout, this, [this] { BlinkTick(); });
  TimerBlink.start();
}

void FrmAEQSettings::ShowModal(QWidget* parent) {
  // The window lives on the stack, so closing it drops any colours that were not applied, without
  // asking.
  FrmAEQSettings w(parent);
  w.exec();
}

void FrmAEQSettings::PaintSwatch(int row) {
  QLabel* l = LabelColor[std::size_t(row)];
  QPalette p = l->palette();
  // The working colour has red in its low byte, so it is converted before Qt can use it.
  p.setColor(QPalette::Window, QColor::fromRgb(RgbToQRgb(WorkingColors[std::size_t(row)])));
  l->setPalette(p);
}

// Refills the working copy from the globals and repaints every swatch. It serves both the first
// display and Cancel, where it is what undoes the pending edits.
void FrmAEQSettings::LoadWorkingColors() {
  const auto globals = TraceColorGlobals();
  for (int i = 0; i < 11; ++i) {
    WorkingColors[std::size_t(i)] = *globals[std::size_t(i)];
    PaintSwatch(i);
  }
}

// Opens the colour dialog for one row and stores the result in the working copy. A row outside 0
// to 10, a cancelled dialog or an invalid colour leaves the row and the remembered dialog colour
// unchanged.
void FrmAEQSettings::PickRowColor(int row) {
  if (row < 0 || row > 10) return;
  const auto picked = gui::Current().PickColour(QString(), dialogColour_);
  if (!picked) return;  // cancelled: the row stays as it was
  if (!picked->isValid()) {
    gui::MsgBox(GetLangText(QStringLiteral("StrThefollowingLC")) + QStringLiteral(" error has occurred:\nErr # 380 - Invalid property value"),
                QStringLiteral("Color Error"), gui::Icon::Critical);
    return;
  }
  dialogColour_ = *picked;
  // Packs red into the low byte and blue into the high one. For red 255, green 128, blue 0 this
  // gives 255 | 0x8000 | 0 = 0x0080FF.
  WorkingColors[std::size_t(row)] = Rgb(picked->red() | picked->green() << 8 | picked->blue() << 16);
  PaintSwatch(row);
}

// Puts the defaults into the working copy only; they still need Apply to reach the plots, and
// Cancel takes them back.
void FrmAEQSettings::ResetColorsClicked() {
  WorkingColors = DefaultTraceColors();
  for (int i = 0; i < 11; ++i) PaintSwatch(i);
}

void FrmAEQSettings::ResetTracesClicked() {
  if (!Sure(Text(12), true)) return;
  // The five figures are those InstallCalcPlots gives to InitCurve, so the two calls must be
  // changed together. A plot that does not exist is skipped.
  for (auto& p : CalcPlots)
    if (p) p->ReInitPosTrace(4, 9, 6, 6, 6);
  hook::Need(ResetListenTraceLayouts)();
  // Saving comes last so that the files receive the layouts just reset.
  hook::Need(lab::Hooks.SavePlotTraceLayouts)();
}

void FrmAEQSettings::BlinkTick() {
  const auto globals = TraceColorGlobals();
  // The flag is worked out afresh on each tick, so picking a colour and then restoring the old one
  // by hand ends the blinking too.
  ColorsPending = false;
  for (int i = 0; i < 11; ++i)
    if (WorkingColors[std::size_t(i)] != *globals[std::size_t(i)]) ColorsPending = true;
  if (ColorsPending) {
    // While edits are pending, each tick flips the button, giving one second lit and one second
    // unlit.
    BlinkPhase = !BlinkPhase;
    UCButtonApply->eStatus(BlinkPhase ? 1 : 0, Text(7));
  } else if (UCButtonApply->myStatus == 1) {
    // The edits are gone but the last blink left the button lit, so it is put out once.
    UCButtonApply->eStatus(0, Text(7));
  }
}

void FrmAEQSettings::CommitTraceColors() {
  const auto globals = TraceColorGlobals();
  // The globals are set before ApplyTraceColors, which takes no colours as arguments.
  for (int i = 0; i < 11; ++i) *globals[std::size_t(i)] = WorkingColors[std::size_t(i)];
  ApplyTraceColors();
  // The colours stay applied when the file cannot be written; the old file is untouched.
  const QString path = lab::files::TmpPath(QStringLiteral("TraceColor.tmp"));
  if (!lab::files::SaveTraceColors(path))
    gui::MsgBox(WithWriteFailure(GetLangText(QStringLiteral("StrCantstorefLC")), path, fileio::LastWriteReason(path)),
                Text(3), gui::Icon::Exclamation);
}

void FrmAEQSettings::ApplyClicked() {
  // With nothing pending the click does nothing, not even ask.
  if (!ColorsPending) return;
  UCButtonApply->eStatus(1, Text(7));
  // A No leaves the working copy as it is, so the edits stay pending and the button goes on
  // blinking.
  if (Sure(Text(3), false)) CommitTraceColors();
  UCButtonApply->eStatus(0, Text(7));
}

void FrmAEQSettings::CancelClicked() {
  if (!ColorsPending) return;
  UCButtonCancel->eStatus(1, Text(8));
  // Cancel does not close the window. The next tick then finds no difference and clears
  // ColorsPending.
  if (Sure(Text(8), true)) LoadWorkingColors();
  UCButtonCancel->eStatus(0, Text(8));
}

void InstallSettingsWindow() {
  // The parent window is looked up at the moment the hook is called, not when it is installed.
  lab::Hooks.ShowSettings = [] { FrmAEQSettings::ShowModal(QApplication::activeWindow()); };
}

}  // namespace lab::plots::windows
