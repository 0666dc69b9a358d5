/*
 * Takes over Dravik's hand-over in two stages: ParseLabHandover decodes and checks the whole file
 * into a separate HandoverValues, and ReadLabHandover moves that into the lab's globals only once
 * nothing can be refused any more. A non-empty LabAccessToken tells a reload from the first
 * hand-over. The reason for a refusal travels back as text and stays in LastError until the next
 * outcome. The command-line and folder checks at the end stand apart and touch no lab state.
 */
#include "lab/shell/handover.h"

#include <QDir>
#include <QFile>

#include "platform/fileio/file_io.h"

#include "lab/shell/state.h"
#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"
#include "platform/filetransform/record_image.h"
#include "ui/language/state.h"

namespace lab {

namespace {

QString LastError;

bool IsHexToken(const QByteArray& t) {
  if (t.size() != kAccessTokenLength) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Dravik's model types 10..14 are the lab's 37..41 (same channel counts, group B).
std::int16_t LabModelType(std::int16_t dravikType) {
  return dravikType >= 10 && dravikType <= 14 ? std::int16_t(dravikType + 27) : dravikType;
}

HandoverRead Refuse(const char* why) { return {nullptr, QString::fromLatin1(why)}; }

// A plain decimal number (digits, a leading "-" allowed) within [lo, hi]: an empty text,
// or what is wrong with it.
QString CheckNumber(const char* what, const QString& text, qint64 lo, qint64 hi, qint64& out) {
  // Only one leading minus is stripped, so "-" alone, "+5" and " 5" all count as not a number. The
  // output is written only when the text passes.
  const QStringView digits = text.startsWith(QLatin1Char('-')) ? QStringView(text).mid(1) : QStringView(text);
  bool plain = !digits.isEmpty();
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) plain = false;
  if (!plain) return QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(what), text);
  bool ok = false;
  const qint64 v = text.toLongLong(&ok);  // too many digits: not ok
  if (!ok || v < lo || v > hi)
    return QStringLiteral("the %1 %2 is out of range (%3 to %4)")
        .arg(QLatin1String(what), text, QString::number(lo), QString::number(hi));
  out = v;
  return {};
}

}  // namespace

// Copies 192 bytes without checking the length; the caller must have checked the block's size
// first, as ParseLabHandover does. The same holds for UnpackLabProgram.
void UnpackLabHeader(std::span<const std::uint8_t> block, std::array<std::uint8_t, kLabHeaderSize>& header) {
  std::copy_n(block.begin(), kLabHeaderSize, header.begin());
}

void UnpackLabProgram(std::span<const std::uint8_t> block, ProgramRecord& program) {
  image::UnpackProgramBytes(block.subspan(kLabHeaderSize).first<image::kProgramImageSize>(), program);
}

HandoverRead ParseLabHandover(const QByteArray& file) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                            std::size_t(file.size()));
  // The reader moves forward through the file, so the order of the reads below is the file's
  // layout. The window handle is read only to get past it.
  filetransform::RecordReader in(bytes);
  auto read = std::make_unique<HandoverValues>();
  HandoverValues& v = *read;
  std::int32_t windowHandle = 0;
  if (!in.Int16(v.slot)) return Refuse("the file ends early");
  if (v.slot < 1 || v.slot > 32) return Refuse("the device slot is not 1..32");
  if (!in.Int16(v.channel)) return Refuse("the file ends early");
  if (v.channel < 0 || v.channel > 11) return Refuse("the channel is not 0..11");
  if (!in.Byte(v.marker) || !in.Int32(v.port) || !in.Int32(windowHandle)) return Refuse("the file ends early");
  if (v.marker != kHandoverMarker) return Refuse("the link marker is not 0x99");
  if (v.port < 1 || v.port > 65535) return Refuse("the bridge port is not 1..65535");

  if (!ReadDeviceRecord(in, v.device)) return Refuse("the device record is cut");
  v.device.ModelType = LabModelType(v.device.ModelType);

  const auto block = filetransform::ReadPackedBlock(in, filetransform::BlockWords::Int16PackedPlain);
  if (!block) return Refuse("the device block is cut or does not unpack");
  // This has to come before the two unpack calls, which take bytes 0..2111 for granted.
  if (block->Plain.size() < std::size_t(kMinPlainBlock) || block->Plain.size() > std::size_t(kMaxPlainBlock))
    return Refuse("the device block has the wrong size");
  UnpackLabHeader(block->Plain, v.header);
  UnpackLabProgram(block->Plain, v.program);

  if (!ReadFirRecord(in, v.fir)) return Refuse("the FIR record is cut");
  if (!in.Int16(v.languageIndex)) return Refuse("the file ends early");
  // The launch's access token, as a text of 32 hex characters, ends the file.
  QString token;
  // The token must be present and must be the very last thing: bytes left over after it refuse the
  // file just as a missing token does.
  if (in.Remaining() == 0 || !in.Text(token) || in.Remaining() != 0) return Refuse("no access token");
  v.token = token.toLatin1();
  if (!IsHexToken(v.token)) return Refuse("no access token");
  return {std::move(read), QString()};
}

QString HandoverPath() { return UserFolder + QStringLiteral("/Bin/bin.ini"); }

bool ReadLabHandover() {
  const fileio::ReadResult f = fileio::ReadWholeFile(HandoverPath(), kMaxHandoverFile);
  if (f.Status == fileio::ReadStatus::NotFound) {
    LastError = QStringLiteral("no hand-over file");
    return false;
  }
  // Anything but a regular file in its place (a folder, a pipe) is not read, and is not
  // removed either.
  const bool opened = f.Ok() || f.Status == fileio::ReadStatus::Empty || f.Status == fileio::ReadStatus::TooLarge;
  QByteArray bytes;
  if (f.Ok()) bytes = QByteArray(reinterpret_cast<const char*>(f.Bytes.data()), qsizetype(f.Bytes.size()));
  // Read or refused, the file has served: it holds the device's data and the token.
  if (opened) QFile::remove(HandoverPath());
  if (!opened) {
    LastError = QStringLiteral("the hand-over file cannot be read");
    return false;
  }
  // The file is already gone at this point, so after a refusal a new attempt needs Dravik to write
  // it again.
  HandoverRead r = ParseLabHandover(bytes);
  if (!r.values) {
    LastError = r.error;
    return false;
  }
  HandoverValues& v = *r.values;
  // The token is stored only by an accepted hand-over, so a non-empty one means the lab already
  // runs on an earlier launch's values.
  const bool reload = !LabAccessToken.isEmpty();
  if (reload && (v.slot != LabDeviceIndex || v.token != LabAccessToken)) {
    LastError = QStringLiteral("the hand-over belongs to another launch");
    return false;
  }
  // No check follows from here on, which is what makes the takeover all or nothing.
  HandoverMarker = v.marker;
  LabDeviceIndex = LabSlot = v.slot;
  LabBridgePort = v.port;
  LabChannel = v.channel;
  LabDevice = std::move(v.device);
  LabDeviceHeader = v.header;
  LabProgram = v.program;
  LabDeviceFir = std::move(v.fir);
  LabAccessToken = v.token;
  // The lab never changes its language while it runs.
  if (!reload) LanguageIndex = v.languageIndex;
  LastError.clear();
  return true;
}

QString LastHandoverError() { return LastError; }

QString CheckLabCommandLine(const QStringList& arguments, std::int16_t& slot, std::int32_t& port) {
  if (arguments.size() != 2)
    return QStringLiteral("expected two arguments, the slot and the port; got %1").arg(arguments.size());
  qint64 s = 0, p = 0;
  // These limits are only what the types can hold; the hand-over file has the narrower ones, slot
  // 1..32 and port 1..65535. Both outputs stay untouched unless both arguments pass.
  QString why = CheckNumber("slot", arguments[0], 0, 32767, s);
  if (why.isEmpty()) why = CheckNumber("port", arguments[1], 0, 2147483647, p);
  if (!why.isEmpty()) return why;
  slot = std::int16_t(s);
  port = std::int32_t(p);
  return {};
}

std::optional<QString> InstallFolderOf(const QString& programFolder) {
  // Cleaning drops a trailing slash, so "/opt/lab/Bin/" gives "/opt/lab". The comparison is
  // case-sensitive, and "/Bin" leaves an empty root, which becomes "/".
  QString folder = QDir::cleanPath(programFolder);
  const int cut = folder.lastIndexOf(QLatin1Char('/'));
  if (cut < 0 || folder.mid(cut + 1) != QLatin1String("Bin")) return std::nullopt;
  QString root = folder.left(cut);
  if (root.isEmpty()) root = QStringLiteral("/");
  return root;
}

}  // namespace lab
