/*
 * Turns the routing bytes of a slot's program image into cells, picture lines and device commands,
 * and warns about output sums that mix IIR-filtered sources. The Load routines show a cell the
 * image already holds, redraw its picture and send the byte; the AutoUpdate routines copy a
 * differing cell from ReadBackProgram and send nothing. In each cell byte bit 7 means on and the
 * low seven bits are the level. For the phase check MarksOf builds a bit mask of affected outputs,
 * and Check puts it on the labels and derives the answer for one output.
 */
#include "blocks/routing.h"

#include "blocks/common.h"
#include "blocks/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "platform/gui/gui.h"
#include "tables/value_tables.h"
#include "ui/language/language.h"

namespace blocks {

namespace {

// An unknown count becomes 0, so loops over it do nothing. The upper limits match the row lengths
// of InputLineY (4) and OutputLineY (8), which these counts index.
int Inputs(std::int16_t slot) { return std::clamp<int>(GetInputCount(slot).value_or(0), 0, 4); }
int Outputs(std::int16_t slot) { return std::clamp<int>(GetOutputCount(slot).value_or(0), 0, 8); }

// Cell bytes: input routing (in -> out), output mix (src -> dst).
std::uint8_t& RouteCell(ProgramRecord& p, int in, int out) { return p.InpRouting(out, in); }
// The record's accessors take the destination first, while callers here pass the source first; the
// swap happens only in these two helpers.
std::uint8_t& MixCell(ProgramRecord& p, int src, int dst) { return p.OutMix(dst, src); }

constexpr std::int32_t kRed = 0x0000FF;

// The output's crossover runs an IIR filter side (modes 0 and 3 with a slope set).
bool RunsIirFilter(const ProgramRecord& p, int o) {
  // A slope on either side is enough. Mode 3 keeps its slopes in the Mixed fields, so the mode-0
  // slopes must not be read for it.
  switch (p.OutXoverMode(o)) {
    case 0: return p.OutHpSlope(o) != 0 || p.OutLpSlope(o) != 0;
    case 3: return p.OutHpSlopeMixed(o) != 0 || p.OutLpSlopeMixed(o) != 0;
    default: return false;
  }
}

// First and last output of the bank that holds output o.
std::pair<int, int> BankOf(int o, int outputs, bool twoBanks) {
  // With six outputs in two banks, output 5 gives {4, 5} and output 1 gives {0, 3}; the min keeps
  // a device with fewer than four outputs in range.
  if (!twoBanks) return {0, outputs - 1};
  return o < 4 ? std::pair{0, std::min(3, outputs - 1)} : std::pair{4, outputs - 1};
}

// Bit dst is set when at least two outputs of its own bank are switched into dst and one of them
// runs an IIR filter. Example: outputs 0 and 1 both feed 0 and only 1 has a slope set, so sources
// is 2, iir is 1 and the mask is 1.
std::uint8_t MarksOf(std::int16_t slot, bool twoBanks) {
  ProgramRecord& p = Prg(slot);
  const int outputs = Outputs(slot);
  std::uint8_t marks = 0;
  for (int dst = 0; dst < outputs; ++dst) {
    const auto [first, last] = BankOf(dst, outputs, twoBanks);
    int sources = 0, iir = 0;
    for (int src = first; src <= last; ++src) {
      // Only the on bit counts; a cell that is on at a low level is still a source.
      if (!BitOf(MixCell(p, src, dst), 7)) continue;
      ++sources;
      if (RunsIirFilter(p, src)) ++iir;
    }
    if (sources >= 2 && iir > 0) marks = std::uint8_t(marks | (1u << dst));
  }
  return marks;
}

// Refreshes the labels of all outputs, whatever k is, and then answers for output k alone: -1 for
// affected, 0 otherwise.
std::int16_t Check(std::int16_t slot, std::int16_t k, bool twoBanks) {
  if (!IsSlot(slot)) return 0;
  ProgramRecord& p = Prg(slot);
  const int outputs = Outputs(slot);
  const std::uint8_t marks = MarksOf(slot, twoBanks);
  EditorView& v = View();
  const QString out = GetLangText(QStringLiteral("StrOUT"));
  for (int i = 0; i < outputs; ++i) {
    const bool marked = BitOf(marks, i);
    const QString name = out + QString::number(i + 1);
    // Outputs use label elements and trace colours from 4 up. The unmarked values are written too,
    // so an earlier mark disappears once the sum is in order.
    v.SetText(Ctl::Label200, i + 4, marked ? QStringLiteral("! ") + name : name);
    v.SetForeColour(Ctl::Label200, i + 4, marked ? kRed : TraceColours[std::size_t(i + 4)]);
    v.SetToolTip(Ctl::Label200, i + 4, marked ? GetLangText(QStringLiteral("StrMsgphasemismatches")) : QString());
    v.SetMousePointer(Ctl::Label200, i + 4, marked ? kPointerArrowQuestion : kPointerDefault);
  }
  if (k < 0 || k >= outputs) return 0;
  const auto [first, last] = BankOf(k, outputs, twoBanks);
  // Example: outputs 0 and 1 feed 2 and the mask is 4. Then k = 0 returns -1 here because it feeds
  // the marked output, k = 2 returns -1 from the last line, and k = 3 returns 0.
  for (int dst = first; dst <= last; ++dst)
    if (BitOf(marks, dst) && BitOf(MixCell(p, k, dst), 7)) return -1;
  return BitOf(marks, k) ? -1 : 0;
}

}  // namespace

// For a type not listed here, MarksOf examines all outputs as one bank.
bool HasTwoMixBanks(std::int16_t t) { return t == 3 || t == 4 || t == 8 || t == 9 || t == 13 || t == 14; }

std::vector<RouteLine> InputRouteLines(std::int16_t slot, double width) {
  std::vector<RouteLine> lines;
  if (!IsSlot(slot)) return lines;
  ProgramRecord& p = Prg(slot);
  // The heights must have been stored for this slot beforehand; they start at 0, which would put
  // the lines on top of each other.
  const auto& inY = InputLineY[std::size_t(slot)];
  const auto& outY = OutputLineY[std::size_t(slot)];
  for (int out = 0; out < Outputs(slot); ++out)
    for (int in = 0; in < Inputs(slot); ++in)
      if (BitOf(RouteCell(p, in, out), 7))
        lines.push_back({TraceColours[std::size_t(in)], 0, inY[std::size_t(in)], width, outY[std::size_t(out)]});
  return lines;
}

std::vector<RouteLine> OutputMixLines(std::int16_t slot, double rightX) {
  std::vector<RouteLine> lines;
  if (!IsSlot(slot)) return lines;
  ProgramRecord& p = Prg(slot);
  // Sources are coloured from TraceColours element 4 up, after the four inputs. An output routed
  // to itself gives a horizontal line.
  const auto& y = OutputLineY[std::size_t(slot)];
  const int outputs = Outputs(slot);
  for (int dst = 0; dst < outputs; ++dst)
    for (int src = 0; src < outputs; ++src)
      if (BitOf(MixCell(p, src, dst), 7))
        lines.push_back({TraceColours[std::size_t(src + 4)], 0, y[std::size_t(src)], rightX, y[std::size_t(dst)]});
  return lines;
}

namespace {
// Clearing first removes the lines of routes that have been switched off.
void Draw(int picture, const std::vector<RouteLine>& lines) {
  View().ClearPicture(picture);
  for (const RouteLine& l : lines) View().DrawLine(picture, l.Colour, l.X1, l.Y1, l.X2, l.Y2);
}
// Splits a cell index into source a and destination b. Cell 13 is input 1 to output 3 with 4
// columns, but output 5 to output 1 with 8. On failure a and b keep their values.
bool SplitCell(std::int16_t cell, int cols, int count, int& a, int& b) {
  if (cell < 0 || cell >= count) return false;
  a = cell % cols;
  b = cell / cols;
  return true;
}
}  // namespace

void DrawRoutInOut(std::int16_t slot) {
  // A suppressed call is dropped, not remembered, so whoever sets the flag has to draw after
  // clearing it.
  if (SuppressRoutingDraw == -1 || !IsSlot(slot)) return;
  Draw(1, InputRouteLines(slot, View().PictureWidth(1)));
}

void DrawRoutOutOut(std::int16_t slot) {
  if (SuppressRoutingDraw == -1 || !IsSlot(slot)) return;
  // The lines end at the left edge of the first output label.
  Draw(2, OutputMixLines(slot, View().Left(Ctl::Label200, 4)));
}

// The new byte must be in the image before this call, because nothing but the cell index is passed
// in.
void LoadRoutOut(std::int16_t slot, std::int16_t cell) {
  int in = 0, out = 0;
  if (!IsSlot(slot) || !SplitCell(cell, 4, 32, in, out)) return;
  const std::uint8_t b = RouteCell(Prg(slot), in, out);
  // A byte of 0x85 shows as level 5, switched on; the device receives the whole byte.
  View().SetCell(Ctl::UCRoutOut, cell, b & 0x7F, BitOf(b, 7));
  DrawRoutInOut(slot);
  Send(slot, CmdSetRouting, 0, std::uint8_t(in), std::uint8_t(out), b);
}

void LoadRoutOutOut(std::int16_t slot, std::int16_t cell) {
  int src = 0, dst = 0;
  if (!IsSlot(slot) || !SplitCell(cell, 8, 64, src, dst)) return;
  const std::uint8_t b = MixCell(Prg(slot), src, dst);
  View().SetCell(Ctl::UCRoutOutOut, cell, b & 0x7F, BitOf(b, 7));
  DrawRoutOutOut(slot);
  // The first argument tells the two matrices apart: 0 for input routing, 1 for the output mix.
  Send(slot, CmdSetRouting, 1, std::uint8_t(src), std::uint8_t(dst), b);
}

namespace {
// Takes a changed cell over, redraws its picture and sets its control; sends nothing.
void TakeCell(std::int16_t slot, Ctl control, std::int16_t cell, std::uint8_t& mine, std::uint8_t theirs,
              void (*draw)(std::int16_t)) {
  // mine refers into the program image and has to be assigned before draw, which reads the image
  // again.
  if (mine == theirs) return;
  mine = theirs;
  draw(slot);
  View().SetCell(control, cell, theirs & 0x7F, BitOf(theirs, 7));
}
}  // namespace

void AutoUpdateRoutOut(std::int16_t slot, std::int16_t cell) {
  int in = 0, out = 0;
  // Unless the editor shows the slot, the image is left unchanged as well.
  if (!EditorShowsSlot(slot) || !SplitCell(cell, 4, 32, in, out)) return;
  TakeCell(slot, Ctl::UCRoutOut, cell, RouteCell(Prg(slot), in, out), RouteCell(ReadBackProgram, in, out),
           DrawRoutInOut);
}

void AutoUpdateRoutOutOut(std::int16_t slot, std::int16_t cell) {
  int src = 0, dst = 0;
  if (!EditorShowsSlot(slot) || !SplitCell(cell, 8, 64, src, dst)) return;
  TakeCell(slot, Ctl::UCRoutOutOut, cell, MixCell(Prg(slot), src, dst), MixCell(ReadBackProgram, src, dst),
           DrawRoutOutOut);
}

std::uint8_t MarkedSumOutputs(std::int16_t slot) {
  if (!IsSlot(slot)) return 0;
  return MarksOf(slot, HasTwoMixBanks(DeviceTable[std::size_t(slot)].ModelType));
}

std::int16_t CheckOutSumPhaseOneBank(std::int16_t slot, std::int16_t output) { return Check(slot, output, false); }
std::int16_t CheckOutSumPhaseTwoBanks(std::int16_t slot, std::int16_t output) { return Check(slot, output, true); }

// Picks the bank layout from the slot's model type; an invalid slot returns 0 before DeviceTable
// is indexed.
std::int16_t CheckOutSumPhase(std::int16_t slot, std::int16_t output) {
  if (!IsSlot(slot)) return 0;
  return HasTwoMixBanks(DeviceTable[std::size_t(slot)].ModelType) ? CheckOutSumPhaseTwoBanks(slot, output)
                                                                   : CheckOutSumPhaseOneBank(slot, output);
}

void WarnOutSumPhase(std::int16_t slot, std::int16_t ch) {
  if (!IsOutput(ch)) return;
  // Channels 4..11 become outputs 0..7. The labels are updated by this call even when no box
  // appears.
  if (CheckOutSumPhase(slot, std::int16_t(ch - 4)) == -1)
    gui::MsgBox(GetLangText(QStringLiteral("StrMsgphasemismatches")), GetLangText(QStringLiteral("StrOutputSum")),
                gui::Icon::Exclamation, gui::Buttons::Ok);
}

}  // namespace blocks
