#pragma once
// Calls from the file procedures up to the windows and to subsystems built later. Each
// does nothing (or what its comment says) until its owner installs it; tests install
// recording fakes.

#include <QString>
#include <cstdint>
#include <functional>

namespace programs {

struct ProgramHooks {
  // The installation folder (AppFolder); the current folder while unset.
  std::function<QString()> AppFolder;
  // The groups' own delete (clears the members' group bits on the devices, empties the
  // record); DeleteGroupDefault while unset.
  std::function<void(int group)> DeleteGroup;
  // Closes the group's window without a question.
  std::function<void(int group)> CloseGroupWindow;
  // Pending window events are processed (the long device jobs' fixed points).
  std::function<void()> ProcessEvents;
  // The busy pointer on (true) or back to normal (false) while a file goes into a device.
  std::function<void(bool busy)> BusyPointer;
};
extern ProgramHooks Hooks;

void ResetProgramHooks();

// The busy pointer for the guard's lifetime, through the hook.
class BusyPointerGuard {
 public:
  BusyPointerGuard();
  ~BusyPointerGuard();
  BusyPointerGuard(const BusyPointerGuard&) = delete;
  BusyPointerGuard& operator=(const BusyPointerGuard&) = delete;
};

// AppFolder, through the hook.
QString AppFolderPath();

// Each member input of the group whose mark was set by this program gets its bit of
// header byte 91 cleared and written; then the record becomes a free one.
void DeleteGroupDefault(int group);

}  // namespace programs
