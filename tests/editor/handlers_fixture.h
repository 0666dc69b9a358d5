/*
 * Drives the editor window through its controls' own signals and compares the program record with
 * the memory of an emulated device. Each test starts with the 4 x 8 device open and the emulator's
 * frame log empty. An edit travels from a control signal through the window to the record and, as
 * frames, to the emulator, where a test reads it back. Values put straight into the record bypass
 * that path, so they need a Sync before the two sides can be expected to agree. Reading the log
 * also empties it, so a set of frames can be checked once.
 */
#pragma once
// The editor window on the 4 x 8 device for the block-handler tests: controls by name,
// clicks and fader moves as the controls raise them, the frames the device took, and the
// check that the device holds what the editor shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "blocks/eq_compare.h"
#include "blocks/view.h"
#include "editor/channel_edits.h"
#include "editor/eq_edits.h"
#include "link/image/program_record.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_slider_gain.h"
#include "ui/controls/uc_up_down.h"
#include "window_fixture.h"

namespace editor_window_test {

using Bytes = std::vector<std::uint8_t>;

struct Sent {
  int command;
  Bytes payload;  // the bytes after the command
  bool operator==(const Sent&) const = default;
};

class HandlersTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    testing_support::TestGui().Reset();
    ASSERT_NE(Open(kBig), nullptr);
    // Opening the device leaves frames in the log, and the tests count from zero.
    emu.ClearLog();
  }
  static ProgramRecord& P() { return ProgramTable[kBig]; }
  static FirRecord& F() { return FirTable[kBig]; }
  void Page(int page) {
    W().SetPageTab(kBig, std::int16_t(page));
    // Frames caused by the page change are dropped, so a test sees just those of its own edits.
    emu.ClearLog();
  }
  template <class T>
  static T* C(const char* name, int index = 0) {
    T* c = W().ControlAs<T>(QString::fromLatin1(name), index);
    EXPECT_NE(c, nullptr) << name << "(" << index << ")";
    return c;
  }
  static void Click(const char* name, int index = 0) { emit C<UCButton>(name, index)->Click(); }
  static void TypeFader(const char* name, int index, const char* text) {
    // The same name and index scheme serves two fader classes; the gain class is tried first and
    // the simple one is the fallback.
    if (auto* f = W().ControlAs<UCSliderGain>(QString::fromLatin1(name), index))
      emit f->TextKeyPress(QString::fromLatin1(text));
    else
      emit C<UCSlderSimple>(name, index)->TextKeyPress(QString::fromLatin1(text));
  }
  static void MoveFader(const char* name, int index, int p) {
    if (auto* f = W().ControlAs<UCSliderGain>(QString::fromLatin1(name), index))
      emit f->SliderValueChanged(std::int16_t(p));
    else
      emit C<UCSlderSimple>(name, index)->SliderValueChanged(std::int16_t(p));
  }
  static int Raw(int ch) {
    // Channels 0 to 3 are the inputs and 4 upwards the outputs, so channel 4 is output 1.
    return ch < 4 ? P().InpGainHigh(ch) * 256 + P().InpGainLow(ch)
                  : P().OutGainHigh(ch - 4) * 256 + P().OutGainLow(ch - 4);
  }
  static void SetRaw(int ch, int raw) {
    if (ch < 4) {
      P().InpGainHigh(ch) = std::uint8_t(raw >> 8);
      P().InpGainLow(ch) = std::uint8_t(raw);
    } else {
      P().OutGainHigh(ch - 4) = std::uint8_t(raw >> 8);
      P().OutGainLow(ch - 4) = std::uint8_t(raw);
    }
  }
  // The device already holds what a test put straight into the records.
  void Sync() {
    std::array<std::uint8_t, image::kProgramImageSize> mine{};
    image::PackProgramBytes(P(), mine);
    // Writes the packed image to the place ExpectDeviceHoldsImage reads from, without going
    // through the editor's send path.
    emu.WriteMemory(tcp_, 0, 192, Bytes(mine.begin(), mine.end()));
  }
  void Link(std::initializer_list<int> channels) {
    for (int c : channels) {
      // The flags are indexed by channel across both sides, while the masks start again at bit 0
      // for the outputs: channel 6 sets flag 6 and output bit 2, which is 0x04.
      F().LinkFlags[std::size_t(c)] = 1;
      if (c < 4) P().InpLinkMask() |= std::uint8_t(1u << c);
      else P().OutLinkMask() |= std::uint8_t(1u << (c - 4));
    }
    Sync();
  }
  static void ExpectBox() { testing_support::TestGui().Expect(gui::Answer::Ok); }
  std::vector<Sent> Frames() {
    std::vector<Sent> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      const std::uint8_t* b = f.Frame();
      // Leaves out the first four bytes of the frame and its last one.
      out.push_back({f.Command(), Bytes(b + 4, b + f.FrameLength() - 1)});
    }
    emu.ClearLog();
    return out;
  }
  // Frames of one command with their first `n` payload bytes.
  std::vector<Bytes> Of(int command, std::size_t n) {
    std::vector<Bytes> out;
    // Takes the whole log through Frames, so frames of other commands are lost as well. A payload
    // shorter than n is kept at its own length.
    for (const Sent& s : Frames())
      if (s.command == command) out.emplace_back(s.payload.begin(), s.payload.begin() + long(std::min(n, s.payload.size())));
    return out;
  }
  // The device runs what the editor holds.
  void ExpectDeviceHoldsImage() {
    std::array<std::uint8_t, image::kProgramImageSize> mine{};
    image::PackProgramBytes(P(), mine);
    const Bytes dev = emu.ReadMemory(tcp_, 0, 192, image::kProgramImageSize);
    for (int i = 0; i < image::kProgramImageSize; ++i)
      if (dev[std::size_t(i)] != mine[std::size_t(i)]) {
        // Stops at the first difference, so one shifted block does not flood the report.
        ADD_FAILURE() << "image offset " << i << ": device " << int(dev[std::size_t(i)]) << ", editor "
                      << int(mine[std::size_t(i)]);
        return;
      }
  }
  static std::size_t Boxes() { return testing_support::TestGui().Boxes().size(); }
  static QString LastBoxTitle() { return testing_support::TestGui().Boxes().back().title; }
};

}  // namespace editor_window_test
