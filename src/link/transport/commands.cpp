/*
 * Turns a command and its arguments into the bytes to send, and tells the transport how long a
 * reply to expect and how long to wait for it. FrameLength and BuildDeviceFrame each switch on the
 * command, so a command with a new payload shape needs a case in both. The device frame is built
 * first; on RS-485, BuildBusFrame then puts its prefix in front.
 */
#include "link/transport/commands.h"

namespace wire {

int FrameLength(std::uint8_t command, std::uint8_t b7, std::uint8_t b8) {
  switch (command) {
    case CmdSetCompressor: return 14;
    case CmdSetDynEq: return 23;
    // The ten bytes around the data are F0, the marker, id, command, b4..b8 and F7: b7 = 1, b8 =
    // 44 give N = 300 and a frame of 310.
    case CmdBlockWrite: return BlockLength(b7, b8) + 10;
    default: return 13;
  }
}

int ReplyLength(std::uint8_t command, std::uint8_t b7, std::uint8_t b8) {
  switch (command) {
    case CmdIdentify: return 30;
    case CmdRelease: return 13;
    case CmdBlockRead: return BlockLength(b7, b8) + 5;
    case CmdReadLanParams: return 17;
    case CmdReadStatus: return 69;
    case CmdReadRta: return 67;
    case CmdReadDynEq: return 29;
    default: return 5;
  }
}

int ReplyTimeoutMs(std::uint8_t command) {
  switch (command) {
    case CmdIdentify: return 300;
    case CmdRelease: return 6000;
    case CmdApplyBlock:
    case CmdBlockWrite:
    case CmdRecallProgram:
    case CmdApplyProgram:
    case CmdStoreProgram:
    case CmdRecallFactory:
    case CmdBlockRead: return 10000;
    case CmdReadLanParams:
    case CmdSelectApp:
    case CmdReadStatus:
    case CmdReadRta:
    case CmdReadDynEq: return 5000;
    default: return 3000;
  }
}

std::vector<std::uint8_t> BuildDeviceFrame(std::uint8_t id, std::uint8_t command,
                                           const std::uint8_t (&args)[8],
                                           const std::uint8_t* payload) {
  const int length = FrameLength(command, args[3], args[4]);
  std::vector<std::uint8_t> f;
  f.reserve(static_cast<std::size_t>(length));
  f.push_back(kFrameStart);
  f.push_back(LinkMarker);
  f.push_back(id);
  f.push_back(command);
  switch (command) {
    case CmdSetCompressor: f.insert(f.end(), payload, payload + 9); break;
    case CmdSetDynEq: f.insert(f.end(), payload, payload + 18); break;
    case CmdBlockWrite:
      f.insert(f.end(), args, args + 5);
      // N is not checked here; SendDeviceCommand refuses more than kMaxWriteData before it builds
      // the frame.
      f.insert(f.end(), payload, payload + BlockLength(args[3], args[4]));
      break;
    default: f.insert(f.end(), args, args + 8); break;
  }
  f.push_back(kFrameEnd);
  return f;
}

std::vector<std::uint8_t> BuildBusFrame(std::int16_t busId, const std::vector<std::uint8_t>& frame) {
  const int length = static_cast<int>(frame.size());
  std::vector<std::uint8_t> f;
  f.reserve(frame.size() + 2);
  // The length's top two bits share a byte with the bus id: id 5 and 310 bytes give 5 * 4 + 1 =
  // 21, then 54.
  f.push_back(static_cast<std::uint8_t>((busId * 4 + ((length >> 8) & 3)) & 0xFF));
  f.push_back(static_cast<std::uint8_t>(length & 0xFF));
  f.insert(f.end(), frame.begin(), frame.end());
  return f;
}

QString UniqueIdText(const std::uint8_t* six) {
  static const char kHex[] = "0123456789ABCDEF";
  QString s;
  s.reserve(12);
  for (int i = 0; i < 6; ++i) {
    s += QLatin1Char(kHex[six[i] >> 4]);
    s += QLatin1Char(kHex[six[i] & 15]);
  }
  return s;
}

}  // namespace wire
