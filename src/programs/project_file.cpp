/*
 * Builds, parses and applies the image of a whole project, both for the project files a user saves
 * and for the session kept from one run to the next. Loading has two halves: ParseProjectFile
 * fills a ProjectImage without touching the tables, and CommitProjectImage copies that image into
 * them, so a bad file is refused before anything has changed. BuildProjectFile and
 * ParseProjectFile must go through the same fields in the same order, because the reader goes by
 * position. LoadProject closes the open project between the two halves, while LoadSession commits
 * directly.
 */
#include "programs/project_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>

#include "devices/device_slots.h"
#include "devices/group_image.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/ext_ir_image.h"
#include "link/image/file_images.h"
#include "link/image/state.h"
#include "link/plugin/app_file_block.h"
#include "link/plugin/staging.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/hooks.h"
#include "programs/session_kept.h"
#include "programs/state.h"
#include "tables/grids.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/state.h"
#include "ui/language/write_failure.h"

namespace programs {

namespace {

using filetransform::BlockWords;
using filetransform::RecordReader;
using filetransform::RecordWriter;

constexpr int kCurvePoints = 13655;
constexpr std::int16_t kMaxComPort = 72;
// 7128 bytes, or 3564 numbers at the two bytes SaveSession writes for each; LoadSession refuses a
// file of another length.
constexpr std::size_t kViewAllBytes = 33 * 216;

const QString kProjectFilter = QStringLiteral("file project (*.prj)");
const QString kProjectExtension = QStringLiteral(".prj");

QString ProjectFolder() { return AppFolderPath() + QStringLiteral("/Project"); }

QString InFolder(const char* name) { return AppFolderPath() + QLatin1Char('/') + QLatin1String(name); }

// Reads one curve, stored as an array with its shape: the number of dimensions, the element count
// and the lower bound. The count is either 1, for a curve without points of its own, or
// kCurvePoints.
bool ReadCurve(RecordReader& r, std::vector<float>& out) {
  std::int16_t dims = 0;
  std::int32_t count = 0, lower = -1;
  r.Int16(dims);
  r.Int32(count);
  r.Int32(lower);
  // The count is held against the bytes left before a buffer is sized from it; a full curve needs
  // 13655 * 4 = 54620 of them.
  if (!r.Ok() || dims != 1 || lower != 0 || (count != 1 && count != kCurvePoints) ||
      std::size_t(count) * 4 > r.Remaining()) {
    r.Fail();
    return false;
  }
  std::vector<std::uint8_t> raw(std::size_t(count) * 4);
  if (!r.Bytes(raw)) return false;
  out.resize(std::size_t(count));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each float is put together lowest byte first, whatever the byte order of the machine: 00 00
    // 80 3F becomes 0x3F800000, which is 1.0.
    const std::uint32_t v = std::uint32_t(raw[4 * i]) | std::uint32_t(raw[4 * i + 1]) << 8 |
                            std::uint32_t(raw[4 * i + 2]) << 16 | std::uint32_t(raw[4 * i + 3]) << 24;
    out[i] = std::bit_cast<float>(v);
  }
  return true;
}

// A packed block that unpacks to exactly `size` bytes and says so in its plain word.
bool ReadInt16Block(RecordReader& r, std::size_t size, std::vector<std::uint8_t>& out) {
  auto block = filetransform::ReadPackedBlock(r, BlockWords::Int16PackedPlain);
  // The plain word holds the last index and not the size, so a block of 100 bytes has to carry 99.
  if (!block || block->Plain.size() != size || block->PlainWord != std::int32_t(size) - 1) {
    r.Fail();
    return false;
  }
  out = std::move(block->Plain);
  return true;
}

// A record outside these ranges makes ParseProjectFile refuse the whole file, not just the one
// slot.
bool ValidDevice(const DeviceRecord& d) {
  return d.ModelType >= 0 && d.ModelType <= 14 && d.LinkKind >= 0 && d.LinkKind <= 2 && d.ComPort >= 0 &&
         d.ComPort <= kMaxComPort;
}

// Brings a slot's 12 curves into the bank over what an earlier project left there. A full curve is
// copied, unless it is all zeros and the channel has no memory. A one-point curve sets existing
// memory to zero, and does nothing where there is none.
void TakeCurves(int slot, const std::array<std::vector<float>, 12>& curves, CurveBank& bank) {
  for (int ch = 0; ch < 12; ++ch) {
    const std::vector<float>& c = curves[std::size_t(ch)];
    // A curve of zeros needs no memory of its own: the bank reads it as zeros.
    const bool zeros = std::all_of(c.begin(), c.end(), [](float v) { return v == 0.0f; });
    if (c.size() == std::size_t(kCurvePoints) && !(zeros && !bank.Allocated(slot, ch))) {
      std::span<float> to = bank.Write(slot, ch);
      std::copy(c.begin(), c.end(), to.begin());
    } else if (bank.Allocated(slot, ch)) {
      std::span<float> to = bank.Write(slot, ch);
      std::fill(to.begin(), to.end(), 0.0f);
    }
  }
}

// True when all 24 curves of the slot are single points, which lets CommitProjectImage release the
// slot's memory instead of filling it with zeros. One full curve is enough to send the whole slot
// through TakeCurves.
bool AllUnsized(const ProjectSlot& e) {
  for (int ch = 0; ch < 12; ++ch)
    if (e.Magnitude[std::size_t(ch)].size() != 1 || e.Phase[std::size_t(ch)].size() != 1) return false;
  return true;
}

void ResetViewAllSelections() {
  for (auto& s : ViewAllTable) s.fill(0);
}

std::vector<std::uint8_t> Int16Bytes(std::int16_t v) {
  // Low byte first, the order in which LoadSession puts the number together again: -2 is 0xFFFE
  // and gives FE FF.
  return {std::uint8_t(v & 0xFF), std::uint8_t((std::uint16_t(v) >> 8) & 0xFF)};
}

// A file that cannot be written keeps its last content; its path and the reason join
// `said`.
void WriteSessionFile(const char* name, std::span<const std::uint8_t> bytes, fileio::Access access, QString& said) {
  QString why;
  if (fileio::WriteFileAtomic(InFolder(name), bytes, access, &why)) return;
  qWarning("could not write %s (%s); the previous one is kept", name, qPrintable(why));
  said = WithWriteFailure(said, InFolder(name), why);
}

}  // namespace

QString DefaultPresetFolder() { return AppFolderPath() + QStringLiteral("/Preset/"); }

std::vector<std::uint8_t> BuildProjectFile() {
  RecordWriter w;
  w.Int16(kProjectVersion);
  // The file holds slots 1 to kLastSlot; slot 0 is left out, so ParseProjectFile finds slot 1
  // first.
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    const std::size_t k = std::size_t(s);
    WriteDeviceRecord(w, DeviceTable[k]);
    const auto block = PackDeviceBlock(s, 0);
    filetransform::WritePackedBlock(w, *block, BlockWords::Int16PackedPlain);
    // The login is cleared in a copy, so that saving does not log the administrator out of the
    // running program.
    FirRecord fir = FirTable[k];
    fir.AdminMode = 0;  // a login is never kept in a file
    WriteFirRecord(w, fir);
    WriteExtIrRecord(w, ExtIrTable[k]);
    const bool sized = DeviceTable[k].InUse == -1;
    for (int ch = 0; ch < 12; ++ch) {
      WriteCurveHolder(w, ExtIrMagnitude, s, ch, sized);
      WriteCurveHolder(w, ExtIrPhase, s, ch, sized);
    }
  }
  for (int g = 0; g < kGroupCount; ++g) {
    WriteGroupRecord(w, GroupTable[std::size_t(g)]);
    w.Int32(GroupWindowTop[std::size_t(g)]);
    w.Int32(GroupWindowLeft[std::size_t(g)]);
  }
  // The plug-in blocks come after the groups and not with their slots, so the reader needs a
  // second pass over the slots too.
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s)
    filetransform::WritePackedBlock(w, PackAppFileBlock(s), BlockWords::Int16PackedPlain);
  return w.Take();
}

std::unique_ptr<ProjectImage> ParseProjectFile(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  std::int16_t version = 0;
  if (!r.Int16(version) || version != kProjectVersion) return nullptr;
  auto img = std::make_unique<ProjectImage>();
  for (ProjectSlot& e : img->Slots) {
    if (!ReadDeviceRecord(r, e.Device) || !ValidDevice(e.Device)) return nullptr;
    if (!ReadInt16Block(r, image::kDeviceBlockSize, e.Block)) return nullptr;
    if (!ReadFirRecord(r, e.Fir) || !ReadExtIrRecord(r, e.ExtIr)) return nullptr;
    for (std::size_t ch = 0; ch < 12; ++ch)
      if (!ReadCurve(r, e.Magnitude[ch]) || !ReadCurve(r, e.Phase[ch])) return nullptr;
  }
  for (int g = 0; g < kGroupCount; ++g) {
    if (!ReadGroupRecord(r, img->Groups[std::size_t(g)])) return nullptr;
    // These two reads are not tested here; a failure stays with the reader and is caught by the Ok
    // test at the end.
    r.Int32(img->Top[std::size_t(g)]);
    r.Int32(img->Left[std::size_t(g)]);
  }
  for (ProjectSlot& e : img->Slots)
    if (!ReadInt16Block(r, app::kFileBlockSize, e.App)) return nullptr;
  // Bytes left over refuse the file just as missing ones do: the last block must end where the
  // file ends.
  if (!r.Ok() || r.Remaining() != 0) return nullptr;
  return img;
}

void CommitProjectImage(const ProjectImage& img, bool session) {
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    // The image counts slots from 0 and the tables from 1, so table slot 1 comes from Slots[0].
    const ProjectSlot& e = img.Slots[std::size_t(s - 1)];
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    d = e.Device;
    d.Connected = 0;  // a file opens no link
    d.EditorOpen = 0;
    // A slot not in use takes its device record and nothing more in this loop. The plug-in blocks
    // further down are unpacked for every slot, in use or not.
    if (d.InUse != -1) continue;
    AllocResponseBuffers(s);
    UnpackDeviceBlock(e.Block, s, 0);
    FirTable[std::size_t(s)] = e.Fir;
    ExtIrTable[std::size_t(s)] = e.ExtIr;
    if (AllUnsized(e)) {
      ExtIrMagnitude.ReleaseSlot(s);
      ExtIrPhase.ReleaseSlot(s);
    } else {
      TakeCurves(s, e.Magnitude, ExtIrMagnitude);
      TakeCurves(s, e.Phase, ExtIrPhase);
    }
  }
  if (session)
    for (std::size_t s = 1; s <= std::size_t(image::kLastSlot); ++s) HeaderTable[s][91] = 0;
  for (std::size_t g = 0; g < std::size_t(kGroupCount); ++g) {
    GroupRecord& rec = GroupTable[g];
    rec = img.Groups[g];
    // The fixed values must follow the copy of the record, which would otherwise bring in what the
    // file holds for these three fields.
    rec.Reserved3 = 0;
    rec.WindowHandle = 255;
    rec.Reserved5 = 255;
    GroupWindowTop[g] = img.Top[g];
    GroupWindowLeft[g] = img.Left[g];
  }
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    // UnpackAppFileBlock is not told the slot; LoadAppFromSession picks its result up for slot s.
    // The two calls therefore belong together in each turn, before the next block is unpacked.
    UnpackAppFileBlock(img.Slots[std::size_t(s - 1)].App);
    LoadAppFromSession(s);
  }
  // A session keeps the selections here, because LoadSession reads them from a file of their own
  // after this call.
  if (!session) ResetViewAllSelections();
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    if (DeviceTable[std::size_t(s)].InUse != -1) continue;
    HeaderTable[std::size_t(s)][46] = 0;
    // BuildProjectFile writes 0 for this, but the value taken from the file is not relied on: a
    // loaded project starts logged out in any case.
    FirTable[std::size_t(s)].AdminMode = 0;
    // The responses come last, once the records, taps and curves above are in place. Outputs are
    // again channels 4 and up.
    for (std::int16_t ch = 0; ch < InputCountOf(s); ++ch) UpdateFirResponse(s, ch);
    for (std::int16_t o = 0; o < OutputCountOf(s); ++o) UpdateFirResponse(s, std::int16_t(4 + o));
  }
}

// Takes down groups, editors, links and slots, in that order. A connected device that does not
// accept the release command ends it with false; by then the groups and editors are closed, and so
// are the links of the slots before it. The caller must not load anything over the project after a
// false.
bool CloseCurrentProject() {
  for (int g = 0; g < kGroupCount; ++g) {
    if (GroupTable[std::size_t(g)].InUse != -1) continue;
    // The DeleteGroup hook may be unset; the default deletion then does the work.
    if (Hooks.DeleteGroup)
      Hooks.DeleteGroup(g);
    else
      DeleteGroupDefault(g);
    hook::Need(Hooks.CloseGroupWindow)(g);
    GroupTable[std::size_t(g)].InUse = 0;
  }
  ResetGroups();
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    if (d.EditorOpen != -1) continue;
    // CloseEditor has no parameters, so the slot reaches it through EditorCloseSlot. The second
    // element is -1 just for the length of the call.
    EditorCloseSlot = {s, -1};
    hook::Need(devices::Hooks.CloseEditor)();
    EditorCloseSlot[1] = 0;
    d.EditorOpen = 0;
  }
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    DeviceRecord& d = DeviceTable[std::size_t(s)];
    if (d.Connected == -1 && SendDeviceCommand(s, CmdRelease) != 0) return false;
    switch (d.LinkKind) {
      case LinkKindUsb:
        // The serial link is shared by the slots of its kind, so an earlier slot may have closed
        // it already. TCP links are asked for by slot.
        if (SerialLinks[0].IsConnected()) SerialLinks[0].Disconnect();
        d.ComPort = 0;
        break;
      case LinkKindRs485:
        if (SerialLinks[1].IsConnected()) SerialLinks[1].Disconnect();
        break;
      default:
        if (TcpLink.IsConnected(s)) TcpLink.Disconnect(s);
        break;
    }
    d.Connected = 0;
  }
  // Slots are removed in a pass of their own after the last release, so a refused release leaves
  // all of them in the table.
  for (std::int16_t s = 1; s <= image::kLastSlot; ++s) {
    if (DeviceTable[std::size_t(s)].InUse != -1) continue;
    RemoveDeviceSlot(s);
    AllocResponseBuffers(s);
  }
  return true;
}

void SaveProject() {
  // A name typed without ".prj" gets it, so that Load Project lists every saved project.
  const auto c = ChooseFile(true, GetLangText("StrSaveProject"), kProjectFilter, ProjectFolder(), kProjectExtension);
  if (!c) return;
  if (c->Name.isEmpty()) {
    gui::MsgBox(GetLangText("StrPleaseinputavalidname"), GetLangText("StrSaveProject"), gui::Icon::Exclamation);
    return;
  }
  const std::vector<std::uint8_t> bytes = BuildProjectFile();
  // Passwords travel in the file (a restore needs them): readable by the user only.
  QString why;
  if (!fileio::WriteFileAtomic(c->Path, bytes, fileio::Access::OwnerOnly, &why))
    ShowCantWriteFile(c->Path, GetLangText("StrERROR"), why);
}

// Gives -1 once the chosen project is in the tables and 0 in all other cases, a cancelled dialog
// included.
std::int16_t LoadProject() {
  const auto c = ChooseFile(false, GetLangText("StrLoadProject"), kProjectFilter, ProjectFolder(), kProjectExtension);
  if (!c) return 0;
  // Projects saved under a name without the extension open as they stand.
  const QString path = QFileInfo(c->Picked).isFile() ? c->Picked : c->Path;
  const fileio::ReadResult file = fileio::ReadWholeFile(path);
  if (file.Status == fileio::ReadStatus::NotFound) {
    gui::MsgBox(QStringLiteral(" File not found. Try again."), GetLangText("StrERROR"), gui::Icon::Exclamation);
    return 0;
  }
  std::unique_ptr<ProjectImage> img;
  // A file that cannot be read and one that does not parse both leave `img` null and get the same
  // message.
  if (file.Ok()) img = ParseProjectFile(file.Bytes);
  if (!img) {
    ShowWrongFileFormat(GetLangText("StrERROR"));
    return 0;
  }
  // The open project is closed only now that the new file has parsed, so a wrong file costs the
  // user nothing.
  if (!CloseCurrentProject()) return 0;
  CommitProjectImage(*img, false);
  return -1;
}

std::int16_t CloseProject() {
  if (!CloseCurrentProject()) return 0;
  ResetViewAllSelections();
  return -1;
}

void SaveSession() {
  QDir().mkpath(AppFolderPath());
  const QString intro = GetLangText("StrSessionNotSaved");
  // `said` starts as the introduction and grows with each failed write, so the comparison at the
  // end shows whether there is something to report. One failure does not stop the files after it
  // from being written.
  QString said = intro;
  WriteSessionFile(kSessionProjectFile, BuildProjectFile(), fileio::Access::OwnerOnly, said);
  WriteSessionFile(kSessionLanguageFile, Int16Bytes(LanguageIndex), fileio::Access::Shared, said);
  std::vector<std::uint8_t> view;
  view.reserve(kViewAllBytes);
  for (const auto& sel : ViewAllTable)
    for (std::int16_t v : sel) {
      const auto b = Int16Bytes(v);
      view.insert(view.end(), b.begin(), b.end());
    }
  WriteSessionFile(kViewAllFile, view, fileio::Access::Shared, said);
  // The path is written in the file system's own encoding, which LoadSession reverses with
  // decodeName.
  QByteArray line = QFile::encodeName(LastPresetFolder) + "\r\n";
  WriteSessionFile(kLastPathFile,
                   std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(line.constData()),
                                                 std::size_t(line.size())),
                   fileio::Access::Shared, said);
  // Said before the program ends, which it does all the same.
  if (said != intro) gui::MsgBox(said, GetLangText("StrEXIT"), gui::Icon::Exclamation, gui::Buttons::Ok);
}

std::int16_t LoadSession() {
  // Each file is checked whole before it is taken, and a refused one ends the read: what
  // came before it stays, the later files are not read (the preset folder gets its
  // default if it has none).
  const auto refuse = [] {
    if (LastPresetFolder.isEmpty()) LastPresetFolder = DefaultPresetFolder();
    return std::int16_t(0);
  };
  const QString projectPath = InFolder(kSessionProjectFile);
  const fileio::ReadResult prj = fileio::ReadWholeFile(projectPath);
  // A missing file is kept apart from a bad one: without a saved session the tables stay as they
  // are and the read goes on, while a file that exists but cannot be read or parsed is refused.
  if (prj.Status != fileio::ReadStatus::NotFound) {
    std::unique_ptr<ProjectImage> img;
    if (prj.Ok()) img = ParseProjectFile(prj.Bytes);
    if (!img) {
      // Out of the way of the exit's write, which would replace what may still be saved.
      KeepRefusedSession(projectPath);
      return refuse();
    }
    CommitProjectImage(*img, true);
  }
  const fileio::ReadResult view = fileio::ReadWholeFile(InFolder(kViewAllFile));
  if (view.Status != fileio::ReadStatus::NotFound) {
    // The loop below takes two bytes for each number without looking for the end, so the length
    // has to be right beforehand.
    if (!view.Ok() || view.Bytes.size() != kViewAllBytes) return refuse();
    std::size_t i = 0;
    for (auto& sel : ViewAllTable)
      for (std::int16_t& v : sel) {
        v = std::int16_t(std::uint16_t(view.Bytes[i]) | std::uint16_t(view.Bytes[i + 1]) << 8);
        i += 2;
      }
  }
  QString presetFolder = DefaultPresetFolder();
  const fileio::ReadResult path = fileio::ReadWholeFile(InFolder(kLastPathFile), 1 << 16);
  if (path.Status != fileio::ReadStatus::NotFound) {
    // SaveSession always ends the line: an empty file has no first line to take.
    if (!path.Ok()) return refuse();
    QByteArray text(reinterpret_cast<const char*>(path.Bytes.data()), qsizetype(path.Bytes.size()));
    // The line end goes in two steps: "/a/b\r\n" loses the "\n" and whatever follows it, then the
    // "\r". Text without a line end is taken whole.
    const qsizetype end = text.indexOf('\n');
    if (end >= 0) text.truncate(end);
    if (text.endsWith('\r')) text.chop(1);
    presetFolder = QFile::decodeName(text);
  }
  LastPresetFolder = presetFolder;
  return -1;
}

}  // namespace programs
