/*
 * Edits one device's settings by keeping its widgets in step with a setup::SettingsPages object
 * that holds the real state. A click or edit goes to that logic first, and ShowAll then copies the
 * logic's fields back into the controls, so the widgets decide nothing themselves. The filling_
 * flag marks that copying, so handlers can tell a redraw from user input. The constructor loads
 * the logic, builds the eight pages in stack order, fills them and then starts the timer that
 * refreshes the APPLY lights.
 */
#include "setup/windows/frm_settings.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include "setup/windows/window_parts.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

using namespace setup_windows;

namespace {

// The position here is the page number used for the button, the stacked widget and
// logic_.ShowPage, so the order must match the Build calls in the constructor.
const char* kPageKeys[8] = {"StrLAN", "StrLABELS", "StrRECALLMODE", "StrUSER",
                            "StrADMIN", "StrRS485", "StrOUTPUT", "StrGROUPRESET"};

QLineEdit* Box(QWidget* parent, int left, int top, int width, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setGeometry(Px(left), Px(top), Px(width), Px(285));
  e->setMaxLength(maxLength);
  e->setStyleSheet(QStringLiteral("QLineEdit{background:rgb(30,30,30);color:white;border:1px solid rgb(82,99,131);"
                                  "font-size:8pt}QLineEdit:disabled{color:rgb(140,140,140)}"));
  return e;
}

// Keys above 127 empty a name box.
class NameFilter : public QObject {
 public:
  NameFilter(QObject* parent, std::function<void(char16_t)> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const QString t = static_cast<QKeyEvent*>(e)->text();
      // Keys without text, such as arrows, pass through. For a character above 127 the event is
      // swallowed, so the box never receives it and the callback decides what the name becomes.
      if (!t.isEmpty() && t[0].unicode() > 127) {
        f_(t[0].unicode());
        return true;
      }
    }
    return false;
  }

 private:
  std::function<void(char16_t)> f_;
};

// Item 13's caption, a literal in English.
QString LockCaption(int item) {
  // Items 13 and 14 have no key: 13 is put together below, 14 gives an empty caption and is
  // skipped by BuildUser.
  static const char* keys[16] = {"StrOUTPUTPEAKLIMITER", "StrOUTPUTCOMPRESSOR", "StrOUTPUTHARDLIMITER",
                                 "StrOUTPUTXOVERPEQFIR", "StrOUTPUTDELAY", "StrOUTPUTGAINPOLARITY",
                                 "StrOUTPUTROUTINGS", "StrINPUTEQUALIZER", "StrStoreProgramUC",
                                 "StrFACTORYRECALL", "StrPLUGIN", "StrHIDELOCKEDPARAM",
                                 "StrEXPORTPROGRAM", nullptr, nullptr, "StrHIDEALLOUTPUTS"};
  if (item == 13)
    return LanguageIndex == 0 ? QStringLiteral("OUTPUT CH PRESET") : T("StrOUTPUT") + T("StrCHANNEL") + T("StrPRESET");
  return keys[item] ? T(keys[item]) : QString();
}

}  // namespace

FrmSettings::FrmSettings(std::int16_t slot, QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("StrSettingsLC"));
  setFixedSize(Px(8175), Px(9555));
  setStyleSheet(QStringLiteral("#FrmSettings{background:black} QFrame#page{background:rgb(20,20,20);"
                               "border:1px solid rgb(82,99,131)}"));
  setObjectName(QStringLiteral("FrmSettings"));
  setAttribute(Qt::WA_StyledBackground);
  logic_.Load(slot);
  // Publishes a pointer into this window, so it is valid only while the window lives; the
  // destructor withdraws it.
  setup::OpenSettings = &logic_;
  Caption(this, T("StrSETTINGS"), 120, 120, 1800, 285, true);
  for (int i = 0; i < 9; ++i) {
    // The ninth button is EXIT and carries setup::PageExit instead of its position.
    const int index = i < 8 ? i : setup::PageExit;
    auto* b = new SwitchLabel(T(i < 8 ? kPageKeys[i] : "StrEXIT"), this, [this, index] {
      if (index != logic_.CurrentPage) ShowSettingsPage(index);
    });
    // EXIT gets an extra gap of 300: button 7 starts at 3420 and button 8 at 480 + 3360 + 300 =
    // 4140.
    b->setGeometry(Px(120), Px(480 + 420 * i + (i == 8 ? 300 : 0)), Px(1800), Px(330));
    pageButtons_[std::size_t(i)] = b;
  }
  stack_ = new QStackedWidget(this);
  stack_->setGeometry(Px(2100), Px(120), Px(5955), Px(9300));
  // The order of these calls matters twice. Page() appends to the stack, so the order sets the
  // page indexes, and BuildAdmin finishes the password boxes that BuildUser creates.
  BuildLan();
  BuildLabels();
  BuildRecall();
  BuildUser();
  BuildAdmin();
  BuildRs485();
  BuildOutput();
  BuildGroupReset();
  // Uses widgets from all eight pages, mostly without null checks, so it must come after the last
  // Build call.
  ShowAll();
  ShowSettingsPage(setup::PageLabels);
  timer_ = new QTimer(this);
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start();
}

FrmSettings::~FrmSettings() {
  // Cleared only while it still points at this window's logic, so another window that registered
  // later keeps its entry.
  if (setup::OpenSettings == &logic_) setup::OpenSettings = nullptr;
}

void FrmSettings::ShowModal(QWidget* parent) {
  FrmSettings w(CurrentDevice, parent);
  w.exec();
}

// The index argument is unused: a page's number is its position in the stack. addWidget also makes
// the stack the frame's parent and owner.
QFrame* FrmSettings::Page(int, const char* titleKey) {
  auto* f = new QFrame;
  f->setObjectName(QStringLiteral("page"));
  Caption(f, T(titleKey), 240, 120, 5400, 285, true);
  stack_->addWidget(f);
  return f;
}

// The index is the slot in apply_ and cancel_ and the number given to the logic, not necessarily a
// page: the USER page has two pairs. ShowAll follows both actions because the logic may have
// changed its fields.
void FrmSettings::AddApplyCancel(QWidget* page, int index, int top, int left) {
  auto* a = new SwitchLabel(T("StrAPPLY"), page, [this, index] {
    logic_.Apply(index);
    ShowAll();
  });
  a->setGeometry(Px(left), Px(top), Px(1200), Px(330));
  auto* c = new SwitchLabel(T("StrCANCEL"), page, [this, index] {
    logic_.Cancel(index);
    ShowAll();
  });
  c->setGeometry(Px(left + 1400), Px(top), Px(1200), Px(330));
  c->SetPlain();
  apply_[std::size_t(index)] = a;
  cancel_[std::size_t(index)] = c;
}

void FrmSettings::BuildLan() {
  QFrame* p = Page(0, "StrLAN");
  const char* rows[3] = {"StrIPAddress", "StrSubnetMask", "StrGateway"};
  auto* current = new QFrame(p);
  current->setGeometry(Px(240), Px(600), Px(5400), Px(1800));
  // Disabling the frame disables the boxes inside it, which makes the current address read-only.
  current->setEnabled(false);
  Caption(current, T("StrCurrentIPsettings"), 120, 60, 5000, 285, true);
  lanNewFrame_ = new QFrame(p);
  lanNewFrame_->setGeometry(Px(240), Px(2700), Px(5400), Px(2900));
  Caption(lanNewFrame_, T("StrNewIPsettings"), 120, 60, 5000, 285, true);
  for (int r = 0; r < 3; ++r) {
    Caption(current, T(rows[r]) + QLatin1Char(':'), 120, 480 + 420 * r, 1900);
    Caption(lanNewFrame_, T(rows[r]) + QLatin1Char(':'), 120, 480 + 420 * r, 1900);
    // Boxes 0 to 3 hold the new address and 4 to 7 the current one. Both halves share the column
    // formula: box 6 gives 6 % 4 = 2, so its left edge is 2100 + 1440 = 3540.
    for (int i = 0; i < 8; ++i) {
      QWidget* parent = i < 4 ? lanNewFrame_ : current;
      QLineEdit* e = Box(parent, 2100 + 720 * (i % 4), 450 + 420 * r, 600, 3);
      e->setAlignment(Qt::AlignCenter);
      // textEdited fires for typing but not for setText, so ShowAll can fill these boxes without
      // the filling_ check the name boxes need.
      connect(e, &QLineEdit::textEdited, this, [this, r, i](const QString& t) {
        logic_.ChangeOctet(r, i, t);
        ShowAll();
      });
      octets_[std::size_t(r)][std::size_t(i)] = e;
    }
  }
  Caption(lanNewFrame_, T("StrMODE"), 120, 1860, 1900);
  for (int m = 0; m < 2; ++m) {
    lanMode_[std::size_t(m)] = new SwitchLabel(T(m == 0 ? "StrSTATICIP" : "StrDHCP"), lanNewFrame_, [this, m] {
      logic_.ClickLanMode(m);
      ShowAll();
    });
    lanMode_[std::size_t(m)]->setGeometry(Px(2100 + 1500 * m), Px(1830), Px(1300), Px(330));
  }
  lanNote_ = Caption(p, T("StrAvailableinUSBorRS485mode"), 240, 5700, 5400);
  AddApplyCancel(p, 0, 8500);
}

void FrmSettings::BuildLabels() {
  QFrame* p = Page(1, "StrLABELS");
  Caption(p, T("StrDEVICENAME"), 240, 600, 2400);
  names_[0] = Box(p, 2700, 570, 2700, 16);
  Caption(p, T("StrINPUTSNAME"), 240, 1200, 2400);
  Caption(p, T("StrOUTPUTSNAME"), 240, 3300, 2400);
  // Box 0 is the device name, 1 to 4 are inputs A to D and 5 to 12 outputs 1 to 8 in two columns
  // of four. Box 10 gives k = 5, so it is captioned 6 and sits at top 3700 + 420 = 4120, left 240
  // + 2800 = 3040.
  for (int b = 1; b < 13; ++b) {
    const bool input = b <= 4;
    const int k = input ? b - 1 : b - 5;
    const int top = (input ? 1600 : 3700) + 420 * (input ? k : k % 4);
    const int left = input ? 240 : 240 + 2800 * (k / 4);
    nameCaptions_[std::size_t(b)] = Caption(p, input ? QString(QChar('A' + k)) : QString::number(k + 1), left, top + 30, 400);
    names_[std::size_t(b)] = Box(p, left + 450, top, 1500, 6);
  }
  for (int b = 0; b < 13; ++b) {
    QLineEdit* e = names_[std::size_t(b)];
    // The filter is a child of its box and is deleted with it.
    e->installEventFilter(new NameFilter(e, [this, b](char16_t key) {
      logic_.KeyPressName(b, key);
      ShowAll();
    }));
    connect(e, &QLineEdit::textChanged, this, [this, b](const QString& t) {
      // textChanged also fires for setText, so without this check a redraw would be reported to
      // the logic as an edit.
      if (filling_) return;
      logic_.ChangeName(b, t);
      // Redraws only when the logic kept something other than the typed text.
      if (logic_.NameBox[std::size_t(b)] != t) ShowAll();
    });
  }
  AddApplyCancel(p, 1, 8500);
}

void FrmSettings::BuildRecall() {
  QFrame* p = Page(2, "StrRECALLMODE");
  auto* note = Caption(p, LanguageIndex == 1 ? QStringLiteral("当调用设备预设、恢复工厂预设或加载预设文件时，将应用下列选项")
                                             : QStringLiteral("The following options will be applied when recalling a device "
                                                              "program, a factory program or when loading a program file"),
                       240, 600, 5400, 700);
  note->setWordWrap(true);
  // Maps the four rows to recall bits; bit 1 has no row. ShowAll repeats this table to light the
  // switches, so the two must stay equal.
  const int bits[4] = {0, 2, 3, 4};
  for (int k = 0; k < 4; ++k) {
    const int bit = bits[k];
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while T runs.
    Caption(p, T(QStringLiteral("StrKEEP_%1").arg(k).toLatin1().constData()), 240, 1600 + 600 * k, 3600);
    recall_[std::size_t(k)] = new SwitchLabel(T("StrENABLE"), p, [this, bit] {
      logic_.ClickRecallMode(bit);
      ShowAll();
    });
    recall_[std::size_t(k)]->setGeometry(Px(4000), Px(1560 + 600 * k), Px(1300), Px(330));
  }
  AddApplyCancel(p, 2, 8500);
}

void FrmSettings::BuildUser() {
  QFrame* p = Page(3, "StrUSERSETTINGS");
  Caption(p, T("StrUSERMODELOCKEDFUNCTIONS"), 240, 480, 5400, 285, true);
  int row = 0;
  for (int item = 0; item < 16; ++item) {
    if (item == 14) continue;
    const int col = row / 8, r = row % 8;
    Caption(p, LockCaption(item), 200 + 2880 * col, 870 + 400 * r, 2050);
    auto* s = new SwitchLabel(T(item == 11 || item == 15 ? "StrHIDE" : "StrLOCK"), p, [this, item] {
      logic_.ClickLockItem(item);
      ShowAll();
    });
    s->setGeometry(Px(2250 + 2880 * col), Px(840 + 400 * r), Px(620), Px(300));
    lockItems_[std::size_t(item)] = s;
    ++row;
  }
  // The locks are applied separately from the password below, which uses index 3.
  AddApplyCancel(p, setup::kApplyUserLocks, 4200);
  Caption(p, T("StrCHANGEUSERPASSWORD"), 240, 5000, 5400, 285, true);
  Caption(p, T("StrUSERPASSWORD"), 240, 5500, 2600);
  Caption(p, T("StrNEWUSERPASSWORD"), 240, 6000, 2600);
  // Only created here; masking and the change handler are added in BuildAdmin.
  for (int i = 0; i < 2; ++i) {
    passwords_[std::size_t(i)] = Box(p, 3000, 5470 + 500 * i, 1500, 6);
  }
  AddApplyCancel(p, 3, 6800);
}

void FrmSettings::BuildAdmin() {
  QFrame* p = Page(4, "StrADMINSETTINGS");
  Caption(p, T("StrCHANGEADMINPASSWORD"), 240, 600, 5400, 285, true);
  Caption(p, T("StrADMINPASSWORD"), 240, 1100, 2600);
  Caption(p, T("StrNEWADMINPASSWORD"), 240, 1600, 2600);
  for (int i = 2; i < 4; ++i) passwords_[std::size_t(i)] = Box(p, 3000, 1070 + 500 * (i - 2), 1500, 6);
  // Covers all four password boxes, including the two on the USER page. The new style sheet
  // replaces the one from Box and sets the mask character to 42, an asterisk.
  for (int i = 0; i < 4; ++i) {
    QLineEdit* e = passwords_[std::size_t(i)];
    e->setStyleSheet(QStringLiteral("QLineEdit{background:rgb(30,30,30);color:white;border:1px solid rgb(82,99,131);"
                                    "font-size:8pt;lineedit-password-character:42}"));
    StarEcho(e);
    connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) {
      if (!filling_) logic_.PasswordBox[std::size_t(i)] = t;
    });
  }
  AddApplyCancel(p, 4, 8500);
}

void FrmSettings::BuildRs485() {
  QFrame* p = Page(5, "StrRS485SETTINGS");
  Caption(p, T("StrCurrentID"), 240, 700, 2400);
  Caption(p, T("StrNewID"), 240, 1300, 2400);
  ids_[0] = Caption(p, QString(), 2700, 700, 900, 285, true);
  ids_[1] = Caption(p, QString(), 2700, 1300, 900, 285, true);
  upDown_ = new QSpinBox(p);
  // Set before connecting: raising the minimum to 1 moves the spin box off its initial 0 and emits
  // valueChanged, which must not reach the logic as a user's choice.
  upDown_->setRange(1, 32);
  upDown_->setGeometry(Px(3700), Px(1270), Px(900), Px(330));
  connect(upDown_, &QSpinBox::valueChanged, this, [this](int v) {
    if (filling_) return;
    logic_.UpDown(v);
    ShowAll();
  });
  AddApplyCancel(p, 5, 8500);
}

void FrmSettings::BuildOutput() {
  QFrame* p = Page(6, "StrOUTPUTSETTINGS");
  Caption(p, T("StrPREVENTOUTPUTCLIP"), 240, 700, 3600);
  preventClip_ = new SwitchLabel(T("StrENABLE"), p, [this] {
    logic_.ClickPreventClip();
    ShowAll();
  });
  preventClip_->setGeometry(Px(4000), Px(660), Px(1300), Px(330));
  AddApplyCancel(p, 6, 8500);
}

void FrmSettings::BuildGroupReset() {
  QFrame* p = Page(7, "StrGROUPRESET");
  // Four frames are made whatever the device has; ShowAll hides those beyond its input count.
  for (int i = 0; i < 4; ++i) {
    auto* f = new QFrame(p);
    f->setGeometry(Px(240), Px(700 + 600 * i), Px(5400), Px(450));
    Caption(f, T(QStringLiteral("StrRESETCHANNELGROUPSETTINGS_%1").arg(QChar('A' + i)).toLatin1().constData()), 0, 60,
            3600);
    auto* b = new SwitchLabel(T("StrRESET"), f, [this, i] {
      logic_.ResetGroupInput(i);
      ShowAll();
    });
    b->setGeometry(Px(4000), Px(30), Px(1300), Px(330));
    resetFrames_[std::size_t(i)] = f;
  }
}

void FrmSettings::ShowSettingsPage(int index) {
  // When the logic returns false there is no page to show and the dialog closes as rejected.
  if (!logic_.ShowPage(index)) {
    reject();
    return;
  }
  for (int i = 0; i < 8; ++i) pageButtons_[std::size_t(i)]->SetLit(i == index);
  pageButtons_[8]->SetLit(false);
  stack_->setCurrentIndex(index);
}

void FrmSettings::Tick() {
  logic_.Tick();
  // Slots that no AddApplyCancel call filled are null and are skipped. Only the lights are
  // refreshed here, so a tick does not touch text being typed.
  for (int i = 0; i < 21; ++i)
    if (apply_[std::size_t(i)]) apply_[std::size_t(i)]->SetLit(logic_.ApplyLit[std::size_t(i)]);
}

void FrmSettings::ShowAll() {
  // Held until the end of the function, because setText and setValue below emit change signals
  // whose handlers would otherwise write back to the logic or call ShowAll again.
  filling_ = true;
  // Writing only on a difference keeps the cursor in place, since setText moves it to the end of
  // the box.
  auto set = [](QLineEdit* e, const QString& t) {
    if (e->text() != t) e->setText(t);
  };
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 8; ++i) {
      set(octets_[std::size_t(r)][std::size_t(i)], logic_.LanBox[std::size_t(r)][std::size_t(i)]);
      // Mode 1 is DHCP, where a new address is not typed in; the current address in boxes 4 to 7
      // stays visible.
      if (i < 4) octets_[std::size_t(r)][std::size_t(i)]->setVisible(logic_.LanMode != 1);
    }
  for (int m = 0; m < 2; ++m) lanMode_[std::size_t(m)]->SetLit(logic_.LanMode == m);
  lanNewFrame_->setEnabled(logic_.LanEditable);
  lanNote_->setVisible(!logic_.LanEditable);
  apply_[0]->setEnabled(logic_.LanEditable);
  for (int b = 0; b < 13; ++b) {
    set(names_[std::size_t(b)], logic_.NameBox[std::size_t(b)]);
    // With an InputCount of 2, boxes 1 and 2 pass (0 and 1 are below 2) and box 3 is hidden.
    // Outputs count from box 5 in the same way.
    const bool shown = b == 0 || (b <= 4 ? b - 1 < logic_.InputCount : b - 5 < logic_.OutputCount);
    names_[std::size_t(b)]->setVisible(shown);
    // The device name's caption is not stored, so entry 0 is null.
    if (nameCaptions_[std::size_t(b)]) nameCaptions_[std::size_t(b)]->setVisible(shown);
  }
  const int bits[4] = {0, 2, 3, 4};
  for (int k = 0; k < 4; ++k) recall_[std::size_t(k)]->SetLit(logic_.RecallSwitchLit(bits[k]));
  preventClip_->SetLit(logic_.PreventClipByte != 0);
  for (int item = 0; item < 16; ++item)
    if (lockItems_[std::size_t(item)]) lockItems_[std::size_t(item)]->SetLit(logic_.LockItemLit(item));
  for (int i = 0; i < 4; ++i) set(passwords_[std::size_t(i)], logic_.PasswordBox[std::size_t(i)]);
  ids_[0]->setText(logic_.CurrentIdText);
  ids_[1]->setText(logic_.NewIdText);
  upDown_->setValue(logic_.NewRS485Id);
  for (int i = 0; i < 4; ++i) {
    resetFrames_[std::size_t(i)]->setVisible(i < logic_.InputCount);
    resetFrames_[std::size_t(i)]->setEnabled(logic_.ResetEnabled[std::size_t(i)]);
  }
  filling_ = false;
}
