/*
 * Asks for the locks and password of a program export and leaves the answer in globals. The lock
 * panel edits a model opened on the slot that was current at construction; OK copies the model's
 * choice to ExportPassword and ExportLockMask, then sets ExportLockOn to -1.
 */
#include "programs/windows/frm_export_program.h"

#include <QPalette>

#include "programs/program_file.h"
#include "programs/windows/lock_panel_view.h"
#include "programs/windows/shape_button.h"
#include "programs/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace {
using programs_windows::Px;
using programs_windows::T;
constexpr int kMargin = 180;
}  // namespace

FrmExportProgram::FrmExportProgram(QWidget* parent) : QDialog(parent) {
  slot_ = CurrentDevice;
  setWindowTitle(T("StrProgramLocksLc"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  setPalette(pal);
  setAutoFillBackground(true);
  model_.Open(slot_);
  LockPanelView::Behaviour b;
  b.RefillAfterNewPassword = true;
  b.EmptyRefusedBox = false;
  panel_ = new LockPanelView(this, model_, b);
  panel_->move(Px(kMargin), Px(kMargin));
  const int buttonsTop = kMargin + LockPanelView::kHeightTwips + 240;
  const int right = kMargin + LockPanelView::kWidthTwips;
  ok_ = new ShapeButton(this, right - 1260, buttonsTop, 1260, 450);
  ok_->setText(T("StrOK"));
  cancel_ = new ShapeButton(this, right - 1260 - 360 - 1260, buttonsTop, 1260, 450);
  cancel_->setText(T("StrCANCEL"));
  connect(ok_, &ShapeButton::Clicked, this, [this] { LabelButton_Click(0); });
  connect(cancel_, &ShapeButton::Clicked, this, [this] { LabelButton_Click(1); });
  setFixedSize(Px(right + kMargin), Px(buttonsTop + 450 + kMargin));
  // Stays 0 unless OK succeeds, so leaving the window by Escape also counts as no locks.
  ExportLockOn = 0;
}

void FrmExportProgram::ShowModal(QWidget* parent) {
  FrmExportProgram w(parent);
  w.exec();
}

void FrmExportProgram::LabelButton_Click(int index) {
  if (index == 1) {
    ExportLockOn = 0;
    reject();
    return;
  }
  if (index != 0) return;
  // An empty choice leaves the window open and the globals unchanged.
  const auto choice = model_.ChooseAtOk(panel_->Text2(), panel_->Text4());
  if (!choice) return;
  for (std::size_t k = 0; k < 6; ++k) ExportPassword[k] = choice->Pass[k];
  // The mask is split into high and low byte: 0x0102 gives 1 in [0] and 2 in [1].
  ExportLockMask[0] = std::int16_t(choice->Mask >> 8);
  ExportLockMask[1] = std::int16_t(choice->Mask & 0xFF);
  ExportLockOn = -1;
  accept();
}
