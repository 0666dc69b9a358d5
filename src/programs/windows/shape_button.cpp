/*
 * Makes a button out of a label: SetLit picks one of two colour pairs, SetShape turns it into a
 * style sheet, and a left press emits Clicked.
 */
#include "programs/windows/shape_button.h"

#include <QMouseEvent>

#include "ui/common/display.h"
#include "programs/windows/window_parts.h"

namespace {
using programs_windows::Px;
}  // namespace

ShapeButton::ShapeButton(QWidget* parent, int left, int top, int width, int height) : QLabel(parent) {
  setGeometry(Px(left), Px(top), Px(width), Px(height));
  setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8.25);
  f.setBold(true);
  setFont(f);
  SetLit(false);
}

void ShapeButton::SetShape(std::uint32_t fill, std::uint32_t border) {
  // Unchanged colours skip the costly restyling. The empty-sheet test lets the first call through
  // even if its colours equal the initial 0 and 0.
  if (fill == fill_ && border == border_ && !styleSheet().isEmpty()) return;
  fill_ = fill;
  border_ = border;
  setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 6px; color: %3; }"
                               "QLabel:disabled { color: %4; }")
                    .arg(ui::ColorFromBgr(fill).name(), ui::ColorFromBgr(border).name(),
                         ui::ColorFromBgr(0xE0E0E0).name(), ui::ColorFromBgr(ui::colours::kTextDisabled).name()));
}

void ShapeButton::SetLit(bool lit) {
  if (lit)
    SetShape(ui::colours::kLit, ui::colours::kLit);
  else
    SetShape(ui::colours::kFill, ui::colours::kBorder);
}

// Clicked goes out on the press, not the release, so moving the pointer off the button does not
// cancel it.
void ShapeButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && isEnabled()) emit Clicked();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_shape_button.cpp"
