#pragma once
// Writes on the installed editor form that leave a property alone when it already holds
// the value, so that a refresh does not flicker.

#include "editor/geometry.h"

namespace editor::ops {

inline void Left(W w, int i, double v) {
  if (Form().Left(w, i) != v) Form().SetLeft(w, i, v);
}
inline void Top(W w, int i, double v) {
  if (Form().Top(w, i) != v) Form().SetTop(w, i, v);
}
inline void Width(W w, int i, double v) {
  if (Form().Width(w, i) != v) Form().SetWidth(w, i, v);
}
inline void Visible(W w, int i, bool v) {
  if (Form().Visible(w, i) != v) Form().SetVisible(w, i, v);
}
inline void Enabled(W w, int i, bool v) {
  if (Form().Enabled(w, i) != v) Form().SetEnabled(w, i, v);
}
inline void Colour(W w, int i, std::int32_t v) {
  if (Form().Colour(w, i) != v) Form().SetColour(w, i, v);
}
inline void Caption(W w, int i, const QString& v) {
  if (Form().Caption(w, i) != v) Form().SetCaption(w, i, v);
}
inline double L(W w, int i) { return Form().Left(w, i); }
inline double T(W w, int i) { return Form().Top(w, i); }
inline double Wd(W w, int i) { return Form().Width(w, i); }
inline double H(W w, int i) { return Form().Height(w, i); }

}  // namespace editor::ops
