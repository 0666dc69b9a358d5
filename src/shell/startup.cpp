/*
 * Brings the program from its start to a running main window. SplashLoad settles the folders and
 * paths that the later steps build on, so it comes first. MainWindowLoad then loads the language,
 * sets the defaults, opens the bridge and the device link, builds the tables, restores the session
 * and starts the timers last. ReopenSessionWindows shows the tiles and group windows for the slots
 * and groups marked in use. A failed step shows its own message and ends the sequence, with the
 * return value telling the caller.
 */
#include "shell/startup.h"
#include "program_info.h"
#include "shell/startup_timing.h"

#include "devices/groups.h"
#include "editor/state.h"
#include "devices/state.h"
#include "devices/device_slots.h"
#include "devices/tile_grid.h"
#include "link/image/device_header.h"
#include "link/image/program_record.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "platform/netlink/device_link_tcp.h"
#include "shell/hooks.h"
#include "shell/lab_restore.h"
#include "shell/state.h"
#include "shell/user_folder.h"
#include "shell/wiring.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "ui/common/hook.h"
#include "ui/common/locale.h"
#include "ui/controls/window_state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <stdexcept>

#include "platform/fileio/file_io.h"

namespace shell {

namespace {

using lang::MainControl;

void SetVisible(MainControl c, int index, bool visible) {
  hook::Need(lang::MainWindow.setVisible)(c, index, visible);
}
void SetCaption(MainControl c, int index, const QString& text) {
  hook::Need(lang::MainWindow.setCaption)(c, index, text);
}
void SetChecked(MainControl c, int index, bool checked) {
  hook::Need(lang::MainWindow.setChecked)(c, index, checked);
}

QString LanguageIndexPath() { return AppFolder + u'/' + QLatin1String(kLanguageIndexFile); }

// "A.B.C.D" into four octets; the last 1..254 as the search allows.
bool ParseSearchAddress(const QString& text, std::int16_t* out) {
  const QStringList parts = text.trimmed().split(u'.');
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int v = parts[i].toInt(&ok);
    // toInt fails on empty or non-numeric parts, so these are refused too. Octets are stored as
    // they pass, so a refused address can leave out partly written; callers parse into a scratch
    // array.
    if (!ok || v < 0 || v > 255 || (i == 3 && (v < 1 || v > 254))) return false;
    out[i] = std::int16_t(v);
  }
  return true;
}

void Warn(const char* variable) {
  qWarning("%s is not a valid range; the default is used", variable);
}

}  // namespace

// Overrides the search defaults from the environment, so it must run after they are set. An unset
// variable changes nothing, and a bad one is logged and leaves the default. The two variables are
// judged separately.
void ApplySearchRangeSettings() {
  const QString ip = qEnvironmentVariable("DRAVIK_SEARCH_RANGE");
  if (!ip.isEmpty()) {
    std::array<std::int16_t, 8> r{};
    const QStringList ends = ip.split(u'-');
    if (ends.size() == 2 && ParseSearchAddress(ends[0], r.data()) &&
        ParseSearchAddress(ends[1], r.data() + 4) && r[3] <= r[7])
      SearchIpRange = r;
    else
      Warn("DRAVIK_SEARCH_RANGE");
  }
  const QString ids = qEnvironmentVariable("DRAVIK_SEARCH_IDS");
  if (!ids.isEmpty()) {
    const QStringList ends = ids.split(u'-');
    bool ok1 = false, ok2 = false;
    // Both ends are required: "3-12" gives 3 to 12 and "5-5" a single id, while "5", "0-5" and
    // "12-3" are refused.
    const int a = ends.size() == 2 ? ends[0].trimmed().toInt(&ok1) : 0;
    const int b = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : 0;
    if (ok1 && ok2 && a >= 1 && b <= 32 && a <= b)
      SearchIdRange = {std::int16_t(a), std::int16_t(b)};
    else
      Warn("DRAVIK_SEARCH_IDS");
  }
}

// Built from AeqFolder and AppFolder, so both must be set before the call. AppFolder itself is not
// in the list.
QStringList WorkingFolders() {
  return {AeqFolder,
          AeqFolder + QStringLiteral("/Sessions"),
          AeqFolder + QStringLiteral("/Tmp"),
          AeqFolder + QStringLiteral("/Target"),
          AeqFolder + QStringLiteral("/Post Target"),
          AeqFolder + QStringLiteral("/IR"),
          AeqFolder + QStringLiteral("/Project"),
          AppFolder + QStringLiteral("/FIR"),
          AppFolder + QStringLiteral("/Preset"),
          AppFolder + QStringLiteral("/Project"),
          AppFolder + QStringLiteral("/Backup"),
          AppFolder + QStringLiteral("/Bin")};
}

bool SplashLoad() {
  ui::InitDecimalSeparator();
  OfflineFirmwareText = QStringLiteral("?");
  SoftwareVersion = QString::fromLatin1(program_info::kVersion);

  // The program's start took the user folder already; elsewhere (tests) it is found here.
  if (AppFolder.isEmpty()) AppFolder = UserFolderPath();
  if (ProgramFolder.isEmpty()) ProgramFolder = QCoreApplication::applicationDirPath();
  // Relative paths are resolved against the program's folder from here on.
  QDir::setCurrent(ProgramFolder);

  AeqFolder = AppFolder + QStringLiteral("/ZOV");
  ImportIrFolder = AeqFolder + QStringLiteral("/IR");
  // The lab belongs to the installation; its hand-over file, written here, to the user.
  HandoverPath = AppFolder + QStringLiteral("/Bin/bin.ini");
  LabExePath = ProgramFolder + QStringLiteral("/Bin/Lumbrex");

  // Stops at the first folder that cannot be made; those already made stay.
  for (const QString& folder : WorkingFolders()) {
    try {
      EnsureFolder(folder);
    } catch (const std::runtime_error&) {
      gui::MsgBox(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(folder)),
                  QStringLiteral("ZEV"), gui::Icon::Critical);
      return false;
    }
  }
  RemoveLeftTemporaries();
  return true;
}

// Runs after the folders have been made. One time is taken for all of them.
void RemoveLeftTemporaries() {
  // Only what this program writes: the lab cleans its own folders when it starts.
  const QDateTime started = QDateTime::currentDateTime();
  // AppFolder is not among the working folders, so it gets its own call. The loop then keeps FIR,
  // Preset, Project, Backup and Bin and passes over all that starts with AeqFolder.
  fileio::RemoveLeftTemporaries(AppFolder, started);
  for (const QString& folder : WorkingFolders())
    if (!folder.startsWith(AeqFolder)) fileio::RemoveLeftTemporaries(folder, started);
}

// A file that is missing, unreadable or shorter than two bytes gives 0.
std::int16_t ReadLanguageIndexFile() {
  QFile f(LanguageIndexPath());
  if (!f.exists()) {
    f.open(QIODevice::WriteOnly);  // created empty: English
    return 0;
  }
  const fileio::ReadResult r = fileio::ReadWholeFile(LanguageIndexPath(), 1 << 16);
  if (!r.Ok() || r.Bytes.size() < 2) return 0;
  // Low byte first, as WriteLanguageIndexFile stores it: bytes 1, 0 give 1. Further bytes are
  // ignored.
  return std::int16_t(std::uint16_t(r.Bytes[0]) | std::uint16_t(r.Bytes[1]) << 8);
}

void WriteLanguageIndexFile() {
  const auto v = std::uint16_t(LanguageIndex);
  const std::uint8_t b[2] = {std::uint8_t(v & 0xFF), std::uint8_t(v >> 8)};
  QString why;
  // A failure is only logged: LanguageIndex keeps its value for this run.
  if (!fileio::WriteFileAtomic(LanguageIndexPath(), b, fileio::Access::Shared, &why))
    qWarning("could not write %s: %s", qPrintable(LanguageIndexPath()), qPrintable(why));
}

// The order matters throughout: each stage uses what earlier ones set up, and the timers start
// only when all of it is in place.
LoadResult MainWindowLoad() {
  WarningDontAsk = 0;
  TitlePrefix = QStringLiteral("ZQ ");
  EditOpenColour = 0x00FF00;
  LabWindowsLocked = 0;

  // The index and the language file come before the captions, which are looked up with
  // GetLangText.
  LanguageIndex = ReadLanguageIndexFile();
  LoadLanguageFileFrom(ProgramFolder + u'/' + QLatin1String(lang::kLanguageFileName));
  gui::UseQtLanguage(LanguageIndex);

  SetCaption(MainControl::LanguageMenu, 0, GetLangText(QStringLiteral("StrLanguage")));
  SetCaption(MainControl::LanguageItem, 0, QStringLiteral("English | 英語"));
  SetCaption(MainControl::LanguageItem, 1, QStringLiteral("Chinese | 中文"));
  // The menu treats any index other than 1 as English, while LanguageIndex keeps the value read.
  const int checked = LanguageIndex == 1 ? 1 : 0;
  SetChecked(MainControl::LanguageItem, checked, true);
  SetChecked(MainControl::LanguageItem, 1 - checked, false);
  SetCaption(MainControl::LabelButtonLanguage, 0,
             checked == 0 ? QStringLiteral("English") : QStringLiteral("中文"));
  SetVisible(MainControl::LanguageMenu, 0, false);

  DynEqTraceShown = {1, 0};
  AppFirDesignSettings = {4, 250, 10000, 1, 59};
  // The defaults go in first, since ApplySearchRangeSettings replaces only what the environment
  // validly gives.
  SearchIpRange = {192, 168, 0, 1, 192, 168, 0, 253};
  SearchIdRange = {1, 10};
  ApplySearchRangeSettings();
  SetVisible(MainControl::ImageButton, 6, false);
  SetVisible(MainControl::LabelGuiUpdating, 0, false);
  AddDeviceChoice[1] = 2;
  // Page 12 is neither a channel page nor the level page, so the meter poll draws no channel
  // meters for it.
  SelectedPage.fill(12);

  MaxClients = 33;
  // Cleared before the server starts, so that no client it admits is wiped out again.
  ClientConnectedFlags.fill(0);
  ClientCmdCounters.fill(0);
  // The hook is optional: without it no bridge is started and loading goes on. Port 0 means
  // failure.
  if (Hooks.StartBridgeServer) {
    BridgePort = Hooks.StartBridgeServer(MaxClients);
    if (BridgePort == 0) {
      // The program cannot serve the lab without its bridge: say so before ending.
      gui::MsgBox(QStringLiteral("The local bridge server could not be started!"),
                  QStringLiteral("ZADIdaDaze"), gui::Icon::Critical);
      return LoadResult::BridgeFailed;
    }
  }

  MarkStartupStep("language, defaults and bridge server");
  FirDesignEngine.SetSampleRate(48000);

  // A set hook takes the place of the real link, and 0 is success from either.
  const std::int32_t tcp = Hooks.TcpInit ? Hooks.TcpInit(33) : TcpLink.Init(33);
  if (tcp != 0) {
    gui::MsgBox(netlink::TcpInitFailureText(), netlink::TcpInitFailureTitle(), gui::Icon::Critical);
    return LoadResult::TcpFailed;
  }

  MarkStartupStep("device link");
  XalEngine.SetSampleRate(48000);
  if (XalEngine.LoadSystemData(ProgramFolder + QStringLiteral("/data/sysdata.bin")) != 0) {
    gui::MsgBox(QStringLiteral("File not found. Please reinstall the sw"), QStringLiteral("ZEV"),
                gui::Icon::Critical);
    // This is the one failure here that also sets InitFailed.
    InitFailed = -1;
    return LoadResult::SystemDataMissing;
  }

  MarkStartupStep("system data");
  // Hooks set by this call come too late for the bridge and link steps above.
  InstallStartupHooks();
  BuildStartupTables();
  MarkStartupStep("start-up tables");
  BuildLanguageTables();
  MarkStartupStep("language tables");
  BuildDisplayGrids();
  MarkStartupStep("display grids");
  // Before any connect: a device that still owes blocks gets them first.
  UseLabRestoreList();

  // Offsets, tile grid and empty groups come before LoadSession; a reset after it would undo the
  // groups it restored.
  InitHeaderOffsets();
  InitProgramOffsets();
  InitTileGrid();
  ResetGroups();
  hook::Need(Hooks.LoadSession)();

  UDP = std::make_unique<DeviceAnnouncer>();
  // The hook is looked up at each announcement and not captured, so one replaced later takes
  // effect.
  UDP->DeviceAnnounce = [](const QString& host, const QByteArray& message, bool reachable) {
    hook::Need(Hooks.DeviceAnnounce)(host, message, reachable);
  };

  MarkStartupStep("modules, last session and announcer");
  // One entry per slot index, emptied before the discovery timer starts.
  AskedDeviceList.assign(kDeviceSlots, ListPair{});
  RefusedDeviceList.assign(kDeviceSlots, ListPair{});

  hook::Need(Hooks.StartDiscoveryTimer)();
  if (Hooks.InitEqCompareTable) Hooks.InitEqCompareTable();
  hook::Need(Hooks.StartMeterTimer)();
  return LoadResult::Loaded;
}

// Groups are marked free while the tiles are shown, so nothing ShowDeviceTile runs finds a group
// in use. The saved values are then put back as they were, before the group windows are opened.
void ReopenSessionWindows() {
  std::array<std::int16_t, kGroupCount> inUse{};
  for (int g = 0; g < kGroupCount; ++g) {
    inUse[std::size_t(g)] = GroupTable[std::size_t(g)].InUse;
    GroupTable[std::size_t(g)].InUse = 0;
  }
  for (std::int16_t slot = 1; slot < kDeviceSlots; ++slot)
    if (DeviceTable[std::size_t(slot)].InUse != 0) ShowDeviceTile(slot);
  for (int g = 0; g < kGroupCount; ++g) GroupTable[std::size_t(g)].InUse = inUse[std::size_t(g)];

  for (int g = 0; g < kGroupCount; ++g) {
    if (GroupTable[std::size_t(g)].InUse == 0) continue;
    // Set before the window is shown; after the loop it stays on the last group in use.
    CurrentGroup = std::int16_t(g);
    hook::Need(Hooks.ShowGroupWindow)(g);
    GroupTable[std::size_t(g)].Reserved3 = 0;
  }
}

}  // namespace shell
