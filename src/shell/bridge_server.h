#pragma once
// Dravik's side of the lab bridge: the server object and its client state, the handlers of
// its three events, the request dispatcher, the relay of device frames and the reload
// notice. Only the client that presents the token of the last lab start, for the slot
// handed over with it, is admitted, and only one at a time.

#include "platform/bridge/bridge_server.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

namespace shell {

enum BridgeCode : std::uint8_t {
  BridgeRelayFrame = 13,
  BridgeSetPeqBypass = 30,
  BridgeSetFirBypass = 31,
  BridgeQueryOnline = 32,
  BridgeLoadPeqBands = 33,
  BridgeLoadFirTaps = 34,
  BridgeReloadNotice = 35,
  BridgeQueryLock = 36,
  BridgeReadCorrection = 37,
  BridgeLabWindow = 38,
};

inline constexpr std::uint8_t LinkMarker = 0x99;
// The reply to request 37: header, status, PEQ and FIR bypass, band count, the bands of
// the largest lab range (five bytes each), then 512 taps of three bytes.
inline constexpr int kHeldBandsMax = 31;
inline constexpr int kHeldCorrectionReply = 9 + 5 * kHeldBandsMax + 3 * 512;
// Request 38 carries the lab's native window id in eight bytes, big-endian, after the
// six-byte header; its reply is empty.
inline constexpr int kLabWindowRequest = 6 + 8;
// Byte 5 of the reply to a bypass switch (30, 31) that the device did not take; a taken
// one echoes the state asked for.
inline constexpr std::uint8_t kBridgeNotTaken = 0xFF;
// Largest reply a relay may ask for: its 8-byte header and the whole ReplyBuffer.
inline constexpr int kMaxRelayReply = 8 + 2049;

// The channel and the slot the lab works on.
struct LabLinkRecord {
  std::int16_t Channel = 0;
  std::int16_t Slot = 0;
};
extern LabLinkRecord LabLink;
// The client's reply to the last message sent to it.
extern QByteArray ClientReplyBuffer;
// Created and started by StartBridgeServer.
extern std::unique_ptr<BridgeServer> Server;
// The access of the last lab start: its token and the slot handed over with it. An empty
// token admits nobody.
extern QByteArray LabAccessToken;
extern std::int16_t LabAccessSlot;
// The native id of the connected lab's window (request 38), 0 when none was given: the
// boxes shown while a lab request is served are kept over it.
extern std::uint64_t LabWindowId;

// Creates and starts the server with `maxClients` slots; its port, 0 when it failed.
std::int32_t StartBridgeServer(int maxClients);
void StopBridgeServer();
// Fills shell::Hooks.StartBridgeServer, the editor's lab calls and the re-read's.
void InstallBridgeServer();

// The server's events.
bool Server_Admit(std::int32_t clientId, const QByteArray& token);
void Server_ClientConnected(std::int32_t ConnId);
void Server_ClientDisconnected(std::int32_t ConnId);
void Server_ClientCommandReceived(std::int32_t ConnId, double CmdCounter, const QByteArray& Data);

// Serves one request and sends its reply (nothing for a message that fails its checks).
void RequestReplay(std::int32_t ConnId, const QByteArray& BuffReceive);
// The reply to a relay request (its length checked by the caller): the frame sent through
// SendDeviceCommand when it is well formed and allowed.
QByteArray RelayLabFrame(std::int16_t slot, const QByteArray& message);
// Sends CmdBuf and reads CmdLenRx reply bytes into ClientReplyBuffer: 0 done, 1 the
// client is not connected, other values the bridge's failure code.
std::int32_t WriteDataToClient(std::int32_t ConnId, const QByteArray& CmdBuf, std::int16_t CmdLen,
                               std::int16_t CmdLenRx);
// The six-byte notice to the slot's client and its echo checked; true also when no client
// is connected.
bool NotifyLabClient(std::int16_t slot, std::uint8_t marker, std::int16_t code, std::int16_t reserved,
                     std::uint8_t value);
// The re-read's notice: 0 when the client echoed it (or none is connected), else -1. The
// hand-over file is gone afterwards either way.
std::int16_t NotifyLabReload(std::int16_t slot, std::int16_t value);

// The relay allow-list: true when `command` with the message's bytes may go to the lab's
// device for the lab channel `channel`.
bool IsRelayAllowed(std::int16_t slot, std::int16_t channel, const QByteArray& message);

// Every bridge global back to its start value and the server stopped, for tests.
void ResetBridgeState();

}  // namespace shell
