#pragma once
// The LISTEN page's session panel: the session's ZOV list, the ZOV shown with its facts
// and its check against the channel, the session commands and STORE, the enable buttons
// with their link; and the tool bar's session and project menus.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/files/listen_read.h"
#include "lab/shell/form.h"

namespace lab::files {

struct SessionFileRow {
  QString Name;
  bool Checked = false, Enabled = false, Selected = false;
};
// The rows of the session list; the selected row is ListenSelectedRow.
struct SessionFileList {
  std::vector<SessionFileRow> Rows{SessionFileRow{}};
  std::int16_t Upper = -1;
};
extern SessionFileList SessionFiles;
extern bool SessionHasFiles;
extern bool FillingSessionGrid;
// An ZOV is shown; it is the one in the channel.
extern bool ListenLoaded;
extern bool ListenUploaded;
extern bool BypassLink;
extern bool StoreBlink;
// Which box opened the session menu: 0 the tool bar's, 1 the LISTEN page's.
extern std::int16_t SessionMenuOwner;

// What the procedures change on the window beyond places and sizes.
class ListenControls {
 public:
  virtual ~ListenControls() = default;
  virtual LabForm& Form() = 0;
  // GridTabSession.
  virtual void GridRemoveAllRow() = 0;
  virtual void GridAddAllRowUsed(std::int16_t item, const QString& name, bool checked, bool enabled, bool selected) = 0;
  virtual void GridFinishAdd() = 0;
  virtual void GridSettaItemFocus(std::int16_t item) = 0;
  virtual void GridRefreshName(std::int16_t item, const QString& name) = 0;
  // UCComboSession (LISTEN) and UCComboLabelSession (tool bar).
  virtual void SetListenSessionCaption(const QString& text) = 0;
  virtual void SetToolbarSessionCaption(const QString& text) = 0;
  // LabelInfos(i): text and colour &HBBGGRR (written only when it differs).
  virtual void SetInfo(int index, const QString& text) = 0;
  virtual void SetInfoColour(int index, std::int32_t colour) = 0;
  virtual std::int32_t InfoColour(int index) = 0;
  // ImageErr and LabelErr.
  virtual void ShowMismatch(bool on) = 0;
  // A UCButton ("UCBtnSession", "UCBtnAsio", "UCBtnByp"): enabled and status.
  virtual void SetButtonEnabled(Ctl button, bool on) = 0;
  virtual bool ButtonEnabled(Ctl button) = 0;
  virtual void SetButtonStatus(Ctl button, std::int16_t status, const QString& caption) = 0;
  virtual void ShowLinkPicture(bool linked) = 0;
  // Menus, popped up under the lower left corner of `anchor`: the session menu with only
  // `current` checked, and the project menu rebuilt from `names`.
  virtual void CheckSessionItems(std::int16_t current) = 0;
  virtual void PopupSessionMenu(Ctl anchor) = 0;
  virtual void PopupProjectMenu(const QStringList& names, Ctl anchor) = 0;
  // The engine is computing (TimerProcessing runs).
  virtual bool Processing() = 0;
  virtual void SetWindowCaption(const QString& text) = 0;
  virtual QString WindowCaption() = 0;
};
extern ListenControls* Listen;

// Later parts of the lab the page calls: the parameter editor's load of the staged ZOV
// and the page switch. Unset calls do nothing.
struct ListenPageHooks {
  std::function<void(std::int16_t slot, std::int16_t channel)> LoadEdit;
  std::function<void(std::int16_t page)> ShowWizardPage;
};
extern ListenPageHooks ListenHooks;

// Listing (page entry, after a delete, a session chosen on the page).
void ListSessionAeqFiles();
void ReInitfileListen();
void SessionMenuItemSelectListen(std::int16_t index);
void UCComboSessionClick();
void GridAutoSize();
void GridCheckFile(std::int16_t item, bool fval);
void GridItemSelect(std::int16_t item);
void LayoutSessionPanel();
void ResetListenCurves();

// The facts of the ZOV shown and the check against the channel.
void ShowListenAeqInfo(bool show);
void CheckAeqAgainstDevice();

// The six session commands (0 delete session .. 5 EDIT) and the double click on a row.
void SessionCommand(std::int16_t index);
void GridStoreFile(std::int16_t item);

// The enable buttons (0 IIR, 1 FIR) and their link.
void BypassButtonClicked(std::int16_t index);
void BypassLinkClicked();

// The tool bar: session box, session menu pick (either owner), project list and load.
void SessionComboClick();
void SessionMenuItemClicked(std::int16_t index);
void SessionMenuItemSelect(std::int16_t index);
void LoadAEQPrj();
void ProjectMenuItemClicked(const QString& name);
// "ZOV: " + T + " - " + name, T being the start-up title without its "ZOV: ".
QString ProjectCaption(const QString& startTitle, const QString& name);

// Start-up values (tests).
void ResetListenState();

}  // namespace lab::files
