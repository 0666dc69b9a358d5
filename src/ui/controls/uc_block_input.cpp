/*
 * Gives the shared ChannelStrip the geometry and captions of an input channel. The constructor
 * fills in a design layout, and Initialize passes the channel's texts and status to SetUp before
 * PlaceBlocks swaps in the table for the model family. The tables, the captions and the fixed
 * indexes in the show and hide methods share one block order, so a change to it must be made in
 * all of them.
 */
#include "ui/controls/uc_block_input.h"

#include "ui/controls/flat_paint.h"
#include "ui/language/state.h"

using namespace ui::controls;

namespace {
struct Place {
  double left, width;
};
// Index order: GATE, GAIN, DELAY, POLARITY, EQ, CMP, L.F, DSP APP.
constexpr Place kDesign[8] = {{510, 675},  {1230, 675}, {1950, 705}, {2700, 1035},
                              {4350, 525}, {5880, 675}, {3780, 525}, {4920, 915}};
// Lefts do not rise with the index: block 6 (L.F) sits between POLARITY and EQ. The last block
// starts at 10000, to the right of the 7275 width set by the constructor.
constexpr Place kFamily0[8] = {{510, 795},  {1350, 795}, {2190, 795}, {3030, 1035},
                               {4950, 765}, {5760, 795}, {4110, 795}, {10000, 915}};
// Differs from the design layout only in the CMP block and in the width of DSP APP.
constexpr Place kFamily1[8] = {{510, 675},  {1230, 675}, {1950, 705}, {2700, 1035},
                               {4350, 525}, {5820, 735}, {3780, 525}, {4920, 855}};
const char* const kCaptions[8] = {"GATE", "GAIN", "DELAY", "POLARITY",
                                  "EQ",   "CMP",  "L.F",   "DSP APP"};
}  // namespace

UCBlockInput::UCBlockInput(QWidget* parent) : ChannelStrip(parent) {
  for (int i = 0; i < 8; ++i) {
    blocks_[i].left = blocks_[i].capLeft = kDesign[i].left;
    blocks_[i].width = blocks_[i].capWidth = kDesign[i].width;
    blocks_[i].caption = QString::fromLatin1(kCaptions[i]);
  }
  muteBox_ = QRectF(90, 0, 405, 375);
  muteClick_ = muteBox_;
  muteCaption_ = QRectF(90, 90, 405, 195);
  muteFontSize_ = 8.25;
  lineFrom_ = 30;
  lineTo_ = 7260;
  name_ = QStringLiteral("In A");
  resize(TwPxInt(7275), TwPxInt(390));
}

void UCBlockInput::Initialize(const QString& tCaption, std::int16_t tStatus,
                              std::int32_t tLineColor, const QString& tNameCaption,
                              std::int16_t ntipodev) {
  SetUp(tCaption, tStatus, tLineColor, tNameCaption);
  PlaceBlocks(ntipodev);
}

void UCBlockInput::PlaceBlocks(std::int16_t ntipodev) {
  const Place* table = ntipodev == 0 ? kFamily0 : ntipodev == 1 ? kFamily1 : nullptr;
  if (!table) return;  // the design layout stays
  // Only positions change here. Visibility is not reset, so after a call with family 1, a call
  // with family 0 moves block 7 but leaves it hidden.
  for (int i = 0; i < 8; ++i) {
    blocks_[i].left = blocks_[i].capLeft = table[i].left;
    blocks_[i].width = blocks_[i].capWidth = table[i].width;
  }
  // The plug-in block of the larger models waits for ShowHideAppDsp.
  if (ntipodev == 1) blocks_[7].visible = false;
  update();
}

void UCBlockInput::cCaption(std::int16_t tStatus, const QString& tCaption) {
  SetMute(tStatus, tCaption);
}

void UCBlockInput::cCaptionInp(const QString& tCaption, std::int32_t tColor) {
  SetName(tCaption, tColor);
}

void UCBlockInput::ShowHideEq(bool tvisible) {
  // Index 4 is EQ in the table order, though L.F with index 6 stands to its left.
  blocks_[4].visible = tvisible;
  update();
}

void UCBlockInput::ShowHideAppDsp(bool tvisible) {
  blocks_[7].visible = tvisible;
  update();
}

void UCBlockInput::RefreshCaptions() { SetCaptions(InputBlockNames); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_block_input.cpp"
