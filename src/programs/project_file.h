#pragma once
// Project files and the last session: the 32 device slots with their records and images,
// the 8 groups with their window places and the 32 plug-in blocks, in one file. A file
// is checked whole before anything of it is taken; no slot comes in connected.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "devices/groups.h"
#include "filters/state.h"
#include "link/image/device_record.h"
#include "link/image/fir_record.h"

namespace programs {

inline constexpr std::int16_t kProjectVersion = 9;

// One slot entry of a file, as read.
struct ProjectSlot {
  DeviceRecord Device;
  std::vector<std::uint8_t> Block;  // 4096 bytes: header, program image
  FirRecord Fir;
  ExtIrRecord ExtIr;
  std::array<std::vector<float>, 12> Magnitude, Phase;  // 1 or 13655 values
  std::vector<std::uint8_t> App;  // 28672 bytes
};

struct ProjectImage {
  std::array<ProjectSlot, 32> Slots;  // slots 1..32
  std::array<GroupRecord, kGroupCount> Groups;
  std::array<std::int32_t, kGroupCount> Top{}, Left{};
};

// The whole file as SaveProject writes it now. The admin-mode word of every FirRecord is
// written 0.
std::vector<std::uint8_t> BuildProjectFile();
// The file taken apart and checked: version 9, every length within the bytes left, packed
// blocks that unpack to their plain size, model type 0..14, link kind 0..2, COM port
// 0..72, curve holders of one dimension from 0 with 1 or 13655 values, nothing after the
// last block. Nothing when any of it fails. The image is large: it lives on the heap.
std::unique_ptr<ProjectImage> ParseProjectFile(std::span<const std::uint8_t> bytes);
// Takes a checked image into the tables (slots in use get their images, every slot its
// record, not connected; groups; plug-in state), as LoadProject (session false) or
// LoadSession (true: header byte 91 of every slot cleared) does.
void CommitProjectImage(const ProjectImage& image, bool session);

// Groups deleted and their windows closed, editors closed, every connected device
// released and every link closed, tiles removed. False at the first device that does not
// take its release (earlier slots are then already closed).
bool CloseCurrentProject();

// The main window's project buttons and the session at start and exit. LoadProject,
// CloseProject and LoadSession return -1 on success, 0 otherwise. A last-session project
// file that LoadSession refuses is said and moved aside (KeepRefusedSession). SaveSession
// says in one OK box which of its files could not be written (each keeps its last content).
void SaveProject();
std::int16_t LoadProject();
std::int16_t CloseProject();
void SaveSession();
std::int16_t LoadSession();

// The default of LastPresetFolder: AppFolder + "/Preset/".
QString DefaultPresetFolder();

}  // namespace programs
