/*
 * Saves a slot's dynamic-EQ block to a file and loads one unit of such a file into a slot. Both
 * directions pass through the shared ImageBuffer: a save packs the slot into it and copies it out
 * behind a four-byte header, while a load checks the file, fills the buffer, unpacks it into
 * AppScratch and copies a single unit into the image. On a load the image is written only in that
 * last step.
 */
#include "apps/dyneq/presets.h"

#include <QDir>
#include <QFileInfo>

#include "apps/dyneq/bands.h"
#include "blocks/common.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/plugin/sub_blocks.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/project_file.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace apps::dyneq {

namespace {

const QString kFilter = QStringLiteral("file DEQ (*.deq)");
const QString kExtension = QStringLiteral(".deq");

// The cast through int16 keeps the sign, so bytes FF FF read as -1; the caller must ensure that at
// + 1 is inside the span.
int Int16At(std::span<const std::uint8_t> b, int at) {
  return std::int16_t(std::uint16_t(b[std::size_t(at)] | (b[std::size_t(at + 1)] << 8)));
}

QString SaveTitle() {
  return LanguageIndex == 0 ? QStringLiteral("Can't save the file.") : QStringLiteral("\u65e0\u6cd5\u4fdd\u5b58\u6587\u4ef6");
}

}  // namespace

std::vector<std::uint8_t> BuildDynEqFile(std::int16_t slot, std::int16_t unit) {
  // Must come first: it fills ImageBuffer, whose earlier content is lost.
  PackDynEqBlock(slot);
  std::vector<std::uint8_t> out;
  out.reserve(kDynEqFileSize);
  out.push_back(std::uint8_t(kDynEqFileKind)), out.push_back(0);
  out.push_back(std::uint8_t(unit & 0xFF)), out.push_back(std::uint8_t((unit >> 8) & 0xFF));
  out.insert(out.end(), ImageBuffer.begin(), ImageBuffer.begin() + app::kDynEqLength);
  return out;
}

std::optional<DynEqPresetFile> ParseDynEqFile(std::span<const std::uint8_t> bytes) {
  // The length is tested before the kind is read. Bytes beyond kDynEqFileSize are accepted and
  // ignored.
  if (bytes.size() < 2 || Int16At(bytes, 0) != kDynEqFileKind) return std::nullopt;
  if (bytes.size() < std::size_t(kDynEqFileSize)) return std::nullopt;
  DynEqPresetFile f;
  f.Unit = Int16At(bytes, 2);
  if (f.Unit < 0 || f.Unit >= kUnits) return std::nullopt;
  std::copy_n(bytes.begin() + 4, f.Block.size(), f.Block.begin());
  return f;
}

// The two units may differ: a file saved on unit 2 loads into unit 0 with tSrc 2 and tDst 0.
void UpdateAppBuff_DYNEQ(std::int16_t slot, std::int16_t tSrc, std::int16_t tDst) {
  if (!IsDeqSlot(slot) || tSrc < 0 || tSrc >= kUnits || tDst < 0 || tDst >= kUnits) return;
  const AppImage& from = AppScratch;
  AppImage& to = Image(slot);
  blocks::PutBit(to.DeqBypass, tDst, blocks::BitOf(from.DeqBypass, tSrc));
  // The slot has a single DeqSpare, so this changes it for the whole slot, not just for tDst.
  to.DeqSpare = from.DeqSpare;
  to.DeqBandFlags[std::size_t(tDst)] = from.DeqBandFlags[std::size_t(tSrc)];
  for (int b = 0; b < kBands; ++b)
    for (int k = 0; k < kBandFields; ++k) BandByte(to, k, tDst, b) = BandByte(from, k, tSrc, b);
}

bool SaveDEQChn(std::int16_t slot, std::int16_t unit) {
  if (!IsDeqSlot(slot)) return false;
  const auto c = programs::ChooseFile(true, GetLangText(QStringLiteral("strSavelc")), kFilter,
                                      programs::DefaultPresetFolder(), kExtension);
  if (!c) return false;
  const std::vector<std::uint8_t> bytes = BuildDynEqFile(slot, unit);
  QString why;
  if (fileio::WriteFileAtomic(c->Path, bytes, fileio::Access::Shared, &why)) return true;
  programs::ShowCantWriteFile(c->Path, SaveTitle(), why);
  return false;
}

bool ReadDEQChn(std::int16_t slot, std::int16_t unit) {
  if (!IsDeqSlot(slot)) return false;
  const auto c = programs::ChooseFile(false, GetLangText(QStringLiteral("StrLoadlc")), kFilter,
                                      programs::DefaultPresetFolder(), kExtension);
  if (!c) return false;
  return ReadDEQChnFile(slot, unit, c->Path);
}

bool ReadDEQChnFile(std::int16_t slot, std::int16_t unit, const QString& path) {
  if (!IsDeqSlot(slot) || unit < 0 || unit >= kUnits) return false;
  const fileio::ReadResult r = fileio::ReadWholeFile(path, 1 << 20);
  // Only a missing folder gets this message; a missing file in an existing folder falls through to
  // the wrong-format one below.
  if (r.Status == fileio::ReadStatus::NotFound && !QFileInfo(path).absoluteDir().exists()) {
    gui::MsgBox(QStringLiteral(" File not found. Try again."), GetLangText(QStringLiteral("StrERROR")),
                gui::Icon::Exclamation);
    return false;
  }
  const std::optional<DynEqPresetFile> f =
      r.Ok() ? ParseDynEqFile(r.Bytes) : std::nullopt;
  if (!f) {
    gui::MsgBox(GetLangText(QStringLiteral("StrWrongFileFormat")), GetLangText(QStringLiteral("StrCantloadFile")),
                gui::Icon::Exclamation);
    return false;
  }
  // Reached only with a valid file, so a refused one leaves ImageBuffer and AppScratch as they
  // were.
  std::copy(f->Block.begin(), f->Block.end(), ImageBuffer.begin());
  UnpackDynEqBlock(slot, 1);  // into AppScratch only
  UpdateAppBuff_DYNEQ(slot, std::int16_t(f->Unit), unit);
  return true;
}

}  // namespace apps::dyneq
