#pragma once
// The real-time analyser window: one window working on RtaDevice. It sets the device's
// analyser up (mode, channel, gain, window length, number of averages) and shows the
// readings the analyser poll brings every 100 ms: 61 averaged band bars, the overall
// level and the clip lamp. The logic is in tools/rta_rules.

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>

#include "plots/uc_plot_rta.h"
#include "tools/rta_rules.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_up_down.h"

class QFrame;

namespace tools {

class FrmRTA : public QWidget {
  Q_OBJECT
 public:
  static FrmRTA* Instance();
  // Creates and shows the window on RtaDevice (its load runs InitFrmRTA), or raises it.
  static void ShowWindow();

  explicit FrmRTA(QWidget* parent = nullptr);
  ~FrmRTA() override;

  void InitFrmRTA(std::int16_t tid);
  void RefreshFrmRTA(std::int16_t tid);
  void RtaModeItemSelected(int index);
  void RtaWinLenItemSelected(int index);
  void RtaAvgItemSelected(int index);
  void RefreshRtaAvgItemSelected();
  void PrintMeterRTA(const std::array<std::uint8_t, kRtaReadingBytes>& val);
  void ChannelClick(int index);
  void GainUpDown(int value);
  void GainTyped(const QString& text);

  std::array<QFrame*, 7> FramePar{};
  UCCombo* UCComboMode;
  UCCombo* UCComboWinLen;
  UCCombo* UCComboAVG;
  std::array<UCButton*, 8> UCBtnCh{};
  QLineEdit* TextGain;
  UCUpDown* UpDownGain;
  QLabel* ImageVuMeter;
  QLabel* ReadOut;   // Label1(5)
  QLabel* ImageLed;
  plots::UCPlotRTA* UCPlotRTAdBfs;
  QTimer TimerRTA;

  RtaRings Rings;
  double VuWidthTw = 0;  // the bar's width in twips as last set
  int LedPicture = 0;    // ImageClip number the LED shows
  int PlotRedraws = 0;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The plot and the bottom panel follow the window's size.
  void ArrangeForSize();
  void ArrangeChannelButtons();
  void ShowChannelButtons();
  void ApplyRtaMode();
  void PopupCombo(UCCombo* combo, const QStringList& texts, int checked, int kind);
};

// Installs the analyser window's hooks (editor, block refreshers and close, analyser poll,
// pop-up receivers 11-13).
void InstallRtaWindow();

}  // namespace tools
