/*
 * Changes the analyser settings in a slot's plug-in image, sends them, and turns raw readings into
 * levels, texts and bar widths. A valid pick that differs from the stored byte is written first
 * and then sent, with the averaging exponent going out by a block write of its own and the others
 * together. Readings pass through RtaRings, where Init has to run before the first Add because the
 * rings start empty; Add then overwrites the oldest entry of each band and averages the ring anew.
 */
#include "tools/rta_rules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "link/plugin/payloads.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/model_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "tools/tool_parts.h"
#include "ui/common/locale.h"

namespace tools {

namespace {


}  // namespace

const QStringList& RtaWinLenTexts() {
  static const QStringList t{QStringLiteral("2048 Samples"), QStringLiteral("4096 Samples"),
                             QStringLiteral("8192 Samples"), QStringLiteral("16384 Samples"),
                             QStringLiteral("32768 Samples")};
  return t;
}

int RtaModeShown(std::int16_t slot) { return Valid(slot) ? std::min<int>(A(slot).RtaMode, 2) : 0; }
int RtaExponentShown(std::int16_t slot) { return Valid(slot) ? std::min<int>(A(slot).RtaAverages, 6) : 0; }
// An invalid slot gives code 12, which is a gain of 0.
int RtaGainShown(std::int16_t slot) { return Valid(slot) ? std::min<int>(A(slot).RtaGain, 24) : 12; }

int RtaChannelCount(std::int16_t slot) {
  if (!Valid(slot)) return 0;
  return (RtaModeShown(slot) < 2 ? GetInputCount(slot) : GetOutputCount(slot)).value_or(0);
}

void CheckRtaChannel(std::int16_t slot) {
  if (Valid(slot) && A(slot).RtaChannel >= RtaChannelCount(slot)) A(slot).RtaChannel = 0;
}

void SendRtaSettings(std::int16_t slot) {
  const app::CommandArgs p = app::RtaArgs(A(slot));
  LastLinkResult = SendDeviceCommand(slot, CmdSetRta, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void SendRtaAverages(std::int16_t slot) {
  // The value has to be in the buffer before the command goes out. The address is split into three
  // bytes, high byte first: 4096 + 87 = 0x1057 is sent as 0x00, 0x10, 0x57.
  PayloadBuffer[0] = A(slot).RtaAverages;
  const std::uint32_t a = std::uint32_t(app::kRtaAveragesAddress);
  LastLinkResult = SendDeviceCommand(slot, CmdBlockWrite, std::uint8_t(a >> 16), std::uint8_t(a >> 8),
                                     std::uint8_t(a), 0, 1);
}

bool RtaModeItemSelected(std::int16_t slot, int mode) {
  if (!Valid(slot) || mode < 0 || mode > 2 || mode == A(slot).RtaMode) return false;
  A(slot).RtaMode = std::uint8_t(mode);
  // The channel count follows from the mode just stored, so this check belongs between the write
  // and the send. Channel 6 chosen among 8 outputs becomes 0 when the new mode has only 4 inputs.
  CheckRtaChannel(slot);
  SendRtaSettings(slot);
  return true;
}

bool RtaWinLenItemSelected(std::int16_t slot, int index) {
  if (!Valid(slot) || index < 0 || index > 4 || index == A(slot).RtaWindowLength) return false;
  A(slot).RtaWindowLength = std::uint8_t(index);
  SendRtaSettings(slot);
  return true;
}

bool RtaAvgItemSelected(std::int16_t slot, int exponent) {
  if (!Valid(slot) || exponent < 0 || exponent > 6 || exponent == A(slot).RtaAverages) return false;
  A(slot).RtaAverages = std::uint8_t(exponent);
  SendRtaAverages(slot);
  return true;
}

bool RtaChannelClick(std::int16_t slot, int channel) {
  if (!Valid(slot) || channel < 0 || channel >= std::min(RtaChannelCount(slot), 8) ||
      channel == A(slot).RtaChannel)
    return false;
  A(slot).RtaChannel = std::uint8_t(channel);
  SendRtaSettings(slot);
  return true;
}

bool RtaGainChanged(std::int16_t slot, int code) {
  if (!Valid(slot)) return false;
  A(slot).RtaGain = std::uint8_t(std::clamp(code, 0, 24));
  SendRtaSettings(slot);
  return true;
}

std::optional<int> TypedRtaGainCode(const QString& text) {
  double v = 0;
  try {
    v = ui::LocaleTextToDouble(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  // Flooring goes towards minus infinity: 2.7 gives 14 and -2.3 gives 9. Limiting first keeps the
  // code within 0..24.
  return int(std::floor(std::clamp(v, -12.0, 12.0))) + 12;
}

QString RtaGainText(int code) { return QString::number(std::clamp(code, 0, 24) - 12); }

// The low seven bits carry the level: 0xD0 is 80 x 0.5 - 40 = 0 dBu with the clip flag set.
RtaLevel DecodeRtaLevel(std::uint8_t b) { return {float(b & 0x7F) * 0.5f - 40.0f, (b & 0x80) != 0}; }

QString RtaLevelText(float level) {
  if (level <= -30.0f) return QStringLiteral("<-30 dBu");
  QString t = QString::number(double(level), 'g', 6);
  if (::DecimalComma) t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t + QStringLiteral(" dBu");
}

// Each dB above -30 is 30 twips wide, so 0 dBu gives 900.
double RtaBarWidth(float level) { return level > -30.0f ? (double(level) + 30.0) * 2.0 * 15.0 : 0.0; }

void RtaRings::Init(int exponent, std::array<float, kRtaBands>& levels) {
  count_ = 1 << std::clamp(exponent, 0, 6);
  for (int b = 0; b < kRtaBands; ++b) {
    levels[std::size_t(b)] = -200.0f;
    // The -200 entries weigh on the average until they are overwritten: with N = 4, a first
    // reading of -9 gives (-9 - 600) / 4 = -152.25, which Add reports as -500.
    rings_[std::size_t(b)].assign(std::size_t(count_), -200.0f);
  }
  // Add advances before it writes, so -1 makes the first reading land in entry 0.
  index_ = -1;
}

void RtaRings::Resize(int exponent, const std::array<float, kRtaBands>& levels) {
  const int n = 1 << std::clamp(exponent, 0, 6);
  if (n == count_) return;
  count_ = n;
  for (int b = 0; b < kRtaBands; ++b) rings_[std::size_t(b)].assign(std::size_t(n), levels[std::size_t(b)]);
}

RtaLevel RtaRings::Add(const std::array<std::uint8_t, kRtaReadingBytes>& val, std::array<float, kRtaBands>& levels) {
  // Resize can leave the position beyond a shorter ring; this test then wraps it: position 20 with
  // N = 8 goes to 0.
  index_ = index_ < count_ - 1 ? index_ + 1 : 0;
  for (int b = 0; b < kRtaBands; ++b) {
    std::vector<float>& ring = rings_[std::size_t(b)];
    // Byte 0 is the overall level, so band b sits at b + 1. Bands use all eight bits and another
    // offset: 98 is 0 dBu.
    ring[std::size_t(index_)] = float(val[std::size_t(b + 1)]) * 0.5f - 49.0f;
    float s = 0.0f;
    for (float x : ring) s += x;
    const float avg = s / float(count_);
    levels[std::size_t(b)] = avg <= -49.0f ? -500.0f : avg;
  }
  return DecodeRtaLevel(val[0]);
}

}  // namespace tools
