// The plug-in selection against the emulator: the kind list, the pair corrections by
// model, the applies with their exact frames, the editor refresh after an apply, and the
// window's pending blink, APPLY, CANCEL and CLOSE.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "apps/selection/dsp_app.h"
#include "apps/selection/windows/frm_dsp_app.h"
#include "blocks/blocks_fixture.h"
#include "blocks/tool_windows.h"
#include "link/plugin/defaults.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using apps::DspAppWork;
using apps::InputRow;

// The recording view, with the editor procedures the plug-in refresh calls.
class PluginView : public RecordingView {
 public:
  // These three record what the refresh after an apply does. An input is in marks only if
  // ShowHideAppDsp was called for it, so an empty map means no call at all, which differs from a
  // mark set to false.
  int channelRefreshes = 0;
  std::vector<std::int16_t> pageTabs;
  std::map<int, bool> marks;
  void RefreshChannelControls(std::int16_t) override { ++channelRefreshes; }
  void SetPageTab(std::int16_t, std::int16_t page) override { pageTabs.push_back(page); }
  void ShowHideAppDsp(int input, bool visible) override { marks[input] = visible; }
};

// Runs the selection logic without a window: StartDspApp makes the working copy, the Pick
// functions change it, and the Save and Apply functions write it to the records and send frames.
// Tests compare the global records, the frames from Sent and the calls recorded in pview.
class DspAppTest : public BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    // Has to follow the base SetUp, which installs the plain recording view. The later call wins,
    // so editor calls land in pview and the checks read it there.
    blocks::InstallEditorView(&pview);
    SetPluginDefaults(kSlot);
    Image().DeqInput = {0, 1, 2, 3};
  }
  void TearDown() override {
    // The hooks may hold lambdas that refer to local variables of a test body. Those are gone by
    // now, so the hooks are dropped before anything can call them.
    blocks::ToolWindows = {};
    ResetPluginState();
    BlocksFixture::TearDown();
  }
  // Changing the model writes the factory program again, so the plug-in defaults are put back on
  // top.
  void Model(std::uint8_t model) {
    UseModel(model);
    SetPluginDefaults(kSlot);
  }
  static AppImage& Image() { return AppTable[kSlot]; }
  static DeviceHeader& H() { return HeaderTable[kSlot]; }
  static void Kind(int k) { P().AppKind() = std::uint8_t(k); }
  // Clears only the host's flag. The emulator keeps running and would log any frame still sent.
  static void Offline() { DeviceTable[kSlot].Connected = 0; }

  PluginView pview;
};

TEST_F(DspAppTest, KindListFollowsTheCapabilityBits) {
  struct Case {
    std::uint8_t mask;
    std::vector<int> listed;
  };
  // In these masks kind 1 is listed exactly when bit 1 is set. Kinds 0 and 2 appear with any of
  // them, even 0x08, which has neither bit, and kind 3 is left out even when bit 3 is set, as in
  // 0x0F.
  for (const Case& c : {Case{0x05, {0, 2}}, Case{0x0F, {0, 1, 2}}, Case{0x0A, {0, 1, 2}}, Case{0x08, {0, 2}}}) {
    H().HdrFlags(0) = c.mask;
    EXPECT_EQ(apps::OfferedKinds(kSlot), c.listed) << int(c.mask);
    DspAppWork w = apps::StartDspApp(kSlot);
    const MenuItems items = apps::DspAppMenuItems(kSlot, w);
    // Goes through the whole menu of 33 items, so that items without a kind are proved hidden too.
    for (int i = 0; i < 33; ++i) {
      const bool listed = std::ranges::find(c.listed, i) != c.listed.end();
      EXPECT_EQ(items[std::size_t(i)].Visible, listed) << int(c.mask) << " item " << i;
    }
    EXPECT_TRUE(items[0].Checked);
    EXPECT_EQ(items[2].Caption, DspAppNames[2]);
  }
  // A kind the device cannot run opens on the single FIR; an index of 4 or more is ignored.
  H().HdrFlags(0) = 0x05;
  Kind(3);
  DspAppWork w = apps::StartDspApp(kSlot);
  EXPECT_EQ(w.SelectedKind, 0);
  // The window opens on kind 0 while the record still says 3. That difference alone makes the
  // choice pending, before anything is picked.
  EXPECT_TRUE(apps::PendingApply(kSlot, w, 0));
  // PickKind returns true only when the selection changes: 4 is out of range, 0 is already
  // selected, and 2 is new.
  EXPECT_FALSE(apps::PickKind(kSlot, w, 4));
  EXPECT_FALSE(apps::PickKind(kSlot, w, 0));
  EXPECT_TRUE(apps::PickKind(kSlot, w, 2));
  EXPECT_EQ(w.SelectedKind, 2);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DspAppTest, PairSetUpPutsStoredInputsRightForTheModelWithoutSending) {
  struct Case {
    std::uint8_t model;
    std::uint8_t a, b;
    std::uint8_t wantA, wantB;
    bool frames;
  };
  // When both units share an input, the second moves to the one below: 3,3 becomes 3,2 and 2,2
  // becomes 2,1. An input the model lacks is replaced by the lowest one not used by the other
  // unit, so 1,3 on three inputs becomes 1,0. Two-input models get 0,1 whatever was stored, and no
  // frames to choose from.
  const Case cases[] = {
      {9, 3, 3, 3, 2, true},   // both on D: D and C
      {9, 1, 2, 1, 2, true},   // valid, kept
      {8, 2, 2, 2, 1, true},   // both on C of three: C and B
      {8, 3, 3, 0, 1, true},   // D on a 3-input model: A, then the lowest other
      {8, 1, 3, 1, 0, true},
      {5, 2, 3, 0, 1, false},  // two inputs: always A and B
      {7, 1, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    for (bool dynEq : {false, true}) {
      Model(c.model);
      std::array<std::uint8_t, 4>& in = Image().DeqInput;
      if (dynEq)
        in = {c.a, c.b, 3, 2};
      else
        Image().PairInput = {c.a, c.b};
      DspAppWork w = apps::StartDspApp(kSlot);
      if (dynEq)
        apps::InitAppDynEq(kSlot, w);
      else
        apps::InitAppFirPair(kSlot, w);
      const auto stored = dynEq ? std::array<std::uint8_t, 2>{in[0], in[1]} : Image().PairInput;
      EXPECT_EQ(stored[0], c.wantA) << int(c.model) << " " << dynEq;
      EXPECT_EQ(stored[1], c.wantB) << int(c.model) << " " << dynEq;
      EXPECT_EQ(w.AssignFramesShown, c.frames);
      if (dynEq) {
        EXPECT_EQ(in[2] + in[3], 0);
      }
      // The corrections touch the host's records only; the device hears of them with the next
      // apply.
      EXPECT_TRUE(Sent().empty());
    }
  }
  // The single FIR on an input the model lacks moves to A.
  Model(8);
  AppFirTable[kSlot].Input = 3;
  EXPECT_EQ(apps::StartDspApp(kSlot).FirInput, 0);
}

TEST_F(DspAppTest, AppliesWriteTheRecordsAndSendTheirFramesInOrder) {
  struct Case {
    const char* name;
    int storedKind, page;
    std::uint8_t genMode;
    bool online;
    std::vector<Frame> frames;
  };
  // An uncommon level, set in the header below and expected in the generator frame, shows that the
  // frame carries the stored level.
  const std::uint8_t level = 7;
  // Command 26 carries the new kind and then its inputs, so the pair on inputs 2 and 3 gives 1, 2,
  // 3. The generator frame starts with enable 0, signal 1, the level and channel mask 15, and has
  // to come before the kind change. F8 fills the remaining bytes with zeros.
  const Case cases[] = {
      {"same kind, new input", 0, 0, 0, true, {F8(26, {0, 2})}},
      {"analyser to FIR, generator mode 1", 2, 0, 1, true,
       {F8(36, {0, 1, level, 15, 0, 2, 2, 0}), F8(26, {0, 2})}},
      {"analyser to FIR, generator mode 0", 2, 0, 0, true, {F8(26, {0, 2})}},
      {"to the pair", 0, 1, 0, true, {F8(26, {1, 2, 3})}},
      {"to the dynamic EQ", 0, 3, 0, true, {F8(26, {3, 3, 1}), F8(20, {0x00, 0x10, 0x7F, 0x01, 0x36})}},
      {"to the dynamic EQ off line", 0, 3, 0, false, {}},
      {"to the analyser", 0, 2, 0, true, {F8(26, {2}), F8(20, {0x00, 0x10, 0x14, 0x00, 0x44})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model(9);
    Kind(c.storedKind);
    H().HdrGenPoint() = c.genMode;
    H().HdrGenLevel() = level;
    H().HdrGenEnable() = 1;
    Image().GenSineFreqIndex = 2, Image().GenSweepTimeIndex = 2;
    AppFirTable[kSlot].Name = app::PaddedName("MYFIR");
    AppFirTable[kSlot].NameText = QStringLiteral("MYFIR");
    // Kept from before the apply, because a new input alone must leave the image's copy as it was.
    const std::uint8_t imageInput = Image().AppFirInput;
    // Must come after Model, which sets the slot up as connected again.
    if (!c.online) Offline();
    DspAppWork w = apps::StartDspApp(kSlot);
    apps::PickKind(kSlot, w, c.page);
    // Picks inputs for every kind in every case. Only those of the applied page may reach the
    // records and the frame.
    apps::PickInput(w, InputRow::Fir, 2);
    apps::PickInput(w, InputRow::Fir1, 2), apps::PickInput(w, InputRow::Fir2, 3);
    apps::PickInput(w, InputRow::DynEq1, 3), apps::PickInput(w, InputRow::DynEq2, 1);
    ASSERT_TRUE(apps::PendingApply(kSlot, w, c.page));
    apps::ApplyDspApp(kSlot, w, c.page);
    EXPECT_EQ(Sent(), c.frames);
    EXPECT_EQ(P().AppKind(), c.page);
    // Once the records match the working copy nothing is pending, off line as well as on line.
    EXPECT_FALSE(apps::PendingApply(kSlot, w, c.page));
    EXPECT_EQ(pview.C(Ctl::ImageBtn, 8).visible, c.page == 2);
    if (c.page == 0) {
      EXPECT_EQ(AppFirTable[kSlot].Input, 2);
      // A kind change resets the FIR; a new input alone keeps it (and the image's copy).
      const bool reset = c.storedKind != 0;
      EXPECT_EQ(AppFirTable[kSlot].NameText == QStringLiteral("FLAT"), reset);
      EXPECT_EQ(Image().AppFirInput, reset ? 2 : imageInput);
    }
    if (c.genMode != 0) {
      EXPECT_EQ(H().HdrGenEnable(), 0);
      EXPECT_EQ(H().HdrGenSignal(), 1);
      EXPECT_EQ(H().HdrGenChannelMask(), 15);
    }
    if (c.page == 1) {
      for (int u = 0; u < 2; ++u) {
        EXPECT_EQ(Image().PairName[std::size_t(u)], app::PaddedName("FLAT"));
        // The flat FIR is a single first tap of 1.0, which is 0x200000, and therefore has a
        // latency of 0.
        EXPECT_EQ(AppFirPairData[kSlot].Taps[std::size_t(u)][0], 0x200000);
        EXPECT_EQ(AppUnitLatency[std::size_t(u)][kSlot], 0);
      }
      EXPECT_EQ(Image().PairBypass, 3);
      EXPECT_EQ(Image().PairInput, (std::array<std::uint8_t, 2>{2, 3}));
    }
    if (c.page == 3) {
      // Off line the records hold units 2 and 3 on A; on line they are read back.
      EXPECT_EQ(Image().DeqInput[0], 3);
      EXPECT_EQ(Image().DeqInput[1], 1);
      if (!c.online) {
        EXPECT_EQ(Image().DeqInput[2] + Image().DeqInput[3], 0);
      }
    }
  }
}

TEST_F(DspAppTest, PairApplyKeepsHeadBytesReadBackWhileTheWindowWasOpen) {
  Kind(1);
  Image().PairInput = {0, 1};
  DspAppWork w = apps::StartDspApp(kSlot);
  apps::PickInput(w, InputRow::Fir2, 2);
  // The automatic re-read takes over a bypass, a count and a name meanwhile.
  Image().PairBypass = 2;
  Image().PairTapCountLow[0] = 0x20;
  Image().PairName[1] = app::PaddedName("DEVICE");
  // Saving may write only the inputs. Had it put back a whole copy taken at the opening, the three
  // values read from the device since then would be lost.
  apps::SaveAppFirPair(kSlot, w);
  EXPECT_EQ(Image().PairBypass, 2);
  EXPECT_EQ(Image().PairTapCountLow[0], 0x20);
  EXPECT_EQ(Image().PairName[1], app::PaddedName("DEVICE"));
  EXPECT_EQ(Image().PairInput, (std::array<std::uint8_t, 2>{0, 2}));
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(26, {1, 0, 2})}));
}

TEST_F(DspAppTest, EditorFollowsTheNewInputsByPage) {
  struct Case {
    std::int16_t page;
    bool frame;
    std::map<int, bool> marks;
    int refreshes;
  };
  // The FIR moves to input C, so page 2 shows the plug-in frame and page 0 does not. Page 12 has
  // no channel controls and only gets the four input marks, while page 13 gets nothing.
  const Case cases[] = {
      {0, false, {}, 1},                                     // input A does not feed it
      {2, true, {{0, false}, {1, false}, {2, true}, {3, false}}, 1},  // input C feeds it
      {12, false, {{0, false}, {1, false}, {2, true}, {3, false}}, 0},
      {13, false, {}, 0},
  };
  for (const Case& c : cases) {
    Model(9);
    // Empties the record in place, so the installed pointer stays valid. It comes after Model so
    // that calls made during the set-up are not counted.
    pview = PluginView{};
    ShowPage(c.page);
    DspAppWork w = apps::StartDspApp(kSlot);
    apps::PickInput(w, InputRow::Fir, 2);
    apps::SaveAppFir(kSlot, w);
    EXPECT_EQ(pview.Visible(Ctl::FramePar, 34), c.frame) << c.page;
    EXPECT_EQ(pview.marks, c.marks) << c.page;
    EXPECT_EQ(pview.channelRefreshes, c.refreshes) << c.page;
    EXPECT_EQ(SuppressSend, 0);
  }
}

TEST_F(DspAppTest, ToolWindowsAroundTheApply) {
  std::vector<std::string> calls;
  // These answer true for good, even after a close call. The second apply therefore finds every
  // tool window open again and has to deal with each of them.
  blocks::ToolWindows.RtaShows = [](std::int16_t) { return true; };
  blocks::ToolWindows.DynEqShows = [](std::int16_t) { return true; };
  blocks::ToolWindows.GeneratorShows = [](std::int16_t) { return true; };
  blocks::ToolWindows.CloseRtaWindow = [&](std::int16_t) { calls.push_back("close rta"); };
  blocks::ToolWindows.CloseDynEqWindow = [&](std::int16_t) { calls.push_back("close deq"); };
  blocks::ToolWindows.RefreshFrmNoiseGen = [&](std::int16_t) { calls.push_back("generator"); };
  blocks::ToolWindows.InitFormDynEQ = [&](std::int16_t) { calls.push_back("init deq"); };
  DspAppWork w = apps::StartDspApp(kSlot);
  apps::PickKind(kSlot, w, 3);
  apps::ApplyDspApp(kSlot, w, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"close rta", "init deq"}));
  calls.clear();
  apps::PickKind(kSlot, w, 0);
  apps::ApplyDspApp(kSlot, w, 0);
  // The order is part of the check. The analyser is closed at the start and once more after the
  // generator's refresh.
  EXPECT_EQ(calls, (std::vector<std::string>{"close rta", "close deq", "generator", "close rta"}));
}

// Adds the scripted answers for tests that open the real window. Timer ticks are made by calling
// Timer1Timer, so no test waits for the clock.
class DspAppWindowTest : public DspAppTest {
 protected:
  static gui::ScriptedGui& Gui() { return testing_support::TestGui(); }
};

TEST_F(DspAppWindowTest, PendingChoiceBlinksAndApplyAsksFirst) {
  H().HdrFlags(0) = 0x05;
  Kind(3);  // runs a kind the device cannot: opens on page 0, pending
  apps::FrmDSPApp w(kSlot);
  EXPECT_TRUE(w.FramePage(0)->isVisibleTo(&w));
  EXPECT_FALSE(w.FramePage(3)->isVisibleTo(&w));
  EXPECT_EQ(w.ComboApp()->CaptionText(), DspAppNames[0]);
  std::vector<std::pair<std::int32_t, std::int32_t>> colours;
  // The first tick paints the normal colours, the second the lit ones, the third the normal ones
  // again. Three ticks are thus enough to see a full change.
  for (int i = 0; i < 3; ++i) {
    w.Timer1Timer();
    colours.push_back({w.ShapeApply(0)->BorderColor(), w.ShapeApply(0)->FillColor()});
  }
  const std::pair<std::int32_t, std::int32_t> normal{0x836352, 0x646464}, lit{0x1CA0FA, 0x1CA0FA};
  EXPECT_EQ(colours, (std::vector<std::pair<std::int32_t, std::int32_t>>{normal, lit, normal}));

  // No leaves everything as it was and the button blinking.
  Gui().Expect(gui::Answer::No);
  w.LabelApplyClick(0);
  EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrAPPLY"));
  EXPECT_EQ(Gui().Boxes().back().defaultButton, gui::Answer::No);  // Enter replaces no plug-in
  EXPECT_EQ(P().AppKind(), 3);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(w.Pending()[0]);
  Gui().Expect(gui::Answer::Yes);
  w.LabelApplyClick(0);
  EXPECT_EQ(P().AppKind(), 0);
  // The frame says kind 0 on input 0, and it is the only one: opening the window and answering No
  // sent nothing.
  EXPECT_EQ(Sent(), (std::vector<Frame>{F8(26, {0, 0})}));
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(DspAppWindowTest, ButtonsKindPicksCancelAndClose) {
  Model(8);  // three inputs
  Kind(1);
  Image().PairInput = {0, 1};
  apps::FrmDSPApp w(kSlot);
  // Button 3 stands for the fourth input, which this model does not have.
  EXPECT_FALSE(w.Button(InputRow::Fir1, 3)->isVisibleTo(&w));
  EXPECT_EQ(w.Button(InputRow::Fir1, 0)->myStatus, 1);
  w.Timer1Timer();
  EXPECT_FALSE(w.Pending()[1]);
  // APPLY and CANCEL do nothing while nothing is pending.
  w.LabelApplyClick(1);
  w.LabelCancelClick(1);
  EXPECT_EQ(w.Work().SelectedKind, 1);
  // FIR2 cannot take FIR1's input; another one it can.
  w.ChannelClick(InputRow::Fir2, 0);
  // The click is ignored and the old input kept, so the two units can never be set to the same
  // input by clicking.
  EXPECT_EQ(w.Work().PairInput[1], 1);
  w.ChannelClick(InputRow::Fir2, 2);
  EXPECT_EQ(w.Button(InputRow::Fir2, 2)->myStatus, 1);
  EXPECT_EQ(w.Button(InputRow::Fir2, 1)->myStatus, 0);
  // Pending is worked out at the tick and not at the click, so a tick has to come before the
  // check.
  w.Timer1Timer();
  EXPECT_TRUE(w.Pending()[1]);
  // CANCEL goes back to the records.
  w.LabelCancelClick(1);
  EXPECT_EQ(w.Work().PairInput[1], 1);
  // CANCEL clears the mark at once; no tick is needed here.
  EXPECT_FALSE(w.Pending()[1]);
  // A kind picked and picked back: pending, then clear at the next tick.
  w.ListAppsItemSelected(2);
  EXPECT_TRUE(w.FramePage(2)->isVisibleTo(&w));
  w.Timer1Timer();
  EXPECT_TRUE(w.Pending()[2]);
  w.ListAppsItemSelected(1);
  w.Timer1Timer();
  EXPECT_FALSE(w.Pending()[1]);
  // CLOSE drops a pending choice without a question.
  w.ChannelClick(InputRow::Fir1, 2);
  // No answer is queued, as closing must not open a box. The records and the device stay as they
  // were.
  w.LabelCloseClick(1);
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(Image().PairInput, (std::array<std::uint8_t, 2>{0, 1}));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DspAppWindowTest, Gallery) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  H().HdrFlags(0) = 0x0F;
  for (int k = 0; k < 4; ++k) {
    // Kind 2 is shown on the three-input model, the other kinds on model 9.
    Model(k == 2 ? 8 : 9);
    Kind(k);
    // Set after Model, which writes the defaults into the plug-in records again.
    Image().DeqInput = {1, 2, 0, 0};
    apps::FrmDSPApp w(kSlot);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.FramePage(k)->isVisible());
    EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("frm_dsp_app_page%1.png").arg(k))));
  }
}

}  // namespace
}  // namespace blocks_testing
