// The editor window's life, title, model-family set-up and pages.

#include <QLabel>
#include <QTest>

#include "blocks/eq_compare.h"
#include "devices/device_slots.h"
#include "devices/windows/frm_device.h"
#include "link/image/fir_record.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_button_page.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

// Adds nothing to WindowFixture, so these tests run with the fixture's own hooks. Pages below
// swaps in recording ones.
class Life : public WindowFixture {};

// Walks one window through opening, switching device, closing by the user, reopening and removal
// of its device. Open flags use -1 for open and 0 for closed, and the checks follow that state
// from slot to slot.
TEST_F(Life, OpensFromATileSwitchesWithTheFloatingPlotAndClosesWithoutSending) {
  FrmEditDevice* w = Open(kBig);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(CurrentDevice, kBig);
  EXPECT_EQ(Slot(kBig).EditorOpen, -1);
  // 255 means that the slot has no editor window. The test asks for another value without tying
  // itself to a particular index.
  EXPECT_NE(Slot(kBig).EditorWindow, 255);
  EXPECT_TRUE(devices::TileViews[kBig].EditIcon);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("AMP-1 - IP:127.0.0.1 - P1: FACTORY PROGRAM"));
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Editor, kBig), w);
  // The plot is docked into the editor's frame on the first opening.
  QWidget* plot = editor::PlotWindow.Window();
  EXPECT_EQ(PlotFloating, 0);
  EXPECT_EQ(plot->parentWidget(), w->Control("FrameParPlot"));
  EXPECT_FALSE(plot->isWindow());
  EXPECT_TRUE(plot->isVisible());
  // Late geometry events of the window it was before do not move it out of its frame.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(plot->geometry(), w->Control("FrameParPlot")->rect());

  // Tool windows of the first device and of another one; the plot floats.
  GeneratorOpen[kBig] = -1;
  // A plain widget is enough for the analyser, because the switch is judged by the flags. Slot 5
  // is neither of the two edited devices, so its flag has to survive the switch while kBig's
  // generator flag is cleared.
  QWidget rta;
  RegisterDeviceWindow(&rta, DeviceWindowKind::Rta, 5);
  RtaOpen[5] = -1;
  // Expander takes the docked plot (PlotFloating 0) out into a window of its own (2). The switch
  // below therefore has to dock it again before the editor is set up for the other device.
  editor::PlotWindow.Expander();
  ASSERT_EQ(PlotFloating, 2);

  EXPECT_EQ(Open(kSmall), w);  // one window, re-initialised
  EXPECT_EQ(PlotFloating, 0) << "re-docked before the switch";
  EXPECT_EQ(plot->parentWidget(), w->Control("FrameParPlot"));
  EXPECT_FALSE(plot->isWindow());
  EXPECT_EQ(CurrentDevice, kSmall);
  // The old slot has to be released completely: flag, window number, tile icon and registry entry.
  // Anything left behind would show kBig as being edited while the window belongs to kSmall.
  EXPECT_EQ(Slot(kBig).EditorOpen, 0);
  EXPECT_EQ(Slot(kBig).EditorWindow, 255);
  EXPECT_FALSE(devices::TileViews[kBig].EditIcon);
  EXPECT_EQ(GeneratorOpen[kBig], 0);
  EXPECT_EQ(RtaOpen[5], -1) << "another device's analyser stays";
  EXPECT_EQ(Slot(kSmall).EditorOpen, -1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("SUB-2 - USB - P1: FACTORY PROGRAM"));
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Editor, kSmall), w);
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Editor, kBig), nullptr);

  // The user closes it.
  w->close();
  // Checked straight after close() with no event pass between, so Current() has to be cleared
  // during the close itself. The reopening below depends on that, as it must not get the closing
  // window back.
  EXPECT_EQ(FrmEditDevice::Current(), nullptr);
  EXPECT_EQ(Slot(kSmall).EditorOpen, 0);
  EXPECT_EQ(Slot(kSmall).EditorWindow, 255);
  EXPECT_FALSE(editor::PlotWindow.Window()->isVisible());

  // Opened again at once, before the closed window is gone: a new one is loaded.
  FrmEditDevice* again = Open(kBig);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(CurrentDevice, kBig);
  // Then closed by the removal of its device.
  RemoveDeviceSlot(kBig);
  // One event pass comes before the checks, so closing work that the removal leaves to the event
  // loop has run by then.
  QApplication::processEvents();
  EXPECT_EQ(FrmEditDevice::Current(), nullptr);
  EXPECT_EQ(Slot(kBig).EditorOpen, 0);
  EXPECT_EQ(EditorCloseSlot[1], 0);
  // Looked at last, so it covers the whole sequence, including the two closings and the
  // re-initialisation for the other device.
  EXPECT_TRUE(Commands().empty()) << "opening, switching and closing send nothing";
}

// Takes the user's route through the tile's image instead of the fixture's Open. The client window
// is shown first so that the tile can receive the mouse events.
TEST_F(Life, ADoubleClickOnTheTileOpensTheEditor) {
  client_->show();
  FrmDevice* tile = DeviceTile(kSmall);
  ASSERT_NE(tile, nullptr);
  testing_support::DoubleClick(tile->DeviceImage());
  QApplication::processEvents();
  ASSERT_NE(FrmEditDevice::Current(), nullptr);
  EXPECT_EQ(CurrentDevice, kSmall);
  EXPECT_TRUE(W().isVisible());
  // Both flags have to be back at 0 once the editor is up. A value left set would show that
  // opening had not handed control back.
  EXPECT_EQ(PollingPaused, 0);
  EXPECT_EQ(ModalBusy, 0);
}

// Page 5 is chosen after the first opening, so it serves as a mark: the second Open must return
// the same pointer and leave that page selected.
TEST_F(Life, ReopeningTheShownDeviceOnlyRaisesIt) {
  FrmEditDevice* w = Open(kBig);
  SelectedPage[kBig] = 13;
  w->SetPageTab(kBig, 5);
  EXPECT_EQ(Open(kBig), w);
  EXPECT_EQ(SelectedPage[kBig], 5) << "no InitGUI";
}

TEST_F(Life, LanguageChangeAndConnectReinitialiseInPlace) {
  FrmEditDevice* w = Open(kBig);
  Slot(kBig).Connected = 0;
  // Called through the hook, as device code does when the connection or language changes, so this
  // also proves that the hook reaches the open window. The label is compared with GetLangText and
  // not with a literal, which keeps the check free of the current language.
  devices::Hooks.InitGUI(kBig);
  EXPECT_EQ(w->LabelText("LabelStatusEdit"), GetLangText("StrOFFLINE"));
  EXPECT_EQ(FrmEditDevice::Current(), w);
}

// Index 0 of these read-outs belongs to the input pages, 1 and 2 to the output pages. Changing to
// the other kind has to hide the read-outs of the kind being left, or old reductions would stay on
// screen.
TEST_F(Life, APageShowsOnlyTheDynamicsReadOutsOfItsChannelKind) {
  FrmEditDevice* w = Open(kBig);
  // An output page as the poll leaves it: both bars reducing.
  w->SetPageTab(kBig, 6);
  // The read-outs are set by hand to the state a reduction would leave. Without this the bars
  // would be hidden already and the checks after the page change would prove nothing.
  for (int n : {1, 2}) {
    w->Show("LabelCmpMeter", n, true);
    w->SetLabelText("LabelActivity", n, "-6");
  }
  w->SetPageTab(kBig, 1);
  for (int n : {1, 2}) {
    EXPECT_FALSE(w->IsShown("LabelCmpMeter", n)) << n;
    EXPECT_FALSE(w->IsShown("LabelActivity", n)) << n;
    EXPECT_FALSE(w->IsShown("ImageLedLim", n)) << n;
  }
  EXPECT_TRUE(w->IsShown("LabelActivity", 0));
  EXPECT_TRUE(w->IsShown("ImageLedLim", 0));
  // And the input's compressor bar goes with the next output page.
  w->Show("LabelCmpMeter", 0, true);
  w->SetPageTab(kBig, 4);
  EXPECT_FALSE(w->IsShown("LabelCmpMeter", 0));
  EXPECT_FALSE(w->IsShown("LabelActivity", 0));
  EXPECT_FALSE(w->IsShown("ImageLedLim", 0));
  // The activity texts return with the output page. The bars are not expected here, since they
  // wait for a reported reduction.
  for (int n : {1, 2}) EXPECT_TRUE(w->IsShown("LabelActivity", n)) << n;
}

// Meter controls are addressed by a name and an index, and each setter is checked by reading its
// value back through the matching getter.
TEST_F(Life, MeterControlsByTheirNames) {
  using Geo = FrmEditDevice::Geo;
  FrmEditDevice* w = Open(kBig);
  // No gain-reduction bar shows before the poll reports a reduction.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->IsShown("LabelCmpMeter", i)) << i;
  w->SetMeterColour("ShapeLedClip", 0, 0x0000FF);
  EXPECT_EQ(w->MeterColour("ShapeLedClip", 0), 0x0000FF);
  w->SetMeterPicture("ImageLedClip", 11, 3);
  EXPECT_EQ(w->MeterPicture("ImageLedClip", 11), 3);
  w->SetMeterPicture("UCSliderHLim", 0, 4);
  EXPECT_EQ(w->MeterPicture("UCSliderHLim", 0), 4);
  w->SetGeometryOf("LabelCmpMeter", 2, Geo::Height, 315);
  EXPECT_EQ(w->GeometryOf("LabelCmpMeter", 2, Geo::Height), 315);
  w->SetLabelText("LabelActivity", 1, "-3.5");
  EXPECT_EQ(w->LabelText("LabelActivity", 1), QStringLiteral("-3.5"));
  w->SetStatusOf("UCBtnAppDynEqEdit", 0, 1, "EDIT");
  EXPECT_EQ(w->StatusOf("UCBtnAppDynEqEdit", 0), 1);
  // An unknown name gives -1 and does not fail, so callers can tell a missing control from a real
  // colour.
  EXPECT_EQ(w->MeterColour("NoSuchControl", 0), -1);
  for (int i = 0; i <= 14; ++i) w->MeterPrint(i, -20.0f);  // every editor level meter exists
  for (int i = 0; i <= 14; ++i) EXPECT_NE(w->Control("UCMeterLev", i), nullptr) << i;
}

// One caption case: the slot's link kind and text and the raw program byte from the header, with
// the full title expected from them.
struct TitleCase {
  std::int16_t linkKind;
  const char* linkText;
  std::uint8_t program;
  const char* title;
};

TEST_F(Life, TitleByLinkKindAndProgramByte) {
  // TCP puts "IP:" before the link text, USB and RS-485 show it as it is, and the unknown kind 7
  // drops it, which leaves two spaces between the dashes. The program number is the byte without
  // its top bit, plus one: 0x85 gives 5, shown as P6.
  const TitleCase cases[] = {
      {LinkKindUsb, "USB", 0, "AMP-1 - USB - P1: LIVE"},
      {LinkKindRs485, "RS-485 ID=07", 2, "AMP-1 - RS-485 ID=07 - P3: LIVE"},
      {LinkKindTcp, "127.0.0.5", 2, "AMP-1 - IP:127.0.0.5 - P3: LIVE"},
      {7, "x", 0x85, "AMP-1 -  - P6: LIVE"},
  };
  // Exactly 16 characters, because the loop below reads positions 0 to 15. The blanks on both
  // sides show that the caption trims the name at both ends.
  const QString name = QStringLiteral("  LIVE          ");
  for (int k = 0; k < 16; ++k) ProgramTable[kBig].ProgramName(k) = std::uint8_t(name.at(k).toLatin1());
  for (const TitleCase& c : cases) {
    Slot(kBig).LinkKind = c.linkKind;
    Slot(kBig).LinkText = QString::fromLatin1(c.linkText);
    HeaderTable[kBig].HdrCurrentProgram() = c.program;
    EXPECT_EQ(editor::RebuildEditorCaption(kBig), QString::fromUtf8(c.title)) << c.linkKind;
  }
  // These values come from the last case, so a row added at the end of the table changes what is
  // expected here.
  EXPECT_EQ(ProgramCaption[kBig], QStringLiteral(" - P6: LIVE"));
  EXPECT_EQ(EditCaptionPrefix[kBig], QString());
}

// The FIR name stands in both places an input shows its FIR, its panel and its compact
// strip, and in the output's FIR information.
TEST_F(Life, TheFirNameShowsInTheInputsPanelAndCompactStrip) {
  FrmEditDevice* w = Open(kBig);
  // Pads the text to 16 characters and hands over one byte at a time. Writing the full field
  // clears whatever a longer earlier name had left behind it.
  const auto name = [](const char* text, auto&& set) {
    const QString t = QString::fromLatin1(text).leftJustified(16);
    for (int k = 0; k < 16; ++k) set(k, std::uint8_t(t.at(k).toLatin1()));
  };
  // Index 1 is input B, on page 1, and for outputs it is the second one, on page 5, because output
  // pages start at 4.
  name("ROOM B", [](int k, std::uint8_t c) { ProgramTable[kBig].InpFirName(1, k) = c; });
  name("HORN 5", [](int k, std::uint8_t c) { ProgramTable[kBig].OutFirName(1, k) = c; });
  w->SetPageTab(kBig, 1);
  ShowFirName(kBig, 1);
  for (int i : {0, 3}) EXPECT_EQ(w->ControlAs<QLabel>("LabelinpFIrInfoIn", i)->text(), "ROOM B") << i;
  w->SetPageTab(kBig, 5);
  ShowFirName(kBig, 5);
  EXPECT_EQ(w->ControlAs<QLabel>("LabelInfoFir", 0)->text(), "HORN 5");
  // The input's strip must keep its own name after an output's name has been shown.
  EXPECT_EQ(w->ControlAs<QLabel>("LabelinpFIrInfoIn", 3)->text(), "ROOM B");
}

// One model and plug-in kind with the results expected from InitGUI: strip layout, key of the
// first EQ mode text, whether button 8 shows, and which input strips carry the plug-in block.
struct FamilyCase {
  std::uint8_t model;
  std::uint8_t kind;
  int stripKind;
  const char* firstModeKey;
  bool rta;
  std::array<bool, 4> marks;  // plug-in block of input strips A..D
};

TEST_F(Life, ModelFamilyAndPluginKindSetTheStripsTextsAndIcons) {
  // Kind 0 feeds input C, kind 1 inputs B and D (both bytes may name one input).
  const FamilyCase cases[] = {
      {4, 2, 0, "StrEqInpMode_0", false, {false, false, false, false}},
      {4, 0, 0, "StrEqInpMode_0", false, {false, false, true, false}},
      {9, 2, 1, "StrEqInpMode_4", true, {false, false, false, false}},
      {9, 0, 1, "StrEqInpMode_4", false, {false, false, true, false}},
      {9, 1, 1, "StrEqInpMode_4", false, {false, true, false, true}},
      {14, 3, 1, "StrEqInpMode_4", false, {false, false, false, false}},
      {9, 7, 1, "StrEqInpMode_4", false, {false, false, false, false}},
  };
  FrmEditDevice* w = Open(kBig);
  // Index 2 is strip C, and the pair 1 and 3 is strips B and D, which gives the marks in the rows
  // with kinds 0 and 1.
  AppFirTable[kBig].Input = 2;
  AppTable[kBig].PairInput = {1, 3};
  // The rows reuse one window, so each also has to undo the row before. Button 8, shown for model
  // 9 with kind 2, must be hidden again by the next row.
  for (const FamilyCase& c : cases) {
    Slot(kBig).ModelType = c.model;
    ProgramTable[kBig].AppKind() = c.kind;
    w->InitGUI(kBig);
    SCOPED_TRACE(testing::Message() << "model " << int(c.model) << " kind " << int(c.kind));
    EXPECT_EQ(editor::StripLayoutKind(c.model), c.stripKind);
    EXPECT_EQ(EqInputModeTexts.value(0), GetLangText(c.firstModeKey));
    // isHidden tells whether the control itself was hidden, whatever the state of its parents,
    // where isVisible would also depend on them.
    EXPECT_EQ(!w->Control("ImageBtn", 8)->isHidden(), c.rta);
    EXPECT_EQ(!w->Control("LblBtn", 8)->isHidden(), c.rta);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(editor::PluginBlockShown(kBig, i), c.marks[std::size_t(i)]) << i;
  }
  // With both bytes naming input 2, strip C is marked and D loses its mark. No InitGUI is needed
  // in between, because PluginBlockShown reads the tables at the time of the call.
  AppTable[kBig].PairInput = {2, 2};
  ProgramTable[kBig].AppKind() = 1;
  EXPECT_TRUE(editor::PluginBlockShown(kBig, 2));
  EXPECT_FALSE(editor::PluginBlockShown(kBig, 3));
}

// Replaces the refresh, plot and dynamic EQ calls with recorders, so the tests can count what a
// click sets off without running the real routines.
class Pages : public WindowFixture {
 protected:
  // The recorders go in before Open, because opening already refreshes and redraws. What the
  // opening recorded is then cleared, so a test counts from zero.
  void SetUp() override {
    WindowFixture::SetUp();
    editor::Layout.RefreshChannelControls = [this](std::int16_t s) {
      refreshes.push_back(s);
      // Controls are refilled during a refresh, so sending has to be suppressed (-1) by then, or
      // the new values could go out as if the user had set them.
      EXPECT_EQ(SuppressSend, -1);
    };
    filters::Hooks.RefreshPlot = [this](std::int16_t, std::int16_t c) { redraws.push_back(c); };
    editor::Calls.ShowDynEq = [this] { ++dynEqShown; };
    editor::Calls.InitFormDynEQ = [this](std::int16_t s) { dynEqInit.push_back(s); };
    editor::Calls.RaiseDynEq = [this] { ++dynEqRaised; };
    Open(kBig);
    refreshes.clear();
    redraws.clear();
  }
  bool Shown(const char* frame, int i) { return !W().Control(frame, i)->isHidden(); }
  // Returns the first page button that has status 1 and also bears its channel letter, or -1 when
  // none does. A lit button with a wrong caption therefore counts as not lit.
  int LitPage() {
    for (int i = 0; i < 14; ++i)
      if (W().ControlAs<UCButtonPage>("UCBtnPage", i)->CaptionText() == ChannelLetters[std::size_t(i)] &&
          W().ControlAs<UCButtonPage>("UCBtnPage", i)->myStatus == 1)
        return i;
    return -1;
  }
  std::vector<std::int16_t> refreshes, redraws;
  std::vector<std::int16_t> dynEqInit;
  int dynEqRaised = 0;
  int dynEqShown = 0;
};

TEST_F(Pages, PageButtonsStripsAndTheViewOfAChannel) {
  W().UCBtnPageClick(5);
  EXPECT_EQ(SelectedPage[kBig], 5);
  EXPECT_EQ(SelectedChannel[kBig], 5);
  EXPECT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(redraws, std::vector<std::int16_t>{5});
  EXPECT_TRUE(Shown("FramePageInOut", 2));
  EXPECT_FALSE(Shown("FramePageInOut", 0));
  EXPECT_EQ(LitPage(), 5);

  W().UCBtnPageClick(5);  // the lit page: nothing
  EXPECT_EQ(refreshes.size(), 1u);
  // A strip click has no short cut for the page already shown: both counts rise from 1 to 2, where
  // the page button above left them alone.
  W().UCBlockOutLabelClick(1, 3);  // output 2's strip = page 5, shown again in full
  EXPECT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(redraws.size(), 2u);

  W().UCBtnPageClick(12);
  EXPECT_EQ(SelectedPage[kBig], 12);
  EXPECT_EQ(SelectedChannel[kBig], 5) << "the last channel page stays selected";
  // A page number without a button is stored all the same and puts out the lit button.
  W().SetPageTab(kBig, 20);
  EXPECT_EQ(SelectedPage[kBig], 20);
  EXPECT_EQ(LitPage(), -1);
}

// Frame 0 is the compact input view, 1 the view with the EQ open and 2 the output view. The open
// flag stays 1 throughout, so the changes come from the lock and the administrator mode.
TEST_F(Pages, InputViewFollowsTheOpenFlagUnlessTheInputEqIsLocked) {
  FirTable[kBig].InpEqPageOpen[1] = 1;
  W().SetPageTab(kBig, 1);
  EXPECT_TRUE(Shown("FramePageInOut", 1));
  EXPECT_FALSE(Shown("FramePageInOut", 0));
  EXPECT_FALSE(Shown("FramePageInOut", 2));
  // The function number is the bit number in the mask: 1 << 7 is 0x80.
  HeaderTable[kBig].HdrUserLockMask(1) = 0x80;  // function 7
  W().SetPageTab(kBig, 1);
  EXPECT_FALSE(Shown("FramePageInOut", 1));
  EXPECT_TRUE(Shown("FramePageInOut", 0));
  FirTable[kBig].AdminMode = 1;  // the administrator with an open program sees it
  W().SetPageTab(kBig, 1);
  EXPECT_TRUE(Shown("FramePageInOut", 1));
}

// The first argument of a strip click is the strip and the second the block. Block 7 leads to the
// dynamic EQ when the model and plug-in kind have one.
TEST_F(Pages, InputStripClicksByModelAndTheDynamicEqBlock) {
  Slot(kBig).ModelType = 4;
  W().UCBlockInpLabelClick(1, 0);
  EXPECT_EQ(SelectedPage[kBig], 12) << "model types 0..4: nothing";
  W().UCBlockOutLabelClick(0, 0);
  EXPECT_EQ(SelectedPage[kBig], 4) << "output strips still open their pages";

  Slot(kBig).ModelType = 9;
  ProgramTable[kBig].AppKind() = 3;
  W().SetPageTab(kBig, 12);
  RtaOpen[6] = -1;
  W().UCBlockInpLabelClick(1, 7);
  EXPECT_EQ(SelectedPage[kBig], 12) << "the page stays";
  EXPECT_EQ(dynEqShown, 1);
  EXPECT_EQ(DynEqInput, 1);
  EXPECT_EQ(DynEqDevice, kBig);
  EXPECT_EQ(DynEqOpen[kBig], -1);
  EXPECT_EQ(RtaOpen[6], 0) << "the analyser closes first";
  // Open on another device: that one's flag cleared, the window re-initialised here.
  DynEqOpen[kBig] = 0;
  DynEqOpen[7] = -1;
  W().UCBlockInpLabelClick(0, 7);
  EXPECT_EQ(DynEqOpen[7], 0);
  EXPECT_EQ(DynEqOpen[kBig], -1);
  // Just one entry after two clicks: the first opening went through ShowDynEq, and the second,
  // with the window open for slot 7, re-initialised it for this device.
  EXPECT_EQ(dynEqInit, std::vector<std::int16_t>{kBig});
  EXPECT_GT(dynEqRaised, 0);
  EXPECT_EQ(DynEqInput, 0);
  W().UCBlockInpLabelClick(1, 2);
  EXPECT_EQ(SelectedPage[kBig], 1) << "any other block opens the input's page";
}

// Page 12 is not a channel, so the caption keeps the channel of page 6, which is output 3 (6 - 4 +
// 1).
TEST_F(Pages, FloatingPlotTakesTheLastChannelInItsCaption) {
  editor::PlotWindow.Expander();
  W().SetPageTab(kBig, 6);
  W().SetPageTab(kBig, 12);
  EXPECT_EQ(editor::PlotWindow.Window()->windowTitle(), QStringLiteral("AMP-1 - IP:127.0.0.1 - CH-3"));
}

// A click flips the trace's flag for the selected input and redraws that input. The second click
// on trace 1 brings it back to 0.
TEST_F(Pages, TraceClicksConcernInputsAndKnownTracesOnly) {
  W().SetPageTab(kBig, 2);
  redraws.clear();
  W().PlotClickTrakes(1);
  EXPECT_EQ(TraceShown[kBig][2][1], 1);
  EXPECT_EQ(redraws, std::vector<std::int16_t>{2});
  W().PlotClickTrakes(1);
  EXPECT_EQ(TraceShown[kBig][2][1], 0);
  // The whole table is kept for comparison, so a flag changed for another slot or channel would be
  // noticed too.
  const auto before = TraceShown;
  W().PlotClickTrakes(5);
  W().PlotClickTrakes(-1);
  W().SetPageTab(kBig, 7);
  W().PlotClickTrakes(0);
  EXPECT_EQ(TraceShown, before) << "off an input page or outside 0..4 nothing changes";
}

}  // namespace
}  // namespace editor_window_test
