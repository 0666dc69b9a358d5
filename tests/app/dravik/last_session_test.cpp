// The last session through the real start and quit: a project file the start cannot read is
// said and kept aside, and the quit's new one leaves it alone; a broken View.tmp or
// LastPath.tmp does not cost the project read before it.

#include "dravik_start.h"

#include "devices/windows/frm_device.h"
#include "link/image/state.h"
#include "platform/fileio/file_io.h"
#include "programs/hooks.h"
#include "programs/project_file.h"
#include "programs/state.h"
#include "ui/language/language.h"

#include <QDir>
#include <QFileInfo>

namespace dravik_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int16_t kSessionSlot = 3;

// A start whose user folder holds the last session of one device, with
// `damage` done to one of its files first.
class LastSessionStart : public DravikStart {
 protected:
  void BeforeStart() override {
    DeviceRecord& d = DeviceTable[std::size_t(kSessionSlot)];
    d.InUse = -1;
    d.ModelType = 6;
    d.LinkKind = LinkKindTcp;
    d.LinkText = QStringLiteral("127.0.0.9");
    d.DeviceName = QStringLiteral("Stage left");
    d.TileCell = kSessionSlot;
    ProgramTable[std::size_t(kSessionSlot)][0] = 'Q';
    ViewAllTable[std::size_t(kSessionSlot)][4] = 1;
    LastPresetFolder = WorkPath(QStringLiteral("mine/"));
    // Written where the start looks for it (a hook of an earlier test may still be set).
    programs::Hooks.AppFolder = [this] { return work_.path(); };
    programs::SaveSession();
    session_ = File(QStringLiteral("tmpPrj.prj"));
    ASSERT_FALSE(session_.empty());
    if (damage_) damage_();
    // The start begins with nothing of it in memory.
    ResetDeviceTable();
    ResetImageState();
    LastPresetFolder.clear();
    if (boxExpected_) Gui().Expect(gui::Answer::Ok);
  }
  Bytes File(const QString& name) const { return fileio::ReadWholeFile(WorkPath(name)).Bytes; }
  void Put(const QString& name, const Bytes& b) { ASSERT_TRUE(fileio::WriteFileAtomic(WorkPath(name), b)); }
  QStringList Kept() const {
    return QDir(work_.path()).entryList({QStringLiteral("tmpPrj.unread-*.prj")}, QDir::Files);
  }
  bool SessionShown() const {
    const DeviceRecord& d = DeviceTable[std::size_t(kSessionSlot)];
    return d.InUse == -1 && d.DeviceName == QStringLiteral("Stage left") &&
           ProgramTable[std::size_t(kSessionSlot)][0] == 'Q' && DeviceTile(kSessionSlot) != nullptr;
  }

  std::function<void()> damage_;
  bool boxExpected_ = false;
  Bytes session_;
};

class CutShortSession : public LastSessionStart {
 protected:
  void SetUp() override {
    damage_ = [this] {
      session_.resize(session_.size() * 2 / 3);
      Put(QStringLiteral("tmpPrj.prj"), session_);
    };
    boxExpected_ = true;
    LastSessionStart::SetUp();
  }
};

TEST_F(CutShortSession, IsSaidAndKeptAsideAndTheQuitWritesANewOneBesideIt) {
  EXPECT_FALSE(SessionShown());
  ASSERT_EQ(Kept().size(), 1);
  const QString kept = Kept()[0];
  EXPECT_EQ(File(kept), session_);
  EXPECT_FALSE(QFileInfo::exists(WorkPath(QStringLiteral("tmpPrj.prj"))));
  ASSERT_EQ(Gui().Boxes().size(), 1u);
  EXPECT_EQ(Gui().Boxes()[0].text,
            GetLangText("StrLastSessionKept") + QStringLiteral("\r\n") + QDir::toNativeSeparators(WorkPath(kept)));
  EXPECT_EQ(LastPresetFolder, WorkPath(QStringLiteral("Preset/")));

  bool ended = false;
  shell::Hooks.EndProgram = [&ended] { ended = true; };  // no event loop here to end
  shell::QuitProgram();
  EXPECT_TRUE(ended);
  EXPECT_EQ(File(QStringLiteral("tmpPrj.prj")), programs::BuildProjectFile());
  EXPECT_EQ(Kept(), QStringList{kept});
  EXPECT_EQ(File(kept), session_);
}

// A broken later file: the project comes back all the same, unsaid, and is not kept aside.
class BrokenLaterFile : public LastSessionStart, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    damage_ = [this] {
      const QString name = QString::fromLatin1(GetParam());
      Bytes b = File(name);
      b.resize(name == QStringLiteral("View.tmp") ? b.size() - 1 : 0);
      if (b.empty())
        ASSERT_TRUE(QFile(WorkPath(name)).resize(0));
      else
        Put(name, b);
    };
    LastSessionStart::SetUp();
  }
};

TEST_P(BrokenLaterFile, LeavesTheProjectRestored) {
  EXPECT_TRUE(SessionShown());
  EXPECT_TRUE(Gui().Boxes().empty());
  EXPECT_TRUE(Kept().isEmpty());
  EXPECT_EQ(File(QStringLiteral("tmpPrj.prj")), session_);
  // The files after the broken one are not read.
  const bool viewBroken = QString::fromLatin1(GetParam()) == QStringLiteral("View.tmp");
  EXPECT_EQ(ViewAllTable[std::size_t(kSessionSlot)][4], viewBroken ? 0 : 1);
  EXPECT_EQ(LastPresetFolder, WorkPath(QStringLiteral("Preset/")));
}

INSTANTIATE_TEST_SUITE_P(ViewAndLastPath, BrokenLaterFile, ::testing::Values("View.tmp", "LastPath.tmp"));

}  // namespace
}  // namespace dravik_testing
