#include "link/transport/transport.h"

#include "link/transport/device_table.h"
#include "link/transport/exchange_count.h"
#include "link/transport/state.h"
#include "platform/gui/boxes_to_front.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t kUsbBaud = 57600;
constexpr std::int32_t kBusBaud = 115200;
constexpr int kSerialAttempts = 3;

std::int32_t ScaledTimeout(std::uint8_t command) {
  const double ms = wire::ReplyTimeoutMs(command) * TransportTimeScale;
  return static_cast<std::int32_t>(std::max(1.0, std::round(ms)));
}

// After a failed serial attempt the line must be quiet this long before anything else is
// sent or read: four character times and some margin, so that the rest of a reply that
// came too late is dropped and never taken for the next frame's. Scaled like the time-outs,
// but never so short that scheduling jitter alone lets such a reply through.
std::int32_t SettleQuietMs(std::int32_t baud) {
  const double chars = 4.0 * 10.0 * 1000.0 / baud;
  return static_cast<std::int32_t>(std::max(20.0, std::round((chars + 20.0) * TransportTimeScale)));
}
// A line that never goes quiet (a device streaming noise) is given up on after this long.
std::int32_t SettleBoundMs() {
  return static_cast<std::int32_t>(std::max(100.0, std::round(1000.0 * TransportTimeScale)));
}

// Marks the slot disconnected and closes its link; the user is told only when the
// device's editor is open and no firmware update is under way. Every change to the link
// state is made before the box, whose loop may run timers that send again.
std::int16_t FailLink(std::int16_t slot) {
  DeviceRecord& d = DeviceTable[static_cast<std::size_t>(slot)];
  ModalBusy = -1;
  d.Connected = 0;
  switch (d.LinkKind) {
    case LinkKindUsb:
      if (SerialLinks[0].IsConnected()) SerialLinks[0].Disconnect();
      d.ComPort = 0;
      break;
    case LinkKindRs485:
      // The bus port stays open while other bus devices are connected.
      if (CountRs485Connections() < 1) {
        SerialLinks[1].Disconnect();
        d.ComPort = 0;
      }
      break;
    default:
      if (TcpLink.IsConnected(slot)) TcpLink.Disconnect(slot);
      break;
  }
  LastExchangeReplied = false;
  if (d.EditorOpen == -1 && FirmwareUpdateOpen == 0) {
    // A program working on this device (the lab) covers our windows: the box goes over it.
    std::optional<gui::BoxesToFront> front;
    if (WaitingWindowOf)
      if (const auto window = WaitingWindowOf(slot)) front.emplace(*window);
    gui::MsgBox(GetLangText(QStringLiteral("StrThesystemwillclosethecommunicationwiththisdevice")),
                GetLangText(QStringLiteral("StrCommunicationproblem")), gui::Icon::Exclamation,
                gui::Buttons::Ok);
  }
  LastExchangeReplied = false;
  ModalBusy = 0;
  return -1;
}

}  // namespace

namespace {
ExchangeCount* Counting = nullptr;
std::int16_t Exchange(std::int16_t slot, std::uint8_t command, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                      std::uint8_t b7, std::uint8_t b8, std::uint8_t b9, std::uint8_t b10, std::uint8_t b11);
}  // namespace

ExchangeCount::ExchangeCount() : outer_(Counting) { Counting = this; }
ExchangeCount::~ExchangeCount() { Counting = outer_; }
void ExchangeCount::Note(bool answered) {
  for (ExchangeCount* c = Counting; c; c = c->outer_) {
    ++c->asked_;
    if (answered) ++c->answered_;
  }
}

std::int16_t SendDeviceCommand(std::int16_t slot, std::uint8_t command, std::uint8_t b4,
                               std::uint8_t b5, std::uint8_t b6, std::uint8_t b7,
                               std::uint8_t b8, std::uint8_t b9, std::uint8_t b10,
                               std::uint8_t b11) {
  const std::int16_t result = Exchange(slot, command, b4, b5, b6, b7, b8, b9, b10, b11);
  ExchangeCount::Note(result == 0 && LastExchangeReplied);
  return result;
}

namespace {
std::int16_t Exchange(std::int16_t slot, std::uint8_t command, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                      std::uint8_t b7, std::uint8_t b8, std::uint8_t b9, std::uint8_t b10, std::uint8_t b11) {
  LastExchangeReplied = false;
  if (!IsDeviceSlot(slot)) return -1;
  DeviceRecord& d = DeviceTable[static_cast<std::size_t>(slot)];
  if (SuppressSend == -1) return 0;
  if (d.Connected == 0) return 0;
  if (SuppressRecallSend == -1) return 0;

  // A block that cannot fit the buffers is the caller's mistake: refuse it without
  // touching the link.
  if (command == CmdBlockWrite && wire::BlockLength(b7, b8) > wire::kMaxWriteData) return -1;
  if (command == CmdBlockRead && wire::BlockLength(b7, b8) > wire::kMaxReadData) return -1;

  const std::uint8_t id =
      command == CmdIdentify ? 0 : static_cast<std::uint8_t>(FrameIdTable[static_cast<std::size_t>(slot)]);
  const std::uint8_t args[8] = {b4, b5, b6, b7, b8, b9, b10, b11};
  std::vector<std::uint8_t> reply;
  // Bytes of the earlier attempts' replies dropped so far in this exchange.
  std::size_t dropped = 0;

  for (int attempt = 1;; ++attempt) {
    const std::vector<std::uint8_t> frame =
        wire::BuildDeviceFrame(id, command, args, PayloadBuffer.data());
    reply.assign(static_cast<std::size_t>(wire::ReplyLength(command, b7, b8)), 0);
    std::int32_t timeout = ScaledTimeout(command);
    std::int32_t result = 0;

    if (d.LinkKind == LinkKindUsb || d.LinkKind == LinkKindRs485) {
      const bool bus = d.LinkKind == LinkKindRs485;
      serial::SerialLink& link = SerialLinks[bus ? 1 : 0];
      if (!link.IsConnected() &&
          link.Connect(QStringLiteral("COM") + QString::number(d.ComPort),
                       bus ? kBusBaud : kUsbBaud) != serial::Ok)
        return FailLink(slot);
      // A late reply to an earlier attempt must not pass for this one.
      const std::size_t stale = link.DiscardInput();
      if (attempt > 1) dropped += stale;
      link.WriteCommand(bus ? wire::BuildBusFrame(d.BusId, frame) : frame);
      result = link.ReadCommandResponse(reply, timeout);
      // A port that failed has been closed: no further attempt.
      if (result != serial::Ok && result != serial::TimedOut) return FailLink(slot);
      if (result != serial::Ok) {
        dropped += link.DrainUntilQuiet(SettleQuietMs(bus ? kBusBaud : kUsbBaud), SettleBoundMs());
        if (!link.IsConnected()) return FailLink(slot);
      }
      // Every try may still be answered, and the reply taken may have been an earlier
      // try's: once a retried exchange ends on a line that stays open (another bus
      // device's exchange comes next), no more of those replies may be on their way.
      const bool ok = result == serial::Ok;
      if (attempt > 1 && (ok || (attempt >= kSerialAttempts && bus && CountRs485Connections() > 1))) {
        const std::size_t owed = reply.size() * static_cast<std::size_t>(ok ? attempt - 1 : attempt);
        if (dropped < owed) link.DrainUntilQuiet(timeout, timeout * kSerialAttempts, owed - dropped);
        if (!link.IsConnected()) return FailLink(slot);
      }
    } else {
      TcpLink.DiscardInput(slot);
      TcpLink.Send(slot, frame);
      result = TcpLink.Receive(slot, reply, timeout);
    }

    if (result == 0) {
      std::copy(reply.begin(), reply.end(), ReplyBuffer.begin());
      if (command == CmdIdentify) {
        if (reply[4] != LinkMarker) return -1;
        FrameIdTable[static_cast<std::size_t>(slot)] = reply[2];
      }
      LastExchangeReplied = true;
      return 0;
    }
    if (d.LinkKind != LinkKindUsb && d.LinkKind != LinkKindRs485) return FailLink(slot);
    if (attempt >= kSerialAttempts) return FailLink(slot);
  }
}
}  // namespace
