/*
 * Writes a backup file into a device slot and moves the file's values into the in-memory tables as
 * the device acknowledges them. RunRestore asks the questions, loads the file through
 * LoadBackupFor and runs the chosen kinds on one Run, which records the finished steps and the
 * place of a failure. Unpacked data passes through shared buffers (HeaderSpare, ProgramSpare,
 * ImageBuffer) that the next unpack reuses, so a value needed later has to be copied out first.
 * Network data goes last, as a new address can cut the link.
 */
#include "programs/restore.h"

#include "blocks/refresh.h"
#include "devices/auto_update.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "fir/xal.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/file_images.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/plugin/app_file_block.h"
#include "link/plugin/app_image.h"
#include "link/plugin/staging.h"
#include "link/plugin/sub_blocks.h"
#include "link/plugin/transfers.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/state.h"
#include "link/transport/transport.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/backup.h"
#include "programs/file_dialogs.h"
#include "programs/program_parts.h"
#include "programs/state.h"
#include "ui/language/language.h"

namespace programs {

namespace {

using filetransform::BlockWords;
using filetransform::RecordReader;

bool Admin(std::int16_t slot) { return FirTable[std::size_t(slot)].AdminMode == 1; }

// Besides the unpacked size, the length word has to be size - 1: a 4096-byte block must carry
// 4095, a 1920-byte one 1919. A mismatch fails the reader too, and `out` is left as it was.
bool ReadInt32Block(RecordReader& r, std::size_t size, std::vector<std::uint8_t>& out) {
  auto b = filetransform::ReadPackedBlock(r, BlockWords::Int32PackedPlain);
  if (!b || b->Plain.size() != size || b->PlainWord != std::int32_t(size) - 1) {
    r.Fail();
    return false;
  }
  out = std::move(b->Plain);
  return true;
}

// The && chain is the order of the file: mark, packed block, FIR record, packed plug-in block.
// Swapping two operands would misread what follows, and `e` can be partly filled when this returns
// false.
bool ReadEntry(RecordReader& r, BackupEntry& e, std::size_t blockSize) {
  return r.Byte(e.Mark) && ReadInt32Block(r, blockSize, e.Block) && ReadFirRecord(r, e.Fir) &&
         ReadInt32Block(r, app::kFileBlockSize, e.App);
}

// One run of the restore kinds: what was written, and where it stopped.
struct Run {
  // The three references must outlive the Run; in RunRestore they are its locals and its `job`
  // parameter.
  std::int16_t slot;
  const BackupImage& file;
  const RestoreNotes& notes;
  const DeviceJob& job;
  QStringList written;
  QString stoppedIn;
  // Set by Ok alone, which is how RunRestore tells a failed exchange from an abort when a kind
  // returns false.
  bool failed = false;

  // An exchange counts when it was acknowledged and the slot is still on line.
  bool Ok(bool acknowledged, const QString& step) {
    if (acknowledged && Connected(slot)) return true;
    failed = true;
    stoppedIn = step;
    return false;
  }
  bool Send(std::uint8_t cmd, std::array<std::uint8_t, 8> b, const QString& step) {
    return Ok(SendDeviceCommand(slot, cmd, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]) == 0, step);
  }
  bool Aborted() {
    // Callers ask this after a finished kind or a finished stored program, so an abort does not
    // cut one program in half.
    if (!job.Abort()) return false;
    job.DoFinish();
    return true;
  }
};

// The file's header with the bytes the device keeps for this kind.
DeviceHeader MergedHeader(std::int16_t slot, const BackupImage& file, bool clone) {
  // The header starts as the file's, then the ranges below are copied back from the device's own
  // entry in HeaderTable.
  UnpackDeviceBlock(file.Current.Block, slot, 1);
  DeviceHeader h = HeaderSpare;
  const DeviceHeader& dev = HeaderTable[std::size_t(slot)];
  auto keep = [&](int from, int to) {
    for (int i = from; i <= to; ++i) h[i] = dev[i];
  };
  keep(0, 2);
  keep(19, 24);
  keep(39, 39);
  keep(91, 91);
  keep(95, 98);
  // A system data restore leaves the network bytes 25..37 to the device, since SendNetwork sends
  // those by their own commands. A clone takes the file's here, and RestoreClone puts the device's
  // back over them.
  if (!clone) {
    keep(25, 37);
    keep(40, 45);
    keep(49, 55);
    keep(59, 59);
    // The user-mode locks are an administrator's setting: a user's restore keeps them.
    if (!Admin(slot)) keep(47, 48);
  }
  return h;
}

// HeaderTable changes after the device has acknowledged the header, so after a failure it still
// describes what the device last confirmed.
bool WriteHeader(Run& run, const DeviceHeader& h) {
  HeaderSpare = h;
  if (!run.Ok(WriteDeviceHeader(run.slot, 1), T("StrRESTORESYSTEMDATA"))) return false;
  HeaderTable[std::size_t(run.slot)] = h;
  return true;
}

// Each group of bytes enters HeaderTable after its own command is acknowledged: if the gateway
// fails, the table holds the new mask and the old gateway.
bool SendNetwork(Run& run, const DeviceHeader& h, bool ip, bool maskAndGateway) {
  DeviceHeader& dev = HeaderTable[std::size_t(run.slot)];
  const QString step = T("StrRESTORENETWORKDATA");
  if (maskAndGateway) {
    if (!run.Send(CmdSetSubnetMask, {h[30], h[31], h[32], h[33], 0, 0, 0, 0}, step)) return false;
    for (int i = 30; i <= 33; ++i) dev[i] = h[i];
    if (!run.Send(CmdSetGateway, {h[34], h[35], h[36], h[37], 0, 0, 0, 0}, step)) return false;
    for (int i = 34; i <= 37; ++i) dev[i] = h[i];
  }
  if (ip) {
    // The command takes the address bytes 26..29 first and byte 25 fifth, unlike their order in
    // the header.
    if (!run.Send(CmdSetIpAddress, {h[26], h[27], h[28], h[29], h[25], 0, 0, 0}, step)) return false;
    for (int i = 25; i <= 29; ++i) dev[i] = h[i];
  }
  return true;
}

// Taps of channel c from the file's record, written; the record keeps its old taps when
// the device did not take them.
bool WriteTaps(Run& run, const FirRecord& from, std::int16_t c, bool send) {
  FirRecord& fir = FirTable[std::size_t(run.slot)];
  const image::FirTaps old = fir.Taps[std::size_t(c)];
  // Put into the record before the write because WriteChannelFir is given just slot and channel,
  // no taps. With `send` false the record changes, nothing is sent and the result is true.
  fir.Taps[std::size_t(c)] = from.Taps[std::size_t(c)];
  if (send && !run.Ok(WriteChannelFir(run.slot, c), T("StrRESTOREACTUALPROGRAM"))) {
    fir.Taps[std::size_t(c)] = old;
    return false;
  }
  if (send) UpdateFirResponse(run.slot, c);
  return true;
}

// Stages the file's plug-in block and then sends its parts. On a slot without HasPluginOrNewer the
// writes below are skipped and that counts as success. The kind is read from ProgramTable, so
// WriteCurrent must have stored the new program there before calling this.
bool RestorePlugin(Run& run) {
  const std::int16_t s = run.slot;
  UnpackAppFileBlock(run.file.Current.App);
  ResetUnsetStagedBlocks(s);
  LoadAppFromBackup(s);
  if (!HasPluginOrNewer(s)) return true;
  const QString step = T("StrRESTOREACTUALPROGRAM");
  const std::int16_t kind = ProgramTable[std::size_t(s)][1742];
  if ((kind == 0 || kind == 1) && !run.Ok(WriteAppParameters(s), step)) return false;
  // Success of the two block writes is read from LastLinkResult, so it has to be checked after the
  // first one, before the second can change it.
  PackRta60Block(s);
  WriteRta60Block(s);
  if (!run.Ok(LastLinkResult == 0, step)) return false;
  PackDynEqBlock(s);
  WriteDynEqBlock(s);
  return run.Ok(LastLinkResult == 0, step);
}

// The current program, its taps and plug-in data; `allOutputs` writes every output's taps
// (a clone), else by the output's crossover mode.
bool WriteCurrent(Run& run, bool allOutputs) {
  const std::int16_t s = run.slot;
  const QString step = T("StrRESTOREACTUALPROGRAM");
  UnpackDeviceBlock(run.file.Current.Block, s, 1);
  if (!run.Ok(WriteCurrentProgram(s, 1), step)) return false;
  // From here on the crossover modes at 954 + o and the plug-in kind at 1742 are read from the
  // restored program, not from the one it replaces.
  ProgramTable[std::size_t(s)] = ProgramSpare;
  run.job.DoStep();
  for (std::int16_t c = 0; c < InputCountOf(s); ++c)
    if (!WriteTaps(run, run.file.Current.Fir, c, true)) return false;
  run.job.DoStep();
  for (std::int16_t o = 0; o < OutputCountOf(s); ++o) {
    // Outputs start at channel 4 whatever the number of inputs: output 0 is channel 4, output 3 is
    // channel 7.
    const std::int16_t c = std::int16_t(4 + o);
    const int mode = ProgramTable[std::size_t(s)][954 + o];
    if (allOutputs || mode == 2 || mode == 3) {
      if (!WriteTaps(run, run.file.Current.Fir, c, true)) return false;
    } else {
      // Here the file's taps go into the record without being sent. In mode 1 LoadXalCrossover
      // follows, and Ok(true, ...) then just checks that the slot is still connected.
      WriteTaps(run, run.file.Current.Fir, c, false);
      if (mode == 1) {
        LoadXalCrossover(s, c);
        if (!run.Ok(true, step)) return false;
      }
    }
  }
  run.job.DoStep();
  if (!RestorePlugin(run)) return false;
  // Sent once the program, taps and plug-in data have gone through; a failure above returns before
  // it.
  if (!run.Send(CmdApplyProgram, {}, step)) return false;
  run.job.DoStep();
  run.written << step;
  return true;
}

// Image, taps, plug-in area and marker go out in that order, and the name and flag in FirTable
// follow last, so a failure on the way leaves the slot's record as it was. `n` counts from 0 but
// the reported step from 1: n = 6 gives "Program 7".
bool WriteStored(Run& run, std::int16_t n) {
  const std::int16_t s = run.slot;
  const BackupEntry& e = run.file.Programs[std::size_t(n)];
  const QString step = QStringLiteral("Program ") + QString::number(n + 1);
  // UnpackProgramImage gets no data argument, so the block has to be in ImageBuffer first. The
  // kind (1742) and the flag (16) used further down come from ProgramSpare.
  std::copy(e.Block.begin(), e.Block.end(), ImageBuffer.begin());
  UnpackProgramImage(s, 1);
  if (!run.Ok(WriteStoredProgram(s, n), step)) return false;
  for (std::int16_t c = 0; c < 4 + OutputCountOf(s); ++c) {
    // Skips the channel numbers between the last input and the first output: with 2 inputs and 8
    // outputs, channels 0, 1 and 4..11 are written.
    if (c >= InputCountOf(s) && c < 4) continue;
    std::array<std::uint8_t, image::kFirTapBytes> bytes{};
    app::PackTapBytes(e.Fir.Taps[std::size_t(c)], bytes);
    if (!run.Ok(WriteDeviceBlock(s, image::StoredProgramFirAddress(n, c), bytes), step)) return false;
  }
  if (HasPluginOrNewer(s)) {
    std::span<const std::uint8_t> plain(e.App);
    if (!run.Ok(WriteAppParOnPreset(s, ProgramSpare[1742], n, plain.subspan(0, app::kImageSize),
                                    plain.subspan(app::kFileBlockCoef, app::kCoefBytes)),
                step))
      return false;
  }
  // Reached when the writes before it were acknowledged, so a program that failed halfway does not
  // get this marker from here.
  const std::uint8_t marker = 0x55;
  if (!run.Ok(WriteDeviceBlock(s, image::StoredProgramBase(n), 1, &marker), step)) return false;
  FirRecord& fir = FirTable[std::size_t(s)];
  fir.ProgramNames[std::size_t(n)] = e.Fir.ProgramNames[std::size_t(n)];
  fir.ProgramFlags[std::size_t(n)] = ProgramSpare[16];
  return true;
}

bool RestoreSystemData(Run& run) {
  run.job.DoStart(2);
  const DeviceHeader h = MergedHeader(run.slot, run.file, false);
  run.job.DoStep();
  if (!WriteHeader(run, h)) return false;
  run.job.DoStep();
  run.written << T("StrRESTORESYSTEMDATA");
  return !run.Aborted();
}

bool RestoreNetworkData(Run& run) {
  run.job.DoStart(2);
  UnpackDeviceBlock(run.file.Current.Block, run.slot, 1);
  const DeviceHeader h = HeaderSpare;
  if (!SendNetwork(run, h, true, true)) return false;
  run.job.DoStep();
  run.written << T("StrRESTORENETWORKDATA");
  return !run.Aborted();
}

bool RestoreActualProgram(Run& run) {
  run.job.DoStart(4);
  // A marked current program returns success with nothing written, so the kinds chosen after it
  // still run.
  if (!run.notes.Current.isEmpty()) return true;
  return WriteCurrent(run, false);
}

bool RestoreAllPrograms(Run& run) {
  run.job.DoStart(38);
  const FirRecord& fir = FirTable[std::size_t(run.slot)];
  int done = 0;
  for (std::int16_t n = 0; n < 32; ++n) {
    // Leaves out programs marked in the file and, while AdminMode is 0, those flagged 1 on the
    // device. WriteStored changes flag n alone, so the tests for later programs still see the
    // device's own flags.
    if (run.notes.Programs[std::size_t(n)].isEmpty() &&
        (fir.ProgramFlags[std::size_t(n)] != 1 || fir.AdminMode != 0)) {
      if (!WriteStored(run, n)) return false;
      ++done;
    }
    run.job.DoStep();
    if (run.Aborted()) return false;
  }
  run.written << T("StrRESTOREALLPROGRAMS") + QStringLiteral(" (") + QString::number(done) + QStringLiteral(")");
  return true;
}

bool RestoreClone(Run& run, DeviceHeader& network) {
  run.job.DoStart(38);
  const std::int16_t s = run.slot;
  UnpackDeviceBlock(run.file.Current.Block, s, 1);
  // Copied out now because WriteHeader overwrites HeaderSpare with a header that holds the
  // device's network bytes; RunRestore sends this copy at the end.
  network = HeaderSpare;
  if (run.notes.Current.isEmpty()) {
    DeviceHeader h = MergedHeader(s, run.file, true);
    // Keeps the device's present address, mask and gateway during the clone, so the link it runs
    // over is not changed midway.
    for (int i = 25; i <= 37; ++i) h[i] = HeaderTable[std::size_t(s)][i];
    if (!WriteHeader(run, h)) return false;
    run.job.DoStep();
    if (!WriteCurrent(run, true)) return false;
  }
  for (std::int16_t n = 0; n < 32; ++n) {
    if (run.notes.Programs[std::size_t(n)].isEmpty() && !WriteStored(run, n)) return false;
    run.job.DoStep();
    if (run.Aborted()) return false;
  }
  run.written << T("StrCLONEDEVICE");
  return true;
}

// Called for failures, not aborts, so Ok has already set `stoppedIn`.
void ReportStop(const Run& run) {
  QString text = T("StrRestorestopped") + Crlf();
  if (!run.written.isEmpty()) text += T("StrRestorewritten") + QStringLiteral(": ") + run.written.join(QStringLiteral(", ")) + Crlf();
  text += T("StrRestoreincomplete") + QStringLiteral(": ") + run.stoppedIn;
  gui::MsgBox(text, T("StrRESTORE"), gui::Icon::Exclamation);
}

}  // namespace

// The file holds the model word, the current program's entry, then 32 stored entries with a
// smaller block. One bad entry drops the whole image, so callers get a complete one or null.
std::unique_ptr<BackupImage> ParseBackupFile(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  auto img = std::make_unique<BackupImage>();
  if (!r.Int16(img->ModelWord) || !ReadEntry(r, img->Current, image::kDeviceBlockSize)) return nullptr;
  for (BackupEntry& e : img->Programs)
    if (!ReadEntry(r, e, image::kProgramImageSize)) return nullptr;
  return img;
}

// An unreadable file, a damaged one and one for another model all end in the same message and a
// null result, with `notes` untouched. Otherwise `notes` is rebuilt from scratch, so the list of
// an earlier file cannot linger.
std::unique_ptr<BackupImage> LoadBackupFor(std::int16_t slot, RestoreNotes& notes) {
  const fileio::ReadResult f = fileio::ReadWholeFile(BackupPath);
  const std::int16_t want = std::int16_t(DeviceTable[std::size_t(slot)].ModelType + kBackupModelBase);
  std::unique_ptr<BackupImage> img;
  if (f.Ok()) img = ParseBackupFile(f.Bytes);
  if (!img || img->ModelWord != want) {
    ShowWrongFileFormat(BackupPath, T("StrRESTORE"));
    return nullptr;
  }
  notes = RestoreNotes{};
  if (img->Current.Mark != 0) notes.Current = QStringLiteral("Current Program");
  for (std::size_t n = 0; n < 32; ++n)
    if (img->Programs[n].Mark != 0) notes.Programs[n] = QStringLiteral("Program") + QString::number(n + 1);
  return img;
}

// The parsed image is used for its marks and then dropped. With no marks there is no question and
// the result is true.
bool CheckRestorablePrograms(std::int16_t slot, RestoreNotes& notes) {
  BackupFileOpen = -1;
  const auto img = LoadBackupFor(slot, notes);
  BackupFileOpen = 0;
  if (!img) return false;
  QString list;
  if (!notes.Current.isEmpty()) list += notes.Current + Crlf();
  for (const QString& p : notes.Programs)
    if (!p.isEmpty()) list += p + Crlf();
  if (list.isEmpty()) return true;
  const QString text = T("StrThefollowingLC") + QStringLiteral(":") + Crlf() + list + Crlf() + T("Strcantberestored") +
                       QStringLiteral(", ") + T("Strdoyouwanttocontinue");
  return gui::MsgBox(text, T("StrRESTORE"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) != gui::Answer::No;
}

// Four runs of 12 bytes start at 15, 27, 39 and 51, and the 5-byte tail at 63 ends the 68 bytes.
std::array<std::uint8_t, 68> FactoryRta60Block() {
  std::array<std::uint8_t, 68> b{};
  b[0] = 2;
  b[1] = 2;
  const std::uint8_t hi[12] = {0, 0, 0, 1, 1, 3, 4, 7, 12, 19, 31, 48};
  const std::uint8_t lo[12] = {80, 125, 200, 59, 244, 32, 226, 208, 78, 136, 64, 212};
  for (int i = 0; i < 12; ++i) {
    b[std::size_t(15 + i)] = hi[i];
    b[std::size_t(27 + i)] = lo[i];
    b[std::size_t(39 + i)] = 21;
    b[std::size_t(51 + i)] = 30;
  }
  const std::uint8_t tail[5] = {0, 2, 12, 4, 0};
  for (int i = 0; i < 5; ++i) b[std::size_t(63 + i)] = tail[i];
  return b;
}

// Each run holds 20 bytes, one per input and band: input 2, band 3 has k = 13, so its entries are
// b[43], b[63] and so on. The last loop fills four runs from 150 to 229; bytes 130..149 stay 0.
std::array<std::uint8_t, 310> FactoryDynEqBlock() {
  std::array<std::uint8_t, 310> b{};
  b[0] = 15;
  for (int i = 0; i < 4; ++i) b[std::size_t(2 + i)] = std::uint8_t(i);
  const std::uint8_t hi[5] = {0, 0, 3, 15, 15}, lo[5] = {150, 250, 232, 160, 160};
  for (int in = 0; in < 4; ++in)
    for (int band = 0; band < 5; ++band) {
      const std::size_t k = std::size_t(in * 5 + band);
      b[30 + k] = 200;
      b[50 + k] = 33;
      b[70 + k] = 38;
      b[90 + k] = hi[band];
      b[110 + k] = lo[band];
      for (int t = 0; t < 4; ++t) b[150 + std::size_t(t) * 20 + k] = (band == 0 || band == 4) ? 0 : 16;
    }
  return b;
}

// Reads the program's plug-in area, replaces the parts listed below and writes it back, so the
// other bytes keep the device's values. `stageIn` must not exceed kImageSize, as it is copied
// whole into an array of that size.
bool WriteAppParOnPreset(std::int16_t slot, std::int16_t kind, std::int16_t n, std::span<const std::uint8_t> stageIn,
                         std::span<const std::uint8_t> coef) {
  const std::int32_t base = image::StoredProgramBase(n);
  std::array<std::uint8_t, app::kImageSize> area{};
  if (!ReadDeviceBlock(slot, base + image::kAppAddress, area)) return false;
  // The factory blocks go into this copy of the stage only.
  std::array<std::uint8_t, app::kImageSize> stage{};
  std::copy(stageIn.begin(), stageIn.end(), stage.begin());
  auto copy = [&](int from, int to) {
    for (int i = from; i <= to; ++i) area[std::size_t(i)] = stage[std::size_t(i)];
  };
  bool ok = true;
  if (kind == 0 || kind == 1) {
    // Kind 0 takes the head at 0..19, kind 1 the one at 88..126. Other kinds leave both heads and
    // the coefficients on the device as they are.
    if (kind == 0) copy(0, 19);
    else copy(88, 126);
    ok = WriteDeviceBlock(slot, base + image::kAppCoefAddress, coef);
  }
  // These four bytes are entries 15, 16, 27 and 28 of the block that starts at 20. The factory
  // block has 80 and 125 in the last two, so once filled in it no longer counts as empty.
  if ((stage[35] | stage[36] | stage[47] | stage[48]) == 0) {
    const auto f = FactoryRta60Block();
    std::copy(f.begin(), f.end(), stage.begin() + 20);
  }
  // The same test for the block at 127: 217, 218, 237 and 238 are its entries 90, 91, 110 and 111,
  // where the factory block has 0, 0, 150 and 250.
  if ((stage[217] | stage[218] | stage[237] | stage[238]) == 0) {
    const auto f = FactoryDynEqBlock();
    std::copy(f.begin(), f.end(), stage.begin() + 127);
  }
  // 20..87 is the 68-byte block and 127..436 the 310-byte one. Copied after the factory fill, so
  // that `area` gets the filled values.
  copy(20, 87);
  copy(127, 436);
  // The write stands before `&& ok` so that it runs even when the coefficients failed; the result
  // is still false then.
  ok = WriteDeviceBlock(slot, base + image::kAppAddress, area) && ok;
  LastLinkResult = ok ? 0 : -1;
  return ok;
}

RestoreOutcome RunRestore(std::int16_t slot, const std::array<std::int16_t, 5>& options, const DeviceJob& job) {
  const auto box = [](const char* key) { gui::MsgBox(T(key), T("StrRESTORE"), gui::Icon::Exclamation); };
  bool any = false;
  for (std::int16_t o : options) any = any || o == 1;
  if (!any) {
    box("StrPleaseselectanoptiontorestore");
    return RestoreOutcome::Refused;
  }
  // A clone takes precedence: when it is chosen, the other four options are not looked at.
  const bool clone = options[KindClone] == 1;
  if (clone && !Admin(slot)) {
    box("StrCantclonedevicefunctionavailableinAdminmodeonly");
    return RestoreOutcome::Refused;
  }
  RestoreNotes notes;
  if (!CheckRestorablePrograms(slot, notes)) return RestoreOutcome::Refused;
  // Outside admin mode, any lock bit in header bytes 47 or 48 refuses the current program, unless
  // the file cannot restore it anyway. An administrator skips these checks.
  if (!clone && !Admin(slot)) {
    const DeviceHeader& h = HeaderTable[std::size_t(slot)];
    if (options[KindActualProgram] == 1 && notes.Current.isEmpty() && (h[47] | h[48]) != 0) {
      box("StrCantrestoreactualprogram");
      return RestoreOutcome::Refused;
    }
    if (options[KindAllPrograms] == 1) {
      if ((h[47] >> 0) & 1) {  // user lock item 8: store program
        box("StrLockedprogramcantbeoverwriten");
        return RestoreOutcome::Refused;
      }
      const auto& flags = FirTable[std::size_t(slot)].ProgramFlags;
      // Yes here does not overwrite locked programs: RestoreAllPrograms passes over them and
      // writes the rest.
      if (std::find(flags.begin(), flags.begin() + 32, std::int16_t(1)) != flags.begin() + 32 &&
          gui::MsgBox(T("StrLockedprogramcantbeoverwriten"), T("StrRESTORE"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) ==
              gui::Answer::No)
        return RestoreOutcome::Refused;
    }
  }
  if (gui::MsgBox(T("StrAreyuoSure"), T("StrRESTORE"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return RestoreOutcome::Refused;
  // The file was checked whole by the pre-check; read it once more for the run.
  BackupFileOpen = -1;
  // `notes` is filled again from this second read, so the marks match the image written. Run keeps
  // a reference to *file, which therefore has to live to the end of this function.
  const auto file = LoadBackupFor(slot, notes);
  BackupFileOpen = 0;
  if (!file) return RestoreOutcome::Refused;
  Run run{slot, *file, notes, job, {}, {}, false};
  const auto stopped = [&]() {
    job.DoFinish();
    if (!run.failed) return RestoreOutcome::Aborted;
    ReportStop(run);
    return RestoreOutcome::Failed;
  };
  if (clone) {
    DeviceHeader network;
    if (!RestoreClone(run, network)) return stopped();
    job.DoFinish();
    RefreshDeviceName(slot);
    RefreshEditorAfterBulkChange(slot);
    // Mask and gateway go out while the old address still holds, so their acknowledgement can be
    // waited for.
    if (!SendNetwork(run, network, false, true)) return stopped();
    gui::MsgBox(T("StrDeviceCloned"), T("StrRESTORE"), gui::Icon::Information);  // a success, not a warning
    // The new address last: the link may not survive it.
    SendNetwork(run, network, true, false);
    // The result of sending the address is not looked at: the outcome is Cloned whether or not it
    // was acknowledged.
    return RestoreOutcome::Cloned;
  }
  // The chosen kinds run in this fixed order, and the first that stops ends the restore; what
  // earlier kinds wrote stays on the device.
  if (options[KindSystemData] == 1) {
    if (!RestoreSystemData(run)) return stopped();
    RefreshDeviceName(slot);
    RefreshEditorAfterBulkChange(slot);
  }
  if (options[KindActualProgram] == 1) {
    if (!RestoreActualProgram(run)) return stopped();
    RefreshEditorAfterBulkChange(slot);
  }
  if (options[KindAllPrograms] == 1 && !RestoreAllPrograms(run)) return stopped();
  if (options[KindNetworkData] == 1 && !RestoreNetworkData(run)) return stopped();
  job.DoFinish();
  return RestoreOutcome::Done;
}

}  // namespace programs
