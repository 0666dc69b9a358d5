/*
 * Stands in for a window with meters: what the drawing code sets is kept in one map per property,
 * keyed by control and index, and the getters read the same maps back. Drawing code that compares
 * the old value before setting a new one therefore behaves as it would on a view that holds state.
 * The property setters also append to a common log in call order, so a test can check both the
 * final state and whether anything was written at all. Meter levels go to their own map and stay
 * out of that log.
 */
#pragma once
// A meter view that keeps every property it is given and records each write.

#include "shell/meter_view.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace shell_testing {

class RecordingMeterView : public shell::MeterView {
 public:
  using Key = std::pair<shell::MeterCtl, int>;
  struct Write {
    shell::MeterCtl ctl;
    int index;
    std::string what;
  };

  // Adds nothing to writes: a test that counts writes does not see a level being drawn and has to
  // look in meters.
  void PrintMeter(shell::MeterCtl c, int i, float v) override { meters[{c, i}] = v; }
  std::int32_t Colour(shell::MeterCtl c, int i) const override { return Get(colours, c, i, 0); }
  void SetColour(shell::MeterCtl c, int i, std::int32_t v) override { Put(colours, c, i, v, "colour"); }
  int Picture(shell::MeterCtl c, int i) const override { return Get(pictures, c, i, 0); }
  void SetPicture(shell::MeterCtl c, int i, int v) override { Put(pictures, c, i, v, "picture"); }
  bool Visible(shell::MeterCtl c, int i) const override { return Get(visible, c, i, false); }
  void SetVisible(shell::MeterCtl c, int i, bool v) override { Put(visible, c, i, v, "visible"); }
  double Top(shell::MeterCtl c, int i) const override { return Get(tops, c, i, 0.0); }
  void SetTop(shell::MeterCtl c, int i, double v) override { Put(tops, c, i, v, "top"); }
  double Height(shell::MeterCtl c, int i) const override { return Get(heights, c, i, 0.0); }
  void SetHeight(shell::MeterCtl c, int i, double v) override { Put(heights, c, i, v, "height"); }
  double Width(shell::MeterCtl c, int i) const override { return Get(widths, c, i, 0.0); }
  void SetWidth(shell::MeterCtl c, int i, double v) override { Put(widths, c, i, v, "width"); }
  QString Text(shell::MeterCtl c, int i) const override { return Get(texts, c, i, QString()); }
  void SetText(shell::MeterCtl c, int i, const QString& v) override { Put(texts, c, i, v, "text"); }
  int Status(shell::MeterCtl c, int i) const override { return Get(statuses, c, i, 0); }
  void SetStatus(shell::MeterCtl c, int i, int s, const QString& caption) override {
    Put(statuses, c, i, s, "status");
    // The caption shares the map that Text() reads, but only the status is logged, so one call
    // adds one entry.
    texts[{c, i}] = caption;
  }

  std::map<Key, float> meters;
  std::map<Key, std::int32_t> colours;
  std::map<Key, int> pictures;
  std::map<Key, bool> visible;
  std::map<Key, double> tops, heights, widths;
  std::map<Key, QString> texts;
  std::map<Key, int> statuses;
  std::vector<Write> writes;

 private:
  template <class M, class V>
  static V Get(const M& m, shell::MeterCtl c, int i, V fallback) {
    // Looks up with find, so asking for a property that was never set gives the fallback and
    // leaves no entry behind.
    auto it = m.find({c, i});
    return it == m.end() ? fallback : it->second;
  }
  template <class M, class V>
  void Put(M& m, shell::MeterCtl c, int i, V v, const char* what) {
    m[{c, i}] = v;
    // Logged even when the value equals the old one, so an unchanged log size proves that the
    // caller skipped the setter.
    writes.push_back({c, i, what});
  }
};

}  // namespace shell_testing
