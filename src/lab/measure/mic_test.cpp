/*
 * Plays the sweep as a microphone test and shows the input level live, without storing any
 * response. Start bypasses the device's processing and starts the test; Tick then updates meter
 * and progress until the test ends, fails or loses its link. After a normal end or a failure
 * reported by the device the dialog stays open, so the test can be repeated; a time-out or a lost
 * link closes it. Both kinds of end ask for the processing to be restored.
 */
#include "lab/measure/mic_test.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "lab/measure/asio_calls.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "platform/gui/gui.h"

namespace lab::measure {

namespace {

QString MicText(int i) { return MicTestWindowTexts.value(i); }

}  // namespace

MicLevel MicLevelFor(double level) {
  const double r = std::round(level * 10.0) / 10.0;
  if (r <= -40.0) return {false, 0, QStringLiteral("<-40 dBfs")};
  return {true, int(std::lround((r * 10.0 + 400.0) * 15.0)), QString::number(r) + QStringLiteral(" dBfs")};
}

MicTestDialog::MicTestDialog(MeasureDevice* device, std::function<void()> showFace)
    : GuardedRun(device, std::move(showFace)) {}

MicTestDialog::~MicTestDialog() = default;

QString MicTestDialog::Title() const { return AsioButtonCaptions.value(1); }

void MicTestDialog::Load() {
  face.closeCaption = MicText(0);
  face.startCaption = TxtSTART;
  face.startStatus = 0;
  face.buttonsEnabled = true;
  // The test always bypasses the filters, whatever the lab window was doing.
  DialogMode = 0;
  const OptionDefaults d = DefaultProcessOptions(LabChannel, 0);
  ProcessOptions = d.on;
  // Without a value from the defaults, the third option keeps its current visibility.
  if (d.firShown) face.optionShown[2] = *d.firShown;
  face.peakShown = face.statusShown = face.progressShown = face.meterShown = false;
  face.instructions = {MicText(8), QStringLiteral("- ") + MicText(9), QStringLiteral("- ") + MicText(10)};
  face.info = MicText(2);
  face.status = MicText(3);
  for (int i = 0; i < 3; ++i) face.optionText[std::size_t(i)] = MicText(4 + i);
  face.caption = MicText(1);
}

// Locked during a run, since the processes chosen here are the ones the run works with.
void MicTestDialog::ToggleOption(int i) {
  if (i < 0 || i > 2 || Running()) return;
  ProcessOptions[std::size_t(i)] = !ProcessOptions[std::size_t(i)];
}

void MicTestDialog::StopTimers() { face.polling = face.timing = false; }

// The button now carries the test's own caption instead of the START text that Load gave it.
void MicTestDialog::Idle() {
  face.buttonsEnabled = true;
  face.startStatus = 0;
  face.startCaption = MicText(7);
}

// A test that did not run to its end: the dialog says so until the next test starts.
void MicTestDialog::ShowFailed() {
  StopTimers();
  face.peakShown = face.progressShown = false;
  face.status = GetLangText(QStringLiteral("strMicWinFailed"));
  face.statusShown = true;
  Idle();
}

void MicTestDialog::Close() {
  StopTimers();
  face.closed = true;
}

// During a run this must take the abandoning path, or the device would be left bypassed.
void MicTestDialog::CloseButton() {
  if (Running()) return CloseRequested();
  face.closed = true;
}

// The bypass comes before the test, so the level is heard without the device's filters. Polling
// begins only after the device has accepted the start; the error paths restore the processing and
// close.
void MicTestDialog::Start() {
  if (face.closed || Running()) return;
  try {
    face.startStatus = 1;
    face.startCaption = MicText(7);
    if (!SendBypassMis(LabChannel, false)) return Close();
    MeasureSampleRate = 48000;
    if (!device_) throw std::runtime_error("no measurement object");
    const QString result = device_->MicTestStart(AsioDriverChoice, AsioInputChoice, AsioOutputChoice,
                                                 MeasureSampleRate, SweepPath());
    // A non-empty text is the reason the test could not start.
    if (!result.isEmpty()) {
      Warn(result, MicText(7));
      face.startStatus = 0;
      SendBypassMis(LabChannel, true);
      return Close();
    }
    face.peakShown = true;
    face.buttonsEnabled = false;
    face.status = MicText(3);
    face.statusShown = true;
    face.progress = 0;
    face.progressShown = true;
    face.timing = true;
    face.polling = true;
  } catch (const std::exception&) {
    SendBypassMis(LabChannel, true);
    Close();
  }
}

void MicTestDialog::ShowMicLevel(double level) {
  const MicLevel m = MicLevelFor(level);
  face.meterShown = m.shown;
  // A hidden meter keeps its last width, which is not shown until a level above -40 arrives.
  if (m.shown) face.meterTwips = m.twips;
  face.peak = m.text;
}

void MicTestDialog::Tick() {
  if (face.closed || !Running()) return;
  try {
    // The box about a lost link goes up over a dialog that says the test failed.
    if (BridgeConnected == 0) ShowFailed();
    if (LinkLost(Title())) {
      MeasureCompleted = 0;
      return Close();
    }
    // Narrowed to single precision before it is compared and rounded.
    const double v = double(float(PeakDb(device_->PeakLevel())));
    if (face.peak != QString::number(v) + QStringLiteral(" dBfs")) ShowMicLevel(v);
    face.progress = device_->MeasureProgress();
    const bool running = device_->MicTestRunning() != 0;
    // Read after the running flag: the sound-card layer marks a failure before the test
    // stops running, so a test that ended failed is never taken for a finished one.
    if (device_->MeasureState() == kRunFailed) {
      // The face changes before the message opens, so the window behind it already shows the
      // failure. Unlike a time-out, this leaves the dialog open for another try.
      ShowFailed();
      AbandonRun(Title());
      Warn(device_->LastError(), Title());
      return;
    }
    if (running) return;
    StopTimers();
    face.peakShown = face.statusShown = face.progressShown = false;
    const bool restored = SendBypassMis(LabChannel, true);
    Idle();
    // A test that ran to its end counts as completed only if the device's processing came back
    // too.
    MeasureCompleted = restored ? -1 : 0;
  } catch (const std::exception&) {
    ShowFailed();
    AbandonRun(Title());
    Warn(QStringLiteral("timeout"), Title());
  }
}

void MicTestDialog::TimeOut() {
  // Ignores a time-out that arrives after the test has already ended.
  if (face.closed || !Running()) return;
  ShowFailed();
  AbandonRun(Title());
  Warn(QStringLiteral("timeout"), Title());
  Close();
}

// Ends a running test and its bypass before closing. ShowFailed is not needed, as the window is
// going away.
void MicTestDialog::CloseRequested() {
  if (Running()) {
    StopTimers();
    AbandonRun(Title());
  }
  face.closed = true;
}

}  // namespace lab::measure
