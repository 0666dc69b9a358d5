/*
 * Shows the response curves of one slot's selected channel with draggable band handles, in a
 * window that can be docked or floating. RefreshPlot picks the slot and DrawContent paints the
 * curves from the shared trace tables; rings and Q lines are an overlay on top. Dragging a handle
 * or a Q knob moves the picture parts at once and posts steps through raise_, which hands them to
 * the editor's hooks. Other code reaches the window through the functions set by
 * InstallPlotWindowHooks. PlotInitialize has to run before a resize lays anything out, since
 * engine_.ready is false until then.
 */
#include "editor/windows/frm_plot_edit.h"

#include "editor/windows/frm_import_fdt.h"

#include <QStyle>
#include <QTimer>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "devices/state.h"
#include "editor/ext_ir_import.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "editor/traces.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "filters/state.h"
#include "link/image/state.h"
#include "link/transport/device_table.h"
#include "link/transport/state.h"
#include "plots/state.h"
#include "plots/uc_plot96.h"
#include "tables/grids.h"
#include "tables/name_tables.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/state.h"
#include "ui/plotcore/thinning.h"

namespace editor {

namespace {

constexpr int kNormalSide = 8, kBigSide = 16, kNormalRing = 12, kBigRing = 18, kQSide = 7;
// Indexed like the rows of the trace list. The SUM entry is 0 because that curve takes its colour
// from TraceColours of the channel.
constexpr std::uint32_t kTraceColour[5] = {0x0080FF, 0x00FF00, 0xFFFF00, 0, 0x8080FF};
constexpr std::uint32_t kExtIrColour = 0xC0C0C0;
constexpr int kRowHeight = 15;  // 225 twips
constexpr int kCheckLeft[5] = {480, 750, 390, 450, 1080};  // twips in the row

// A QPointer becomes null when Qt destroys the window, for instance along with its parent, so
// Current() can tell that it has to build a new one.
QPointer<FrmPlotEdit>& Instance() {
  static QPointer<FrmPlotEdit> w;
  return w;
}

QColor Bgr(std::uint32_t c) { return ui::ColorFromBgr(static_cast<std::int32_t>(c)); }

// Gives -1 for a slot outside 0..32. Callers test the channel range, and that test then covers a
// bad slot as well.
std::int16_t SelectedOf(std::int16_t slot) {
  return slot >= 0 && slot <= 32 ? SelectedChannel[std::size_t(slot)] : std::int16_t(-1);
}

}  // namespace

const plots::PlotVariant& EditorPlotVariant() {
  // Starts from the FIR plot's settings and overrides what differs here; built once, on the first
  // call.
  static const plots::PlotVariant v = [] {
    plots::PlotVariant p = plots::FirPlotVariant();
    p.labelOffset = 4;
    p.hiddenMark = 9;
    p.minWidth = 950;
    p.minHeight = 200;
    p.dropFarLeft = false;
    p.menuCode = plots::kMenuEditorPlot;
    p.fixedPhaseMapping = true;
    p.hasPhaseView = true;
    p.picLeft = 36;
    p.picTop = 23;
    p.buttonLeft = 98;
    p.buttonTop = 0;
    return p;
  }();
  return v;
}

// ---- trace list ----

TraceListFrame::TraceListFrame(QWidget* pic) : QWidget(pic) {
  caption = {QStringLiteral(" PEQ"), QStringLiteral(" TARGET"), QStringLiteral(" FIR"), QStringLiteral(" SUM"),
             QStringLiteral(" FIE EXT BW")};
  for (int k = 0; k < 5; ++k) colour[std::size_t(k)] = kTraceColour[k];
  resize(2, kRowHeight + 2);
}

// Uses the same row rectangles as paintEvent, so the two have to change together. Hidden rows are
// skipped and a point outside the rows gives -1.
int TraceListFrame::RowAt(QPoint p) const {
  for (int k = 0; k < 5; ++k) {
    if (!rowShown[std::size_t(k)]) continue;
    const int l = rowLeft[std::size_t(k)] / 15;
    const QRect r(l, 1, kTraceRowWidth[std::size_t(k)] / 15, kRowHeight);
    if (r.contains(p)) return k;
  }
  return -1;
}

void TraceListFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  for (int k = 0; k < 5; ++k) {
    if (!rowShown[std::size_t(k)]) continue;
    const int l = rowLeft[std::size_t(k)] / 15;
    const QRect r(l, 1, kTraceRowWidth[std::size_t(k)] / 15, kRowHeight);
    p.fillRect(r, Bgr(0x202020));
    p.setPen(Bgr(colour[std::size_t(k)]));
    // The 14 pixels taken off the right keep the caption clear of the check box.
    p.drawText(r.adjusted(0, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter, caption[std::size_t(k)]);
    const QImage box = frmImages.ImgCheckBox(check[std::size_t(k)] != 0 ? 1 : 0);
    p.drawImage(QRect(l + kCheckLeft[k] / 15, 2, 13, 13), box);
  }
}

void TraceListFrame::mousePressEvent(QMouseEvent* e) {
  const int row = RowAt(e->position().toPoint());
  if (row >= 0) emit rowClicked(row);
}

// ---- window ----

std::function<void()> FrmPlotEdit::ShowImportWindow;

FrmPlotEdit::FrmPlotEdit(QWidget* parent)
    : PlotWidget(EditorPlotVariant(), nullptr, parent), raise_([](const Step& s) {
        // A step carries either a frequency with a gain, marked by a negative q, or a Q code of 0
        // or more. HandleMoved posts q = -1; QMoved posts zeros for frequency and gain, which are
        // not passed on.
        if (s.q < 0) {
          hook::Need(Hooks.ReceivePEQFromPlot)(s.index, s.fr, s.gn);
        } else if (Hooks.ReceivePEQFromPlotQ) {
          Hooks.ReceivePEQFromPlotQ(s.index, s.q);
        }
      }) {
  setWindowTitle(QStringLiteral("Response"));
  for (int i = 0; i < kHandles; ++i) {
    auto* h = new plots::HandleLabel(pic_, i);
    h->SetSide(kNormalSide);
    // Input and output bands are both numbered from 1: handle 0 is captioned 1, and so is handle
    // 31, the first after the input handles 0 to 30.
    const QString cap = QString::number(i < kFirstOutputHandle ? i + 1 : i - 30);
    h->SetLook(cap, Qt::transparent, Qt::white, 4, false);
    h->show();
    h->raise();
    handles_[std::size_t(i)] = h;
    shown_[std::size_t(i)] = true;
    ring_[std::size_t(i)] = kRingOrange;
    PlaceRing(i);
    connect(h, &plots::HandleLabel::pressed, this, &FrmPlotEdit::HandlePressed);
    connect(h, &plots::HandleLabel::moved, this, &FrmPlotEdit::HandleMoved);
    connect(h, &plots::HandleLabel::released, this, [this](int i, QPointF) { HandleReleased(i); });
    connect(h, &plots::HandleLabel::hovered, this, &FrmPlotEdit::HandleHovered);
  }
  // Side 0 is the right knob and side 1 the left one; the Q methods below depend on this
  // numbering.
  for (int side = 0; side < 2; ++side) {
    auto* q = new plots::HandleLabel(pic_, side);
    q->SetSide(kQSide);
    q->SetLook(QString(), Bgr(kRingOrange), Qt::black, 4, true);
    q->setCursor(Qt::SizeHorCursor);
    q->hide();
    (side == 0 ? qRight_ : qLeft_) = q;
    connect(q, &plots::HandleLabel::pressed, this, [this](int s, QPointF p) { QPressed(s, p); });
    connect(q, &plots::HandleLabel::moved, this, [this](int s, QPointF p) { QMoved(s, p); });
    connect(q, &plots::HandleLabel::released, this, [this](int s, QPointF) { QReleased(s); });
  }
  // The sizer decides when a handle grows or shrinks, and the window does the work through these
  // two callbacks.
  sizer_.size = [this](int i, bool big) { SizeHandle(i, big); };
  sizer_.hideQ = [this] {
    if (qVisible_) HideQHandles();
  };
  traces_ = new TraceListFrame(pic_);
  connect(traces_, &TraceListFrame::rowClicked, this, &FrmPlotEdit::ClickTrace);
  cover_ = new QWidget(this);
  cover_->setAutoFillBackground(true);
  QPalette pal = cover_->palette();
  pal.setColor(QPalette::Window, Bgr(0x141414));
  cover_->setPalette(pal);
  cover_->hide();
  // Painted over the curves, so moving a ring or a Q line needs an update of the picture but no
  // new drawing of the traces.
  pic_->overlay = [this](QPainter& p) {
    for (int i = 0; i < kHandles; ++i) {
      if (!shown_[std::size_t(i)]) continue;
      p.setPen(QPen(Bgr(ring_[std::size_t(i)]), 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(rings_[std::size_t(i)].adjusted(0, 0, -1, -1));
    }
    if (qVisible_) {
      p.setPen(QPen(Bgr(QHandleColour(slot_, SelectedOf(slot_), qBand_)), 1));
      p.drawLine(QPointF(qLines_.rightX1, qLines_.y), QPointF(qLines_.rightX2, qLines_.y));
      p.drawLine(QPointF(qLines_.leftX1, qLines_.y), QPointF(qLines_.leftX2, qLines_.y));
    }
  };
  // Keeps resizeEvent from laying out the plot before PlotInitialize has set up the engine.
  engine_.ready = false;
}

FrmPlotEdit::~FrmPlotEdit() {
  // Clears the shared pointer just when it refers to this window, so destroying another one leaves
  // the current one registered.
  if (Instance() == this) Instance() = nullptr;
}

// Creates the window without a parent on first use. Exists() answers without creating it.
FrmPlotEdit* FrmPlotEdit::Current() {
  if (!Instance()) Instance() = new FrmPlotEdit();
  return Instance();
}

bool FrmPlotEdit::Exists() { return !Instance().isNull(); }

// In the magnitude view the curves are moved by yShift and the handle has to move with them; in
// the phase view its height stands for the plain gain.
double FrmPlotEdit::VerticalValue(double gain) const { return engine_.plotView == 0 ? gain + engine_.yShift : gain; }

double FrmPlotEdit::HandleValue(int i) const { return VerticalValue(gain_[std::size_t(i)]); }

// ---- window members ----

void FrmPlotEdit::PlotInitialize(std::int16_t tidx) {
  slot_ = tidx;
  // Held false during Setup, so that a resize arriving meanwhile does not lay out a half-prepared
  // engine.
  engine_.ready = false;
  engine_.Setup();  // ranges, X axis, magnitude view; keeps the Y shift
  viewLit_ = false;
  viewCaption_ = GetLangText(QStringLiteral("StrVIEW"));
  viewTip_ = GetLangText(QStringLiteral("StrViewAlllc"));
  HideReadoutText();
  engine_.ready = true;
  engine_.labelsDirty = true;
  // Needs ready and labelsDirty set above, and has to come before PlaceHandle, which uses the new
  // plot size to turn gain and frequency into pixels.
  LayoutPlot();
  PlaceHandle(0, 10, 1000);
  RefreshZoomButtons();
  traces_->hide();
  for (int k = 0; k < 4; ++k) traces_->rowShown[std::size_t(k)] = false;
  cover_->move(0, 0);
  cover_->hide();
  sizer_.Start(3000);
}

void FrmPlotEdit::resizeEvent(QResizeEvent*) {
  KeepDocked();
  if (!engine_.ready) return;
  LayoutPlot();
}

void FrmPlotEdit::moveEvent(QMoveEvent*) { KeepDocked(); }

void FrmPlotEdit::KeepDocked() {
  // The geometry events of the floating window can still arrive after it was docked; the
  // docked plot always fills its frame.
  if (isWindow() || PlotFloating != 0 || !parentWidget()) return;
  const QRect want = parentWidget()->rect();
  // Deferred to the event loop because this runs inside a move or resize event. The window may
  // have been floated by the time the call comes, so the conditions are tested again, and the
  // parent's rectangle is read afresh. The geometry comparison stops the correction from
  // triggering itself endlessly.
  if (geometry() != want) QTimer::singleShot(0, this, [this] {
    if (!isWindow() && PlotFloating == 0 && parentWidget()) setGeometry(parentWidget()->rect());
  });
}

void FrmPlotEdit::LayoutPlot() {
  // The handles are placed after the layout because their pixel positions follow from the plot
  // size.
  ArrangePlot();  // plot size, palette, AfterLayout, redraw
  SetAllPosCursor(slot_, SelectedOf(slot_));
}

void FrmPlotEdit::AfterLayout() {
  cover_->setGeometry(0, 0, width(), height());
  // Below the minimum width the top bar keeps its last places.
  if (width() > 950) {
    // The view button follows the EXT IR box with a gap of 4. The expander's left edge is 22
    // pixels inside the picture's right edge: with picLeft 36 and a picture 900 wide it is 914.
    viewLeft_ = ExtIrRect().left() + ExtIrRect().width() + 4;
    expanderLeft_ = engine_.Variant().picLeft + engine_.picWidth - 22;
    PlaceTraceList();
  }
}

void FrmPlotEdit::PlaceTraceList() {
  // Right-aligned with a margin of 2, so the list must have its final width before this is called.
  const QPoint at(engine_.picWidth - traces_->width() - 2, 2);
  if (traces_->pos() != at) traces_->move(at);
}

void FrmPlotEdit::Expander() {
  // A floating plot is docked and the method returns; the rest floats a docked one. If the editor
  // offers no frame to dock into, the floating flag and the window frame are reset and the parent
  // is left alone.
  if (PlotFloating != 0) {
    QWidget* frame = Hooks.FrameParPlot ? Hooks.FrameParPlot() : nullptr;
    if (frame) {
      DockPlotWindow(this, frame);
      setGeometry(0, 0, frame->width(), frame->height());
    } else {
      PlotFloating = 0;
      UpdateWindowFrame(this);
    }
    expanderShown_ = true;
    update();
    return;
  }
  QWidget* main = hook::Need(Hooks.MainClientArea)();
  // Where the docked plot was on the screen, but with its frame's top at the plot frame's
  // top (docked, the plot's top bar hides above it): the title bar then lies over the
  // emptied plot frame, clear of the editor's icon row above it.
  QWidget* frame = isWindow() ? nullptr : parentWidget();
  std::optional<QPoint> at;
  // The window manager may put the contents there rather than the frame (the frame is
  // not known before the window shows): room for a title bar keeps it clear either way.
  if (frame) at = frame->mapToGlobal(QPoint(x(), std::max(0, y()) + style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  else if (main) at = main->mapToGlobal(pos());
  // Owned by its editor (which the main window owns), so that it comes back whenever the
  // editor does and never stays behind it.
  QWidget* owner = isWindow() ? main : window();
  FloatPlotWindow(this, owner, at);
  expanderShown_ = false;
  const std::int16_t ch = SelectedOf(slot_);
  if (slot_ >= 0 && slot_ <= 32 && ch >= 0 && ch < 14)
    setWindowTitle(DeviceTable[std::size_t(slot_)].DeviceName + QStringLiteral(" - ") +
                   EditCaptionPrefix[std::size_t(slot_)] + QStringLiteral(" - CH-") + ChannelLetters[std::size_t(ch)]);
  raise();
  update();
}

void FrmPlotEdit::closeEvent(QCloseEvent* e) {
  // While unloading is not allowed, closing a floating plot docks it again instead, so the window
  // and its state survive.
  if (PlotUnloadAllowed == 0) {
    e->ignore();
    Expander();
    return;
  }
  e->accept();
}

QString FrmPlotEdit::ToolTipAt(QPoint p) const {
  auto plain = [](const QString& t) {
    // The text is escaped, so that a name containing < or & is shown as written, and
    // white-space:pre keeps its spaces and line breaks. An empty text gives no tip.
    return t.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre'>") + t.toHtmlEscaped() + QStringLiteral("</p>");
  };
  if (extIrShown_ && ExtIrRect().contains(p)) return plain(extIrTip_);
  if (ViewRect().contains(p)) return plain(viewTip_);
  return QString();
}

bool FrmPlotEdit::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    const QString tip = ToolTipAt(h->pos());
    if (!tip.isEmpty()) {
      QToolTip::showText(h->globalPos(), tip, this);
      // Returning true ends the event here; with no tip at this point the base class gets it.
      return true;
    }
  }
  return PlotWidget::event(e);
}

// tvisible is the visibility of the cover, so true hides the plot. The cover is raised each time
// because widgets raised later would otherwise lie above it.
void FrmPlotEdit::HidePlot(std::int16_t, bool tvisible) {
  cover_->setGeometry(0, 0, width(), height());
  cover_->setVisible(tvisible);
  cover_->raise();
}

// The argument works as an enable flag: true leaves the window usable and false disables it.
void FrmPlotEdit::PlotLock(bool fPlotLock) { setEnabled(fPlotLock); }

void FrmPlotEdit::PlotMenuItemSelected(int index) {
  if (index == engine_.plotView || index < 0 || index > 1) return;
  PlotWidget::PlotMenuItemSelected(index);  // view, caption, buttons, labels, redraw
  // The two views map a gain to different heights, see VerticalValue, so the handles have to be
  // placed again after the switch.
  RefreshHandlePositions();
}

void FrmPlotEdit::RefreshPlot(std::int16_t tidx, std::int16_t) {
  if (tidx < 0 || tidx > 32) return;
  slot_ = tidx;
  RefreshTypeCaption();
  const QString cur = GetLangText(QStringLiteral("StrCURSOR"));
  if (cursorCaption_ != cur) cursorCaption_ = cur;
  RefreshToolTips();
  const QString view = GetLangText(QStringLiteral("StrVIEW"));
  if (viewCaption_ != view) {
    viewCaption_ = view;
    viewTip_ = GetLangText(QStringLiteral("StrViewAlllc"));
  }
  // The single traces hold the input summed last; the plot always draws its own channel.
  const std::int16_t ch = SelectedOf(slot_);
  // Both slot and channel are compared: the same channel number of another slot would otherwise be
  // drawn with the wrong FIR and plugin curves. Channels from 4 up are not summed here.
  if (ch >= 0 && ch < 4 && (SingleTraceSlot != slot_ || SingleTraceChannel != ch)) SumChannelResponse(slot_, ch);
  RedrawPlot();
}

bool FrmPlotEdit::DrawTrace(std::span<const float> m, std::span<const float> p, std::uint32_t colour) {
  std::vector<QPoint> pts, thin;
  const bool phase = engine_.plotView == 1;
  // Returns false if the engine yields no points, which tells DrawContent not to list the curve as
  // drawn.
  if (!engine_.TracePoints(LogFreqGrid, phase ? p : m, phase, pts)) return false;
  plotcore::ThinTracePoints(pts, engine_.Variant().dropFarLeft, thin);
  plots::DrawPolyline(pic_->Surface().Kept(), thin, Bgr(colour), 2);
  return true;
}

void FrmPlotEdit::DrawContent() {
  // drawn_ collects the codes of the curves that were really painted, in painting order; -1 stands
  // for the external IR.
  drawn_.clear();
  const std::int16_t ch = SelectedOf(slot_);
  if (slot_ < 0 || slot_ > 32 || ch < 0 || ch > 11 || LogFreqGrid.empty()) return;
  const auto s = std::size_t(slot_);
  // Painted first, so that the channel's own curves lie on top of it.
  if (ExtIrTable[s].IrOn(ch) == 1) {
    // The phase in degrees from the channel's own record, whatever channel was summed last.
    const auto rad = ExtIrPhase.Read(slot_, ch);
    extIrPhaseDeg_.resize(rad.size());
    for (std::size_t i = 0; i < rad.size(); ++i) {
      // Brings the angle into -pi..pi before the change to degrees: 4 rad becomes -2.283 rad,
      // which is -130.8 degrees.
      const double w = std::remainder(double(rad[i]), 2 * M_PI);
      extIrPhaseDeg_[i] = static_cast<float>(w * 57.2957795130823);
    }
    if (DrawTrace(ExtIrMagnitude.Read(slot_, ch), extIrPhaseDeg_, kExtIrColour)) drawn_.push_back(-1);
  }
  for (int t : ChannelTraceOrder(slot_, ch)) {
    // A curve that cannot be drawn skips only itself.
    bool drawn = false;
    switch (t) {
      case kTracePeq: drawn = DrawTrace(PeqTraceMagnitude.Read(slot_, ch), PeqTracePhase.Read(slot_, ch), kTraceColour[0]); break;
      case kTraceTarget:
        drawn = DrawTrace(TargetTraceMagnitude.Read(slot_, ch), TargetTracePhase.Read(slot_, ch), kTraceColour[1]);
        break;
      case kTraceFir: drawn = DrawTrace(FirTraceMagnitude, FirTracePhase, kTraceColour[2]); break;
      case kTracePlugin: drawn = DrawTrace(AppTraceMagnitude, AppTracePhase, kTraceColour[4]); break;
      // The remaining code draws the channel's overall curve in the channel's own colour.
      default:
        drawn = DrawTrace(ChannelCurveMagnitude.Read(slot_, ch), ChannelCurvePhase.Read(slot_, ch),
                          static_cast<std::uint32_t>(TraceColours[std::size_t(ch)]));
        break;
    }
    if (drawn) drawn_.push_back(t);
  }
}

void FrmPlotEdit::AxisChanged(int kind) {
  RefreshHandlePositions();
  // Here the handles are planned afresh, visibility included; for the other kinds new positions
  // are enough.
  if (kind == 2) SetAllPosCursor(slot_, SelectedOf(slot_));
}

void FrmPlotEdit::RefreshTrakes(std::int16_t idDevice, std::int16_t ch) {
  const TraceListLayout l = LayoutTraceList(idDevice, ch, traces_->rowLeft);
  if (!l.changes) return;
  // The list is for channels 0 to 3; for others it is hidden and its rows keep their last layout.
  if (ch >= 4) {
    traces_->hide();
    traces_->update();
    return;
  }
  traces_->rowShown = l.rowShown;
  traces_->rowLeft = l.rowLeft;
  const QString target = GetLangText(QStringLiteral("StrTARGET"));
  const QString app = GetLangText(QStringLiteral("StrDspAppTitle_0"));
  // An empty language text keeps the caption the list already has.
  if (!target.isEmpty()) traces_->caption[1] = target;
  if (!app.isEmpty()) traces_->caption[4] = app;
  traces_->colour[3] = static_cast<std::uint32_t>(TraceColours[std::size_t(ch)]);
  // Resized before PlaceTraceList, which computes the right-aligned position from the width.
  if (l.laidOut || l.width != traces_->width()) traces_->resize(l.width, kRowHeight + 2);
  PlaceTraceList();
  for (int k = 0; k < 5; ++k) traces_->check[std::size_t(k)] = TraceShown[std::size_t(idDevice)][std::size_t(ch)][std::size_t(k)];
  traces_->setVisible(l.listVisible);
  traces_->update();
}

void FrmPlotEdit::PrintExtIR(std::int16_t idx, std::int16_t) {
  // The channel is the slot's selected one and not the second argument. A slot outside 0..32 gives
  // -1 and returns here, before the table is indexed.
  const std::int16_t ch = SelectedOf(idx);
  if (ch < 0 || ch > 11) return;
  const ExtIrRecord& rec = ExtIrTable[std::size_t(idx)];
  extIrOn_ = rec.IrOn(ch) == 1;
  extIrCaption_ = OnOffTexts.value(extIrOn_ ? 1 : 0, extIrOn_ ? QStringLiteral("ON") : QStringLiteral("OFF"));
  // A channel without a named IR is shown as Flat.
  extIrTip_ = QStringLiteral("IR = ") + (rec.IrName(ch).isEmpty() ? QStringLiteral("Flat") : rec.IrName(ch));
  extIrShown_ = true;
  update();
}

void FrmPlotEdit::ClickExtIr(int index) {
  ResetCursorBig();
  const std::int16_t ch = SelectedOf(slot_);
  if (ch < 0 || ch > 11) return;
  if (index == 0) {
    std::int16_t& on = ExtIrTable[std::size_t(slot_)].IrOn(ch);
    // Flips between 0 and 1. The button text is renewed at once, then the channel is summed with
    // the new setting and the plot redrawn.
    on = static_cast<std::int16_t>(1 - on);
    PrintExtIR(slot_, ch);
    SumChannelResponse(slot_, ch);
    RefreshPlot(slot_, ch);
  } else if (index == 1) {
    // Set for as long as the import dialog is open. The call returns when the dialog closes, so
    // the PrintExtIR after it shows a name the dialog may just have stored.
    ModalBusy = -1;
    if (ShowImportWindow) ShowImportWindow();
    PrintExtIR(slot_, ch);
    ModalBusy = 0;
  }
}

void FrmPlotEdit::ClickView() {
  ResetCursorBig();
  viewLit_ = true;
  setCursor(Qt::WaitCursor);
  // Painted immediately, because the hook below runs before control returns to the event loop and
  // an update() would show the lit button too late.
  repaint();
  hook::Need(Hooks.PlotClickView)();
  unsetCursor();
  viewLit_ = false;
  viewCaption_ = GetLangText(QStringLiteral("StrVIEW"));
  update();
}

void FrmPlotEdit::ClickTrace(int index) {
  ResetCursorBig();
  hook::Need(Hooks.PlotClickTrakes)(static_cast<std::int16_t>(index));
}

void FrmPlotEdit::ClickCursor() {
  ResetCursorBig();
  SetLabelCursor(static_cast<std::int16_t>(1 - cursorFlag_));
  const std::int16_t ch = SelectedOf(slot_);
  // The switch is remembered per channel, for channels 0 to 11; SetAllPosCursor then shows or
  // hides the handles to match.
  if (slot_ >= 0 && slot_ <= 32 && ch >= 0 && ch <= 11) FirTable[std::size_t(slot_)].CursorFlags[std::size_t(ch)] = cursorFlag_;
  SetAllPosCursor(slot_, ch);
}

void FrmPlotEdit::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (CursorRect().contains(p)) return ClickCursor();
  if (ExtIrSwitchRect().contains(p)) return ClickExtIr(0);
  if (ExtIrOpenRect().contains(p)) return ClickExtIr(1);
  if (ViewRect().contains(p)) return ClickView();
  // Expander clears this flag when the plot floats, so the hidden button does not react there.
  if (expanderShown_ && ExpanderRect().contains(p)) return Expander();
  // No return here: the base class still has to handle the click, and the enlarged handle is reset
  // beforehand.
  if (PlotTypeRect().contains(p)) ResetCursorBig();
  PlotWidget::mousePressEvent(e);
}

// ---- readout ----

void FrmPlotEdit::ShowReadoutText(const QString& t) {
  readoutText_ = t;
  readoutShown_ = true;
  update();
}

void FrmPlotEdit::HideReadoutText() {
  readoutShown_ = false;
  update();
}

void FrmPlotEdit::PicPressed(QPointF pos, Qt::MouseButton) {
  ResetCursorBig();
  double x = pos.x(), y = pos.y();
  ShowReadoutText(engine_.ValueReadout(x, y));
  pic_->setCursor(Qt::CrossCursor);
  // PicMoved ignores movement unless a press has set this, so the readout stays hidden while the
  // mouse just passes over.
  readoutTracking_ = true;
}

void FrmPlotEdit::PicMoved(QPointF pos, Qt::MouseButtons) {
  if (!readoutTracking_) return;
  double x = pos.x(), y = pos.y();
  ShowReadoutText(engine_.ValueReadout(x, y));
}

void FrmPlotEdit::PicReleased(QPointF, Qt::MouseButton) {
  readoutTracking_ = false;
  pic_->unsetCursor();
  HideReadoutText();
}

void FrmPlotEdit::PaintExtras(QPainter& p) {
  PaintCursorSwitch(p, CursorRect(), cursorFlag_ != 0, cursorCaption_);
  QFont bold(QStringLiteral("Arial"));
  bold.setPixelSize(11);
  bold.setBold(true);
  p.setFont(bold);
  if (extIrShown_) {
    const QRect r = ExtIrRect();
    p.setPen(Bgr(0x836352));
    p.setBrush(Bgr(0x141414));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(200, 200, 200));
    p.drawText(QRect(r.left() + 4, r.top(), 44, r.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("EXT IR"));
    const QRect sw = ExtIrSwitchRect();
    p.setPen(Bgr(extIrOn_ ? 0x1CA0FA : 0x836352));
    p.setBrush(Bgr(extIrOn_ ? 0x1CA0FA : 0x646464));
    p.drawRect(sw.adjusted(0, 0, -1, -1));
    p.setPen(extIrOn_ ? QColor(20, 20, 20) : QColor(230, 230, 230));
    p.drawText(sw, Qt::AlignCenter, extIrCaption_);
    const QRect open = ExtIrOpenRect();
    QPainterPath tri;
    const QPointF a(open.center().x() - 4, open.center().y() - 2);
    tri.moveTo(a);
    tri.lineTo(a + QPointF(8, 0));
    tri.lineTo(a + QPointF(4, 5));
    tri.closeSubpath();
    p.fillPath(tri, Bgr(0x1CA0FA));
  }
  const QRect v = ViewRect();
  p.setPen(Bgr(viewLit_ ? 0x1CA0FA : 0x836352));
  p.setBrush(Bgr(viewLit_ ? 0x1CA0FA : 0x646464));
  p.drawRoundedRect(QRectF(v).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.setPen(viewLit_ ? QColor(20, 20, 20) : QColor(230, 230, 230));
  p.drawText(v, Qt::AlignCenter, viewCaption_);
  if (expanderShown_) {
    const QRect e = ExpanderRect().adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(e);
    p.drawLine(e.center(), e.topRight());
    p.drawLine(e.topRight(), e.topRight() + QPoint(-5, 0));
    p.drawLine(e.topRight(), e.topRight() + QPoint(0, 5));
  }
  if (readoutShown_ && !readoutText_.isEmpty()) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Bgr(0x00C000));
    const int w = p.fontMetrics().horizontalAdvance(readoutText_) + 4;
    // Floating, there is no expander and the text may reach the picture's right edge; docked, it
    // ends 2 pixels before the button. With picLeft 36, a width of 900 and the expander at 914,
    // that is 936 or 912.
    const int right = PlotFloating != 0 ? engine_.Variant().picLeft + engine_.picWidth : expanderLeft_ - 2;
    p.drawText(QRect(right - w, 1, w, 20), Qt::AlignRight | Qt::AlignVCenter, readoutText_);
  }
}

// ---- handles ----

void FrmPlotEdit::PlaceRing(int i) {
  const plots::HandleLabel* h = handles_[std::size_t(i)];
  // The ring is centred on the label but moved one pixel right and one up. A label of side 8 at
  // (100, 50) has its centre at (104, 54), so its ring of 12 starts at (99, 47).
  const double side = h->Side() == kBigSide ? kBigRing : kNormalRing;
  const double cx = h->Left() + h->Side() / 2.0, cy = h->Top() + h->Side() / 2.0;
  rings_[std::size_t(i)] = QRectF(cx - side / 2 + 1, cy - side / 2 - 1, side, side);
  pic_->update();
}

void FrmPlotEdit::PlaceHandle(int i, double gain, double freq) {
  plots::HandleLabel* h = handles_[std::size_t(i)];
  gain_[std::size_t(i)] = gain;
  freq_[std::size_t(i)] = freq;
  // gain_ and freq_ hold the band's values and the label the pixels. Half the side is subtracted
  // because SetPos takes the corner. The ring comes last, since it reads the label's new position.
  const double half = h->Side() / 2.0;
  h->SetPos(engine_.FrequencyToX(freq) - half, engine_.ValueToY(VerticalValue(gain)) - half);
  PlaceRing(i);
}

void FrmPlotEdit::ApplyVisibility(int i) {
  plots::HandleLabel* h = handles_[std::size_t(i)];
  // The label is a widget, but its ring is painted by the overlay from shown_, so the picture
  // needs an update too.
  if (h->isVisible() != shown_[std::size_t(i)]) h->setVisible(shown_[std::size_t(i)]);
  pic_->update();
}

void FrmPlotEdit::SetLabelCursor(std::int16_t value) {
  cursorFlag_ = value;
  update();
}

void FrmPlotEdit::SetAllPosCursor(std::int16_t idx, std::int16_t ch) {
  const HandlePlan plan = PlanAllHandles(idx, ch, cursorFlag_);
  if (!plan.changes) return;
  // Highest index first so that the lower numbers end on top.
  for (int i = kHandles - 1; i >= 0; --i) {
    const auto k = std::size_t(i);
    // An empty caption or a ring colour of 0 in the plan means that the present one stays.
    // Likewise a handle that is not placed keeps its position and just takes over its visibility.
    if (!plan.caption[k].isEmpty() && handles_[k]->Caption() != plan.caption[k])
      handles_[k]->SetLook(plan.caption[k], Qt::transparent, Qt::white, handles_[k]->Side() == kBigSide ? 10 : 4, false);
    if (plan.ring[k] != 0) ring_[k] = plan.ring[k];
    const HandleState& s = plan.handle[k];
    if (s.placed) PlaceHandle(i, s.gain, s.freq);
    shown_[k] = s.shown;
    ApplyVisibility(i);
    if (s.shown) handles_[k]->raise();
  }
}

void FrmPlotEdit::SetPosCursor(std::int16_t idx, std::int16_t index) {
  // HandleMoved sets holdPlacement before it posts a step. If the hook answers by calling this
  // method, the label stays under the mouse and is not moved to a rounded value.
  if (drag_.holdPlacement || index < 0 || index >= kHandles) return;
  HandleState s;
  if (!PlanOneHandle(idx, index, cursorFlag_, s)) return;
  PlaceHandle(index, s.gain, s.freq);
  shown_[std::size_t(index)] = s.shown;
  ApplyVisibility(index);
}

void FrmPlotEdit::RefreshHandlePositions() {
  if (slot_ < 0 || slot_ > 32) return;
  const std::int16_t page = SelectedPage[std::size_t(slot_)];
  // Pages 0 to 3 show the input handles 0 to 30 and pages 4 to 11 the output handles; the other
  // group is left untouched.
  const int first = page <= 3 ? 0 : kFirstOutputHandle, last = page <= 3 ? 30 : kHandles - 1;
  if (page < 0 || page > 11) return;
  for (int i = last; i >= first; --i) {
    HandleState s;
    const bool was = shown_[std::size_t(i)];
    // Planned with the cursor flag as 1 whatever the switch says, so hidden handles get correct
    // positions too.
    if (!PlanOneHandle(slot_, i, 1, s)) continue;
    PlaceHandle(i, s.gain, s.freq);
    shown_[std::size_t(i)] = was;  // visibility is not this step's business
  }
}

void FrmPlotEdit::SizeHandle(int i, bool big) {
  plots::HandleLabel* h = handles_[std::size_t(i)];
  // Changes the side before PlaceHandle below, which centres the label using the new side and
  // picks the ring size from it.
  h->SetSide(big ? kBigSide : kNormalSide);
  h->SetLook(h->Caption(), Qt::transparent, Qt::white, big ? 10 : 4, false);
  const std::int16_t ch = SelectedOf(slot_);
  const std::int16_t flag = big ? -1 : 0;
  if (i < kFirstOutputHandle)
    hook::Need(Hooks.SetInpPeqHighlight)(slot_, ch, static_cast<std::int16_t>(i), flag);
  else
    hook::Need(Hooks.SetOutPeqHighlight)(slot_, ch, static_cast<std::int16_t>(i), flag);
  // Around the band's own values, not where a drag left the label.
  BandFields b;
  // The values placed last serve as a fallback if the band cannot be read.
  double gain = gain_[std::size_t(i)], freq = freq_[std::size_t(i)];
  if (ReadHandleBand(slot_, ch, i, b)) {
    gain = b.gain;
    freq = b.freq;
  }
  PlaceHandle(i, gain, freq);
}

void FrmPlotEdit::ResetCursorBig() { sizer_.ResetBig(); }

void FrmPlotEdit::HideQHandles() {
  qVisible_ = false;
  qRight_->hide();
  qLeft_->hide();
  pic_->update();
}

void FrmPlotEdit::PlaceQHandles(int i) {
  BandFields b;
  ReadHandleBand(slot_, SelectedOf(slot_), i, b);
  qCode_ = DisplayQCode(b.q);
  // The length is 110 minus the Q code, so code 0 gives 110 pixels and code 100 gives 10. Both
  // lines start at the ring's edge, so rings_ has to be up to date.
  const double len = 100 - qCode_ + 10;
  const QRectF r = rings_[std::size_t(i)];
  qLines_.rightX1 = r.left() + r.width();
  qLines_.rightX2 = qLines_.rightX1 + len;
  qLines_.leftX2 = r.left();
  qLines_.leftX1 = qLines_.leftX2 - len;
  qLines_.y = r.top() + r.height() / 2;
  // Puts the 7 pixel knob on the line: its top lies 3 pixels above it.
  const double top = qLines_.y - std::floor(kQSide / 2.0);
  qRight_->SetPos(qLines_.rightX2, top);
  qLeft_->SetPos(qLines_.leftX1 - kQSide, top);
  pic_->update();
}

void FrmPlotEdit::BandReadout() {
  BandFields b;
  ReadHandleBand(slot_, SelectedOf(slot_), qBand_, b);
  const QString q = FormatHandleQ(pickedType_, b.q);
  QString t = QStringLiteral("Freq=") + plots::NumberText(handleFreq_) + QStringLiteral("Hz; Gain=") +
              plots::NumberText(handleGain_) + QStringLiteral("dB");
  if (q != QStringLiteral("--")) t += QStringLiteral("; Q=") + q;
  ShowReadoutText(t);
  // Painted at once, so the text keeps pace with the mouse.
  repaint();
}

void FrmPlotEdit::HandleHovered(int i) {
  // During a drag another handle under the mouse must not change the enlarged one.
  if (Locked() || drag_.dragging || qDragging_) return;
  sizer_.Hover(i, qBand_);
}

void FrmPlotEdit::HandlePressed(int i, QPointF pos) {
  if (Locked()) return;
  BandFields b;
  ReadHandleBand(slot_, SelectedOf(slot_), i, b);
  pickedType_ = b.type;
  // The lower seven bits hold the gain in half dB steps above -15: code 30 is 0 dB and 60 is +15.
  // HandleMoved converts it for types that move sideways.
  pickedGainCode_ = b.gainByte & 0x7F;
  // Comes before the ring and the label's side are used below, because the sizer may change both
  // through SizeHandle.
  sizer_.Press(i);
  qBand_ = i;
  PlaceQHandles(i);
  if (HasQHandles(b.type)) {
    const QColor c = Bgr(QHandleColour(slot_, SelectedOf(slot_), i));
    qRight_->SetLook(QString(), c, Qt::black, 4, true);
    qLeft_->SetLook(QString(), c, Qt::black, 4, true);
    qVisible_ = true;
    qRight_->show();
    qLeft_->show();
    qRight_->raise();
    qLeft_->raise();
  } else if (qVisible_) {
    HideQHandles();
  }
  plots::HandleLabel* h = handles_[std::size_t(i)];
  half_ = h->Side() / 2.0;
  // The handle shows the gain alone in the phase view, so its stops are the plain +-15 dB rows.
  const double shift = engine_.plotView == 0 ? engine_.yShift : 0;
  upperRow_ = engine_.ValueToY(shift + 15);
  lowerRow_ = engine_.ValueToY(shift - 15);
  drag_.Press(h->Left(), h->Top(), pos);
  handleFreq_ = ui::RoundHalfEven(engine_.XToFrequency(drag_.left + half_), 0);
  // Rounds down to half dB steps: 3.7 becomes 3.5 and -3.2 becomes -3.5.
  handleGain_ = std::floor(2 * engine_.YToValue(drag_.top + half_)) * 0.5;
  BandReadout();
}

void FrmPlotEdit::HandleMoved(int i, QPointF pos) {
  if (!drag_.dragging || Locked()) return;
  const double pressTop = drag_.top;
  drag_.Follow(pos);
  if (!MovesVertically(pickedType_)) {
    drag_.top = pressTop;
    // The grab offset is renewed for the held row, so vertical movement of the mouse does not add
    // up from event to event.
    drag_.grabY = pos.y() - pressTop;
  }
  const double h = half_, H = engine_.picHeight, W = engine_.picWidth;
  double& top = drag_.top;
  double& left = drag_.left;
  // The limits apply to the label's centre, hence the h in each: first the picture, then the +-15
  // dB rows, and below the same for the width and 20 Hz to 20 kHz.
  top = std::clamp(top, -h, H - h);
  if (top < upperRow_ - h) top = upperRow_ - h;
  if (top > lowerRow_ - h) top = lowerRow_ - h;
  left = std::clamp(left, -h, W - h);
  if (left < engine_.FrequencyToX(20) - h) left = engine_.FrequencyToX(20) - h;
  if (left > engine_.FrequencyToX(20000) - h) left = engine_.FrequencyToX(20000) - h;
  handles_[std::size_t(i)]->SetPos(left, top);
  PlaceRing(i);
  PlaceQHandles(i);
  handleFreq_ = ui::RoundHalfEven(engine_.XToFrequency(left + h), 0);
  // The clamp matters after rounding down: a row read as -15.01 would give -15.5.
  handleGain_ = std::clamp(std::floor(2 * engine_.YToValue(top + h)) * 0.5, -15.0, 15.0);
  // A sideways-only type keeps its stored gain: the row is not its value.
  if (!MovesVertically(pickedType_)) handleGain_ = pickedGainCode_ / 2.0 - 15;
  BandReadout();
  drag_.holdPlacement = true;
  drag_.moved = true;
  // The gain travels as a code, twice the dB value plus 30: -15 gives 0, 3.5 gives 37 and +15
  // gives 60. The frequency is at most 20000 and fits into 16 bits.
  raise_.Post({static_cast<std::int16_t>(i), static_cast<std::int16_t>(handleFreq_),
               static_cast<std::int16_t>(ui::RoundHalfEven(handleGain_ * 2 + 30, 0)), -1});
}

void FrmPlotEdit::HandleReleased(int i) {
  if (!drag_.dragging) return;
  HideReadoutText();
  // Posts the last values once more if Release() reports that it is needed; the sizer is told
  // afterwards.
  if (drag_.Release())
    raise_.Post({static_cast<std::int16_t>(i), static_cast<std::int16_t>(handleFreq_),
                 static_cast<std::int16_t>(ui::RoundHalfEven(handleGain_ * 2 + 30, 0)), -1});
  sizer_.Release();
}

int FrmPlotEdit::QFromSide(int side) const {
  const double len = side == 0 ? qLines_.rightX2 - qLines_.rightX1 : qLines_.leftX2 - qLines_.leftX1;
  // The reverse of PlaceQHandles: a line of 60 pixels gives 100 - (60 - 10) = 50. Rounded and
  // clamped, so the result stays a code from 0 to 100.
  return std::clamp(static_cast<int>(ui::RoundHalfEven(100 - (len - 10), 0)), 0, 100);
}

void FrmPlotEdit::QPressed(int side, QPointF pos) {
  if (Locked()) return;
  // Stopped so that the sizer's timed step cannot come in the middle of the drag and take the
  // knobs away.
  sizer_.Timer().Stop();
  BandFields b;
  ReadHandleBand(slot_, SelectedOf(slot_), qBand_, b);
  handleFreq_ = b.freq;
  handleGain_ = b.gain;
  pickedType_ = b.type;
  BandReadout();
  qDragging_ = true;
  // Both branches give the knob's left edge; on the left side the line ends at the knob's right
  // edge, 7 pixels further.
  qDragLeft_ = side == 0 ? qRight_->Left() : qLines_.leftX1 - kQSide;
  qStartX_ = pos.x();
}

void FrmPlotEdit::QMoved(int side, QPointF pos) {
  if (!qDragging_ || Locked()) return;
  double left = qDragLeft_ + (pos.x() - qStartX_);
  const QRectF r = rings_[std::size_t(qBand_)];
  if (side == 0) {
    // Keeps the line between 10 and 110 pixels, which is the Q range 100 to 0. The left side
    // allows for the knob's width as well.
    left = std::clamp(left, qLines_.rightX1 + 10, qLines_.rightX1 + 110);
    qLines_.rightX2 = left;
    qRight_->SetPos(left, qRight_->Top());
  } else {
    left = std::clamp(left, qLines_.leftX2 - 110 - kQSide, qLines_.leftX2 - 10 - kQSide);
    qLeft_->SetPos(left, qLeft_->Top());
    qLines_.leftX1 = left + kQSide;
  }
  // One pixel is one Q step. If the right line is pulled to 40 pixels, q is 70 and the left line
  // is set to 110 - 70 = 40 below.
  const int q = QFromSide(side);
  raise_.Post({static_cast<std::int16_t>(qBand_), 0, 0, static_cast<std::int16_t>(q)});
  QString t = QStringLiteral("Freq=") + plots::NumberText(handleFreq_) + QStringLiteral("Hz; Gain=") +
              plots::NumberText(handleGain_) + QStringLiteral("dB");
  const QString qt = FormatHandleQ(pickedType_, q);
  if (qt != QStringLiteral("--")) t += QStringLiteral("; Q=") + qt;
  ShowReadoutText(t);
  // The other side mirrors the new length.
  if (side == 0) {
    qLines_.leftX2 = r.left();
    qLines_.leftX1 = qLines_.leftX2 - (110 - q);
    qLeft_->SetPos(qLines_.leftX1 - kQSide, qLeft_->Top());
  } else {
    qLines_.rightX1 = r.left() + r.width();
    qLines_.rightX2 = qLines_.rightX1 + (110 - q);
    qRight_->SetPos(qLines_.rightX2, qRight_->Top());
  }
  pic_->update();
}

void FrmPlotEdit::QReleased(int side) {
  if (!qDragging_) return;
  qDragging_ = false;
  HideReadoutText();
  // Taken from the line as drawn, so the final step agrees with what the user sees.
  const int q = QFromSide(side);
  raise_.Post({static_cast<std::int16_t>(qBand_), 0, 0, static_cast<std::int16_t>(q)});
  sizer_.Release();
}

// ---- hooks ----

void InstallPlotWindowHooks() {
  // Looks the window up at each call and does not keep a pointer, so the hooks still work after
  // the window was destroyed and built anew. Installing them creates no window; the first call
  // does.
  auto w = [] { return FrmPlotEdit::Current(); };
  PlotWindow.Expander = [w] { w()->Expander(); };
  PlotWindow.PlotInitialize = [w](std::int16_t s) { w()->PlotInitialize(s); };
  PlotWindow.SetLabelCursor = [w](std::int16_t v) { w()->SetLabelCursor(v); };
  PlotWindow.SetPosCursor = [w](std::int16_t s, std::int16_t i) { w()->SetPosCursor(s, i); };
  PlotWindow.SetAllPosCursor = [w](std::int16_t s, std::int16_t c) { w()->SetAllPosCursor(s, c); };
  PlotWindow.ResetCursorBig = [w] { w()->ResetCursorBig(); };
  PlotWindow.HidePlot = [w](std::int16_t s, bool v) { w()->HidePlot(s, v); };
  PlotWindow.RefreshTrakes = [w](std::int16_t s, std::int16_t c) { w()->RefreshTrakes(s, c); };
  PlotWindow.PrintExtIR = [w](std::int16_t s, std::int16_t p) { w()->PrintExtIR(s, p); };
  PlotWindow.PlotLock = [w](bool e) { w()->PlotLock(e); };
  PlotWindow.Window = [w]() -> QWidget* { return w(); };
  FrmPlotEdit::ShowImportWindow = [] {
    // Lives on the stack for one run of exec(), which blocks until the dialog closes; each opening
    // therefore starts with fresh state.
    FrmImportFdt dialog(FrmPlotEdit::Current());
    dialog.exec();
  };
  filters::Hooks.RefreshPlot = [w](std::int16_t s, std::int16_t c) { w()->RefreshPlot(s, c); };
  InstallExtIrHooks();
}

}  // namespace editor

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_plot_edit.cpp"
