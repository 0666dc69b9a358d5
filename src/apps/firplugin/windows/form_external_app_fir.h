#pragma once
// The FIR plug-in window: shows the plug-in's FIR (the single FIR or the unit of the pair
// on the selected input), designs a low, high or band pass by window method or imports
// taps from a text file, shows magnitude and phase and stores the FIR in the device.

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

#include "apps/firplugin/app_fir.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace fir_windows {
class FirButton;
}
namespace plots {
class UCPlot96;
}

namespace apps {

class FormExternalAppFir : public QDialog {
 public:
  explicit FormExternalAppFir(std::int16_t slot, QWidget* parent = nullptr);
  ~FormExternalAppFir() override;
  // CurrentDevice, modal.
  static void ShowModal(QWidget* parent = nullptr);

  // Events.
  void ImgFirTypeClick(int i);  // 0, 1, 2; 4 imports
  void ImageBtnClick();         // the import dialog
  void ImportFile(const QString& path);
  void ComboNtapsClick();
  void ComboAttClick();
  void ComboWinTypeClick();
  void TextHpLpFirEnter(int box);
  void CheckModeLatencyClick();
  void StoreClick();
  void Timer1Timer();
  void reject() override;

  // State, for the editor and tests.
  const AppFirTarget& Target() const { return target_; }
  const AppFirDesign& Design() const { return design_; }
  const AppFirCurves& Curves() const { return curves_; }
  const std::vector<std::int32_t>& Codes() const { return codes_; }
  const QString& FirName() const { return firName_; }
  std::int16_t FirNotStored() const { return firNotStored_; }
  std::int16_t FileFilterIndex() const { return fileFilterIndex_; }
  bool StoreBlinkOn() const { return storeBlinkOn_; }

  fir_windows::FirButton* TypeImage(int i) const { return type_[std::size_t(i == 4 ? 3 : i)]; }
  fir_windows::FirButton* StoreImage() const { return store_; }
  plots::UCPlot96* Plot() const { return plot_; }
  QComboBox* ComboNtaps() const { return comboNtaps_; }
  QComboBox* ComboWinType() const { return comboWinType_; }
  QComboBox* ComboAtt() const { return comboAtt_; }
  QLineEdit* TextHpLpFir(int i) const { return text_[std::size_t(i)]; }
  QCheckBox* CheckModeLatency() const { return checkLatency_; }
  QWidget* FrameModeLatency() const { return frameLatency_; }
  QProgressBar* ProgressBar1() const { return progress_; }

 private:
  void BuildTopRow();
  void BuildPlot();
  void BuildDesignRow();
  void ShowStoredFir();
  void ShowFirTypeControls();
  void LoadFirParam();
  void PrepareCoe();
  void PrintGraphic();

  AppFirTarget target_;
  AppFirDesign design_;
  FirDesigner* designer_ = nullptr;
  AppFirCurves curves_;
  std::vector<std::int32_t> codes_;
  std::vector<float> freqAxis_;
  QString firName_;
  std::int16_t firNotStored_ = 0;
  std::int16_t latencyMode_ = 0;
  std::int16_t fileFilterIndex_ = 1;
  std::int16_t filling_ = 0;  // -1 while the window writes its own controls
  bool storeBlinkOn_ = false;
  bool prepared_ = false;

  std::array<fir_windows::FirButton*, 4> type_{};
  fir_windows::FirButton* load_ = nullptr;
  fir_windows::FirButton* store_ = nullptr;
  plots::UCPlot96* plot_ = nullptr;
  QComboBox *comboNtaps_ = nullptr, *comboWinType_ = nullptr, *comboAtt_ = nullptr;
  std::array<QLineEdit*, 2> text_{};
  std::array<QLabel*, 2> textLabel_{};
  std::array<QLabel*, 3> listLabel_{};
  QCheckBox* checkLatency_ = nullptr;
  QWidget* frameLatency_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer1_ = nullptr;
};

}  // namespace apps
