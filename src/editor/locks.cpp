/*
 * Turns the rights of a device into what the editor lets the user see and touch. ApplyEditorLocks
 * is the full pass: GUI lock, outputs as a whole, the lock routine of the page shown, then a
 * redraw. The page routines share ItemLocked, which an open admin program overrides, and
 * HideLocked, which chooses between covering and greying. GuiLockActive and ChannelEqLockActive
 * carry the result to other code as -1 or 0. The routines that apply locks return at once when
 * EditorSlot refuses the slot.
 */
#include "editor/locks.h"

#include "blocks/common.h"
#include "blocks/fir_blocks.h"
#include "blocks/view.h"
#include "editor/editor_calls.h"
#include "editor/editor_parts.h"
#include "editor/form_ops.h"
#include "editor/hooks.h"
#include "editor/layout.h"
#include "editor/refresh.h"
#include "editor/state.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"

namespace editor {

namespace {

using namespace ops;

// An unknown count becomes 0, so loops over the outputs do nothing and ApplyEditorLocks leaves the
// output controls untouched.
int OutputCount(std::int16_t slot) { return GetOutputCount(slot).value_or(0); }
int InputCount(std::int16_t slot) { return GetInputCount(slot).value_or(0); }

// A locked block is greyed, and covered when hide is set; a free block loses its cover
// and comes back enabled (and to the front when bringFront).
void LockStep(W block, int bi, int cover, bool locked, bool hide, bool bringFront = true) {
  if (locked) {
    Visible(W::FramePar, cover, hide);
    Form().BringToFront(W::FramePar, cover);
    Enabled(block, bi, false);
    return;
  }
  if (Form().Visible(W::FramePar, cover)) Form().SetVisible(W::FramePar, cover, false);
  // An already enabled block is left alone, so repeated passes do not raise it above frames that
  // lie over it.
  if (!Form().Enabled(block, bi)) {
    Form().SetEnabled(block, bi, true);
    if (bringFront) Form().BringToFront(block, bi);
  }
}

void HidePlot(std::int16_t slot, bool cover) {
  hook::Need(PlotWindow.HidePlot)(slot, cover);
}

bool IsOutputChannel(int ch) { return ch >= 4 && ch <= 11; }

// The EQ lock of a channel: item 7 on an input, item 3 on an output.
bool ChannelEqLocked(std::int16_t slot, int ch) {
  if (ch >= 0 && ch <= 3) return ItemLocked(slot, 7);
  if (IsOutputChannel(ch)) return ItemLocked(slot, 3);
  return false;
}

void InputPage(std::int16_t slot, int ch, bool hide) {
  // The output page covers or greys these four blocks through the same covers, so after a locked
  // output the input page has to free them first. With bringFront false the blocks keep their
  // place in the stacking order.
  for (auto [cover, block, bi] : {std::tuple{22, W::FramePar, 10}, std::tuple{32, W::FrameParPol, 12},
                                  std::tuple{27, W::FrameParGain, 12}, std::tuple{33, W::FramePar, 25}})
    LockStep(block, bi, cover, false, hide, false);

  if (ItemLocked(slot, 7)) {
    Visible(W::FramePar, 35, hide);
    Form().BringToFront(W::FramePar, 35);
    Enabled(W::FramePar, 4, false);
    // A locked EQ forces frame 0 of the pair but leaves InpEqPageOpen as it is, so that unlocking
    // reopens the page stored for this input.
    Visible(W::FramePageInOut, 1, false);
    Visible(W::FramePageInOut, 0, true);
    HidePlot(slot, hide);
    ChannelEqLockActive = -1;
  } else {
    if (Form().Visible(W::FramePar, 35)) Form().SetVisible(W::FramePar, 35, false);
    if (!Form().Enabled(W::FramePar, 4)) {
      Form().SetEnabled(W::FramePar, 4, true);
      Form().BringToFront(W::FramePar, 4);
    }
    const int view = FirTable[std::size_t(slot)].InpEqPageOpen[std::size_t(ch)];
    Visible(W::FramePageInOut, 1, view == 1);
    Visible(W::FramePageInOut, 0, view == 0);
    HidePlot(slot, false);
    ChannelEqLockActive = 0;
  }

  const int type = DeviceTable[std::size_t(slot)].ModelType;
  if (type < 5 || type > 14) {
    Visible(W::FramePar, 34, false);
    return;
  }
  const AppImage& app = AppTable[std::size_t(slot)];
  const int selected = SelectedChannel[std::size_t(slot)];
  bool serves = false;
  // serves becomes true when the plug-in takes its signal from the selected channel. Kind 0 has
  // one input, kinds 1 and 3 have two: with kind 1 and PairInput holding 0 and 2, the frame shows
  // on channels 0 and 2 but not on 1.
  switch (blocks::Prg(slot)[1742]) {
    case 0:
      blocks::ShowAppBlock(slot);
      serves = AppFirTable[std::size_t(slot)].Input == selected;
      break;
    case 1:
      blocks::ShowAppBlock(slot);
      serves = app.PairInput[0] == selected || app.PairInput[1] == selected;
      break;
    case 3:
      blocks::ShowAppDynEqBlock(slot);
      serves = app.DeqInput[0] == selected || app.DeqInput[1] == selected;
      break;
    default:
      Visible(W::FramePar, 34, false);
      return;
  }
  if (ItemLocked(slot, 10)) {
    Visible(W::FramePar, 34, serves && !hide);
    Enabled(W::FramePar, 34, false);
  } else {
    Visible(W::FramePar, 34, serves);
    Enabled(W::FramePar, 34, true);
  }
}

void OutputPage(std::int16_t slot, bool hide) {
  LockStep(W::FramePar, 15, 30, ItemLocked(slot, 0), hide);
  LockStep(W::FramePar, 14, 28, ItemLocked(slot, 1), hide);
  LockStep(W::FramePar, 16, 31, ItemLocked(slot, 2), hide);
  // Item 3 binds these five blocks as one group under the single cover 29, so they are switched
  // together here; LockStep handles one block per cover.
  const int filterBlocks[] = {6, 9, 17, 18, 19};
  if (ItemLocked(slot, 3)) {
    Visible(W::FramePar, 29, hide);
    HidePlot(slot, hide);
    ChannelEqLockActive = -1;
    Form().BringToFront(W::FramePar, 29);
    for (int b : filterBlocks) Enabled(W::FramePar, b, false);
    Visible(W::FramePar, 33, hide);
    Form().BringToFront(W::FramePar, 33);
    Enabled(W::FramePar, 25, true);
  } else {
    Visible(W::FramePar, 29, false);
    for (int b : filterBlocks) Enabled(W::FramePar, b, true);
    Visible(W::FramePar, 33, false);
    Enabled(W::FramePar, 25, true);
    HidePlot(slot, false);
    ChannelEqLockActive = 0;
  }
  LockStep(W::FramePar, 10, 22, ItemLocked(slot, 4), hide);
  LockStep(W::FrameParPol, 12, 32, ItemLocked(slot, 5), hide);
  LockStep(W::FrameParGain, 12, 27, ItemLocked(slot, 5), hide);
}

void ShowAllOutputBlocks(std::int16_t slot, bool visible) {
  for (int o = 0; o < OutputCount(slot); ++o) Form().ShowBlock(o, kAllBlocks, visible);
}

// Despite the name, true makes these labels and lines visible; the pass that hides the outputs
// calls it with false.
void CoverOutputs(bool shown) {
  for (int n : {3, 4}) {
    Visible(W::Label17, n, shown);
    Visible(W::Line17, n, shown);
  }
}

}  // namespace

bool ItemLocked(std::int16_t slot, int item) {
  return IsAdminProgramOpen(slot) != 1 && IsFunctionLocked(slot, std::int16_t(item)) != 0;
}

// The admin login is not considered here. Callers use the result only where ItemLocked holds, so
// an open admin program still sees no covers.
bool HideLocked(std::int16_t slot) { return IsFunctionLocked(slot, 11) == 1; }

void ApplyChannelPageLocks(std::int16_t slot, std::int16_t channel) {
  if (!EditorSlot(slot) || channel < 0 || channel > 11) return;
  const bool hide = HideLocked(slot);
  if (channel <= 3)
    InputPage(slot, channel, hide);
  else
    OutputPage(slot, hide);
}

void ShowOutputTabs(std::int16_t slot, std::int16_t showOutputs) {
  if (!EditorSlot(slot)) return;
  const bool show = showOutputs == -1;
  const int outputs = OutputCount(slot);
  const int g = LayoutGroup(DeviceTable[std::size_t(slot)].ModelType);
  if (g >= 0) {
    static constexpr int kLastShown[] = {7, 7, 9, 9, 11};
    static constexpr int kLastHidden[] = {1, 3, 1, 2, 3};
    // p is the last tab button the strip must reach: the last output when shown, the last input
    // when hidden. A 2x6 device (group 2) gives 9 or 1, because outputs start at index 4 and 4 + 6
    // - 1 = 9.
    const int p = show ? kLastShown[g] : kLastHidden[g];
    const double extra = (g == 4 && show) ? 0 : 30;
    const double gap = g == 4 ? 120 : 240;
    Width(W::FramePar, 7, L(W::UCBtnPage, p) + Wd(W::UCBtnPage, p) + extra);
    // The strip is anchored at its right end, so its left edge depends on the width just set; in
    // the opposite order it would be placed by the old width.
    Left(W::FramePar, 7, L(W::ImageBtn, 6) - Wd(W::FramePar, 7) - gap);
    Visible(W::LblNameTab, 3, show);
  }
  if (show) {
    // The width is the wanted right edge minus the left edge. Here the filler stops 60 short of
    // gain frame 4, the first output's; in the other branch it runs to the page edge and lies over
    // the output gains.
    Width(W::FrameParEmpty, 0, L(W::FrameParGain, 4) - 60 - L(W::FrameParEmpty, 0));
  } else {
    Width(W::FrameParEmpty, 0, Wd(W::FramePage, 1) - L(W::FrameParEmpty, 0));
    Form().BringToFront(W::FrameParEmpty, 0);
  }
  // Buttons past the device's output count stay hidden even when outputs are shown: with 4
  // outputs, only 4..7 appear.
  for (int i = 0; i < 8; ++i) Visible(W::UCBtnLink, 4 + i, i < outputs && show);
  Visible(W::LabelOutLink, 0, show);
}

void ApplyEditorLocks(std::int16_t slot) {
  if (!EditorSlot(slot)) return;
  const DeviceHeader& header = HeaderTable[std::size_t(slot)];
  const FirRecord& fir = FirTable[std::size_t(slot)];
  const bool adminOpen = IsAdminProgramOpen(slot) == 1;

  // 1. GUI lock. The link buttons, the latency link cells and the plug-in icon write the
  // device too, so they follow it.
  const bool guiLocked = header[55] == 1 && fir.AdminMode == 0;
  for (int p = 0; p < 3; ++p) Enabled(W::FramePage, p, !guiLocked);
  for (int n : {0, 1, 2, 3, 7, 8, 12, 13, 14, 16, 17, 18}) Enabled(W::ImageBtn, n, !guiLocked);
  for (int n = 0; n < 12; ++n) Enabled(W::UCBtnLink, n, !guiLocked);
  Enabled(W::UCLatencyShow, 0, !guiLocked);
  Enabled(W::ImageDspApp, 0, !guiLocked);
  Colour(W::LblBtn, 4, guiLocked ? 33023 : 12632256);
  GuiLockActive = guiLocked ? -1 : 0;

  // 2. Outputs (a model type without outputs leaves them as they are).
  const bool hideAll = !adminOpen && IsFunctionLocked(slot, 15) == 1;
  // This step must come before the page locks. It switches all output blocks together and resets
  // the filler's width, after which the routing or levels routine hides or covers what single
  // items lock. In the opposite order those locked blocks would reappear.
  if (OutputCount(slot) > 0) {
    ShowAllOutputBlocks(slot, !hideAll);
    CoverOutputs(!hideAll);
    if (hideAll) {
      Visible(W::FrameRoutCover, 0, true);
      Form().BringToFront(W::FrameRoutCover, 0);
    } else {
      Visible(W::FrameRoutCover, 0, false);
    }
    ShowOutputTabs(slot, hideAll ? 0 : -1);
    Enabled(W::ImageBtn, 4, !adminOpen);
  }

  // 3. Page locks. The EQ lock flag follows the selected channel on every page, so that a
  // floating plot obeys it after a login or device switch on the routing or levels page.
  const int page = SelectedPage[std::size_t(slot)];
  if (page >= 0 && page <= 11)
    ApplyChannelPageLocks(slot, std::int16_t(page));
  else if (page == 13)
    ApplyLevelsPageLocks(slot);
  else if (page == 12)
    ApplyRoutingPageLocks(slot);
  ChannelEqLockActive = ChannelEqLocked(slot, SelectedChannel[std::size_t(slot)]) ? -1 : 0;

  // 4. Hidden outputs: away from an output, levels or routing page.
  if (hideAll && page > 3) {
    if (EditorWindow.SetPageTab)
      EditorWindow.SetPageTab(slot, 12);
    else
      blocks::View().SetPageTab(slot, 12);
  }

  // 5. Redraw.
  const int shown = SelectedPage[std::size_t(slot)];
  // The page was read again because the step before may have moved the editor to page 12.
  if (shown >= 0 && shown <= 3) {
    hook::Need(PlotWindow.RefreshTrakes)(slot, std::int16_t(shown));
    RefreshChannelResponse(slot, std::int16_t(shown));
  } else if (shown >= 4 && shown <= 11) {
    RefreshChannelResponse(slot, std::int16_t(shown));
    ShowOutPresetControls(slot);
  }
}

void ApplyLevelsPageLocks(std::int16_t slot) {
  if (!EditorSlot(slot)) return;
  // Item 15 is decided first: the outputs are shown to an open admin program and hidden from
  // anyone else, and the gain lock of item 5 is not consulted.
  if (IsFunctionLocked(slot, 15) == 1) {
    ShowOutputTabs(slot, IsAdminProgramOpen(slot) == 1 ? -1 : 0);
    return;
  }
  const bool locked = ItemLocked(slot, 5);
  // Locked gains are greyed in either case; with item 11 set the filler is also stretched over
  // them. The other branch shrinks it again, so that no earlier cover remains.
  if (locked && HideLocked(slot)) {
    Width(W::FrameParEmpty, 0, Wd(W::FramePage, 1) - L(W::FrameParEmpty, 0));
    Form().BringToFront(W::FrameParEmpty, 0);
  } else {
    Width(W::FrameParEmpty, 0, L(W::FrameParGain, 4) - 60 - L(W::FrameParEmpty, 0));
  }
  for (int c = 4; c <= 11; ++c) Enabled(W::FrameParGain, c, !locked);
}

void ApplyRoutingPageLocks(std::int16_t slot) {
  if (!EditorSlot(slot)) return;
  const bool hide = HideLocked(slot);
  const int outputs = OutputCount(slot);
  // The item is tested without the admin override on purpose of the branch itself: an open admin
  // program enters it too and gets every output block shown.
  if (IsFunctionLocked(slot, 15) == 1) {
    const bool admin = IsAdminProgramOpen(slot) == 1;
    ShowOutputTabs(slot, admin ? -1 : 0);
    ShowAllOutputBlocks(slot, admin);
  } else {
    // The row number is the lock item, and -1 pads a row with a single block. Item 3 locked and
    // hidden on a device with 4 outputs makes 4 x 2 = 8 calls, which hide both filter blocks of
    // each output.
    static constexpr int kBlocksOfItem[6][2] = {{kBlockLim, -1},     {kBlockCmp, -1},
                                                {kBlockHLim, -1},    {kBlockHpLp, kBlockPeq},
                                                {kBlockDelay, -1},   {kBlockPolarity, kBlockGain}};
    for (int item = 0; item <= 5; ++item) {
      const bool visible = !ItemLocked(slot, item) || !hide;
      for (int o = 0; o < outputs; ++o)
        for (int b : kBlocksOfItem[item])
          if (b >= 0) Form().ShowBlock(o, b, visible);
    }
    if (ItemLocked(slot, 6)) {
      Visible(W::FrameRoutCover, 0, hide);
      Form().BringToFront(W::FrameRoutCover, 0);
      Enabled(W::FrameRout, 0, false);
      Enabled(W::FrameRout, 1, false);
    } else {
      Visible(W::FrameRoutCover, 0, false);
      Enabled(W::FrameRout, 0, true);
      Enabled(W::FrameRout, 1, true);
    }
  }
  const bool eqVisible = !ItemLocked(slot, 7) || !hide;
  for (int i = 0; i < InputCount(slot); ++i) Form().ShowHideEq(i, eqVisible);

  const int type = DeviceTable[std::size_t(slot)].ModelType;
  if (type >= 5 && type <= 14) {
    const int kind = blocks::Prg(slot)[1742];
    if (kind == 0 || kind == 1)
      blocks::ShowAppBlock(slot);
    else if (kind == 3)
      blocks::ShowAppDynEqBlock(slot);
  }
}

}  // namespace editor
