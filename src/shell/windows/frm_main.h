#pragma once
// The main window: tool bar, the client area that holds the device tiles and the other
// device windows, the shared pop-up menus (shown only as pop-ups) and the timers.

#include "shell/startup.h"
#include "shell/windows/tool_image.h"
#include "ui/language/state.h"

#include <QMainWindow>
#include <array>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
enum class SharedMenu;

class FrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Installs the window's hooks (captions, menus, timers, device windows); Load() then
  // runs the start-up's load.
  FrmMain();
  ~FrmMain() override;

  shell::LoadResult Load();

  // The tool bar's buttons by their control names.
  ToolImage* ImageButton(int index) const;
  ToolImage* ImageAdd() const { return add_; }
  ToolImage* ImgSearchDev() const { return search_; }
  ToolImage* ImageConnect() const { return connect_; }
  ToolImage* ImageDisconnect() const { return disconnect_; }
  QLabel* LabelButtonLanguage() const { return langLabel_; }
  QWidget* FrameButtonLanguage() const { return langFrame_; }
  QLabel* LabelGuiUpdating() const { return updating_; }
  QWidget* ClientArea() const { return client_; }
  QWidget* ToolBar() const { return toolbar_; }
  QTimer* TimerDiscovery() const { return discovery_; }
  QTimer* TimerVuMeter() const { return vuMeter_; }

  // The menus' items (for the items' owners and tests).
  QMenu* Menu(SharedMenu m) const;
  const std::vector<QAction*>& Items(SharedMenu m) const;

  // The language label's click: checks the current item and pops the menu up.
  void LabelButtonLanguageClick();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildToolBar();
  void BuildMenus();
  void CreatePopupMenuItems();
  QAction* AddItem(SharedMenu m, int index);
  void InstallHooks();
  void InstallLanguageHooks();
  void InstallMenuHooks();
  void InstallShellHooks();
  QWidget* Control(lang::MainControl c, int index) const;
  void DiscoveryTick();

  QWidget* toolbar_ = nullptr;
  QWidget* client_ = nullptr;
  std::array<ToolImage*, 9> buttons_{};
  ToolImage* add_ = nullptr;
  ToolImage* search_ = nullptr;
  ToolImage* connect_ = nullptr;
  ToolImage* disconnect_ = nullptr;
  QLabel* updating_ = nullptr;
  QWidget* brandFrame_ = nullptr;
  QWidget* langFrame_ = nullptr;
  QLabel* langLabel_ = nullptr;
  std::array<QMenu*, 8> menus_{};
  QMenu* presetMenu_ = nullptr;
  std::array<std::vector<QAction*>, 8> items_;
  QTimer* discovery_ = nullptr;
  QTimer* vuMeter_ = nullptr;
};
