#pragma once
// The dynamic-EQ block of a slot's plug-in image as the window edits it: the fifteen band
// fields by (unit, band), the shown values of their codes, the Q rules, and the band and
// unit sends with their copies to the unit on the linked input.
//
// Bytes come from devices, program files and presets unchecked. Display and computation
// take each code's nearest valid one; the stored bytes are sent as they are.

#include <QString>
#include <array>
#include <cstdint>

#include "link/plugin/app_image.h"

namespace apps::dyneq {

inline constexpr int kUnits = 4;
inline constexpr int kBands = 5;

// The per-band fields in their payload order (bytes 3..17 of CmdSetDynEq).
enum BandField : int {
  FMode, FThreshold, FAttack, FRelease, FFreqHigh, FFreqLow, FQMode, FBoostMaxQ, FBoostMinQ,
  FCutMaxQ, FCutMinQ, FMaxGain, FMaxAtt, FBoostRatio, FCutRatio, kBandFields
};

// -1 while the window reconfigures the five bands of a unit (the graph waits).
extern std::int16_t DynEqBulkLoad;

bool IsDeqSlot(int slot);  // 1..32
AppImage& Image(std::int16_t slot);
app::UnitBands& FieldBytes(AppImage& a, int field);
const app::UnitBands& FieldBytes(const AppImage& a, int field);
inline std::uint8_t& BandByte(AppImage& a, int field, int unit, int band) {
  return FieldBytes(a, field)[std::size_t(unit)][std::size_t(band)];
}
inline std::uint8_t BandByte(const AppImage& a, int field, int unit, int band) {
  return FieldBytes(a, field)[std::size_t(unit)][std::size_t(band)];
}

// --- codes and the values they show -----------------------------------------------------

// The band's side by its dynamic mode: 0, 2 boost; 1, 3 cut; 4, 5 both; above 5 none (no
// dynamics).
enum class Side { Boost, Cut, Both, None };
Side ModeSide(int mode);
inline bool HasBoost(int mode) { return ModeSide(mode) == Side::Boost || ModeSide(mode) == Side::Both; }
inline bool HasCut(int mode) { return ModeSide(mode) == Side::Cut || ModeSide(mode) == Side::Both; }
// Bands 1..3 are peaking and have Q; 0 is a low shelf and 4 a high shelf.
inline bool IsPeaking(int band) { return band >= 1 && band <= 3; }

int ValidThreshold(int code);    // 100..200
int ValidAttack(int code);       // 0..56
int ValidRelease(int byte);      // bits 0..6, 0..54
int ValidQ(int code);            // 0..100
int ValidGainCode(int code);     // max gain and max attenuation, 0..24
int ValidRatio(int code);        // 0..60
inline bool BandBypassed(int releaseByte) { return (releaseByte & 0x80) != 0; }

double ThresholdDbu(int code);        // (code - 100) x 0.5 - 30
int AttackMs(int code);               // DynEqAttackTimes
int ReleaseMs(int releaseByte);       // DynEqReleaseTimes of bits 0..6
int BandFrequency(int high, int low); // high x 256 + low within 30..20000
double QValue(int code);              // PeqQTable
double MaxGainDb(int code);           // code x 0.5
double MaxAttDb(int code);            // -code x 0.5
double RatioValue(int code);          // 1 + code x 0.05

// The texts of the band column (numbers in the run's format).
QString ThresholdText(int code);
QString AttackText(int code);
QString ReleaseText(int releaseByte);
QString FrequencyText(int high, int low);
QString QText(int code);
QString MaxGainText(int code);
QString MaxAttText(int code);
QString BoostRatioText(int code);  // "1:" + ratio
QString CutRatioText(int code);    // ratio + ":1"

// The band's frequency field of the slot's image as shown, 30..20000 Hz.
int StoredFrequency(std::int16_t slot, int unit, int band);

// --- Q rules --------------------------------------------------------------------------

// Couples the four Q codes of a peaking band by its Q mode after a change of the boost
// (cut false) or the cut pair, the max (maxChanged) or the min. Bands 0 and 4 and a Q
// mode above 2 change nothing. Codes compare as unsigned bytes.
void ApplyQRule(AppImage& a, int unit, int band, bool cut, bool maxChanged);

// --- sends ----------------------------------------------------------------------------

// The unit of the slot's plug-in on the other input when both units' inputs are linked,
// distinct and 0..3 and the plug-in kind is the dynamic EQ; -1 otherwise.
int LinkedUnit(std::int16_t slot, int unit);

// CmdSetDynEq of band (unit, band); result in LastLinkResult.
void LoadDynEqPar(std::int16_t slot, int band, int unit);
// Copies the band (fields and Atk/Rel bit) to the linked unit and sends the copy.
void LinkLoadDynEqPar(std::int16_t slot, int band, int unit);
// CmdSetBypass block 3 of the unit's bypass bit; result in LastLinkResult.
void SendDynEqBypass(std::int16_t slot, int unit);
// Copies the unit's bypass bit to the linked unit and sends it; the linked unit, or -1
// when nothing was copied.
int LinkDynEqBypass(std::int16_t slot, int unit);
// CmdSelectApp with the units' inputs, sent only while the program's plug-in kind is
// the dynamic EQ (a re-read may have changed it); result in LastLinkResult.
void SendDynEqSources(std::int16_t slot);

}  // namespace apps::dyneq
