// Every save dialog of Dravik, through the real start-up with a connected device: a name
// typed so that the file written differs from the dialog's (an extension or the channel
// preset's tag added) asks before an existing file is replaced; No shows the dialog again
// and keeps the old file whole.

#include "dravik_start.h"

#include "apps/dyneq/presets.h"
#include "editor/editor_calls.h"
#include "platform/fileio/file_io.h"
#include "programs/backup.h"
#include "programs/channel_preset.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "programs/program_file.h"
#include "programs/state.h"
#include "shell/hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace dravik_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const QString& path) {
  const fileio::ReadResult r = fileio::ReadWholeFile(path);
  return r.Ok() ? r.Bytes : Bytes{};
}

struct SaveDialog {
  const char* what;
  QString folder;
  QString typedEnd;    // what the user types after the name
  QString writtenEnd;  // what the file written has after it
  std::function<void()> save;
};

class SaveReplace : public DravikStart {
 protected:
  std::vector<SaveDialog> Dialogs() {
    const std::int16_t s = kSlot;
    const QString app = programs::AppFolderPath();
    const QString preset = programs::DefaultPresetFolder();
    const QString tag = programs::OutModeFileTags[std::size_t(ProgramTable[std::size_t(s)].OutXoverMode(0))];
    const QString chn = tag + QStringLiteral(".chn");
    return {
        {"program", preset, "", programs::ProgramFileExtension(DeviceTable[std::size_t(s)].ModelType),
         [] { editor::Calls.SaveProgramFile(kSlot); }},
        {"PEQ", preset, "", ".Peq", [] { editor::Calls.SaveEqFile(kSlot, 0, 0); }},
        {"target", preset, "", ".trg", [] { editor::Calls.SaveEqFile(kSlot, 0, 1); }},
        {"channel preset", preset, "", chn, [] { editor::Calls.SaveChannelPreset(kSlot, 4); }},
        {"channel preset typed with .chn", preset, ".chn", chn, [] { editor::Calls.SaveChannelPreset(kSlot, 4); }},
        {"backup", app + "/Backup", "", ".bck",
         [] {
           // The backup window's run, without its window.
           if (editor::Calls.SelectBackupSaveFile(kSlot) == -1) programs::WriteBackupFile(kSlot, {});
         }},
        {"FIR coefficients", app + "/FIR", "", ".saf", [] { editor::Calls.SaveFirFile(kSlot, 4); }},
        {"dynamic EQ", preset, "", ".deq", [] { apps::dyneq::SaveDEQChn(kSlot, 0); }},
        {"project", app + "/Project", "", ".prj", [] { shell::Hooks.SaveProject(); }},
    };
  }

  static QString Question(const QString& file) {
    return file + QStringLiteral(" already exists. Do you want to replace it?");
  }
};

TEST_F(SaveReplace, ReplacingTheFileWrittenIsAskedInEveryDialog) {
  ConnectDevice();
  const Bytes old{'o', 'l', 'd'};
  int row = 0;
  for (const SaveDialog& d : Dialogs()) {
    SCOPED_TRACE(d.what);
    // Names of this row alone: two rows write into one folder.
    const QString p1 = QStringLiteral("keep%1").arg(row), p2 = QStringLiteral("new%1").arg(row++);
    const QString written = QDir(d.folder).filePath(p1 + d.writtenEnd);
    ASSERT_TRUE(QDir().mkpath(d.folder));
    ASSERT_TRUE(fileio::WriteFileAtomic(written, old));

    // No: the dialog again, where the name was typed; a new name there is written unasked.
    Gui().Reset();
    Gui().ExpectPath(QDir(d.folder).filePath(p1 + d.typedEnd));
    Gui().Expect(gui::Answer::No);
    Gui().ExpectPath(QDir(d.folder).filePath(p2 + d.typedEnd));
    d.save();
    ASSERT_EQ(Gui().Boxes().size(), 1u);
    EXPECT_EQ(Gui().Boxes()[0].text, Question(QFileInfo(written).fileName()));
    EXPECT_EQ(Gui().Boxes()[0].buttons, gui::Buttons::YesNoDefaultNo);
    EXPECT_EQ(Gui().Boxes()[0].title, Gui().Dialogs()[0].title);
    ASSERT_EQ(Gui().Dialogs().size(), 2u);
    EXPECT_EQ(Gui().Dialogs()[1].kind, gui::DialogKind::Save);
    EXPECT_EQ(QDir(Gui().Dialogs()[1].filter.directory), QDir(d.folder));
    EXPECT_EQ(Gui().Dialogs()[1].filter.fileName, p1 + d.typedEnd);
    EXPECT_EQ(FileBytes(written), old);
    EXPECT_GT(FileBytes(QDir(d.folder).filePath(p2 + d.writtenEnd)).size(), old.size());

    // Yes: replaced.
    Gui().Reset();
    Gui().ExpectPath(QDir(d.folder).filePath(p1 + d.typedEnd));
    Gui().Expect(gui::Answer::Yes);
    d.save();
    EXPECT_EQ(Gui().Boxes().size(), 1u);
    EXPECT_EQ(Gui().Dialogs().size(), 1u);
    EXPECT_GT(FileBytes(written).size(), old.size());

    // The name as it is written: the dialog's own question was the one.
    Gui().Reset();
    Gui().ExpectPath(written);
    d.save();
    EXPECT_TRUE(Gui().Boxes().empty());
    EXPECT_TRUE(Gui().QueueEmpty());
  }
}

// A name the check refuses ends the save after its message, before any question.
TEST_F(SaveReplace, RefusedNameEndsTheSave) {
  ConnectDevice();
  const QString folder = programs::DefaultPresetFolder();
  const QString written = QDir(folder).filePath(QStringLiteral("\u00e9q.Peq"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const Bytes old{'o', 'l', 'd'};
  ASSERT_TRUE(fileio::WriteFileAtomic(written, old));
  Gui().Reset();
  Gui().ExpectPath(QDir(folder).filePath(QStringLiteral("\u00e9q")));
  Gui().Expect(gui::Answer::Ok);
  editor::Calls.SaveEqFile(kSlot, 0, 0);
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].title, QStringLiteral("Can't save the file."));
  EXPECT_EQ(Gui().Dialogs().size(), 1u);
  EXPECT_EQ(FileBytes(written), old);
}

}  // namespace
}  // namespace dravik_testing
