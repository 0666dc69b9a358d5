/*
 * Serves the lab program that works on one channel of one device: it admits a single client,
 * answers its requests and sends it notices. Server_ClientCommandReceived drops repeated commands
 * and hands the rest to RequestReplay, which either changes the channel through LabChannelTakes or
 * passes a raw device frame through RelayLabFrame after IsRelayAllowed agrees. LabLink, set at the
 * connect, names the slot and channel that these steps act on. LabAccessToken and LabAccessSlot
 * must be set before a client comes, or Server_Admit turns it away.
 */
#include "shell/bridge_server.h"

#include "devices/hooks.h"
#include "devices/lab_processes.h"
#include "editor/editor_calls.h"
#include "devices/state.h"
#include "link/image/memory_map.h"
#include "link/image/program_record.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "link/transport/exchange_count.h"
#include "platform/gui/boxes_to_front.h"
#include "shell/hooks.h"
#include "shell/lab_requests.h"
#include "shell/lab_restore.h"
#include "shell/lab_spans.h"
#include "shell/lab_start.h"
#include "shell/meter.h"
#include "shell/state.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace shell {

LabLinkRecord LabLink;
// Holds the answer to the latest WriteDataToClient; NotifyLabClient reads the echo from here.
QByteArray ClientReplyBuffer;
std::unique_ptr<BridgeServer> Server;
QByteArray LabAccessToken;
std::int16_t LabAccessSlot = 0;
std::uint64_t LabWindowId = 0;

namespace {

std::uint8_t At(const QByteArray& m, int i) { return static_cast<std::uint8_t>(m[i]); }
// High byte first: the bytes 0x02 and 0x10 give 528. The caller makes sure that both bytes exist.
int Word(const QByteArray& m, int i) { return At(m, i) * 256 + At(m, i + 1); }

bool SlotConnected(std::int16_t slot) {
  // The slot is tested before it is used as an index.
  return IsDeviceSlot(slot) && DeviceTable[std::size_t(slot)].Connected == -1;
}

bool EditorOpenOn(std::int16_t slot) {
  if (!IsDeviceSlot(slot) || slot == 0) return false;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  return d.InUse != 0 && d.EditorOpen != 0;
}

void Log(std::int32_t connId, const char* what) { qWarning("bridge: client %d: %s", connId, what); }

// Bytes 0..4 of the request and the status byte.
QByteArray SixByteReply(const QByteArray& request, std::uint8_t status) {
  QByteArray reply = request.left(5);
  reply.append(static_cast<char>(status));
  return reply;
}

// Carries out a change of the lab channel: true only when the channel is free, something
// was sent and the device answered every frame of it (the lab believes nothing else). A
// change not taken is undone in the image; when frames went unanswered the device may hold
// part of it, so its spans are read back once the slot answers again.
bool LabChannelTakes(std::int16_t slot, const std::function<void()>& change) {
  if (IsLabChannelLocked(slot, LabLink.Channel) == 1) return false;
  SettleLabSpans(slot);
  const bool online = SlotConnected(slot);
  // The snapshot must come after the spans left unsure by earlier requests are settled and before
  // change() runs, because RestoreLabSpans puts the image back to exactly this state.
  const LabSpansBefore before = TakeLabSpans(slot, LabLink.Channel);
  const ExchangeCount count;
  change();
  if (count.AllAnswered() && SlotConnected(slot)) return true;
  std::vector<std::int16_t> reached = RestoreLabSpans(before);
  // With 3 frames asked and 2 answered the device may hold part of the change, so the spans are
  // marked for reading back. With nothing sent, or a slot off line from the start, undoing the
  // image is enough.
  if (online && count.Answered() < count.Asked()) {
    // The lab's own channel is always among the marked ones, and is added only if the restore did
    // not list it already.
    if (std::find(reached.begin(), reached.end(), LabLink.Channel) == reached.end())
      reached.push_back(LabLink.Channel);
    MarkLabSpansUnsure(slot, reached);
  }
  return false;
}

// The lab's window while a lab is connected for the slot; nothing otherwise (a lab that
// went is no longer connected when its restore runs).
std::optional<std::uint64_t> LabWindowOf(std::int16_t slot) {
  if (!Server || slot < 1 || slot != LabLink.Slot || !Server->IsConnected(slot)) return std::nullopt;
  return LabWindowId;
}

bool IsRead(std::uint8_t command) {
  return command == CmdIdentify || command == CmdReadStatus || command == CmdBlockRead;
}

// Request 37: the lab channel's correction as the device holds it (status 1), or zeros
// (status 0) for a channel the lab does not act on. The image holds what the device took:
// a request it did not take was undone, and spans a broken one may have reached are read
// back from the device first when it answers (else the image's bytes from before it).
QByteArray HeldCorrectionReply(std::int16_t slot, const QByteArray& request) {
  // Zero-filled, so the early return below already carries status 0 and an empty correction.
  QByteArray reply(kHeldCorrectionReply, '\0');
  std::copy_n(request.constBegin(), 5, reply.begin());
  SettleLabSpans(slot);
  const auto held = HeldLabCorrection(slot, LabLink.Channel);
  if (!held) return reply;
  reply[5] = 1;
  reply[6] = static_cast<char>(held->PeqBypass);
  reply[7] = static_cast<char>(held->FirBypass);
  const int bands = std::min<int>(kHeldBandsMax, int(held->Bands.size()));
  reply[8] = static_cast<char>(bands);
  // Each band takes five bytes, so band 2 starts at byte 19. Room for kHeldBandsMax bands is kept
  // even when fewer are held, which gives the taps a fixed start.
  for (int b = 0; b < bands; ++b)
    for (int i = 0; i < 5; ++i) reply[9 + 5 * b + i] = static_cast<char>(held->Bands[std::size_t(b)][std::size_t(i)]);
  for (int k = 0; k < 512; ++k) {
    const std::int32_t code = held->TapCodes[std::size_t(k)];
    // A tap goes out as three bytes, highest first: 0x123456 becomes 12 34 56, and -1 becomes FF
    // FF FF.
    for (int j = 0; j < 3; ++j)
      reply[9 + 5 * kHeldBandsMax + 3 * k + j] = static_cast<char>((code >> (16 - 8 * j)) & 0xFF);
  }
  return reply;
}

}  // namespace

// Decides whether a relayed frame may reach the device. It first makes sure that the bytes it will
// read exist, then lets reads pass, and allows a change only on an unlocked channel and within the
// limits of its command. The minimum of 17 bytes makes the length field at 15 and 16 readable.
bool IsRelayAllowed(std::int16_t slot, std::int16_t channel, const QByteArray& message) {
  if (message.size() < 17 || slot != LabLink.Slot || slot < 1) return false;
  const std::uint8_t command = At(message, 11);
  // Every byte the command takes must be in the message.
  const int needed = command == CmdBlockWrite      ? 17 + Word(message, 15)
                     : command == CmdSetCompressor ? 21
                     : command == CmdSetDynEq      ? 30
                                                   : 20;
  if (message.size() < needed) return false;
  // Reads come before the lock test, so a locked channel can still be read.
  if (IsRead(command)) return true;
  if (IsLabChannelLocked(slot, channel) == 1) return false;
  const bool input = channel >= 0 && channel <= 3;
  const bool output = channel >= 4 && channel <= 11;
  // The channel's number within its side: channel 6 is output 2.
  const int within = input ? channel : channel - 4;
  // An unknown count becomes 0, which refuses the commands that are checked against it.
  const int inputs = GetInputCount(slot).value_or(0);
  const int outputs = GetOutputCount(slot).value_or(0);
  switch (command) {
    case CmdBlockWrite: {
      const int address = (At(message, 12) << 16) | (At(message, 13) << 8) | At(message, 14);
      const int length = Word(message, 15);
      if (length < 1) return false;
      for (const Span& s : WritableSpans(channel))
        if (address >= s.address && address + length <= s.address + s.length) return true;
      return false;
    }
    case CmdSetBypass: {
      // Input sections are bits ch and ch + 4 of the bypass byte; outputs by output.
      const int side = At(message, 12);
      const int index = At(message, 13);
      // For input channel 2 the accepted indexes are therefore 2 and 6.
      if (input) return side == SideInput && (index == within || index == within + 4);
      return output && side == SideOutput && index == within;
    }
    case CmdSetFirBypass:
      return (input || output) && At(message, 12) == (input ? SideInput : SideOutput) &&
             At(message, 13) == within;
    case CmdSetNoiseGate:
    case CmdSetLoudness:
      // The limit here is the model's number of inputs, not the lab's own channel.
      return At(message, 12) < inputs;
    case CmdSetLimiter:
      return At(message, 12) < outputs;
    case CmdSetCompressor: {
      const int side = At(message, 12);
      const int ch = At(message, 13);
      return (side == SideInput && ch < inputs) || (side == SideOutput && ch < outputs);
    }
    default:
      return false;
  }
}

// Sends one device frame for the lab and packs the outcome into a reply of the length the lab
// asked for. RequestReplay has already checked that the message has 8 bytes and that L is at least
// 8, so the header copies stay in range. Byte 5 tells whether the slot is on line, and the data
// starts at byte 8.
QByteArray RelayLabFrame(std::int16_t slot, const QByteArray& message) {
  const int L = Word(message, 6);
  QByteArray reply(L, '\0');
  std::copy_n(message.constBegin(), 5, reply.begin());
  reply[6] = message[6];
  reply[7] = message[7];
  const int frameLength = Word(message, 3);
  const std::uint8_t command = message.size() > 11 ? At(message, 11) : 0;
  // The frame's own length field must match, and the frame must hold what its command takes.
  int n = 0;
  // The frame is what follows the first 8 bytes of the message. The usual 13 mean a message of 21
  // bytes with parameters at 12 to 19; a block write of 64 bytes has a frame of 74 and a message
  // of 82.
  int frameNeeded = 13;
  if (message.size() >= 17 && command == CmdBlockWrite) {
    n = Word(message, 15);
    frameNeeded = 10 + n;
  } else if (command == CmdSetCompressor) {
    frameNeeded = 14;
  } else if (command == CmdSetDynEq) {
    frameNeeded = 23;
  }
  // These tests also cover the fixed offsets used below: a message too short for its command
  // cannot match frameNeeded, and n cannot run past PayloadBuffer.
  const bool wellFormed = frameLength == message.size() - 8 &&
                          frameLength == frameNeeded && n <= int(PayloadBuffer.size());
  if (!wellFormed) {
    qWarning("bridge: relay frame of client %d is malformed; not sent", slot);
    // A malformed frame still reports the true link state, unlike a refused one, whose byte 5
    // stays 0.
    reply[5] = static_cast<char>(SlotConnected(slot) ? 1 : 0);
    return reply;
  }
  if (!IsRelayAllowed(slot, LabLink.Channel, message)) {
    qWarning("bridge: relay of command %d refused for client %d", command, slot);
    return reply;  // as a failed exchange: off line, no data
  }
  const bool process = command != CmdBlockWrite && command != CmdSetDynEq;
  std::array<std::uint8_t, 9> params{};
  // The compressor has nine parameters and the others eight, so the ninth entry stays 0 for those.
  for (int i = 0; process && i < (command == CmdSetCompressor ? 9 : 8); ++i) params[std::size_t(i)] = At(message, 12 + i);
  // On disk before the device can hold the block off, so that a Dravik killed meanwhile
  // still sends it back.
  if (process && !devices::ListLabProcessRelay(slot, command, params)) TellLabListNotWritten();
  std::int16_t result = 0;
  // Commands with a longer body travel in PayloadBuffer, which must be filled before
  // SendDeviceCommand; the others pass their eight parameters as arguments.
  if (command == CmdSetCompressor) {
    for (int i = 0; i < 9; ++i) PayloadBuffer[std::size_t(i)] = At(message, 12 + i);
    result = SendDeviceCommand(slot, CmdSetCompressor);
  } else if (command == CmdBlockWrite) {
    for (int i = 0; i < n; ++i) PayloadBuffer[std::size_t(i)] = At(message, 17 + i);
    result = SendDeviceCommand(slot, CmdBlockWrite, At(message, 12), At(message, 13), At(message, 14),
                               At(message, 15), At(message, 16));
  } else if (command == CmdSetDynEq) {
    for (int i = 0; i < 18; ++i) PayloadBuffer[std::size_t(i)] = At(message, 12 + i);
    result = SendDeviceCommand(slot, CmdSetDynEq);
  } else {
    result = SendDeviceCommand(slot, command, At(message, 12), At(message, 13), At(message, 14),
                               At(message, 15), At(message, 16), At(message, 17), At(message, 18),
                               At(message, 19));
  }
  LastLinkResult = result;
  if (process)
    devices::NoteLabProcessRelay(slot, command, params, result == 0 && LastExchangeReplied && SlotConnected(slot));
  reply[5] = static_cast<char>(SlotConnected(slot) ? 1 : 0);
  // Only the bytes this exchange put into ReplyBuffer go back, never an older reply's.
  if (result == 0 && LastExchangeReplied) {
    const int replied = wire::ReplyLength(command, At(message, 15), At(message, 16));
    // The smallest of three limits wins: the room in the reply, the length this command answers
    // with, and the buffer. With L = 40 at most 32 data bytes are copied.
    const int count = std::min({L - 8, replied, int(ReplyBuffer.size())});
    for (int i = 0; i < count; ++i) reply[8 + i] = static_cast<char>(ReplyBuffer[std::size_t(i)]);
  }
  return reply;
}

// Checks the header, carries out the request by its code and sends the answer. A message with a
// bad header or an unknown code gets no reply at all, while a known code with a wrong length gets
// an empty one.
void RequestReplay(std::int32_t ConnId, const QByteArray& BuffReceive) {
  if (!Server) return;
  const QByteArray& m = BuffReceive;
  if (m.size() < 3) return Log(ConnId, "message shorter than its header; dropped");
  if (At(m, 0) != ConnId || At(m, 1) != LinkMarker)
    return Log(ConnId, "message with a wrong slot or marker; dropped");
  const auto slot = static_cast<std::int16_t>(ConnId);
  const std::uint8_t code = At(m, 2);
  // The lab waits behind its own window for this answer: a box of ours must not hide.
  const gui::BoxesToFront front(LabWindowId);
  QByteArray reply;  // empty: the answer to a known code of the wrong length
  switch (code) {
    case BridgeSetPeqBypass:
    case BridgeSetFirBypass:
      if (m.size() == 6) {
        const bool taken = LabChannelTakes(slot, [&] {
          if (code == BridgeSetPeqBypass)
            SetLabPeqBypass(slot, LabLink.Channel, At(m, 5));
          else
            SetLabFirBypass(slot, LabLink.Channel, At(m, 5));
        });
        // A change that was taken is confirmed by echoing the requested value; kBridgeNotTaken in
        // its place tells the lab that nothing changed.
        reply = SixByteReply(m, taken ? At(m, 5) : kBridgeNotTaken);
      }
      break;
    case BridgeQueryOnline:
      if (m.size() == 6) reply = SixByteReply(m, SlotConnected(slot) ? 1 : 0);
      break;
    case BridgeQueryLock:
      if (m.size() == 6) reply = SixByteReply(m, IsLabChannelLocked(slot, At(m, 5)) == 1 ? 1 : 0);
      break;
    case BridgeRelayFrame:
      if (m.size() >= 8) {
        const int L = Word(m, 6);
        // L comes from the client and sizes the reply, so it is bounded before anything is
        // allocated; outside the bounds the reply stays empty.
        if (L >= 8 && L <= kMaxRelayReply) reply = RelayLabFrame(slot, m);
      }
      break;
    case BridgeLoadPeqBands:
      // The field at 3 counts the bytes after the six-byte header: 25 bytes of bands make a
      // message of 31. The size test comes first because Word reads bytes 3 and 4.
      if (m.size() >= 5 && m.size() == Word(m, 3) + 6) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m.constData()) + 6;
        const bool taken = LabChannelTakes(slot, [&] {
          ApplyLabPeqBands(slot, LabLink.Channel, std::span<const std::uint8_t>(bytes, std::size_t(m.size() - 6)));
        });
        reply = SixByteReply(m, taken ? 1 : 0);
      }
      break;
    case BridgeLoadFirTaps:
      if (m.size() >= 5 && m.size() == Word(m, 3) + 6) {
        std::array<double, 512> taps{};
        for (int k = 0; k < 512; ++k) {
          const int at = 6 + 3 * k;
          std::int32_t v = 0;
          // Taps beyond the end of the message are read as zero, so a shorter filter is padded to
          // 512.
          for (int j = 0; j < 3; ++j) v = v * 256 + (at + j < m.size() ? At(m, at + j) : 0);
          // The 24-bit value is signed and 2097152 stands for 1.0: 0x200000 gives 1.0 and 0xE00000
          // gives -1.0.
          taps[std::size_t(k)] = (v > 0x7FFFFF ? v - 0x1000000 : v) / 2097152.0;
        }
        const bool taken = LabChannelTakes(slot, [&] { ApplyLabFir(slot, LabLink.Channel, taps); });
        reply = SixByteReply(m, taken ? 1 : 0);
      }
      break;
    case BridgeReadCorrection:
      if (m.size() == 6) reply = HeldCorrectionReply(slot, m);
      break;
    case BridgeLabWindow:
      if (m.size() == kLabWindowRequest && Word(m, 3) == 8) {
        std::uint64_t id = 0;
        // The window id is sent high byte first, from byte 6 on.
        for (int i = 6; i < kLabWindowRequest; ++i) id = (id << 8) | At(m, i);
        LabWindowId = id;
      } else {
        Log(ConnId, "request of a known code with a wrong length");
      }
      // An empty reply is the normal answer to this code, hence the separate return ahead of the
      // length warning below.
      Server->SendReply(ConnId, reply);
      return;
    default:
      return Log(ConnId, "unknown bridge code; dropped");
  }
  if (reply.isEmpty()) Log(ConnId, "request of a known code with a wrong length");
  Server->SendReply(ConnId, reply);
}

// Sends a command to the client and waits for its answer in ClientReplyBuffer. It returns 0 on
// success, 1 when the client is not connected, and otherwise the positive error code.
std::int32_t WriteDataToClient(std::int32_t ConnId, const QByteArray& CmdBuf, std::int16_t /*CmdLen*/,
                               std::int16_t CmdLenRx) {
  if (ConnId < 0 || ConnId > 32 || ClientConnectedFlags[std::size_t(ConnId)] != 1) return 1;
  std::int32_t r = Server ? Server->SendCommand(ConnId, CmdBuf) : bridge::NotStarted;
  if (r <= 0) {
    ClientReplyBuffer = QByteArray(std::max<int>(0, CmdLenRx), '\0');
    r = Server->ReadReply(ConnId, ClientReplyBuffer);
    if (r <= 0) return 0;
  }
  // After a failed exchange the client counts as gone, so NotifyLabClient skips it from then on.
  ClientConnectedFlags[std::size_t(ConnId)] = 0;
  return r;
}

bool NotifyLabClient(std::int16_t slot, std::uint8_t marker, std::int16_t code, std::int16_t /*reserved*/,
                     std::uint8_t value) {
  // With no client there is nobody to tell, and that counts as success.
  if (slot < 0 || slot > 32 || ClientConnectedFlags[std::size_t(slot)] == 0) return true;
  QByteArray notice(6, '\0');
  notice[0] = static_cast<char>(slot);
  notice[1] = static_cast<char>(marker);
  notice[2] = static_cast<char>(code);
  notice[5] = static_cast<char>(value);
  if (WriteDataToClient(slot, notice, 6, 6) != 0) return false;
  return At(ClientReplyBuffer, 0) == slot && At(ClientReplyBuffer, 1) == LinkMarker &&
         At(ClientReplyBuffer, 2) == static_cast<std::uint8_t>(code);
}

// Admits a client only when a token has been set and matches, the id is the slot expected, and no
// other client is there. An empty LabAccessToken therefore admits nobody.
bool Server_Admit(std::int32_t clientId, const QByteArray& token) {
  bool someone = LabClientConnected == -1;
  for (std::size_t i = 0; i < ClientConnectedFlags.size(); ++i)
    someone = someone || (Server && Server->IsConnected(std::int32_t(i)));
  const bool ok = !LabAccessToken.isEmpty() && bridge::TokensEqual(token, LabAccessToken) &&
                  clientId == LabAccessSlot && clientId >= 1 && clientId <= 32 && !someone;
  if (!ok) qWarning("bridge: client %d refused (token, slot or a client already connected)", clientId);
  return ok;
}

void Server_ClientConnected(std::int32_t ConnId) {
  const auto slot = static_cast<std::int16_t>(ConnId);
  ClientConnectedFlags[std::size_t(ConnId)] = 1;
  // Starting again at 0 lets a new client begin its own count; an old value would make its first
  // commands look like repeats.
  ClientCmdCounters[std::size_t(ConnId)] = 0;
  LabLink = {SelectedChannel[std::size_t(ConnId)], slot};
  LabClientConnected = -1;
  ResetLabListFailure();
  LabConnectedOnce();
  if (EditorOpenOn(slot) && editor::EditorWindow.LabClientConnected) editor::EditorWindow.LabClientConnected(slot);
}

void Server_ClientDisconnected(std::int32_t ConnId) {
  const auto slot = static_cast<std::int16_t>(ConnId);
  // A lab that went during a sweep could not give its device back.
  devices::GiveBackLabProcesses(slot);
  LabClientConnected = 0;
  LabLink.Slot = 0;
  // Cleared so that a later box is not tied to the window of a lab that has gone.
  LabWindowId = 0;
  ClientConnectedFlags[std::size_t(ConnId)] = 0;
  if (EditorOpenOn(slot) && editor::EditorWindow.LabClientDisconnected)
    editor::EditorWindow.LabClientDisconnected(slot);
}

void Server_ClientCommandReceived(std::int32_t ConnId, double CmdCounter, const QByteArray& Data) {
  if (ConnId < 0 || ConnId > 32) return;
  // Only a counter above the last one is handled: after 5, another 5 or a 4 is dropped. The new
  // value is stored before the request runs, so a repeat arriving meanwhile is dropped too.
  if (CmdCounter > ClientCmdCounters[std::size_t(ConnId)]) {
    ClientCmdCounters[std::size_t(ConnId)] = CmdCounter;
    RequestReplay(ConnId, Data);
  }
}

std::int32_t StartBridgeServer(int maxClients) {
  Server = std::make_unique<BridgeServer>();
  // The handlers are set before Start, so that no client can arrive while they are missing.
  Server->Admit = Server_Admit;
  Server->ClientConnected = Server_ClientConnected;
  Server->ClientDisconnected = Server_ClientDisconnected;
  Server->ClientCommandReceived = Server_ClientCommandReceived;
  const std::int32_t port = Server->Start(maxClients);
  // Port 0 means the start failed; the server is then removed, so a null Server tells the other
  // functions that there is no bridge.
  if (port == 0) Server.reset();
  return port;
}

void StopBridgeServer() { Server.reset(); }

std::int16_t NotifyLabReload(std::int16_t slot, std::int16_t value) {
  const bool echoed = NotifyLabClient(slot, LinkMarker, BridgeReloadNotice, 0, std::uint8_t(value));
  // The handover is removed whether or not the lab echoed the notice; the result alone tells the
  // caller which it was.
  RemoveLabHandover();
  return echoed ? 0 : -1;
}

void InstallBridgeServer() {
  Hooks.StartBridgeServer = StartBridgeServer;
  editor::Calls.StartLabProgram = StartLabProgram;
  editor::Calls.LabBusy = LabBusy;
  auto& reread = devices::Hooks.AutoUpdate;
  reread.LabLink = []() -> std::optional<devices::LabChannel> {
    // Without a connected lab there is no channel to report, so the caller gets an empty optional,
    // not slot 0.
    if (LabClientConnected != -1 || LabLink.Slot == 0) return std::nullopt;
    return devices::LabChannel{LabLink.Slot, LabLink.Channel};
  };
  reread.WriteLabHandover = [](std::int16_t slot, std::int16_t ch) {
    QString why;
    if (WriteLabHandover(slot, ch, &why)) return true;
    // The user sees the path and the cause, and false tells the caller that the handover was not
    // written.
    ShowLabStartFault({"StrLabReloadNotWritten", HandoverPath, why});
    return false;
  };
  reread.NotifyLabReload = NotifyLabReload;
  WaitingWindowOf = LabWindowOf;
  if (auto* app = QCoreApplication::instance()) {
    // The lab sees the bridge go, keeps its state and ends; then nothing of ours is left.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
      StopBridgeServer();
      LetLabFinish();
    });
  }
}

void ResetBridgeState() {
  // The server goes first, so whatever its shutdown still changes in the shared state is cleared
  // by the lines after it.
  Server.reset();
  LabLink = {};
  ClientReplyBuffer.clear();
  LabAccessToken.clear();
  LabAccessSlot = 0;
  LabWindowId = 0;
  ResetLabSpans();
  ClientConnectedFlags.fill(0);
  ClientCmdCounters.fill(0);
  LabClientConnected = 0;
  devices::ResetLabProcesses();
  ResetLabListFailure();
  ResetLabStart();
}

}  // namespace shell
