#pragma once
// The input FIR window: shows the FIR of one input, imports taps from a coefficient file,
// shows the response the device will realise with them and stores them into the device.

#include <cstdint>
#include <optional>

#include "fir/fir_prepare.h"
#include "fir/windows/fir_window.h"

namespace fir_windows {

class FormExternalFIRPhase : public FirWindow {
 public:
  // Input 0..3 of the slot.
  FormExternalFIRPhase(std::int16_t slot, std::int16_t input, QWidget* parent = nullptr);
  // CurrentDevice and FirWindowChannel, modal.
  static void ShowModal(QWidget* parent = nullptr);

  // The load button: open dialog, read, prepare, show.
  void ImportClick();
  // Import of a chosen file (what the load button does after its dialog).
  void ImportFile(const QString& path);
  void StoreClick() override;

  std::int16_t FirNotStored() const { return Pending(); }
  const std::optional<fir::PreparedFir>& Prepared() const { return prepared_; }
  std::int16_t FirFileKind() const { return fileKind_; }
  std::int32_t FirMaskBit() const { return maskBit_; }
  std::int32_t FirLatency() const { return curves_.MainTap; }

 private:
  std::int16_t slot_, input_;
  std::optional<fir::PreparedFir> prepared_;
  std::int16_t fileKind_ = 0;
  std::int32_t maskBit_ = 0;
};

}  // namespace fir_windows
