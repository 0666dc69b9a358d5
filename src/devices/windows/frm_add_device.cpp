/*
 * Lets the user enter a device by hand and passes the entry to AddDeviceFromEntry. Model and link
 * kind are written to AddDeviceChoice as soon as they are picked, while the RS-485 id stays in id_
 * and the address in the four boxes until ADD. Both lists open through the shared generic menu:
 * the constructor registers receivers 0 and 1, which bring the picked item back to this window,
 * and the destructor removes them. The window closes on a successful add or on CANCEL; a refused
 * entry leaves it open.
 */
#include "devices/windows/frm_add_device.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "devices/add_device.h"
#include "devices/state.h"
#include "devices/windows/menu_show.h"
#include "tables/name_tables.h"
#include "tables/startup.h"
#include "devices/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/common/numbers.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"

using namespace devices_windows;

namespace {

// Colours come in as &HBBGGRR. A negative `back` means transparent, since 0 is a real colour, the
// black of the address boxes.
QString Css(std::int32_t fore, std::int32_t back = -1) {
  QString s = QStringLiteral("color: %1;").arg(ui::ColorFromBgr(std::uint32_t(fore)).name());
  s += back < 0 ? QStringLiteral(" background: transparent;")
                : QStringLiteral(" background: %1; border: none;").arg(ui::ColorFromBgr(std::uint32_t(back)).name());
  return s;
}

// The window built last. The destructor clears it only if it still points to that window, so a
// newer one stays registered.
FrmAddDevice* gCurrent = nullptr;

// One number of the address. The box is narrow: it takes only what it shows whole, so
// nothing typed scrolls out of sight. A dot moves on to the next box, as in any address
// entry. What it holds is judged at ADD (letters are refused there).
class AddressBox : public QLineEdit {
 public:
  // The validator is a child of the box, because setValidator does not take ownership; Qt deletes
  // it with the box.
  AddressBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) { setValidator(new Fit(this)); }
  QLineEdit* next = nullptr;

  // Measures with the current font, style and margins. With no text margins a contents width of 25
  // leaves room 21, so a text 20 pixels wide still fits (20 + 1 <= 21) and one of 21 does not.
  bool Shows(const QString& text) const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    const QMargins m = textMargins();
    // The line edit keeps 2 pixels a side and a pixel for the cursor.
    const int room = r.width() - m.left() - m.right() - 4;
    return fontMetrics().horizontalAdvance(text) + 1 <= room;
  }
  // The form's 8 pt, smaller where the font would not show three digits whole.
  void FitThreeDigits() {
    QFont f = font();
    f.setPointSizeF(8);
    setFont(f);
    // Each new size must be set on the box before Shows can measure it. The steps of 0.5 end at 5
    // pt, even if three digits still do not fit there.
    while (!Shows(QStringLiteral("888")) && f.pointSizeF() > 5) {
      f.setPointSizeF(f.pointSizeF() - 0.5);
      setFont(f);
    }
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // The dot is consumed in the last box too, where `next` is null, so typing one never puts it
    // into the text. Selecting the next box's content lets the following digit replace it.
    if (e->text() == QStringLiteral(".")) {
      if (next) {
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
      }
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  class Fit : public QValidator {
   public:
    explicit Fit(AddressBox* box) : QValidator(box), box_(box) {}
    // Invalid makes the line edit drop the change. Only the width counts here, so letters that fit
    // are accepted.
    State validate(QString& input, int&) const override { return box_->Shows(input) ? Acceptable : Invalid; }

   private:
    AddressBox* box_;
  };
};

}  // namespace

FrmAddDevice* FrmAddDevice::Current() { return gCurrent; }

FrmAddDevice::FrmAddDevice(QWidget* parent) : QDialog(parent) {
  gCurrent = this;
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(3735), Px(3810));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x181818));
  setPalette(pal);
  // Locked with the toolbar while the lab holds the devices.
  RegisterDeviceWindow(this, DeviceWindowKind::Toolbar);

  auto* label0 = new QLabel(T("StrDeviceType"), this);
  label0->setGeometry(TwRect(270, 240, 1215, 255));
  label0->setStyleSheet(Css(0xC0C0C0));
  comboDev_ = new UCCombo(this);
  comboDev_->setGeometry(TwRect(270, 540, 3225, 345));
  // Choices 0..14 index ModelNames; for any other value the caption shows model 6, and
  // AddDeviceChoice itself is not rewritten.
  const int model = AddDeviceChoice[0] >= 0 && AddDeviceChoice[0] < 15 ? AddDeviceChoice[0] : 6;
  comboDev_->Initialize(ModelNames[std::size_t(model)], 10, QString(), 0x181818, 0xC0C0C0, true, 345, 3225);
  auto* label2 = new QLabel(T("StrConnectionMode"), this);
  label2->setGeometry(TwRect(300, 1140, 2400, 255));
  label2->setStyleSheet(Css(0xC0C0C0));
  auto* frame = new QWidget(this);
  frame->setGeometry(TwRect(270, 1440, 1185, 1335));
  const char* kinds[3] = {"USB", "RS-485", "TCP/IP"};
  for (int k = 0; k < 3; ++k) {
    auto* o = new QRadioButton(QString::fromLatin1(kinds[k]), frame);
    o->setGeometry(TwRect(90, 60 + 390 * k, 1095, 330));
    QFont f = o->font();
    f.setPointSizeF(9.75);
    o->setFont(f);
    // `clicked` does not fire on setChecked, so the preselection further down does not run
    // ClickOption.
    connect(o, &QRadioButton::clicked, this, [this, k] { ClickOption(k); });
    option_[std::size_t(k)] = o;
  }
  comboId_ = new UCCombo(this);
  comboId_->setGeometry(TwRect(1560, 1830, 1965, 345));
  comboId_->Initialize(QStringLiteral("ID"), 10, QString(), 0x181818, 0xC0C0C0, true, 345, 1965);
  ipFrame_ = new QWidget(this);
  ipFrame_->setGeometry(TwRect(1530, 2220, 2100, 375));
  ipFrame_->setStyleSheet(QStringLiteral("QWidget { background: #000000; border-radius: 6px; }"));
  const char* defaults[4] = {"192", "168", "0", "1"};
  for (int i = 0; i < 4; ++i) {
    auto* box = new AddressBox(QString::fromLatin1(defaults[i]), ipFrame_);
    // Boxes start 480 apart and are 375 wide, which leaves 105 for the dot: box 0 ends at 90 + 375
    // = 465, box 1 starts at 570.
    box->setGeometry(TwRect(90 + 480 * i, 60, 375, 255));
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(Css(0xC0C0C0, 0x000000));
    // Comes after the geometry and the style sheet, because both decide the contents width that it
    // measures.
    box->FitThreeDigits();
    if (i > 0) static_cast<AddressBox*>(ip_[std::size_t(i - 1)])->next = box;
    ip_[std::size_t(i)] = box;
    if (i < 3) {
      auto* dot = new QLabel(QStringLiteral("."), ipFrame_);
      dot->setGeometry(TwRect(465 + 480 * i, 60, 105, 255));
      dot->setAlignment(Qt::AlignCenter);
      dot->setStyleSheet(Css(0xC0C0C0));
    }
  }
  // Must be set before the id caption below is built from it; the id list also receives it when
  // opened.
  id_ = LowestFreeRs485Id();
  btnCancel_ = new UCButton(this);
  btnCancel_->setGeometry(TwRect(270, 3150, 1095, 375));
  btnCancel_->Initialize(T("StrCANCEL"), 10, QString(), 0, 0x181818, 0, true, 375, 1095);
  btnAdd_ = new UCButton(this);
  btnAdd_->setGeometry(TwRect(2370, 3150, 1095, 375));
  btnAdd_->Initialize(T("StrADD"), 10, QString(), 0, 0x181818, 0, true, 375, 1095);
  connect(btnAdd_, &UCButton::Click, this, &FrmAddDevice::ClickAdd);
  connect(btnCancel_, &UCButton::Click, this, &FrmAddDevice::ClickCancel);
  connect(comboDev_, &UCCombo::Click, this, &FrmAddDevice::OpenModelList);
  connect(comboId_, &UCCombo::Click, this, &FrmAddDevice::OpenIdList);

  const int kind = AddDeviceChoice[1];
  if (kind >= 0 && kind < 3) option_[std::size_t(kind)]->setChecked(true);
  // A kind outside 0..2 checks no button and colours all three grey; both the id box and the
  // address entry then stay visible.
  ShowLinkKind(kind);
  comboDev_->cCaption(ModelNames[std::size_t(model)]);
  comboId_->cCaption(QStringLiteral("ID = ") + FormatTwoDigits(id_));
  setWindowTitle(T("StrAddevice"));

  // Both receivers capture `this`, so they must not outlive the window; the destructor erases
  // them.
  GenericMenuReceivers[0] = [this](int item) { DeviceListItemSelected(item); };
  GenericMenuReceivers[1] = [this](int item) { DeviceListItemID(item); };
}

FrmAddDevice::~FrmAddDevice() {
  if (gCurrent == this) gCurrent = nullptr;
  GenericMenuReceivers.erase(0);
  GenericMenuReceivers.erase(1);
}

void FrmAddDevice::ClickOption(int k) {
  if (k < 0 || k > 2) return;
  // Needed when the method is called directly; after a real click the button is already checked.
  option_[std::size_t(k)]->setChecked(true);
  AddDeviceChoice[1] = std::int16_t(k);
  ShowLinkKind(k);
}

void FrmAddDevice::ShowLinkKind(int kind) {
  for (int k = 0; k < 3; ++k)
    option_[std::size_t(k)]->setStyleSheet(Css(k == kind ? 0x1CA0FA : 0xC0C0C0));
  if (kind < 0 || kind > 2) return;
  // USB (0) needs neither entry, so it hides both.
  ipFrame_->setVisible(kind == 2);
  comboId_->setVisible(kind == 1);
}

void FrmAddDevice::OpenModelList() {
  ShowGenericMenu(AddDeviceModelItems(), 0, comboDev_->mapToGlobal(QPoint(0, comboDev_->height())));
}

void FrmAddDevice::OpenIdList() {
  ShowGenericMenu(AddDeviceIdItems(id_), 1, comboId_->mapToGlobal(QPoint(0, comboId_->height())));
}

void FrmAddDevice::DeviceListItemSelected(int item) {
  if (item < 0 || item > 14) return;
  AddDeviceChoice[0] = std::int16_t(item);
  comboDev_->cCaption(ModelNames[std::size_t(item)]);
}

void FrmAddDevice::DeviceListItemID(int item) {
  // The item number is the RS-485 id itself, so item 0 is ignored.
  if (item < 1 || item > 32) return;
  id_ = std::int16_t(item);
  comboId_->cCaption(QStringLiteral("ID = ") + FormatTwoDigits(id_));
}

void FrmAddDevice::ClickAdd() {
  std::array<QString, 4> boxes;
  for (int i = 0; i < 4; ++i) boxes[std::size_t(i)] = ip_[std::size_t(i)]->text();
  // Model, link kind and target slot are not arguments here; the picks are already in
  // AddDeviceChoice. `boxes` is handed over as a variable because the call may rewrite the texts,
  // which are copied back below for TCP/IP.
  const bool added = AddDeviceFromEntry(id_, boxes);
  if (AddDeviceChoice[1] == 2) {
    // Boxes already rewritten keep their new text, even on a refusal.
    for (int i = 0; i < 4; ++i)
      if (ip_[std::size_t(i)]->text() != boxes[std::size_t(i)]) ip_[std::size_t(i)]->setText(boxes[std::size_t(i)]);
  }
  if (added) accept();
}

// Picks already written to AddDeviceChoice are not undone, so the next window starts with them
// unless they are set anew.
void FrmAddDevice::ClickCancel() { reject(); }

// isVisibleTo ignores whether the dialog itself is on screen, so the answer is right even before
// it is shown.
bool FrmAddDevice::IdBoxVisible() const { return comboId_->isVisibleTo(this); }
bool FrmAddDevice::IpEntryVisible() const { return ipFrame_->isVisibleTo(this); }
QString FrmAddDevice::ModelCaption() const { return comboDev_->CaptionText(); }
QString FrmAddDevice::IdCaption() const { return comboId_->CaptionText(); }

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_add_device.cpp"
