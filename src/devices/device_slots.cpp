/*
 * Keeps each device slot's record, its tile's view and the editor's labels in step. Names, masks
 * and locks come from the header and program records, are copied into DeviceTable or TileViews,
 * and TileChanged then tells the interface to redraw. A hook that is not installed is skipped, so
 * the records are kept up without an interface. Nothing here sends to the device: changed header
 * bytes and masks stay in memory until other code writes them.
 */
#include "devices/device_slots.h"

#include "devices/device_parts.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "filters/state.h"
#include "link/image/header_name.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "ui/common/masks.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

constexpr std::int32_t kOnlineColour = 0x00FF00;
constexpr std::int32_t kOfflineColour = 0xE0E0E0;

using devices_parts::InUse;

using devices_parts::Call;

// A text list that is too short gives an empty caption instead of a read past its end.
QString OnlineText(int i) { return i < OnlineTexts.size() ? OnlineTexts[i] : QString(); }

}  // namespace

// A slot without a known count gives 0, so loops over its channels do nothing.
std::int16_t InputCountOf(std::int16_t slot) { return GetInputCount(slot).value_or(0); }
std::int16_t OutputCountOf(std::int16_t slot) { return GetOutputCount(slot).value_or(0); }

// DeviceReserved is the one field carried over the reset. Page 12 lies just past the channel
// numbers 0 to 11, so no channel's page stays selected.
void ResetDeviceSlot(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  const auto reserved = d.DeviceReserved;
  d = DeviceRecord{};
  d.DeviceReserved = reserved;
  SelectedPage[std::size_t(slot)] = 12;
}

// InUse must be set before the call, otherwise nothing happens. The slot starts off line with its
// editor closed, and TileLoadSlot is set before the hooks run so that they can read it.
void ShowDeviceTile(std::int16_t slot) {
  if (!InUse(slot)) return;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  d.Connected = 0;
  d.EditorOpen = 0;
  TileLoadSlot = slot;
  Call(devices::Hooks.AllocEqMemories, slot);
  Call(devices::Hooks.ShowTile, slot);
  PlaceTile(slot);
}

void RemoveDeviceSlot(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  if (d.EditorOpen == -1) {
    // CloseEditor takes no argument, so the slot is handed over here, with -1 in the second entry
    // only while the hook runs. This must come before the reset, which replaces the record holding
    // EditorOpen.
    EditorCloseSlot = {slot, -1};
    Call(devices::Hooks.CloseEditor);
    EditorCloseSlot[1] = 0;
    d.EditorOpen = 0;
  }
  ResetDeviceSlot(slot);
  Call(devices::Hooks.CloseTile, slot);
  Call(devices::Hooks.FreeEqMemories, slot);
}

void RefreshDeviceTile(std::int16_t slot) {
  if (!InUse(slot)) return;
  devices::TileViews[std::size_t(slot)].LinkText = DeviceTable[std::size_t(slot)].LinkText;
  RefreshDeviceName(slot);
  RefreshOnlineStatus(slot);
  // The link text was set without a notice of its own, and RefreshOnlineStatus may have found
  // nothing changed, so this call is what makes sure it is shown.
  Call(devices::Hooks.TileChanged, slot);
}

void LoadTileState(std::int16_t slot) {
  if (!InUse(slot)) return;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  devices::TileView& v = devices::TileViews[std::size_t(slot)];
  v.LinkText = d.LinkText;
  const bool on = d.Connected == -1;
  v.ConnectCaption = OnlineText(on ? 1 : 0);
  v.ConnectColour = on ? kOnlineColour : kOfflineColour;
  v.Name = GetDeviceName(slot);
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  FirRecord& f = FirTable[std::size_t(slot)];
  const int n = InputCountOf(slot), m = OutputCountOf(slot);
  // Channels the model lacks get 0 whatever the masks hold. With two outputs, channel 5 tests
  // output bit 1, while channel 6 gives 6 - 4 = 2, which is not below 2, and is cleared.
  for (int ch = 0; ch < 4; ++ch)
    f.LinkFlags[std::size_t(ch)] = ch < n ? TestMaskBit(ch, 0, 0, 0, p.InpLinkMask()) : 0;
  for (int ch = 4; ch < 12; ++ch)
    f.LinkFlags[std::size_t(ch)] = ch - 4 < m ? TestMaskBit(ch - 4, 0, 0, 0, p.OutLinkMask()) : 0;
  v.ConnectToolTip = GetLangText(QStringLiteral("StrConnectToolTip"));
  Call(devices::Hooks.TileChanged, slot);
}

void RefreshOnlineStatus(std::int16_t slot) {
  if (!InUse(slot)) return;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  devices::TileView& v = devices::TileViews[std::size_t(slot)];
  bool changed = false;
  const QString tip = GetLangText(QStringLiteral("StrConnectToolTip"));
  if (v.ConnectToolTip != tip) {
    v.ConnectToolTip = tip;
    changed = true;
  }
  const bool on = d.Connected == -1;
  const QString caption = OnlineText(on ? 1 : 0);
  const std::int32_t colour = on ? kOnlineColour : kOfflineColour;
  // The caption stands for the state: colour and editor status follow only when it differs, so
  // repeated calls cause no redraw. A language change alters the caption too and passes through
  // here.
  if (v.ConnectCaption != caption) {
    v.ConnectCaption = caption;
    v.ConnectColour = colour;
    changed = true;
    if (d.EditorOpen != 0) Call(devices::Hooks.SetEditorStatus, caption, colour);
  }
  if (changed) Call(devices::Hooks.TileChanged, slot);
}

QString GetDeviceName(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return {};
  return GetHeaderName(slot);
}

namespace {
// One header byte per character: Latin-1, anything else becomes '?'.
std::uint8_t NameByte(QChar c) { return c.unicode() < 256 ? std::uint8_t(c.unicode()) : std::uint8_t('?'); }
}  // namespace

// The header field is padded with spaces: "Amp" becomes three letters and thirteen 0x20 bytes. The
// caller's text comes back trimmed, the same as DeviceName.
void SetDeviceName(std::int16_t slot, QString& text) {
  if (!IsDeviceSlot(slot)) return;
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  // The field holds 16 characters; a longer text must not reach the unique id after it.
  for (int j = 0; j < 16; ++j) h.HdrDeviceName(j) = j < text.size() ? NameByte(text[j]) : 0x20;
  text = image::TrimSpaces(text);
  DeviceTable[std::size_t(slot)].DeviceName = text;
}

// The caller's text is itself padded to 16 characters, which keeps text[j] in range below.
// DeviceName is left alone until RefreshDeviceName reads the header back.
void WriteHeaderName(std::int16_t slot, QString& text) {
  if (!IsDeviceSlot(slot)) return;
  while (text.size() < 16) text += QLatin1Char(' ');
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  for (int j = 0; j < 16; ++j) h.HdrDeviceName(j) = NameByte(text[j]);
}

void RefreshDeviceName(std::int16_t slot) {
  if (!IsDeviceSlot(slot) || DeviceTable[std::size_t(slot)].InUse != -1) return;
  DeviceRecord& d = DeviceTable[std::size_t(slot)];
  d.DeviceName = GetDeviceName(slot);
  devices::TileViews[std::size_t(slot)].Name = d.DeviceName;
  Call(devices::Hooks.TileChanged, slot);
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupRecord& r = GroupTable[std::size_t(g)];
    if (r.InUse == 0) continue;
    // Membership is indexed by slot * 4 + input, so entry 14 is input 2 of slot 3. The list has
    // room for 64 slots, hence the check against kDeviceSlots before DeviceTable is indexed.
    for (int i = 0; i < 256; ++i)
      if (r.Membership[std::size_t(i)] == -1 && i / 4 < kDeviceSlots)
        Call(devices::Hooks.SetGroupMemberName, g, i, DeviceTable[std::size_t(i / 4)].DeviceName);
  }
}

// Channels 4 to 11 are outputs 0 to 7. The name starts at byte 1 because byte 0 holds the preset's
// flags.
QString GetOutPresetName(std::int16_t slot, std::int16_t channel) {
  if (!IsDeviceSlot(slot) || channel < 4 || channel > 11) return {};
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  QString s;
  for (int i = 1; i <= 16; ++i) s += QChar(p.OutPreset(channel - 4, i));
  return s.trimmed();
}

QString FitLabelText(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  // The longest cut is tried first, so the first fit keeps the most text; keep 0 tries the dots
  // alone.
  for (int keep = int(text.size()) - 1; keep >= 0; --keep) {
    const QString candidate = text.left(keep) + dots;
    if (metrics.horizontalAdvance(candidate) <= width) return candidate;
  }
  // Not even "..." fits: the shortest candidate, so the loop always ends.
  return dots;
}

void RefreshOutPresetLabel(std::int16_t slot, std::int16_t channel) {
  // InUse also checks the slot's range, so it must come before SelectedPage is indexed.
  if (channel < 4 || !InUse(slot) || channel != SelectedPage[std::size_t(slot)]) return;
  if (DeviceTable[std::size_t(slot)].EditorOpen == 0) return;
  const int o = channel - 4;
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  const std::uint8_t flags = p.OutPreset(o, 0);
  if ((flags & 1) == 0) {
    Call(devices::Hooks.SetOutPresetLabel, QString(), QString(), false, -1);
    return;
  }
  const QString name = GetOutPresetName(slot, channel);
  QString caption = name;
  if (devices::Hooks.OutPresetLabelWidth) {
    QFont font;
    font.setPointSizeF(8.25);
    // The hook's width is divided by 15 before it is compared with the font's pixel widths: 1500
    // allows 100. The full name is still passed beside the shortened caption.
    caption = FitLabelText(name, QFontMetrics(font), devices::Hooks.OutPresetLabelWidth() / 15);
  }
  if (IsPresetLocked(slot))
    Call(devices::Hooks.SetOutPresetLabel, caption, name, false, 0);
  else
    Call(devices::Hooks.SetOutPresetLabel, caption, name, (flags & 2) != 0, 1);
}

// InUse decides, so it must already be 0 when the memory is to be given back. The four AppFir
// banks are released one by one besides ReleaseSlotCurves.
void AllocResponseBuffers(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  // Curves of a slot in use are made when first written; a free slot gives its memory back.
  if (DeviceTable[std::size_t(slot)].InUse == 0) {
    ReleaseSlotCurves(slot);
    for (CurveBank* b : {&AppFirCurveMagnitude, &AppFirCurvePhase, &AppFirPairCurveMagnitude,
                         &AppFirPairCurvePhase})
      b->ReleaseSlot(slot);
  }
}

// Flips the bit in the program record only, so a second call undoes the first; channel 6 flips
// output bit 2, 0x04. The tile follows through ShowMuteState.
void ToggleChannelMute(std::int16_t slot, std::int16_t channel) {
  if (!IsDeviceSlot(slot) || channel < 0 || channel > 11) return;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  if (channel < 4)
    p.InpMuteMask() ^= std::uint8_t(1u << channel);
  else
    p.OutMuteMask() ^= std::uint8_t(1u << (channel - 4));
}

// The state comes from the caller, not from the masks, and any nonzero bit, -1 included, counts as
// muted. The tile is told only of a change, but the ShowMuteState hook runs on each valid call.
void ShowMuteState(std::int16_t slot, std::int16_t channel, std::int16_t bit) {
  if (!IsDeviceSlot(slot) || channel < 0 || channel > 11) return;
  auto& v = devices::TileViews[std::size_t(slot)];
  const std::uint8_t m = bit != 0 ? 1 : 0;
  if (v.Muted[std::size_t(channel)] != m) {
    v.Muted[std::size_t(channel)] = m;
    Call(devices::Hooks.TileChanged, slot);
  }
  Call(devices::Hooks.ShowMuteState, slot, channel, bit);
}

bool IsPresetLocked(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return false;
  const DeviceHeader& h = HeaderTable[std::size_t(slot)];
  // Mask byte 0 is the high half, so bits 11 and 13 are its bits 3 and 5. Both are needed: 0x28
  // locks, 0x08 alone does not, and AdminMode 1 lifts the lock.
  const int word = (h.HdrUserLockMask(0) << 8) | h.HdrUserLockMask(1);
  const bool locked = (word & (1 << 11)) != 0 && (word & (1 << 13)) != 0;
  return locked && FirTable[std::size_t(slot)].AdminMode != 1;
}
