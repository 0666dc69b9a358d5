/*
 * Builds the common part of a FIR dialog and runs its view controls. A control's signal leads to a
 * handler that puts the choice into the graph's state and redraws from curves_, which this code
 * only reads. InitViewControls sets the first view, clears the pending mark and starts the blink
 * timer, so it belongs before the window is used. The pending mark ties the rest together: -1
 * makes the store button blink, any nonzero value makes closing ask first, and CloseStored clears
 * it.
 */
#include "fir/windows/fir_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include "platform/gui/gui.h"
#include "shell/state.h"
#include "ui/common/display.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace fir_windows {

namespace {

using ui::TwipsToPixels;

const QString kSilver = QStringLiteral("rgb(192,192,192)");
const QString kOrange = QStringLiteral("rgb(255,128,0)");

QWidget* SettingFrame(QWidget* parent, const char* name, QRect r) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setGeometry(r);
  // Stays hidden until ShowView finds that the frame belongs to the view.
  f->hide();
  return f;
}

QComboBox* SettingCombo(QWidget* frame, const QString& caption, const QStringList& items, int labelWidth,
                        int comboWidth) {
  auto* l = new QLabel(caption, frame);
  l->setGeometry(Tw(0, 120, labelWidth, 315));
  auto* c = new QComboBox(frame);
  // Filling a combo changes its index from -1 to 0. No handler is connected yet, so this triggers
  // no redraw.
  c->addItems(items);
  // The combo starts where the caption ends: for the phase frame 780 + 1425 = 2205, inside its
  // width of 2235.
  c->setGeometry(Tw(labelWidth, 60, comboWidth, 420));
  return c;
}

}  // namespace

QRect Tw(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

FirButton::FirButton(const QString& caption, QWidget* parent, std::function<void()> onClick)
    : QLabel(caption, parent), onClick_(std::move(onClick)) {
  setAlignment(Qt::AlignCenter);
  // The style sheet is set only in SetLit, so the first look needs this call as well.
  SetLit(false);
}

void FirButton::SetLit(bool lit) {
  lit_ = lit;
  setStyleSheet(lit ? QStringLiteral("background: rgb(250,160,28); border: 1px solid rgb(250,160,28); "
                                     "border-radius: 4px; color: black;")
                    : QStringLiteral("background: rgb(100,100,100); border: 1px solid rgb(82,99,131); "
                                     "border-radius: 4px; color: rgb(230,230,230);"));
}

void FirButton::mousePressEvent(QMouseEvent* e) {
  // Acts on the press, not the release, and for the left button alone.
  if (e->button() == Qt::LeftButton) Click();
}

FirWindow::FirWindow(double gdStartHz, const Layout& layout, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Import  FIR"));
  setFixedSize(TwipsToPixels(layout.width), TwipsToPixels(layout.height));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(pal);

  graph_ = new FirGraphPlot(gdStartHz, this);
  graph_->move(TwipsToPixels(layout.graphLeft), TwipsToPixels(layout.graphTop));

  // Made without an action: a click does nothing until SetOnClick supplies one.
  loadButton_ = new FirButton(T("StrLoadlc"), this);
  loadButton_->setObjectName(QStringLiteral("ImageBtn"));
  loadButton_->setGeometry(Tw(240, 240, 1200, 495));
  // StoreClick is virtual and called through the lambda at click time, when the derived window is
  // complete; calling it directly in this constructor would not reach the override.
  storeButton_ = new FirButton(T("StrStorelc"), this, [this] { StoreClick(); });
  storeButton_->setObjectName(QStringLiteral("ImageBtnStore"));
  storeButton_->setToolTip(T("StrUpdateFIRtoDevice"));
  storeButton_->setGeometry(Tw(1560, 240, 1200, 495));
  storeButton_->hide();
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(Tw(2880, 360, 3000, 255));
  progress_->setTextVisible(false);
  progress_->hide();

  frameModeView_ = new QFrame(this);
  frameModeView_->setObjectName(QStringLiteral("FrameModeView"));
  // Placed from the right edge: 4620 back with a width of 4440 leaves a margin of 180.
  frameModeView_->setGeometry(Tw(layout.width - 4620, 240, 4440, 555));
  const char* keys[3] = {"StrMagnlc", "StrPhaselc", "StrGroupdelaylc"};
  const char* units[3] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
  const int lefts[3] = {60, 1560, 2940};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(T(keys[i]), frameModeView_);
    b->setObjectName(QStringLiteral("OptionGraph%1").arg(i));
    b->setGeometry(Tw(lefts[i], 0, 1480, 285));
    // `clicked` comes from the user and not from setChecked, so OptionGraphClick can check its own
    // button without being called again.
    connect(b, &QRadioButton::clicked, this, [this, i] { OptionGraphClick(i); });
    option_[std::size_t(i)] = b;
    unit_[std::size_t(i)] = new QLabel(QString::fromLatin1(units[i]), frameModeView_);
    unit_[std::size_t(i)]->setGeometry(Tw(lefts[i] + 240, 300, 1000, 240));
  }

  const int row = layout.viewRowTop, x0 = layout.graphLeft;
  frameModePhase_ = SettingFrame(this, "FrameModePhase", Tw(x0, row, 2235, 555));
  comboModePhase_ = SettingCombo(frameModePhase_, T("StrPhaselc"), {QStringLiteral("Wrapped"), QStringLiteral("Unwrapped")},
                                 780, 1425);
  frameScaleX_ = SettingFrame(this, "FrameScaleX", Tw(x0 + 2400, row, 2295, 555));
  comboScaleX_ = SettingCombo(frameScaleX_, T("StrScaleX"), {QStringLiteral("Linear"), QStringLiteral("Logarthm")},
                              870, 1395);
  frameZoomY_ = SettingFrame(this, "FrameZoomY", Tw(x0 + 4860, row, 2595, 555));
  comboZoomY_ = SettingCombo(frameZoomY_, T("StrScaleY"),
                             {QStringLiteral("-500 to 100"), QStringLiteral("-5K  to  1K"), QStringLiteral("-50k  to 10K")},
                             870, 1695);
  frameModeLatency_ = SettingFrame(this, "FrameModeLatency", Tw(x0 + 7620, row, 2835, 555));
  checkModeLatency_ = new QCheckBox(T("StrRemoveFIRLatency"), frameModeLatency_);
  checkModeLatency_->setGeometry(Tw(60, 120, 2760, 315));
  // Unlike `clicked`, these signals also fire when code changes a control, which is why the
  // handlers test the guard.
  connect(comboModePhase_, &QComboBox::currentIndexChanged, this, [this](int i) { ComboModePhaseClick(i); });
  connect(comboScaleX_, &QComboBox::currentIndexChanged, this, [this](int i) { ComboScaleXClick(i); });
  connect(comboZoomY_, &QComboBox::currentIndexChanged, this, [this](int i) { ComboZoomYClick(i); });
  connect(checkModeLatency_, &QCheckBox::toggled, this, [this](bool on) { CheckModeLatencyClick(on ? 1 : 0); });

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Sets the state and the controls but draws nothing; the picture changes at the next
// RedrawFirGraph.
void FirWindow::InitViewControls() {
  // Without the guard, each control set below could run its handler and redraw from a half-set
  // state.
  guard_ = -1;
  fir::GraphState& s = graph_->State();
  s.View = 0;
  // View 0 hides all the setting frames, so it does not matter that PhaseMode is set only later.
  ShowView(0);
  comboScaleX_->setCurrentIndex(1);
  comboZoomY_->setCurrentIndex(2);
  comboModePhase_->setCurrentIndex(0);
  // The guarded handlers stored nothing, so the indices are copied here, after the combos are set:
  // logarithmic axis, widest Y range, wrapped phase.
  s.ScaleX = std::int16_t(comboScaleX_->currentIndex());
  s.Zoom = std::int16_t(comboZoomY_->currentIndex());
  s.PhaseMode = std::int16_t(comboModePhase_->currentIndex());
  s.RemoveLatency = 0;
  checkModeLatency_->setChecked(false);
  option_[0]->setChecked(true);
  guard_ = 0;
  progress_->hide();
  storeButton_->hide();
  pending_ = 0;
  timer_->start(1000);
}

void FirWindow::ShowView(int view) {
  for (int i = 0; i < 3; ++i) {
    const QString c = QStringLiteral("color: %1;").arg(i == view ? kOrange : kSilver);
    option_[std::size_t(i)]->setStyleSheet(c);
    unit_[std::size_t(i)]->setStyleSheet(c);
  }
  // The setting frames belong to the phase view. The Y scale also needs unwrapped phase: view 1
  // with PhaseMode 0 shows three frames, with PhaseMode 1 four.
  const bool phase = view == 1;
  frameScaleX_->setVisible(phase);
  frameModePhase_->setVisible(phase);
  frameModeLatency_->setVisible(phase);
  frameZoomY_->setVisible(phase && graph_->State().PhaseMode != 0);
}

void FirWindow::RedrawFirGraph() {
  // Override cursors are stacked, so this call must stay paired with the restore below, also if a
  // return is added.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // An empty magnitude curve means there is nothing to plot, and the graph then draws its frame
  // alone. The graph keeps a pointer to this member, not a copy.
  graph_->SetCurves(curves_.MagnitudeDb.empty() ? nullptr : &curves_);
  graph_->Redraw();
  QApplication::restoreOverrideCursor();
}

void FirWindow::OptionGraphClick(int view) {
  // The range test also protects the index into option_ below.
  if (guard_ == -1 || view < 0 || view > 2) return;
  graph_->State().View = std::int16_t(view);
  option_[std::size_t(view)]->setChecked(true);
  ShowView(view);
  RedrawFirGraph();
}

void FirWindow::ComboModePhaseClick(int index) {
  if (guard_ == -1) return;
  graph_->State().PhaseMode = std::int16_t(index);
  // ShowView is not called here, so the Y scale frame must follow the new mode by itself.
  frameZoomY_->setVisible(index != 0 && graph_->State().View == 1);
  RedrawFirGraph();
}

void FirWindow::ComboScaleXClick(int index) {
  if (guard_ == -1) return;
  graph_->State().ScaleX = std::int16_t(index);
  RedrawFirGraph();
}

void FirWindow::ComboZoomYClick(int index) {
  if (guard_ == -1) return;
  graph_->State().Zoom = std::int16_t(index);
  RedrawFirGraph();
}

void FirWindow::CheckModeLatencyClick(int value) {
  if (guard_ == -1) return;
  graph_->State().RemoveLatency = std::int16_t(value);
  RedrawFirGraph();
}

void FirWindow::Timer1Timer() {
  timer_->setInterval(1000);
  // While -1 is pending, each tick flips the light, so a full blink takes two seconds. Once that
  // ends, the next tick turns off a button left lit.
  if (pending_ == -1) {
    blinkOn_ = !blinkOn_;
    storeButton_->SetLit(blinkOn_);
  } else if (storeButton_->Lit()) {
    storeButton_->SetLit(false);
  }
}

void FirWindow::StoreProgress(int value, int maximum) {
  // A maximum of 0 would put Qt's bar into its busy display, so at least 1 is set and the original
  // maximum decides whether the bar shows.
  progress_->setMaximum(std::max(maximum, 1));
  progress_->setValue(value);
  progress_->setVisible(maximum > 0);
  // Paints at once instead of waiting for a return to the event loop.
  progress_->repaint();
}

void FirWindow::StoreFailed() {
  progress_->hide();
  gui::MsgBox(T("StrFIRnotupdated"), T("StrStoreFIR"), gui::Icon::Exclamation);
}

void FirWindow::CloseStored() {
  pending_ = 0;
  stored_ = true;
  timer_->stop();
  // accept does not pass through reject, so the question about an unstored FIR is not asked.
  accept();
}

void FirWindow::reject() {
  // Escape and the title bar's close button also end up here in a QDialog. Any answer but Yes
  // keeps the window open, with the timer running and the FIR still pending.
  if (pending_ != 0 &&
      gui::MsgBox(T("StrAreyuoSure"), T("StrExitFIRnotimported"), gui::Icon::Question,
                  gui::Buttons::YesNoDefaultNo) !=
          gui::Answer::Yes)
    return;
  timer_->stop();
  QDialog::reject();
}

std::optional<QString> ChooseFirFile(std::int16_t kind) {
  QStringList filters{QStringLiteral("FIR (*.Txt *.txt *.TXT)"), QStringLiteral("FIR (*.Csv *.csv *.CSV)"),
                      QStringLiteral("FIR (*.Saf *.saf *.SAF)")};
  // The last kind read comes first, as the dialog's filter index.
  if (kind >= 1 && kind <= 3) filters.move(kind - 1, 0);
  const QString folder = AppFolder + QStringLiteral("/FIR");
  // Creates the folder on first use, so that the dialog has a place to open in; an existing one is
  // left alone.
  QDir().mkpath(folder);
  const std::optional<QString> p = gui::Current().OpenFile(ImportFirCaption, {filters.join(QStringLiteral(";;")), folder, {}});
  // An empty path is treated like a cancelled dialog, so callers have one case to test.
  if (!p || p->isEmpty()) return std::nullopt;
  return p;
}

}  // namespace fir_windows
