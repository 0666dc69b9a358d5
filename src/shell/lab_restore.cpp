/*
 * Turns the record of lab processes still switched off on devices into message boxes.
 * UseLabRestoreList has to run first: it sets the list's file and keeps the load result until the
 * start message takes it. The start and close messages share one text builder and differ in their
 * heading; with nothing listed, no box appears. A failed write takes its own way through the event
 * loop, behind a flag that allows one box until it is reset.
 */
#include "shell/lab_restore.h"

#include "devices/lab_processes.h"
#include "link/transport/device_table.h"
#include "platform/gui/boxes_to_front.h"
#include "platform/gui/gui.h"
#include "shell/bridge_server.h"
#include "shell/shell_parts.h"
#include "shell/state.h"
#include "ui/language/display_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <utility>

namespace shell {

namespace {

// Only Damaged changes what the start message says; any other result leads to the list of devices.
devices::LabListFile ListAtStart = devices::LabListFile::Missing;
bool ListFailureSaid = false;

// Per device the channels and blocks listed; empty when none.
QString DevicesText() {
  const QString crlf = QStringLiteral("\r\n");
  // By devices::LabBlock.
  static const char* const kBlockKeys[] = {"StrLabBlockGate",       "StrLabBlockLoudness", "StrLabBlockLimiter",
                                           "StrLabBlockCompressor", "StrLabBlockPeq",      "StrLabBlockFir"};
  QString text;
  for (const devices::LabDeviceLeft& d : devices::LabDevicesLeft()) {
    text += crlf + T("StrDeviceLC") + QStringLiteral(": ") + d.Name + QStringLiteral(" - ") + d.LinkText;
    // No real channel is -1, so the first block of a device opens a channel line.
    std::int16_t channel = -1;
    for (const devices::LabBlockLeft& b : d.Blocks) {
      // Compares with the previous block only, so blocks must come grouped by channel: 0, 0, 5
      // gives two lines, 0, 5, 0 would give three.
      if (b.Channel != channel) {
        channel = b.Channel;
        const QString letter = ChannelLetters[std::size_t(channel)];
        text += crlf + QStringLiteral("    ") + T(channel < 4 ? "StrLabLeftInput" : "StrLabLeftOutput").arg(letter) +
                QStringLiteral(": ");
      } else {
        text += QStringLiteral(", ");
      }
      text += T(kBlockKeys[int(b.Block)]);
    }
  }
  return text;
}

void TellLeft(const char* head) {
  const QString devicesText = DevicesText();
  if (devicesText.isEmpty()) return;
  const QString crlf = QStringLiteral("\r\n");
  gui::MsgBox(T(head) + devicesText + crlf + crlf + T("StrLabLeftOffKept"), T("StrLabLeftOffTitle"),
              gui::Icon::Exclamation, gui::Buttons::Ok);
}

QString ListPath() { return QDir::toNativeSeparators(devices::LabProcessFilePath()); }

}  // namespace

void UseLabRestoreList() {
  const QString folder = AppFolder.isEmpty() ? QDir::currentPath() : AppFolder;
  ListAtStart = devices::UseLabProcessFile(folder + u'/' + QLatin1String(devices::kLabProcessFile));
}

void TellLabRestoreListAtStart() {
  // Taking the value also resets it, so a second call no longer reports the damage.
  const devices::LabListFile file = std::exchange(ListAtStart, devices::LabListFile::Missing);
  if (file == devices::LabListFile::Damaged)
    gui::MsgBox(T("StrLabListDamaged").arg(ListPath(), T("StrLoadcurrentsettingstoDevice")), T("StrLabLeftOffTitle"),
                gui::Icon::Exclamation, gui::Buttons::Ok);
  else
    TellLeft("StrLabOwedHead");
}

void TellLabProcessesLeft() { TellLeft("StrLabLeftOffHead"); }

void TellLabListNotWritten() {
  if (ListFailureSaid) return;
  ListFailureSaid = true;
  // Without an application object there is no event loop to show the box from.
  auto* app = QCoreApplication::instance();
  if (!app) return;
  // The lab waits on the reply of the frame that wrote: the box comes after it, over the
  // lab's window, and the run goes on meanwhile.
  QTimer::singleShot(0, app, [] {
    const gui::BoxesToFront front(LabWindowId);
    gui::MsgBox(T("StrLabListNotWritten").arg(ListPath()), T("StrLabLeftOffTitle"), gui::Icon::Exclamation,
                gui::Buttons::Ok);
  });
}

void ResetLabListFailure() { ListFailureSaid = false; }

}  // namespace shell
