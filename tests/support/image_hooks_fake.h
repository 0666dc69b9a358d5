#pragma once
// The image layer's calls upward, for tests that run it without the editor and the FIR
// tools: each call recorded as (slot, channel), where a test can read it back.

#include "link/image/hooks.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

class ImageHooksFake {
 public:
  using At = std::pair<std::int16_t, std::int16_t>;

  ImageHooksFake() { Install(); }
  ~ImageHooksFake() { image::Hooks = {}; }
  ImageHooksFake(const ImageHooksFake&) = delete;
  ImageHooksFake& operator=(const ImageHooksFake&) = delete;

  // Again, after a test's reset cleared the table; a member already set is kept.
  void Install() {
    auto& h = image::Hooks;
    if (!h.PluginDefaults) h.PluginDefaults = [this](std::int16_t s) { pluginDefaults.push_back(s); };
    if (!h.FirResponse) h.FirResponse = [this](std::int16_t s, std::int16_t c) { firResponses.emplace_back(s, c); };
    if (!h.ClearFirCurves) h.ClearFirCurves = [this](std::int16_t s, std::int16_t c) { clearedFir.emplace_back(s, c); };
    if (!h.ClearExtIr) h.ClearExtIr = [this](std::int16_t s, std::int16_t c) { clearedExtIr.emplace_back(s, c); };
    if (!h.ShowFirName)
      h.ShowFirName = [this](std::int16_t s, std::int16_t c, const QString& n) { firNames.push_back({{s, c}, n}); };
  }

  std::vector<std::int16_t> pluginDefaults;
  std::vector<At> firResponses, clearedFir, clearedExtIr;
  std::vector<std::pair<At, QString>> firNames;
};

}  // namespace testing_support
