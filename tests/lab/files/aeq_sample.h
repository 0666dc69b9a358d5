/*
 * Builds small lab result files with predictable contents, so that tests have known input without
 * running a measurement. Recipe holds the choices a test makes. Bytes turns them into a packed
 * coefficient record and joins it with the curves and option blocks that Data fills in, and Write
 * stores the result under a name ending in .aeq. The correction kind goes into both the record and
 * the mode block, from the same Recipe field, so the two agree.
 */
#pragma once
// A small ZOV file built from its parts: kind, taps, bands, date and the correction flags,
// with short curves of known values, written into a session folder.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cmath>

#include "lab/files/aeq_file.h"
#include "platform/filetransform/file_transform.h"

namespace aeq_sample {

// The defaults describe a file of kind 0 with two taps, no bands and eight points per curve.
struct Recipe {
  std::int32_t kind = 0;
  std::vector<double> taps{0.5, -0.25};
  std::vector<std::int32_t> freqs;
  QDateTime when{QDate(2021, 3, 5), QTime(9, 7)};
  bool magn = true, phase = false;
  int points = 8;
};

inline lab::files::AeqFileData Data(const Recipe& s) {
  lab::files::AeqFileData d;
  // Point i gets a + b * i, so ramp(-3, 0.5) with eight points runs from -3 to 0.5. A second
  // argument of 0 gives a constant curve.
  const auto ramp = [&](double a, double b) {
    std::vector<double> v(std::size_t(s.points));
    for (int i = 0; i < s.points; ++i) v[std::size_t(i)] = a + b * i;
    return v;
  };
  d.IrCutLin = ramp(1, 1);
  d.IrCutTime0 = -0.01;
  d.IrCutMagn = ramp(-3, 0.5);
  d.IrCutPhase = ramp(0, -0.4);
  d.IrCutSmoothMagn = ramp(-2, 0.25);
  d.IrCutSmoothPhase = ramp(0, -0.3);
  d.TargetMagn = ramp(1, 0);
  d.PostEqMagn = ramp(0, 0.5);
  d.AeqLin = ramp(2, 1);
  d.AeqTime0 = -0.02;
  d.IrCutEqLin = ramp(1, 2);
  d.IrCutEqTime0 = 0.005;
  for (auto* v : {&d.AeqMagn, &d.IrCutEqMagn, &d.IrCutSmoothEqMagn}) *v = ramp(0, 0.1);
  for (auto* v : {&d.AeqPhase, &d.IrCutEqPhase, &d.IrCutSmoothEqPhase}) *v = ramp(0, -0.2);
  d.IrCutEqGroupDly = ramp(1, 0);
  d.IrCutSmoothEqGroupDly = ramp(2, 0);
  d.IrTimeFirst = 99;  // stored, but the reader takes the rebuilt axes
  d.IrTimeLast = 99;
  d.UnwrapYMax = 180;
  d.UnwrapYMin = -720;
  d.GroupDlyYMax = 5;
  d.GroupDlyYMin = -1;
  d.Target = lab::files::LiveTargetBlock();
  d.PostEq = lab::files::LivePostEqBlock();
  d.MagnCorr = lab::files::LiveCorrectionBlock(false);
  d.PhaseCorr = lab::files::LiveCorrectionBlock(true);
  d.SmoothMagn = lab::files::LiveSmoothingBlock(false);
  d.SmoothPhase = lab::files::LiveSmoothingBlock(true);
  d.AeqMode.AeqMode = 1;
  d.AeqMode.CorrectionKind = s.kind;
  // These flags are stored as -1 for on and 0 for off.
  d.MagnCorr.Record.CorrActive = s.magn ? -1 : 0;
  d.PhaseCorr.Record.CorrActive = s.phase ? -1 : 0;
  d.FirOptions.AutoLatency = 0;
  d.FirOptions.LatencyMs = 4.5;
  d.IrWindow.TaperPercent = 24.6;
  return d;
}

inline std::vector<std::uint8_t> Bytes(const Recipe& s) {
  lab::files::AeqCoefInput in;
  in.ModelType = 3;
  in.When = s.when;
  in.CorrectionKind = s.kind;
  in.FirTaps = s.taps;
  in.IirFreq = s.freqs;
  // The Q and gain codes take their length from the frequencies, because the three lists describe
  // the same bands.
  in.IirQCode.assign(s.freqs.size(), 12);
  in.IirGainCode.assign(s.freqs.size(), 30);
  const auto record = lab::files::BuildAeqCoefRecord(in);
  // The record and the packed block are used without a check, so the recipe must be one that
  // BuildAeqCoefRecord accepts.
  const auto packed = filetransform::FileTransform().Pack(*record);
  return lab::files::EncodeAeqFile(Data(s), *packed, nullptr);
}

// Writes <folder>/<name>.aeq.
inline bool Write(const QString& folder, const QString& name, const Recipe& s = {}) {
  QDir().mkpath(folder);
  QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".aeq"));
  // Truncate replaces an earlier sample of the same name instead of leaving its tail behind.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto b = Bytes(s);
  return f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())) == qint64(b.size());
}

}  // namespace aeq_sample
