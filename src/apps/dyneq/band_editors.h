#pragma once
// The band editors' typed values: the text of a box to the code it stores, and the title
// of the warning a text that is no number gets.

#include <QString>
#include <QStringList>
#include <optional>

namespace apps::dyneq {

// The band editors, in the order of their text boxes.
enum Param : int {
  PThr, PRel, PAtk, PFreq, PBoostMaxQ, PBoostMinQ, PMaxGain, PBoostRatio, PCutMaxQ, PCutMinQ,
  PMaxAtt, PCutRatio, kParamCount
};

// The code a typed text stores (after the key filter's Enter): a number outside the
// parameter's range takes its limit; ratios take the nearest end. The release gives its
// table index only (the caller keeps the bypass bit); the frequency gives whole Hz. None
// for an empty text or one that is no number.
std::optional<int> TypedCode(Param p, const QString& text);

// The warning's title: the parameter's label (`fields` are the window's field labels).
QString WarningTitle(Param p, const QStringList& fields);

}  // namespace apps::dyneq
