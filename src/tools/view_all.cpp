/*
 * Keeps the state behind the window that shows all channels of a slot together: which traces are
 * drawn, which inputs feed an output and which outputs are added to it. Load copies the slot's
 * record into working flags, prepares buttons, layout and trace buffers, and has to run before the
 * click handlers are of use. A click changes flags, recomputes the channel concerned if it is
 * stale, and ends in RefreshViewAll, which calculates the traces, writes the flags back to the
 * record, redraws the plot and updates the sum indicator. Channels 0..3 are inputs and 4..11
 * outputs; feed and sum flags are indexed source * 8 + output row.
 */
#include "tools/view_all.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "devices/device_slots.h"
#include "devices/state.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/state.h"
#include "filters/xover_response.h"
#include "fir/output_fir.h"
#include "fir/xal.h"
#include "link/image/state.h"
#include "platform/gui/gui.h"
#include "tables/grids.h"
#include "tables/name_tables.h"
#include "ui/common/numbers.h"
#include "ui/language/language.h"

namespace tools {

namespace {

constexpr int kButtonWidth = 735;
constexpr int kButtonHeight = 285;
constexpr int kResetWidth = 1455;
constexpr int kRowTop = 990;
constexpr int kRowStep = 390;

bool ValidSlot(std::int16_t slot) { return slot >= 1 && slot < std::int16_t(FirTable.size()); }

// 10^(x / 20) in double precision, kept as a Single.
float Linear(float db) { return float(std::pow(10.0, double(db) / 20.0)); }

}  // namespace

void RefreshStaleChannel(std::int16_t slot, std::int16_t channel) {
  if (!ValidSlot(slot) || channel < 0 || channel > 11) return;
  std::int16_t& stale = FirTable[std::size_t(slot)].ResponseStale[std::size_t(channel)];
  if (stale != 0) {
    // Inputs have 31 bands and outputs 8, and only outputs have a crossover. The parts are
    // calculated before they are summed, and the stale flag is cleared after that, so later calls
    // return without recalculating.
    const int bands = channel < 4 ? 31 : 8;
    for (int band = 0; band < bands; ++band) CalcBandResponse(slot, channel, std::int16_t(band));
    if (channel >= 4) CalcOutputCrossover(slot, channel);
    SumChannelResponse(slot, channel);
  }
  stale = 0;
}

void CalcOutputCrossover(std::int16_t slot, std::int16_t channel) {
  if (!ValidSlot(slot) || channel < 4 || channel > 11) return;
  // Mode 3 combines modes 2 and 0: the FIR is loaded, then both crossover responses are
  // calculated. A mode outside 0..3 calculates nothing.
  switch (ProgramTable[std::size_t(slot)].OutXoverMode(channel - 4)) {
    case 0:
      CalcXoverResponse(slot, channel, 0);
      CalcXoverResponse(slot, channel, 1);
      break;
    case 1: LoadXalCrossover(slot, channel); break;
    case 2: LoadOutputFir(slot, channel); break;
    case 3:
      LoadOutputFir(slot, channel);
      CalcXoverResponse(slot, channel, 0);
      CalcXoverResponse(slot, channel, 1);
      break;
    default: break;
  }
}

// Carries the input's step from point to point onto the previous output and folds the result by at
// most one turn. After an input and output of 170, an input of 200 becomes -160, and a following
// 210 becomes -150. Points must come in rising order, and index 0 restarts the run, so one object
// can serve several curves in turn.
float PhaseRewrap::RewrapPhasePoint(float value, std::int16_t index) {
  if (index == 0) {
    PrevPhaseIn = value;
    PrevPhaseOut = value;
    return value;
  }
  float d = value - PrevPhaseIn + PrevPhaseOut;
  if (d > 180.0f) d -= 360.0f;
  else if (d < -180.0f) d += 360.0f;
  PrevPhaseIn = value;
  PrevPhaseOut = d;
  return d;
}

int FeedButtonLeft(int input) { return 780 * input; }

int SumButtonLeft(int output, int row) {
  // An output's button in its own row is placed apart and the others close the gap: in row 2,
  // outputs 0, 1 and 3 sit at 0, 780 and 1560.
  if (output == row) return 5550;
  return 780 * (output < row ? output : output - 1);
}

ViewAllModel::ViewAllModel(std::int16_t slot, ViewAllTraces traces) : slot_(slot), traces_(traces) {}

bool ViewAllModel::Exists(int c) const {
  if (c >= 0 && c < 4) return c < InputCount;
  if (c >= 4 && c < 12) return c - 4 < OutputCount;
  return false;
}

void ViewAllModel::Load() {
  if (!ValidSlot(slot_)) return;
  const ViewAllSelection& rec = ViewAllTable[std::size_t(slot_)];
  // The flags, buttons and record are laid out for 4 inputs and 8 outputs, so larger counts are
  // cut to that.
  InputCount = std::clamp<std::int16_t>(InputCountOf(slot_), 0, 4);
  OutputCount = std::clamp<std::int16_t>(OutputCountOf(slot_), 0, 8);
  Caption = GetLangText(QStringLiteral("StrViewAlllc"));
  InputLabel = GetLangText(QStringLiteral("StrINPUT"));
  OutputLabel = GetLangText(QStringLiteral("StrOUTPUT"));
  SumNote = GetLangText(QStringLiteral("StrViewAllSumNote"));

  for (int c = 0; c < 12; ++c) {
    // CalcViewAllTraces writes into these buffers without resizing them, so they need their full
    // length before the first refresh.
    traces_.Magnitude[std::size_t(c)].assign(GridPoints, 0.0f);
    traces_.Phase[std::size_t(c)].assign(GridPoints, 0.0f);
  }

  ResetCaption = LanguageIndex == 0 ? QStringLiteral("RESET ALL") : QStringLiteral("重置全部");
  ResetButton = {true, 0, ResetCaption};
  for (int c = 0; c < 12; ++c) ChannelButtons[std::size_t(c)].caption = QStringLiteral("CH-") + ChannelLetters[std::size_t(c)];

  // A stored flag other than 0 counts as set: a 2 from the file could otherwise never be
  // cleared (1 - 2 is still set) nor lit. Channels the device lacks are not drawn.
  const bool anyShown = std::any_of(rec.begin(), rec.begin() + 12, [](std::int16_t w) { return w != 0; });
  // When the record marks no channel at all, the slot's selected channel is shown instead, so the
  // plot does not open empty.
  const std::int16_t selected = SelectedChannel[std::size_t(slot_)];
  for (int c = 0; c < 12; ++c) {
    const bool on = anyShown ? rec[std::size_t(c)] != 0 : c == selected;
    traces_.Shown[std::size_t(c)] = std::int16_t(on && Exists(c) ? 1 : 0);
    ChannelButtons[std::size_t(c)].status = traces_.Shown[std::size_t(c)];
    ChannelButtons[std::size_t(c)].visible = Exists(c);
  }

  // The record holds 12 shown flags, then 32 feed flags from word 12 and 64 sum flags from word
  // 44. Input 2 in row 3 is word 12 + 2 * 8 + 3 = 31; output 5 in row 1 is word 44 + 5 * 8 + 1 =
  // 85.
  for (int k = 0; k < 8; ++k) {
    for (int i = 0; i < 4; ++i) {
      FeedButtons[std::size_t(i)][std::size_t(k)] = {i < InputCount, 0,
                                                      QStringLiteral("+ CH-") + ChannelLetters[std::size_t(i)]};
      FeedFlags[std::size_t(i * 8 + k)] = rec[std::size_t(12 + i * 8 + k)] != 0 ? 1 : 0;
    }
    RowVisible[std::size_t(k)] = k < OutputCount;
    for (int j = 0; j < 8; ++j) {
      SumButtons[std::size_t(j)][std::size_t(k)] = {j < OutputCount && j != k, 0,
                                                     QStringLiteral("+ CH-") + ChannelLetters[std::size_t(4 + j)]};
      SumFlags[std::size_t(j * 8 + k)] = rec[std::size_t(44 + j * 8 + k)] != 0 ? 1 : 0;
    }
  }

  Layout = ViewAllLayout{};
  // Two inputs give 780 + 735 + 240 = 1755 and four give 3315; any other count keeps the width
  // ViewAllLayout starts with.
  if (InputCount == 2) Layout.feedRowWidth = FeedButtonLeft(1) + kButtonWidth + 240;
  else if (InputCount == 4) Layout.feedRowWidth = FeedButtonLeft(3) + kButtonWidth + 240;
  Layout.sumRowLeft = kRowTop + Layout.feedRowWidth;
  // The frame ends 240 below its last row: with 8 outputs that row starts at 990 + 7 * 390 = 3720,
  // so the height is 4245.
  const int lastTop = OutputCount > 0 ? kRowTop + kRowStep * (OutputCount - 1) : 90;
  Layout.frame1Height = lastTop + kButtonHeight + 240;
  Layout.resetLeft = Layout.plotWidth - kResetWidth - 120;
  Layout.resetTop = 90;

  for (int c = 0; c < 12; ++c)
    if (Exists(c)) ShowChannelButton(c);
  // Hidden channels are brought up to date too, since a shown output may take in their curves.
  for (int c = 0; c < 12; ++c)
    if (Exists(c)) RefreshStaleChannel(slot_, std::int16_t(c));
  RefreshViewAll();
}

void ViewAllModel::Resize(int widthTw, int heightTw, int label2Width) {
  const int w = std::max(widthTw, kViewAllMinWidth);
  const int h = std::max(heightTw, kViewAllMinHeight);
  ViewAllLayout& l = Layout;
  // The order matters: the frame hangs from the bottom edge using the height Load worked out, the
  // plot gets what is left above it, and the frame, reset button and label follow the plot width.
  l.plotWidth = w - l.plotLeft - 180;
  l.frame1Top = h - l.frame1Height - 480;
  l.plotHeight = l.frame1Top - l.plotTop - 180;
  l.frame1Width = l.plotWidth;
  l.frame1Left = l.plotLeft;
  l.resetLeft = l.plotWidth - kResetWidth - 120;
  l.label2Left = l.plotLeft + l.plotWidth - label2Width;
  // Under the reset button, above the first output row.
  l.label2Top = l.frame1Top + l.resetTop + kButtonHeight + 120;
}

void ViewAllModel::ShowChannelButton(int c) {
  ChannelButtons[std::size_t(c)].status = traces_.Shown[std::size_t(c)];
  if (c < 4) return;
  // A row's buttons light up only while its output is shown. Switching the output off darkens the
  // buttons but keeps the flags, so the same choices return when it is shown again.
  if (traces_.Shown[std::size_t(c)] == 1) ShowOutputRowStates(c - 4);
  else ShowOutputRowOff(c - 4);
}

void ViewAllModel::ShowOutputRowStates(int k) {
  for (int i = 0; i < 4; ++i) FeedButtons[std::size_t(i)][std::size_t(k)].status = FeedFlags[std::size_t(i * 8 + k)];
  for (int j = 0; j < 8; ++j) SumButtons[std::size_t(j)][std::size_t(k)].status = SumFlags[std::size_t(j * 8 + k)];
}

void ViewAllModel::ShowOutputRowOff(int k) {
  for (int i = 0; i < 4; ++i) FeedButtons[std::size_t(i)][std::size_t(k)].status = 0;
  for (int j = 0; j < 8; ++j) SumButtons[std::size_t(j)][std::size_t(k)].status = 0;
}

void ViewAllModel::ClickChannel(int c) {
  if (!Exists(c)) return;
  std::int16_t& shown = traces_.Shown[std::size_t(c)];
  // This toggle relies on Load having reduced the flag to 0 or 1.
  shown = std::int16_t(1 - shown);
  ShowChannelButton(c);
  RefreshStaleChannel(slot_, std::int16_t(c));
  RefreshViewAll();
}

void ViewAllModel::ClickFeed(int input, int row) {
  if (input < 0 || input >= InputCount || row < 0 || row >= OutputCount) return;
  // The row of a hidden output does not react, so its kept flags cannot change unseen.
  if (traces_.Shown[std::size_t(4 + row)] == 0) return;
  if (FeedFlags[std::size_t(input * 8 + row)] != 0) {
    FeedFlags[std::size_t(input * 8 + row)] = 0;
  } else {
    // At most one input feeds a row: choosing one clears the other three, and clicking the lit one
    // leaves none.
    for (int n = 0; n < 4; ++n) FeedFlags[std::size_t(n * 8 + row)] = std::int16_t(n == input ? 1 : 0);
  }
  ShowOutputRowStates(row);
  RefreshStaleChannel(slot_, std::int16_t(input));
  RefreshViewAll();
}

void ViewAllModel::ClickSum(int output, int row) {
  if (output < 0 || output >= OutputCount || row < 0 || row >= OutputCount || output == row) return;
  if (traces_.Shown[std::size_t(4 + row)] == 0) return;
  std::int16_t& flag = SumFlags[std::size_t(output * 8 + row)];
  // Unlike the feeds, added outputs are independent of each other, so a row can have several.
  flag = std::int16_t(1 - flag);
  SumButtons[std::size_t(output)][std::size_t(row)].status = flag;
  RefreshStaleChannel(slot_, std::int16_t(4 + output));
  RefreshViewAll();
}

void ViewAllModel::ClickReset() {
  if (gui::MsgBox(GetLangText(QStringLiteral("StrAreyuoSure")), ResetCaption, gui::Icon::Question,
                  gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return;
  ViewAllSelection& rec = ViewAllTable[std::size_t(slot_)];
  // The working flags are cleared along with the record, because the refresh below writes them
  // back and would otherwise restore the old choices. No trace is shown afterwards, but a later
  // Load of the cleared record falls back to the selected channel.
  rec.fill(0);
  for (int c = 0; c < 12; ++c) traces_.Shown[std::size_t(c)] = rec[std::size_t(c)];
  for (int w = 0; w < 32; ++w) FeedFlags[std::size_t(w)] = rec[std::size_t(12 + w)];
  for (int w = 0; w < 64; ++w) SumFlags[std::size_t(w)] = rec[std::size_t(44 + w)];
  for (int c = 0; c < 12; ++c)
    if (Exists(c)) ShowChannelButton(c);
  RefreshStaleChannel(slot_, SelectedChannel[std::size_t(slot_)]);
  RefreshViewAll();
}

void ViewAllModel::CalcViewAllTraces() {
  if (!ValidSlot(slot_)) return;
  const int s = slot_;
  auto mag = [s](int c) { return ChannelCurveMagnitude.Read(s, c); };
  auto pha = [s](int c) { return ChannelCurvePhase.Read(s, c); };

  for (int c = 0; c < InputCount; ++c) {
    if (traces_.Shown[std::size_t(c)] == 0) continue;
    const auto m = mag(c), p = pha(c);
    std::copy(m.begin(), m.begin() + GridPoints, traces_.Magnitude[std::size_t(c)].begin());
    std::copy(p.begin(), p.begin() + GridPoints, traces_.Phase[std::size_t(c)].begin());
  }

  // The linear magnitude of every output that is added somewhere, made once a pass.
  std::array<std::vector<float>, 8> added;
  for (int o = 0; o < OutputCount; ++o) {
    if (traces_.Shown[std::size_t(4 + o)] == 0) continue;
    for (int j = 0; j < 8; ++j) {
      // An output added in several rows is converted only once; a filled vector marks it as done.
      if (SumFlags[std::size_t(j * 8 + o)] != 1 || !added[std::size_t(j)].empty()) continue;
      const auto m = mag(4 + j);
      added[std::size_t(j)].resize(GridPoints);
      for (int k = 0; k < GridPoints; ++k) added[std::size_t(j)][std::size_t(k)] = Linear(m[std::size_t(k)]);
    }
  }

  for (int c = 4; c < 4 + OutputCount; ++c) {
    if (traces_.Shown[std::size_t(c)] == 0) continue;
    const int o = c - 4;
    // The feeding inputs, then the added outputs, each in rising order.
    std::vector<std::span<const float>> feedM, feedP, sumA, sumP;
    for (int i = 0; i < 4; ++i)
      if (FeedFlags[std::size_t(i * 8 + o)] == 1) feedM.push_back(mag(i)), feedP.push_back(pha(i));
    // These spans point into the vectors of `added`, which therefore must not be resized from here
    // on.
    for (int j = 0; j < 8; ++j)
      if (SumFlags[std::size_t(j * 8 + o)] == 1) sumA.push_back(added[std::size_t(j)]), sumP.push_back(pha(4 + j));
    const bool marked = !feedM.empty() || !sumA.empty();
    // Curves are read from the channel tables and not from the traces, so an output added to
    // another row brings its own curve without its feeds, and the result does not depend on the
    // channel order.
    const auto mo = mag(c), po = pha(c);
    std::vector<float>& outM = traces_.Magnitude[std::size_t(c)];
    std::vector<float>& outP = traces_.Phase[std::size_t(c)];
    for (std::size_t k = 0; k < std::size_t(GridPoints); ++k) {
      float m = mo[k], p = po[k];
      for (std::size_t n = 0; n < feedM.size(); ++n) {
        // A feed is in series with the output, so the dB values add: -6 and 3 give -3.
        m = m + feedM[n][k];
        p = p + feedP[n][k];
      }
      float a = Linear(m);
      for (std::size_t n = 0; n < sumA.size(); ++n) {
        // Added outputs are summed as linear magnitudes: 0 dB plus 0 dB is 1 + 1 = 2, about 6.02
        // dB.
        a = a + sumA[n][k];
        p = p + sumP[n][k];
      }
      outM[k] = float(20.0 * SafeLog10(double(a)));
      outP[k] = p;
    }
    // Only a phase that had others added to it is wrapped again; an unmarked output keeps its
    // phase as read.
    if (marked)
      for (int k = 0; k < GridPoints; ++k)
        outP[std::size_t(k)] = rewrap_.RewrapPhasePoint(outP[std::size_t(k)], std::int16_t(k));
  }

  // Every refresh saves the flags here, so the record follows each click and the next Load finds
  // the same choices.
  ViewAllSelection& rec = ViewAllTable[std::size_t(slot_)];
  for (int c = 0; c < 12; ++c) rec[std::size_t(c)] = traces_.Shown[std::size_t(c)];
  for (int w = 0; w < 32; ++w) rec[std::size_t(12 + w)] = FeedFlags[std::size_t(w)];
  for (int w = 0; w < 64; ++w) rec[std::size_t(44 + w)] = SumFlags[std::size_t(w)];
}

void ViewAllModel::RefreshViewAll() {
  CalcViewAllTraces();
  // The traces must be ready before the callback draws them; without a callback the drawing is
  // skipped.
  if (RedrawPlot) RedrawPlot(slot_);
  ShowSumIndicator();
}

void ViewAllModel::ShowSumIndicator() {
  bool any = false;
  for (int o = 0; o < 8 && !any; ++o) {
    // Sum flags kept for a hidden output do not count, so the indicator can go out when that
    // output is switched off.
    if (traces_.Shown[std::size_t(4 + o)] != 1) continue;
    for (int j = 0; j < 8; ++j)
      if (SumFlags[std::size_t(j * 8 + o)] == 1) any = true;
  }
  SumIndicatorVisible = any;
}

}  // namespace tools
