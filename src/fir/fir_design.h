#pragma once
// The window designs of an output FIR: low pass, high pass and band pass by the FIR
// designer, and the rules of their settings.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fir {

enum OutFirType : std::int16_t { kLowPass = 0, kHighPass = 1, kBandPass = 2, kExternal = 4 };

inline constexpr int kMinFirHz = 250;
inline constexpr int kMaxFirHz = 20000;

struct OutFirDesign {
  std::int16_t Type = kLowPass;
  std::int16_t TapsIndex = 8;   // taps = 256 + 32 x index
  std::int16_t LowHz = 1000;    // high-pass cut-off, band-pass lower edge
  std::int16_t HighHz = 1000;   // low-pass cut-off, band-pass upper edge
  std::int16_t Window = 1;      // 0..10
  std::int16_t AttIndex = 59;   // attenuation 21 + index dB

  int Taps() const { return 256 + 32 * TapsIndex; }
  double AttenuationDb() const { return 21.0 + AttIndex; }
};

// The design settings of output o (0..7) in the slot's program; type, window and
// attenuation outside their lists are clamped (an unknown type shows as external).
OutFirDesign ReadOutFirDesign(std::int16_t slot, int o);

// The attenuation list after a window choice: fixed windows select their attenuation and
// lock the list; Kaiser, Sinc and Sine free it, at 80 dB when it was locked.
struct AttChoice {
  std::int16_t Index;
  bool Enabled;
};
AttChoice AttenuationForWindow(int window, std::int16_t attIndex, bool listEnabled);

// A frequency box's text taken into Hz within 250..20000; nothing when it is no number.
std::optional<std::int16_t> FrequencyFromText(const QString& text);

// The band-edge boxes the type uses ([0] L-Freq, [1] H-Freq) taken into the design: a text
// that is no number keeps the last value; the texts become the values taken. Other types
// change nothing.
void TakeBandEdges(OutFirDesign& d, std::array<QString, 2>& texts);

// Band pass: the edge just entered gives way to the other one.
void GiveWayLow(OutFirDesign& d);   // after an L-Freq entry
void GiveWayHigh(OutFirDesign& d);  // after an H-Freq entry

// The designed coefficients and the FIR's name ("Low Pass", "High Pass", "Band Pass");
// nothing for the external type or a design the designer refuses.
struct DesignedFir {
  std::vector<double> Coefficients;
  QString Name;
};
std::optional<DesignedFir> DesignOutputFir(const OutFirDesign& d);
QString DesignName(std::int16_t type);

}  // namespace fir
