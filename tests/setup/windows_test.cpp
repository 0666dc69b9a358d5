// The windows on the logic: the prompt, About, settings pages, group dialog and group
// window, with a screenshot of each into the gallery.

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "devices/device_slots.h"
#include "setup/groups.h"
#include "setup/windows/frm_add_group.h"
#include "setup/windows/frm_group_edit.h"
#include "setup/windows/frm_pwd.h"
#include "setup/windows/frm_settings.h"
#include "setup/windows/frm_version.h"
#include "setup/windows/install.h"
#include "setup/windows/window_parts.h"
#include "setup_fixture.h"
#include "ui/language/display_tables.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace setup_testing {
namespace {

// Operates the real windows on the emulator's slot 1, plus off-line slots where a longer list is
// needed, and saves pictures along the way. Widgets are driven by key and click calls, and the
// group tables, header image and frame log show the effect. Group windows live outside the tests
// that open them, so TearDown closes them before the group state is reset.
class WindowsTest : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    setup::InstallSetupHooks();
  }
  void TearDown() override {
    FrmGroupEdit::CloseAll();
    QCoreApplication::processEvents();
    SetupFixture::TearDown();
  }
  // Off-line slots 2..n of model 9 named "Rack n".
  static void MoreDevices(int last) {
    for (int s = 2; s <= last; ++s) {
      InUse(s, LinkKindTcp);
      Slot(s).Connected = 0;
      // Slots divisible by 3 get model 0 with two inputs and the others model 9 with four, so the
      // lists have to handle both widths. Being off line, these slots receive no frames.
      Slot(s).ModelType = s % 3 == 0 ? 0 : 9;
      Slot(s).LinkText = QStringLiteral("127.0.0.%1").arg(s);
      Slot(s).DeviceName = QStringLiteral("Rack %1").arg(s);
    }
  }
};

TEST_F(WindowsTest, AccessPromptEchoesStarsAndShowsNoPassword) {
  // The password is six bytes at 49 to 54, copied without the literal's closing zero.
  for (int k = 0; k < 6; ++k) HeaderTable[kSlot][49 + k] = std::uint8_t("secret"[k]);
  FrmPwd w(kSlot, 0);
  EXPECT_TRUE(w.Text1()->text().isEmpty());
  EXPECT_EQ(w.Text1()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w.Label3()->text(), GetLangText(QStringLiteral("StrLockGUI")));
  // Differs from the stored password in the case of its last letter, so it must be refused.
  QTest::keyClicks(w.Text1(), QStringLiteral("secreT"));
  EXPECT_EQ(w.Text1()->displayText(), QStringLiteral("******"));
  Shot(w, "setup_frm_pwd");
  testing_support::TestGui().Expect(gui::Answer::Ok);
  QTest::keyClick(w.Text1(), Qt::Key_Return);
  EXPECT_TRUE(w.Text1()->text().isEmpty());
  // The wrong and the right password share this beginning, so the check catches a message that
  // gives away either of them.
  for (const auto& b : testing_support::TestGui().Boxes()) EXPECT_FALSE(b.text.contains(QStringLiteral("secre")));
  QTest::keyClicks(w.Text1(), QStringLiteral("secret"));
  w.Label2(0)->Click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // Byte 55 of the header reads 1 once the right password is accepted.
  EXPECT_EQ(HeaderTable[kSlot][55], 1);
}

TEST_F(WindowsTest, AboutShowsFirmwareVersionOrQuestionMarkOffLine) {
  // Major and minor as numbers, so 2 and 13 show as 2.13.
  HeaderTable[kSlot][1] = 2, HeaderTable[kSlot][2] = 13;
  Slot(kSlot).UniqueId = QStringLiteral("0A1B2C3D4E5F");
  {
    FrmVersion w(kSlot);
    EXPECT_EQ(w.Value(1)->text(), QStringLiteral("2.13"));
    EXPECT_EQ(w.Value(0)->text(), QStringLiteral("0.5.0"));
    // The captions are the texts as they stand.
    EXPECT_EQ(w.RowCaption(0)->text(), QStringLiteral("SOFTWARE VERSION"));
    EXPECT_EQ(w.RowCaption(1)->text(), QStringLiteral("FIRMWARE VERSION"));
    EXPECT_EQ(w.RowCaption(2)->text(), QStringLiteral("UNIQUE ID"));
    Shot(w, "setup_frm_version");
  }
  Slot(kSlot).Connected = 0;
  FrmVersion off(kSlot);
  EXPECT_EQ(off.Value(1)->text(), QStringLiteral("?"));
  Slot(kSlot).Connected = -1;
  EXPECT_EQ(FrmVersion(kSlot).Value(1)->text(), QStringLiteral("?"));  // until read again
}

TEST_F(WindowsTest, SettingsPagesGallery) {
  FrmSettings w(kSlot);
  EXPECT_EQ(w.Logic().CurrentPage, setup::PageLabels);
  // Ordered by page number, since the loop uses the same index for the page and for the picture's
  // name.
  const char* names[8] = {"lan", "labels", "recall", "user", "admin", "rs485", "output", "group_reset"};
  for (int p = 0; p < 8; ++p) {
    w.ShowSettingsPage(p);
    if (p == setup::PageLabels) {
      w.NameBox(1)->setText(QStringLiteral("Vox"));
      // The edited page blinks: lit on every second tick.
      w.Tick();
      // Compares two ticks in a row instead of expecting a lit first one, because the phase
      // depends on how many ticks have gone before.
      const bool first = w.Apply(1)->Lit();
      w.Tick();
      EXPECT_NE(w.Apply(1)->Lit(), first);
    }
    if (p == setup::PageUser) QTest::keyClicks(w.PasswordBox(0), QStringLiteral("abc"));
    Shot(w, (std::string("setup_frm_settings_") + names[p]).c_str());
  }
  // The edit on the labels page is still pending after the other pages were shown, and the three
  // typed password letters still show as stars.
  EXPECT_EQ(w.Logic().PageDirty[1], -1);
  EXPECT_EQ(w.PasswordBox(0)->displayText(), QStringLiteral("***"));
  // EXIT sends nothing.
  Raw();
  w.ShowSettingsPage(setup::PageExit);
  EXPECT_TRUE(Raw().empty());
}

TEST_F(WindowsTest, GroupDialogScrollsFromSixteenDevicesAndCreatesTheGroup) {
  MoreDevices(15);
  {
    GroupDialogMode = 0;
    FrmAddGroup d;
    // Slot 1 and slots 2 to 15 fill 15 rows, the most that fit without scrolling. The dialog is
    // not shown yet, so visibility is asked relative to it; isVisible would be false for each
    // child.
    EXPECT_EQ(d.Rows(), 15);
    EXPECT_FALSE(d.VScroll1()->isVisibleTo(&d));
  }
  MoreDevices(16);
  HeaderTable[3].HdrGroupMask() = 0x01;  // held elsewhere
  GroupDialogMode = 0;
  FrmAddGroup d;
  EXPECT_TRUE(d.VScroll1()->isVisibleTo(&d));
  // Sixteen rows against fifteen places leave one step to scroll.
  EXPECT_EQ(d.VScroll1()->maximum(), 1);
  // Cells are numbered slot * 4 + input, so this is cell 12, blocked by the mark set on slot 3.
  EXPECT_FALSE(d.Cell(3 * 4 + 0)->isEnabled());
  EXPECT_FALSE(d.Cell(3 * 4 + 2)->isVisibleTo(&d));  // a 2-input model
  d.ClickCell(kSlot * 4 + 0);
  d.ClickCell(2 * 4 + 1);
  d.TextNameGroup()->setText(QStringLiteral("Front"));
  Shot(d, "setup_frm_add_group");
  // Empties the log so that the frames found after Confirm are the new group's own.
  Raw();
  d.Confirm();
  EXPECT_EQ(GroupTable[0].InUse, -1);
  EXPECT_FALSE(Raw().empty());  // the connected member was synchronised
  ASSERT_NE(FrmGroupEdit::Of(0), nullptr);
  // Both ticked cells count as members, although slot 2 is off line and was sent nothing.
  EXPECT_EQ(FrmGroupEdit::Of(0)->MemberCount(), 2);
}

// A new group opens over the window that made it; a stored place is kept, or brought onto
// the screen when it lies off it; either way the place is stored.
TEST_F(WindowsTest, GroupWindowOpensAtItsPlaceWhollyOnScreen) {
  setup::Cells c{};
  c[kSlot * 4] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("Stage"), c);
  AddNewGroup(1, QStringLiteral("Fill"), c);
  AddNewGroup(2, QStringLiteral("Delay"), c);
  QWidget main;
  main.setGeometry(100, 80, 500, 400);
  main.show();
  main.activateWindow();
  // The new group window is placed over the active window, so activation must have happened before
  // ShowFor.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const QRect screen = main.screen()->availableGeometry();
  // Places are stored as pixels times 15: 30 * 15 = 450 must open at x 30.
  GroupWindowLeft[1] = 30 * 15;
  GroupWindowTop[1] = 40 * 15;
  // 200 pixels beyond the right and bottom edges, so without a correction no part of the window
  // would be on the screen.
  GroupWindowLeft[2] = (screen.right() + 200) * 15;
  GroupWindowTop[2] = (screen.bottom() + 200) * 15;
  FrmGroupEdit* fresh = FrmGroupEdit::ShowFor(0);
  ASSERT_NE(fresh, nullptr);
  // Up to 2 pixels are allowed in the sum of both axes, since centring windows of odd and even
  // sizes rounds.
  EXPECT_LE((fresh->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
  EXPECT_EQ(GroupWindowLeft[0], fresh->x() * 15);
  EXPECT_EQ(GroupWindowTop[0], fresh->y() * 15);
  FrmGroupEdit* stored = FrmGroupEdit::ShowFor(1);
  EXPECT_EQ(stored->pos(), QPoint(30, 40));
  FrmGroupEdit* off = FrmGroupEdit::ShowFor(2);
  EXPECT_TRUE(screen.contains(off->frameGeometry()));
  EXPECT_EQ(GroupWindowLeft[2], off->x() * 15);
}

// Made from the group dialog: over the window the dialog was opened from, not over whatever
// window (if any) is active once the dialog has gone.
TEST_F(WindowsTest, ANewGroupOpensOverTheWindowItWasMadeFrom) {
  QWidget main, other;
  main.setGeometry(300, 200, 600, 400);
  other.setGeometry(0, 0, 200, 150);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  GroupDialogMode = 0;
  // Queued before ShowModal because that call blocks until the dialog closes; the timer fires
  // inside the dialog's own event loop and confirms it from there.
  QTimer::singleShot(0, [] {
    auto* d = dynamic_cast<FrmAddGroup*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->ClickCell(kSlot * 4);
    d->Confirm();
  });
  FrmAddGroup::ShowModal();
  ASSERT_NE(FrmGroupEdit::Of(0), nullptr);
  const QPoint fresh = FrmGroupEdit::Of(0)->pos();
  // Shown anew for the main window while another window is active: the same place.
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  FrmGroupEdit::CloseAll();
  // The closing finishes in the event loop; without this the old window would still be found and
  // shown again.
  QCoreApplication::processEvents();
  ASSERT_EQ(FrmGroupEdit::Of(0), nullptr);
  // Forgets the stored place. Otherwise the window would reopen where it was last and the
  // comparison would hold whatever window it was placed over.
  GroupWindowLeft[0] = GroupWindowTop[0] = 0;
  ASSERT_NE(FrmGroupEdit::ShowFor(0, &main), nullptr);
  EXPECT_EQ(fresh, FrmGroupEdit::Of(0)->pos());
}

// The group window has no frame of its own: it belongs to the program's main window and
// so stays in front of it.
TEST_F(WindowsTest, TheGroupWindowBelongsToTheMainWindow) {
  QWidget main;
  gui::QtGui dialogs;
  dialogs.SetParent(&main);
  // The group window takes its parent from the installed dialogs object, so one that knows the
  // main window stands in for the duration of ShowFor.
  gui::Install(&dialogs);
  setup::Cells c{};
  c[kSlot * 4] = setup::CellTicked;
  AddNewGroup(0, QStringLiteral("Stage"), c);
  FrmGroupEdit* w = FrmGroupEdit::ShowFor(0);
  // Put back before the first assertion, since a failed ASSERT leaves the test and would keep a
  // pointer to the local object installed.
  gui::Install(&testing_support::TestGui());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &main);
  EXPECT_TRUE(w->isWindow());
  // A QWidget deletes its children, so the group window is closed here, before main goes out of
  // scope.
  FrmGroupEdit::CloseAll();
  QCoreApplication::processEvents();
}

TEST_F(WindowsTest, GroupWindowRowsFaderTextsAndCollapse) {
  MoreDevices(8);
  // Ticks inputs slot by slot until the wanted number is reached. For 15 members slots 1 to 4 give
  // 4 + 4 + 2 + 4 = 14 and slot 5 gives the last one.
  auto make = [](int members) {
    setup::Cells c{};
    int n = 0;
    for (int s = 1; s <= 8 && n < members; ++s)
      for (int i = 0; i < InputCountOf(std::int16_t(s)) && n < members; ++i, ++n) c[s * 4 + i] = setup::CellTicked;
    AddNewGroup(0, QStringLiteral("Stage"), c);
  };
  make(15);
  FrmGroupEdit* w = FrmGroupEdit::ShowFor(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->MemberCount(), 15);
  EXPECT_FALSE(w->Scroll()->isVisibleTo(w));
  const int narrow = w->width();
  make(16);
  // The open window is filled again for the larger group; the sixteenth member brings the scroll
  // bar with one step and a wider window.
  w->InitFrmGroup();
  EXPECT_TRUE(w->Scroll()->isVisibleTo(w));
  EXPECT_EQ(w->Scroll()->maximum(), 1);
  EXPECT_GT(w->width(), narrow);
  w->SetRowLevel(4, 0.6, true);
  Shot(*w, "setup_frm_group_edit_16");
  struct Case { const char* typed; int step; bool warns; };
  // Values beyond the ends are held there, so 20 gives step 300 and -30 gives 0. The words nan and
  // inf need their own case because Qt's number parsing accepts them as doubles.
  for (const Case& c : {Case{"20", 300, false}, {"-30", 0, false}, {"0.05", 180, false}, {"x", 180, true},
                        {"nan", 180, true}, {"inf", 180, true}}) {
    if (c.warns) testing_support::TestGui().Expect(gui::Answer::Ok);
    // The list of boxes is not reset in this loop, so the count from before the entry is compared
    // with the one after.
    const std::size_t boxes = testing_support::TestGui().Boxes().size();
    w->TextKeyPress(QString::fromLatin1(c.typed));
    EXPECT_EQ(w->Fader()->value(), c.step) << c.typed;
    EXPECT_EQ(testing_support::TestGui().Boxes().size(), boxes + (c.warns ? 1 : 0));
    // Returns the fader to step 180, which is 0 dB, so that the refused entries can be seen to
    // leave it there.
    if (!c.warns) SetGroupGain(0, 180);
  }
  w->ClickCollapse();
  EXPECT_EQ(w->height(), setup_windows::Px(435));
  Shot(*w, "setup_frm_group_edit_collapsed");
  w->ClickCollapse();
  // Close with No keeps the group; Yes deletes it.
  testing_support::TestGui().Expect(gui::Answer::No);
  w->ClickClose();
  // After No the group and its window both remain, and the same pointer is used for the second
  // close.
  EXPECT_EQ(GroupTable[0].InUse, -1);
  testing_support::TestGui().Expect(gui::Answer::Yes);
  w->ClickClose();
  EXPECT_EQ(GroupTable[0].InUse, 0);
}

TEST_F(WindowsTest, GroupWindowTextsFollowTheLanguage) {
  LoadLanguageFileFrom(QDir(testing_support::BinDir()).filePath(lang::kLanguageFileName));
  // Gathers the non-empty texts of the window's labels at any depth, so the check does not depend
  // on where a caption sits.
  auto texts = [](QWidget* w) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (!l->text().isEmpty()) out << l->text();
    return out;
  };
  setup::Cells c{};
  c[kSlot * 4] = setup::CellTicked;
  LanguageIndex = 1;
  // The tables are built for the language in force, so the index is set first and the window is
  // made after both.
  BuildLanguageTables();
  AddNewGroup(0, QStringLiteral("Stage"), c);
  FrmGroupEdit* w = FrmGroupEdit::ShowFor(0);
  ASSERT_NE(w, nullptr);
  for (const char* zh : {"增益", "电平", "通道", "模式", "设备", "静音"})
    EXPECT_TRUE(texts(w).contains(QString::fromUtf8(zh))) << zh;
  // The language change re-initialises the window in place.
  LanguageIndex = 0;
  BuildLanguageTables();
  FrmGroupEdit::InitFor(0);
  const QStringList english = texts(w);
  for (const char* en : {"GAIN", "Level", "CHANNELS", "MODE", "DEVICE", "MUTE"})
    EXPECT_TRUE(english.contains(QString::fromLatin1(en))) << en << " in " << english.join(", ").toStdString();
  // The Chinese caption must be gone from the same window, which shows that its texts were
  // replaced and not added to.
  EXPECT_FALSE(english.contains(QString::fromUtf8("增益")));
}

}  // namespace
}  // namespace setup_testing
