/*
 * Saves the FIR taps of one channel as a packed .saf file. SaveFirFile asks for the path, then
 * BuildFirCoefFile takes the tap count from the program record and the taps from FirTable. The
 * build reports the stage it failed at, which FirSaveMessage turns into text, and a file is
 * written only after a complete build.
 */
#include "programs/fir_coef_file.h"

#include "link/image/state.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "programs/file_dialogs.h"
#include "programs/hooks.h"
#include "ui/language/write_failure.h"

namespace programs {

namespace {
const QString kSaveFirTitle = QStringLiteral("Save FIR");
}

FirCoefBuild BuildFirCoefFile(std::int16_t slot, std::int16_t ch) {
  FirCoefBuild b;
  if (slot < 0 || slot > image::kLastSlot || ch < 0 || ch > 11) {
    b.Failed = FirSaveStage::TapCount;
    return b;
  }
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  // Channels 0..3 are inputs; 4..11 map to outputs 0..7.
  const int high = ch < 4 ? p.InpFirTapsHigh(ch) : p.OutFirTapsHigh(ch - 4);
  const int low = ch < 4 ? p.InpFirTapsLow(ch) : p.OutFirTapsLow(ch - 4);
  // The count is a signed 16-bit number: a high byte of 128 or more cannot be one.
  if (high >= 128) {
    b.Failed = FirSaveStage::TapCount;
    return b;
  }
  const int n = high * 256 + low;
  // Keeps the loop below inside the channel's taps. A count of 0 passes and gives a block with the
  // leading letter alone.
  if (n > image::kFirTapCount) {
    b.Failed = FirSaveStage::Coefficients;
    return b;
  }
  std::vector<std::uint8_t> plain{std::uint8_t(p.AeqMarker() == 1 ? 'A' : 'S')};
  const image::FirTaps& taps = FirTable[std::size_t(slot)].Taps[std::size_t(ch)];
  for (int i = 0; i < n; ++i) {
    // The low 24 bits go out high byte first, in two's complement: -2 becomes FF FF FE. 512 taps
    // make 1 + 3 * 512 = 1537 plain bytes.
    const std::uint32_t v = std::uint32_t(taps[std::size_t(i)]);
    plain.push_back(std::uint8_t(v >> 16));
    plain.push_back(std::uint8_t(v >> 8));
    plain.push_back(std::uint8_t(v));
  }
  filetransform::RecordWriter w;
  if (!filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PlainPacked)) {
    b.Failed = FirSaveStage::Write;
    return b;
  }
  b.Bytes = w.Take();
  return b;
}

QString FirSaveMessage(FirSaveStage stage) {
  switch (stage) {
    case FirSaveStage::TapCount: return QStringLiteral("Can't save file, wrong number of Taps");
    case FirSaveStage::Coefficients: return QStringLiteral("Can't save file, wrong FIR Coefficients");
    case FirSaveStage::Write: return QStringLiteral("Can't save file");
    case FirSaveStage::Done: break;
  }
  return QString();
}

void SaveFirFile(std::int16_t slot, std::int16_t ch) {
  const auto c = ChooseFile(true, kSaveFirTitle, QStringLiteral("FIR (*.Saf)"), AppFolderPath() + QStringLiteral("/FIR"),
                            QStringLiteral(".saf"));
  if (!c) return;
  FirCoefBuild b = BuildFirCoefFile(slot, ch);
  QString why;
  // The write is tried only for a finished build; its message adds the path and the reason, which
  // the messages of failed builds lack.
  if (b.Failed == FirSaveStage::Done && !fileio::WriteFileAtomic(c->Path, b.Bytes, fileio::Access::Shared, &why)) {
    gui::MsgBox(WithWriteFailure(FirSaveMessage(FirSaveStage::Write), c->Path, why), kSaveFirTitle,
                gui::Icon::Exclamation);
    return;
  }
  if (b.Failed != FirSaveStage::Done) gui::MsgBox(FirSaveMessage(b.Failed), kSaveFirTitle, gui::Icon::Exclamation);
}

}  // namespace programs
