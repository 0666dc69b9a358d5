#pragma once
// The lab hand-over file and the start of the lab program for one channel of one device.
// The file is written whole, readable by the user only, with the device's passwords
// blanked, and ends with the per-launch access token (after LanguageIndex, as an Int16
// count and its 32 characters), which the lab presents when it connects.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace shell {

// The main window's handle as the last start wrote it into the file.
extern std::int32_t MainWindowHandle;
// True from a start until the lab connects or its process ends.
extern bool LabStarting;

// What the start asks of the main window; unset gives 0.
struct LabStartCalls {
  std::function<std::int32_t()> MainWindowHandle;
};
extern LabStartCalls StartCalls;

// The file's bytes for the slot and channel (with LabAccessToken); empty for a slot
// outside 1..32 or a block that cannot be packed.
QByteArray LabHandoverImage(std::int16_t slot, std::int16_t channel);
// Writes HandoverPath; false when it could not be written whole (nothing is left then),
// with the system's reason.
bool WriteLabHandover(std::int16_t slot, std::int16_t channel, QString* reason = nullptr);
// Why a start failed: the text's key, the file (the hand-over file or the program) and the
// system's reason.
struct LabStartFault {
  const char* Text = nullptr;
  QString Path, Reason;
};
// The AUTO EQ box of a start that failed.
void ShowLabStartFault(const LabStartFault& fault);
// The lab program's arguments: the slot and the bridge port.
QStringList LabCommandArguments(std::int16_t slot);
// A fresh token, the file for the slot and the channel its editor shows, and the lab
// program started in AppFolder; true when the process started, else `fault` says why.
bool StartLab(std::int16_t slot, LabStartFault* fault = nullptr);
// The ZOV button's start: nothing while a lab is starting or connected; else StartLab,
// LabLink set on success, the file removed and the AUTO EQ box shown on failure. True
// when the lab started.
bool StartLabProgram(std::int16_t slot);
// A lab is starting or connected: the ZOV button does nothing then.
bool LabBusy();

// Called when the lab's client is admitted: the start is over, a file it left is removed.
void LabConnectedOnce();
// Removes the hand-over file when it is there.
void RemoveLabHandover();
// The lab process ended: a lab that never connected frees the ZOV button.
void LabProcessEnded();

// At exit: the lab gets a few seconds to end on its own and is then left to run.
void LetLabFinish();

void ResetLabStart();

}  // namespace shell
