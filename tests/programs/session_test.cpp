#include <gtest/gtest.h>

#include <QFileInfo>

#include "file_walker.h"
#include "programs/project_file.h"
#include "support/broken_files.h"
#include "programs_fixture.h"

namespace {

using programs_testing::Bytes;

class SessionTest : public programs_testing::ProgramsFixture {};

TEST_F(SessionTest, FirstStartWithoutFiles) {
  EXPECT_EQ(programs::LoadSession(), -1);
  EXPECT_EQ(LastPresetFolder, dir.path() + QStringLiteral("/Preset/"));
  EXPECT_EQ(DeviceTable[1].InUse, 0);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());  // reading creates nothing
}

TEST_F(SessionTest, SavedAtExitAndBackAtStart) {
  Known(3, 9, LinkKindTcp, 3);
  DeviceTable[3].Connected = -1;  // on line at exit
  HeaderTable[3][91] = 0x03;
  GroupTable[2].InUse = -1;
  GroupTable[2].Name = QStringLiteral("Front");
  GroupTable[2].Membership[3 * 4] = -1;
  GroupWindowTop[2] = 1500;
  ViewAllTable[3][0] = 1;
  ViewAllTable[32][107] = -1;
  LastPresetFolder = dir.path() + QStringLiteral("/presets/");
  LanguageIndex = 1;
  programs::SaveSession();
  EXPECT_EQ(FileBytes(Path("tmpPrj.prj")), programs::BuildProjectFile());  // as a project of that moment
  EXPECT_EQ(FileBytes(Path("tmpLangPrj.tmp")), (Bytes{1, 0}));
  EXPECT_EQ(FileBytes(Path("View.tmp")).size(), 7128u);
  const Bytes path = FileBytes(Path("LastPath.tmp"));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(path.data()), qsizetype(path.size())),
            QFile::encodeName(LastPresetFolder) + "\r\n");

  const auto program = ProgramTable[3];
  ResetAll();
  programs::Hooks.AppFolder = [this] { return dir.path(); };
  HeaderTable[7][91] = 0x0F;  // a slot not in use is cleared as well
  EXPECT_EQ(programs::LoadSession(), -1);
  EXPECT_EQ(DeviceTable[3].InUse, -1);
  EXPECT_EQ(DeviceTable[3].Connected, 0);
  EXPECT_EQ(ProgramTable[3], program);
  EXPECT_EQ(HeaderTable[3][91], 0);
  EXPECT_EQ(HeaderTable[7][91], 0);
  EXPECT_EQ(GroupTable[2].Name, QStringLiteral("Front"));
  EXPECT_EQ(GroupWindowTop[2], 1500);
  EXPECT_EQ(ViewAllTable[3][0], 1);
  EXPECT_EQ(ViewAllTable[32][107], -1);
  EXPECT_EQ(LastPresetFolder, dir.path() + QStringLiteral("/presets/"));
}

// A damaged session file restores nothing, leaves the other files unread, and is said and
// kept aside, so that the exit's write does not replace it.
TEST_F(SessionTest, DamagedSessionRestoresNothingAndIsKeptAside) {
  Known(3, 9, LinkKindTcp, 3);
  ViewAllTable[3][0] = 1;
  LastPresetFolder = QStringLiteral("/elsewhere/");
  programs::SaveSession();
  Bytes bytes = FileBytes(Path("tmpPrj.prj"));
  QStringList keptBefore;
  for (const auto& damage : std::vector<std::function<void(Bytes&)>>{
           [](Bytes& b) { b[0] = 8; }, [](Bytes& b) { b.resize(b.size() / 2); }, [](Bytes& b) { b.clear(); }}) {
    Bytes b = bytes;
    damage(b);
    PutFile(Path("tmpPrj.prj"), b);
    ResetAll();
    programs::Hooks.AppFolder = [this] { return dir.path(); };
    Gui().Reset();
    Gui().Expect(gui::Answer::Ok);
    EXPECT_EQ(programs::LoadSession(), 0);
    EXPECT_EQ(DeviceTable[3].InUse, 0);
    EXPECT_EQ(ViewAllTable[3][0], 0);
    EXPECT_EQ(LastPresetFolder, dir.path() + QStringLiteral("/Preset/"));

    EXPECT_FALSE(QFileInfo::exists(Path("tmpPrj.prj")));
    QStringList kept = QDir(dir.path()).entryList({QStringLiteral("tmpPrj.unread-*.prj")}, QDir::Files);
    ASSERT_EQ(kept.size(), keptBefore.size() + 1);
    for (const QString& k : keptBefore) kept.removeOne(k);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(FileBytes(Path(kept[0])), b);
    keptBefore << kept[0];
    ASSERT_EQ(Gui().Boxes().size(), 1u);
    EXPECT_EQ(Gui().Boxes()[0].text, GetLangText("StrLastSessionKept") + QStringLiteral("\r\n") + Path(kept[0]));
  }
}

TEST_F(SessionTest, LastPathAndViewFileEdges) {
  PutFile(Path("LastPath.tmp"), Bytes{'\r', '\n', 'x'});
  EXPECT_EQ(programs::LoadSession(), -1);
  EXPECT_EQ(LastPresetFolder, QString());
  PutFile(Path("View.tmp"), Bytes(7127, 1));  // one byte short
  EXPECT_EQ(programs::LoadSession(), 0);
  EXPECT_EQ(ViewAllTable[0][0], 0);
}

// Each of the three session files broken in turn, the other two good: a refused file takes
// nothing, neither of its own nor of the files after it; the files before it stay taken. A
// refused project file is said and moved out of the exit's way.
TEST_F(SessionTest, BrokenSessionFilesKeepWhatCameBefore) {
  using namespace testing_support;
  Known(3, 9, LinkKindTcp, 3);
  Known(30, 1, LinkKindRs485, 30);
  ExtIrTable[3].IrLoaded(2) = -1;
  ExtIrTable[3].IrName(2) = QStringLiteral("room 2.txt");
  ExtIrMagnitude.Write(3, 2)[100] = -6.5f;
  GroupTable[1].InUse = -1;
  GroupTable[1].Name = QStringLiteral("Left hang");
  ViewAllTable[3][5] = 1;
  LastPresetFolder = dir.path() + QStringLiteral("/presets/");
  programs::SaveSession();
  FileLayout project = RecordedLayout([] { return programs::BuildProjectFile(); });
  // The first slot's link text count and its packed word.
  programs_testing::FileWalker walk{project.Good, 2};
  walk.Skip(2 + 6);
  walk.Texts(1);
  walk.Skip(6);
  walk.Texts(2);
  walk.Skip(36);
  ASSERT_TRUE(walk.ok);
  project.Lengths = {{2 + 6, 2}, {walk.p, 2}};
  FileLayout view;
  view.Good = FileBytes(Path("View.tmp"));
  for (std::size_t at = 0; at < view.Good.size(); at += 216) view.Starts.push_back(at);
  FileLayout last;
  last.Good = FileBytes(Path("LastPath.tmp"));
  last.CutsRefused = false;  // a line cut short is still a folder
  last.Starts = {0, last.Good.size() - 2};

  // What a start finds before the session is read: the session's devices elsewhere.
  const auto atStart = [this] {
    ResetAll();
    programs::Hooks.AppFolder = [this] { return dir.path(); };
    Known(7, 2, LinkKindTcp, 7);
    ViewAllTable[7][1] = -1;
    LastPresetFolder = QStringLiteral("/before/");
  };
  const auto accepted = [&](const BrokenFile&) { atStart(); };
  {
    SCOPED_TRACE("tmpPrj.prj");
    atStart();
    ExpectBrokenRefused<programs_testing::TablesNow>(
        Path("tmpPrj.prj"), project,
        [this] {
          Gui().Reset();
          Gui().Expect(gui::Answer::Ok);
          const bool took = programs::LoadSession() == -1;
          EXPECT_EQ(Gui().Boxes().size(), took ? 0u : 1u);
          EXPECT_NE(QFileInfo::exists(Path("tmpPrj.prj")), !took);
          return took;
        },
        [] { return programs_testing::TablesNow(); }, accepted);
    PutFile(Path("tmpPrj.prj"), project.Good);
  }
  Gui().Reset();
  // What a broken View.tmp or LastPath.tmp may not change: itself and what follows it.
  struct Later {
    std::optional<decltype(ViewAllTable)> View;
    QString Folder;
    bool operator==(const Later&) const = default;
  };
  for (auto [name, layout] : {std::pair{"View.tmp", &view}, std::pair{"LastPath.tmp", &last}}) {
    SCOPED_TRACE(name);
    const bool viewBroken = layout == &view;
    atStart();
    ExpectBrokenRefused<Later>(
        Path(name), *layout,
        [&] {
          atStart();
          const bool took = programs::LoadSession() == -1;
          EXPECT_EQ(ExtIrMagnitude.Read(3, 2)[100], -6.5f);
          EXPECT_EQ(GroupTable[1].Name, QStringLiteral("Left hang"));
          EXPECT_EQ(DeviceTable[7].InUse, 0);
          if (!viewBroken) {
            EXPECT_EQ(ViewAllTable[3][5], 1);
          }
          return took;
        },
        [&] { return Later{viewBroken ? std::optional(ViewAllTable) : std::nullopt, LastPresetFolder}; }, accepted);
    PutFile(Path(name), layout->Good);
  }
  EXPECT_TRUE(Gui().Boxes().empty());
  // With all three good again the session comes back.
  atStart();
  EXPECT_EQ(programs::LoadSession(), -1);
  EXPECT_EQ(ExtIrMagnitude.Read(3, 2)[100], -6.5f);
  EXPECT_EQ(GroupTable[1].Name, QStringLiteral("Left hang"));
  EXPECT_EQ(ViewAllTable[3][5], 1);
  EXPECT_EQ(LastPresetFolder, dir.path() + QStringLiteral("/presets/"));
}

// A session file that cannot be written keeps the last good one, and is said.
TEST_F(SessionTest, FailedWriteKeepsTheLastSession) {
  Known(3, 9, LinkKindTcp, 3);
  programs::SaveSession();
  const Bytes good = FileBytes(Path("tmpPrj.prj"));
  Known(4, 1, LinkKindTcp, 4);
  fileio::TestWriteFaults = {5000, false};
  Gui().Expect(gui::Answer::Ok);  // said, and the exit goes on
  programs::SaveSession();
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_TRUE(Gui().Boxes()[0].text.contains(Path("tmpPrj.prj")));
  EXPECT_EQ(FileBytes(Path("tmpPrj.prj")), good);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4u);
}

}  // namespace
