/*
 * Carries out what the user confirmed in the save-name dialog. RunSaveNameAction trims the typed
 * name, turns down empty or refused ones, then branches on the mode to write a preset, make or
 * rename a session, save or rename an .aeq file, or save a project. The result steers the dialog:
 * false leaves it open for another try, true closes it, even in some cases where nothing was done.
 * After a successful step the shared names, indexes and upload record are updated first, and the
 * window follows through the optional callbacks.
 */
#include "lab/files/save_name.h"

#include <QDir>
#include <cerrno>
#include <optional>

#include "lab/files/aeq_file.h"
#include "lab/files/names.h"
#include "lab/files/target_files.h"
#include "lab/params/state.h"
#include "lab/shell/state.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

namespace lab::files {

QString ListenSessionName;
QString ListenAeqName;
std::int16_t ListenSelectedRow = -1;
SaveNameViews SaveNameView;

namespace {

// An empty std::function throws when called, so the test lets the actions run with callbacks left
// unset.
template <typename F, typename... A>
void Call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// Returns an empty string when CurrentSession is outside the list, which spares callers an index
// check.
QString Current() { return CurrentSession >= 0 && CurrentSession < SessionNames.size() ? SessionNames[CurrentSession] : QString(); }

bool Ask(const QString& text, const QString& title) {
  return gui::MsgBox(text, title, gui::Icon::Question, gui::Buttons::YesNoDefaultNo) == gui::Answer::Yes;
}

void Warn(const QString& text, const QString& title) { gui::MsgBox(text, title, gui::Icon::Exclamation); }

// A failed file or folder step: the message names it and, for a file's write, the
// system's reason; the dialog stays open.
bool Failed(const QString& path, std::int16_t mode, const QString& reason = QString()) {
  Warn(WithWriteFailure(GetLangText("StrFileNotWritten"), path, reason), SaveNameCaption(mode));
  return false;
}

// The folder made with its parents; else the message, with the system's reason.
bool MakeFolder(const QString& folder, std::int16_t mode) {
  // Cleared first so that a value left by an earlier call is not reported as this failure's
  // reason, and copied right after mkpath before other calls can change it. If it is still 0, the
  // message goes out without a reason.
  errno = 0;
  if (QDir().mkpath(folder)) return true;
  const int fault = errno;
  return Failed(folder, mode, fault != 0 ? fileio::SystemReason(fault) : QString());
}

// Strips plain spaces at both ends only; tabs and inner spaces stay. Two spaces, "a b" and one
// space give a = 2 and b = 5, so three characters are kept. A string of spaces ends with a == b
// and comes back empty.
QString Trim(const QString& s) {
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] == QLatin1Char(' ')) ++a;
  while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
  return s.mid(a, b - a);
}

// Why the name cannot be taken: characters not allowed, or the name of a built-in entry;
// nothing when it can.
std::optional<QString> Refusal(std::int16_t mode, const QString& name) {
  if (!IsValidName(name)) return GetLangText("StrMsgBox_26");
  // The LISTEN entry deletes the auto-saved entry and replaces the kept stored one; a custom
  // FLAT or AUTO would show as the unmodified built-in.
  const bool reserved = ((mode == kAeqInSession || mode == kRenameAeq) &&
                         (name == QLatin1String(kAutoSavedName) || name == QLatin1String(kStoredName))) ||
                        (mode == kSaveTarget && (name == QLatin1String("FLAT") || name == QLatin1String("AUTO"))) ||
                        (mode == kSavePostTarget && name == QLatin1String("FLAT"));
  if (reserved) return GetLangText("StrNameReserved").arg(name);
  return std::nullopt;
}

// Saves the target or post-target preset under the name, then makes it the selected one. A "no" to
// overwriting or a failed write returns before the lists, the index or the modified flag change.
bool SavePreset(std::int16_t mode, const QString& name) {
  const bool target = mode == kSaveTarget;
  // A reference, so the search after the folder is listed again sees the refreshed list and not a
  // copy from before.
  QStringList& names = target ? TargetPresetNames : PostTargetPresetNames;
  const QString path = (target ? TargetFolder() : PostTargetFolder()) + name + QStringLiteral(".txt");
  if (names.contains(name) &&
      !Ask(name + QLatin1Char(' ') + GetLangText("StrCaptionSave_5") + QStringLiteral(".\r\n") +
               GetLangText("StrCaptionSave_6"),
           SaveNameCaption(mode)))
    return false;
  bool written = false;
  if (target)
    written = TargetPresetIndex <= 1 ? SaveTargetFile(path) : SaveTargetFileFromPreset(path);
  else
    written = SavePostTargetFile(path);
  if (!written) return Failed(path, mode, fileio::LastWriteReason(path));
  target ? ListTargetFiles() : ListPostTargetFiles();
  Call(target ? SaveNameView.RebuildTargetMenu : SaveNameView.RebuildPostMenu);
  // The index is looked up again because a new file can shift the positions in the list. If the
  // name is not listed, the earlier selection and caption stay.
  const std::int16_t at = std::int16_t(names.indexOf(name));
  if (at >= 0) {
    (target ? TargetPresetIndex : PostTargetPresetIndex) = at;
    Call(target ? SaveNameView.SetTargetCaption : SaveNameView.SetPostCaption, names[at]);
  }
  (target ? TargetModified : PostEqModified) = 0;
  return true;
}

}  // namespace

QString SaveNameCaption(std::int16_t mode) {
  // Indexed by mode, so the order must match SaveNameMode. The key numbers do not run in step with
  // it: mode 2 uses StrCaptionSave_3 and mode 3 uses StrCaptionSave_2.
  static const char* keys[7] = {"StrCaptionSave_0", "StrCaptionSave_1", "StrCaptionSave_3", "StrCaptionSave_2",
                                "StrCaptionSave_4", "StrMainBtn_8",     "StrSAVE"};
  return mode >= 0 && mode < 7 ? GetLangText(keys[mode]) : QString();
}

QString SaveNameButton(std::int16_t mode) {
  return GetLangText(mode == kRenameSession || mode == kRenameAeq ? "StrMainBtn_8" : "StrSAVE");
}

QString SaveNameInitial(std::int16_t mode, const QDateTime& now) {
  switch (mode) {
    // Digits and one space only: 14:07 on the fifth of March gives 0503, the year, a space and
    // 1407.
    case kAeqInSession: return now.toString(QStringLiteral("ddMMyyyy HHmm"));
    case kRenameSession: return Current();
    case kRenameAeq:
      return ListenSelectedRow >= 0 && ListenSelectedRow < SessionAeqNames.size() ? SessionAeqNames[ListenSelectedRow]
                                                                                   : QString();
    default: return QString();
  }
}

bool RunSaveNameAction(std::int16_t mode, const QString& typed) {
  const QString name = Trim(typed);
  if (name.isEmpty()) {
    Warn(GetLangText("StrMsgBox_28"), SaveNameCaption(mode));
    return false;
  }
  if (const std::optional<QString> why = Refusal(mode, name)) {
    Warn(*why, SaveNameCaption(mode));
    return false;
  }
  switch (mode) {
    case kSaveTarget:
    case kSavePostTarget: return SavePreset(mode, name);
    case kNewSession: {
      const QString folder = SessionsFolder() + name;
      // An existing session is neither opened nor changed; the user is told and the dialog closes.
      if (QFileInfo::exists(folder)) {
        Warn(GetLangText("StrCaptionSave_8"), GetLangText("StrCaptionSave_9"));
        return true;
      }
      if (!MakeFolder(folder, mode)) return false;
      ListSessions();
      // Listing may place the new session anywhere, so it is found by name before it becomes the
      // current one.
      const qsizetype at = SessionNames.indexOf(name);
      if (at >= 0) CurrentSession = std::int16_t(at);
      Call(SessionView.SetSessionCaption, Current());
      return true;
    }
    case kAeqInSession: {
      // Without a session there is nowhere to save, so the dialog closes with nothing written.
      if (SessionLast < 0) return true;
      const QString folder = SessionsFolder() + Current() + QLatin1Char('/');
      // The question is asked only when the scan succeeded and found the name; otherwise the save
      // goes straight ahead. The path handed to SaveAeqFile has no extension.
      if (ScanFolderFiles(folder, QStringLiteral("*.aeq")) >= 0 && AeqNameScan.contains(name) &&
          !Ask(name + QLatin1Char(' ') + GetLangText("StrCaptionSave_5") + QStringLiteral(".\r\n") +
                   GetLangText("StrCaptionSave_6"),
               GetLangText("StrSAVE")))
        return false;
      return SaveAeqFile(folder + name);
    }
    case kRenameSession: {
      if (SessionLast < 0) return true;
      // A copy, needed after the list entry is overwritten to tell whether the LISTEN page and the
      // upload record meant this session.
      const QString old = Current();
      const std::int16_t r = RenameFileOrDir(SessionsFolder() + old, SessionsFolder() + name);
      if (r != 0) {
        Warn(GetLangText("StrCaptionSave_7"), GetLangText(r == 1 ? "StrCaptionSave_11" : "StrCaptionSave_12"));
        return false;
      }
      SessionNames[CurrentSession] = name;
      // The LISTEN page and the channel's record follow the folder.
      if (ListenSessionName == old) ListenSessionName = name;
      if (UploadedSession == old) UploadedSession = name;
      Call(SessionView.SetSessionCaption, name);
      Call(SaveNameView.SetListenSessionCaption, name);
      Call(SessionView.SetSessionMenu, SessionNames);
      return true;
    }
    case kRenameAeq: {
      const QString folder = SessionsFolder() + ListenSessionName + QLatin1Char('/');
      // Both stored names become parts of the path, so they are checked like typed ones before any
      // file is touched.
      if (!IsValidName(ListenSessionName) || !IsValidName(ListenAeqName)) return Failed(folder, mode);
      const QString target = folder + name + QStringLiteral(".aeq");
      // Another file of that name is not overwritten, and there is no question as there is when
      // saving. An unchanged name skips both this test and the rename, and ends as a success.
      if (name != ListenAeqName && QFileInfo::exists(target)) {
        Warn(name + QLatin1Char(' ') + GetLangText("StrMsgBox_27") + QLatin1Char('.'), GetLangText("StrMsgBox_25"));
        return false;
      }
      const QString old = ListenAeqName;
      if (name != old && !QDir().rename(folder + old + QStringLiteral(".aeq"), target)) return Failed(target, mode);
      ListenAeqName = name;
      // The session must match as well, since another session may hold a file with the same name.
      if (UploadedSession == ListenSessionName && UploadedAeqFile == old) UploadedAeqFile = name;
      if (ListenSelectedRow >= 0 && ListenSelectedRow < SessionAeqNames.size()) {
        SessionAeqNames[ListenSelectedRow] = name;
        Call(SaveNameView.RefreshListenName, ListenSelectedRow, name);
      }
      return true;
    }
    case kSaveProject: {
      const QString folder = ProjectFolder() + name;
      if (QFileInfo::exists(folder) &&
          !Ask(QStringLiteral("Project:") + name + QLatin1Char(' ') + GetLangText("StrCaptionSave_5") +
                   QLatin1Char(',') + GetLangText("Strdoyouwanttocontinue"),
               GetLangText("StrCaptionSave_10")))
        return false;
      // Noted before MakeFolder, because afterwards the folder exists in either case. It decides
      // whether a failed save may remove the folder; rmdir takes away only an empty one.
      const bool made = !QFileInfo::exists(folder);
      if (!MakeFolder(folder, mode)) return false;
      const QString base = folder + QLatin1Char('/') + name;
      if (!SaveAeqFile(base)) {
        // A folder made for nothing would be asked about as a project that exists.
        if (made) QDir().rmdir(folder);
        return false;
      }
      // The project "Demo" gets its colours in Demo/Demo.clr. If this write fails, the folder and
      // the project file saved just before stay, so a retry with the same name asks about the
      // existing project.
      if (const QString colours = base + QStringLiteral(".clr"); !SaveTraceColors(colours))
        return Failed(colours, mode, fileio::LastWriteReason(colours));
      return true;
    }
    default: return true;
  }
}

}  // namespace lab::files
