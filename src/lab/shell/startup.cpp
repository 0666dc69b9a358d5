/*
 * Takes the lab from its command line to usable folders, clears the temporaries of interrupted
 * writes, and fills the window's hooks with calls into the host link. PrepareLabStart has to run
 * first: it records the start time and the ZOV folder that RemoveLeftTemporaries works from.
 */
#include "lab/shell/startup.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>

#include "lab/shell/asio_choice.h"
#include "lab/shell/handover.h"
#include "lab/shell/hooks.h"
#include "lab/shell/host_link.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell/upload.h"
#include "platform/fileio/file_io.h"

namespace lab {

namespace {
QDateTime StartedAt;
}

QString PrepareLabStart(const QStringList& arguments, const QString& programFolder) {
  StartedAt = QDateTime::currentDateTime();
  std::int16_t slot = 0;
  std::int32_t port = 0;
  // The file's slot and port are the ones used; the arguments only have to be well formed.
  if (QString why = CheckLabCommandLine(arguments, slot, port); !why.isEmpty()) return why;
  const auto root = InstallFolderOf(programFolder);
  if (!root) return QStringLiteral("the program is not in a Bin folder");
  InstallFolder = *root;
  // Dravik starts the lab in the user folder.
  UserFolder = QDir::currentPath();
  if (!ReadLabHandover()) return QStringLiteral("hand-over refused: ") + LastHandoverError();
  // Set last, so a start refused above leaves it as it was, empty in a new process, and
  // RemoveLeftTemporaries then returns at once.
  AeqFolder = UserFolder + QStringLiteral("/ZOV");
  return {};
}

void RemoveLeftTemporaries() {
  if (AeqFolder.isEmpty()) return;
  // Temporaries of this run's own writes are younger than the start time and stay.
  const QDateTime before = StartedAt.isValid() ? StartedAt : QDateTime::currentDateTime();
  // The lab writes only under ZOV: its own files, the sessions' and the projects' folders.
  fileio::RemoveLeftTemporaries(AeqFolder, before);
  QDirIterator it(AeqFolder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) fileio::RemoveLeftTemporaries(it.next(), before);
}

void InstallHostHooks() {
  Hooks.WindowTitle = [] { return LabTitleCaption(); };
  Hooks.LabSlot = [] { return LabSlot; };
  // No answer gives nullopt, which a caller can tell from an answered false; LabDevice is read
  // only after the request succeeded.
  Hooks.QueryDeviceOnline = []() -> std::optional<bool> {
    const bool answered = SendBridgeRequest(LabDeviceIndex, HandoverMarker, BridgeQueryOnline, 0, 0);
    LastBridgeResult[0] = answered;
    if (!answered) return std::nullopt;
    return LabDevice.Connected != 0;
  };
  Hooks.UploadAeqToChannel = [](std::int16_t slot, std::int16_t channel, std::int32_t kind) {
    // An outcome other than Done or Refused counts as a failure.
    switch (UploadAeqToChannel(slot, channel, kind)) {
      case UploadOutcome::Done: return UploadResult::Done;
      case UploadOutcome::Refused: return UploadResult::Refused;
      default: return UploadResult::Failed;
    }
  };
  Hooks.DisconnectBridge = [] { DisconnectBridge(); };
  Hooks.LoadAsioDrivers = [] { LoadAsioDrivers(); };
}

}  // namespace lab
