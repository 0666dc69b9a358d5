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
#include "editor/editor_calls.h"
#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "programs/program_file.h"
#include "shell/windows/tool_image.h"
#include "devices/windows/frm_device.h"
#include "setup/windows/frm_group_edit.h"
#include "shell/meter.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QStyle>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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

// Answers the boxes and file dialogs of the real Qt implementation while it is installed.
class RealDialogs {
 public:
  explicit RealDialogs(QWidget* main) {
    dialogs_.SetParent(main);
    gui::Install(&dialogs_);
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible() || m == answered_) return;
      if (auto* fd = qobject_cast<QFileDialog*>(m); fd && onFile) {
        answered_ = m;
        onFile(*fd);
      } else if (auto* box = qobject_cast<QMessageBox*>(m); box && onBox) {
        answered_ = m;
        onBox(*box);
      }
    });
    poll_.start();
  }
  ~RealDialogs() { gui::Install(&testing_support::TestGui()); }
  std::function<void(QFileDialog&)> onFile;
  std::function<void(QMessageBox&)> onBox;

 private:
  gui::QtGui dialogs_;
  QTimer poll_;
  QPointer<QWidget> answered_;
};

QString GalleryPath(const QString& name) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return QDir(dir).filePath(name + QStringLiteral(".png"));
}

// The box drawn over the window it belongs to, as the screen shows them.
QImage BoxOver(QWidget& window, QWidget& box) {
  QImage img = window.grab().toImage();
  QPainter p(&img);
  p.drawPixmap(box.mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), box.grab());
  return img;
}

// The fault: right after the file dialog closed, the window manager handed the activation
// to the main window, and the error box hung on it; closing it buried the editor.
TEST_F(StartedDravik, AnErrorBoxAfterTheEditorsFileDialogBelongsToTheEditorAndHandsItBack) {
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  const QString path = WorkPath(QStringLiteral("empty") + programs::ProgramFileExtension(DeviceTable[kSlot].ModelType));
  ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
  QWidget* focused = editor->Control(QStringLiteral("TextFocus"), 14);
  ASSERT_NE(focused, nullptr);
  focused->setFocus();

  QPointer<QWidget> dialogOwner, boxOwner;
  QString boxTitle;
  RealDialogs real(main_.get());
  real.onFile = [&](QFileDialog& fd) {
    dialogOwner = fd.parentWidget();
    fd.selectFile(path);
    QMetaObject::invokeMethod(&fd, "accept");
    main_->activateWindow();
    QApplication::processEvents();
  };
  real.onBox = [&](QMessageBox& box) {
    boxOwner = box.parentWidget();
    boxTitle = box.windowTitle();
    if (boxOwner) {
      EXPECT_TRUE(BoxOver(*editor, box).save(GalleryPath(QStringLiteral("Dravik_ErrorBoxAfterFileDialog"))));
    }
    box.button(QMessageBox::Ok)->click();
  };
  QTest::mouseClick(editor->Control(QStringLiteral("ImageBtn"), 0), Qt::LeftButton);
  EXPECT_EQ(dialogOwner, editor);
  EXPECT_EQ(boxTitle, GetLangText(QStringLiteral("StrCantloadFile")));
  EXPECT_EQ(boxOwner, editor) << "owned by " << (boxOwner ? boxOwner->objectName().toStdString() : "nobody");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }));
  EXPECT_EQ(editor->focusWidget(), focused);
}

// Enter or Space on a question whose Yes throws data away answers No: nothing goes.
TEST_F(StartedDravik, EnterOrSpaceOnADiscardingQuestionKeepsEverything) {
  GroupRecord& g = GroupTable[0];
  g.InUse = -1;
  g.Name = QStringLiteral("FOH");
  g.Membership[std::size_t(kSlot * 4)] = -1;
  ASSERT_NE(FrmGroupEdit::ShowFor(0), nullptr);
  struct Case {
    const char* what;
    std::function<void()> ask;
    std::function<bool()> kept;
  };
  const std::vector<Case> cases = {
      {"New Project", [this] { QTest::mouseClick(main_->ImageButton(7), Qt::LeftButton); },
       [] { return DeviceTable[kSlot].InUse != 0 && DeviceTable[kSlot].Connected == -1 && GroupTable[0].InUse != 0; }},
      {"remove the group",
       [] {
         if (FrmGroupEdit* w = FrmGroupEdit::Of(0)) w->ClickClose();
       },
       [] { return GroupTable[0].InUse != 0 && FrmGroupEdit::Of(0) && FrmGroupEdit::Of(0)->isVisible(); }},
  };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Return ? " Enter" : " Space"));
      bool asked = false, noIsDefault = false;
      RealDialogs real(main_.get());
      real.onBox = [&](QMessageBox& box) {
        asked = true;
        noIsDefault = box.defaultButton() == box.button(QMessageBox::No);
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
        if (box.isVisible()) box.button(QMessageBox::No)->click();  // the key did nothing: a failure below
      };
      c.ask();
      EXPECT_TRUE(asked);
      EXPECT_TRUE(noIsDefault);
      EXPECT_TRUE(c.kept());
    }
  }
  // The device goes too, after the group that holds it.
  g.InUse = 0;
  FrmGroupEdit::CloseAll();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    RealDialogs real(main_.get());
    bool asked = false;
    real.onBox = [&](QMessageBox& box) {
      asked = true;
      QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
      if (box.isVisible()) box.button(QMessageBox::No)->click();
    };
    QTest::mouseClick(DeviceTile(kSlot)->RemoveImage(), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_NE(DeviceTable[kSlot].InUse, 0);
    EXPECT_EQ(DeviceTable[kSlot].Connected, -1);
  }
}

// The editor and every window it opens belong to the main window, for the window
// manager too: a window of a framed dialog type with its owner as transient parent (a plain
// window with a parent has none, and a click on the main window buries it). The floated
// plot belongs to its editor, so it comes back whenever the editor does.
TEST_F(StartedDravik, TheEditorItsFloatedPlotAndItsToolWindowsBelongToTheMainWindow) {
  FrmEditDevice* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  auto ownedBy = [](QWidget* w, QWidget* owner) {
    return w && w->isWindow() && w->windowType() == Qt::Dialog && w->parentWidget() &&
           w->parentWidget()->window() == owner && w->windowHandle() &&
           w->windowHandle()->transientParent() == owner->windowHandle();
  };
  EXPECT_TRUE(ownedBy(editor, main_.get()));
  QWidget* plot = editor::PlotWindow.Window();
  editor::PlotWindow.Expander();
  ASSERT_EQ(PlotFloating, 2);
  EXPECT_TRUE(plot->isVisible());
  EXPECT_TRUE(ownedBy(plot, editor));
  // Re-opening the editor from its tile keeps the plot up; docking always brings it home.
  OpenDeviceEditor(kSlot);
  EXPECT_TRUE(plot->isVisible());
  editor::PlotWindow.Expander();
  EXPECT_EQ(PlotFloating, 0);
  EXPECT_EQ(plot->parentWidget(), editor->Control(QStringLiteral("FrameParPlot")));
  EXPECT_FALSE(plot->isWindow());

  const std::vector<std::pair<const char*, std::function<void()>>> tools = {
      {"signal generator", [] { editor::Calls.ShowNoiseGenerator(); }},
      {"analyser", [] { editor::Calls.ShowRta(); }},
      {"dynamic EQ", [] { editor::Calls.ShowDynEq(); }},
  };
  for (const auto& [what, open] : tools) {
    SCOPED_TRACE(what);
    const QWidgetList before = QApplication::topLevelWidgets();
    open();
    QApplication::processEvents();
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!before.contains(w) && w->isVisible()) shown = w;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(ownedBy(shown, main_.get())) << shown->objectName().toStdString();
    shown->close();
    QApplication::processEvents();
  }
}

// Load Project opens the window of every group in use, at its place, as the start-up does.
TEST_F(StartedDravik, LoadProjectOpensTheWindowOfEveryGroupInUseWhereItWas) {
  GroupRecord& g = GroupTable[2];
  g.InUse = -1;
  g.Name = QStringLiteral("Delay line");
  g.Membership[std::size_t(kSlot * 4 + 1)] = -1;
  GroupWindowLeft[2] = 140 * 15;
  GroupWindowTop[2] = 90 * 15;
  FrmGroupEdit* w = FrmGroupEdit::ShowFor(2);
  ASSERT_NE(w, nullptr);
  const QPoint at = w->pos();
  const QString path = WorkPath(QStringLiteral("stage.prj"));
  Gui().ExpectPath(path);
  QTest::mouseClick(main_->ImageButton(2), Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(path));
  Gui().ExpectPath(path);
  QTest::mouseClick(main_->ImageButton(1), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Gui().QueueEmpty());
  EXPECT_NE(GroupTable[2].InUse, 0);
  FrmGroupEdit* again = FrmGroupEdit::Of(2);
  ASSERT_NE(again, nullptr) << "no group window after the load";
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->pos(), at);
  EXPECT_EQ(again->parentWidget(), main_.get());
}

TEST_F(StartedDravik, TheFloatedPlotIsAWindowOwnedByItsEditorAtItsDockedPlaceClearOfTheIconRow) {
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
  EXPECT_EQ(plot->parentWidget()->window(), editor);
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
