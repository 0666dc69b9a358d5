// Changes made on an emulated device, seen by the status poll, read back and taken over
// block by block: only what changed reaches the recording views, nothing is written back
// but the group mark, and the slot's records end equal to the device.

#include "shell_fixture.h"

#include "blocks/tool_windows.h"
#include "blocks/view.h"
#include "devices/auto_update.h"
#include "devices/connect.h"
#include "emulator/device_edits.h"
#include "emulator/emulator.h"
#include "emulator/parameters.h"
#include "link/image/device_header.h"
#include "link/image/program_record.h"
#include "link/plugin/state.h"
#include "link/transport/commands.h"
#include "shell/meter.h"
#include "ui/language/language.h"

#include <set>

namespace shell_testing {
namespace {

using blocks::Ctl;
using devices::ToolWindow;

constexpr int kSlot = 1;

// Keeps which controls the block routines wrote.
class RecordingEditor : public blocks::EditorView {
 public:
  void SetStatus(Ctl c, int i, int, const QString&) override { Note(c, i); }
  void SetValue(Ctl c, int i, int, const QString&) override { Note(c, i); }
  // Always reports success; the value is not looked at, only the control and index are kept.
  bool SetNumber(Ctl c, int i, int) override { return Note(c, i), true; }
  void SetText(Ctl c, int i, const QString&) override { Note(c, i); }
  void SetCell(Ctl c, int i, int, int) override { Note(c, i); }
  void SetVisible(Ctl c, int i, bool) override { Note(c, i); }
  void SetEnabled(Ctl c, int i, bool) override { Note(c, i); }
  void SetShapeColours(Ctl c, int i, std::int32_t, std::int32_t) override { Note(c, i); }
  void SetForeColour(Ctl c, int i, std::int32_t) override { Note(c, i); }
  void SetToolTip(Ctl c, int i, const QString&) override { Note(c, i); }
  void SetPicture(Ctl c, int i, int) override { Note(c, i); }
  void SetTop(Ctl c, int i, double) override { Note(c, i); }

  // A set, so repeated writes to one control count once: the tests compare which controls were
  // reached, not how often or in what order.
  std::set<std::pair<Ctl, int>> written;

 private:
  // The output-sum labels follow the phase check of every meter tick, and the plug-in frame
  // is shown or hidden by every re-read of a plug-in slot: neither tells what changed.
  void Note(Ctl c, int i) {
    if (c != Ctl::Label200 && c != Ctl::FramePar) written.insert({c, i});
  }
};

// Holds one emulated device in a slot whose records start out equal to it. A test edits the device
// with Edit, which leaves a change notice for the status poll, and calls MeterTick; the poll then
// runs the real re-read. The outcome is checked in view_ (controls written), calls_ (editor and
// window hooks), the emulator's frame log and the slot's records.
class RereadTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ep_ = emu_.AddTcp("127.0.0.1");
    std::string error;
    ASSERT_TRUE(emu_.Start(&error)) << error;
    ASSERT_EQ(Start(), shell::LoadResult::Loaded);
    DeviceRecord& d = DeviceTable[kSlot];
    d.InUse = -1;
    d.Connected = -1;
    d.LinkKind = LinkKindTcp;
    d.ModelType = 9;
    d.LinkText = QString::fromStdString(emu_.TcpAddress(ep_));
    ASSERT_EQ(TcpLink.Connect(kSlot, d.LinkText, emu_.TcpPort(ep_), 1000), 0);
    // The first full read makes host and device equal, so later differences come from the test's
    // own edits. The recording view, the hooks and the empty log follow it, which keeps the
    // traffic of this read out of the results.
    ASSERT_TRUE(ReadAllFromDevice(kSlot));
    blocks::InstallEditorView(&view_);
    RecordEditorCalls();
    emu_.ClearLog();
  }
  void TearDown() override {
    // The global pointer and the window hooks refer to members of this fixture, so they are taken
    // back before the fixture is destroyed.
    blocks::InstallEditorView(nullptr);
    blocks::ToolWindows = {};
    ShellFixture::TearDown();
    emu_.Stop();
  }

  // Turns each hook into a line of text in calls_, in call order. Comparing whole lists checks
  // arguments, order and the absence of further calls in one step.
  void RecordEditorCalls() {
    auto& h = devices::Hooks.AutoUpdate;
    auto note = [this](const QString& s) { calls_.push_back(s); };
    h.SetCommandButton = [note](int item, std::int32_t colour, const QString& tip) {
      note(QStringLiteral("button %1 %2 %3").arg(item).arg(colour, 6, 16, QLatin1Char('0')).arg(tip));
    };
    h.ApplyEditorLocks = [note](std::int16_t) { note(QStringLiteral("locks")); };
    h.SetHardLimiterFader = [note](int pos, const QString& text) { note(QStringLiteral("fader %1 %2").arg(pos).arg(text)); };
    h.SetLinkButton = [note](int ch, int status, const QString&) { note(QStringLiteral("link %1 %2").arg(ch).arg(status)); };
    h.SetLinkGainButton = [note](int side, bool enabled, int status, const QString& caption) {
      note(QStringLiteral("linkgain %1 %2 %3 %4").arg(side).arg(enabled).arg(status).arg(caption));
    };
    h.RefreshEditDevice = [note](std::int16_t) { note(QStringLiteral("refresh editor")); };
    h.RefreshEditorCaption = [note](std::int16_t) { note(QStringLiteral("caption")); };
    h.XoverMode = [note](std::int16_t, std::int16_t ch, std::int16_t mode) {
      // Notes SuppressSend as it stands during the call; after the tick it would be too late to
      // see whether the routine was allowed to send.
      note(QStringLiteral("xover %1 %2 send %3").arg(ch).arg(mode).arg(SuppressSend));
    };
    h.SetAnalyserButtonVisible = [note](bool on) { note(QStringLiteral("rta button %1").arg(on)); };
    // The tool windows as block editing reaches them: the re-read's calls and the generator
    // and analyser take-over both end there.
    blocks::ToolWindowCalls& t = blocks::ToolWindows;
    // The windows count as showing when the test has put them in open_; no real window is needed.
    t.GeneratorShows = [this](std::int16_t) { return open_.count(ToolWindow::Generator) > 0; };
    t.RtaShows = [this](std::int16_t) { return open_.count(ToolWindow::Rta) > 0; };
    t.DynEqShows = [this](std::int16_t) { return open_.count(ToolWindow::DynEq) > 0; };
    t.CloseRtaWindow = [note](std::int16_t) { note(QStringLiteral("close rta")); };
    t.CloseDynEqWindow = [note](std::int16_t) { note(QStringLiteral("close dyneq")); };
    t.RefreshFrmNoiseGen = [note](std::int16_t) { note(QStringLiteral("reload generator")); };
    t.RefreshFrmRTA = [note](std::int16_t) { note(QStringLiteral("reload rta")); };
    t.InitFormDynEQ = [note](std::int16_t) { note(QStringLiteral("init dyneq")); };
    t.RefreshFormDynEQ = [note](std::int16_t) { note(QStringLiteral("reload dyneq")); };
    t.RefreshRtaAvgItemSelected = [note](int n) { note(QStringLiteral("averages %1").arg(n)); };
    h.ShowUpdatingLabel = [note](bool on) { note(QStringLiteral("label %1").arg(on)); };
  }

  void Edit(const std::function<void(emulator::Device&)>& f) { emu_.WithDevice(ep_, f); }
  void OpenEditor(int page) {
    DeviceTable[kSlot].EditorOpen = -1;
    SelectedPage[kSlot] = std::int16_t(page);
    // Pages 0 to 11 are the channel pages and carry the channel's number; page 12, the routing,
    // has no channel of its own and selects 0.
    SelectedChannel[kSlot] = std::int16_t(page < 12 ? page : 0);
  }
  // The editor's own calls between the updating label's show and hide.
  QStringList EditorCalls() const {
    QStringList l = calls_;
    l.removeAll(QStringLiteral("label 1"));
    l.removeAll(QStringLiteral("label 0"));
    return l;
  }
  // The slot's program image, packed, against the device's current program. The outputs'
  // preset flags are the program's own: a take-over marks the output's preset modified.
  bool ProgramMatchesDevice() {
    // Packs the slot's records into ImageBuffer and compares it with the 1920 bytes of the
    // device's current program at address 192. Differing bytes are each reported by offset instead
    // of stopping at the first.
    PackProgramImage(kSlot, 0);
    const std::vector<std::uint8_t> dev = emu_.ReadMemory(ep_, 0, 192, 1920);
    bool same = true;
    for (int i = 0; i < 1920; ++i) {
      // The preset entries are 17 bytes apart, so the flag bytes left out are at OutPreset + 0, +
      // 17, + 34 and so on.
      const bool presetFlags = i >= ImageOf(prg::OutPreset) && (i - ImageOf(prg::OutPreset)) % 17 == 0;
      if (!presetFlags && dev[std::size_t(i)] != ImageBuffer[std::size_t(i)]) {
        ADD_FAILURE() << "program image byte " << i;
        same = false;
      }
    }
    return same;
  }
  // Flips one bit of the device's current program.
  void FlipProgramBit(int offset, int bit) {
    Edit([&](emulator::Device& d) {
      const std::uint8_t b = d.memory[192 + std::size_t(offset)];
      // XOR turns the bit over whatever it was, so the device really differs afterwards; bit 2
      // changes the byte by mask 0x04.
      emulator::EditProgramByte(d, offset, std::uint8_t(b ^ (1u << bit)));
    });
  }
  // Commands the host sent since the log was cleared, without the status reads.
  std::multiset<int> Commands() const {
    // A multiset keeps how often a command was sent but not the order. Status reads are left out
    // because a tick sends them anyway.
    std::multiset<int> c;
    for (const emulator::FrameRecord& f : emu_.Frames())
      if (f.Command() != CmdReadStatus) c.insert(f.Command());
    return c;
  }
  static int ImageOf(const ProgramFieldInfo& f, int ch = 0, int e = 0) { return f.ImageAt(ch, e); }

  emulator::Emulator emu_;
  int ep_ = 0;
  RecordingEditor view_;
  QStringList calls_;
  std::set<ToolWindow> open_;
};

TEST_F(RereadTest, EditorClosedTakesEverythingOverAndUpdatesTheTile) {
  std::vector<std::int32_t> taps(512, 0);
  taps[3] = 0x200000;
  Edit([&](emulator::Device& d) {
    emulator::EditDeviceName(d, "STAGE LEFT");
    emulator::EditProgramByte(d, ImageOf(prg::OutMuteMask), 0x04);
    emulator::EditChannelFir(d, 0, taps);
  });
  shell::MeterTick();
  EXPECT_EQ(DeviceTable[kSlot].DeviceName, QStringLiteral("STAGE LEFT"));
  EXPECT_EQ(devices::TileViews[kSlot].Name, QStringLiteral("STAGE LEFT"));
  // Mask 0x04 is output 3, and the tile counts the four inputs first: 4 + 2 = 6.
  EXPECT_EQ(devices::TileViews[kSlot].Muted[6], 1);
  EXPECT_EQ(FirTable[kSlot].Taps[0][3], 0x200000);
  EXPECT_TRUE(ProgramMatchesDevice());
  EXPECT_EQ(EditorCalls(), QStringList{});
  EXPECT_TRUE(view_.written.empty());
  // Header, program (3), plug-in head, stored name, two FIR reads: reads only.
  EXPECT_EQ(Commands(), (std::multiset<int>{20, 20, 20, 20, 20, 20, 20, 20}));
  // The updating label goes on and off once around the whole re-read, even with the editor closed.
  EXPECT_EQ(calls_, (QStringList{QStringLiteral("label 1"), QStringLiteral("label 0")}));
}

// One device-side change with the editor open on a page: the controls it must reach.
struct Change {
  const char* name;
  int page;
  std::function<void(emulator::Device&)> edit;
  // Compared as the exact set: a control missing from it or written beyond it fails the case.
  std::set<std::pair<Ctl, int>> controls;
  QStringList calls;
};

TEST_F(RereadTest, EditorOpenTakesOverOnlyWhatChanged) {
  using emulator::EditProgramByte;
  // Indices follow the open page. Output 2 is channel 5, so its gain reaches slider 5 and also
  // slider 12, the one of the open channel. The polarity button of input B sits at index 0 of the
  // channel page. Routing cells count 2 * 4 + 1 = 9.
  const std::vector<Change> changes = {
      {"output gain", 5, [](emulator::Device& d) { EditProgramByte(d, ImageOf(prg::OutGainLow, 1), 100); },
       {{Ctl::UCSliderGain, 5}, {Ctl::UCSliderGain, 12}}, {}},
      {"routing cell", 12, [](emulator::Device& d) { EditProgramByte(d, ImageOf(prg::InpRouting, 2, 1), 0x85); },
       {{Ctl::UCRoutOut, 2 * 4 + 1}}, {}},
      {"input polarity", 1, [](emulator::Device& d) { EditProgramByte(d, ImageOf(prg::InpPolarityMask), 0x02); },
       {{Ctl::UCBtnPolarity, 0}}, {}},
      {"GUI lock", 4, [](emulator::Device& d) { emulator::EditLocks(d, 1, -1); },
       {}, {QStringLiteral("button 4 0080ff %1").arg(GetLangText(QStringLiteral("StrUnLockGUI"))), QStringLiteral("locks")}},
      {"panel lock", 4, [](emulator::Device& d) { emulator::EditLocks(d, -1, 1); },
       {}, {QStringLiteral("button 15 0080ff %1").arg(GetLangText(QStringLiteral("StrunLockPanel")))}},
      {"crossover mode", 6, [](emulator::Device& d) { emulator::EditXoverMode(d, 2, 1); },
       {}, {QStringLiteral("xover 6 1 send 0")}},
  };
  // The device is not reset between the cases, so the edits add up; clearing the view, the calls
  // and the log is what keeps one case's results out of the next.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    OpenEditor(c.page);
    view_.written.clear();
    calls_.clear();
    Edit(c.edit);
    shell::MeterTick();
    EXPECT_EQ(view_.written, c.controls);
    EXPECT_EQ(EditorCalls(), c.calls);
    // Only reads went out: every take-over ran with the sends suppressed.
    for (int cmd : Commands()) EXPECT_EQ(cmd, CmdBlockRead);
    emu_.ClearLog();
    // The crossover routine is the xover engineer's: without it the mode comes with the copy.
    EXPECT_TRUE(ProgramMatchesDevice());
    // The suppression must be lifted again after the take-over, or later edits by the user would
    // not be sent.
    EXPECT_EQ(SuppressSend, 0);
  }
}

TEST_F(RereadTest, LocksFollowTheAdministratorAndClipPreventionLimitsTheFader) {
  OpenEditor(6);
  // In administrator mode the lock still reaches the header record, but no button changes and no
  // locks are applied to the editor.
  FirTable[kSlot].AdminMode = 1;
  Edit([](emulator::Device& d) { emulator::EditLocks(d, 1, -1); });
  shell::MeterTick();
  EXPECT_EQ(HeaderTable[kSlot].HdrGuiLock(), 1);
  EXPECT_EQ(EditorCalls(), QStringList{});

  struct Case {
    int clip;
    QString fader;
  };
  // Brings the threshold of output 3, the open page, to 0 and lets one tick take it over first, so
  // that in the loop only the clip byte differs.
  Edit([](emulator::Device& d) { emulator::EditProgramByte(d, ImageOf(prg::OutHardLimThreshold, 2), 0); });
  shell::MeterTick();
  // With clip prevention on the fader stands at 56 and shows 18; off, it goes to 60 and 20. The
  // stored threshold byte stays 0 both times, only its limit moves.
  for (const Case& c : {Case{1, QStringLiteral("fader 56 18")}, Case{0, QStringLiteral("fader 60 20")}}) {
    calls_.clear();
    Edit([&](emulator::Device& d) { emulator::EditHeaderByte(d, 92, std::uint8_t(c.clip)); });
    shell::MeterTick();
    EXPECT_EQ(EditorCalls(), QStringList{c.fader});
  }
}

TEST_F(RereadTest, EmptyLinkGroupDisablesItsGainButton) {
  OpenEditor(0);
  Edit([](emulator::Device& d) {
    emulator::EditProgramByte(d, ImageOf(prg::InpLinkMask), 0x03);
    emulator::EditProgramByte(d, ImageOf(prg::InpLinkGainMode), 1);
  });
  // This tick takes the linked state over: inputs A and B linked, gain link on. Only then can
  // clearing the mask be seen as a change.
  shell::MeterTick();
  calls_.clear();
  Edit([](emulator::Device& d) { emulator::EditProgramByte(d, ImageOf(prg::InpLinkMask), 0); });
  shell::MeterTick();
  // Looks for this one call among others, as the link buttons may report too. The gain button has
  // to end disabled, with status 0 and the OFF caption.
  EXPECT_TRUE(EditorCalls().contains(QStringLiteral("linkgain 0 0 0 %1").arg(GetLangText(QStringLiteral("StrOFF")))));
  EXPECT_EQ(FirTable[kSlot].LinkFlags[0], 0);
  // The record ends as the device holds it, its link-gain byte included.
  EXPECT_TRUE(ProgramMatchesDevice());
}

TEST_F(RereadTest, ProgramRecalledOnTheDeviceReloadsTheEditor) {
  OpenEditor(4);
  Edit([](emulator::Device& d) {
    // Stored program 2 carries another name.
    const char name[] = "BALLROOM        ";
    // The current program sits at 192 in the first 32768-byte bank and stored program n in bank n
    // + 1, so index 2 is in bank 3. Exactly 16 characters are copied, without the closing zero.
    std::copy(name, name + 16, d.memory.begin() + 3 * 32768 + 192);
    emulator::RecallOnDevice(d, 2);
  });
  shell::MeterTick();
  // A recall replaces the whole program, so the editor is refreshed as one instead of control by
  // control.
  EXPECT_EQ(EditorCalls(), (QStringList{QStringLiteral("refresh editor"), QStringLiteral("caption")}));
  // Index 2 is shown as P3, and the padding spaces of the stored name are cut off.
  EXPECT_EQ(ProgramCaption[kSlot], QStringLiteral(" - P3: BALLROOM"));
  // Every cached response curve has to be marked for recalculation, since the filters of any
  // channel may differ now.
  for (std::int16_t stale : FirTable[kSlot].ResponseStale) EXPECT_EQ(stale, -1);
  EXPECT_TRUE(ProgramMatchesDevice());
}

TEST_F(RereadTest, PluginKindChangeClosesTheWindowOfTheOldKind) {
  OpenEditor(0);
  Edit([](emulator::Device& d) { emulator::EditPluginKind(d, 3); });
  // Takes kind 3 over first, so that the next edit is a real change from 3 to 2 and not from
  // whatever the device started with.
  shell::MeterTick();
  open_ = {ToolWindow::DynEq};
  calls_.clear();
  Edit([](emulator::Device& d) { emulator::EditPluginKind(d, 2); });
  shell::MeterTick();
  // The order is part of the check: the button for the new kind, then the old kind's window
  // closed, then the editor refreshed.
  EXPECT_EQ(EditorCalls(), (QStringList{QStringLiteral("rta button 1"), QStringLiteral("close dyneq"),
                                        QStringLiteral("refresh editor")}));
  EXPECT_EQ(ProgramTable[kSlot].AppKind(), 2);
}

TEST_F(RereadTest, PluginBlocksTakenOverWithTheirWindows) {
  OpenEditor(0);
  // Both windows count as open throughout, so each expected list also proves that the window of
  // the other kind is not reloaded.
  open_ = {ToolWindow::Rta, ToolWindow::DynEq};
  Edit([](emulator::Device& d) { emulator::EditPluginKind(d, 3); });
  shell::MeterTick();
  calls_.clear();
  // One byte of the dynamic-EQ block: the whole block comes over.
  Edit([](emulator::Device& d) { emulator::EditPluginByte(d, 137 + 5 + 2, 4); });
  shell::MeterTick();
  // The modes start at byte 137 of the plug-in block with five per row: 137 + 1 * 5 + 2 = 144 is
  // DeqMode[1][2].
  EXPECT_EQ(AppTable[kSlot].DeqMode[1][2], 4);
  EXPECT_EQ(EditorCalls(), QStringList{QStringLiteral("reload dyneq")});

  Edit([](emulator::Device& d) { emulator::EditPluginKind(d, 2); });
  shell::MeterTick();
  calls_.clear();
  // The averages alone: the buffers are resized before the analyser reloads.
  Edit([](emulator::Device& d) { emulator::EditPluginByte(d, 87, 5); });
  shell::MeterTick();
  EXPECT_EQ(AppTable[kSlot].RtaAverages, 5);
  // Reloading first would let the analyser work with buffers sized for the old number of averages.
  EXPECT_EQ(EditorCalls(), (QStringList{QStringLiteral("averages 5"), QStringLiteral("reload rta")}));
}

TEST_F(RereadTest, LostGroupMarkIsWrittenBackAndKept) {
  GroupTable[0].InUse = -1;
  GroupTable[0].Membership[kSlot * 4 + 0] = -1;
  // Host and device must agree on the mark at the start. Header byte 91 of the device gets the
  // same bit, and the tick after it settles that edit before the log is cleared.
  HeaderTable[kSlot].HdrGroupMask() = 0x01;
  InputGroupHeld[kSlot * 4] = -1;
  Edit([](emulator::Device& d) { emulator::EditHeaderByte(d, 91, 0x01); });
  shell::MeterTick();
  emu_.ClearLog();
  // Runs once with the editor closed and once open, as the take-over goes a different way in each
  // case.
  for (int editor : {0, -1}) {
    SCOPED_TRACE(editor);
    DeviceTable[kSlot].EditorOpen = std::int16_t(editor);
    // The first round leaves this flag at 0, so it is raised again to give both rounds the same
    // start.
    InputGroupHeld[kSlot * 4] = -1;
    Edit([](emulator::Device& d) { emulator::EditHeaderByte(d, 91, 0x00); });
    shell::MeterTick();
    // The group table says that the input is a member, so the host's mark wins: the device's
    // cleared bit is set again instead of being taken over, and the held flag is released.
    EXPECT_EQ(emu_.ReadMemory(ep_, 0, 91, 1)[0], 0x01);
    EXPECT_EQ(InputGroupHeld[kSlot * 4], 0);
    EXPECT_EQ(HeaderTable[kSlot].HdrGroupMask() & 0x01, 1);
    std::size_t writes = 0;
    for (const emulator::FrameRecord& f : emu_.Frames())
      if (f.Command() == CmdBlockWrite) {
        ++writes;
        const std::uint8_t* b = f.Frame();
        // Bytes 4 to 6 of the frame are the address, highest byte first, and 7 and 8 the length.
        // Only the single mask byte may be written, never the header around it.
        EXPECT_EQ((b[4] << 16) | (b[5] << 8) | b[6], 91);
        EXPECT_EQ((b[7] << 8) | b[8], 1);
      }
    EXPECT_EQ(writes, 1u);
    emu_.ClearLog();
  }
}

TEST_F(RereadTest, OnlyCopiesReadInThisCallAreTakenOver) {
  // The whole record is kept for comparison, so a single byte taken over by mistake is noticed.
  const ProgramRecord before = ProgramTable[kSlot];
  // A settings notice alone reads nothing into the spares; their old content stays out.
  ProgramSpare.OutGainLow(0) = std::uint8_t(ProgramSpare.OutGainLow(0) + 7);
  Edit([](emulator::Device& d) {
    d.statusScript.notice = 0x04;
    d.statusScript.polls = 1;
  });
  shell::MeterTick();
  // The spare's gain byte was moved by 7 above, so it surely differs from the slot's; a take-over
  // from the spare would show up here.
  EXPECT_EQ(ProgramTable[kSlot], before);
  EXPECT_TRUE(Commands().empty());

  // A program read that fails half-way: the link goes down and nothing is taken over.
  Edit([](emulator::Device& d) { emulator::EditProgramByte(d, ImageOf(prg::OutGainLow), 10); });
  emu_.InjectFault(ep_, emulator::Fault::Silent, 100, 0, 2);
  shell::MeterTick();
  EXPECT_EQ(DeviceTable[kSlot].Connected, 0);
  // A half-read program must not be mixed with the old one: the record stays as it was, complete,
  // and the slot goes offline.
  EXPECT_EQ(ProgramTable[kSlot], before);
}

TEST_F(RereadTest, MaskBitsBeyondTheChannelsAndThePluginBitOfASmallModelReadNothing) {
  // Two inputs, four outputs, no plug-in area.
  emulator::Identity small;
  small.modelType = 0;
  // The model is changed on both sides and everything read again, so the notice that follows is
  // judged by the small model's channel counts.
  emu_.SetIdentity(ep_, 0, small);
  DeviceTable[kSlot].ModelType = 0;
  ASSERT_TRUE(ReadAllFromDevice(kSlot));
  emu_.ClearLog();
  // All eight bits are raised in both masks, more than two inputs and four outputs can use; the
  // extra ones must be ignored.
  Edit([](emulator::Device& d) { emulator::RaiseChangeNotice(d, 0xFF, 0xFF); });
  shell::MeterTick();
  std::set<std::uint32_t> firs;
  for (const emulator::FrameRecord& f : emu_.Frames()) {
    if (f.Command() != CmdBlockRead) continue;
    const std::uint8_t* b = f.Frame();
    const std::uint32_t at = (std::uint32_t(b[4]) << 16) | (std::uint32_t(b[5]) << 8) | b[6];
    EXPECT_NE(at, 4096u);    // plug-in head
    EXPECT_FALSE(at >= 0x6800 && at < 0x8000) << at;  // plug-in coefficients
    // Each channel's FIR block takes 1536 bytes from 8192 on, so 8192 + 4 * 1536 = 14336 is
    // channel 4. Several reads of one block fall together in the set.
    if (at >= 8192 && at < 8192 + 12 * 1536) firs.insert((at - 8192) / 1536);
  }
  // Outputs start at channel 4 even on a model with two inputs, so channels 2 and 3 are left out
  // and 4 to 7 are read.
  EXPECT_EQ(firs, (std::set<std::uint32_t>{0, 1, 4, 5, 6, 7}));
}

TEST_F(RereadTest, LabHearsOfModeAndBypassChangesOnItsChannel) {
  OpenEditor(6);
  std::vector<int> notices;
  auto& h = devices::Hooks.AutoUpdate;
  // The lab is linked to channel 6 of this slot, which is output 3, index 2 in the masks and in
  // the emulator's edits.
  h.LabLink = [] { return std::optional<devices::LabChannel>({kSlot, 6}); };
  h.WriteLabHandover = [this](std::int16_t, std::int16_t ch) {
    calls_.push_back(QStringLiteral("handover %1").arg(ch));
    return true;
  };
  // Keeps the value and returns 0 through the comma operator.
  h.NotifyLabReload = [&](std::int16_t, std::int16_t value) { return notices.push_back(value), std::int16_t(0); };
  Edit([](emulator::Device& d) { emulator::EditXoverMode(d, 2, 2); });
  shell::MeterTick();
  FlipProgramBit(ImageOf(prg::OutEqBypass), 2);
  shell::MeterTick();
  // Another output's change tells the lab nothing.
  FlipProgramBit(ImageOf(prg::OutEqBypass), 0);
  shell::MeterTick();
  // The crossover mode change sends 2 and the bypass change 1, in that order. The flip of bit 0
  // belongs to output 1 and adds nothing.
  EXPECT_EQ(notices, (std::vector<int>{2, 1}));
  EXPECT_FALSE(LabChangePending);
  // A file that could not be written (the hook said so): no notice for the lab to read it.
  h.WriteLabHandover = [](std::int16_t, std::int16_t) { return false; };
  // The same flip that was reported before, now with a handover that fails: without a new file the
  // lab must not be told to load one, and no notice stays pending for a later tick.
  FlipProgramBit(ImageOf(prg::OutEqBypass), 2);
  shell::MeterTick();
  EXPECT_EQ(notices, (std::vector<int>{2, 1}));
  EXPECT_FALSE(LabChangePending);
}

}  // namespace
}  // namespace shell_testing
