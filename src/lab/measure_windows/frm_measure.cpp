/*
 * Lays out the measurement dialog and mirrors the logic's face onto its controls. A click or timer
 * tick goes to logic_, then Sync in the base class calls ShowFace, adjusts the timers and ends the
 * window once the face says closed. ShowFace uses every control member, so all of them must be
 * created before the constructor reaches Load and Sync.
 */
#include "lab/measure_windows/frm_measure.h"

#include <algorithm>
#include <QLabel>
#include <QProgressBar>

#include "lab/measure/asio_calls.h"
#include "lab/measure_windows/dialog_parts.h"
#include "lab/shell_windows/click_label.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/uc_button.h"

using lab::measure::windows::MakeLabel;
using lab::measure::windows::SetCaption;
using lab::measure::windows::SyncOption;
using ui::controls::TwPxInt;

namespace {

constexpr std::uint32_t kBack = 0x202020;
// Not owned: set by the constructor, cleared by the destructor, null while no dialog exists.
FrmMeasure* Open = nullptr;

}  // namespace

FrmMeasure::FrmMeasure(QWidget* parent, lab::measure::MeasureDevice* device) : RunWindow(parent, device) {
  lab::measure::windows::SetUpDialogFrame(*this, 5670, 2760, kBack);

  info_ = MakeLabel(this, 60, 180, 5220, 540, 9.75, true, 0xC0C0C0);
  info_->setText(QStringLiteral("DURING THE MEASUREMENT THE FOLLOWING PROCESSES WILL BE DISABLE: "));
  const int labelLeft[3] = {3105, 4050, 4005};
  const int rowTop[3] = {900, 1260, 1620};
  const char* designTexts[3] = {"DYNAMIC PROCESSES", "IIR FILTERS", "FIR FILTERS"};
  // The index ties a row to its entries in the face and in ProcessOptions, so it is captured by
  // value. The captions end at a common right edge, 5250 - 60 = 5190 twips, which makes the first
  // one 5190 - 3105 = 2085 wide.
  for (int i = 0; i < 3; ++i) {
    const auto row = lab::measure::windows::MakeOptionRow(this, labelLeft[i], rowTop[i], 5250 - 60, 240, 5250,
                                                          rowTop[i], 8.25, true, [this, i] { OptionClicked(i); });
    row.label->setText(QString::fromLatin1(designTexts[i]));
    optionLabel_[std::size_t(i)] = row.label;
    optionImage_[std::size_t(i)] = row.image;
  }
  peak_ = MakeLabel(this, 150, 1650, 0, 0, 12, false, 0x0080FF);
  peak_->setText(QStringLiteral("Peak Level = -99 dB"));
  peak_->adjustSize();
  message_ = MakeLabel(this, 150, 2040, 0, 0, 12, false, 0xC0C0C0);
  message_->setText(QStringLiteral("Please wait......."));
  message_->adjustSize();
  progress_ = lab::measure::windows::MakeProgress(this, 150, 2430, 3555, 135);

  start_ = new UCButton(this);
  start_->setGeometry(TwPxInt(3990), TwPxInt(2280), TwPxInt(1455), TwPxInt(315));
  connect(start_, &UCButton::Click, this, [this] { StartClicked(); });

  Open = this;
  // Load comes before Initialize because the button takes its first caption and tip from the face.
  logic_.Load();
  const auto& f = logic_.face;
  start_->Initialize(f.startCaption, 10, f.startTip, 0, kBack, 0, true, 315, 1455);
  Sync();
}

FrmMeasure::~FrmMeasure() {
  // The test keeps the entry of a newer window if an older one is destroyed after it was opened.
  if (Open == this) Open = nullptr;
}

FrmMeasure* FrmMeasure::Current() { return Open; }

QLabel* FrmMeasure::OptionLabel(int i) const { return optionLabel_[std::size_t(i)]; }
QLabel* FrmMeasure::OptionImage(int i) const { return optionImage_[std::size_t(i)]; }

void FrmMeasure::StartClicked() {
  logic_.Start();
  Sync();
}

void FrmMeasure::ShowFace() {
  const auto& f = logic_.face;
  setWindowTitle(f.caption);
  SetCaption(info_, f.info);
  for (std::size_t i = 0; i < 3; ++i)
    SyncOption(optionLabel_[i], optionImage_[i], f.optionText[i], f.optionShown[i], logic_.ProcessOptions[i]);
  SetCaption(peak_, f.peak);
  peak_->setVisible(f.peakShown);
  SetCaption(message_, f.message);
  message_->setVisible(f.messageShown);
  // QProgressBar ignores a value outside its range and keeps the old one; clamped, 120 shows as a
  // full bar.
  progress_->setValue(std::clamp(f.progress, 0, 100));
  start_->eStatus(std::int16_t(f.startStatus), f.startCaption);
  start_->eEnabled(f.startEnabled);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_measure.cpp"
