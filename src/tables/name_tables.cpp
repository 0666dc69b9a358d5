/*
 * Holds the display texts for values that are kept as small numbers. A code is used directly as
 * the array index, so the order of the entries carries their meaning: add, drop or swap one and a
 * stored code shows a different text. ModelNames and ProgramFileFilters run in step, both indexed
 * by model type.
 */
#include "tables/name_tables.h"

// A name does not lead back to a single type: XAL240A stands at 5 and at 10. The filter at the
// same index still tells them apart, *.a24 against *.r24.
const std::array<QString, 15> ModelNames{
    QStringLiteral("XAL240O"), QStringLiteral("XAL440O"), QStringLiteral("XAL260O"),
    QStringLiteral("XAL360O"), QStringLiteral("XAL480O"), QStringLiteral("XAL240A"),
    QStringLiteral("ZQ44"),    QStringLiteral("XAL260A"), QStringLiteral("XAL360A"),
    QStringLiteral("ZQ48"),    QStringLiteral("XAL240A"), QStringLiteral("XAL440A"),
    QStringLiteral("XAL260A"), QStringLiteral("XAL360A"), QStringLiteral("XAL480A")};

// Extension letter: O for types 0..4, A for 5..9, R for 10..14; digits inputs, outputs.
const std::array<QString, 15> ProgramFileFilters{
    QStringLiteral("(*.O24)|*.o24"), QStringLiteral("(*.O44)|*.o44"),
    QStringLiteral("(*.O26)|*.o26"), QStringLiteral("(*.O36)|*.o36"),
    QStringLiteral("(*.O48)|*.o48"), QStringLiteral("(*.A24)|*.a24"),
    QStringLiteral("(*.A44)|*.a44"), QStringLiteral("(*.A26)|*.a26"),
    QStringLiteral("(*.A36)|*.a36"), QStringLiteral("(*.A48)|*.a48"),
    QStringLiteral("(*.R24)|*.r24"), QStringLiteral("(*.R44)|*.r44"),
    QStringLiteral("(*.R26)|*.r26"), QStringLiteral("(*.R36)|*.r36"),
    QStringLiteral("(*.R48)|*.r48")};

const std::array<QString, 2> PeqFileFilters{QStringLiteral("(*.Peq)|*.Peq"),
                                            QStringLiteral("(*.Trg)|*.trg")};

// Output n sits at index n + 3, so output 1 is entry 4 and output 8 is entry 11.
const std::array<QString, 14> ChannelLetters{
    QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
    QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
    QStringLiteral("R"), QStringLiteral("G")};

const std::array<QString, 4> GeneratorSineFreqTexts{
    QStringLiteral("125 Hz"), QStringLiteral("500 Hz"), QStringLiteral("1.0 kHz"),
    QStringLiteral("5.0 kHz")};

const std::array<QString, 4> GeneratorSweepTimeTexts{
    QStringLiteral("1 sec."), QStringLiteral("2 sec."), QStringLiteral("5 sec."),
    QStringLiteral("10 sec.")};

// Code c stands for 2048 x 2^c samples: code 3 gives 16384.
const std::array<QString, 5> RtaWindowLengthTexts{
    QStringLiteral("2048 Samples"), QStringLiteral("4096 Samples"),
    QStringLiteral("8192 Samples"), QStringLiteral("16384 Samples"),
    QStringLiteral("32768 Samples")};

// tools::ResetGenPeqBandGain depends on this order: it splits at type 6, the last of the bell and
// shelf types.
const std::array<QString, 17> PeqTypeCodes{
    QStringLiteral("Bell"), QStringLiteral("HS-1"), QStringLiteral("HS-2"),
    QStringLiteral("HSVQ"), QStringLiteral("LS1"),  QStringLiteral("LS2"),
    QStringLiteral("LSVQ"), QStringLiteral("LP-1"), QStringLiteral("LP-2"),
    QStringLiteral("LPVQ"), QStringLiteral("HP-1"), QStringLiteral("HP-2"),
    QStringLiteral("HPVQ"), QStringLiteral("BP"),   QStringLiteral("Notch"),
    QStringLiteral("AP-1"), QStringLiteral("AP-2")};
