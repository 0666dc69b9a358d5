// The signal generator: mode and type corrections, channel masks, typed levels, the
// window's sends against the emulator, START, the EQ defaults and the meter.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "devices/hooks.h"
#include "gen_fixture.h"
#include "support/hook_fake.h"
#include "tools/gen_rules.h"
#include "tools/windows/frm_noise_generator.h"

using namespace tools_testing;
using tools::FrmNoiseGenerator;

namespace {

// Tests write the generator's bytes first and call Open() afterwards, because the window's refresh
// reads them and may correct them. In the header record, byte 64 is on/off, 65 the type, 66 the
// level, 93 the channel mask and 94 the mode.
class GenTest : public GenFixture {
 protected:
  void SetUp() override {
    GenFixture::SetUp();
    tools::InstallGeneratorWindow();
  }
  void TearDown() override {
    // Still null in tests that never call Open(), which delete accepts.
    delete win_;
    GenFixture::TearDown();
  }
  // The editor's generator button on slot 1.
  FrmNoiseGenerator& Open() {
    GeneratorDevice = kSlot;
    // -1 marks the window as open; closing it puts the flag back to 0.
    GeneratorOpen[kSlot] = -1;
    win_ = new FrmNoiseGenerator();
    return *win_;
  }
  // One command, 36, carries all the generator's settings. The frame is built from the image as it
  // is now, so it must be asked for after the edit it is compared with.
  Frame Gen() const {
    return F(36, {H()[64], H()[65], H()[66], H()[93], H()[94], A().GenSineFreqIndex, A().GenSweepTimeIndex, 0});
  }
  // The device holds the generator bytes the image holds.
  void ExpectDeviceEqualsImage() {
    // Header bytes have the same offset in the device as in the image, while the analyser's record
    // starts at 4096.
    for (int k : {64, 65, 66, 93, 94}) EXPECT_EQ(DeviceByte(std::uint32_t(k)), H()[k]) << "header byte " << k;
    EXPECT_EQ(DeviceByte(4096 + 20), A().GenSineFreqIndex);
    EXPECT_EQ(DeviceByte(4096 + 21), A().GenSweepTimeIndex);
  }
  FrmNoiseGenerator* win_ = nullptr;
};

TEST_F(GenTest, RefreshLimitsModeAndTypeToWhatTheDeviceOffers) {
  struct Case {
    int model, kind, mode, type, wantMode, wantType;
  } cases[] = {
      {3, 2, 2, 4, 0, 0},  // a small model: mode 0, WHITE
      {9, 0, 1, 3, 0, 0},  // no analyser plug-in: the same
      {9, 2, 0, 3, 0, 1},  // mode 0 allows WHITE and PINK only
      {9, 2, 1, 3, 1, 3},  // mode 1 allows every type
      {9, 2, 2, 5, 2, 5},
  };
  for (const Case& c : cases) {
    UseModel(std::uint8_t(c.model));
    // Must follow UseModel, which sets the kind to the analyser plug-in and rewrites the records
    // with their defaults.
    P().AppKind() = std::uint8_t(c.kind);
    H()[94] = std::uint8_t(c.mode), H()[65] = std::uint8_t(c.type);
    tools::CorrectGeneratorBytes(kSlot, tools::GeneratorExtendedFlag(kSlot));
    EXPECT_EQ(H()[94], c.wantMode) << c.model << "/" << c.kind << "/" << c.mode;
    EXPECT_EQ(H()[65], c.wantType) << c.model << "/" << c.kind << "/" << c.mode;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GenTest, ModeChangeAdaptsTheChannelMask) {
  struct Case {
    // Bit n of the mask selects channel n. Going from mode 0 to 1 keeps the lowest selected input,
    // so 0b0110 becomes 0b0010. A change between inputs and outputs starts again at the first
    // channel, and so does an empty mask.
    int from, mask, to, wantMask;
  } cases[] = {
      {0, 0b0110, 1, 0b0010},  // inputs B and C: only B, the lowest
      {0, 0, 1, 1},            // none: input A
      {2, 0x20, 0, 1},         // output 6 to the inputs: input A
      {2, 0x20, 1, 1},
      {1, 0b0100, 0, 0b0100},  // one input stays
      {1, 0b0100, 2, 1},       // to the outputs: output 1
      {0, 0b1011, 2, 1},
  };
  for (const Case& c : cases) {
    H()[94] = std::uint8_t(c.from), H()[93] = std::uint8_t(c.mask);
    EXPECT_TRUE(tools::ApplyGeneratorMode(kSlot, c.to));
    EXPECT_EQ(H()[93], c.wantMask) << c.from << " -> " << c.to << " mask " << c.mask;
    EXPECT_EQ(H()[94], c.to);
  }
  // The mask 9 has two bits set, so a refused mode that still trimmed the mask would be noticed.
  H()[93] = 9;
  EXPECT_FALSE(tools::ApplyGeneratorMode(kSlot, 3));
  EXPECT_EQ(H()[93], 9);
}

TEST_F(GenTest, TypedLevelsStepToTheNearestDbuBelowAtHalfWay) {
  // The raw level is dBu + 30 and runs from 0 to 40, that is -30 to +10 dBu. Typed values beyond
  // that are limited: 12 gives 40 and -45 gives 0. Halves go down, so 2.5 becomes 2 (32) and -0.5
  // becomes -1 (29).
  struct Case {
    const char* text;
    int raw;
  } cases[] = {{"12", 40}, {"-45", 0}, {"2.5", 32}, {"-0.5", 29}, {"0", 30}, {" 7 ", 37}};
  for (const Case& c : cases) EXPECT_EQ(tools::TypedGeneratorLevel(QString::fromLatin1(c.text)), c.raw) << c.text;
  // Qt reads "nan" as a valid double, so a successful conversion is not enough to accept a text.
  for (const char* t : {"x", "", "-", "nan"}) EXPECT_FALSE(tools::TypedGeneratorLevel(QString::fromLatin1(t))) << t;
  EXPECT_EQ(tools::GeneratorLevelText(0), "-30");
  EXPECT_EQ(tools::GeneratorLevelText(40), "10");
}

TEST_F(GenTest, EveryChangeSendsAllEightBytesAndUnchangedPicksSendNothing) {
  // A combination the device offers (mode 1, input A, PINK, -10 dBu), so opening the window has
  // nothing to correct.
  H()[94] = 1, H()[93] = 1, H()[65] = 1, H()[66] = 20;
  FrmNoiseGenerator& w = Open();
  EXPECT_TRUE(Sent().empty()) << "opening sends nothing";

  emit w.UCBtnNGenEn->Click();
  EXPECT_EQ(H()[64], 1);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
  EXPECT_EQ(w.UCBtnNGenEn->myStatus, 1);

  w.GenModeItemSelected(1);  // already the mode
  emit w.UCBtnCh[0]->Click();  // mode 1: the lit input
  emit w.UCBtnNGenType[1]->Click();  // the type shown
  w.SineFreqItemSelected(A().GenSineFreqIndex);
  EXPECT_TRUE(Sent().empty());

  // In mode 1 a click moves the single selection instead of adding to it: 0b0001 becomes 0b0100.
  emit w.UCBtnCh[2]->Click();
  EXPECT_EQ(H()[93], 0b0100);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});

  emit w.UCBtnNGenType[4]->Click();  // SINE: the frequency list and its caption
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
  EXPECT_TRUE(w.UCCombo2->isVisibleTo(&w));
  EXPECT_FALSE(w.UCBtnStart->isVisibleTo(&w));
  w.SineFreqItemSelected(3);
  EXPECT_EQ(w.UCCombo2->CaptionText(), "5.0 kHz");
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});

  w.GenModeItemSelected(2);  // outputs: output 1 alone, the type stays
  EXPECT_EQ(H()[93], 1);
  EXPECT_EQ(H()[65], 4);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
  EXPECT_EQ(w.UCBtnCh[7]->CaptionText(), "8");
  EXPECT_TRUE(w.UCBtnCh[7]->isVisibleTo(&w));

  w.GenModeItemSelected(0);  // SINE is not offered there: PINK, narrow, no list
  EXPECT_EQ(H()[65], 1);
  EXPECT_FALSE(w.UCCombo2->isVisibleTo(&w));
  EXPECT_FALSE(w.UCBtnNGenType[4]->isVisibleTo(&w));
  EXPECT_FALSE(w.UCBtnCh[4]->isVisibleTo(&w));
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});

  emit w.UCBtnCh[0]->Click();  // mode 0 toggles: none selected is allowed
  EXPECT_EQ(H()[93], 0);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});

  // Raw 35 is shown as 35 - 30 = 5 dBu.
  emit w.UCSliderNGen->SliderValueChanged(35);
  EXPECT_EQ(H()[66], 35);
  EXPECT_EQ(w.UCSliderNGen->valueText, "5");
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
  // The frames only show what was sent; this reads back what the device stored after the whole
  // sequence.
  ExpectDeviceEqualsImage();
}

TEST_F(GenTest, TypedLevelThatIsNoNumberWarnsAndSendsNothing) {
  FrmNoiseGenerator& w = Open();
  H()[66] = 25;
  Gui().Expect(gui::Answer::Ok);
  emit w.UCSliderNGen->TextKeyPress(QStringLiteral("x"));
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].title, GetLangText(QStringLiteral("StrNOISEGENERATOR")));
  EXPECT_EQ(H()[66], 25);
  EXPECT_TRUE(Sent().empty());
  // Above the range, so it is limited to +10 dBu, raw 40. No second answer is queued, because
  // limiting gives no warning.
  emit w.UCSliderNGen->TextKeyPress(QStringLiteral("12"));
  EXPECT_EQ(H()[66], 40);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
}

TEST_F(GenTest, StartResendsTheBytesAndLightsTheButtonForAWhile) {
  // Type 5 is one that shows the START button; SINE, type 4, hides it.
  H()[94] = 1, H()[65] = 5;
  FrmNoiseGenerator& w = Open();
  ASSERT_TRUE(w.UCBtnStart->isVisibleTo(&w));
  emit w.UCBtnStart->Click();
  // Nothing in the image has changed, but START sends the frame all the same, unlike the other
  // controls.
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()});
  EXPECT_EQ(w.UCBtnStart->myStatus, 1);
  // Measures how long the button stays lit: at least 150 ms, with a 2 second limit in case it
  // never goes out.
  QElapsedTimer t;
  t.start();
  while (w.UCBtnStart->myStatus == 1 && t.elapsed() < 2000) QTest::qWait(20);
  EXPECT_EQ(w.UCBtnStart->myStatus, 0);
  EXPECT_GE(t.elapsed(), 150);
}

TEST_F(GenTest, ARefreshSelectsOneOutputInModeTwoAndWritesEqDefaultsForAZeroFrequency) {
  H()[94] = 2, H()[93] = 0x20;  // output 6
  // A single band with frequency 0 makes the refresh restore all the bands. The odd type in band 0
  // is there to show that the restoring is not limited to band 5.
  A().GenEqFreqHigh[5] = 0, A().GenEqFreqLow[5] = 0;
  A().GenEqType[0] = 9;
  FrmNoiseGenerator& w = Open();
  // One selected output is valid in mode 2 and stays; bit 5 lights the sixth button.
  EXPECT_EQ(H()[93], 0x20);
  EXPECT_EQ(w.UCBtnCh[5]->myStatus, 1);
  EXPECT_EQ(A().GenEqFreqHigh[5] * 256 + A().GenEqFreqLow[5], 800);
  EXPECT_EQ(A().GenEqType[0], 0) << "the factory values of the whole block";
  H()[93] = 0x24;  // two outputs, only from outside
  w.RefreshFrmNoiseGen(kSlot);
  // 0x24 holds outputs 3 and 6. The refresh falls back to output 1, not to the lowest one
  // selected, and corrects only the image.
  EXPECT_EQ(H()[93], 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(w.windowTitle(), "SIGNAL GENERATOR: DEMO - IP:127.0.0.1");
}

TEST_F(GenTest, WindowWidensForTheFilteredTypesOnly) {
  H()[94] = 1, H()[65] = 0;
  FrmNoiseGenerator& w = Open();
  const int narrow = w.width();
  // The lengths are in fifteenths of a pixel: 4635 / 15 = 309.
  EXPECT_EQ(narrow, (60 + 4425 + 150) / 15);
  emit w.UCBtnNGenType[3]->Click();
  // The EQ strip adds 8565 and a wider gap of 210, giving 13260 / 15 = 884 pixels.
  EXPECT_EQ(w.width(), (60 + 4425 + 210 + 8565) / 15);
  emit w.UCBtnNGenType[4]->Click();
  EXPECT_EQ(w.width(), narrow);
  EXPECT_EQ(w.height(), (3210 + 3795 + 510) / 15);
}

TEST_F(GenTest, OutOfTableBytesShowEmptyTextsAndEditFromTheNearestValue) {
  // On/off, mode and level all lie outside their tables, as does the sine index below.
  H()[64] = 7, H()[94] = 9, H()[66] = 99;
  A().GenSineFreqIndex = 12;
  H()[65] = 4;
  FrmNoiseGenerator& w = Open();
  EXPECT_EQ(w.UCBtnNGenEn->CaptionText(), "");
  EXPECT_EQ(w.UCBtnNGenEn->myStatus, 1);
  EXPECT_EQ(w.UCComboMode->CaptionText(), "");
  EXPECT_EQ(w.UCCombo2->CaptionText(), "");
  // Level 99 is shown as the top of the range, +10 dBu, while the image keeps 99.
  EXPECT_EQ(w.UCSliderNGen->valueText, "10");
  EXPECT_TRUE(w.UCBtnCh[7]->isVisibleTo(&w)) << "a mode above 2 lays out as the outputs";
  emit w.UCBtnNGenEn->Click();
  // 7 counts as on, so the click switches off and stores a plain 0.
  EXPECT_EQ(H()[64], 0);
  EXPECT_EQ(Sent(), std::vector<Frame>{Gen()}) << "the other bytes go as stored";
}

TEST_F(GenTest, ClosingLeavesTheGeneratorRunning) {
  FrmNoiseGenerator& w = Open();
  emit w.UCBtnNGenEn->Click();
  Sent();
  w.close();
  EXPECT_EQ(GeneratorOpen[kSlot], 0);
  EXPECT_TRUE(Sent().empty());
  // Byte 64 is the on/off byte: the device still generates after the window has closed.
  EXPECT_EQ(DeviceByte(64), 1);
}

TEST_F(GenTest, MeterFollowsTheDevicesGeneratorLevel) {
  FrmNoiseGenerator& w = Open();
  // The poll shows the editor's status and the tile; neither window is here.
  RECORD_HOOK(devices::Hooks, SetEditorStatus);
  RECORD_HOOK(devices::Hooks, TileChanged);
  H()[66] = 20;  // -10 dBu
  emit w.UCBtnNGenEn->Click();
  Sent();
  shell::MeterTick();
  // The meter byte is twice the level above -60 dBu, so -10 dBu gives 100.
  EXPECT_EQ(shell::StatusByte(kSlot, 57), (-10 + 60) * 2);
  ASSERT_NE(shell::MeterViews.Generator, nullptr);
  EXPECT_EQ(shell::MeterViews.Generator->Colour(shell::MeterCtl::ShapeLedClip, 0), 0x404040);
  // The same level with the top bit added, which is the clip flag. The LED must then turn from
  // grey to red, red being the lowest byte of the colour.
  shell::StatusByte(kSlot, 57) = 0x80 | 100;
  shell::PrintMeterTSG(kSlot);
  EXPECT_EQ(shell::MeterViews.Generator->Colour(shell::MeterCtl::ShapeLedClip, 0), 0x0000FF);
}

TEST_F(GenTest, OffLineDeviceOnlyHasItsRecordsChanged) {
  FrmNoiseGenerator& w = Open();
  // Cleared only after the window is open, so the click meets a device that has just gone off
  // line.
  Offline();
  emit w.UCBtnNGenEn->Click();
  EXPECT_EQ(H()[64], 1);
  EXPECT_TRUE(Sent().empty());
  // The change is kept without a warning box.
  EXPECT_TRUE(Gui().Boxes().empty());
}

}  // namespace
