/*
 * Redraws the shared parts of the editor for one slot from its program record. The record is
 * corrected first, then levels and routing are loaded through the routines that also serve single
 * channels, followed by tool windows, link buttons and the view's own refresh calls. The device's
 * input and output counts limit these loops. Tool windows that no longer match the record's
 * AppKind are closed at the end.
 */
#include "blocks/refresh.h"

#include "blocks/common.h"
#include "blocks/levels.h"
#include "blocks/routing.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "link/plugin/app_image.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "tables/name_tables.h"
#include "ui/language/state.h"

namespace blocks {

namespace {

// The link buttons of one side and its link-gain button; a side without links falls
// back to absolute link gain.
void RefreshLinks(std::int16_t slot, int count, int first, std::uint8_t mask, std::uint8_t& gainMode,
                  int gainButton) {
  EditorView& v = View();
  FirRecord& f = Fir(slot);
  for (int n = 0; n < count; ++n) {
    // Bit n stands for channel first + n, so bit 0 of the output mask is channel 4.
    const int b = BitOf(mask, n);
    f.LinkFlags[std::size_t(first + n)] = std::int16_t(b);
    v.SetStatus(Ctl::UCBtnLink, first + n, b, ChannelLetters[std::size_t(first + n)]);
  }
  if (mask != 0) {
    v.SetEnabled(Ctl::UCBtnLinkGain, gainButton, true);
    v.SetStatus(Ctl::UCBtnLinkGain, gainButton, gainMode, Entry(OnOffTexts, gainMode));
  } else {
    // gainMode refers to the record's byte, so this changes the image as well as the button.
    gainMode = 0;
    v.SetStatus(Ctl::UCBtnLinkGain, gainButton, 0, Entry(OnOffTexts, 0));
    v.SetEnabled(Ctl::UCBtnLinkGain, gainButton, false);
  }
}

}  // namespace

void RefreshEditDevice(std::int16_t slot) {
  if (!IsSlot(slot)) return;
  // A missing count becomes 0, which skips the loops for that side.
  const int inputs = std::clamp<int>(GetInputCount(slot).value_or(0), 0, 4);
  const int outputs = std::clamp<int>(GetOutputCount(slot).value_or(0), 0, 8);
  ProgramRecord& p = Prg(slot);
  EditorView& v = View();

  // The release index may not exceed 34; the bypass bit stays.
  for (int o = 0; o < 8; ++o) {
    // Covers all eight outputs, whatever count the device reports.
    std::uint8_t& lim = p.OutLimRelease(o);
    if ((lim & 0x7F) > 34) lim = std::uint8_t(34 + (lim & 0x80));
  }
  for (int ch = 0; ch < inputs; ++ch) {
    LoadGain(slot, std::int16_t(ch));
    ShowGroupGain(slot, std::int16_t(ch));
    LoadMute(slot, std::int16_t(ch));
  }
  for (int o = 0; o < outputs; ++o) {
    LoadGain(slot, std::int16_t(o + 4));
    LoadMute(slot, std::int16_t(o + 4));
  }
  SuppressRoutingDraw = -1;
  // The cell number has a fixed stride of 4 even with fewer inputs: output 2, input 1 is cell 9.
  // The output matrix below uses a stride of 8.
  for (int o = 0; o < outputs; ++o)
    for (int i = 0; i < inputs; ++i) LoadRoutOut(slot, std::int16_t(o * 4 + i));
  SuppressRoutingDraw = 0;
  DrawRoutInOut(slot);
  SuppressRoutingDraw = -1;
  for (int d = 0; d < outputs; ++d)
    for (int s = 0; s < outputs; ++s) LoadRoutOutOut(slot, std::int16_t(d * 8 + s));
  SuppressRoutingDraw = 0;
  DrawRoutOutOut(slot);

  if (GeneratorShows(slot) && ToolWindows.RefreshFrmNoiseGen) ToolWindows.RefreshFrmNoiseGen(slot);
  if (RtaShows(slot) && ToolWindows.RefreshFrmRTA) ToolWindows.RefreshFrmRTA(slot);
  if (DynEqShows(slot) && ToolWindows.InitFormDynEQ) ToolWindows.InitFormDynEQ(slot);

  const std::uint8_t kind = p.AppKind();
  v.SetVisible(Ctl::ImageBtn, 8, kind == AppKindRta60);
  v.SetVisible(Ctl::LblBtn, 8, kind == AppKindRta60);

  RefreshLinks(slot, inputs, 0, p.InpLinkMask(), p.InpLinkGainMode(), 0);
  RefreshLinks(slot, outputs, 4, p.OutLinkMask(), p.OutLinkGainMode(), 1);

  v.RefreshChannelNames(slot);
  v.ApplyLatencyLink(slot);
  v.ApplyEditorLocks(slot);

  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  // Models 5..9 show the button and its label, 10..14 hide them; for other models both stay as
  // they are.
  if (model >= 5 && model <= 14) {
    const bool zov = model <= 9;
    v.SetVisible(Ctl::UCButtonAEQ, 0, zov);
    v.SetVisible(Ctl::Label10, 22, zov);
  }

  // AppKind may have changed with the new image, so a window still on this slot is closed if its
  // kind is gone.
  if (DynEqShows(slot) && kind != AppKindDynEq && ToolWindows.CloseDynEqWindow) ToolWindows.CloseDynEqWindow(slot);
  if (RtaShows(slot) && kind != AppKindRta60 && ToolWindows.CloseRtaWindow) ToolWindows.CloseRtaWindow(slot);
}

}  // namespace blocks
