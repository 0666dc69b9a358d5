/*
 * Builds the dynamic-EQ window, fills its texts, sets the ranges of its controls and handles its
 * opening and closing. The constructor creates the frames and controls first, then DynEqParts
 * inside those frames, then runs Load, which needs both. Load fetches the texts before the
 * controls are initialised, because button and list captions are taken from DynEqText. Signals and
 * the event filter pass user actions to handlers, with the band index captured when the control
 * was made. A file-level pointer to the window serves Instance, ShowWindow and the popup-menu
 * receivers. Closing stops the meter timer before the parts unload.
 */
#include "apps/dyneq/windows/frm_dyn_eq.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "apps/dyneq/bands.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/window_parts.h"
#include "blocks/common.h"
#include "editor/editor_rules.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "tables/name_tables.h"
#include "ui/controls/popup_menus.h"
#include "plots/state.h"
#include "plots/uc_plot_dyn_eq.h"
#include "shell/meter.h"
#include "ui/common/display.h"
#include "ui/controls/number_box.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace apps::dyneq {

// Shared by all members that need a caption; its lists stay empty until LoadDynEqTexts has run
// once.
DynEqTexts DynEqText;

using blocks::Entry;

namespace {

// Set by the constructor itself, so Instance() already finds the window while Load is still
// running, and cleared by the destructor.
FrmDynEq* instance = nullptr;

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

constexpr std::int32_t kListText = 0xC0C0C0;

// The border rule selects by object name, so it does not spread to labels and row frames placed
// inside, which a plain QFrame rule would reach.
QFrame* MakeFrame(QWidget* parent, const QRect& r, bool border = true) {
  auto* f = new QFrame(parent);
  f->setGeometry(r);
  if (border) {
    // The frame alone: its child frames (the band rows) draw no border.
    f->setObjectName(QStringLiteral("boxed"));
    f->setStyleSheet(QStringLiteral("QFrame#boxed{border:1px solid #505050;}"));
  }
  return f;
}

QLabel* MakeLabel(QWidget* parent, const QRect& r, int pointSize = 8, bool bold = false) {
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  QFont f = l->font();
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  l->setFont(f);
  l->setStyleSheet(QStringLiteral("QLabel{border:none;color:#c0c0c0;background:transparent;}"));
  return l;
}

// The rows of a band frame: place (y) of each editor's row.
int RowTop(Param p) {
  // Rows lie 420 twips apart. A boost row and its cut counterpart share one place, so just one of
  // each pair should be visible at a time. The free step at 3390, between 2970 and 3810, belongs
  // to the Q mode row, which has no Param of its own.
  switch (p) {
    case PThr: return 870;
    case PRel: return 1290;
    case PAtk: return 1710;
    case PBoostRatio: case PCutRatio: return 2130;
    case PFreq: return 2550;
    case PMaxGain: case PMaxAtt: return 2970;
    case PBoostMaxQ: case PCutMaxQ: return 3810;
    default: return 4230;  // min Q
  }
}

// These rows start hidden, because they lie exactly on top of their boost counterparts.
bool IsCutRow(Param p) { return p == PCutMaxQ || p == PCutMinQ || p == PMaxAtt || p == PCutRatio; }
}  // namespace

// Created on the first call and given no parent, so it outlives a closed window and is reused by
// the next one. Load starts it and closeEvent stops it.
QTimer* TimerDynEq() {
  static QTimer* timer = [] {
    auto* t = new QTimer();
    t->setInterval(100);
    QObject::connect(t, &QTimer::timeout, [] { shell::DynEqTick(); });
    return t;
  }();
  return timer;
}

FrmDynEq* FrmDynEq::Instance() { return instance; }

// An existing window is only shown and raised; its load does not run again.
FrmDynEq* FrmDynEq::ShowWindow() {
  if (!instance) {
    // The result is not stored here because the constructor assigns instance. The window frees
    // itself on close, so nothing here owns it.
    new FrmDynEq(gui::ProgramWindow());
    instance->setFocus();
  }
  instance->show();
  instance->raise();
  instance->activateWindow();
  return instance;
}

FrmDynEq::FrmDynEq(QWidget* parent) : QWidget(parent, gui::OwnedWindowFlags()) {
  instance = this;
  // Closing destroys the object, so the next ShowWindow builds a new window and loads it from the
  // start.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FrmDynEq"));
  setWindowTitle(QStringLiteral("DYNAMIC EQUALIZER"));
  setStyleSheet(QStringLiteral("FrmDynEq{background:#1e1e1e;}"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The same grey as in the style sheet, 0x1e being 30; change both together.
  pal.setColor(QPalette::Window, QColor(30, 30, 30));
  setPalette(pal);
  // The window holds the focus at first, so that showing it selects no band's text box.
  setFocusPolicy(Qt::StrongFocus);
  BuildControls();
  // Must exist before Load, since LoadDynEqTexts and Load use parts_ without a null check.
  parts_ = std::make_unique<DynEqParts>(*this);
  Load();
}

FrmDynEq::~FrmDynEq() {
  // The comparison keeps the pointer intact if it already refers to another window.
  if (instance == this) instance = nullptr;
  for (int k : {20, 22, 23}) GenericMenuReceivers.erase(k);
}

// The indexes are sparse: 34 maps to the third array element, and an index other than 0, 1 or 34
// gives nullptr, which callers must expect.
QFrame* FrmDynEq::FramePar(int i) const {
  switch (i) {
    case 0: return framePar_[0];
    case 1: return framePar_[1];
    case 34: return framePar_[2];
    default: return nullptr;
  }
}

// --- construction ---------------------------------------------------------------------------

void FrmDynEq::BuildControls() {
  // Unit, enable and source frames, the demo frame, the graph frame and the plot.
  framePar_[1] = MakeFrame(this, Tw(60, 90, 3675, 465));
  framePar_[2] = MakeFrame(this, Tw(60, 600, 3675, 465));
  framePar_[0] = MakeFrame(this, Tw(60, 1110, 3675, 465));
  frameDemo_ = MakeFrame(this, Tw(60, 1620, 3675, 2205));
  framePicCmp_ = MakeFrame(this, Tw(3780, 90, 3675, 3735));
  plot_ = new plots::UCPl0tDynEq(this);
  plot_->setGeometry(Tw(7500, 90, 11145, 3735));

  for (int i = 0; i < 4; ++i) {
    btnSrc_[std::size_t(i)] = new UCButton(framePar_[1]);
    // Only the place is set here, 690 twips apart. InitDynEqControls later passes a width of 645,
    // which leaves a gap of 45.
    btnSrc_[std::size_t(i)]->move(Tw(90 + 690 * i, 90, 0, 0).topLeft());
    connect(btnSrc_[std::size_t(i)], &UCButton::Click, this, [this, i] { UCBtnSrcClick(i); });
  }
  for (int i = 0; i < 2; ++i) {
    QLabel* img = MakeLabel(framePar_[1], Tw(2790 + 450 * i, 90, 420, 285), 7, true);
    img->setAlignment(Qt::AlignCenter);
    img->setText(i == 0 ? QStringLiteral("LOAD") : QStringLiteral("SAVE"));
    img->setStyleSheet(QStringLiteral("QLabel{border:1px solid #707070;border-radius:3px;color:#c0c0c0;background:#141414;}"));
    img->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter catches the mouse press for the preset labels
    // and the band titles.
    img->installEventFilter(this);
    imagePreset_[std::size_t(i)] = img;
  }
  labelTitle_[5] = MakeLabel(framePar_[2], Tw(90, 90, 2500, 285), 8, true);
  btnUnitByp_ = new UCButton(framePar_[2]);
  btnUnitByp_->move(Tw(2850, 90, 0, 0).topLeft());
  connect(btnUnitByp_, &UCButton::Click, this, [this] { UCBtnAppDynEqBypClick(); });
  labelTitle_[6] = MakeLabel(framePar_[0], Tw(90, 90, 2300, 285), 8, true);
  comboChSel_ = new UCCombo(framePar_[0]);
  comboChSel_->move(Tw(2445, 90, 0, 0).topLeft());
  connect(comboChSel_, &UCCombo::Click, this, [this] { UCComboChSelClick(); });

  for (int b = 0; b < kBands; ++b) {
    const auto bi = std::size_t(b);
    // Frames are 3675 wide at a pitch of 3720, leaving 45 between them; band 4 starts at 60 + 4 *
    // 3720 = 14940 twips.
    QFrame* band = MakeFrame(this, Tw(60 + 3720 * b, 3870, 3675, 4605));
    frameFilt_[bi] = band;
    labelTitle_[bi] = MakeLabel(band, Tw(90, 90, 2700, 300), 8, true);
    labelTitle_[bi]->installEventFilter(this);
    btnBandByp_[bi] = new UCButton(band);
    btnBandByp_[bi]->move(Tw(2850, 60, 0, 0).topLeft());
    connect(btnBandByp_[bi], &UCButton::Click, this, [this, b] { UCBtnSingleBypClick(b); });
    labelMode_[bi] = MakeLabel(band, Tw(120, 480, 800, 285));
    comboMode_[bi] = new UCCombo(band);
    comboMode_[bi]->move(Tw(930, 450, 0, 0).topLeft());
    connect(comboMode_[bi], &UCCombo::Click, this, [this, b] { UCComboDEqModeClick(b); });

    for (int k = 0; k < kParamCount; ++k) {
      const Param p = Param(k);
      QFrame* row = MakeFrame(band, Tw(0, RowTop(p), 3045, 375), false);
      row_[p][bi] = row;
      rowCaption_[p][bi] = MakeLabel(row, Tw(120, 15, 1470, 345));
      auto* box = new ui::controls::NumberBox(row);
      box->setGeometry(Tw(1590, 45, 900, 285));
      // Frequency is the one parameter typed without decimals.
      box->decimals = p != PFreq;
      box->setStyleSheet(QStringLiteral("QLineEdit{background:#000000;border:1px solid #404040;}"));
      // Lets eventFilter select the band as soon as one of its boxes gets the focus or a key.
      box->installEventFilter(this);
      connect(box, &ui::controls::NumberBox::EnterPressed, this, [this, p, b] { TextEnter(p, b); });
      text_[p][bi] = box;
      // Frequency has no arrows, so its upDown_ entries stay null. Code that loops over all
      // parameters must skip PFreq before using them.
      if (p != PFreq) {
        auto* ud = new UCUpDown(row);
        ud->move(Tw(2565, 75, 0, 0).topLeft());
        connect(ud, &UCUpDown::UpDownClick, this,
                [this, p, b](std::int16_t, std::int16_t v) { UpDownClick(p, b, v); });
        upDown_[p][bi] = ud;
      }
      if (IsCutRow(p)) row->hide();
    }
    qModeRow_[bi] = MakeFrame(band, Tw(0, 3390, 3045, 315), false);
    labelQMode_[bi] = MakeLabel(qModeRow_[bi], Tw(120, 15, 1470, 285));
    comboQMode_[bi] = new UCCombo(qModeRow_[bi]);
    comboQMode_[bi]->move(Tw(1590, 15, 0, 0).topLeft());
    connect(comboQMode_[bi], &UCCombo::Click, this, [this, b] { UCComboQModeClick(b); });

    // The attack/release mode lists: kept beyond the window's width, never shown.
    labelAtkRel_[bi] = MakeLabel(this, Tw(19000, 0, 10, 10));
    comboAtkRel_[bi] = new UCCombo(this);
    labelAtkRel_[bi]->hide();
    comboAtkRel_[bi]->hide();
  }
}

// Runs after the texts are loaded and before InitFormDynEQ, which Load calls to fill in the
// device's values.
void FrmDynEq::InitDynEqControls() {
  const auto button = [](UCButton* b, const QString& caption, int width) {
    b->Initialize(caption, 8, QString(), 0, kControlBack, 0, true, 285, float(width));
  };
  const auto list = [](UCCombo* c, const QString& caption, int width, bool enable = true) {
    c->Initialize(caption, 8, QString(), kControlBack, kListText, enable, 285, float(width));
  };
  for (int i = 0; i < 4; ++i) button(btnSrc_[std::size_t(i)], Entry(DynEqText.Units, i), 645);
  list(comboChSel_, QStringLiteral("CH-") + ChannelLetters[0], 1170);
  button(btnUnitByp_, Entry(OnOffTexts, 0), 765);
  for (int b = 0; b < kBands; ++b) {
    const auto bi = std::size_t(b);
    button(btnBandByp_[bi], Entry(OnOffTexts, 0), 765);
    list(comboMode_[bi], Entry(DynEqText.Modes, 4), 2085);
    // Shelving bands have no adjustable Q: their Q list is disabled, and disabling the row frames
    // also disables the boxes and arrows inside them.
    if (IsPeaking(b)) {
      list(comboQMode_[bi], Entry(DynEqText.QModes, 0), 1425);
    } else {
      list(comboQMode_[bi], QStringLiteral("--"), 1425, false);
      for (Param p : {PBoostMaxQ, PBoostMinQ, PCutMaxQ, PCutMinQ}) {
        row_[p][bi]->setEnabled(false);
        text_[p][bi]->setText(QStringLiteral("--"));
      }
    }
    // Arguments are the lowest, highest and starting arrow value, in steps of the stored code
    // rather than in dB or ms.
    const auto ud = [&](Param p, int lo, int hi, int v) {
      upDown_[p][bi]->Inizialize(std::int16_t(lo), std::int16_t(hi), std::int16_t(v), true, 420, 225);
    };
    ud(PThr, 100, 200, 200);
    ud(PRel, 0, 54, 0);
    ud(PAtk, 0, 56, 0);
    // The same limits, 4 to 100, are applied to a Q dragged on the plot in ReceiveDEQFromPlotQ.
    for (Param p : {PBoostMaxQ, PBoostMinQ, PCutMaxQ, PCutMinQ}) ud(p, 4, 100, 16);
    ud(PMaxGain, 0, 24, 0);
    // These arrows count the other way from the stored byte: the arrow value is 24 minus the code,
    // so the starting 0 corresponds to code 24.
    ud(PMaxAtt, 0, 24, 0);
    ud(PBoostRatio, 0, 60, 0);
    ud(PCutRatio, 0, 60, 0);
  }
  plot_->Inizialize(DynEqDevice);
}

// Runs once per window, from the constructor. The order matters: texts, controls, parts, and then
// the device's values.
void FrmDynEq::Load() {
  DynEqBandColors = {0x008080, 0x008000, 0xC00000, 0xC000C0, 0xC0C000, 0x0000FF};
  // This state is global and outlives a closed window, so the cursor flags and the band choice are
  // reset for each new one.
  DynEqCursorOn.fill(0);
  SelectedBand = 0;
  DynEqPlotBand = 0;
  LoadDynEqTexts();
  InitDynEqControls();
  parts_->Load();
  parts_->DrawCmpGrid();
  // Opening sends nothing, though every band is configured.
  const std::int16_t keep = SuppressSend;
  SuppressSend = -1;
  InitFormDynEQ(DynEqDevice);
  // The former value is put back instead of a fixed zero, so a caller that had already suppressed
  // sending keeps it suppressed.
  SuppressSend = keep;
  const QRect last = frameFilt_[4]->geometry();
  // The last band frame sets the window's size. QRect::right() and bottom() give the last pixel
  // inside the rectangle, hence the + 1 before the margins are added.
  resize(last.right() + 1 + ui::TwipsToPixels(120), last.bottom() + 1 + ui::TwipsToPixels(90));
  parts_->ShowDemoMode();

  // The receivers look up instance when they are called instead of capturing this, so a choice
  // arriving without a window is ignored. The keys must match those erased in the destructor.
  GenericMenuReceivers[20] = [](int i) { if (instance) instance->DynEQItemSelected(i); };
  GenericMenuReceivers[22] = [](int i) { if (instance) instance->DynEQQModeItemSelected(i); };
  GenericMenuReceivers[23] = [](int i) { if (instance) instance->DynEQChnItemSelected(i); };
  // Connected only after InitFormDynEQ, so signals the plot may raise during that setup do not
  // reach the handlers and change stored values.
  connect(plot_, &plots::UCPl0tDynEq::ClickOnCursor, this, &FrmDynEq::ClickOnCursor);
  connect(plot_, &plots::UCPl0tDynEq::ReceiveDEQFromPlot, this, &FrmDynEq::ReceiveDEQFromPlot);
  connect(plot_, &plots::UCPl0tDynEq::ReceiveDEQFromPlotQ, this, &FrmDynEq::ReceiveDEQFromPlotQ);
  connect(plot_, &plots::UCPl0tDynEq::ClickTrakes, this, &FrmDynEq::ClickTrakes);
  RegisterDeviceWindow(this, DeviceWindowKind::DynEq, DynEqDevice);
  // Started last, so the first tick comes at least one interval after everything it may use has
  // been set up.
  TimerDynEq()->start();
}

// Runs before the destructor, while the controls and parts still exist. Accepting the event lets
// Qt delete the window.
void FrmDynEq::closeEvent(QCloseEvent* e) {
  // The range check protects the array index; with a device outside 0 to 32 no open flag is
  // cleared.
  if (DynEqDevice >= 0 && DynEqDevice <= 32) DynEqOpen[std::size_t(DynEqDevice)] = 0;
  TimerDynEq()->stop();
  parts_->Unload();
  UnregisterDeviceWindow(this);
  e->accept();
}

// Returning true consumes a press on a preset label or band title. Focus and key events return
// false, so the text box still handles them itself.
bool FrmDynEq::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < 2; ++i)
      if (o == imagePreset_[std::size_t(i)]) {
        ImageBtnPresetClick(i);
        return true;
      }
    // Only the five band titles select a band; entries 5 and 6 are the enable and source captions.
    for (int i = 0; i < 5; ++i)
      if (o == labelTitle_[std::size_t(i)]) {
        LabelTitleClick(i);
        return true;
      }
  }
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::KeyPress) {
    for (int k = 0; k < kParamCount; ++k)
      for (int b = 0; b < kBands; ++b)
        if (o == text_[k][std::size_t(b)]) {
          TextGotFocus(b);  // every key selects the band first, as the focus does
          return false;
        }
  }
  return QWidget::eventFilter(o, e);
}

// --- texts ----------------------------------------------------------------------------------

void FrmDynEq::LoadDynEqTexts() {
  // Runs at load and again on a language change. The lists are positional: ApplyTexts and
  // InitDynEqControls pick entries by number, so a new text must not shift the existing ones.
  DynEqTexts& t = DynEqText;
  t.Modes = {T("StrBoostAboveThr"), T("StrCutAboveThr"), T("StrBoostBelowThr"), T("StrCutBelowThr"),
             QStringLiteral("Boost Above / Cut Below"), QStringLiteral("Cut Above / Boost Below")};
  t.AtkRel = {QStringLiteral("Normal"), QStringLiteral("Dynamic")};
  t.QModes = {T("StrConstQ"), T("StrVarQLTH"), T("StrVarQHTL")};
  t.Demo = T("StrDEMOMODE");
  t.Auto = T("StrAUTO");
  t.Units = {QStringLiteral("DEQ1"), QStringLiteral("DEQ2"), QStringLiteral("DEQ3"), QStringLiteral("DEQ4")};
  t.Titles = {T("StrLOWSHELVINGFILTER"), T("StrPEAKINGFILTER"), T("StrPEAKINGFILTER"),
              T("StrPEAKINGFILTER"), T("StrHIGHSHELVINGFILTER"), T("StrENABLE"), T("StrSOURCECHANNEL")};
  t.Fields = {T("StrModeLc"), T("StrAtkRelMode"), T("StrQMode"), T("StrThrlc"), T("StrReleaselc1"),
              T("StrAttacklc1"), LanguageIndex == 1 ? T("StrFrequencylc") : QStringLiteral("Freq"),
              T("StrBOOST"), T("StrCUT"), T("StrMaxQ"), T("StrMinQ"), T("StrMaxGain"),
              T("StrMaxAtt"), T("StrRatiolc")};
  t.WindowTitle = T("StrDYNAMICEQUALIZER");
  // Must follow the rebuilding of the lists, because it copies from them into the labels.
  ApplyTexts();
  parts_->LoadTexts();
}

void FrmDynEq::ApplyTexts() {
  const DynEqTexts& t = DynEqText;
  for (int i = 0; i < 7; ++i) labelTitle_[std::size_t(i)]->setText(Entry(t.Titles, i));
  const auto f = [&t](int i) { return Entry(t.Fields, i); };
  // Some language texts carry their unit already.
  const auto unit = [](const QString& text, const char* u) {
    const QString tag = QString::fromLatin1(u);
    // With the tag [ms], a text "Release" becomes "Release [ms]", while "Release [ms]" is left as
    // it is.
    return text.contains(tag) ? text : text + QLatin1Char(' ') + tag;
  };
  for (int b = 0; b < kBands; ++b) {
    const auto bi = std::size_t(b);
    labelMode_[bi]->setText(f(0));
    labelAtkRel_[bi]->setText(f(1));
    labelQMode_[bi]->setText(f(2));
    rowCaption_[PThr][bi]->setText(unit(f(3), "[dBu]"));
    rowCaption_[PRel][bi]->setText(unit(f(4), "[ms]"));
    rowCaption_[PAtk][bi]->setText(unit(f(5), "[ms]"));
    rowCaption_[PFreq][bi]->setText(unit(f(6), "[Hz]"));
    // The boost and cut rows use the same caption, as only one of the two is seen at that place.
    rowCaption_[PBoostMaxQ][bi]->setText(f(9));
    rowCaption_[PCutMaxQ][bi]->setText(f(9));
    rowCaption_[PBoostMinQ][bi]->setText(f(10));
    rowCaption_[PCutMinQ][bi]->setText(f(10));
    rowCaption_[PMaxGain][bi]->setText(unit(f(11), "[dB]"));
    rowCaption_[PMaxAtt][bi]->setText(unit(f(12), "[dB]"));
    rowCaption_[PBoostRatio][bi]->setText(unit(f(13), "[In:Out]"));
    rowCaption_[PCutRatio][bi]->setText(unit(f(13), "[In:Out]"));
  }
  const QString word = LanguageIndex == 1 ? QStringLiteral("\u901a\u9053") : QStringLiteral("channel");
  imagePreset_[0]->setToolTip(T("StrLoadlc") + QStringLiteral(" DEQ ") + word);
  imagePreset_[1]->setToolTip(T("strSavelc") + QStringLiteral(" DEQ ") + word);
}

QString FrmDynEq::Caption() const {
  const std::int16_t s = DynEqDevice;
  // The check comes before the table access, so an invalid slot gives the bare title and is not
  // used as an index.
  if (!IsDeqSlot(s)) return DynEqText.WindowTitle;
  const DeviceRecord& d = DeviceTable[std::size_t(s)];
  // The result has the form title, colon, device name, dash, link prefix.
  return DynEqText.WindowTitle + QStringLiteral(": ") + d.DeviceName + QStringLiteral(" - ") +
         editor::EditCaptionPrefixOf(d.LinkKind, d.LinkText);
}

}  // namespace apps::dyneq

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_dyn_eq.cpp"
#include "moc_dyn_eq_view.cpp"
