/*
 * Keeps the device copy and link values as plain globals, derives channel counts from the model
 * type and builds the window caption from them. The bridge code stamps its messages with
 * LabDeviceIndex and HandoverMarker and writes LabDevice.Connected back from replies.
 */
#include "lab/shell/host_state.h"

#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"

DeviceRecord LabDevice;
std::array<std::uint8_t, kLabHeaderSize> LabDeviceHeader{};
ProgramRecord LabProgram;
FirRecord LabDeviceFir;
std::int16_t LabDeviceIndex = 0;
std::int16_t LabSlot = 0;
std::int32_t LabBridgePort = 0;
std::uint8_t HandoverMarker = 0;
QByteArray LabAccessToken;

// The types form three runs with one pattern, 0..4, 5..9 and 37..41: types 3, 8 and 40 all have 3
// inputs and 6 outputs. A new type needs an entry in both switches.
std::int16_t InputChannelCount(std::int32_t modelType) {
  switch (modelType) {
    case 0: case 2: case 5: case 7: case 37: case 39: return 2;
    case 1: case 4: case 6: case 9: case 38: case 41: return 4;
    case 3: case 8: case 40: return 3;
    default: return 0;
  }
}

std::int16_t OutputChannelCount(std::int32_t modelType) {
  switch (modelType) {
    case 0: case 1: case 5: case 6: case 37: case 38: return 4;
    case 2: case 3: case 7: case 8: case 39: case 40: return 6;
    case 4: case 9: case 41: return 8;
    default: return 0;
  }
}

std::int16_t GetInputChannelCount() { return InputChannelCount(LabDevice.ModelType); }
std::int16_t GetOutputChannelCount() { return OutputChannelCount(LabDevice.ModelType); }

QString LabTitleCaption() {
  QString link;
  switch (LabDevice.LinkKind) {
    case 0: link = QStringLiteral("USB"); break;
    case 1: link = LabDevice.LinkText; break;
    case 2: link = QStringLiteral("IP:") + LabDevice.LinkText; break;
    // An unknown link kind leaves the text empty while both separators stay.
    default: break;
  }
  // The hand-over admits channels 0..11 only; the guard keeps a reset state harmless.
  const QString letter = LabChannel >= 0 && LabChannel < 12 ? ChannelLetters[std::size_t(LabChannel)] : QString();
  return QStringLiteral("ZOV: ") + LabDevice.DeviceName + QStringLiteral(" - ") + link + QStringLiteral(" - ") +
         QStringLiteral("CH-") + letter;
}

// LabChannel is not reset here.
void ResetHostState() {
  LabDevice = {};
  LabDeviceHeader = {};
  LabProgram = {};
  LabDeviceFir = {};
  LabDeviceIndex = LabSlot = 0;
  LabBridgePort = 0;
  HandoverMarker = 0;
  LabAccessToken.clear();
}
