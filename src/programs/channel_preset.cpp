/*
 * Saves an output channel as a preset file and loads such a file onto an output and the outputs
 * linked with it. A file holds the slot's whole header and program plus one channel's taps, and
 * its source channel tells which output to take. Reading fills the shared ProgramSpare and
 * StoredFirScratch, from which ApplyChannelPreset and ApplyPresetFir copy, so nothing may refill
 * them in between. On loading, the program goes to the device first, then the taps, then the apply
 * command. Channels 4..11 stand for outputs 0..7.
 */
#include "programs/channel_preset.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include "blocks/common.h"
#include "blocks/eq_compare.h"
#include "devices/auto_update_hooks.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "fir/xal.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "ui/language/language.h"

namespace programs {

// Indexed by OutXoverMode 0..3, so the order matters. The tags are used both to build file names
// and to cut an old tag off.
const std::array<QString, 4> OutModeFileTags{
    QStringLiteral("_(XOVER-IIR+8PEQ)"), QStringLiteral("_(XOVER-XAL+8PEQ)"), QStringLiteral("_(XOVER-FIR+8PEQ)"),
    QStringLiteral("_(XOVER-IIR+FIR+4PEQ)")};

namespace {

const QString kExtension = QStringLiteral(".chn");

// Output fields copied whole, element by element, in the order the apply takes them.
const ProgramFieldInfo* const kBytesBeforeMute[] = {&prg::OutName};
// The mute state is left out of these lists because it is one bit in a mask shared by the outputs
// and depends on the recall options.
const ProgramFieldInfo* const kBytesAfterMute[] = {
    &prg::OutGainHigh, &prg::OutGainLow, &prg::OutDelayHigh, &prg::OutDelayLow, &prg::OutDelayFine};
const ProgramFieldInfo* const kPeqAndXover[] = {
    &prg::OutPeqType,      &prg::OutPeqFreqHigh,  &prg::OutPeqFreqLow,  &prg::OutPeqQ,       &prg::OutPeqGain,
    &prg::OutHpSlope,      &prg::OutHpFreqHigh,   &prg::OutHpFreqLow,   &prg::OutLpSlope,    &prg::OutLpFreqHigh,
    &prg::OutLpFreqLow,    &prg::OutHpSlopeMixed, &prg::OutLpSlopeMixed, &prg::OutHpSlopeXal, &prg::OutLpSlopeXal};
const ProgramFieldInfo* const kFirCount[] = {&prg::OutFirTapsHigh, &prg::OutFirTapsLow, &prg::OutFirName,
                                             &prg::OutFirLatencyHigh, &prg::OutFirLatencyLow};
const ProgramFieldInfo* const kFirInfoAndDynamics[] = {
    &prg::OutFirType,      &prg::OutFirLpFreq,     &prg::OutFirHpFreq,        &prg::OutFirAttenuation,
    &prg::OutFirWindow,    &prg::OutCmpThreshold,  &prg::OutCmpAttack,        &prg::OutCmpRelease,
    &prg::OutCmpRatio,     &prg::OutCmpKnee,       &prg::OutCmpLevel,         &prg::OutCmpFlags,
    &prg::OutLimThreshold, &prg::OutLimAttack,     &prg::OutLimRelease,       &prg::OutHardLimThreshold,
    &prg::OutHardLimTime,  &prg::OutHardLimExtra};
const ProgramFieldInfo* const kAlign[] = {&prg::OutAlignHigh, &prg::OutAlignLow};

// Copies output s of one record to output t of the other. Each field brings its own element count,
// so single values and per-band arrays can stand in one list.
template <std::size_t N>
void CopyFields(ProgramRecord& to, const ProgramRecord& from, const ProgramFieldInfo* const (&fields)[N], int t,
                int s) {
  for (const ProgramFieldInfo* f : fields)
    for (int e = 0; e < f->Elements; ++e) to.At(*f, t, e) = from.At(*f, s, e);
}

int Bit(std::uint8_t byte, int bit) { return (byte >> bit) & 1; }
using blocks::PutBit;
// Moves one output's bit to another position: with s = 2 and t = 0, a `from` of 0x04 sets bit 0 of
// `to`.
void CopyBit(std::uint8_t& to, std::uint8_t from, int t, int s) { PutBit(to, t, Bit(from, s)); }

// The hourglass while the load works, where there is a screen to show it on.
struct BusyPointer {
  // The cast gives null when there is no GUI application. The answer is stored so that the
  // destructor restores the pointer exactly when the constructor set it; restoring on destruction
  // also covers early returns.
  bool shown = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  BusyPointer() {
    if (shown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~BusyPointer() {
    if (shown) QGuiApplication::restoreOverrideCursor();
  }
};

QString PresetFilter() { return QStringLiteral("file channel preset (*.chn)"); }

// name must have at least kPresetNameLength characters, each fitting one byte; PresetNameFromTitle
// delivers that. Byte 0 is set to 1 and the text starts at byte 1.
void PutPresetName(ProgramRecord& p, int o, const QString& name) {
  p.OutPreset(o, 0) = 1;
  for (int k = 0; k < kPresetNameLength; ++k) p.OutPreset(o, k + 1) = std::uint8_t(name.at(k).unicode());
}

}  // namespace

// Replaces the tag in a chosen name with that of the current mode, so saving over an older preset
// does not pile up tags. "Sub_(XOVER-IIR+8PEQ).chn" with mode 2 becomes
// "Sub_(XOVER-FIR+8PEQ).chn".
QString PresetFilePath(const QString& chosenPath, int mode) {
  const QFileInfo info(chosenPath);
  QString name = info.fileName();
  int cut = -1;
  for (const QString& tag : OutModeFileTags) {
    cut = name.indexOf(tag + kExtension);
    if (cut >= 0) break;
  }
  // Without a known tag the name is cut at the extension in upper or lower case: "Sub.CHN" leaves
  // "Sub".
  if (cut < 0) cut = name.indexOf(kExtension, 0, Qt::CaseInsensitive);
  if (cut >= 0) name.truncate(cut);
  // A mode outside 0..3 gets no tag.
  const QString tag = mode >= 0 && mode <= 3 ? OutModeFileTags[std::size_t(mode)] : QString();
  return QDir(info.path()).filePath(name + tag + kExtension);
}

// Makes the fixed-length name stored in the record: the text before a crossover tag, cut or padded
// with spaces to kPresetNameLength.
QString PresetNameFromTitle(const QString& title) {
  QString name = title;
  for (const QString& tag : OutModeFileTags) {
    const int at = name.indexOf(tag);
    if (at >= 0) {
      name.truncate(at);
      break;
    }
  }
  name = name.left(kPresetNameLength);
  // Characters above 127 become spaces because each one is later stored in a single byte.
  for (QChar& c : name)
    if (c.unicode() > 127) c = QLatin1Char(' ');
  return name.leftJustified(kPresetNameLength, QLatin1Char(' '));
}

std::vector<std::uint8_t> BuildChannelPresetFile(std::int16_t slot, std::int16_t ch, const QString& presetName) {
  // An empty result stands for failure, here and when packing fails.
  if (slot < 1 || slot > image::kLastSlot || ch < 4 || ch > 11) return {};
  // Header and program are copied so that the new name and the cleared passwords do not reach the
  // live tables.
  DeviceHeader header = HeaderTable[std::size_t(slot)];
  ProgramRecord program = ProgramTable[std::size_t(slot)];
  PutPresetName(program, ch - 4, PresetNameFromTitle(presetName));
  // A preset is made to be shared: it carries none of the device's passwords.
  for (int i = 0; i < 6; ++i) {
    header[HdrAdminPasswordOffset + i] = 0;
    header[HdrUserPasswordOffset + i] = 0;
    program.ProgramPassword(i) = 0;
  }
  std::vector<std::uint8_t> plain(kPresetPlainSize, 0);
  image::PackHeaderBytes(header, std::span<std::uint8_t, image::kHeaderSize>(plain.data(), image::kHeaderSize));
  image::PackProgramBytes(program, std::span<std::uint8_t, image::kProgramImageSize>(plain.data() + image::kHeaderSize,
                                                                                     image::kProgramImageSize));
  image::PackFirTaps(FirTable[std::size_t(slot)].Taps[std::size_t(ch)],
                     std::span<std::uint8_t, image::kFirTapBytes>(plain.data() + kPresetTapsOffset, image::kFirTapBytes));
  filetransform::RecordWriter w;
  w.Int16(kChannelPresetMagic);
  // The source channel must be in the file, since the program block holds all outputs and the
  // reader has to know which one is meant.
  w.Int16(ch);
  if (!filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PackedPlain)) return {};
  return w.Take();
}

// Checks and unpacks a preset. Until everything has been accepted it works on local variables, so
// a rejected file leaves the shared buffers as they were. column chooses where the taps are put.
PresetRead ReadChannelPreset(std::span<const std::uint8_t> bytes, int column) {
  PresetRead r;
  filetransform::RecordReader in(bytes);
  std::int16_t magic = 0, source = 0;
  in.Int16(magic);
  in.Int16(source);
  if (!in.Ok() || magic != kChannelPresetMagic || source < 4 || source > 11) return r;
  const auto block = filetransform::ReadPackedBlock(in, filetransform::BlockWords::Int16PackedPlain);
  // The stored length word is one less than the number of plain bytes, hence the - 1.
  if (!block || block->Plain.size() != std::size_t(kPresetPlainSize) || block->PlainWord != kPresetPlainSize - 1)
    return r;
  const std::uint8_t* p = block->Plain.data();
  DeviceHeader header{};
  // Starts from the present ProgramSpare, so whatever unpacking does not set keeps its value.
  ProgramRecord program = ProgramSpare;
  image::UnpackHeaderBytes(std::span<const std::uint8_t, image::kHeaderSize>(p, image::kHeaderSize), header);
  image::UnpackProgramBytes(
      std::span<const std::uint8_t, image::kProgramImageSize>(p + image::kHeaderSize, image::kProgramImageSize), program);
  image::FirTaps taps{};
  image::UnpackFirTaps(std::span<const std::uint8_t, image::kFirTapBytes>(p + kPresetTapsOffset, image::kFirTapBytes),
                       taps);
  // With source 6 and column 9 the taps go to column 9; with column -1 they go to column 6.
  const int col = column >= 0 && column <= 11 ? column : source;
  HeaderSpare = header;
  ProgramSpare = program;
  StoredFirScratch[std::size_t(col)] = taps;
  r.Status = PresetReadStatus::Ok;
  r.Source = source;
  return r;
}

PresetRead ReadChannelPresetPath(const QString& path, int column) {
  // The size argument is 1 MiB (1,048,576 bytes).
  const fileio::ReadResult f = fileio::ReadWholeFile(path, 1 << 20);
  // A missing file is kept apart from an unreadable one because loading shows a different message
  // for it. 255 is no valid channel.
  if (f.Status == fileio::ReadStatus::NotFound) return PresetRead{PresetReadStatus::NotFound, 255};
  if (!f.Ok()) return PresetRead{};
  return ReadChannelPreset(f.Bytes, column);
}

// name comes without its extension. The result is the source channel 4..11, or 255 for any
// failure; the taps land in the source's own column.
std::int16_t ReadChannelPresetFile(const QString& folder, const QString& name) {
  QString dir = folder;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  const PresetRead r = ReadChannelPresetPath(dir + name + kExtension, -1);
  return r.Status == PresetReadStatus::Ok ? r.Source : std::int16_t(255);
}

// Copies one output of ProgramSpare into the slot's live program, in memory alone; sending it is
// the caller's task. Settings that share a byte between outputs are moved bit by bit so that the
// other outputs keep theirs. source and target must be 4..11, otherwise nothing changes and the
// result is false.
bool ApplyChannelPreset(std::int16_t slot, std::int16_t source, std::int16_t target) {
  const int s = source - 4, t = target - 4;
  if (slot < 1 || slot > image::kLastSlot || s < 0 || s > 7 || t < 0 || t > 7) return false;
  const ProgramRecord& from = ProgramSpare;
  ProgramRecord& to = ProgramTable[std::size_t(slot)];
  CopyFields(to, from, kBytesBeforeMute, t, s);
  // The recall options come from the device's live header, not from the preset's.
  const std::uint8_t recall = HeaderTable[std::size_t(slot)][HdrRecallOptionsOffset];
  // 0x08 wins over 0x04: a value of 0x0C mutes the output. With neither bit set, the output takes
  // the preset's mute state.
  if (recall & 0x08)
    PutBit(to.OutMuteMask(), t, 1);  // "MUTE OUTPUT CHANNELS"
  else if (!(recall & 0x04))
    CopyBit(to.OutMuteMask(), from.OutMuteMask(), t, s);  // else "KEEP ACTUAL OUTPUT MUTES"
  CopyFields(to, from, kBytesAfterMute, t, s);
  CopyBit(to.OutPolarityMask(), from.OutPolarityMask(), t, s);
  to.OutXoverMode(t) = from.OutXoverMode(s);
  CopyBit(to.OutEqBypass(), from.OutEqBypass(), t, s);
  CopyFields(to, from, kPeqAndXover, t, s);
  CopyBit(to.OutXalLowLatency(), from.OutXalLowLatency(), t, s);
  CopyBit(to.OutFirBypass(), from.OutFirBypass(), t, s);
  CopyFields(to, from, kFirCount, t, s);
  CopyBit(to.OutFirFlags(), from.OutFirFlags(), t, s);
  CopyFields(to, from, kFirInfoAndDynamics, t, s);
  // The marker can be raised here but not lowered: a preset without it leaves the program's marker
  // alone.
  if (from.AeqMarker() == 1) to.AeqMarker() = 1;
  CopyFields(to, from, kAlign, t, s);
  CopyBit(to.OutLatencyLinkMask(), from.OutLatencyLinkMask(), t, s);
  to.OutPreset(t, 0) = 1;
  // The output now matches a named preset, so its changed mark is cleared along with taking over
  // the name.
  FirTable[std::size_t(slot)].OutPresetChanged[std::size_t(t)] = 0;
  for (int k = 1; k <= kPresetNameLength; ++k) to.OutPreset(t, k) = from.OutPreset(s, k);
  return true;
}

// Brings the channel's filter taps in line with its crossover mode. The mode is read from the live
// program, so ApplyChannelPreset has to run first.
bool ApplyPresetFir(std::int16_t slot, std::int16_t ch, int column) {
  const int mode = ProgramTable[std::size_t(slot)].OutXoverMode(ch - 4);
  if (mode == 1) {
    // A failed upload drops the link, which the caller sees.
    LoadXalCrossover(slot, ch);
    return true;
  }
  // The remaining modes use no stored taps, so there is nothing to send and the result is success.
  if (mode != 2 && mode != 3) return true;
  // column is where the file was read to, which differs from ch for linked outputs: they all take
  // the same taps.
  FirTable[std::size_t(slot)].Taps[std::size_t(ch)] = StoredFirScratch[std::size_t(column)];
  const bool ok = WriteChannelFir(slot, ch);
  UpdateFirResponse(slot, ch);
  return ok;
}

void SaveChannelPreset(std::int16_t slot, std::int16_t ch) {
  if (slot < 1 || slot > image::kLastSlot || ch < 4 || ch > 11) return;
  const int mode = ProgramTable[std::size_t(slot)].OutXoverMode(ch - 4);
  // The file written carries the output's crossover tag: that is the one asked about.
  const auto c = ChooseSaveFile(GetLangText("StrPRESET"), PresetFilter(), DefaultPresetFolder(), kExtension,
                                [mode](const FileChoice& f) { return PresetFilePath(f.Path, mode); });
  if (c) SaveChannelPresetTo(c->Path, c->Name, slot, ch);
}

void SaveChannelPresetTo(const QString& chosenPath, const QString& title, std::int16_t slot, std::int16_t ch) {
  if (slot < 1 || slot > image::kLastSlot || ch < 4 || ch > 11) return;
  const int o = ch - 4;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const QString path = PresetFilePath(chosenPath, p.OutXoverMode(o));
  const QString name = PresetNameFromTitle(title);
  // The file first: memory and device take the new name only once it is on disk.
  QString why;
  if (!fileio::WriteFileAtomic(path, BuildChannelPresetFile(slot, ch, name), fileio::Access::Shared, &why)) {
    ShowCantWriteFile(path, GetLangText("StrERROR"), why);
    return;
  }
  // The same name that went into the file is now put into the live program.
  PutPresetName(p, o, name);
  FirTable[std::size_t(slot)].OutPresetChanged[std::size_t(o)] = 0;
  std::array<std::uint8_t, 17> block{};
  for (int e = 0; e < 17; ++e) block[std::size_t(e)] = p.OutPreset(o, e);
  // Sends just this output's 17 preset bytes. The fields lie one after another, so output 2 starts
  // 34 bytes after output 0.
  WriteDeviceBlock(slot, image::kProgramAddress + PrgOutPresetOffset + 17 * o, block);
  RefreshOutPresetLabel(slot, ch);
}

void LoadChannelPreset(std::int16_t slot, std::int16_t ch) {
  if (slot < 1 || slot > image::kLastSlot || ch < 4 || ch > 11) return;
  const auto c = ChooseFile(false, GetLangText("StrPRESET"), PresetFilter(), DefaultPresetFolder(),
                            kExtension);
  if (c) LoadChannelPresetFrom(c->Path, slot, ch);
}

void LoadChannelPresetFrom(const QString& path, std::int16_t slot, std::int16_t ch) {
  if (slot < 1 || slot > image::kLastSlot || ch < 4 || ch > 11) return;
  // Passing ch puts the taps in column ch, whatever the source channel; ApplyPresetFir below must
  // be given the same column.
  const PresetRead r = ReadChannelPresetPath(path, ch);
  if (r.Status == PresetReadStatus::NotFound) {
    gui::MsgBox(QStringLiteral(" File not found. Try again."), GetLangText("StrERROR"), gui::Icon::Exclamation);
    return;
  }
  if (r.Status != PresetReadStatus::Ok) return ShowWrongFileFormat(path, GetLangText("StrCantloadFile"));
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& fir = FirTable[std::size_t(slot)];
  if (ProgramSpare.AeqMarker() == 1) p.AeqMarker() = 1;
  BusyPointer busy;
  // Linked outputs are added just when ch itself is linked. With flags on 4, 5 and 7, loading on 5
  // gives the targets 5, 4, 7; loading on an unlinked 6 gives 6 alone.
  std::vector<std::int16_t> targets{ch};
  if (fir.LinkFlags[std::size_t(ch)] == 1)
    for (std::int16_t m = 4; m <= 11; ++m)
      if (m != ch && fir.LinkFlags[std::size_t(m)] == 1) targets.push_back(m);
  for (std::int16_t m : targets) {
    ApplyChannelPreset(slot, r.Source, m);
    fir.ResponseStale[std::size_t(m)] = -1;
  }
  // One write covers all targets, so it has to wait until the loop has changed every one of them.
  WriteCurrentProgram(slot, 0);
  for (std::int16_t m : targets) ApplyPresetFir(slot, m, ch);
  SendDeviceCommand(slot, CmdApplyProgram);
  blocks::MarkEqEdited(slot, ch);
  RefreshEditorAfterPreset(slot, SelectedChannel[std::size_t(slot)]);
}

// Refreshes the open editor after a load. Hooks may be unset and are then skipped. SuppressSend is
// raised before they run and must be lowered again at the end, so an early return must not be
// added in between.
void RefreshEditorAfterPreset(std::int16_t slot, std::int16_t ch) {
  auto& c = devices::Hooks.AutoUpdate;
  SuppressSend = -1;
  if (c.RefreshEditDevice) c.RefreshEditDevice(slot);
  // The channel controls and response are refreshed just for pages 0..11; other pages get the
  // device refresh alone.
  if (SelectedPage[std::size_t(slot)] < 12) {
    if (c.RefreshChannelControls) c.RefreshChannelControls(slot);
    RefreshChannelResponse(slot, ch);
  }
  SuppressSend = 0;
}

}  // namespace programs
