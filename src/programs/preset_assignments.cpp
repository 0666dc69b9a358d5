/*
 * Lists a folder's channel presets by crossover mode, keeps a table of which preset is ticked for
 * which output, and loads that table into the devices. TickOutput changes only the table;
 * ApplyPresetAssignments later reads it and does the device writes. Listing takes each preset's
 * mode from the shared ProgramSpare, which the file read fills, so a program staged there does not
 * survive a listing. The remaining functions shape texts and sizes for the window.
 */
#include "programs/preset_assignments.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <QFileInfo>

#include "blocks/eq_compare.h"
#include "devices/state.h"
#include "link/device_memory.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/device_table.h"
#include "link/transport/transport.h"
#include "programs/channel_preset.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "ui/common/masks.h"

namespace programs {

namespace {
// The lock item that keeps a user from loading channel presets.
constexpr std::int16_t kPresetLockItem = 13;

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
}  // namespace

const std::array<QString, 4> PresetModePrefixes{
    QStringLiteral("[XOVER-IIR + 8PEQ] - "), QStringLiteral("[XOVER-XAL + 8PEQ] - "),
    QStringLiteral("[XOVER-FIR + 8PEQ] - "), QStringLiteral("[XOVER-IIR + FIR + 4PEQ] - ")};

QString PresetEntryText(const PresetEntry& e) {
  return (e.Mode >= 0 && e.Mode <= 3 ? PresetModePrefixes[std::size_t(e.Mode)] : QString()) + e.Name;
}

QStringList ListFilesChn(const QString& folder) {
  QDir dir(folder);
  dir.setNameFilters({QStringLiteral("*.chn")});
  dir.setFilter(QDir::Files | QDir::CaseSensitive);
  dir.setSorting(QDir::Name);
  QStringList names;
  // Cuts the four characters of ".chn"; the name filter guarantees that they are there.
  for (const QString& f : dir.entryList()) names << f.left(f.size() - 4);
  return names;
}

std::vector<PresetEntry> ListPresets(const QString& folder) {
  std::array<std::vector<PresetEntry>, 4> byMode;
  for (const QString& name : ListFilesChn(folder)) {
    // The read must come before OutXoverMode, which looks at the preset just left in ProgramSpare.
    // Channels 4..11 are outputs 0..7, so source 6 asks for the mode of output 2; a preset from an
    // input or a failed read is passed over.
    const std::int16_t source = ReadChannelPresetFile(folder, name);
    if (source < 4 || source > 11) continue;
    const int mode = ProgramSpare.OutXoverMode(source - 4);
    if (mode <= 3) byMode[std::size_t(mode)].push_back({name, mode});
  }
  std::vector<PresetEntry> out;
  for (const auto& list : byMode) out.insert(out.end(), list.begin(), list.end());
  return out;
}

CheckLook CheckLookOf(const PresetAssignment& a, const QString& selectedName) {
  if (!a.Assigned()) return CheckLook::Empty;
  return a.Name == selectedName ? CheckLook::Selected : CheckLook::Other;
}

bool TickLocked(std::int16_t slot) {
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  // The mask bit alone does not lock: a slot with AdminMode other than 0 may still tick.
  return TestMaskBit(kPresetLockItem, 0, 0, h[HdrUserLockOffset], h[HdrUserLockOffset + 1]) == 1 &&
         FirTable[std::size_t(slot)].AdminMode == 0;
}

TickResult TickOutput(PresetAssignments& table, int index, const PresetEntry* selected, const QString& folder) {
  if (!selected) return TickResult::NoSelection;
  // Indexes 0..7 would belong to slot 0, which holds no device here; they are ignored without a
  // message.
  if (index < 8 || index >= kAssignmentCount) return TickResult::Done;
  const std::int16_t slot = std::int16_t(index / 8);
  if (TickLocked(slot)) return TickResult::Locked;
  PresetAssignment& a = table[std::size_t(index)];
  // A click toggles: a ticked output is cleared even when another preset is selected, so replacing
  // a preset takes two clicks.
  if (a.Assigned())
    a = PresetAssignment{};
  else
    a = PresetAssignment{selected->Name, WithSlash(folder), std::uint8_t(selected->Mode)};
  const FirRecord& fir = FirTable[std::size_t(slot)];
  const int o = index % 8;
  // Link flags are indexed by channel, hence the + 4. Index 18 is slot 2, output 2; if outputs 0
  // and 5 are linked too, entries 16 and 21 receive the same value, whatever they held before.
  if (fir.LinkFlags[std::size_t(o + 4)] == 1)
    for (int i = 0; i < 8; ++i)
      if (i != o && fir.LinkFlags[std::size_t(i + 4)] == 1) table[std::size_t(slot * 8 + i)] = a;
  return TickResult::Done;
}

std::vector<NotLoaded> ApplyPresetAssignments(const PresetAssignments& table) {
  std::vector<NotLoaded> report;
  for (std::int16_t slot = 1; slot <= image::kLastSlot; ++slot) {
    const DeviceRecord& d = DeviceTable[std::size_t(slot)];
    if (d.InUse != -1) continue;
    // Taken before the load, so that a link that drops during it can be told from a device that
    // was off line from the start.
    const bool online = d.Connected == -1;
    std::vector<int> applied, skipped;
    bool failed = false;
    for (int o = 0; o < 8; ++o) {
      const PresetAssignment& a = table[std::size_t(slot * 8 + o)];
      if (!a.Assigned()) continue;
      const PresetRead r = ReadChannelPresetPath(WithSlash(a.Folder) + a.Name + QStringLiteral(".chn"), -1);
      // An unreadable file costs only its own output; the slot's other outputs still load.
      if (r.Status != PresetReadStatus::Ok) {
        skipped.push_back(o);
        continue;
      }
      const std::int16_t ch = std::int16_t(o + 4);
      ApplyChannelPreset(slot, r.Source, ch);
      FirTable[std::size_t(slot)].ResponseStale[std::size_t(ch)] = -1;
      // A failed upload does not end the loop: the remaining outputs still change in the image,
      // and the whole slot is reported below.
      if (!ApplyPresetFir(slot, ch, r.Source)) failed = true;
      blocks::MarkEqEdited(slot, ch);
      applied.push_back(o);
    }
    if (!applied.empty()) {
      // The program is written once, after all its outputs are in the image, and the apply command
      // follows the write. A slot where nothing was applied gets neither.
      if (!WriteCurrentProgram(slot, 0)) failed = true;
      LastLinkResult = SendDeviceCommand(slot, CmdApplyProgram);
      if (LastLinkResult != 0) failed = true;
    }
    // Off line the image alone changes, as meant; a link lost on the way is a failure.
    if (online && d.Connected != -1) failed = true;
    // After a failure none of the slot's outputs counts as loaded. With 5 unreadable and 0 and 2
    // applied the list is 5, 0, 2 until the sort makes it 0, 2, 5.
    if (failed) skipped.insert(skipped.end(), applied.begin(), applied.end());
    if (!skipped.empty()) {
      std::sort(skipped.begin(), skipped.end());
      report.push_back({slot, skipped});
    }
  }
  for (std::int16_t slot = 1; slot <= image::kLastSlot; ++slot) {
    const DeviceRecord& d = DeviceTable[std::size_t(slot)];
    if (d.InUse != -1 || d.EditorOpen != -1) continue;
    for (int o = 0; o < 8; ++o)
      if (table[std::size_t(slot * 8 + o)].Assigned()) {
        // One refresh per open editor is enough, so the first ticked output stands for the slot,
        // even if its preset was not loaded.
        RefreshEditorAfterPreset(slot, std::int16_t(o + 4));
        break;
      }
  }
  return report;
}

QString NotLoadedText(const std::vector<NotLoaded>& report) {
  QStringList lines;
  for (const NotLoaded& n : report) {
    QStringList outs;
    for (int o : n.Outputs) outs << QString::number(o + 1);
    lines << DeviceTable[std::size_t(n.Slot)].DeviceName + QStringLiteral(" (") +
                 DeviceTable[std::size_t(n.Slot)].LinkText + QStringLiteral("): ") + outs.join(QStringLiteral(", "));
  }
  return lines.join(QStringLiteral("\r\n"));
}

RowScroll RowScrollFor(int rows) {
  // With 25 rows the bar runs to 5, the number of rows out of sight; up to 20 rows it is hidden
  // and keeps the maximum 10.
  if (rows <= kVisibleRows) return RowScroll{10, false};
  return RowScroll{rows - kVisibleRows, true};
}

QString FitPathCaption(const QString& text, int width, const std::function<int(const QString&)>& measure) {
  if (measure(text) <= width) return text;
  // Drops one more character from the end each round, so the first fit is the longest. The bare
  // dots are returned even where they are wider than the width.
  for (int n = 1; n <= text.size(); ++n) {
    const QString t = text.left(text.size() - n) + QStringLiteral("...");
    if (measure(t) <= width) return t;
  }
  return QStringLiteral("...");
}

QString PresetFolderAtOpening(const QString& folder) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return WithSlash(folder);
  return DefaultPresetFolder();
}

}  // namespace programs
