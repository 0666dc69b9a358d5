#pragma once
// Files of programs and projects: clean tables, the language, an installation folder of
// its own, and an emulator for the device jobs.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "blocks/state.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "fir/state.h"
#include "link/image/device_header.h"
#include "link/image/fir_record.h"
#include "link/image/program_record.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "platform/fileio/file_io.h"
#include "programs/hooks.h"
#include "programs/state.h"
#include "support/image_hooks_fake.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/controls/state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace programs_testing {

// A picture file of the windows' gallery, its folder made.
inline QString Gallery(const QString& name) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return QDir(dir).filePath(name);
}

using Bytes = std::vector<std::uint8_t>;

// Everything a file reader of the programs may take, copied to be compared whole: the
// slots' records, images, plug-in state and imported curves, the groups, the View All
// selections and the preset folder.
struct Tables {
  std::array<DeviceRecord, image::kSlotCount> Devices;
  std::array<DeviceHeader, image::kSlotCount> Headers;
  std::array<ProgramRecord, image::kSlotCount> Programs;
  ProgramRecord Spare;
  std::array<FirRecord, image::kSlotCount> Fir;
  std::array<std::array<std::int16_t, 24>, image::kSlotCount> ExtIrWords;
  std::array<std::array<QString, 12>, image::kSlotCount> ExtIrNames;
  std::vector<std::vector<float>> Curves;  // the allocated ones, with their place
  std::array<AppImage, image::kSlotCount> App;
  std::array<AppFirRecord, image::kSlotCount> AppFir;
  std::array<AppFirPairEntry, image::kSlotCount> AppPair;
  std::array<GroupRecord, kGroupCount> Groups;
  std::array<std::int32_t, kGroupCount> Top, Left;
  std::array<ViewAllSelection, image::kSlotCount> ViewAll;
  QString PresetFolder;
  bool operator==(const Tables&) const = default;
};
// Held on the heap (over a megabyte); compared by content.
struct TablesNow {
  std::shared_ptr<Tables> t = std::make_shared<Tables>();
  TablesNow() {
    t->Devices = DeviceTable;
    t->Headers = HeaderTable;
    t->Programs = ProgramTable;
    t->Spare = ProgramSpare;
    t->Fir = FirTable;
    for (std::size_t s = 0; s < image::kSlotCount; ++s) {
      t->ExtIrWords[s] = ExtIrTable[s].Words;
      t->ExtIrNames[s] = ExtIrTable[s].FileNames;
      for (const CurveBank* bank : {&ExtIrMagnitude, &ExtIrPhase})
        for (int ch = 0; ch < 12; ++ch)
          if (bank->Allocated(int(s), ch)) {
            const auto c = bank->Read(int(s), ch);
            t->Curves.emplace_back(c.begin(), c.end());
            t->Curves.back().push_back(float(s * 100 + std::size_t(ch)));
          }
    }
    t->App = AppTable;
    t->AppFir = AppFirTable;
    t->AppPair = AppFirPairData;
    t->Groups = GroupTable;
    t->Top = GroupWindowTop;
    t->Left = GroupWindowLeft;
    t->ViewAll = ViewAllTable;
    t->PresetFolder = LastPresetFolder;
  }
  bool operator==(const TablesNow& o) const { return *t == *o.t; }
};

class ProgramsFixture : public link_testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ResetAll();
    LanguageIndex = 0;
    LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
    BuildLanguageTables();
    programs::Hooks.AppFolder = [this] { return dir.path(); };
  }
  void TearDown() override {
    LanguageIndex = 0;
    ResetAll();
    LinkFixture::TearDown();
  }
  void ResetAll() {
    ResetDeviceTable();
    ResetImageState();
    ResetPluginState();
    ResetFilterState();
    ResetLinkState();
    ResetCommonState();
    ResetDevicesState();
    ResetGroupState();
    ResetControlsState();
    ResetProgramsState();
    devices::ResetDeviceHooks();
    programs::ResetProgramHooks();
    fileio::TestWriteFaults = {};
    InstallFakes();
  }
  // What the editor, the response plot, the group windows and the busy pointer take; none
  // of them is here.
  void InstallFakes() {
    image_.Install();
    auto& a = devices::Hooks.AutoUpdate;
    a.ApplyEditorLocks = [this](std::int16_t s) { editorCalls.push_back({"locks", s}); };
    a.RefreshEditorCaption = [this](std::int16_t s) { editorCalls.push_back({"caption", s}); };
    a.RefreshChannelControls = [this](std::int16_t s) { editorCalls.push_back({"controls", s}); };
    filters::Hooks.RefreshPlot = [this](std::int16_t s, std::int16_t ch) { plotRefreshes.emplace_back(s, ch); };
    programs::Hooks.CloseGroupWindow = [this](int g) { closedGroupWindows.push_back(g); };
    programs::Hooks.BusyPointer = [this](bool busy) { busyPointer.push_back(busy); };
  }

  static gui::ScriptedGui& Gui() { return testing_support::TestGui(); }
  // The tables and the frames the emulator has seen: what a refused file must leave.
  using Now = std::pair<TablesNow, std::size_t>;
  Now Untouched() const { return {TablesNow(), emu.FrameCount()}; }
  // A refused file is told in one box naming it (the read's own test checks the text).
  static bool ToldOnce(std::size_t boxesBefore, const QString& fileName) {
    const auto& boxes = Gui().Boxes();
    return boxes.size() == boxesBefore + 1 && boxes.back().text.contains(fileName);
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  static Bytes FileBytes(const QString& path) { return fileio::ReadWholeFile(path).Bytes; }
  static void PutFile(const QString& path, const Bytes& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
  }
  // Texts of the boxes shown since the test began.
  static QStringList BoxTexts() {
    QStringList t;
    for (const auto& b : Gui().Boxes()) t << b.text;
    return t;
  }

  // A device of `model` in `slot`, not connected, with factory records made distinct by
  // `seed` (names, taps, a few program bytes).
  static void Known(std::int16_t slot, std::int16_t model, std::int16_t kind, std::uint32_t seed) {
    DeviceRecord& d = DeviceTable[std::size_t(slot)];
    d = DeviceRecord{};
    d.InUse = -1;
    d.ModelType = model;
    d.LinkKind = kind;
    d.LinkText = kind == LinkKindUsb ? QStringLiteral("USB") : kind == LinkKindRs485 ? QStringLiteral("RS-485 ID=2")
                                                                                    : QStringLiteral("127.0.0.1");
    d.BusId = kind == LinkKindRs485 ? 2 : 0;
    d.ComPort = kind == LinkKindTcp ? 0 : 1;
    d.DeviceName = QStringLiteral("DEV %1").arg(slot);
    d.UniqueId = QStringLiteral("0A0B0C0D0E%1").arg(slot, 2, 10, QLatin1Char('0'));
    d.TileCell = slot;
    InitDeviceDefaults(slot, model);
    SetHeaderDefaults(slot, 0, model);
    SetProgramDefaults(slot, 0, model);
    std::mt19937 rng(seed);
    FirRecord& f = FirTable[std::size_t(slot)];
    for (auto& taps : f.Taps)
      for (auto& t : taps) t = std::int32_t(rng() & 0xFFFFFF);
    for (int n = 0; n < 32; ++n) f.ProgramNames[std::size_t(n)] = QStringLiteral("P%1-%2").arg(slot).arg(n);
    f.ProgramFlags[3] = 1;
    f.FirNames[2] = QStringLiteral("FIR %1").arg(seed);
    ProgramRecord& p = ProgramTable[std::size_t(slot)];
    p[0] = std::uint8_t('A' + slot);
    p[913] = std::uint8_t(seed);
    HeaderTable[std::size_t(slot)][3] = std::uint8_t('N' + slot);
    HeaderTable[std::size_t(slot)][91] = 0x05;
  }

  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
  // The FIR tools and the editor take the image's calls; neither is here.
  testing_support::ImageHooksFake image_;
  std::vector<std::pair<std::string, std::int16_t>> editorCalls;
  std::vector<std::pair<std::int16_t, std::int16_t>> plotRefreshes;
  std::vector<int> closedGroupWindows;
  std::vector<bool> busyPointer;
  QTemporaryDir dir;
};

}  // namespace programs_testing
