/*
 * Collects a connected device's current and stored programs into one byte image and writes it to
 * BackupPath. WriteBackupFile calls BuildBackupImage, which first settles the locked programs with
 * the user and then appends one entry per program, so the file is not touched until the image is
 * complete. Device reads leave their results in shared buffers such as ProgramSpare,
 * StoredFirScratch and StoredProgramPassword; each result must be used before the next read. A
 * save dialog has to set BackupPath beforehand.
 */
#include "programs/backup.h"

#include <QFileInfo>

#include <memory>

#include "devices/device_slots.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/access.h"
#include "link/image/file_images.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/plugin/app_file_block.h"
#include "link/plugin/app_image.h"
#include "link/plugin/staging.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/hooks.h"
#include "programs/program_parts.h"
#include "programs/state.h"
#include "ui/language/language.h"

namespace programs {

namespace {

using filetransform::BlockWords;
using filetransform::RecordWriter;

// Lock item number. The stored mask's first byte begins at item 8, so item 12 is bit 4 there
// (0x10).
constexpr int kExportLockItem = 12;
constexpr int kHeadLength = 450;




void PutBlock(RecordWriter& w, std::span<const std::uint8_t> plain) {
  filetransform::WritePackedBlock(w, plain, BlockWords::Int32PackedPlain);
}

// Program n's plug-in block: its own head (bytes 0..449) and coefficients of its kind.
// False when the head read did not count.
bool BuildStoredAppBlock(std::int16_t slot, std::int16_t kind, std::int16_t n, std::vector<std::uint8_t>& block) {
  // Starting from zeros settles two cases: a slot without plug-in support gets an empty block and
  // counts as success, and a kind other than 0 or 1 keeps zero coefficients. The coefficients are
  // taken from AppFirSpare or AppFirPairSpare, so the caller runs ReadAppForBackup for the same
  // program first.
  block.assign(app::kFileBlockSize, 0);
  if (!HasPluginOrNewer(slot)) return true;
  std::span<std::uint8_t> head(block.data(), kHeadLength);
  if (!ReadDeviceBlock(slot, image::StoredProgramBase(n) + image::kAppAddress, head)) return false;
  std::span<std::uint8_t> coef(block.data() + app::kFileBlockCoef, app::kCoefBytes);
  if (kind == 0) {
    app::PackTapBytes(AppFirSpare.Taps, coef);
  } else if (kind == 1) {
    // Kind 1 stores two coefficient sets back to back, each kPairCoefBytes long.
    app::PackTapBytes(AppFirPairSpare[0], coef.subspan(0, app::kPairCoefBytes));
    app::PackTapBytes(AppFirPairSpare[1], coef.subspan(app::kPairCoefBytes, app::kPairCoefBytes));
  }
  return true;
}

void PutFir(RecordWriter& w, const FirRecord& f) {
  // The change is made on a copy so that the running session's AdminMode in FirTable stays as it
  // is.
  FirRecord copy = f;
  copy.AdminMode = 0;  // a login is never kept in a file
  WriteFirRecord(w, copy);
}

}  // namespace

bool ExportListing::Any() const {
  if (!Current.isEmpty()) return true;
  for (const QString& p : Programs)
    if (!p.isEmpty()) return true;
  return false;
}

// Judges the password left in StoredProgramPassword, so the lock of the wanted program must be
// read just before. A first byte of 0 means no password. Otherwise the program is open if the
// password equals the six header bytes from offset 40 while AdminMode is 1, or if it equals the
// one entered for this slot.
std::int16_t IsStoredProgramOpen(std::int16_t slot) {
  const auto& pw = StoredProgramPassword;
  if (pw[0] == 0) return 1;
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  bool admin = true;
  for (int i = 0; i < 6; ++i) admin = admin && pw[std::size_t(i)] == h[40 + i];
  if (admin && FirTable[std::size_t(slot)].AdminMode == 1) return 1;
  if (pw == EnteredProgramPasswords[std::size_t(slot)]) return 1;
  return 0;
}

ListingResult CheckExportablePrograms(std::int16_t slot, ExportListing& listing) {
  // Old entries must go first: BuildBackupImage later reads an empty text as "may be exported".
  listing = ExportListing{};
  if (GetProgramLockBit(slot, kExportLockItem) == 1 && IsProgramOpen(slot) == 0)
    listing.Current = QStringLiteral("Current Program");
  for (std::int16_t n = 0; n < image::kStoredProgramCount; ++n) {
    // A lock that cannot be read cannot be judged: the run ends.
    if (!ReadStoredProgramLock(slot, n)) return ListingResult::LinkFailed;
    // Example: a first mask byte of 0x10 shifted right by 4 gives 1, so the program is locked;
    // 0x08 gives 0.
    const bool locked = (StoredProgramLockMask[0] >> (kExportLockItem - 8)) & 1;
    if (locked && IsStoredProgramOpen(slot) == 0)
      listing.Programs[std::size_t(n)] = QStringLiteral("Program ") + QString::number(n + 1);
  }
  // With nothing locked the user is not asked at all.
  if (!listing.Any()) return ListingResult::Go;
  QString text = GetLangText("StrThefollowingLC") + QStringLiteral(":") + Crlf();
  if (!listing.Current.isEmpty()) text += listing.Current + Crlf();
  for (const QString& p : listing.Programs)
    if (!p.isEmpty()) text += p + Crlf();
  text += Crlf() + GetLangText("Strcantbeexported") + QStringLiteral(", ") + GetLangText("Strdoyouwanttocontinue");
  const gui::Answer a = gui::MsgBox(text, GetLangText("StrBACKUP"), gui::Icon::None, gui::Buttons::YesNo);
  return a == gui::Answer::No ? ListingResult::Declined : ListingResult::Go;
}

bool SelectBackupSaveFile(std::int16_t /*slot*/) {
  const auto c = ChooseFile(true, GetLangText("StrBACKUP"), QStringLiteral("file Backup (*.Bck)"),
                            AppFolderPath() + QStringLiteral("/Backup"), QStringLiteral(".bck"));
  // On cancel BackupPath keeps its earlier value.
  if (!c) return false;
  BackupPath = c->Path;
  return true;
}

QString SelectBackupOpenFile(std::int16_t slot) {
  const auto c = ChooseFile(false, GetLangText("StrRESTORE"), QStringLiteral("file Backup (*.Bck)"),
                            AppFolderPath() + QStringLiteral("/Backup"), QStringLiteral(".bck"));
  if (!c) return QString();
  BackupPath = c->Path;
  const fileio::ReadResult r = fileio::ReadWholeFile(c->Path);
  // The file's first two bytes, low byte first, must hold this number. For ModelType 1 it is 40,
  // stored as 40, 0.
  const std::int16_t want = std::int16_t(DeviceTable[std::size_t(slot)].ModelType + kBackupModelBase);
  // The size test has to stand before the byte accesses, which need two bytes.
  if (!r.Ok() || r.Bytes.size() < 2 || std::int16_t(r.Bytes[0] | r.Bytes[1] << 8) != want) {
    ShowWrongFileFormat(c->Path, GetLangText("StrRestorelc"));
    return QString();
  }
  return QFileInfo(c->Path).fileName();
}

std::optional<std::vector<std::uint8_t>> BuildBackupImage(std::int16_t slot, const DeviceJob& job,
                                                          BackupResult& result) {
  // 33 steps: one for the current program and one for each of the 32 stored ones. Both the locked
  // and the unlocked path call DoStep once to keep the count right.
  job.DoStart(33);
  if (!Connected(slot)) {
    result = BackupResult::NotConnected;
    return std::nullopt;
  }
  ExportListing listing;
  switch (CheckExportablePrograms(slot, listing)) {
    case ListingResult::Declined: result = BackupResult::Declined; return std::nullopt;
    case ListingResult::LinkFailed: result = BackupResult::LinkLost; return std::nullopt;
    case ListingResult::Go: break;
  }
  const std::size_t k = std::size_t(slot);
  const std::int16_t inputs = InputCountOf(slot), outputs = OutputCountOf(slot);
  RecordWriter w;
  w.Int16(std::int16_t(DeviceTable[k].ModelType + kBackupModelBase));

  // A program listed as not exportable keeps its mark and layout but none of its content.
  const bool currentLocked = !listing.Current.isEmpty();
  w.Byte(currentLocked ? 1 : 0);
  std::vector<std::uint8_t> block = *PackDeviceBlock(slot, 0);
  // Zeroes everything from the program part on; the header part before it is still saved.
  if (currentLocked) std::fill(block.begin() + image::kDeviceBlockProgram, block.end(), 0);
  PutBlock(w, block);
  if (currentLocked) {
    // Records of 27 KB each: on the heap, so this frame stays small.
    auto fir = std::make_unique<FirRecord>(FirTable[k]);
    // Just the taps are emptied; the other fields of the record are kept.
    fir->Taps = {};
    PutFir(w, *fir);
    PutBlock(w, std::vector<std::uint8_t>(app::kFileBlockSize, 0));
  } else {
    PutFir(w, FirTable[k]);
    PutBlock(w, PackAppFileBlock(slot));
  }
  job.DoStep();

  // Shows a message for Failed alone; a lost link or an abort is passed on silently through
  // `result`. Returning nullopt discards what was written so far.
  const auto fail = [&](BackupResult why) {
    if (why == BackupResult::Failed)
      gui::MsgBox(GetLangText("StrCantdoBackup"), GetLangText("StrBACKUP"), gui::Icon::Critical);
    result = why;
    return std::nullopt;
  };

  for (std::int16_t n = 0; n < image::kStoredProgramCount; ++n) {
    job.Events();
    const bool locked = !listing.Programs[std::size_t(n)].isEmpty();
    // The mark byte comes ahead of both branches, and both write the same blocks after it. A
    // reader can thus step through locked entries like the others.
    w.Byte(locked ? 1 : 0);
    auto firRecord = std::make_unique<FirRecord>();
    FirRecord& fir = *firRecord;
    // The record starts blank and takes just this program's own name, which a locked program keeps
    // as well.
    fir.ProgramNames[std::size_t(n)] = FirTable[k].ProgramNames[std::size_t(n)];
    std::vector<std::uint8_t> appBlock(app::kFileBlockSize, 0);
    if (locked) {
      PutBlock(w, std::vector<std::uint8_t>(image::kProgramImageSize, 0));
      PutFir(w, fir);
      job.DoStep();
    } else {
      // The same failed read is reported as LinkLost when the connection is gone and as Failed,
      // with its message, when it still stands.
      if (!ReadStoredProgram(slot, n)) return fail(Connected(slot) ? BackupResult::Failed : BackupResult::LinkLost);
      PackProgramImage(slot, 1);
      // The image has to be written before anything else refills ImageBuffer.
      PutBlock(w, std::span<const std::uint8_t>(ImageBuffer.data(), image::kProgramImageSize));
      for (std::int16_t c = 0; c < 4 + outputs; ++c) {
        // Inputs use channels from 0 and outputs from 4, so the gap between them is skipped. With
        // 2 inputs and 6 outputs the loop reads 0, 1 and 4..9.
        if (c >= inputs && c < 4) continue;
        if (!ReadStoredProgramFir(slot, n, c)) return fail(Connected(slot) ? BackupResult::Failed : BackupResult::LinkLost);
        fir.Taps[std::size_t(c)] = StoredFirScratch[std::size_t(c)];
      }
      PutFir(w, fir);
      job.DoStep();
      // Taken from ProgramSpare while it belongs to program n; both plug-in steps below need the
      // same kind.
      const std::int16_t kind = ProgramSpare[1742];
      if (HasPluginOrNewer(slot) && !ReadAppForBackup(slot, kind, n))
        return fail(Connected(slot) ? BackupResult::Failed : BackupResult::LinkLost);
      if (!BuildStoredAppBlock(slot, kind, n, appBlock))
        return fail(Connected(slot) ? BackupResult::Failed : BackupResult::LinkLost);
    }
    PutBlock(w, appBlock);
    if (!Connected(slot)) return fail(BackupResult::LinkLost);
    // Abort is looked at once per program, so a request takes effect after the entry in progress.
    if (job.Abort()) return fail(BackupResult::Aborted);
  }
  result = BackupResult::Done;
  return w.Take();
}

BackupResult WriteBackupFile(std::int16_t slot, const DeviceJob& job) {
  BackupResult result = BackupResult::Failed;
  // BackupFileOpen is -1 while the image is being built and goes back to 0 on success and failure
  // alike.
  BackupFileOpen = -1;
  const auto bytes = BuildBackupImage(slot, job, result);
  BackupFileOpen = 0;
  // A run that failed ends here, leaving a file already at BackupPath as it was.
  if (!bytes) return result;
  // The file holds the device's passwords (a clone needs them): readable by the user only.
  QString why;
  if (!fileio::WriteFileAtomic(BackupPath, *bytes, fileio::Access::OwnerOnly, &why)) {
    ShowCantWriteFile(BackupPath, GetLangText("StrBACKUP"), why);
    return BackupResult::WriteFailed;
  }
  return BackupResult::Done;
}

}  // namespace programs
