/*
 * Runs the dialog in which control settings or an imported text file become taps, then device
 * codes, then curves on the plot. A design from LoadFirParam and a file from ImportFile both fill
 * AppFirTapBuffer and AppFirTapCount and meet in PrepareCoe, which makes codes_, redraws and
 * reveals the store button. The constructor builds the controls first and then fills them from the
 * stored plug-in. While filling_ is -1 the combo box handlers return at once, so the window can
 * write its own controls without starting a design. firNotStored_ at -1 makes the store button
 * blink and closing ask first.
 */
#include "apps/firplugin/windows/form_external_app_fir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "apps/firplugin/state.h"
#include "blocks/fir_blocks.h"
#include "fir/fir_prepare.h"
#include "fir/windows/fir_window.h"
#include "link/plugin/state.h"
#include "platform/firdesign/fir_designer.h"
#include "platform/gui/gui.h"
#include "plots/uc_plot96.h"
#include "shell/state.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace apps {

namespace {

using fir_windows::FirButton;
using fir_windows::T;
using fir_windows::Tw;

constexpr int kWidth = 12000, kHeight = 7800, kDesignRow = 7140;
// Button position to FIR type code: position 3 carries code 4, the import, and no button has code
// 3.
const int kTypeCodes[4] = {0, 1, 2, 4};

QLabel* RowLabel(QWidget* parent, const QString& text, int left, int width) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(Tw(left, kDesignRow + 60, width, 315));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QString TypeCaption(int code) {
  if (code == 4) return QStringLiteral("Import");
  return fir::DesignName(std::int16_t(code));
}

}  // namespace

// The top row: the FIR types, load, store and the progress bar.
void FormExternalAppFir::BuildTopRow() {
  for (int i = 0; i < 4; ++i) {
    const int code = kTypeCodes[i];
    auto* b = new FirButton(TypeCaption(code), this, [this, code] { ImgFirTypeClick(code); });
    b->setObjectName(QStringLiteral("ImgFirType%1").arg(code));
    b->setGeometry(Tw(240 + 1500 * i, 240, 1400, 495));
    type_[std::size_t(i)] = b;
  }
  load_ = new FirButton(T("StrLoadlc"), this, [this] { ImageBtnClick(); });
  load_->setObjectName(QStringLiteral("ImageBtn"));
  load_->setToolTip(ImportFirCaption);
  load_->setGeometry(Tw(6240, 240, 1200, 495));
  store_ = new FirButton(T("StrStorelc"), this, [this] { StoreClick(); });
  store_->setObjectName(QStringLiteral("ImageBtnStore"));
  store_->setToolTip(T("StrUpdateFIRtoDevice"));
  store_->setGeometry(Tw(7560, 240, 1200, 495));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setTextVisible(false);
  progress_->setGeometry(Tw(8940, 360, 2800, 255));
}

// The plot and, under it, the FIR latency switch of the phase view.
void FormExternalAppFir::BuildPlot() {
  plot_ = new plots::UCPlot96(this);
  plot_->setObjectName(QStringLiteral("UCPlot96K"));
  plot_->setGeometry(Tw(120, 900, kWidth - 240, 5640));
  frameLatency_ = new QWidget(this);
  frameLatency_->setObjectName(QStringLiteral("FrameModeLatency"));
  frameLatency_->setGeometry(Tw(120, 6600, 4200, 360));
  checkLatency_ = new QCheckBox(T("StrRemoveFIRLatency"), frameLatency_);
  checkLatency_->setGeometry(Tw(0, 0, 4200, 330));
  connect(checkLatency_, &QCheckBox::clicked, this, [this] { CheckModeLatencyClick(); });
  connect(plot_, &plots::PlotWidget::ViewChanged, this, [this](int view) { frameLatency_->setVisible(view == 1); });
}

// The design row: taps, window, attenuation and the two edge frequencies.
void FormExternalAppFir::BuildDesignRow() {
  listLabel_[0] = RowLabel(this, QStringLiteral("Num. Taps"), 120, 1000);
  comboNtaps_ = new QComboBox(this);
  comboNtaps_->setGeometry(Tw(1160, kDesignRow, 1000, 420));
  listLabel_[1] = RowLabel(this, QStringLiteral("Window Type"), 2200, 1200);
  comboWinType_ = new QComboBox(this);
  comboWinType_->addItems({QStringLiteral("Rect"), QStringLiteral("Kaiser"), QStringLiteral("Sinc"),
                           QStringLiteral("Hanning"), QStringLiteral("Hamming"), QStringLiteral("Blackman"),
                           QStringLiteral("Blackman-Harris"), QStringLiteral("Blackman-Nuttal"),
                           QStringLiteral("Nuttal"), QStringLiteral("Kaiser-Bessel"), QStringLiteral("Sine")});
  comboWinType_->setGeometry(Tw(3440, kDesignRow, 2000, 420));
  listLabel_[2] = RowLabel(this, QStringLiteral("Att. [dB]"), 5480, 1000);
  comboAtt_ = new QComboBox(this);
  // Entry i stands for 21 + i dB, so the 100 entries have the indexes 0 to 99 that ShowStoredFir
  // clamps to.
  for (int i = 21; i <= 120; ++i) comboAtt_->addItem(QString::number(i));
  comboAtt_->setGeometry(Tw(6520, kDesignRow, 900, 420));
  const char* edgeCaptions[2] = {"L-Freq [Hz]", "H-Freq [Hz]"};
  for (int b = 0; b < 2; ++b) {
    textLabel_[std::size_t(b)] = RowLabel(this, QString::fromLatin1(edgeCaptions[b]), 7440 + 2260 * b, 1260);
    textLabel_[std::size_t(b)]->setObjectName(QStringLiteral("LabelXovFreq%1").arg(b));
    auto* e = new QLineEdit(QStringLiteral("1000"), this);
    e->setObjectName(QStringLiteral("TextHpLpFir%1").arg(b));
    // Digits only; Enter designs.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setGeometry(Tw(8760 + 2260 * b, kDesignRow, 900, 420));
    connect(e, &QLineEdit::returnPressed, this, [this, b] { TextHpLpFirEnter(b); });
    text_[std::size_t(b)] = e;
  }
  connect(comboNtaps_, &QComboBox::currentIndexChanged, this, [this] { ComboNtapsClick(); });
  connect(comboAtt_, &QComboBox::currentIndexChanged, this, [this] { ComboAttClick(); });
  connect(comboWinType_, &QComboBox::currentIndexChanged, this, [this] { ComboWinTypeClick(); });
}

// Opening: the stored design and FIR of the target shown.
void FormExternalAppFir::ShowStoredFir() {
  // The first item added to an empty combo box moves its index from -1 to 0, which would call
  // ComboNtapsClick before the stored settings are read.
  filling_ = -1;
  for (int i = 0; i < target_.TapsList(); ++i) comboNtaps_->addItem(QString::number(256 + 32 * i));
  const std::array<std::int16_t, 5>& s = AppFirDesignSettings;
  // A pair unit opens as an imported FIR, since only the single FIR stores design settings; the
  // edges, window and attenuation are still taken from there as starting values for a new design.
  design_.Type = target_.Kind == 0 ? s[0] : std::int16_t(fir::kExternal);
  design_.LowHz = s[1], design_.HighHz = s[2];
  design_.Window = std::int16_t(std::clamp<int>(s[3], 0, 10));
  design_.AttIndex = std::int16_t(std::clamp<int>(s[4], 0, 99));
  if (design_.Type < 0 || design_.Type > 2) design_.Type = fir::kExternal;
  design_.TapsIndex = StoredTapsIndex(target_);
  comboAtt_->setEnabled(fir::AttenuationForWindow(design_.Window, design_.AttIndex, true).Enabled);
  filling_ = 0;
  ShowFirTypeControls();
  progress_->hide();
  store_->hide();
  frameLatency_->hide();
  firNotStored_ = 0;
  latencyMode_ = 0;
  filling_ = -1;
  checkLatency_->setChecked(false);
  filling_ = 0;
  timer1_->start(1000);
  firName_ = StoredAppFirName(target_);
  setWindowTitle(QStringLiteral("Current FIR - ") + firName_);
  freqAxis_.resize(kAppFirPoints);
  // Point i lies at i x 2.9296875 Hz, so the last one, 13654, is at about 40002 Hz; the curves
  // have the same number of points.
  for (int i = 0; i < kAppFirPoints; ++i) freqAxis_[std::size_t(i)] = float(i * 2.9296875);
  codes_ = StoredAppFirCodes(target_);
  // The stored codes are drawn without going through PrepareCoe, so prepared_ stays false and the
  // store button hidden until there is a new design or import.
  curves_ = ComputeFirCurves(codes_);
  plot_->Inizialize(0, freqAxis_);
  PrintGraphic();
  fileFilterIndex_ = 1;
}

FormExternalAppFir::FormExternalAppFir(std::int16_t slot, QWidget* parent)
    : QDialog(parent), target_(OpenAppFir(slot)), designer_(new FirDesigner) {
  setObjectName(QStringLiteral("FormExternalAppFir"));
  setFixedSize(ui::TwipsToPixels(kWidth), ui::TwipsToPixels(kHeight));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(pal);
  designer_->SetSampleRate(kAppFirRate);

  BuildTopRow();
  BuildPlot();
  BuildDesignRow();

  timer1_ = new QTimer(this);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });

  ShowStoredFir();
}

// The designer is no Qt child, so it is deleted here; the widgets and the timer go with their
// parent window.
FormExternalAppFir::~FormExternalAppFir() { delete designer_; }

void FormExternalAppFir::ShowModal(QWidget* parent) {
  FormExternalAppFir w(CurrentDevice, parent);
  w.exec();
}

// A high pass uses the lower edge box, a low pass the upper one and a band pass both; the imported
// type has neither. Text set here reaches design_ only when LoadFirParam reads the boxes.
void FormExternalAppFir::ShowFirTypeControls() {
  const std::int16_t t = design_.Type;
  const bool low = t == fir::kHighPass || t == fir::kBandPass;
  const bool high = t == fir::kLowPass || t == fir::kBandPass;
  text_[0]->setVisible(low);
  textLabel_[0]->setVisible(low);
  text_[1]->setVisible(high);
  textLabel_[1]->setVisible(high);
  if (low) text_[0]->setText(QString::number(design_.LowHz));
  if (high) text_[1]->setText(QString::number(design_.HighHz));
  // A band pass needs its upper edge above the lower: with 1000 in both boxes the upper becomes
  // 1001.
  if (t == fir::kBandPass && text_[0]->text().toInt() >= text_[1]->text().toInt())
    text_[1]->setText(QString::number(text_[0]->text().toInt() + 1));
  const bool lists = t <= 3;
  for (QWidget* w : {static_cast<QWidget*>(comboWinType_), static_cast<QWidget*>(comboAtt_),
                     static_cast<QWidget*>(comboNtaps_), static_cast<QWidget*>(listLabel_[0]),
                     static_cast<QWidget*>(listLabel_[1]), static_cast<QWidget*>(listLabel_[2])})
    w->setVisible(lists);
  if (lists) {
    // Each index change would otherwise run a design with the lists only half set. The guard ends
    // at 0, not at its former value, so a caller that still needs it must set it again.
    filling_ = -1;
    comboWinType_->setCurrentIndex(design_.Window);
    comboAtt_->setCurrentIndex(design_.AttIndex);
    // The smaller list of a pair unit caps the entry: index 40 becomes 15, which is 736 taps.
    comboNtaps_->setCurrentIndex(std::min<int>(design_.TapsIndex, comboNtaps_->count() - 1));
    filling_ = 0;
  }
  for (int i = 0; i < 4; ++i) type_[std::size_t(i)]->SetLit(kTypeCodes[i] == t);
}

// Reads the edges, window, attenuation and taps from the controls into design_ and designs from
// them, so a handler only has to put the controls right first. Does nothing for an imported FIR,
// which has no settings to design from.
void FormExternalAppFir::LoadFirParam() {
  if (design_.Type < 0 || design_.Type > 2) return;
  std::array<QString, 2> texts{text_[0]->text(), text_[1]->text()};
  fir::TakeBandEdges(design_, texts);
  for (std::size_t b = 0; b < 2; ++b) text_[b]->setText(texts[b]);
  design_.Window = std::int16_t(std::max(0, comboWinType_->currentIndex()));
  design_.AttIndex = std::int16_t(std::max(0, comboAtt_->currentIndex()));
  design_.TapsIndex = std::int16_t(std::max(0, comboNtaps_->currentIndex()));
  const std::optional<std::vector<double>> taps = DesignAppFir(*designer_, design_);
  // A design the designer refuses leaves the FIR on show as it was.
  if (!taps) return;
  // The buffer has a fixed length with zeros after the design, so AppFirTapCount tells how many
  // values belong to the FIR.
  AppFirTapBuffer.assign(std::size_t(app::kFirTaps), 0.0);
  std::copy(taps->begin(), taps->end(), AppFirTapBuffer.begin());
  AppFirTapCount = std::int16_t(design_.Taps());
  firName_ = fir::DesignName(design_.Type);
  PrepareCoe();
}

// The curves are computed from the quantised codes rather than from the designed values, so the
// plot shows the same FIR that StoreClick writes.
void FormExternalAppFir::PrepareCoe() {
  codes_ = PrepareAppFirCoe(AppFirTapBuffer, AppFirTapCount, target_.MaxTaps);
  curves_ = ComputeFirCurves(codes_);
  prepared_ = true;
  PrintGraphic();
  store_->show();
}

void FormExternalAppFir::PrintGraphic() {
  plot_->RefreshPlot(0, curves_.MagnitudeDb, latencyMode_ == 1 ? curves_.PhaseNoLatencyDeg : curves_.PhaseDeg);
}

void FormExternalAppFir::ImgFirTypeClick(int i) {
  if (i == 4) {
    ImageBtnClick();
    return;
  }
  if (i < 0 || i > 2 || i == design_.Type) return;
  // An imported FIR may have a tap count the list lacks, so the first design after it starts from
  // the entry of the stored count.
  if (design_.Type == fir::kExternal) design_.TapsIndex = StoredTapsIndex(target_);
  design_.Type = std::int16_t(i);
  ShowFirTypeControls();
  LoadFirParam();
  firNotStored_ = -1;
}

void FormExternalAppFir::ImageBtnClick() {
  QStringList filters{QStringLiteral("FIR (*.Txt *.txt *.TXT)"), QStringLiteral("FIR (*.Csv *.csv *.CSV)")};
  // The kind read last comes first.
  if (fileFilterIndex_ == 2) filters.move(1, 0);
  const QString folder = AppFolder + QStringLiteral("/FIR");
  QDir().mkpath(folder);
  const std::optional<QString> p =
      gui::Current().OpenFile(ImportFirCaption, {filters.join(QStringLiteral(";;")), folder, {}});
  if (p && !p->isEmpty()) ImportFile(*p);
}

void FormExternalAppFir::ImportFile(const QString& path) {
  AppFirImport r = ReadAppFirFile(path, target_.ImportLimit());
  // Taken before the check, so a refused .csv file can still put its filter first in the next
  // dialog.
  if (r.FilterIndex != 0) fileFilterIndex_ = r.FilterIndex;
  // A refused file changes neither the FIR on show nor what a Store would write.
  if (!r.Ok) return;
  // Sized to the plug-in, not the file: a pair unit gets 768 places for at most 760 values and the
  // rest stay 0.
  AppFirTapBuffer.assign(std::size_t(target_.MaxTaps), 0.0);
  std::copy(r.Taps.begin(), r.Taps.end(), AppFirTapBuffer.begin());
  AppFirTapCount = std::int16_t(r.Taps.size());
  design_.Type = fir::kExternal;
  firNotStored_ = 0;
  firName_ = fir::FirNameFromTitle(r.Title);
  setWindowTitle(QStringLiteral("Imported FIR - ") + firName_ + QStringLiteral(" - Taps = ") +
                 QString::number(AppFirTapCount));
  ShowFirTypeControls();
  PrepareCoe();
  firNotStored_ = -1;
}

void FormExternalAppFir::ComboNtapsClick() {
  if (filling_ == -1) return;
  LoadFirParam();
}

void FormExternalAppFir::ComboAttClick() {
  if (filling_ == -1) return;
  LoadFirParam();
}

// The new window may need another attenuation or lock the list. The index is set behind the guard
// so that LoadFirParam runs once, with window and attenuation already matching, instead of once
// more for the attenuation change.
void FormExternalAppFir::ComboWinTypeClick() {
  if (filling_ == -1) return;
  const fir::AttChoice a = fir::AttenuationForWindow(comboWinType_->currentIndex(),
                                                     std::int16_t(comboAtt_->currentIndex()), comboAtt_->isEnabled());
  filling_ = -1;
  comboAtt_->setCurrentIndex(a.Index);
  filling_ = 0;
  LoadFirParam();
  filling_ = -1;
  comboAtt_->setCurrentIndex(a.Index);
  comboAtt_->setEnabled(a.Enabled);
  filling_ = 0;
}

void FormExternalAppFir::TextHpLpFirEnter(int box) {
  if (filling_ == -1 || box < 0 || box > 1) return;
  QLineEdit* e = text_[std::size_t(box)];
  const std::optional<std::int16_t> v = fir::FrequencyFromText(e->text());
  if (!v) {
    gui::MsgBox(QStringLiteral("  Incorrect value"), QStringLiteral("Warning"), gui::Icon::None, gui::Buttons::Ok);
    return;
  }
  e->setText(QString::number(*v));
  // The box just edited gives way to the other one: a lower edge of 5000 against an upper of 3000
  // becomes 2999, and an upper of 500 against a lower of 1000 becomes 1001.
  if (design_.Type == fir::kBandPass) {
    const int low = text_[0]->text().toInt(), high = text_[1]->text().toInt();
    if (box == 0 && high <= low) text_[0]->setText(QString::number(high - 1));
    if (box == 1 && low >= high) text_[1]->setText(QString::number(low + 1));
  }
  LoadFirParam();
}

void FormExternalAppFir::CheckModeLatencyClick() {
  if (filling_ == -1) return;
  latencyMode_ = checkLatency_->isChecked() ? 1 : 0;
  setCursor(Qt::WaitCursor);
  PrintGraphic();
  unsetCursor();
}

void FormExternalAppFir::StoreClick() {
  if (!prepared_) return;
  store_->setCursor(Qt::WaitCursor);
  const auto progress = [this](int value, int maximum) {
    // The maximum goes first, since a progress bar ignores a value outside its range.
    progress_->setMaximum(maximum);
    progress_->setValue(value);
    progress_->show();
  };
  const bool ok = StoreAppFir(target_, firName_, codes_, AppFirTapCount, design_, AppFirDesignSettings, progress);
  store_->unsetCursor();
  // After a failure the window stays open with its codes, so the user can try again.
  if (!ok) {
    progress_->hide();
    gui::MsgBox(T("StrFIRnotupdated"), T("StrStoreFIR"), gui::Icon::Exclamation);
    return;
  }
  firNotStored_ = 0;
  // The unit has to be stored before CheckUnitLink copies it to a linked unit. The accept() below
  // closes without passing through reject(), so no question is asked.
  if (target_.Kind == 1) CheckUnitLink(target_.Slot, target_.Unit);
  blocks::ShowAppBlock(target_.Slot);
  timer1_->stop();
  accept();
}

// While firNotStored_ is -1 each tick flips the light; once it is 0 the next tick puts a lit
// button out.
void FormExternalAppFir::Timer1Timer() {
  if (firNotStored_ == -1) {
    storeBlinkOn_ = !storeBlinkOn_;
  } else if (storeBlinkOn_) {
    storeBlinkOn_ = false;
  }
  store_->SetLit(storeBlinkOn_);
}

// Qt calls this for Escape and the window's close box alike. Returning without QDialog::reject()
// keeps the window open, and No is the default answer.
void FormExternalAppFir::reject() {
  if (firNotStored_ != 0 &&
      gui::MsgBox(T("StrAreyuoSure"), T("StrExitFIRnotimported"), gui::Icon::Question,
                  gui::Buttons::YesNoDefaultNo) !=
          gui::Answer::Yes)
    return;
  timer1_->stop();
  QDialog::reject();
}

}  // namespace apps
