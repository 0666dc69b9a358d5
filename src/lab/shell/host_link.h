#pragma once
// The lab's link to Dravik: the bridge client, the device-command relay and the lab's own
// requests about its channel, and Dravik's reload notice. One exchange at a time, on the
// user-interface thread; each waits at most its time-out.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace lab {

// What the host link needs of the bridge client. Results: 0 success, above 0 a failure.
class BridgeClientApi {
 public:
  virtual ~BridgeClientApi() = default;
  virtual std::int32_t Connect(std::int32_t port, std::int32_t clientId, const QByteArray& token,
                               std::int32_t timeoutMs) = 0;
  virtual void Disconnect() = 0;
  virtual std::int32_t Send(const QByteArray& message) = 0;
  // Waits for the reply to the last message sent; it must be `length` bytes long. A
  // command from the server arriving meanwhile goes to the command handler at once.
  virtual std::int32_t Receive(QByteArray& reply, std::int32_t length, std::int32_t timeoutMs) = 0;
  // Answers the server's command being handled.
  virtual std::int32_t Reply(const QByteArray& reply) = 0;
  // The link is up: false at once when an exchange met it gone, before the handlers hear.
  virtual bool Connected() const { return true; }
};

// The client in use (the window's `Client`); null until the window's load makes it.
extern std::unique_ptr<BridgeClientApi> Client;
// Dravik is gone, or the last exchange found its link gone.
bool BridgeLost();
// Wires a client to the handlers below and makes it the one in use.
void UseBridgeClient(std::unique_ptr<BridgeClientApi> client);

// Bridge codes.
inline constexpr std::uint8_t kBridgeRelay = 13;
inline constexpr std::uint8_t BridgeSetPeqBypass = 30;
inline constexpr std::uint8_t BridgeSetFirBypass = 31;
inline constexpr std::uint8_t BridgeQueryOnline = 32;
inline constexpr std::uint8_t BridgeLoadPeqBands = 33;
inline constexpr std::uint8_t BridgeLoadFirTaps = 34;
inline constexpr std::uint8_t BridgeReloadNotice = 35;
inline constexpr std::uint8_t BridgeQueryLock = 36;
inline constexpr std::uint8_t BridgeLabWindow = 38;

// The native id of the lab's window, told to Dravik on every connection (request 38) so
// that its boxes stay over the lab; 0 tells nothing.
extern std::uint64_t LabWindowId;

// Time-outs of one exchange, ms before the time scale: Dravik's slowest answer to each.
// A relay is one device command (up to three attempts of its 10 s time-out); the bands
// and taps are several block writes, for linked channels as well.
inline constexpr std::int32_t kConnectTimeoutMs = 2000;
inline constexpr std::int32_t kRelayTimeoutMs = 32000;
inline constexpr std::int32_t kRequestTimeoutMs = 32000;
inline constexpr std::int32_t kStoreTimeoutMs = 120000;
// Tests shorten the time-outs with it; 1 in the program.
extern double HostTimeScale;
std::int32_t ScaledTimeout(std::int32_t ms);

// Data of the long device frames (commands 10, 21, 39) and the device's last reply.
inline constexpr int kLabPayloadSize = 801;
inline constexpr int kDeviceReplySize = 2049;
inline constexpr int kBridgePayloadSize = 4097;
extern std::array<std::uint8_t, kLabPayloadSize> LabPayloadBuffer;
extern std::array<std::uint8_t, kDeviceReplySize> DeviceReplyBuffer;
extern std::array<std::uint8_t, kBridgePayloadSize> BridgePayloadBuffer;
extern QByteArray BridgeReplyBuffer;
// The counter of the last command taken from Dravik.
extern double LastCmdCounter;
// Byte 5 of the last reply to request 36.
extern std::int16_t ChannelLocked;
// Callers keep the result of their last request or relay in element 0.
extern std::array<std::int16_t, 4> LastBridgeResult;

bool ConnectToServer(std::int32_t TcpPort);
// 0 sent and a reply of cmdLenRx bytes in BridgeReplyBuffer; 1 not connected; else the
// client's failure code.
std::int32_t WriteDataToServer(const QByteArray& CmdBuf, std::int32_t CmdLen, std::int32_t CmdLenRx,
                               std::int32_t timeoutMs);

// The device frame of a relayed command and the reply length it asks for; false for a
// command whose data would not fit the buffers.
struct RelayFrame {
  QByteArray frame;
  std::int32_t replyLength = 0;
};
bool BuildRelayFrame(std::uint8_t command, const std::array<std::uint8_t, 8>& b, RelayFrame& out);
// Relays one device command through Dravik: true when it FAILED (no link, no reply, a
// reply that is not the answer, the device off line); false with the reply in
// DeviceReplyBuffer.
bool RelayDeviceCommand(std::int16_t device, std::uint8_t command, std::uint8_t b4, std::uint8_t b5,
                        std::uint8_t b6, std::uint8_t b7, std::uint8_t b8, std::uint8_t b9, std::uint8_t b10,
                        std::uint8_t b11);
// True when the device reply of the last relay in DeviceReplyBuffer is the device's own
// answer to `command` (F0, marker, id, command .. F7 over `replyLength` bytes): a relay
// that Dravik passed on but the device never answered leaves zeros there.
bool DeviceReplyEchoes(std::uint8_t command, std::int32_t replyLength = 5);
// How Dravik answered one of the lab's requests (30, 31, 32, 33, 34, 36). A query is
// taken when it is answered; a store (33, 34) or a switch (30, 31) only when Dravik says
// the device acknowledged every frame of it (a locked channel takes nothing).
enum class BridgeAnswer : std::uint8_t { Taken, NotTaken, NoAnswer };
BridgeAnswer AskBridge(std::int16_t device, std::int16_t marker, std::int16_t code, std::int16_t length,
                       std::int16_t parameter);
// True when the request was taken.
bool SendBridgeRequest(std::int16_t device, std::int16_t marker, std::int16_t code, std::int16_t length,
                       std::int16_t parameter);

// The client's events.
void Client_ServerDisconnected();
void Client_ServerCommandReceived(double CmdCounter, const QByteArray& Data);
// Handles one command from Dravik (the reload notice).
void RequestReplay(const QByteArray& BuffReceive);
void DisconnectBridge();

// Called after the server went away (the window's unload); quits the event loop while unset.
extern std::function<void()> OnServerGone;

void ResetHostLinkState();

}  // namespace lab
