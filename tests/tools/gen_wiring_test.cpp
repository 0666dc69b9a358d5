// The generator and analyser windows as the rest of the program reaches them: the block
// refreshers after a device-side change, the analyser's close by a plug-in change, the
// editor's buttons and the shared pop-up receivers.

#include "blocks/gen_rta.h"
#include "blocks/state.h"
#include "blocks/tool_windows.h"
#include "editor/editor_calls.h"
#include "gen_fixture.h"
#include "shell/commands.h"
#include "tools/windows/frm_noise_generator.h"
#include "tools/windows/frm_rta.h"

using namespace tools_testing;

namespace {

// Each test starts with the openers of both windows installed, since the tests go through the
// editor's call table instead of constructing a window. Both windows are deleted before the base
// fixture takes down what they were opened on.
class GenWiring : public GenFixture {
 protected:
  void SetUp() override {
    GenFixture::SetUp();
    tools::InstallGeneratorWindow();
    tools::InstallRtaWindow();
  }
  void TearDown() override {
    delete tools::FrmNoiseGenerator::Instance();
    delete tools::FrmRTA::Instance();
    GenFixture::TearDown();
  }
  static void OpenBoth() {
    // The show calls take no slot, so each window's device global has to be set before its call.
    // -1 marks a window as open and 0 as closed.
    GeneratorDevice = kSlot;
    GeneratorOpen[kSlot] = -1;
    editor::Calls.ShowNoiseGenerator();
    RtaDevice = kSlot;
    editor::Calls.ShowRta();
    RtaOpen[kSlot] = -1;
  }
};

TEST_F(GenWiring, DeviceSideChangesRefreshBothWindows) {
  OpenBoth();
  auto* gen = tools::FrmNoiseGenerator::Instance();
  auto* rta = tools::FrmRTA::Instance();
  ASSERT_TRUE(gen && rta);
  EXPECT_TRUE(blocks::GeneratorShows(kSlot));
  EXPECT_TRUE(blocks::RtaShows(kSlot));
  // Reading the sent frames also empties the log, so the last check sees only what the refresh
  // itself sends.
  Sent();
  // The change is put in the read-back copies only, so the windows can show it only if the refresh
  // takes it from there.
  ReadBackHeader = H();
  ReadBackHeader[64] = 1;
  ReadBackApp = A();
  ReadBackApp.RtaMode = 0;
  ReadBackApp.RtaAverages = 2;
  ReadBackProgram.AppKind() = AppKindRta60;
  blocks::AutoUpdateGenAndRta(kSlot);
  EXPECT_EQ(gen->UCBtnNGenEn->myStatus, 1);
  EXPECT_EQ(rta->UCComboMode->CaptionText(), GetLangText(QStringLiteral("StrINPUTPREPROC")));
  // The averages byte is an exponent: 2 gives 2^2 = 4 readings per ring.
  EXPECT_EQ(rta->Rings.Count(), 4);
  EXPECT_FALSE(rta->UCBtnCh[4]->isVisibleTo(rta));
  // A refresh must not echo the device's own values back to it.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GenWiring, PicksOfTheSharedListsReachTheirWindows) {
  OpenBoth();
  // The starting values differ from the picks below, because picking the value already held may
  // send nothing.
  H()[94] = 1, H()[65] = 4;
  tools::FrmNoiseGenerator::Instance()->RefreshFrmNoiseGen(kSlot);
  Sent();
  // All lists share one receiver, so PopupMenuKind alone decides which setting a pick changes. It
  // has to be set before each pick.
  PopupMenuKind = 8;
  shell::GenericMenuPick(0);
  EXPECT_EQ(A().GenSineFreqIndex, 0);
  PopupMenuKind = 10;
  shell::GenericMenuPick(2);
  EXPECT_EQ(H()[94], 2);
  PopupMenuKind = 12;
  shell::GenericMenuPick(0);
  EXPECT_EQ(A().RtaWindowLength, 0);
  PopupMenuKind = 13;
  shell::GenericMenuPick(5);
  EXPECT_EQ(A().RtaAverages, 5);
  PopupMenuKind = 2;
  // The filter type list also needs the band it was opened for. Band 4 sends the pick to
  // GenEqType[4].
  PeqPopupBand = 4;
  shell::PeqMenuPick(12);
  EXPECT_EQ(A().GenEqType[4], 12);
  // Five picks, one frame each.
  EXPECT_EQ(Sent().size(), 5u);
}

TEST_F(GenWiring, APluginChangeClosesTheAnalyserAndStopsItsPoll) {
  OpenBoth();
  auto* rta = tools::FrmRTA::Instance();
  ASSERT_TRUE(rta->TimerRTA.isActive());
  blocks::ToolWindows.CloseRtaWindow(kSlot);
  EXPECT_EQ(RtaOpen[kSlot], 0);
  EXPECT_FALSE(blocks::RtaShows(kSlot));
  // The editor's own close path (the editor of the device closing).
  OpenBoth();
  CloseRtaWindow();
  EXPECT_EQ(RtaOpen[kSlot], 0);
  EXPECT_EQ(GeneratorOpen[kSlot], -1) << "the generator window stays";
}

}  // namespace
