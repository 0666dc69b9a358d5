#pragma once
// The bridge's framing on the TCP stream. Every frame is a 4-byte big-endian length of
// what follows, one kind byte and the kind's body:
//   Hello    client id (Int32 BE), access token bytes      client -> server, first frame
//   Welcome  (empty)                                        server -> client, hello accepted
//   Refused  (empty)                                        server -> client, then closed
//   Command  counter (UInt64 BE), message bytes             either way
//   Reply    counter of the command answered, reply bytes   either way
// A stream that breaks these rules is closed; nothing is guessed.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace bridge {

// Results of the bridge operations: 0 is success, every failure is above 1 (1 is left to
// callers for "not connected").
enum Result : std::int32_t {
  Ok = 0,
  TimedOut = 2,       // the peer did not answer within the time-out
  LinkError = 3,      // no connection, or it was closed or broken
  UnknownClient = 4,  // no client of that id is connected
  Refused = 5,        // the server refused the hello (id, token or a client already there)
  TooLong = 6,        // a message above kMaxMessage bytes
  WrongLength = 7,    // the reply's length differs from the buffer the caller sized
  NotStarted = 8,     // the server is not listening
};

enum class FrameKind : std::uint8_t {
  Hello = 1,
  Welcome = 2,
  Refused = 3,
  Command = 4,
  Reply = 5,
};

// Largest message or reply carried; the bridge's own messages are far below it.
inline constexpr int kMaxMessage = 16384;
// Largest access token a hello may carry.
inline constexpr int kMaxToken = 64;

struct Frame {
  FrameKind kind = FrameKind::Command;
  std::int32_t clientId = 0;  // Hello
  std::uint64_t counter = 0;  // Command, Reply
  QByteArray data;            // Hello: the token; Command, Reply: the message
};

QByteArray EncodeHello(std::int32_t clientId, const QByteArray& token);
QByteArray EncodeEmpty(FrameKind kind);  // Welcome, Refused
QByteArray EncodeCommand(std::uint64_t counter, const QByteArray& message);
QByteArray EncodeReply(std::uint64_t counter, const QByteArray& reply);

// Cuts frames out of the received bytes. After a malformed frame (unknown kind, a length
// out of range or too short for its kind) it stays broken and the connection is closed.
class FrameReader {
 public:
  void Append(const QByteArray& bytes);
  // The next whole frame, or nothing while it has not fully arrived (or when broken).
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }
  // Bytes held that no Next() has returned yet (part of a frame, or whole frames).
  bool Pending() const { return !buffer_.isEmpty(); }
  void Clear();

 private:
  QByteArray buffer_;
  bool broken_ = false;
};

// 32 hexadecimal characters from the system's random source: the per-launch access token.
QByteArray NewAccessToken();

// Compares two tokens in a time that does not depend on where they differ.
bool TokensEqual(const QByteArray& a, const QByteArray& b);

}  // namespace bridge
