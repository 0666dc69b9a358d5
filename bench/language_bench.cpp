// Language lookups: a language switch rebuilds the display tables and then every open
// window looks its texts up again (some 1,500 lookups in a table of about 500 keys).

#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

#include <benchmark/benchmark.h>

namespace {

void FillTable(int keys) {
  LangKeys.clear();
  LangTextEn.clear();
  LangTextCn.clear();
  for (int i = 0; i < keys; ++i) {
    LangKeys.append(QStringLiteral("StrKey%1").arg(i));
    LangTextEn.append(QStringLiteral("Text %1").arg(i));
    LangTextCn.append(QStringLiteral("Cn %1").arg(i));
  }
  lang::IndexLanguageTable();
}

void BM_GetLangText(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  FillTable(keys);
  QStringList probes;
  for (int i = 0; i < 1500; ++i) probes.append(QStringLiteral("StrKey%1").arg((i * 7919) % keys));
  for (auto _ : state)
    for (const QString& k : probes) benchmark::DoNotOptimize(GetLangText(k));
  state.SetItemsProcessed(state.iterations() * probes.size());
  state.counters["keys"] = keys;
}
BENCHMARK(BM_GetLangText)->Arg(500)->Arg(5000);

void BM_BuildLanguageTables(benchmark::State& state) {
  FillTable(500);
  for (auto _ : state) BuildLanguageTables();
}
BENCHMARK(BM_BuildLanguageTables);

}  // namespace

BENCHMARK_MAIN();
