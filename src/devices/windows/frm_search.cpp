/*
 * Collects the link types and ranges for a device search, checks them and runs the scans. ClickOk
 * does the USB and RS-485 scans before it returns, then either closes the dialog or starts a TCP
 * scan that ends later in ScanDone or ScanTimeout. While that scan runs, mayClose_ is false and
 * blocks OK, Cancel, Escape and the close button. The ranges live on in the globals SearchIpRange
 * and SearchIdRange, and RunDeviceSearch collects the results after the dialog is gone.
 */
#include "devices/windows/frm_search.h"

#include "devices/serial_failures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

#include "devices/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "platform/netlink/device_link_tcp.h"
#include "devices/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

using namespace devices_windows;

namespace {

const QString kBoxCss = QStringLiteral("color: #c0c0c0; background: #000000; border: 1px solid #404040;");

QLabel* Text(QWidget* parent, const QString& s, int x, int y, int w, int h) {
  auto* l = new QLabel(s, parent);
  l->setGeometry(Px(x), Px(y), Px(w), Px(h));
  l->setStyleSheet(Fore(0xC0C0C0));
  return l;
}

QLineEdit* Box(QWidget* parent, int x, int y, int w) {
  auto* b = new QLineEdit(parent);
  b->setGeometry(Px(x), Px(y), Px(w), Px(285));
  b->setAlignment(Qt::AlignCenter);
  b->setMaxLength(6);
  b->setStyleSheet(kBoxCss);
  return b;
}


// Empty text and text that is not a whole number fail; spaces around the number are allowed. No
// range is tested, so 300 passes here, and ClickOk calls CheckIpRange next.
bool Numeric(const QString& s) {
  bool ok = false;
  s.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

FrmSearch::FrmSearch(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Search Device(s)"));
  setFixedSize(Px(5700), Px(4500));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x141414));
  setPalette(pal);
  RegisterDeviceWindow(this, DeviceWindowKind::Toolbar);

  const char* names[3] = {"USB", "TCP/IP", "RS-485"};
  const int lefts[3] = {300, 1800, 3600};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(names[i]), this);
    c->setGeometry(Px(lefts[i]), Px(200), Px(1500), Px(330));
    // setChecked does not emit clicked, so code that ticks a box has to call ApplyLinkChoice
    // itself.
    connect(c, &QCheckBox::clicked, this, [this, i] { ApplyLinkChoice(i); });
    check_[std::size_t(i)] = c;
  }
  // TCP/IP range.
  frame_[1] = new QWidget(this);
  frame_[1]->setGeometry(Px(150), Px(700), Px(5400), Px(1500));
  Text(frame_[1], T("StrHostAddress") + QLatin1Char(':'), 150, 60, 1800, 285);
  host_ = Text(frame_[1], QString(), 2000, 60, 2400, 285);
  Text(frame_[1], T("StrSearchIPintherange") + QLatin1Char(':'), 150, 420, 4000, 285);
  Text(frame_[1], T("StrFrom") + QLatin1Char(':'), 150, 780, 900, 285);
  Text(frame_[1], T("StrTo") + QLatin1Char(':'), 150, 1140, 900, 285);
  for (int i = 0; i < 8; ++i) {
    // Boxes 0 to 3 are the start address and 4 to 7 the end. Box 6 is column 2 of the second row:
    // x is 1100 + 2 * 900 = 2900 and y is 1140.
    auto* b = Box(frame_[1], 1100 + (i % 4) * 900, i < 4 ? 780 : 1140, 700);
    // textEdited, unlike textChanged, is not emitted by setText, so the corrections OctetChanged
    // writes do not call it again.
    connect(b, &QLineEdit::textEdited, this, [this, i] { OctetChanged(i); });
    ip_[std::size_t(i)] = b;
  }
  // Of the end address the user can type just the last number; boxes 4 to 6 change through code.
  for (int i = 4; i < 7; ++i) ip_[std::size_t(i)]->setReadOnly(true);
  // RS-485 range.
  frame_[0] = new QWidget(this);
  frame_[0]->setGeometry(Px(150), Px(2250), Px(5400), Px(800));
  Text(frame_[0], T("StrSearchIDintherange") + QLatin1Char(':'), 150, 30, 4000, 285);
  Text(frame_[0], T("StrFrom") + QLatin1Char(':'), 150, 390, 900, 285);
  Text(frame_[0], T("StrTo") + QLatin1Char(':'), 2100, 390, 900, 285);
  idBox_[0] = Box(frame_[0], 1100, 390, 700);
  idBox_[1] = Box(frame_[0], 3000, 390, 700);

  status_ = Text(this, T("StrSearchingDevicepleasewait") + QStringLiteral("......"), 300, 3150, 5100, 285);
  status_->setStyleSheet(Fore(0x1CA0FA));
  const char* buttons[2] = {"StrOK", "StrCANCEL"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QLabel(T(buttons[i]), this);
    b->setAlignment(Qt::AlignCenter);
    b->setGeometry(Px(i == 0 ? 3900 : 480), Px(3750), Px(1290), Px(390));
    b->setStyleSheet(QStringLiteral("QLabel { color: #e0e0e0; background: #646464; border: 1px solid #526383;"
                                    " border-radius: 6px; font-weight: bold; }"
                                    " QLabel:disabled { color: #909090; }"));
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(new ClickFilter(b, [this, i] { i == 0 ? ClickOk() : ClickCancel(); }));
    button_[std::size_t(i)] = b;
  }
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &FrmSearch::ScanTimeout);

  tcp_ = std::make_unique<DeviceLinkTcp>();
  if (tcp_->Init(33) != 0) {
    gui::MsgBox(netlink::TcpInitFailureText(), netlink::TcpInitFailureTitle(), gui::Icon::Critical);
    return;
  }
  ready_ = true;
  run_.Tcp = tcp_.get();
  run_.Status = [this](const QString& s) {
    status_->setText(s);
    // The USB and RS-485 scans run inside ClickOk, so without repaint() the new text would wait
    // for the event loop.
    status_->repaint();
  };
  search::ResetSearchTable();
  hostAddress_ = tcp_->LocalAddresses().value(0);
  host_->setText(hostAddress_);
  for (int i = 0; i < 8; ++i) ip_[std::size_t(i)]->setText(QString::number(SearchIpRange[std::size_t(i)]));
  idBox_[0]->setText(QString::number(SearchIdRange[0]));
  idBox_[1]->setText(QString::number(SearchIdRange[1]));
  status_->hide();
  check_[0]->setChecked(true);
  check_[2]->setChecked(false);
  check_[1]->setChecked(hostAddress_ != QStringLiteral("127.0.0.1"));
  for (int i = 0; i < 3; ++i) ApplyLinkChoice(i);
  // The search counts as cancelled until ClickOk sets 0.
  SearchCancelled = -1;
  mayClose_ = true;
  run_.LastEntry = -1;
}

FrmSearch::~FrmSearch() {
  // The callback captures this, so it is dropped before the members it uses are destroyed.
  if (tcp_) tcp_->ScanResponse = nullptr;
}

void FrmSearch::ApplyLinkChoice(int index) {
  if (index < 0 || index > 2) return;
  QCheckBox* c = check_[std::size_t(index)];
  if (index == 1 && c->isChecked() && hostAddress_ == QStringLiteral("127.0.0.1")) {
    gui::MsgBox(T("StrWLANorLANnotfound"), QStringLiteral("TCP/IP"), gui::Icon::Exclamation);
    c->setChecked(false);
    // The box is now unticked, so this second call passes the test above, hides the frame, greys
    // the box and ends.
    ApplyLinkChoice(1);
    return;
  }
  if (index == 1) frame_[1]->setVisible(c->isChecked());
  // The RS-485 box has index 2 but its frame has index 0; USB has no range and so no frame.
  if (index == 2) frame_[0]->setVisible(c->isChecked());
  c->setStyleSheet(Fore(c->isChecked() ? 0x1CA0FA : 0xC0C0C0));
}

void FrmSearch::OctetChanged(int i) {
  std::array<QString, 8> boxes;
  for (int k = 0; k < 8; ++k) boxes[std::size_t(k)] = ip_[std::size_t(k)]->text();
  search::CorrectOctetBox(boxes, i);
  // Just the changed boxes are written back: setText moves the cursor to the end, which would
  // disturb typing in the middle of a number.
  for (int k = 0; k < 8; ++k)
    if (ip_[std::size_t(k)]->text() != boxes[std::size_t(k)]) ip_[std::size_t(k)]->setText(boxes[std::size_t(k)]);
}

void FrmSearch::SetBusy(bool busy) {
  for (QWidget* w : {static_cast<QWidget*>(button_[0]), static_cast<QWidget*>(button_[1]),
                     static_cast<QWidget*>(check_[1]), static_cast<QWidget*>(check_[0])})
    w->setEnabled(!busy);
}

bool FrmSearch::Waiting() const { return timer_->isActive(); }

void FrmSearch::ClickOk() {
  // mayClose_ is false while a TCP scan runs, so a second OK cannot start another.
  if (!ready_ || !mayClose_) return;
  SearchCancelled = 0;
  status_->show();
  // The lambda returns void, so "return refuse(...)" leaves ClickOk with the dialog still open for
  // a correction.
  auto refuse = [this](const QString& text) {
    gui::MsgBox(text, T("StrSearch"), gui::Icon::Exclamation);
    status_->hide();
  };
  if (check_[1]->isChecked())
    for (int i = 0; i < 4; ++i)
      if (!Numeric(ip_[std::size_t(i)]->text())) return refuse(T("StrWrongIP"));
  if (check_[1]->isChecked()) {
    std::array<QString, 8> boxes;
    for (int k = 0; k < 8; ++k) boxes[std::size_t(k)] = ip_[std::size_t(k)]->text();
    const QString why = search::CheckIpRange(boxes);
    if (!why.isEmpty()) return refuse(why);
  }
  std::int16_t first = 0, last = 0;
  if (check_[2]->isChecked()) {
    const QString why = search::CheckIdRange(idBox_[0]->text(), idBox_[1]->text(), first, last);
    if (!why.isEmpty()) return refuse(why);
  }
  run_.LastEntry = -1;
  devices::TakeSerialOpenFailureText();  // only this search's ports are reported
  if (check_[0]->isChecked()) {
    bool usbConnected = false;
    for (int s = 1; s <= 32; ++s) {
      const DeviceRecord& d = DeviceTable[std::size_t(s)];
      usbConnected = usbConnected || (d.InUse != 0 && d.LinkKind == LinkKindUsb && d.Connected == -1);
    }
    if (!usbConnected) search::ScanUsb(run_);
  }
  if (check_[2]->isChecked()) {
    SearchIdRange = {first, last};
    search::ScanRs485(run_, first, last);
  }
  // Without TCP/IP the search is complete here; otherwise accept() waits for ScanDone.
  if (!check_[1]->isChecked()) {
    mayClose_ = true;
    accept();
    return;
  }
  // BuildScanList takes no arguments, so the checked range is stored first. The next search window
  // also starts with these numbers.
  for (int i = 0; i < 8; ++i) SearchIpRange[std::size_t(i)] = std::int16_t(ip_[std::size_t(i)]->text().trimmed().toInt());
  const QStringList list = search::BuildScanList();
  if (list.isEmpty()) {
    // Nothing left to scan: as a scan that found no host.
    ScanDone({QString()});
    return;
  }
  SetBusy(true);
  mayClose_ = false;
  // A time scale of 1 waits 10 seconds; 0.001 would give 10 ms and is raised to 50.
  timer_->start(std::max(50, int(std::lround(10000 * TransportTimeScale))));
  // Set before Scan, so an answer cannot arrive while there is no receiver.
  tcp_->ScanResponse = [this](const QStringList& hosts) { ScanDone(hosts); };
  tcp_->Scan(list, netlink::DevicePort(), 500, false);
}

void FrmSearch::ScanDone(const QStringList& hosts) {
  timer_->stop();
  // RunDeviceSearch takes the results once exec() returns, so the hosts must be handed over before
  // accept().
  search::TakeScanResponse(run_, hosts);
  SetBusy(false);
  mayClose_ = true;
  accept();
}

void FrmSearch::ScanTimeout() {
  SetBusy(false);
  mayClose_ = true;
  // The window stays open after a timeout, with OK and Cancel enabled again. Dropping the callback
  // keeps a late answer from closing it.
  if (tcp_) tcp_->ScanResponse = nullptr;
}

void FrmSearch::ClickCancel() {
  if (!mayClose_) return;
  SearchCancelled = -1;
  QDialog::reject();
}

void FrmSearch::closeEvent(QCloseEvent* e) {
  if (!mayClose_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Escape reaches reject() without a close event, so the test in closeEvent is needed here too.
void FrmSearch::reject() {
  if (mayClose_) QDialog::reject();
}

void RunDeviceSearch(QWidget* parent) {
  PollingPaused = -1;
  ModalBusy = -1;
  // Set here as well, because the constructor returns early when the link cannot be initialised.
  SearchCancelled = -1;
  {
    // The block destroys the dialog and its TCP link before the results are taken.
    FrmSearch dlg(parent);
    if (dlg.Ready()) dlg.exec();
  }
  ModalBusy = 0;
  search::TakeSearchResults();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_search.cpp"
