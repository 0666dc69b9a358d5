#pragma once
// Switching the device's processes off for a sweep and back on: the gates, loudness
// filters, compressors and limiters of every channel, and the lab channel's IIR and FIR
// filters. One guard owns the switch-off, so that every way out of a run (an answer, an
// error, a closed window, an exception, the program's end) stops the sweep and restores.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lab::measure {

class MeasureDevice;

// Which processes a run switches off: 0 dynamics, 1 IIR filters, 2 FIR filters.
using ProcessChoice = std::array<bool, 3>;

// One relayed command: p1..p8, or for command 10 the nine payload bytes.
struct DeviceCommand {
  std::uint8_t command = 0;
  std::array<std::uint8_t, 9> bytes{};
  bool operator==(const DeviceCommand&) const = default;
};

// The commands of a switch-off (restore false) or restore (true) in sending order. The
// dynamics go to every input and output of the model; IIR and FIR to the lab channel
// only; dialogMode 1 (verify) forces the filters on instead of bypassing them.
// All from LabProgram and the model's channel counts.
std::vector<DeviceCommand> BypassCommands(int channel, const ProcessChoice& options, int dialogMode, bool restore);
// The RMS compressor block of channel 0..11, its bypass forced on unless restoring.
std::optional<DeviceCommand> CmpRmsCommand(int channel, bool restore);

// The options a dialog opens with, and whether the FIR option is shown (nothing: the
// controls keep their design state).
struct OptionDefaults {
  ProcessChoice on{};
  std::optional<bool> firShown;
};
OptionDefaults DefaultProcessOptions(int channel, int dialogMode);

// Relays one command to the lab device; true when the device answered it. The result
// goes to LastBridgeResult(0) as well (0 answered, -1 not).
bool SendCheckedCommand(const DeviceCommand& c);

// What stays off on the device when a restore could not be sent, in words.
QString ProcessesLeftOff(const ProcessChoice& options, int channel);

class ProtectionGuard {
 public:
  // The commands are made from LabProgram at the switch-off; `run` is stopped before any
  // restore (may be null).
  ProtectionGuard(int channel, const ProcessChoice& options, int dialogMode, MeasureDevice* run);
  ~ProtectionGuard();
  ProtectionGuard(const ProtectionGuard&) = delete;
  ProtectionGuard& operator=(const ProtectionGuard&) = delete;

  // Sends the switch-off. When the device leaves one unanswered it stops there, restores
  // what went out and returns false: no sweep may play then.
  bool SwitchOff();
  // Stops the run, then sends every restore command (on past a failure, so that as much
  // as possible comes back); true when all were answered. May be sent again.
  bool Restore();
  // Switched off and not yet restored.
  bool Active() const { return active_; }
  // The last restore left something unanswered.
  bool RestoreFailed() const { return restoreFailed_; }
  const ProcessChoice& Options() const { return options_; }
  int Channel() const { return channel_; }

 private:
  int channel_;
  ProcessChoice options_;
  int dialogMode_;
  MeasureDevice* run_;
  std::vector<DeviceCommand> restore_;
  bool active_ = false;
  bool restoreFailed_ = false;
};

// What both measurement dialogs do around their guard: switch off, restore, notice a
// lost link, each failure told to the user in a warning box under `title`.
class GuardedRun {
 public:
  // `showFace` brings the dialog's window up to date with its state; it runs before each
  // box, so that what stands behind the box is what the box is about.
  explicit GuardedRun(MeasureDevice* device, std::function<void()> showFace = {});
  virtual ~GuardedRun() = default;
  MeasureDevice* Device() const { return device_; }
  bool Running() const { return guard_ != nullptr && guard_->Active(); }

  // Switches the processes the dialog's options choose off for `channel` (restore false),
  // or sends the lab image's own values back (restore true; again when already sent, once
  // a switch-off was made). False when the device did not take it, which is told under the
  // dialog's title.
  bool SendBypassMis(int channel, bool restore);

 protected:
  // The dialog's choice of processes, its mode (1 verify) and the title of its boxes.
  virtual const ProcessChoice& Processes() const = 0;
  virtual int RunMode() const = 0;
  virtual QString BoxTitle() const = 0;

  // A new guard switches off; false (told, what went out restored) when the device did
  // not answer.
  bool SwitchOff(int channel, const ProcessChoice& options, int dialogMode, const QString& title);
  // Stops the run and restores when switched off (again when `again`); false when the
  // device did not take it all, which is told.
  bool RestoreOrReport(const QString& title, bool again = false);
  // The link to Dravik went away: the sweep is stopped at once and the user told what
  // stays off. True when so.
  bool LinkLost(const QString& title);
  // The run ends without a result (MeasureCompleted 0): stopped and restored.
  void AbandonRun(const QString& title);
  // A warning box over the dialog as it stands now.
  void Warn(const QString& text, const QString& title);

  MeasureDevice* device_;
  std::function<void()> showFace_;
  std::unique_ptr<ProtectionGuard> guard_;
};

// The texts of those failures.
QString SwitchOffFailedText(const ProtectionGuard& guard);
QString RestoreFailedText(const ProtectionGuard& guard);
QString LinkLostText(const ProtectionGuard& guard);
QString SwitchOffLinkLostText(const ProtectionGuard& guard);

// A run's warning box is open: the lab window must not close under it (its close ends
// the program, and the box with it, unread).
bool RunBoxShowing();

}  // namespace lab::measure
