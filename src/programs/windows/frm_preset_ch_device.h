#pragma once
// The channel-presets window: the presets of one folder, a row of output ticks for every
// device in use, and LOAD, which puts each ticked output's preset into its device.

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "programs/preset_assignments.h"

class QListWidget;
class QFrame;
class UCButton;
class UCvScroll;

// One output tick: empty, ticked with the selected preset, or ticked with another one
// (then disabled).
class PresetCheck : public QLabel {
  Q_OBJECT
 public:
  PresetCheck(QWidget* parent, int index);
  void SetLook(programs::CheckLook look);
  programs::CheckLook Look() const { return look_; }
 signals:
  void Clicked(int index);

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  int index_;
  programs::CheckLook look_ = programs::CheckLook::Empty;
};

class FrmPresetChDevice : public QDialog {
  Q_OBJECT
 public:
  explicit FrmPresetChDevice(QWidget* parent = nullptr);
  static void ShowModal(QWidget* parent = nullptr);

  // The controls' clicks, for tests and the controls themselves.
  void ClickList(int row);
  void ClickCheck(int index);
  void ClickLoad();
  void ClickReset();
  void ClickBrowse();
  void PressInfo(std::int16_t slot);
  void ReleaseInfo();

  const programs::PresetAssignments& Assignments() const { return table_; }
  const std::vector<programs::PresetEntry>& Presets() const { return presets_; }
  QListWidget* List() const { return list_; }
  PresetCheck* Check(int index) const { return checks_[std::size_t(index)]; }
  QFrame* Row(int slot) const { return rows_[std::size_t(slot)]; }
  UCvScroll* ScrollBar() const { return scroll_; }
  QWidget* Mobile() const { return mobile_; }
  UCButton* LoadButton() const { return buttons_[0]; }
  QLabel* PathLabel() const { return path_; }
  QWidget* InfoBox() const { return info_; }
  int VisibleRows() const { return visibleRows_; }

  // How the "loaded" note is shown; tests replace it.
  std::function<void(const QString& text)> ShowToast;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildDeviceList();
  void BuildDeviceRow(int s);
  void BuildInfoBox();
  void FillPresetList(const QString& folder);
  void SetPathLabel(const QString& folder);
  void RefreshChannelCheck(int index);
  void RefreshAllChecks();
  void LayoutRows();
  void ScrollTo(int value);
  const programs::PresetEntry* Selected() const;

  QListWidget* list_ = nullptr;
  QLabel* path_ = nullptr;
  QFrame* fix_ = nullptr;
  QWidget* mobile_ = nullptr;
  UCvScroll* scroll_ = nullptr;
  std::array<UCButton*, 4> buttons_{};
  std::array<QFrame*, 33> rows_{};
  std::array<PresetCheck*, programs::kAssignmentCount> checks_{};
  QWidget* info_ = nullptr;
  std::array<QLabel*, 3> infoValues_{};
  std::array<QLabel*, 8> infoCaptions_{};
  std::array<QLabel*, 8> infoNames_{};
  QLabel* infoTitle_ = nullptr;
  std::vector<programs::PresetEntry> presets_;
  programs::PresetAssignments table_{};
  bool fillingList_ = false;
  int visibleRows_ = 0;
};
