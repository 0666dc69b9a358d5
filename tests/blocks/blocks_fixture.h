/*
 * Gives tests of block editing a device and an editor that can both be inspected. BlocksFixture
 * fills the host's global tables and the emulator with the same factory state, then installs a
 * RecordingView in place of the editor's controls. Code under test writes to the tables, calls the
 * view and sends frames; a test reads the view's records, takes the frames with Sent and looks
 * into device memory with DeviceByte. UseModel has to run before such checks, and SetUp does this
 * for model 9. The tables are global, so they are reset both before and after each test.
 */
#pragma once
// Block editing against the emulator: slot 1 on loopback TCP with the factory program in
// the image and in the device, the editor open on it, language tables loaded and a
// recording editor view.

#include <QString>
#include <map>
#include <vector>

#include "blocks/eq_compare.h"
#include "blocks/install.h"
#include "blocks/state.h"
#include "blocks/view.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/device_memory.h"
#include "link/image/device_header.h"
#include "link/image/state.h"
#include "link/state.h"
#include "link/transport/link_fixture.h"
#include "support/image_hooks_fake.h"
#include "support/main_window_fake.h"
#include "support/support.h"
#include "ui/common/state.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"

namespace blocks_testing {

using Bytes = std::vector<std::uint8_t>;
using blocks::Ctl;

// What the editor's controls were last given, and how often each was written.
struct Control {
  // A value of -1 means never written. A control starts hidden but enabled, which is also what
  // Visible and Enabled answer for one that has no record.
  int status = -1;
  QString caption;
  int position = -1;
  QString text;
  int number = -1;
  bool visible = false;
  bool enabled = true;
  int picture = -1;
  double top = -1;
  std::int32_t border = -1, fill = -1, fore = -1;
  QString toolTip;
  int pointer = -1;
  int level = -1, on = -1;
  int writes = 0;
};

// Stands in for the editor's controls. Setters store the last value given and count the write,
// while the getters answer from these records or from the plain fields below, which a test can
// change to steer the code under test.
class RecordingView : public blocks::EditorView {
 public:
  std::map<std::pair<Ctl, int>, Control> controls;
  struct Line { int picture; std::int32_t colour; double x1, y1, x2, y2; };
  // Holds what is drawn at the moment: ClearPicture takes out the lines of its picture, and clears
  // keeps count of how often that happened.
  std::vector<Line> lines;
  std::map<int, int> clears;
  std::vector<int> posCursors;
  std::vector<int> labelCursors;
  int allPosCursor = 0, arranged = 0, latencyLinks = 0;
  // A test lowers this to play a control that rejects large values. At the default no ordinary
  // number is refused.
  int refuseNumbersAbove = 1 << 30;
  int sliderMax = 61;
  double pictureWidth = 2000, label4Left = 3000;

  // Creates the record if there is none, so looking at a control through C makes Has return true
  // for it from then on.
  Control& C(Ctl c, int i) { return controls[{c, i}]; }
  bool Has(Ctl c, int i) const { return controls.count({c, i}) != 0; }
  // Adds up the writes to controls only; drawn lines, cursor calls and the other counters are not
  // included.
  int TotalWrites() const {
    int n = 0;
    for (const auto& [k, v] : controls) n += v.writes;
    return n;
  }

  void SetStatus(Ctl c, int i, int status, const QString& caption) override {
    Control& x = C(c, i);
    x.status = status, x.caption = caption, ++x.writes;
  }
  void SetValue(Ctl c, int i, int position, const QString& text) override {
    Control& x = C(c, i);
    x.position = position, x.text = text, ++x.writes;
  }
  bool SetNumber(Ctl c, int i, int value) override {
    // Checked before the record is touched, so a refused number leaves both the old value and the
    // write count alone. With a limit of 100, 100 is stored and 101 returns false.
    if (value > refuseNumbersAbove) return false;
    Control& x = C(c, i);
    x.number = value, ++x.writes;
    return true;
  }
  void SetText(Ctl c, int i, const QString& text) override {
    Control& x = C(c, i);
    x.text = text, ++x.writes;
  }
  void SetCell(Ctl c, int i, int level, int on) override {
    Control& x = C(c, i);
    x.level = level, x.on = on, ++x.writes;
  }
  bool Visible(Ctl c, int i) const override {
    // Uses find and not C, because asking about a control must not add a record for it.
    auto it = controls.find({c, i});
    return it != controls.end() && it->second.visible;
  }
  void SetVisible(Ctl c, int i, bool v) override {
    Control& x = C(c, i);
    x.visible = v, ++x.writes;
  }
  bool Enabled(Ctl c, int i) const override {
    auto it = controls.find({c, i});
    return it == controls.end() || it->second.enabled;
  }
  void SetEnabled(Ctl c, int i, bool v) override {
    Control& x = C(c, i);
    x.enabled = v, ++x.writes;
  }
  void SetShapeColours(Ctl c, int i, std::int32_t border, std::int32_t fill) override {
    Control& x = C(c, i);
    x.border = border, x.fill = fill, ++x.writes;
  }
  void SetForeColour(Ctl c, int i, std::int32_t colour) override {
    Control& x = C(c, i);
    x.fore = colour, ++x.writes;
  }
  void SetToolTip(Ctl c, int i, const QString& t) override {
    Control& x = C(c, i);
    x.toolTip = t, ++x.writes;
  }
  void SetMousePointer(Ctl c, int i, int p) override {
    Control& x = C(c, i);
    x.pointer = p, ++x.writes;
  }
  double Left(Ctl c, int i) const override { return c == Ctl::Label200 && i == 4 ? label4Left : 0; }
  int SliderMax(Ctl, int) const override { return sliderMax; }
  void SetTop(Ctl c, int i, double t) override {
    Control& x = C(c, i);
    x.top = t, ++x.writes;
  }
  int Picture(Ctl c, int i) const override {
    auto it = controls.find({c, i});
    return it == controls.end() ? -1 : it->second.picture;
  }
  void SetPicture(Ctl c, int i, int p) override {
    Control& x = C(c, i);
    x.picture = p, ++x.writes;
  }
  double PictureWidth(int) const override { return pictureWidth; }
  void ClearPicture(int p) override {
    ++clears[p];
    // Lines of other pictures stay, so each picture can be redrawn and checked by itself.
    std::erase_if(lines, [p](const Line& l) { return l.picture == p; });
  }
  void DrawLine(int p, std::int32_t colour, double x1, double y1, double x2, double y2) override {
    lines.push_back({p, colour, x1, y1, x2, y2});
  }
  void SetPosCursor(std::int16_t, std::int16_t handle) override { posCursors.push_back(handle); }
  void SetLabelCursor(std::int16_t shown) override { labelCursors.push_back(shown); }
  void SetAllPosCursor(std::int16_t, std::int16_t) override { ++allPosCursor; }
  void ArrangeEqPanel(std::int16_t, std::int16_t) override { ++arranged; }
  void ApplyLatencyLink(std::int16_t) override { ++latencyLinks; }
};

// One logged device frame: command and argument bytes b4..b11 (b4..b12 for the
// compressor).
struct Frame {
  int command;
  Bytes payload;
  // Compares the length of the payload too, so expected frames need the same number of bytes as
  // those Sent returns.
  bool operator==(const Frame&) const = default;
};

// Lets a failed comparison print the frame readably. The bytes are turned into int, as they would
// otherwise come out as characters.
inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
  os << "cmd " << f.command << " [";
  for (std::uint8_t b : f.payload) os << int(b) << ' ';
  return os << ']';
}

class BlocksFixture : public link_testing::LinkFixture {
 protected:
  static constexpr std::int16_t kSlot = 1;

  void SetUp() override {
    LinkFixture::SetUp();
    ResetAll();
    // The file has to be loaded before the tables are built from its texts.
    LoadLanguageFileFrom(testing_support::BinDir() + QStringLiteral("/VorelLanguages.ini"));
    BuildLanguageTables();
    blocks::InstallBlockHooks();
    image_.Install();
    blocks::InstallEditorView(&view);
    // Notes the channel of each plot refresh instead of drawing. The hook keeps a pointer to this
    // fixture and is valid only as long as the test runs.
    filters::Hooks.RefreshPlot = [this](std::int16_t, std::int16_t ch) { refreshed.push_back(ch); };
    // The endpoint is added before the emulator starts, and UseModel needs its number to set the
    // identity and connect the slot.
    ep_ = emu.AddTcp();
    StartEmulator();
    UseModel(9);
  }
  void TearDown() override {
    ResetAll();
    LinkFixture::TearDown();
  }
  static void ResetAll() {
    ResetImageState();
    ResetFilterState();
    ResetLinkState();
    ResetCommonState();
    ResetDevicesState();
    devices::ResetDeviceHooks();
    ResetBlocksState();
  }

  // The language tables set the main window's texts; no main window here.
  testing_support::MainWindowFake mainWindow_;
  // The editor shows the FIR names; it is not here.
  testing_support::ImageHooksFake image_;

  // The slot holds a connected device of this model, image and device at factory values,
  // the editor open on it.
  void UseModel(std::uint8_t model) {
    // The emulator is given the same model as the host's record, so that both sides agree on what
    // the device is.
    emulator::Identity id;
    id.modelType = model;
    emu.SetIdentity(ep_, 0, id);
    TcpSlot(kSlot, ep_);
    DeviceRecord& d = Slot(kSlot);
    d.ModelType = model;
    d.EditorOpen = -1;
    SetHeaderDefaults(kSlot, 0, model);
    SetProgramDefaults(kSlot, 0, model);
    for (std::int16_t ch = 0; ch < 12; ++ch) SetFlatFir(kSlot, ch);
    ShowPage(12);
    blocks::AllocEqMemories(kSlot);
    // Drops whatever the set-up sent, so the first call of Sent returns only frames of the test
    // itself.
    emu.ClearLog();
  }
  static void ShowPage(std::int16_t page) {
    SelectedPage[kSlot] = page;
    // Pages 0 to 11 are channels. Page 12 and above leave the selected channel as it was.
    if (page < 12) SelectedChannel[kSlot] = page;
  }
  static ProgramRecord& P() { return ProgramTable[kSlot]; }
  static FirRecord& F() { return FirTable[kSlot]; }
  static void Link(std::initializer_list<int> channels) {
    // Sets the flags in the host's record only. Flags set earlier stay on, so two calls add up.
    for (int c : channels) F().LinkFlags[std::size_t(c)] = 1;
  }

  // Frames received since the last call (or since the slot was set up).
  std::vector<Frame> Sent() {
    std::vector<Frame> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      const std::uint8_t* b = f.Frame();
      // Command 10 is logged with nine argument bytes, every other command with eight. A frame's
      // arguments start at its byte 4.
      const std::size_t n = f.Command() == 10 ? 9 : 8;
      out.push_back({f.Command(), Bytes(b + 4, b + 4 + n)});
    }
    // Taking the frames empties the log, so each call returns only what came since the last one.
    emu.ClearLog();
    return out;
  }

  // The device's current program image byte at image offset k.
  std::uint8_t DeviceByte(int imageOffset) { return emu.ReadMemory(ep_, 0, 192 + std::uint32_t(imageOffset), 1)[0]; }
  // The device's current program read into ReadBackProgram, as the re-read does.
  void ReadBack() {
    SuppressSend = 0;
    // A failed read leaves only this helper, not the calling test. After a good one the log is
    // emptied, so the frames of the read itself do not turn up in Sent.
    ASSERT_TRUE(ReadCurrentProgram(kSlot, 1));
    emu.ClearLog();
  }

  RecordingView view;
  std::vector<std::int16_t> refreshed;
  int ep_ = 0;
};

inline Frame F8(int command, std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back(std::uint8_t(x));
  // Fills up with zeros to the eight bytes Sent returns, so F8(16, {2, 0}) stands for 2, 0 and six
  // zeros. A list longer than eight would be cut off here.
  b.resize(8, 0);
  return {command, b};
}

}  // namespace blocks_testing
