/*
 * Checks the registry of device windows, the folder helper, docking of the plot window and the
 * timed notice. Windows are registered by kind and index; locking then asks the WindowState hooks
 * and the per-slot open flags which of them to disable. The same flags, -1 for open and 0 for
 * closed, let the find and close functions work without being told a slot. State is global
 * throughout, so each test that uses it resets it first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "helpers.h"
#include "ui/controls/frm_saved_info.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/state.h"

namespace {

// The hooks capture this fixture and read its sets at the time of the call, so a test may fill
// them after registering its windows.
class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetControlsState();
    ResetWindowState();
    WindowState.SlotInUse = [this](int s) { return inUse.count(s) > 0; };
    WindowState.EditorOpen = [this](int s) { return editorOpen.count(s) > 0; };
    WindowState.GroupInUse = [this](int g) { return groups.count(g) > 0; };
  }
  // Drops the hooks before the fixture dies; left in place they would point at destroyed sets.
  void TearDown() override { ResetWindowState(); }
  // The fixture owns the window and the registry gets a plain pointer, so the window stays valid
  // until the test ends.
  QWidget* Make(DeviceWindowKind kind, int index) {
    windows.push_back(std::make_unique<QWidget>());
    RegisterDeviceWindow(windows.back().get(), kind, index);
    return windows.back().get();
  }
  std::set<int> inUse, editorOpen, groups;
  std::vector<std::unique_ptr<QWidget>> windows;
};

}  // namespace

TEST_F(WindowStateTest, ClosedEditorLocksOnlyTheTile) {
  inUse = {1, 2};
  editorOpen = {2};
  // The flag alone is not enough: slot 1 has no open editor, so its generator window stays enabled
  // while its tile is locked.
  GeneratorOpen[1] = -1;
  RtaOpen[2] = -1;
  QWidget* tile1 = Make(DeviceWindowKind::Tile, 1);
  QWidget* gen1 = Make(DeviceWindowKind::Generator, 1);
  QWidget* tile2 = Make(DeviceWindowKind::Tile, 2);
  QWidget* editor2 = Make(DeviceWindowKind::Editor, 2);
  QWidget* rta2 = Make(DeviceWindowKind::Rta, 2);
  QWidget* dyn2 = Make(DeviceWindowKind::DynEq, 2);  // its flag is not set
  QWidget* tile3 = Make(DeviceWindowKind::Tile, 3);  // slot not in use
  QWidget* group = Make(DeviceWindowKind::Group, 4);
  QWidget* idleGroup = Make(DeviceWindowKind::Group, 5);
  // The toolbar belongs to no slot and is locked even though slot 0 is not in use.
  QWidget* toolbar = Make(DeviceWindowKind::Toolbar, 0);
  groups = {4};
  LockDeviceWindows(true);
  for (QWidget* w : {tile1, tile2, editor2, rta2, group, toolbar}) EXPECT_FALSE(w->isEnabled());
  // Each of these lacks one condition: an open editor, its own flag, a slot in use or a group in
  // use.
  for (QWidget* w : {gen1, dyn2, tile3, idleGroup}) EXPECT_TRUE(w->isEnabled());
  LockDeviceWindows(false);
  for (QWidget* w : {tile1, tile2, editor2, rta2, group, toolbar}) EXPECT_TRUE(w->isEnabled());
}

TEST_F(WindowStateTest, DestroyedWindowsLeaveTheRegistry) {
  inUse = {1};
  auto tile = std::make_unique<QWidget>();
  RegisterDeviceWindow(tile.get(), DeviceWindowKind::Tile, 1);
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Tile, 1), tile.get());
  tile.reset();
  EXPECT_EQ(RegisteredWindow(DeviceWindowKind::Tile, 1), nullptr);
  LockDeviceWindows(true);  // nothing to touch, nothing breaks
}

TEST_F(WindowStateTest, ToolWindowsAreFoundAndClosedByTheirFlags) {
  // 0 means that no slot has the window open, which is why slot 0 itself cannot count.
  EXPECT_EQ(FindGeneratorDevice(), 0);
  EXPECT_EQ(FindRtaDevice(), 0);
  CloseRtaWindow();  // nothing set: nothing happens
  GeneratorOpen[0] = -1;  // slot 0 never counts
  GeneratorOpen[7] = -1;
  RtaOpen[5] = -1;
  DynEqOpen[32] = -1;
  EXPECT_EQ(FindGeneratorDevice(), 7);
  EXPECT_EQ(FindRtaDevice(), 5);
  EXPECT_EQ(FindDynEqDevice(), 32);
  QWidget* rta = Make(DeviceWindowKind::Rta, 5);
  rta->show();
  QWidget* dyn = Make(DeviceWindowKind::DynEq, 32);
  dyn->show();
  // Takes the slot from RtaOpen, closes the window registered for it and clears the flag, so a
  // later search no longer finds slot 5.
  CloseRtaWindow();
  EXPECT_FALSE(rta->isVisible());
  EXPECT_EQ(RtaOpen[5], 0);
  CloseDynEqWindow();
  EXPECT_FALSE(dyn->isVisible());
  EXPECT_EQ(DynEqOpen[32], 0);
  EXPECT_EQ(FindDynEqDevice(), 0);
}

TEST(EnsureFolderTest, MakesTheLastFolderOnly) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString zov = root.filePath("ZOV");
  EnsureFolder(zov);
  EXPECT_TRUE(QDir(zov).exists());
  EnsureFolder(zov);  // already there: fine
  EnsureFolder(zov + "/Sessions");
  EXPECT_TRUE(QDir(zov + "/Sessions").exists());
  // A missing parent is an error, not something to create, and the failed call leaves nothing
  // behind.
  EXPECT_THROW(EnsureFolder(root.filePath("Missing/Child")), std::runtime_error);
  EXPECT_FALSE(QDir(root.filePath("Missing")).exists());
}

TEST(PlotWindowFrame, DockingRemovesTheFrameAndFloatingBringsItBack) {
  ResetControlsState();
  // The frame is declared after its parent, so it is destroyed first and main never deletes a
  // stack object. The plot lives on the heap and is deleted by whichever parent it has at the end.
  QWidget main;
  QWidget frame(&main);
  frame.setGeometry(10, 10, 300, 200);
  auto* plot = new QWidget(&main);
  DockPlotWindow(plot, &frame);
  // Docking twice must give the same result as docking once.
  DockPlotWindow(plot, &frame);
  EXPECT_EQ(PlotFloating, 0);
  EXPECT_FALSE(plot->isWindow());
  EXPECT_EQ(plot->parentWidget(), &frame);
  EXPECT_EQ(plot->size(), QSize(300, 200));
  EXPECT_FALSE(plot->windowFlags() & Qt::WindowTitleHint);
  main.setGeometry(40, 30, 400, 300);
  main.show();
  plot->show();
  // It is never shown before it stands where it floats.
  std::vector<QPoint> shownAt;
  struct ShowSpy : QObject {
    std::vector<QPoint>* at;
    // Returning false lets the event go on to the plot, so the spy only watches.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show) at->push_back(static_cast<QWidget*>(o)->pos());
      return false;
    }
  } spy;
  // Must be set before the filter is installed, since eventFilter writes through this pointer.
  spy.at = &shownAt;
  plot->installEventFilter(&spy);
  FloatPlotWindow(plot, &main, QPoint(60, 50));
  plot->removeEventFilter(&spy);
  // Exactly one entry: the plot is shown once, and already at its floating position.
  EXPECT_EQ(shownAt, std::vector<QPoint>{QPoint(60, 50)});
  EXPECT_EQ(plot->pos(), QPoint(60, 50));
  EXPECT_EQ(PlotFloating, 2);
  EXPECT_TRUE(plot->isWindow());
  // The plot is now a window of its own but still a child of main, so main goes on owning it.
  EXPECT_EQ(plot->parentWidget(), &main);
  const Qt::WindowFlags f = plot->windowFlags();
  EXPECT_TRUE(f & Qt::WindowTitleHint);
  EXPECT_TRUE(f & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::MSWindowsFixedSizeDialogHint);
  EXPECT_FALSE(f & Qt::FramelessWindowHint);
}

TEST(SavedInfoToast, WidthFollowsTheLabelAndItClosesAfterOneSecond) {
  ResetControlsState();
  LanguageIndex = 0;
  // Text and position are globals that must be set before the notice is built. 1500 and 3000 twips
  // give pixel (100, 200).
  InfoToastText = " SAVED ";
  InfoToastLeft = 1500;
  InfoToastTop = 3000;
  FrmSavedInfo toast;
  EXPECT_EQ(toast.windowTitle(), "Info");
  // A flat notice: the window manager draws no title bar over it.
  EXPECT_TRUE(toast.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(toast.width(), toast.Label1()->width() + 12);  // label + 180 twips
  EXPECT_EQ(toast.height(), 36);                           // 540 twips
  EXPECT_EQ(toast.Label1()->text(), " SAVED ");
  EXPECT_EQ(toast.pos(), QPoint(100, 200));
  QElapsedTimer clock;
  clock.start();
  toast.exec();
  // exec returns when the notice closes itself. The lower bound allows the one-second timer to
  // fire slightly early, the upper one leaves room for a slow machine.
  EXPECT_GE(clock.elapsed(), 950);
  EXPECT_LT(clock.elapsed(), 5000);
  LanguageIndex = 1;
  FrmSavedInfo chinese;
  EXPECT_EQ(chinese.windowTitle(), QString::fromUtf8("信息"));
  // The language is a global too, so English is put back for later tests.
  LanguageIndex = 0;
}
