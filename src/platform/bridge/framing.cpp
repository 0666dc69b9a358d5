/*
 * Turns frames into bytes and back, and makes and compares the access token. Each Encode function
 * has Wrap put the length and kind before the body. On the receiving side FrameReader gathers
 * bytes in whatever pieces they come, and Next checks the header before cutting one frame off the
 * front.
 */
#include "platform/bridge/framing.h"

#include <QRandomGenerator>

namespace bridge {
namespace {

void PutU32(QByteArray& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((v >> shift) & 0xFF));
}

void PutU64(QByteArray& out, std::uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out.append(static_cast<char>((v >> shift) & 0xFF));
}

std::uint64_t GetBE(const QByteArray& in, int at, int width) {
  std::uint64_t v = 0;
  // The cast stops a signed char holding 0xFF from filling the higher bits with ones.
  for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(in[at + i]);
  return v;
}

QByteArray Wrap(FrameKind kind, const QByteArray& body) {
  QByteArray out;
  out.reserve(5 + body.size());
  // The kind byte counts towards the length: a body of 2 bytes gives length 3 and 7 bytes in all.
  PutU32(out, static_cast<std::uint32_t>(body.size() + 1));
  out.append(static_cast<char>(kind));
  out.append(body);
  return out;
}

QByteArray CounterBody(std::uint64_t counter, const QByteArray& message) {
  QByteArray body;
  body.reserve(8 + message.size());
  PutU64(body, counter);
  body.append(message);
  return body;
}

}  // namespace

QByteArray EncodeHello(std::int32_t clientId, const QByteArray& token) {
  QByteArray body;
  PutU32(body, static_cast<std::uint32_t>(clientId));
  // A longer token would make the receiver take the whole frame as malformed.
  body.append(token.left(kMaxToken));
  return Wrap(FrameKind::Hello, body);
}

QByteArray EncodeEmpty(FrameKind kind) { return Wrap(kind, {}); }

QByteArray EncodeCommand(std::uint64_t counter, const QByteArray& message) {
  return Wrap(FrameKind::Command, CounterBody(counter, message));
}

QByteArray EncodeReply(std::uint64_t counter, const QByteArray& reply) {
  return Wrap(FrameKind::Reply, CounterBody(counter, reply));
}

void FrameReader::Append(const QByteArray& bytes) {
  if (!broken_) buffer_.append(bytes);
}

void FrameReader::Clear() {
  buffer_.clear();
  broken_ = false;
}

std::optional<Frame> FrameReader::Next() {
  if (broken_ || buffer_.size() < 5) return std::nullopt;
  const std::uint64_t length = GetBE(buffer_, 0, 4);
  const auto kind = static_cast<FrameKind>(static_cast<std::uint8_t>(buffer_[4]));
  std::uint64_t minBody = 0;
  std::uint64_t maxBody = 0;
  switch (kind) {
    case FrameKind::Hello: minBody = 4; maxBody = 4 + kMaxToken; break;
    case FrameKind::Welcome:
    case FrameKind::Refused: minBody = 0; maxBody = 0; break;
    case FrameKind::Command:
    case FrameKind::Reply: minBody = 8; maxBody = 8 + kMaxMessage; break;
    default:
      broken_ = true;
      buffer_.clear();
      return std::nullopt;
  }
  // A Command runs from 9 to 16393 (kind 1, counter 8, message up to 16384). Refusing a bad length
  // before the body arrives keeps the buffer from growing towards it.
  if (length < 1 + minBody || length > 1 + maxBody) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(buffer_.size()) < 4 + length) return std::nullopt;
  const int bodySize = static_cast<int>(length - 1);
  Frame frame;
  frame.kind = kind;
  if (kind == FrameKind::Hello) {
    frame.clientId = static_cast<std::int32_t>(static_cast<std::uint32_t>(GetBE(buffer_, 5, 4)));
    // The token starts after length 4, kind 1 and id 4; a length of 37 leaves 32 bytes for it.
    frame.data = buffer_.mid(9, bodySize - 4);
  } else if (kind == FrameKind::Command || kind == FrameKind::Reply) {
    frame.counter = GetBE(buffer_, 5, 8);
    frame.data = buffer_.mid(13, bodySize - 8);
  }
  // Frames behind this one stay for the next call.
  buffer_.remove(0, static_cast<qsizetype>(4 + length));
  return frame;
}

QByteArray NewAccessToken() {
  static const char kHex[] = "0123456789ABCDEF";
  QByteArray token;
  token.reserve(32);
  auto* random = QRandomGenerator::system();
  for (int i = 0; i < 4; ++i) {
    quint32 word = random->generate();
    for (int j = 0; j < 8; ++j) {
      // Each word gives 8 digits, lowest first: 0x1234ABCD adds DCBA4321.
      token.append(kHex[word & 0xF]);
      word >>= 4;
    }
  }
  return token;
}

bool TokensEqual(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  // Gathers the differences of all bytes, so the loop does not stop at the first one.
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace bridge
