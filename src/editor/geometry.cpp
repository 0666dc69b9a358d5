/*
 * Gives the layout code one access point to the editor window's controls. Form returns the
 * installed window or, without one, an inert object, so callers need no null check. The Place
 * functions work through Form and compare before they write, and ControlName turns a control's
 * enum value into its name.
 */
#include "editor/geometry.h"

namespace editor {

const char* ControlName(W w) {
  switch (w) {
// Expands to one case for each entry of EDITOR_FORM_CONTROLS, the list that also makes the enum,
// so a new control gets its name without a change here.
#define EDITOR_FORM_NAME(name) \
  case W::name:                \
    return #name;
    EDITOR_FORM_CONTROLS(EDITOR_FORM_NAME)
#undef EDITOR_FORM_NAME
  }
  // Reached only for a value outside the enum.
  return "";
}

namespace {

// Stands in until the window installs itself: reads zero, ignores writes.
class NullForm final : public EditorForm {
 public:
  double Left(W, int) const override { return 0; }
  double Top(W, int) const override { return 0; }
  double Width(W, int) const override { return 0; }
  double Height(W, int) const override { return 0; }
  // Nothing is stored: a left read after this is still 0, so positions computed from earlier
  // writes mean nothing until a window is installed.
  void SetLeft(W, int, double) override {}
  void SetTop(W, int, double) override {}
  void SetWidth(W, int, double) override {}
  void SetHeight(W, int, double) override {}
  bool Visible(W, int) const override { return false; }
  void SetVisible(W, int, bool) override {}
  bool Enabled(W, int) const override { return true; }
  void SetEnabled(W, int, bool) override {}
  void BringToFront(W, int) override {}
  void Repaint(W, int) override {}
  LineEnds Line(W, int) const override { return {}; }
  void SetLine(W, int, const LineEnds&) override {}
  std::int32_t Colour(W, int) const override { return 0; }
  void SetColour(W, int, std::int32_t) override {}
  QString Caption(W, int) const override { return {}; }
  void SetCaption(W, int, const QString&) override {}
  void SetButtonStatus(W, int, int, const QString&) override {}
  void SetButtonEnabled(W, int, bool) override {}
  bool ButtonEnabled(W, int) const override { return true; }
  void SetRange(W, int, int, int, int) override {}
  void SetBlockCaption(W, int, const QString&, std::int32_t) override {}
  void ShowBlock(int, int, bool) override {}
  void ShowHideEq(int, bool) override {}
  void SetLatency(int, const QString&, bool) override {}
};

NullForm nullForm;
EditorForm* installed = nullptr;

}  // namespace

// The pointer is not owned, so pass nullptr before the form is destroyed.
void InstallEditorForm(EditorForm* form) { installed = form; }

// Looked up on each call, so a reference must not be kept across a later InstallEditorForm.
EditorForm& Form() { return installed ? *installed : nullForm; }

void PlaceLabel(W label, int index, bool visible, double height, double left, double top,
                double width) {
  // Each property is written only when it changes, so a refresh does not flicker.
  EditorForm& f = Form();
  if (f.Height(label, index) != height) f.SetHeight(label, index, height);
  if (f.Left(label, index) != left) f.SetLeft(label, index, left);
  if (f.Top(label, index) != top) f.SetTop(label, index, top);
  if (f.Width(label, index) != width) f.SetWidth(label, index, width);
  // Written last, so a control that becomes visible already stands in its new place.
  if (f.Visible(label, index) != visible) f.SetVisible(label, index, visible);
}

void PlaceLine(W line, int index, bool visible, std::int32_t colour, double x1, double x2,
               double y1, double y2) {
  EditorForm& f = Form();
  const LineEnds old = f.Line(line, index);
  // All four ends go out together even if only one changed.
  if (old.X1 != x1 || old.X2 != x2 || old.Y1 != y1 || old.Y2 != y2)
    f.SetLine(line, index, LineEnds{x1, x2, y1, y2});
  if (f.Colour(line, index) != colour) f.SetColour(line, index, colour);
  if (f.Visible(line, index) != visible) f.SetVisible(line, index, visible);
}

void PlaceFrame(W frame, int index, bool visible, double height, double left, double top,
                double width) {
  PlaceLabel(frame, index, visible, height, left, top, width);
}

}  // namespace editor
