#pragma once
// The lab's copy of its device and the values Dravik handed over: read from the
// hand-over file at start and again after each reload notice, replaced all together.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "link/image/device_record.h"
#include "link/image/fir_record.h"
#include "link/image/program_record.h"

inline constexpr int kLabHeaderSize = 192;

// The device's table entry. The lab reads its connected flag (also refreshed from the
// bridge's replies), link text and kind, name and model type; the model type is the lab's:
// 0..9 or 37..41.
extern DeviceRecord LabDevice;
extern std::array<std::uint8_t, kLabHeaderSize> LabDeviceHeader;
extern ProgramRecord LabProgram;
extern FirRecord LabDeviceFir;
// Dravik's device slot 1..32 (byte 0 of every bridge message); LabSlot is the same value.
extern std::int16_t LabDeviceIndex;
extern std::int16_t LabSlot;
extern std::int32_t LabBridgePort;
// Byte 1 of every bridge message and device frame, expected back in every reply.
extern std::uint8_t HandoverMarker;
// The per-launch access token the bridge server asks for; kept for a reconnect.
extern QByteArray LabAccessToken;

// Channel counts of the lab device's model type; 0 for a type the lab does not know.
std::int16_t GetInputChannelCount();
std::int16_t GetOutputChannelCount();
std::int16_t InputChannelCount(std::int32_t modelType);
std::int16_t OutputChannelCount(std::int32_t modelType);

// "ZOV: <name> - <link> - CH-<channel letter>".
QString LabTitleCaption();

void ResetHostState();
