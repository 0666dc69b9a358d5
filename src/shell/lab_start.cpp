#include "shell/lab_start.h"

#include "devices/lab_processes.h"
#include "devices/state.h"
#include "editor/editor_calls.h"
#include "link/image/device_header.h"
#include "link/image/file_images.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "platform/bridge/framing.h"
#include "platform/fileio/file_io.h"
#include "platform/filetransform/packed_block.h"
#include "platform/gui/gui.h"
#include "shell/bridge_server.h"
#include "shell/meter.h"
#include "shell/state.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"
#include "ui/language/state.h"
#include "ui/language/write_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <memory>

#include <unistd.h>

namespace shell {

std::int32_t MainWindowHandle = 0;
bool LabStarting = false;
LabStartCalls StartCalls;

namespace {

std::unique_ptr<QProcess> LabProcess;

// The device's passwords: the lab needs none of them, and the file must not carry them.
void BlankSecrets(std::vector<std::uint8_t>& block) {
  auto blank = [&](std::size_t at, std::size_t n) {
    for (std::size_t i = 0; i < n && at + i < block.size(); ++i) block[at + i] = 0;
  };
  blank(std::size_t(HdrAdminPasswordOffset), 6);
  blank(std::size_t(HdrUserPasswordOffset), 6);
  blank(image::kDeviceBlockProgram + std::size_t(PrgPasswordOffset), 6);
}

// The system's words for a program that did not start; Qt's own text for the rest.
QString ProcessStartReason(const QProcess& process) {
  const QFileInfo program(process.program());
  if (!program.exists()) return fileio::SystemReason(ENOENT);
  if (!program.isFile() || !program.isExecutable()) return fileio::SystemReason(EACCES);
  return process.errorString();
}

void ShowAeqButtonFree(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  if (d.InUse == 0 || d.EditorOpen == 0) return;
  hook::Need(editor::EditorWindow.LabClientDisconnected)(slot);
}

}  // namespace

QByteArray LabHandoverImage(std::int16_t slot, std::int16_t channel) {
  if (slot < 1 || slot > 32) return {};
  auto block = PackDeviceBlock(slot, 0);
  if (!block) return {};
  BlankSecrets(*block);
  filetransform::RecordWriter out;
  out.Int16(slot);
  out.Int16(channel);
  out.Byte(LinkMarker);
  out.Int32(BridgePort);
  out.Int32(MainWindowHandle);
  WriteDeviceRecord(out, DeviceTable[std::size_t(slot)]);
  if (!filetransform::WritePackedBlock(out, *block, filetransform::BlockWords::Int16PackedPlain)) return {};
  WriteFirRecord(out, FirTable[std::size_t(slot)]);
  out.Int16(LanguageIndex);
  out.Text(QString::fromLatin1(LabAccessToken));
  const auto& bytes = out.Data();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool WriteLabHandover(std::int16_t slot, std::int16_t channel, QString* reason) {
  const QByteArray image = LabHandoverImage(slot, channel);
  if (image.isEmpty() || HandoverPath.isEmpty()) {
    if (reason) *reason = fileio::SystemReason(EINVAL);
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());
  if (!fileio::WriteFileAtomic(HandoverPath, std::span(bytes, std::size_t(image.size())), fileio::Access::OwnerOnly,
                               reason))
    return false;
  // A file left by an earlier run keeps its permissions through the write; this one holds
  // the lab's access token.
  QFile::setPermissions(HandoverPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

void ShowLabStartFault(const LabStartFault& fault) {
  gui::MsgBox(WithWriteFailure(GetLangText(QLatin1String(fault.Text)), fault.Path, fault.Reason),
              GetLangText(QStringLiteral("StrAEQ")), gui::Icon::Exclamation);
}

QStringList LabCommandArguments(std::int16_t slot) {
  return {QString::number(slot), QString::number(BridgePort)};
}

bool StartLab(std::int16_t slot, LabStartFault* fault) {
  if (slot < 1 || slot > 32) return false;
  MainWindowHandle = StartCalls.MainWindowHandle ? StartCalls.MainWindowHandle() : 0;
  LabAccessToken = bridge::NewAccessToken();
  LabAccessSlot = slot;
  QString why;
  if (!WriteLabHandover(slot, SelectedChannel[std::size_t(slot)], &why)) {
    if (fault) *fault = {"StrLabHandoverNotWritten", HandoverPath, why};
    return false;
  }
  if (LabProcess) {
    // An earlier lab still on its way out runs to its end on its own.
    QProcess* old = LabProcess.release();
    QObject::disconnect(old, nullptr, nullptr, nullptr);
    if (old->state() == QProcess::NotRunning) {
      delete old;
    } else {
      QObject::connect(old, &QProcess::finished, old, &QObject::deleteLater);
    }
  }
  LabProcess = std::make_unique<QProcess>();
  LabProcess->setProgram(LabExePath);
  LabProcess->setArguments(LabCommandArguments(slot));
  LabProcess->setWorkingDirectory(AppFolder.isEmpty() ? QDir::currentPath() : AppFolder);
  LabProcess->setProcessChannelMode(QProcess::ForwardedChannels);
  // A group of its own: Ctrl+C in the terminal reaches only this program, which then ends
  // the lab as its exit does (the lab keeps its state when the bridge goes).
  LabProcess->setChildProcessModifier([] { ::setpgid(0, 0); });
  LabProcess->start();
  if (!LabProcess->waitForStarted(10000)) {
    if (fault) *fault = {"StrLabNotStarted", LabExePath, ProcessStartReason(*LabProcess)};
    LabProcess.reset();
    return false;
  }
  QObject::connect(LabProcess.get(), &QProcess::finished, LabProcess.get(), [] { LabProcessEnded(); });
  return true;
}

bool StartLabProgram(std::int16_t slot) {
  if (LabBusy() || slot < 1 || slot > 32) return false;
  // A new lab on the device starts from what the image says: what an earlier one left
  // switched off goes back first.
  devices::GiveBackLabProcesses(slot);
  LabStartFault fault;
  if (!StartLab(slot, &fault)) {
    RemoveLabHandover();
    LabAccessToken.clear();
    if (fault.Text) ShowLabStartFault(fault);
    return false;
  }
  LabLink = {SelectedChannel[std::size_t(slot)], slot};
  LabStarting = true;
  return true;
}

bool LabBusy() { return LabStarting || LabClientConnected == -1; }

void LabConnectedOnce() {
  LabStarting = false;
  RemoveLabHandover();
}

void RemoveLabHandover() {
  if (!HandoverPath.isEmpty() && QFileInfo::exists(HandoverPath)) QFile::remove(HandoverPath);
}

void LabProcessEnded() {
  // Nobody may use the token of a lab that has ended.
  LabAccessToken.clear();
  if (!LabStarting) return;
  LabStarting = false;
  RemoveLabHandover();
  ShowAeqButtonFree(LabAccessSlot);
}

void LetLabFinish() {
  if (!LabProcess) return;
  QObject::disconnect(LabProcess.get(), nullptr, nullptr, nullptr);
  if (LabProcess->state() == QProcess::NotRunning || LabProcess->waitForFinished(5000))
    LabProcess.reset();
  else
    (void)LabProcess.release();  // deleting it would kill the lab before it kept its state
  RemoveLabHandover();
}

void ResetLabStart() {
  if (LabProcess) {
    QObject::disconnect(LabProcess.get(), nullptr, nullptr, nullptr);
    if (LabProcess->state() != QProcess::NotRunning) {
      LabProcess->kill();
      LabProcess->waitForFinished(2000);
    }
    LabProcess.reset();
  }
  MainWindowHandle = 0;
  LabStarting = false;
  StartCalls = {};
}

}  // namespace shell
