/*
 * Runs one sweep measurement from the start button to the stored impulse response. Start bypasses
 * the device's processing and hands the sweep to the measurement object; Tick then polls its
 * state, updates the face and ends in Done, a failure or a close. Each way out of a started run
 * has to ask for the processing to be restored, and a result counts only when that succeeded and
 * the response was stored. MeasureCompleted carries the outcome to the caller: -1 for stored, 0
 * otherwise.
 */
#include "lab/measure/measure_dialog.h"

#include <exception>
#include <stdexcept>

#include "lab/files/state_files.h"
#include "lab/measure/asio_calls.h"
#include "lab/params/ir_sound.h"
#include "lab/results/results.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/hook.h"
#include "ui/language/write_failure.h"

namespace lab::measure {

namespace {

// "Error", with the file and the system's reason when the measured IR's write failed: a
// full disk must not read as a fault of the measurement.
QString StoreFailureText(const QString& fileName) {
  const QString path = files::TmpPath(fileName);
  const QString reason = fileio::LastWriteReason(path);
  const QString error = QStringLiteral("Error");
  return reason.isEmpty() ? error : WithWriteFailure(error, path, reason);
}

}  // namespace

MeasureStoreHooks MeasureStore;

namespace {

// Done compares the name a store call returns with these, so the store must hand back exactly the
// name it was given.
const QString kMeasuredName = QStringLiteral("tmpIRMis");
const QString kVerifyName = QStringLiteral("tmpIRVerify");

QString Entry(int i) { return MeasureWindowTexts.value(i); }

}  // namespace

MeasureDialog::MeasureDialog(MeasureDevice* device, std::function<void()> showFace)
    : GuardedRun(device, std::move(showFace)) {}

// The program's end or an exception leaving the window: the guard restores.
MeasureDialog::~MeasureDialog() = default;

QString MeasureDialog::Title() const { return AsioButtonCaptions.value(0); }

// Takes DialogMode once, so the run keeps its mode even if the global changes later. Mode 0 stores
// a measured IR, mode 1 a verify IR.
void MeasureDialog::Load() {
  mode_ = DialogMode;
  face.startCaption = TxtSTART;
  face.startTip = Entry(0);
  face.startStatus = 0;
  face.startEnabled = true;
  const OptionDefaults d = DefaultProcessOptions(LabChannel, mode_);
  ProcessOptions = d.on;
  // Without a value from the defaults, the third option keeps its current visibility.
  if (d.firShown) face.optionShown[2] = *d.firShown;
  face.peakShown = false;
  face.messageShown = false;
  face.info = Entry(2);
  face.peak = Entry(3);
  face.message = Entry(4);
  for (int i = 0; i < 3; ++i) face.optionText[std::size_t(i)] = Entry(7 + i);
  face.caption = Entry(1);
}

// The options are fixed during a run, because Processes() hands this same array to the guard.
void MeasureDialog::ToggleOption(int i) {
  if (i < 0 || i > 2 || Running()) return;
  ProcessOptions[std::size_t(i)] = !ProcessOptions[std::size_t(i)];
}

void MeasureDialog::StopTimers() {
  face.polling = false;
  face.timing = false;
}

void MeasureDialog::Released() {
  face.startEnabled = true;
  face.startStatus = 0;
  face.startCaption = TxtSTART;
}

void MeasureDialog::Close() {
  StopTimers();
  face.closed = true;
}

// The bypass has to be in place before the sweep starts, or the device's own processing would
// colour the measured response. The polling and timing flags go up only after the device has
// accepted the start.
void MeasureDialog::Start() {
  if (face.closed || Running()) return;
  try {
    if (!SendBypassMis(LabChannel, false)) return Close();
    MeasureSampleRate = 48000;
    if (!device_) throw std::runtime_error("no measurement object");
    const QString result = device_->MeasureStart(AsioDriverChoice, AsioInputChoice, AsioOutputChoice,
                                                 MeasureSampleRate, kKeepAfterDirectMs, SweepPath(),
                                                 InverseSweepPath());
    // An empty text means the run started; anything else is the reason it did not, shown to the
    // user before the processing is restored.
    if (!result.isEmpty()) {
      Warn(result, Title());
      SendBypassMis(LabChannel, true);
      return Close();
    }
    face.startStatus = 1;
    face.startCaption = TxtSTART;
    face.message = Entry(5);
    face.messageShown = true;
    face.progress = 0;
    face.peak = Entry(3) + QStringLiteral(" = --");
    face.peakShown = true;
    face.timing = true;
    face.polling = true;
    face.startEnabled = false;
  } catch (const std::exception&) {
    // As the start's error path: restore and close without a message.
    SendBypassMis(LabChannel, true);
    Close();
  }
}

// step_ records how far the tick got, and Fail appends it to its message. Done runs inside the
// same try block, so an empty impulse response ends as "timeout, error:3".
void MeasureDialog::Tick() {
  if (face.closed || !Running()) return;
  step_ = 0;
  try {
    if (LinkLost(Title())) {
      MeasureCompleted = 0;
      return Close();
    }
    // The state is read afresh for each test, so a run that moves from playing to processing in
    // between is handled in the same tick.
    if (device_->MeasureState() == kRunPlaying) {
      const QString text =
          Entry(3) + QStringLiteral(" = ") + QString::number(PeakDb(device_->PeakLevel())) + QStringLiteral(" dB");
      // Assigned only when the text differs, so an unchanged level leaves the label alone.
      if (face.peak != text) face.peak = text;
      face.progress = device_->MeasureProgress();
    }
    if (device_->MeasureState() == kRunProcessing) {
      face.peakShown = false;
      if (face.message != Entry(6)) face.message = Entry(6);
      step_ = 1;
      face.progress = device_->MeasureProgress();
      step_ = 2;
    }
    if (device_->MeasureState() == kRunDone) return Done();
    if (device_->MeasureState() == kRunFailed) {
      // Restore at once, then say why the run failed.
      StopTimers();
      AbandonRun(Title());
      Released();
      Warn(device_->LastError(), Title());
      return Close();
    }
  } catch (const std::exception&) {
    Fail(QStringLiteral("timeout, error:") + QString::number(step_));
  }
}

// Restores the processing first and looks at the response afterwards, so a failed store cannot
// delay the restore.
void MeasureDialog::Done() {
  StopTimers();
  face.peakShown = false;
  face.messageShown = false;
  if (!SendBypassMis(LabChannel, true)) {
    // Nothing counts as measured while the device may still be bypassed.
    MeasureCompleted = 0;
    Released();
    return Close();
  }
  step_ = 3;
  const std::vector<double> ir = device_->ImpulseResponse();
  if (ir.empty()) throw std::runtime_error("no impulse response");
  step_ = 4;
  // A sweep that brought nothing back stores nothing.
  if (!RawIrHoldsSound(ir)) return StoreFailure(SilentIrText());
  if (mode_ == 0) {
    const QString name = MeasureStore.SaveMyIr ? MeasureStore.SaveMyIr(kMeasuredName, ir) : QString();
    if (name != kMeasuredName) return StoreFailure(StoreFailureText(QStringLiteral("Ir.tmp")));
    step_ = 5;
    hook::Need(MeasureStore.ShowCurrentIrName)(kMeasuredName, kMeasuredName + QStringLiteral(" *"));
    step_ = 6;
  } else if (mode_ == 1) {
    const QString name = MeasureStore.SaveMyIrVerify ? MeasureStore.SaveMyIrVerify(kVerifyName, ir) : QString();
    if (name != kVerifyName) return StoreFailure(StoreFailureText(QStringLiteral("IrVerify.tmp")));
    // Reached only once the store has confirmed the name; a failed store leaves the previous
    // verify response in place.
    VerifyRawIr = ir;
  }
  Released();
  // The only place in this dialog that reports success, after both the restore and the store went
  // through.
  MeasureCompleted = -1;
  Close();
}

// Clears MeasureCompleted so the page does not load a response that was never stored. In verify
// mode the message carries the verify button's caption as its title.
void MeasureDialog::StoreFailure(const QString& text) {
  StopTimers();
  Released();
  SendBypassMis(LabChannel, true);  // sent again
  MeasureCompleted = 0;
  Warn(text, mode_ == 0 ? Title() : AsioButtonCaptions.value(2));
  Close();
}

// Polling stops before the message goes up, so the face asks for no further ticks while the user
// reads it.
void MeasureDialog::Fail(const QString& text) {
  StopTimers();
  Released();
  AbandonRun(Title());
  Warn(text, Title());
  Close();
}

// A time-out that arrives after the run has ended or the dialog has closed is ignored.
void MeasureDialog::TimeOut() {
  if (face.closed || !Running()) return;
  StopTimers();
  Released();
  AbandonRun(Title());
  Warn(QStringLiteral("timeout"), Title());
  Close();
}

// MeasureCompleted needs no change here: the page set it to 0 before opening the dialog, so an
// early close reads as nothing stored.
void MeasureDialog::CloseRequested() {
  if (Running()) {
    StopTimers();
    AbandonRun(Title());
  }
  face.closed = true;
}

}  // namespace lab::measure
