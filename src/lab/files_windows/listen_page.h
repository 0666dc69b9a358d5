#pragma once
// The LISTEN page's session panel and the tool bar's session and project menus on the lab
// window: the controls the page's procedures change, and the window's events wired to them.

#include <QStringList>

#include "lab/files/listen.h"

class FrmWizPellix;
class QImage;

namespace lab::files::windows {

class ListenPageControls : public lab::files::ListenControls {
 public:
  explicit ListenPageControls(FrmWizPellix& w) : w_(w) {}
  LabForm& Form() override;
  void GridRemoveAllRow() override;
  void GridAddAllRowUsed(std::int16_t item, const QString& name, bool checked, bool enabled, bool selected) override;
  void GridFinishAdd() override;
  void GridSettaItemFocus(std::int16_t item) override;
  void GridRefreshName(std::int16_t item, const QString& name) override;
  void SetListenSessionCaption(const QString& text) override;
  void SetToolbarSessionCaption(const QString& text) override;
  void SetInfo(int index, const QString& text) override;
  void SetInfoColour(int index, std::int32_t colour) override;
  std::int32_t InfoColour(int index) override;
  void ShowMismatch(bool on) override;
  void SetButtonEnabled(Ctl button, bool on) override;
  bool ButtonEnabled(Ctl button) override;
  void SetButtonStatus(Ctl button, std::int16_t status, const QString& caption) override;
  void ShowLinkPicture(bool linked) override;
  void CheckSessionItems(std::int16_t current) override;
  void PopupSessionMenu(Ctl anchor) override;
  void PopupProjectMenu(const QStringList& names, Ctl anchor) override;
  bool Processing() override;
  void SetWindowCaption(const QString& text) override;
  QString WindowCaption() override;

  // The menus' last pop-up (tests).
  QStringList projectItems;

 private:
  FrmWizPellix& w_;
};

// The link picture (0 apart, 1 linked) and the mismatch sign.
QImage LinkPicture(bool linked, int width, int height);
QImage MismatchPicture(int size);

// Makes the page's controls for `w` the ones the procedures use, wires the window's
// events and fills the session, save-name and file hooks that need the window. Call after
// the window is made and before its Load.
void InstallListenPage(FrmWizPellix& w);
// Undoes InstallListenPage (the window is going).
void UninstallListenPage();

}  // namespace lab::files::windows
