/*
 * Shows the state of a ViewAllModel and feeds user input back to it. Each button click goes to the
 * model first, then Show copies the button states back to the controls. Size changes take a
 * similar path: the model's Resize works out the layout in twips and Place applies it in pixels.
 * The model asks for a new plot through its RedrawPlot callback. The window keeps the slot it was
 * created with.
 */
#include "tools/windows/frm_view_all.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

#include "plots/state.h"
#include "plots/uc_plot_view_all.h"
#include "ui/common/display.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"

namespace {

// Adding 0.5 before the cut rounds to the nearest pixel, so 12.5 becomes 13; this holds for values
// that are not negative.
int Px(double twips) { return int(twips / ui::kTwipsPerPixel + 0.5); }

constexpr std::uint32_t kBack = 0x181818;

// The colour numbers have blue in the high byte and red in the low one, so 0x0000FF gives red.
QString Colour(std::uint32_t bgr) { return ui::ColorFromBgr(bgr).name(); }

QFrame* MakeFrame(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setAutoFillBackground(true);
  f->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(Colour(kBack)));
  return f;
}

UCButton* MakeButton(QWidget* parent, int left, int top, int width) {
  auto* b = new UCButton(parent);
  b->Initialize(QString(), 8, QString(), 0, 0x141414, 0, true, 285, float(width));
  b->move(Px(left), Px(top));
  return b;
}

QLabel* MakeLabel(QWidget* parent, std::uint32_t colour, double points) {
  auto* l = new QLabel(parent);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setBold(true);
  l->setFont(font);
  l->setAttribute(Qt::WA_TranslucentBackground);
  // A QLabel is itself a QFrame, so the style rule of a frame from MakeFrame would reach labels
  // inside it. The label's own style overrides that background.
  l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Colour(colour)));
  return l;
}

// Measures the label's current text and font, so it has to be called after setText. The few extra
// pixels keep the glyph edges from being cut off.
void SizeToText(QLabel* l) {
  const QFontMetrics fm(l->font());
  l->resize(fm.horizontalAdvance(l->text()) + 4, fm.height() + 2);
}

void ShowButton(UCButton* b, const tools::ViewAllButton& s) {
  b->setVisible(s.visible);
  b->eStatus(s.status, s.caption);
}

}  // namespace

FrmViewAll::FrmViewAll(std::int16_t slot, QWidget* parent)
    : QDialog(parent), model_(slot, tools::ViewAllTraces{ViewAllShown, ViewAllMagnitude, ViewAllPhase}) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  // The rule names the class, so the background is not handed down to the child controls.
  setStyleSheet(QStringLiteral("FrmViewAll { background: %1; }").arg(Colour(kBack)));

  plot_ = new plots::UCPlotViewAll(this);
  frame1_ = MakeFrame(this);
  label1_[0] = MakeLabel(frame1_, 0x808080, 8.25);
  label1_[0]->move(Px(60), Px(150));
  label1_[1] = MakeLabel(frame1_, 0x808080, 8.25);
  label1_[1]->move(Px(90), Px(660));

  // ch_ holds the four inputs at 0 to 3, in a row, and the eight outputs at 4 to 11, in a column.
  // Output 2 is ch_[6] at 990 + 2 * 390 = 1770, the same height that Place gives matrix row 2.
  for (int i = 0; i < 4; ++i) ch_[std::size_t(i)] = MakeButton(frame1_, 990 + 780 * i, 90, 735);
  for (int o = 0; o < 8; ++o) ch_[std::size_t(4 + o)] = MakeButton(frame1_, 90, 990 + 390 * o, 735);
  for (int c = 0; c < 12; ++c)
    connect(ch_[std::size_t(c)], &UCButton::Click, this, [this, c] { model_.ClickChannel(c), Show(); });

  // Each output row has two frames, one for its feed buttons and one for its sum buttons, so a
  // whole row can be hidden at once. The row is the second index of feed_ and sum_, although it is
  // the outer loop here.
  for (int k = 0; k < 8; ++k) {
    frame2_[std::size_t(k)] = MakeFrame(frame1_);
    frame3_[std::size_t(k)] = MakeFrame(frame1_);
    for (int i = 0; i < 4; ++i) {
      UCButton* b = MakeButton(frame2_[std::size_t(k)], tools::FeedButtonLeft(i), 0, 735);
      feed_[std::size_t(i)][std::size_t(k)] = b;
      connect(b, &UCButton::Click, this, [this, i, k] { model_.ClickFeed(i, k), Show(); });
    }
    for (int j = 0; j < 8; ++j) {
      UCButton* b = MakeButton(frame3_[std::size_t(k)], tools::SumButtonLeft(j, k), 0, 735);
      sum_[std::size_t(j)][std::size_t(k)] = b;
      connect(b, &UCButton::Click, this, [this, j, k] { model_.ClickSum(j, k), Show(); });
    }
  }
  reset_ = MakeButton(frame1_, 9660, 240, 1455);
  connect(reset_, &UCButton::Click, this, [this] { model_.ClickReset(), Show(); });

  label2_ = MakeLabel(this, 0x0000FF, 9.75);
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label2_->hide();

  // Set before Load, so that a redraw the model asks for while loading reaches the plot.
  model_.RedrawPlot = [this](std::int16_t s) { plot_->RefreshPlot(s); };
  plot_->setGeometry(Px(120), Px(120), Px(13995), Px(4785));
  plot_->Inizialize(slot);
  model_.Load();

  // The texts are taken from the model after Load. The width of label2_ must be final before the
  // Resize call below, which uses it for the layout.
  setWindowTitle(model_.Caption);
  label1_[0]->setText(model_.InputLabel);
  label1_[1]->setText(model_.OutputLabel);
  SizeToText(label1_[0]);
  SizeToText(label1_[1]);
  label2_->setText(model_.SumNote);
  SizeToText(label2_);

  resize(Px(tools::kViewAllWidth), Px(tools::kViewAllHeight));
  setMinimumSize(Px(4000), Px(3000));
  // Centres the window within the screen area left free by the taskbar; without a screen it keeps
  // its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = rect();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  // The resize event of a window not yet shown is delayed, so the first layout is requested here.
  model_.Resize(ui::PixelsToTwips(width()), ui::PixelsToTwips(height()), ui::PixelsToTwips(label2_->width()));
  Place();
  Show();
}

FrmViewAll::~FrmViewAll() = default;

// CurrentDevice is read once, so a later change of it does not affect the open window. The dialog
// lives on the stack and is gone when exec returns.
void FrmViewAll::ShowModal(QWidget* parent) {
  FrmViewAll w(CurrentDevice, parent);
  w.exec();
}

void FrmViewAll::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (isMinimized()) return;
  model_.Resize(ui::PixelsToTwips(e->size().width()), ui::PixelsToTwips(e->size().height()),
                ui::PixelsToTwips(label2_->width()));
  Place();
}

void FrmViewAll::Place() {
  const tools::ViewAllLayout& l = model_.Layout;
  plot_->setGeometry(Px(l.plotLeft), Px(l.plotTop), Px(l.plotWidth), Px(l.plotHeight));
  frame1_->setGeometry(Px(l.frame1Left), Px(l.frame1Top), Px(l.frame1Width), Px(l.frame1Height));
  for (int k = 0; k < 8; ++k) {
    frame2_[std::size_t(k)]->setGeometry(Px(990), Px(990 + 390 * k), Px(l.feedRowWidth), Px(285));
    // Rows are 285 twips high and 390 apart, which leaves gaps of 105 and lines them up with the
    // output buttons.
    frame3_[std::size_t(k)]->setGeometry(Px(l.sumRowLeft), Px(990 + 390 * k), Px(7035), Px(285));
  }
  reset_->move(Px(l.resetLeft), Px(l.resetTop));
  label2_->move(Px(l.label2Left), Px(l.label2Top));
  // label2_ has the same parent as the plot and frame1_, and raising it keeps them from covering
  // it.
  label2_->raise();
}

// Copies the model's state to the controls; it does not open the window as Qt's show does. All 109
// buttons are rewritten each time, so the click handlers need not know which others a click has
// changed. A button set visible in a hidden row appears only when its frame does.
void FrmViewAll::Show() {
  for (int c = 0; c < 12; ++c) ShowButton(ch_[std::size_t(c)], model_.ChannelButtons[std::size_t(c)]);
  for (int k = 0; k < 8; ++k) {
    frame2_[std::size_t(k)]->setVisible(model_.RowVisible[std::size_t(k)]);
    frame3_[std::size_t(k)]->setVisible(model_.RowVisible[std::size_t(k)]);
    for (int i = 0; i < 4; ++i) ShowButton(feed_[std::size_t(i)][std::size_t(k)], model_.FeedButtons[std::size_t(i)][std::size_t(k)]);
    for (int j = 0; j < 8; ++j) ShowButton(sum_[std::size_t(j)][std::size_t(k)], model_.SumButtons[std::size_t(j)][std::size_t(k)]);
  }
  ShowButton(reset_, model_.ResetButton);
  label2_->setVisible(model_.SumIndicatorVisible);
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_view_all.cpp"
