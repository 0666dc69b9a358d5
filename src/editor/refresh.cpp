/*
 * Refills the channel page from the stored records of the slot on screen. RefreshChannelControls
 * sets the plot, delay unit and link buttons, runs one branch for an input (0..3) or an output
 * (4..11), and ends with the compare buttons, the locks and the latency row. Both sides reuse many
 * controls, so each branch also resets ranges, captions and frames left by the other. Loading can
 * also write: an excessive limiter index and a gain mode without links are corrected in the
 * program record.
 */
#include "editor/refresh.h"

#include "blocks/common.h"
#include "blocks/dynamics.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "blocks/fir_blocks.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "blocks/xover.h"
#include "devices/device_slots.h"
#include "devices/state.h"
#include "editor/editor_parts.h"
#include "editor/eq_panel.h"
#include "editor/form_ops.h"
#include "editor/hooks.h"
#include "editor/latency.h"
#include "editor/locks.h"
#include "filters/band_response.h"
#include "link/image/access.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "tables/name_tables.h"
#include "tables/value_tables.h"
#include "ui/common/hook.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace editor {

namespace {

using namespace ops;

// The links of one side: the buttons whose flag changed, then the link-gain button.
void RefreshLinks(std::int16_t slot, int first, int count, int maskByte, int modeByte, int gainButton) {
  ProgramRecord& p = blocks::Prg(slot);
  FirRecord& fir = FirTable[std::size_t(slot)];
  // Bit k of the mask belongs to channel first + k: with first 4, a mask of 5 links channels 4 and
  // 6. LinkFlags holds the state last given to the buttons, and only a difference redraws one.
  const std::uint8_t mask = p[maskByte];
  for (int k = 0; k < count; ++k) {
    const int ch = first + k;
    const std::int16_t b = std::int16_t(blocks::BitOf(mask, k));
    if (b != fir.LinkFlags[std::size_t(ch)]) {
      fir.LinkFlags[std::size_t(ch)] = b;
      Form().SetButtonStatus(W::UCBtnLink, ch, b, ChannelLetters[std::size_t(ch)]);
    }
  }
  const int mode = p[modeByte];
  if (mask != 0 && !Form().ButtonEnabled(W::UCBtnLinkGain, gainButton)) {
    // A mode byte above 1 shows as the relative mode; the byte is left as it is.
    const int shown = mode != 0 ? 1 : 0;
    Form().SetButtonEnabled(W::UCBtnLinkGain, gainButton, true);
    Form().SetButtonStatus(W::UCBtnLinkGain, gainButton, shown, blocks::Entry(OnOffTexts, shown));
  } else if (mask == 0 && mode != 0) {
    // No channel of this side is linked, so the mode is cleared in the record itself and not just
    // on the button.
    p[modeByte] = 0;
    Form().SetButtonStatus(W::UCBtnLinkGain, gainButton, 0, blocks::Entry(OnOffTexts, 0));
    Form().SetButtonEnabled(W::UCBtnLinkGain, gainButton, false);
  }
}

void MeterLegend(const char* third) {
  Caption(W::Label1, 0, QStringLiteral("BG"));
  Caption(W::Label1, 1, QStringLiteral("BC"));
  Caption(W::Label1, 2, QString::fromLatin1(third));
}

void MeterCaption(const QString& caption, double left, double lineX1) {
  // The caption marks which side is laid out: if it already matches, label and line are in place
  // and nothing moves. Only X1 of the line changes, so its other ends are read back first.
  if (Form().Caption(W::Label5, 81) == caption) return;
  Form().SetCaption(W::Label5, 81, caption);
  Left(W::Label5, 81, left);
  LineEnds e = Form().Line(W::Line3, 62);
  e.X1 = lineX1;
  Form().SetLine(W::Line3, 62, e);
}

void PluginFrame(std::int16_t slot, int ch) {
  const int type = DeviceTable[std::size_t(slot)].ModelType;
  if (type < 5 || type > 14) {
    Visible(W::FramePar, 34, false);
    return;
  }
  const AppImage& app = AppTable[std::size_t(slot)];
  bool fed = false;
  const int kind = blocks::Prg(slot)[1742];
  switch (kind) {
    case 0:
      blocks::ShowAppBlock(slot);
      fed = AppFirTable[std::size_t(slot)].Input == ch;
      break;
    case 1:
      blocks::ShowAppBlock(slot);
      fed = app.PairInput[1] == ch || app.PairInput[0] == ch;
      break;
    case 3:
      blocks::ShowAppDynEqBlock(slot);
      fed = app.DeqInput[1] == ch || app.DeqInput[0] == ch;
      break;
    default:
      Visible(W::FramePar, 34, false);
      return;
  }
  const bool locked = ItemLocked(slot, 10);
  if (!locked) {
    Visible(W::FramePar, 34, fed);
    Enabled(W::FramePar, 34, true);
  } else {
    Visible(W::FramePar, 34, fed && !HideLocked(slot));
    Enabled(W::FramePar, 34, false);
  }
  // The index passed is the position in DeqInput that this channel feeds, so the bypass loaded is
  // the one of its own half.
  if (kind == 3) {
    if (app.DeqInput[0] == ch)
      blocks::LoadAppDynEqByp(slot, 0);
    else if (app.DeqInput[1] == ch)
      blocks::LoadAppDynEqByp(slot, 1);
  }
}

void Bands(std::int16_t slot, std::int16_t ch, int count, void (*load)(std::int16_t, std::int16_t, std::int16_t)) {
  // A reference to the channel's flag, cleared only after the last band. Clearing it inside the
  // loop would recompute band 0 and leave the later bands with old responses. When it is 0 the
  // controls are still loaded and just the calculation is skipped.
  std::int16_t& stale = FirTable[std::size_t(slot)].ResponseStale[std::size_t(ch)];
  for (int band = 0; band < count; ++band) {
    load(slot, ch, std::int16_t(band));
    if (stale != 0) CalcBandResponse(slot, ch, std::int16_t(band));
  }
  stale = 0;
}

void InputBranch(std::int16_t slot, std::int16_t ch) {
  const ProgramRecord& p = blocks::Prg(slot);
  MeterCaption(QStringLiteral("Clip/Over"), 60, 810);
  Visible(W::FramePar, 37, false);
  PluginFrame(slot, ch);
  Form().BringToFront(W::FramePar, 34);
  MeterLegend("AC");
  blocks::LoadNoiseGate(slot, ch);
  blocks::LoadGain(slot, 12);
  blocks::ShowGroupGain(slot, ch);
  blocks::LoadMute(slot, 12);
  blocks::LoadPolarity(slot, ch);
  blocks::LoadLoudnessFilter(slot, ch);
  blocks::ShowCmpAutoMode(slot, 0, ch);
  blocks::ShowCmp(slot, ch);
  // Outputs use the same control with an upper limit of 150, so the range has to be set on each
  // load. The value is stored as two bytes, high byte first: 1 and 44 give 1 * 256 + 44 = 300, the
  // upper limit.
  Form().SetRange(W::UCUpDownDlyA, 0, 0, 300, p[56 + ch] * 256 + p[60 + ch]);
  blocks::LoadDly(slot, ch);
  blocks::RefreshPlotCursors(slot, ch);
  // A mode byte above 3 names no mode: the combos show an empty caption.
  const QString mode = blocks::Entry(EqInputModeTexts, p[81 + ch]);
  Caption(W::UCComboEqMode, 0, mode);
  Caption(W::UCComboEqMode, 1, mode);
  ArrangeEqPanel(slot, ch);
  const int type = DeviceTable[std::size_t(slot)].ModelType;
  Bands(slot, ch, type >= 0 && type <= 4 ? 27 : 31, &blocks::LoadInpPeq);
  blocks::LoadInpEqByp(slot, ch, 0);
  // Odd mode bytes, 1 and 3 among the named modes 0..3, have a second bypass to load.
  if (p[81 + ch] & 1) blocks::LoadInpEqByp(slot, ch, 1);
  blocks::RefreshPlotCursors(slot, ch);
}

void OutputBranch(std::int16_t slot, std::int16_t ch) {
  ProgramRecord& p = blocks::Prg(slot);
  const int o = ch - 4;
  MeterCaption(QStringLiteral("Over"), 150, 570);
  // Frame 37 is for outputs and frame 34 for inputs, so each branch hides the frame of the other
  // side.
  Visible(W::FramePar, 37, true);
  Form().BringToFront(W::FramePar, 37);
  Visible(W::FramePar, 34, false);
  ShowOutPresetControls(slot);
  MeterLegend("AP");
  blocks::LoadGain(slot, 12);
  blocks::ShowGroupGain(slot, ch);
  blocks::LoadMute(slot, 12);
  blocks::LoadPolarity(slot, ch);
  blocks::ShowCmp(slot, ch);
  // The low seven bits are an index of at most 34, and bit 7 is a separate flag that must survive
  // the clamp. 168 is 128 + 40, so it becomes 128 + 34 = 162. The record is corrected before
  // LoadLim runs.
  std::uint8_t& lim = p[1654 + o];
  if ((lim & 0x7F) > 34) lim = std::uint8_t((lim & 0x80) | 34);
  blocks::LoadLim(slot, ch);
  blocks::LoadHLim(slot, ch);
  Form().SetRange(W::UCUpDownDlyA, 0, 0, 150, p[929 + o] * 256 + p[937 + o]);
  blocks::LoadDly(slot, ch);
  blocks::RefreshPlotCursors(slot, ch);
  Bands(slot, ch, 8, &blocks::LoadOutPeq);
  blocks::LoadOutEqByp(slot, ch);
  blocks::RefreshPlotCursors(slot, ch);
  blocks::ApplyXoverMode(slot, ch, p[954 + o]);
  RefreshOutPresetLabel(slot, ch);
}

}  // namespace

void RefreshChannelControls(std::int16_t slot) {
  if (!EditorSlot(slot)) return;
  const std::int16_t ch = SelectedChannel[std::size_t(slot)];
  if (ch < 0 || ch > 11) return;
  const FirRecord& fir = FirTable[std::size_t(slot)];

  hook::Need(PlotWindow.PrintExtIR)(slot, ch);
  hook::Need(PlotWindow.RefreshTrakes)(slot, ch);
  Form().SetButtonStatus(W::UCBtnDelayUnit, 0, fir.DelayUnitMetres == 0 ? 1 : 0, QStringLiteral("ms"));
  Form().SetButtonStatus(W::UCBtnDelayUnit, 1, fir.DelayUnitMetres == 1 ? 1 : 0, QStringLiteral("m"));
  // Inputs take their mask from byte 1786 and their mode from 1788, outputs from 1787 and 1789. An
  // unknown channel count becomes 0, which skips the channel buttons but still updates the
  // link-gain button.
  RefreshLinks(slot, 0, GetInputCount(slot).value_or(0), 1786, 1788, 0);
  RefreshLinks(slot, 4, GetOutputCount(slot).value_or(0), 1787, 1789, 1);

  if (ch <= 3)
    InputBranch(slot, ch);
  else
    OutputBranch(slot, ch);

  // Buttons 0 and 1 serve the inputs, 2 and 3 the outputs, while the flags lie in pairs per
  // channel. Channel 5 reads Active[10] for A on button 2 and Active[11] for B on button 3.
  const int a = ch <= 3 ? 0 : 2;
  const blocks::EqCompareRecord& eq = EqCompareTable[std::size_t(slot)];
  Form().SetButtonStatus(W::UCBtnLoadEq, a, eq.Active[std::size_t(ch * 2)] != 0 ? 1 : 0, QStringLiteral("A"));
  Form().SetButtonStatus(W::UCBtnLoadEq, a + 1, eq.Active[std::size_t(ch * 2 + 1)] != 0 ? 1 : 0,
                         QStringLiteral("B"));
  // The locks come after the branch, which shows and enables controls as it loads them; applied
  // earlier, they could be undone.
  ApplyChannelPageLocks(slot, ch);
  ApplyLatencyLink(slot);
}

void ShowOutPresetControls(std::int16_t slot) {
  if (!EditorSlot(slot)) return;
  const std::int16_t ch = SelectedChannel[std::size_t(slot)];
  if (ch >= 4 && ch <= 11) {
    // A preset lock removes the controls inside frame 37 but leaves the frame itself in place; the
    // frame disappears only when no output is selected.
    if (IsPresetLocked(slot)) {
      Visible(W::Label10, 23, false);
      Visible(W::Label10, 24, false);
      Visible(W::ImageBtnPreset, 0, false);
      Visible(W::ImageBtnPreset, 1, false);
      Visible(W::LabelNameOutChn, 0, false);
      Visible(W::Label9, 0, false);
    } else {
      Visible(W::Label10, 23, true);
      Visible(W::Label10, 24, true);
      Visible(W::ImageBtnPreset, 0, true);
      Visible(W::ImageBtnPreset, 1, true);
      Visible(W::LabelNameOutChn, 0, true);
      RefreshOutPresetLabel(slot, ch);
    }
    Visible(W::FramePar, 37, true);
  } else {
    Visible(W::FramePar, 37, false);
  }
}

void RefreshChannelNames(std::int16_t slot) {
  if (!IsDeviceSlot(slot)) return;
  FirRecord& fir = FirTable[std::size_t(slot)];
  // The name cache is filled for any device slot, but controls are touched only for the slot on
  // screen. All 4 inputs and 8 outputs are processed, whatever the model has.
  const bool shown = EditorSlot(slot);
  for (int in = 0; in < 4; ++in) {
    const QString name = GetChannelName(slot, std::int16_t(in));
    fir.ChannelNameTexts[std::size_t(in)] = name;
    if (!shown) continue;
    Form().SetBlockCaption(W::UCBlockInp, in, name, TraceColours[std::size_t(in)]);
    Caption(W::LabelRoutIn, in, name);
  }
  const QString out = GetLangText(QStringLiteral("StrOUT"));
  for (int o = 0; o < 8; ++o) {
    const QString name = GetChannelName(slot, std::int16_t(o + 4));
    fir.ChannelNameTexts[std::size_t(o + 4)] = name;
    if (!shown) continue;
    Form().SetBlockCaption(W::UCBlockOut, o, name, TraceColours[std::size_t(o + 4)]);
    // LabelRoutIn lists inputs and outputs in one row, so outputs start at 4. LabelOutOut holds
    // names in 0..7 and numbered texts in 8..15: output index 2 fills LabelRoutIn 6, LabelOutOut
    // 2, and LabelOutOut 10 with the number 3.
    Caption(W::LabelRoutIn, o + 4, name);
    Caption(W::LabelOutOut, o, name);
    Caption(W::LabelOutOut, o + 8, out + QString::number(o + 1));
  }
}

}  // namespace editor
