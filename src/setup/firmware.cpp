/*
 * Drives a firmware upload to either the device of an editor slot or a host announced in its boot
 * loader. Load comes first: it sets the target address, resets the texts and routes the loader's
 * events into FwLoadProgress. ChooseFile then stores a checked path, and Start judges that file,
 * takes a connected device off line and runs the loader. Progress and failures both arrive in
 * FwLoadProgress, which keeps Status, Bar and Percent current and asks the window to repaint
 * through two optional callbacks.
 */
#include "setup/firmware.h"

#include <QFileInfo>

#include "devices/device_slots.h"
#include "devices/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "platform/gui/gui.h"
#include "setup/state.h"
#include "setup/texts.h"
#include "ui/language/check_file_name.h"
#include "ui/language/language.h"

namespace setup {

namespace {
void WarnFirmware(const QString& text) { gui::MsgBox(text, T("StrFirmwareUpdate"), gui::Icon::Exclamation); }
}  // namespace

QString FirmwareUpdate::StatusLine() const {
  return Twin == FirmwareTwin::Update ? QStringLiteral("Status:") : T("StrStatus") + QLatin1Char(':');
}

void FirmwareUpdate::ResetProgress() {
  Bar = 0;
  Percent = QStringLiteral(" ");
}

void FirmwareUpdate::Load(FirmwareTwin twin, std::int16_t slot, const QString& bootHost, const QString& bootUniqueId) {
  Twin = twin;
  Slot = slot;
  FwLoader.SetStartByte(0xF0);
  // The callback captures this, so the object must stay at the same address and outlive any load
  // that FwLoader runs.
  FwLoader.FwLoadProgress = [this](int code, const QString& status, int progress) {
    FwLoadProgress(code, status, progress);
  };
  FwLoader.TimeScale = TransportTimeScale;
  VersionCaption = T("StrFIRMWAREVERSION");
  NameCaption = T("StrNAME");
  UniqueIdCaption = T("StrUNIQUEID");
  LoadTip = T("StrLoadnewfirmware");
  UpdateTip = T("StrFirmwareUpdate");
  if (twin == FirmwareTwin::Update) {
    Title = T("StrFirmwareUpdate");
    // A slot outside 1..32 falls back to record 0, which keeps the index inside the table; Start
    // tests the range again before it touches a device.
    const DeviceRecord& d = DeviceTable[std::size_t(slot >= 1 && slot <= 32 ? slot : 0)];
    HostAddress = d.LinkText;
    Version = FirmwareText[std::size_t(slot >= 1 && slot <= 32 ? slot : 0)];
    Name = d.DeviceName + QStringLiteral(" - ") + HostAddress;
    UniqueId = d.UniqueId;
  } else {
    Title = T("StrBootloader");
    HostAddress = bootHost;
    Version = QStringLiteral("?");
    Name = HostAddress;
    UniqueId = bootUniqueId;
  }
  // Start recognises "no file chosen" by this very text, so a new Load also forces a new file
  // choice.
  FileLabel = NoFileText();
  FirmwarePath.clear();
  FirmwareTitle.clear();
  Status = StatusLine();
  ResetProgress();
}

void FirmwareUpdate::ChooseFile() {
  gui::FileFilter filter;
  filter.filter = T("StrFirmwareUpdate") + QStringLiteral(" (*.sfu *.Sfu *.SFU)");
  const std::optional<QString> path = gui::Current().OpenFile(T("StrFirmwareUpdate"), filter);
  if (!path || path->isEmpty()) return;
  const QFileInfo info(*path);
  const QString title = info.fileName();
  QString base = title;
  // Only the name without its extension is checked: "main.SFU" is tested as "main". FileLabel
  // later shows the full title.
  if (base.endsWith(QStringLiteral(".sfu"), Qt::CaseInsensitive)) base.chop(4);
  if (!CheckFileName(base, false)) return;
  // An empty file is no firmware: refused and left where it is.
  if (!info.isFile() || info.size() == 0) {
    WarnFirmware(T("StrWrongfirmwarefile"));
    return;
  }
  FirmwarePath = info.absoluteFilePath();
  FirmwareTitle = title;
  FileLabel = FirmwareTitle;
}

bool FirmwareUpdate::Start() {
  if (FileLabel == NoFileText()) {
    WarnFirmware(T("StrPleaseinsertasfufile"));
    return false;
  }
  // The file is judged before anything reaches the device: a refused one leaves the
  // device connected and on line.
  const std::optional<fwloader::FirmwareImage> fw = fwloader::ReadFirmwareFile(FirmwarePath);
  // The model can be compared only for a connected slot. For an off-line slot or the boot-loader
  // window, a readable image is enough to go on.
  const bool connected = Twin == FirmwareTwin::Update && Slot >= 1 && Slot <= 32 &&
                         DeviceTable[std::size_t(Slot)].Connected == -1;
  if (!fw || (connected && fw->model != DeviceTable[std::size_t(Slot)].ModelType)) {
    FwLoadProgress(fwloader::WrongFile, QStringLiteral("Wrong file"), 0);
    return false;
  }
  if (Twin == FirmwareTwin::Update && Slot >= 1 && Slot <= 32) {
    DeviceRecord& d = DeviceTable[std::size_t(Slot)];
    if (d.Connected == -1) {
      // The release command needs the link, so it goes out before Disconnect. Connected is cleared
      // before RefreshOnlineStatus, which is given nothing but the slot.
      LastLinkResult = SendDeviceCommand(Slot, CmdRelease);
      d.Connected = 0;
      RefreshOnlineStatus(Slot);
      TcpLink.Disconnect(Slot);
    }
  }
  if (FwLoader.Load(FirmwarePath, HostAddress) != 0) return false;  // the event told why
  Status = StatusLine();
  ResetProgress();
  if (RepaintStatus) RepaintStatus();
  if (RepaintBar) RepaintBar();
  WarnFirmware(T("StrFirmwaresuccessfullyloaded"));
  return true;
}

// Code 0 is progress; 1..8 pick the message at kKeys[code - 1], so the order of that table is
// fixed by the loader's codes. Code 5, for example, takes the fifth key and gets the host address
// appended. Other codes are ignored.
void FirmwareUpdate::FwLoadProgress(int errorCode, const QString& status, int progress) {
  static const char* const kKeys[] = {
      "StrWrongfirmwarefile", "StrDeviceFLASHisprotected", "StrDeviceFLASHerasfailed",
      "StrDeviceFLASHwritefailed", "StrCantconnecthost", "StrCommandtimeoutexpiredPleasetryagain",
      "StrCommandchecksumerrorPleasetryagain", "StrFirmwareupdatenotavailable"};
  if (errorCode == 0) {
    Status = T("StrStatus") + QLatin1Char(':') + status;
    if (RepaintStatus) RepaintStatus();
    // The bar is repainted only when the value moves, while the status text is repainted on every
    // event.
    if (Bar != progress) {
      Bar = progress;
      Percent = QString::number(progress) + QLatin1Char('%');
      if (RepaintBar) RepaintBar();
    }
    return;
  }
  if (errorCode < 1 || errorCode > 8) return;
  QString text = T(kKeys[errorCode - 1]);
  if (errorCode == 5) text += HostAddress;
  WarnFirmware(text);
  Status = T("StrStatus") + QLatin1Char(':');
  ResetProgress();
  if (RepaintStatus) RepaintStatus();
  if (RepaintBar) RepaintBar();
}

}  // namespace setup
