#pragma once
// A lab-side test peer: reads the hand-over file as the lab does, and builds and exchanges
// bridge messages from a thread of its own while the test's thread serves the bridge.

#include "link/image/device_record.h"
#include "link/image/file_images.h"
#include "link/image/fir_record.h"
#include "platform/bridge/bridge_client.h"
#include "platform/filetransform/packed_block.h"
#include "platform/filetransform/record_image.h"
#include "platform/bridge/peer_thread.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace lab_peer {

struct Handover {
  std::int16_t slot = 0, channel = 0;
  std::uint8_t marker = 0;
  std::int32_t port = 0, window = 0;
  DeviceRecord device;
  std::int32_t plainWord = 0;
  std::vector<std::uint8_t> block;
  FirRecord fir;
  std::int16_t language = 0;
  QByteArray token;
  bool trailing = false;  // bytes after the token
};

inline std::optional<Handover> ReadHandover(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray raw = f.readAll();
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.constData()),
                                      std::size_t(raw.size()));
  filetransform::RecordReader in(bytes);
  Handover h;
  in.Int16(h.slot);
  in.Int16(h.channel);
  in.Byte(h.marker);
  in.Int32(h.port);
  in.Int32(h.window);
  if (!ReadDeviceRecord(in, h.device)) return std::nullopt;
  auto block = filetransform::ReadPackedBlock(in, filetransform::BlockWords::Int16PackedPlain);
  if (!block) return std::nullopt;
  h.block = block->Plain;
  h.plainWord = block->PlainWord;
  if (!ReadFirRecord(in, h.fir)) return std::nullopt;
  in.Int16(h.language);
  QString token;
  in.Text(token);
  if (!in.Ok()) return std::nullopt;
  h.token = token.toLatin1();
  std::uint8_t extra = 0;
  h.trailing = in.Byte(extra);
  return h;
}

// Device reply length of a relayed command (the lab's table).
inline int DeviceReplyLength(std::uint8_t command, std::uint8_t b7, std::uint8_t b8) {
  switch (command) {
    case 0: return 30;
    case 15: case 64: return 13;
    case 20: return b7 * 256 + b8 + 5;
    case 22: return 17;
    case 27: return 69;
    case 38: return 67;
    case 40: return 29;
    default: return 5;
  }
}

// A relay request as the lab builds it: the 8-byte header and the device frame.
inline QByteArray Relay(std::uint8_t slot, std::uint8_t command, std::array<std::uint8_t, 8> b,
                        const QByteArray& payload = {}) {
  QByteArray frame;
  frame.append(char(0xF0)).append(char(0x99)).append(char(0)).append(char(command));
  if (command == 10) {
    frame.append(payload.left(9).leftJustified(9, '\0'));
  } else if (command == 21) {
    for (int i = 0; i < 5; ++i) frame.append(char(b[std::size_t(i)]));
    frame.append(payload);
  } else {
    for (std::uint8_t v : b) frame.append(char(v));
  }
  frame.append(char(0xF7));
  const int expected = DeviceReplyLength(command, b[3], b[4]) + 8;
  QByteArray m;
  m.append(char(slot)).append(char(0x99)).append(char(13));
  m.append(char(frame.size() >> 8)).append(char(frame.size() & 0xFF)).append(char(0));
  m.append(char(expected >> 8)).append(char(expected & 0xFF));
  return m + frame;
}

// A request: slot, marker, code, payload length, parameter, payload.
inline QByteArray Request(std::uint8_t slot, std::uint8_t code, std::uint8_t param,
                          const QByteArray& payload = {}) {
  QByteArray m;
  m.append(char(slot)).append(char(0x99)).append(char(code));
  m.append(char(payload.size() >> 8)).append(char(payload.size() & 0xFF)).append(char(param));
  return m + payload;
}

// Sends one message and waits for a reply of `expected` bytes; the bridge result.
inline std::int32_t Exchange(BridgeClient& c, const QByteArray& message, int expected, QByteArray* reply) {
  QByteArray buf(expected, '\0');
  std::int32_t r = c.Send(message);
  if (r == 0) r = c.Receive(buf);
  if (reply) *reply = (r == 0 || r == bridge::WrongLength) ? c.LastReply() : QByteArray();
  return r;
}

using bridge_testing::RunPeer;
using bridge_testing::SpinUntil;

}  // namespace lab_peer
