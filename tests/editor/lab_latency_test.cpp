// The ZOV button's lab start and the latency row.

#include "link/transport/transport.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_latency_link.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

// The lab start as the bridge offers it: busy from a start until the lab's client goes
// away, the file written by the start and removed by it when the process does not start.
class LabStart : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    Open(kBig);
    W().SetPageTab(kBig, 1);
    editor::Calls.LabBusy = [this] { return starting_ || connected_; };
    editor::Calls.StartLabProgram = [this](std::int16_t s) {
      ++starts_;
      EXPECT_EQ(s, kBig);
      starting_ = startWorks_;
      return startWorks_;
    };
  }
  void Connect() {
    starting_ = false, connected_ = true;
    W().LabClientConnected(kBig);
  }
  void Gone() {
    starting_ = connected_ = false;
    W().LabClientDisconnected(kBig);
  }
  UCButton& Aeq() { return *W().ControlAs<UCButton>("UCButtonAEQ"); }
  bool starting_ = false, connected_ = false, startWorks_ = true;
  int starts_ = 0;
};

TEST_F(LabStart, IdleStartingConnectedIdle) {
  RtaOpen[8] = -1;
  DynEqOpen[9] = -1;
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(RtaOpen[8], 0) << "the analyser of any device closes";
  EXPECT_EQ(DynEqOpen[9], 0);
  EXPECT_EQ(Aeq().myStatus, 1);
  EXPECT_EQ(Aeq().PointerCode(), 11);
  EXPECT_EQ(W().cursor().shape(), Qt::WaitCursor);
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 1) << "no second lab while one starts";

  Connect();
  EXPECT_EQ(Aeq().myStatus, 1);
  EXPECT_EQ(Aeq().PointerCode(), 99);
  EXPECT_EQ(W().cursor().shape(), Qt::ArrowCursor);
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 1) << "one lab at a time";

  Gone();
  EXPECT_EQ(Aeq().myStatus, 0);
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 2) << "idle again";
  Gone();  // a lab that ends without connecting frees the button too
  EXPECT_EQ(Aeq().myStatus, 0);
  EXPECT_EQ(Aeq().PointerCode(), 99);
}

TEST_F(LabStart, AFailedStartLeavesAnIdleButton) {
  startWorks_ = false;
  RtaOpen[8] = -1;
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(Aeq().myStatus, 0);
  EXPECT_EQ(Aeq().PointerCode(), 99);
  EXPECT_EQ(W().cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(RtaOpen[8], 0) << "closed also when the start fails";
  W().UCButtonAEQClick();
  EXPECT_EQ(starts_, 2);
}

class LatencyRow : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The alignment sends one delay frame for the first channel of the side.
    editor::Layout.AlignOutputLatency = [this](std::int16_t s) {
      ++aligned_;
      LastLinkResult = SendDeviceCommand(s, CmdSetDelay, LatencyShown[std::size_t(s)] == 0 ? 0 : 1, 0, 0, 0, 0);
    };
    Open(kBig);
    emu.ClearLog();
  }
  UCLatencyLink& Row() { return *W().ControlAs<UCLatencyLink>("UCLatencyShow"); }
  int aligned_ = 0;
};

TEST_F(LatencyRow, FieldsPerSideAndTheSelectorOfTheShownSideDoesNothing) {
  EXPECT_EQ(LatencyShown[kBig], 1);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Row().BoxVisible(i)) << i;
  EXPECT_EQ(Row().ChannelLabel(5), QStringLiteral("6"));
  aligned_ = 0;
  W().LabelLatencySelClick(1);
  EXPECT_EQ(aligned_, 0);
  W().LabelLatencySelClick(0);
  EXPECT_EQ(LatencyShown[kBig], 0);
  EXPECT_EQ(aligned_, 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row().BoxVisible(i), i < 4) << i;
  EXPECT_EQ(Row().ChannelLabel(1), QStringLiteral("B"));
  EXPECT_DOUBLE_EQ(W().TwipsLeft("UCLatencyShow") + Row().WidthTwips(), W().Width(editor::W::FrameParam, 28));

  // The 2 x 4 device: two input fields, four output fields; the side is kept per slot.
  Open(kSmall);
  EXPECT_EQ(LatencyShown[kSmall], 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row().BoxVisible(i), i < 4) << i;
  W().LabelLatencySelClick(0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row().BoxVisible(i), i < 2) << i;
  Open(kBig);
  EXPECT_EQ(LatencyShown[kBig], 0);
}

TEST_F(LatencyRow, AToggleAlignsFirstThenWritesBothBytes) {
  ProgramTable[kBig].InpLatencyLinkMask() = 0x02;
  ProgramTable[kBig].OutLatencyLinkMask() = 0x10;
  W().UCLatencyShowLatencyClick(3);  // output 4
  EXPECT_EQ(ProgramTable[kBig].OutLatencyLinkMask(), 0x18);
  EXPECT_EQ(ProgramTable[kBig].InpLatencyLinkMask(), 0x02);
  W().UCLatencyShowLatencyClick(3);
  EXPECT_EQ(ProgramTable[kBig].OutLatencyLinkMask(), 0x10) << "twice restores the byte";
  const auto frames = emu.Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].Command(), int(CmdSetDelay));
  EXPECT_EQ(frames[2].Command(), int(CmdSetDelay));
  for (int k : {1, 3}) {
    const std::uint8_t* b = frames[std::size_t(k)].Frame();
    ASSERT_EQ(b[3], CmdBlockWrite);
    EXPECT_EQ((b[4] << 16) | (b[5] << 8) | b[6], 1962);
    EXPECT_EQ((b[7] << 8) | b[8], 2);
  }
  EXPECT_EQ(emu.ReadMemory(tcp_, 0, 1962, 2), (std::vector<std::uint8_t>{0x02, 0x10}));

  // The input side toggles byte 1776 only; a field beyond the side's channels is nothing.
  W().LabelLatencySelClick(0);
  emu.ClearLog();
  W().UCLatencyShowLatencyClick(0);
  EXPECT_EQ(ProgramTable[kBig].InpLatencyLinkMask(), 0x03);
  EXPECT_EQ(ProgramTable[kBig].OutLatencyLinkMask(), 0x10);
  EXPECT_EQ(emu.ReadMemory(tcp_, 0, 1962, 2), (std::vector<std::uint8_t>{0x03, 0x10}));
  emu.ClearLog();
  W().UCLatencyShowLatencyClick(4);
  W().UCLatencyShowLatencyClick(-1);
  EXPECT_EQ(ProgramTable[kBig].InpLatencyLinkMask(), 0x03);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace editor_window_test
