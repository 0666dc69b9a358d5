#pragma once
// The FIR tools against the emulator: the block-editing fixture (slot 1 on loopback TCP,
// factory program, recording editor view) with the display grids built, and helpers to
// read the block writes the device received and to evaluate taps.

#include <cmath>
#include <complex>
#include <vector>

#include "blocks/blocks_fixture.h"
#include "filters/state.h"
#include "fir/state.h"
#include "link/image/memory_map.h"
#include "tables/grids.h"
#include "ui/common/tap_code.h"

namespace fir_testing {

using blocks_testing::Bytes;

// One block write as the device received it.
struct BlockWrite {
  std::uint32_t address;
  Bytes data;
};

// The recording view, with frame placements and heights.
class FrameView : public blocks_testing::RecordingView {
 public:
  struct Placed {
    bool visible;
    double height, left, top, width;
  };
  std::map<int, Placed> frames;                // FramePar elements
  std::vector<std::pair<blocks::Ctl, int>> order;  // frames in the order they were placed

  void PlaceFrame(blocks::Ctl c, int i, bool visible, double h, double l, double t, double w) override {
    if (c == blocks::Ctl::FramePar) frames[i] = {visible, h, l, t, w};
    order.push_back({c, i});
  }
  double Height(blocks::Ctl c, int i) const override {
    if (c == blocks::Ctl::FramePar) {
      auto it = frames.find(i);
      return it == frames.end() ? 0 : it->second.height;
    }
    if (c == blocks::Ctl::UCBtnLatency) return 300;
    if (c == blocks::Ctl::LabelLatency) return 200;
    return 0;
  }
};

class FirFixture : public blocks_testing::BlocksFixture {
 protected:
  void SetUp() override {
    BlocksFixture::SetUp();
    BuildDisplayGrids();
    FirDesignEngine.SetSampleRate(48000);
    XalDesignEngine.SetSampleRate(48000);
    blocks::InstallEditorView(&frameView);
  }
  void TearDown() override {
    ResetFirState();
    ResetDisplayGrids();
    BlocksFixture::TearDown();
  }

  // The block writes (command 21) received since the log was last cleared; clears it.
  std::vector<BlockWrite> Writes() {
    std::vector<BlockWrite> out;
    for (const emulator::FrameRecord& f : emu.Frames()) {
      if (f.Command() != 21) continue;
      const std::uint8_t* b = f.Frame();
      const std::size_t n = std::size_t(b[7]) * 256 + b[8];
      out.push_back({std::uint32_t(b[4]) << 16 | std::uint32_t(b[5]) << 8 | b[6], Bytes(b + 9, b + 9 + n)});
    }
    emu.ClearLog();
    return out;
  }
  Bytes DeviceBytes(std::uint32_t address, std::size_t n) { return emu.ReadMemory(ep_, 0, address, n); }

  // A channel's taps as values.
  static std::vector<double> Taps(int ch) {
    std::vector<double> t(512);
    for (int i = 0; i < 512; ++i) t[std::size_t(i)] = ui::TapCodeToValue(F().Taps[std::size_t(ch)][std::size_t(i)]);
    return t;
  }

  FrameView frameView;
};

// The 48 kHz response of taps at f Hz.
inline std::complex<double> ResponseAt(const std::vector<double>& taps, double f) {
  std::complex<double> s = 0;
  const double w = 2 * 3.14159265358979323846 * f / 48000.0;
  for (std::size_t n = 0; n < taps.size(); ++n) s += taps[n] * std::polar(1.0, -w * double(n));
  return s;
}

}  // namespace fir_testing
