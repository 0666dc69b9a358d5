#include "shell/windows/frm_splash.h"
#include "program_info.h"

#include "devices/groups.h"
#include "platform/gui/gui.h"
#include "shell/lab_restore.h"
#include "shell/startup.h"
#include "shell/startup_timing.h"
#include "shell/state.h"
#include "shell/windows/frm_main.h"
#include "shell/windows/tool_image.h"
#include "tables/grids.h"
#include "ui/common/display.h"
#include "ui/controls/frm_images.h"
#include "ui/language/language.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Marks the first paint of a window once (DRAVIK_TIMING): when the user sees it.
class FirstPaint : public QObject {
 public:
  FirstPaint(QObject* parent, const char* step) : QObject(parent), step_(step) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      shell::MarkStartupStep(step_);
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  const char* step_;
};

}  // namespace

QSize SplashSizeTwips(double dpi) {
  const double scale = 0.75 / (72.0 / dpi);
  return {int(11550 / scale + 0.5), int(7500 / scale + 0.5)};
}

FrmSplash::FrmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FrmSplash"));
  setFixedSize(770, 500);
  timer_ = new QTimer(this);
  timer_->setInterval(2000);
  // A coarse timer of 2 s may fire up to 100 ms late, and the main window with it.
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &FrmSplash::Tick);
}

FrmSplash::~FrmSplash() { delete prepared_; }

void FrmSplash::PrepareMainWindow() {
  if (prepared_ || main_) return;
  frmImages.ImageEdit(0);  // the picture store ready before any window copies from it
  PrepareDisplayGridTransform();
  prepared_ = new FrmMain;
  prepared_->winId();  // the native window too, so that showing it only maps it
  shell::MarkStartupStep("main window made");
}

bool FrmSplash::Load() {
  if (!shell::SplashLoad()) return false;
  if (QScreen* screen = this->screen()) {
    QRect r = rect();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  timer_->start();
  shell::MarkStartupStep("splash load");
  installEventFilter(new FirstPaint(this, "splash painted"));
  return true;
}

void FrmSplash::Tick() {
  shell::MarkStartupStep("splash tick");
  timer_->stop();
  PrepareMainWindow();
  main_ = prepared_;
  prepared_ = nullptr;
  InitFailed = 0;
  // The main window owns the boxes and the group windows that its load already shows.
  gui::SetProgramWindow(main_);
  shell::MarkStartupStep("main window load");
  const shell::LoadResult r = main_->Load();
  shell::MarkStartupStep("main window loaded");
  if (r != shell::LoadResult::Loaded || InitFailed == -1) {
    if (onFatal) onFatal(1);
    return;
  }
  // Without a window manager a maximise request is not carried out: take the screen.
  if (QScreen* screen = main_->screen()) main_->setGeometry(screen->availableGeometry());
  main_->installEventFilter(new FirstPaint(main_, "main window painted"));
  main_->showMaximized();
  // The language menu's caption tells which language file was found and chosen.
  shell::MarkStartupStep("main window shown", QStringLiteral("language: ") + GetLangText(QStringLiteral("StrLanguage")));
  shell::ReopenSessionWindows();
  shell::MarkStartupStep("session windows");
  shell::TellLabRestoreListAtStart();
  close();
}

void FrmSplash::paintEvent(QPaintEvent*) {
  // The two seconds of the splash make the main window's controls, once it is painted.
  if (!prepareQueued_ && timer_->isActive()) {
    prepareQueued_ = true;
    QTimer::singleShot(0, this, &FrmSplash::PrepareMainWindow);
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, ui::ColorFromBgr(0x383838));
  g.setColorAt(1, ui::ColorFromBgr(0x141414));
  p.fillRect(r, g);
  p.setPen(QPen(ui::ColorFromBgr(ui::colours::kBorder), 2));
  p.drawRect(r.adjusted(1, 1, -1, -1));
  p.drawPixmap(60, 150, ProgramIcon(160));
  p.setPen(ui::ColorFromBgr(0xE0E0E0));
  QFont f = font();
  f.setPointSize(40);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(260, 150, 460, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dravik"));
  f.setPointSize(13);
  f.setBold(false);
  p.setFont(f);
  p.setPen(ui::ColorFromBgr(ui::colours::kText));
  p.drawText(QRectF(264, 240, 460, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Loudspeaker processor control"));
  p.setPen(ui::ColorFromBgr(ui::colours::kLit));
  p.drawText(QRectF(264, 275, 460, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Version %1").arg(SoftwareVersion.isEmpty() ? QString::fromLatin1(program_info::kVersion)
                                                                        : SoftwareVersion));
  p.setPen(ui::ColorFromBgr(ui::colours::kTextDisabled));
  f.setPointSize(10);
  p.setFont(f);
  p.drawText(QRectF(30, 440, 710, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Starting..."));
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_splash.cpp"
