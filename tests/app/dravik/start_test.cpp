// What the user reaches through the start-up's wiring: the editor's channel copy, the
// group window's meters and identify hold, the plot's band highlight in the PEQ strip and
// the floated plot window.

#include "dravik_start.h"

#include "blocks/state.h"
#include "blocks/view.h"
#include "blocks/windows/frm_copy_ch.h"
#include "devices/state.h"
#include "devices/tile_grid.h"
#include "editor/hooks.h"
#include "link/image/state.h"
#include "editor/windows/frm_edit_device.h"
#include "editor/windows/frm_plot_edit.h"
#include "setup/windows/frm_group_edit.h"
#include "shell/meter.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace dravik_testing {
namespace {

using editor::FrmEditDevice;

class StartedDravik : public DravikStart {
 protected:
  void SetUp() override {
    DravikStart::SetUp();
    ConnectDevice();
  }
  void TearDown() override {
    if (FrmEditDevice* w = FrmEditDevice::Current()) {
      EditorCloseSlot = {0, 0};
      w->close();
    }
    FrmGroupEdit::CloseAll();
    QApplication::processEvents();
    DravikStart::TearDown();
  }
  static FrmEditDevice* OpenEditor() {
    OpenDeviceEditor(kSlot);
    QApplication::processEvents();
    return FrmEditDevice::Current();
  }
};

// Runs `act` on the modal window of type W once its own event loop shows it.
template <class W>
void WhenModal(QObject* owner, bool& seen, std::function<void(W&)> act) {
  auto* poll = new QTimer(owner);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, act] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!w) return;
    poll->stop();
    seen = true;
    act(*w);
  });
  poll->start();
}

TEST_F(StartedDravik, CopyIconOpensTheCopyWindowWhoseCopyReachesTheDevice) {
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  emu_.ClearLog();
  bool seen = false;
  std::size_t framesAfterCopy = 0;
  WhenModal<FrmCopyCh>(editor, seen, [&](FrmCopyCh& w) {
    EXPECT_EQ(w.windowTitle(), GetLangText(QStringLiteral("StrCOPY")));
    QTest::mouseClick(w.Src(0), Qt::LeftButton);
    QTest::mouseClick(w.Dst(1), Qt::LeftButton);
    for (int g = 0; g < 8; ++g)
      if (!w.En(g)->isHidden()) QTest::mouseClick(w.En(g), Qt::LeftButton);
    Gui().Expect(gui::Answer::Yes);
    QTest::mouseClick(w.Cmd(0), Qt::LeftButton);
    framesAfterCopy = emu_.Frames().size();
    QTest::mouseClick(w.Cmd(1), Qt::LeftButton);
  });
  QWidget* cpy = editor->Control(QStringLiteral("ImageBtn"), 16);
  ASSERT_NE(cpy, nullptr);
  QTest::mouseClick(cpy, Qt::LeftButton);
  EXPECT_TRUE(seen) << "no copy window";
  EXPECT_GT(framesAfterCopy, 0u) << "the copy sent nothing";
  EXPECT_EQ(FrmEditDevice::Current(), editor);
}

TEST_F(StartedDravik, GroupMetersMoveInAWindowTheRefreshCreatesAndItsLabelHoldsIdentify) {
  emu_.WithDevice(tcp_, [](emulator::Device& d) { d.statusScript.movingLevels = true; });
  GroupRecord& g = GroupTable[0];
  g.InUse = -1;
  g.Name = QStringLiteral("FOH");
  g.Membership[std::size_t(kSlot * 4)] = -1;  // input A
  ASSERT_EQ(FrmGroupEdit::Of(0), nullptr);
  // The meter timer of the main window runs: the window appears, unshown, and its bar moves.
  ASSERT_TRUE(QTest::qWaitFor([] { return FrmGroupEdit::Of(0) && FrmGroupEdit::Of(0)->BarShown(kSlot * 4); }, 5000));
  FrmGroupEdit* w = FrmGroupEdit::Of(0);
  EXPECT_FALSE(w->isVisible());
  EXPECT_GT(w->BarWidth(kSlot * 4), 0);
  const double first = w->BarWidth(kSlot * 4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->BarWidth(kSlot * 4) != first; }, 5000)) << "the bar stands still";

  w->InitFrmGroup();
  QLabel* label = w->Row(kSlot * 4);
  ASSERT_NE(label, nullptr);
  QTest::mousePress(label, Qt::LeftButton);
  EXPECT_EQ(IdentifyHeld, -1);
  shell::MeterTick();
  EXPECT_TRUE(devices::TileViews[std::size_t(kSlot)].PresenceShown) << "the poll cleared the hatch while held";
  QTest::mouseRelease(label, Qt::LeftButton);
  EXPECT_EQ(IdentifyHeld, 0);
  EXPECT_FALSE(devices::TileViews[std::size_t(kSlot)].PresenceShown);
}

TEST_F(StartedDravik, AnEnlargedPlotHandleLightsItsBandInTheStripAndShrinkingDimsIt) {
  // Band 0 of input A in use: 1 kHz, +6 dB.
  ProgramRecord& p = ProgramTable[std::size_t(kSlot)];
  p.InpPeqFreqHigh(0, 0) = std::uint8_t(1000 >> 8);
  p.InpPeqFreqLow(0, 0) = std::uint8_t(1000 & 0xFF);
  p.InpPeqGain(0, 0) = std::uint8_t((6 + 15) * 2);
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  // Block editing draws into the open editor.
  EXPECT_EQ(&blocks::View(), static_cast<blocks::EditorView*>(editor));
  editor->SetPageTab(kSlot, 0);
  QApplication::processEvents();
  auto* plot = qobject_cast<editor::FrmPlotEdit*>(editor::PlotWindow.Window());
  ASSERT_NE(plot, nullptr);
  // The plot's CURSOR switch shows the handles.
  if (plot->CursorFlag() == 0) QTest::mousePress(plot, Qt::LeftButton, {}, plot->CursorRect().center());
  ASSERT_NE(plot->CursorFlag(), 0);
  // A press on the band's handle enlarges it.
  const int band = 0;
  plot->Sizer().Press(band);
  ASSERT_TRUE(plot->Sizer().Big(band));
  EXPECT_EQ(InpPeqHighlight[std::size_t(band)], -1);
  plot->ResetCursorBig();
  EXPECT_EQ(InpPeqHighlight[std::size_t(band)], 0);
}

TEST_F(StartedDravik, TheFloatedPlotIsAWindowOwnedByTheMainWindowAtItsDockedPlaceClearOfTheIconRow) {
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  QWidget* plot = editor::PlotWindow.Window();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(PlotFloating, 0);
  // The docked plot reaches above and left of its frame (its top bar and margin hide there).
  const QPoint docked = plot->parentWidget()->mapToGlobal(
      QPoint(plot->x(), std::max(0, plot->y()) + plot->style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  // The lowest edge of the editor's icon row on the screen.
  int iconsBottom = 0;
  for (int n = 0; n < 20; ++n)
    if (QWidget* icon = editor->Control(QStringLiteral("ImageBtn"), n); icon && icon->isVisibleTo(editor))
      iconsBottom = std::max(iconsBottom, icon->mapToGlobal(QPoint(0, icon->height())).y());
  ASSERT_GT(iconsBottom, 0);
  editor::PlotWindow.Expander();
  EXPECT_EQ(PlotFloating, 2);
  EXPECT_TRUE(plot->isWindow());
  ASSERT_NE(plot->parentWidget(), nullptr);
  EXPECT_EQ(plot->parentWidget()->window(), main_.get());
  // Its frame at its docked place on the screen, clear of the editor's icon row, held
  // wholly on the owner's screen where it would run past it (the test screen is small).
  const QPoint want = docked;
  const QRect avail = main_->screen()->availableGeometry();
  const QRect frame = plot->frameGeometry();
  EXPECT_EQ(plot->pos(), QPoint(std::max(avail.left(), std::min(want.x(), avail.right() + 1 - frame.width())),
                                std::max(avail.top(), std::min(want.y(), avail.bottom() + 1 - frame.height()))))
      << "wanted " << want.x() << "," << want.y() << " on " << avail.width() << "x" << avail.height();
  EXPECT_TRUE(avail.contains(plot->frameGeometry()) || frame.width() > avail.width() || frame.height() > avail.height());
  EXPECT_GE(plot->frameGeometry().top(), iconsBottom) << "the title bar covers the icon row";
  editor::PlotWindow.Expander();
  EXPECT_EQ(PlotFloating, 0);
}

}  // namespace
}  // namespace dravik_testing
