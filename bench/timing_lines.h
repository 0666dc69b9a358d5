// The start-up steps a program prints when its timing variable is set ("<Program> timing:
// <step> <n> ms"), summed over runs and shown as the benchmark's counters.

#pragma once

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>

namespace bench {

using StepSums = std::map<std::string, double>;

inline void AddTimingLines(const QString& program, const QString& output, StepSums& sums) {
  const QRegularExpression line(program + QStringLiteral(" timing: (.+?) (\\d+) ms"));
  for (auto it = line.globalMatch(output); it.hasNext();) {
    const auto m = it.next();
    sums[m.captured(1).toStdString()] += m.captured(2).toDouble();
  }
}

// Each step's mean as a counter "<step>_ms".
inline void SetStepCounters(benchmark::State& state, const StepSums& sums, int runs) {
  for (const auto& [step, sum] : sums) {
    std::string name = step;
    for (char& c : name)
      if (c == ' ') c = '_';
    state.counters[name + "_ms"] = sum / runs;
  }
}

}  // namespace bench
