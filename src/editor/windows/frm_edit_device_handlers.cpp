// The editor window's block handlers: each control's event runs the edit of
// editor/channel_edits on CurrentDevice; the typed-value boxes, the pop-up menu, the
// notices and the tool windows stay here.

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "blocks/common.h"
#include "blocks/eq_memory.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "devices/state.h"
#include "editor/channel_edits.h"
#include "editor/editor_calls.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/numeric_keys.h"
#include "filters/channel_sum.h"
#include "link/image/state.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/common/numeric_entry.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {


// `titleKey` is a language key, not finished text; it names the value in the box's title, while
// the message is the same for each caller.
void WrongValue(const char* titleKey) {
  gui::MsgBox(GetLangText(S("StrWrongValue")), GetLangText(S(titleKey)), gui::Icon::Exclamation);
}


}  // namespace

// Meant to run once for a window. Connections to lambdas are not checked for duplicates, so a
// second call would make each click run its edit twice.
void FrmEditDevice::WireBlockHandlers() {
  // Connects a run of numbered buttons, both ends included, and passes over those the window
  // lacks. The number is copied into the connection and becomes the argument of the edit.
  auto buttons = [this](const char* name, int first, int last, auto run) {
    for (int i = first; i <= last; ++i)
      if (auto* b = ControlAs<UCButton>(S(name), i)) connect(b, &UCButton::Click, this, [run, i] { run(i); });
  };
  // Link, mute, polarity, gain.
  buttons("UCBtnLink", 0, 11, [](int i) { LinkClick(CurrentDevice, i); });
  buttons("UCBtnLinkGain", 0, 1, [](int i) { LinkGainClick(CurrentDevice, i); });
  buttons("UCBtnMute", 0, 12, [](int i) { MuteClick(CurrentDevice, i); });
  buttons("UCBtnPolarity", 0, 0, [](int) { PolarityClick(CurrentDevice); });
  for (int i = 0; i < 4; ++i)
    if (auto* b = ControlAs<UCBlockInput>(S("UCBlockInp"), i))
      connect(b, &UCBlockInput::Click, this, [i] { MuteClick(CurrentDevice, i); });
  // Output blocks count from 0 but channels from 4, so block 2 mutes channel 6. The input blocks
  // above need no shift. Both end in the same MuteClick as the mute buttons.
  for (int i = 0; i < 8; ++i)
    if (auto* b = ControlAs<UCBlockOutput>(S("UCBlockOut"), i))
      connect(b, &UCBlockOutput::Click, this, [i] { MuteClick(CurrentDevice, i + 4); });
  for (int i = 0; i <= 12; ++i)
    if (auto* f = ControlAs<UCSliderGain>(S("UCSliderGain"), i)) {
      connect(f, &UCSliderGain::SliderValueChanged, this, [this, i](std::int16_t p) {
        // While SuppressSend is -1, a change of the fader's value starts no edit. Without this
        // test, a fader set under that flag would send its value as if the user had moved it.
        // Typed text does not pass through here.
        if (SuppressSend == -1) return;
        // Fader 12 lies beyond the twelve channels 0 to 11, and it alone resets the cursor before
        // its gain is changed.
        if (i == 12) ResetCursorBig();
        GainChanged(CurrentDevice, i, p);
      });
      connect(f, &UCSliderGain::TextKeyPress, this, [this, i](const QString& v) { UCSliderGainTextKeyPress(i, v); });
    }

  // Dynamics.
  auto faders = [this](const char* name, int first, int last, auto run) {
    for (int i = first; i <= last; ++i)
      if (auto* f = ControlAs<UCSlderSimple>(S(name), i)) {
        connect(f, &UCSlderSimple::SliderValueChanged, this, [run, i](std::int16_t p) {
          // The same guard as for the gain faders, written once for all the dynamics faders.
          if (SuppressSend != -1) run(i, p);
        });
        // The family name is copied into the typed-text connection, because one handler serves all
        // families and has only this name to tell them apart.
        const QString control = S(name);
        connect(f, &UCSlderSimple::TextKeyPress, this,
                [this, control, i](const QString& v) { DynamicsTextKeyPress(control, i, v); });
      }
  };
  faders("UCSliderNG", 0, 2, [](int i, int p) { GateFader(CurrentDevice, i, p); });
  faders("UCSliderLF", 0, 1, [](int i, int p) { LoudnessFader(CurrentDevice, i, p); });
  faders("UCSliderCMP", 0, 11, [](int i, int p) { CompressorFader(CurrentDevice, i, p); });
  faders("UCSliderLim", 0, 2, [](int i, int p) { LimiterFader(CurrentDevice, i, p); });
  faders("UCSliderHLim", 0, 0, [](int, int p) { HardLimiterFader(CurrentDevice, p); });
  buttons("UCBtnNGByp", 0, 0, [](int) { DynamicsBypassClick(CurrentDevice, DynBypass::Gate); });
  buttons("UCBtnLFByp", 0, 0, [](int) { DynamicsBypassClick(CurrentDevice, DynBypass::Loudness); });
  // One edit serves both compressor buttons; the button number selects the input or the output
  // compressor.
  buttons("UCBtnCmpByp", 0, 1, [](int i) {
    DynamicsBypassClick(CurrentDevice, i == 0 ? DynBypass::InpCompressor : DynBypass::OutCompressor);
  });
  buttons("UCBtnLimByp", 0, 0, [](int) { DynamicsBypassClick(CurrentDevice, DynBypass::Limiter); });
  buttons("UCBtnAtkRel", 0, 2, [](int i) { LoudnessSpeedClick(CurrentDevice, i); });
  buttons("UCBtnAutoCmp", 0, 2, [](int i) { AutoCmpClick(CurrentDevice, i); });
  buttons("UCBtnHLim", 0, 0, [this](int) { UCBtnHLimClick(); });
  // The receiver asks for the current window at the moment of the choice instead of capturing
  // `this`, since the table entry could otherwise point to a window that is gone. With no window
  // open the choice is ignored.
  GenericMenuReceivers[15] = [](int item) {
    if (FrmEditDevice* w = FrmEditDevice::Current()) w->HLimTimeItemSelected(item);
  };

  // Delay and routing.
  buttons("UCBtnDelayUnit", 0, 1, [this](int i) { UCBtnDelayUnitClick(i); });
  // The control reports two numbers, and only the second is passed on to the edit. The fine
  // control below works the same way.
  if (auto* u = ControlAs<UCUpDown>(S("UCUpDownDlyA")))
    connect(u, &UCUpDown::UpDownClick, this, [](std::int16_t, std::int16_t v) { DelayCoarseClick(CurrentDevice, v); });
  if (auto* u = ControlAs<UCUpDown>(S("UCUpDownDlyF")))
    connect(u, &UCUpDown::UpDownClick, this, [](std::int16_t, std::int16_t v) { DelayFineClick(CurrentDevice, v); });
  if (auto* t = ControlAs<QLineEdit>(S("TextDly"))) new NumericKeys(t, [this] { TextDlyEnter(); });
  for (int c = 0; c < 32; ++c)
    if (auto* r = ControlAs<UCRout>(S("UCRoutOut"), c)) {
      // A cell has two signals that lead to different edits, so both are connected. Each edit gets
      // the flat cell number `c` and the reported value.
      connect(r, &UCRout::Click, this, [c](std::int16_t v) { RoutOutClick(CurrentDevice, c, v); });
      connect(r, &UCRout::Changed, this, [c](std::int16_t v) { RoutOutChanged(CurrentDevice, c, v); });
    }
  for (int c = 0; c < 64; ++c)
    if (auto* r = ControlAs<UCRout>(S("UCRoutOutOut"), c)) {
      connect(r, &UCRout::Click, this, [c](std::int16_t v) { RoutOutOutClick(CurrentDevice, c, v); });
      connect(r, &UCRout::Changed, this, [c](std::int16_t v) { RoutOutOutChanged(CurrentDevice, c, v); });
    }

  // Plug-in block and A/B memories.
  buttons("UCBtnAppFirByp", 0, 0, [](int) { AppFirBypassClick(CurrentDevice); });
  buttons("UCBtnAppDynEqByp", 0, 0, [](int) { AppDynEqBypassClick(CurrentDevice); });
  buttons("UCBtnAppDynEqEdit", 0, 0, [this](int) { UCBtnAppDynEqEditClick(); });
  if (auto* img = ControlAs<EdImage>(S("ImageLoadAppFir")))
    connect(img, &EdImage::Clicked, this, [this] { ImageLoadAppFirClick(); });
  buttons("UCBtnLoadEq", 0, 3, [this](int i) { UCBtnLoadEqClick(i); });
  buttons("UCBtnSaveEq", 0, 3, [this](int i) { UCBtnSaveEqClick(i); });
  // The EQ, FIR, crossover and PEQ controls are wired from here as well, so one call covers the
  // whole window.
  WireEqHandlers();
}

// --- typed values ----------------------------------------------------------------------

void FrmEditDevice::UCSliderGainTextKeyPress(int index, const QString& value) {
  const auto v = TypedNumber(value);
  if (!v) {
    WrongValue("StrGAIN");
    return;
  }
  // A typed gain is turned into a fader position and then takes the same path as a moved fader, so
  // both follow the rules of GainChanged.
  GainChanged(CurrentDevice, index, TypedGainPosition(*v));
}

// The names compared here must stay equal to those given to `faders` in WireBlockHandlers; a name
// that matches none does nothing. In each family the text becomes a position for the same edit the
// fader uses, or a message if it cannot be converted, and then nothing is stored.
void FrmEditDevice::DynamicsTextKeyPress(const QString& control, int index, const QString& value) {
  const std::int16_t s = CurrentDevice;
  if (control == S("UCSliderNG")) {
    if (const auto p = TypedGatePosition(index, value)) return GateFader(s, index, *p);
    return WrongValue("StrGATE");
  }
  if (control == S("UCSliderLF")) {
    if (const auto p = TypedLoudnessPosition(value)) return LoudnessFader(s, index, *p);
    return WrongValue("StrLOUDNESSFILTER");
  }
  if (control == S("UCSliderCMP")) {
    if (const auto p = TypedCompressorPosition(index, value)) return CompressorFader(s, index, *p);
    return WrongValue("StrRMSCOMPRESSOR");
  }
  if (control == S("UCSliderLim")) {
    if (const auto p = TypedLimiterPosition(index, value)) return LimiterFader(s, index, *p);
    return WrongValue("StrPEAKLIMITER");
  }
  if (control == S("UCSliderHLim")) {
    // The hard limiter differs from the others: its text becomes a code, not a fader position, and
    // the conversion is given the device too.
    if (const auto c = TypedHardLimiterCode(s, value)) return HardLimiterCode(s, *c);
    return WrongValue("StrHARDLIMITER");
  }
}

void FrmEditDevice::TextDlyEnter() {
  auto* box = ControlAs<QLineEdit>(S("TextDly"));
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (!box || ch < 0 || ch > 11) return;
  // The number before the first blank of the trimmed text.
  const QString t = box->text().trimmed();
  // For "12.5 ms" this takes "12.5". The test below still asks that the whole text passes
  // TypedNumber, so a good first word alone is not enough.
  const auto v = TypedNumber(t.section(QLatin1Char(' '), 0, 0));
  if (t.isEmpty() || !TypedNumber(t) || !v) {
    WrongValue("StrDELAY");
    // Shows the channel's delay again after the message, so the rejected text does not stay in the
    // box.
    blocks::ShowDlyText(s, std::int16_t(ch));
    return;
  }
  StoreTypedDelay(s, *v);
}

// --- pop-up, unit buttons -------------------------------------------------------------

void FrmEditDevice::UCBtnHLimClick() {
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (ch < 4 || ch > 11) return;
  const int code = ProgramTable[std::size_t(s)].OutHardLimTime(ch - 4);
  for (int i = 0; i <= 32; ++i) {
    // Only entries 0 to 2 are used; 3 to 32 are hidden because other controls share this list and
    // may have left theirs visible.
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Generic, i, i <= 2);
    if (i > 2) continue;
    // The times are listed in reverse: entry 0 has caption 2 and entry 2 has caption 0. The check
    // is turned round in the same way, so a stored code of 0 marks entry 2 and a code of 2 marks
    // entry 0.
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Generic, i, blocks::Entry(HardLimitAttackTexts, 2 - i));
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Generic, i, 2 - code == i);
  }
  // Must equal the slot of GenericMenuReceivers filled in WireBlockHandlers, and is set before the
  // list opens.
  PopupMenuKind = 15;
  QWidget* b = Control(S("UCBtnHLim"));
  if (b && SharedMenus.Popup) SharedMenus.Popup(SharedMenu::Generic, b->mapToGlobal(QPoint(0, b->height())));
}

// The namespace is needed: inside the class the plain name finds this one-argument member and
// hides the function that takes the device.
void FrmEditDevice::HLimTimeItemSelected(int index) { editor::HLimTimeItemSelected(CurrentDevice, index); }

void FrmEditDevice::UCBtnDelayUnitClick(int index) {
  // If the edit declines the click, both buttons keep their state. Otherwise both are set, so
  // exactly one is lit: button 0 for ms, button 1 for m.
  if (!DelayUnitClick(CurrentDevice, index)) return;
  SetStatusOf(S("UCBtnDelayUnit"), 0, index == 0 ? 1 : 0, S("ms"));
  SetStatusOf(S("UCBtnDelayUnit"), 1, index == 1 ? 1 : 0, S("m"));
}

// --- plug-in windows ------------------------------------------------------------------

void FrmEditDevice::UCBtnAppDynEqEditClick() {
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (ch < 0 || ch > 3) return;
  // The result 0 stands for no device with this window in use, and then the window is opened. Any
  // other result means that it is open already and is only set up again for the present device.
  const std::int16_t d = FindDynEqDevice();
  // Set before either branch, so the window finds its input whether it is newly shown or set up
  // again.
  DynEqInput = std::int16_t(ch);
  if (d == 0) {
    CloseRtaWindow();
    DynEqDevice = s;
    hook::Need(Calls.ShowDynEq)();
  } else {
    // The one window moves from device to device. With d = 2 and s = 3, the flag of 2 is cleared
    // here and the flag of 3 is set below, so the flag follows the window.
    if (d != s) DynEqOpen[std::size_t(d)] = 0;
    DynEqDevice = s;
    hook::Need(Calls.InitFormDynEQ)(s);
  }
  DynEqOpen[std::size_t(s)] = -1;
  hook::Need(Calls.RaiseDynEq)();
}

void FrmEditDevice::ImageLoadAppFirClick() {
  const std::int16_t s = CurrentDevice;
  const int ch = ShownChannel();
  if (ch < 0 || ch > 3) return;
  ModalBusy = -1;
  hook::Need(Calls.ShowExternalAppFir)();
  // The response is refreshed while ModalBusy is still -1, and the latency link is applied after
  // it has been cleared. Both use the device noted before the window opened.
  RefreshChannelResponse(s, std::int16_t(ch));
  ModalBusy = 0;
  ApplyLatencyLink(s);
}

// --- A/B memories ---------------------------------------------------------------------

void FrmEditDevice::ShowNotice(int index, const QString& text) {
  // Input: under Frame3, at its SAVE title. Output: at the page's top, at the COMPARE title
  // of Frame4. Screen twips.
  const auto at = [this](const char* name, int i, Geo g) { return GeometryOf(S(name), i, g); };
  // The window's corner comes in pixels and is multiplied by 15 to get twips: 100 pixels are 1500.
  // Each frame's position counts from the frame around it, so the offsets of all nested frames are
  // added up.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const double left = origin.x() * 15.0 + at("FramePage", 0, Geo::Left);
  const double top = origin.y() * 15.0 + at("FramePage", 0, Geo::Top);
  // The notice takes its text and place from these shared values, so they are filled in before it
  // is created.
  InfoToastText = text;
  // Buttons 0 and 1 belong to the input page, 2 and 3 to the output page.
  if (index < 2) {
    InfoToastLeft = float(left + at("FramePageInOut", 1, Geo::Left) + at("Frame3", 0, Geo::Left) +
                          at("LabelEqTitle", 6, Geo::Left));
    // Adding the frame's height puts the notice just below Frame3, not over it.
    InfoToastTop = float(top + at("FramePageInOut", 1, Geo::Top) + at("Frame3", 0, Geo::Top) +
                         at("Frame3", 0, Geo::Height));
  } else {
    InfoToastLeft = float(left + at("FramePageInOut", 2, Geo::Left) + at("FramePar", 18, Geo::Left) +
                          at("Frame4", 0, Geo::Left) + at("LabelEqTitle", 9, Geo::Left));
    InfoToastTop = float(top + at("FramePageInOut", 2, Geo::Top));
  }
  FrmSavedInfo note(this);
  // The call returns only when the notice has closed, so it can live on the stack.
  note.exec();
}

void FrmEditDevice::UCBtnLoadEqClick(int index) {
  // A negative memory number means the button has no memory to act on, and the click ends here.
  const int m = EqMemoryOf(CurrentDevice, index);
  if (m < 0) return;
  const QString text = blocks::LoadEqMemoryClick(CurrentDevice, std::int16_t(ShownChannel()), std::int16_t(m));
  // Only an empty memory has a notice.
  if (!text.isEmpty())
    ShowNotice(index, text);
}

void FrmEditDevice::UCBtnSaveEqClick(int index) {
  const int m = EqMemoryOf(CurrentDevice, index);
  if (m < 0) return;
  const QString text = blocks::SaveEqMemoryClick(CurrentDevice, std::int16_t(ShownChannel()), std::int16_t(m));
  // Saving shows its notice each time, unlike loading, which does so only when it gets a text
  // back.
  ShowNotice(index, text);
}

}  // namespace editor
