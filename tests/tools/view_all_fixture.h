#pragma once
// The overview against the emulator: the FIR tools' fixture (slot 1 on loopback TCP,
// factory program), no channel stale, the overview's traces in the test's own arrays,
// and helpers to give channels constant or made-up responses.

#include <algorithm>
#include <functional>

#include "filters/state.h"
#include "fir/fir_fixture.h"
#include "link/image/state.h"
#include "tables/grids.h"
#include "tools/view_all.h"

namespace tools_testing {

class ViewAllFixture : public fir_testing::FirFixture {
 protected:
  void SetUp() override {
    FirFixture::SetUp();
    F().ResponseStale.fill(0);
    SelectedChannel[kSlot] = 0;
  }

  // The slot's device becomes this model (image at factory values), nothing stale.
  void Model(std::uint8_t model) {
    UseModel(model);
    F().ResponseStale.fill(0);
  }

  // Channel c's total response: `db` and `deg` at every point.
  static void Flat(int c, float db, float deg) {
    auto m = ChannelCurveMagnitude.Write(kSlot, c);
    auto p = ChannelCurvePhase.Write(kSlot, c);
    std::fill(m.begin(), m.end(), db);
    std::fill(p.begin(), p.end(), deg);
  }
  // Channel c's total response from functions of the grid point.
  static void Curve(int c, const std::function<float(int)>& db, const std::function<float(int)>& deg) {
    auto m = ChannelCurveMagnitude.Write(kSlot, c);
    auto p = ChannelCurvePhase.Write(kSlot, c);
    for (int k = 0; k < GridPoints; ++k) m[std::size_t(k)] = db(k), p[std::size_t(k)] = deg(k);
  }

  // The record words 0..107 as the model holds its choices.
  void ExpectRecordMatches(const tools::ViewAllModel& m) {
    const ViewAllSelection& r = ViewAllTable[kSlot];
    for (int c = 0; c < 12; ++c) EXPECT_EQ(r[std::size_t(c)], shown[std::size_t(c)]) << "word " << c;
    for (int w = 0; w < 32; ++w) EXPECT_EQ(r[std::size_t(12 + w)], m.FeedFlags[std::size_t(w)]) << "word " << 12 + w;
    for (int w = 0; w < 64; ++w) EXPECT_EQ(r[std::size_t(44 + w)], m.SumFlags[std::size_t(w)]) << "word " << 44 + w;
  }

  tools::ViewAllTraces Traces() { return {shown, magnitude, phase}; }

  std::array<std::int16_t, 12> shown{};
  std::array<std::vector<float>, 12> magnitude, phase;
};

}  // namespace tools_testing
