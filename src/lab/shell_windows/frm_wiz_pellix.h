#pragma once
// The lab's one main window: a tool bar, four pages (welcome, IR and measurement, ZOV
// computation, LISTEN), the panel columns of pages 1-3 and their plots. Its controls are
// reached by name and index; its layout and hover logic live in lab/shell and run on the
// window through the LabForm interface (15 twips a pixel).

#include <QWidget>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "lab/shell/form.h"

class QMenu;
class QTimer;

class FrmWizPellix : public QWidget, public lab::LabForm {
  Q_OBJECT
 public:
  explicit FrmWizPellix(QWidget* parent = nullptr);
  ~FrmWizPellix() override;

  // The window's load: language texts, menus, control set-up, page frames, StartAEQ.
  void Load();
  void InitWizAeqOcx();
  void StartAEQ();
  void setTitleCaption();

  // Pages, tool bar, plot view (the page buttons, tool bar pictures and menus call these).
  void ShowWizardPage(std::int16_t page);
  void ShowPageButtons();
  void LoadnPlot(std::int16_t index);
  void ShowGeometryByMode();
  void ShowGeometryChoice(std::int16_t index);
  void AEQModeItemSelected(std::int16_t index);
  // Writes the computation's ZOV as "0_AutoSavedAeq" into the current session; false
  // (after telling the user) when it could not be written.
  bool AutoSaveAeq();
  void PageButtonClicked(std::int16_t index);
  void ToolBarCommand(std::int16_t index);
  void PlotViewClicked(std::int16_t index);
  void ShowModeMenu();
  void GenericMenuItemClicked(std::int16_t index);
  void MenuPopUpItemClicked(std::int16_t index);
  void FileListMenuItemClicked(std::int16_t index);
  void FileListMenuItemPostClicked(std::int16_t index);
  void SmothingOctMenuItemClicked(std::int16_t index);
  void BWCorrMenuItemClicked(std::int16_t index);
  std::int32_t ExportFIRcoef() { return 0; }

  // The wheel hook's call, and the window events.
  void MouseWheel(std::int32_t MouseKeys, std::int32_t Rotation, std::int32_t Xpos, std::int32_t Ypos);
  void Activate();
  void Deactivate();
  void QueryUnload();
  // Timer ticks.
  void TimerMouseDisplayTick();
  void TimerCheckScrollTick();

  // Controls by name and index (-1 for a single control); nullptr when there is none.
  QWidget* Control(const char* name, int index = -1) const;
  template <typename T>
  T* ControlAs(const char* name, int index = -1) const {
    return dynamic_cast<T*>(Control(name, index));
  }
  QTimer* Timer(const char* name) const;
  QMenu* Menu(const char* name) const;

  // LabForm.
  float Get(lab::Ctl c, lab::Prop p) override;
  void Set(lab::Ctl c, lab::Prop p, float twips) override;
  bool Visible(lab::Ctl c) override;
  void SetVisible(lab::Ctl c, bool visible) override;
  float Snap(float twips) override;
  void BringToFront(lab::Ctl c) override;
  float WindowWidth() override;
  float WindowHeight() override;
  float ScaleWidth() override;
  lab::RectTw ScreenRect(lab::Ctl c) override;
  std::int32_t ScrollValue(lab::Ctl bar) override;
  void SetScrollValue(lab::Ctl bar, std::int32_t v) override;
  std::int32_t ScrollMax(lab::Ctl bar) override;
  void SetScrollMax(lab::Ctl bar, std::int32_t v) override;
  void SelectPic(lab::Ctl picture, bool selected) override;
  void ShowOpenPicture(lab::Ctl image, bool open) override;
  void SetCaption(lab::Ctl c, const QString& text) override;
  void SetToolTip(lab::Ctl c, const QString& text) override;
  bool ButtonEnabled(lab::Ctl button) override;
  void SetMousePointer(lab::Ctl button, std::int16_t pointer) override;
  void HidePlotReadout(lab::Ctl plot) override;
  void GridScroll(lab::Ctl grid, int step) override;
  void RestartCheckScroll() override;

  // Property writes made through LabForm since the window was made (benchmarks, tests).
  std::int64_t Writes() const { return writes_; }

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  struct Key {
    std::string_view name;
    int index;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      return std::hash<std::string_view>()(k.name) * 31u + std::size_t(k.index + 1);
    }
  };

  QWidget* Need(lab::Ctl c) const;
  void Register(const char* name, int index, QWidget* w);
  template <typename T>
  T* Add(const char* name, int index, QWidget* parent, int left, int top, int width, int height);

  void BuildToolBar();
  void BuildWelcomePage();
  void BuildAsioPanel(QWidget* panel, int copy, const int* labels);
  void BuildMeasurePage();
  void BuildZovPage();
  struct ZovBuilder;  // BuildZovPage's parts, one a panel
  void BuildListenPage();
  void BuildColumn(int page, int panels, const int* pictureTops);
  void BuildPlots();
  void BuildMenus();
  void BuildTimers();
  void ConnectColumn(int page, int panels);
  void EnterListenPage();
  void ListSessionsForEntry();
  void ShowPlotViewPictures();

  std::unordered_map<Key, QWidget*, KeyHash> controls_;
  std::unordered_map<std::string_view, QTimer*> timers_;
  std::unordered_map<std::string_view, QMenu*> menus_;
  std::int64_t writes_ = 0;
  bool loaded_ = false;
  // The "0_StoredAeq" file this run made out of a stored auto-save, the only one it replaces.
  QString keptStoredAeq_;
};
