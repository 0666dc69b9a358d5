#pragma once
// What the save-name dialog does with a name in each of its seven modes: presets, new
// session, ZOV into the session, session and ZOV renames, project. Every name is one
// plain path component; the lab's own reserved names are refused.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace lab::files {

enum SaveNameMode : std::int16_t {
  kSaveTarget = 0,
  kSavePostTarget = 1,
  kNewSession = 2,
  kAeqInSession = 3,
  kRenameSession = 4,
  kRenameAeq = 5,
  kSaveProject = 6,
};

// The LISTEN page's session and ZOV shown, and the selected row of its file list.
extern QString ListenSessionName;
extern QString ListenAeqName;
extern std::int16_t ListenSelectedRow;

// What the dialog updates on the lab window (set by the window; unset is skipped).
struct SaveNameViews {
  std::function<void(const QString&)> SetTargetCaption, SetPostCaption, SetListenSessionCaption;
  std::function<void()> RebuildTargetMenu, RebuildPostMenu;
  std::function<void(std::int16_t row, const QString& name)> RefreshListenName;
};
extern SaveNameViews SaveNameView;

QString SaveNameCaption(std::int16_t mode);
QString SaveNameButton(std::int16_t mode);
// The name shown at opening (mode 3: ddMMyyyy hhmm).
QString SaveNameInitial(std::int16_t mode, const QDateTime& now);

// True when the action ended and the dialog closes; false keeps it open.
bool RunSaveNameAction(std::int16_t mode, const QString& typed);

}  // namespace lab::files
