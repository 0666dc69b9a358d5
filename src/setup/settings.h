#pragma once
// The settings window's logic: eight pages of one device's system data and names, each
// tracked for edits on the window's 500 ms tick, applied or reloaded by its APPLY and
// CANCEL. The window shows these fields and forwards its clicks and texts.

#include <QString>
#include <array>
#include <cstdint>

namespace setup {

enum SettingsPage : std::int16_t {
  PageLan = 0, PageLabels = 1, PageRecall = 2, PageUser = 3, PageAdmin = 4, PageRs485 = 5,
  PageOutput = 6, PageGroupReset = 7, PageExit = 22, PageNone = 255,
};
// APPLY index of the user page's lock items.
inline constexpr int kApplyUserLocks = 20;

class SettingsPages {
 public:
  // Loads every page for the slot; the window opens on LABELS.
  void Load(std::int16_t slot);
  // Every page again from the records (CurrentPage and the flags stay).
  void Refresh();

  // Page choice: false when the window is to close (EXIT or any index of 8 and more).
  bool ShowPage(int index);
  // The 500 ms tick: the shown page's flags, then the blink of its APPLY buttons.
  void Tick();
  void Apply(int index);
  void Cancel(int index);

  // LAN page.
  void ClickLanMode(int mode);
  // A change of octet box `index` (0..7) of row 0 IP, 1 mask, 2 gateway: the text limited.
  void ChangeOctet(int row, int index, const QString& text);
  std::int16_t CheckLANPar();
  // RS-485 page.
  void UpDown(int value);
  // LABELS name boxes: 0 the device, 1 + ch for channel ch (0..11).
  void KeyPressName(int box, char16_t key);  // a key above 127 empties the box
  void ChangeName(int box, const QString& text);
  // RECALL MODE, OUTPUT and USER switches.
  void ClickRecallMode(int bit);
  void ClickPreventClip();
  void ClickLockItem(int item);
  // GROUP RESET of input i (asks first).
  void ResetGroupInput(int input);

  // What the window shows.
  std::int16_t Slot() const { return slot_; }
  int CurrentPage = PageNone;
  std::array<std::int16_t, 21> PageDirty{};
  std::int16_t BlinkPhase = 0;
  std::array<bool, 21> ApplyLit{};
  int InputCount = 0, OutputCount = 0;

  // LAN: boxes [row][i], i 0..3 new and 4..7 current (blank while nothing was read).
  std::uint8_t LanMode = 0;
  std::array<std::uint8_t, 12> NewLanPar{};
  std::array<std::uint8_t, 12> CurrentLanPar{};
  bool CurrentLanKnown = false;
  std::array<std::array<QString, 8>, 3> LanBox;
  bool LanEditable = false;  // USB and RS-485 links only
  // RS-485.
  std::uint8_t NewRS485Id = 1;
  QString CurrentIdText, NewIdText;
  // LABELS: box texts and the names as loaded or applied (0 device, 1 + ch).
  std::array<QString, 13> NameBox, ShownNames;
  std::array<bool, 8> OutNameChanged{};
  // RECALL MODE, OUTPUT, USER.
  std::uint8_t RecallModeByte = 0, PreventClipByte = 0;
  std::uint16_t UserLockMask = 0;
  // Password boxes: user current, user new, admin current, admin new. Never shown.
  std::array<QString, 4> PasswordBox;
  // GROUP RESET: the inputs that belong to a group in use cannot be reset.
  std::array<bool, 4> ResetEnabled{};

  bool RecallSwitchLit(int bit) const;
  bool LockItemLit(int item) const { return (UserLockMask >> item) & 1; }

 private:
  void InitLANPar();
  void ShowLANPar();
  void ApplyLANPar();
  void InitRS485Id();
  void ShowRS485Id();
  void ApplyRS485Id();
  void InitLabels();
  bool CheckNames();
  void ApplyLabels();
  void InitRecallMode();
  void ApplyRecallMode();
  void InitOutputPar();
  void ApplyOutputPar();
  void InitUser();
  void ApplyUserLocks();
  void InitPasswords(int which);  // 0 user, 1 admin
  void ApplyPassword(int which);
  void InitGroupReset();
  bool Differs(int flag);
  void Blink(int index);

  std::int16_t slot_ = 0;
};

// The window's pages as a test or the window reaches them while it is open; nullptr
// otherwise. The automatic re-read may call RefreshFormSettings through it.
extern SettingsPages* OpenSettings;
void RefreshFormSettings(std::int16_t changedSlot);

}  // namespace setup
