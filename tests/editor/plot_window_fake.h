#pragma once
// The response plot window's side of the editor, for tests that run the editor's steps
// without that window: the calls recorded, where a test can read them back.

#include "editor/hooks.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace editor_test {

class PlotWindowFake {
 public:
  using At = std::pair<std::int16_t, std::int16_t>;

  PlotWindowFake() { Install(); }
  ~PlotWindowFake() { editor::PlotWindow = {}; }
  PlotWindowFake(const PlotWindowFake&) = delete;
  PlotWindowFake& operator=(const PlotWindowFake&) = delete;

  // Again, after a test's reset cleared the table; a member already set is kept.
  void Install() {
    auto& w = editor::PlotWindow;
    if (!w.HidePlot) w.HidePlot = [this](std::int16_t s, bool on) { hidden.emplace_back(s, on); };
    if (!w.RefreshTrakes) w.RefreshTrakes = [this](std::int16_t s, std::int16_t c) { traces.emplace_back(s, c); };
    if (!w.PrintExtIR) w.PrintExtIR = [this](std::int16_t s, std::int16_t p) { extIr.emplace_back(s, p); };
  }

  std::vector<std::pair<std::int16_t, bool>> hidden;
  std::vector<At> traces, extIr;
};

}  // namespace editor_test
