#pragma once
// Start-up tables that the lab window, the parameter editor and the plots share, and the
// memory of the ZOV last stored into the channel.

#include <QString>
#include <array>
#include <cstdint>

// ChannelLetters: "A".."D" inputs, "1".."8" outputs, then "R" and "G".
#include "tables/name_tables.h"
// Default frequencies of the ten target and post-EQ filters, Hz.
extern const std::array<double, 10> OctaveBandFreqs;
// Smoothing choices (octave fractions) and correction bandwidths, labels and values by index.
extern const std::array<QString, 8> SmoothingFractionLabels;
extern const std::array<double, 8> SmoothingFractionValues;
extern const std::array<QString, 4> CorrBwFractionLabels;
extern const std::array<double, 4> CorrBwFractionValues;

// Index 0..200 of the 0.5 dB target-level grid (i / 2 - 50 dB) nearest to `level`; a level
// half-way takes the lower index; below -50 gives 0, above +50 gives 200.
std::int16_t GetTargetLevelIndex(double level);

// True when both names equal the ZOV last stored in this run into the lab's channel of the
// lab's device (case counts); nothing counts as stored after a restart.
bool IsUploadedAeq(const QString& session, const QString& file);
void SetUploadedAeq(const QString& session, const QString& file);
