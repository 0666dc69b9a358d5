/*
 * Lets the user choose a plug-in kind and its inputs for one slot. Clicks and menu picks go to the
 * functions of dsp_app.h, which change work_ and report whether anything changed; on true the
 * window is brought up to date from work_. A half-second timer compares work_ with the records and
 * sets the pending flags, which decide both the blinking and whether APPLY and CANCEL react. The
 * list is a shared menu that answers through GenericMenuReceivers, so the window has to register
 * there and remove itself again.
 */
#include "apps/selection/windows/frm_dsp_app.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "devices/windows/menu_show.h"
#include "link/image/state.h"
#include "platform/gui/gui.h"
#include "tables/name_tables.h"
#include "ui/common/display.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace apps {

namespace {

constexpr int kMenuKind = 7;
constexpr std::int32_t kBlinkColour = 0x1CA0FA;
constexpr std::int32_t kNormalBorder = 0x836352, kNormalFill = 0x646464;
constexpr int kFrameLeft = 120, kFrameWidth = 5955;
constexpr int kPageTop = 1140, kPageHeight = 2280;

QRect Tw(int left, int top, int width, int height) {
  return QRect(ui::TwipsToPixels(left), ui::TwipsToPixels(top), ui::TwipsToPixels(width), ui::TwipsToPixels(height));
}

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

QLabel* Caption(const QString& text, QWidget* parent, QRect r) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(r);
  l->setStyleSheet(QStringLiteral("color: rgb(192,192,192); font-size: 8pt; font-weight: bold;"));
  return l;
}

}  // namespace

ShapeButton::ShapeButton(const QString& caption, QWidget* parent, std::function<void()> onClick)
    : QWidget(parent), caption_(caption), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
}

void ShapeButton::SetColours(std::int32_t border, std::int32_t fill) {
  // The timer sets colours twice a second; equal ones return here without a repaint.
  if (border == border_ && fill == fill_) return;
  border_ = border, fill_ = fill;
  update();
}

void ShapeButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ui::ColorFromBgr(std::uint32_t(border_)), 1));
  p.setBrush(ui::ColorFromBgr(std::uint32_t(fill_)));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  QFont f = font();
  f.setPointSizeF(8);
  f.setBold(true);
  p.setFont(f);
  p.setPen(fill_ == kBlinkColour ? QColor(0, 0, 0) : QColor(230, 230, 230));
  p.drawText(rect(), Qt::AlignCenter, caption_);
}

void ShapeButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Click();
}

FrmDSPApp::FrmDSPApp(std::int16_t slot, QWidget* parent) : QDialog(parent), slot_(slot) {
  setObjectName(QStringLiteral("FrmDSPApp"));
  setWindowTitle(T("StrPLUGIN"));
  setFixedSize(ui::TwipsToPixels(2 * kFrameLeft + kFrameWidth + 90), ui::TwipsToPixels(3555));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(ui::colours::kBackground));
  setPalette(pal);

  // Has to come before the widgets: the combo text needs SelectedKind, and the button rows need
  // InputCount.
  work_ = StartDspApp(slot);

  auto* frame1 = new QWidget(this);
  frame1->setObjectName(QStringLiteral("Frame1_1"));
  frame1->setGeometry(Tw(kFrameLeft, 120, kFrameWidth, 900));
  Caption(T("StrSELECTPLUGIN"), frame1, Tw(120, 60, 5715, 285));
  combo_ = new UCCombo(frame1);
  combo_->setObjectName(QStringLiteral("UCComboApp"));
  combo_->move(ui::TwipsToPixels(120), ui::TwipsToPixels(420));
  combo_->Initialize(DspAppNames.value(work_.SelectedKind), 10, QString(), 0x141414, 0xC0C0C0, true, 345, 5715);
  connect(combo_, &UCCombo::Click, this, [this] { UCComboAppClick(); });

  const QString applyText = T("StrAPPLY"), cancelText = T("StrCANCEL"), closeText = T("StrCLOSE");
  for (int k = 0; k < 4; ++k) {
    QWidget* p = new QWidget(this);
    p->setObjectName(QStringLiteral("FramePage%1").arg(k));
    p->setGeometry(Tw(kFrameLeft, kPageTop, kFrameWidth, kPageHeight));
    p->hide();
    page_[std::size_t(k)] = p;
    const int top = kPageHeight - 480;
    apply_[std::size_t(k)] = new ShapeButton(applyText, p, [this, k] { LabelApplyClick(k); });
    cancel_[std::size_t(k)] = new ShapeButton(cancelText, p, [this, k] { LabelCancelClick(k); });
    close_[std::size_t(k)] = new ShapeButton(closeText, p, [this, k] { LabelCloseClick(k); });
    apply_[std::size_t(k)]->setGeometry(Tw(1455, top, 1320, 360));
    cancel_[std::size_t(k)]->setGeometry(Tw(2895, top, 1320, 360));
    close_[std::size_t(k)]->setGeometry(Tw(4335, top, 1320, 360));
    apply_[std::size_t(k)]->setObjectName(QStringLiteral("ShapeApply%1").arg(k));
  }

  // Assignment frames: (index, page, unit title or empty, row).
  struct Sub {
    int index, page, top;
    const char* title;
    InputRow row;
  };
  const QString assignment = T("StrCHANNELASSIGNMENT");
  // The frame index is not the row's enum value: index 3 is the single FIR and index 4 the second
  // dynamic EQ, and InitFrmDspApp addresses subSetup_ by these numbers.
  const Sub subs[5] = {{0, 1, 60, "FIR1", InputRow::Fir1},
                       {1, 1, 780, "FIR2", InputRow::Fir2},
                       {2, 3, 60, "DEQ1", InputRow::DynEq1},
                       {4, 3, 780, "DEQ2", InputRow::DynEq2},
                       {3, 0, 60, "", InputRow::Fir}};
  for (const Sub& s : subs) {
    auto* f = new QWidget(page_[std::size_t(s.page)]);
    f->setObjectName(QStringLiteral("FrameSubSetup%1").arg(s.index));
    f->setGeometry(Tw(0, s.top, kFrameWidth, 660));
    subSetup_[std::size_t(s.index)] = f;
    // The pair frames' own captions keep their fixed texts; the dynamic EQ's follow the language.
    const bool fixed = s.row == InputRow::Fir1 || s.row == InputRow::Fir2;
    Caption(fixed ? QStringLiteral("CHANNEL ASSIGNMENT") : assignment, f, Tw(1575, 0, 2600, 255));
    if (*s.title) Caption(QString::fromLatin1(s.title), f, Tw(120, 330, 1200, 255));
    auto& row = rows_[std::size_t(s.row)];
    for (int i = 0; i < 4; ++i) {
      auto* b = new UCButton(f);
      b->setObjectName(QStringLiteral("UCBtnChn%1_%2").arg(int(s.row)).arg(i));
      b->Initialize(QStringLiteral("CH-") + ChannelLetters[std::size_t(i)], 8, QString(), 0, 0x141414, 0, true, 285,
                    495);
      b->setVisible(i < work_.InputCount);
      const InputRow r = s.row;
      connect(b, &UCButton::Click, this, [this, r, i] { ChannelClick(r, i); });
      row[std::size_t(i)] = b;
    }
    // Right-aligned with 60-twip gaps: the single FIR's row from its last shown button, the
    // pair rows from button 3 whatever the input count.
    const int last = s.row == InputRow::Fir ? std::max<int>(work_.InputCount, 1) - 1 : 3;
    int left = 3240;
    for (int i = last; i >= 0; --i, left -= 495 + 60) row[std::size_t(i)]->move(ui::TwipsToPixels(left), ui::TwipsToPixels(300));
  }

  // Runs after the loops because it dereferences the combo, pages, frames and rows built above.
  InitFrmDspApp();
  // The stored function holds this, so the entry must not outlive the window; the destructor
  // erases it.
  GenericMenuReceivers[kMenuKind] = [this](int item) { ListAppsItemSelected(item); };
  timer1_ = new QTimer(this);
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer1_->start();
}

FrmDSPApp::~FrmDSPApp() { GenericMenuReceivers.erase(kMenuKind); }

void FrmDSPApp::ShowModal(QWidget* parent) {
  FrmDSPApp w(CurrentDevice, parent);
  w.exec();
}

void FrmDSPApp::InitFrmDspApp() {
  InitDspAppPage(slot_, work_);
  // Read after InitDspAppPage, which may have put a kind the device cannot run back to 0.
  const int k = work_.SelectedKind;
  combo_->cCaption(DspAppNames.value(k));
  for (int i = 0; i < 4; ++i) page_[std::size_t(i)]->setVisible(i == k);
  page_[std::size_t(k)]->raise();
  // Frame 3, the single FIR's, is left out: it shows whenever page 0 does.
  subSetup_[0]->setVisible(work_.AssignFramesShown);
  subSetup_[1]->setVisible(work_.AssignFramesShown);
  subSetup_[2]->setVisible(work_.AssignFramesShown);
  subSetup_[4]->setVisible(work_.AssignFramesShown);
  ShowChannels();
}

// Expects InputCount to be at most 4, the size of a row.
void FrmDSPApp::PaintRow(InputRow row, int active) {
  auto& r = rows_[std::size_t(row)];
  for (int i = 0; i < work_.InputCount; ++i)
    r[std::size_t(i)]->eStatus(i == active ? 1 : 0, QStringLiteral("CH-") + ChannelLetters[std::size_t(i)]);
}

void FrmDSPApp::ShowChannels() {
  // Kind 2 has no assignment row and falls to default. For kind 3, units 0 and 1 have buttons;
  // units 2 and 3 are not shown.
  switch (work_.SelectedKind) {
    case 0: PaintRow(InputRow::Fir, work_.FirInput); break;
    case 1:
      PaintRow(InputRow::Fir1, work_.PairInput[0]);
      PaintRow(InputRow::Fir2, work_.PairInput[1]);
      break;
    case 3:
      PaintRow(InputRow::DynEq1, work_.DeqInput[0]);
      PaintRow(InputRow::DynEq2, work_.DeqInput[1]);
      break;
    default: break;
  }
}

// Opens the list just below the combo and returns no choice itself; the pick arrives in
// ListAppsItemSelected through the receiver set in the constructor.
void FrmDSPApp::UCComboAppClick() {
  const MenuItems items = DspAppMenuItems(slot_, work_);
  const QWidget* f = combo_->parentWidget();
  ShowGenericMenu(items, kMenuKind, f->mapToGlobal(combo_->geometry().bottomLeft()));
}

void FrmDSPApp::ListAppsItemSelected(int index) {
  // Picking the kind already shown gives false, so inputs changed on the page are not reloaded
  // from the records.
  if (PickKind(slot_, work_, index)) InitFrmDspApp();
}

void FrmDSPApp::ChannelClick(InputRow row, int index) {
  if (PickInput(work_, row, index)) ShowChannels();
}

void FrmDSPApp::Timer1Timer() {
  const int k = work_.SelectedKind;
  if (k > 3) return;
  // The flag is refreshed for the shown page alone, so after a pick APPLY and CANCEL may take up
  // to half a second to react.
  pending_[std::size_t(k)] = PendingApply(slot_, work_, k);
  ShapeButton* s = apply_[std::size_t(k)];
  if (pending_[std::size_t(k)]) {
    // The phase flips between 0 and 1: starting from 0, the first pending tick gives 1 and the
    // normal colours, the second gives 0 and the highlight, so a full blink lasts one second.
    blinkPhase_ = std::int16_t(1 - blinkPhase_);
    if (blinkPhase_ == 0)
      s->SetColours(kBlinkColour, kBlinkColour);
    else
      s->SetColours(kNormalBorder, kNormalFill);
  } else {
    s->SetColours(kNormalBorder, kNormalFill);
  }
}

// Works on the flag from the last tick and does nothing when no choice is pending. The question
// defaults to No; an answer other than Yes leaves the window open and the working copy as it was.
void FrmDSPApp::LabelApplyClick(int k) {
  if (k < 0 || k > 3 || !pending_[std::size_t(k)]) return;
  if (gui::MsgBox(T("StrAreyuoSure"), T("StrAPPLY"), gui::Icon::None, gui::Buttons::YesNoDefaultNo) != gui::Answer::Yes) return;
  apply_[std::size_t(k)]->setCursor(Qt::WaitCursor);
  ApplyDspApp(slot_, work_, k);
  apply_[std::size_t(k)]->setCursor(Qt::PointingHandCursor);
  timer1_->stop();
  accept();
}

// Undoes the choice but keeps the window open: the kind comes from the program record, or is 0 for
// an invalid slot, and InitFrmDspApp then reloads that kind's inputs, possibly on another page
// than k.
void FrmDSPApp::LabelCancelClick(int k) {
  if (k < 0 || k > 3 || !pending_[std::size_t(k)]) return;
  work_.SelectedKind = image::IsValidSlot(slot_) ? ProgramTable[std::size_t(slot_)].AppKind() : 0;
  InitFrmDspApp();
  // Cleared at once so that a second click does nothing before the next tick.
  pending_[std::size_t(k)] = false;
}

void FrmDSPApp::LabelCloseClick(int) {
  timer1_->stop();
  reject();
}

}  // namespace apps
