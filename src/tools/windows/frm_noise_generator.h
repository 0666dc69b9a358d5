#pragma once
// The signal generator window: one modeless window working on GeneratorDevice. It edits
// the device's generator (on/off, channel-assignment mode, channels, signal type, level,
// sine frequency or sweep time, START) and, for devices running the analyser plug-in,
// the generator's 12-band EQ with its response plot. The logic is in tools/gen_*.

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "plots/uc_plot_noise_gen.h"
#include "ui/controls/uc_bar_meter_h_ctrl.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_slider_gain.h"

class QFrame;
class QSlider;

namespace tools {

// One band's controls in the EQ frame.
struct GenBandControls {
  QFrame* FramePEQOut = nullptr;
  QLabel* LabelPeqOutType = nullptr;      // type label, a click opens the type menu
  QLabel* LabelPeqOutsByp = nullptr;      // ON/OFF, a click toggles the band bypass
  QLineEdit* TextPeqOutGain = nullptr;
  QLabel* LabelPeqOutGain = nullptr;      // "--" for types without gain
  QSlider* SliderOut2 = nullptr;          // gain handle and keyboard: Value = 61 - index
  QLineEdit* TextPeqOutFreq = nullptr;
  QLineEdit* TextPeqOutQ = nullptr;
  QLineEdit* TextPeqOutBw = nullptr;
  QLabel* LabelPeqOutQ = nullptr;         // "==" for types without Q
  QLabel* LabelPeqOutBW = nullptr;
  QLabel* LabelQOutDn = nullptr;
  QLabel* LabelQOutUp = nullptr;
};

class FrmNoiseGenerator : public QWidget {
  Q_OBJECT
 public:
  // The open window, or nullptr.
  static FrmNoiseGenerator* Instance();
  // Creates and shows the window on GeneratorDevice (its load), or raises it.
  static void ShowWindow();

  explicit FrmNoiseGenerator(QWidget* parent = nullptr);
  ~FrmNoiseGenerator() override;

  void RefreshFrmNoiseGen(std::int16_t slot);
  void GenModeItemSelected(int index);
  void SineFreqItemSelected(int index);
  void SweepTimeItemSelected(int index);
  void PEQGenMenuItemSelected(int index);

  // Band edits from the strip (as its controls raise them).
  void TypedGain(int band, const QString& text);
  void TypedFreq(int band, const QString& text);
  void TypedQ(int band, const QString& text, bool bandwidth);
  void GainSliderValue(int band, int value);
  void GainHandleReset(int band);
  void TypeLabelClick(int band);
  void BandBypassClick(int band);
  void QStepPress(int band, bool up);
  void QStepRelease(int band);
  void EqBypassClick();
  void EqFlatClick();
  void StartClick();
  void ModeClick();
  void ParamClick();
  void LevelTyped(const QString& text);

  // Controls, by their names, for the meter drawing and tests.
  UCButton* UCBtnNGenEn;
  UCCombo* UCComboMode;
  std::array<UCButton*, 8> UCBtnCh{};
  std::array<UCButton*, 6> UCBtnNGenType{};
  UCCombo* UCCombo2;
  QLabel* LabelLevel1;
  UCButton* UCBtnStart;
  UCSliderGain* UCSliderNGen;
  UCBarMeterHCtrl* UCMeterLev;
  QFrame* ShapeLedClip;
  plots::UCPlotNoiseGen* UCPlotNGen;
  UCButton* UCBtnEqByp;
  UCButton* UCBtnEqFlat;
  std::array<GenBandControls, 12> Bands{};
  std::array<QFrame*, 7> FramePar{};
  QTimer Timer1;
  QTimer TimerUpDwon;

  std::array<std::vector<float>, 12> GeneratorBandCurves;
  int PlotRedraws = 0;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildControls();
  void BuildSwitchAndChannels();
  void BuildSignalPanel();
  void BuildLevelAndMeter();
  void BuildEqPanel();
  void BuildBand(int b);
  void ShowGeneratorTypeChoice(int flag);
  void ShowGeneratorSettings(int flag);
  void PlaceChannelButtons();
  void ShowChannelButtons();
  void ShowTypeButtons();
  void ShowParamControls();
  void SetNarrowOrWide(int wideExtra);
  void ShowGenPeqBand(int b);
  void ShowGenPeqGain(int b);
  void ShowGenPeqFreq(int b);
  void ShowGenPeqByp(int b);
  void ShowGenPeqType(int b);
  void ShowGenPeqQ(int b);
  void ShowGenPeqFields(int b);
  void LoadGenPeq(int b);
  void UpdateGenPeq(int b);
  void LoadGenEqBypass();
  void PlotNoiseGraphic();
  void ShowEqPart();
  void QRepeatTick();
  void PopupGeneric(const QWidget* anchor, const QStringList& texts, int checked, int kind);

  bool filling_ = false;  // the window writes its own controls
};

// Installs the generator window's hooks (editor, block refreshers, meter view, pop-up
// receivers 8-10 and PEQ kind 2).
void InstallGeneratorWindow();

}  // namespace tools
