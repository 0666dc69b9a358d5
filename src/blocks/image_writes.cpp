/*
 * Writes stretches of the program image and channel FIR taps to the device, and copies FIR data
 * between channels of one slot. The copies change only the data held here, so a copied channel
 * reaches the device through the matching write, called afterwards. Each write also leaves 0 or -1
 * in LastLinkResult.
 */
#include "blocks/image_writes.h"

#include <vector>

#include "blocks/common.h"
#include "filters/state.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/state.h"

namespace blocks {

namespace {

constexpr const ProgramFieldInfo* kInpFirFields[] = {&prg::InpFirTapsHigh, &prg::InpFirTapsLow,
                                                     &prg::InpFirLatencyHigh, &prg::InpFirLatencyLow};
constexpr const ProgramFieldInfo* kOutFirFields[] = {&prg::OutFirTapsHigh, &prg::OutFirTapsLow,
                                                     &prg::OutFirLatencyHigh, &prg::OutFirLatencyLow};

void CopyCurve(CurveBank& bank, std::int16_t slot, int from, int to) {
  if (!bank.Allocated(slot, from) && !bank.Allocated(slot, to)) return;
  const auto src = bank.Read(slot, from);
  // The values are held in a separate vector, so the copy does not depend on src staying valid
  // once Write has been called for the target.
  const std::vector<float> copy(src.begin(), src.end());
  auto dst = bank.Write(slot, to);
  std::copy(copy.begin(), copy.end(), dst.begin());
}

}  // namespace

bool WriteImageRange(std::int16_t slot, int imageOffset, int length) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  // The bytes are packed from the image at the moment of the call, so edits must be in the record
  // before it.
  image::PackProgramRange(Prg(slot), imageOffset, bytes);
  const bool ok = WriteDeviceBlock(slot, image::ProgramFieldAddress(imageOffset), bytes);
  LastLinkResult = ok ? 0 : -1;
  return ok;
}

bool WriteInpFirName(std::int16_t slot, int input) {
  // Each name takes 16 bytes, so input 2 starts 32 bytes after the first name.
  return WriteImageRange(slot, PrgInFirNameOffset + 16 * input, 16);
}
bool WriteInpFirParams(std::int16_t slot) { return WriteImageRange(slot, PrgInFirParamOffset, 8); }
bool WriteInpFirExtra(std::int16_t slot) { return WriteImageRange(slot, PrgInFirExtraOffset, 9); }
bool WriteOutFirName(std::int16_t slot, int output) {
  return WriteImageRange(slot, PrgOutFirNameOffset + 16 * output, 16);
}
bool WriteOutFirParams(std::int16_t slot) { return WriteImageRange(slot, PrgOutFirParamOffset, 16); }
bool WriteOutFirExtraBlock(std::int16_t slot) { return WriteImageRange(slot, PrgOutFirExtraOffset, 17); }

void CopyFirName(std::int16_t slot, int from, int to) {
  ProgramRecord& p = Prg(slot);
  Fir(slot).FirNames[std::size_t(to)] = Fir(slot).FirNames[std::size_t(from)];
  // The side is chosen by `from` alone and WithinSide drops it from `to`; channels of different
  // sides would therefore mix up the name fields.
  const ProgramFieldInfo& f = from < 4 ? prg::InpFirName : prg::OutFirName;
  for (int i = 0; i < 16; ++i) p.At(f, WithinSide(to), i) = p.At(f, WithinSide(from), i);
}

void CopyFirCountAndLatency(std::int16_t slot, int from, int to) {
  ProgramRecord& p = Prg(slot);
  if (from < 4) {
    CopyFields(p, kInpFirFields, from, to);
    // The flags of a side share one byte, so only the target's bit is replaced and the other
    // channels keep theirs.
    PutBit(p.InpFirFlags(), to, BitOf(p.InpFirFlags(), from));
  } else {
    CopyFields(p, kOutFirFields, from - 4, to - 4);
    PutBit(p.OutFirFlags(), to - 4, BitOf(p.OutFirFlags(), from - 4));
  }
}

void CopyFirCurves(std::int16_t slot, int from, int to) {
  CopyCurve(FirCurveMagnitude, slot, from, to);
  CopyCurve(FirCurvePhase, slot, from, to);
}

void CopyFirTaps(std::int16_t slot, int from, int to) {
  Fir(slot).Taps[std::size_t(to)] = Fir(slot).Taps[std::size_t(from)];
}

// Takes output numbers, not channel numbers as the copies above do: channel 6 is output 2 here.
void CopyOutFirInfo(std::int16_t slot, int from, int to) {
  ProgramRecord& p = Prg(slot);
  p.OutFirType(to) = p.OutFirType(from);
  for (int k = 0; k < 2; ++k) {
    p.OutFirLpFreq(to, k) = p.OutFirLpFreq(from, k);
    p.OutFirHpFreq(to, k) = p.OutFirHpFreq(from, k);
  }
  p.OutFirAttenuation(to) = p.OutFirAttenuation(from);
  p.OutFirWindow(to) = p.OutFirWindow(from);
}

bool WriteFirTaps(std::int16_t slot, int ch) {
  const bool ok = WriteChannelFir(slot, std::int16_t(ch));
  LastLinkResult = ok ? 0 : -1;
  return ok;
}

}  // namespace blocks
