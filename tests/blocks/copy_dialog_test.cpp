// The copy-channel window: side, source and destination choice, the refusals and lock
// checks, the confirmation and the copy loop; the window's clicks and its picture.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "blocks/common.h"
#include "blocks/copy_dialog.h"
#include "link/image/access.h"
#include "blocks/windows/frm_copy_ch.h"
#include "blocks_fixture.h"
#include "frame_trace.h"
#include "ui/controls/uc_button.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace blocks_testing {
namespace {

using namespace blocks;
using Strings = std::vector<std::string>;

// Looks a text up by its key, so the expectations hold in whichever language is loaded.
QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// Drives the dialog's logic through its click methods and the window through mouse clicks. Message
// boxes are answered by the scripted GUI: a test queues the answer with Expect before the click
// that raises the box, then reads the box's text, title and buttons from the recorded list.
class CopyDialogTest : public BlocksFixture {
 protected:
  gui::ScriptedGui& Gui() { return testing_support::TestGui(); }
  // An empty string stands for no box yet, so a missing box fails the comparison instead of
  // calling back() on an empty list.
  QString LastBox() { return Gui().Boxes().empty() ? QString() : Gui().Boxes().back().text; }
  // A hidden button reads as -1, so one comparison covers both visibility and status of the first
  // n buttons.
  static std::vector<int> Statuses(const std::array<CopyButton, 8>& b, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(b[std::size_t(i)].visible ? b[std::size_t(i)].status : -1);
    return out;
  }
  static int VisibleCount(const std::array<CopyButton, 8>& b) {
    int n = 0;
    for (const CopyButton& x : b) n += x.visible;
    return n;
  }
};

TEST_F(CopyDialogTest, ChannelButtonsFollowTheModelAndTheSide) {
  UseModel(5);  // 2 inputs, 4 outputs
  CopyChannelDialog d(kSlot);
  d.Load();
  EXPECT_EQ(VisibleCount(d.src), 2);
  EXPECT_EQ(d.src[1].caption, "B");
  d.ClickInOut(1);
  EXPECT_EQ(VisibleCount(d.dst), 4);
  EXPECT_EQ(d.dst[3].caption, "4");
  EXPECT_EQ(d.inOut[1].status, 1);

  UseModel(9);  // 4 x 8
  CopyChannelDialog e(kSlot);
  e.Load();
  e.ClickInOut(1);
  e.ClickSrc(6);
  for (int i : {0, 3, 5}) e.ClickDst(i);
  e.ClickDst(6);  // the source: nothing
  EXPECT_EQ(e.DstSel()[6], 0);
  e.ClickInOut(0);  // output 7 is no input: A becomes the source; outputs 5..8 dropped
  EXPECT_EQ(e.SrcSel(), 0);
  // Destinations 0 and 3 are both still chosen, but 0 is now the source and shows 0, while 3 shows
  // 1.
  EXPECT_EQ(Statuses(e.dst, 4), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(e.DstSel()[5], 0);
  EXPECT_EQ(e.DstSel()[0], 1);  // kept, shown unchosen while A is the source
  e.ClickInOut(1);
  // Index 2 exists on both sides, so this source survives the change of side, unlike output 7
  // above.
  e.ClickSrc(2);
  e.ClickInOut(0);
  EXPECT_EQ(e.SrcSel(), 2);
}

TEST_F(CopyDialogTest, ModeCaptionsAndPerSideParameterChoice) {
  P().InpEqMode(1) = 3;
  P().OutXoverMode(2) = 1;
  CopyChannelDialog d(kSlot);
  d.Load();
  EXPECT_EQ(d.en[0].caption, T("StrGAIN"));
  EXPECT_EQ(d.en[1].caption, MuteText);
  d.ClickSrc(1);
  // Item 6 takes its caption from the source's EQ mode, here mode 3 of input B.
  EXPECT_EQ(d.en[6].caption, EqInputModeTexts.value(3));
  d.ClickEn(0);
  d.ClickEn(6);
  d.ClickInOut(1);
  EXPECT_EQ(d.ParamSel(), CopyGroups{});  // the output side keeps its own choice
  d.ClickSrc(2);
  EXPECT_EQ(d.en[4].caption, OutModeNames.value(1));
  EXPECT_EQ(d.en[7].caption, T("StrHARDLIMITER"));
  d.ClickEn(7);
  d.ClickInOut(0);
  // Items 0 and 6 were clicked before the side changed; item 7, clicked on the output side, must
  // not appear here.
  EXPECT_EQ(d.ParamSel(), (CopyGroups{1, 0, 0, 0, 0, 0, 1, 0}));
  d.ClickInOut(1);
  EXPECT_EQ(d.ParamSel(), (CopyGroups{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(CopyDialogTest, RefusalsLocksConfirmationAndTheCopyLoop) {
  CopyChannelDialog d(kSlot);
  d.Load();
  struct Refusal {
    std::function<void()> setup;
    QString text;
  };
  Gui().Expect(gui::Answer::Ok);
  d.ClickCopy();
  EXPECT_EQ(LastBox(), T("StrPleaseselectaparameter"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrCantCopy"));
  d.ClickEn(0);
  d.ClickDst(0);  // only the source
  // The click on destination 0 chose nothing, since channel 0 is the source, so the copy is
  // refused for want of a destination.
  Gui().Expect(gui::Answer::Ok);
  d.ClickCopy();
  EXPECT_EQ(LastBox(), T("StrPleaseselectadestinationchannel"));

  // Item 7 locked in user mode refuses the input EQ group only.
  HeaderTable[kSlot].HdrUserLockMask(1) = 0x80;
  d.ClickDst(2);
  d.ClickDst(3);
  // Gain is not covered by this lock, so the click gets as far as the confirmation.
  Gui().Expect(gui::Answer::No);
  d.ClickCopy();
  EXPECT_EQ(LastBox(), T("StrAreyuoSure"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrCopyInput"));
  EXPECT_EQ(Gui().Boxes().back().buttons, gui::Buttons::YesNoDefaultNo);
  EXPECT_TRUE(Trace(emu).empty());  // No copies nothing
  d.ClickEn(6);
  Gui().Expect(gui::Answer::Ok);
  d.ClickCopy();
  EXPECT_EQ(LastBox(), d.ParamName(0, 6) + "\r\nLocked");

  // Item 5 on the output side: gain alone names gain and polarity.
  HeaderTable[kSlot].HdrUserLockMask(1) = 0x20;
  // Destinations 2 and 3 carry over to the outputs with the same indexes, but the parameter choice
  // does not, so gain is clicked again.
  d.ClickInOut(1);
  d.ClickEn(0);
  Gui().Expect(gui::Answer::Ok);
  d.ClickCopy();
  EXPECT_EQ(LastBox(), T("StrThefollowingparameter") + " " + T("StrGAIN") + ", " + T("StrPOLARITY") + ", " +
                           T("Strarelocked"));
  // The administrator opens everything.
  F().AdminMode = 1;
  EXPECT_EQ(IsAdminProgramOpen(kSlot), 1);
  P().OutGainLow(0) = 66;
  // Output index 3 starts muted, so its copy needs no mute frames: the trace below has a mute and
  // an unmute around the gain for index 2 and a lone gain frame for index 3.
  PutBit(P().OutMuteMask(), 3, 1);
  Gui().Expect(gui::Answer::Yes);
  int statusChanges = 0;
  d.CopyStatusChanged = [&] { ++statusChanges; };
  d.ClickCopy();
  EXPECT_EQ(Gui().Boxes().back().title, T("StrCopyOutput"));
  EXPECT_EQ(Trace(emu), (Strings{"mute 1 2 1", "gain 1 2 2 66", "mute 1 2 0", "gain 1 3 2 66"}));
  EXPECT_EQ(statusChanges, 2);
  EXPECT_EQ(d.cmd[0].status, 0);
}

TEST_F(CopyDialogTest, OutputSideRefusedWhileOutputsAreLockedForTheUser) {
  CopyChannelDialog d(kSlot);
  d.Load();
  HeaderTable[kSlot].HdrUserLockMask(0) = 0x80;  // bit 15
  Gui().Expect(gui::Answer::Ok);
  d.ClickInOut(1);
  EXPECT_EQ(LastBox(), T("StrOutputchannelsareLocked"));
  EXPECT_EQ(Gui().Boxes().back().title, T("StrCOPY"));
  // The refused click leaves the dialog on the input side; the same click succeeds once
  // administrator mode is set.
  EXPECT_EQ(d.InOutSel(), 0);
  F().AdminMode = 1;
  d.ClickInOut(1);
  EXPECT_EQ(d.InOutSel(), 1);
}

TEST_F(CopyDialogTest, WindowClicksAndPicture) {
  FrmCopyCh w(kSlot);
  QTest::mouseClick(w.Src(1), Qt::LeftButton);
  QTest::mouseClick(w.Dst(3), Qt::LeftButton);
  QTest::mouseClick(w.En(0), Qt::LeftButton);
  QTest::mouseClick(w.En(3), Qt::LeftButton);
  EXPECT_EQ(w.Logic().SrcSel(), 1);
  EXPECT_EQ(w.Src(1)->myStatus, 1);
  EXPECT_EQ(w.Dst(3)->myStatus, 1);
  EXPECT_EQ(w.En(3)->myStatus, 1);
  EXPECT_EQ(w.windowTitle(), T("StrCOPY"));
  EXPECT_EQ(w.Cmd(0)->CaptionText(), T("StrCOPY"));
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("frm_copy_ch_input.png"))));
  QTest::mouseClick(w.InOut(1), Qt::LeftButton);
  QTest::mouseClick(w.Dst(6), Qt::LeftButton);
  QTest::mouseClick(w.En(7), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("frm_copy_ch_output.png"))));
  EXPECT_FALSE(w.Src(7)->isHidden());
  Gui().Expect(gui::Answer::Yes);
  QTest::mouseClick(w.Cmd(0), Qt::LeftButton);
  // D chosen on the input side stands for output 4 here: outputs 4 and 7 are copied to.
  EXPECT_EQ(Only(Trace(emu), "hlim"), (Strings{"hlim 3 0 0", "hlim 6 0 0"}));
  // The second command button closes the dialog as rejected, even after a completed copy.
  QTest::mouseClick(w.Cmd(1), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace blocks_testing
