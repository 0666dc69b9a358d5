/*
 * Edits the dynamic-EQ part of a slot's plug-in image, turns its bytes into shown values and sends
 * bands, bypass bits and inputs to the device. An edit must be in the image before a send, because
 * the senders build their data from the image. The link functions copy the stored bytes to the
 * unit LinkedUnit finds, then send that copy. The sends share LastLinkResult, so a second send
 * replaces the result of the first.
 */
#include "apps/dyneq/bands.h"

#include <algorithm>

#include "blocks/common.h"
#include "link/image/state.h"
#include "link/plugin/payloads.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/commands.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/numeric/q_table.h"
#include "tables/value_tables.h"

std::int16_t apps::dyneq::DynEqBulkLoad = 0;

namespace apps::dyneq {

namespace {

// Image deduces as const or non-const, so one switch serves both FieldBytes overloads. A field
// number outside the named ones falls to the cut ratio and raises no error.
template <class Image>
auto& Field(Image& a, int field) {
  switch (field) {
    case FMode: return a.DeqMode;
    case FThreshold: return a.DeqThreshold;
    case FAttack: return a.DeqAttack;
    case FRelease: return a.DeqRelease;
    case FFreqHigh: return a.DeqFreqHigh;
    case FFreqLow: return a.DeqFreqLow;
    case FQMode: return a.DeqQMode;
    case FBoostMaxQ: return a.DeqBoostMaxQ;
    case FBoostMinQ: return a.DeqBoostMinQ;
    case FCutMaxQ: return a.DeqCutMaxQ;
    case FCutMinQ: return a.DeqCutMinQ;
    case FMaxGain: return a.DeqMaxGain;
    case FMaxAtt: return a.DeqMaxAtt;
    case FBoostRatio: return a.DeqBoostRatio;
    default: return a.DeqCutRatio;
  }
}

QString Num(double v) { return blocks::NumberText(v); }

}  // namespace

bool IsDeqSlot(int slot) { return slot >= 1 && slot <= 32; }

// A slot out of range lands on the nearest end, 40 on entry 32, so code that must not touch
// another slot's image checks IsDeqSlot first.
AppImage& Image(std::int16_t slot) { return AppTable[std::size_t(std::clamp<int>(slot, 0, 32))]; }

app::UnitBands& FieldBytes(AppImage& a, int field) { return Field(a, field); }
const app::UnitBands& FieldBytes(const AppImage& a, int field) { return Field(a, field); }

Side ModeSide(int mode) {
  switch (mode) {
    case 0: case 2: return Side::Boost;
    case 1: case 3: return Side::Cut;
    case 4: case 5: return Side::Both;
    default: return Side::None;
  }
}

int ValidThreshold(int code) { return std::clamp(code, 100, 200); }
int ValidAttack(int code) { return std::clamp(code, 0, int(DynEqAttackTimes.size()) - 1); }
// Bit 7 is the band's bypass and is masked off before the limit: 0x85 gives index 5. The mask also
// rules out negative values, so only the upper end needs a limit.
int ValidRelease(int byte) { return std::min(byte & 0x7F, int(DynEqReleaseTimes.size()) - 1); }
int ValidQ(int code) { return std::clamp(code, 0, int(PeqQTable.size()) - 1); }
int ValidGainCode(int code) { return std::clamp(code, 0, 24); }
int ValidRatio(int code) { return std::clamp(code, 0, 60); }

// Code 160 gives 60 x 0.5 - 30 = 0; the ends 100 and 200 give -30 and 20.
double ThresholdDbu(int code) { return (ValidThreshold(code) - 100) * 0.5 - 30; }
int AttackMs(int code) { return DynEqAttackTimes[std::size_t(ValidAttack(code))]; }
int ReleaseMs(int releaseByte) { return DynEqReleaseTimes[std::size_t(ValidRelease(releaseByte))]; }
// High 3 and low 232 give 3 x 256 + 232 = 1000 Hz.
int BandFrequency(int high, int low) { return std::clamp(high * 256 + low, 30, 20000); }
double QValue(int code) { return PeqQTable[std::size_t(ValidQ(code))]; }
double MaxGainDb(int code) { return ValidGainCode(code) * 0.5; }
// Code 12 gives 12 x 0.5 - 12 = -6, and code 0 gives 0.
double MaxAttDb(int code) { return (24 - ValidGainCode(code)) * 0.5 - 12; }
double RatioValue(int code) { return 1 + ValidRatio(code) * 0.05; }

QString ThresholdText(int code) { return Num(ThresholdDbu(code)); }
QString AttackText(int code) { return Num(AttackMs(code)); }
QString ReleaseText(int releaseByte) { return Num(ReleaseMs(releaseByte)); }
QString FrequencyText(int high, int low) { return Num(BandFrequency(high, low)); }
QString QText(int code) { return Num(QValue(code)); }
QString MaxGainText(int code) { return Num(MaxGainDb(code)); }
QString MaxAttText(int code) { return Num(MaxAttDb(code)); }
QString BoostRatioText(int code) { return QStringLiteral("1:") + Num(RatioValue(code)); }
QString CutRatioText(int code) { return Num(RatioValue(code)) + QStringLiteral(":1"); }

int StoredFrequency(std::int16_t slot, int unit, int band) {
  const AppImage& a = Image(slot);
  return BandFrequency(BandByte(a, FFreqHigh, unit, band), BandByte(a, FFreqLow, unit, band));
}

// The edited code must already be in the image. The s references are the edited side and the o
// references the other; all four point into the image, so each assignment is seen by the steps
// after it.
void ApplyQRule(AppImage& a, int unit, int band, bool cut, bool maxChanged) {
  if (!IsPeaking(band) || unit < 0 || unit >= kUnits) return;
  std::uint8_t& sMax = BandByte(a, cut ? FCutMaxQ : FBoostMaxQ, unit, band);
  std::uint8_t& sMin = BandByte(a, cut ? FCutMinQ : FBoostMinQ, unit, band);
  std::uint8_t& oMax = BandByte(a, cut ? FBoostMaxQ : FCutMaxQ, unit, band);
  std::uint8_t& oMin = BandByte(a, cut ? FBoostMinQ : FCutMinQ, unit, band);
  switch (BandByte(a, FQMode, unit, band)) {
    case 0:  // constant Q: all four follow the edited code
      if (maxChanged) sMin = sMax;
      else sMax = sMin;
      oMin = sMin;
      oMax = sMax;
      break;
    case 1:  // low to high: the sides share the min
      // With a min of 30, a max lowered to 20 pulls the min down to 20; the other side takes that
      // min, and its max rises only if it was below 20.
      if (maxChanged && sMax < sMin) sMin = sMax;
      if (!maxChanged && sMin > sMax) sMax = sMin;
      oMin = sMin;
      if (oMin > oMax) oMax = oMin;
      break;
    case 2:  // high to low: the sides share the max, which never drops below the min
      // The min wins whichever code was edited: a max lowered to 20 under a min of 30 goes back to
      // 30, and the other side gets 30 as its max too.
      if (sMin > sMax) sMax = sMin;
      oMax = sMax;
      if (oMin > oMax) oMin = oMax;
      break;
    default:
      break;
  }
}

// Only units 0 and 1 can be partners. The inputs are checked against 3 before IsLinked is asked
// about them, and two units on the same input have no partner.
int LinkedUnit(std::int16_t slot, int unit) {
  if (!IsDeqSlot(slot) || unit < 0 || unit > 1) return -1;
  if (ProgramTable[std::size_t(slot)].AppKind() != AppKindDynEq) return -1;
  const AppImage& a = Image(slot);
  const int s = a.DeqInput[std::size_t(unit)];
  const int o = a.DeqInput[std::size_t(1 - unit)];
  if (s > 3 || o > 3 || s == o) return -1;
  if (!blocks::IsLinked(slot, s) || !blocks::IsLinked(slot, o)) return -1;
  return 1 - unit;
}

void LoadDynEqPar(std::int16_t slot, int band, int unit) {
  if (!IsDeqSlot(slot) || unit < 0 || unit >= kUnits || band < 0 || band >= kBands) return;
  // The command is given no arguments, so the payload has to be in PayloadBuffer before it goes
  // out. A call refused by the check above leaves LastLinkResult unchanged.
  const auto payload = app::DynEqBandPayload(Image(slot), unit, band);
  std::copy(payload.begin(), payload.end(), PayloadBuffer.begin());
  LastLinkResult = SendDeviceCommand(slot, CmdSetDynEq);
}

void LinkLoadDynEqPar(std::int16_t slot, int band, int unit) {
  const int o = LinkedUnit(slot, unit);
  if (o < 0 || band < 0 || band >= kBands) return;
  AppImage& a = Image(slot);
  blocks::PutBit(a.DeqBandFlags[std::size_t(o)], band, blocks::BitOf(a.DeqBandFlags[std::size_t(unit)], band));
  // The release byte is copied whole, so the band's bypass in bit 7 goes along with the release
  // time.
  for (int k = 0; k < kBandFields; ++k) BandByte(a, k, o, band) = BandByte(a, k, unit, band);
  LoadDynEqPar(slot, band, o);
}

void SendDynEqBypass(std::int16_t slot, int unit) {
  if (!IsDeqSlot(slot) || unit < 0 || unit >= kUnits) return;
  const auto args = app::DynEqBypassArgs(Image(slot), unit);
  LastLinkResult = SendDeviceCommand(slot, CmdSetBypass, args[0], args[1], args[2], args[3], args[4],
                                     args[5], args[6], args[7]);
}

int LinkDynEqBypass(std::int16_t slot, int unit) {
  const int o = LinkedUnit(slot, unit);
  if (o < 0) return -1;
  AppImage& a = Image(slot);
  // The bit is copied first because SendDynEqBypass reads it from the image. The returned unit
  // tells that a copy was made; whether the send worked is in LastLinkResult.
  blocks::PutBit(a.DeqBypass, o, blocks::BitOf(a.DeqBypass, unit));
  SendDynEqBypass(slot, o);
  return o;
}

void SendDynEqSources(std::int16_t slot) {
  if (!IsDeqSlot(slot) || ProgramTable[std::size_t(slot)].AppKind() != AppKindDynEq) return;
  const auto args = app::SelectAppArgs(Image(slot), AppKindDynEq);
  LastLinkResult = SendDeviceCommand(slot, CmdSelectApp, args[0], args[1], args[2], args[3], args[4],
                                     args[5], args[6], args[7]);
}

}  // namespace apps::dyneq
