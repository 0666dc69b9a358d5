#pragma once
// An editor form held in memory with the window's design-time values (the 4x8 arrangement,
// twips): what the layout procedures see before their first run. Tests and benchmarks
// use it in place of the window; the window may read it to create its controls at their
// design places. It also keeps what the control members were last given.

#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editor/geometry.h"

namespace editor {

struct ControlKey {
  W name;
  int index;
  bool operator<(const ControlKey& o) const {
    return name != o.name ? name < o.name : index < o.index;
  }
  bool operator==(const ControlKey& o) const { return name == o.name && index == o.index; }
};

struct ControlState {
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true, enabled = true;
  LineEnds line;
  bool isLine = false;
  std::int32_t colour = 0;
  QString caption;
  // Container; the window when hasParent is false.
  bool hasParent = false;
  ControlKey parent{W::Shape3, 0};
  int z = 0;  // higher is further in front
  // Members of the user controls.
  int status = -1;
  QString statusCaption;
  bool buttonEnabled = true;
  int rangeMin = 0, rangeMax = 0, rangeValue = 0;
  std::int32_t blockColour = 0;
  int writes = 0;  // property writes that changed something
};

class DesignForm : public EditorForm {
 public:
  DesignForm();
  // Back to the design-time values; the write log and the members' records are cleared.
  void Reset();

  // The design table itself, every control the form knows.
  const std::map<ControlKey, ControlState>& Controls() const { return controls_; }
  const ControlState& State(W w, int index) const;
  bool Known(W w, int index) const { return controls_.count({w, index}) != 0; }
  // Controls asked for that the design does not have (a wrong name or index).
  const std::set<ControlKey>& Unknown() const { return unknown_; }

  // The window's client size (twips).
  static constexpr double kWindowWidth = 18840;
  static constexpr double kWindowHeight = 10155;

  // Records of the members.
  std::map<std::pair<int, int>, bool> shownBlocks;  // (output, block) -> visible
  std::map<int, bool> shownEq;                      // input -> visible
  struct LatencyCell {
    QString text;
    bool linked = false;
  };
  std::map<int, LatencyCell> latency;
  std::vector<ControlKey> repaints;
  std::vector<ControlKey> fronts;  // BringToFront calls in order
  int changes = 0;                 // property writes that changed a value

  double Left(W, int) const override;
  double Top(W, int) const override;
  double Width(W, int) const override;
  double Height(W, int) const override;
  void SetLeft(W, int, double) override;
  void SetTop(W, int, double) override;
  void SetWidth(W, int, double) override;
  void SetHeight(W, int, double) override;
  bool Visible(W, int) const override;
  void SetVisible(W, int, bool) override;
  bool Enabled(W, int) const override;
  void SetEnabled(W, int, bool) override;
  void BringToFront(W, int) override;
  void Repaint(W, int) override;
  LineEnds Line(W, int) const override;
  void SetLine(W, int, const LineEnds&) override;
  std::int32_t Colour(W, int) const override;
  void SetColour(W, int, std::int32_t) override;
  QString Caption(W, int) const override;
  void SetCaption(W, int, const QString&) override;
  void SetButtonStatus(W, int, int, const QString&) override;
  void SetButtonEnabled(W, int, bool) override;
  bool ButtonEnabled(W, int) const override;
  void SetRange(W, int, int, int, int) override;
  void SetBlockCaption(W, int, const QString&, std::int32_t) override;
  void ShowBlock(int, int, bool) override;
  void ShowHideEq(int, bool) override;
  void SetLatency(int, const QString&, bool) override;

 private:
  const ControlState& Get(W w, int index) const;
  ControlState& Mut(W w, int index);
  template <typename T>
  void Write(W w, int index, T ControlState::*field, T value);

  std::map<ControlKey, ControlState> controls_;
  mutable std::set<ControlKey> unknown_;
  ControlState scratch_;
  int zCounter_ = 0;
};

}  // namespace editor
