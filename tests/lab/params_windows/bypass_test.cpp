// The LISTEN page's Enable buttons read the channel's bypass bits where the program
// image keeps them, for inputs and outputs in every EQ mode.

#include "lab_window_fixture.h"

#include "lab/files_windows/listen_page.h"
#include "lab/params_windows/device.h"
#include "lab/shell/bypass_bits.h"
#include "ui/controls/uc_button.h"

namespace {

using Bypass = lab_window_fixture::LabWindowTest;

// The LISTEN page's controls for as long as the test runs.
struct ListenPage {
  explicit ListenPage(FrmWizPellix& w) { lab::files::windows::InstallListenPage(w); }
  ~ListenPage() { lab::files::windows::UninstallListenPage(); }
};

TEST_F(Bypass, EnableButtonsShowTheChannelsBits) {
  const struct {
    std::int16_t channel;
    std::uint8_t mode;
    int eqByte, eqBit, firByte, firBit;  // firByte 0: no FIR section
    bool eqBypassed, firBypassed;
  } cases[] = {
      {0, 1, 85, 4, 0, 0, true, false},       // input A, mode 1: bit ch + 4
      {2, 2, 85, 2, 706, 2, true, false},     // input C, mode 2: bit ch
      {1, 3, 85, 5, 706, 1, false, true},     // input B, mode 3
      {5, 3, 962, 1, 1364, 1, true, true},    // output 2
      {11, 2, 962, 7, 1364, 7, false, true},  // output 8
      {7, 0, 962, 3, 0, 0, true, false},      // output 4 without FIR
  };
  Open();
  const ListenPage listen(*w);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    LabChannel = c.channel;
    LabProgram = ProgramRecord{};
    if (c.channel < 4)
      LabProgram.InpEqMode(c.channel) = c.mode;
    else
      LabProgram.OutXoverMode(c.channel - 4) = c.mode;
    EXPECT_EQ(lab::EqBypassBit(c.channel, c.mode), (lab::BypassBit{c.eqByte, c.eqBit}));
    lab::SetBypassBit(LabProgram, {c.eqByte, c.eqBit}, c.eqBypassed);
    if (c.firByte != 0) {
      EXPECT_EQ(lab::FirBypassBit(c.channel), (lab::BypassBit{c.firByte, c.firBit}));
      lab::SetBypassBit(LabProgram, {c.firByte, c.firBit}, c.firBypassed);
    }
    lab::params::windows::RefreshBypassButtons();
    EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus, c.eqBypassed ? 0 : 1);
    EXPECT_EQ(!w->Control("UCBtnByp", 1)->isHidden(), c.firByte != 0);
    if (c.firByte != 0) {
      EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 1)->myStatus, c.firBypassed ? 0 : 1);
    }
  }
  // A mode byte the lab does not know leaves an input's IIR button as it was.
  LabChannel = 0;
  LabProgram = ProgramRecord{};
  LabProgram.InpEqMode(0) = 4;
  LabProgram[85] = 0x01;
  const std::int16_t before = w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus;
  lab::params::windows::RefreshBypassButtons();
  EXPECT_EQ(w->ControlAs<UCButton>("UCBtnByp", 0)->myStatus, before);
  EXPECT_FALSE(w->Control("UCBtnByp", 1)->isHidden());
}

}  // namespace
