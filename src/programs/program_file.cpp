/*
 * Saves a slot's current program with its taps and plug-in data as one file, and loads such a file
 * back. Saving goes from ProgramForFile, which makes a changed copy, through BuildProgramFile to
 * an atomic write. Loading parses the whole file into a ProgramFileImage and compares the model
 * before ApplyProgramFile touches the slot. Both directions pass through the shared spare records
 * and the staged plug-in blocks, so the order of staging, packing and unpacking matters.
 */
#include "programs/program_file.h"
#include "programs/hooks.h"

#include <QFileInfo>

#include "devices/auto_update.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "fir/xal.h"
#include "link/device_memory.h"
#include "link/image/file_images.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "link/plugin/app_file_block.h"
#include "link/plugin/staging.h"
#include "link/plugin/sub_blocks.h"
#include "link/plugin/transfers.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/program_parts.h"
#include "programs/program_store.h"
#include "programs/project_file.h"
#include "tables/name_tables.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

std::int16_t ExportLockOn = 0;
std::array<std::int16_t, 6> ExportPassword{};
std::array<std::int16_t, 2> ExportLockMask{};

namespace programs {

namespace {

using filetransform::BlockWords;
using filetransform::RecordReader;
using filetransform::RecordWriter;


// A packed block that unpacks to exactly `size` bytes and says so in its plain word.
bool ReadSizedBlock(RecordReader& r, std::size_t size, std::vector<std::uint8_t>& out) {
  auto block = filetransform::ReadPackedBlock(r, BlockWords::Int16PackedPlain);
  // The plain word holds the size less one: a block of 4096 bytes must say 4095. Failing the
  // reader as well makes its later Ok() false.
  if (!block || block->Plain.size() != size || block->PlainWord != std::int32_t(size) - 1) {
    r.Fail();
    return false;
  }
  out = std::move(block->Plain);
  return true;
}

void PutName(ProgramRecord& p, const QString& name) {
  const std::vector<std::uint8_t> b = TextToPaddedBytes(name, 16);
  for (int k = 0; k < 16; ++k) p.ProgramName(k) = b[std::size_t(k)];
}


// The taps enter the table first, because the device write and the response update are told only
// the slot and channel.
void TakeTaps(std::int16_t slot, const FirRecord& from, std::int16_t ch) {
  FirTable[std::size_t(slot)].Taps[std::size_t(ch)] = from.Taps[std::size_t(ch)];
  WriteChannelFir(slot, ch);
  UpdateFirResponse(slot, ch);
}

}  // namespace

QString ProgramFileFilter(std::int16_t modelType) {
  if (modelType < 0 || modelType > 14) return {};
  const QString entry = ProgramFileFilters[std::size_t(modelType)];
  // An entry such as "(*.A48)|*.a48" has the shown text before the bar and the pattern after it;
  // the brackets are cut off before both are joined.
  const QString shown = entry.section(QLatin1Char('|'), 0, 0);  // "(*.A48)"
  const QString pattern = entry.section(QLatin1Char('|'), 1, 1);
  const QString upper = shown.mid(1, shown.size() - 2);
  // Both spellings, as extensions match in any case.
  return QStringLiteral("file program (") + upper + QLatin1Char(' ') + pattern + QLatin1Char(')');
}

QString ProgramFileExtension(std::int16_t modelType) {
  if (modelType < 0 || modelType > 14) return {};
  // Drops the star: "*.a48" gives ".a48".
  return ProgramFileFilters[std::size_t(modelType)].section(QLatin1Char('|'), 1, 1).mid(1);
}

std::optional<std::vector<std::uint8_t>> BuildProgramFile(std::int16_t slot, const ProgramRecord& program) {
  if (slot < 1 || slot > image::kLastSlot) return std::nullopt;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  RecordWriter w;
  w.Int16(kProgramFileMagic);
  w.Int16(d.ModelType);
  // Two bytes as one word, the first one low: 0x34 and 0x12 give 0x1234.
  w.Int16(std::int16_t(d.DeviceReserved[0] | d.DeviceReserved[1] << 8));
  // PackDeviceBlock packs from the spare records, so both must be filled before the call. Whatever
  // was staged in them is lost.
  HeaderSpare = HeaderTable[std::size_t(slot)];
  ProgramSpare = program;
  auto block = PackDeviceBlock(slot, 1);
  if (!block) return std::nullopt;
  // Neither the admin nor the user password leaves the device in a program file.
  for (int i = HdrAdminPasswordOffset; i < HdrAdminPasswordOffset + 6; ++i) (*block)[std::size_t(i)] = 0;
  for (int i = HdrUserPasswordOffset; i < HdrUserPasswordOffset + 6; ++i) (*block)[std::size_t(i)] = 0;
  if (!filetransform::WritePackedBlock(w, *block, BlockWords::Int16PackedPlain)) return std::nullopt;
  // A copy, so that clearing AdminMode does not log the user out of the slot.
  FirRecord fir = FirTable[std::size_t(slot)];
  fir.AdminMode = 0;  // a login is never kept in a file
  WriteFirRecord(w, fir);
  if (!filetransform::WritePackedBlock(w, PackAppFileBlock(slot), BlockWords::Int16PackedPlain)) return std::nullopt;
  return w.Take();
}

// Reads the fields in the order BuildProgramFile writes them. The reserved word must be present
// but its value is dropped; any fault gives nullptr, never a half-filled image.
std::unique_ptr<ProgramFileImage> ParseProgramFile(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  auto img = std::make_unique<ProgramFileImage>();
  std::int16_t magic = 0, reserved = 0;
  if (!r.Int16(magic) || magic != kProgramFileMagic) return nullptr;
  if (!r.Int16(img->Model) || img->Model < 0 || img->Model > 14 || !r.Int16(reserved)) return nullptr;
  if (!ReadSizedBlock(r, kProgramFileBlockSize, img->Block)) return nullptr;
  if (!ReadFirRecord(r, img->Fir)) return nullptr;
  if (!ReadSizedBlock(r, kProgramFileAppSize, img->App)) return nullptr;
  if (!r.Ok() || r.Remaining() != 0) return nullptr;
  return img;
}

ProgramRecord ProgramForFile(std::int16_t slot, const QString& name) {
  ProgramRecord p = ProgramTable[std::size_t(slot)];
  // The export password and mask replace the program's own only while the slot is in admin mode
  // and the lock is on; otherwise the copy carries what the program has. The table entry itself
  // stays as it was.
  if (FirTable[std::size_t(slot)].AdminMode == 1 && ExportLockOn == -1) {
    for (int k = 0; k < 6; ++k) p.ProgramPassword(k) = std::uint8_t(ExportPassword[std::size_t(k)] & 0xFF);
    p.ProgramLockMask(0) = std::uint8_t(ExportLockMask[0] & 0xFF);
    p.ProgramLockMask(1) = std::uint8_t(ExportLockMask[1] & 0xFF);
  }
  PutName(p, name);
  return p;
}

bool SaveProgramFileTo(std::int16_t slot, const QString& path, const QString& name) {
  const auto bytes = BuildProgramFile(slot, ProgramForFile(slot, name));
  // The file holds a program password in clear: readable by the user only.
  QString why;
  if (!bytes || !fileio::WriteFileAtomic(path, *bytes, fileio::Access::OwnerOnly, &why)) {
    ShowCantWriteFile(path, T("strSaveProgramlc"), why);
    return false;
  }
  return true;
}

bool LoadProgramFileFrom(std::int16_t slot, const QString& path, const QString& name) {
  const fileio::ReadResult f = fileio::ReadWholeFile(path, 1 << 20);
  if (f.Status == fileio::ReadStatus::NotFound) {
    gui::MsgBox(QStringLiteral(" File not found. Try again."), T("StrERROR"), gui::Icon::Exclamation);
    return false;
  }
  std::unique_ptr<ProgramFileImage> img;
  if (f.Ok()) img = ParseProgramFile(f.Bytes);
  // A file that exists but cannot be read leaves img null too, and so gets the same message as a
  // wrong format or another model.
  if (!img || img->Model != DeviceTable[std::size_t(slot)].ModelType) {
    ShowWrongFileFormat(path, T("StrCantloadFile"));
    return false;
  }
  ApplyProgramFile(slot, *img, name, QFileInfo(path).fileName());
  return true;
}

void ApplyProgramFile(std::int16_t slot, const ProgramFileImage& file, const QString& name, const QString& fileTitle) {
  const std::size_t k = std::size_t(slot);
  const bool wasConnected = Connected(slot);
  // Held in an optional so that the pointer can be put back before the closing message box, not
  // only at the end of the function.
  std::optional<BusyPointerGuard> busy;
  busy.emplace();
  UnpackAppFileBlock(file.App);
  ResetUnsetStagedBlocks(slot);
  UnpackDeviceBlock(file.Block, slot, 1);  // the header part is not used
  ProgramRecord& own = ProgramTable[k];
  // The unpacked program is in ProgramSpare; it is completed in a local copy while own still holds
  // the old values that the recall options may keep.
  ProgramRecord next = ProgramSpare;
  PutName(next, name);
  const std::uint8_t keep = HeaderTable[k].HdrRecallOptions();
  if (keep & 0x01) next.InpMuteMask() = own.InpMuteMask();
  // Bit 0x08 wins over 0x04: with options 0x0C the output mask becomes 255 and the old mask is not
  // kept.
  if (keep & 0x08)
    next.OutMuteMask() = 255;
  else if (keep & 0x04)
    next.OutMuteMask() = own.OutMuteMask();
  if (keep & 0x10)
    for (int pos = prg::InpLinkMask.RecordPos; pos < prg::InpLinkMask.RecordPos + 4; ++pos) next[pos] = own[pos];
  // own refers to the table entry, so everything to be kept from the old program must have been
  // copied before this line.
  own = next;
  // After a link loss the writes below are skipped: the records still take the whole file.
  WriteCurrentProgram(slot, 0);
  for (std::int16_t ch = 0; ch < InputCountOf(slot); ++ch) TakeTaps(slot, file.Fir, ch);
  for (std::int16_t o = 0; o < OutputCountOf(slot); ++o) {
    const std::int16_t ch = std::int16_t(4 + o);
    // Uses the new program's mode, which is why the program must be stored first. Mode 1 computes
    // its taps anew, modes 2 and 3 take them from the file, and other modes leave the output's
    // taps in the table untouched.
    switch (own.OutXoverMode(o)) {
      case 1: LoadXalCrossover(slot, ch); break;
      case 2:
      case 3: TakeTaps(slot, file.Fir, ch); break;
      default: break;
    }
  }
  LoadAppFromBackup(slot);
  if (HasPlugin(slot)) {
    const std::uint8_t kind = own.AppKind();
    // Other kinds have no parameters written here, but the two blocks below go out for every kind.
    // Each is packed just before its write, so that the write sends the new values.
    if (kind == 0 || kind == 1) WriteAppParameters(slot);
    PackRta60Block(slot);
    WriteRta60Block(slot);
    PackDynEqBlock(slot);
    WriteDynEqBlock(slot);
  }
  // Sent after the program, taps and plug-in data, so that the processor applies a complete set.
  SendDeviceCommand(slot, CmdApplyProgram);
  RefreshAfterProgramChange(slot);
  hook::Need(devices::Hooks.AutoUpdate.ApplyEditorLocks)(slot);
  QString title = fileTitle;
  while (title.startsWith(QLatin1Char(' '))) title.remove(0, 1);
  ProgramCaption[k] = QStringLiteral(" - ") + title;
  hook::Need(devices::Hooks.AutoUpdate.RefreshEditorCaption)(slot);
  busy.reset();
  // A slot that was off line from the start changes only its records, and that is no failure; the
  // message is for a link lost during the load.
  if (wasConnected && !Connected(slot))
    gui::MsgBox(T("StrProgramnotloaded") + QStringLiteral("\r\n") + fileTitle, T("StrCantloadFile"),
                gui::Icon::Exclamation);
}

void SaveProgramFile(std::int16_t slot) {
  if (slot < 1 || slot > image::kLastSlot) return;
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  const auto c = ChooseFile(true, T("strSaveProgramlc"), ProgramFileFilter(model), DefaultPresetFolder(),
                            ProgramFileExtension(model));
  // A cancelled dialog returns nothing, and the slot and disk stay as they were.
  if (c) SaveProgramFileTo(slot, c->Path, c->Name);
}

void LoadProgramFile(std::int16_t slot) {
  if (slot < 1 || slot > image::kLastSlot) return;
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  const auto c = ChooseFile(false, T("StrLoadProgramlc"), ProgramFileFilter(model), DefaultPresetFolder(),
                            ProgramFileExtension(model));
  if (c) LoadProgramFileFrom(slot, c->Path, c->Name);
}

}  // namespace programs
