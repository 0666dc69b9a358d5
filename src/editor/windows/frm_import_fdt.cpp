/*
 * Runs a modal dialog that loads a response file, shows it as a magnitude and a phase graph, and
 * stores it for the selected channel of CurrentDevice. Curves are drawn into two images, which
 * paintEvent copies to the screen before adding the labels. Clearing a graph also sets scale_,
 * which the next plot call reads, so one graph has to be cleared and plotted before the other is
 * touched. A click on load starts the timer, and Tick reveals and blinks the confirm button while
 * IrImportPending is -1. Graph coordinates are twips, 15 to a pixel.
 */
#include "editor/windows/frm_import_fdt.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "devices/state.h"
#include "editor/ext_ir_import.h"
#include "editor/hooks.h"
#include "editor/state.h"
#include "filters/state.h"
#include "platform/numeric/numeric.h"
#include "tables/grids.h"
#include "tables/startup.h"
#include "tables/value_tables.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/numbers.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace editor {

namespace {

// The first 30 entries are drawn at their own place. The last, 40000, maps to the right edge,
// which is just outside the image, so DrawImportGrid draws that line one pixel further in.
const std::array<double, 31> kGridFreqs = {10,   20,   30,   40,   50,   60,   70,    80,    90,    100,  200,
                                           300,  400,  500,  600,  700,  800,  900,   1000,  2000,  3000, 4000,
                                           5000, 6000, 7000, 8000, 9000, 10000, 20000, 30000, 40000};
const std::array<double, 11> kMarkFreqs = {10, 20, 50, 100, 500, 1000, 5000, 10000, 20000, 30000, 40000};
const std::array<const char*, 11> kMarkTexts = {"10Hz", "20Hz", "50Hz",  "100Hz", "500Hz", "1kHz",
                                                "5kHz", "10kHz", "20kHz", "30kHz", "40kHz"};
const std::array<const char*, 6> kSmoothingTexts = {"OFF", "1", "1/2", "1/3", "1/6", "1/12"};

// Zero and negative input gives -11, so the mapping gets a finite number instead of minus infinity
// or NaN.
double Log10(double v) { return v > 0 ? std::log10(v) : -11; }

// The clamp keeps the shared index usable for the six smoothing texts.
int SmoothingIndex() { return std::clamp<int>(ExtIrSmoothingIndex, 0, 5); }

QFont LabelFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(11);
  return f;
}

}  // namespace

FrmImportFdt::FrmImportFdt(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      timer_(std::make_unique<plotcore::QtTicker>()) {
  setModal(true);
  setFixedSize(964, 842);
  timer_->onTick = [this] { Tick(); };
  // 882 x 320 pixels is the 13230 x 4800 twips of GraphRect divided by 15; the two sizes have to
  // change together.
  for (auto& g : graph_) g = QImage(882, 320, QImage::Format_RGB32);
  const std::int16_t slot = CurrentDevice;
  const std::int16_t ch = slot >= 0 && slot <= 32 ? SelectedChannel[std::size_t(slot)] : 0;
  ShowStoredExtIr(slot, ch);
  // Nothing to confirm yet: Tick shows the button when it finds -1 here.
  IrImportPending = 0;
  confirmShown_ = false;
  smoothingCaption_ = QString::fromLatin1(kSmoothingTexts[std::size_t(SmoothingIndex())]);
  IrMeasureLoaded = 0;
  smoothingShown_ = false;
  QString caption = GetLangText(QStringLiteral("StrExternalIR"));
  if (slot >= 0 && slot <= 32 && ch >= 0 && ch <= 11 && ExtIrTable[std::size_t(slot)].IrLoaded(ch) == 1)
    caption += QStringLiteral(": ") + ExtIrTable[std::size_t(slot)].IrName(ch);
  setWindowTitle(caption);
}

// The receiver set by ClickSmoothing captures this dialog, so it is dropped here; a later menu
// choice would otherwise call into a destroyed object.
FrmImportFdt::~FrmImportFdt() { SmoothingMenuReceiver = nullptr; }

// Takes ownership of the ticker, which must not be null. The callback belonged to the old ticker,
// so Tick is connected again.
void FrmImportFdt::SetTimer(std::unique_ptr<plotcore::Ticker> t) {
  timer_ = std::move(t);
  timer_->onTick = [this] { Tick(); };
}

void FrmImportFdt::ShowStoredExtIr(std::int16_t slot, std::int16_t channel) {
  // Both curves start as GridPoints zeros: a slot or channel out of range shows flat lines, a
  // shorter record keeps a zero tail and a longer one is cut off.
  storedMagnitude_.assign(GridPoints, 0.0f);
  storedPhase_.assign(GridPoints, 0.0f);
  if (slot >= 0 && slot <= 32 && channel >= 0 && channel <= 11) {
    const auto m = ExtIrMagnitude.Read(slot, channel);
    const auto p = ExtIrPhase.Read(slot, channel);
    // The wrapping works on doubles, hence the copy. The factor 180/pi then turns radians into the
    // degrees of the phase graph, so 1.5708 becomes 90.
    std::vector<double> in(p.begin(), p.end()), wrapped(in.size());
    fdWrapPhase(in.data(), wrapped.data(), static_cast<std::int32_t>(in.size()));
    for (std::size_t i = 0; i < wrapped.size() && i < storedPhase_.size(); ++i)
      storedPhase_[i] = static_cast<float>(wrapped[i] * 57.2957795130823);
    std::copy(m.begin(), m.begin() + std::min<std::ptrdiff_t>(std::ssize(m), GridPoints), storedMagnitude_.begin());
    ImportIrName = ExtIrTable[std::size_t(slot)].IrName(channel);
  }
  ClearImportGraph(0);
  PlotImportTraceSingle(2, FreqGrid, storedMagnitude_);
  ClearImportGraph(1);
  PlotImportTraceSingle(3, FreqGrid, storedPhase_);
}

void FrmImportFdt::ClearImportGraph(int graph) {
  graph_[std::size_t(graph)].fill(Qt::black);
  DrawImportGrid(graph);
}

void FrmImportFdt::DrawImportGrid(int graph) {
  const QRect g = GraphRect(graph);
  const double W = g.width(), H = g.height(), L = g.left(), T = g.top();
  ImportPlotScale s;
  s.width = W;
  s.height = H;
  // 10 Hz to 40 kHz is about 3.602 decades, so 13230 twips give about 3673 per decade: 100 Hz lies
  // 3673 twips, or 245 pixels, from the left edge.
  s.twipsPerDecade = W / (std::log10(40000.0) - std::log10(10.0));
  auto x = [&](double f) { return Log10(f / 10) * s.twipsPerDecade; };
  QPainter p(&graph_[std::size_t(graph)]);
  p.scale(1 / 15.0, 1 / 15.0);
  // Width 0 is a cosmetic pen, which stays one pixel wide in spite of the 1/15 scaling.
  p.setPen(QPen(QColor(80, 80, 80), 0));
  for (std::size_t i = 0; i < 30; ++i) p.drawLine(QPointF(x(kGridFreqs[i]), 0), QPointF(x(kGridFreqs[i]), H));
  p.drawLine(QPointF(W - 15, 0), QPointF(W - 15, H));
  std::array<QString, 7> values;
  std::array<double, 7> rows{};
  if (graph == 0) {
    // 120 dB over 4800 twips is 40 twips per dB. The extra 20 dB in y() makes the graph run from
    // +40 at the top to -80 at the bottom: 0 dB lies at 2400 - 800 = 1600.
    s.twipsPerDb = H / 120;
    s.yOrigin = 60 * H / 120;
    auto y = [&](double v) { return s.yOrigin - 20 * s.twipsPerDb - v * s.twipsPerDb; };
    for (int v = -70; v <= 40; v += 10) p.drawLine(QPointF(0, y(v)), QPointF(W, y(v)));
    // A line at -80 would fall on 4800 twips, pixel row 320, just below the image; -79.6 gives
    // 4784 and stays inside.
    p.drawLine(QPointF(0, y(-79.6)), QPointF(W, y(-79.6)));
    for (int k = 0; k < 7; ++k) {
      const int v = 40 - 20 * k;
      values[std::size_t(k)] = v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
      rows[std::size_t(k)] = y(v);
    }
  } else {
    // 0 degrees is in the middle, +180 at the top edge and -180 at the bottom edge. The lowest
    // line is drawn at -179 to keep it inside the image.
    s.twipsPerDegree = H / 360;
    s.yOrigin = 180 * H / 360;
    auto y = [&](double v) { return s.yOrigin - v * s.twipsPerDegree; };
    for (int v = -150; v <= 180; v += 30) p.drawLine(QPointF(0, y(v)), QPointF(W, y(v)));
    p.drawLine(QPointF(0, y(-179)), QPointF(W, y(-179)));
    for (int k = 0; k < 7; ++k) {
      const int v = 180 - 60 * k;
      values[std::size_t(k)] = v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
      rows[std::size_t(k)] = y(v);
    }
  }
  p.end();
  scale_ = s;
  const QFontMetrics fm(LabelFont());
  // Labels in window pixels; each is written only when it changes.
  auto place = [](ImportLabel& l, const QString& text, QRect r) {
    if (l.text != text) l.text = text;
    if (l.rect != r) l.rect = r;
    if (!l.visible) l.visible = true;
  };
  for (std::size_t j = 0; j < 11; ++j) {
    const QString text = QString::fromLatin1(kMarkTexts[j]);
    const int w = fm.horizontalAdvance(text) + 2;
    const int left = static_cast<int>(std::lround((L + x(kMarkFreqs[j])) / 15 - w / 2.0));
    place(freqLabels_[j + std::size_t(graph) * 11], text, QRect(left, static_cast<int>((T + H) / 15) + 3, w, 13));
  }
  for (std::size_t k = 0; k < 7; ++k) {
    const int w = fm.horizontalAdvance(values[k]) + 2;
    const int top = static_cast<int>(std::lround((T + rows[k]) / 15 - 6.5));
    // Each graph has 20 slots, ten for its left side and ten for its right. Seven of each ten are
    // filled; the rest stay invisible. paintEvent relies on this layout for the alignment.
    const std::size_t base = graph == 0 ? 0 : 20;
    place(ampLabels_[base + k], values[k], QRect(static_cast<int>((L - 30) / 15) - w, top, w, 13));
    place(ampLabels_[base + 10 + k], values[k], QRect(static_cast<int>((L + W + 30) / 15), top, w, 13));
  }
  update();
}

template <class T>
void FrmImportFdt::PlotTrace(int code, std::span<const T> freqs, std::span<const T> values) {
  // The parity of code picks the graph, its size the curve: 0 and 1 are the loaded magnitude and
  // phase, 2 and 3 the stored ones in cyan.
  const int graph = code % 2;
  const QColor colour = code < 2 ? ui::ColorFromBgr(TraceColours[0]) : QColor(0, 255, 255);
  QPainter p(&graph_[std::size_t(graph)]);
  p.scale(1 / 15.0, 1 / 15.0);
  p.setPen(QPen(colour, 0));
  const ImportPlotScale& s = scale_;
  const std::size_t n = std::min(freqs.size(), values.size());
  std::vector<QPointF> pts;
  pts.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double f = freqs[i];
    // A frequency of 0 has no logarithm, so its point goes one twip left of the edge. 1000 Hz
    // gives log10(100), two decades from the left.
    const double x = f == 0 ? -1 : std::log10(f * 0.1) * s.twipsPerDecade;
    const double v = values[i];
    const double y = graph == 0 ? s.yOrigin - 20 * s.twipsPerDb - v * s.twipsPerDb : s.yOrigin - v * s.twipsPerDegree;
    pts.emplace_back(ui::RoundHalfEven(x, 0), ui::RoundHalfEven(y, 0));
  }
  if (pts.size() > 1) p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  p.end();
  update();
}

void FrmImportFdt::PlotImportTraceSingle(int code, std::span<const float> freqs, std::span<const float> values) {
  PlotTrace<float>(code, freqs, values);
}

void FrmImportFdt::PlotImportTraceDouble(int code, std::span<const double> freqs, std::span<const double> values) {
  PlotTrace<double>(code, freqs, values);
}

void FrmImportFdt::DrawMeasureTraces() {
  ClearImportGraph(0);
  PlotImportTraceDouble(0, FreqGrid96, ImportDisplayMagnitude);
  ClearImportGraph(1);
  PlotImportTraceDouble(1, FreqGrid96, ImportDisplayPhase);
}

void FrmImportFdt::ClickLoad() {
  setCursor(Qt::WaitCursor);
  const ImportResult r = ImportExtIrFile(ImportIrFolder);
  unsetCursor();
  // With another result the graphs, the title and the smoothing button stay as they were.
  if (r == ImportResult::Imported) {
    smoothingShown_ = true;
    DrawMeasureTraces();
    setWindowTitle(QStringLiteral("External IR: ") + ImportIrName);
  }
  // A short first interval makes the confirm button appear soon after an import; Tick then slows
  // the timer to 500 ms.
  timer_->Start(100);
  update();
}

void FrmImportFdt::ClickSmoothing() {
  for (int k = 0; k < 6; ++k)
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Smoothing, k, k == SmoothingIndex());
  // The menu is shared between windows, so the dialog registers itself as the receiver before the
  // popup opens.
  SmoothingMenuReceiver = [this](int item) { SmoothingMenuItemSelected(item); };
  const QRect r = SmoothingRect();
  hook::Need(SharedMenus.Popup)(SharedMenu::Smoothing, mapToGlobal(r.bottomLeft()));
}

void FrmImportFdt::SmoothingMenuItemSelected(int index) {
  if (index < 0 || index > 5 || index == ExtIrSmoothingIndex) return;
  setCursor(Qt::BusyCursor);
  ExtIrSmoothingIndex = static_cast<std::int16_t>(index);
  smoothingCaption_ = QString::fromLatin1(kSmoothingTexts[std::size_t(index)]);
  // The new index and caption are kept even if the calculation returns false; the graphs then keep
  // their earlier curves.
  if (CalcImportedIr(SmoothingOctaves[std::size_t(index)])) DrawMeasureTraces();
  unsetCursor();
  update();
}

void FrmImportFdt::ClickConfirm() {
  if (!confirmShown_) return;
  const std::int16_t slot = CurrentDevice;
  if (slot < 0 || slot > 32) return;
  // Stored first, because PrintExtIR reads the name and the on state back from the record.
  // accept() then ends the modal loop.
  StoreExtIr(slot, SelectedChannel[std::size_t(slot)]);
  hook::Need(PlotWindow.PrintExtIR)(slot, SelectedChannel[std::size_t(slot)]);
  accept();
}

void FrmImportFdt::Tick() {
  // Once set, confirmShown_ stays set for the life of the dialog; the else branch stops just the
  // blinking.
  if (IrImportPending == -1) {
    blink_ = !blink_;
    confirmShown_ = true;
  } else {
    blink_ = false;
  }
  timer_->SetInterval(500);
  update();
}

void FrmImportFdt::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (LoadRect().contains(p)) return ClickLoad();
  // The buttons are painted shapes and not widgets, so a hidden one has to be excluded from the
  // hit test by its flag.
  if (smoothingShown_ && SmoothingRect().contains(p)) return ClickSmoothing();
  if (confirmShown_ && ConfirmRect().contains(p)) return ClickConfirm();
  QDialog::mousePressEvent(e);
}

void FrmImportFdt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(64, 64, 64));
  p.fillRect(QRect(4, 6, 949, 37), Qt::black);
  // Load button: a folder with an arrow.
  const QRect lb = LoadRect();
  p.setPen(QPen(QColor(250, 160, 28), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(lb.adjusted(3, 8, -3, -3));
  p.drawLine(lb.center().x(), lb.top() + 2, lb.center().x(), lb.top() + 14);
  p.drawLine(lb.center().x() - 4, lb.top() + 10, lb.center().x(), lb.top() + 14);
  p.drawLine(lb.center().x() + 4, lb.top() + 10, lb.center().x(), lb.top() + 14);
  QFont bold(QStringLiteral("Arial"));
  bold.setPixelSize(11);
  bold.setBold(true);
  p.setFont(bold);
  if (smoothingShown_) {
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(78, 18, 75, 13), Qt::AlignCenter, GetLangText(QStringLiteral("StrSMOOTHING")));
    const QRect s = SmoothingRect();
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(s).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.drawLine(s.left() + 34, s.top() + 2, s.left() + 34, s.bottom() - 2);
    p.setPen(QColor(192, 192, 192));
    p.drawText(QRect(s.left() + 2, s.top(), 30, s.height()), Qt::AlignCenter, smoothingCaption_);
    p.setBrush(QColor(192, 192, 192));
    const QPointF a(s.left() + 44, s.center().y() - 2);
    const QPointF tri[3] = {a, a + QPointF(9, 0), a + QPointF(4.5, 5)};
    p.drawPolygon(tri, 3);
  }
  if (confirmShown_) {
    const QRect c = ConfirmRect();
    p.setPen(blink_ ? QColor(250, 160, 28) : QColor(82, 99, 131));
    p.setBrush(blink_ ? QColor(250, 160, 28) : QColor(100, 100, 100));
    p.drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(Qt::black);
    p.drawText(c, Qt::AlignCenter, GetLangText(QStringLiteral("StrCONFIRM")));
  }
  QFont title(QStringLiteral("Arial"));
  title.setPixelSize(13);
  title.setBold(true);
  for (int k = 0; k < 2; ++k) {
    const int top = k == 0 ? 46 : 442;
    p.fillRect(QRect(4, top, 949, 391), QColor(32, 32, 32));
    p.setFont(title);
    p.setPen(QColor(255, 128, 0));
    p.drawText(QRect(32, top + (k == 0 ? 4 : 6), 892, 13), Qt::AlignCenter,
               GetLangText(k == 0 ? QStringLiteral("StrMAGNITUDE") : QStringLiteral("StrPHASE")));
    const QRect g = GraphRect(k);
    p.drawImage(QPoint(g.left() / 15, g.top() / 15), graph_[std::size_t(k)]);
  }
  p.setFont(LabelFont());
  p.setPen(QColor(192, 192, 192));
  for (const ImportLabel& l : freqLabels_)
    if (l.visible) p.drawText(l.rect, Qt::AlignCenter, l.text);
  for (std::size_t i = 0; i < ampLabels_.size(); ++i) {
    const ImportLabel& l = ampLabels_[i];
    if (!l.visible) continue;
    // Slots 0 to 9 and 20 to 29 stand left of a graph and are right-aligned, so the numbers end at
    // the same distance from its edge.
    const bool left = (i % 20) < 10;
    p.drawText(l.rect, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, l.text);
  }
}

}  // namespace editor

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_import_fdt.cpp"
