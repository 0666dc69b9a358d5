/*
 * Builds a fixed-size dialog with two radio options and two labels that act as buttons, and turns
 * the choice into one connection run. Clicks on the labels and the Enter and Escape keys both end
 * in ClickButton, so the two routes behave alike. OK passes the choice on through the global
 * ConnectReadMode, calls RunConnect and closes the dialog once that call returns; Cancel closes it
 * without a run.
 */
#include "devices/windows/frm_connect.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include "devices/connect.h"
#include "devices/state.h"
#include "devices/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

using namespace devices_windows;

FrmConnect::FrmConnect(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(4650), Px(2100));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x141414));
  setPalette(pal);
  RegisterDeviceWindow(this, DeviceWindowKind::Toolbar);
  setWindowTitle(ConnectWindowCaption());
  const char* keys[2] = {"StrLoadcurrentsettingstoDevice", "StrReadcurrentsettingsfromDevice"};
  // Option 1 is built first because it stands on top, at 240 against 720. Qt's default tab order
  // follows creation order, so Tab goes from top to bottom.
  for (int i = 1; i >= 0; --i) {
    auto* o = new QRadioButton(T(keys[i]), this);
    o->setGeometry(Px(240), Px(i == 1 ? 240 : 720), Px(4350), Px(390));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(10.5);
    o->setFont(f);
    connect(o, &QRadioButton::clicked, this, [this, i] { ClickOption(i); });
    option_[std::size_t(i)] = o;
  }
  const char* buttons[2] = {"StrOK", "StrCANCEL"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QLabel(T(buttons[i]), this);
    b->setAlignment(Qt::AlignCenter);
    b->setGeometry(Px(i == 0 ? 2880 : 480), Px(1440), Px(1290), Px(390));
    b->setStyleSheet(QStringLiteral("color: #e0e0e0; background: #646464; border: 1px solid #526383;"
                                    " border-radius: 6px; font-weight: bold; font-size: 8.25pt;"));
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(new ClickFilter(b, [this, i] { ClickButton(i); }));
    button_[std::size_t(i)] = b;
  }
  option_[1]->setChecked(true);
  // setChecked does not emit clicked, so this call is needed to give both options their starting
  // colours.
  ClickOption(1);
}

FrmConnect::~FrmConnect() = default;

void FrmConnect::ClickOption(int i) {
  if (i < 0 || i > 1) return;
  option_[std::size_t(i)]->setChecked(true);
  option_[std::size_t(i)]->setStyleSheet(Fore(0x1CA0FA));
  option_[std::size_t(1 - i)]->setStyleSheet(Fore(0x808080));
}

bool FrmConnect::ReadSelected() const { return option_[1]->isChecked(); }

void FrmConnect::ClickButton(int i) {
  // Cleared before the branch, so Cancel too leaves 0 and not the value of an earlier run.
  ConnectState = 0;
  if (i == 1) {
    reject();
    return;
  }
  ConnectReadMode = ReadSelected();
  RunConnect();
  accept();
}

void FrmConnect::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ClickButton(0);
      return;
    // QDialog's own Escape handling would go straight to reject() and skip the reset of
    // ConnectState.
    case Qt::Key_Escape:
      ClickButton(1);
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// The leading :: picks the free function; without it each of these three members would call itself
// without end.
bool FrmConnect::SendConnectDevice(std::int16_t& slot) { return ::SendConnectDevice(slot); }
bool FrmConnect::writeAllParameter(std::int16_t& slot) { return ::writeAllParameter(slot); }
void FrmConnect::StoreParameterOfTheGroup(std::int16_t& slot) { ::StoreParameterOfTheGroup(slot); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_connect.cpp"
