#pragma once
// The device editor window: one instance that edits CurrentDevice. It holds every control
// of the editor under its name and index, runs the window's life (load, InitGUI, close),
// the page selection, the command icons, the lab start, the texts and the control set-up,
// and the latency row; the layout, the block routines and the meter drawing reach its
// controls through the geometry, view and meter interfaces it implements.

#include <QHash>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>

#include "blocks/view.h"
#include "editor/geometry.h"

class UCButton;

namespace editor {

class FrmEditDevice : public QWidget, public blocks::EditorView, public EditorForm {
  Q_OBJECT
 public:
  // The window of the run, nullptr while it is not loaded.
  static FrmEditDevice* Current();
  // Loads the window on EditorTargetSlot (the Load event) when it is not loaded, shows it.
  static FrmEditDevice* ShowWindow();
  // Closes and unloads the window (the close honours EditorCloseSlot).
  static void Unload();

  ~FrmEditDevice() override;

  // Public procedures.
  void InitGUI(std::int16_t slot);
  void refreshLanguageFrm(std::int16_t slot);
  void SetPageTab(std::int16_t slot, std::int16_t page) override;
  void SetPageChannel(std::int16_t slot, std::int16_t ch);
  void ShowLatencySelection(std::int16_t which);
  void PlotClickTrakes(std::int16_t index);
  void PlotClickView();
  void SendIdentifyBlink();
  // The bridge's events for the slot the lab works on: the lab connected; it disconnected
  // or ended without connecting.
  void LabClientConnected(std::int16_t slot);
  void LabClientDisconnected(std::int16_t slot);

  // Events (what a click on the control runs).
  void UCBtnPageClick(int index);
  void UCBlockOutLabelClick(int index, int item);
  void UCBlockInpLabelClick(int index, int item);
  void ImageBtnClick(int index);
  void ImageBtnPresetClick(int index);
  void ImageButtonIdentifyMouseDown();
  void ImageButtonIdentifyMouseUp();
  void UCButtonAEQClick();
  void ImageSaveEQClick(int index);
  void ImageLoadEQClick(int index);
  void ImageDspAppClick();
  void LabelLatencySelClick(int index);
  void UCLatencyShowLatencyClick(int index);
  // Block handlers (frm_edit_device_handlers.cpp).
  void UCSliderGainTextKeyPress(int index, const QString& value);
  void DynamicsTextKeyPress(const QString& control, int index, const QString& value);
  void TextDlyEnter();
  void UCBtnHLimClick();
  void HLimTimeItemSelected(int index);
  void UCBtnDelayUnitClick(int index);
  void UCBtnAppDynEqEditClick();
  void ImageLoadAppFirClick();
  void UCBtnLoadEqClick(int index);
  void UCBtnSaveEqClick(int index);
  // EQ, FIR, crossover and band editors (frm_edit_device_eq.cpp).
  void UCComboEqModeClick(int index);
  void UCComboHpLpSClick(int index);
  void UCComboXoverModeClick();
  void LabelPeqTypeClick(int side, int band);
  void UCBtnFirEditClick();
  // Held Q step label: press starts one step and the 150 ms repeat, release ends it.
  void QStepPress(int side, int band, bool up);
  void QStepRelease();
  void QRepeatTick();
  bool QRepeatRunning() const;
  // A gain handle held, moved (y in twips inside the handle), released, double-clicked.
  void HandlePress(int side, int band, double y);
  void HandleMove(int side, int band, double y);
  void HandleRelease();
  void HandleDoubleClick(int side, int band);
  void PeqTextEnter(int side, const QString& box, int band);

  // Every control by name and index (nullptr when the window has none).
  QWidget* Control(const QString& name, int index = 0) const;
  template <class T>
  T* ControlAs(const QString& name, int index = 0) const {
    return qobject_cast<T*>(Control(name, index));
  }
  // Geometry in twips as last set, and the caption colour of a label.
  double TwipsLeft(const QString& name, int index = 0) const;
  std::int32_t LabelColour(const QString& name, int index = 0) const;
  QString LabelText(const QString& name, int index = 0) const;
  QString ToolTipOf(const QString& name, int index = 0) const;
  int ControlCount() const;

  // Plain access by name for the main window's meter drawing (twips; statuses of buttons).
  enum class Geo { Left, Top, Width, Height };
  double GeometryOf(const QString& name, int index, Geo g) const;
  void SetGeometryOf(const QString& name, int index, Geo g, double twips);
  bool IsShown(const QString& name, int index) const;
  void Show(const QString& name, int index, bool visible);
  void SetLabelText(const QString& name, int index, const QString& text);
  int StatusOf(const QString& name, int index) const;
  void SetStatusOf(const QString& name, int index, int status, const QString& caption);
  // What the meter drawing reads and writes (shell's meter controls, by name).
  void MeterPrint(int index, float value);
  std::int32_t MeterColour(const QString& name, int index) const;
  void SetMeterColour(const QString& name, int index, std::int32_t bgr);
  int MeterPicture(const QString& name, int index) const;
  void SetMeterPicture(const QString& name, int index, int picture);

  // blocks::EditorView
  void SetStatus(blocks::Ctl, int index, int status, const QString& caption) override;
  void SetValue(blocks::Ctl, int index, int position, const QString& text) override;
  bool SetNumber(blocks::Ctl, int index, int value) override;
  void SetText(blocks::Ctl, int index, const QString& text) override;
  void Repaint(blocks::Ctl, int index) override;
  void SetCell(blocks::Ctl, int index, int level, int on) override;
  bool Visible(blocks::Ctl, int index) const override;
  void SetVisible(blocks::Ctl, int index, bool visible) override;
  bool Enabled(blocks::Ctl, int index) const override;
  void SetEnabled(blocks::Ctl, int index, bool enabled) override;
  void BringToFront(blocks::Ctl, int index) override;
  void SetShapeColours(blocks::Ctl, int index, std::int32_t border, std::int32_t fill) override;
  void SetForeColour(blocks::Ctl, int index, std::int32_t colour) override;
  void SetToolTip(blocks::Ctl, int index, const QString& text) override;
  void SetMousePointer(blocks::Ctl, int index, int pointer) override;
  double Left(blocks::Ctl, int index) const override;
  int SliderMax(blocks::Ctl, int index) const override;
  void PlaceFrame(blocks::Ctl, int index, bool visible, double height, double left, double top,
                  double width) override;
  double Height(blocks::Ctl, int index) const override;
  void SetTop(blocks::Ctl, int index, double twips) override;
  int Picture(blocks::Ctl, int index) const override;
  void SetPicture(blocks::Ctl, int index, int picture) override;
  double PictureWidth(int picture) const override;
  void ClearPicture(int picture) override;
  void DrawLine(int picture, std::int32_t colour, double x1, double y1, double x2, double y2) override;
  void SetPosCursor(std::int16_t slot, std::int16_t handle) override;
  void SetLabelCursor(std::int16_t shown) override;
  void SetAllPosCursor(std::int16_t slot, std::int16_t channel) override;
  void ArrangeEqPanel(std::int16_t slot, std::int16_t channel) override;
  void ApplyLatencyLink(std::int16_t slot) override;
  void RefreshChannelControls(std::int16_t slot) override;
  void RefreshChannelNames(std::int16_t slot) override;
  void ApplyEditorLocks(std::int16_t slot) override;
  void ShowHideAppDsp(int input, bool visible) override;
  void ResetCursorBig() override;
  void RefreshTrakes(std::int16_t slot, std::int16_t channel) override;

  // EditorForm
  double Left(W, int index) const override;
  double Top(W, int index) const override;
  double Width(W, int index) const override;
  double Height(W, int index) const override;
  void SetLeft(W, int index, double twips) override;
  void SetTop(W, int index, double twips) override;
  void SetWidth(W, int index, double twips) override;
  void SetHeight(W, int index, double twips) override;
  bool Visible(W, int index) const override;
  void SetVisible(W, int index, bool visible) override;
  bool Enabled(W, int index) const override;
  void SetEnabled(W, int index, bool enabled) override;
  void BringToFront(W, int index) override;
  void Repaint(W, int index) override;
  LineEnds Line(W, int index) const override;
  void SetLine(W, int index, const LineEnds& ends) override;
  std::int32_t Colour(W, int index) const override;
  void SetColour(W, int index, std::int32_t bgr) override;
  QString Caption(W, int index) const override;
  void SetCaption(W, int index, const QString& text) override;
  void SetButtonStatus(W, int index, int status, const QString& caption) override;
  void SetButtonEnabled(W, int index, bool enabled) override;
  bool ButtonEnabled(W, int index) const override;
  void SetRange(W, int index, int minimum, int maximum, int value) override;
  void SetBlockCaption(W, int index, const QString& caption, std::int32_t bgr) override;
  void ShowBlock(int index, int block, bool visible) override;
  void ShowHideEq(int index, bool visible) override;
  void SetLatency(int cell, const QString& text, bool linked) override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  explicit FrmEditDevice(QWidget* parent = nullptr);
  void Load();
  void InitEditorControls();
  struct ControlInit;  // InitEditorControls' parts, one a group of blocks
  void CreateControls();
  struct ControlBuilder;  // CreateControls' parts, one a page
  void CreateFocusBoxes();
  void ApplyDesignForm();
  void WireEvents();
  void WireBlockHandlers();
  void WireEqHandlers();
  void WireEqButtons();
  void WireFirButtons();
  void WireCrossover();
  void WirePeqBand(int side, int b);
  void PopupAt(int menu, QWidget* under);
  void ShowNotice(int index, const QString& text);
  void ShowPluginMarks(std::int16_t slot);
  void ShowLatencyRow(std::int16_t slot);
  void RefreshIconStates(std::int16_t slot);
  void FactoryRecallClick();
  void PwdClick();
  void GeneratorClick();
  void RtaClick();
  void ProgramPasswordCheck();
  void SetBusyPointer(bool busy);
  void SetIdentifyHeld(bool held);

  struct Entry {
    QWidget* widget = nullptr;
    double left = 0, top = 0, width = 0, height = 0;  // twips
    LineEnds line;
  };
  // Creates and registers a control at its design place (twips, in `parent`).
  template <class T>
  T* Add(const QString& name, int index, QWidget* parent, double left, double top, double width,
         double height) {
    T* w = new T(parent ? parent : this);
    Register(name, index, w, left, top, width, height);
    return w;
  }
  void Register(const QString& name, int index, QWidget* w, double left, double top, double width,
                double height);
  Entry* Find(const QString& name, int index);
  const Entry* Find(const QString& name, int index) const;
  Entry* Find(W w, int index);
  const Entry* Find(W w, int index) const;
  Entry* Find(blocks::Ctl c, int index);
  const Entry* Find(blocks::Ctl c, int index) const;
  void Place(Entry& e);

  QHash<QString, std::map<int, Entry>> controls_;
  bool closing_ = false;
  bool identifyDown_ = false;
};

// Fills the device-management, image and editor hooks the editor window owns and the
// block routines' view; call once at start-up after the plot window's hooks.
void InstallEditorWindowHooks();
// Takes them out again and unloads the window, for tests.
void ResetEditorWindowHooks();

}  // namespace editor
