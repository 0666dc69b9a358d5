/*
 * Carries a firmware image from a checked file into a device by strict question and answer. Load
 * first reads and verifies the whole file, so a bad one never causes a connection. It then opens
 * one Session and runs hello, erase, the chunks and commit in that order, each waiting for its
 * reply before the next frame goes out. The socket calls block, so Load holds its thread until the
 * end. Exchange judges the shape of a reply, while Load judges its status and contents and ends at
 * the first failure.
 */
#include "platform/fwloader/fw_loader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/fileio/file_io.h"

#include "platform/netlink/device_link_tcp.h"

namespace fwloader {

namespace {

constexpr std::array<std::uint8_t, 4> kMark{'S', 'F', 'U', 0x1A};
constexpr std::uint8_t kMarker = 0x99;
constexpr std::uint8_t kEnd = 0xF7;
constexpr int kReplySize = 13;
constexpr int kCommandWaitMs = 3000;
constexpr int kLongWaitMs = 10000;  // erase and commit work on the whole flash

// The casts come before the shifts because a promoted byte is a signed int, which a value of 0x80
// or more shifted by 24 would overflow. Bytes 00 01 02 03 give 0x00010203.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

// One load: the connection and the frames on it.
class Session {
 public:
  Session(std::uint8_t start, double scale) : start_(start), scale_(scale) {}

  bool Connect(const QString& host) {
    QHostAddress a;
    // Only a literal IPv4 address passes; a host name or an IPv6 address is refused here without
    // any lookup, and Load reports it as CantConnect.
    if (!a.setAddress(host) || a.protocol() != QAbstractSocket::IPv4Protocol) return false;
    socket_.connectToHost(a, netlink::DevicePort());
    return socket_.waitForConnected(Wait(kCommandWaitMs));
  }

  // Sends the frame and waits for its reply; the error code, or 0 with the reply in `r`.
  int Exchange(std::uint8_t command, const std::array<std::uint8_t, 8>& args,
               std::array<std::uint8_t, kReplySize>& r, int waitMs, const QByteArray& data = {}) {
    std::vector<std::uint8_t> f{start_, kMarker, 0, command};
    f.insert(f.end(), args.begin(), args.end());
    if (command == BootChunk) {
      // Keeps the four leading bytes, three of chunk number and two of length. With the data and
      // the end byte the frame has n + 10 bytes.
      f.resize(9);  // address and length only, then the data
      f.insert(f.end(), data.begin(), data.end());
    }
    f.push_back(kEnd);
    socket_.write(reinterpret_cast<const char*>(f.data()), qint64(f.size()));
    // write() may only buffer the frame, so it is pushed out completely before the wait for the
    // reply starts.
    while (socket_.bytesToWrite() > 0)
      if (!socket_.waitForBytesWritten(Wait(waitMs))) return Lost() ? CantConnect : Timeout;
    QByteArray got;
    // One time budget covers the whole reply, however many pieces it arrives in; it starts once
    // the frame has been sent.
    const int ms = Wait(waitMs);
    QElapsedTimer timer;
    timer.start();
    while (got.size() < kReplySize) {
      // Asks only for the bytes still missing, so `got` never grows past one reply.
      got += socket_.read(kReplySize - got.size());
      if (got.size() >= kReplySize) break;
      const int left = ms - int(timer.elapsed());
      if (left <= 0) return Timeout;
      if (!socket_.waitForReadyRead(left)) {
        // A wait can fail while bytes are already buffered, for instance when the device answers
        // and closes at once; they are read before the connection is judged.
        if (socket_.bytesAvailable() > 0) continue;
        return Lost() ? CantConnect : Timeout;
      }
    }
    std::copy_n(reinterpret_cast<const std::uint8_t*>(got.constData()), kReplySize, r.begin());
    // Byte 2 is not compared, and the status in byte 4 is left to the caller: a return of 0 means
    // a well-formed reply, not an accepted command.
    if (r[0] != start_ || r[1] != kMarker || r[3] != command || r[12] != kEnd) return ChecksumError;
    return 0;
  }

 private:
  // At least 1 ms, so that a tiny scale cannot turn a wait into none: 3000 at 0.0001 truncates to
  // 0 and becomes 1.
  int Wait(int ms) const { return std::max(1, int(ms * scale_)); }
  bool Lost() const {
    return socket_.state() != QAbstractSocket::ConnectedState ||
           socket_.error() == QAbstractSocket::RemoteHostClosedError;
  }

  std::uint8_t start_;
  double scale_;
  // Goes with the Session on Load's stack, so every return from Load also ends the connection.
  QTcpSocket socket_;
};

// The status of a refused hello, erase or chunk as a failure code.
int RefusalCode(std::uint8_t status, int otherwise) {
  switch (status) {
    case BootProtected: return FlashProtected;
    case BootEraseFailed: return EraseFailed;
    case BootWriteFailed: return WriteFailed;
    case BootCheckFailed: return ChecksumError;
    case BootWrongModel: return WrongFile;
    case BootUnavailable: return NotAvailable;
    // An unlisted status takes the code of the step that met it: 9 in reply to an erase becomes
    // EraseFailed.
    default: return otherwise;
  }
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
  // Built on the first call and kept; each entry is the effect of one byte value, which saves
  // eight bit steps per data byte.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::optional<FirmwareImage> ParseFirmwareFile(const QByteArray& file) {
  // Must come first: the checks below read header bytes up to offset 15.
  if (file.size() < kHeaderSize) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData());
  if (!std::equal(kMark.begin(), kMark.end(), p) || p[4] != 1 || p[5] > 14) return std::nullopt;
  const std::uint32_t length = Be32(p + 8);
  // The sizes must match exactly, so both a cut-off file and one with trailing bytes are refused.
  // This also keeps the CRC below within the buffer.
  if (length == 0 || length > kMaxImage || qint64(file.size()) != kHeaderSize + qint64(length)) return std::nullopt;
  if (Crc32(p + kHeaderSize, length) != Be32(p + 12)) return std::nullopt;
  FirmwareImage fw;
  fw.model = p[5], fw.major = p[6], fw.minor = p[7];
  fw.image = file.mid(kHeaderSize);
  return fw;
}

std::optional<FirmwareImage> ReadFirmwareFile(const QString& path) {
  // A firmware file is small: a bigger one is not ours, and is not read whole.
  const fileio::ReadResult file = fileio::ReadWholeFile(path, qint64(kMaxImage) + kHeaderSize);
  if (!file.Ok()) return std::nullopt;
  return ParseFirmwareFile(QByteArray(reinterpret_cast<const char*>(file.Bytes.data()), qsizetype(file.Bytes.size())));
}

// The inverse of ParseFirmwareFile, without its checks: the caller supplies a model of at most 14
// and an image of 1 to kMaxImage bytes, or the result will not parse.
QByteArray BuildFirmwareFile(const FirmwareImage& fw) {
  QByteArray f(kHeaderSize, 0);
  auto* p = reinterpret_cast<std::uint8_t*>(f.data());
  std::copy(kMark.begin(), kMark.end(), p);
  p[4] = 1, p[5] = fw.model, p[6] = fw.major, p[7] = fw.minor;
  const auto* img = reinterpret_cast<const std::uint8_t*>(fw.image.constData());
  PutBe32(p + 8, std::uint32_t(fw.image.size()));
  PutBe32(p + 12, Crc32(img, std::size_t(fw.image.size())));
  return f + fw.image;
}

int FirmwareLoader::Load(const QString& path, const QString& host) {
  auto report = [this](int code, const QString& status, int progress) {
    if (FwLoadProgress) FwLoadProgress(code, status, progress);
  };
  // Every failure leaves through here, which gives exactly one failure report, with progress back
  // at 0.
  auto fail = [&](int code, const QString& status) {
    report(code, status, 0);
    return code;
  };

  report(Progress, QStringLiteral("Reading file"), 0);
  const std::optional<FirmwareImage> fw = ReadFirmwareFile(path);
  if (!fw) return fail(WrongFile, QStringLiteral("Wrong file"));
  const auto length = std::uint32_t(fw->image.size());

  report(Progress, QStringLiteral("Connecting"), 0);
  Session s(start_, TimeScale);
  if (!s.Connect(host)) return fail(CantConnect, QStringLiteral("No connection"));

  std::array<std::uint8_t, kReplySize> r{};
  std::array<std::uint8_t, 8> args{fw->model, fw->major, fw->minor};
  PutBe32(args.data() + 3, length);
  if (int e = s.Exchange(BootHello, args, r, kCommandWaitMs)) return fail(e, QStringLiteral("No boot loader"));
  if (r[4] != BootOk) return fail(RefusalCode(r[4], NotAvailable), QStringLiteral("Refused"));
  if (r[5] != fw->model) return fail(WrongFile, QStringLiteral("Wrong model"));
  // The device's limit is held to 1..1024: 0x02 0x00 gives 512, 4096 becomes 1024, and 0 becomes
  // 1, without which the loop below would not advance. Even at 1 byte a chunk, the largest image
  // has 2^24 chunks, whose numbers just fit three bytes.
  const int chunk = std::clamp(r[8] << 8 | r[9], 1, kChunkSize);

  report(Progress, QStringLiteral("Erasing"), 0);
  // Clears what the hello left in the bytes that the length does not overwrite.
  args = {};
  PutBe32(args.data(), length);
  if (int e = s.Exchange(BootErase, args, r, kLongWaitMs)) return fail(e, QStringLiteral("Erase"));
  if (r[4] != BootOk) return fail(RefusalCode(r[4], EraseFailed), QStringLiteral("Erase"));

  int shown = -1;
  const auto* img = reinterpret_cast<const std::uint8_t*>(fw->image.constData());
  for (std::uint32_t at = 0, k = 0; at < length; at += std::uint32_t(chunk), ++k) {
    // The last chunk may be shorter: 2500 bytes in chunks of 1024 go as 1024, 1024 and 452.
    const int n = int(std::min<std::uint32_t>(std::uint32_t(chunk), length - at));
    args = {std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k), std::uint8_t(n >> 8), std::uint8_t(n)};
    if (int e = s.Exchange(BootChunk, args, r, kCommandWaitMs, fw->image.mid(int(at), n)))
      return fail(e, QStringLiteral("Writing"));
    if (r[4] != BootOk) return fail(RefusalCode(r[4], WriteFailed), QStringLiteral("Writing"));
    unsigned sum = 0;
    for (int i = 0; i < n; ++i) sum += img[at + std::uint32_t(i)];
    // The echoed number ties the reply to this chunk, and the sum shows what the device took. Only
    // the low 16 bits count: 1024 bytes of 0xFF add up to 261120, compared as 64512.
    if ((std::uint32_t(r[5]) << 16 | r[6] << 8 | r[7]) != k || (r[8] << 8 | r[9]) != int(sum & 0xFFFF))
      return fail(ChecksumError, QStringLiteral("Writing"));
    const int percent = int((std::uint64_t(at) + std::uint64_t(n)) * 100 / length);
    // Reports only when the whole percentage changes, so thousands of chunks give at most 101
    // reports.
    if (percent != shown) report(Progress, QStringLiteral("Writing"), shown = percent);
  }

  report(Progress, QStringLiteral("Checking"), 100);
  args = {};
  PutBe32(args.data(), Crc32(img, length));
  PutBe32(args.data() + 4, length);
  if (int e = s.Exchange(BootCommit, args, r, kLongWaitMs)) return fail(e, QStringLiteral("Checking"));
  if (r[4] != BootOk) return fail(RefusalCode(r[4], ChecksumError), QStringLiteral("Checking"));
  report(Progress, QStringLiteral("Done"), 100);
  return 0;
}

}  // namespace fwloader
