#pragma once
// The real-time analyser as its window drives it: the settings in plug-in bytes 83
// (channel), 84 (mode), 85 (gain code), 86 (window length) and 87 (averaging exponent) of
// a slot, the picks that change them, and the readings: the overall level with its clip
// flag and 61 band levels, each band averaged over a ring of the last 2^n readings.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tools {

inline constexpr int kRtaBands = 61;
inline constexpr int kRtaReadingBytes = 62;

const QStringList& RtaWinLenTexts();

// Stored bytes limited to their tables, for what is shown and computed (the bytes stay).
int RtaModeShown(std::int16_t slot);      // 0..2
int RtaExponentShown(std::int16_t slot);  // 0..6
int RtaGainShown(std::int16_t slot);      // 0..24

// Inputs for modes 0 and 1, outputs for mode 2.
int RtaChannelCount(std::int16_t slot);
// A stored channel not below the mode's count becomes 0 (image only).
void CheckRtaChannel(std::int16_t slot);

// CmdSetRta with bytes 83..86, and the averaging byte alone at 4096 + 87; results in
// LastLinkResult.
void SendRtaSettings(std::int16_t slot);
void SendRtaAverages(std::int16_t slot);

// Picks and clicks; true when something changed and was sent.
bool RtaModeItemSelected(std::int16_t slot, int mode);
bool RtaWinLenItemSelected(std::int16_t slot, int index);
bool RtaAvgItemSelected(std::int16_t slot, int exponent);  // sends the averaging byte only
bool RtaChannelClick(std::int16_t slot, int channel);
bool RtaGainChanged(std::int16_t slot, int code);
// Typed gain: limited to -12..+12, then floor + 12; nullopt for a text that is no number.
std::optional<int> TypedRtaGainCode(const QString& text);
QString RtaGainText(int code);

// One reading decoded: level L x 0.5 - 40 dBu, clip in bit 7.
struct RtaLevel {
  float level = -40.0f;
  bool clip = false;
};
RtaLevel DecodeRtaLevel(std::uint8_t byte0);
// The meter's read-out and bar width (twips, 0: the bar hidden).
QString RtaLevelText(float level);
double RtaBarWidth(float level);

// The band rings: N = 2^n entries per band, the position written last the same for all.
class RtaRings {
 public:
  // Every band and level at -200, N = 2^exponent, the position before the first.
  void Init(int exponent, std::array<float, kRtaBands>& levels);
  // A new N: every ring filled with the band's present level; the position stays. Nothing
  // when N is the same.
  void Resize(int exponent, const std::array<float, kRtaBands>& levels);
  // Stores a reading's bands and averages each ring into `levels` (-500 at or below
  // -49 dBu).
  RtaLevel Add(const std::array<std::uint8_t, kRtaReadingBytes>& reading, std::array<float, kRtaBands>& levels);

  int Count() const { return count_; }
  int Position() const { return index_; }
  const std::vector<float>& Ring(int band) const { return rings_[std::size_t(band)]; }

 private:
  std::array<std::vector<float>, kRtaBands> rings_{};
  int count_ = 1;
  int index_ = -1;
};

}  // namespace tools
