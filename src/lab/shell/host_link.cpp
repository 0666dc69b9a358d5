/*
 * Carries single request/reply exchanges over one bridge client and takes in the reload notices
 * that arrive from the server. AskBridge and RelayDeviceCommand each build a message and pass it
 * to WriteDataToServer, which leaves the answer in the shared BridgeReplyBuffer; the caller checks
 * the echoed header there before using any other byte. AskBridge connects on demand, while a relay
 * simply fails without a link. Incoming commands go from Client_ServerCommandReceived to
 * RequestReplay, which raises the reload flags and answers at once. BridgeConnected gates sending,
 * so it must be 1 before the first write.
 */
#include "lab/shell/host_link.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <exception>

#include "lab/shell/handover.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"

namespace lab {

std::unique_ptr<BridgeClientApi> Client;
double HostTimeScale = 1.0;
std::array<std::uint8_t, kLabPayloadSize> LabPayloadBuffer{};
std::array<std::uint8_t, kDeviceReplySize> DeviceReplyBuffer{};
std::array<std::uint8_t, kBridgePayloadSize> BridgePayloadBuffer{};
QByteArray BridgeReplyBuffer;
double LastCmdCounter = 0;
std::int16_t ChannelLocked = 0;
std::array<std::int16_t, 4> LastBridgeResult{};
std::function<void()> OnServerGone;
std::uint64_t LabWindowId = 0;

namespace {

constexpr std::uint8_t kFrameStart = 0xF0;
constexpr std::uint8_t kFrameEnd = 0xF7;
// A reply whose length is not the one asked for.
constexpr std::int32_t kWrongReplyLength = 7;
// A fault inside the exchange.
constexpr std::int32_t kExchangeFault = 99;

// Keeps the low eight bits, so 0x1234 gives 0x34 and -1 gives 255. Values are narrowed this way
// both when sent and when compared with a reply.
std::uint8_t Low(std::int32_t v) { return std::uint8_t(v & 0xFF); }

// Six bytes are the minimum because callers go on to read byte 5 after a match.
bool EchoMatches(const QByteArray& reply, std::int16_t device, std::uint8_t code) {
  return reply.size() >= 6 && std::uint8_t(reply[0]) == Low(device) && std::uint8_t(reply[1]) == HandoverMarker &&
         std::uint8_t(reply[2]) == code;
}

}  // namespace

// The floor of 1 keeps a small scale from producing a zero wait: 2000 ms at 0.0001 is 0.2, which
// rounds to 0 and is raised to 1.
std::int32_t ScaledTimeout(std::int32_t ms) {
  return std::max<std::int32_t>(1, std::int32_t(std::lround(double(ms) * HostTimeScale)));
}

// The client is asked as well because it can know of a lost link before Client_ServerDisconnected
// has cleared the flag. Without a client the flag alone decides.
bool BridgeLost() { return BridgeConnected == 0 || (Client && !Client->Connected()); }

void UseBridgeClient(std::unique_ptr<BridgeClientApi> client) {
  // Takes ownership, and the client held before is destroyed here. The flag and counter start over
  // with the new one, so ConnectToServer really connects.
  Client = std::move(client);
  BridgeConnected = 0;
  LastCmdCounter = 0;
}

bool ConnectToServer(std::int32_t TcpPort) {
  // An open link is kept whatever port is passed.
  if (BridgeConnected != 0) return true;
  if (!Client) return false;
  std::int32_t r = 1;
  try {
    r = Client->Connect(TcpPort, LabDeviceIndex, LabAccessToken, kConnectTimeoutMs);
  } catch (const std::exception&) {
    r = kExchangeFault;
  }
  if (r == 0) {
    // Must be set before the window message below, since WriteDataToServer refuses to send unless
    // it is 1.
    BridgeConnected = 1;
    LastCmdCounter = 0;
    if (LabWindowId != 0) {
      // Six header bytes are followed by the id in eight bytes, high byte first, 14 in all; byte 4
      // holds that data length. An id of 0x0102 ends in 01 02 after six zeros. The result is
      // ignored, so a failure here does not turn the connect into a failure.
      QByteArray m(6, '\0');
      m[0] = char(Low(LabDeviceIndex));
      m[1] = char(HandoverMarker);
      m[2] = char(BridgeLabWindow);
      m[4] = 8;
      for (int i = 7; i >= 0; --i) m.append(char((LabWindowId >> (8 * i)) & 0xFF));
      // Answered with no bytes.
      WriteDataToServer(m, std::int32_t(m.size()), 0, ScaledTimeout(kRequestTimeoutMs));
    }
    return true;
  }
  BridgeConnected = 0;
  return false;
}

// The length sent is that of CmdBuf itself. BridgeReplyBuffer means something only after a result
// of 0: a refused or failed send leaves the previous reply in it.
std::int32_t WriteDataToServer(const QByteArray& CmdBuf, std::int32_t /*CmdLen*/, std::int32_t CmdLenRx,
                               std::int32_t timeoutMs) {
  if (BridgeConnected != 1 || !Client) return 1;
  // The window paints while an exchange waits; whatever that runs sends nothing meanwhile.
  static bool exchanging = false;
  if (exchanging) return kExchangeFault;
  exchanging = true;
  // Clears the flag on every way out, exceptions included; otherwise one failure would block all
  // later exchanges.
  struct Done {
    ~Done() { exchanging = false; }
  } done;
  try {
    std::int32_t r = Client->Send(CmdBuf);
    if (r > 0) return r;
    BridgeReplyBuffer.clear();
    r = Client->Receive(BridgeReplyBuffer, CmdLenRx, timeoutMs);
    if (r > 0) return r;
    // The exact length is what lets callers index the reply up to CmdLenRx - 1 without further
    // checks.
    if (BridgeReplyBuffer.size() != CmdLenRx) return kWrongReplyLength;
    return 0;
  } catch (const std::exception&) {
    return kExchangeFault;
  }
}

// Writes to `out` only on success. Command 21 with b7 = 1 and b8 = 44 gives n = 300 and a frame of
// 4 + 5 + 300 + 1 = 310 bytes; a default command is 4 + 8 + 1 = 13 bytes.
bool BuildRelayFrame(std::uint8_t command, const std::array<std::uint8_t, 8>& b, RelayFrame& out) {
  const std::int32_t n = b[3] * 256 + b[4];  // b7, b8
  QByteArray f;
  f.append(char(kFrameStart)).append(char(HandoverMarker)).append(char(0)).append(char(command));
  switch (command) {
    case 10:
      f.append(reinterpret_cast<const char*>(LabPayloadBuffer.data()), 9);
      break;
    case 21:
      // n comes from two bytes and can reach 65535, so it is bounded before that many bytes are
      // read from LabPayloadBuffer.
      if (n > kLabPayloadSize) return false;
      f.append(reinterpret_cast<const char*>(b.data()), 5);
      f.append(reinterpret_cast<const char*>(LabPayloadBuffer.data()), n);
      break;
    case 39:
      f.append(reinterpret_cast<const char*>(LabPayloadBuffer.data()), 18);
      break;
    default:
      f.append(reinterpret_cast<const char*>(b.data()), 8);
      break;
  }
  f.append(char(kFrameEnd));
  std::int32_t e = 5;
  switch (command) {
    case 0: e = 30; break;
    case 15: case 64: e = 13; break;
    case 20:
      // The reply is n data bytes plus 5. n = 2044 just fills DeviceReplyBuffer, and 2045 is
      // refused.
      if (n + 5 > kDeviceReplySize) return false;
      e = n + 5;
      break;
    case 22: e = 17; break;
    case 27: e = 69; break;
    case 38: e = 67; break;
    case 40: e = 29; break;
    default: break;
  }
  out.frame = f;
  out.replyLength = e;
  return true;
}

bool RelayDeviceCommand(std::int16_t /*device*/, std::uint8_t command, std::uint8_t b4, std::uint8_t b5,
                        std::uint8_t b6, std::uint8_t b7, std::uint8_t b8, std::uint8_t b9, std::uint8_t b10,
                        std::uint8_t b11) {
  try {
    RelayFrame rf;
    if (!BuildRelayFrame(command, {b4, b5, b6, b7, b8, b9, b10, b11}, rf)) return true;
    const std::int32_t len = std::int32_t(rf.frame.size());
    // The bridge puts 8 bytes before the device's reply. For command 22 the frame is 13 bytes and
    // the reply 17, so 21 bytes go out and 25 are expected back.
    const std::int32_t rx = rf.replyLength + 8;
    QByteArray m;
    m.append(char(Low(LabDeviceIndex))).append(char(HandoverMarker)).append(char(kBridgeRelay));
    m.append(char(len >> 8)).append(char(len & 0xFF)).append(char(0));
    m.append(char(rx >> 8)).append(char(rx & 0xFF));
    m.append(rf.frame);
    if (WriteDataToServer(m, len + 8, rx, ScaledTimeout(kRelayTimeoutMs)) != 0) return true;
    // A reply that is not this relay's answer: the device's reply is unknown.
    if (!EchoMatches(BridgeReplyBuffer, LabDeviceIndex, kBridgeRelay)) return true;
    LabDevice.Connected = std::uint8_t(BridgeReplyBuffer[5]) == 1 ? -1 : 0;
    // Off line (or refused by Dravik): the command never reached the device.
    if (LabDevice.Connected == 0) return true;
    // The length check in WriteDataToServer guarantees these bytes exist. Bytes of
    // DeviceReplyBuffer beyond replyLength stay from earlier relays, and a failed relay leaves the
    // whole buffer as it was.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(BridgeReplyBuffer.constData()) + 8, rf.replyLength,
                DeviceReplyBuffer.begin());
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

bool DeviceReplyEchoes(std::uint8_t command, std::int32_t replyLength) {
  // Five is the shortest frame in which the command at index 3 and the end byte are separate. Byte
  // 2, the id, is not compared.
  if (replyLength < 5 || replyLength > kDeviceReplySize) return false;
  const auto& r = DeviceReplyBuffer;
  return r[0] == kFrameStart && r[1] == HandoverMarker && r[3] == command &&
         r[std::size_t(replyLength - 1)] == kFrameEnd;
}

BridgeAnswer AskBridge(std::int16_t device, std::int16_t marker, std::int16_t code, std::int16_t length,
                       std::int16_t parameter) {
  if (!ConnectToServer(LabBridgePort)) return BridgeAnswer::NoAnswer;
  const bool store = code == BridgeLoadPeqBands || code == BridgeLoadFirTaps;
  const bool change = code == BridgeSetPeqBypass || code == BridgeSetFirBypass;
  const bool query = code == BridgeQueryOnline || code == BridgeQueryLock;
  // Every accepted code belongs to one of the three groups, which decides the payload, the
  // time-out and how byte 5 is judged.
  if (!store && !change && !query) return BridgeAnswer::NoAnswer;
  if (store && (length < 0 || length > kBridgePayloadSize)) return BridgeAnswer::NoAnswer;
  QByteArray m;
  m.append(char(Low(device))).append(char(Low(marker))).append(char(Low(code)));
  // A length of 300 is sent as 1, 44. Only a store appends that many bytes from
  // BridgePayloadBuffer, so the caller fills it first.
  m.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF)).append(char(Low(parameter)));
  if (store) m.append(reinterpret_cast<const char*>(BridgePayloadBuffer.data()), length);
  const std::int32_t timeout = ScaledTimeout(store ? kStoreTimeoutMs : kRequestTimeoutMs);
  if (WriteDataToServer(m, std::int32_t(m.size()), 6, timeout) != 0) return BridgeAnswer::NoAnswer;
  if (!EchoMatches(BridgeReplyBuffer, device, std::uint8_t(code))) return BridgeAnswer::NoAnswer;
  const std::uint8_t answer = std::uint8_t(BridgeReplyBuffer[5]);
  if (code == BridgeQueryOnline) LabDevice.Connected = answer != 0 ? -1 : 0;
  if (code == BridgeQueryLock) ChannelLocked = answer;
  // A change counts only when Dravik says the device took every frame of it.
  if (store && answer != 1) return BridgeAnswer::NotTaken;
  // A switch is confirmed by repeating the state asked for: parameter 1 answered with 0 is
  // NotTaken.
  if (change && answer != Low(parameter)) return BridgeAnswer::NotTaken;
  // A query arrives here whatever byte 5 says, so Taken does not mean on line or unlocked; read
  // LabDevice.Connected or ChannelLocked for that.
  return BridgeAnswer::Taken;
}

bool SendBridgeRequest(std::int16_t device, std::int16_t marker, std::int16_t code, std::int16_t length,
                       std::int16_t parameter) {
  return AskBridge(device, marker, code, length, parameter) == BridgeAnswer::Taken;
}

void Client_ServerDisconnected() {
  BridgeConnected = 0;
  // The window closes after the exchange that noticed it has returned.
  if (OnServerGone) {
    // The handler is tested again inside the queued call because it may have been cleared before
    // the event loop gets there.
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [] { if (OnServerGone) OnServerGone(); }, Qt::QueuedConnection);
    else
      OnServerGone();
  } else if (QCoreApplication::instance()) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  }
}

void Client_ServerCommandReceived(double CmdCounter, const QByteArray& Data) {
  // After counter 5, a 5 or a 4 is dropped and a 6 is handled. The negated test drops NaN too.
  if (!(CmdCounter > LastCmdCounter)) return;
  LastCmdCounter = CmdCounter;
  RequestReplay(Data);
}

void RequestReplay(const QByteArray& BuffReceive) {
  if (BuffReceive.size() < 3 || std::uint8_t(BuffReceive[0]) != Low(LabDeviceIndex) ||
      std::uint8_t(BuffReceive[1]) != HandoverMarker)
    return;
  if (std::uint8_t(BuffReceive[2]) != BridgeReloadNotice) {
    qWarning("Lumbrex: dropped a host command of unknown code %d", int(std::uint8_t(BuffReceive[2])));
    return;
  }
  // Stays empty for a notice of the wrong size, yet is still sent, so the server gets an answer
  // either way.
  QByteArray reply;
  if (BuffReceive.size() == 6) {
    // The flags are raised only once the new values have been read. MouseDisplayTick acts on them
    // later, outside the exchange. A byte 5 of 3 marks both bypass and mode as changed.
    if (ReadLabHandover()) {
      ReloadRequested = true;
      ReloadBypassChanged = (std::uint8_t(BuffReceive[5]) & 1) != 0;
      ReloadModeChanged = (std::uint8_t(BuffReceive[5]) & 2) != 0;
    }
    reply = BuffReceive;
  }
  if (Client) {
    try {
      Client->Reply(reply);
    } catch (const std::exception&) {
    }
  }
}

void DisconnectBridge() {
  // The client object is kept, so ConnectToServer can open the link again.
  if (Client) Client->Disconnect();
  BridgeConnected = 0;
}

void ResetHostLinkState() {
  Client.reset();
  HostTimeScale = 1.0;
  LabPayloadBuffer = {};
  DeviceReplyBuffer = {};
  BridgePayloadBuffer = {};
  BridgeReplyBuffer.clear();
  LastCmdCounter = 0;
  ChannelLocked = 0;
  LastBridgeResult = {};
  OnServerGone = nullptr;
  LabWindowId = 0;
  BridgeConnected = 0;
}

}  // namespace lab
