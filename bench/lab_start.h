#pragma once
// The lab window as Lumbrex starts it, for the benchmarks of the window: the application's
// look, a hand-over file as Dravik writes it, then the program's own Prepare and Install
// (every hook installed, the window loaded and shown). There is no bridge: the lab's
// requests go unanswered and nothing reaches a device.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include "app/lumbrex/lab_program.h"
#include "lab/params/state.h"
#include "lab/results/results.h"
#include "lab/shell/host_state.h"
#include "lab/shell/state.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "link/image/file_images.h"
#include "platform/filetransform/packed_block.h"
#include "platform/filetransform/record_image.h"
#include "platform/gui/scripted_gui.h"

namespace bench {

class StartedLab {
 public:
  // The lab for `channel` (0..11) of a device of `modelType`; `edit` changes the device's
  // program before it is handed over.
  explicit StartedLab(std::int16_t channel = 5, std::int16_t modelType = 6,
                      const std::function<void(ProgramRecord&)>& edit = {}) {
    static const bool looks = [] {
      lab::SetUpLabApplication(*qApp);
      return true;
    }();
    (void)looks;
    // The demo's simulated room, never the machine's sound cards.
    if (qEnvironmentVariableIsEmpty("LUMBREX_AUDIO")) qputenv("LUMBREX_AUDIO", "sim:clock=real,room=demo");
    // A fresh program's state: a lab started before in this process leaves its own.
    ResetLabShellState();
    ResetHostState();
    ResetParamsState();
    lab::ResetLabResults();
    gui::Install(&gui_);
    ProgramRecord program;
    if (edit) edit(program);
    if (!WriteHandover(channel, modelType, program)) {
      std::fprintf(stderr, "bench: the hand-over file was not written\n");
      return;
    }
    // Dravik starts the lab in the user folder; the program's folder is Bin of the data.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    const QString why = program_.Prepare({QStringLiteral("1"), QStringLiteral("1")},
                                         QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Bin"));
    QDir::setCurrent(before);
    if (!why.isEmpty()) {
      std::fprintf(stderr, "bench: %s\n", why.toLocal8Bit().constData());
      return;
    }
    program_.Install();
    window = program_.Window();
    // The size the benchmarks have always measured, whatever the screen.
    window->showNormal();
    window->resize(1920, 1080);
  }
  ~StartedLab() {
    program_.Uninstall();
    lab::Hooks = {};
    gui::Install(nullptr);
  }
  StartedLab(const StartedLab&) = delete;
  StartedLab& operator=(const StartedLab&) = delete;

  audio::AeqEngine* Engine() const { return program_.Engine(); }

  FrmWizPellix* window = nullptr;

 private:
  bool WriteHandover(std::int16_t channel, std::int16_t modelType, const ProgramRecord& program) {
    filetransform::RecordWriter w;
    w.Int16(1);  // the slot
    w.Int16(channel);
    w.Byte(0x99);
    w.Int32(1);  // a bridge port nothing listens on
    w.Int32(0);
    DeviceRecord device;
    device.LinkText = QStringLiteral("127.0.0.2");
    device.LinkKind = 2;
    device.ModelType = modelType;
    device.DeviceName = QStringLiteral("Bench");
    device.Connected = -1;
    WriteDeviceRecord(w, device);
    std::vector<std::uint8_t> plain(4096, 0);
    image::PackProgramBytes(program, std::span<std::uint8_t, image::kProgramImageSize>(plain.data() + 192,
                                                                                       image::kProgramImageSize));
    if (!filetransform::WritePackedBlock(w, plain, filetransform::BlockWords::Int16PackedPlain)) return false;
    WriteFirRecord(w, FirRecord{});
    w.Int16(0);  // English
    w.Text(QStringLiteral("0123456789abcdef0123456789abcdef"));
    if (!QDir().mkpath(dir_.filePath(QStringLiteral("Bin")))) return false;
    QFile f(dir_.filePath(QStringLiteral("Bin/bin.ini")));
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(w.Data().data()), qint64(w.Data().size())) == qint64(w.Data().size());
  }

  QTemporaryDir dir_;
  gui::ScriptedGui gui_;
  lab::LabProgram program_;
};

}  // namespace bench
