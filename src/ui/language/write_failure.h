#pragma once
// What every box of a failed write says under its own text: the file and the system's
// reason, each on a line of its own, in the run's language.

#include <QString>

// `text`, then "File: <path>" and "Reason: <reason>" on lines of their own (no reason line
// when the reason is not known).
QString WithWriteFailure(const QString& text, const QString& path, const QString& reason);
