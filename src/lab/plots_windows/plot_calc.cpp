#include "lab/plots_windows/plot_calc.h"

#include "ui/plotcore/lines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "lab/plots/layout_files.h"
#include "lab/plots/map_curve.h"
#include "lab/plots/number_text.h"
#include "lab/plots_windows/tool_pictures.h"
#include "lab/shell/hooks.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "lab/shell/texts.h"
#include "lab/shell/state.h"
#include "ui/plotcore/drag.h"
#include "platform/gui/gui.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace lab::plots::windows {
namespace {

constexpr int Px(double twips) { return int(twips / 15.0 + 0.5); }
constexpr QRgb kOrange = qRgb(0xFA, 0xA0, 0x1C);

// The child property rule: write only what differs.
void SetVisible(QWidget* w, bool on) {
  if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
}
void SetText(QLabel* l, const QString& t) {
  if (l->text() != t) l->setText(t);
}
void SetTip(QWidget* w, const QString& t) {
  if (w->toolTip() != t) w->setToolTip(t);
}
void Move(QWidget* w, int x, int y) {
  if (w->pos() != QPoint(x, y)) w->move(x, y);
}

// A picture button: press and release go to callbacks.
class ToolLabel : public QLabel {
 public:
  ToolLabel(QWidget* parent, std::function<void()> press, std::function<void()> release = {})
      : QLabel(parent), press_(std::move(press)), release_(std::move(release)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (isEnabled() && press_) press_();
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isEnabled() && release_) release_();
    e->accept();
  }

 private:
  std::function<void()> press_, release_;
};

QString Tip(const char* en, const char* cn) {
  return LanguageIndex == 0 ? QString::fromUtf8(en) : QString::fromUtf8(cn);
}

// A scale frame: three labels and tick lines at fixed fractions of its height.
class ScaleFrame : public QWidget {
 public:
  ScaleFrame(QWidget* parent, QStringList texts, QRgb colour)
      : QWidget(parent), texts_(std::move(texts)), colour_(colour) {}
  void SetColour(QRgb c) {
    if (c == colour_) return;
    colour_ = c;
    update();
  }
  QRgb Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), QColor(0x20, 0x20, 0x20, 200));
    const double T = height();
    g.setPen(QColor(colour_));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    g.setFont(f);
    const double rows[3] = {T * 1.5 / 12, T * 0.5, T * 10.5 / 12};
    for (int i = 0; i < 3; ++i)
      g.drawText(QRectF(0, rows[i] - 6, width() - 8, 12), Qt::AlignRight | Qt::AlignVCenter, texts_[i]);
    g.drawLine(QPointF(width() - 4, rows[0] - 6), QPointF(width() - 4, rows[2] + 6));
    for (double k : {3.0, 4.5, 7.5, 9.0}) g.drawLine(QPointF(width() - 7, T * k / 12), QPointF(width() - 1, T * k / 12));
  }

 private:
  QStringList texts_;
  QRgb colour_;
};

}  // namespace

// ---- Picture ------------------------------------------------------------------------

PlotPicture::PlotPicture(UCPlotCalcolate* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.drawImage(0, 0, Surface.Kept());
}

void PlotPicture::mousePressEvent(QMouseEvent* e) {
  if (owner_) owner_->PicMouseDown(e->position().x(), e->position().y());
}
void PlotPicture::mouseMoveEvent(QMouseEvent* e) {
  if (owner_) owner_->PicMouseMove(e->position().x(), e->position().y(), e->buttons() != Qt::NoButton);
}
void PlotPicture::mouseReleaseEvent(QMouseEvent*) {
  if (owner_) owner_->PicMouseUp();
}
bool PlotPicture::event(QEvent* e) {
  // A release lost to a modal box: the drag ends here, so the read-out works again.
  if (owner_ && plotcore::IsGrabLost(e->type()) && owner_->Model.MouseDragging) owner_->PicMouseUp();
  return QWidget::event(e);
}

// ---- Control ------------------------------------------------------------------------

UCPlotCalcolate::UCPlotCalcolate(QWidget* parent) : QWidget(parent), handles_(std::make_unique<PlotHandles>()) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  setPalette(pal);
  resize(Px(16260), Px(5115));

  Pic = new PlotPicture(this, this);
  Pic->setGeometry(Px(510), Px(390), Px(15360), Px(4290));

  QFont capFont(QStringLiteral("Arial"));
  capFont.setPixelSize(16);
  capFont.setBold(true);
  LabelPlotTypeFix = new QLabel(this);
  LabelPlotTypeFix->setGeometry(Px(570), Px(60), Px(15285), Px(285));
  LabelPlotTypeFix->setAlignment(Qt::AlignCenter);
  LabelPlotTypeFix->setFont(capFont);
  LabelPlotTypeFix->setStyleSheet(QStringLiteral("color: #fa a0 1c;").remove(' ').replace("#faa01c", "#faa01c"));
  LabelPlotTypeFix->setStyleSheet(QStringLiteral("color: #faa01c;"));
  LabelPlotType = new ToolLabel(this, [this] { OpenPlotTypeMenu(); });
  LabelPlotType->setGeometry(Px(7050), Px(60), Px(2580), Px(315));
  LabelPlotType->setToolTip(QStringLiteral("Select Plot type"));
  LabelPlotType->setCursor(Qt::PointingHandCursor);

  const int bw = Px(330);
  auto tool = [&](int left, std::function<void()> press, std::function<void()> release = {}) {
    auto* l = new ToolLabel(this, std::move(press), std::move(release));
    l->setGeometry(Px(left), Px(30), bw, bw);
    return l;
  };
  ImageLinLog[0] = tool(630, [this] { ClickLinLog(0); });
  ImageLinLog[1] = tool(990, [this] { ClickLinLog(1); });
  ImageToOriginal = tool(1350, [this] { ClickToOriginal(); });
  ImageZoom = tool(1710, [this] { ClickZoomTool(); });
  ImageZoomX[1] = tool(2070, [this] { PressZoomX(1); }, [this] {
    ImageZoomX[1]->setPixmap(ToolPicture(ToolKind::ZoomIn, 0, Px(330), Px(330)));
  });
  ImageZoomX[0] = tool(2430, [this] { PressZoomX(0); }, [this] {
    ImageZoomX[0]->setPixmap(ToolPicture(ToolKind::ZoomOut, 0, Px(330), Px(330)));
  });
  for (int i = 0; i < 2; ++i) {
    Image1[std::size_t(i)] = new QLabel(this);
    Image1[std::size_t(i)]->setGeometry(Px(i == 0 ? 2790 : 3585), Px(30), Px(765), Px(330));
    Text1[std::size_t(i)] = new QLineEdit(this);
    Text1[std::size_t(i)]->setGeometry(Px(i == 0 ? 2850 : 3645), Px(90) - 2, Px(645), Px(195) + 4);
    Text1[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    Text1[std::size_t(i)]->setFrame(false);
    Text1[std::size_t(i)]->setStyleSheet(QStringLiteral("background: #2e4565; color: #c0c0c0; font-size: 10px;"));
    Text1[std::size_t(i)]->installEventFilter(this);
  }
  ImageUndoRedo[0] = tool(4380, [this] { PressUndoRedo(0); }, [this] { ReleaseUndoRedo(); });
  ImageUndoRedo[1] = tool(4740, [this] { PressUndoRedo(1); }, [this] { ReleaseUndoRedo(); });
  ImageAdapt = tool(5100, [this] { PressAdapt(); }, [this] {
    ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, 0, Px(330), Px(330)));
  });
  ImageShift = tool(5460, [this] { ClickShiftTool(); });

  QFont labelFont(QStringLiteral("Arial"));
  labelFont.setPixelSize(10);
  for (int i = 0; i < 21; ++i) {
    LabelX[std::size_t(i)] = new QLabel(this);
    LabelX[std::size_t(i)]->resize(Px(810), Px(195));
    LabelX[std::size_t(i)]->setAlignment(Qt::AlignCenter);
    LabelX[std::size_t(i)]->setFont(labelFont);
    LabelX[std::size_t(i)]->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
    LabelX[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (i >= 5) LabelX[std::size_t(i)]->hide();
  }
  const char* design[5] = {"20Hz", "100Hz", "1kHz", "20kHz", "20kHz"};
  for (int i = 0; i < 5; ++i) LabelX[std::size_t(i)]->setText(QString::fromLatin1(design[i]));
  for (int i = 0; i < 16; ++i) {
    LabelY[std::size_t(i)] = new QLabel(this);
    LabelY[std::size_t(i)]->resize(Px(435), Px(195));
    LabelY[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelY[std::size_t(i)]->setFont(labelFont);
    LabelY[std::size_t(i)]->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
  }
  LabelShowAxis = new QLabel(this);
  LabelShowAxis->setFont(capFont);
  LabelShowAxis->setStyleSheet(QStringLiteral("color: #00c000;"));
  LabelShowAxis->move(Px(15060), Px(60));
  LabelShowAxis->hide();

  for (int i = 0; i < 2; ++i) {
    LineAreaSelect[std::size_t(i)] = new QFrame(Pic);
    LineAreaSelect[std::size_t(i)]->setStyleSheet(QStringLiteral("background: #ffc0ff;"));
    LineAreaSelect[std::size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
    LineAreaSelect[std::size_t(i)]->hide();
  }
  for (auto& line : UCLabelDragWindow) {
    line = new QFrame(Pic);
    line->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    line->resize(3, Pic->height());
    line->hide();
  }
  FrameScaleInternal = new ScaleFrame(Pic, {"+15", "0", "-15"}, kOrange);
  FrameScaleAEQ = new ScaleFrame(Pic, {"100", "50", "0"}, kOrange);
  FrameScaleInternal->hide();
  FrameScaleAEQ->hide();

  UCSelTrace1 = new UCSelTrace(Pic);
  UCSelTrace1->UpdateTraceList = [this](std::int16_t, std::int16_t tsel) { UpdateTraceOrder(Model.ucPlotType, tsel); };
  UCSelTrace1->hide();

  Timer1.setSingleShot(true);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { DragTick(); });
  Model.ResetForSetUp();
}

UCPlotCalcolate::~UCPlotCalcolate() {
  // The base destructor hides the picture: its events must not reach a half-destroyed owner.
  if (Pic) Pic->owner_ = nullptr;
}

void UCPlotCalcolate::SetHandles(std::unique_ptr<PlotHandles> h) {
  handles_ = h ? std::move(h) : std::make_unique<PlotHandles>();
}

// ---- Properties and set-up ----------------------------------------------------------

void UCPlotCalcolate::setUcPlotEnabled(bool on) {
  Model.ucPlotEnabled = on;
  RedrawPlot();
}

void UCPlotCalcolate::setUcPlotType(std::int16_t view) {
  if (view < 0 || view > 4) return;
  Model.ucPlotType = view;
  SetText(LabelPlotTypeFix, view < PlotViewCaptions.size() ? PlotViewCaptions[view] : QString());
  SelectView();
  handles_->ShowCursor(view == 1 && ucShowCursor);
  handles_->ShowCursorPost(view == 1 && ucShowCursorPost);
}

void UCPlotCalcolate::setUcShowCursor(bool on) {
  ucShowCursor = on;
  handles_->ShowCursor(on);
}
void UCPlotCalcolate::setUcShowCursorPost(bool on) {
  ucShowCursorPost = on;
  handles_->ShowCursorPost(on);
}
void UCPlotCalcolate::setUcShowCursorSmooth(bool on) {
  ucShowCursorSmooth = on;
  static const std::int16_t kinds[5] = {255, 0, 1, 1, 1};
  handles_->ShowCursorSmooth(on, kinds[Model.ucPlotType]);
}

void UCPlotCalcolate::InitPlot(std::int16_t tPlotIdx, std::int16_t tplotType, bool tPlotEnabled) {
  Model.ResetForSetUp();
  Model.ucPlotIdx = tPlotIdx;
  Model.ucPlotType = tplotType;
  Model.ucPlotEnabled = tPlotEnabled;
  for (auto* l : LineAreaSelect) l->hide();
  FrameScaleAEQ->hide();
  SetText(LabelPlotTypeFix, tplotType < PlotViewCaptions.size() ? PlotViewCaptions[tplotType] : QString());
  LabelShowAxis->hide();
  SelectView();
  LayoutPlot();
}

void UCPlotCalcolate::InitCurve(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  PlotModel probe;
  probe.TraceUpper = {t, m, p, u, g};
  Model.InitCurve({t, m, p, u, g}, lab::plots::LoaPlotPosTraces(probe, Model.ucPlotIdx));
}

void UCPlotCalcolate::AddCurve(std::int16_t ix, std::int16_t nTypePlot, std::int32_t colour) {
  bool redraw = false;
  if (Model.AddCurve(ix, nTypePlot, colour, &redraw) && redraw) RedrawPlot();
}

void UCPlotCalcolate::RefreshColorCurve() {
  Model.RefreshColors();
  static_cast<ScaleFrame*>(FrameScaleInternal)->SetColour(RgbToQRgb(TraceColorTarget));
  SelectView();
}

void UCPlotCalcolate::UpdateTraceOrder(std::int16_t tplotType, std::int16_t) {
  Model.UpdateTraceOrder(tplotType, SelTraceRecords, SelTraceOrder);
  RedrawPlot();
  // A later page switch reads the shown file again: what changed here must be in it.
  lab::CallHook(lab::Hooks.SavePlotTraceLayouts);
}

void UCPlotCalcolate::ReInitUndo() {
  Model.ReInitUndo();
  ShowAxisLimits();
}

void UCPlotCalcolate::MenuPlotType(std::int16_t view) {
  if (view == Model.ucPlotType || view < 0 || view > 4) return;
  Model.ucPlotType = view;
  SetText(LabelPlotTypeFix, view < PlotViewCaptions.size() ? PlotViewCaptions[view] : QString());
  SelectView();
  if (view == 1) {
    handles_->ShowCursor(ucShowCursor);
    handles_->ShowCursorPost(ucShowCursorPost);
    handles_->ShowCursorSmooth(ucShowCursorSmooth, 0);
    handles_->SetFocusCorrMagn();
  } else {
    handles_->ShowCursor(false);
    handles_->ShowCursorPost(false);
    handles_->ShowCursorSmooth(view == 0 ? false : ucShowCursorSmooth, view == 0 ? 255 : 1);
    if (view != 0) handles_->SetFocusCorrPhase();
  }
  handles_->ShowCursorAeqCorrCur();
  handles_->ShowCursorAeqCorrCurPhase();
  RefreshToolbar();
}

QMenu* UCPlotCalcolate::OpenPlotTypeMenu() {
  // The menu is the lab window's shared pop-up; its handler answers with MenuPlotType.
  auto* w = dynamic_cast<FrmWizPellix*>(window());
  QMenu* menu = w ? w->Menu("MenuPopUp") : nullptr;
  if (!menu || menu->actions().size() < 6) return nullptr;
  const auto items = menu->actions();
  items[5]->setVisible(false);
  for (int i = 0; i < 5; ++i) {
    items[i]->setVisible(true);
    items[i]->setCheckable(true);
    items[i]->setChecked(i == Model.ucPlotType);
    items[i]->setText(i < PlotViewCaptions.size() ? PlotViewCaptions[i] : QString());
  }
  PopupMenuOwner = 0;
  ActivePlotIdx = Model.ucPlotIdx;
  menu->popup(mapToGlobal(QPoint(LabelPlotType->x(), LabelPlotType->y() + LabelPlotType->height())));
  return menu;
}

void UCPlotCalcolate::hideLabelShowAxis() {
  if (LabelShowAxis->isVisible()) LabelShowAxis->hide();
}

void UCPlotCalcolate::plotRefresh() {
  ++Pic->Refreshes;
  Pic->update();
}

// ---- Trace tables and files -----------------------------------------------------------

void UCPlotCalcolate::SelectView() {
  const int v = Model.ucPlotType;
  ImageLinLog[0]->setPixmap(ToolPicture(ToolKind::Log, Model.XLinear[std::size_t(v)] == 0 ? 1 : 0, Px(330), Px(330)));
  ImageLinLog[1]->setPixmap(ToolPicture(ToolKind::Lin, Model.XLinear[std::size_t(v)] == 1 ? 1 : 0, Px(330), Px(330)));
  RefreshToolbar();
  LoadTraceSelector();
  RedrawPlot();
}

void UCPlotCalcolate::LoadTraceSelector() {
  Model.LoadTraceSelectorTables();
  UCSelTrace1->InizializeTraceSelector(Model.ucPlotIdx, Model.ucPlotType);
}

bool UCPlotCalcolate::SavePlotPosTraces(int i) { return lab::plots::SavePlotPosTraces(Model, i); }
bool UCPlotCalcolate::SavePlotTraces(int i) { return lab::plots::SavePlotTraces(Model, i); }

bool UCPlotCalcolate::LoaPlotTraces(int i) {
  const bool read = lab::plots::LoaPlotTraces(Model, i);
  const int v = Model.ucPlotType;
  if (v >= 0 && v <= 4) {
    std::vector<bool> flags;
    for (const auto& r : Model.TraceTable[std::size_t(v)]) flags.push_back(r.Shown != 0);
    UCSelTrace1->setCheckbox(flags);
  }
  return read;
}

void UCPlotCalcolate::ReInitPosTrace(std::int16_t t, std::int16_t m, std::int16_t p, std::int16_t u, std::int16_t g) {
  Model.SetDefaultTraceOrder({t, m, p, u, g});
  Model.SetDefaultTraceShown();
  SelectView();
}

// ---- Toolbar ----------------------------------------------------------------------------

void UCPlotCalcolate::RefreshToolbar() {
  const int v = Model.ucPlotType;
  SetTip(ImageLinLog[0], QStringLiteral("Y Log"));
  SetTip(ImageLinLog[1], QStringLiteral("Y Lin"));
  const int s = Px(330);
  const bool on = v != 2;
  for (QWidget* w : {static_cast<QWidget*>(ImageToOriginal), static_cast<QWidget*>(ImageZoom),
                     static_cast<QWidget*>(ImageShift), static_cast<QWidget*>(ImageZoomX[0]),
                     static_cast<QWidget*>(ImageZoomX[1]), static_cast<QWidget*>(ImageAdapt),
                     static_cast<QWidget*>(ImageUndoRedo[0]), static_cast<QWidget*>(ImageUndoRedo[1]),
                     static_cast<QWidget*>(Image1[0]), static_cast<QWidget*>(Image1[1])})
    if (w->isEnabled() != on) w->setEnabled(on);
  ImageToOriginal->setPixmap(ToolPicture(ToolKind::ToOriginal, on ? 0 : 2, s, s));
  ImageZoom->setPixmap(ToolPicture(ToolKind::Zoom, on ? (Model.YZoomMode ? 1 : 0) : 2, s, s));
  ImageShift->setPixmap(ToolPicture(v == 0 ? ToolKind::ShiftX : ToolKind::ShiftY, on ? (Model.YShiftMode ? 1 : 0) : 2, s, s));
  ImageZoomX[0]->setPixmap(ToolPicture(ToolKind::ZoomOut, on ? 0 : 2, s, s));
  ImageZoomX[1]->setPixmap(ToolPicture(ToolKind::ZoomIn, on ? 0 : 2, s, s));
  ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, on ? 0 : 2, s, s));
  ImageUndoRedo[0]->setPixmap(ToolPicture(ToolKind::Undo, on ? 0 : 2, s, s));
  ImageUndoRedo[1]->setPixmap(ToolPicture(ToolKind::Redo, on ? 0 : 2, s, s));
  for (int i = 0; i < 2; ++i) {
    Image1[std::size_t(i)]->setPixmap(ToolPicture(ToolKind::BoxFrame, on ? 0 : 2, Px(765), Px(330)));
    SetVisible(Text1[std::size_t(i)], on);
  }
  if (on) {
    const bool x = v == 0;
    SetTip(ImageToOriginal, x ? Tip("X to original", "X 到原始") : Tip("Y to original", "T 到原始"));
    SetTip(ImageZoom, x ? Tip("X Zoom", "缩放 X") : Tip("Y Zoom", "缩放 Y"));
    SetTip(ImageShift, x ? Tip("X Shift", "移动 X") : Tip("Y Shift", "移动 Y"));
    SetTip(ImageZoomX[0], x ? Tip("X Zoom Out", "缩放 X -") : Tip("Y Zoom Out", "缩放 Y -"));
    SetTip(ImageZoomX[1], x ? Tip("X Zoom In", "缩放 X +") : Tip("Y Zoom In", "缩放 Y +"));
    SetTip(ImageAdapt, x ? Tip("X Zoom All", "缩放 X 全部") : Tip("Y Zoom All", "缩放 Y 全部"));
    SetTip(ImageUndoRedo[0], Tip("Undo", "撤消"));
    SetTip(ImageUndoRedo[1], Tip("Redo", "重做"));
    SetTip(Text1[0], x ? Tip("X Min [ms]", "最小 X [ms]") : Tip("Y Min [dB]", "最小 Y [dB]"));
    SetTip(Text1[1], x ? Tip("X Max [ms]", "最大 X [ms]") : Tip("Y Max [dB]", "最大 Y [dB]"));
  }
  ShowAxisLimits();
}

void UCPlotCalcolate::ShowAxisLimits() {
  const auto [lo, hi] = Model.AxisLimitTexts();
  if (Text1[0]->text() != lo) Text1[0]->setText(lo);
  if (Text1[1]->text() != hi) Text1[1]->setText(hi);
}

void UCPlotCalcolate::ClickLinLog(int index) {
  Model.XLinear[std::size_t(Model.ucPlotType)] = std::int16_t(index);
  ImageLinLog[0]->setPixmap(ToolPicture(ToolKind::Log, index == 0 ? 1 : 0, Px(330), Px(330)));
  ImageLinLog[1]->setPixmap(ToolPicture(ToolKind::Lin, index == 1 ? 1 : 0, Px(330), Px(330)));
  RedrawPlot();
  if (Model.ucPlotType == 0) return;
  if (ViewState.ShowCorrHandles[0] && Model.ucPlotType == 1) {
    handles_->SetFocusCorrMagn();
    handles_->ShowCursorAeqCorrCur();
  } else if (ViewState.ShowCorrHandles[1]) {
    handles_->SetFocusCorrPhase();
    handles_->ShowCursorAeqCorrCurPhase();
  }
}

void UCPlotCalcolate::ClickZoomTool() {
  Model.ToggleZoomTool();
  RefreshToolbar();
}

void UCPlotCalcolate::ClickShiftTool() {
  Model.ToggleShiftTool();
  RefreshToolbar();
}

void UCPlotCalcolate::PressUndoRedo(int index) {
  ImageUndoRedo[std::size_t(index)]->setPixmap(
      ToolPicture(index == 0 ? ToolKind::Undo : ToolKind::Redo, 1, Px(330), Px(330)));
  if (index == 0 ? Model.Undo() : Model.Redo()) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void UCPlotCalcolate::ReleaseUndoRedo() {
  ImageUndoRedo[0]->setPixmap(ToolPicture(ToolKind::Undo, 0, Px(330), Px(330)));
  ImageUndoRedo[1]->setPixmap(ToolPicture(ToolKind::Redo, 0, Px(330), Px(330)));
}

void UCPlotCalcolate::PressAdapt() {
  ImageAdapt->setPixmap(ToolPicture(ToolKind::Adapt, 1, Px(330), Px(330)));
  if (Model.Adapt()) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void UCPlotCalcolate::ClickToOriginal() {
  if (Model.ToOriginal()) {
    RedrawPlot();
    ShowAxisLimits();
  }
  const int s = Px(330);
  if (Model.ucPlotType != 2)
    ImageShift->setPixmap(ToolPicture(Model.ucPlotType == 0 ? ToolKind::ShiftX : ToolKind::ShiftY, Model.YShiftMode ? 1 : 0, s, s));
}

void UCPlotCalcolate::PressZoomX(int index) {
  ImageZoomX[std::size_t(index)]->setPixmap(
      ToolPicture(index == 0 ? ToolKind::ZoomOut : ToolKind::ZoomIn, 1, Px(330), Px(330)));
  if (Model.StepZoom(index == 1)) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void UCPlotCalcolate::EnterLimitBox(int index) {
  if (Model.ucPlotType == 2) {
    ShowAxisLimits();
    return;
  }
  if (Model.EnterLimit(index, Text1[std::size_t(index)]->text()) == LimitOutcome::Stored) RedrawPlot();
  ShowAxisLimits();
}

bool UCPlotCalcolate::eventFilter(QObject* o, QEvent* e) {
  for (int i = 0; i < 2; ++i) {
    if (o != Text1[std::size_t(i)]) continue;
    if (e->type() == QEvent::FocusOut) {
      ShowAxisLimits();
      return false;
    }
    if (e->type() != QEvent::KeyPress || lab::UpdatingControls) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      EnterLimitBox(i);
      return true;
    }
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Left ||
        k->key() == Qt::Key_Right || k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Tab)
      return false;
    const QString t = k->text();
    const auto c = t.size() == 1 ? PlotModel::FilterKey(t[0]) : std::nullopt;
    if (!c) {
      gui::MsgBox(GetLangText(QStringLiteral("StrWrongValue")), GetLangText(QStringLiteral("StrPLOT")), gui::Icon::Exclamation);
      ShowAxisLimits();
      return true;
    }
    Text1[std::size_t(i)]->insert(QString(*c));
    return true;
  }
  return QWidget::eventFilter(o, e);
}

// ---- Layout -----------------------------------------------------------------------------

void UCPlotCalcolate::resizeEvent(QResizeEvent*) { LayoutPlot(); }

void UCPlotCalcolate::LayoutPlot() {
  const int W = std::max(width(), 822), H = std::max(height(), 154);
  const int ph = 2 * int((H - (LabelX[0]->height() + Pic->y() + 6)) * 0.5);
  const int pw = 2 * int((W - (LabelX[0]->width() * 0.2 + Pic->x())) * 0.5);
  if (Pic->size() != QSize(pw, ph)) Pic->resize(pw, ph);
  if (LabelPlotTypeFix->width() != pw) LabelPlotTypeFix->resize(pw, LabelPlotTypeFix->height());
  const int c = int(pw * 0.5 + LabelPlotTypeFix->x() - LabelPlotType->width() * 0.5);
  Move(LabelPlotType, c, LabelPlotType->y());
  Move(UCSelTrace1, pw - UCSelTrace1->width() - 2, 2);
  pixPerTwipX_ = double(width()) / (width() * 15.0);
  pixPerTwipY_ = double(height()) / (height() * 15.0);
  const int fh = ph * 8 / 12;
  for (QWidget* f : {FrameScaleInternal, FrameScaleAEQ}) {
    const QRect r(f == FrameScaleInternal ? 2 : Px(540), ph / 2 - fh / 2, Px(390), fh);
    if (f->geometry() != r) f->setGeometry(r);
  }
  RedrawPlot();
}

// ---- Redraw -------------------------------------------------------------------------

void UCPlotCalcolate::ApplyGrid(const GridModel& g) {
  const int halfW = LabelX[0]->width() / 2, halfH = LabelY[0]->height() / 2;
  const int top = Pic->y() + Pic->height() + 3;
  if (!g.KeepXLabels)
    for (std::size_t k = 0; k < 21; ++k) {
      const AxisLabel& l = g.X[k];
      SetVisible(LabelX[k], l.Visible);
      if (!l.Visible) continue;
      SetText(LabelX[k], l.Text);
      Move(LabelX[k], int(Pic->x() + l.Pos - halfW), top);
    }
  if (!g.KeepYLabels)
    for (std::size_t j = 0; j < 16; ++j) {
      const AxisLabel& l = g.Y[j];
      SetVisible(LabelY[j], l.Visible);
      if (!l.Visible) continue;
      SetText(LabelY[j], l.Text);
      Move(LabelY[j], 0, int(Pic->y() + l.Pos - halfH));
    }
}

void UCPlotCalcolate::PaintTrace(QPainter& p, int trace, std::span<const double> y, std::span<const double> x,
                                 Rgb colour, bool top) {
  const auto s = Model.TraceScaleFor(trace);
  if (!s) return;
  const bool full = trace == 255 || top;
  const QRgb pen = RgbToQRgb(full ? colour : DimColor(colour));
  std::vector<double> converted;
  if (Model.ucPlotType == 0 && trace == 2) {
    // The cut window is 0..1: in dB, on the linear scale in hundredths as the other traces.
    converted.resize(x.size() < y.size() ? x.size() : y.size());
    for (std::size_t i = 0; i < converted.size(); ++i) {
      if (Model.XLinear[0] == 0) {
        const double a = std::fabs(y[i]);
        converted[i] = a == 0 ? -200 : 20 * std::log10(a);
      } else {
        converted[i] = y[i] * 100;
      }
    }
    y = converted;
  }
  const auto pts = MapCurveToPoints(s->Kind, s->Linear, x, s->XPx, s->XOrigin, s->XShift, Pic->width(), y,
                                    s->YPx, s->YOrigin, s->YShift);
  if (pts.empty()) return;
  static_assert(sizeof(PlotPoint) == sizeof(std::int32_t) * 2);
  std::vector<QPoint> q(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) q[i] = QPoint(pts[i].x, pts[i].y);
  // Straight into the kept image: the painter's wide-pen and span drawing cost most of a
  // redraw. A two-pixel trace is three one-pixel passes.
  auto* img = dynamic_cast<QImage*>(p.device());
  if (!img) return;
  plotcore::DrawPolyline(*img, q, pen | 0xFF000000u);
  if (full) {
    plotcore::DrawPolyline(*img, q, pen | 0xFF000000u, 1, 0);
    plotcore::DrawPolyline(*img, q, pen | 0xFF000000u, 0, 1);
  }
}

void UCPlotCalcolate::ShowScaleFrames() {
  const auto& table = Model.TraceTable[1];
  const bool target = table.size() > 4 && table[4].Shown && ucShowCursor && handles_->IsTargetPeqSelected();
  const bool post = table.size() > 7 && table[7].Shown && ucShowCursorPost && handles_->IsPostPeqSelected();
  auto* frame = static_cast<ScaleFrame*>(FrameScaleInternal);
  if (target) frame->SetColour(RgbToQRgb(TraceColorTarget));
  else if (post) frame->SetColour(RgbToQRgb(TraceColorPostEq));
  SetVisible(FrameScaleInternal, target || post);
  const bool corr = ViewState.ShowCorrHandles[0] != 0;
  const int left = (target || post) ? Px(540) : 2;
  if (FrameScaleAEQ->x() != left) FrameScaleAEQ->move(left, FrameScaleAEQ->y());
  SetVisible(FrameScaleAEQ, corr);
}

void UCPlotCalcolate::RedrawPlot() {
  QElapsedTimer clock;
  clock.start();
  if (!Model.ucPlotEnabled) {
    SetVisible(UCSelTrace1, false);
    // Nothing is laid out yet: axis captions would stand on one another at the corner.
    for (QLabel* l : LabelX) SetVisible(l, false);
    for (QLabel* l : LabelY) SetVisible(l, false);
    return;
  }
  const int W = Pic->width(), H = Pic->height();
  Pic->Surface.Resize(W, H);
  QImage& img = Pic->Surface.Kept();
  img.fill(Qt::black);
  const GridModel g = Model.ComputeGrid(W, H);
  ApplyGrid(g);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    for (double y : g.Rows) p.drawLine(QPointF(W, std::floor(y)), QPointF(0, std::floor(y)));
    for (double x : g.Cols) p.drawLine(QPointF(std::floor(x), H - 1), QPointF(std::floor(x), 0));
    const int v = Model.ucPlotType;
    if (v >= 0 && v <= 4) {
      const bool lin = Model.XLinear[std::size_t(v)] == 1;
      for (int pos = Model.TraceUpper[std::size_t(v)]; pos >= 0; --pos) {
        const int t = Model.TraceAtPosition(pos);
        if (t >= int(Model.CurveSlots[std::size_t(v)].size())) continue;
        const CurveSlot& slot = Model.CurveSlots[std::size_t(v)][std::size_t(t)];
        if (!slot.Added || !Model.TraceTable[std::size_t(v)][std::size_t(t)].Shown) continue;
        const TraceArrays d = CalcTraceData(v, t, lin);
        if (d.Present) PaintTrace(p, t, d.Y, d.X, slot.Color, pos == 0);
      }
      // The cut window's lines follow the time axis while "IR-C Win" is shown.
      const bool cutLines = v == 0 && Model.CurveSlots[0].size() > 2 && Model.CurveSlots[0][2].Added &&
                            Model.TraceTable[0][2].Shown && Model.TraceScaleFor(2).has_value();
      for (int i = 0; i < 2; ++i) {
        QFrame* line = UCLabelDragWindow[std::size_t(i)];
        if (cutLines) {
          const auto s = *Model.TraceScaleFor(2);
          const double t = i == 0 ? IrCutWinStart : IrCutWinStop;
          const int left = int((t - s.XOrigin + s.XShift) * s.XPx - line->width() / 2.0);
          line->setGeometry(left, 0, line->width(), H);
        }
        SetVisible(line, cutLines);
      }
      if (v == 1 && ViewState.ShowCorrHandles[0])
        PaintTrace(p, 255, AeqCorrCurveMagn, lin ? AeqFreqLin : AeqFreqLog, 0x1CA0FA, true);
      if (v >= 2 && ViewState.ShowCorrHandles[1])
        PaintTrace(p, 255, AeqCorrCurvePhase, lin ? AeqFreqLin : AeqFreqLog, 0x1CA0FA, true);
    }
  }
  if (Model.ucPlotType == 1) ShowScaleFrames();
  else {
    SetVisible(FrameScaleInternal, false);
    SetVisible(FrameScaleAEQ, Model.ucPlotType >= 2 && ViewState.ShowCorrHandles[1] != 0);
  }
  handles_->Redrawn();
  SetVisible(UCSelTrace1, true);
  UCSelTrace1->raise();
  plotRefresh();
  LastRedrawMicros = clock.nsecsElapsed() / 1000;
}

// ---- Mouse --------------------------------------------------------------------------

void UCPlotCalcolate::ShowReadout(const QString& text) {
  SetText(LabelShowAxis, text);
  LabelShowAxis->adjustSize();
  Move(LabelShowAxis, Pic->x() + Pic->width() - LabelShowAxis->width(), LabelShowAxis->y());
  SetVisible(LabelShowAxis, true);
}

void UCPlotCalcolate::PicMouseDown(double x, double y) {
  QString readout;
  if (!Model.MouseDown(x, y, &readout)) return;
  if (Model.Selection.Visible) {
    const auto& s = Model.Selection;
    for (auto* l : LineAreaSelect) {
      if (s.Vertical) l->setGeometry(int(s.Line0), 0, 1, Pic->height());
      else l->setGeometry(0, int(s.Line0), Pic->width(), 1);
      l->show();
    }
    ShowReadout(readout);
  }
}

void UCPlotCalcolate::PicMouseMove(double x, double y, bool buttonHeld) {
  if (plotcore::IsLostRelease(Model.MouseDragging, buttonHeld ? Qt::LeftButton : Qt::NoButton)) {
    PicMouseUp();
  }
  if (!Model.MouseDragging) {
    if (const auto t = Model.HoverText(x, y)) ShowReadout(*t);
    return;
  }
  PendingX = x;
  PendingY = y;
  DragKind = 2;
  // Armed only when idle: a stream of moves must not keep postponing the step.
  if (!Timer1.isActive()) Timer1.start(10);
}

void UCPlotCalcolate::DragTick() {
  Timer1.stop();
  if (DragKind != 2) {
    handles_->DragStep(DragKind, 0, 0, PendingX, PendingY);
    return;
  }
  bool redraw = false;
  const auto text = Model.DragStep(PendingX, PendingY, &redraw);
  if (!text) return;
  ++DragSteps;
  if (Model.Selection.Visible) {
    const auto& s = Model.Selection;
    const double pos[2] = {s.Line0, s.Line1};
    for (int i = 0; i < 2; ++i) {
      if (s.Vertical) LineAreaSelect[std::size_t(i)]->setGeometry(int(pos[i]), 0, 1, Pic->height());
      else LineAreaSelect[std::size_t(i)]->setGeometry(0, int(pos[i]), Pic->width(), 1);
    }
  }
  ShowReadout(*text);
  if (redraw) {
    RedrawPlot();
    ShowAxisLimits();
  }
}

void UCPlotCalcolate::PicMouseUp() {
  Timer1.stop();
  const bool wasSelecting = Model.Selection.Visible;
  const bool changed = Model.MouseUp();
  if (wasSelecting)
    for (auto* l : LineAreaSelect) l->hide();
  if (changed) {
    RedrawPlot();
    ShowAxisLimits();
  }
  SetVisible(LabelShowAxis, false);
}

// ---- Factory ------------------------------------------------------------------------

std::array<QPointer<UCPlotCalcolate>, 3> CalcPlots;

void InstallCalcPlots() {
  auto previous = lab::windows::ControlFactory.MakePlot;
  lab::windows::ControlFactory.MakePlot = [previous](PlotFamily family, int index, QWidget* parent) -> QWidget* {
    if (family != PlotFamily::Calc || index < 0 || index > 2) {
      if (previous) return previous(family, index, parent);
      return new lab::windows::PlotPlaceholder(family, index, parent);
    }
    if (CalcTraceNames[0].isEmpty()) InitPlotTables();
    // The parameter editor's set-up order: index, traces, view 3, InitPlot, then the view.
    auto* plot = new UCPlotCalcolate(parent);
    plot->setUcPlotIdx(std::int16_t(index));
    plot->InitCurve(4, 9, 6, 6, 6);
    plot->Model.ucPlotType = 3;
    plot->InitPlot(std::int16_t(index), 0, false);
    plot->setUcPlotType(std::int16_t(index));
    CalcPlots[std::size_t(index)] = plot;
    return plot;
  };
  auto prevInit = lab::Hooks.InitPlotTables;
  lab::Hooks.InitPlotTables = [prevInit] {
    InitPlotTables();
    if (prevInit) prevInit();
  };
  auto prevSave = lab::Hooks.SavePlotTraceLayouts;
  lab::Hooks.SavePlotTraceLayouts = [prevSave] {
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) CalcPlots[std::size_t(i)]->SavePlotTraces(i);
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) CalcPlots[std::size_t(i)]->SavePlotPosTraces(i);
    if (prevSave) prevSave();
  };
  auto prevLoad = lab::Hooks.LoadPlotTraceLayouts;
  lab::Hooks.LoadPlotTraceLayouts = [prevLoad] {
    for (int i = 0; i < 3; ++i)
      if (CalcPlots[std::size_t(i)]) {
        CalcPlots[std::size_t(i)]->LoaPlotTraces(i);
        // The picture follows the flags the selector now shows.
        CalcPlots[std::size_t(i)]->RedrawPlot();
      }
    if (prevLoad) prevLoad();
  };
  RecolourHooks.RefreshCalcPlots = [] {
    for (auto& p : CalcPlots)
      if (p) p->RefreshColorCurve();
  };
}

}  // namespace lab::plots::windows
