#pragma once
// The hand-over from Dravik: the file Bin/bin.ini that it writes before it starts the lab
// and again before each reload notice, and the start's command line and folder checks.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "lab/shell/host_state.h"

namespace lab {

inline constexpr std::uint8_t kHandoverMarker = 0x99;
inline constexpr int kAccessTokenLength = 32;
// The plain block holds the header (0..191) and the program image (192..2111).
inline constexpr int kMinPlainBlock = 2112;
inline constexpr int kMaxPlainBlock = 4096;
// A hand-over is about 30 KB; anything far larger is not one.
inline constexpr qint64 kMaxHandoverFile = 1 << 20;

// Everything the file hands over, read and checked, not yet taken.
struct HandoverValues {
  std::int16_t slot = 0;
  std::int16_t channel = 0;
  std::uint8_t marker = 0;
  std::int32_t port = 0;
  DeviceRecord device;
  std::array<std::uint8_t, kLabHeaderSize> header{};
  ProgramRecord program;
  FirRecord fir;
  std::int16_t languageIndex = 0;
  QByteArray token;
};

// The values (a FIR record among them: held on the heap), or why the file was refused.
struct HandoverRead {
  std::unique_ptr<HandoverValues> values;
  QString error;
};

// The two parts of the plain block: bytes 0..191 as they are, and the program image
// (bytes 192..2111) into the record by the program's byte-to-field mapping.
void UnpackLabHeader(std::span<const std::uint8_t> block, std::array<std::uint8_t, kLabHeaderSize>& header);
void UnpackLabProgram(std::span<const std::uint8_t> block, ProgramRecord& program);

// Checks and decodes the bytes of a hand-over file; touches no global.
HandoverRead ParseLabHandover(const QByteArray& file);

// UserFolder + "/Bin/bin.ini", which Dravik writes.
QString HandoverPath();

// Reads, checks and deletes the hand-over file (accepted or refused) and, when it is good,
// takes every value at once. A reload must come from the same launch: same slot, same
// token. False leaves every lab value as it was; LastHandoverError() says why.
bool ReadLabHandover();
QString LastHandoverError();

// The two arguments "<slot> <port>", each a plain decimal number of its width: an empty
// text, or what is wrong (the count, a token that is not a number, one out of range).
QString CheckLabCommandLine(const QStringList& arguments, std::int16_t& slot, std::int32_t& port);
// The program folder less its last component, which must be exactly "Bin".
std::optional<QString> InstallFolderOf(const QString& programFolder);

}  // namespace lab
