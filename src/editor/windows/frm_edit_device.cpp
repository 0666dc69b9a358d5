/*
 * Keeps the registry of the device editor window's controls and serves it to the editor logic by
 * name, by blocks::Ctl and by W. Register files a widget under name and index with its place in
 * twips; Find looks it up, a qobject_cast picks the call its type understands, and Place turns the
 * stored twips into pixels. Geometry is read back from the entry and not from the widget, so pixel
 * rounding does not build up. A missing control is no error: setters do nothing and getters give a
 * fixed value. Plot and layout work is handed on through the PlotWindow and Layout hooks.
 */
#include "editor/windows/frm_edit_device.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QSlider>
#include <cmath>

#include "editor/hooks.h"
#include "editor/editor_calls.h"
#include "editor/eq_panel.h"
#include "editor/windows/editor_widgets.h"
#include "editor/windows/window_parts.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/boxed_fader.h"
#include "ui/controls/channel_strip.h"
#include "ui/controls/click_face.h"
#include "ui/controls/uc_bar_meter_h_ctrl.h"
#include "ui/controls/uc_block_input.h"
#include "ui/controls/uc_block_output.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_button_page.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_latency_link.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/uc_slder_simple.h"
#include "ui/controls/uc_up_down.h"

namespace editor {

namespace {


// The block routines' control names as the window spells them.
QString CtlName(blocks::Ctl c) {
  using blocks::Ctl;
// Pairs an enumerator with its own spelling, which is the name Register must be given for that
// control.
#define N(x) {Ctl::x, QStringLiteral(#x)}
  // Built once, on the first call, and keyed by the enumerator's int value.
  static const QHash<int, QString> names = [] {
    const std::pair<Ctl, QString> list[] = {
        N(UCBtnMute), N(UCBlockInp), N(UCBlockOut), N(UCBtnPolarity), N(UCSliderGain),
        N(LabelGainGroup), N(UCBtnNGByp), N(UCSliderNG), N(UCBtnLFByp), N(UCBtnAtkRel),
        N(UCSliderLF), N(UCBtnAutoCmp), N(UCBtnCmpByp), N(UCSliderCMP), N(LabelCmpPar),
        N(UCBtnLimByp), N(UCSliderLim), N(UCBtnHLim), N(UCSliderHLim), N(UCUpDownDlyA),
        N(UCUpDownDlyF), N(TextDly), N(UCComboEqMode), N(UCBtnInpEqByp), N(UCBtnOutEqByp),
        N(UCBtnFirByp), N(LabelinpFIrInfoIn), N(LabelInfoFir), N(LabelLatencyFir), N(UCRoutOut),
        N(UCRoutOutOut), N(Label200), N(UCBtnSaveEq), N(UCBtnLoadEq), N(Slider2), N(ImgEQGain),
        N(TextPeqGain), N(LabelPeqGain), N(TextPeqFreq), N(ShapePeqsByp), N(LabelPeqsBypFix),
        N(ShapePeqType), N(LabelPeqTypeFix), N(TextPeqQ), N(TextPeqBw), N(LabelPeqQ),
        N(LabelPeqBW), N(LabelQDn), N(LabelQUp), N(SliderOut2), N(ImgEQOutGain),
        N(TextPeqOutGain), N(LabelPeqOutGain), N(TextPeqOutFreq), N(ShapePeqOutsByp),
        N(LabelPeqOutsBypFix), N(ShapePeqOutType), N(LabelPeqOutTypeFix), N(TextPeqOutQ),
        N(TextPeqOutBw), N(LabelPeqOutQ), N(LabelPeqOutBW), N(LabelQOutDn), N(LabelQOutUp),
        N(UCBtnAppFirByp), N(UCBtnAppDynEqByp), N(UCBtnAppDynEqEdit), N(ImageLoadAppFir),
        N(Label8), N(LabelAppsTitle), N(UCBtnLink), N(UCBtnLinkGain), N(ImageBtn), N(LblBtn),
        N(UCButtonAEQ), N(Label10), N(LabelLatency), N(UCComboXoverMode), N(UCTextHpLpF),
        N(UCComboHpLpS), N(UCBtnLatency), N(FramePar), N(FramePEQOut),
    };
    QHash<int, QString> h;
    for (const auto& [c, n] : list) h.insert(int(c), n);
    return h;
  }();
#undef N
  // A Ctl that is not in the list gives an empty name, so Find has nothing to match and calls for
  // it pass without effect or message. A new enumerator has to be added above as well.
  return names.value(int(c));
}

// Names the block routines use whose controls the window spells differently.
QString ResolvedName(blocks::Ctl c) {
  const QString n = CtlName(c);
  return n.isEmpty() ? QString() : n;
}

// lround takes halves away from zero: 2.5 pixels become 3 and -2.5 become -3.
int PxRounded(double twips) { return int(std::lround(twips / kTw)); }

}  // namespace

// --- registry ---------------------------------------------------------------------------

void FrmEditDevice::Register(const QString& name, int index, QWidget* w, double left, double top,
                             double width, double height) {
  // Index 3 of UCBlockInp gets the object name UCBlockInp(3). The widget must not be null, here or
  // in later calls, which test the entry but not its pointer.
  w->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
  // operator[] makes the entry when it is new. Registering the same name and index again
  // overwrites it, and the earlier widget is no longer reached through the registry.
  Entry& e = controls_[name][index];
  e.widget = w;
  e.left = left, e.top = top, e.width = width, e.height = height;
  Place(e);
}

// Uses find and not operator[], so asking for an unknown name or index does not leave an empty
// entry behind whose widget later calls would use.
FrmEditDevice::Entry* FrmEditDevice::Find(const QString& name, int index) {
  auto it = controls_.find(name);
  if (it == controls_.end()) return nullptr;
  auto j = it->find(index);
  return j == it->end() ? nullptr : &j->second;
}

const FrmEditDevice::Entry* FrmEditDevice::Find(const QString& name, int index) const {
  auto it = controls_.constFind(name);
  if (it == controls_.constEnd()) return nullptr;
  auto j = it->find(index);
  return j == it->end() ? nullptr : &j->second;
}

// Both enumerations end in the string lookup: W through ControlName, Ctl through the table in
// CtlName.
FrmEditDevice::Entry* FrmEditDevice::Find(W w, int index) { return Find(QString::fromLatin1(ControlName(w)), index); }
const FrmEditDevice::Entry* FrmEditDevice::Find(W w, int index) const {
  return Find(QString::fromLatin1(ControlName(w)), index);
}
FrmEditDevice::Entry* FrmEditDevice::Find(blocks::Ctl c, int index) { return Find(ResolvedName(c), index); }
const FrmEditDevice::Entry* FrmEditDevice::Find(blocks::Ctl c, int index) const {
  return Find(ResolvedName(c), index);
}

// Has to run after a change to an entry, since the widget knows nothing of the stored twips. An
// EdLine takes its box from its line ends, so left, top, width and height have no effect on it.
void FrmEditDevice::Place(Entry& e) {
  if (auto* line = qobject_cast<EdLine*>(e.widget)) {
    line->SetEnds(e.line.X1, e.line.Y1, e.line.X2, e.line.Y2);
    return;
  }
  // Left and width are rounded apart, so the right edge can land a pixel off: 1.4 and 1.4 pixels
  // give 1 + 1 = 2, though 2.8 would round to 3. The floor of 1 keeps a control with no width or
  // height from getting an empty rectangle.
  e.widget->setGeometry(PxRounded(e.left), PxRounded(e.top), std::max(1, PxRounded(e.width)),
                        std::max(1, PxRounded(e.height)));
}

QWidget* FrmEditDevice::Control(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  return e ? e->widget : nullptr;
}

double FrmEditDevice::TwipsLeft(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  // An unknown control also gives 0, which cannot be told from a control at the left edge.
  return e ? e->left : 0;
}

std::int32_t FrmEditDevice::LabelColour(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  // -1 covers both an unknown control and a type that is neither label nor line.
  if (!e) return -1;
  if (auto* l = qobject_cast<EdLabel*>(e->widget)) return l->ForeColour();
  if (auto* l = qobject_cast<EdLine*>(e->widget)) return l->Colour();
  return -1;
}

QString FrmEditDevice::LabelText(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  if (!e) return QString();
  // Labels, buttons and text boxes are tried in turn; a widget of another kind gives the same null
  // string as a missing one.
  if (auto* l = qobject_cast<QLabel*>(e->widget)) return l->text();
  if (auto* b = qobject_cast<ui::controls::ClickFace*>(e->widget)) return b->CaptionText();
  if (auto* t = qobject_cast<QLineEdit*>(e->widget)) return t->text();
  return QString();
}

QString FrmEditDevice::ToolTipOf(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  return e ? e->widget->toolTip() : QString();
}

int FrmEditDevice::ControlCount() const {
  int n = 0;
  for (const auto& m : controls_) n += int(m.size());
  return n;
}

// --- meters -----------------------------------------------------------------------------

double FrmEditDevice::GeometryOf(const QString& name, int index, Geo g) const {
  // Gives the twips last stored, which can differ from the widget's rounded pixel geometry.
  const Entry* e = Find(name, index);
  if (!e) return 0;
  switch (g) {
    case Geo::Left: return e->left;
    case Geo::Top: return e->top;
    case Geo::Width: return e->width;
    case Geo::Height: return e->height;
  }
  return 0;
}

void FrmEditDevice::SetGeometryOf(const QString& name, int index, Geo g, double twips) {
  Entry* e = Find(name, index);
  if (!e) return;
  // Changes one value and keeps the other three: a new left moves the control at its old width and
  // does not stretch it.
  switch (g) {
    case Geo::Left: e->left = twips; break;
    case Geo::Top: e->top = twips; break;
    case Geo::Width: e->width = twips; break;
    case Geo::Height: e->height = twips; break;
  }
  Place(*e);
}

bool FrmEditDevice::IsShown(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  // Asks isHidden and not isVisible: a control counts as shown while its window or a parent is
  // still hidden, so the layout can be settled before the window opens.
  return e && !e->widget->isHidden();
}

void FrmEditDevice::Show(const QString& name, int index, bool visible) {
  if (Entry* e = Find(name, index)) e->widget->setVisible(visible);
}

void FrmEditDevice::SetLabelText(const QString& name, int index, const QString& text) {
  if (auto* l = ControlAs<QLabel>(name, index)) l->setText(text);
}

int FrmEditDevice::StatusOf(const QString& name, int index) const {
  if (auto* b = ControlAs<UCButton>(name, index)) return b->myStatus;
  return -1;
}

void FrmEditDevice::SetStatusOf(const QString& name, int index, int status, const QString& caption) {
  // The status is cut to 16 bits, so 40000 would arrive as -25536.
  if (auto* b = ControlAs<UCButton>(name, index)) b->eStatus(std::int16_t(status), caption);
}

void FrmEditDevice::MeterPrint(int index, float value) {
  if (auto* m = ControlAs<UCBarMeterHCtrl>(QStringLiteral("UCMeterLev"), index)) m->printMeter(value);
}

std::int32_t FrmEditDevice::MeterColour(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  if (!e) return -1;
  // A shape answers with its fill and a label with its text colour, the same ones SetMeterColour
  // writes.
  if (auto* s = qobject_cast<EdShape*>(e->widget)) return s->Fill();
  if (auto* l = qobject_cast<EdLabel*>(e->widget)) return l->ForeColour();
  return -1;
}

void FrmEditDevice::SetMeterColour(const QString& name, int index, std::int32_t bgr) {
  Entry* e = Find(name, index);
  if (!e) return;
  // The border is passed back unchanged. EdShape skips the repaint when neither colour differs,
  // which keeps repeated calls with the same colour cheap.
  if (auto* s = qobject_cast<EdShape*>(e->widget)) s->SetColours(s->Border(), bgr);
  if (auto* l = qobject_cast<EdLabel*>(e->widget)) l->SetForeColour(bgr);
}

int FrmEditDevice::MeterPicture(const QString& name, int index) const {
  const Entry* e = Find(name, index);
  if (!e) return -1;
  if (auto* i = qobject_cast<EdImage*>(e->widget)) return i->Picture();
  // For a UCSlderSimple the number comes from the dynamic property that SetMeterPicture leaves on
  // it; without that property the answer is -1.
  return e->widget->property("picture").isValid() ? e->widget->property("picture").toInt() : -1;
}

void FrmEditDevice::SetMeterPicture(const QString& name, int index, int picture) {
  Entry* e = Find(name, index);
  if (!e) return;
  if (auto* i = qobject_cast<EdImage*>(e->widget)) i->SetPicture(picture);
  if (auto* s = qobject_cast<UCSlderSimple*>(e->widget)) {
    // Stored beside the LedColor call so that MeterPicture can read the number back; the two must
    // be written together.
    s->setProperty("picture", picture);
    s->LedColor(std::int16_t(picture));
  }
}

// --- blocks::EditorView -----------------------------------------------------------------

void FrmEditDevice::SetStatus(blocks::Ctl c, int index, int status, const QString& caption) {
  Entry* e = Find(c, index);
  if (!e) return;
  QWidget* w = e->widget;
  // The ClickFace test stays last because its branch drops the status and sets the caption alone.
  // A type derived from ClickFace that shows a status must be tested above it.
  if (auto* b = qobject_cast<UCButton*>(w)) b->eStatus(std::int16_t(status), caption);
  else if (auto* p = qobject_cast<UCButtonPage*>(w)) p->eStatus(std::int16_t(status), caption);
  else if (auto* i = qobject_cast<UCBlockInput*>(w)) i->cCaption(std::int16_t(status), caption);
  else if (auto* o = qobject_cast<UCBlockOutput*>(w)) o->cCaption(std::int16_t(status), caption);
  else if (auto* f = qobject_cast<ui::controls::ClickFace*>(w)) f->cCaption(caption);
}

void FrmEditDevice::SetValue(blocks::Ctl c, int index, int position, const QString& text) {
  Entry* e = Find(c, index);
  if (!e) return;
  // A BoxedFader takes position and text together; for a plain QSlider the text is dropped, and Qt
  // holds the position within the slider's range.
  if (auto* f = qobject_cast<ui::controls::BoxedFader*>(e->widget)) f->Value(std::int16_t(position), text);
  else if (auto* s = qobject_cast<QSlider*>(e->widget)) s->setValue(position);
}

bool FrmEditDevice::SetNumber(blocks::Ctl c, int index, int value) {
  Entry* e = Find(c, index);
  // A missing control, or one that is not a UCUpDown, counts as success; false means strictly that
  // the value was out of range.
  if (!e) return true;
  if (auto* u = qobject_cast<UCUpDown*>(e->widget)) {
    // Compared as int before the cast: 70000 would turn into 4464 in 16 bits and could pass. Both
    // limits are themselves allowed, and on false the control is not touched.
    if (value < u->UpDownMin || value > u->UpDownMax) return false;
    u->SetValues(std::int16_t(value));
  }
  return true;
}

void FrmEditDevice::SetText(blocks::Ctl c, int index, const QString& text) {
  Entry* e = Find(c, index);
  if (!e) return;
  QWidget* w = e->widget;
  // Setting the text of a QLineEdit also clears its modified flag, which makes an EdText show the
  // value from its first digit.
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* t = qobject_cast<QLineEdit*>(w)) t->setText(text);
  else if (auto* s = qobject_cast<UCShapeTextCtrl*>(w)) s->Text(text);
  else if (auto* f = qobject_cast<ui::controls::BoxedFader*>(w)) f->Text(text);
  else if (auto* b = qobject_cast<ui::controls::ClickFace*>(w)) b->cCaption(text);
}

void FrmEditDevice::Repaint(blocks::Ctl c, int index) {
  // update() queues a paint event, so several calls in a row can end in one repaint.
  if (Entry* e = Find(c, index)) e->widget->update();
}

void FrmEditDevice::SetCell(blocks::Ctl c, int index, int level, int on) {
  if (Entry* e = Find(c, index))
    if (auto* r = qobject_cast<UCRout*>(e->widget)) r->SetValues(std::int16_t(level), std::int16_t(on));
}

bool FrmEditDevice::Visible(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  return e && !e->widget->isHidden();
}

void FrmEditDevice::SetVisible(blocks::Ctl c, int index, bool visible) {
  if (Entry* e = Find(c, index)) e->widget->setVisible(visible);
}

bool FrmEditDevice::Enabled(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  // Unknown controls count as enabled here, but as hidden in Visible and as disabled in the W
  // version of Enabled.
  if (!e) return true;
  // ClickFace has its own flag, and SetEnabled goes through eEnabled for it, so the QWidget state
  // is not asked.
  if (auto* f = qobject_cast<ui::controls::ClickFace*>(e->widget)) return f->myEnable;
  return e->widget->isEnabled();
}

void FrmEditDevice::SetEnabled(blocks::Ctl c, int index, bool enabled) {
  Entry* e = Find(c, index);
  if (!e) return;
  // Types with an enable call of their own are tried first; the plain QWidget call is left for the
  // rest.
  if (auto* f = qobject_cast<ui::controls::ClickFace*>(e->widget)) f->eEnabled(enabled);
  else if (auto* u = qobject_cast<UCUpDown*>(e->widget)) u->Enabled(enabled);
  else if (auto* b = qobject_cast<ui::controls::BoxedFader*>(e->widget)) b->Enabled(enabled);
  else e->widget->setEnabled(enabled);
}

void FrmEditDevice::BringToFront(blocks::Ctl c, int index) {
  // Raises the control above its siblings in the same parent, not above what other containers
  // hold.
  if (Entry* e = Find(c, index)) e->widget->raise();
}

void FrmEditDevice::SetShapeColours(blocks::Ctl c, int index, std::int32_t border, std::int32_t fill) {
  if (Entry* e = Find(c, index))
    if (auto* s = qobject_cast<EdShape*>(e->widget)) s->SetColours(border, fill);
}

void FrmEditDevice::SetForeColour(blocks::Ctl c, int index, std::int32_t colour) {
  if (Entry* e = Find(c, index))
    if (auto* l = qobject_cast<EdLabel*>(e->widget)) l->SetForeColour(colour);
}

void FrmEditDevice::SetToolTip(blocks::Ctl c, int index, const QString& text) {
  if (Entry* e = Find(c, index)) e->widget->setToolTip(text);
}

void FrmEditDevice::SetMousePointer(blocks::Ctl c, int index, int pointer) {
  Entry* e = Find(c, index);
  if (!e) return;
  if (auto* b = qobject_cast<UCButton*>(e->widget)) {
    b->MousePointer(std::int16_t(pointer));
    return;
  }
  // One pointer value has a cursor here; any other removes the widget's own, and the parent's
  // cursor shows again.
  if (pointer == blocks::kPointerArrowQuestion) e->widget->setCursor(Qt::WhatsThisCursor);
  else e->widget->unsetCursor();
}

double FrmEditDevice::Left(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  return e ? e->left : 0;
}

int FrmEditDevice::SliderMax(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  // 61 is the answer both for a missing control and for a widget that is not a QSlider.
  if (!e) return 61;
  if (auto* s = qobject_cast<QSlider*>(e->widget)) return s->maximum();
  return 61;
}

// Mind the argument order: height, left, top, width here, but left, top, width, height in
// Register.
void FrmEditDevice::PlaceFrame(blocks::Ctl c, int index, bool visible, double height, double left, double top,
                               double width) {
  Entry* e = Find(c, index);
  if (!e) return;
  e->height = height, e->left = left, e->top = top, e->width = width;
  // Placed once, after the four values are stored and before the frame is shown, so it does not
  // appear at its old place first.
  Place(*e);
  e->widget->setVisible(visible);
}

double FrmEditDevice::Height(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  return e ? e->height : 0;
}

void FrmEditDevice::SetTop(blocks::Ctl c, int index, double twips) {
  if (Entry* e = Find(c, index)) {
    e->top = twips;
    Place(*e);
  }
}

int FrmEditDevice::Picture(blocks::Ctl c, int index) const {
  const Entry* e = Find(c, index);
  if (!e) return -1;
  // Reads an EdImage alone; the number kept on a UCSlderSimple is read by MeterPicture.
  if (auto* i = qobject_cast<EdImage*>(e->widget)) return i->Picture();
  return -1;
}

void FrmEditDevice::SetPicture(blocks::Ctl c, int index, int picture) {
  if (Entry* e = Find(c, index))
    if (auto* i = qobject_cast<EdImage*>(e->widget)) i->SetPicture(picture);
}

double FrmEditDevice::PictureWidth(int picture) const {
  const Entry* e = Find(QStringLiteral("PicRoutInOut"), picture);
  // In twips, the unit DrawLine takes, so line ends can be worked out from it directly.
  return e ? e->width : 0;
}

void FrmEditDevice::ClearPicture(int picture) {
  // EdPicture adds up its lines, so a fresh drawing needs this before its first DrawLine.
  if (auto* p = ControlAs<EdPicture>(QStringLiteral("PicRoutInOut"), picture)) p->Clear();
}

void FrmEditDevice::DrawLine(int picture, std::int32_t colour, double x1, double y1, double x2, double y2) {
  if (auto* p = ControlAs<EdPicture>(QStringLiteral("PicRoutInOut"), picture)) p->AddLine(colour, x1, y1, x2, y2);
}

void FrmEditDevice::SetPosCursor(std::int16_t slot, std::int16_t handle) {
  // This and the other PlotWindow calls leave no state here; the function is taken from the hook
  // table at the time of the call.
  hook::Need(PlotWindow.SetPosCursor)(slot, handle);
}

void FrmEditDevice::SetLabelCursor(std::int16_t shown) {
  hook::Need(PlotWindow.SetLabelCursor)(shown);
}

void FrmEditDevice::SetAllPosCursor(std::int16_t slot, std::int16_t channel) {
  hook::Need(PlotWindow.SetAllPosCursor)(slot, channel);
}

// The qualifier is needed: a plain ArrangeEqPanel would find this member again and recurse without
// end.
void FrmEditDevice::ArrangeEqPanel(std::int16_t slot, std::int16_t channel) { editor::ArrangeEqPanel(slot, channel); }

void FrmEditDevice::ApplyLatencyLink(std::int16_t slot) {
  hook::Need(Layout.AlignOutputLatency)(slot);
}

void FrmEditDevice::RefreshChannelControls(std::int16_t slot) {
  hook::Need(Layout.RefreshChannelControls)(slot);
}

void FrmEditDevice::RefreshChannelNames(std::int16_t) {
  // The hook takes no slot, so the argument is dropped.
  hook::Need(Layout.RefreshChannelNames)();
}

void FrmEditDevice::ApplyEditorLocks(std::int16_t slot) {
  hook::Need(Layout.ApplyEditorLocks)(slot);
}

void FrmEditDevice::ShowHideAppDsp(int input, bool visible) {
  if (auto* s = ControlAs<UCBlockInput>(QStringLiteral("UCBlockInp"), input)) s->ShowHideAppDsp(visible);
}

void FrmEditDevice::ResetCursorBig() {
  hook::Need(PlotWindow.ResetCursorBig)();
}

void FrmEditDevice::RefreshTrakes(std::int16_t slot, std::int16_t channel) {
  hook::Need(PlotWindow.RefreshTrakes)(slot, channel);
}

// --- EditorForm -------------------------------------------------------------------------

double FrmEditDevice::Left(W w, int i) const {
  // Reads the same entries as the Ctl calls. Where both enumerations give the same name, a change
  // through one is seen through the other.
  const Entry* e = Find(w, i);
  return e ? e->left : 0;
}
double FrmEditDevice::Top(W w, int i) const {
  const Entry* e = Find(w, i);
  return e ? e->top : 0;
}
double FrmEditDevice::Width(W w, int i) const {
  const Entry* e = Find(w, i);
  return e ? e->width : 0;
}
double FrmEditDevice::Height(W w, int i) const {
  const Entry* e = Find(w, i);
  return e ? e->height : 0;
}
void FrmEditDevice::SetLeft(W w, int i, double t) {
  // The comma keeps both steps under the if and stores the new value before Place reads it. An
  // EdLine is moved with SetLine instead.
  if (Entry* e = Find(w, i)) e->left = t, Place(*e);
}
void FrmEditDevice::SetTop(W w, int i, double t) {
  if (Entry* e = Find(w, i)) e->top = t, Place(*e);
}
void FrmEditDevice::SetWidth(W w, int i, double t) {
  if (Entry* e = Find(w, i)) e->width = t, Place(*e);
}
void FrmEditDevice::SetHeight(W w, int i, double t) {
  if (Entry* e = Find(w, i)) e->height = t, Place(*e);
}
bool FrmEditDevice::Visible(W w, int i) const {
  const Entry* e = Find(w, i);
  return e && !e->widget->isHidden();
}
void FrmEditDevice::SetVisible(W w, int i, bool v) {
  if (Entry* e = Find(w, i)) e->widget->setVisible(v);
}
bool FrmEditDevice::Enabled(W w, int i) const {
  const Entry* e = Find(w, i);
  // Asks the QWidget and not the flag ClickFace keeps; for buttons, ButtonEnabled is the
  // counterpart of SetButtonEnabled.
  return e && e->widget->isEnabled();
}
void FrmEditDevice::SetEnabled(W w, int i, bool v) {
  if (Entry* e = Find(w, i)) e->widget->setEnabled(v);
}
void FrmEditDevice::BringToFront(W w, int i) {
  if (Entry* e = Find(w, i)) e->widget->raise();
}
void FrmEditDevice::Repaint(W w, int i) {
  if (Entry* e = Find(w, i)) e->widget->update();
}
LineEnds FrmEditDevice::Line(W w, int i) const {
  const Entry* e = Find(w, i);
  return e ? e->line : LineEnds{};
}
void FrmEditDevice::SetLine(W w, int i, const LineEnds& ends) {
  if (Entry* e = Find(w, i)) {
    // The entry's left, top, width and height stay as they were, so Left or Width of a line does
    // not follow its ends.
    e->line = ends;
    Place(*e);
  }
}
std::int32_t FrmEditDevice::Colour(W w, int i) const {
  return LabelColour(QString::fromLatin1(ControlName(w)), i);
}
void FrmEditDevice::SetColour(W w, int i, std::int32_t bgr) {
  Entry* e = Find(w, i);
  if (!e) return;
  // Covers the two types LabelColour can read, so Colour gives back what was set here.
  if (auto* l = qobject_cast<EdLabel*>(e->widget)) l->SetForeColour(bgr);
  else if (auto* l = qobject_cast<EdLine*>(e->widget)) l->SetColour(bgr);
}
QString FrmEditDevice::Caption(W w, int i) const { return LabelText(QString::fromLatin1(ControlName(w)), i); }
void FrmEditDevice::SetCaption(W w, int i, const QString& text) {
  Entry* e = Find(w, i);
  if (!e) return;
  // Reaches labels and buttons; a text box gets its text through SetText.
  if (auto* l = qobject_cast<QLabel*>(e->widget)) l->setText(text);
  else if (auto* f = qobject_cast<ui::controls::ClickFace*>(e->widget)) f->cCaption(text);
}
void FrmEditDevice::SetButtonStatus(W w, int i, int status, const QString& caption) {
  Entry* e = Find(w, i);
  if (!e) return;
  // Unlike SetStatus this has no fallback that sets the caption alone: on another widget type
  // nothing happens.
  if (auto* b = qobject_cast<UCButton*>(e->widget)) b->eStatus(std::int16_t(status), caption);
  else if (auto* p = qobject_cast<UCButtonPage*>(e->widget)) p->eStatus(std::int16_t(status), caption);
}
void FrmEditDevice::SetButtonEnabled(W w, int i, bool enabled) {
  // Acts on ClickFace types through their own call; other widgets are left alone and need
  // SetEnabled.
  if (Entry* e = Find(w, i))
    if (auto* f = qobject_cast<ui::controls::ClickFace*>(e->widget)) f->eEnabled(enabled);
}
bool FrmEditDevice::ButtonEnabled(W w, int i) const {
  const Entry* e = Find(w, i);
  // A missing button counts as disabled, the opposite of the Ctl version of Enabled.
  if (!e) return false;
  if (auto* f = qobject_cast<ui::controls::ClickFace*>(e->widget)) return f->myEnable;
  return e->widget->isEnabled();
}
void FrmEditDevice::SetRange(W w, int i, int minimum, int maximum, int value) {
  // The three values are cut to 16 bits and must lie in -32768..32767 to arrive unchanged.
  if (Entry* e = Find(w, i))
    if (auto* u = qobject_cast<UCUpDown*>(e->widget))
      u->SetRange(std::int16_t(minimum), std::int16_t(maximum), std::int16_t(value));
}
void FrmEditDevice::SetBlockCaption(W w, int i, const QString& caption, std::int32_t bgr) {
  Entry* e = Find(w, i);
  if (!e) return;
  // These calls carry a text colour with the caption, where the cCaption calls in SetStatus carry
  // a status.
  if (auto* s = qobject_cast<UCBlockInput*>(e->widget)) s->cCaptionInp(caption, bgr);
  else if (auto* o = qobject_cast<UCBlockOutput*>(e->widget)) o->cCaptionOut(caption, bgr);
}
void FrmEditDevice::ShowBlock(int index, int block, bool visible) {
  // index picks the UCBlockOut control, while block is handed on to it to choose the part inside.
  if (auto* o = ControlAs<UCBlockOutput>(QStringLiteral("UCBlockOut"), index)) o->ShowBlock(std::int16_t(block), visible);
}
void FrmEditDevice::ShowHideEq(int index, bool visible) {
  if (auto* s = ControlAs<UCBlockInput>(QStringLiteral("UCBlockInp"), index)) s->ShowHideEq(visible);
}
void FrmEditDevice::SetLatency(int cell, const QString& text, bool linked) {
  // No index is given, so ControlAs uses its default one; cell picks the place inside that
  // control.
  if (auto* l = ControlAs<UCLatencyLink>(QStringLiteral("UCLatencyShow")))
    l->SetLatency(std::int16_t(cell), text, linked ? 1 : 0);
}

}  // namespace editor

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_frm_edit_device.cpp"
