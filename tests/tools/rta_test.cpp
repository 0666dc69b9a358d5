// The analyser: the readings' decoding and averaging, the bars the emulator's own spectrum
// gives, the picks' frames, the poll and its end, and bytes outside their tables.

#include <QTest>

#include "gen_fixture.h"
#include "link/transport/state.h"
#include "tools/gen_rules.h"
#include "tools/rta_rules.h"
#include "tools/windows/frm_rta.h"

using namespace tools_testing;
using tools::FrmRTA;
using Reading = std::array<std::uint8_t, 62>;

namespace {

// Builds a reading as the device replies with it: byte 0 is the overall level, bytes 1 to 61 are
// the band codes. Band i of the decoded levels therefore comes from byte i + 1.
Reading Bands(std::uint8_t level, std::uint8_t band) {
  Reading r{};
  r[0] = level;
  for (int b = 1; b < 62; ++b) r[std::size_t(b)] = band;
  return r;
}

// Tests drive one analyser window directly, without the editor. The fixture owns it through win_
// and deletes it before the base teardown; a test that opens none leaves the pointer null, which
// delete accepts.
class RtaTest : public GenFixture {
 protected:
  void SetUp() override {
    GenFixture::SetUp();
    tools::InstallRtaWindow();
  }
  void TearDown() override {
    delete win_;
    GenFixture::TearDown();
  }
  // The editor's RTA button on slot 1.
  FrmRTA& Open() {
    // The constructor takes no slot, so RtaDevice must be set first. Frames sent while opening are
    // dropped, so tests count only their own. Call this once per test, since win_ keeps a single
    // window for TearDown to delete.
    RtaDevice = kSlot;
    win_ = new FrmRTA();
    RtaOpen[kSlot] = -1;
    Sent();
    return *win_;
  }
  // The settings frame carries channel, mode, gain and window length, but not the averages. It is
  // built from the current values, so call it after the pick it is compared with.
  Frame Settings() const { return F(37, {A().RtaChannel, A().RtaMode, A().RtaGain, A().RtaWindowLength}); }
  FrmRTA* win_ = nullptr;
};

TEST_F(RtaTest, RingsAverageDbuValuesOverTheLastReadings) {
  std::array<float, 61> levels{};
  tools::RtaRings rings;
  // N = 1: the last reading; code 0 (-49 dBu) is no level, code 1 is -48.5.
  rings.Init(0, levels);
  Reading r = Bands(0, 0);
  // A band code c decodes to (c - 98) / 2 dBu, so 1 gives -48.5 and 98 gives 0. The third band
  // keeps code 0 and shows -500, the mark for no level.
  r[1] = 1, r[2] = 98;
  rings.Add(r, levels);
  EXPECT_EQ(levels[0], -48.5f);
  EXPECT_EQ(levels[1], 0.0f);
  EXPECT_EQ(levels[2], -500.0f);

  // N = 8 from fresh rings, a band reading 0 dBu each time: no level for six readings,
  // -25 at the seventh, 0 from the eighth on.
  rings.Init(3, levels);
  EXPECT_EQ(levels[5], -200.0f);
  for (int k = 1; k <= 9; ++k) {
    rings.Add(Bands(0, 98), levels);
    // Fresh entries count as -200. After seven readings of 0 the mean is -200 / 8 = -25; after six
    // it is -400 / 8 = -50, below the lowest band level, and becomes -500.
    const float want = k <= 6 ? -500.0f : (k == 7 ? -25.0f : 0.0f);
    EXPECT_EQ(levels[5], want) << "reading " << k;
  }
  // The position starts at -1 and moves before each store, so the eighth reading lands at 7 and
  // the ninth at 0.
  EXPECT_EQ(rings.Position(), 0) << "the ring wraps";

  // n 0 to 1 while a band shows no level: both entries -500, (r - 500) / 2 is still none,
  // the reading after that the true mean.
  rings.Init(0, levels);
  rings.Add(Bands(0, 0), levels);
  rings.Resize(1, levels);
  EXPECT_EQ(rings.Ring(0), (std::vector<float>{-500.0f, -500.0f}));
  // Code 118 is 10 dBu, and (10 - 500) / 2 = -245 is below the range. The next code, 138, is 20
  // dBu and replaces the last -500, giving (10 + 20) / 2 = 15.
  rings.Add(Bands(0, 98 + 20), levels);
  EXPECT_EQ(levels[0], -500.0f);
  rings.Add(Bands(0, 98 + 40), levels);
  EXPECT_EQ(levels[0], 15.0f);
}

// The low seven bits of byte 0 give the level as (code - 80) / 2 dBu, an offset unlike the bands'
// 98. The top bit lights the LED: 148 is 128 + 20, so it reads like 20 with picture 3. The bar is
// 30 twips per dB above -30, so code 66 is -7 dBu and 23 * 30 = 690.
TEST_F(RtaTest, LevelByteGivesReadoutBarAndLed) {
  FrmRTA& w = Open();
  struct Case {
    int byte0;
    const char* text;
    double bar;
    int led;
  } cases[] = {
      {20, "<-30 dBu", 0, 0},
      {21, "-29.5 dBu", 15, 0},
      {148, "<-30 dBu", 0, 3},
      {127, "23.5 dBu", 1605, 0},
      {66, "-7 dBu", 690, 0},
  };
  for (const Case& c : cases) {
    w.PrintMeterRTA(Bands(std::uint8_t(c.byte0), 0));
    EXPECT_EQ(w.ReadOut->text(), c.text) << c.byte0;
    EXPECT_DOUBLE_EQ(w.VuWidthTw, c.bar) << c.byte0;
    EXPECT_EQ(w.ImageVuMeter->isVisibleTo(&w), c.bar > 0) << c.byte0;
    EXPECT_EQ(w.LedPicture, c.led) << c.byte0;
  }
}

TEST_F(RtaTest, BarsOfTheDevicesOwnSpectrum) {
  // Output 1 analysed at 0 dB gain; the generator feeds output 1 at -10 dBu.
  H()[64] = 1, H()[66] = 20, H()[94] = 2, H()[93] = 1;
  // The gain byte is the dB value plus 12, so 12 means 0 dB. Averages 0 keeps one reading, so no
  // case carries over into the next.
  A().RtaMode = 2, A().RtaChannel = 0, A().RtaGain = 12, A().RtaAverages = 0;
  A().GenSineFreqIndex = 2;  // 1 kHz
  FrmRTA& w = Open();
  struct Case {
    const char* what;
    int type, gain;
    float b0, b34, b46, b60;
  } cases[] = {
      {"pink", 1, 12, -10, -10, -10, -10},
      {"white", 0, 12, -27, -10, -4, 3},
      {"1 kHz sine", 4, 12, -500, -10, -500, -500},
      {"pink, +6 dB analyser gain", 1, 18, -4, -4, -4, -4},
  };
  for (const Case& c : cases) {
    H()[65] = std::uint8_t(c.type);
    A().RtaGain = std::uint8_t(c.gain);
    // The emulator works from the settings it has received, so both sends must come before the
    // tick that fetches the reading.
    tools::SendGenerator(kSlot);
    tools::SendRtaSettings(kSlot);
    shell::RtaTick();
    EXPECT_EQ(RtaBandLevels[0], c.b0) << c.what;
    EXPECT_EQ(RtaBandLevels[34], c.b34) << c.what;
    EXPECT_EQ(RtaBandLevels[46], c.b46) << c.what;
    EXPECT_EQ(RtaBandLevels[60], c.b60) << c.what;
  }
  // The generator off, or feeding another output: silence.
  A().RtaChannel = 1;
  tools::SendRtaSettings(kSlot);
  shell::RtaTick();
  EXPECT_EQ(RtaBandLevels[34], -500.0f);
  EXPECT_EQ(w.ReadOut->text(), "<-30 dBu");
  Shot(w, QStringLiteral("rta_silence.png"));
}

TEST_F(RtaTest, EachPickSendsItsFrameAndTheSameValueSendsNothing) {
  A().RtaMode = 2, A().RtaChannel = 5;  // output 6
  FrmRTA& w = Open();
  // Picks of the values already held must stay silent, or every reselection would cost a frame.
  w.RtaModeItemSelected(2);
  emit w.UCBtnCh[5]->Click();
  w.RtaWinLenItemSelected(A().RtaWindowLength);
  w.RtaAvgItemSelected(A().RtaAverages);
  EXPECT_TRUE(Sent().empty());

  // Mode 2 to mode 0 on 4 inputs: the channel becomes 0 before the frame goes.
  w.RtaModeItemSelected(0);
  EXPECT_EQ(A().RtaChannel, 0);
  EXPECT_EQ(Sent(), std::vector<Frame>{F(37, {0, 0, 12, 4})});
  EXPECT_EQ(w.UCBtnCh[0]->myStatus, 1);
  EXPECT_EQ(w.UCBtnCh[0]->CaptionText(), "A");
  EXPECT_FALSE(w.UCBtnCh[4]->isVisibleTo(&w));

  emit w.UCBtnCh[3]->Click();
  EXPECT_EQ(Sent(), std::vector<Frame>{Settings()});
  w.RtaWinLenItemSelected(1);
  EXPECT_EQ(w.UCComboWinLen->CaptionText(), "4096 Samples");
  EXPECT_EQ(Sent(), std::vector<Frame>{Settings()});

  // The averages go alone, one byte at 4183.
  w.RtaAvgItemSelected(3);
  const std::vector<Frame> avg = Sent();
  ASSERT_EQ(avg.size(), 1u);
  EXPECT_EQ(avg[0].command, 21);
  // The arguments hold the address 0x001057 = 4183, then the length 1 and the value.
  EXPECT_EQ(Bytes(avg[0].args.begin(), avg[0].args.begin() + 6), (Bytes{0x00, 0x10, 0x57, 0x00, 0x01, 3}));
  EXPECT_EQ(DeviceByte(4183), 3);
  EXPECT_EQ(w.Rings.Count(), 8);
  // The four bytes just below the averages must hold what the settings frames carried, in the same
  // order.
  for (int k = 83; k <= 86; ++k)
    EXPECT_EQ(DeviceByte(4096 + std::uint32_t(k)), k == 83 ? A().RtaChannel : k == 84 ? A().RtaMode : k == 85 ? A().RtaGain : A().RtaWindowLength);
}

TEST_F(RtaTest, GainByArrowsAndByTypedValues) {
  FrmRTA& w = Open();
  // The arrows pass the raw byte while the text box takes dB: 14 shows as 2. Typed values are
  // limited to -12..12 before 12 is added, so 15 is stored as 24 and -20 as 0.
  w.GainUpDown(14);
  EXPECT_EQ(A().RtaGain, 14);
  EXPECT_EQ(w.TextGain->text(), "2");
  EXPECT_EQ(Sent(), std::vector<Frame>{Settings()});
  w.GainTyped(QStringLiteral("15"));
  EXPECT_EQ(A().RtaGain, 24);
  EXPECT_EQ(w.TextGain->text(), "12");
  EXPECT_EQ(Sent(), std::vector<Frame>{Settings()});
  w.GainTyped(QStringLiteral("-20"));
  EXPECT_EQ(A().RtaGain, 0);
  EXPECT_EQ(Sent().size(), 1u);
  // The answer must be queued before the call, because the message box opens inside it. Empty
  // input keeps the gain and puts its text back.
  Gui().Expect(gui::Answer::Ok);
  w.GainTyped(QString());
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].title, GetLangText(QStringLiteral("StrGAIN")));
  EXPECT_EQ(w.TextGain->text(), "-12");
  EXPECT_TRUE(Sent().empty());
  // While a window fills its controls the arrows' change is its own: nothing is taken.
  {
    const FormGuard guard;
    w.GainUpDown(20);
  }
  EXPECT_EQ(A().RtaGain, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RtaTest, TwoInFourOutDeviceRightAlignsItsButtons) {
  UseModel(5);
  P().AppKind() = AppKindRta60;
  A().RtaMode = 2, A().RtaChannel = 3;
  FrmRTA& w = Open();
  ASSERT_EQ(tools::RtaChannelCount(kSlot), 4);
  EXPECT_EQ(w.UCBtnCh[3]->CaptionText(), "4");
  EXPECT_TRUE(w.UCBtnCh[3]->isVisibleTo(&w));
  EXPECT_FALSE(w.UCBtnCh[4]->isVisibleTo(&w));
  const QRect combo = w.UCComboMode->geometry();
  EXPECT_EQ(w.UCBtnCh[3]->geometry().right(), combo.right());
  // QRect's right() is the last pixel inside, so the next button begins one further, plus the 2
  // pixel gap.
  EXPECT_EQ(w.UCBtnCh[2]->geometry().right() + 2 + 1, w.UCBtnCh[3]->x());
  // Mode 1 analyses inputs, of which this model has two. Channel 3 no longer exists there and
  // falls back to 0.
  w.RtaModeItemSelected(1);
  EXPECT_EQ(w.UCBtnCh[1]->CaptionText(), "B");
  EXPECT_FALSE(w.UCBtnCh[2]->isVisibleTo(&w));
  EXPECT_EQ(A().RtaChannel, 0) << "output 4 is no input";
}

TEST_F(RtaTest, PollRunsWhileOpenHandsZerosOffLineAndStopsOnClose) {
  A().RtaAverages = 0;
  FrmRTA& w = Open();
  // By the two decoding rules, level 100 is (100 - 80) / 2 = 10 dBu and band code 120 is (120 -
  // 98) / 2 = 11 dBu.
  emu.WithDevice(ep_, [](emulator::Device& d) { d.rta = Bands(100, 120); });
  QTest::qWait(350);
  const auto polls = Sent();
  EXPECT_GE(polls.size(), 2u);
  for (const Frame& f : polls) EXPECT_EQ(f.command, 38);
  EXPECT_EQ(RtaBandLevels[10], 11.0f);
  EXPECT_EQ(w.ReadOut->text(), "10 dBu");

  // A send skipped while connected leaves the last reply in ReplyBuffer: zeros go in.
  w.TimerRTA.stop();
  SuppressSend = -1;
  shell::RtaTick();
  SuppressSend = 0;
  EXPECT_EQ(RtaBandLevels[10], -500.0f);
  EXPECT_TRUE(Sent().empty());

  Offline();
  shell::RtaTick();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(RtaBandLevels[10], -500.0f);
  EXPECT_EQ(w.ReadOut->text(), "<-30 dBu");
  // The slot is connected again so that the silence after closing comes from the close and not
  // from being off line.
  Slot(kSlot).Connected = -1;

  w.close();
  EXPECT_EQ(RtaOpen[kSlot], 0);
  EXPECT_FALSE(w.TimerRTA.isActive());
  Sent();
  QTest::qWait(250);
  shell::RtaTick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RtaTest, BytesOutsideTheirTablesNeitherCrashNorOversizeTheRings) {
  A().RtaMode = 7, A().RtaWindowLength = 9, A().RtaAverages = 200, A().RtaGain = 99, A().RtaChannel = 30;
  FrmRTA& w = Open();
  // An exponent of 200 is capped at 2^6 = 64 entries, which keeps the ring size bounded whatever
  // byte is stored.
  EXPECT_EQ(w.Rings.Count(), 64);
  EXPECT_EQ(w.UCComboMode->CaptionText(), "");
  EXPECT_EQ(w.UCComboWinLen->CaptionText(), "");
  EXPECT_EQ(w.UCComboAVG->CaptionText(), "");
  EXPECT_EQ(w.TextGain->text(), "12");
  EXPECT_EQ(A().RtaChannel, 0);
  // Band code 255 is 78.5 dBu, but with 63 entries still at -200 the mean is about -196, so the
  // band shows no level.
  w.PrintMeterRTA(Bands(255, 255));
  EXPECT_EQ(RtaBandLevels[0], -500.0f) << "one reading of 64";
  w.RefreshRtaAvgItemSelected();
  EXPECT_EQ(w.Rings.Count(), 64);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RtaTest, ReopeningStartsWithFreshRingsAndTheWindowSize) {
  FrmRTA& w = Open();
  w.PrintMeterRTA(Bands(100, 120));
  w.InitFrmRTA(kSlot);
  // -200 is the value fresh rings start from, distinct from the -500 a reading without level
  // gives. Position -1 means nothing has been stored since.
  EXPECT_EQ(RtaBandLevels[0], -200.0f);
  EXPECT_EQ(w.Rings.Position(), -1);
  // Sizes are in twips, 15 to a pixel, so the window is 981 by 342 pixels.
  EXPECT_EQ(w.size(), QSize(14715 / 15, 5130 / 15));
  EXPECT_FALSE(w.FramePar[6]->isVisibleTo(&w)) << "below 5145 twips the empty panel hides";
  EXPECT_EQ(w.UCPlotRTAdBfs->height(), 4455 / 15);
  EXPECT_EQ(w.windowTitle(), "RTA: DEMO - IP:127.0.0.1");
}

}  // namespace
