#pragma once
// The fields of the 1920-byte program image, in image order: one list that the record's
// accessors, the converters and the offset constants are all made from.
//
// X(name, image offset, record position, channels in the image, channels in the record,
//   elements per channel)
//
// A field of one channel (channels 1) holds its elements in order in both forms. A field
// of several channels lies channel by channel in the image (offset + channel x elements
// + element) and transposed in the record (position + channel + element x channels).
// InpName has room for a fifth, unused input in the record only.

#define DRAVIK_PROGRAM_FIELDS(X)                  \
  X(ProgramName, 0, 0, 1, 1, 16)                  \
  X(ProgramProtected, 16, 16, 1, 1, 1)            \
  X(InpName, 17, 17, 4, 5, 6)                     \
  X(InpMuteMask, 41, 47, 1, 1, 1)                 \
  X(InpGainHigh, 42, 48, 4, 4, 1)                 \
  X(InpGainLow, 46, 52, 4, 4, 1)                  \
  X(InpDelayHigh, 50, 56, 4, 4, 1)                \
  X(InpDelayLow, 54, 60, 4, 4, 1)                 \
  X(InpDelayFine, 58, 64, 4, 4, 1)                \
  X(InpPolarityMask, 62, 68, 1, 1, 1)             \
  X(InpGateThreshold, 63, 69, 4, 4, 1)            \
  X(InpGateAttack, 67, 73, 4, 4, 1)               \
  X(InpGateRelease, 71, 77, 4, 4, 1)              \
  X(InpEqMode, 75, 81, 4, 4, 1)                   \
  X(InpEqBypass, 79, 85, 1, 1, 1)                 \
  X(InpPeqType, 80, 86, 4, 4, 31)                 \
  X(InpPeqFreqHigh, 204, 210, 4, 4, 31)           \
  X(InpPeqFreqLow, 328, 334, 4, 4, 31)            \
  X(InpPeqQ, 452, 458, 4, 4, 31)                  \
  X(InpPeqGain, 576, 582, 4, 4, 31)               \
  X(InpFirBypass, 700, 706, 1, 1, 1)              \
  X(InpFirTapsHigh, 701, 707, 4, 4, 1)            \
  X(InpFirTapsLow, 705, 711, 4, 4, 1)             \
  X(InpFirName, 709, 715, 4, 4, 16)               \
  X(InpFirLatencyHigh, 773, 779, 4, 4, 1)         \
  X(InpFirLatencyLow, 777, 783, 4, 4, 1)          \
  X(InpFirFlags, 781, 787, 1, 1, 1)               \
  X(InpCmpThreshold, 782, 788, 4, 4, 1)           \
  X(InpCmpAttack, 786, 792, 4, 4, 1)              \
  X(InpCmpRelease, 790, 796, 4, 4, 1)             \
  X(InpCmpRatio, 794, 800, 4, 4, 1)               \
  X(InpCmpKnee, 798, 804, 4, 4, 1)                \
  X(InpCmpLevel, 802, 808, 4, 4, 1)               \
  X(InpCmpFlags, 806, 812, 4, 4, 1)               \
  X(InpLoudLowBoost, 810, 816, 4, 4, 1)           \
  X(InpLoudHighBoost, 814, 820, 4, 4, 1)          \
  X(InpLoudParam, 818, 824, 4, 4, 1)              \
  X(InpLoudTime, 822, 828, 4, 4, 1)               \
  /* channel = output, element = input */        \
  X(InpRouting, 826, 832, 8, 8, 4)                \
  X(OutName, 858, 864, 8, 8, 6)                   \
  X(OutMuteMask, 906, 912, 1, 1, 1)               \
  X(OutGainHigh, 907, 913, 8, 8, 1)               \
  X(OutGainLow, 915, 921, 8, 8, 1)                \
  X(OutDelayHigh, 923, 929, 8, 8, 1)              \
  X(OutDelayLow, 931, 937, 8, 8, 1)               \
  X(OutDelayFine, 939, 945, 8, 8, 1)              \
  X(OutPolarityMask, 947, 953, 1, 1, 1)           \
  X(OutXoverMode, 948, 954, 8, 8, 1)              \
  X(OutEqBypass, 956, 962, 1, 1, 1)               \
  X(OutPeqType, 957, 963, 8, 8, 8)                \
  X(OutPeqFreqHigh, 1021, 1027, 8, 8, 8)          \
  X(OutPeqFreqLow, 1085, 1091, 8, 8, 8)           \
  X(OutPeqQ, 1149, 1155, 8, 8, 8)                 \
  X(OutPeqGain, 1213, 1219, 8, 8, 8)              \
  X(OutHpSlope, 1277, 1283, 8, 8, 1)              \
  X(OutHpFreqHigh, 1285, 1291, 8, 8, 1)           \
  X(OutHpFreqLow, 1293, 1299, 8, 8, 1)            \
  X(OutLpSlope, 1301, 1307, 8, 8, 1)              \
  X(OutLpFreqHigh, 1309, 1315, 8, 8, 1)           \
  X(OutLpFreqLow, 1317, 1323, 8, 8, 1)            \
  X(OutHpSlopeMixed, 1325, 1331, 8, 8, 1)         \
  X(OutLpSlopeMixed, 1333, 1339, 8, 8, 1)         \
  X(OutHpSlopeXal, 1341, 1347, 8, 8, 1)           \
  X(OutLpSlopeXal, 1349, 1355, 8, 8, 1)           \
  X(OutXalLowLatency, 1357, 1363, 1, 1, 1)        \
  X(OutFirBypass, 1358, 1364, 1, 1, 1)            \
  X(OutFirTapsHigh, 1359, 1365, 8, 8, 1)          \
  X(OutFirTapsLow, 1367, 1373, 8, 8, 1)           \
  X(OutFirName, 1375, 1381, 8, 8, 16)             \
  X(OutFirLatencyHigh, 1503, 1509, 8, 8, 1)       \
  X(OutFirLatencyLow, 1511, 1517, 8, 8, 1)        \
  X(OutFirFlags, 1519, 1525, 1, 1, 1)             \
  X(OutFirType, 1520, 1526, 8, 8, 1)              \
  /* element 0 high byte, 1 low byte */          \
  X(OutFirLpFreq, 1528, 1534, 8, 8, 2)            \
  X(OutFirHpFreq, 1544, 1550, 8, 8, 2)            \
  X(OutFirAttenuation, 1560, 1566, 8, 8, 1)       \
  X(OutFirWindow, 1568, 1574, 8, 8, 1)            \
  X(OutCmpThreshold, 1576, 1582, 8, 8, 1)         \
  X(OutCmpAttack, 1584, 1590, 8, 8, 1)            \
  X(OutCmpRelease, 1592, 1598, 8, 8, 1)           \
  X(OutCmpRatio, 1600, 1606, 8, 8, 1)             \
  X(OutCmpKnee, 1608, 1614, 8, 8, 1)              \
  X(OutCmpLevel, 1616, 1622, 8, 8, 1)             \
  X(OutCmpFlags, 1624, 1630, 8, 8, 1)             \
  X(OutLimThreshold, 1632, 1638, 8, 8, 1)         \
  X(OutLimAttack, 1640, 1646, 8, 8, 1)            \
  X(OutLimRelease, 1648, 1654, 8, 8, 1)           \
  X(OutHardLimThreshold, 1656, 1662, 8, 8, 1)     \
  X(OutHardLimExtra, 1664, 1670, 8, 8, 1)         \
  /* channel = destination output, element = source output */ \
  X(OutMix, 1672, 1678, 8, 8, 8)                  \
  X(AppKind, 1736, 1742, 1, 1, 1)                 \
  X(ProgramPassword, 1737, 1743, 1, 1, 6)         \
  X(ProgramLockMask, 1743, 1749, 1, 1, 2)         \
  X(AeqMarker, 1745, 1751, 1, 1, 1)               \
  X(InpAlignHigh, 1746, 1752, 4, 4, 1)            \
  X(InpAlignLow, 1750, 1756, 4, 4, 1)             \
  X(OutAlignHigh, 1754, 1760, 8, 8, 1)            \
  X(OutAlignLow, 1762, 1768, 8, 8, 1)             \
  X(InpLatencyLinkMask, 1770, 1776, 1, 1, 1)      \
  X(OutLatencyLinkMask, 1771, 1777, 1, 1, 1)      \
  X(OutHardLimTime, 1772, 1778, 8, 8, 1)          \
  X(InpLinkMask, 1780, 1786, 1, 1, 1)             \
  X(OutLinkMask, 1781, 1787, 1, 1, 1)             \
  X(InpLinkGainMode, 1782, 1788, 1, 1, 1)         \
  X(OutLinkGainMode, 1783, 1789, 1, 1, 1)         \
  /* element 0 flags, 1..16 preset name */       \
  X(OutPreset, 1784, 1790, 8, 8, 17)
