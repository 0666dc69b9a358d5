/*
 * Turns the text typed into a band's box into the code the band stores, and names the warning for
 * text that is no number. TypedCode strips what a ratio box shows around its number, parses the
 * rest through Number, limits most parameters to their range and then looks up the nearest table
 * index. Nothing here writes the image or sends.
 */
#include "apps/dyneq/band_editors.h"

#include <algorithm>
#include <stdexcept>

#include "platform/numeric/q_table.h"
#include "tables/nearest.h"
#include "tables/value_tables.h"
#include "ui/common/locale.h"
#include "ui/common/numbers.h"
#include "ui/language/language.h"

namespace apps::dyneq {

namespace {

// Only std::invalid_argument counts as no number; another exception from the parser would reach
// the caller.
std::optional<double> Number(QString text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  try {
    return ui::LocaleTextToDouble(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<int> TypedCode(Param p, const QString& text) {
  QString t = text.trimmed();
  // A ratio box may still hold its shown form: the boost box "1:r", the cut box "r:1".
  if (p == PBoostRatio && t.contains(QLatin1Char(':'))) t = t.mid(t.indexOf(QLatin1Char(':')) + 1);
  // "2.5:1" keeps 2.5 here, just as "1:2.5" does above.
  if (p == PCutRatio && t.contains(QLatin1Char(':'))) t = t.left(t.indexOf(QLatin1Char(':')));
  const std::optional<double> n = Number(t);
  if (!n) return std::nullopt;
  const double v = *n;
  switch (p) {
    case PThr: return NearestDynEqThresholdIndex(std::clamp(v, -30.0, 20.0));
    case PRel:
      return NearestDynEqReleaseIndex(
          std::clamp<double>(v, DynEqReleaseTimes.front(), DynEqReleaseTimes.back()));
    case PAtk:
      return NearestDynEqAttackIndex(
          std::clamp<double>(v, DynEqAttackTimes.front(), DynEqAttackTimes.back()));
    case PFreq: return int(ui::RoundHalfEven(std::clamp(v, 30.0, 20000.0)));
    case PBoostMaxQ: case PBoostMinQ: case PCutMaxQ: case PCutMinQ:
      // The lower limit is table entry 4, so typing does not reach below that entry's value.
      return NearestQIndex(std::clamp(v, PeqQTable[4], PeqQTable[100]));
    case PMaxGain: return NearestDynEqMaxGainIndex(std::clamp(v, 0.0, 12.0));
    // Attenuation is typed as a negative number: -6 stays, while 6 without its sign is limited to
    // 0.
    case PMaxAtt: return NearestDynEqMaxAttIndex(std::clamp(v, -12.0, 0.0));
    case PBoostRatio: case PCutRatio: return NearestDynEqRatioIndex(v);
    default: return std::nullopt;
  }
}

QString WarningTitle(Param p, const QStringList& fields) {
  // A label list that is too short gives an empty title instead of an out-of-range read.
  const auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QString(); };
  switch (p) {
    case PThr: return GetLangText(QStringLiteral("StrThrlc"));
    case PRel: return GetLangText(QStringLiteral("StrReleaselc1"));
    case PAtk: return GetLangText(QStringLiteral("StrAttacklc1"));
    case PFreq: return GetLangText(QStringLiteral("StrFrequencylc"));
    case PBoostRatio: case PCutRatio: return GetLangText(QStringLiteral("StrRatiolc"));
    case PBoostMaxQ: case PCutMaxQ: return field(9);
    case PBoostMinQ: case PCutMinQ: return field(10);
    case PMaxGain: return field(11);
    case PMaxAtt: return field(12);
    default: return QString();
  }
}

}  // namespace apps::dyneq
