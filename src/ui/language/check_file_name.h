#pragma once
// The file-name check of every load and save: names must stay within printable ASCII.

#include <QString>

// True when every character of `name` lies in 32..127; otherwise shows why (load or save
// wording by `saving`, in the run's language) and gives false.
bool CheckFileName(const QString& name, bool saving);
