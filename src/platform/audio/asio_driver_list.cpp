/*
 * Builds the list of sound back-ends on first use and answers questions about its entries by
 * index. Each public call reaches the list through Enumerate, directly or by way of Backend, so
 * nothing is probed at construction. The channel queries open the device before they ask it, and
 * give an empty list where the index is bad or the device does not open.
 */
#include "platform/audio/asio_driver_list.h"

#include <QProcess>
#include <QStandardPaths>

#include <exception>

#include "platform/audio/simulated_duplex_device.h"
#include "platform/audio/audio_texts.h"
#include "platform/gui/gui.h"

namespace audio {

AsioDriverList::AsioDriverList() = default;

// Marked as enumerated from the start, so that Enumerate never adds to the given list or reads the
// environment.
AsioDriverList::AsioDriverList(BackendList backends) : enumerated_(true), backends_(std::move(backends)) {}

AsioDriverList::~AsioDriverList() = default;

void AsioDriverList::Enumerate() {
  if (enumerated_) return;
  // Set before the work, so a setting that was refused or a back-end that threw is not tried
  // again: the list, and with it the meaning of an index, stays fixed for the object's life.
  enumerated_ = true;
  const QString setting = qEnvironmentVariable("LUMBREX_AUDIO");
  if (!setting.isEmpty()) {
    if (auto o = ParseSimSetting(setting, &settingError_)) {
      backends_.push_back(std::make_unique<SimulatedDuplexDevice>(*o));
      return;
    }
    // Never fall through to the machine's cards when the setting meant to keep them out.
    settingError_ = QStringLiteral("LUMBREX_AUDIO: unknown value \"%1\"").arg(setting);
    return;
  }
  // A back-end that fails is left out.
  try {
    if (auto j = MakeJackBackend()) backends_.push_back(std::move(j));
  } catch (const std::exception&) {
  }
  // A try block of its own: an exception here keeps the JACK entry pushed above.
  try {
    for (auto& b : MakePortAudioBackends()) backends_.push_back(std::move(b));
  } catch (const std::exception&) {
  }
}

AudioBackend* AsioDriverList::Backend(int index) {
  Enumerate();
  if (index < 0 || index >= int(backends_.size())) return nullptr;
  return backends_[std::size_t(index)].get();
}

QStringList AsioDriverList::DriverNames() {
  Enumerate();
  QStringList names;
  for (const auto& b : backends_) names << b->Name();
  return names;
}

bool AsioDriverList::OpenDriver(int index) {
  AudioBackend* b = Backend(index);
  return b && b->Open();
}

QStringList AsioDriverList::InputNames(int index) {
  AudioBackend* b = Backend(index);
  return b && b->Open() ? b->InputNames() : QStringList();
}

QStringList AsioDriverList::OutputNames(int index) {
  AudioBackend* b = Backend(index);
  return b && b->Open() ? b->OutputNames() : QStringList();
}

int AsioDriverList::InputCount(int index) { return int(InputNames(index).size()); }
int AsioDriverList::OutputCount(int index) { return int(OutputNames(index).size()); }

int AsioDriverList::ShowControlPanel(int index) {
  AudioBackend* b = Backend(index);
  if (!b) return 0;
  const QString program = b->ControlProgram();
  if (!program.isEmpty()) {
    const QString path = QStandardPaths::findExecutable(program);
    if (!path.isEmpty() && QProcess::startDetached(path, {})) return 0;
  }
  // Reached when there is no program, it is not on PATH or it did not start.
  const QString text = b->Open() ? b->Describe() : Texts().notAvailable;
  gui::MsgBox(text, b->Name(), gui::Icon::Information);
  return 0;
}

}  // namespace audio
