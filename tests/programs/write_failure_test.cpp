// Every save of the programs' files into a read-only folder and onto a full disk: the box
// keeps its own text and names the file and the system's reason on lines of their own,
// and the old file stays whole.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "programs/channel_preset.h"
#include "programs/eq_file.h"
#include "programs/fir_coef_file.h"
#include "programs/program_file.h"
#include "programs/project_file.h"
#include "programs_fixture.h"
#include "support/faulty_folder.h"

namespace {

using programs_testing::Bytes;
using testing_support::FaultyFolder;

class WriteFailureTest : public programs_testing::ProgramsFixture {
 protected:
  static QString Said(const QString& path, const QString& reason) {
    return "\r\nFile: " + path + "\r\nReason: " + reason;
  }
};

struct Writer {
  const char* what;
  QString file;    // the name written in the folder
  QString title;   // of the box
  QString text;    // its own first line
  bool dialog;     // the save dialog is answered with the file
  std::function<void(const QString& folder)> save;
};

TEST_F(WriteFailureTest, EverySaveSaysTheFileAndTheReasonAndKeepsTheOldFile) {
  Known(1, 9, LinkKindTcp, 5);
  const QString cant = GetLangText("StrCantwritethefile");
  const std::vector<Writer> writers = {
      {"project", "keep.prj", "ERROR", cant, true, [](const QString&) { programs::SaveProject(); }},
      {"program", "keep.a48", "Save program", cant, false,
       [](const QString& folder) { programs::SaveProgramFileTo(1, folder + "/keep.a48", "keep"); }},
      {"PEQ", "keep.Peq", "ERROR", cant, true, [](const QString&) { programs::SaveEqFile(1, 2, 0); }},
      {"channel preset", QFileInfo(programs::PresetFilePath("keep.chn", ProgramTable[1].OutXoverMode(2))).fileName(), "ERROR", cant, false,
       [](const QString& folder) { programs::SaveChannelPresetTo(folder + "/keep.chn", "keep", 1, 6); }},
      {"FIR", "keep.saf", "Save FIR", "Can't save file", true, [](const QString&) { programs::SaveFirFile(1, 4); }},
  };
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(w.what) + (fault == FaultyFolder::Fault::Full ? " on a full disk" : " read-only"));
      FaultyFolder disk(fault);
      const QString path = disk.File(w.file);
      PutFile(path, Bytes(2000, 7));
      disk.Arm();
      const std::size_t before = Gui().Boxes().size();
      if (w.dialog) Gui().ExpectPath(path);
      Gui().Expect(gui::Answer::Ok);
      w.save(disk.Path());
      ASSERT_EQ(Gui().Boxes().size(), before + 1);
      const gui::ShownBox& box = Gui().Boxes().back();
      EXPECT_EQ(box.title, w.title);
      EXPECT_EQ(box.text, w.text + Said(path, disk.Reason()));
      EXPECT_EQ(FileBytes(path), Bytes(2000, 7));
      QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
      left.removeAll("filler");
      EXPECT_EQ(left, QStringList{w.file});
    }
  }
}

// The session at exit: every file that could not be written is named with its reason in
// one OK box, and each keeps what it held.
TEST_F(WriteFailureTest, TheSessionAtExitSaysEachFileThatWasNotWritten) {
  for (const FaultyFolder::Fault fault : {FaultyFolder::Fault::ReadOnly, FaultyFolder::Fault::Full}) {
    FaultyFolder disk(fault);
    programs::Hooks.AppFolder = [&disk] { return disk.Path(); };
    Known(3, 9, LinkKindTcp, 3);
    programs::SaveSession();
    const Bytes project = FileBytes(disk.File("tmpPrj.prj"));
    ASSERT_FALSE(project.empty());
    Known(4, 2, LinkKindTcp, 4);
    disk.Arm();
    Gui().Expect(gui::Answer::Ok);
    programs::SaveSession();
    ASSERT_FALSE(Gui().Boxes().empty());
    const gui::ShownBox& box = Gui().Boxes().back();
    QString want = GetLangText("StrSessionNotSaved");
    for (const char* f : {"tmpPrj.prj", "tmpLangPrj.tmp", "View.tmp", "LastPath.tmp"})
      want += Said(disk.File(f), disk.Reason());
    EXPECT_EQ(box.text, want);
    EXPECT_EQ(box.title, "Exit");
    EXPECT_EQ(box.buttons, gui::Buttons::Ok);
    EXPECT_EQ(FileBytes(disk.File("tmpPrj.prj")), project);
    disk.Disarm();
  }
  programs::Hooks.AppFolder = [this] { return dir.path(); };
}

}  // namespace
