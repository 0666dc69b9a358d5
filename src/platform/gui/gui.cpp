#include "platform/gui/gui.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "platform/gui/boxes_to_front.h"
#include "platform/gui/look.h"

namespace gui {

namespace {
QtGui& Qt() {
  static QtGui g;
  return g;
}
Gui* installed = nullptr;
int toFront = 0;  // BoxesToFront alive
std::uint64_t waitingWindow = 0;

// Qt's own dialog: it takes the program's look and language, a desktop's may not.
constexpr QFileDialog::Option kOwnDialog = QFileDialog::DontUseNativeDialog;

// The filter entry asked for, when the filter has it.
QString SelectedEntry(const FileFilter& f) {
  const QStringList entries = f.filter.split(QStringLiteral(";;"));
  return f.selected >= 1 && f.selected <= entries.size() ? entries[f.selected - 1] : QString();
}
}  // namespace

BoxesToFront::BoxesToFront(std::uint64_t waiting) : outerWindow_(waitingWindow) {
  ++toFront;
  waitingWindow = waiting;
}
BoxesToFront::~BoxesToFront() {
  --toFront;
  waitingWindow = outerWindow_;
}
bool BoxesComeToFront() { return toFront > 0; }
std::uint64_t WaitingWindow() { return waitingWindow; }

Gui& Current() { return installed ? *installed : Qt(); }
void Install(Gui* g) { installed = g; }

namespace {
QPointer<QWidget> programWindow;
}  // namespace

QWidget* ProgramWindow() {
  if (programWindow) return programWindow;
  const auto* qt = dynamic_cast<const QtGui*>(&Current());
  return qt ? qt->Parent() : nullptr;
}

void SetProgramWindow(QWidget* w) {
  programWindow = w;
  if (auto* qt = dynamic_cast<QtGui*>(&Current())) qt->SetParent(w);
}

Answer DefaultAnswer(Buttons b) {
  switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
  }
  return Answer::Cancel;
}

Answer DefaultButton(Buttons b) {
  switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
  }
  return Answer::Ok;
}

QWidget* QtGui::Owner() const { return AskingWindow(parent_); }

namespace {
// Brings the window that asked back in front once its box or dialog has gone, with the
// focus on the control that had it, whatever the window manager does with it.
class GiveFocusBack {
 public:
  explicit GiveFocusBack(QWidget* owner) : owner_(owner), focus_(owner ? owner->focusWidget() : nullptr) {}
  ~GiveFocusBack() {
    if (!owner_ || !owner_->isVisible()) return;
    owner_->raise();
    owner_->activateWindow();
    if (focus_ && focus_->isVisible() && focus_->window() == owner_) focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
  QWidget* get() const { return owner_; }

 private:
  QPointer<QWidget> owner_;
  QPointer<QWidget> focus_;
};
}  // namespace

namespace {
// The window of the native id a box must stay over: one of ours when it is ours, else a
// foreign window wrapped for the box's life (none where the platform has no such windows).
class WaitingOwner {
 public:
  explicit WaitingOwner(std::uint64_t id) {
    if (id == 0) return;
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() && std::uint64_t(w->winId()) == id) {
        window_ = w;
        return;
      }
    foreign_.reset(QWindow::fromWinId(WId(id)));
    window_ = foreign_.get();
  }
  QWindow* get() const { return window_; }

 private:
  std::unique_ptr<QWindow> foreign_;
  QPointer<QWindow> window_;
};

// Placed by us over the window that asked: a window manager that has not yet taken in that
// window (a frameless one that asks right after it opened) would put the box anywhere, the
// screen's corner among the places. Placed as it is shown, once it has its size (its text
// wrapped, narrower than its size hint): on the size hint a long text opened it far left.
class OwnedBox : public QMessageBox {
 public:
  explicit OwnedBox(QWidget* owner) : QMessageBox(owner), owner_(owner) {}

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    if (!owner_ || !owner_->isVisible()) return;
    const QRect frame = owner_->window()->frameGeometry();
    PlaceOnOwnerScreen(this, frame.center() - QPoint(width() / 2, height() / 2), owner_);
  }

 private:
  QPointer<QWidget> owner_;
};
}  // namespace

Answer QtGui::MessageBox(const QString& text, const QString& title, Icon icon,
                         Buttons buttons) {
  const WaitingOwner waiting(BoxesComeToFront() ? WaitingWindow() : 0);
  // Over a waiting window the box belongs to it, not to a window of ours.
  const GiveFocusBack owner(waiting.get() ? nullptr : Owner());
  OwnedBox box(owner.get());
  box.setText(text);
  box.setWindowTitle(title);
  switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  using B = QMessageBox::StandardButton;
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case Buttons::Ok: set = B::Ok; break;
    case Buttons::OkCancel: set = B::Ok | B::Cancel; break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: set = B::Yes | B::No; break;
    case Buttons::YesNoCancel: set = B::Yes | B::No | B::Cancel; break;
    case Buttons::RetryCancel: set = B::Retry | B::Cancel; break;
    case Buttons::AbortRetryIgnore: set = B::Abort | B::Retry | B::Ignore; break;
  }
  box.setStandardButtons(set);
  if (waiting.get()) {
    box.winId();
    box.windowHandle()->setTransientParent(waiting.get());
  } else if (BoxesComeToFront()) {
    box.setWindowFlag(::Qt::WindowStaysOnTopHint, true);
  }
  if (BoxesComeToFront()) {
    QTimer::singleShot(0, &box, [&box] {
      box.raise();
      box.activateWindow();
    });
  }
  // Set, not left to Qt's guess, so that what the test double records is what Enter does.
  switch (DefaultButton(buttons)) {
    case Answer::Yes: box.setDefaultButton(B::Yes); break;
    case Answer::No: box.setDefaultButton(B::No); break;
    case Answer::Retry: box.setDefaultButton(B::Retry); break;
    case Answer::Abort: box.setDefaultButton(B::Abort); break;
    default: box.setDefaultButton(B::Ok); break;
  }
  if (buttons == Buttons::YesNoDefaultNo) box.setEscapeButton(B::No);
  // A box sizes itself to its text only: a short question under a long title would have
  // the title cut. The window's frame (icon and buttons) needs room beside the title too.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont bold = box.font();
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(title) + 120;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  switch (box.exec()) {
    case B::Ok: return Answer::Ok;
    case B::Yes: return Answer::Yes;
    case B::No: return Answer::No;
    case B::Retry: return Answer::Retry;
    case B::Abort: return Answer::Abort;
    case B::Ignore: return Answer::Ignore;
    default: return DefaultAnswer(buttons);
  }
}

std::optional<QString> QtGui::OpenFile(const QString& title, const FileFilter& f) {
  QString start = f.fileName.isEmpty() ? f.directory : f.directory + "/" + f.fileName;
  QString selected = SelectedEntry(f);
  const GiveFocusBack owner(Owner());
  QString p = QFileDialog::getOpenFileName(owner.get(), title, start, f.filter, selected.isEmpty() ? nullptr : &selected,
                                           kOwnDialog);
  if (p.isEmpty()) return std::nullopt;
  return p;
}

std::optional<QString> QtGui::SaveFile(const QString& title, const FileFilter& f) {
  QString start = f.fileName.isEmpty() ? f.directory : f.directory + "/" + f.fileName;
  QString selected = SelectedEntry(f);
  const GiveFocusBack owner(Owner());
  QString p = QFileDialog::getSaveFileName(owner.get(), title, start, f.filter, selected.isEmpty() ? nullptr : &selected,
                                           kOwnDialog);
  if (p.isEmpty()) return std::nullopt;
  return p;
}

std::optional<QString> QtGui::PickFolder(const QString& title, const QString& start) {
  const GiveFocusBack owner(Owner());
  QString p = QFileDialog::getExistingDirectory(owner.get(), title, start,
                                                QFileDialog::ShowDirsOnly | kOwnDialog);
  if (p.isEmpty()) return std::nullopt;
  return p;
}

std::optional<QColor> QtGui::PickColour(const QString& title, const QColor& initial) {
  const GiveFocusBack owner(Owner());
  QColor c = QColorDialog::getColor(initial, owner.get(), title, QColorDialog::DontUseNativeDialog);
  if (!c.isValid()) return std::nullopt;
  return c;
}

}  // namespace gui
