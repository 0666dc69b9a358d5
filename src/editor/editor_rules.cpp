/*
 * Answers the editor window's questions about a slot from the global slot tables: its caption,
 * which plug-in marks show and which commands are refused. The functions that index a table check
 * the slot first and answer with an empty text, false or no refusal when it is out of range. They
 * only read state, except RebuildEditorCaption, which also stores the two parts it joins.
 */
#include "editor/editor_rules.h"

#include "editor/editor_parts.h"
#include "editor/state.h"
#include "link/image/access.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/device_table.h"

namespace editor {

QString EditCaptionPrefixOf(std::int16_t linkKind, const QString& linkText) {
  switch (linkKind) {
    case LinkKindUsb: return QStringLiteral("USB");
    case LinkKindRs485: return linkText;
    case LinkKindTcp: return QStringLiteral("IP:") + linkText;
    default: return QString();
  }
}

QString ProgramCaptionOf(std::int16_t slot) {
  if (!ValidSlot(slot)) return QString();
  // The low seven bits hold a zero-based program number: 0x82 gives 2, shown as P3.
  const int program = (HeaderTable[std::size_t(slot)].HdrCurrentProgram() & 0x7F) + 1;
  return QStringLiteral(" - P") + QString::number(program) + QStringLiteral(": ") +
         GetProgramName(slot);
}

// Both parts are stored before the join, so the tables match the returned text; an invalid slot
// leaves them untouched.
QString RebuildEditorCaption(std::int16_t slot) {
  if (!ValidSlot(slot)) return QString();
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  EditCaptionPrefix[std::size_t(slot)] = EditCaptionPrefixOf(d.LinkKind, d.LinkText);
  ProgramCaption[std::size_t(slot)] = ProgramCaptionOf(slot);
  return d.DeviceName + QStringLiteral(" - ") + EditCaptionPrefix[std::size_t(slot)] +
         ProgramCaption[std::size_t(slot)];
}

std::int16_t StripLayoutKind(std::int16_t modelType) { return modelType < 5 ? 0 : 1; }

std::array<QString, 4> EqModeTextKeys(std::int16_t modelType) {
  // Model 4 gets keys StrEqInpMode_0 to _3, model 5 gets _4 to _7; the split is the one
  // StripLayoutKind uses.
  const int first = modelType < 5 ? 0 : 4;
  std::array<QString, 4> keys;
  for (int i = 0; i < 4; ++i) keys[std::size_t(i)] = QStringLiteral("StrEqInpMode_%1").arg(first + i);
  return keys;
}

bool PluginBlockShown(std::int16_t slot, int input) {
  if (!ValidSlot(slot)) return false;
  // The application kind decides which table holds the input: kind 0 has one, kind 1 a pair of
  // which either matches.
  switch (ProgramTable[std::size_t(slot)].AppKind()) {
    case 0: return input == AppFirTable[std::size_t(slot)].Input;
    case 1: {
      const auto& units = AppTable[std::size_t(slot)].PairInput;
      return input == units[0] || input == units[1];
    }
    default: return false;
  }
}

bool RtaIconShown(std::int16_t slot) {
  if (!ValidSlot(slot)) return false;
  const std::int16_t model = DeviceTable[std::size_t(slot)].ModelType;
  // Kind 2 is one for which PluginBlockShown answers false, so a slot never shows both marks.
  return model >= 5 && model <= 14 && ProgramTable[std::size_t(slot)].AppKind() == 2;
}

// An empty result lets the command go on, which is also the answer for an index without a case.
std::optional<Refusal> CommandRefusal(std::int16_t slot, int index) {
  if (!ValidSlot(slot)) return std::nullopt;
  const DeviceRecord& d = DeviceTable[std::size_t(slot)];
  const bool admin = FirTable[std::size_t(slot)].AdminMode == 1;
  const bool connected = d.Connected != 0;
  // Store, Factory and Backup test the user lock word only, as the device's own panel
  // does; Save also honours the program's export lock.
  switch (index) {
    case 1:
      // This tests for exactly 0, while Store and Factory exempt only 1, so other AdminMode values
      // skip this lock but not theirs.
      if (FirTable[std::size_t(slot)].AdminMode == 0 && IsFunctionLocked(slot, 12) == 1)
        return Refusal{QStringLiteral("StrThecurrentprogramcantbeexported"), QStringLiteral("strSavelc")};
      break;
    case 2:
      if (!admin && GetUserLockBit(slot, 8) == 1)
        return Refusal{QStringLiteral("StrFunctionLoackedlc"), QStringLiteral("StrStoreProgram")};
      break;
    case 12:
      if (d.LinkKind != LinkKindTcp)
        return Refusal{QStringLiteral("StrFunctionavailableinTCPIPmodeonly"),
                       QStringLiteral("StrFirmwareUpdate"), gui::Icon::Information};
      break;
    case 14:
      if (!admin && GetUserLockBit(slot, 9) == 1)
        return Refusal{QStringLiteral("StrFunctionLoackedlc"), QStringLiteral("StrRecallFactoryProgramlc")};
      break;
    case 17:
      if (!connected)
        return Refusal{QStringLiteral("StrCantrestoreDeviceoffline"), QStringLiteral("StrRestorelc")};
      break;
    case 18:
      // The connection is tested before the lock, so a locked device that is offline reports being
      // offline.
      if (!connected)
        return Refusal{QStringLiteral("StrCantbackupdeviceoffline"), QStringLiteral("StrBackuplc")};
      if (FirTable[std::size_t(slot)].AdminMode == 0 && GetUserLockBit(slot, 12) == 1)
        return Refusal{QStringLiteral("StrCantBackuplockedfunction"), QStringLiteral("StrBackuplc")};
      break;
    default: break;
  }
  return std::nullopt;
}

bool NeedsProgramPassword(std::int16_t slot) {
  if (!ValidSlot(slot) || FirTable[std::size_t(slot)].AdminMode != 1) return false;
  if (IsAdminProgramOpen(slot) != 0) return false;
  const ProgramRecord& p = ProgramTable[std::size_t(slot)];
  // One non-zero mask word is enough to ask for the password.
  return p.ProgramLockMask(0) != 0 || p.ProgramLockMask(1) != 0;
}

bool DspAppAllowed(std::int16_t slot) {
  // An open program passes whatever the lock says; otherwise only an answer of 0 allows it.
  return IsAdminProgramOpen(slot) == 1 || IsFunctionLocked(slot, 10) == 0;
}

bool ChannelPresetLocked(std::int16_t slot) {
  // ValidSlot must stay first, because the AdminMode test indexes FirTable.
  return ValidSlot(slot) && GetUserLockBit(slot, 13) == 1 && FirTable[std::size_t(slot)].AdminMode != 1;
}

bool InputEqLocked(std::int16_t slot) {
  return IsAdminProgramOpen(slot) != 1 && IsFunctionLocked(slot, 7) != 0;
}

}  // namespace editor
