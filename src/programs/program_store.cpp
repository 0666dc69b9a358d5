/*
 * Moves whole programs between a processor's current program and its stored memories, and keeps
 * the slot's tables in step with the device. StoreOk and RecallOk put the questions to the user
 * and then hand over to StoreProgram and RecallProgram, which do the exchanges. A store writes its
 * pieces into the current program one by one, and a table takes each value after the write it
 * mirrors, so a failure part way leaves the earlier pieces standing on both sides. A recall
 * changes the device first, then reads the tables again and redraws the editor from them.
 */
#include "programs/program_store.h"

#include "blocks/eq_compare.h"
#include "blocks/refresh.h"
#include "devices/auto_update.h"
#include "devices/device_slots.h"
#include "devices/hooks.h"
#include "devices/state.h"
#include "filters/channel_sum.h"
#include "link/blocks.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/state.h"
#include "link/image/text.h"
#include "link/plugin/head.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "link/transport/transport.h"
#include "programs/program_parts.h"
#include "ui/common/hook.h"
#include "ui/language/language.h"

namespace programs {

namespace {

// An exchange counts when it was acknowledged by a device still on line (an off-line
// send "succeeds" without reaching anything).
bool Acked(std::int16_t slot, bool ok) { return ok && Connected(slot); }

QString WithoutTrailingSpaces(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

bool WriteBytes(std::int16_t slot, std::int32_t address, std::span<const std::uint8_t> bytes) {
  // The write runs while the arguments are evaluated, so Acked looks at the link after the
  // exchange, not before it.
  return Acked(slot, WriteDeviceBlock(slot, address, bytes));
}

// The password and mask (8 bytes at 1929) or the mask alone (2 at 1935), as the panel
// chose; the record takes them once written.
bool WriteProgramLocks(std::int16_t slot, const PasswordPanel::Choice& c) {
  // Without UseBoxes the program keeps its own password and mask; having nothing to send counts as
  // success, so that StoreOk goes on to the store.
  if (!c.UseBoxes) return true;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  // The mask travels high byte first: 0x8001 is sent as 0x80, 0x01.
  const std::uint8_t hi = std::uint8_t(c.Mask >> 8), lo = std::uint8_t(c.Mask & 0xFF);
  if (c.WritePassword) {
    const std::array<std::uint8_t, 8> b{c.Pass[0], c.Pass[1], c.Pass[2], c.Pass[3], c.Pass[4], c.Pass[5], hi, lo};
    if (!WriteBytes(slot, image::ProgramFieldAddress(prg::ProgramPassword.ImageOffset), b)) return false;
    for (int k = 0; k < 6; ++k) p.ProgramPassword(k) = c.Pass[std::size_t(k)];
  } else {
    const std::array<std::uint8_t, 2> b{hi, lo};
    if (!WriteBytes(slot, image::ProgramFieldAddress(prg::ProgramLockMask.ImageOffset), b)) return false;
  }
  p.ProgramLockMask(0) = hi;
  p.ProgramLockMask(1) = lo;
  return true;
}

bool AskSure() {
  return gui::MsgBox(T("StrAreyuoSure"), T("StrStoreProgram"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) ==
         gui::Answer::Yes;
}

}  // namespace

void ShowProgramCaption(std::int16_t slot) {
  const int n = image::CurrentProgramNumber(HeaderTable[std::size_t(slot)]);
  // Program numbers count from 0 but the caption counts from 1: number 4 is shown as P5.
  ProgramCaption[std::size_t(slot)] = QStringLiteral(" - P") + QString::number(n + 1) + QStringLiteral(": ") +
                                      WithoutTrailingSpaces(FirTable[std::size_t(slot)].ProgramNames[std::size_t(n)]);
  hook::Need(devices::Hooks.AutoUpdate.RefreshEditorCaption)(slot);
}

bool StoreProgram(std::int16_t slot, std::int16_t index, const QString& name, const DeviceJob& job) {
  if (index < 0 || index >= image::kStoredProgramCount) return false;
  const std::vector<std::uint8_t> bytes = TextToPaddedBytes(name, 16);
  job.DoStart(7);
  // The name has to be in the current program before the store command, which copies that program
  // as it stands.
  if (!WriteBytes(slot, image::kProgramAddress, bytes)) return false;
  ProgramRecord& p = ProgramTable[std::size_t(slot)];
  for (int k = 0; k < 16; ++k) p.ProgramName(k) = bytes[std::size_t(k)];
  job.DoStep();
  // SendDeviceCommand reports success as 0, so its result is compared before Acked takes it as a
  // bool.
  if (!Acked(slot, SendDeviceCommand(slot, CmdStoreProgram, std::uint8_t(index)) == 0)) return false;
  job.DoStep();
  FirRecord& fir = FirTable[std::size_t(slot)];
  fir.ProgramNames[std::size_t(index)] = image::BytesToText(bytes);
  // The device copied the whole current program, its protection byte with it.
  fir.ProgramFlags[std::size_t(index)] = p.ProgramProtected();
  // Set before ShowProgramCaption, which takes the number from this header and the name from the
  // list filled above.
  HeaderTable[std::size_t(slot)].HdrCurrentProgram() = std::uint8_t(index);
  ShowProgramCaption(slot);
  return true;
}

void RefreshAfterProgramChange(std::int16_t slot) {
  FirRecord& fir = FirTable[std::size_t(slot)];
  // The earlier value is put back at the end rather than 0, so a caller that was already holding
  // sends back still does so afterwards.
  const std::int16_t held = SuppressSend;
  SuppressSend = -1;
  LoadTileState(slot);
  for (std::int16_t ch = 0; ch < 12; ++ch) {
    fir.ResponseStale[std::size_t(ch)] = -1;
    blocks::MarkEqEdited(slot, ch);
  }
  blocks::RefreshEditDevice(slot);
  if (SelectedPage[std::size_t(slot)] < 12) {
    hook::Need(devices::Hooks.AutoUpdate.RefreshChannelControls)(slot);
    RefreshChannelResponse(slot, SelectedChannel[std::size_t(slot)]);
  }
  SuppressSend = held;
}

bool RecallProgram(std::int16_t slot, std::int16_t index) {
  if (index < 0 || index >= image::kStoredProgramCount) return false;
  if (!Acked(slot, SendDeviceCommand(slot, CmdRecallProgram, std::uint8_t(index)) == 0)) return false;
  bool counted = ReadCurrentProgram(slot, 0);
  // The read stands to the left of &&, so one failed channel does not keep the later ones from
  // being read; with `counted` first they would be skipped.
  for (std::int16_t ch = 0; ch < InputCountOf(slot); ++ch) counted = ReadChannelFir(slot, ch) && counted;
  // Outputs start at channel 4 whatever the number of inputs: output 0 is channel 4, output 7
  // would be channel 11.
  for (std::int16_t o = 0; o < OutputCountOf(slot); ++o) counted = ReadChannelFir(slot, std::int16_t(4 + o)) && counted;
  if (HasPlugin(slot)) ReadAppHeader(slot);  // an unknown plug-in kind has shown its own warning
  RefreshDeviceName(slot);
  counted = counted && Connected(slot);
  FirTable[std::size_t(slot)].OutPresetChanged.fill(0);
  // Runs before the result is tested: the device has already switched programs, so the views must
  // leave the old one even if a read failed.
  RefreshAfterProgramChange(slot);
  if (!counted) return false;
  HeaderTable[std::size_t(slot)].HdrCurrentProgram() = std::uint8_t(index);
  ShowProgramCaption(slot);
  return true;
}

OkOutcome StoreOk(std::int16_t slot, const StoreRequest& r, const DeviceJob& job) {
  if (!Connected(slot) || r.Index < 0 || r.Index >= image::kStoredProgramCount) return OkOutcome::Stay;
  // The trimmed copy serves the test for emptiness alone; the name is checked and passed on as
  // typed.
  const QString trimmed = r.Name.trimmed();
  const auto invalid = [] {
    gui::MsgBox(T("StrPleaseinputavalidname"), T("StrStoreProgram"), gui::Icon::Exclamation);
  };
  if (trimmed.isEmpty()) {
    invalid();
    return OkOutcome::Stay;
  }
  if (!image::IsDeviceText(r.Name)) {
    invalid();
    return OkOutcome::StayEmptyName;
  }
  FirRecord& fir = FirTable[std::size_t(slot)];
  // In admin mode the target memory's protection flag is not consulted, so a protected program can
  // be replaced.
  if (fir.AdminMode != 0) {
    if (!r.Panel) return OkOutcome::Stay;
    const auto choice = r.Panel->ChooseAtOk(r.Text2, r.Text4);
    if (!choice) return OkOutcome::Stay;
    if (!AskSure()) return OkOutcome::Stay;
    const std::uint8_t flag = r.NotOverwritable ? 1 : 0;
    const std::array<std::uint8_t, 1> b{flag};
    // The protection byte and the locks go into the current program first, so that the store
    // command carries them into the memory.
    if (WriteBytes(slot, image::ProgramFieldAddress(prg::ProgramProtected.ImageOffset), b)) {
      ProgramTable[std::size_t(slot)].ProgramProtected() = flag;
      if (WriteProgramLocks(slot, *choice)) StoreProgram(slot, r.Index, r.Name, job);
    }
    // Runs after a failed exchange as well, since the mask may have been taken before a later step
    // failed.
    hook::Need(devices::Hooks.AutoUpdate.ApplyEditorLocks)(slot);
    return OkOutcome::Close;
  }
  // This is the flag of the memory about to be overwritten, not that of the current program.
  if (fir.ProgramFlags[std::size_t(r.Index)] == 1) {
    gui::MsgBox(T("StrLockedProgram"), T("StrStoreProgram"), gui::Icon::Exclamation);
    return OkOutcome::Stay;
  }
  if (!AskSure()) return OkOutcome::Stay;
  StoreProgram(slot, r.Index, r.Name, job);
  return OkOutcome::Close;
}

OkOutcome RecallOk(std::int16_t slot, std::int16_t index, const std::function<void()>& reading) {
  if (!Connected(slot)) return OkOutcome::Stay;
  const QString text = T("StrThesystemwilloverwritethecurrentsettings") + QStringLiteral("\r\n") + T("Strdoyouwanttocontinue");
  if (gui::MsgBox(text, T("StrRecallProgram"), gui::Icon::Question, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes)
    return OkOutcome::Stay;
  // The default argument is an empty function, and calling an empty std::function throws.
  if (reading) reading();
  RecallProgram(slot, index);
  return OkOutcome::Close;
}

}  // namespace programs
