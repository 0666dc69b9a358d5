#pragma once
// The output FIR window: shows the FIR of one output, designs a low, high or band pass by
// the window method or imports taps from a coefficient file, shows the response and
// stores the FIR into the output and its linked outputs of the same crossover mode.

#include <array>
#include <cstdint>
#include <optional>

#include "fir/fir_design.h"
#include "fir/fir_prepare.h"
#include "fir/windows/fir_window.h"

class QComboBox;
class QLineEdit;

namespace fir_windows {

class FormExternalFIRPhaseOut : public FirWindow {
 public:
  // Output channel 4..11 of the slot; `loadOnly` for an output in crossover mode 3.
  FormExternalFIRPhaseOut(std::int16_t slot, std::int16_t channel, bool loadOnly, QWidget* parent = nullptr);
  // CurrentDevice, FirWindowChannel and FirIirXoverMode, modal.
  static void ShowModal(QWidget* parent = nullptr);

  // The FIR type images (0, 1, 2, 4) and the load-only image.
  void ImgFirTypeClick(int k);
  void ImageLoadExtClick() { ImportClick(); }
  // Import of a chosen file (what the external type does after its dialog).
  void ImportFile(const QString& path);
  // The design lists and the frequency boxes (Enter).
  void ComboNtapsClick();
  void ComboAttClick();
  void ComboWinTypeClick();
  void FrequencyEnter(int box);
  void StoreClick() override;

  const fir::OutFirDesign& Design() const { return design_; }
  const std::optional<fir::PreparedFir>& Prepared() const { return prepared_; }
  const fir::OutFirDesign& PreparedDesign() const { return preparedDesign_; }
  std::int16_t FirPending() const { return Pending(); }
  std::int32_t FirPhaseFlag() const { return flag_; }
  std::int32_t MainTapIndex() const { return curves_.MainTap; }
  std::int16_t ImportFileKind() const { return fileKind_; }

  FirButton* TypeButton(int k) const { return type_[std::size_t(k == 4 ? 3 : k)]; }
  FirButton* LoadExtButton() const { return loadExt_; }
  QComboBox* ComboNtaps() const { return comboNtaps_; }
  QComboBox* ComboWinType() const { return comboWinType_; }
  QComboBox* ComboAtt() const { return comboAtt_; }
  QLineEdit* FreqBox(int box) const { return freq_[std::size_t(box)]; }

 private:
  void ImportClick();
  void InitFirParam();
  void LoadFirParam();
  bool Prepare(const std::vector<double>& coefficients, const QString& name, bool fromLab);
  void LightType();

  std::int16_t slot_, channel_;
  bool loadOnly_;
  fir::OutFirDesign design_;
  fir::OutFirDesign preparedDesign_;
  std::optional<fir::PreparedFir> prepared_;
  std::int32_t flag_ = 0;
  std::int16_t fileKind_ = 0;
  std::array<FirButton*, 4> type_{};
  FirButton* loadExt_ = nullptr;
  QComboBox *comboNtaps_ = nullptr, *comboWinType_ = nullptr, *comboAtt_ = nullptr;
  std::array<QLineEdit*, 2> freq_{};
  std::array<QWidget*, 2> freqLabel_{};
  std::array<QWidget*, 3> listLabel_{};
};

}  // namespace fir_windows
