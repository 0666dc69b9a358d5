/*
 * Builds and edits the plug-in's parameter bytes by their offsets from the start of its image.
 * PutPluginArea fills one program area from FactoryPluginImage, while RunDynEq and
 * SelectApplication change single bytes of the area at the start of memory and leave the rest as
 * it stands. Nothing here grows the memory, so it must already span the addresses being written.
 */
#include "emulator/plugin_area.h"

#include <algorithm>
#include <string>

namespace emulator {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets in the plug-in image.
namespace app {
constexpr std::size_t FirBypass = 0, FirTaps = 1, FirName = 3, FirInput = 19;
constexpr std::size_t GenSine = 20, GenSweep = 21, GenEqType = 23, GenEqFreqHigh = 35,
                      GenEqFreqLow = 47, GenEqQ = 59, GenEqGain = 71;
constexpr std::size_t RtaChannel = 83, RtaMode = 84, RtaGain = 85, RtaWindow = 86;
constexpr std::size_t PairBypass = 88, PairTapsLow = 91, PairName = 93, PairInput = 125;
constexpr std::size_t DeqBypass = 127, DeqInput = 129;
// The fifteen band fields of 4 units x 5 bands, from the mode at 137.
constexpr std::size_t DeqBands = 137;
}  // namespace app

// Names fill exactly 16 bytes without a terminator: longer text is cut, shorter text is padded, so
// FLAT is followed by 12 blanks.
void PutName(Bytes& b, std::size_t at, const std::string& text) {
  for (std::size_t k = 0; k < 16; ++k) b[at + k] = k < text.size() ? std::uint8_t(text[k]) : std::uint8_t(' ');
}

}  // namespace

bool HasPlugin(int modelType) { return modelType >= 5 && modelType <= 14; }

std::vector<std::uint8_t> FactoryPluginImage() {
  Bytes b(kPluginBytes, 0);
  b[app::FirBypass] = 1;
  b[app::FirTaps + 1] = 1;
  PutName(b, app::FirName, "FLAT");
  b[app::FirInput] = 0;

  constexpr int kGenBandHz[12] = {80, 125, 200, 315, 500, 800, 1250, 2000, 3150, 5000, 8000, 12500};
  b[app::GenSine] = 2;
  b[app::GenSweep] = 2;
  for (std::size_t k = 0; k < 12; ++k) {
    b[app::GenEqType + k] = 0;
    // Frequencies are split over a high-byte and a low-byte table: 12500 Hz gives 48 and 212, as
    // 48 * 256 + 212.
    b[app::GenEqFreqHigh + k] = std::uint8_t(kGenBandHz[k] >> 8);
    b[app::GenEqFreqLow + k] = std::uint8_t(kGenBandHz[k] & 0xFF);
    b[app::GenEqQ + k] = 21;
    b[app::GenEqGain + k] = 30;
  }
  b[app::RtaChannel] = 0;
  b[app::RtaMode] = 2;
  b[app::RtaGain] = 12;
  b[app::RtaWindow] = 4;

  b[app::PairBypass] = 3;
  for (std::size_t u = 0; u < 2; ++u) {
    b[app::PairTapsLow + u] = 1;
    PutName(b, app::PairName + 16 * u, "FLAT");
    b[app::PairInput + u] = std::uint8_t(u);
  }

  // One bypass bit per unit, so 15 holds all four off; RunDynEq clears the lowest two.
  b[app::DeqBypass] = 15;
  for (std::size_t u = 0; u < 4; ++u) b[app::DeqInput + u] = std::uint8_t(u);
  constexpr int kDeqBandHz[5] = {150, 250, 1000, 4000, 4000};
  constexpr std::uint8_t kDeqQ[5] = {0, 16, 16, 16, 0};
  for (std::size_t u = 0; u < 4; ++u)
    for (std::size_t band = 0; band < 5; ++band) {
      // Each field is a 20-byte table, unit by unit with five bands each: field 4 of unit 1, band
      // 2 is at 137 + 80 + 5 + 2 = 224. Fields not set here keep the 0 the image was filled with.
      const auto field = [&](std::size_t n) -> std::uint8_t& { return b[app::DeqBands + 20 * n + 5 * u + band]; };
      field(1) = 200;  // threshold
      field(2) = 33;   // attack
      field(3) = 38;   // release
      field(4) = std::uint8_t(kDeqBandHz[band] >> 8);
      field(5) = std::uint8_t(kDeqBandHz[band] & 0xFF);
      for (std::size_t q = 7; q <= 10; ++q) field(q) = kDeqQ[band];
    }
  return b;
}

void PutPluginArea(std::vector<std::uint8_t>& memory, std::size_t areaBase, int modelType) {
  const auto at = [&](std::size_t offset) { return memory.begin() + std::ptrdiff_t(areaBase + offset); };
  // Clearing comes before the model test, so a model without a plug-in ends with zeros even where
  // an image lay before.
  std::fill_n(at(kPluginAddress), kPluginBytes, 0);
  std::fill_n(at(kPluginCoefAddress), kPluginCoefBytes, 0);
  if (!HasPlugin(modelType)) return;
  const Bytes image = FactoryPluginImage();
  std::copy(image.begin(), image.end(), at(kPluginAddress));
  *at(kPluginCoefAddress) = 0x20;  // tap 0 = 1.0
}

void RunDynEq(std::vector<std::uint8_t>& memory) {
  memory[kPluginKindAddress] = 3;
  std::uint8_t* image = memory.data() + kPluginAddress;
  image[app::DeqBypass] = 0x0C;  // units 2 and 3, which the window never shows, stay off
  for (std::size_t u = 0; u < 2; ++u) {
    image[app::DeqInput + u] = std::uint8_t(u);
    const auto field = [&](std::size_t n, std::size_t band) -> std::uint8_t& {
      return image[app::DeqBands + 20 * n + 5 * u + band];
    };
    // Fields: 0 mode, 1 threshold, 11 max gain, 12 max attenuation, 13/14 boost/cut ratio.
    field(0, 1) = 1, field(1, 1) = 140, field(12, 1) = 12, field(14, 1) = 20;
    // Levels step by half a decibel: threshold 120 is 20 steps, or 10 dB, under band 1's 140, and
    // a gain limit of 8 is 4 dB.
    field(0, 3) = 2, field(1, 3) = 120, field(11, 3) = 8, field(13, 3) = 10;
  }
}

void SelectApplication(std::vector<std::uint8_t>& memory, const std::uint8_t* frame) {
  const std::uint8_t kind = frame[4];
  memory[kPluginKindAddress] = kind;
  std::uint8_t* image = memory.data() + kPluginAddress;
  switch (kind) {
    case 0: image[app::FirInput] = frame[5]; break;
    case 1:
      image[app::PairInput] = frame[5];
      image[app::PairInput + 1] = frame[6];
      break;
    case 3:
      image[app::DeqInput] = frame[5];
      image[app::DeqInput + 1] = frame[6];
      break;
    // A kind without a case is still stored above, but changes no input.
    default: break;
  }
}

}  // namespace emulator
