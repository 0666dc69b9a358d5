/*
 * Runs the window for one output's FIR, where the taps come either from a design or from a file.
 * Controls edit design_, LoadFirParam turns it into coefficients, and both sources end in Prepare,
 * which replaces the prepared FIR, its curves and a copy of the design in one go. StoreClick sends
 * that prepared pair and not the live controls, so a rejected edit can't reach the device.
 * EventGuard is -1 while code sets the lists itself, which keeps their change handlers from
 * starting another design.
 */
#include "fir/windows/form_external_fir_phase_out.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>

#include "fir/fir_file.h"
#include "fir/fir_store.h"
#include "fir/hooks.h"
#include "fir/state.h"
#include "link/image/fir_record.h"
#include "link/image/state.h"
#include "platform/gui/gui.h"
#include "ui/common/display.h"
#include "ui/common/masks.h"
#include "ui/common/numbers.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace fir_windows {

namespace {

using ui::TwipsToPixels;

constexpr FirWindow::Layout kPhaseOutLayout{14625, 9000, 120, 960, 7560};
constexpr int kDesignRow = 8250;

// The label starts 60 twips below the row's top so that its text lines up with the 420 high boxes:
// its middle lies at 60 + 315 / 2, about 217, theirs at 210.
QLabel* RowLabel(QWidget* parent, const QString& text, int left, int width) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(Tw(left, kDesignRow + 60, width, 315));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

FormExternalFIRPhaseOut::FormExternalFIRPhaseOut(std::int16_t slot, std::int16_t channel, bool loadOnly,
                                                 QWidget* parent)
    : FirWindow(10.0, kPhaseOutLayout, parent), slot_(slot), channel_(channel), loadOnly_(loadOnly) {
  setObjectName(QStringLiteral("FormExternalFIRPhaseOut"));
  // Type codes skip 3, so the array position and the code differ for the last button: position 3
  // holds type 4. LightType repeats this table and TypeButton maps 4 back to 3.
  const int typeIndex[4] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) {
    const int k = typeIndex[i];
    auto* b = new FirButton(FirTypeNames.value(k), this, [this, k] { ImgFirTypeClick(k); });
    b->setObjectName(QStringLiteral("ImgFirType%1").arg(k));
    b->setToolTip(FirTypeNames.value(k));
    b->setGeometry(Tw(240 + 1500 * i, 240, 1400, 495));
    type_[std::size_t(i)] = b;
  }
  // The window's load image serves as the load-only mode's file button.
  loadExt_ = LoadButton();
  loadExt_->setObjectName(QStringLiteral("ImageLoadExt"));
  loadExt_->setToolTip(ImportFirCaption);
  loadExt_->SetOnClick([this] { ImageLoadExtClick(); });
  // Beside the type images, or beside the load image alone in the load-only mode.
  StoreButton()->move(TwipsToPixels(loadOnly ? 1560 : 6480), TwipsToPixels(240));
  Progress()->setGeometry(Tw(7800, 360, 2000, 255));

  listLabel_[0] = RowLabel(this, T("StrNumTaps"), 120, 1000);
  comboNtaps_ = new QComboBox(this);
  // The list index is what the design keeps: index i means 256 + 32 * i taps, so 0 is 256, 4 is
  // 384 and 8 is 512, the full size of a slot.
  for (int i = 0; i < 9; ++i) comboNtaps_->addItem(QString::number(256 + 32 * i));
  comboNtaps_->setGeometry(Tw(1200, kDesignRow, 1000, 420));
  listLabel_[1] = RowLabel(this, T("StrWindowTypelc"), 2300, 1000);
  comboWinType_ = new QComboBox(this);
  comboWinType_->addItems(FirWindowNames.isEmpty() ? QStringList{QStringLiteral("Rect")} : FirWindowNames);
  comboWinType_->setGeometry(Tw(3380, kDesignRow, 2100, 420));
  listLabel_[2] = RowLabel(this, T("StrAttlc") + QStringLiteral(" [dB]"), 5550, 1000);
  comboAtt_ = new QComboBox(this);
  // Index 0 is 21 dB, so an attenuation index is the value less 21: 60 dB is index 39.
  for (int i = 21; i <= 120; ++i) comboAtt_->addItem(QString::number(i));
  comboAtt_->setGeometry(Tw(6630, kDesignRow, 900, 420));
  const char* freqKeys[2] = {"StrLFreqlc", "StrHFreqlc"};
  for (int b = 0; b < 2; ++b) {
    freqLabel_[std::size_t(b)] = RowLabel(this, T(freqKeys[b]) + QStringLiteral(" [Hz]"), 7700 + 2800 * b, 1400);
    auto* e = new QLineEdit(QStringLiteral("1000"), this);
    e->setObjectName(QStringLiteral("TextHpLpFir%1").arg(b));
    // The pattern also accepts an empty text or a lone minus sign, so FrequencyEnter still has to
    // judge the value when Enter is pressed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
    e->setGeometry(Tw(9180 + 2800 * b, kDesignRow, 1000, 420));
    connect(e, &QLineEdit::returnPressed, this, [this, b] { FrequencyEnter(b); });
    freq_[std::size_t(b)] = e;
  }
  // Connected only after the lists are filled: adding the first item to an empty combo box changes
  // its current index, which would start a design before design_ has been read.
  connect(comboNtaps_, &QComboBox::currentIndexChanged, this, [this] { ComboNtapsClick(); });
  connect(comboAtt_, &QComboBox::currentIndexChanged, this, [this] { ComboAttClick(); });
  connect(comboWinType_, &QComboBox::currentIndexChanged, this, [this] { ComboWinTypeClick(); });

  for (FirButton* b : type_) b->setVisible(!loadOnly_);
  loadExt_->setVisible(loadOnly_);
  InitViewControls();
  // Outputs are channels 4 to 11. For anything else the window opens with its controls but reads
  // no record, and StoreClick repeats the same test before it writes.
  if (!image::IsValidSlot(slot) || channel < 4 || channel > 11) return;
  const int o = channel - 4;
  design_ = fir::ReadOutFirDesign(slot, o);
  // Both designs start out equal to the stored one; from here preparedDesign_ changes only in
  // Prepare.
  preparedDesign_ = design_;
  InitFirParam();
  Graph()->Redraw();
  setWindowTitle(QStringLiteral("Current FIR - ") + FirTable[std::size_t(slot)].FirNames[std::size_t(channel)]);
  // The output's stored FIR: all 512 taps with its mode bit.
  flag_ = TestMaskBit(std::int16_t(o), 0, 0, 0, ProgramTable[std::size_t(slot)].OutFirFlags());
  fir::ComputeFirCurves(fir::ChannelTaps(slot, channel), fir::kFirSlotTaps, flag_, curves_);
  RedrawFirGraph();
  fileKind_ = 0;
}

void FormExternalFIRPhaseOut::ShowModal(QWidget* parent) {
  FormExternalFIRPhaseOut w(CurrentDevice, FirWindowChannel, FirIirXoverMode == 1, parent);
  w.exec();
}

// Lights the button whose code equals the design's type and clears the rest; a type without a
// button leaves them all dark.
void FormExternalFIRPhaseOut::LightType() {
  const int typeIndex[4] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) type_[std::size_t(i)]->SetLit(typeIndex[i] == design_.Type);
}

// Copies design_ into the controls and shows those its type uses. A high pass has only the low
// edge, a low pass only the high edge, a band pass both, and an external FIR neither edge nor
// lists.
void FormExternalFIRPhaseOut::InitFirParam() {
  const std::int16_t t = design_.Type;
  const bool low = t == fir::kHighPass || t == fir::kBandPass;
  const bool high = t == fir::kLowPass || t == fir::kBandPass;
  freq_[0]->setVisible(low);
  freqLabel_[0]->setVisible(low);
  freq_[1]->setVisible(high);
  freqLabel_[1]->setVisible(high);
  if (low) freq_[0]->setText(QString::number(design_.LowHz));
  if (high) freq_[1]->setText(QString::number(design_.HighHz));
  // A band needs its upper edge above the lower one: 1000 and 1000 become 1000 and 1001. Only the
  // text changes here; design_ takes it when LoadFirParam reads the boxes.
  if (t == fir::kBandPass && freq_[0]->text().toInt() >= freq_[1]->text().toInt())
    freq_[1]->setText(QString::number(freq_[0]->text().toInt() + 1));
  const bool lists = t != fir::kExternal;
  for (QWidget* w : {static_cast<QWidget*>(comboWinType_), static_cast<QWidget*>(comboAtt_),
                     static_cast<QWidget*>(comboNtaps_), listLabel_[0], listLabel_[1], listLabel_[2]})
    w->setVisible(lists);
  if (lists) {
    // Without the guard each of these three calls could start a design from lists that are only
    // partly updated.
    EventGuard() = -1;
    comboWinType_->setCurrentIndex(design_.Window);
    comboAtt_->setCurrentIndex(design_.AttIndex);
    comboNtaps_->setCurrentIndex(design_.TapsIndex);
    EventGuard() = 0;
  }
  LightType();
}

// Reads the controls back into design_ and designs from it. Only types 0 to 2 are designed, so an
// external FIR is left alone here. The edge texts are passed through TakeBandEdges and put back,
// so the boxes show what it made of them.
void FormExternalFIRPhaseOut::LoadFirParam() {
  if (design_.Type < 0 || design_.Type > 2) return;
  std::array<QString, 2> texts{freq_[0]->text(), freq_[1]->text()};
  fir::TakeBandEdges(design_, texts);
  for (std::size_t b = 0; b < 2; ++b) freq_[b]->setText(texts[b]);
  // A list with nothing selected reports -1, which is taken as its first entry.
  design_.Window = std::int16_t(std::max(0, comboWinType_->currentIndex()));
  design_.AttIndex = std::int16_t(std::max(0, comboAtt_->currentIndex()));
  design_.TapsIndex = std::int16_t(std::max(0, comboNtaps_->currentIndex()));
  const std::optional<fir::DesignedFir> d = fir::DesignOutputFir(design_);
  if (!d) {
    // The last prepared FIR stays whole, with its own name, count and settings.
    gui::MsgBox(QStringLiteral("Wrong XOver paramaters"), QString(), gui::Icon::None, gui::Buttons::Ok);
    return;
  }
  Prepare(d->Coefficients, d->Name, false);
}

// The one place where a FIR becomes the prepared one. When PrepareFir refuses, it returns false
// before any member changes, so graph, prepared_ and preparedDesign_ still belong together.
bool FormExternalFIRPhaseOut::Prepare(const std::vector<double>& coefficients, const QString& name, bool fromLab) {
  std::optional<fir::PreparedFir> f = fir::PrepareFir(coefficients, name);
  if (!f) return false;
  f->FromLab = fromLab;
  flag_ = f->Flag;
  curves_ = f->Curves;
  prepared_ = std::move(f);
  // This copy is what StoreClick passes on, so the stored settings match these taps even if
  // design_ is edited later and that design fails.
  preparedDesign_ = design_;
  RedrawFirGraph();
  StoreButton()->show();
  FrameModeView()->show();
  return true;
}

void FormExternalFIRPhaseOut::ImgFirTypeClick(int k) {
  if (k == fir::kExternal) {
    ImportClick();
    return;
  }
  if (k < 0 || k > 2 || k == design_.Type) return;
  // Coming from an external FIR, the taps list was hidden, so its index is taken from the tap
  // count in the output's record before InitFirParam shows it.
  if (design_.Type == fir::kExternal && image::IsValidSlot(slot_)) {
    const ProgramRecord& p = ProgramTable[std::size_t(slot_)];
    design_.TapsIndex = FirTapCountToIndex(p.OutFirTapsHigh(channel_ - 4), p.OutFirTapsLow(channel_ - 4));
  }
  design_.Type = std::int16_t(k);
  // Order matters: LoadFirParam reads the controls, so they must first show the new type's values
  // or the old ones would flow back into design_.
  InitFirParam();
  LoadFirParam();
  SetPending(-1);
}

void FormExternalFIRPhaseOut::ImportClick() {
  const std::optional<QString> path = ChooseFirFile(fileKind_);
  if (path) ImportFile(*path);
}

void FormExternalFIRPhaseOut::ImportFile(const QString& path) {
  fir::FirFileKind kind = fir::FirFileKind(fileKind_);
  const fir::FirFileRead r = fir::ReadFirFile(path, true, &kind);
  fileKind_ = std::int16_t(kind);
  if (!r.Ok) return;
  const QString name = fir::FirNameFromTitle(QFileInfo(path).fileName());
  // The type must be external before Prepare, which copies design_ into preparedDesign_. The saved
  // copy undoes that if the taps are refused, so a failed import leaves the former type in force.
  const fir::OutFirDesign before = design_;
  design_.Type = fir::kExternal;
  if (!Prepare(r.Taps, name, r.Kind == 'A')) {
    design_ = before;
    return;
  }
  SetPending(0);
  setWindowTitle(QStringLiteral("Imported FIR - ") + name + QStringLiteral(" - Taps = ") +
                 QString::number(prepared_->Count));
  InitFirParam();
  SetPending(-1);
}

void FormExternalFIRPhaseOut::ComboNtapsClick() {
  if (EventGuard() == -1) return;
  LoadFirParam();
}

void FormExternalFIRPhaseOut::ComboAttClick() {
  if (EventGuard() == -1) return;
  LoadFirParam();
}

// The window type decides the attenuation entry and whether it can be edited. The guard covers
// both changes, so one click gives one design and not a second through ComboAttClick.
void FormExternalFIRPhaseOut::ComboWinTypeClick() {
  if (EventGuard() == -1) return;
  const fir::AttChoice a =
      fir::AttenuationForWindow(comboWinType_->currentIndex(), std::int16_t(comboAtt_->currentIndex()),
                                comboAtt_->isEnabled());
  EventGuard() = -1;
  comboAtt_->setCurrentIndex(a.Index);
  comboAtt_->setEnabled(a.Enabled);
  EventGuard() = 0;
  LoadFirParam();
}

void FormExternalFIRPhaseOut::FrequencyEnter(int box) {
  if (EventGuard() == -1 || box < 0 || box > 1) return;
  QLineEdit* e = freq_[std::size_t(box)];
  // A reference to the edge that this box edits, so the same code can restore the text from it or
  // assign the new value to it.
  std::int16_t& field = box == 0 ? design_.LowHz : design_.HighHz;
  const std::optional<std::int16_t> v = fir::FrequencyFromText(e->text());
  if (!v) {
    gui::MsgBox(T("StrWrongValue"), T("StrERROR"), gui::Icon::Exclamation);
    e->setText(QString::number(field));
    return;
  }
  field = *v;
  if (box == 0)
    fir::GiveWayLow(design_);
  else
    fir::GiveWayHigh(design_);
  // Both boxes are rewritten, not just the edited one, because the call above works on the whole
  // design; LoadFirParam then reads these texts.
  freq_[0]->setText(QString::number(design_.LowHz));
  freq_[1]->setText(QString::number(design_.HighHz));
  LoadFirParam();
}

void FormExternalFIRPhaseOut::StoreClick() {
  if (!prepared_ || !image::IsValidSlot(slot_) || channel_ < 4 || channel_ > 11) return;
  // An external FIR replaces the crossover that the FIR makes in mode 2: ask first.
  if (ProgramTable[std::size_t(slot_)].OutXoverMode(channel_ - 4) == 2 &&
      !(fir::Hooks.ConfirmStore && fir::Hooks.ConfirmStore()))
    return;
  StoreButton()->setCursor(Qt::BusyCursor);
  const auto progress = [this](int v, int max) { StoreProgress(v, max); };
  const bool ok = fir::StoreOutputFir(slot_, channel_, *prepared_, preparedDesign_, loadOnly_, progress);
  StoreButton()->unsetCursor();
  if (!ok) {
    StoreFailed();
    return;
  }
  // The linked outputs follow only after this output's own store has succeeded; a failure returns
  // above with the FIR still pending.
  fir::MarkStored(slot_, channel_);
  SetPending(0);
  ShowFirName(slot_, channel_);
  fir::StoreToLinkedOutputs(slot_, channel_, progress);
  CloseStored();
}

}  // namespace fir_windows
