/*
 * Builds the commands that switch the device's processes off and back on, relays them one at a
 * time and remembers what is owed back. BypassCommands makes the switch-off list and the restore
 * list through the same tests, so entry i of one undoes entry i of the other. ProtectionGuard
 * sends the first and keeps the matching part of the second for Restore. GuardedRun holds one
 * guard at a time and turns its failures into warning boxes. The switch-off has to come first,
 * because the restore list is made there.
 */
#include "lab/measure/protect.h"

#include <QStringList>
#include <exception>

#include "lab/measure/asio_calls.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "link/image/process_params.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

namespace lab::measure {

namespace {

// The block as the lab image holds it; the restore sends exactly this.
DeviceCommand Image(std::uint8_t command, std::initializer_list<int> block) {
  // Room for two numbers at most. A block of one leaves the second key byte at 0, so {3} looks up
  // 3, 0. When the lookup gives nothing, the bytes stay zero.
  std::array<std::uint8_t, 2> key{};
  std::size_t i = 0;
  for (int v : block) key[i++] = std::uint8_t(v);
  DeviceCommand c;
  c.command = command;
  if (const auto p = image::ImageProcessParams(LabProgram, command, key)) c.bytes = *p;
  return c;
}

// The switch-off sets the bypass bit only: a device left so keeps every value the user
// chose (the release times share the byte).
DeviceCommand Bypassed(DeviceCommand c) {
  // The OR touches one bit of the byte that BypassByteOf picks for this command: 0x05 becomes
  // 0x85.
  c.bytes[std::size_t(image::BypassByteOf(c.command))] |= 0x80;
  return c;
}

DeviceCommand Forced(DeviceCommand c, std::uint8_t value) {
  c.bytes[2] = value;
  return c;
}

}  // namespace

// The block counts inputs and outputs apart: channel 2 asks for 0, 2 and channel 5 for 1, 1.
// Outside 0 to 11 there is no command, so a caller that dereferences the result must keep to that
// range.
std::optional<DeviceCommand> CmpRmsCommand(int channel, bool restore) {
  if (channel < 0 || channel > 11) return std::nullopt;
  const DeviceCommand c = channel <= 3 ? Image(10, {0, channel}) : Image(10, {1, channel - 4});
  return restore ? c : Bypassed(c);
}

// `restore` changes only the bytes, not the number or order of the commands.
// ProtectionGuard::SwitchOff pairs the two lists by index, so a command added here must appear in
// both.
std::vector<DeviceCommand> BypassCommands(int channel, const ProcessChoice& options, int dialogMode, bool restore) {
  std::vector<DeviceCommand> out;
  const auto add = [&](const DeviceCommand& c) { out.push_back(restore ? c : Bypassed(c)); };
  if (options[0]) {
    const int inputs = GetInputChannelCount(), outputs = GetOutputChannelCount();
    for (int ch = 0; ch < inputs; ++ch) {
      add(Image(13, {ch}));
      add(Image(34, {ch}));
      out.push_back(*CmpRmsCommand(ch, restore));
    }
    for (int o = 0; o < outputs; ++o) {
      add(Image(11, {o}));
      out.push_back(*CmpRmsCommand(o + 4, restore));
    }
  }
  // Measuring bypasses the filters; verifying forces them on.
  const std::uint8_t forced = dialogMode == 0 ? 1 : 0;
  const auto state = [&](const DeviceCommand& c) { out.push_back(restore ? c : Forced(c, forced)); };
  const int mode = ChannelEqMode(LabProgram, channel);
  if (options[1]) {
    if (channel >= 0 && channel <= 3) {
      // Modes 0 and 2 use the channel itself, modes 1 and 3 the entry four higher: channel 2 in
      // mode 1 gives 6. Another mode sends nothing.
      const int bit = mode == 0 || mode == 2 ? channel : mode == 1 || mode == 3 ? channel + 4 : -1;
      if (bit >= 0) state(Image(8, {0, bit}));
    } else if (channel >= 4 && channel <= 11) {
      state(Image(8, {1, channel - 4}));
    }
  }
  // A mode-2 output's crossover runs as its FIR: never bypassed.
  if (options[2] && (mode == 2 || mode == 3) && !IsXoverFirOutput(LabSlot, std::int16_t(channel))) {
    if (channel >= 0 && channel <= 3)
      state(Image(33, {0, channel}));
    else if (channel >= 4 && channel <= 11)
      state(Image(33, {1, channel - 4}));
  }
  return out;
}

// Outside channels 0 to 11 firShown stays empty. An output in mode 2 without a crossover FIR opens
// with all three options on in dialogMode 0, but with the dynamics alone and the FIR option hidden
// in dialogMode 1.
OptionDefaults DefaultProcessOptions(int channel, int dialogMode) {
  OptionDefaults d;
  d.on = {true, dialogMode == 0, false};
  if (channel < 0 || channel > 11) return d;
  const int mode = ChannelEqMode(LabProgram, channel);
  if (mode == 0 || mode == 1 || IsXoverFirOutput(LabSlot, std::int16_t(channel))) {
    d.firShown = false;
  } else if (mode == 2 || mode == 3) {
    d.on[2] = dialogMode == 0;
    d.firShown = dialogMode == 0;
  }
  return d;
}

bool SendCheckedCommand(const DeviceCommand& c) {
  bool answered = false;
  try {
    if (c.command == 10) {
      // Nine bytes do not fit the eight relay parameters, so they go through LabPayloadBuffer,
      // which must be filled before the relay call.
      for (std::size_t i = 0; i < 9; ++i) LabPayloadBuffer[i] = c.bytes[i];
      answered = !RelayDeviceCommand(LabDeviceIndex, 10, 0, 0, 0, 0, 0, 0, 0, 0);
    } else {
      const auto& p = c.bytes;
      answered = !RelayDeviceCommand(LabDeviceIndex, c.command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    // A relay without an error is not enough: the reply must also echo the command.
    answered = answered && DeviceReplyEchoes(c.command);
  } catch (const std::exception&) {
    // An exception counts as no answer, so Restore can go on to its next command.
    answered = false;
  }
  LastBridgeResult[0] = answered ? 0 : -1;
  return answered;
}

QString ProcessesLeftOff(const ProcessChoice& options, int channel) {
  QStringList parts;
  if (options[0])
    parts << BilingualText("the noise gates, loudness filters, compressors and limiters of every channel",
                           "所有通道的噪声门、响度滤波器、压缩器和限幅器");
  // Channel 0 reads IN A, channel 4 reads OUT 1.
  const QString name = channel >= 0 && channel <= 3 ? QStringLiteral("IN %1").arg(QChar('A' + channel))
                                                    : QStringLiteral("OUT %1").arg(channel - 3);
  if (options[1]) parts << BilingualText("the IIR filters of %1", "%1 的 IIR 滤波器").arg(name);
  if (options[2]) parts << BilingualText("the FIR filter of %1", "%1 的 FIR 滤波器").arg(name);
  return parts.join(QStringLiteral("; "));
}

ProtectionGuard::ProtectionGuard(int channel, const ProcessChoice& options, int dialogMode, MeasureDevice* run)
    : channel_(channel), options_(options), dialogMode_(dialogMode), run_(run) {}

ProtectionGuard::~ProtectionGuard() {
  if (active_) Restore();
}

bool ProtectionGuard::SwitchOff() {
  // Both lists are built before anything is sent, so they describe the same program state.
  const auto off = BypassCommands(channel_, options_, dialogMode_, false);
  const auto on = BypassCommands(channel_, options_, dialogMode_, true);
  restore_.clear();
  // Set before the first send, so that the destructor restores what went out even if the loop is
  // left early.
  active_ = true;
  for (std::size_t i = 0; i < off.size(); ++i) {
    // Restored even when unanswered: the device may have taken it.
    restore_.push_back(on[i]);
    if (!SendCheckedCommand(off[i])) {
      Restore();
      return false;
    }
  }
  return true;
}

bool ProtectionGuard::Restore() {
  if (run_) {
    // A Stop that throws must not keep the restore commands from going out.
    try {
      run_->Stop();
    } catch (const std::exception&) {
    }
  }
  bool all = true;
  // The send stands left of &&, so it runs even after an earlier failure; the other way round the
  // first failure would skip the rest.
  for (const DeviceCommand& c : restore_) all = SendCheckedCommand(c) && all;
  // Cleared even when something went unanswered, so LinkLost reports a lost link once and the
  // destructor does not send again. restore_ is kept, which lets a later call send the whole list
  // anew.
  active_ = false;
  restoreFailed_ = !all;
  return all;
}

}  // namespace lab::measure

namespace lab::measure {

namespace {

// Dravik sends nothing to a device it has off line: a switch-off there would be told as a
// restore that failed for processes never switched. No answer to the question goes on as
// before, and the relays say what came of it.
bool DeviceOffLine() {
  return AskBridge(LabDeviceIndex, HandoverMarker, BridgeQueryOnline, 0, 0) == BridgeAnswer::Taken &&
         LabDevice.Connected == 0;
}

int BoxesShowing = 0;

}  // namespace

GuardedRun::GuardedRun(MeasureDevice* device, std::function<void()> showFace)
    : device_(device ? device : AsioMeasurer), showFace_(std::move(showFace)) {}

bool RunBoxShowing() { return BoxesShowing > 0; }

void GuardedRun::Warn(const QString& text, const QString& title) {
  if (showFace_) showFace_();
  ++BoxesShowing;
  // The destructor lowers the count even if the box throws. A count, unlike a flag, stays right
  // when boxes overlap.
  struct Shown {
    ~Shown() { --BoxesShowing; }
  } shown;
  gui::MsgBox(text, title, gui::Icon::Exclamation);
}

bool GuardedRun::SendBypassMis(int channel, bool restore) {
  if (!restore) return SwitchOff(channel, Processes(), RunMode(), BoxTitle());
  return RestoreOrReport(BoxTitle(), true);
}

bool GuardedRun::SwitchOff(int channel, const ProcessChoice& options, int dialogMode, const QString& title) {
  if (DeviceOffLine()) {
    guard_.reset();  // nothing went out, so nothing is owed back
    Warn(GetLangText(QStringLiteral("StrSweepOffline")), title);
    return false;
  }
  // The assignment destroys the former guard, which restores if still active, before the new one
  // sends anything.
  guard_ = std::make_unique<ProtectionGuard>(channel, options, dialogMode, device_);
  if (guard_->SwitchOff()) return true;
  // By now the guard has already tried to restore, and it is kept, so SendBypassMis can send the
  // restore again.
  Warn(BridgeLost() ? SwitchOffLinkLostText(*guard_) : SwitchOffFailedText(*guard_), title);
  return false;
}

bool GuardedRun::RestoreOrReport(const QString& title, bool again) {
  if (!guard_ || (!guard_->Active() && !again)) return true;
  if (guard_->Restore()) return true;
  Warn(BridgeLost() ? LinkLostText(*guard_) : RestoreFailedText(*guard_), title);
  return false;
}

bool GuardedRun::LinkLost(const QString& title) {
  // Running is false once Restore has run, so repeated calls after a lost link do not warn again.
  if (BridgeConnected != 0 || !Running()) return false;
  // Restore stops the sweep first; with the link gone nothing more reaches the device.
  RestoreOrReport(title);
  return true;
}

void GuardedRun::AbandonRun(const QString& title) {
  // Cleared first, so that it already reads 0 if the restore opens a warning box.
  MeasureCompleted = 0;
  // The guard stops the run before it restores.
  RestoreOrReport(title);
}

QString SwitchOffFailedText(const ProtectionGuard& guard) {
  QString t = BilingualText("The device did not confirm that its processes were switched off: nothing was measured.",
                            "设备未确认已关闭其处理：未进行测量。");
  // The second sentence is added only when the restore after the failed switch-off went unanswered
  // too.
  if (guard.RestoreFailed()) t += QStringLiteral("\n") + RestoreFailedText(guard);
  return t;
}

QString RestoreFailedText(const ProtectionGuard& guard) {
  return BilingualText("The device did not confirm the restore. These may still be switched off: %1.",
                       "设备未确认恢复。以下处理可能仍处于关闭状态：%1。")
      .arg(ProcessesLeftOff(guard.Options(), guard.Channel()));
}

namespace {

// Dravik keeps what the lab switched off on disk, so a Dravik that went sends it at its next connect.
QString GivenBackByDravik(const ProtectionGuard& guard) {
  return BilingualText("Dravik sends the device's own values back when it sees the lab go, or else the next time it "
                       "connects the device; until then these may stay switched off: %1.",
                       "Dravik 发现实验室断开时会把设备原来的值发送回去，否则会在下次连接该设备时发送；"
                       "在此之前以下处理可能仍处于关闭状态：%1。")
      .arg(ProcessesLeftOff(guard.Options(), guard.Channel()));
}

}  // namespace

QString LinkLostText(const ProtectionGuard& guard) {
  return BilingualText("The link to Dravik was lost: the sweep is stopped.", "与 Dravik 的连接已断开：扫频已停止。") +
         QStringLiteral(" ") + GivenBackByDravik(guard);
}

QString SwitchOffLinkLostText(const ProtectionGuard& guard) {
  return BilingualText("The link to Dravik was lost while the device's processes were being switched off: nothing "
                       "was measured.",
                       "在关闭设备处理期间与 Dravik 的连接已断开：未进行测量。") +
         QStringLiteral(" ") + GivenBackByDravik(guard);
}

}  // namespace lab::measure
