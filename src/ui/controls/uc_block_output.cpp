/*
 * Gives the shared ChannelStrip the geometry and captions of an output channel. The layout is
 * fixed: the constructor loads it from one table, and later calls change only texts, status,
 * colours and visibility. The layout table, the captions and the index taken by ShowBlock share
 * one block order, which is not the order on screen: GAIN (5) stands left of CMP (4).
 */
#include "ui/controls/uc_block_output.h"

#include "ui/controls/flat_paint.h"
#include "ui/language/state.h"

using namespace ui::controls;

namespace {
// The caption has a place of its own because it may differ from the box: the POLARITY caption is
// 30 narrower than its box, and the LIM caption starts 30 further right.
struct OutputPlace {
  double left, width, capLeft, capWidth;
};
// Index order: HP/LP, PEQ, DELAY, POLARITY, CMP, GAIN, LIM, H LIM.
constexpr OutputPlace kOutputLayout[8] = {
    {60, 645, 60, 645},       {750, 645, 750, 645},   {1440, 735, 1440, 735},
    {2220, 1035, 2220, 1005}, {3990, 645, 3990, 645}, {3300, 645, 3300, 645},
    {4680, 645, 4710, 645},   {5370, 645, 5370, 645}};
const char* const kOutputCaptions[8] = {"HP/LP", "PEQ", "DELAY", "POLARITY",
                                  "CMP",   "GAIN", "LIM",  "H LIM"};
}  // namespace

UCBlockOutput::UCBlockOutput(QWidget* parent) : ChannelStrip(parent) {
  for (int i = 0; i < 8; ++i) {
    blocks_[i].left = kOutputLayout[i].left;
    blocks_[i].width = kOutputLayout[i].width;
    blocks_[i].capLeft = kOutputLayout[i].capLeft;
    blocks_[i].capWidth = kOutputLayout[i].capWidth;
    blocks_[i].caption = QString::fromLatin1(kOutputCaptions[i]);
  }
  muteBox_ = QRectF(6060, 0, 345, 375);
  // The click area reaches 30 past the drawn box, to 6435 instead of 6405.
  muteClick_ = QRectF(6060, 0, 375, 375);
  muteCaption_ = QRectF(6090, 60, 315, 195);
  muteFontSize_ = 9.75;
  lineFrom_ = 0;
  lineTo_ = 7290;
  name_ = QStringLiteral("OUT 1");
  resize(TwPxInt(7260), TwPxInt(405));
}

void UCBlockOutput::Initialize(const QString& tCaption, std::int16_t tStatus,
                               std::int32_t tLineColor, const QString& tNameCaption) {
  SetUp(tCaption, tStatus, tLineColor, tNameCaption);
}

void UCBlockOutput::cCaption(std::int16_t tStatus, const QString& tCaption) {
  SetMute(tStatus, tCaption);
}

void UCBlockOutput::cCaptionOut(const QString& tCaption, std::int32_t tColor) {
  SetName(tCaption, tColor);
}

void UCBlockOutput::ShowBlock(std::int16_t Index, bool tvisible) {
  // A negative index is ignored, while one above 7 passes the test in the loop for each block.
  if (Index < 0) return;
  for (int i = 0; i < 8; ++i)
    if (Index > 7 || Index == i) blocks_[i].visible = tvisible;
  update();
}

void UCBlockOutput::RefreshCaptions() { SetCaptions(OutputBlockNames); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_uc_block_output.cpp"
