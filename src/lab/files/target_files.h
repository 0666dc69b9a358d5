#pragma once
// Target and post-target presets: text files in AeqFolder/Target and AeqFolder/Post Target
// named after the preset. A reader checks the whole file before it changes anything; a
// refused file changes nothing and its warning names the file.

#include <QString>
#include <functional>

#include "lab/files/row_lists.h"

namespace lab::files {

QString TargetFolder();
QString PostTargetFolder();

// The tables the readers rebuild, and the editor's hand-over of the filter sets to the
// engine (set by the window and the editor; null or unset is skipped).
struct TargetFileViews {
  GridTable* TargetSeg = nullptr;
  GridTable* EqTarget = nullptr;
  GridTable* EqPostTarget = nullptr;
  std::function<void()> LoadPEQRemove;
  std::function<void()> LoadPEQPostRemove;
};
extern TargetFileViews TargetViews;

bool ListTargetFiles();
bool ListPostTargetFiles();
bool LoadTargetFile(const QString& name);
bool LoadPostTargetFile(const QString& name);
// False when the file could not be written (the old one stays).
bool SaveTargetFile(const QString& path);
bool SaveTargetFileFromPreset(const QString& path);
bool SavePostTargetFile(const QString& path);

// The files' number form: up to 15 significant digits, the locale's separator.
QString CurveNumberText(double v);

}  // namespace lab::files
