#include "lab/measure/protect.h"

#include <QStringList>
#include <exception>

#include "lab/measure/asio_calls.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell/upload.h"
#include "platform/gui/gui.h"
#include "ui/common/masks.h"

namespace lab::measure {

namespace {

// Bit 7 set: the block is bypassed; the low bits keep a value the device accepts.
constexpr std::uint8_t kBypassedGate = 133;
constexpr std::uint8_t kBypassedLoudness = 228;

std::uint8_t B(int pos) { return LabProgram[pos]; }

DeviceCommand Cmd(std::uint8_t command, std::initializer_list<int> p) {
  DeviceCommand c;
  c.command = command;
  std::size_t i = 0;
  for (int v : p) c.bytes[i++] = std::uint8_t(v);
  return c;
}

std::uint8_t Bit(int bit, std::uint8_t byte) { return std::uint8_t(TestMaskBit(std::int16_t(bit), 0, 0, 0, byte)); }

}  // namespace

std::optional<DeviceCommand> CmpRmsCommand(int channel, bool restore) {
  if (channel >= 0 && channel <= 3) {
    const int ch = channel;
    return Cmd(10, {0, ch, B(792 + ch), restore ? B(796 + ch) : kBypassedGate, B(788 + ch), B(800 + ch), B(804 + ch),
                    B(808 + ch), B(812 + ch)});
  }
  if (channel >= 4 && channel <= 11) {
    const int o = channel - 4;
    return Cmd(10, {1, o, B(1590 + o), restore ? B(1598 + o) : kBypassedGate, B(1582 + o), B(1606 + o), B(1614 + o),
                    B(1622 + o), 0});
  }
  return std::nullopt;
}

std::vector<DeviceCommand> BypassCommands(int channel, const ProcessChoice& options, int dialogMode, bool restore) {
  std::vector<DeviceCommand> out;
  if (options[0]) {
    const int inputs = GetInputChannelCount(), outputs = GetOutputChannelCount();
    for (int ch = 0; ch < inputs; ++ch) {
      out.push_back(Cmd(13, {ch, B(73 + ch), restore ? B(77 + ch) : kBypassedGate, B(69 + ch)}));
      out.push_back(Cmd(34, {ch, restore ? B(816 + ch) : kBypassedLoudness, B(820 + ch), B(824 + ch), B(828 + ch)}));
      out.push_back(*CmpRmsCommand(ch, restore));
    }
    for (int o = 0; o < outputs; ++o) {
      out.push_back(Cmd(11, {o, B(1646 + o), restore ? B(1654 + o) : kBypassedGate, B(1638 + o)}));
      out.push_back(*CmpRmsCommand(o + 4, restore));
    }
  }
  // Measuring bypasses the filters; verifying forces them on.
  const std::uint8_t forced = dialogMode == 0 ? 1 : 0;
  const int mode = ChannelEqMode(LabProgram, channel);
  if (options[1]) {
    if (channel >= 0 && channel <= 3) {
      const int bit = mode == 0 || mode == 2 ? channel : mode == 1 || mode == 3 ? channel + 4 : -1;
      if (bit >= 0) out.push_back(Cmd(8, {0, bit, restore ? Bit(bit, B(85)) : forced}));
    } else if (channel >= 4 && channel <= 11) {
      const int o = channel - 4;
      out.push_back(Cmd(8, {1, o, restore ? Bit(o, B(962)) : forced}));
    }
  }
  // A mode-2 output's crossover runs as its FIR: never bypassed.
  if (options[2] && (mode == 2 || mode == 3) && !IsXoverFirOutput(LabSlot, std::int16_t(channel))) {
    if (channel >= 0 && channel <= 3)
      out.push_back(Cmd(33, {0, channel, restore ? Bit(channel, B(706)) : forced}));
    else if (channel >= 4 && channel <= 11)
      out.push_back(Cmd(33, {1, channel - 4, restore ? Bit(channel - 4, B(1364)) : forced}));
  }
  return out;
}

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
      for (std::size_t i = 0; i < 9; ++i) LabPayloadBuffer[i] = c.bytes[i];
      answered = !RelayDeviceCommand(LabDeviceIndex, 10, 0, 0, 0, 0, 0, 0, 0, 0);
    } else {
      const auto& p = c.bytes;
      answered = !RelayDeviceCommand(LabDeviceIndex, c.command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    answered = answered && DeviceReplyEchoes(c.command);
  } catch (const std::exception&) {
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
  const auto off = BypassCommands(channel_, options_, dialogMode_, false);
  const auto on = BypassCommands(channel_, options_, dialogMode_, true);
  restore_.clear();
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
    try {
      run_->Stop();
    } catch (const std::exception&) {
    }
  }
  bool all = true;
  for (const DeviceCommand& c : restore_) all = SendCheckedCommand(c) && all;
  active_ = false;
  restoreFailed_ = !all;
  return all;
}

}  // namespace lab::measure

namespace lab::measure {

GuardedRun::GuardedRun(MeasureDevice* device) : device_(device ? device : AsioMeasurer) {}

bool GuardedRun::SwitchOff(int channel, const ProcessChoice& options, int dialogMode, const QString& title) {
  guard_ = std::make_unique<ProtectionGuard>(channel, options, dialogMode, device_);
  if (guard_->SwitchOff()) return true;
  gui::MsgBox(SwitchOffFailedText(*guard_), title, gui::Icon::Exclamation);
  return false;
}

bool GuardedRun::RestoreOrReport(const QString& title, bool again) {
  if (!guard_ || (!guard_->Active() && !again)) return true;
  if (guard_->Restore()) return true;
  gui::MsgBox(BridgeConnected == 0 ? LinkLostText(*guard_) : RestoreFailedText(*guard_), title,
              gui::Icon::Exclamation);
  return false;
}

bool GuardedRun::LinkLost(const QString& title) {
  if (BridgeConnected != 0 || !Running()) return false;
  // Restore stops the sweep first; with the link gone nothing more reaches the device.
  RestoreOrReport(title);
  return true;
}

void GuardedRun::AbandonRun(const QString& title) {
  MeasureCompleted = 0;
  // The guard stops the run before it restores.
  RestoreOrReport(title);
}

QString SwitchOffFailedText(const ProtectionGuard& guard) {
  QString t = BilingualText("The device did not confirm that its processes were switched off: nothing was measured.",
                            "设备未确认已关闭其处理：未进行测量。");
  if (guard.RestoreFailed()) t += QStringLiteral("\n") + RestoreFailedText(guard);
  return t;
}

QString RestoreFailedText(const ProtectionGuard& guard) {
  return BilingualText("The device did not confirm the restore. These may still be switched off: %1.",
                       "设备未确认恢复。以下处理可能仍处于关闭状态：%1。")
      .arg(ProcessesLeftOff(guard.Options(), guard.Channel()));
}

QString LinkLostText(const ProtectionGuard& guard) {
  return BilingualText("The link to Dravik was lost: the sweep is stopped, but these stay switched off on the device: %1.",
                       "与 Dravik 的连接已断开：扫频已停止，但设备上以下处理仍处于关闭状态：%1。")
      .arg(ProcessesLeftOff(guard.Options(), guard.Channel()));
}

}  // namespace lab::measure
