// The editor window's EQ block, FIR buttons, crossover and PEQ band editors: the controls'
// events run the edits of editor/eq_edits on CurrentDevice; the pop-up lists, the typed
// boxes, the handle drag and the Q repeat stay here.

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>

#include "blocks/common.h"
#include "blocks/fir_blocks.h"
#include "blocks/peq_strip.h"
#include "blocks/state.h"
#include "blocks/view.h"
#include "devices/state.h"
#include "editor/channel_edits.h"
#include "editor/editor_calls.h"
#include "editor/eq_edits.h"
#include "editor/hooks.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_warning.h"
#include "editor/windows/numeric_keys.h"
#include "filters/channel_sum.h"
#include "fir/state.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "ui/common/hook.h"
#include "ui/common/locale.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {



// Band controls by side: input spelling, output spelling.
const char* Part(int side, const char* in, const char* out) { return side == 0 ? in : out; }

// The Q repeat and handle drag belong to one band of one channel of one device.
struct Held {
  // An empty hold has channel -1 and band -1. QStepRelease relies on band being negative to know
  // that there is no arrow picture to put back.
  std::int16_t slot = 0;
  int channel = -1;
  int side = 0;
  int band = -1;
  // Compares the device and the channel only. HandleMove checks side and band itself, while
  // QRepeatTick takes them from the hold, so it has nothing to compare.
  bool Same() const { return slot == CurrentDevice && channel == ShownChannel(); }
};
// One drag and one repeat exist at a time, whatever the number of bands wired. dragHeld is not
// cleared when a drag ends, because DragActive decides whether it counts; repeatHeld is cleared on
// each release.
Held dragHeld, repeatHeld;
double dragLastY = 0;  // pointer y on the screen (pixels) at the drag's last event
// Created in WireEqHandlers as a child of the window and set back to null when it is destroyed, so
// users of the pointer test it first.
QTimer* repeatTimer = nullptr;

// The exchange of the last step failed (the transport told the user): the gesture ends.
bool SendFailed() { return LastLinkResult != 0; }

// Presses, moves, releases and double clicks of a widget reach `run`.
class MouseTap : public QObject {
 public:
  // The widget becomes the parent, so the filter is deleted with it and the callers can drop the
  // pointer returned by new.
  MouseTap(QWidget* w, std::function<bool(QEvent::Type, QMouseEvent*)> run) : QObject(w), run_(std::move(run)) {
    w->installEventFilter(this);
  }
  // The result of `run` is the filter's result: true keeps the event from the widget, false lets
  // the widget handle it as well.
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return run_(e->type(), static_cast<QMouseEvent*>(e));
      case QEvent::UngrabMouse:
        // Qt sends this when the widget loses the mouse grab, and then a release may never come.
        // There is no mouse event to hand over, so `run` gets null and must look at the type
        // before it touches the pointer.
        return run_(e->type(), nullptr);
      default:
        return false;
    }
  }

 private:
  std::function<bool(QEvent::Type, QMouseEvent*)> run_;
};

// The pointer's y on the screen for a y (twips) inside a band's handle.
double PointerY(const FrmEditDevice& w, int side, int band, double y) {
  // The handle moves while it is dragged, so a y inside it changes even when the pointer rests. A
  // screen position does not, which lets HandleMove tell a real move from a reported one. y
  // arrives in twips and is divided by kTw to give the pixels mapToGlobal expects.
  const QWidget* h = w.Control(S(Part(side, "ImgEQGain", "ImgEQOutGain")), band);
  return h ? h->mapToGlobal(QPointF(0, y / kTw)).y() : y;
}

// Focus in (true) and out (false) of a widget reach `run`.
class FocusTap : public QObject {
 public:
  FocusTap(QWidget* w, std::function<void(bool)> run) : QObject(w), run_(std::move(run)) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    // Both directions go through one callback, and the event is never eaten, so the widget still
    // takes and loses focus as usual.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) run_(e->type() == QEvent::FocusIn);
    return false;
  }

 private:
  std::function<void(bool)> run_;
};

}  // namespace

void FrmEditDevice::PopupAt(int menu, QWidget* under) {
  // The list opens at the lower left corner of the control. Callers fill the list and set
  // PopupMenuKind before they come here, because the chosen item arrives later as a bare number
  // and the kind is what ties it to a receiver.
  if (!under || !SharedMenus.Popup) return;
  SharedMenus.Popup(menu == 0 ? SharedMenu::Generic : SharedMenu::Peq, under->mapToGlobal(QPoint(0, under->height())));
}

namespace {
// Shows exactly `items` of the generic list with their captions and one check.
void FillGeneric(const std::vector<int>& items, const QStringList& captions, int checked) {
  // The generic list is shared by several controls, so all 33 entries are gone through and not
  // just the wanted ones. With items {0, 1, 2, 3}, entries 4 to 32 are hidden and nothing remains
  // from the list shown before.
  for (int i = 0; i <= 32; ++i) {
    const bool on = std::find(items.begin(), items.end(), i) != items.end();
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Generic, i, on);
    if (!on) continue;
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Generic, i, blocks::Entry(captions, i));
    // The check follows the entry number. If `checked` is not among `items`, the list opens with
    // no entry checked.
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Generic, i, i == checked);
  }
}
}  // namespace

namespace {
// Runs `run(i)` on a click of each button `name`(first..last) of the window.
template <class Run>
void OnButtons(FrmEditDevice* w, const char* name, int first, int last, Run run) {
  // Both ends are included, and an index for which the window has no such control is skipped.
  // `run` and `i` are copied into the connection, since the loop and its arguments are gone by the
  // time of a click.
  for (int i = first; i <= last; ++i)
    if (auto* b = w->ControlAs<UCButton>(S(name), i)) QObject::connect(b, &UCButton::Click, w, [run, i] { run(i); });
}
// The same for the images `name`(first..last).
template <class Run>
void OnImages(FrmEditDevice* w, const char* name, int first, int last, Run run) {
  for (int i = first; i <= last; ++i)
    if (auto* b = w->ControlAs<EdImage>(S(name), i)) QObject::connect(b, &EdImage::Clicked, w, [run, i] { run(i); });
}
}  // namespace


// EQ mode and EQ buttons.
void FrmEditDevice::WireEqButtons() {
  for (int i = 0; i < 2; ++i)
    if (auto* c = ControlAs<UCCombo>(S("UCComboEqMode"), i)) connect(c, &UCCombo::Click, this, [this, i] { UCComboEqModeClick(i); });
  // The slot number equals the PopupMenuKind that UCComboEqModeClick sets, so the two must be
  // changed together. The receiver captures nothing and reads CurrentDevice when an item is
  // picked, not when it is wired.
  GenericMenuReceivers[3] = [](int item) { EqModeSelectedItem(CurrentDevice, item); };
  OnButtons(this, "UCBtnOpenInpEQ", 0, 1, [this](int i) {
    const std::int16_t s = CurrentDevice;
    const int ch = ShownChannel();
    if (!blocks::IsInput(ch)) return;
    // Button 0 stores 1 and button 1 stores 0. The flag is kept for each device and input, and it
    // is written before SetPageChannel runs again for the channel already shown.
    FirTable[std::size_t(s)].InpEqPageOpen[std::size_t(ch)] = i == 0 ? 1 : 0;
    SetPageChannel(s, std::int16_t(ch));
  });
  OnButtons(this, "UCBtnInpEqFlat", 0, 1, [this](int i) {
    // The edit reports its progress through the callback, and the window shows that state on the
    // button that was clicked. This keeps the edit free of any knowledge of the controls.
    InpEqFlatClick(CurrentDevice, i, [this, i](int st) { SetStatusOf(S("UCBtnInpEqFlat"), i, st, GetLangText(S("StrFLAT"))); });
  });
  OnButtons(this, "UCBtnOutEqFlat", 0, 0, [this](int) {
    OutEqFlatClick(CurrentDevice, [this](int st) { SetStatusOf(S("UCBtnOutEqFlat"), 0, st, GetLangText(S("StrFLAT"))); });
  });
  OnButtons(this, "UCBtnInpEqByp", 0, 3, [](int i) { InpEqBypClick(CurrentDevice, i); });
  OnButtons(this, "UCBtnOutEqByp", 0, 0, [](int) { OutEqBypClick(CurrentDevice); });
}

// FIR buttons.
void FrmEditDevice::WireFirButtons() {
  OnButtons(this, "UCBtnFirByp", 0, 2, [](int i) { FirBypassClick(CurrentDevice, i); });
  OnButtons(this, "UCBtnFirEdit", 0, 0, [this](int) { UCBtnFirEditClick(); });
  OnImages(this, "ImageLoadInpFirext", 0, 1, [](int) {
    const std::int16_t s = CurrentDevice;
    const int ch = ShownChannel();
    if (!blocks::IsInput(ch)) return;
    // ModalBusy is -1 from before the FIR window opens until its results have been shown. The
    // device and channel were copied above, so the calls after the window still concern the input
    // it was opened for, even if the selection has changed meanwhile.
    ModalBusy = -1;
    FirWindowChannel = std::int16_t(ch);
    hook::Need(Calls.ShowFirInput)();
    blocks::ShowFirInfo(s, std::int16_t(ch));
    blocks::View().ApplyLatencyLink(s);
    ModalBusy = 0;
    RefreshChannelResponse(s, std::int16_t(ch));
  });
  OnImages(this, "ImageSaveFirFix", 0, 1, [](int) {
    const int ch = ShownChannel();
    // Saving works for inputs (0 to 3) and outputs (4 to 11) alike. The hook is optional here:
    // when it is not set, the click does nothing.
    if (ch >= 0 && ch <= 11 && Calls.SaveFirFile) Calls.SaveFirFile(CurrentDevice, std::int16_t(ch));
  });
}

// Crossover and output mode.
void FrmEditDevice::WireCrossover() {
  for (int i = 0; i < 2; ++i)
    if (auto* c = ControlAs<UCCombo>(S("UCComboHpLpS"), i)) connect(c, &UCCombo::Click, this, [this, i] { UCComboHpLpSClick(i); });
  if (auto* c = ControlAs<UCCombo>(S("UCComboXoverMode"))) connect(c, &UCCombo::Click, this, [this] { UCComboXoverModeClick(); });
  // Slots 4, 5 and 6 match the PopupMenuKind values of the crossover combos. The mode edit is
  // handed AskOutModeChange as a callback, so the question to the user stays in the window code.
  GenericMenuReceivers[4] = [](int item) { OutXoverModeItemSelected(CurrentDevice, item, [] { return AskOutModeChange(); }); };
  GenericMenuReceivers[5] = [](int item) { HpLpItemSelected(CurrentDevice, 5, item); };
  GenericMenuReceivers[6] = [](int item) { HpLpItemSelected(CurrentDevice, 6, item); };
  for (int i = 0; i < 2; ++i)
    if (auto* t = ControlAs<UCShapeTextCtrl>(S("UCTextHpLpF"), i))
      connect(t, &UCShapeTextCtrl::KeyPress, this, [i](const QString& v) {
        const std::int16_t s = CurrentDevice;
        const int ch = ShownChannel();
        if (!blocks::IsOutput(ch)) return;
        const auto hz = TypedNumber(v);
        // Text that is not a number stores nothing. After the message the box gets the stored
        // frequency back, so it does not go on showing a value the device lacks.
        if (!hz) {
          gui::MsgBox(GetLangText(S("StrWrongValue")), GetLangText(S("StrFREQUENCY")), gui::Icon::Exclamation);
          const ProgramRecord& r = ProgramTable[std::size_t(s)];
          const int o = ch - 4;
          // The frequency is held as two bytes, high byte first in weight: 3 and 232 give 3 * 256
          // + 232 = 1000. Box 0 is the high-pass side and box 1 the low-pass side; channel 4 is
          // output 0, hence the `ch - 4` above.
          const int f = i == 0 ? r.OutHpFreqHigh(o) * 256 + r.OutHpFreqLow(o) : r.OutLpFreqHigh(o) * 256 + r.OutLpFreqLow(o);
          blocks::View().SetText(blocks::Ctl::UCTextHpLpF, i, QString::number(f));
          return;
        }
        // The typed number goes through TypedXoverFrequency together with the output's mode and
        // the box index, and only its result is stored.
        StoreXoverFrequency(s, i, TypedXoverFrequency(ProgramTable[std::size_t(s)].OutXoverMode(ch - 4), i, *hz));
      });
  OnButtons(this, "UCBtnLatency", 0, 0, [](int) { XalLatencyClick(CurrentDevice); });
}

// One PEQ band editor: type, bypass, gain handle and slider, the value boxes, Q steps.
void FrmEditDevice::WirePeqBand(int side, int b) {
  if (auto* l = ControlAs<EdLabel>(S(Part(side, "LabelPeqType", "LabelPeqOutType")), b))
    connect(l, &EdLabel::Clicked, this, [this, side, b] { LabelPeqTypeClick(side, b); });
  if (auto* l = ControlAs<EdLabel>(S(Part(side, "LabelPeqsByp", "LabelPeqOutsByp")), b))
    connect(l, &EdLabel::Clicked, this, [side, b] { PeqBypassClick(CurrentDevice, side, b); });
  if (QWidget* h = Control(S(Part(side, "ImgEQGain", "ImgEQOutGain")), b))
    new MouseTap(h, [this, side, b](QEvent::Type t, QMouseEvent* e) {
      // Positions come in pixels and are turned into twips, the unit HandlePress and HandleMove
      // work in. `e` is read only for a press or a move, because it is null for UngrabMouse.
      if (t == QEvent::MouseButtonPress) HandlePress(side, b, e->position().y() * kTw);
      else if (t == QEvent::MouseMove) HandleMove(side, b, e->position().y() * kTw);
      else if (t == QEvent::MouseButtonDblClick) HandleDoubleClick(side, b);
      else HandleRelease();
      // Mouse events of the handle end here; only UngrabMouse is passed on. A lost grab has
      // already ended the drag in the branch above, just as a release does.
      return t != QEvent::UngrabMouse;
    });
  if (auto* sl = ControlAs<QSlider>(S(Part(side, "Slider2", "SliderOut2")), b)) {
    // Only the user's steps: a value the editor sets raises nothing, nor a key at the end.
    connect(sl, &QSlider::actionTriggered, this, [sl, side, b](int) {
      if (sl->sliderPosition() == sl->value()) return;
      // When actionTriggered is raised, sliderPosition already has the new place while value still
      // has the old one. The code runs against the slider: position 0 gives the maximum code and
      // the highest position gives 0.
      SetPeqGainCode(CurrentDevice, side, b, sl->maximum() - sl->sliderPosition());
    });
    new FocusTap(sl, [side, b](bool got) { PeqSliderFocus(CurrentDevice, side, b, got); });
  }
  // The endings of these names matter: PeqTextEnter tells gain, frequency and bandwidth apart by
  // "Gain", "Freq" and "Bw", and treats what is left as Q. The order matters too, since index 1,
  // the frequency box, is the one that passes false to NumericKeys.
  static const char* const kIn[] = {"TextPeqGain", "TextPeqFreq", "TextPeqQ", "TextPeqBw"};
  static const char* const kOut[] = {"TextPeqOutGain", "TextPeqOutFreq", "TextPeqOutQ", "TextPeqOutBw"};
  for (int k = 0; k < 4; ++k) {
    const QString name = S(side == 0 ? kIn[k] : kOut[k]);
    if (auto* t = ControlAs<QLineEdit>(name, b))
      new NumericKeys(t, [this, side, name, b] { PeqTextEnter(side, name, b); }, k != 1);
  }
  for (int up = 0; up < 2; ++up) {
    const char* n = up ? Part(side, "LabelQUp", "LabelQOutUp") : Part(side, "LabelQDn", "LabelQOutDn");
    if (QWidget* l = Control(S(n), b))
      new MouseTap(l, [this, side, b, up](QEvent::Type t, QMouseEvent*) {
        // Qt reports the second press of a quick pair as a double click, not as a press. Without
        // that case, fast clicking on an arrow would lose every other step.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) QStepPress(side, b, up == 1);
        else if (t == QEvent::MouseButtonRelease || t == QEvent::UngrabMouse) QStepRelease();
        return false;
      });
  }
}

void FrmEditDevice::WireEqHandlers() {
  WireEqButtons();
  WireFirButtons();
  WireCrossover();

  // PEQ band editors.
  PeqMenuReceivers[0] = [](int item) { PeqTypeSelected(CurrentDevice, 0, PeqPopupBand, item); };
  PeqMenuReceivers[1] = [](int item) { PeqTypeSelected(CurrentDevice, 1, PeqPopupBand, item); };
  for (int side = 0; side < 2; ++side) {
    // Input channels have up to 31 band editors and outputs up to 8. They are wired once for all
    // channels; which of them may be used for the channel on the page is asked through BandShown
    // when an event comes.
    const int bands = side == 0 ? 31 : 8;
    for (int b = 0; b < bands; ++b) WirePeqBand(side, b);
  }
  repeatTimer = new QTimer(this);
  repeatTimer->setObjectName(S("TimerUpDwon"));
  repeatTimer->setInterval(150);
  connect(repeatTimer, &QTimer::timeout, this, [this] { QRepeatTick(); });
  // The timer dies with its window while the pointer lives on, so it is set to null here and
  // QStepRelease and QRepeatRunning do not touch a deleted timer.
  connect(repeatTimer, &QObject::destroyed, [] { repeatTimer = nullptr; });
}

// --- pop-up lists ----------------------------------------------------------------------

void FrmEditDevice::UCComboEqModeClick(int index) {
  const int ch = ShownChannel();
  if (!blocks::IsInput(ch)) return;
  FillGeneric({0, 1, 2, 3}, EqInputModeTexts, ProgramTable[std::size_t(CurrentDevice)].InpEqMode(ch));
  PopupMenuKind = 3;
  PopupAt(0, Control(S("UCComboEqMode"), index));
}

void FrmEditDevice::UCComboHpLpSClick(int index) {
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (!blocks::IsOutput(ch)) return;
  // The slopes on offer depend on the device model and the output's crossover mode. If none is
  // offered, or no slope byte exists for this channel and side, no list opens.
  const std::vector<int> codes = SlopeCodesOffered(DeviceTable[std::size_t(s)].ModelType, ProgramTable[std::size_t(s)].OutXoverMode(ch - 4));
  const std::uint8_t* slope = SlopeByte(s, ch, index);
  if (codes.empty() || !slope) return;
  // A slope code is at once the entry number, the index of its caption and the value checked.
  // Codes may therefore have gaps: the entries between them are hidden and the others keep their
  // numbers.
  FillGeneric(codes, XoverTypeNames, *slope);
  // Combo 0 gives kind 5 and combo 1 gives kind 6, the slots filled in WireCrossover.
  PopupMenuKind = std::int16_t(5 + index);
  PopupAt(0, Control(S("UCComboHpLpS"), index));
}

void FrmEditDevice::UCComboXoverModeClick() {
  const int ch = ShownChannel();
  if (!blocks::IsOutput(ch)) return;
  FillGeneric({0, 1, 2, 3}, OutModeNames, ProgramTable[std::size_t(CurrentDevice)].OutXoverMode(ch - 4));
  PopupMenuKind = 4;
  PopupAt(0, Control(S("UCComboXoverMode")));
}

void FrmEditDevice::LabelPeqTypeClick(int side, int band) {
  const std::int16_t s = CurrentDevice;
  if (!BandShown(s, side, band)) return;
  const std::array<bool, 17> items = PeqTypeItems(s, side, band);
  const int type = PeqType(s, side, band);
  for (int i = 0; i < 17; ++i) {
    // Types not allowed for this band are hidden but keep their entry number, so the number picked
    // is still the type code.
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Peq, i, items[std::size_t(i)]);
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Peq, i, blocks::Entry(FilterTypeNames, i));
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Peq, i, i == type);
  }
  // For this list the kind is the side, which selects one of the two PEQ receivers. They are given
  // only the item, so the band has to travel in PeqPopupBand.
  PopupMenuKind = std::int16_t(side);
  PeqPopupBand = std::int16_t(band);
  PopupAt(1, Control(S(Part(side, "LabelPeqType", "LabelPeqOutType")), band));
}

// --- FIR window ------------------------------------------------------------------------

void FrmEditDevice::UCBtnFirEditClick() {
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (!blocks::IsOutput(ch)) return;
  // The button shows state 1 for as long as the FIR window is being used and goes back to 0 on the
  // last line, after the response has been refreshed.
  SetStatusOf(S("UCBtnFirEdit"), 0, 1, GetLangText(S("StrEDIT")));
  ModalBusy = -1;
  FirWindowChannel = std::int16_t(ch);
  // The mode is 0 while the cursor is reset and takes this output's own value just before the
  // window opens, so the window finds the right one.
  FirIirXoverMode = 0;
  blocks::View().ResetCursorBig();
  FirIirXoverMode = std::int16_t(FirIirModeOf(s, ch));
  hook::Need(Calls.ShowFirOutput)();
  blocks::ShowFirInfo(s, std::int16_t(ch));
  blocks::View().ApplyLatencyLink(s);
  ModalBusy = 0;
  RefreshChannelResponse(s, std::int16_t(ch));
  SetStatusOf(S("UCBtnFirEdit"), 0, 0, GetLangText(S("StrEDIT")));
}

// --- gain handle -----------------------------------------------------------------------

void FrmEditDevice::HandlePress(int side, int band, double y) {
  const std::int16_t s = CurrentDevice;
  if (!BandShown(s, side, band)) return;
  DragActive = -1;
  // Remembers where inside the handle it was grabbed, in twips. HandleMove uses it to keep that
  // same point under the pointer.
  DragStartY = float(y);
  dragLastY = PointerY(*this, side, band, y);
  dragHeld = {s, ShownChannel(), side, band};
  const blocks::Ctl handle = side == 0 ? blocks::Ctl::ImgEQGain : blocks::Ctl::ImgEQOutGain;
  if (blocks::View().Picture(handle, band) != blocks::kHandleGainFocused)
    blocks::View().SetPicture(handle, band, blocks::kHandleGainFocused);
  // Gives the band's slider the keyboard, so the arrow keys go on from the band just grabbed.
  if (QWidget* sl = Control(S(Part(side, "Slider2", "SliderOut2")), band)) sl->setFocus();
}

void FrmEditDevice::HandleMove(int side, int band, double y) {
  if (DragActive != -1) return;
  // A drag ends with its button, its device or page, or a failed send.
  if (!dragHeld.Same() || dragHeld.side != side || dragHeld.band != band ||
      QApplication::mouseButtons() == Qt::NoButton) {
    DragActive = 0;
    return;
  }
  // A move to where the pointer already is (the window system reports some with a click)
  // is no move: a still click changes nothing.
  const double pointer = PointerY(*this, side, band, y);
  if (pointer == dragLastY) return;
  dragLastY = pointer;
  const QString name = S(Part(side, "ImgEQGain", "ImgEQOutGain"));
  // y is measured inside the handle where it now stands, so the difference is added to its present
  // top, not to its top at the press. Grabbed at 60 with the top at 900, a pointer now at 90 gives
  // 900 + (90 - 60) = 930.
  const double top = GeometryOf(name, band, Geo::Top) + (y - DragStartY);
  // Cleared first, so that SendFailed judges this step alone and an older failure does not end the
  // drag.
  LastLinkResult = 0;
  SetPeqGainCode(CurrentDevice, side, band, HandleTopToCode(top));
  if (SendFailed()) DragActive = 0;
}

void FrmEditDevice::HandleRelease() { DragActive = 0; }

void FrmEditDevice::HandleDoubleClick(int side, int band) {
  // The first click of the pair has started a drag. It is ended before the gain is set, or a small
  // move with the button still down would pull the gain away from code 30 again.
  DragActive = 0;
  SetPeqGainCode(CurrentDevice, side, band, 30);
}

// --- typed band values -----------------------------------------------------------------

void FrmEditDevice::PeqTextEnter(int side, const QString& box, int band) {
  const std::int16_t s = CurrentDevice;
  auto* t = ControlAs<QLineEdit>(box, band);
  if (!t || !BandShown(s, side, band)) return;
  const QString text = t->text().trimmed();
  const bool gain = box.endsWith(S("Gain")), freq = box.endsWith(S("Freq")), bw = box.endsWith(S("Bw"));
  // This test covers all four boxes. The gain and frequency results below are dereferenced without
  // another check, so their converters must give a value for whatever text gets past here.
  if (!TypedNumber(text)) {
    gui::MsgBox(GetLangText(S("StrSymbollc")) + S(" ") + GetLangText(S("Strnotadmitted")) + S("."),
                GetLangText(S("StrWrongValue")), gui::Icon::Exclamation);
    ShowPeqBand(s, side, band);
    return;
  }
  if (gain)
    SetPeqGainCode(s, side, band, *TypedPeqGainCode(text));
  else if (freq)
    SetPeqFrequency(s, side, band, *TypedPeqFrequency(text));
  else
    SetPeqQ(s, side, band, bw ? PeqBwTextToIndex(PeqType(s, side, band), text) : PeqQTextToIndex(PeqType(s, side, band), text));
}

// --- Q steps ---------------------------------------------------------------------------

void FrmEditDevice::QStepPress(int side, int band, bool up) {
  const std::int16_t s = CurrentDevice;
  if (!BandShown(s, side, band)) return;
  // Ends a repeat that may still run for another band and puts its arrow picture back, before
  // repeatHeld is overwritten below.
  QStepRelease();
  const QString pic = S(Part(side, "ImageUpdown", "ImageUpdownOut"));
  LastLinkResult = 0;
  // When the step is refused, no arrow is shown as pressed and no repeat starts.
  if (!PeqQStep(s, side, band, up)) return;
  if (auto* img = ControlAs<EdImage>(pic, band)) img->SetPicture(up ? 2 : 1);
  if (SendFailed()) {
    QStepRelease();
    return;
  }
  QRepeatUp = std::int16_t(up ? -1 : 0);
  QRepeatSide = std::int16_t(side);
  QRepeatBand = std::int16_t(band);
  repeatHeld = {s, ShownChannel(), side, band};
  // The press itself has made the first step; the timer adds one each 150 ms. Holding the arrow
  // for 600 ms gives about 1 + 4 = 5 steps.
  if (repeatTimer) repeatTimer->start(150);
}

void FrmEditDevice::QStepRelease() {
  if (repeatTimer) repeatTimer->stop();
  // The picture is put back before the hold is cleared, because the hold names the band it belongs
  // to. With nothing held this part is skipped, so the function can be called at any time.
  if (repeatHeld.band >= 0)
    if (auto* img = ControlAs<EdImage>(S(Part(repeatHeld.side, "ImageUpdown", "ImageUpdownOut")), repeatHeld.band))
      img->SetPicture(0);
  repeatHeld = {};
}

bool FrmEditDevice::QRepeatRunning() const { return repeatTimer && repeatTimer->isActive(); }

void FrmEditDevice::QRepeatTick() {
  // The repeat belongs to the band it started on: another page or device, a lost button
  // or a failed send ends it.
  if (!repeatHeld.Same() || QApplication::mouseButtons() == Qt::NoButton) {
    QStepRelease();
    return;
  }
  LastLinkResult = 0;
  // Steps go to the held device and band, with -1 in QRepeatUp meaning up. The result is not used:
  // a refused step leaves the timer running until the button is let go.
  PeqQStep(repeatHeld.slot, repeatHeld.side, repeatHeld.band, QRepeatUp == -1);
  if (SendFailed()) QStepRelease();
}

}  // namespace editor
