// The analyser and dynamic-EQ windows as the user opens them from the editor, through the
// real start-up: a connect from the device's tile keeps the one that suits the plug-in the
// device runs and closes it otherwise, and the editor's dynamic-EQ EDIT opens its window and
// re-targets it to the input shown.

#include "dravik_start.h"

#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "devices/tile_grid.h"
#include "devices/windows/frm_connect.h"
#include "devices/windows/frm_device.h"
#include "devices/windows/install.h"
#include "editor/windows/frm_edit_device.h"
#include "emulator/plugin_area.h"
#include "link/plugin/state.h"
#include "platform/netlink/local_addresses.h"
#include "tools/windows/frm_rta.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace dravik_testing {
namespace {

using apps::dyneq::FrmDynEq;
using editor::FrmEditDevice;
using tools::FrmRTA;

// These tests drive an emulated device, the program's tables and the open windows together. Each
// one writes a plug-in kind into the device's memory, connects so that the program reads it, then
// opens the editor from the tile and a tool window from an editor icon. Changing the kind later
// has to be followed by a reconnect, and the checks after it compare the window with the open flag
// kept for the slot. A flag or connection state of -1 means yes and 0 means no.
class ToolWindows : public DravikStart {
 protected:
  void SetUp() override {
    DravikStart::SetUp();
    // A machine on a network (on loopback here): the tile's connect opens its window.
    netlink::SetLocalAddressesForTest(std::vector<netlink::LocalAddress>{{QHostAddress("127.0.0.2"), 8}});
  }
  // Closes the tool windows and the editor while the application is still up, and lets their
  // pending events run before the base class takes the rest down.
  void TearDown() override {
    CloseRtaWindow();
    CloseDynEqWindow();
    if (FrmEditDevice* w = FrmEditDevice::Current()) {
      EditorCloseSlot = {0, 0};
      w->close();
    }
    QApplication::processEvents();
    // Drops the address list set in SetUp, so it does not carry over into later tests.
    netlink::SetLocalAddressesForTest(std::nullopt);
    DravikStart::TearDown();
  }

  // Changes only the emulator's memory; ProgramTable is checked for the new kind only after a
  // connect. The kind is stored last, so it stands whatever RunDynEq wrote there, and it must fit
  // in one byte.
  void RunPlugin(int kind) {
    emu_.WithDevice(tcp_, [kind](emulator::Device& d) {
      if (kind == AppKindDynEq) emulator::RunDynEq(d.memory);
      d.memory[emulator::kPluginKindAddress] = std::uint8_t(kind);
    });
  }

  // Returns null when the slot has no tile or no editor came up, so callers assert on the result
  // before using it.
  FrmEditDevice* OpenEditor() {
    FrmDevice* tile = DeviceTile(kSlot);
    if (!tile) return nullptr;
    QTest::mouseClick(tile->EditImage(), Qt::LeftButton);
    QApplication::processEvents();
    return FrmEditDevice::Current();
  }

  // The index picks one control among those sharing a name. A failed ASSERT here returns from this
  // helper only; the calling test goes on.
  static void ClickIcon(FrmEditDevice& editor, const char* name, int index = 0) {
    QWidget* icon = editor.Control(QString::fromLatin1(name), index);
    ASSERT_NE(icon, nullptr) << name;
    ASSERT_TRUE(icon->isVisibleTo(&editor)) << name;
    QTest::mouseClick(icon, Qt::LeftButton);
    QApplication::processEvents();
  }

  // Off line and on line again from the tile: its question answered Yes, then OK in the
  // connect window, which reads the device.
  void ReconnectFromTile() {
    FrmDevice* tile = DeviceTile(kSlot);
    ASSERT_NE(tile, nullptr);
    // Queued before the click, because the question is answered while the click is being handled.
    Gui().Expect(gui::Answer::Yes);
    QTest::mouseClick(tile->ConnectLabel(), Qt::LeftButton);
    ASSERT_EQ(DeviceTable[std::size_t(kSlot)].Connected, 0);
    bool asked = false;
    // The second click does not return while the modal connect window is open, so a timer started
    // beforehand has to operate that window from inside its event loop.
    auto* poll = new QTimer(tile);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &asked] {
      auto* w = qobject_cast<FrmConnect*>(QApplication::activeModalWidget());
      if (!w) return;
      // Stopped before the window is used, so that events handled during the read cannot start
      // this step a second time.
      poll->stop();
      asked = true;
      EXPECT_TRUE(w->ReadSelected());
      w->ClickButton(0);
    });
    poll->start();
    QTest::mouseClick(tile->ConnectLabel(), Qt::LeftButton);
    // The timer belongs to the tile and holds a reference to the local asked; left running when no
    // window appeared, it would write to that variable after this method had returned.
    delete poll;
    QApplication::processEvents();
    ASSERT_TRUE(asked) << "no connect window";
    ASSERT_EQ(DeviceTable[std::size_t(kSlot)].Connected, -1);
  }

  // Also takes a QPointer, which turns null once its window is destroyed, so a hidden window and a
  // deleted one both count as not shown.
  static bool Shown(QWidget* w) { return w && w->isVisible(); }
};

TEST_F(ToolWindows, AConnectKeepsTheAnalyserOnlyForTheAnalyserPlugin) {
  RunPlugin(AppKindRta60);
  ConnectDevice();
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  ClickIcon(*editor, "ImageBtn", 8);
  QPointer<FrmRTA> rta = FrmRTA::Instance();
  ASSERT_TRUE(Shown(rta)) << "no analyser";
  EXPECT_EQ(RtaOpen[std::size_t(kSlot)], -1);

  ReconnectFromTile();
  EXPECT_EQ(ProgramTable[std::size_t(kSlot)].AppKind(), AppKindRta60);
  EXPECT_TRUE(Shown(rta)) << "the analyser plug-in's device closed its analyser";
  EXPECT_EQ(RtaOpen[std::size_t(kSlot)], -1);
  EXPECT_EQ(FrmEditDevice::Current(), editor);

  // The device switches plug-in while still connected; the reconnect that follows is what makes
  // the program notice and clear the flag from -1 to 0.
  RunPlugin(AppKindFir);
  ReconnectFromTile();
  EXPECT_EQ(ProgramTable[std::size_t(kSlot)].AppKind(), AppKindFir);
  EXPECT_FALSE(Shown(rta)) << "the analyser stayed open over another plug-in";
  EXPECT_EQ(RtaOpen[std::size_t(kSlot)], 0);
  EXPECT_EQ(FindRtaDevice(), 0);
}

TEST_F(ToolWindows, AConnectKeepsTheDynamicEqWindowOnlyForTheDynamicEqPlugin) {
  RunPlugin(AppKindDynEq);
  ConnectDevice();
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  // ClickIcon insists on a visible icon, so the page of input A is brought up before its EDIT is
  // clicked.
  editor->SetPageTab(kSlot, 0);
  QApplication::processEvents();
  ClickIcon(*editor, "UCBtnAppDynEqEdit");
  QPointer<FrmDynEq> deq = FrmDynEq::Instance();
  ASSERT_TRUE(Shown(deq)) << "no dynamic-EQ window";

  ReconnectFromTile();
  EXPECT_TRUE(Shown(deq)) << "the dynamic-EQ device closed its window";
  EXPECT_EQ(DynEqOpen[std::size_t(kSlot)], -1);

  RunPlugin(AppKindRta60);
  ReconnectFromTile();
  EXPECT_EQ(ProgramTable[std::size_t(kSlot)].AppKind(), AppKindRta60);
  EXPECT_FALSE(Shown(deq)) << "the dynamic-EQ window stayed open over another plug-in";
  EXPECT_EQ(DynEqOpen[std::size_t(kSlot)], 0);
  EXPECT_EQ(FindDynEqDevice(), 0);
}

TEST_F(ToolWindows, DynamicEqEditOpensItsWindowAndRetargetsItToTheInputShown) {
  RunPlugin(AppKindDynEq);
  ConnectDevice();
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetPageTab(kSlot, 0);  // input A feeds DEQ1
  QApplication::processEvents();
  ClickIcon(*editor, "UCBtnAppDynEqEdit");
  QPointer<FrmDynEq> deq = FrmDynEq::Instance();
  ASSERT_TRUE(Shown(deq)) << "no dynamic-EQ window";
  EXPECT_EQ(DynEqOpen[std::size_t(kSlot)], -1);
  EXPECT_EQ(DynEqInput, 0);
  EXPECT_EQ(deq->ShownUnit, 0);

  // Input B, which feeds DEQ2: the same window, now on that unit, in front.
  editor->SetPageTab(kSlot, 1);
  QApplication::processEvents();
  // Settles that the page really changed, so a failure further down points at the re-targeting and
  // not at the tab. Input and unit should then both go from 0 to 1.
  ASSERT_EQ(SelectedChannel[std::size_t(kSlot)], 1);
  ClickIcon(*editor, "UCBtnAppDynEqEdit");
  // Checked first because a destroyed window would leave deq null, and the comparison below could
  // then match null with null.
  ASSERT_TRUE(Shown(deq));
  EXPECT_EQ(FrmDynEq::Instance(), deq.data()) << "opened anew, not re-targeted";
  EXPECT_EQ(DynEqInput, 1);
  EXPECT_EQ(DynEqDevice, kSlot);
  EXPECT_EQ(DynEqOpen[std::size_t(kSlot)], -1);
  EXPECT_EQ(deq->ShownUnit, 1);
  EXPECT_EQ(QApplication::activeWindow(), deq.data());
}

}  // namespace
}  // namespace dravik_testing
