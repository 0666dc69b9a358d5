/*
 * Builds the analyser window, passes the user's settings on to the rule functions in tools, and
 * draws the readings. A click on a list opens a menu of kind 11, 12 or 13; the pick returns
 * through GenericMenuReceivers to the matching ItemSelected method, which changes the caption once
 * the rule function accepts it. A 100 ms timer runs shell::RtaTick, and readings arrive through
 * the PrintMeterRTA hook, pass through Rings and end in the plot, lamp, bar and read-out.
 * RtaDevice names the device worked on and gRta the open window. InstallRtaWindow has to run
 * first, since the editor, blocks and meter reach the window through its hooks.
 */
#include "tools/windows/frm_rta.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "blocks/tool_windows.h"
#include "editor/editor_calls.h"
#include "editor/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "plots/state.h"
#include "shell/meter.h"
#include "tables/name_tables.h"
#include "tools/gen_state.h"
#include "tools/windows/gen_window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace tools {

namespace {

// A QPointer turns null by itself when the window is destroyed, which WA_DeleteOnClose brings
// about. The hooks and menu receivers rely on this when they test gRta before use.
QPointer<FrmRTA> gRta;

using parts::Entry;
using parts::Place;
using parts::Px;
using parts::T;

QLabel* Grey(QWidget* parent, const QString& text, int l, int t, int w, bool bold) {
  auto* x = new QLabel(text, parent);
  x->setStyleSheet(QStringLiteral("color: #808080; background: transparent; font-size: 8pt;%1")
                       .arg(bold ? QStringLiteral(" font-weight: bold;") : QString()));
  Place(x, l, t, w, 210);
  return x;
}

QFrame* Panel(QWidget* parent, int top, int height) { return parts::Panel(parent, 60, top, 3075, height); }

// The meter's scale picture: ticks every 10 dB over 30 twips per dB.
QPixmap ScalePicture(int w, int h) {
  // Six ticks divide the width into five equal steps: a picture 101 pixels wide gets them at 0,
  // 20, 40, 60, 80 and 100. Counting from w - 1 keeps the last tick inside the picture.
  QPixmap pm(w, h);
  pm.fill(QColor(20, 20, 20));
  QPainter p(&pm);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(0, h - 1, w, h - 1);
  for (int k = 0; k <= 5; ++k) {
    const int x = std::min(w - 1, int(k * (w - 1) / 5.0));
    p.drawLine(x, 0, x, h - 1);
  }
  return pm;
}

// There is no range check here, so the caller must hold a valid slot; a negative one would turn
// into a huge index.
AppImage& App(std::int16_t slot) { return AppTable[std::size_t(slot)]; }

}  // namespace

FrmRTA* FrmRTA::Instance() { return gRta.data(); }

// A window that is already open is only shown and raised: it keeps its device and its averages.
// Switching the device is the job of InitFrmRTA.
void FrmRTA::ShowWindow() {
  if (!gRta) {
    gRta = new FrmRTA(gui::ProgramWindow());
    gRta->setAttribute(Qt::WA_DeleteOnClose);
  }
  gRta->show();
  gRta->raise();
}

FrmRTA::FrmRTA(QWidget* parent) : QWidget(parent, gui::OwnedWindowFlags()) {
  parts::SetUpWindow(this, "FrmRTA", QStringLiteral("RTA"));
  // ShowWindow assigns gRta only after the constructor has returned. Setting it here lets hooks
  // that go through gRta find the window while InitFrmRTA runs below.
  gRta = this;

  // The index is not the order on screen: from the top the panels are 1, 2, 0, 5, 3, 4 and 6, 750
  // twips apart. ArrangeForSize depends on number 6 being the bottom one.
  FramePar[1] = Panel(this, 60, 855);
  FramePar[2] = Panel(this, 810, 705);
  FramePar[0] = Panel(this, 1560, 705);
  FramePar[5] = Panel(this, 2310, 705);
  FramePar[3] = Panel(this, 3060, 705);
  FramePar[4] = Panel(this, 3810, 705);
  FramePar[6] = Panel(this, 4560, 705);

  // The caption starts empty. RefreshFrmRTA finds the label by this object name and fills in the
  // text of the current language, so the name must match there.
  Grey(FramePar[1], QString(), 120, 30, 2800, true)->setObjectName(QStringLiteral("Label10_4"));
  UCComboMode = new UCCombo(FramePar[1]);
  UCComboMode->move(Px(840), Px(360));
  // The mode is read from the device at the click, so the check mark follows later changes. The
  // menu offers just the first three source texts; 11 is the key under which the pick comes back.
  connect(UCComboMode, &UCCombo::Click, this,
          [this] { PopupCombo(UCComboMode, RtaSourceTexts.mid(0, 3), App(RtaDevice).RtaMode, 11); });
  for (int i = 0; i < 8; ++i) {
    UCBtnCh[std::size_t(i)] = new UCButton(FramePar[2]);
    UCBtnCh[std::size_t(i)]->move(Px(150 + 360 * i), Px(300));
    connect(UCBtnCh[std::size_t(i)], &UCButton::Click, this, [this, i] { ChannelClick(i); });
  }
  QLabel* winLen = Grey(FramePar[0], QString(), 120, 30, 900, true);
  winLen->setObjectName(QStringLiteral("Label10_1"));
  // Two lines where the caption is wider than the room left of the list.
  winLen->setWordWrap(true);
  // The label was placed 210 twips high, enough for one line; 420 makes room for the second.
  winLen->resize(winLen->width(), Px(420));
  UCComboWinLen = new UCCombo(FramePar[0]);
  UCComboWinLen->move(Px(1020), Px(270));
  connect(UCComboWinLen, &UCCombo::Click, this,
          [this] { PopupCombo(UCComboWinLen, RtaWinLenTexts(), App(RtaDevice).RtaWindowLength, 12); });
  Grey(FramePar[5], QString(), 120, 30, 1700, true)->setObjectName(QStringLiteral("Label10_5"));
  UCComboAVG = new UCCombo(FramePar[5]);
  UCComboAVG->move(Px(1830), Px(300));
  connect(UCComboAVG, &UCCombo::Click, this,
          [this] { PopupCombo(UCComboAVG, RtaAverageTexts, App(RtaDevice).RtaAverages, 13); });

  Grey(FramePar[3], QString(), 120, 30, 540, true)->setObjectName(QStringLiteral("Label10_2"));
  Grey(FramePar[3], QStringLiteral("[dB]"), 660, 30, 600, true);
  auto* frame = new QFrame(FramePar[3]);
  frame->setStyleSheet(QStringLiteral("border: 1px solid #828184; border-radius: 4px; background: transparent;"));
  Place(frame, 1830, 300, 1155, 285);
  TextGain = new QLineEdit(FramePar[3]);
  TextGain->setFrame(false);
  TextGain->setAlignment(Qt::AlignCenter);
  TextGain->setStyleSheet(QStringLiteral("background: #000000; color: #c0c0c0;"));
  // Digits and one leading minus sign.
  TextGain->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), TextGain));
  Place(TextGain, 1860, 345, 675, 195);
  // With a validator set, Qt emits returnPressed only for acceptable text. This pattern also
  // accepts an empty field and a lone minus sign, so GainTyped has to deal with both.
  connect(TextGain, &QLineEdit::returnPressed, this, [this] { GainTyped(TextGain->text()); });
  UpDownGain = new UCUpDown(FramePar[3]);
  UpDownGain->Inizialize(0, 24, 12, true, 375, 225);
  UpDownGain->move(Px(2580), Px(330));
  connect(UpDownGain, &UCUpDown::UpDownClick, this, [this](std::int16_t, std::int16_t v) { GainUpDown(v); });

  const char* scale[] = {"-30", "-20", "-10", "0", "10", "20"};
  // Left edges set by hand so that each number straddles its tick. Ticks are 1530 / 5 = 306 twips
  // apart from 345 on, so the one for "0" is at about 345 + 3 * 306 = 1263, and its label starts
  // at 1215.
  const int scaleLeft[] = {210, 525, 840, 1215, 1470, 1770};
  for (int i = 0; i < 6; ++i) Grey(FramePar[4], QString::fromLatin1(scale[i]), scaleLeft[i], 30, 400, false);
  auto* image1 = new QLabel(FramePar[4]);
  Place(image1, 345, 300, 1530, 195);
  image1->setPixmap(ScalePicture(image1->width(), image1->height()));
  ImageVuMeter = new QLabel(FramePar[4]);
  ImageVuMeter->setStyleSheet(QStringLiteral("background: #00c000;"));
  ImageVuMeter->setToolTip(QStringLiteral("Meter After Compressor"));
  // The full width of 1500 twips covers the scale's 50 dB, from -30 to 20, at 30 twips per dB.
  // PrintMeterRTA shortens the bar from the right.
  Place(ImageVuMeter, 360, 360, 1500, 75);
  ReadOut = Grey(FramePar[4], QString(), 345, 510, 1530, false);
  ReadOut->setAlignment(Qt::AlignCenter);
  ImageLed = new QLabel(FramePar[4]);
  Place(ImageLed, 2460, 360, 75, 75);
  ImageLed->setScaledContents(true);
  Grey(FramePar[4], QStringLiteral("Clip"), 2355, 510, 500, false);

  UCPlotRTAdBfs = new plots::UCPlotRTA(this);
  UCPlotRTAdBfs->move(Px(3180), Px(60));

  // Qt's default coarse timer may be off by 5 percent; the precise type keeps the polling interval
  // to the millisecond.
  TimerRTA.setTimerType(Qt::PreciseTimer);
  connect(&TimerRTA, &QTimer::timeout, this, [] { shell::RtaTick(); });
  // The receivers live in a global table, so they go through gRta instead of capturing this. The
  // destructor removes the same three keys.
  GenericMenuReceivers[11] = [](int i) { if (gRta) gRta->RtaModeItemSelected(i); };
  GenericMenuReceivers[12] = [](int i) { if (gRta) gRta->RtaWinLenItemSelected(i); };
  GenericMenuReceivers[13] = [](int i) { if (gRta) gRta->RtaAvgItemSelected(i); };
  setWindowIcon(QIcon(QPixmap::fromImage(frmImages.ImageClip(0))));
  // Comes last because it writes to the controls created above and starts the timer.
  InitFrmRTA(RtaDevice);
}

FrmRTA::~FrmRTA() {
  GenericMenuReceivers.erase(11);
  GenericMenuReceivers.erase(12);
  GenericMenuReceivers.erase(13);
  UnregisterDeviceWindow(this);
}

// Clearing RtaOpen makes the RtaShows hook answer false from here on, although the window object
// is deleted only later, from the event loop.
void FrmRTA::closeEvent(QCloseEvent* e) {
  // The poll stops at once; the device is told nothing.
  if (RtaDevice >= 0 && RtaDevice <= 32) RtaOpen[std::size_t(RtaDevice)] = 0;
  TimerRTA.stop();
  e->accept();
}

// Resets the window for a device; it serves both the first load and, through the editor's hook, a
// later switch. RtaDevice is set first because the methods called below read it. The rings are set
// up anew for this device's averages before the timer can bring a reading.
void FrmRTA::InitFrmRTA(std::int16_t tid) {
  RtaDevice = tid;
  RegisterDeviceWindow(this, DeviceWindowKind::Rta, tid);
  Rings.Init(RtaExponentShown(tid), RtaBandLevels);
  ImageVuMeter->setVisible(false);
  VuWidthTw = 0;
  ReadOut->setText(QStringLiteral("<-30 dBu"));
  // LedPicture has to agree with the picture set on the next line, because PrintMeterRTA changes
  // the lamp only when the number differs.
  LedPicture = 0;
  ImageLed->setPixmap(QPixmap::fromImage(frmImages.ImageClip(0)));
  // These captions are starting values. RefreshFrmRTA replaces them with the device's settings,
  // but for a slot outside 1 to 32 it returns early and they stay.
  UCComboAVG->Initialize(Entry(RtaAverageTexts, 0), 8, QString(), 0x181818, 0xC0C0C0, true, 285, 1155);
  UCComboMode->Initialize(Entry(RtaSourceTexts, 0), 8, QString(), 0x181818, 0xC0C0C0, true, 285, 2145);
  for (int i = 0; i < 8; ++i)
    UCBtnCh[std::size_t(i)]->Initialize(ChannelLetters[std::size_t(i)], 8, QString(), 0, 0x141414, 0, true, 285, 345);
  UCComboWinLen->Initialize(Entry(RtaWinLenTexts(), 2), 8, QString(), 0x181818, 0xC0C0C0, true, 285, 1965);
  UCPlotRTAdBfs->Inizialize(0);
  resize(Px(14715), Px(5130));
  RefreshFrmRTA(tid);
  resize(Px(14715), Px(5130));
  // Qt holds back the resize event of a window that is not yet visible, so the layout is worked
  // out here directly.
  ArrangeForSize();
  TimerRTA.start(100);
}

void FrmRTA::RefreshFrmRTA(std::int16_t tid) {
  RtaDevice = tid;
  // RtaDevice has already taken the new value at this point; only the filling of the controls is
  // skipped.
  if (tid < 1 || tid > 32) return;
  const AppImage& a = App(tid);
  auto set = [this](const char* name, const QString& text) {
    if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->setText(text);
  };
  set("Label10_4", T("StrCHANNELASSIGNMENT"));
  set("Label10_1", T("StrWINLENGHT"));
  set("Label10_2", T("StrGAIN"));
  set("Label10_5", T("StrNRAVERAGES"));
  UCComboMode->cCaption(Entry(RtaSourceTexts, a.RtaMode));
  ArrangeChannelButtons();
  CheckRtaChannel(tid);
  ShowChannelButtons();
  UCComboWinLen->cCaption(Entry(RtaWinLenTexts(), a.RtaWindowLength));
  {
    const FormGuard guard;
    UpDownGain->SetValues(std::int16_t(RtaGainShown(tid)));
    TextGain->setText(RtaGainText(RtaGainShown(tid)));
  }
  UCComboAVG->cCaption(Entry(RtaAverageTexts, a.RtaAverages));
  setWindowTitle(QStringLiteral("RTA: ") + DeviceTable[std::size_t(tid)].DeviceName + QStringLiteral(" - ") +
                 EditCaptionPrefix[std::size_t(tid)]);
}

// Lines the visible buttons up from the right, the last one ending at the right edge of the mode
// list in the panel above. With that list 2145 twips wide at 840 and buttons of 345, the last
// button starts at 2640 and the one before it at 2265. The two panels share the same left edge, so
// the x values can be used across them.
void FrmRTA::ArrangeChannelButtons() {
  const int count = std::clamp(RtaChannelCount(RtaDevice), 0, 8);
  for (int i = 0; i < 8; ++i) UCBtnCh[std::size_t(i)]->setVisible(i < count);
  int x = UCComboMode->x() + UCComboMode->width() + Px(30);
  for (int k = count - 1; k >= 0; --k) {
    UCButton* b = UCBtnCh[std::size_t(k)];
    b->move(x - b->width() - Px(30), b->y());
    x = b->x();
  }
}

// From mode 2 on the letters are shifted by four, so button 0 shows ChannelLetters[4]. RtaChannel
// is compared with the button's position, not with the shifted letter.
void FrmRTA::ShowChannelButtons() {
  const int mode = RtaModeShown(RtaDevice);
  const int count = std::clamp(RtaChannelCount(RtaDevice), 0, 8);
  const int channel = App(RtaDevice).RtaChannel;
  for (int f = 0; f < count; ++f)
    UCBtnCh[std::size_t(f)]->eStatus(f == channel ? 1 : 0, ChannelLetters[std::size_t(mode < 2 ? f : f + 4)]);
}

// A new mode can change the number of channels, so the buttons are laid out again first.
// CheckRtaChannel precedes the drawing, which marks the button of RtaChannel.
void FrmRTA::ApplyRtaMode() {
  ArrangeChannelButtons();
  CheckRtaChannel(RtaDevice);
  ShowChannelButtons();
}

void FrmRTA::PopupCombo(UCCombo* combo, const QStringList& texts, int checked, int kind) {
  parts::PopupGenericMenu(combo, texts, checked, kind);
}

void FrmRTA::RtaModeItemSelected(int index) {
  // The tools:: prefix is needed because the member of the same name hides the free function. When
  // that returns false, the caption and buttons stay as they were.
  if (!tools::RtaModeItemSelected(RtaDevice, index)) return;
  UCComboMode->cCaption(Entry(RtaSourceTexts, index));
  ApplyRtaMode();
}

void FrmRTA::RtaWinLenItemSelected(int index) {
  if (tools::RtaWinLenItemSelected(RtaDevice, index)) UCComboWinLen->cCaption(Entry(RtaWinLenTexts(), index));
}

void FrmRTA::RtaAvgItemSelected(int index) {
  if (!tools::RtaAvgItemSelected(RtaDevice, index)) return;
  // The menu index serves directly as the exponent of the averages, the same quantity that
  // InitFrmRTA takes from RtaExponentShown.
  Rings.Resize(index, RtaBandLevels);
  UCComboAVG->cCaption(Entry(RtaAverageTexts, index));
}

// For changes made outside this window: the exponent is read back from the device, and the caption
// is left alone.
void FrmRTA::RefreshRtaAvgItemSelected() { Rings.Resize(RtaExponentShown(RtaDevice), RtaBandLevels); }

void FrmRTA::ChannelClick(int index) {
  if (tools::RtaChannelClick(RtaDevice, index)) ShowChannelButtons();
}

void FrmRTA::GainUpDown(int value) {
  // Nothing is passed on while FormOpenFlags[0] is set, so a value the program writes into the
  // control is not taken for a step by the user.
  if (FormOpenFlags[0] != 0) return;
  RtaGainChanged(RtaDevice, value);
  // The text comes from the stored gain and not from the value passed in, so it shows what
  // RtaGainChanged left there.
  TextGain->setText(RtaGainText(App(RtaDevice).RtaGain));
}

// Unusable text brings a message, puts the shown gain back and sends nothing. A valid entry is
// stored as a code, copied to the up-down control and written back in the standard form, then
// sent. The sending is done here because this path does not go through RtaGainChanged.
void FrmRTA::GainTyped(const QString& text) {
  const std::int16_t s = RtaDevice;
  const auto code = TypedRtaGainCode(text);
  if (!code) {
    gui::MsgBox(T("StrWrongValue"), T("StrGAIN"), gui::Icon::Exclamation);
    TextGain->setText(RtaGainText(RtaGainShown(s)));
    return;
  }
  App(s).RtaGain = std::uint8_t(*code);
  {
    const FormGuard guard;
    UpDownGain->SetValues(std::int16_t(*code));
    TextGain->setText(RtaGainText(*code));
  }
  SendRtaSettings(s);
}

// Rings.Add comes first: it takes the reading in, is handed RtaBandLevels for the bands, and
// returns the overall level and clip state used below.
void FrmRTA::PrintMeterRTA(const std::array<std::uint8_t, kRtaReadingBytes>& val) {
  const RtaLevel level = Rings.Add(val, RtaBandLevels);
  UCPlotRTAdBfs->RefreshPlot(0);
  ++PlotRedraws;
  const int led = level.clip ? 3 : 0;
  if (led != LedPicture) {
    LedPicture = led;
    ImageLed->setPixmap(QPixmap::fromImage(frmImages.ImageClip(led)));
  }
  VuWidthTw = RtaBarWidth(level.level);
  if (VuWidthTw > 0) {
    // A width above zero but under half a pixel could round to nothing, so the bar is kept at
    // least one pixel wide. At zero or below it is hidden.
    ImageVuMeter->resize(std::max(1, Px(VuWidthTw)), ImageVuMeter->height());
    // isHidden reports the bar's own state, whereas isVisible would also be false whenever the
    // whole window is not shown.
    if (ImageVuMeter->isHidden()) ImageVuMeter->setVisible(true);
  } else if (!ImageVuMeter->isHidden()) {
    ImageVuMeter->setVisible(false);
  }
  ReadOut->setText(RtaLevelText(level.level));
}

void FrmRTA::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A minimized window keeps its last layout.
  if (!isMinimized()) ArrangeForSize();
}

// Sizes are worked out in twips, with floors of 10000 by 5145. The opening size of 14715 by 5130
// is under the height limit, so panel 6 is hidden and the plot becomes 11355 wide and 5145 - 600 -
// 90 = 4455 high.
void FrmRTA::ArrangeForSize() {
  const int w = std::max(width() * ui::kTwipsPerPixel, 10000);
  int h = height() * ui::kTwipsPerPixel;
  FramePar[6]->setVisible(true);
  if (h < 5145) {
    h = 5145;
    FramePar[6]->setVisible(false);
  }
  const int plotLeft = 3180, plotTop = 60;
  const int pw = w - plotLeft - 180, ph = h - (plotTop + 540) - 90;
  UCPlotRTAdBfs->resize(Px(pw), Px(ph));
  const int top6 = 4560;
  // Stretches the bottom panel to end level with the plot. At a height of 6000 the plot is 5310
  // high, which gives 60 + 5310 - 4560 = 810. Up to a height of 5220 the result is 30 or less and
  // the panel keeps its size.
  if (plotTop + ph - top6 > 30) FramePar[6]->resize(FramePar[6]->width(), Px(plotTop + ph - top6));
}

void InstallRtaWindow() {
  editor::Calls.ShowRta = [] { FrmRTA::ShowWindow(); };
  editor::Calls.RaiseRta = [] { parts::BringToFront(gRta); };
  editor::Calls.InitFrmRTA = [](std::int16_t slot) {
    if (gRta) gRta->InitFrmRTA(slot);
  };
  blocks::ToolWindows.RtaShows = [](std::int16_t slot) {
    // The range test stands before RtaOpen is indexed. The open flag alone is not enough: the
    // window must also be working on this very slot.
    return gRta && slot >= 0 && slot <= 32 && RtaOpen[std::size_t(slot)] != 0 && RtaDevice == slot;
  };
  blocks::ToolWindows.RefreshFrmRTA = [](std::int16_t slot) {
    if (gRta) gRta->RefreshFrmRTA(slot);
  };
  blocks::ToolWindows.RefreshRtaAvgItemSelected = [](int) {
    if (gRta) gRta->RefreshRtaAvgItemSelected();
  };
  // The slot is ignored: the one window closes whatever device it shows, and closeEvent stops the
  // timer.
  blocks::ToolWindows.CloseRtaWindow = [](std::int16_t) {
    if (gRta) gRta->close();
  };
  // The array type spells out 62 bytes, so kRtaReadingBytes must have the same value for this call
  // to compile.
  shell::MeterCalls.PrintMeterRTA = [](const std::array<std::uint8_t, 62>& bytes) {
    if (gRta) gRta->PrintMeterRTA(bytes);
  };
}

}  // namespace tools

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_rta.cpp"
