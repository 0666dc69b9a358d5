/*
 * Builds and drives the signal generator window of the device slot held in GeneratorDevice:
 * switch, source, channels, signal type, level, meter and a parametric EQ with its plot. Clicks
 * and typed values go to the rule functions of the tools namespace, after which the window reads
 * HeaderTable and AppTable again, so the controls show what was stored rather than what was asked
 * for. Band edits meet in UpdateGenPeq, which shows the band, sends it, recalculates its curve and
 * redraws the plot. Menu choices arrive later, through receivers the constructor registers under
 * the menu's kind number. One window exists at a time, and RefreshFrmNoiseGen points it at another
 * slot.
 */
#include "tools/windows/frm_noise_generator.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <algorithm>

#include "blocks/common.h"
#include "blocks/peq_strip.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "editor/channel_edits.h"
#include "editor/editor_calls.h"
#include "editor/eq_edits.h"
#include "editor/state.h"
#include "link/image/state.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "plots/state.h"
#include "shell/meter_view.h"
#include "tables/grids.h"
#include "tables/name_tables.h"
#include "tools/gen_eq.h"
#include "tools/gen_rules.h"
#include "tools/gen_state.h"
#include "tools/windows/gen_window_parts.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace tools {

namespace {

// A QPointer turns null by itself when the window is destroyed, so the menu receivers, the hooks
// and the meter view, which are not tied to the window's lifetime, can test it before use.
QPointer<FrmNoiseGenerator> gWindow;

using parts::Entry;
using parts::Place;
using parts::Px;
using parts::T;

// These colours are in 0xBBGGRR order, the reverse of a style sheet's. Fore and Shape convert them
// with ColorFromBgr.
constexpr std::int32_t kFrameBack = 0x141414, kComboBack = 0x181818, kComboText = 0xC0C0C0;
constexpr std::int32_t kLit = 0x1CA0FA, kRestBorder = 0x836352, kRestFill = 0x646464;

QString Fore(std::int32_t c) {
  return QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(std::uint32_t(c)).name());
}

QLabel* Caption(QWidget* parent, const QString& text, int l, int t, int w, int h = 200) {
  auto* x = new QLabel(text, parent);
  x->setStyleSheet(Fore(0x808080) + QStringLiteral(" font-weight: bold; font-size: 8pt;"));
  Place(x, l, t, w, h);
  return x;
}

QLineEdit* Box(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setAlignment(Qt::AlignCenter);
  e->setFrame(false);
  e->setStyleSheet(QStringLiteral("background: #000000; color: #c0c0c0; font-size: 7pt;"));
  return e;
}

using parts::Panel;

void Shape(QLabel* l, std::int32_t border, std::int32_t fill) {
  l->setStyleSheet(QStringLiteral("border: 1px solid %1; background: %2; color: #000000; font-size: 7pt;")
                       .arg(ui::ColorFromBgr(std::uint32_t(border)).name(), ui::ColorFromBgr(std::uint32_t(fill)).name()));
}

// The generator's meter and clip lamp as the meter drawing writes them.
class GeneratorMeterView : public shell::MeterView {
 public:
  using Ctl = shell::MeterCtl;
  // The view is a static object that outlives the window, so its methods test this pointer before
  // they touch a control.
  static FrmNoiseGenerator* W() { return gWindow.data(); }
  void PrintMeter(Ctl c, int, float v) override {
    if (W() && c == Ctl::UCMeterLev) W()->UCMeterLev->printMeter(v);
  }
  // Answers for the clip lamp alone, from the colour last written. -1 stands for a control this
  // window does not have.
  std::int32_t Colour(Ctl c, int) const override { return c == Ctl::ShapeLedClip ? led_ : -1; }
  void SetColour(Ctl c, int, std::int32_t bgr) override {
    if (!W() || c != Ctl::ShapeLedClip) return;
    led_ = bgr;
    W()->ShapeLedClip->setStyleSheet(QStringLiteral("background: %1;").arg(ui::ColorFromBgr(std::uint32_t(bgr)).name()));
  }
  // The generator window has just the bar and the lamp, so from here on the getters return neutral
  // values and the setters do nothing. Visible is the exception: it tells whether the window
  // exists.
  int Picture(Ctl, int) const override { return -1; }
  void SetPicture(Ctl, int, int) override {}
  bool Visible(Ctl, int) const override { return W() != nullptr; }
  void SetVisible(Ctl, int, bool) override {}
  double Top(Ctl, int) const override { return 0; }
  void SetTop(Ctl, int, double) override {}
  double Height(Ctl, int) const override { return 0; }
  void SetHeight(Ctl, int, double) override {}
  double Width(Ctl, int) const override { return 0; }
  void SetWidth(Ctl, int, double) override {}
  QString Text(Ctl, int) const override { return {}; }
  void SetText(Ctl, int, const QString&) override {}
  int Status(Ctl, int) const override { return -1; }
  void SetStatus(Ctl, int, int, const QString&) override {}
  std::int32_t led_ = -1;
};
GeneratorMeterView gMeterView;

// The wrong-number message of the band boxes.
void WrongBandValue() {
  gui::MsgBox(T("StrSymbollc") + QStringLiteral(" ") + T("Strnotadmitted") + QStringLiteral("."), T("StrWrongValue"),
              gui::Icon::Exclamation);
}

// Read afresh on each call. The handlers connected at construction therefore follow
// RefreshFrmNoiseGen to another device without being connected again.
std::int16_t Slot() { return GeneratorDevice; }
// Indexes the table without a range check, so GeneratorDevice must hold a valid slot when this is
// called.
AppImage& App() { return AppTable[std::size_t(GeneratorDevice)]; }

}  // namespace

FrmNoiseGenerator* FrmNoiseGenerator::Instance() { return gWindow.data(); }

// Closing deletes the window, so the next call builds a new one, and its constructor fills it from
// GeneratorDevice. A window that is already open is just raised and keeps its contents.
void FrmNoiseGenerator::ShowWindow() {
  if (!gWindow) {
    gWindow = new FrmNoiseGenerator(gui::ProgramWindow());
    gWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  gWindow->show();
  gWindow->raise();
}

FrmNoiseGenerator::FrmNoiseGenerator(QWidget* parent) : QWidget(parent, gui::OwnedWindowFlags()) {
  parts::SetUpWindow(this, "FrmNoiseGenerator", QStringLiteral("SIGNAL GENERATOR"));
  gWindow = this;
  // The curves get their full grid length before the refresh further down, which hands them to
  // CalcGenPeqResponse and PrepareNoiseFDT.
  for (auto& c : GeneratorBandCurves) c.assign(std::size_t(GridPoints), 0.0f);
  GeneratorEqCurve.assign(std::size_t(GridPoints), 0.0f);
  BuildControls();
  UCPlotNGen->Inizialize(0);
  Timer1.setSingleShot(true);
  // Turns START off again. StartClick lights it and starts this one-shot timer for 200 ms, so the
  // button behaves like a push button and not like a switch.
  connect(&Timer1, &QTimer::timeout, this, [this] { UCBtnStart->eStatus(0, T("StrSTART")); });
  connect(&TimerUpDwon, &QTimer::timeout, this, [this] { QRepeatTick(); });
  RegisterDeviceWindow(this, DeviceWindowKind::Generator, GeneratorDevice);
  // Registered after BuildControls because, with gWindow already set, the view goes straight to
  // UCMeterLev and ShapeLedClip, which must exist by then.
  shell::MeterViews.Generator = &gMeterView;
  // The keys must match the kind numbers given when a menu opens: 8 and 9 in ParamClick, 10 in
  // ModeClick, and 2 as PopupMenuKind in TypeLabelClick. With a different number the choice would
  // not get back here.
  GenericMenuReceivers[8] = [](int i) { if (gWindow) gWindow->SineFreqItemSelected(i); };
  GenericMenuReceivers[9] = [](int i) { if (gWindow) gWindow->SweepTimeItemSelected(i); };
  GenericMenuReceivers[10] = [](int i) { if (gWindow) gWindow->GenModeItemSelected(i); };
  PeqMenuReceivers[2] = [](int i) { if (gWindow) gWindow->PEQGenMenuItemSelected(i); };
  // The open flag is -1 for open and 0 for closed; GeneratorShows tests it for non-zero.
  if (GeneratorDevice >= 1 && GeneratorDevice <= 32) GeneratorOpen[std::size_t(GeneratorDevice)] = -1;
  RefreshFrmNoiseGen(GeneratorDevice);
  // Sets the height alone, because the refresh has just chosen the narrow or wide width. The lower
  // panels start at 3210 and are 3795 high, so they end at 7005, and 510 twips of margin make
  // 7515.
  resize(width(), Px(3210 + 3795 + 510));
}

// Undoes the constructor's registrations. The meter view is cleared only if it is still this one,
// so that another view registered meanwhile stays in place.
FrmNoiseGenerator::~FrmNoiseGenerator() {
  if (shell::MeterViews.Generator == &gMeterView) shell::MeterViews.Generator = nullptr;
  GenericMenuReceivers.erase(8);
  GenericMenuReceivers.erase(9);
  GenericMenuReceivers.erase(10);
  PeqMenuReceivers.erase(2);
  UnregisterDeviceWindow(this);
}

void FrmNoiseGenerator::closeEvent(QCloseEvent* e) {
  // The device keeps generating: closing sends nothing.
  if (GeneratorDevice >= 0 && GeneratorDevice <= 32) GeneratorOpen[std::size_t(GeneratorDevice)] = 0;
  // A Q arrow that is still held down must not go on stepping and sending while the closed window
  // waits to be deleted.
  TimerUpDwon.stop();
  e->accept();
}

// The panels come first, since the four builders below use them as parents. The three lower left
// panels share the width of the upper ones: the last begins at 3210 and is 1275 wide, so it ends
// at 4485, the same edge as 60 + 4425. SetNarrowOrWide relies on that edge.
void FrmNoiseGenerator::BuildControls() {
  FramePar[0] = Panel(this, 60, 90, 4425, 795);
  FramePar[1] = Panel(this, 60, 930, 4425, 1100);
  FramePar[2] = Panel(this, 60, 2070, 4425, 1095);
  FramePar[3] = Panel(this, 60, 3210, 1935, 3795);
  FramePar[4] = Panel(this, 2040, 3210, 1125, 3795);
  FramePar[5] = Panel(this, 3210, 3210, 1275, 3795);
  FramePar[6] = Panel(this, 4530, 3210, 8565, 3795);

  BuildSwitchAndChannels();
  BuildSignalPanel();
  BuildLevelAndMeter();
  BuildEqPanel();
}

// The enable switch, the source and the channel buttons.
void FrmNoiseGenerator::BuildSwitchAndChannels() {
  // Created empty and given an object name: ShowGeneratorSettings finds the caption by that name
  // and writes its text. The two spellings must agree, because a name that is not found is skipped
  // silently.
  Caption(FramePar[0], QString(), 120, 60, 2500)->setObjectName(QStringLiteral("Label1_0"));
  UCBtnNGenEn = new UCButton(FramePar[0]);
  UCBtnNGenEn->Initialize(Entry(OnOffTexts, 0), 8, QString(), 0, 0x141414, 0, true, 285, 795);
  UCBtnNGenEn->move(Px(120), Px(390));
  connect(UCBtnNGenEn, &UCButton::Click, this, [this] {
    // A refused click leaves the button as it was. After an accepted one the state comes from the
    // header and is not toggled here, so button and stored byte cannot drift apart.
    if (!GenEnableClick(Slot())) return;
    const int on = HeaderTable[std::size_t(Slot())][kGenEnable] != 0 ? 1 : 0;
    UCBtnNGenEn->eStatus(std::int16_t(on), Entry(OnOffTexts, on));
    // The editor's generator label turns orange at once, not at the next meter tick.
    if (shell::MeterView* v = shell::MeterViews.Editor; v && CurrentDevice == Slot())
      v->SetColour(shell::MeterCtl::LblBtn, 7, on ? 0x0080FF : 0xC0C0C0);
  });

  Caption(FramePar[1], QString(), 120, 60, 4000)->setObjectName(QStringLiteral("Label1_2"));
  UCComboMode = new UCCombo(FramePar[1]);
  UCComboMode->Initialize(Entry(RtaSourceTexts, 0), 10, QString(), kComboBack, kComboText, true, 345, 2655);
  UCComboMode->move(Px(1650), Px(420));
  connect(UCComboMode, &UCCombo::Click, this, [this] { ModeClick(); });

  for (int i = 0; i < 8; ++i) {
    UCBtnCh[std::size_t(i)] = new UCButton(FramePar[2]);
    UCBtnCh[std::size_t(i)]->Initialize(ChannelLetters[std::size_t(i)], 8, QString(), 0, 0x141414, 0, true, 285, 345);
    // A starting place only. PlaceChannelButtons later lines up the buttons in use from the right.
    UCBtnCh[std::size_t(i)]->move(Px(150 + 360 * i), Px(450));
    connect(UCBtnCh[std::size_t(i)], &UCButton::Click, this, [this, i] {
      if (!GenChannelClick(Slot(), i)) return;
      ShowChannelButtons();
    });
  }
}

// The signal types, the parameter list and START.
void FrmNoiseGenerator::BuildSignalPanel() {
  Caption(FramePar[3], QString(), 90, 60, 1800)->setObjectName(QStringLiteral("Label10_48"));
  for (int i = 0; i < 6; ++i) {
    UCBtnNGenType[std::size_t(i)] = new UCButton(FramePar[3]);
    UCBtnNGenType[std::size_t(i)]->Initialize(Entry(GeneratorSignalNames, i), 8, QString(), 0, 0x141414, 0, true, 315, 1665);
    UCBtnNGenType[std::size_t(i)]->move(Px(135), Px(360 + 375 * i));
    connect(UCBtnNGenType[std::size_t(i)], &UCButton::Click, this, [this, i] {
      if (!GenTypeClick(Slot(), i)) return;
      ShowTypeButtons();
      const int type = HeaderTable[std::size_t(Slot())][kGenType];
      // Types 2 and 3 are the ones shown with the EQ, so they open the wide window and have the
      // plot redrawn; the other types fold it back to the narrow one.
      SetNarrowOrWide(type == 2 || type == 3 ? 210 : -1);
      if (type == 2 || type == 3) PlotNoiseGraphic();
      ShowParamControls();
    });
  }
  LabelLevel1 = Caption(FramePar[3], QString(), 135, 2640, 1700);
  UCCombo2 = new UCCombo(FramePar[3]);
  UCCombo2->Initialize(QStringLiteral(" "), 10, QString(), kComboBack, kComboText, true, 345, 1665);
  UCCombo2->move(Px(135), Px(2880));
  connect(UCCombo2, &UCCombo::Click, this, [this] { ParamClick(); });
  UCBtnStart = new UCButton(FramePar[3]);
  UCBtnStart->Initialize(T("StrSTART"), 8, QString(), 0, 0x141414, 0, true, 285, 705);
  UCBtnStart->move(Px(135), Px(3330));
  connect(UCBtnStart, &UCButton::Click, this, [this] { StartClick(); });
}

// The level fader and the meter.
void FrmNoiseGenerator::BuildLevelAndMeter() {
  Caption(FramePar[4], QString(), 90, 60, 1000)->setObjectName(QStringLiteral("Label10_1"));
  UCSliderNGen = new UCSliderGain(FramePar[4]);
  UCSliderNGen->Inizialize(40, 0, 0, true, 8, QStringLiteral("-30"), false, false, 0);
  UCSliderNGen->move(Px(270), Px(330));
  // The level is read back from the header after the change, so the fader and its text show the
  // stored value even if it differs from the one the fader reported.
  connect(UCSliderNGen, &UCSliderGain::SliderValueChanged, this, [this](std::int16_t v) {
    GenLevelChanged(Slot(), v);
    const int raw = HeaderTable[std::size_t(Slot())][kGenLevel];
    UCSliderNGen->Value(std::int16_t(raw), GeneratorLevelText(raw));
  });
  connect(UCSliderNGen, &UCSliderGain::TextKeyPress, this, [this](const QString& v) { LevelTyped(v); });
  Caption(FramePar[4], QString(), 90, 3330, 1000)->setObjectName(QStringLiteral("LabelLevel_13"));
  Caption(FramePar[4], QStringLiteral("[dBu]"), 90, 3540, 1000);

  Caption(FramePar[5], QStringLiteral("METER"), 90, 60, 1100);
  ShapeLedClip = new QFrame(FramePar[5]);
  Place(ShapeLedClip, 270, 360, 240, 120);
  ShapeLedClip->setStyleSheet(QStringLiteral("background: #404040;"));
  Caption(FramePar[5], QStringLiteral("Clip"), 555, 330, 600);
  UCMeterLev = new UCBarMeterHCtrl(FramePar[5]);
  Place(UCMeterLev, 270, 600, 240, 2700);
  UCMeterLev->printMeter(-60);
  const char* scale[] = {"20dBu", "10dBu", "0dBu", "-10dBu", "-20dBu", "-30dBu"};
  for (int i = 0; i < 6; ++i) Caption(FramePar[5], QString::fromLatin1(scale[i]), 555, 570 + 500 * i, 700);
  Caption(FramePar[5], QStringLiteral("Limit"), 555, 3450, 700);
}

// The EQ: its plot, bypass and flat buttons, row captions and bands.
void FrmNoiseGenerator::BuildEqPanel() {
  UCPlotNGen = new plots::UCPlotNoiseGen(this);
  Place(UCPlotNGen, 4530, 90, 8565, 3075);
  // A cursor dragged in the plot takes the same way as a typed value: the rule function stores it,
  // then UpdateGenPeq shows, sends and redraws the band. A band number outside the table is
  // dropped before it can index Bands.
  connect(UCPlotNGen, &plots::UCPlotNoiseGen::ReceivePEQGenFromPlot, this,
          [this](std::int16_t band, std::int16_t freq, std::int16_t gain, bool) {
            if (band < 0 || band >= kGenBands) return;
            tools::ReceivePEQGenFromPlot(Slot(), band, freq, gain);
            UpdateGenPeq(band);
          });

  Caption(FramePar[6], QString(), 90, 45, 2000)->setObjectName(QStringLiteral("Label10_3"));
  UCBtnEqByp = new UCButton(FramePar[6]);
  UCBtnEqByp->Initialize(Entry(OnOffTexts, 0), 8, QString(), 0, 0x141414, 0, true, 285, 765);
  UCBtnEqByp->move(Px(6840), Px(30));
  connect(UCBtnEqByp, &UCButton::Click, this, [this] { EqBypassClick(); });
  UCBtnEqFlat = new UCButton(FramePar[6]);
  UCBtnEqFlat->Initialize(T("StrFLAT"), 8, QString(), 0, 0x141414, 0, true, 285, 765);
  UCBtnEqFlat->move(Px(7710), Px(30));
  connect(UCBtnEqFlat, &UCButton::Click, this, [this] { EqFlatClick(); });
  const char* rows[] = {"Type", "Gain\n[dB]", "Freq [Hz]", "Q", "BW [Oct]", "Enable"};
  const int rowTop[] = {405, 720, 2490, 2760, 3225, 3480};
  for (int i = 0; i < 6; ++i) {
    // The gain caption has two lines and needs 420 twips of height where the others take 200.
    QLabel* l = Caption(FramePar[6], QString::fromLatin1(rows[i]), 60, rowTop[i], 780, i == 1 ? 420 : 200);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setStyleSheet(Fore(0x808080) + QStringLiteral(" font-weight: bold; font-size: 7pt;"));
  }
  for (int b = 0; b < kGenBands; ++b) BuildBand(b);
}

// Creates one band's column; columns are 630 wide and 640 apart, so band 0 starts at 840 and band
// 1 at 1480. Gain, Q and bandwidth each get an edit box and a placeholder label in the same place,
// and ShowGenPeqFields decides which of the two is visible.
void FrmNoiseGenerator::BuildBand(int b) {
  GenBandControls& c = Bands[std::size_t(b)];
  c.FramePEQOut = new QFrame(FramePar[6]);
  Place(c.FramePEQOut, 840 + 640 * b, 360, 630, 3420);
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, c.FramePEQOut);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(Fore(0xC0C0C0) + QStringLiteral(" font-size: 7pt;"));
    return l;
  };
  c.LabelPeqOutType = label(QString());
  Place(c.LabelPeqOutType, 15, 45, 600, 255);
  c.LabelPeqOutType->installEventFilter(this);
  c.TextPeqOutGain = Box(c.FramePEQOut);
  Place(c.TextPeqOutGain, 15, 360, 600, 210);
  c.LabelPeqOutGain = label(QStringLiteral("--"));
  Place(c.LabelPeqOutGain, 15, 360, 600, 210);
  c.SliderOut2 = new QSlider(Qt::Vertical, c.FramePEQOut);
  // The slider runs against the gain index: value = 61 - index. Index 60 (+15 dB) gives 1 and
  // index 0 (-15 dB) gives 61. The inverted appearance puts the minimum at the top, so the highest
  // gain is still at the top, and the inverted controls make wheel and keys follow.
  c.SliderOut2->setRange(1, 61);
  c.SliderOut2->setInvertedAppearance(true);
  c.SliderOut2->setInvertedControls(true);
  Place(c.SliderOut2, 165, 630, 300, 1440);
  c.SliderOut2->installEventFilter(this);
  c.TextPeqOutFreq = Box(c.FramePEQOut);
  Place(c.TextPeqOutFreq, 15, 2130, 600, 210);
  c.TextPeqOutQ = Box(c.FramePEQOut);
  Place(c.TextPeqOutQ, 15, 2400, 600, 210);
  c.LabelPeqOutQ = label(QStringLiteral("=="));
  Place(c.LabelPeqOutQ, 15, 2400, 600, 210);
  c.LabelQOutDn = label(QStringLiteral("\u25BC"));
  Place(c.LabelQOutDn, 30, 2640, 270, 195);
  c.LabelQOutUp = label(QStringLiteral("\u25B2"));
  Place(c.LabelQOutUp, 330, 2640, 270, 195);
  c.LabelQOutDn->installEventFilter(this);
  c.LabelQOutUp->installEventFilter(this);
  c.TextPeqOutBw = Box(c.FramePEQOut);
  Place(c.TextPeqOutBw, 15, 2865, 600, 210);
  c.LabelPeqOutBW = label(QStringLiteral("=="));
  Place(c.LabelPeqOutBW, 15, 2865, 600, 210);
  c.LabelPeqOutsByp = label(QString());
  Place(c.LabelPeqOutsByp, 60, 3120, 510, 240);
  c.LabelPeqOutsByp->installEventFilter(this);

  // The boxes take effect on Enter. The handlers look the box up through Bands by number, since
  // the local reference c is gone by the time they run.
  connect(c.TextPeqOutGain, &QLineEdit::returnPressed, this, [this, b] { TypedGain(b, Bands[std::size_t(b)].TextPeqOutGain->text()); });
  connect(c.TextPeqOutFreq, &QLineEdit::returnPressed, this, [this, b] { TypedFreq(b, Bands[std::size_t(b)].TextPeqOutFreq->text()); });
  connect(c.TextPeqOutQ, &QLineEdit::returnPressed, this, [this, b] { TypedQ(b, Bands[std::size_t(b)].TextPeqOutQ->text(), false); });
  connect(c.TextPeqOutBw, &QLineEdit::returnPressed, this, [this, b] { TypedQ(b, Bands[std::size_t(b)].TextPeqOutBw->text(), true); });
  // ShowGenPeqBand moves the slider too. While it does, filling_ is set, and the change must not
  // be taken for a user's edit.
  connect(c.SliderOut2, &QSlider::valueChanged, this, [this, b](int v) {
    if (!filling_) GainSliderValue(b, v);
  });
}

// Gives plain labels the behaviour of buttons and adds a double click to the gain sliders.
// Returning true ends the event here; the slider's press and release are merely noted in
// DragActive and passed on, because the slider needs them for dragging.
bool FrmNoiseGenerator::eventFilter(QObject* o, QEvent* e) {
  const QEvent::Type t = e->type();
  for (int b = 0; b < kGenBands; ++b) {
    const GenBandControls& c = Bands[std::size_t(b)];
    // Swallowed so that the slider does not also handle the second press and move the handle away
    // from 0 dB.
    if (o == c.SliderOut2 && t == QEvent::MouseButtonDblClick) {
      GainHandleReset(b);
      return true;
    }
    if (o == c.SliderOut2 && t == QEvent::MouseButtonPress) DragActive = -1;
    if (o == c.SliderOut2 && t == QEvent::MouseButtonRelease) DragActive = 0;
    if (t == QEvent::MouseButtonPress && (o == c.LabelQOutDn || o == c.LabelQOutUp)) {
      QStepPress(b, o == c.LabelQOutUp);
      return true;
    }
    if (t == QEvent::MouseButtonRelease && (o == c.LabelQOutDn || o == c.LabelQOutUp)) {
      QStepRelease(b);
      return true;
    }
    if (t == QEvent::MouseButtonRelease && o == c.LabelPeqOutType) {
      TypeLabelClick(b);
      return true;
    }
    if (t == QEvent::MouseButtonRelease && o == c.LabelPeqOutsByp) {
      BandBypassClick(b);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// --- refresh ----------------------------------------------------------------------------

void FrmNoiseGenerator::RefreshFrmNoiseGen(std::int16_t slot) {
  GeneratorDevice = slot;
  if (slot < 1 || slot > 32) return;
  RegisterDeviceWindow(this, DeviceWindowKind::Generator, slot);
  const int flag = GeneratorExtendedFlag(slot);
  CorrectGeneratorBytes(slot, flag);
  ShowGeneratorTypeChoice(flag);
  ShowGeneratorSettings(flag);
  const QString prefix = EditCaptionPrefix[std::size_t(slot)];
  setWindowTitle(QStringLiteral("SIGNAL GENERATOR: ") + DeviceTable[std::size_t(slot)].DeviceName +
                 QStringLiteral(" - ") + prefix);
}

void FrmNoiseGenerator::ShowGeneratorTypeChoice(int flag) {
  PlaceChannelButtons();
  const int type = HeaderTable[std::size_t(Slot())][kGenType];
  // Types 0 and 1 are offered in every case. Types 2 to 5 need both the extended flag and a mode
  // other than 0.
  const bool all = flag == 1 && GenModeShown(Slot()) != 0;
  for (int i = 0; i < 6; ++i) UCBtnNGenType[std::size_t(i)]->setVisible(i < 2 || all);
  const bool param = flag == 1 && (type == 4 || type == 5);
  UCCombo2->setVisible(param);
  LabelLevel1->setVisible(param);
  UCBtnStart->setVisible(flag == 1 && type == 5);
}

// Lines up the n channel buttons against the right edge of the source combo, last one first, with
// 60 twips between them. With the combo at 1650 and 2655 wide, the edge is 4305; four buttons 345
// wide then start at 3960, 3555, 3150 and 2745. With n = 0 they are all hidden and none is moved.
void FrmNoiseGenerator::PlaceChannelButtons() {
  const int n = std::clamp(GenChannelCount(Slot()), 0, 8);
  int x = UCComboMode->x() + UCComboMode->width();
  for (int i = 7; i >= 0; --i) UCBtnCh[std::size_t(i)]->setVisible(i < n);
  for (int i = n - 1; i >= 0; --i) {
    UCButton* b = UCBtnCh[std::size_t(i)];
    b->move(x - b->width(), b->y());
    x = b->x() - Px(60);
  }
}

// Bit i of the mask lights button i, so a mask of 5 lights the first and third. In mode 2 the same
// buttons carry the letters four places further on, while the bits still count from 0.
void FrmNoiseGenerator::ShowChannelButtons() {
  const std::int16_t s = Slot();
  const int mode = GenModeShown(s);
  const int n = std::clamp(GenChannelCount(s), 0, 8);
  const std::uint8_t mask = HeaderTable[std::size_t(s)][kGenMask];
  for (int i = 0; i < n; ++i)
    UCBtnCh[std::size_t(i)]->eStatus(std::int16_t((mask >> i) & 1), ChannelLetters[std::size_t(mode == 2 ? i + 4 : i)]);
}

void FrmNoiseGenerator::ShowTypeButtons() {
  const int type = HeaderTable[std::size_t(Slot())][kGenType];
  for (int j = 0; j < 6; ++j)
    UCBtnNGenType[std::size_t(j)]->eStatus(j == type ? 1 : 0, Entry(GeneratorSignalNames, j));
}

// Types 4 and 5 share one combo and one label: type 4 fills them with the sine frequency, type 5
// with the sweep time. For other types the texts are still written, but the controls are hidden.
void FrmNoiseGenerator::ShowParamControls() {
  const int type = HeaderTable[std::size_t(Slot())][kGenType];
  const AppImage& a = App();
  UCCombo2->setVisible(type == 4 || type == 5);
  UCCombo2->cCaption(type == 4 ? Entry(SineFreqTexts(), a.GenSineFreqIndex) : Entry(SweepTimeTexts(), a.GenSweepTimeIndex));
  UCBtnStart->setVisible(type == 5);
  LabelLevel1->setVisible(type == 4 || type == 5);
  LabelLevel1->setText(Entry(GeneratorParamTexts, type == 4 ? 0 : 1));
}

// `wideExtra` < 0: the narrow window; else widened by the plot and that margin (twips).
void FrmNoiseGenerator::SetNarrowOrWide(int wideExtra) {
  // The left panels end at 4485. The narrow window is thus 4635 wide; with an extra of 300 the
  // wide one is 13350, which leaves 255 to the right of the plot's edge at 13095.
  const int left = 60 + 4425;
  const int w = wideExtra < 0 ? left + 150 : left + wideExtra + 8565;
  resize(Px(w), height());
  // The plot and the EQ frame begin 45 twips right of the narrow window's edge: hide
  // them rather than show a sliver.
  UCPlotNGen->setVisible(wideExtra >= 0);
  FramePar[6]->setVisible(wideExtra >= 0);
}

void FrmNoiseGenerator::ShowGeneratorSettings(int flag) {
  const std::int16_t s = Slot();
  DeviceHeader& h = HeaderTable[std::size_t(s)];
  auto set = [this](const char* name, const QString& text) {
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(text);
  };
  set("Label1_0", Entry(GeneratorLabelTexts, 0));
  set("Label1_2", Entry(GeneratorLabelTexts, 2));
  set("Label10_48", Entry(GeneratorLabelTexts, 3));
  set("Label10_1", Entry(GeneratorLabelTexts, 4));
  set("Label10_3", Entry(GeneratorLabelTexts, 5));
  set("LabelLevel_13", Entry(GeneratorLabelTexts, 6));
  UCBtnNGenEn->eStatus(std::int16_t(h[kGenEnable] != 0 ? 1 : 0), Entry(OnOffTexts, h[kGenEnable]));
  UCComboMode->cCaption(Entry(RtaSourceTexts, h[kGenMode]));
  // Must come before ShowChannelButtons, which lights the buttons from the mask as stored.
  CorrectGeneratorMask(s);
  ShowChannelButtons();
  ShowTypeButtons();
  ShowParamControls();
  // A stored level above the fader's top of 40 is shown as 40; the header byte itself is not
  // changed.
  const int raw = std::min<int>(h[kGenLevel], 40);
  UCSliderNGen->Value(std::int16_t(raw), GeneratorLevelText(raw));
  const int type = h[kGenType];
  SetNarrowOrWide(type == 2 || type == 3 ? 300 : -1);
  UCBtnStart->eStatus(0, T("StrSTART"));
  UCBtnEqFlat->eStatus(0, T("StrFLAT"));
  if (flag == 1) ShowEqPart();
}

void FrmNoiseGenerator::ShowEqPart() {
  const std::int16_t s = Slot();
  // A device that never had the plug-in's defaults holds zero frequencies.
  if (GenEqNeedsDefaults(s)) SetRta60Defaults(s);
  // The stored value is a bypass and the button shows the EQ being on, so 0 lights it.
  // LoadGenEqBypass shows it the same way.
  const int byp = App().GenEqBypass;
  UCBtnEqByp->eStatus(std::int16_t(byp == 0 ? 1 : 0), Entry(OnOffTexts, byp == 0 ? 1 : 0));
  // Uses ShowGenPeqBand and not LoadGenPeq, since the latter would send each band merely because
  // the window displays it. The curves must be complete before the single plot after the loop.
  for (int b = 0; b < kGenBands; ++b) {
    ShowGenPeqBand(b);
    CalcGenPeqResponse(s, b, GeneratorBandCurves[std::size_t(b)]);
  }
  PlotNoiseGraphic();
  UCPlotNGen->SetAllPosCursor(s);
}

// --- band display -------------------------------------------------------------------------

void FrmNoiseGenerator::ShowGenPeqBand(int b) {
  {
    // Without the flag, setValue would come back through valueChanged as GainSliderValue, which
    // stores and sends the band. The former value is restored instead of false, so a call made
    // while the flag is already set does not clear it early.
    const bool was = filling_;
    filling_ = true;
    Bands[std::size_t(b)].SliderOut2->setValue(61 - GenPeqGainIndex(Slot(), b));
    filling_ = was;
  }
  ShowGenPeqGain(b);
  ShowGenPeqFreq(b);
  ShowGenPeqByp(b);
  ShowGenPeqQ(b);
  ShowGenPeqType(b);
  ShowGenPeqFields(b);
}

void FrmNoiseGenerator::ShowGenPeqGain(int b) {
  // The index counts half decibels from -15: 0 gives -15, 30 gives 0, 37 gives 3.5 and 60 gives
  // 15. Higher indexes are shown as 15.
  const int x = std::min(GenPeqGainIndex(Slot(), b), 60);
  Bands[std::size_t(b)].TextPeqOutGain->setText(blocks::NumberText(x / 2.0 - 15));
}

void FrmNoiseGenerator::ShowGenPeqFreq(int b) {
  Bands[std::size_t(b)].TextPeqOutFreq->setText(QString::number(LimitGenPeqFreq(Slot(), b)));
}

void FrmNoiseGenerator::ShowGenPeqByp(int b) {
  // Bit 0x80 of the gain byte marks the band as bypassed, so the lamp is lit when the bit is
  // clear.
  const bool on = (App().GenEqGain[std::size_t(b)] & 0x80) == 0;
  QLabel* l = Bands[std::size_t(b)].LabelPeqOutsByp;
  Shape(l, on ? kLit : kRestBorder, on ? kLit : kRestFill);
  l->setText(Entry(OnOffTexts, on ? 1 : 0));
}

void FrmNoiseGenerator::ShowGenPeqType(int b) {
  QLabel* l = Bands[std::size_t(b)].LabelPeqOutType;
  Shape(l, kRestBorder, kRestFill);
  const int type = GenPeqType(Slot(), b);
  l->setText(type >= 0 && type < 17 ? PeqTypeCodes[std::size_t(type)] : QString());
}

// Q and bandwidth are two readings of one stored index, formatted according to the band's type, so
// the two boxes are always rewritten together.
void FrmNoiseGenerator::ShowGenPeqQ(int b) {
  const int type = GenPeqType(Slot(), b), q = App().GenEqQ[std::size_t(b)];
  Bands[std::size_t(b)].TextPeqOutQ->setText(FormatGenPeqQ(type, q));
  Bands[std::size_t(b)].TextPeqOutBw->setText(FormatGenPeqBw(type, q));
}

// Shows either the edit box or its placeholder for gain, Q and bandwidth. Negative answers about
// the type are raised to 0 because the visibility tests look for exactly 1 or 0; with -1 neither
// of the pair would appear.
void FrmNoiseGenerator::ShowGenPeqFields(int b) {
  const GenBandControls& c = Bands[std::size_t(b)];
  const int type = GenPeqType(Slot(), b);
  // A type above 16 shows as a flat band: no gain and no Q to edit.
  const int q = std::max(blocks::PeqTypeHasQ(type), 0), g = std::max(blocks::PeqTypeHasGain(type), 0);
  c.TextPeqOutQ->setVisible(q == 1);
  c.TextPeqOutBw->setVisible(q == 1);
  c.LabelPeqOutQ->setVisible(q == 0);
  c.LabelPeqOutBW->setVisible(q == 0);
  c.LabelQOutDn->setVisible(q == 1);
  c.LabelQOutUp->setVisible(q == 1);
  c.TextPeqOutGain->setVisible(g == 1);
  c.LabelPeqOutGain->setVisible(g == 0);
  c.SliderOut2->setEnabled(g == 1);
}

// --- band edits ---------------------------------------------------------------------------

void FrmNoiseGenerator::LoadGenPeq(int b) {
  ShowGenPeqBand(b);
  UCPlotNGen->SetPosCursor(Slot(), std::int16_t(b));
  SendGenPeqBand(Slot(), b);
}

// The common end of a band edit. The new value must be in the tables before the call, because
// display, sending and curve all read it from there.
void FrmNoiseGenerator::UpdateGenPeq(int b) {
  LoadGenPeq(b);
  CalcGenPeqResponse(Slot(), b, GeneratorBandCurves[std::size_t(b)]);
  PlotNoiseGraphic();
}

// Combines the band curves into GeneratorEqCurve and draws the result. It does not recalculate the
// bands, so a changed band needs CalcGenPeqResponse first.
void FrmNoiseGenerator::PlotNoiseGraphic() {
  PrepareNoiseFDT(Slot(), GeneratorBandCurves, GeneratorEqCurve);
  UCPlotNGen->RefreshPlot(Slot());
  ++PlotRedraws;
}

void FrmNoiseGenerator::LoadGenEqBypass() {
  SendGenEqBypass(Slot());
  const int byp = App().GenEqBypass;
  UCBtnEqByp->eStatus(std::int16_t(byp == 0 ? 1 : 0), Entry(OnOffTexts, byp == 0 ? 1 : 0));
}

// Text that is not a valid gain stores and sends nothing: after the message, the box gets the
// stored value back. TypedFreq and TypedQ refuse input in the same way.
void FrmNoiseGenerator::TypedGain(int b, const QString& text) {
  const auto code = editor::TypedPeqGainCode(text.trimmed());
  if (!code) {
    WrongBandValue();
    ShowGenPeqGain(b);
    return;
  }
  SetGenPeqGainIndex(Slot(), b, *code);
  UpdateGenPeq(b);
}

void FrmNoiseGenerator::TypedFreq(int b, const QString& text) {
  const auto hz = editor::TypedPeqFrequency(text.trimmed());
  if (!hz) {
    WrongBandValue();
    ShowGenPeqFreq(b);
    return;
  }
  SetGenPeqFreq(Slot(), b, *hz);
  UpdateGenPeq(b);
}

void FrmNoiseGenerator::TypedQ(int b, const QString& text, bool bandwidth) {
  if (!editor::TypedNumber(text.trimmed())) {
    WrongBandValue();
    ShowGenPeqQ(b);
    return;
  }
  // The text is converted to the index scale of the band's present type. Both boxes end in the
  // same stored index, so typing a bandwidth changes the Q shown, and the other way round.
  const int type = GenPeqType(Slot(), b);
  SetGenPeqQIndex(Slot(), b, bandwidth ? editor::PeqBwTextToIndex(type, text.trimmed())
                                       : editor::PeqQTextToIndex(type, text.trimmed()));
  UpdateGenPeq(b);
}

// Reverses the mapping used for display: slider 1 becomes index 60, 31 becomes 30 (0 dB) and 61
// becomes 0.
void FrmNoiseGenerator::GainSliderValue(int b, int value) {
  SetGenPeqGainIndex(Slot(), b, 61 - value);
  UpdateGenPeq(b);
}

void FrmNoiseGenerator::GainHandleReset(int b) {
  // Index 30 is 0 dB, since 30 / 2 - 15 = 0.
  SetGenPeqGainIndex(Slot(), b, 30);
  UpdateGenPeq(b);
}

void FrmNoiseGenerator::TypeLabelClick(int b) {
  // The menu is shared, so visibility, caption and tick of all 17 entries are set anew each time
  // it opens. An entry's position is the type number itself: the five types offered keep the
  // positions 0, 3, 6, 9 and 12, and the chosen position can be stored directly.
  for (int i = 0; i < 17; ++i) {
    const bool offered = i == 0 || i == 3 || i == 6 || i == 9 || i == 12;
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Peq, i, offered);
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Peq, i, Entry(FilterTypeNames, i));
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Peq, i, i == GenPeqType(Slot(), b));
  }
  // Kind and band must be set before the popup opens, because the menu reports just the chosen
  // position; PEQGenMenuItemSelected takes the band from PeqPopupBand.
  PopupMenuKind = 2;
  PeqPopupBand = std::int16_t(b);
  const QLabel* l = Bands[std::size_t(b)].LabelPeqOutType;
  hook::Need(SharedMenus.Popup)(SharedMenu::Peq, l->mapToGlobal(QPoint(0, l->height())));
}

// Does nothing if no valid band is noted or SetGenPeqType refuses the type, so a refused choice is
// neither shown nor sent.
void FrmNoiseGenerator::PEQGenMenuItemSelected(int index) {
  const int b = PeqPopupBand;
  if (b < 0 || b >= kGenBands || !SetGenPeqType(Slot(), b, index)) return;
  ShowGenPeqType(b);
  UpdateGenPeq(b);
}

void FrmNoiseGenerator::BandBypassClick(int b) {
  ToggleGenPeqBypass(Slot(), b);
  ShowGenPeqByp(b);
  UpdateGenPeq(b);
}

// Makes the first step at once and then repeats every 150 ms while the arrow is held. If the first
// step is refused, the repeat does not start. QRepeatUp holds the direction for the timer: -1 for
// up, 0 for down.
void FrmNoiseGenerator::QStepPress(int b, bool up) {
  if (!GenPeqQStep(Slot(), b, up)) return;
  ShowGenPeqQ(b);
  UpdateGenPeq(b);
  QRepeatUp = up ? -1 : 0;
  QRepeatBand = std::int16_t(b);
  TimerUpDwon.start(150);
}

// One repeat step in the noted direction. A refused step skips display and sending but keeps the
// timer running, so the repeat ends with the release of the arrow or the closing of the window.
void FrmNoiseGenerator::QRepeatTick() {
  const int b = QRepeatBand;
  if (b < 0 || b >= kGenBands) return;
  if (GenPeqQStep(Slot(), b, QRepeatUp == -1)) {
    ShowGenPeqQ(b);
    UpdateGenPeq(b);
  }
  TimerUpDwon.start(150);
}

// The band does not matter here, since one timer serves the arrows of all bands.
void FrmNoiseGenerator::QStepRelease(int) { TimerUpDwon.stop(); }

// The toggle comes first: sending, button, plot and cursors all work from the stored bypass.
void FrmNoiseGenerator::EqBypassClick() {
  ToggleGenEqBypass(Slot());
  LoadGenEqBypass();
  PlotNoiseGraphic();
  UCPlotNGen->SetAllPosCursor(Slot());
}

void FrmNoiseGenerator::EqFlatClick() {
  // No is the default answer, so pressing Enter by reflex does not flatten the EQ.
  if (gui::MsgBox(T("StrAreyuoSure"), T("StrEQUALIZERFLAT"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  // The guard keeps the analyser's gain from taking the window's own writes meanwhile;
  // it is cleared again when FLAT ends.
  const FormGuard guard;
  UCBtnEqFlat->eStatus(1, T("StrFLAT"));
  // Each band is reset, shown, sent and recalculated in turn; the plot is drawn once after the
  // last one, where UpdateGenPeq would have redrawn it for every band.
  for (int b = 0; b < kGenBands; ++b) {
    ResetGenPeqBandGain(Slot(), b);
    LoadGenPeq(b);
    CalcGenPeqResponse(Slot(), b, GeneratorBandCurves[std::size_t(b)]);
  }
  PlotNoiseGraphic();
  UCBtnEqFlat->eStatus(0, T("StrFLAT"));
}

// --- generator settings ------------------------------------------------------------------

void FrmNoiseGenerator::PopupGeneric(const QWidget* anchor, const QStringList& texts, int checked, int kind) {
  parts::PopupGenericMenu(anchor, texts, checked, kind);
}

void FrmNoiseGenerator::ModeClick() {
  const std::int16_t s = Slot();
  const int mode = HeaderTable[std::size_t(s)][kGenMode];
  const bool all = GeneratorExtendedFlag(s) == 1;
  const std::int16_t model = DeviceTable[std::size_t(s)].ModelType;
  // Starts with the first mode alone. Only a slot whose extended flag is 1 gets the first three.
  QStringList texts{Entry(RtaSourceTexts, 0)};
  if (all) texts = RtaSourceTexts.mid(0, 3);
  // Model types 0..4 offer the first mode alone, ticked whatever is stored.
  PopupGeneric(UCComboMode, texts, model <= 4 ? 0 : mode, 10);
}

void FrmNoiseGenerator::GenModeItemSelected(int index) {
  const std::int16_t s = Slot();
  // Read before the rule function runs, because the test at the end needs the type from before the
  // mode change.
  const int oldType = HeaderTable[std::size_t(s)][kGenType];
  // The qualified name calls the free function; without it, the lookup would find this member. The
  // same holds for the sine and sweep handlers below.
  if (!tools::GenModeItemSelected(s, index)) return;
  const DeviceHeader& h = HeaderTable[std::size_t(s)];
  UCComboMode->cCaption(Entry(RtaSourceTexts, h[kGenMode]));
  PlaceChannelButtons();
  ShowChannelButtons();
  for (int i = 0; i < 6; ++i) UCBtnNGenType[std::size_t(i)]->setVisible(i < 2 || index != 0);
  // Mode 0 hides types 2 to 5. If one of them was selected, the type buttons and parameter
  // controls are shown again from the header, and the window returns to its narrow form without
  // the EQ.
  if (index == 0 && oldType >= 2) {
    ShowTypeButtons();
    ShowParamControls();
    SetNarrowOrWide(-1);
  }
}

// The combo serves two lists, and the type decides which one opens. The kind number, 8 or 9, later
// leads the choice to the matching handler.
void FrmNoiseGenerator::ParamClick() {
  const int type = HeaderTable[std::size_t(Slot())][kGenType];
  if (type == 4) PopupGeneric(UCCombo2, SineFreqTexts(), App().GenSineFreqIndex, 8);
  if (type == 5) PopupGeneric(UCCombo2, SweepTimeTexts(), App().GenSweepTimeIndex, 9);
}

void FrmNoiseGenerator::SineFreqItemSelected(int index) {
  if (tools::SineFreqItemSelected(Slot(), index)) UCCombo2->cCaption(Entry(SineFreqTexts(), index));
}

void FrmNoiseGenerator::SweepTimeItemSelected(int index) {
  if (tools::SweepTimeItemSelected(Slot(), index)) UCCombo2->cCaption(Entry(SweepTimeTexts(), index));
}

void FrmNoiseGenerator::StartClick() {
  UCBtnStart->eStatus(1, T("StrSTART"));
  GenStartClick(Slot());
  Timer1.start(200);
}

// A text without a valid level changes nothing in the device: the message appears and the fader
// goes back to the stored level, shown as at most 40.
void FrmNoiseGenerator::LevelTyped(const QString& text) {
  const auto raw = TypedGeneratorLevel(text);
  const std::int16_t s = Slot();
  if (!raw) {
    gui::MsgBox(T("StrWrongValue"), T("StrNOISEGENERATOR"), gui::Icon::Exclamation);
    const int old = std::min<int>(HeaderTable[std::size_t(s)][kGenLevel], 40);
    UCSliderNGen->Value(std::int16_t(old), GeneratorLevelText(old));
    return;
  }
  GenLevelChanged(s, *raw);
  UCSliderNGen->Value(std::int16_t(*raw), GeneratorLevelText(*raw));
}

// --- hooks ------------------------------------------------------------------------------

void InstallGeneratorWindow() {
  editor::Calls.ShowNoiseGenerator = [] { FrmNoiseGenerator::ShowWindow(); };
  editor::Calls.RaiseNoiseGenerator = [] { parts::BringToFront(gWindow); };
  editor::Calls.RefreshFrmNoiseGen = [](std::int16_t slot) {
    if (gWindow) gWindow->RefreshFrmNoiseGen(slot);
  };
  blocks::ToolWindows.GeneratorShows = [](std::int16_t slot) {
    // True only if the window exists, the slot's open flag is set and the window is showing this
    // very slot. The range test comes before the flag so that it cannot index outside the table.
    return gWindow && slot >= 0 && slot <= 32 && GeneratorOpen[std::size_t(slot)] != 0 && GeneratorDevice == slot;
  };
  // Copies the function set above, so it must stay after that assignment.
  blocks::ToolWindows.RefreshFrmNoiseGen = editor::Calls.RefreshFrmNoiseGen;
}

}  // namespace tools

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_noise_generator.cpp"
