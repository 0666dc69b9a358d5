// The PEQ band strips: slider, handle, texts, frames and which editors a type shows.

#include <gtest/gtest.h>

#include "blocks/common.h"
#include "blocks/peq_strip.h"
#include "blocks_fixture.h"
#include "tables/value_tables.h"
#include "ui/common/numbers.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;

// Band fills one input band in the image and sends nothing. The frequency is split high byte
// first, and the gain byte is stored as given, so a test can set its bypass bit, 0x80, along with
// the gain code.
class PeqStripTest : public BlocksFixture {
 protected:
  void Band(int ch, int b, int type, int freq, int q, int gain) {
    P().InpPeqType(ch, b) = std::uint8_t(type);
    P().InpPeqFreqHigh(ch, b) = std::uint8_t(freq >> 8);
    P().InpPeqFreqLow(ch, b) = std::uint8_t(freq);
    P().InpPeqQ(ch, b) = std::uint8_t(q);
    P().InpPeqGain(ch, b) = std::uint8_t(gain);
  }
};

// Gain codes 0 to 60 step by half a dB around 30, and the slider runs the other way: position is
// 61 minus the code. Code 35 gives position 26 and 2.5 dB. The handle moves 845 / 60 units per
// code, from 1475 at code 0 to 630 at code 60.
TEST_F(PeqStripTest, GainSliderHandleAndText) {
  struct Case { int code; int slider; double top; const char* text; };
  for (const Case& c : {Case{30, 31, 1052.5, "0"}, Case{0, 61, 1475, "-15"}, Case{60, 1, 630, "15"},
                        Case{35, 26, 982.08333333333337, "2.5"}}) {
    Band(1, 4, 0, 1000, 20, c.code);
    ShowInpPeqBand(kSlot, 1, 4);
    EXPECT_EQ(view.C(Ctl::Slider2, 4).position, c.slider) << c.code;
    EXPECT_DOUBLE_EQ(view.C(Ctl::ImgEQGain, 4).top, c.top) << c.code;
    EXPECT_EQ(view.C(Ctl::TextPeqGain, 4).text, c.text) << c.code;
  }
  EXPECT_EQ(view.C(Ctl::ImgEQGain, 4).picture, kHandleGain);
  // Focus only swaps the handle's picture, and it takes effect at the next ShowInpPeqGain.
  InpPeqSliderFocus[4] = -1;
  ShowInpPeqGain(kSlot, 1, 4);
  EXPECT_EQ(view.C(Ctl::ImgEQGain, 4).picture, kHandleGainFocused);
  // A gain code from foreign data above 60 sits at the top of the slider.
  Band(1, 4, 0, 1000, 20, 100);
  ShowInpPeqBand(kSlot, 1, 4);
  EXPECT_EQ(view.C(Ctl::Slider2, 4).position, 1);
  // Only the display is limited; the image keeps the foreign code, unlike the frequency, which is
  // written back.
  EXPECT_EQ(P().InpPeqGain(1, 4), 100);
}

// Showing a frequency can change the image. Values are held to 20 to 20000 Hz and the limited
// value is stored, so 25000 becomes 0x4E and 0x20. A refresh of this field is therefore not purely
// a read.
TEST_F(PeqStripTest, FrequencyLimitedAndWrittenBack) {
  Band(0, 0, 0, 25000, 20, 30);
  ShowInpPeqFreq(kSlot, 0, 0);
  EXPECT_EQ(view.C(Ctl::TextPeqFreq, 0).text, "20000");
  EXPECT_EQ(P().InpPeqFreqHigh(0, 0), 0x4E);
  EXPECT_EQ(P().InpPeqFreqLow(0, 0), 0x20);
  Band(0, 0, 0, 10, 20, 30);
  ShowInpPeqFreq(kSlot, 0, 0);
  EXPECT_EQ(view.C(Ctl::TextPeqFreq, 0).text, "20");
  EXPECT_EQ(P().InpPeqFreqLow(0, 0), 20);
  P().OutPeqFreqHigh(2, 7) = 0x03, P().OutPeqFreqLow(2, 7) = 0xE8;
  ShowOutPeqFreq(kSlot, 6, 7);
  EXPECT_EQ(view.C(Ctl::TextPeqOutFreq, 7).text, "1000");
}

TEST_F(PeqStripTest, BypassAndTypeFrames) {
  // The top bit of the gain byte is the bypass, and the low bits keep the gain at code 30, so
  // clearing the bit later brings the band back at 0 dB.
  Band(2, 3, 13, 1000, 0, 0x80 | 30);
  ShowInpPeqBand(kSlot, 2, 3);
  EXPECT_EQ(view.C(Ctl::LabelPeqsBypFix, 3).text, OnOffTexts[0]);
  EXPECT_EQ(view.C(Ctl::ShapePeqsByp, 3).border, kPeqFrameBorder);
  EXPECT_EQ(view.C(Ctl::ShapePeqsByp, 3).fill, kPeqFrameFill);
  EXPECT_EQ(view.C(Ctl::LabelPeqTypeFix, 3).text, "BP");
  P().InpPeqGain(2, 3) = 30;
  ShowInpPeqByp(kSlot, 2, 3);
  EXPECT_EQ(view.C(Ctl::LabelPeqsBypFix, 3).text, OnOffTexts[1]);
  EXPECT_EQ(view.C(Ctl::ShapePeqsByp, 3).fill, kPeqFrameLit);

  SetInpPeqHighlight(kSlot, 2, 3, -1);
  EXPECT_EQ(InpPeqHighlight[3], -1);
  EXPECT_EQ(view.C(Ctl::ShapePeqType, 3).border, kPeqFrameLit);
  SetOutPeqHighlight(kSlot, 4, 33, -1);  // plot handle 33 is output band 2
  EXPECT_EQ(OutPeqHighlight[2], -1);
  EXPECT_EQ(view.C(Ctl::ShapePeqOutType, 2).fill, kPeqFrameLit);
  // Output handles start at 31, so 33 - 31 is band 2. Handle 30 would be band -1 and must leave
  // the array untouched.
  SetOutPeqHighlight(kSlot, 4, 30, -1);
  EXPECT_EQ(OutPeqHighlight, (std::array<std::int16_t, 8>{0, 0, -1, 0, 0, 0, 0, 0}));
}

TEST_F(PeqStripTest, QAndBandwidthTexts) {
  EXPECT_EQ(FormatPeqQ(0, 12), NumberText(PeqQTable[12]));
  EXPECT_EQ(FormatPeqQ(9, 12), "0.7");
  EXPECT_EQ(FormatPeqQ(13, 0), "4");
  EXPECT_EQ(FormatPeqQ(14, 6), "10");
  EXPECT_EQ(FormatPeqQ(16, 20), NumberText(PeqQTable2[20]));
  EXPECT_EQ(FormatPeqBw(9, 12), NumberText(QToOctaves(0.7)));
  EXPECT_EQ(FormatPeqQ(0, 250), NumberText(PeqQTable[100]));  // foreign Q code
}

// Each field has an editable text and a fixed label, and exactly one of the two is visible. Types
// without gain also disable the slider and change the handle picture.
TEST_F(PeqStripTest, FieldsByType) {
  struct Case { int type; bool q; bool gain; int picture; };
  for (const Case& c : {Case{0, true, true, kHandleGain}, Case{13, true, true, kHandleGain},
                        Case{14, true, false, kHandleNoGain}, Case{15, false, false, kHandleNoGain},
                        Case{16, true, false, kHandleNoGain}, Case{2, false, true, kHandleGain}}) {
    Band(0, 9, c.type, 500, 10, 30);
    ShowInpPeqBand(kSlot, 0, 9);
    EXPECT_EQ(view.Visible(Ctl::TextPeqQ, 9), c.q) << c.type;
    EXPECT_EQ(view.Visible(Ctl::LabelPeqQ, 9), !c.q) << c.type;
    EXPECT_EQ(view.Visible(Ctl::LabelQUp, 9), c.q) << c.type;
    EXPECT_EQ(view.Visible(Ctl::TextPeqGain, 9), c.gain) << c.type;
    EXPECT_EQ(view.Visible(Ctl::LabelPeqGain, 9), !c.gain) << c.type;
    EXPECT_EQ(view.Enabled(Ctl::Slider2, 9), c.gain) << c.type;
    EXPECT_EQ(view.Picture(Ctl::ImgEQGain, 9), c.picture) << c.type;
  }
  // A second call changes nothing; an unknown type leaves the fields alone.
  int writes = view.TotalWrites();
  // The fields are already set for type 2, the last case, so the routine must find nothing to
  // change. Unneeded writes would show up in the count.
  ShowInpPeqFields(kSlot, 0, 9);
  EXPECT_EQ(view.TotalWrites(), writes);
  Band(0, 9, 40, 500, 10, 30);
  ShowInpPeqFields(kSlot, 0, 9);
  EXPECT_EQ(view.TotalWrites(), writes);
}

TEST_F(PeqStripTest, OutputHalfUsesItsOwnControlsAndBytes) {
  P().OutPeqType(3, 5) = 15, P().OutPeqGain(3, 5) = 40;
  P().OutPeqFreqHigh(3, 5) = 0, P().OutPeqFreqLow(3, 5) = 100;
  ShowOutPeqBand(kSlot, 7, 5);
  // Channel 7 is output 3, and gain code 40 gives 61 - 40 = 21. The slider is still positioned
  // although type 15 disables it.
  EXPECT_EQ(view.C(Ctl::SliderOut2, 5).position, 21);
  EXPECT_TRUE(view.Visible(Ctl::LabelPeqOutQ, 5));
  EXPECT_TRUE(view.Visible(Ctl::LabelPeqOutBW, 5));
  EXPECT_TRUE(view.Visible(Ctl::LabelPeqOutGain, 5));
  EXPECT_FALSE(view.Enabled(Ctl::SliderOut2, 5));
  EXPECT_EQ(view.C(Ctl::LabelPeqOutTypeFix, 5).text, "AP-1");
  EXPECT_FALSE(view.Has(Ctl::Slider2, 5));
  // Bands and channels outside the half do nothing.
  const int writes = view.TotalWrites();
  // Outputs have bands 0 to 7, so 8 is the first one outside. The next two calls give each half a
  // channel of the other side.
  ShowOutPeqBand(kSlot, 7, 8);
  ShowOutPeqBand(kSlot, 3, 0);
  ShowInpPeqBand(kSlot, 4, 0);
  EXPECT_EQ(view.TotalWrites(), writes);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace blocks_testing
