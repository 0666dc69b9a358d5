/*
 * Builds a device's memory image in two layers. FactoryHeader and FactoryProgramImage return plain
 * byte vectors, and PutProgramArea lays an image into one area of the memory with FIR taps and
 * plug-in data around it. LoadFactoryMemory sizes and zeroes the memory, then fills the header,
 * the current area and the stored areas, so it has to run before RecallFactoryArea, which rewrites
 * the current area in place. Everything is derived from the device's identity, whose model type
 * selects the input and output counts and through them the default routing.
 */
#include "emulator/factory.h"

#include "emulator/plugin_area.h"

#include <algorithm>

namespace emulator {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Texts are one byte a character, padded with spaces to the field's width.
void PutText(Bytes& b, std::size_t at, std::size_t width, const std::string& text) {
  // Longer text is cut at the width and no terminator is written. The buffer must already reach at
  // + width, since nothing here grows it.
  for (std::size_t k = 0; k < width; ++k)
    b[at + k] = k < text.size() ? std::uint8_t(text[k]) : std::uint8_t(' ');
}
void Fill(Bytes& b, std::size_t at, std::size_t n, std::uint8_t v) {
  std::fill_n(b.begin() + std::ptrdiff_t(at), n, v);
}

// Input EQ band frequencies in Hz and Q codes of EQ mode 1: seven bands of the first
// section, then the 24 of the second.
constexpr int kInputBandHz[31] = {62,   125,  250,  500,  1000, 2000, 4000, 27,   35,   47,  62,
                                  82,   110,  140,  190,  250,  330,  430,  570,  750,  1000, 1320,
                                  1740, 2300, 3000, 4000, 5300, 7000, 9200, 12125, 16000};
constexpr int kOutputBandHz[8] = {31, 62, 125, 250, 500, 1000, 2000, 4000};

constexpr std::uint8_t kRouted0dB = 158;    // routed, level code 30 (0 dB)
constexpr std::uint8_t kUnrouted0dB = 30;

// Program image offsets: fields of one byte per channel start at the offset; a field of
// several elements per channel holds all of channel 0 first.
namespace at {
// High and Low pairs are separate tables, not adjacent bytes: the high byte for input 1, band 2 is
// at 204 + 1 * 31 + 2 = 237, its low byte at 328 + 33 = 361.
constexpr std::size_t Name = 0, InName = 17, InGainHigh = 42, InGainLow = 46;
constexpr std::size_t InGateAttack = 67, InGateRelease = 71, InEqMode = 75, InEqBypass = 79;
constexpr std::size_t InPeqFreqHigh = 204, InPeqFreqLow = 328, InPeqQ = 452, InPeqGain = 576;
constexpr std::size_t InFirTapsLow = 705, InFirName = 709, InFirFlags = 781;
constexpr std::size_t InCmpThreshold = 782, InCmpAttack = 786, InCmpRelease = 790,
                      InCmpRatio = 794;
constexpr std::size_t InLoudLow = 810, InLoudHigh = 814, InLoudParam = 818, InLoudTime = 822;
constexpr std::size_t InRouting = 826, OutName = 858, OutGainHigh = 907, OutGainLow = 915;
constexpr std::size_t OutEqBypass = 956, OutPeqFreqHigh = 1021, OutPeqFreqLow = 1085,
                      OutPeqQ = 1149, OutPeqGain = 1213;
constexpr std::size_t OutHpFreqLow = 1293, OutLpFreqHigh = 1309, OutLpFreqLow = 1317;
constexpr std::size_t OutFirTapsLow = 1367, OutFirName = 1375, OutFirFlags = 1519,
                      OutFirType = 1520;
constexpr std::size_t OutFirLpFreq = 1528, OutFirHpFreq = 1544, OutFirAttenuation = 1560,
                      OutFirWindow = 1568;
constexpr std::size_t OutCmpThreshold = 1576, OutCmpAttack = 1584, OutCmpRelease = 1592,
                      OutCmpRatio = 1600;
constexpr std::size_t OutLimThreshold = 1632, OutLimAttack = 1640, OutLimRelease = 1648;
constexpr std::size_t OutMix = 1672;
}  // namespace at

// Writes all twelve channels whatever the model. A single unit tap followed by zeros passes the
// signal unchanged.
void PutFlatFirs(Bytes& memory, std::size_t areaBase) {
  for (int ch = 0; ch < kChannels; ++ch) {
    const std::size_t taps = areaBase + kFirAddress + std::size_t(ch) * kFirBytes;
    Fill(memory, taps, kFirBytes, 0);
    memory[taps] = 0x20;  // tap 0 = 1.0
  }
}

// A program area (current or stored) without the system data: program image, flat FIRs,
// the factory plug-in area and coefficients.
void PutProgramArea(Bytes& memory, std::size_t areaBase, int modelType, const std::string& name) {
  // Has to come first, as it wipes the area to its end, taps and plug-in data included. Starting
  // at kProgramAddress spares the 192 bytes before it, which in the current area hold the system
  // data.
  Fill(memory, areaBase + kProgramAddress, kAreaSize - kProgramAddress, 0);
  const Bytes image = FactoryProgramImage(modelType, name);
  std::copy(image.begin(), image.end(), memory.begin() + std::ptrdiff_t(areaBase + kProgramAddress));
  PutFlatFirs(memory, areaBase);
  PutPluginArea(memory, areaBase, modelType);
}

}  // namespace

// The five sizes repeat through the model types: type 7 gives 7 % 5 = 2, so 2 inputs and 6
// outputs. The range check comes before the remainder because a negative type would otherwise give
// a negative index. This table and the one in EmulatedOutputs are paired by position.
int EmulatedInputs(int modelType) {
  constexpr int kInputs[5] = {2, 4, 2, 3, 4};
  return kInputs[(modelType >= 0 && modelType <= 14 ? modelType : 0) % 5];
}

int EmulatedOutputs(int modelType) {
  constexpr int kOutputs[5] = {4, 4, 6, 6, 8};
  return kOutputs[(modelType >= 0 && modelType <= 14 ? modelType : 0) % 5];
}

std::vector<std::uint8_t> FactoryHeader(const Identity& identity) {
  Bytes h(kHeaderBytes, 0);
  h[1] = 0;  // firmware 0.3
  h[2] = 3;
  PutText(h, 3, 16, identity.name);
  // The whole id is copied, so it must fit bytes 19 to 24; byte 25 is overwritten next.
  std::copy(identity.uniqueId.begin(), identity.uniqueId.end(), h.begin() + 19);
  h[25] = 1;  // DHCP
  const std::uint8_t lan[12] = {192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1};
  std::copy(std::begin(lan), std::end(lan), h.begin() + 26);
  h[38] = identity.frameId;  // bus id
  PutText(h, 40, 6, kFactoryAdminPassword);
  PutText(h, 49, 6, kFactoryUserPassword);
  h[65] = 1;  // generator signal: pink
  // Four high bytes, then four low bytes: 2 * 256 + 88 = 600.
  Fill(h, 67, 4, 2);   // group gains 600 = 0 dB
  Fill(h, 71, 4, 88);
  h[95] = kFactoryFlags95;
  return h;
}

std::vector<std::uint8_t> FactoryProgramImage(int modelType, const std::string& name) {
  Bytes b(kProgramBytes, 0);
  PutText(b, at::Name, 16, name);

  // All four inputs are filled even when the model has fewer; in this image only the routing
  // depends on the model type.
  for (std::size_t i = 0; i < 4; ++i) {
    PutText(b, at::InName + 6 * i, 6, std::string("CH-") + char('A' + i));
    b[at::InGainHigh + i] = 2;
    b[at::InGainLow + i] = 88;
    b[at::InGateAttack + i] = 19;
    b[at::InGateRelease + i] = 0x80 | 9;
    b[at::InEqMode + i] = 1;
    for (std::size_t band = 0; band < 31; ++band) {
      const std::size_t k = i * 31 + band;
      b[at::InPeqFreqHigh + k] = std::uint8_t(kInputBandHz[band] >> 8);
      b[at::InPeqFreqLow + k] = std::uint8_t(kInputBandHz[band] & 0xFF);
      // The Q code goes by band position, not frequency: 62 Hz occurs in both sections, with 21 at
      // band 0 and 56 at band 10.
      b[at::InPeqQ + k] = band < 7 ? 21 : 56;
      b[at::InPeqGain + k] = 30;
    }
    b[at::InFirTapsLow + i] = 1;
    PutText(b, at::InFirName + 16 * i, 16, "FLAT");
    b[at::InCmpThreshold + i] = 20;
    b[at::InCmpAttack + i] = 12;
    b[at::InCmpRelease + i] = 0x80 | 18;
    b[at::InCmpRatio + i] = 30;
    b[at::InLoudLow + i] = 0x80 | 90;
    b[at::InLoudHigh + i] = 70;
    b[at::InLoudParam + i] = 2;
    b[at::InLoudTime + i] = 2;
  }
  b[at::InEqBypass] = 255;
  // One byte for all the inputs, hence written outside the loop.
  b[at::InFirFlags] = 15;

  // Routing by output, four inputs each: the model's outputs are shared out in equal runs
  // over its inputs (2 x 4: outputs 1-2 from A, 3-4 from B).
  const int inputs = EmulatedInputs(modelType), outputs = EmulatedOutputs(modelType);
  // Divides evenly for each of the five sizes; 2 x 6 gives runs of 3, so outputs 1-3 take A and
  // 4-6 take B. The o < outputs test below is needed because on a 2 x 4 model output index 4 would
  // otherwise match input 2, which that model does not have.
  const int run = outputs / inputs;
  for (int o = 0; o < 8; ++o)
    for (int i = 0; i < 4; ++i)
      b[at::InRouting + std::size_t(o * 4 + i)] = (o < outputs && o / run == i) ? kRouted0dB : kUnrouted0dB;

  for (std::size_t o = 0; o < 8; ++o) {
    PutText(b, at::OutName + 6 * o, 6, "CH-" + std::to_string(o + 1));
    b[at::OutGainHigh + o] = 2;
    b[at::OutGainLow + o] = 88;
    for (std::size_t band = 0; band < 8; ++band) {
      const std::size_t k = o * 8 + band;
      b[at::OutPeqFreqHigh + k] = std::uint8_t(kOutputBandHz[band] >> 8);
      b[at::OutPeqFreqLow + k] = std::uint8_t(kOutputBandHz[band] & 0xFF);
      b[at::OutPeqQ + k] = 56;
      b[at::OutPeqGain + k] = 30;
    }
    b[at::OutHpFreqLow + o] = 20;  // 20 Hz
    // 78 * 256 + 32 = 20000, split over two tables.
    b[at::OutLpFreqHigh + o] = 78;  // 20000 Hz
    b[at::OutLpFreqLow + o] = 32;
    b[at::OutFirTapsLow + o] = 1;
    PutText(b, at::OutFirName + 16 * o, 16, "FLAT");
    b[at::OutFirType + o] = 4;
    // Unlike the split tables above, these frequencies keep high and low byte side by side, hence
    // the step of 2 per output: 11 * 256 + 184 = 3000.
    b[at::OutFirLpFreq + 2 * o] = 11;  // 3000 Hz
    b[at::OutFirLpFreq + 2 * o + 1] = 184;
    b[at::OutFirHpFreq + 2 * o] = 3;  // 1000 Hz
    b[at::OutFirHpFreq + 2 * o + 1] = 232;
    b[at::OutFirAttenuation + o] = 59;
    b[at::OutFirWindow + o] = 1;
    b[at::OutCmpThreshold + o] = 200;
    b[at::OutCmpAttack + o] = 12;
    b[at::OutCmpRelease + o] = 0x80 | 18;
    b[at::OutCmpRatio + o] = 30;
    b[at::OutLimThreshold + o] = 200;
    b[at::OutLimAttack + o] = 9;
    b[at::OutLimRelease + o] = 0x80 | 27;
    // Each output takes only the source of its own index at the routed level; for output index 3
    // that is byte 1672 + 3 * 8 + 3 = 1699.
    for (std::size_t src = 0; src < 8; ++src)
      b[at::OutMix + o * 8 + src] = src == o ? kRouted0dB : kUnrouted0dB;
  }
  b[at::OutEqBypass] = 255;
  b[at::OutFirFlags] = 255;
  return b;
}

std::string FactoryStoredProgramName(int n) { return "PROGRAM " + std::to_string(n + 1); }

// The identity must be set beforehand, and all earlier memory contents are lost. Area 0 is the
// current one, so stored program n sits in area n + 1, and the memory has to span 33 areas.
void LoadFactoryMemory(Device& device) {
  device.memory.assign(kMemorySize, 0);
  const Bytes header = FactoryHeader(device.identity);
  std::copy(header.begin(), header.end(), device.memory.begin());
  PutProgramArea(device.memory, 0, device.identity.modelType, "FACTORY PROGRAM");
  for (int n = 0; n < kStoredPrograms; ++n)
    PutProgramArea(device.memory, std::size_t(n + 1) * kAreaSize, device.identity.modelType,
                   FactoryStoredProgramName(n));
}

// Leaves the system data and the stored programs as they are. The memory must already have its
// full size, because nothing is allocated here.
void RecallFactoryArea(Device& device) {
  PutProgramArea(device.memory, 0, device.identity.modelType, "FACTORY PROGRAM");
}

}  // namespace emulator
