/*
 * Opens the store and recall window, the export dialog and the password prompt, fills their boxes,
 * calls their button and Enter handlers directly and checks the outcome. Results are read from
 * message boxes, widgets, host tables, the record meant for a file and, for a store, the
 * emulator's memory. The windows work on global state such as the current slot, StoreDialogMode
 * and the export settings, so that state is set before a window is built and cleaned up where it
 * would affect a later case. Some tests also save pictures of the windows to a gallery.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QTest>

#include "devices/auto_update.h"
#include "editor/editor_calls.h"
#include "emulator/device.h"
#include "link/device_memory.h"
#include "link/image/memory_map.h"
#include "link/image/text.h"
#include "programs/program_file.h"
#include "programs/windows/frm_export_program.h"
#include "programs/windows/frm_pwd_program.h"
#include "programs/windows/frm_store.h"
#include "programs/windows/install.h"
#include "programs/windows/lock_panel_view.h"
#include "programs/windows/shape_button.h"
#include "link/image/access.h"
#include "ui/controls/state.h"
#include "programs_fixture.h"
#include "ui/controls/popup_menus.h"

namespace {

using programs_testing::Bytes;

using programs_testing::Gallery;

// A null pointer writes six zeros, meaning no password; any other text must have at least six
// characters, since six are read without a length check.
void SetSlotPassword(std::int16_t slot, const char* pw) {
  for (int k = 0; k < 6; ++k) ProgramTable[std::size_t(slot)].ProgramPassword(k) = pw ? std::uint8_t(pw[k]) : 0;
}

// Turns each byte into one character, so the pending password can be compared with the typed text
// directly.
QString Codes(const programs::Password& p) {
  QString s;
  for (auto c : p) s += QChar(c);
  return s;
}

// A typed password and the message that refuses it (nullptr: accepted).
struct PasswordCase {
  QString text;
  // This is the key of a language text, not the text itself, and the helpers also use it to decide
  // which special checks apply.
  const char* message;
};

// Slot prepares a device known only to the host, while Online adds an emulated one behind it. The
// helpers each take one typed password through one window.
class ProgramWindowsTest : public programs_testing::ProgramsFixture {
 protected:
  void Slot(std::int16_t model = 9) {
    Known(1, model, LinkKindTcp, 1);
    CurrentDevice = 1;
    FirTable[1].AdminMode = 1;
    for (int k = 0; k < 6; ++k) HeaderTable[1].HdrAdminPassword(k) = std::uint8_t("Admin1"[k]);
    // User item 1 gives 0x0002 and program item 12 gives 0x1000, the high byte coming first, so
    // both together make 0x1002.
    HeaderTable[1].HdrUserLockMask(1) = 0x02;  // user lock item 1
    ProgramTable[1].ProgramLockMask(0) = 0x10;  // program lock item 12
    ProgramTable[1].ProgramLockMask(1) = 0x00;
  }
  int Online() {
    const int ep = emu.AddTcp();
    StartEmulator();
    Slot();
    TcpSlot(1, ep);
    // A store that sends no lock or mask relies on what the device already holds, so both sides
    // must start with the same program.
    EXPECT_TRUE(WriteCurrentProgram(1, 0));
    return ep;
  }
  // Shown a box that starts with the case's message (and, for a symbol, names it).
  void ExpectRefused(const PasswordCase& c, const char* where) {
    // Stops here if no box was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(Gui().Boxes().empty()) << where;
    EXPECT_TRUE(Gui().Boxes().back().text.startsWith(GetLangText(c.message))) << where << " " << c.text.toStdString();
    if (QString(c.message) == QStringLiteral("StrSymbollc")) {
      EXPECT_TRUE(Gui().Boxes().back().text.contains(QChar(0x80))) << where;
    }
  }
  // Export dialog, Enter in the new-password box: a refused text stays in the box.
  void ExportByEnter(const PasswordCase& c) {
    // Without a program password the panel opens in state 0, where unticking the admin box lets
    // box 2 supply the password.
    SetSlotPassword(1, nullptr);
    FrmExportProgram w;
    w.Panel()->AdminBox()->setChecked(false);
    w.Panel()->Box(2)->setText(c.text);
    if (c.message) Gui().Expect(gui::Answer::Ok);
    w.Panel()->Enter(2);
    if (c.message) {
      ExpectRefused(c, "export Enter");
      EXPECT_EQ(w.Panel()->Box(2)->text(), c.text);
    } else {
      EXPECT_EQ(Codes(w.Model().Pending()), c.text);
    }
  }
  // Export dialog, typed and the focus moved on without Enter, then OK: the box keeps
  // what was typed and OK takes it.
  void ExportByOk(const PasswordCase& c) {
    // Sets no slot password itself and relies on ExportByEnter having cleared it just before.
    FrmExportProgram w;
    w.show();
    w.Panel()->AdminBox()->setChecked(false);
    w.Panel()->Box(2)->setFocus();
    w.Panel()->Box(2)->setText(c.text);
    // Moving the focus away shows that leaving the box neither clears nor checks the text; only OK
    // does the checking.
    w.Panel()->Check(0)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Panel()->Box(2)->text(), c.text);
    // Cleared first, so that -1 afterwards can come only from this OK and 0 shows that a refusal
    // set nothing.
    ExportLockOn = 0;
    if (c.message) Gui().Expect(gui::Answer::Ok);
    w.LabelButton_Click(0);
    if (c.message) {
      ExpectRefused(c, "export OK");
      EXPECT_EQ(ExportLockOn, 0);
    } else {
      EXPECT_EQ(ExportLockOn, -1);
      QString got;
      for (auto v : ExportPassword) got += QChar(v);
      EXPECT_EQ(got, c.text);
    }
  }
  // Store window, admin, state 0 unticked: Enter empties a refused box; OK without Enter
  // stores the typed password or refuses before the question.
  void StoreByEnterAndOk(const PasswordCase& c, int ep) {
    // Must be set before the window is built: 1 opens it for storing, 0 for recalling.
    StoreDialogMode = 1;
    FrmStore w;
    w.show();
    LockPanelView* p = w.Panel();
    p->AdminBox()->setChecked(false);
    p->Box(2)->setText(c.text);
    if (c.message) Gui().Expect(gui::Answer::Ok);
    p->Enter(2);
    if (c.message) {
      ExpectRefused(c, "store Enter");
      EXPECT_TRUE(p->Box(2)->text().isEmpty());
    }
    // Typed again because a refused Enter has just emptied the box, and OK has to be tried with
    // the same text.
    p->Box(2)->setText(c.text);
    w.NameBox()->setFocus();
    w.NameBox()->setText(QStringLiteral("PW TEST"));
    QCoreApplication::processEvents();
    // A refused password brings up only its message, answered with Ok, while an accepted one leads
    // to the store question, answered with Yes.
    Gui().Expect(c.message ? gui::Answer::Ok : gui::Answer::Yes);
    w.LabelButton_Click(0);
    if (c.message) {
      ExpectRefused(c, "store OK");
      EXPECT_TRUE(w.isVisible());
    } else {
      const int n = w.SelectedIndex();
      const Bytes lock = emu.ReadMemory(ep, 0, std::uint32_t(image::StoredProgramLockAddress(n)), 6);
      EXPECT_EQ(image::BytesToText(lock), c.text);
      EXPECT_FALSE(w.isVisible());
    }
  }
  // The prompt: Enter only; a refused text stays, a wrong password is emptied.
  void PromptByEnter(const PasswordCase& c) {
    // The same text as the accepted row of the table, so that row matches and the others do not.
    SetSlotPassword(1, "ab cd1");
    FrmPwdProgram w;
    w.Box()->setText(c.text);
    if (c.message) Gui().Expect(gui::Answer::Ok);
    w.Enter();
    if (c.message) {
      // The prompt reports a text of the wrong length as a wrong password under its own title, so
      // the table's length message does not apply here.
      if (QString(c.message) == QStringLiteral("StrPleaseinput6charactersLC")) {
        EXPECT_EQ(Gui().Boxes().back().text, GetLangText("StrWrongPassword"));
        EXPECT_EQ(Gui().Boxes().back().title, GetLangText("StrPROGRAMPASSWORDlc"));
      } else {
        ExpectRefused(c, "prompt");
      }
      EXPECT_EQ(w.Box()->text(), c.text);
    } else {
      EXPECT_EQ(w.result(), QDialog::Accepted);
      EXPECT_TRUE(IsProgramPasswordEntered(1));
    }
    Gui().Reset();
    // An accepted password stays entered for the slot, and without this the next case would start
    // with the program already open.
    EnteredProgramPasswords[1].fill(0);
  }
};

// One table of typed passwords for the store panel, the export dialog and the prompt.
TEST_F(ProgramWindowsTest, PasswordCasesInTheThreeWindows) {
  const int ep = Online();
  // 0x80 is the first code above the 0 to 127 range, and the text is six characters long, so only
  // the symbol can be the reason for refusal.
  const QString c128 = QStringLiteral("abc") + QChar(0x80) + QStringLiteral("de");
  const std::vector<PasswordCase> cases{{QStringLiteral("ab cd1"), nullptr},
                                        {QStringLiteral("      "), "StrWrongPassword"},
                                        {QStringLiteral("abcde"), "StrPleaseinput6charactersLC"},
                                        {c128, "StrSymbollc"}};
  // The order inside the loop matters: ExportByEnter clears the slot password that PromptByEnter
  // set in the round before, and the export by OK and the store both need it cleared.
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ExportByEnter(c);
    ExportByOk(c);
    StoreByEnterAndOk(c, ep);
    PromptByEnter(c);
  }
}

// The export dialog by the program's password and its OK or CANCEL: what the file
// carries; the slot never changes.
TEST_F(ProgramWindowsTest, ExportModesGiveTheFilesPasswordAndMask) {
  Slot();
  struct Case {
    const char* what;
    const char* programPassword;
    bool untick, typeOwn, change, cancel;
    QString filePassword;
    // The high byte holds items 8 to 15: 0x1000 is item 12 alone, and 0x1003 adds items 1 and 0.
    std::uint16_t fileMask;
  };
  // Boxes start from user | program locks (items 1, 12); the test ticks item 0 too.
  const std::vector<Case> cases{
      {"mode 0 ticked", nullptr, false, false, false, false, QStringLiteral("Admin1"), 0x1003},
      {"mode 0 typed", nullptr, true, false, false, false, QStringLiteral("Typed1"), 0x1003},
      {"mode 1 not typed", "Own pw", false, false, false, false, QStringLiteral("Own pw"), 0x1000},
      {"mode 1 typed: mode 2", "Own pw", false, true, false, false, QStringLiteral("Own pw"), 0x1003},
      {"mode 2", "Admin1", false, false, false, false, QStringLiteral("Admin1"), 0x1003},
      {"mode 3 new", "Admin1", false, false, true, false, QStringLiteral("New pw"), 0x1003},
      {"cancel", "Own pw", false, false, false, true, QStringLiteral("Own pw"), 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSlotPassword(1, c.programPassword);
    const ProgramRecord before = ProgramTable[1];
    FrmExportProgram w;
    LockPanelView* p = w.Panel();
    if (c.untick) {
      p->AdminBox()->setChecked(false);
      p->Box(2)->setText(QStringLiteral("Typed1"));
    }
    if (c.typeOwn) {
      p->Box(3)->setText(QStringLiteral("Own pw"));
      // Entering the right program password moves the panel to the page for state 2, where the
      // lock boxes can be changed.
      p->Enter(3);
      EXPECT_EQ(p->Pages()->currentIndex(), 1);
    }
    if (c.change) {
      emit p->ChangeButton()->Clicked();
      EXPECT_EQ(p->Pages()->currentIndex(), 2);
      p->Box(4)->setText(QStringLiteral("New pw"));
    }
    // setChecked also works on a disabled box, so in mode 1 the tick does appear, and the expected
    // mask 0x1000 shows that it is not taken over.
    p->Check(0)->setChecked(true);  // read-only in mode 1
    EXPECT_EQ(p->Check(0)->isEnabled(), c.programPassword == nullptr || c.typeOwn ||
                                             QString(c.programPassword) == QStringLiteral("Admin1"));
    if (QString(c.what) == QStringLiteral("mode 2")) {
      w.show();
      QCoreApplication::processEvents();
      ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_export_program.png"))));
    }
    w.LabelButton_Click(c.cancel ? 1 : 0);
    // Builds the record as it would be saved. The cancel case follows one that exported "New pw",
    // so a leftover from that export would show up here.
    const ProgramRecord file = programs::ProgramForFile(1, QStringLiteral("x"));
    QString pw;
    for (int k = 0; k < 6; ++k) pw += QChar(file.ProgramPassword(k));
    EXPECT_EQ(pw, c.filePassword);
    EXPECT_EQ(std::uint16_t(file.ProgramLockMask(0) << 8 | file.ProgramLockMask(1)), c.fileMask);
    EXPECT_EQ(ProgramTable[1], before);
  }
  // This global outlives the test and would otherwise influence later exports.
  ExportLockOn = 0;
}

// The lock panel's password boxes show their frame before anyone clicks them.
TEST_F(ProgramWindowsTest, LockPanelPasswordBoxesAreFramed) {
  Slot();
  StoreDialogMode = 1;
  FrmStore w;
  w.show();
  // Puts the focus elsewhere, so a frame drawn only for the focused box would not satisfy the
  // checks.
  w.NameBox()->setFocus();
  LockPanelView* p = w.Panel();
  for (int n : {2, 3, 4}) {
    QLineEdit* box = p->Box(n);
    // grab() renders the box by itself, so boxes on pages that are not showing can be sampled too.
    const QImage img = box->grab().toImage();
    // Samples the middle of the left edge and of the top edge for the grey frame, then a point two
    // pixels in for the dark fill.
    EXPECT_EQ(QColor(img.pixel(0, img.height() / 2)), QColor(128, 128, 128)) << n;
    EXPECT_EQ(QColor(img.pixel(img.width() / 2, 0)), QColor(128, 128, 128)) << n;
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(20, 20, 20)) << n;
  }
  w.grab().save(Gallery(QStringLiteral("FrmStore_lock_panel.png")));
}

TEST_F(ProgramWindowsTest, StoreWindowOpensOnTheCurrentProgram) {
  Slot();
  FirTable[1].ProgramFlags[5] = 1;
  // 0x85 has bit 7 set; the remaining bits give 5, the line that must be selected.
  HeaderTable[1].HdrCurrentProgram() = 0x85;
  StoreDialogMode = 1;
  {
    FrmStore w;
    EXPECT_EQ(w.SelectedIndex(), 5);
    // Lines count from 1 with two digits, so index 5 reads 06, while the name itself keeps its own
    // text.
    EXPECT_EQ(w.List()->item(5)->text(), QStringLiteral("06: P1-5"));
    EXPECT_EQ(w.NameBox()->text(), QStringLiteral("P1-5"));
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("6"));
    EXPECT_TRUE(w.LockProgramBox()->isChecked());
    EXPECT_FALSE(w.OkButton()->isEnabled());  // off line
    // The program menu: the selected index changes nothing, another moves the selection.
    ASSERT_TRUE(PresetMenuReceiver);
    PresetMenuReceiver(5);
    EXPECT_EQ(w.SelectedIndex(), 5);
    PresetMenuReceiver(21);
    EXPECT_EQ(w.SelectedIndex(), 21);
    EXPECT_EQ(w.PositionLabel()->text(), QStringLiteral("22"));
    EXPECT_FALSE(w.LockProgramBox()->isChecked());
    // A name with a character outside 0..127 empties the box.
    w.NameBox()->setText(QString());
    // Two valid letters go in first, so the next check shows that the whole text is dropped and
    // not just the bad character.
    QTest::keyClicks(w.NameBox(), QStringLiteral("ab"));
    EXPECT_EQ(w.NameBox()->text(), QStringLiteral("ab"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE9)));
    QCoreApplication::sendEvent(w.NameBox(), &key);
    EXPECT_TRUE(w.NameBox()->text().isEmpty());
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_store_admin.png"))));
  }
  // Closing the window must take its receiver away, or a later menu choice would call into a
  // destroyed window.
  EXPECT_FALSE(PresetMenuReceiver);
  HeaderTable[1].HdrCurrentProgram() = 0x2A;  // 42: line 0
  FirTable[1].AdminMode = 0;
  {
    FrmStore w;
    EXPECT_EQ(w.SelectedIndex(), 0);
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_FALSE(w.LockProgramBox()->isVisibleTo(&w));
    // Program 5 still carries its protection flag, so a user who selects it sees the locked label
    // instead of the admin's check box.
    PresetMenuReceiver(5);
    // isVisibleTo tells whether the label would appear once the window is shown; isVisible would
    // still be false at this point.
    EXPECT_TRUE(w.LockedLabel()->isVisibleTo(&w));
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_store_user.png"))));
  }
  StoreDialogMode = 0;
  {
    FrmStore w;
    EXPECT_FALSE(w.NameBox()->isVisibleTo(&w));
    EXPECT_FALSE(w.LockedLabel()->isVisibleTo(&w));
    EXPECT_TRUE(w.List()->toolTip().isEmpty());
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_recall.png"))));
  }
  {
    FrmPwdProgram w;
    w.show();
    w.Box()->setText(QStringLiteral("abc"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(Gallery(QStringLiteral("frm_pwd_program.png"))));
  }
}

TEST_F(ProgramWindowsTest, InstallFillsTheEditorsProgramHooks) {
  programs::InstallProgramHooks();
  EXPECT_TRUE(editor::Calls.ShowStore && editor::Calls.ShowExportProgram && editor::Calls.ShowPwdProgram &&
              editor::Calls.LoadProgramFile && editor::Calls.SaveProgramFile);
  // The hook table is global, so it is put back to keep the installed functions out of other
  // tests.
  editor::ResetEditorCalls();
}

}  // namespace
