// The item-by-item take-over of a re-read while the editor shows the slot: each field of
// the read-back copies that differs from the slot's records is copied and only what shows
// it is refreshed.

#include "devices/auto_update.h"
#include "devices/auto_update_detail.h"
#include "devices/device_parts.h"
#include "devices/device_slots.h"
#include "devices/groups.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "tables/name_tables.h"
#include "ui/common/locale.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

#include <algorithm>

using namespace devices::reread;

namespace {

// Passed by ShowLock to SetCommandButton as the colour that tells a locked state from an unlocked
// one.
constexpr std::int32_t kLockedColour = 0x0080FF;
constexpr std::int32_t kUnlockedColour = 0xC0C0C0;
// Item numbers that SetCommandButton takes for the two lock buttons.
constexpr int kGuiLockButton = 4, kPanelLockButton = 15;

using devices_parts::Bit;

// Formats a fader value with up to 15 significant digits and the user's decimal separator.
// Negative zero compares equal to 0, so the first line turns it into plain 0 and no "-0" is shown.
QString Number(double v) {
  if (v == 0) v = 0;
  QString t = QString::number(v, 'g', 15);
  if (ui::DecimalSeparator() != QLatin1Char('.')) t.replace(QLatin1Char('.'), ui::DecimalSeparator());
  return t;
}

// Any index outside the loaded texts gives an empty string, so a strange byte from the device
// cannot read past the list.
QString OnOff(int i) { return i >= 0 && i < OnOffTexts.size() ? OnOffTexts[i] : QString(); }

// Copies each differing (mine, theirs) pair of get(0..count-1); true when one differed.
template <class Get>
bool TakeEach(int count, Get get) {
  // get returns a pair whose first member is a reference into the slot's record. The structured
  // binding copies the pair but not what it refers to, so assigning to mine writes the record
  // itself. A get that returned two plain values would still compile and would copy nothing.
  bool changed = false;
  for (int k = 0; k < count; ++k) {
    auto [mine, theirs] = get(k);
    if (mine != theirs) {
      mine = theirs;
      changed = true;
    }
  }
  return changed;
}

// The caption names what a press will do, not the present state: a locked item gets the unlock
// text and the locked colour.
void ShowLock(int item, bool locked, const char* lockKey, const char* unlockKey) {
  auto& c = Calls();
  if (!c.SetCommandButton) return;
  c.SetCommandButton(item, locked ? kLockedColour : kUnlockedColour,
                     GetLangText(QString::fromLatin1(locked ? unlockKey : lockKey)));
}

}  // namespace

// Takes the header just read (HeaderSpare) into the slot's header. Fields with something on screen
// are compared first, because after the whole-record copy near the end no difference is left to
// find. Slots outside 1..32 are ignored.
void RefreshHeaderAndLocks(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  auto& c = Calls();
  DeviceHeader& h = HeaderTable[std::size_t(slot)];
  const DeviceHeader& r = HeaderSpare;
  const int inputs = InputCountOf(slot);

  // The name bytes are copied one by one but the name is refreshed once, after the last, so no
  // half-changed name is shown.
  bool nameChanged = false;
  for (int k = 0; k < 16; ++k)
    if (h.HdrDeviceName(k) != r.HdrDeviceName(k)) {
      h.HdrDeviceName(k) = r.HdrDeviceName(k);
      nameChanged = true;
    }
  if (nameChanged) RefreshDeviceName(slot);

  // Runs whether or not anything differs, and while the slot's header still holds its old values
  // apart from the name.
  if (c.GenAndRta) c.GenAndRta(slot);

  if (h.HdrGuiLock() != r.HdrGuiLock()) {
    // The new lock state is stored even for an administrator; only the button and the editor's
    // locks are left alone.
    h.HdrGuiLock() = r.HdrGuiLock();
    // An administrator on the slot works unlocked: the button and the editor stay as they are.
    if (FirTable[std::size_t(slot)].AdminMode == 0) {
      ShowLock(kGuiLockButton, h.HdrGuiLock() == 1, "StrLockGUI", "StrUnLockGUI");
      if (c.ApplyEditorLocks) c.ApplyEditorLocks(slot);
    }
  }

  if (h.HdrPanelLock() != r.HdrPanelLock()) {
    h.HdrPanelLock() = r.HdrPanelLock();
    ShowLock(kPanelLockButton, h.HdrPanelLock() == 1, "StrLockPanel", "StrunLockPanel");
  }

  if (h.HdrPreventClip() != r.HdrPreventClip()) {
    h.HdrPreventClip() = r.HdrPreventClip();
    // The hard limiter fader shows one output, so it is moved only while an output page (4..11) is
    // up and the selected channel is an output.
    const int page = SelectedPage[std::size_t(slot)];
    const int o = SelectedChannel[std::size_t(slot)] - 4;
    if (page >= 4 && page <= 11 && o >= 0 && o <= 7) {
      // The fader runs opposite to the threshold, in half steps. Threshold 0 gives position 60,
      // shown as 60 / 2 - 10 = 20. With clip prevention on, the position is capped at 56, shown as
      // 18. The cap affects the fader alone; the stored threshold is not changed here.
      int position = 60 - ProgramTable[std::size_t(slot)].OutHardLimThreshold(o);
      if (h.HdrPreventClip() == 1 && position > 56) position = 56;
      if (c.SetHardLimiterFader) c.SetHardLimiterFader(position, Number(position / 2.0 - 10));
    }
  }

  for (int i = 0; i < inputs; ++i) {
    // High and low byte make one gain, so a difference in either takes both; copying one alone
    // could leave a value that neither side ever had.
    if (h.HdrGroupGainHigh(i) == r.HdrGroupGainHigh(i) && h.HdrGroupGainLow(i) == r.HdrGroupGainLow(i)) continue;
    h.HdrGroupGainHigh(i) = r.HdrGroupGainHigh(i);
    h.HdrGroupGainLow(i) = r.HdrGroupGainLow(i);
    if (EditorOpen(slot) && c.ShowGroupGain) c.ShowGroupGain(slot, std::int16_t(i));
  }

  // Collects the inputs whose group mark the device had lost although the input still belongs to a
  // group here. These bits must outlive the whole-header copy below.
  std::uint8_t repaired = 0;
  for (int i = 0; i < inputs; ++i) {
    const bool now = Bit(r.HdrGroupMask(), i);
    if (Bit(h.HdrGroupMask(), i) == now) continue;
    // Changes this input's bit alone, so inputs still to be compared keep their old marks until
    // their turn.
    h.HdrGroupMask() = std::uint8_t(now ? h.HdrGroupMask() | (1u << i) : h.HdrGroupMask() & ~(1u << i));
    if (now) continue;
    // A mark that went away is checked against the groups, and one membership is enough: the break
    // keeps an input that is in several groups from being repaired more than once. Example: stored
    // mask 0101, read mask 0001, input 2 in a group, so repaired becomes 0100 and the final mask
    // is 0101 again.
    for (int g = 0; g < kGroupCount; ++g)
      if (IsGroupMember(g, slot, i)) {
        RepairGroupMark(slot, i);
        repaired = std::uint8_t(repaired | (1u << i));
        break;
      }
  }

  // Brings over the header fields not handled one by one above. It also overwrites the group mask
  // with the device's, which is why the repaired bits are added after it and not before.
  h = r;
  // The device holds the marks just put back; so does the slot, so that a session saved
  // before the next re-read keeps them.
  h.HdrGroupMask() = std::uint8_t(h.HdrGroupMask() | repaired);
}

namespace {

// One refresh of a slot's program and channels from the copy just read: the slot's records,
// the copy, the block routines to run, and the channels.
struct ProgramRefresh {
  // p is the slot's live record and r the copy just read. The routines are run while the two can
  // still differ, and the EQ and output mode steps compare them, so p must not be overwritten as a
  // whole until the last step is done.
  std::int16_t s;
  devices::AutoUpdateHooks& c;
  ProgramRecord& p;
  const ProgramRecord& r;
  FirRecord& f;
  int inputs, outputs;

  static std::int16_t ch16(int ch) { return std::int16_t(ch); }

  void TakeChannelNames();
  void TakeLinkGroup(int side, std::uint8_t& mask, std::uint8_t theirMask, std::uint8_t& gain, std::uint8_t theirGain,
                     int count);
  void RunBlockRoutines();
  void RunEqRoutines();
  void RunOutputModeRoutines();
  void TakeFirNames();
};

// The channels' names: each one that differs is taken and its text made again.
void ProgramRefresh::TakeChannelNames() {
  // The bytes go into the record before GetChannelName is asked for the text. Outputs follow the
  // four input places, so output 2 has its text at index 6. One refresh at the end covers however
  // many names changed.
  bool namesChanged = false;
  for (int i = 0; i < inputs; ++i)
    if (TakeEach(6, [&](int k) { return std::pair<std::uint8_t&, std::uint8_t>(p.InpName(i, k), r.InpName(i, k)); })) {
      f.ChannelNameTexts[std::size_t(i)] = GetChannelName(s, ch16(i));
      namesChanged = true;
    }
  for (int o = 0; o < outputs; ++o)
    if (TakeEach(6, [&](int k) { return std::pair<std::uint8_t&, std::uint8_t>(p.OutName(o, k), r.OutName(o, k)); })) {
      f.ChannelNameTexts[std::size_t(o + 4)] = GetChannelName(s, ch16(o + 4));
      namesChanged = true;
    }
  if (namesChanged && c.RefreshChannelNames) c.RefreshChannelNames(s);
}

// A link group: the buttons of the side's channels and its link-gain button.
void ProgramRefresh::TakeLinkGroup(int side, std::uint8_t& mask, std::uint8_t theirMask, std::uint8_t& gain,
                                   std::uint8_t theirGain, int count) {
  // Set by a change of mask or of gain mode. Either one redraws the link-gain button, since its
  // state depends on both.
  bool copied = false;
  if (mask != theirMask) {
    mask = theirMask;
    copied = true;
    for (int n = 0; n < count; ++n) {
      // Side 0 starts at channel 0 and side 1 at channel 4, so the third output (n = 2) is button
      // and flag 6.
      const int ch = side * 4 + n;
      f.LinkFlags[std::size_t(ch)] = Bit(mask, n) ? 1 : 0;
      if (c.SetLinkButton) c.SetLinkButton(ch, Bit(mask, n) ? 1 : 0, ChannelLetters[std::size_t(ch)]);
    }
  }
  if (gain != theirGain) {
    gain = theirGain;
    copied = true;
  }
  // Nothing differed, so the buttons on screen are left as they are.
  if (!copied) return;
  // The link-gain button is enabled only while at least one channel of the side is linked; with an
  // empty mask it is shown disabled and off, whatever gain mode was read.
  if (mask != 0) {
    if (c.SetLinkGainButton) c.SetLinkGainButton(side, true, gain, OnOff(gain));
  } else {
    gain = 0;
    if (c.SetLinkGainButton) c.SetLinkGainButton(side, false, 0, OnOff(0));
  }
}

// The block routines, in a fixed order.
void ProgramRefresh::RunBlockRoutines() {
  // Runs one hook over the inputs, the outputs or both. Outputs are passed as channels 4 and up,
  // and a hook that was not set is skipped. The two flags must match the sides that have the
  // block: the gate and loudness exist on inputs, the limiters on outputs.
  auto each = [&](const devices::AutoUpdateHooks::SlotCh& fn, bool ins, bool outs) {
    if (!fn) return;
    if (ins)
      for (int i = 0; i < inputs; ++i) fn(s, ch16(i));
    if (outs)
      for (int o = 0; o < outputs; ++o) fn(s, ch16(o + 4));
  };
  each(c.Gain, true, true);
  each(c.Mute, true, true);
  each(c.Polarity, true, true);
  each(c.NoiseGate, true, false);
  each(c.Dly, true, true);
  each(c.Cmp, true, true);
  // The input EQ bypass hook takes a third argument and is run for both of its values, so it does
  // not fit the helper above.
  if (c.InpEqByp)
    for (int i = 0; i < inputs; ++i) {
      c.InpEqByp(s, ch16(i), 0);
      c.InpEqByp(s, ch16(i), 1);
    }
  each(c.OutEqByp, false, true);
  each(c.LoudnessFilter, true, false);
  each(c.Lim, false, true);
  each(c.HLim, false, true);
  // Routing points are passed as one number: output times 4 plus input here, output times 8 plus
  // source output below. Output 2 from input 3 is 11, and output 2 from output 3 is 19. The
  // factors stay 4 and 8 even on a model with fewer channels.
  if (c.RoutOut)
    for (int o = 0; o < outputs; ++o)
      for (int i = 0; i < inputs; ++i) c.RoutOut(s, ch16(o * 4 + i));
  if (c.RoutOutOut)
    for (int o = 0; o < outputs; ++o)
      for (int j = 0; j < outputs; ++j) c.RoutOutOut(s, ch16(o * 8 + j));
}

// The input EQs: a changed mode runs its routine, else every band of the mode does; then the
// output EQs' bands.
void ProgramRefresh::RunEqRoutines() {
  // Models with a plug-in area have four more input EQ bands in either group of modes.
  const bool bigModel = HasPluginArea(s);
  for (int i = 0; i < inputs; ++i) {
    // When the mode differs, the band count of the old mode no longer fits the new one, so the
    // mode routine is run in place of the band loop.
    if (p.InpEqMode(i) != r.InpEqMode(i)) {
      if (c.EqMode) c.EqMode(s, ch16(i));
      continue;
    }
    // Both records hold the same mode here, so either could be asked. Modes 0 and 1 have 31 or 27
    // bands, the others 17 or 13: mode 2 on a model without the plug-in area runs bands 0 to 12.
    const int mode = p.InpEqMode(i);
    const int bands = mode <= 1 ? (bigModel ? 31 : 27) : (bigModel ? 17 : 13);
    if (c.InpPeq)
      for (int b = 0; b < bands; ++b) c.InpPeq(s, ch16(i), ch16(b));
  }
  if (c.OutPeq)
    for (int o = 0; o < outputs; ++o)
      for (int b = 0; b < 8; ++b) c.OutPeq(s, ch16(o + 4), ch16(b));
}

// The output modes: the crossover's or the FIR's routine where what it shows differs, then the
// FIR bypasses.
void ProgramRefresh::RunOutputModeRoutines() {
  for (int o = 0; o < outputs; ++o) {
    const std::int16_t ch = ch16(o + 4);
    // Each position is the byte of output 0 in a run with one byte per output, so adding o reaches
    // this output's byte: position 1365 for output 2 is byte 1367. A position from the middle of a
    // run would compare another output's value.
    auto differs = [&](std::initializer_list<int> positions) {
      return std::ranges::any_of(positions, [&](int pos) { return p[pos + o] != r[pos + o]; });
    };
    // Worked out before any hook runs for this output, so that in mode 3 the two HpLp calls cannot
    // change the answer by writing to the slot's record.
    const bool firDiffers = differs({1365, 1373, 1509, 1517, 1526, 1534, 1542, 1550, 1558, 1566, 1574});
    // The mode comes from the slot's record, not from the copy. Modes 0 and 3 run HpLp for both
    // filters without a comparison here, while XoverMode is called only when one of the listed
    // values differs.
    switch (p.OutXoverMode(o)) {
      case 0:
        if (c.HpLp) c.HpLp(s, ch, 0), c.HpLp(s, ch, 1);
        break;
      case 1:
        if ((Bit(p.OutXalLowLatency(), o) != Bit(r.OutXalLowLatency(), o) ||
             differs({1291, 1299, 1315, 1323, 1347, 1355})) && c.XoverMode)
          c.XoverMode(s, ch, 1);
        break;
      case 2:
        if (firDiffers && c.XoverMode) c.XoverMode(s, ch, 2);
        break;
      case 3:
        if (c.HpLp) c.HpLp(s, ch, 0), c.HpLp(s, ch, 1);
        if (firDiffers && c.XoverMode) c.XoverMode(s, ch, 3);
        break;
      default:
        break;
    }
  }
  // Input FIR bypasses are run in every mode; an output's only in modes 2 and 3 or higher, the
  // ones above the plain crossover modes.
  if (c.FirByp) {
    for (int i = 0; i < inputs; ++i) c.FirByp(s, ch16(i));
    for (int o = 0; o < outputs; ++o)
      if (p.OutXoverMode(o) > 1) c.FirByp(s, ch16(o + 4));
  }
}

// The FIR names: each one that differs is taken and shown when its page is up.
void ProgramRefresh::TakeFirNames() {
  // Works as the channel names do, with 16 bytes a name. Pages below 12 are channel pages, whose
  // number is also the channel number, so the page can be passed on as the channel to show.
  bool firNames = false;
  for (int i = 0; i < inputs; ++i)
    if (TakeEach(16, [&](int k) { return std::pair<std::uint8_t&, std::uint8_t>(p.InpFirName(i, k), r.InpFirName(i, k)); })) {
      f.FirNames[std::size_t(i)] = GetFirName(s, ch16(i));
      firNames = true;
    }
  for (int o = 0; o < outputs; ++o)
    if (TakeEach(16, [&](int k) { return std::pair<std::uint8_t&, std::uint8_t>(p.OutFirName(o, k), r.OutFirName(o, k)); })) {
      f.FirNames[std::size_t(o + 4)] = GetFirName(s, ch16(o + 4));
      firNames = true;
    }
  if (firNames && SelectedPage[std::size_t(s)] < 12) ShowFirName(s, SelectedPage[std::size_t(s)]);
}

}  // namespace

// Takes the program just read (ProgramSpare) into the slot. The steps share one ProgramRefresh,
// and the final p = r has to stay last: any earlier and the comparisons in the steps would find
// nothing changed.
void RefreshProgramAndChannels(std::int16_t slot) {
  if (slot < 1 || slot > 32) return;
  ProgramRefresh x{slot, Calls(), ProgramTable[std::size_t(slot)], ProgramSpare, FirTable[std::size_t(slot)],
                   InputCountOf(slot), OutputCountOf(slot)};
  x.TakeChannelNames();
  // The mask and gain mode are passed by reference into the slot's record, so TakeLinkGroup
  // updates the record directly. Side 0 is the inputs, side 1 the outputs.
  x.TakeLinkGroup(0, x.p.InpLinkMask(), x.r.InpLinkMask(), x.p.InpLinkGainMode(), x.r.InpLinkGainMode(), x.inputs);
  x.TakeLinkGroup(1, x.p.OutLinkMask(), x.r.OutLinkMask(), x.p.OutLinkGainMode(), x.r.OutLinkGainMode(), x.outputs);
  x.RunBlockRoutines();
  x.RunEqRoutines();
  x.RunOutputModeRoutines();
  x.TakeFirNames();

  ProgramRecord& p = x.p;
  const ProgramRecord& r = x.r;
  if (p.AppKind() != r.AppKind()) p.AppKind() = r.AppKind();
  // The protection mark is also kept per program number in ProgramFlags, so a change has to reach
  // the current program's entry there too; the record copy below would not do that.
  if (p.ProgramProtected() != r.ProgramProtected()) {
    p.ProgramProtected() = r.ProgramProtected();
    x.f.ProgramFlags[std::size_t(image::CurrentProgramNumber(HeaderTable[std::size_t(slot)]))] = p.ProgramProtected();
  }
  // Takes whatever the steps above did not copy themselves.
  p = r;
}

namespace {

using Head = std::array<std::uint8_t, app::kHeadLength>;

// A byte copy of the start of a plug-in image, so that two images can be compared by position.
// Changes to it reach the image only through WriteImageBytes.
Head HeadOf(const AppImage& a) {
  Head h{};
  app::ReadImageBytes(a, 0, h);
  return h;
}

// Copies bytes [from, from + n) of theirs into mine when any of them differs.
bool TakeRun(Head& mine, const Head& theirs, int from, int n) {
  // Reports whether the run was copied, which the callers use to decide what to redraw.
  if (std::equal(mine.begin() + from, mine.begin() + from + n, theirs.begin() + from)) return false;
  std::copy_n(theirs.begin() + from, n, mine.begin() + from);
  return true;
}

// False when the hook is not set, so without a user interface no tool window is refreshed.
bool ToolShows(devices::ToolWindow w, std::int16_t slot) {
  return Calls().ToolWindowShows && Calls().ToolWindowShows(w, slot);
}
void RefreshTool(devices::ToolWindow w, std::int16_t slot) {
  if (Calls().RefreshToolWindow) Calls().RefreshToolWindow(w, slot);
}

// A single FIR is held twice, as a record and as image bytes, and both must agree. Record and copy
// are packed to bytes, each differing byte is taken into the record's bytes and the image's alike,
// and then both are written back.
void RefreshSingleFir(std::int16_t slot) {
  AppFirRecord& rec = AppFirTable[std::size_t(slot)];
  AppImage& img = AppTable[std::size_t(slot)];
  std::array<std::uint8_t, app::kFirHeadLength> mine{}, theirs{}, image{};
  app::PackFirHead(rec, mine);
  app::PackFirHead(AppFirSpare, theirs);
  app::ReadImageBytes(img, 0, image);
  auto take = [&](int b) {
    mine[std::size_t(b)] = theirs[std::size_t(b)];
    image[std::size_t(b)] = theirs[std::size_t(b)];
  };
  if (mine[0] != theirs[0]) take(0);
  if (mine[19] != theirs[19]) take(19);
  // Bytes 1 and 2 are taken together when either differs.
  if (mine[1] != theirs[1] || mine[2] != theirs[2]) take(1), take(2);
  bool named = false;
  for (int b = 3; b <= 18; ++b)
    if (mine[std::size_t(b)] != theirs[std::size_t(b)]) take(b), named = true;
  // The shown text is put back after unpacking unless a name byte (3 to 18) changed; then it is
  // made again from the new name, which must be in the record by then.
  const QString text = rec.NameText;
  app::UnpackFirHead(mine, rec);
  rec.NameText = named ? GetAppName(rec.Name) : text;
  app::WriteImageBytes(img, 0, image);
  // Runs whenever the editor is open on the slot, changed or not. The -1 stands where a pair would
  // pass its second input.
  if (EditorOpen(slot)) ShowPluginBlock(slot, AppKindFir, rec.Input, -1, false);
}

// Takes the FIR pair's bytes straight in the image head. The two names lie at 93 to 124, 16 bytes
// per unit, so the second one starts at 93 + 16 = 109 and ends just before the run at 125.
void RefreshFirPair(std::int16_t slot) {
  AppImage& img = AppTable[std::size_t(slot)];
  Head mine = HeadOf(img);
  const Head theirs = HeadOf(AppSpare);
  TakeRun(mine, theirs, 88, 1);
  TakeRun(mine, theirs, 125, 2);
  TakeRun(mine, theirs, 89, 4);
  std::array<bool, 2> named{};
  for (int u = 0; u < app::kPairUnits; ++u)
    for (int k = 0; k < 16; ++k) {
      const std::size_t b = std::size_t(93 + 16 * u + k);
      if (mine[b] != theirs[b]) mine[b] = theirs[b], named[std::size_t(u)] = true;
    }
  app::WriteImageBytes(img, 0, mine);
  // Comes after the write, because the text is made from the name in the image, not from the local
  // byte copy.
  for (int u = 0; u < app::kPairUnits; ++u)
    if (named[std::size_t(u)])
      AppFirPairData[std::size_t(slot)].NameText[std::size_t(u)] = GetAppName(img.PairName[std::size_t(u)]);
  if (EditorOpen(slot)) ShowPluginBlock(slot, AppKindFirPair, img.PairInput[0], img.PairInput[1], false);
}

// Sorts the differences into generator and analyser bytes, so that a change to one does not redraw
// the other's window. The image is written before either window is refreshed.
void RefreshAnalyser(std::int16_t slot) {
  using devices::ToolWindow;
  AppImage& img = AppTable[std::size_t(slot)];
  Head mine = HeadOf(img);
  const Head theirs = HeadOf(AppSpare);
  bool generator = TakeRun(mine, theirs, 20, 3);
  for (int band = 0; band < app::kGenEqBands; ++band) {
    bool differs = false;
    // The EQ is stored field by field with 12 places each, so one band's five bytes lie 12 apart:
    // band 3, field 2 is byte 23 + 24 + 3 = 50. A band is taken as a whole when one of its bytes
    // differs.
    for (int field = 0; field < 5; ++field) differs |= mine[std::size_t(23 + 12 * field + band)] != theirs[std::size_t(23 + 12 * field + band)];
    if (!differs) continue;
    for (int field = 0; field < 5; ++field) mine[std::size_t(23 + 12 * field + band)] = theirs[std::size_t(23 + 12 * field + band)];
    generator = true;
  }
  const bool analyser = TakeRun(mine, theirs, 83, 5);
  app::WriteImageBytes(img, 0, mine);
  if (generator && ToolShows(ToolWindow::Generator, slot)) RefreshTool(ToolWindow::Generator, slot);
  // Past this point the analyser bytes changed and its window is showing this slot; otherwise the
  // new values wait in the image.
  if (!analyser || !ToolShows(ToolWindow::Rta, slot)) return;
  if (Calls().RefreshRtaAvgItemSelected) Calls().RefreshRtaAvgItemSelected(img.RtaAverages);
  RefreshTool(ToolWindow::Rta, slot);
}

// The dynamic-EQ block in list order: spare, inputs, band flags, then per parameter group
// unit by unit across the bands.
std::vector<std::uint8_t> DynEqList(const AppImage& a) {
  const Head h = HeadOf(a);
  std::vector<std::uint8_t> list;
  list.reserve(app::kDynEqLength);
  for (int b = 127; b <= 136; ++b) list.push_back(h[std::size_t(b)]);
  // The image keeps the four units of a band side by side, while the list runs through a unit's
  // bands first. The second entry of group 0 is therefore byte 141 (band 1, unit 0), not 138.
  // Stored and read blocks go through this same order, so the two lists can be compared directly.
  for (int g = 0; g < 15; ++g)
    for (int u = 0; u < 4; ++u)
      for (int band = 0; band < 5; ++band) list.push_back(h[std::size_t(137 + 20 * g + 4 * band + u)]);
  return list;
}

}  // namespace

void CollectStoredDynEqBlock(std::int16_t slot) {
  if (slot >= 1 && slot <= 32) DynEqStoredList = DynEqList(AppTable[std::size_t(slot)]);
}

void CollectReadDynEqBlock(std::int16_t /*slot*/) { DynEqReadList = DynEqList(AppSpare); }

// Copies the whole block at once, not item by item. The lists made by the two Collect functions
// are not updated, so they still show the state before the take-over.
void TakeOverDynEqBlock(std::int16_t slot) {
  if (slot >= 1 && slot <= 32)
    app::CopyImageBytes(AppSpare, AppTable[std::size_t(slot)], app::kDynEqOffset, app::kDynEqLength);
}

// Does nothing unless the plug-in head was freshly read, since AppSpare could otherwise hold older
// bytes. The plug-in kind comes from the slot's program record, so a changed kind is seen here
// only after RefreshProgramAndChannels has taken it.
void RefreshPluginWindows(std::int16_t slot) {
  if (slot < 1 || slot > 32 || !HasPluginArea(slot) || !AppHeadFresh) return;
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case AppKindFir: RefreshSingleFir(slot); break;
    case AppKindFirPair: RefreshFirPair(slot); break;
    case AppKindRta60: RefreshAnalyser(slot); break;
    case AppKindDynEq:
      CollectStoredDynEqBlock(slot);
      CollectReadDynEqBlock(slot);
      if (DynEqStoredList != DynEqReadList) {
        TakeOverDynEqBlock(slot);
        if (ToolShows(devices::ToolWindow::DynEq, slot)) RefreshTool(devices::ToolWindow::DynEq, slot);
      }
      break;
    default: break;
  }
}
