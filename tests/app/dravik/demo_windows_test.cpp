// The demo's dynamic-EQ device (the emulator's --dyneq-of, which ./run gives its second TCP
// device): connected through the real start-up, its editor's EDIT button opens the
// dynamic-EQ window on its active units, whose meters the poll reads. The window's picture
// goes to <build>/gallery/.

#include "dravik_start.h"

#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "devices/tile_grid.h"
#include "editor/windows/frm_edit_device.h"
#include "emulator/plugin_area.h"
#include "link/plugin/state.h"
#include "link/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

#include <QApplication>
#include <QDir>

namespace dravik_testing {
namespace {

using apps::dyneq::FrmDynEq;
using editor::FrmEditDevice;

class DemoDynEq : public DravikStart {
 protected:
  void SetUp() override {
    DravikStart::SetUp();
    emu_.WithDevice(tcp_, [](emulator::Device& d) {
      emulator::RunDynEq(d.memory);
      d.statusScript.movingLevels = true;
    });
    ConnectDevice();
  }
  void TearDown() override {
    CloseDynEqWindow();
    if (FrmEditDevice* w = FrmEditDevice::Current()) {
      EditorCloseSlot = {0, 0};
      w->close();
    }
    QApplication::processEvents();
    DravikStart::TearDown();
  }
};

TEST_F(DemoDynEq, TheEditorOpensTheDynamicEqWindowOnTheDevicesActiveUnitsAndItsMetersArePolled) {
  // The device's own state, read at the connect.
  EXPECT_EQ(ProgramTable[std::size_t(kSlot)].AppKind(), AppKindDynEq);
  EXPECT_EQ(AppTable[std::size_t(kSlot)].DeqBypass, 0x0C);

  OpenDeviceEditor(kSlot);
  QApplication::processEvents();
  FrmEditDevice* editor = FrmEditDevice::Current();
  ASSERT_NE(editor, nullptr);
  editor->SetPageTab(kSlot, 0);  // input A feeds DEQ1
  QApplication::processEvents();
  auto* edit = qobject_cast<UCButton*>(editor->Control(QStringLiteral("UCBtnAppDynEqEdit")));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisibleTo(editor)) << "the editor offers no dynamic-EQ EDIT";
  QTest::mouseClick(edit, Qt::LeftButton);
  QApplication::processEvents();

  FrmDynEq* w = FrmDynEq::Instance();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(DynEqOpen[std::size_t(kSlot)], -1);
  EXPECT_EQ(w->ShownUnit, 0);
  EXPECT_EQ(w->UCBtnAppDynEqByp()->CaptionText(), GetLangText(QStringLiteral("StrON")));
  emu_.ClearLog();
  EXPECT_TRUE(QTest::qWaitFor([&] { return emu_.FrameCount(tcp_, 40) >= 3; }, 3000)) << "no meter poll";

  w->resize(w->sizeHint().expandedTo(w->size()));
  QApplication::processEvents();
  QDir dir(testing_support::BinDir() + QStringLiteral("/../gallery"));
  dir.mkpath(QStringLiteral("."));
  EXPECT_TRUE(w->grab().save(dir.filePath(QStringLiteral("dravik_demo_dyneq.png"))));
}

// The device's own user locks of the outputs' delay, gain and polarity: read at the
// connect, they lock the output page's blocks, whose controls all look locked.
TEST_F(DravikStart, LockedOutputBlocksLookLockedInTheEditor) {
  emu_.WithDevice(tcp_, [](emulator::Device& d) { d.memory[48] = 0x30; });
  ConnectDevice();
  SelectedPage[std::size_t(kSlot)] = 6;
  SelectedChannel[std::size_t(kSlot)] = 6;
  OpenDeviceEditor(kSlot);
  QApplication::processEvents();
  FrmEditDevice* editor = FrmEditDevice::Current();
  ASSERT_NE(editor, nullptr);
  editor->SetPageTab(kSlot, 6);
  QApplication::processEvents();
  QWidget* fader = editor->Control(QStringLiteral("UCSliderGain"), 12);
  ASSERT_NE(fader, nullptr);
  EXPECT_FALSE(fader->isEnabled());
  QDir dir(testing_support::BinDir() + QStringLiteral("/../gallery"));
  dir.mkpath(QStringLiteral("."));
  EXPECT_TRUE(editor->grab().save(dir.filePath(QStringLiteral("dravik_output_gain_locked.png"))));
  EditorCloseSlot = {0, 0};
  editor->close();
  QApplication::processEvents();
}

}  // namespace
}  // namespace dravik_testing
