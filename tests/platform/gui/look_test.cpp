// The look, language and window behaviour the programs set at start-up, on Qt's own
// widgets: pictures of them under <build>/gallery/ for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/look.h"
#include "platform/gui/scripted_gui.h"
#include "support/support.h"

namespace {

// The gallery sits beside the binary directory, and mkpath creates it on first use, so callers can
// save without preparing anything.
QString GalleryPath(const QString& name) {
  const QString dir = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
  QDir().mkpath(dir);
  return QDir(dir).filePath(name + QStringLiteral(".png"));
}

// A failed ASSERT leaves this helper and not the test that called it: the test is marked failed
// but its later checks still run.
void Snap(QWidget& w, const QString& name) {
  const QImage img = w.grab().toImage();
  ASSERT_FALSE(img.isNull()) << name.toStdString();
  ASSERT_TRUE(img.save(GalleryPath(name))) << name.toStdString();
}

// Lightness runs from 0 to 255, so dark here means well below the middle.
bool Dark(const QColor& c) { return c.lightness() < 100; }

// Runs `check` on the first modal box or dialog once it is up, then closes it with `close`.
void WhenModalUp(std::function<void(QWidget*)> check, std::function<void(QWidget*)> close) {
  // A modal box blocks its caller in an event loop of its own, so the box is examined from a timer
  // that fires inside that loop. Callers must therefore arrange this before they open the box.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, check, close] {
    QWidget* m = QApplication::activeModalWidget();
    // Nothing is up yet: the timer goes on and looks again 10 ms later.
    if (!m || !m->isVisible()) return;
    // Stopped before check and close run, since either may process events and would otherwise let
    // the timer fire again on the same box. Deletion is deferred because this code runs from the
    // timer's own signal.
    poll->stop();
    poll->deleteLater();
    check(m);
    close(m);
  });
  poll->start(10);
}

// Applies the dark look once for the suite and takes it off again afterwards, because style,
// palette and style sheet belong to the one QApplication shared with other tests. Language and
// installed gui are put back after each test.
class Look : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The palette and style have to be saved before UseDarkLook replaces them.
    saved_ = new QPalette(QApplication::palette());
    savedStyle_ = QApplication::style()->name();
    gui::UseDarkLook(*qApp);
  }
  static void TearDownTestSuite() {
    gui::UseQtLanguage(0);
    qApp->setStyleSheet(QString());
    QApplication::setStyle(savedStyle_);
    // The palette goes back after the style, so that setting the style cannot replace it.
    QApplication::setPalette(*saved_);
    delete saved_;
  }
  void TearDown() override {
    gui::UseQtLanguage(0);
    // Several tests install a QtGui that is a local variable of the test body. It is gone by now,
    // so the shared double has to be back before anything asks again.
    gui::Install(&testing_support::TestGui());
  }
  static inline QPalette* saved_ = nullptr;
  static inline QString savedStyle_;
};

}  // namespace

TEST_F(Look, EveryStandardWidgetIsDark) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Store"), QStringLiteral("Overwrite the program in memory 3?"),
                  QMessageBox::Yes | QMessageBox::No);
  box.show();
  // The grab needs a box that has been laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QImage boxImg = box.grab().toImage();
  // Pixel (4, 4) lies in the margin near the corner, clear of text, icon and buttons.
  EXPECT_TRUE(Dark(boxImg.pixelColor(4, 4)));
  EXPECT_TRUE(Dark(box.button(QMessageBox::Yes)->palette().color(QPalette::Button)));
  Snap(box, QStringLiteral("Standard_MessageBox"));
  box.close();

  QMenu menu;
  menu.addAction(QStringLiteral("Name"))->setCheckable(true);
  QAction* checked = menu.addAction(QStringLiteral("Address"));
  checked->setCheckable(true);
  checked->setChecked(true);
  menu.addSeparator();
  menu.addAction(QStringLiteral("Firmware"))->setEnabled(false);
  menu.popup(QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  // Two pixels below the top edge the sample hits the menu's background and not an entry's text.
  EXPECT_TRUE(Dark(menu.grab().toImage().pixelColor(menu.width() / 2, 2)));
  Snap(menu, QStringLiteral("Standard_Menu"));
  menu.close();

  QFileDialog files(nullptr, QStringLiteral("Load program"), testing_support::SourceDir(),
                    QStringLiteral("Program files (*.o24);;All files (*)"));
  // A native dialog would have no Qt child widgets to examine or grab, so Qt's own is asked for.
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.resize(560, 360);
  files.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
  // Lists and edit fields paint their background from the Base role, which a look can leave light
  // while the window around them is dark.
  for (QWidget* w : files.findChildren<QWidget*>()) {
    if (w->inherits("QAbstractItemView") || qobject_cast<QLineEdit*>(w)) {
      EXPECT_TRUE(Dark(w->palette().color(QPalette::Base))) << w->metaObject()->className();
    }
  }
  Snap(files, QStringLiteral("Standard_FileDialog"));
  files.close();

  QLabel anchor(QStringLiteral("tool tip anchor"));
  anchor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
  QToolTip::showText(anchor.mapToGlobal(QPoint(4, 4)), QStringLiteral("Store the program"), &anchor);
  QWidget* tip = nullptr;
  // The tool tip's class is private to Qt, so the widget is found by class name among the
  // top-level windows. The visibility test passes over one that is hidden.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(Dark(tip->grab().toImage().pixelColor(tip->width() / 2, tip->height() / 2)));
  Snap(*tip, QStringLiteral("Standard_ToolTip"));
  QToolTip::hideText();
}

TEST_F(Look, ChineseGivesQtsOwnButtonsInChinese) {
  ASSERT_TRUE(gui::UseQtLanguage(1));
  // Built after the switch, because a button takes its text when it is created.
  QMessageBox chinese(QMessageBox::Question, QStringLiteral("存储"), QStringLiteral("确定吗?"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_TRUE(chinese.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
  EXPECT_TRUE(chinese.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
  EXPECT_TRUE(chinese.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
  chinese.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chinese));
  Snap(chinese, QStringLiteral("Standard_MessageBox_Chinese"));
  chinese.close();
  QFileDialog files(nullptr, QStringLiteral("打开"), testing_support::SourceDir());
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.resize(560, 360);
  files.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
  Snap(files, QStringLiteral("Standard_FileDialog_Chinese"));
  files.close();
  // Back to English: the translation goes.
  ASSERT_TRUE(gui::UseQtLanguage(0));
  QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
  // The ampersand marks the shortcut letter and is part of the text Qt returns.
  EXPECT_EQ(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

// The box belongs to the window that asked, stays in front of it and hands the focus back;
// the main window, which the boxes used to hang on, never comes forward.
TEST_F(Look, ABoxAskedByTheEditorBelongsToTheEditor) {
  gui::QtGui dialogs;
  QWidget main;
  main.setWindowTitle(QStringLiteral("main"));
  main.setGeometry(0, 0, 400, 300);
  dialogs.SetParent(&main);
  gui::Install(&dialogs);
  QWidget editor;
  editor.setWindowTitle(QStringLiteral("editor"));
  editor.setGeometry(60, 60, 300, 200);
  main.show();
  editor.show();
  editor.activateWindow();
  // The box goes to the window that is active when it is asked for, so the test must wait until
  // the editor really is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

  std::vector<QString> activated;
  const auto watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&activated](QWindow* w) {
    // The signal also comes with null when no window of the program has the focus.
    if (w) activated.push_back(w->title());
  });
  QWidget* parent = nullptr;
  QWindow* transient = nullptr;
  // Parent and transient parent are noted while the box is up, since it no longer exists once
  // MsgBox returns. The handle is tested first because a widget has none before its native window
  // is made.
  WhenModalUp(
      [&](QWidget* box) {
        parent = box->parentWidget();
        transient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
      },
      [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
  EXPECT_EQ(gui::MsgBox(QStringLiteral("Store?"), QStringLiteral("Store"), gui::Icon::Question, gui::Buttons::YesNo),
            gui::Answer::Yes);
  EXPECT_EQ(parent, &editor);
  EXPECT_EQ(transient, editor.windowHandle());
  // The window manager hands the focus back in its own time, so this waits instead of checking
  // once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
  // The handler writes to a local vector while qApp outlives the test, so the connection has to go
  // before the vector does.
  QObject::disconnect(watch);
  for (const QString& t : activated) EXPECT_NE(t, QStringLiteral("main"));

  // With no window of ours active the main window owns the box; a pop-up never does.
  EXPECT_EQ(gui::AskingWindow(&main), &editor);
  // With both windows hidden nothing of the program is active, and the window passed in is the
  // answer.
  editor.hide();
  main.hide();
  EXPECT_EQ(gui::AskingWindow(&main), &main);
}

// The box of an action belongs to the window the action started in, also after a dialog of
// ours closed and the window manager activated the main window meanwhile.
TEST_F(Look, ABoxAfterADialogBelongsToTheWindowWhoseActionAsked) {
  // Has to be in place before the click below, which is the action whose window is to be
  // remembered.
  gui::FollowAskingWindows(*qApp);
  gui::QtGui dialogs;
  QWidget main;
  main.setGeometry(0, 0, 400, 300);
  dialogs.SetParent(&main);
  gui::Install(&dialogs);
  QWidget editor;
  editor.setGeometry(60, 60, 300, 200);
  auto* load = new QPushButton(QStringLiteral("LD"), &editor);
  main.show();
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  std::vector<QWidget*> owners;
  QObject::connect(load, &QPushButton::clicked, [&] {
    QDialog own;
    auto* ok = new QPushButton(QStringLiteral("OK"), &own);
    QObject::connect(ok, &QPushButton::clicked, &own, &QDialog::accept);
    // Queued before exec, which blocks until the dialog closes; the click then arrives inside the
    // dialog's loop. With the button as context, the timer does nothing if the button is already
    // gone.
    QTimer::singleShot(50, ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    own.exec();
    // Plays the window manager's part. The events are processed at once, so the main window's
    // activation is delivered before the question is asked.
    main.activateWindow();
    QApplication::processEvents();
    WhenModalUp([&](QWidget* box) { owners.push_back(box->parentWidget()); },
                [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
    gui::MsgBox(QStringLiteral("Can't load the file"), QStringLiteral("Load"), gui::Icon::Exclamation);
  });
  // The handler is called directly, so the dialog, the box and its answer are over when mouseClick
  // returns.
  QTest::mouseClick(load, Qt::LeftButton);
  // Comparing the whole list also shows that exactly one box came up.
  EXPECT_EQ(owners, std::vector<QWidget*>{&editor});
}

// A question whose Yes throws data away: Enter and Space answer No, Escape too; a plain
// question keeps Yes as its default. What the real box does on Enter is what the test
// double records as the default.
TEST_F(Look, EnterAndSpaceAnswerNoWhereYesDiscards) {
  gui::QtGui dialogs;
  gui::Install(&dialogs);
  struct Case {
    gui::Buttons buttons;
    Qt::Key key;
    gui::Answer expected;
  };
  // The same keys on both kinds of question show that the buttons asked for decide the default:
  // Return gives No with YesNoDefaultNo and Yes with YesNo.
  const std::vector<Case> cases = {{gui::Buttons::YesNoDefaultNo, Qt::Key_Return, gui::Answer::No},
                                   {gui::Buttons::YesNoDefaultNo, Qt::Key_Enter, gui::Answer::No},
                                   {gui::Buttons::YesNoDefaultNo, Qt::Key_Space, gui::Answer::No},
                                   {gui::Buttons::YesNoDefaultNo, Qt::Key_Escape, gui::Answer::No},
                                   {gui::Buttons::YesNo, Qt::Key_Return, gui::Answer::Yes},
                                   {gui::Buttons::YesNo, Qt::Key_Space, gui::Answer::Yes},
                                   {gui::Buttons::Ok, Qt::Key_Return, gui::Answer::Ok}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    SCOPED_TRACE(int(c.buttons));
    // A key press goes to the widget with the focus, normally the default button; the box itself
    // gets it when nothing has the focus.
    WhenModalUp([](QWidget*) {},
                [&c](QWidget* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, c.key); });
    EXPECT_EQ(gui::MsgBox(QStringLiteral("All settings not saved will be lost, continue?"), QStringLiteral("New Project"),
                          gui::Icon::Question, c.buttons),
              c.expected);
    // Escape picks the cancelling answer whatever the default is, so it says nothing about the
    // default button.
    if (c.key != Qt::Key_Escape) {
      EXPECT_EQ(gui::DefaultButton(c.buttons), c.expected);
      gui::ScriptedGui scripted;
      // The queued answer is needed merely so that the double does not report an unexpected box.
      // What is compared is the default it records, which comes from the buttons.
      scripted.Expect(gui::Answer::Ok);
      scripted.MessageBox(QStringLiteral("q"), QStringLiteral("t"), gui::Icon::None, c.buttons);
      EXPECT_EQ(scripted.Boxes().back().defaultButton, c.expected);
    }
  }
}

// A short question under a long title: the box is wide enough for the whole title.
TEST_F(Look, ABoxIsWideEnoughForItsTitle) {
  gui::QtGui dialogs;
  gui::Install(&dialogs);
  const QString title = QStringLiteral("Remove the group from every device");
  int width = 0, needed = 0;
  WhenModalUp(
      [&](QWidget* box) {
        // Measured in bold, the wider form, as a title bar may draw its text that way.
        QFont bold = box->font();
        bold.setBold(true);
        width = box->width();
        needed = QFontMetrics(bold).horizontalAdvance(title);
      },
      [](QWidget* box) { static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click(); });
  gui::MsgBox(QStringLiteral("Sure?"), title, gui::Icon::Question, gui::Buttons::YesNo);
  // The margin of 100 pixels leaves room for what a title bar holds beside the text.
  EXPECT_GT(width, needed + 100);
}

// A box opens centred on the window that asked, a long text too (it wraps as the box is
// shown, far narrower than its size hint), and wholly on the screen by a window at its edge.
TEST_F(Look, ABoxOpensCentredOnTheWindowThatAskedAndOnTheScreen) {
  gui::QtGui dialogs;
  gui::Install(&dialogs);
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  const QString longText = QStringLiteral(
      "The device did not confirm the restore. These may still be switched off: the noise gates, loudness "
      "filters, compressors and limiters of every channel; the IIR filters of IN A; the FIR filter of IN A.");
  // In the last case the owner is 150 wide at the left edge, so its centre is 75 pixels in. A box
  // wider than about 150 centred there would start off the screen; it has to be moved in, and
  // centring is not expected.
  const struct {
    const char* what;
    QString text;
    QRect owner;
    bool centred;
  } cases[] = {
      {"short", QStringLiteral("timeout"), QRect(avail.topLeft() + QPoint(100, 100), QSize(600, 300)), true},
      {"long", longText, QRect(avail.topLeft() + QPoint(100, 100), QSize(600, 300)), true},
      {"long, over a narrow window at the left edge", longText, QRect(avail.topLeft(), QSize(150, 300)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog owner;
    owner.setGeometry(c.owner);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QRect box;
    // The frame is read while the box is visible, when its final size and place are known.
    WhenModalUp([&](QWidget* b) { box = b->frameGeometry(); },
                [](QWidget* b) { static_cast<QMessageBox*>(b)->button(QMessageBox::Ok)->click(); });
    gui::MsgBox(c.text, QStringLiteral("MIC TEST"), gui::Icon::Exclamation);
    EXPECT_TRUE(avail.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    if (c.centred) {
      // Two pixels are allowed because the centre of a rectangle is rounded to whole pixels, for
      // the box and for its owner.
      EXPECT_LE(std::abs(box.center().x() - owner.frameGeometry().center().x()), 2) << box.x();
      EXPECT_LE(std::abs(box.center().y() - owner.frameGeometry().center().y()), 2) << box.y();
    }
  }
}

TEST_F(Look, WindowsOpenWhollyOnTheirOwnersScreen) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget owner;
  owner.setGeometry(avail.left() + 10, avail.top() + 10, 200, 100);
  struct Case {
    const char* what;
    QPoint at;
    QSize size;
    bool fixed;
    QRect expected;
  };
  // QRect's right() and bottom() name the last pixel inside, so one is added to get the edge: a
  // screen 1920 wide starting at 0 has right() 1919 and r 1920.
  const int r = avail.right() + 1, b = avail.bottom() + 1;
  // A window is moved first and shrunk where moving is not enough. The second case asks for r - 50
  // with a width of 300, so its left edge moves to r - 300. A fixed size cannot shrink, so the
  // last case keeps its height and lines up its top, where the title and first controls are.
  const std::vector<Case> cases{
      {"fits", avail.topLeft() + QPoint(30, 40), {200, 100}, false, QRect(avail.topLeft() + QPoint(30, 40), QSize(200, 100))},
      {"past the bottom right", QPoint(r - 50, b - 20), {300, 200}, false, QRect(r - 300, b - 200, 300, 200)},
      {"left of and above the screen", avail.topLeft() - QPoint(500, 90), {300, 200}, false,
       QRect(avail.topLeft(), QSize(300, 200))},
      {"taller than the screen", avail.topLeft() + QPoint(20, 30), {200, avail.height() + 300}, false,
       QRect(avail.left() + 20, avail.top(), 200, avail.height())},
      {"fixed and too tall: its top on screen", avail.topLeft() + QPoint(20, 30), {200, avail.height() + 300}, true,
       QRect(avail.left() + 20, avail.top(), 200, avail.height() + 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a frame the window's geometry is its whole outline, so the expected rectangles hold
    // exactly.
    QWidget w(&owner, Qt::Tool | Qt::FramelessWindowHint);
    // setFixedSize sets the minimum and maximum size together, while resize leaves the window free
    // to be made smaller.
    if (c.fixed) w.setFixedSize(c.size);
    else w.resize(c.size);
    gui::PlaceOnOwnerScreen(&w, c.at, &owner);
    EXPECT_EQ(w.geometry(), c.expected);
  }
}

TEST_F(Look, EveryShownWindowIsKeptOnScreen) {
  // Installed before the windows are shown, since showing them is what brings the correction
  // about.
  gui::KeepWindowsOnScreen(*qApp);
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget moved(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  moved.resize(200, 150);
  // Asks for a corner 20 pixels short of the last visible pixel, so nearly the whole window would
  // lie off the screen. The call to move also marks the window as placed by the program.
  moved.move(avail.right() - 20, avail.bottom() - 20);
  moved.show();
  EXPECT_TRUE(avail.contains(moved.frameGeometry()));
  // A window nobody placed is left to the window manager while it fits.
  QWidget unplaced(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  unplaced.resize(200, 150);
  unplaced.show();
  // Qt sets this attribute when a window is moved explicitly, so finding it unset shows that the
  // window was left where it was.
  EXPECT_FALSE(unplaced.testAttribute(Qt::WA_Moved));
  QWidget tooTall(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  tooTall.resize(200, avail.height() + 200);
  tooTall.show();
  // The window is 200 pixels taller than the screen allows, so moving it cannot satisfy this; its
  // height has to be cut as well.
  EXPECT_TRUE(avail.contains(tooTall.frameGeometry()));
}
