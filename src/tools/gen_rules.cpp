/*
 * Edits the generator settings kept in a slot's header and plug-in image and passes them on to the
 * device. A pick is checked first: a bad slot, a value out of range or, for the list picks, one
 * already stored returns false with nothing written or sent. Otherwise the record is written and
 * SendGenerator builds its arguments from the records, so the write has to come before the send.
 * The mode decides whether the channel mask means inputs or outputs, so a mode pick goes through
 * ApplyGeneratorMode, which adjusts mask and type but sends nothing itself.
 */
#include "tools/gen_rules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "link/image/state.h"
#include "link/plugin/app_image.h"
#include "link/plugin/payloads.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "link/transport/transport.h"
#include "tools/tool_parts.h"
#include "tables/nearest.h"
#include "ui/common/locale.h"

namespace tools {

namespace {

// The slot is not checked here, so a caller has to test Valid first.
DeviceHeader& H(std::int16_t slot) { return HeaderTable[std::size_t(slot)]; }

int Inputs(std::int16_t slot) { return GetInputCount(slot).value_or(0); }
int Outputs(std::int16_t slot) { return GetOutputCount(slot).value_or(0); }

// 2^k of the lowest set bit among the first n, or 1 when none is set.
std::uint8_t LowestOf(std::uint8_t mask, int n) {
  for (int k = 0; k < n && k < 8; ++k)
    if (mask & (1u << k)) return std::uint8_t(1u << k);
  return 1;
}

int BitsAmong(std::uint8_t mask, int n) {
  // Bits past the channel count are dropped before counting: n = 4 keeps 0x0F, and n = 0 keeps
  // nothing, which gives 0.
  const unsigned keep = n >= 8 ? 0xFFu : ((1u << n) - 1u);
  return std::popcount(unsigned(mask) & keep);
}

}  // namespace

const QStringList& SineFreqTexts() {
  static const QStringList t{QStringLiteral("125 Hz"), QStringLiteral("500 Hz"), QStringLiteral("1.0 kHz"),
                             QStringLiteral("5.0 kHz")};
  return t;
}

const QStringList& SweepTimeTexts() {
  static const QStringList t{QStringLiteral("1 sec."), QStringLiteral("2 sec."), QStringLiteral("5 sec."),
                             QStringLiteral("10 sec.")};
  return t;
}

int GeneratorExtendedFlag(std::int16_t slot) {
  if (!Valid(slot)) return 0;
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  return model >= 5 && model <= 14 && ProgramTable[std::size_t(slot)].AppKind() == AppKindRta60 ? 1 : 0;
}

void CorrectGeneratorBytes(std::int16_t slot, int flag) {
  if (!Valid(slot)) return;
  DeviceHeader& h = H(slot);
  if (flag == 1) {
    // With the flag set only mode 0 restricts the type, and a higher one falls to 1; without the
    // flag the mode is forced to 0 and a higher type falls to 0 instead.
    if (h[kGenMode] == 0 && h[kGenType] > 1) h[kGenType] = 1;
  } else {
    if (h[kGenMode] != 0) h[kGenMode] = 0;
    if (h[kGenType] > 1) h[kGenType] = 0;
  }
}

int GenModeShown(std::int16_t slot) { return Valid(slot) ? std::min<int>(H(slot)[kGenMode], 2) : 0; }

int GenChannelCount(std::int16_t slot) {
  if (!Valid(slot)) return 0;
  return GenModeShown(slot) < 2 ? Inputs(slot) : Outputs(slot);
}

void CorrectGeneratorMask(std::int16_t slot) {
  if (!Valid(slot)) return;
  const int mode = GenModeShown(slot);
  if (mode == 0) return;
  std::uint8_t& mask = H(slot)[kGenMask];
  // With 4 inputs, mask 0x03 counts two and 0x10 counts none, so both become 1, while 0x04 stays.
  if (BitsAmong(mask, GenChannelCount(slot)) != 1) mask = 1;
}

void SendGenerator(std::int16_t slot) {
  // Both records are read without a slot check, so the slot must be valid on entry.
  const app::CommandArgs a = app::GeneratorArgs(H(slot), A(slot));
  LastLinkResult = SendDeviceCommand(slot, CmdSetGenerator, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

bool GenEnableClick(std::int16_t slot) {
  if (!Valid(slot)) return false;
  std::uint8_t& on = H(slot)[kGenEnable];
  on = on == 0 ? 1 : 0;  // a stored value above 1 counts as on
  SendGenerator(slot);
  return true;
}

bool ApplyGeneratorMode(std::int16_t slot, int m) {
  if (!Valid(slot) || m < 0 || m > 2) return false;
  DeviceHeader& h = H(slot);
  const int old = h[kGenMode];
  std::uint8_t& mask = h[kGenMask];
  const int nIn = Inputs(slot);
  // Entering or leaving mode 2 swaps inputs for outputs, so the old bits would name other channels
  // and the mask restarts at channel 1.
  if (m == 2) {
    mask = 1;
  } else if (old == 2) {
    mask = 1;
  } else if (old != m && (old == 0 || old == 1)) {
    // Modes 0 and 1 both mean inputs, so the lowest chosen one survives: 0b0110 becomes 0b0010.
    mask = LowestOf(mask, nIn);
  }
  h[kGenMode] = std::uint8_t(m);
  if (m == 0 && h[kGenType] >= 2) h[kGenType] = 1;
  return true;
}

bool GenModeItemSelected(std::int16_t slot, int mode) {
  // The pick is compared with the stored byte, not the shown mode: a stored 5 shows as 2, yet
  // picking 2 is still written and sent.
  if (!Valid(slot) || mode == H(slot)[kGenMode]) return false;
  if (!ApplyGeneratorMode(slot, mode)) return false;
  SendGenerator(slot);
  return true;
}

bool GenChannelClick(std::int16_t slot, int i) {
  if (!Valid(slot) || i < 0 || i >= std::min(GenChannelCount(slot), 8)) return false;
  std::uint8_t& mask = H(slot)[kGenMask];
  // Mode 0 toggles channels freely, even down to none. In the other modes a click moves the single
  // bit, and a click on the lit channel is ignored so that one always stays chosen.
  if (GenModeShown(slot) == 0) {
    mask = std::uint8_t(mask ^ (1u << i));
  } else {
    if (mask & (1u << i)) return false;
    mask = std::uint8_t(1u << i);
  }
  SendGenerator(slot);
  return true;
}

bool GenTypeClick(std::int16_t slot, int type) {
  if (!Valid(slot) || type < 0 || type > 5 || type == H(slot)[kGenType]) return false;
  H(slot)[kGenType] = std::uint8_t(type);
  SendGenerator(slot);
  return true;
}

bool GenLevelChanged(std::int16_t slot, int raw) {
  if (!Valid(slot)) return false;
  // An unchanged level is written and sent again, unlike the type and list picks.
  H(slot)[kGenLevel] = std::uint8_t(std::clamp(raw, 0, 40));
  SendGenerator(slot);
  return true;
}

bool SineFreqItemSelected(std::int16_t slot, int index) {
  if (!Valid(slot) || index < 0 || index > 3 || index == A(slot).GenSineFreqIndex) return false;
  A(slot).GenSineFreqIndex = std::uint8_t(index);
  SendGenerator(slot);
  return true;
}

bool SweepTimeItemSelected(std::int16_t slot, int index) {
  if (!Valid(slot) || index < 0 || index > 3 || index == A(slot).GenSweepTimeIndex) return false;
  A(slot).GenSweepTimeIndex = std::uint8_t(index);
  SendGenerator(slot);
  return true;
}

void GenStartClick(std::int16_t slot) {
  if (Valid(slot)) SendGenerator(slot);
}

std::optional<int> TypedGeneratorLevel(const QString& text) {
  double v = 0;
  try {
    v = ui::LocaleTextToDouble(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  // Limiting comes before the lookup, so a typed 50 is looked up as 10.
  return NearestGeneratorLevelIndex(std::clamp(v, -30.0, 10.0));
}

QString GeneratorLevelText(int raw) { return QString::number(std::clamp(raw, 0, 40) - 30); }

}  // namespace tools
