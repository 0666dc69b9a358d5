#pragma once
// The dynamic-EQ window: one device (DynEqDevice), one unit shown (DEQ1 or DEQ2) with its
// five bands side by side, the unit's enable and source channel, the band lists, bypasses
// and value editors, the response plot with its handles, and the preset buttons. The
// graph, meters, demo mode and traces are DynEqParts (dyn_eq_view.h).

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "apps/dyneq/band_editors.h"

class QLabel;
class QFrame;
class QTimer;
class UCButton;
class UCCombo;
class UCUpDown;
namespace ui::controls {
class NumberBox;
}
namespace plots {
class UCPl0tDynEq;
}

namespace apps::dyneq {

class DynEqParts;

// Texts rebuilt on every language refresh.
struct DynEqTexts {
  QStringList Modes;      // 6
  QStringList AtkRel;     // 2
  QStringList QModes;     // 3
  QString Demo, Auto;
  QStringList Units;      // 4
  QStringList Titles;     // 7
  QStringList Fields;     // 14
  QString WindowTitle;
};
extern DynEqTexts DynEqText;

class FrmDynEq : public QWidget {
  Q_OBJECT
 public:
  explicit FrmDynEq(QWidget* parent = nullptr);
  ~FrmDynEq() override;

  // The one window while it exists.
  static FrmDynEq* Instance();
  // Creates the window when missing (its load runs then), shows and raises it.
  static FrmDynEq* ShowWindow();

  // --- operations called from outside ---------------------------------------------------
  void InitFormDynEQ(std::int16_t slot);
  void RefreshFormDynEQ(std::int16_t slot);
  void DynEQChnItemSelected(int index);
  void DynEQItemSelected(int index);
  void DynEQQModeItemSelected(int index);
  void RefreshLoadDynEqByp(std::int16_t slot, std::int16_t channel, std::int16_t bit);
  void LinkLoadDynEqByp(std::int16_t slot, std::int16_t unit);

  // --- the window's procedures ------------------------------------------------------------
  void LoadDynEqTexts();
  void ShowDynEqUnit(std::int16_t slot, std::int16_t unit);
  void SelectDynEqBand(std::int16_t band);
  void LoadDynEqByp(std::int16_t slot, std::int16_t unit);
  void ConfigureDeqFilter(std::int16_t slot, std::int16_t b, std::int16_t u);
  void ShowParam(Param p, std::int16_t slot, std::int16_t b, std::int16_t u);
  void CheckQBoost(std::int16_t slot, std::int16_t b, std::int16_t u, bool maxChanged);
  void CheckQCut(std::int16_t slot, std::int16_t b, std::int16_t u, bool maxChanged);
  void RefreshDynEqBand(std::int16_t slot, std::int16_t b, std::int16_t u);
  QString Caption() const;

  // --- events -----------------------------------------------------------------------------
  void LabelTitleClick(int i);
  void UCBtnSrcClick(int i);
  void UCBtnAppDynEqBypClick();
  void UCBtnSingleBypClick(int b);
  void UCComboChSelClick();
  void UCComboDEqModeClick(int b);
  void UCComboQModeClick(int b);
  void UpDownClick(Param p, int b, std::int16_t value);
  void TextGotFocus(int b);
  // Enter in a text box (after the key filter).
  void TextEnter(Param p, int b);
  void ClickOnCursor(std::int16_t item);
  void ReceiveDEQFromPlot(std::int16_t index, std::int16_t fr, std::int16_t gn, bool fSendDevice);
  void ReceiveDEQFromPlotQ(std::int16_t index, std::int16_t q, bool fSendDevice);
  void ClickTrakes(std::int16_t index);
  void ImageBtnPresetClick(int index);

  // --- state and controls -------------------------------------------------------------------
  std::int16_t ShownUnit = 0;
  std::int16_t SelectedBand = 0;
  std::int16_t GenericMenuBand = 0;

  QFrame* FramePar(int i) const;  // 0 source, 1 unit, 34 enable
  QFrame* FrameDemo() const { return frameDemo_; }
  QFrame* FramePicCmp() const { return framePicCmp_; }
  QFrame* FrameFilt(int b) const { return frameFilt_[std::size_t(b)]; }
  plots::UCPl0tDynEq* UCPlotDyn() const { return plot_; }
  QLabel* LabelTitle(int i) const { return labelTitle_[std::size_t(i)]; }
  UCButton* UCBtnSrc(int i) const { return btnSrc_[std::size_t(i)]; }
  UCButton* UCBtnAppDynEqByp() const { return btnUnitByp_; }
  UCButton* UCBtnSingleByp(int b) const { return btnBandByp_[std::size_t(b)]; }
  UCCombo* UCComboChSel() const { return comboChSel_; }
  UCCombo* UCComboDEqMode(int b) const { return comboMode_[std::size_t(b)]; }
  UCCombo* UCComboQMode(int b) const { return comboQMode_[std::size_t(b)]; }
  QLabel* ImageBtnPreset(int i) const { return imagePreset_[std::size_t(i)]; }
  ui::controls::NumberBox* Text(Param p, int b) const { return text_[p][std::size_t(b)]; }
  UCUpDown* UpDown(Param p, int b) const { return upDown_[p][std::size_t(b)]; }
  // The row frame of a parameter (the boost and cut rows share places).
  QFrame* Row(Param p, int b) const { return row_[p][std::size_t(b)]; }
  QFrame* QModeRow(int b) const { return qModeRow_[std::size_t(b)]; }
  DynEqParts& Parts() const { return *parts_; }
  bool HasParts() const { return parts_ != nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildControls();
  void InitDynEqControls();
  void Load();
  void ApplyTexts();
  void ConfigureBoost(std::int16_t slot, std::int16_t b, std::int16_t u);
  void ConfigureCut(std::int16_t slot, std::int16_t b, std::int16_t u);
  void ConfigureSide(std::int16_t slot, std::int16_t b, std::int16_t u, bool cut);
  void ConfigureQBoost(std::int16_t slot, std::int16_t b, std::int16_t u);
  void ConfigureQCut(std::int16_t slot, std::int16_t b, std::int16_t u);
  void ShowQTexts(std::int16_t b, std::int16_t u, bool cutCalled);
  void ShowRowsByMode(std::int16_t b, int mode);
  void SetFrameEnabled(QFrame* f, bool on);
  void ShowEditorUnitButton(std::int16_t slot, int unit);
  void Send(std::int16_t b);
  void Reselect(int b);
  void PopBandList(int b, int field, const QStringList& texts, int count, int kind, QWidget* list);
  void StoreParam(Param p, int b, int code);
  void AfterParam(Param p, int b, bool maxChanged);
  void ShowValueAgain(Param p, int b);

  std::array<QFrame*, 3> framePar_{};  // 0, 1, 34
  QFrame* frameDemo_ = nullptr;
  QFrame* framePicCmp_ = nullptr;
  std::array<QFrame*, 5> frameFilt_{};
  plots::UCPl0tDynEq* plot_ = nullptr;
  std::array<QLabel*, 7> labelTitle_{};
  std::array<UCButton*, 4> btnSrc_{};
  UCButton* btnUnitByp_ = nullptr;
  std::array<UCButton*, 5> btnBandByp_{};
  UCCombo* comboChSel_ = nullptr;
  std::array<UCCombo*, 5> comboMode_{};
  std::array<UCCombo*, 5> comboQMode_{};
  std::array<UCCombo*, 5> comboAtkRel_{};
  std::array<QLabel*, 2> imagePreset_{};
  std::array<std::array<ui::controls::NumberBox*, 5>, kParamCount> text_{};
  std::array<std::array<UCUpDown*, 5>, kParamCount> upDown_{};
  std::array<std::array<QFrame*, 5>, kParamCount> row_{};
  std::array<std::array<QLabel*, 5>, kParamCount> rowCaption_{};
  std::array<QFrame*, 5> qModeRow_{};
  std::array<QLabel*, 5> labelMode_{}, labelQMode_{}, labelAtkRel_{};
  std::unique_ptr<DynEqParts> parts_;
};

// The meter poll of the window's device (every 100 ms while the window is open).
QTimer* TimerDynEq();

}  // namespace apps::dyneq
