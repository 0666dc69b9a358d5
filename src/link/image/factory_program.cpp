// The program a processor holds after a factory reset, for slots without a device behind
// them.

#include "link/image/models.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "tables/name_tables.h"
#include "tables/value_tables.h"

namespace {

// The width comes from the field, so a short text still overwrites the whole name and leaves no
// byte of an older one behind it.
void PutName(ProgramRecord& r, const ProgramFieldInfo& f, int channel, const QString& text) {
  const std::vector<std::uint8_t> bytes = TextToPaddedBytes(text, f.Elements);
  for (int e = 0; e < f.Elements; ++e) r.At(f, channel, e) = bytes[e];
}

void PutText(ProgramRecord& r, const ProgramFieldInfo& f, const QString& text) {
  const std::vector<std::uint8_t> bytes = TextToPaddedBytes(text, f.Elements);
  for (int e = 0; e < f.Elements; ++e) r.At(f, e) = bytes[e];
}

// The routing table of a model's input and output count; null when there is none.
const std::array<std::int16_t, 32>* RoutingFor(int modelType) {
  // The counts pick the table, not the model number itself, so models with the same numbers of
  // inputs and outputs share one routing.
  const int in = image::ModelInputCount(modelType);
  const int out = image::ModelOutputCount(modelType);
  if (in == 2 && out == 4) return &DefaultRouting2x4;
  if (in == 4 && out == 4) return &DefaultRouting4x4;
  if (in == 2 && out == 6) return &DefaultRouting2x6;
  if (in == 3 && out == 6) return &DefaultRouting3x6;
  if (in == 4 && out == 8) return &DefaultRouting4x8;
  return nullptr;
}

// Goes by the channels of the image, not those of the record, which is what leaves row 4 of
// InpName alone.
void Zero(ProgramRecord& r, const ProgramFieldInfo& f) {
  for (int c = 0; c < f.ImageChannels; ++c)
    for (int e = 0; e < f.Elements; ++e) r.Bytes[f.RecordAt(c, e)] = 0;
}

}  // namespace

// Builds the program in ProgramScratch, which is overwritten before the slot is looked at;
// StoreRecord at the end takes it to its destination and gives the result.
bool SetProgramDefaults(std::int16_t slot, std::int16_t toSpare, std::int16_t modelType) {
  ProgramRecord& r = ProgramScratch;

  // Every image field starts at 0 (the routing only where a table replaces it); row 4 of
  // InpName is not part of the image and keeps its bytes.
  const auto* routing = RoutingFor(modelType);
  // Has to come first: steps below set one byte of a pair and count on 0 in the other, as
  // InpFirTapsLow = 1 needs InpFirTapsHigh = 0 to mean one tap.
  for (const auto& f : ProgramFields)
    if (routing || f.ImageOffset != prg::InpRouting.ImageOffset) Zero(r, f);

  PutText(r, prg::ProgramName, QStringLiteral("FACTORY PROGRAM"));

  for (int i = 0; i < 4; ++i) {
    PutName(r, prg::InpName, i, QStringLiteral("CH-") + ChannelLetters[i]);
    // High and low byte of one value: 2 * 256 + 88 = 600.
    r.InpGainHigh(i) = 2;  // 600 = 0 dB
    r.InpGainLow(i) = 88;
    r.InpGateAttack(i) = 19;    // 100 ms
    // 137 is 128 + 9; the other values marked off have bit 7 set too: 146 = 128 + 18, 155 = 128 +
    // 27, 218 = 128 + 90.
    r.InpGateRelease(i) = 137;  // off, 10 ms
    r.InpEqMode(i) = 1;
    // Needs the mode set just above: 1 * 31 = 31, so band 0 reads table entry 31 and band 30 reads
    // entry 61.
    const int row = r.InpEqMode(i) * 31;
    for (int b = 0; b < 31; ++b) {
      r.InpPeqFreqHigh(i, b) = static_cast<std::uint8_t>(InputEqFreqHi2[row + b]);
      r.InpPeqFreqLow(i, b) = static_cast<std::uint8_t>(InputEqFreqLo2[row + b]);
      r.InpPeqQ(i, b) = static_cast<std::uint8_t>(InputEqQCode2[row + b]);
      r.InpPeqGain(i, b) = 30;  // 0 dB, on
    }
    r.InpFirTapsLow(i) = 1;
    PutName(r, prg::InpFirName, i, QStringLiteral("FLAT"));
    r.InpCmpThreshold(i) = 20;
    r.InpCmpAttack(i) = 12;    // 10 ms
    r.InpCmpRelease(i) = 146;  // off, 100 ms
    r.InpCmpRatio(i) = 30;
    r.InpLoudLowBoost(i) = 218;  // off, 9.0 dB
    r.InpLoudHighBoost(i) = 70;
    r.InpLoudParam(i) = 2;
    r.InpLoudTime(i) = 2;
  }
  r.InpEqBypass() = 255;
  // One bit for each input: 1 + 2 + 4 + 8 = 15. SetFlatFir sets the same bits one at a time.
  r.InpFirFlags() = 15;

  // The table is flat with four inputs to an output: output 1, input 2 is entry 2 + 1 * 4 = 6.
  if (routing)
    for (int out = 0; out < 8; ++out)
      for (int in = 0; in < 4; ++in)
        r.InpRouting(out, in) = static_cast<std::uint8_t>((*routing)[in + out * 4]);

  for (int o = 0; o < 8; ++o) {
    PutName(r, prg::OutName, o, QStringLiteral("CH-") + ChannelLetters[4 + o]);
    r.OutGainHigh(o) = 2;
    r.OutGainLow(o) = 88;
    for (int b = 0; b < 8; ++b) {
      // Indexed by band alone: the eight outputs get the same frequencies, with no row per mode as
      // the inputs have.
      r.OutPeqFreqHigh(o, b) = static_cast<std::uint8_t>(OutputPeqFreqHi[b]);
      r.OutPeqFreqLow(o, b) = static_cast<std::uint8_t>(OutputPeqFreqLo[b]);
      r.OutPeqQ(o, b) = 56;
      r.OutPeqGain(o, b) = 30;
    }
    r.OutHpFreqLow(o) = 20;   // 20 Hz
    // 78 * 256 + 32 = 20000.
    r.OutLpFreqHigh(o) = 78;  // 20000 Hz
    r.OutLpFreqLow(o) = 32;
    r.OutFirTapsLow(o) = 1;
    PutName(r, prg::OutFirName, o, QStringLiteral("FLAT"));
    r.OutFirType(o) = 4;
    // Element 0 is the high byte: 11 * 256 + 184 = 3000, and below 3 * 256 + 232 = 1000.
    r.OutFirLpFreq(o, 0) = 11;  // 3000 Hz
    r.OutFirLpFreq(o, 1) = 184;
    r.OutFirHpFreq(o, 0) = 3;  // 1000 Hz
    r.OutFirHpFreq(o, 1) = 232;
    r.OutFirAttenuation(o) = 59;  // 80 dB
    r.OutFirWindow(o) = 1;
    r.OutCmpThreshold(o) = 200;
    r.OutCmpAttack(o) = 12;
    r.OutCmpRelease(o) = 146;
    r.OutCmpRatio(o) = 30;
    r.OutLimThreshold(o) = 200;
    r.OutLimAttack(o) = 9;     // 10 ms
    r.OutLimRelease(o) = 155;  // off, 1000 ms
    // Only the source with the output's own number gets 158 (30 with bit 7 set): output 1 holds
    // 30, 158, 30 and so on.
    for (int src = 0; src < 8; ++src) r.OutMix(o, src) = src == o ? 158 : 30;
  }
  r.OutEqBypass() = 255;
  r.OutFirFlags() = 255;

  return image::StoreRecord(r, slot, toSpare, ProgramSpare, ProgramTable);
}
