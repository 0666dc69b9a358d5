#pragma once
// The program password and the 16 program lock items as an administrator sets them: the
// password rule of every program-password box, and the one password panel behind the
// store window's lock panel and the export lock dialog.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/gui/gui.h"

namespace programs {

using Password = std::array<std::uint8_t, 6>;

// Why a typed password is refused: the box's message, its title and icon.
struct PasswordRefusal {
  QString Text;
  QString Title;
  gui::Icon Icon = gui::Icon::Information;
};

enum class PasswordRule {
  NewPassword,  // the lock panel and export dialog boxes: empty, fewer than 6, a symbol
  Prompt,       // the program-password prompt: empty, not 6 long, a symbol
};

// The first rule the text breaks, or nothing. Only the first six characters count.
std::optional<PasswordRefusal> CheckPassword(const QString& text, PasswordRule rule);
void ShowRefusal(const PasswordRefusal& r);
// The codes of the first six characters (a text checked by CheckPassword).
Password PasswordCodes(const QString& text);

// One lock item's box: its caption key text (empty for items no box offers).
QString LockItemCaption(int item);
bool LockItemOffered(int item);
// The items from the top of the panel's column.
inline constexpr std::array<int, 12> kLockItemOrder{7, 10, 0, 1, 2, 3, 4, 5, 6, 12, 11, 15};

// The program's password and its lock items as a store or an export sees them, on the
// current program of one slot.
class PasswordPanel {
 public:
  enum State : std::int16_t {
    NewPassword = 0,     // the program has none: a first one, or the admin password
    EnterPassword = 1,   // it has its own, not typed: its locks are shown read-only
    Known = 2,           // the admin password, or its own once typed
    ChangePassword = 3,  // a new password for a program that has one
  };

  // Opening on the slot's current program; then FillBoxes.
  void Open(std::int16_t slot);
  // The boxes from the masks by the state (3 leaves them as they are).
  void FillBoxes();

  State PanelState() const { return state_; }
  // The sub-panel brought to the front: 3, 0, 1, 2 for states 0..3.
  int Page() const { return (state_ + 3) % 4; }
  bool UseAdminPassword() const { return useAdmin_; }
  void SetUseAdminPassword(bool on) { useAdmin_ = on; }
  bool BoxesEnabled() const { return state_ != EnterPassword; }
  bool Box(int item) const { return boxes_[std::size_t(item)]; }
  void SetBox(int item, bool on) {
    if (BoxesEnabled()) boxes_[std::size_t(item)] = on;
  }
  std::uint16_t MaskFromBoxes() const;
  const Password& Pending() const { return pending_; }

  // Enter in the new-password box of state 0 or 3: the pending password, or the refusal
  // (shown by the caller; the box is emptied).
  std::optional<PasswordRefusal> EnterNew(const QString& text);
  // Enter in the box of state 1: the program's own password opens the locks (state 2).
  std::optional<PasswordRefusal> EnterCurrent(const QString& text);
  // CHANGE PASSWORD, offered in state 2.
  void StartChange();

  // What an OK takes from the panel, with the boxes' texts as they stand (a password typed
  // without Enter counts like one confirmed). Nothing after a refusal (shown).
  struct Choice {
    Password Pass{};          // the password the program or the file gets
    bool WritePassword = false;  // a store writes password and mask, else the mask alone
    bool UseBoxes = false;    // false: the program's own password and mask stay
    std::uint16_t Mask = 0;   // the boxes' mask, or the program's own
  };
  std::optional<Choice> ChooseAtOk(const QString& text2, const QString& text4) const;

 private:
  std::int16_t slot_ = 0;
  State state_ = NewPassword;
  bool useAdmin_ = true;
  Password pending_{};
  std::array<bool, 16> boxes_{};
};

// The slot's program password and lock mask.
Password ProgramPasswordOf(std::int16_t slot);
std::uint16_t ProgramLockMaskOf(std::int16_t slot);
Password AdminPasswordOf(std::int16_t slot);

}  // namespace programs
