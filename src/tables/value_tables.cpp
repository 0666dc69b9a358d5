/*
 * Defines the tables that give stored codes their values, and the byte patterns of a new program's
 * defaults. Routing, input EQ defaults and the second Q table are computed at compile time from
 * shorter lists by the functions in the unnamed namespace; the others are written out. The header
 * must stay included here: its extern declarations give these constants external linkage, without
 * which other files could not link to them. Time and threshold tables are also searched by
 * nearest.cpp, which needs them ascending.
 */
#include "tables/value_tables.h"

namespace {

constexpr std::int16_t kRouted = 158;   // bit 7 set, level code 30 = 0 dB
constexpr std::int16_t kUnrouted = 30;  // level 0 dB, not fed

// feeds[o]: the input (0..3) that feeds output o, -1 for none.
constexpr std::array<std::int16_t, 32> Routing(std::array<int, 8> feeds) {
  // The byte for input i and output o lies at i + 4 x o. With feeds {0, 0, 1, 1, ...} entries 0,
  // 4, 9 and 13 become 158. A feed of -1 matches no input, so all four bytes of that output stay
  // 30. An output can have only one feed in this scheme.
  std::array<std::int16_t, 32> t{};
  for (int o = 0; o < 8; ++o)
    for (int i = 0; i < 4; ++i) t[i + 4 * o] = feeds[o] == i ? kRouted : kUnrouted;
  return t;
}

// Input EQ default frequencies (Hz), 31 x mode + band.
constexpr std::array<std::int32_t, 124> kInputEqFreq{
    // mode 0: 31 third-octave bands
    20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250,
    1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
    // mode 1
    62, 125, 250, 500, 1000, 2000, 4000, 27, 35, 47, 62, 82, 110, 140, 190, 250, 330, 430, 570,
    750, 1000, 1320, 1740, 2300, 3000, 4000, 5300, 7000, 9200, 12125, 16000,
    // mode 2: 17 half-octave bands, the rest parked at 1 kHz
    62, 90, 125, 180, 250, 350, 500, 700, 1000, 1400, 2000, 2800, 4000, 5600, 8000, 11300, 16000,
    1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
    // mode 3
    62, 125, 250, 500, 1000, 2000, 4000, 31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000,
    1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};

// Upper part of the frequency, to be joined again as high x 256 + low: 1000 Hz splits into 3 and
// 232, 20000 Hz into 78 and 32. Both parts fit a byte for every frequency in the list.
constexpr std::array<std::int32_t, 124> InputEqHi() {
  std::array<std::int32_t, 124> t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = kInputEqFreq[k] / 256;
  return t;
}
// Must read the same list with the same divisor as InputEqHi, or the two halves no longer form one
// frequency.
constexpr std::array<std::int32_t, 124> InputEqLo() {
  std::array<std::int32_t, 124> t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = kInputEqFreq[k] % 256;
  return t;
}
// Q code 56 (Q 10.1) everywhere but the seven octave bands 0..6 of modes 1 and 3 (21, Q 1.3).
constexpr std::array<std::int16_t, 124> InputEqQ() {
  // Uses the same 31 x mode + band layout as kInputEqFreq: band 6 of mode 1 is entry 37 (4000 Hz,
  // code 21), and band 7 at entry 38 already has code 56.
  std::array<std::int16_t, 124> t{};
  for (int mode = 0; mode < 4; ++mode)
    for (int band = 0; band < 31; ++band)
      t[31 * mode + band] = ((mode == 1 || mode == 3) && band <= 6) ? 21 : 56;
  return t;
}

// Puts five lower Q values in front of PeqQTable, so the same Q has a code 5 higher here: code 5
// reads PeqQTable[0] and code 100 reads PeqQTable[95]. NearestPeqQIndex searches the result, so
// the five values must ascend and stay below PeqQTable[0].
constexpr std::array<double, 101> PeqQ2() {
  std::array<double, 101> t{0.27, 0.3, 0.32, 0.35, 0.37};
  for (std::size_t k = 5; k < t.size(); ++k) t[k] = PeqQTable[k - 5];
  return t;
}

}  // namespace

// The position in the list is the output, the number its input. Outputs the layout does not have
// are given -1, which keeps all five tables at 32 entries with the same indexing.
constexpr std::array<std::int16_t, 32> DefaultRouting2x4 = Routing({0, 0, 1, 1, -1, -1, -1, -1});
constexpr std::array<std::int16_t, 32> DefaultRouting4x4 = Routing({0, 1, 2, 3, -1, -1, -1, -1});
constexpr std::array<std::int16_t, 32> DefaultRouting2x6 = Routing({0, 0, 0, 1, 1, 1, -1, -1});
constexpr std::array<std::int16_t, 32> DefaultRouting3x6 = Routing({0, 0, 1, 1, 2, 2, -1, -1});
constexpr std::array<std::int16_t, 32> DefaultRouting4x8 = Routing({0, 0, 1, 1, 2, 2, 3, 3});

constexpr std::array<std::int32_t, 124> InputEqFreqHi = InputEqHi();
constexpr std::array<std::int32_t, 124> InputEqFreqLo = InputEqLo();
constexpr std::array<std::int16_t, 124> InputEqQCode = InputEqQ();
// Built by the same functions as the first set, so a change to kInputEqFreq reaches both. Giving
// one set different defaults needs a source list of its own.
constexpr std::array<std::int32_t, 124> InputEqFreqHi2 = InputEqHi();
constexpr std::array<std::int32_t, 124> InputEqFreqLo2 = InputEqLo();
constexpr std::array<std::int16_t, 124> InputEqQCode2 = InputEqQ();

// 31, 62, 125, 250, 500, 1000, 2000, 4000 Hz
constexpr std::array<std::int32_t, 8> OutputPeqFreqHi{0, 0, 0, 0, 1, 3, 7, 15};
// Entry by entry the partner of OutputPeqFreqHi; change both together. Band 4 is 1 x 256 + 244 =
// 500 Hz, band 7 is 15 x 256 + 160 = 4000 Hz.
constexpr std::array<std::int32_t, 8> OutputPeqFreqLo{31, 62, 125, 250, 244, 232, 208, 160};

constexpr std::array<double, 101> PeqQTable2 = PeqQ2();

// Covers slope codes 15..22: code 15 reads 1.66 and code 22 reads 1. Subtract 15 before indexing.
constexpr std::array<double, 8> NxfXoverFactors{1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1};

// Red is the lowest byte, so a value is R + 256 x G + 65536 x B: 33023 = 255 + 256 x 128 is
// orange. Web-style RRGGBB numbers would swap red and blue.
constexpr std::array<std::int32_t, 12> TraceColours{
    255,       // A red
    16711680,  // B blue
    16711935,  // C magenta
    65535,     // D yellow
    12632064,  // 1 teal
    65280,     // 2 green
    12582912,  // 3 dark blue
    33023,     // 4 orange
    8421631,   // 5 pink
    8438015,   // 6 light orange
    32768,     // 7 dark green
    12583104,  // 8 purple
};

// Close to 20 x 2^(b/6) but as the device reports them (band 37 is 1430, band 60 20048).
constexpr std::array<std::int16_t, 61> RtaBandFrequencies{
    20,    22,    25,    28,    32,    36,    40,    45,    50,    57,     //
    63,    71,    80,    90,    101,   113,   127,   143,   160,   180,    //
    202,   226,   254,   285,   320,   359,   403,   453,   508,   570,    //
    640,   718,   806,   905,   1016,  1140,  1280,  1430,  1613,  1810,   //
    2032,  2281,  2560,  2874,  3225,  3620,  4064,  4561,  5120,  5747,   //
    6451,  7241,  8127,  9123,  10240, 11494, 12902, 14482, 16255, 18246,  //
    20048};

// The last three are rounded fractions, so look a width up by index rather than comparing it with
// 1.0 / 3.
constexpr std::array<double, 6> SmoothingOctaves{0, 1, 0.5, 0.33, 0.166, 0.083};

// The first gap is 10 dB and the others 5 dB, so a threshold cannot be computed from its code. -75
// lies half-way and gives code 0.
constexpr std::array<std::int16_t, 7> GateThresholds{-80, -70, -65, -60, -55, -50, -45};

const std::array<QString, 29> GateTimes{
    QStringLiteral("1"),   QStringLiteral("2"),   QStringLiteral("3"),   QStringLiteral("4"),
    QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("7"),   QStringLiteral("8"),
    QStringLiteral("9"),   QStringLiteral("10"),  QStringLiteral("15"),  QStringLiteral("20"),
    QStringLiteral("30"),  QStringLiteral("40"),  QStringLiteral("50"),  QStringLiteral("60"),
    QStringLiteral("70"),  QStringLiteral("80"),  QStringLiteral("90"),  QStringLiteral("100"),
    QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"),
    QStringLiteral("600"), QStringLiteral("700"), QStringLiteral("800"), QStringLiteral("900"),
    QStringLiteral("1000")};

// Held as double for the three steps below 1 ms. If the size is raised without adding a value, the
// array ends in zeros and no longer ascends; the same goes for the tables below.
constexpr std::array<double, 51> CompAttackTimes{
    0.1, 0.3, 0.5,                                                              //
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12, 13, 14, 15, 16, 17, 18, 19, 20,  //
    22,  24,  26,  28,  30,                                                     //
    35,  40,  45,  50,                                                          //
    60,  70,  80,  90,  100,                                                    //
    120, 140, 160, 180, 200,                                                    //
    250,                                                                        //
    300, 400, 500, 600, 700, 800, 900, 1000};

// NearestCompReleaseIndex has entries 9 (10 ms) and 47 (15000 ms) written in as its limits.
// Inserting or removing a value means adjusting them and the 9 it subtracts.
constexpr std::array<std::int16_t, 48> CompReleaseTimes{
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   //
    20,   30,   40,   50,   60,   70,   80,   90,   100,        //
    150,  200,  250,  300,  350,  400,  450,  500,              //
    600,  700,  800,  900,  1000,                               //
    1200, 1400, 1600, 1800, 2000,                               //
    2500, 3000, 3500, 4000, 4500, 5000,                         //
    6000,                                                       //
    7500, 10000, 12500, 15000};

// Gaps widen unevenly: 85 ms is half-way between entries 18 (70) and 19 (100) and gives 18.
constexpr std::array<std::int16_t, 29> LimAttackTimes{
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  //
    12,  14,  16,  18,  20,                           //
    30,  40,  50,                                     //
    70,                                               //
    100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// NearestLimReleaseIndex searches entries 9..34 only, 10 to 3000 ms; entries 35..40 are still
// valid to read by code.
constexpr std::array<std::int16_t, 41> LimReleaseTimes{
    1,    2,    3,    4,    5,    6,    7,    8,    9,   10,  //
    20,   30,   40,   50,   60,   70,   80,   90,   100,      //
    200,  300,  400,  500,  600,  700,  800,  900,  1000,     //
    1200, 1400, 1600, 1800, 2000,                             //
    2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000};

// Codes are not interchangeable with CompAttackTimes: 1 ms is code 0 here but code 3 there.
constexpr std::array<std::int16_t, 57> DynEqAttackTimes{
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,                   //
    11,   12,   13,   14,   15,   16,   17,   18,   19,   20,                   //
    22,   24,   26,   28,   30,                                               //
    35,   40,   45,   50,                                                     //
    60,   70,   80,   90,   100,                                              //
    120,  140,  160,  180,  200,                                              //
    250,                                                                      //
    300,  400,  500,  600,  700,  800,  900,  1000,                           //
    1200, 1400, 1600, 1800, 2000,                                             //
    2500, 3000, 3500, 4000};

// Begins at 10 ms, so NearestDynEqReleaseIndex returns the table index itself, without the shift
// by 9 of the compressor and limiter releases.
constexpr std::array<std::int16_t, 55> DynEqReleaseTimes{
    10,   11,   12,   13,   14,   15,   16,   17,   18,   19,   20,  //
    22,   24,   26,   28,   30,                                    //
    35,   40,   45,   50,                                          //
    60,   70,   80,   90,   100,                                   //
    120,  140,  160,  180,  200,                                   //
    250,                                                           //
    300,  400,  500,  600,  700,  800,  900,  1000,                //
    1200, 1400, 1600, 1800, 2000,                                  //
    2500, 3000, 3500, 4000, 4500, 5000,                            //
    6000,                                                          //
    7500, 10000, 12500, 15000};
