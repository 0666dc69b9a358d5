/*
 * Builds the lab's main window and runs its pages. The constructor creates the tool bar, four page
 * frames, plots, menus and timers and registers each control under a name and index; Load then
 * fills in texts, sets up the controls and hands over to StartAEQ. Page changes go through
 * ShowWizardPage, which sets WizardPage before the plot and layout code that depends on it. Work
 * on sound, files and the device is reached through Hooks, while the layout functions see the
 * window only through the twip-based accessors at the end, such as Get, Set and ScreenRect.
 */
#include "lab/shell_windows/frm_wiz_pellix.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <stdexcept>

#include "lab/shell/hooks.h"
#include "lab/shell/hover.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/layout.h"
#include "lab/shell/page_switch.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/lab_controls.h"
#include "lab/shell_windows/lab_pictures.h"
#include "lab/shell_windows/lab_text_box.h"
#include "lab/shell_windows/wheel_hook.h"
#include "platform/fileio/file_io.h"
#include "platform/gui/gui.h"
#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/common/locale.h"
#include "ui/controls/flat_paint.h"
#include "ui/controls/frm_images.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_combo.h"
#include "ui/controls/uc_combo_label.h"
#include "ui/controls/uc_up_down.h"
#include "ui/controls/uc_v_scroll.h"
#include "ui/controls/uc_vertical_pic.h"
#include "ui/controls/state.h"
#include "ui/controls/window_state.h"
#include "ui/language/language.h"
#include "ui/language/write_failure.h"

using namespace lab;
using lab::windows::ClickLabel;
using lab::windows::LabTextBox;

namespace {

// Positions are written in twips, 15 to a pixel, and rounded to the nearest pixel: 495 becomes 33.
int Px(double twips) { return int(std::lround(twips / 15.0)); }

QColor Bgr(std::uint32_t c) { return ui::ColorFromBgr(c); }

// A container with a flat background.
class Frame : public QWidget {
 public:
  // A plain child widget paints no background of its own, so the palette colour shows only with
  // autoFillBackground on.
  Frame(QWidget* parent, std::uint32_t bg) : QWidget(parent) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Bgr(bg));
    setPalette(pal);
    setAutoFillBackground(true);
  }
};

// A drawn outline (optionally rounded and filled); clicks go through it.
class Shape : public QWidget {
 public:
  Shape(QWidget* parent, std::uint32_t border, bool rounded, std::optional<std::uint32_t> fill = std::nullopt)
      : QWidget(parent), border_(Bgr(border)), rounded_(rounded), fill_(fill ? std::optional<QColor>(Bgr(*fill)) : std::nullopt) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  // The colours from the two properties are copied into the members, so removing a property later
  // keeps its last colour. Setting a dynamic property does not repaint by itself; whoever sets it
  // must also call update().
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, rounded_);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An editor that lights the shape sets these two properties.
    if (const QVariant v = property("fillColour"); v.isValid()) fill_ = v.value<QColor>();
    if (const QVariant v = property("borderColour"); v.isValid()) border_ = v.value<QColor>();
    if (rounded_) {
      ui::controls::DrawRoundedBox(p, r, fill_.value_or(Qt::transparent), border_);
    } else {
      if (fill_) p.fillRect(rect(), *fill_);
      p.setPen(border_);
      p.drawRect(r);
    }
  }

 private:
  QColor border_;
  bool rounded_;
  std::optional<QColor> fill_;
};

// Sets the label and the edit-box roles together, so one call serves both kinds of widget. Without
// bg the background and the fill flag stay as they were.
void TextColour(QWidget* w, std::uint32_t bgr, std::optional<std::uint32_t> bg = std::nullopt) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, Bgr(bgr));
  pal.setColor(QPalette::Text, Bgr(bgr));
  if (bg) {
    pal.setColor(QPalette::Window, Bgr(*bg));
    pal.setColor(QPalette::Base, Bgr(*bg));
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

enum class LabelLook { Field, Divider, Welcome, Title, Value, Bold };

// Only the centred looks set an alignment, so a caller may align a Field label itself, as the info
// values on the LISTEN page do.
void Style(QLabel* l, LabelLook look) {
  switch (look) {
    case LabelLook::Field:
      l->setFont(ui::controls::CaptionFont(9.75, false));
      TextColour(l, 0xA0A0A0);
      break;
    case LabelLook::Divider:
      l->setFont(ui::controls::CaptionFont(9.75, false));
      l->setAlignment(Qt::AlignCenter);
      TextColour(l, 0xC0C0C0);
      break;
    case LabelLook::Welcome:
      l->setFont(ui::controls::CaptionFont(12, false));
      TextColour(l, 0x808080);
      break;
    case LabelLook::Title:
      l->setFont(ui::controls::CaptionFont(18, true));
      l->setAlignment(Qt::AlignCenter);
      TextColour(l, 0x808080);
      break;
    case LabelLook::Value:
      l->setFont(ui::controls::CaptionFont(9.75, false));
      l->setAlignment(Qt::AlignCenter);
      TextColour(l, 0xC0C0C0, 0x000000);
      break;
    case LabelLook::Bold:
      l->setFont(ui::controls::CaptionFont(9.75, true));
      TextColour(l, 0xA0A0A0);
      break;
  }
}

const char* const kPageFrames = "FramePages";

}  // namespace

// ---------------------------------------------------------------- construction

FrmWizPellix::FrmWizPellix(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("ZOV"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
  resize(Px(28065), Px(12270));
  BuildToolBar();
  // Creates the frames of all four pages, so it must run before the three builders below, which
  // look their frame up by name and would get a null pointer.
  BuildWelcomePage();
  BuildMeasurePage();
  BuildZovPage();
  BuildListenPage();
  BuildPlots();
  BuildMenus();
  BuildTimers();
}

FrmWizPellix::~FrmWizPellix() {
  // The wheel hook was given this window, so it goes before any member is torn down.
  windows::UnhookMouseWheel();
  // The menus were created without a parent, so Qt does not delete them with the window.
  for (auto& [name, m] : menus_) delete m;
}

// Gives the control its object name, such as "Label5(7)" or, for a negative index, the bare name.
// The map holds plain pointers; the Qt parent owns the widget. Registering the same name and index
// again replaces the earlier entry, so each pair must be used once.
void FrmWizPellix::Register(const char* name, int index, QWidget* w) {
  w->setObjectName(index < 0 ? QString::fromLatin1(name) : QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
  controls_[Key{name, index}] = w;
}

// Works for widget types that can be built from a parent alone. The geometry is in twips relative
// to that parent.
template <typename T>
T* FrmWizPellix::Add(const char* name, int index, QWidget* parent, int left, int top, int width, int height) {
  T* w = new T(parent);
  w->setGeometry(Px(left), Px(top), Px(width), Px(height));
  Register(name, index, w);
  return w;
}

namespace {

// Leaves registering to the caller, because a few labels get further styling before they are
// registered.
ClickLabel* NewLabel(QWidget* parent, const QString& text, LabelLook look, int left, int top, int width,
                     int height) {
  auto* l = new ClickLabel(text, parent);
  Style(l, look);
  l->setGeometry(Px(left), Px(top), Px(width), Px(height));
  return l;
}

}  // namespace

void FrmWizPellix::BuildToolBar() {
  auto* bar = new Frame(this, 0x181818);
  bar->setGeometry(Px(0), Px(30), Px(27825), Px(735));
  Register("FrameToolBar", -1, bar);
  for (int i = 0; i < 4; ++i) {
    auto* b = Add<UCButton>("UCBtnSelPage", i, bar, 90 + 1230 * i, 150, 1185, 465);
    connect(b, &UCButton::Click, this, [this, i] { PageButtonClicked(std::int16_t(i)); });
  }
  // The index is both the control's index and the command ToolBarCommand switches on, so it
  // follows the commands and not the order on the bar. Changing one means changing the case there
  // and the Show calls in ShowWizardPage.
  auto picture = [&](int index, QWidget* parent, int l, int t, int w, int h, windows::ToolPicture kind) {
    auto* img = new ClickLabel(parent);
    img->setGeometry(Px(l), Px(t), Px(w), Px(h));
    // The picture is square and takes the shorter side: for 510 by 495 twips that is 33 pixels.
    img->setPixmap(windows::ToolBarPicture(kind, std::min(Px(w), Px(h))));
    img->setAlignment(Qt::AlignCenter);
    img->setCursor(ui::controls::PointerCursor(99));
    Register("ImageBtn", index, img);
    connect(img, &ClickLabel::clicked, this, [this, index] { ToolBarCommand(std::int16_t(index)); });
  };
  picture(7, bar, 5220, 120, 510, 495, windows::ToolPicture::LoadProject);
  picture(6, bar, 5850, 120, 495, 495, windows::ToolPicture::SaveProject);
  picture(4, bar, 6450, 120, 495, 495, windows::ToolPicture::Settings);
  auto* session = new Frame(bar, 0x181818);
  session->setGeometry(Px(19860), Px(120), Px(4245), Px(495));
  Register("FrameSession", -1, session);
  auto* shape1 = new Shape(session, 0xBD8D6A, true);
  shape1->setGeometry(0, 0, Px(4125), Px(495));
  Register("Shape1", -1, shape1);
  Register("Label4", -1, NewLabel(session, QStringLiteral("SESSION"), LabelLook::Field, 60, 165, 705, 195));
  auto* combo = Add<UCComboLabel>("UCComboLabelSession", -1, session, 870, 90, 2220, 315);
  // The hook is looked up when the click comes, so it may be installed after the window is built.
  connect(combo, &UCComboLabel::Click, this, [] { hook::Need(Hooks.SessionComboClicked)(); });
  picture(3, session, 3180, 75, 375, 345, windows::ToolPicture::AddSession);
  picture(1, session, 3630, 75, 345, 345, windows::ToolPicture::SaveInSession);
  picture(2, bar, 24810, 120, 495, 495, windows::ToolPicture::Upload);
  for (int i = 0; i < 3; ++i) {
    auto* img = Add<ClickLabel>("ImagePlotView", i, bar, 25500 + 540 * i, 120, 495, 495);
    img->setCursor(ui::controls::PointerCursor(99));
    connect(img, &ClickLabel::clicked, this, [this, i] { PlotViewClicked(std::int16_t(i)); });
  }
  auto* deco = Add<QLabel>("Image3", -1, bar, 26100, 210, 1695, 255);
  deco->setPixmap(windows::DecorationPicture(Px(1695), Px(255)));
  auto* busy = Add<QLabel>("ImageProcessing", -1, bar, 27210, 120, 480, 480);
  busy->setPixmap(windows::ProcessingPicture(0, Px(480)));
  // The three plot-count pictures have no pixmap until this call, which needs them registered.
  ShowPlotViewPictures();
}

// Besides the welcome page's contents this makes the frames of the other pages, with only frame 0
// visible.
void FrmWizPellix::BuildWelcomePage() {
  const int widths[4] = {20325, 4425, 4995, 4395};
  for (int i = 0; i < 4; ++i) {
    auto* page = new Frame(this, 0x000000);
    page->setGeometry(0, Px(810), Px(widths[i]), Px(12315));
    page->setVisible(i == 0);
    Register(kPageFrames, i, page);
  }
  QWidget* page = Control(kPageFrames, 0);
  Register("LabelTitle", -1, NewLabel(page, QString(), LabelLook::Title, 90, 90, 27705, 495));
  for (int i = 0; i < 10; ++i) {
    const int top = 660 + int(std::lround(i * 3270.0 / 9));
    // From the third line on the text starts at 1620, just right of the headings below, which end
    // at 270 + 1335 = 1605.
    Register("Label9", i, NewLabel(page, QString(), LabelLook::Welcome, i < 2 ? 270 : 1620, top, 18000, 330));
  }
  const char* headings[3] = {"- \"IR\":", "- \"ZOV\":", "- \"LISTEN\":"};
  const int headingTops[3] = {1500, 2520, 3600};
  for (int i = 0; i < 3; ++i)
    Register("Label9", 10 + i,
             NewLabel(page, QString::fromLatin1(headings[i]), LabelLook::Welcome, 270, headingTops[i], 1335, 330));
  Register("LabelPage0", 0, NewLabel(page, QStringLiteral("MODE"), LabelLook::Welcome, 270, 4500, 885, 330));
  auto* mode = Add<UCCombo>("UCComboAEQMode", -1, page, 1170, 4440, 3735, 435);
  connect(mode, &UCCombo::Click, this, [this] { ShowModeMenu(); });
  Register("LabelPage0", 1, NewLabel(page, QStringLiteral("GEOMETRY:"), LabelLook::Welcome, 270, 5220, 3000, 330));
  const char* geos[3] = {"P.A. suspended loudspeaker", "P.A. loudspeaker on ground", "Ground monitor loudspeaker"};
  for (int i = 0; i < 3; ++i) {
    auto* l = NewLabel(page, QString::fromLatin1(geos[i]), LabelLook::Welcome, 1590, 5580 + 450 * i, 3400, 330);
    l->setCursor(ui::controls::PointerCursor(99));
    Register("LabelGeo", i, l);
    connect(l, &ClickLabel::clicked, this, [this, i] { ShowGeometryChoice(std::int16_t(i)); });
  }
  Add<QLabel>("ImageGeo", 0, page, 5010, 4980, 6000, 3825);
  Add<QLabel>("ImageGeo", 1, page, 11190, 4980, 6000, 3825);
  Register("Label2", 2, NewLabel(page, QString(), LabelLook::Welcome, 4950, 8820, 12240, 300));
  Register("Label2", 1, NewLabel(page, QString(), LabelLook::Welcome, 4950, 9120, 12240, 300));
  Register("Label2", 3, NewLabel(page, QString(), LabelLook::Welcome, 270, 9480, 16000, 300));
}

// Builds the parts the pages 1 to 3 share, under the names ColumnOfPage gives for the page.
// pictureTops must hold one entry per panel. The panels come out empty, and the page's own builder
// fills them afterwards.
void FrmWizPellix::BuildColumn(int page, int panels, const int* pictureTops) {
  const PanelColumn& col = ColumnOfPage(page);
  QWidget* frame = Control(kPageFrames, page);
  auto* strip = new Frame(frame, 0x000000);
  strip->setGeometry(0, Px(page == 2 ? 30 : 0), Px(195), Px(11445));
  Register(col.strip, -1, strip);
  for (int i = 0; i < panels; ++i) {
    auto* pic = Add<UCVerticalPic>(col.picture, i, strip, 0, pictureTops[i], 195, 1455);
    connect(pic, &UCVerticalPic::SelectedPic, this, [this, page, i](bool) {
      SectionPictureClicked(*this, page, std::int16_t(i));
    });
  }
  auto* outline = new Shape(frame, 0x808080, false);
  outline->setGeometry(Px(210), 0, Px(4035), Px(11445));
  Register(col.outline, -1, outline);
  // The fix frame is the viewport and the mobile frame inside it carries the panels. Qt clips a
  // child to its parent, so moving the mobile frame scrolls the stack without drawing over the
  // rest of the page.
  auto* fix = new Frame(frame, 0x000000);
  fix->setGeometry(Px(240), 0, Px(3765), Px(11145));
  Register(col.fix, -1, fix);
  auto* mobile = new Frame(fix, 0x000000);
  mobile->setGeometry(0, 0, Px(3735), Px(11145));
  Register(col.mobile, -1, mobile);
  for (int i = 0; i < panels; ++i) {
    auto* panel = new Frame(mobile, 0x202020);
    // Panels start closed: 240 twips high and 270 apart, which shows just the title and leaves a
    // gap of 30.
    panel->setGeometry(0, Px(270 * i), Px(3735), Px(240));
    Register(col.panel, i, panel);
    auto* shape = new Shape(panel, 0x808080, false);
    shape->setGeometry(0, 0, Px(3735), Px(240));
    Register(col.shape, i, shape);
    auto* title = new ClickLabel(panel);
    title->setGeometry(Px(15), Px(15), Px(3675), Px(210));
    title->setFont(ui::controls::CaptionFont(8.25, true));
    TextColour(title, 0xC0C0C0, 0x404040);
    Register(col.title, i, title);
    auto* open = new ClickLabel(panel);
    open->setGeometry(Px(3510), Px(15), Px(180), Px(180));
    // Picture 1 is the one for a closed panel, matching ShowOpenPicture.
    open->setPixmap(QPixmap::fromImage(frmImages.ImageEdit(1)).scaled(Px(180), Px(180)));
    open->setCursor(ui::controls::PointerCursor(99));
    Register(col.openImage, i, open);
    connect(open, &ClickLabel::clicked, this, [this, page, i] { TogglePanel(*this, page, std::int16_t(i)); });
    connect(title, &ClickLabel::doubleClicked, this, [this, page, i] { TogglePanel(*this, page, std::int16_t(i)); });
  }
  auto* bar = Add<UCvScroll>(col.scroll, -1, frame, 4020, 30, 165, 11400);
  connect(bar, &UCvScroll::ValueChanged, this, [this, page](std::int32_t v) { ColumnScrollValueChanged(*this, page, v); });
  connect(bar, &UCvScroll::ValueScrollChanged, this, [this, page] { ColumnScrollDragged(*this, page); });
  // The measure and LISTEN bars show only once their stack overflows.
  if (page != 2) bar->setVisible(false);
}

namespace {

// The title and the open/close picture stay on top of a panel's contents.
void RaiseTitle(FrmWizPellix* w, const PanelColumn& col, int i) {
  // Must follow the filling of the panel, since widgets added later lie above earlier ones and
  // could cover the title and take its clicks.
  w->Control(col.title, i)->raise();
  w->Control(col.openImage, i)->raise();
}

}  // namespace

void FrmWizPellix::BuildAsioPanel(QWidget* panel, int copy, const int* labels) {
  // The same sound-card choice on the measure page (copy 0) and the LISTEN page (copy 1).
  auto* ctrl = Add<UCButton>("UCBtnCtrlPnl", copy, panel, 2580, 450, 945, 285);
  connect(ctrl, &UCButton::Click, this, [copy] { hook::Need(Hooks.ControlPanelClicked)(std::int16_t(copy)); });
  const char* texts[3] = {"ASIO CARD", "MIC INPUT", "LINE OUTPUT"};
  for (int i = 0; i < 3; ++i) {
    // The rows start at 510, 1290 and 2100; the third is set 30 twips lower than even spacing
    // would put it.
    const int top = 510 + 780 * i + (i == 2 ? 30 : 0);
    Register("Label5", labels[i], NewLabel(panel, QString::fromLatin1(texts[i]), LabelLook::Field, 240, top, 2300, 255));
    // Boxes 0..2 belong to the measure page and 3..5 to the LISTEN page. InitWizAeqOcx relies on
    // the same numbering when it sets them up in threes.
    const int box = 3 * copy + i;
    auto* combo = Add<UCCombo>("UCComboAsio", box, panel, 240, top + 300, 3285, 345);
    connect(combo, &UCCombo::Click, this, [box] { hook::Need(Hooks.AsioComboClicked)(std::int16_t(box)); });
  }
}

void FrmWizPellix::BuildMeasurePage() {
  const int tops[3] = {0, 1440, 2820};
  BuildColumn(1, 3, tops);
  const PanelColumn& col = ColumnOfPage(1);
  // The captions' places in the shared "Label5" numbering, which do not run in the order of the
  // rows.
  const int asioLabels[3] = {7, 10, 5};
  BuildAsioPanel(Control(col.panel, 0), 0, asioLabels);
  QWidget* p1 = Control(col.panel, 1);
  // The left button has index 1 and the right one index 0. The index is what AsioButtonClicked
  // receives, and the LISTEN page goes on with 2 and 3.
  auto* mic = Add<UCButton>("UCBtnAsio", 1, p1, 240, 510, 1455, 315);
  auto* measure = Add<UCButton>("UCBtnAsio", 0, p1, 2070, 510, 1455, 315);
  connect(mic, &UCButton::Click, this, [] { hook::Need(Hooks.AsioButtonClicked)(std::int16_t(1)); });
  connect(measure, &UCButton::Click, this, [] { hook::Need(Hooks.AsioButtonClicked)(std::int16_t(0)); });
  QWidget* p2 = Control(col.panel, 2);
  auto* irShape = new Shape(p2, 0x848182, true);
  irShape->setGeometry(Px(240), Px(570), Px(2415), Px(315));
  Register("ShapeLabelImportExportIR", -1, irShape);
  auto* irName = NewLabel(p2, QString(), LabelLook::Field, 300, 615, 2295, 240);
  TextColour(irName, 0xC0C0C0);
  Register("LabelImportExportIR", -1, irName);
  for (int i = 0; i < 2; ++i) {
    auto* img = Add<ClickLabel>("ImageBtnIr", i, p2, i == 0 ? 2730 : 3180, 540, i == 0 ? 420 : 345, 345);
    img->setPixmap(windows::ToolBarPicture(i == 0 ? windows::ToolPicture::LoadProject : windows::ToolPicture::SaveProject, Px(345)));
    img->setCursor(ui::controls::PointerCursor(99));
    // Index 0 carries the load picture and index 1 the save picture, and the hook gets the same
    // number.
    connect(img, &ClickLabel::clicked, this, [i] { hook::Need(Hooks.IrFileClicked)(std::int16_t(i)); });
  }
  for (int i = 0; i < 3; ++i) RaiseTitle(this, col, i);
}

// The ZOV page's panels, one member each, and the look of their fields.
struct FrmWizPellix::ZovBuilder {
  // The builder lives on the stack of BuildZovPage, while the form outlives it. Handlers connected
  // here must therefore capture the form and not the builder.
  FrmWizPellix& form;

  // All these captions share the name "Label6", so an index must not be used twice across the
  // panels.
  void field(QWidget* parent, int index, const char* text, int left, int top, int width = 2100) {
    form.Register("Label6", index, NewLabel(parent, QString::fromLatin1(text), LabelLook::Field, left, top, width, 255));
  }
  // A value box sits 30 twips inside its rounded shape.
  Shape* valueBox(const char* name, int index, QWidget* parent, int left, int top, int width, int height, bool dec,
                  bool numOnly, bool neg, const char* design = "") {
    // Created before the box so that it lies beneath it. It is returned unregistered; the target
    // level and the boost register theirs, the other callers leave it nameless.
    auto* shape = new Shape(parent, 0x848182, true, 0x000000);
    shape->setGeometry(Px(left - 30), Px(top - 30), Px(width + 60), Px(height + 60));
    auto* box = new LabTextBox(dec, numOnly, neg, parent);
    box->setGeometry(Px(left), Px(top), Px(width), Px(height));
    box->setFont(ui::controls::CaptionFont(9.75, false));
    TextColour(box, 0xC0C0C0, 0x000000);
    box->setText(QString::fromLatin1(design));
    box->setCursor(ui::controls::PointerCursor(99));
    form.Register(name, index, box);
    return shape;
  }
  // The size matches the 285 by 1095 that InitWizAeqOcx passes to these buttons; the two should be
  // changed together.
  UCButton* button(const char* name, int index, QWidget* parent, int left, int top) {
    return form.Add<UCButton>(name, index, parent, left, top, 1095, 285);
  }
  // lt is the label's top, pl and pt are the picture's left and top. Label and picture share the
  // index, and the picture starts unticked.
  void check(const char* label, const char* image, int index, QWidget* parent, const char* text, int lt, int pl,
             int pt) {
    form.Register(label, index, NewLabel(parent, QString::fromLatin1(text), LabelLook::Bold, 240, lt, 2900, 255));
    auto* pic = form.Add<ClickLabel>(image, index, parent, pl, pt, 195, 195);
    pic->setPixmap(windows::CheckPicture(false, Px(195)));
  }

  void DevicePanel(QWidget* p0);
  void IrWindowPanel(QWidget* p1);
  void SmoothingPanel(QWidget* p2);
  void TargetPanel(QWidget* p3);
  void CorrectionKinds(QWidget* p4);
  Frame* MagnFrame(QWidget* p4);
  Frame* PhaseFrame(QWidget* p4);
  Frame* IirFrame(QWidget* p4);
  Frame* FirFrame(QWidget* p4);
  void PostPanel(QWidget* p5);
};

// The device: channel, IIR and FIR limits.
void FrmWizPellix::ZovBuilder::DevicePanel(QWidget* p0) {
  const int devLabels[3] = {6, 4, 9};
  const char* devTexts[3] = {"Channel", "IIR", "FIR"};
  const char* devCombos[3] = {"UCComboLabelChannel", "UCComboLabelIIRMax", "UCComboLabelFIRMax"};
  for (int i = 0; i < 3; ++i) {
    form.Register("Label5", devLabels[i], NewLabel(p0, QString::fromLatin1(devTexts[i]), LabelLook::Field, i == 0 ? 270 : 300, 450 + 540 * i, 1200, 255));
    // The boxes stand at 390, 960 and 1500, the last one 30 twips higher than even steps of 570
    // would give.
    form.Add<UCComboLabel>(devCombos[i], -1, p0, 1590, 390 + 570 * i - (i == 2 ? 30 : 0), 1920, 315);
  }
}

// The IR window: cut start and stop, length, taper, auto window.
void FrmWizPellix::ZovBuilder::IrWindowPanel(QWidget* p1) {
  const int winLabels[5] = {17, 16, 15, 14, 12};
  const char* winTexts[5] = {"Cut Start [ms]", "Cut Stop [ms]", "Length [ms]", "Taper [%]", "Auto Win"};
  const int winTops[5] = {510, 900, 1290, 1680, 2160};
  for (int i = 0; i < 5; ++i)
    form.Register("Label5", winLabels[i], NewLabel(p1, QString::fromLatin1(winTexts[i]), LabelLook::Field, 270, winTops[i], 2000, 255));
  valueBox("TextIrCutWin", 0, p1, 2400, 510, 1065, 255, true, true, true);
  valueBox("TextIrCutWin", 1, p1, 2400, 900, 1065, 255, true, true, true);
  // The length is a label with the look of a value box, so it is shown but cannot be typed into.
  auto* length = NewLabel(p1, QString(), LabelLook::Value, 2400, 1290, 1065, 255);
  form.Register("LabelIrCutWin", -1, length);
  valueBox("TextTaper", -1, p1, 2400, 1680, 735, 255, false, true, false, "50");
  form.Add<UCUpDown>("UCUpDownTaper", -1, p1, 3150, 1680, 285, 255);
  button("UCLabelAutotIrCutWin", -1, p1, 2385, 2160);
}

// Smoothing: the magnitude's and the phase's captions (their grids come last).
void FrmWizPellix::ZovBuilder::SmoothingPanel(QWidget* p2) {
  auto* magn = NewLabel(p2, QStringLiteral("MAGN"), LabelLook::Field, 270, 330, 2000, 255);
  TextColour(magn, 0x808080);
  form.Register("Label1", -1, magn);
  auto* phase = NewLabel(p2, QStringLiteral("PHASE"), LabelLook::Field, 270, 2610, 2000, 255);
  TextColour(phase, 0x808080);
  form.Register("Label3", -1, phase);
}

// The target: level, preset list, segments and PEQ captions, save.
void FrmWizPellix::ZovBuilder::TargetPanel(QWidget* p3) {
  field(p3, 1, "Level [dB]", 270, 360);
  auto* levelFrame = new Frame(p3, 0x202020);
  levelFrame->setGeometry(Px(2355), Px(300), Px(1200), Px(465));
  form.Register("FrameParam", 32, levelFrame);
  // The sums start from the outline wanted, left 30, top 60, 735 by 240, and shrink it by 30 on
  // each side, because valueBox adds that margin back around the text.
  auto* levelShape = valueBox("TextTargetLevel", -1, levelFrame, 30 + 30, 60 + 30, 735 - 60, 240 - 60, true, true, true);
  form.Register("ShapeTargetLevel", -1, levelShape);
  form.Add<UCUpDown>("UCUpDownTargetLevel", -1, levelFrame, 765, 60, 285, 255);
  field(p3, 14, "PRESET", 270, 750);
  auto* presets = form.Add<UCCombo>("UCLabelFileList", -1, p3, 270, 1050, 3210, 315);
  // The capture binds f to the form itself, so it stays valid after the builder is gone.
  QObject::connect(presets, &UCCombo::Click, &form, [&f = form, presets] {
    // The menu is looked up at the click because BuildMenus runs after the pages are built. It
    // opens at the lower left corner of the box.
    f.Menu("FileListMenu")->popup(presets->mapToGlobal(QPoint(0, presets->height())));
  });
  field(p3, 12, "SEGMENTS", 270, 1560);
  field(p3, 13, "PEQ", 270, 2820);
  button("UCLabelSaveTarget", -1, p3, 2355, 3990);
}

// The correction: its three kinds and the magnitude and phase options.
void FrmWizPellix::ZovBuilder::CorrectionKinds(QWidget* p4) {
  const char* kinds[3] = {"FIR", "IIR", "FIR+IIR"};
  for (int i = 0; i < 3; ++i) {
    // The outline comes first, so the caption of the same size lies on it and receives the clicks.
    auto* shape = new Shape(p4, 0x836352, true, 0x646464);
    shape->setGeometry(Px(240 + 1080 * i), Px(420), Px(i == 2 ? 1050 : 1035), Px(285));
    form.Register("ShapeSelCorr", i, shape);
    auto* l = NewLabel(p4, QString::fromLatin1(kinds[i]), LabelLook::Bold, 240 + 1080 * i, 420, i == 2 ? 1050 : 1035, 285);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(ui::controls::CaptionFont(8.25, true));
    TextColour(l, 0x000000);
    form.Register("LabelSelCorr", i, l);
  }
  for (int i = 0; i < 2; ++i) {
    auto* pic = form.Add<ClickLabel>("ImgOptionCorr", i, p4, i == 0 ? 240 : 2520, 1020, 195, 195);
    pic->setPixmap(windows::CheckPicture(true, Px(195)));
    form.Register("LabelOptionCorr", i,
             NewLabel(p4, i == 0 ? QStringLiteral("MAGN") : QStringLiteral("PHASE"), LabelLook::Bold, (i == 0 ? 240 : 2550) + 255, 1005, 1000, 255));
  }
}

Frame* FrmWizPellix::ZovBuilder::MagnFrame(QWidget* p4) {
  auto* fMagn = new Frame(p4, 0x202020);
  fMagn->setGeometry(Px(30), Px(1380), Px(3675), Px(2955));
  form.Register("FrameMagn", -1, fMagn);
  form.Register("Label7", 0, NewLabel(fMagn, QStringLiteral("--------------------- MAGN ---------------------"), LabelLook::Divider, 210, 0, 3255, 240));
  auto* boost = new Frame(fMagn, 0x202020);
  boost->setGeometry(0, Px(270), Px(3645), Px(375));
  form.Register("FrameBoost", -1, boost);
  field(boost, 6, "Max Boost [dB]", 240, 30);
  form.Register("ShapeBoost", -1, valueBox("TextBoost", -1, boost, 2385, 60, 735, 240, false, true, false));
  form.Add<UCUpDown>("UCUpDownBoost", -1, boost, 3120, 60, 285, 255);
  field(fMagn, 4, "Min Freq [Hz]", 240, 720);
  // Indices 0 and 1 are the magnitude's lower and upper limit, 2 and 3 the phase's.
  valueBox("TextFreqMinMax", 0, fMagn, 2385, 720, 1035, 240, false, true, false);
  field(fMagn, 5, "Max Freq [Hz]", 240, 1110);
  valueBox("TextFreqMinMax", 1, fMagn, 2385, 1110, 1035, 240, false, true, false);
  field(fMagn, 7, "Auto Range", 240, 1470);
  button("UCLabelAutoFreq", 0, fMagn, 2355, 1470);
  // Show and auto-range buttons use index 0 for the magnitude and 1 for the phase.
  button("UCLabelShow", 0, fMagn, 2355, 2730);
  return fMagn;
}

Frame* FrmWizPellix::ZovBuilder::PhaseFrame(QWidget* p4) {
  auto* fPhase = new Frame(p4, 0x202020);
  fPhase->setGeometry(0, Px(3840), Px(3675), Px(2835));
  form.Register("FramePhase", -1, fPhase);
  form.Register("Label7", 1, NewLabel(fPhase, QStringLiteral("--------------------- PHASE --------------------"), LabelLook::Divider, 150, 0, 3375, 240));
  field(fPhase, 11, "Min Freq [Hz]", 240, 330);
  valueBox("TextFreqMinMax", 2, fPhase, 2385, 330, 1035, 240, false, true, false);
  field(fPhase, 10, "Max Freq [Hz]", 240, 720);
  valueBox("TextFreqMinMax", 3, fPhase, 2385, 720, 1035, 240, false, true, false);
  field(fPhase, 9, "Auto Range", 240, 1080);
  button("UCLabelAutoFreq", 1, fPhase, 2355, 1080);
  button("UCLabelShow", 1, fPhase, 2355, 2490);
  return fPhase;
}

Frame* FrmWizPellix::ZovBuilder::IirFrame(QWidget* p4) {
  auto* fIir = new Frame(p4, 0x202020);
  // Covers nearly the same stretch as the phase frame, 3960..6885 against 3840..6675, so the two
  // are not meant to show at these places together.
  fIir->setGeometry(0, Px(3960), Px(3675), Px(2925));
  form.Register("FrameIir", -1, fIir);
  form.Register("Label6", 15, NewLabel(fIir, QStringLiteral("------------------------ IIR ------------------------"), LabelLook::Divider, 150, 30, 3375, 240));
  field(fIir, 8, "Nr. Filters", 240, 390);
  valueBox("TextnFilterIIR", -1, fIir, 2415, 390, 675, 240, false, true, false, "10");
  form.Add<UCUpDown>("UCUpDownnFilterIIR", -1, fIir, 3120, 390, 285, 255);
  form.Register("LabelOptionIIR", -1, NewLabel(fIir, QStringLiteral("Reset unused filters"), LabelLook::Bold, 240, 810, 2985, 255));
  // Starts unticked, and has no index because there is one such option.
  form.Add<ClickLabel>("ImgOptionIIR", -1, fIir, 3240, 840, 195, 195)->setPixmap(windows::CheckPicture(false, Px(195)));
  return fIir;
}

Frame* FrmWizPellix::ZovBuilder::FirFrame(QWidget* p4) {
  auto* fFir = new Frame(p4, 0x202020);
  fFir->setGeometry(Px(30), Px(5970), Px(3675), Px(3165));
  form.Register("FrameFir", -1, fFir);
  form.Register("Label6", 16, NewLabel(fFir, QStringLiteral("----------------------- FIR -----------------------"), LabelLook::Divider, 150, 0, 3375, 240));
  field(fFir, 0, "Taps", 270, 300);
  valueBox("TextTaps", -1, fFir, 2385, 300, 1035, 240, false, true, false);
  check("LabelCheckMinPhase", "ImgCheckMinPhase", -1, fFir, "Minimum Phase", 720, 3210, 750);
  check("LabelCheckLinearPhase", "ImgCheckLinearPhase", -1, fFir, "Linear Phase", 1110, 3210, 1140);
  field(fFir, 2, "Latency [ms]", 240, 1545);
  valueBox("TextLatency", -1, fFir, 2385, 1560, 1035, 240, true, true, false);
  field(fFir, 3, "Auto Latency", 240, 1980);
  auto* autoShape = new Shape(fFir, 0x836352, true, 0x646464);
  autoShape->setGeometry(Px(2355), Px(1980), Px(1095), Px(285));
  form.Register("ShapeAutoLatency", -1, autoShape);
  // A label over a shape instead of a UCButton, so InitWizAeqOcx has no set-up for it; text, font
  // and colour are fixed here.
  auto* autoLatency = NewLabel(fFir, QStringLiteral("ENABLE"), LabelLook::Bold, 2355, 1980, 1095, 285);
  autoLatency->setAlignment(Qt::AlignCenter);
  autoLatency->setFont(ui::controls::CaptionFont(8.25, true));
  TextColour(autoLatency, 0x000000);
  form.Register("LabelAutoLatency", -1, autoLatency);
  check("LabelCheckMinLatency", "ImgCheckMinLatency", -1, fFir, "Minimize Latency", 2400, 3210, 2430);
  check("LabelCheckMinError", "ImgCheckMinError", -1, fFir, "Minimize Error", 2790, 3210, 2820);
  return fFir;
}

// The post-EQ: preset list, PEQ caption, save.
void FrmWizPellix::ZovBuilder::PostPanel(QWidget* p5) {
  field(p5, 17, "PRESET", 270, 300);
  auto* post = form.Add<UCCombo>("UCLabelFileListPPeq", -1, p5, 270, 570, 3210, 315);
  QObject::connect(post, &UCCombo::Click, &form, [&f = form, post] {
    f.Menu("FileListMenuPost")->popup(post->mapToGlobal(QPoint(0, post->height())));
  });
  field(p5, 18, "PEQ", 270, 990);
  button("UCLabelSavePost", -1, p5, 2370, 3240);
}

void FrmWizPellix::BuildZovPage() {
  const int tops[6] = {0, 1410, 2820, 4230, 5610, 6990};
  BuildColumn(2, 6, tops);
  const PanelColumn& col = ColumnOfPage(2);
  ZovBuilder b{*this};
  QWidget* p0 = Control(col.panel, 0);
  b.DevicePanel(p0);
  QWidget* p1 = Control(col.panel, 1);
  b.IrWindowPanel(p1);
  QWidget* p2 = Control(col.panel, 2);
  b.SmoothingPanel(p2);
  QWidget* p3 = Control(col.panel, 3);
  b.TargetPanel(p3);
  QWidget* p4 = Control(col.panel, 4);
  b.CorrectionKinds(p4);
  // The four frames are kept because the grids created further down need three of them as parents,
  // and the start layout hides or moves the others.
  Frame* fMagn = b.MagnFrame(p4);
  Frame* fPhase = b.PhaseFrame(p4);
  Frame* fIir = b.IirFrame(p4);
  Frame* fFir = b.FirFrame(p4);
  // Which sub-frames show follows the correction kind; the FIR kind shows these two.
  fPhase->setVisible(false);
  fIir->setVisible(false);
  // The magnitude frame ends at 1380 + 2955 = 4335, and the FIR frame is set 60 twips below it.
  fFir->move(Px(30), Px(4335) + Px(60));

  QWidget* p5 = Control(col.panel, 5);
  b.PostPanel(p5);

  // The lists come from their subsystem; stand-ins until then.
  const struct {
    const char* name;
    QWidget* parent;
    int left, top, width, height;
  } grids[8] = {{"GridSmoothMagn", p2, 270, 630, 3225, 795},  {"GridSmoothPhase", p2, 270, 2880, 3225, 735},
                {"GridTargetSeg", p3, 270, 1830, 3225, 795},   {"GridEQTarget", p3, 270, 3090, 3225, 795},
                {"GridAEQMagn", fMagn, 240, 1830, 3225, 795},  {"GridAEQPhase", fPhase, 240, 1410, 3225, 795},
                {"GridIIRAeq", fIir, 240, 1110, 3225, 795},    {"GridEQpostTarget", p5, 270, 1350, 3225, 735}};
  for (const auto& g : grids) {
    // The name goes to the factory and then into the register. The menu handlers find the
    // smoothing and correction grids by these names, so a renamed grid would no longer get its
    // menu choices.
    QWidget* w = windows::ControlFactory.MakeGrid ? windows::ControlFactory.MakeGrid(g.name, g.parent)
                                                  : new windows::GridPlaceholder(QString::fromLatin1(g.name), false, g.parent);
    w->setGeometry(Px(g.left), Px(g.top), Px(g.width), Px(g.height));
    Register(g.name, -1, w);
  }
  // Comes last so that the titles also lie above the grids.
  for (int i = 0; i < 6; ++i) RaiseTitle(this, col, i);
}

void FrmWizPellix::BuildListenPage() {
  const int tops[2] = {0, 1440};
  BuildColumn(3, 2, tops);
  const PanelColumn& col = ColumnOfPage(3);
  const int asioLabels[3] = {13, 18, 11};
  BuildAsioPanel(Control(col.panel, 0), 1, asioLabels);
  QWidget* p1 = Control(col.panel, 1);
  Register("Label5", 8, NewLabel(p1, QStringLiteral("SESSION"), LabelLook::Field, 240, 540, 1000, 255));
  Add<UCCombo>("UCComboSession", -1, p1, 1260, 480, 2265, 345);
  // The buttons form three rows of two with the even index on the right. The captions in
  // InitWizAeqOcx and the SessionCommand hook go by index, not by place.
  const int sessionLeft[6] = {2460, 1230, 2460, 1230, 2460, 1230};
  const int sessionTop[6] = {960, 960, 3000, 3000, 5760, 5760};
  for (int i = 0; i < 6; ++i) {
    auto* b = Add<UCButton>("UCBtnSession", i, p1, sessionLeft[i], sessionTop[i], 1065, 315);
    connect(b, &UCButton::Click, this, [i] { hook::Need(Hooks.SessionCommand)(std::int16_t(i)); });
  }
  QWidget* files = windows::ControlFactory.MakeGrid ? windows::ControlFactory.MakeGrid("GridTabSession", p1)
                                                    : new windows::GridPlaceholder(QStringLiteral("GridTabSession"), true, p1);
  files->setGeometry(Px(300), Px(1410), Px(3225), Px(1395));
  Register("GridTabSession", -1, files);
  auto* info = new Frame(p1, 0x202020);
  info->setGeometry(Px(30), Px(3690), Px(3675), Px(1845));
  Register("FrameSessionParam", 2, info);
  Register("Label8", 3, NewLabel(info, QStringLiteral("INFO ZOV"), LabelLook::Field, 240, 0, 1000, 225));
  auto* err = NewLabel(info, QStringLiteral("ZOV/Device mismatch"), LabelLook::Field, 1200, 0, 1995, 225);
  TextColour(err, 0x8080FF);
  Register("LabelErr", -1, err);
  Add<QLabel>("ImageErr", -1, info, 3240, 0, 240, 240);
  // The date has index 4 but stands in the first row. A caption and its value share the index, so
  // code that fills the values goes by it and not by the row.
  const int infoIdx[5] = {4, 0, 1, 2, 3};
  const char* infoTexts[5] = {"Date:", "ZOV Type:", "ZOV Mode:", "FIR Taps:", "IIR Nr. Filters"};
  for (int k = 0; k < 5; ++k) {
    Register("LabelInfosFix", infoIdx[k], NewLabel(info, QString::fromLatin1(infoTexts[k]), LabelLook::Field, 240, 330 + 300 * k, 1500, 225));
    auto* v = NewLabel(info, QString(), LabelLook::Field, 1740, 330 + 300 * k, 1725, 225);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextColour(v, 0xC0C0C0);
    Register("LabelInfos", infoIdx[k], v);
  }
  Register("LabelInfosFix", 6, NewLabel(p1, QStringLiteral("Enable"), LabelLook::Field, 270, 6270, 900, 225));
  // Index 0 is the IIR button on the right, 1 the FIR button on the left.
  for (int i = 0; i < 2; ++i) {
    auto* b = Add<UCButton>("UCBtnByp", i, p1, i == 0 ? 2460 : 1230, 6210, 1065, 315);
    connect(b, &UCButton::Click, this, [i] { hook::Need(Hooks.BypassButtonClicked)(std::int16_t(i)); });
  }
  Register("LabelInfosFix", 5, NewLabel(p1, QStringLiteral("Link"), LabelLook::Field, 270, 6540, 900, 225));
  auto* link = Add<ClickLabel>("ImageBypBtnLink", -1, p1, 2160, 6570, 420, 195);
  link->setToolTip(QStringLiteral("Link/Unlink "));
  Register("Label6", 19, NewLabel(p1, QStringLiteral("--------------------- VERIFY ---------------------"), LabelLook::Divider, 180, 6720, 3345, 240));
  // Continues the "UCBtnAsio" numbering of the measure page and reports to the same hook.
  for (int i = 2; i < 4; ++i) {
    auto* b = Add<UCButton>("UCBtnAsio", i, p1, i == 2 ? 2460 : 1230, 7080, 1065, 315);
    connect(b, &UCButton::Click, this, [i] { hook::Need(Hooks.AsioButtonClicked)(std::int16_t(i)); });
  }
  for (int i = 0; i < 2; ++i) RaiseTitle(this, col, i);
}

void FrmWizPellix::BuildPlots() {
  // The order must match kPlotFamilies, as f picks the family for the widget and the name it is
  // registered under.
  const PlotFamily families[4] = {PlotFamily::Measure, PlotFamily::Calc, PlotFamily::Listen, PlotFamily::Verify};
  for (int f = 0; f < 4; ++f) {
    for (int i = 0; i < 3; ++i) {
      QWidget* w = windows::ControlFactory.MakePlot ? windows::ControlFactory.MakePlot(families[f], i, this)
                                                    : new windows::PlotPlaceholder(families[f], i, this);
      // All four families occupy the same area, three plots one below the other, so they start
      // hidden. The page code decides which ones show.
      const int left = i == 0 ? 4380 : 4410;
      const int top = i == 0 ? 810 : i == 1 ? 4710 : 8610;
      const int height = f == 0 && i == 2 ? 3885 : 3855;
      w->setGeometry(Px(left), Px(top), Px(13095), Px(height));
      w->setVisible(false);
      Register(kPlotFamilies[f], i, w);
    }
  }
}

void FrmWizPellix::BuildMenus() {
  // Items are created without text, and Load fills in the captions of the plot and fraction menus.
  // The map keeps the pointer for Menu() and for the destructor.
  auto menu = [&](const char* name, int items) {
    auto* m = new QMenu;
    m->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < items; ++i) m->addAction(QString());
    menus_[name] = m;
    return m;
  };
  // Connects the actions the menu has at this moment, each with its position as the argument. An
  // action added later is not covered and needs a connection of its own.
  auto route = [&](QMenu* m, void (FrmWizPellix::*handler)(std::int16_t)) {
    const auto actions = m->actions();
    for (int i = 0; i < actions.size(); ++i)
      connect(actions[i], &QAction::triggered, this, [this, handler, i] { (this->*handler)(std::int16_t(i)); });
  };
  route(menu("MenuPopUp", 6), &FrmWizPellix::MenuPopUpItemClicked);
  menu("MenuAsio", 0);
  QMenu* target = menu("FileListMenu", 1);
  target->actions()[0]->setText(QStringLiteral("FLAT"));
  route(target, &FrmWizPellix::FileListMenuItemClicked);
  QMenu* post = menu("FileListMenuPost", 1);
  post->actions()[0]->setText(QStringLiteral("FLAT"));
  route(post, &FrmWizPellix::FileListMenuItemPostClicked);
  route(menu("SmothingOctMenu", 8), &FrmWizPellix::SmothingOctMenuItemClicked);
  route(menu("BWCorrMenu", 4), &FrmWizPellix::BWCorrMenuItemClicked);
  menu("SessionMenu", 1);
  menu("ProjectMenu", 0);
  // One pool of 33 checkable items, shared between lists. A user of the menu sets text, tick and
  // visibility before opening it and puts its number in PopupMenuOwner so that the click can be
  // told apart.
  QMenu* generic = menu("GenericMenu", 33);
  for (QAction* a : generic->actions()) a->setCheckable(true);
  route(generic, &FrmWizPellix::GenericMenuItemClicked);
}

void FrmWizPellix::BuildTimers() {
  // Creates the timer without starting it; the window is its parent and deletes it.
  auto timer = [&](const char* name, int interval) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    timers_[name] = t;
    return t;
  };
  timer("TimerInitCurve", 0);
  QTimer* busy = timer("TimerProcessing", 150);
  connect(busy, &QTimer::timeout, this, [this] {
    static int frame = 0;
    // Runs through 1 to 8 and back to 1. Picture 0 is the resting one and is shown when the timer
    // is not running.
    frame = frame % 8 + 1;
    if (auto* l = ControlAs<QLabel>("ImageProcessing")) l->setPixmap(windows::ProcessingPicture(frame, Px(480)));
  });
  // Used as a single shot: its tick stops it, and RestartCheckScroll arms it again.
  connect(timer("TimerCheckScroll", 1000), &QTimer::timeout, this, &FrmWizPellix::TimerCheckScrollTick);
  connect(timer("TimerMouseDisplay", 1500), &QTimer::timeout, this, &FrmWizPellix::TimerMouseDisplayTick);
  timer("TimerPlot", 0);
}

// ---------------------------------------------------------------- load and start

void FrmWizPellix::Load() {
  // A "don't ask again" from before is dropped, so the store confirmation appears again after each
  // load.
  WarningDontAsk = 0;
  ui::InitDecimalSeparator();
  hook::Need(Hooks.LoadAsioTmp)();
  BridgeConnected = 0;
  ::LabControlVariants = true;
  // The order of these four calls matters: the text set is filled from the loaded language table,
  // and ApplyWindowTexts takes its captions from that set.
  LoadLabLanguageFile();
  BuildLabTextTables();
  BuildLabLanguageTables();
  ApplyWindowTexts(*this);
  hook::Need(Hooks.InitPlotTables)();
  if (auto* l = ControlAs<QLabel>("ImageProcessing")) l->setPixmap(windows::ProcessingPicture(0, Px(480)));
  Timer("TimerProcessing")->stop();
  Timer("TimerProcessing")->setInterval(150);

  QMenu* popup = Menu("MenuPopUp");
  // A caption that is lacking leaves the item empty, since value() does not fail on a short list.
  for (int i = 0; i < 6; ++i) popup->actions()[i]->setText(PlotViewCaptions.value(i));
  QMenu* smoothing = Menu("SmothingOctMenu");
  for (int i = 0; i < 8; ++i) smoothing->actions()[i]->setText(SmoothingFractionLabels[std::size_t(i)]);
  QMenu* bandwidth = Menu("BWCorrMenu");
  for (int i = 0; i < 4; ++i) bandwidth->actions()[i]->setText(CorrBwFractionLabels[std::size_t(i)] + QStringLiteral(" Oct"));

  // The colours are read before the second InitPlotTables call and before any page is shown.
  hook::Need(Hooks.LoadTraceColors)(AeqFolder + QStringLiteral("/Tmp/TraceColor.tmp"));
  hook::Need(Hooks.InitPlotTables)();
  InitWizAeqOcx();
  QWidget* bar = Control("FrameToolBar");
  bar->move(0, 0);
  // The bar has just moved to the top edge, so the pages are placed again, right beneath it.
  for (int i = 0; i < 4; ++i) Put(*this, {kPageFrames, i}, Prop::Top, Get({"FrameToolBar"}, Prop::Top) + Get({"FrameToolBar"}, Prop::Height) + 4);
  // From here on resizeEvent lays the window out. Resizes before this point are ignored, because
  // the controls are not set up yet.
  loaded_ = true;
  StartAEQ();
}

// Gives the self-drawn controls their caption, font size, tool tip and colours. The two numbers
// that end most calls are height and then width in twips, the reverse of the order used when the
// controls were built, and they repeat the sizes given there.
void FrmWizPellix::InitWizAeqOcx() {
  const std::int32_t bar = 0x181818, panel = 0x202020, text = 0xC0C0C0;
  const QString pages[4] = {GetLangText("StrMainBtn_0"), QStringLiteral("IR"), GetLangText("StrAEQ"),
                            GetLangText("StrMainBtn_1")};
  for (int i = 0; i < 4; ++i)
    ControlAs<UCButton>("UCBtnSelPage", i)->Initialize(pages[i], 10, QString(), i == 0 ? 1 : 0, bar, 0, true, 465, 1185);
  ControlAs<UCComboLabel>("UCComboLabelSession")->Initialize(GetLangText("StrMainBtn_3"), 10, QString(), bar, text, true, 315, 2220);
  auto* mode = ControlAs<UCCombo>("UCComboAEQMode");
  mode->Initialize(GetLangText("strCorrectionMode_0"), 11, QString(), 0, text, true, 435, 3735);
  mode->Center(0);
  const struct {
    // The limits of the arrows: up to 30 for the boost, 200 for the target level, 50 for the
    // number of filters and 20 for the taper.
    const char* name;
    std::int16_t min, max, value;
  } updowns[4] = {{"UCUpDownBoost", 0, 30, 0}, {"UCUpDownTargetLevel", 0, 200, 0}, {"UCUpDownnFilterIIR", 1, 50, 1},
                  {"UCUpDownTaper", 0, 20, 0}};
  for (const auto& u : updowns) ControlAs<UCUpDown>(u.name)->Inizialize(u.min, u.max, u.value, true, 285, 255);
  const QString asioTips[3] = {GetLangText("StrIRToolTip_1"), GetLangText("StrIRToolTip_2"), GetLangText("StrIRToolTip_3")};
  // first is 0 for the measure page and 3 for the LISTEN page, after the box numbering in
  // BuildAsioPanel. The sound-card box alone gets a caption, the other two start empty.
  auto asioBoxes = [&](int first) {
    for (int i = 0; i < 3; ++i) {
      auto* c = ControlAs<UCCombo>("UCComboAsio", first + i);
      c->Initialize(i == 0 ? GetLangText("StrMainBtn_4") + QStringLiteral(" ...") : QString(), 10, asioTips[i], bar, text,
                    i == 0, 345, 3285);
    }
    for (int i = 0; i < 3; ++i) ControlAs<UCCombo>("UCComboAsio", first + i)->Center(1);
  };
  asioBoxes(0);
  ControlAs<UCButton>("UCBtnAsio", 0)->Initialize(GetLangText("StrIRTitleFrame_1"), 10, GetLangText("StrIRToolTip_5"), 0, bar, 0, true, 315, 1455);
  ControlAs<UCButton>("UCBtnAsio", 1)->Initialize(GetLangText("StrIRBtn_1"), 10, GetLangText("StrIRToolTip_4"), 0, bar, 0, true, 315, 1455);
  auto controlPanel = [&](int i) {
    ControlAs<UCButton>("UCBtnCtrlPnl", i)->Initialize(GetLangText("StrIRBtn_0"), 10, GetLangText("StrIRToolTip_0"), 0, bar, 0, true, 285, 945);
  };
  controlPanel(0);
  auto* irName = ControlAs<QLabel>("LabelImportExportIR");
  irName->setText(QString());
  irName->setToolTip(QString());
  ControlAs<UCButton>("UCLabelAutotIrCutWin")->Initialize(GetLangText("StrENABLE"), 8, QString(), 0, bar, 0, true, 285, 1095);
  for (const char* name : {"UCLabelSaveTarget", "UCLabelSavePost"})
    ControlAs<UCButton>(name)->Initialize(GetLangText("StrSAVE"), 8, QString(), 0, panel, 0, true, 285, 1095);
  for (int i = 0; i < 2; ++i)
    ControlAs<UCButton>("UCLabelShow", i)->Initialize(GetLangText("StrMainBtn_5"), 8, QString(), 0, panel, 0, true, 285, 1095);
  for (int i = 0; i < 2; ++i)
    ControlAs<UCButton>("UCLabelAutoFreq", i)->Initialize(GetLangText("StrENABLE"), 8, QString(), 0, panel, 0, true, 285, 1095);
  for (const char* name : {"UCLabelFileListPPeq", "UCLabelFileList"})
    ControlAs<UCCombo>(name)->Initialize(QString(), 10, QString(), panel, text, true, 315, 3210);
  const char* device[3] = {"UCComboLabelChannel", "UCComboLabelIIRMax", "UCComboLabelFIRMax"};
  const char* deviceText[3] = {"IN.A", "30 PEQ", "512 Taps"};
  for (int i = 0; i < 3; ++i)
    ControlAs<UCComboLabel>(device[i])->Initialize(QString::fromLatin1(deviceText[i]), 10, QString(), panel, text, false, 315, 1920);
  asioBoxes(3);
  ControlAs<UCButton>("UCBtnAsio", 2)->Initialize(GetLangText("StrMainBtn_1"), 10, GetLangText("StrMainBtn_1"), 0, bar, 0, true, 315, 1065);
  ControlAs<UCButton>("UCBtnAsio", 3)->Initialize(GetLangText("StrMainBtn_5"), 10, GetLangText("StrMainBtn_6"), 0, bar, 0, false, 315, 1065);
  controlPanel(1);
  auto* session = ControlAs<UCCombo>("UCComboSession");
  session->Initialize(GetLangText("StrMainBtn_3"), 10, QString(), bar, text, true, 345, 2265);
  session->Center(1);
  // Listed by button index: 0 and 2 share one caption, 1 and 3 another, and 4 and 5 are store and
  // edit.
  const QString sessionCaptions[6] = {GetLangText("StrMainBtn_7"), GetLangText("StrMainBtn_8"), GetLangText("StrMainBtn_7"),
                                      GetLangText("StrMainBtn_8"), GetLangText("StrSTORE"),     GetLangText("StrEDIT")};
  for (int i = 0; i < 6; ++i)
    ControlAs<UCButton>("UCBtnSession", i)->Initialize(sessionCaptions[i], 10, QString(), 0, bar, 0, true, 315, 1065);
  const QString bypassTip = GetLangText("StrEnableDisable");
  ControlAs<UCButton>("UCBtnByp", 0)->Initialize(QStringLiteral("IIR"), 10, bypassTip + QStringLiteral(" IIR"), 0, bar, 0, true, 315, 1065);
  ControlAs<UCButton>("UCBtnByp", 1)->Initialize(QStringLiteral("FIR"), 10, bypassTip + QStringLiteral(" FIR"), 0, bar, 0, true, 315, 1065);
  // The file list's own set-up (one empty, unticked, disabled row) is the list's.
}

void FrmWizPellix::StartAEQ() {
  // The parameter editor lays the pages out at the end of its start-up; without one the
  // frame does.
  if (Hooks.CreateAeqParameters)
    Hooks.CreateAeqParameters();
  else
    SetupStartPanels(*this);
  ShowGeometryByMode();
  // Passing the current index applies the stored plot count again and redraws the three pictures.
  LoadnPlot(ViewState.PlotCountIndex);
  // -1 means that there is no session. It is set before the listing, which raises it to the index
  // of the last session found.
  SessionLast = -1;
  CurrentSession = 0;
  ListSessionsForEntry();
  hook::Need(Hooks.LoadExtraTmp)();
  hook::Need(Hooks.LoadAsioDrivers)();
  ShowPageButtons();
  // Comes after sessions, sound drivers and saved settings are loaded, so that the first page
  // opens on a complete state.
  ShowWizardPage(0);
  ShowGeometryChoice(0);
  // Unset while the start-up holds it back until the bridge took the lab.
  if (Hooks.LoadLastIr) Hooks.LoadLastIr();
  QTimer* t = Timer("TimerMouseDisplay");
  // The first tick comes after 1.5 seconds; TimerMouseDisplayTick then shortens the interval to
  // 150 ms.
  t->setInterval(1500);
  t->start();
  setTitleCaption();
}

void FrmWizPellix::setTitleCaption() {
  setWindowTitle(Hooks.WindowTitle ? Hooks.WindowTitle() : QStringLiteral("ZOV"));
}

// ---------------------------------------------------------------- pages and tool bar

void FrmWizPellix::ShowWizardPage(std::int16_t page) {
  if (page < 0 || page > 3) return;
  // The boxes of the new page's work go up over the new page, drawn.
  const PageSwitch switching([this] { repaint(); });
  // Must be set before LoadnPlot, which picks its work by the page.
  WizardPage = page;
  // The busy picture and the plot-count pictures have a use only where plots show, so the welcome
  // page hides them.
  auto toolItems = [&](bool shown) {
    Show(*this, {"ImageProcessing"}, shown);
    for (int i = 0; i < 3; ++i) Show(*this, {"ImagePlotView", i}, shown);
  };
  switch (page) {
    case 0:
      toolItems(false);
      Show(*this, {"ImageBtn", 7}, true);
      plotResize(*this);
      Show(*this, {"ImageBtn", 2}, false);
      Show(*this, {"FrameSession"}, false);
      break;
    case 1:
    case 2:
      toolItems(true);
      Show(*this, {"ImageBtn", 7}, true);
      LoadnPlot(ViewState.PlotCountIndex);
      // The upload picture and the session box belong to the computation page alone; every other
      // case hides both.
      Show(*this, {"ImageBtn", 2}, page == 2);
      Show(*this, {"FrameSession"}, page == 2);
      if (page == 2) {
        hook::Need(Hooks.LoadInfoDevice)();
        ShowPageButtons();
      }
      break;
    case 3:
      toolItems(true);
      LoadnPlot(ViewState.PlotCountIndex);
      // The plots are set up before this, and EnterListenPage comes later still, because it
      // touches session files and may put up messages that wait for the page.
      hook::Need(Hooks.RefreshBypassButtons)();
      EnterListenPage();
      Show(*this, {"ImageBtn", 2}, false);
      Show(*this, {"FrameSession"}, false);
      Show(*this, {"ImageBtn", 7}, true);
      break;
  }
  const QString captions[4] = {GetLangText("StrMainBtn_0"), QStringLiteral("IR"), GetLangText("StrAEQ"),
                               GetLangText("StrIRTitleFrame_3")};
  for (int i = 0; i < 4; ++i) ControlAs<UCButton>("UCBtnSelPage", i)->eStatus(i == page ? 1 : 0, captions[i]);
  // The frames are switched last, so the new page appears with its contents in place.
  for (int i = 0; i < 4; ++i) Show(*this, {kPageFrames, i}, i == page);
}

void FrmWizPellix::ShowPageButtons() {
  for (int i = 0; i < 4; ++i) Show(*this, {"UCBtnSelPage", i}, true);
}

void FrmWizPellix::ListSessionsForEntry() {
  if (Hooks.ListSessions) {
    Hooks.ListSessions();
    return;
  }
  // Until the session list is installed: the folders of the session folder, in name order.
  const QStringList names = QDir(AeqFolder + QStringLiteral("/Sessions")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // With no folder the list still holds one empty name, so a read at index 0 works, while
  // SessionLast = -1 says that there is no session.
  SessionNames = names.isEmpty() ? QStringList{QString()} : names;
  SessionLast = std::int16_t(names.size() - 1);
  // Keeps the choice inside the list after folders have gone: with two folders an index of 5
  // becomes 1.
  if (CurrentSession > SessionLast) CurrentSession = SessionLast < 0 ? 0 : SessionLast;
}

// Prepares the session folders for listening: it keeps an auto-saved correction the channel still
// uses, deletes the remaining auto-saved ones, makes sure a session exists, then saves the present
// computation and lists the files. Keeping must come before deleting, or the file the channel's
// correction came from would be lost.
void FrmWizPellix::EnterListenPage() {
  const QString sessions = AeqFolder + QStringLiteral("/Sessions/");
  // An auto-saved ZOV that is in the channel would be overwritten by the computation: it
  // is kept under a name of its own and stays the one in the channel (verify needs it).
  if (!ComputedAeqUploaded && UploadedAeqFile == QLatin1String("0_AutoSavedAeq")) {
    const QString folder = sessions + UploadedSession + QLatin1Char('/');
    const QString stored = folder + QStringLiteral("0_StoredAeq.aeq");
    // Only the copy this run kept is replaced; a file of that name from elsewhere stays, and
    // then the auto-saved one cannot be kept.
    if (stored == keptStoredAeq_) QFile::remove(stored);
    // QFile::rename does not overwrite, so it fails when a file of that name was left in place
    // above.
    const bool kept = QFile::rename(folder + QStringLiteral("0_AutoSavedAeq.aeq"), stored);
    if (kept) keptStoredAeq_ = stored;
    // When the file could not be kept, both names are cleared. Otherwise they would point to a
    // file that the loop below deletes.
    SetUploadedAeq(kept ? UploadedSession : QString(), kept ? QStringLiteral("0_StoredAeq") : QString());
  }
  // Goes through every session, while AutoSaveAeq writes to the current one, so at most that
  // session holds an auto-saved file afterwards.
  for (int i = 0; i <= SessionLast && i < SessionNames.size(); ++i) {
    const QString autoSaved = sessions + SessionNames[i] + QStringLiteral("/0_AutoSavedAeq.aeq");
    if (QFile::exists(autoSaved)) QFile::remove(autoSaved);
  }
  if (SessionLast < 0) {
    const QString folder = sessions + QStringLiteral("Session1");
    // An exception needs no handling here: the listing that follows shows whether the folder
    // exists, and its absence is what gets reported.
    try {
      EnsureFolder(AeqFolder + QStringLiteral("/Sessions"));
      EnsureFolder(folder);
    } catch (const std::exception&) {
    }
    ListSessionsForEntry();
    const qsizetype at = SessionNames.indexOf(QStringLiteral("Session1"));
    if (SessionLast < 0 || at < 0) {
      // The box waits until the page is shown. Without a session there is nowhere to save to, so
      // the auto-save and the file listing are skipped.
      WhenPageShown([text = GetLangText("StrMsgNoSessionFolder") + QStringLiteral("\n") +
                            QDir::toNativeSeparators(folder)] {
        gui::MsgBox(text, PanelTitleTexts.value(3), gui::Icon::Exclamation);
      });
      return;
    }
    CurrentSession = std::int16_t(at);
    ControlAs<UCComboLabel>("UCComboLabelSession")->cCaption(SessionNames[CurrentSession]);
  }
  // A failed auto-save has said so; the listing still shows what the session holds.
  AutoSaveAeq();
  hook::Need(Hooks.ListSessionAeqFiles)();
}

bool FrmWizPellix::AutoSaveAeq() {
  // With no save hook there is nothing to write, and that counts as success.
  if (!Hooks.SaveAeqFile) return true;
  // The path goes to the hook without its extension; ".aeq" is added below for the message.
  const QString path = AeqFolder + QStringLiteral("/Sessions/") + SessionNames.value(CurrentSession) +
                       QStringLiteral("/0_AutoSavedAeq");
  bool written = false;
  try {
    // A false return and an exception are treated alike, so the user hears of both in the same
    // way.
    written = Hooks.SaveAeqFile(path);
  } catch (const std::exception&) {
    written = false;
  }
  const QString file = path + QStringLiteral(".aeq");
  // The text is put together now and stored in the handler, not when the box opens. The reason of
  // the last write could have changed by then.
  if (!written)
    WhenPageShown([text = WithWriteFailure(GetLangText("StrMsgAutoSaveFailed"), file, fileio::LastWriteReason(file))] {
      gui::MsgBox(text, PanelTitleTexts.value(3), gui::Icon::Exclamation);
    });
  return written;
}

void FrmWizPellix::PageButtonClicked(std::int16_t index) {
  // Clicking the button of the page already shown does nothing, so the LISTEN page does not save
  // and list its files again.
  if (index != WizardPage) ShowWizardPage(index);
}

void FrmWizPellix::ShowPlotViewPictures() {
  // Index i stands for i + 1 plots, and the picture matching ViewState.PlotCountIndex is drawn as
  // chosen.
  for (int i = 0; i < 3; ++i)
    if (auto* l = ControlAs<QLabel>("ImagePlotView", i))
      l->setPixmap(windows::PlotViewPicture(i + 1, i == ViewState.PlotCountIndex, Px(495)));
}

void FrmWizPellix::LoadnPlot(std::int16_t index) {
  // Only a damaged view-state file brings another count; keep the one in force then.
  if (index < 0 || index > 2) return;
  ViewState.PlotCountIndex = index;
  ShowPlotViewPictures();
  switch (WizardPage) {
    case 1:
      plotResize(*this);
      break;
    case 2: {
      // The first plot is shown before plotResize runs; the saved trace layouts are loaded once
      // the sizes are set.
      Show(*this, {"UCPlot1", 0}, true);
      plotResize(*this);
      hook::Need(Hooks.LoadPlotTraceLayouts)();
      for (int i = 0; i < 3; ++i)
        if (auto* plot = dynamic_cast<windows::LabPlotControl*>(Control("UCPlot1", i))) {
          plot->SetFocusCorrMagn();
          plot->ShowCursorAeqCorrCur();
          plot->SetFocusCorrPhase();
          plot->ShowCursorAeqCorrCurPhase();
        }
      break;
    }
    case 3:
      plotResize(*this);
      hook::Need(Hooks.LoadPlotTraceLayouts)();
      break;
    // The welcome page has no plots; the new count is just kept for the next page.
    default:
      break;
  }
}

void FrmWizPellix::PlotViewClicked(std::int16_t index) {
  if (index == ViewState.PlotCountIndex) return;
  // Saves first, because on the computation and LISTEN pages LoadnPlot reads the trace layouts
  // back and would drop the changes made since.
  hook::Need(Hooks.SavePlotTraceLayouts)();
  LoadnPlot(index);
}

// Three commands open the same save dialog, and DialogMode, set just before, tells it what to
// save: 2 for a new session, 3 for saving in the session, 6 for the project.
void FrmWizPellix::ToolBarCommand(std::int16_t index) {
  switch (index) {
    case 1:
      // There is no session to save in.
      if (SessionLast < 0) return;
      DialogMode = 3;
      hook::Need(Hooks.ShowSaveDialog)();
      break;
    case 2: {
      // No store while the busy timer runs.
      if (Timer("TimerProcessing")->isActive()) return;
      // A failed query counts as off line.
      const std::optional<bool> online = Hooks.QueryDeviceOnline ? Hooks.QueryDeviceOnline() : std::nullopt;
      if (online.value_or(false)) {
        // The last argument before the hook's own parameters is the fallback used without a hook:
        // slot 0, kind 0, and a failed upload.
        const std::int16_t slot = AskHook<std::int16_t>(Hooks.LabSlot, 0);
        const UploadResult r = AskHook<UploadResult>(Hooks.UploadAeqToChannel, UploadResult::Failed, slot, LabChannel,
                                                     AskHook<std::int32_t>(Hooks.CorrectionKind, 0));
        // UploadAeqToChannel leaves UploadRefused set after a refusal, so it is cleared here once
        // seen. ComputedAeqUploaded turns true only for a finished upload, and EnterListenPage
        // uses it to decide whether an auto-saved file must be kept.
        if (UploadRefused || r == UploadResult::Refused)
          UploadRefused = false;
        else if (r == UploadResult::Done)
          ComputedAeqUploaded = true;
      } else {
        gui::MsgBox(MessageTexts.value(0), TxtSTORE, gui::Icon::Exclamation);
      }
      break;
    }
    case 3:
      DialogMode = 2;
      hook::Need(Hooks.ShowSaveDialog)();
      break;
    case 4:
      hook::Need(Hooks.ShowSettings)();
      break;
    case 6:
      DialogMode = 6;
      hook::Need(Hooks.ShowSaveDialog)();
      break;
    case 7:
      hook::Need(Hooks.LoadAEQPrj)();
      break;
    default:
      break;
  }
}

// Borrows the shared menu: the first two items get the mode names and a tick on the mode in force,
// the rest are hidden.
void FrmWizPellix::ShowModeMenu() {
  QMenu* menu = Menu("GenericMenu");
  const auto items = menu->actions();
  const std::int32_t mode = CurrentAeqMode();
  for (int i = 0; i < items.size(); ++i) {
    items[i]->setVisible(i < 2);
    if (i < 2) {
      items[i]->setText(CorrectionModeTexts.value(i));
      items[i]->setChecked(i == mode);
    }
  }
  // GenericMenuItemClicked accepts a click only while the owner is 14, so this must be set before
  // the menu opens.
  PopupMenuOwner = 14;
  QWidget* combo = Control("UCComboAEQMode");
  // The box's position is relative to its page, so the page's own offset is added to get window
  // coordinates. At the built positions the top is 4440 + 435 + 810 = 5685 twips, or 379 pixels.
  const QPoint at(Px(Get({"UCComboAEQMode"}, Prop::Left) + Get({kPageFrames, 0}, Prop::Left)),
                  Px(Get({"UCComboAEQMode"}, Prop::Top) + Get({"UCComboAEQMode"}, Prop::Height) + Get({kPageFrames, 0}, Prop::Top)));
  if (combo->isVisible()) menu->popup(mapToGlobal(at));
}

void FrmWizPellix::GenericMenuItemClicked(std::int16_t index) {
  if (PopupMenuOwner == 14) AEQModeItemSelected(index);
}

void FrmWizPellix::AEQModeItemSelected(std::int16_t index) {
  // Choosing the mode in force changes nothing and leaves the engine alone.
  if (CurrentAeqMode() == index) return;
  StoreAeqMode(index);
  // The caption is taken from the stored mode, read back after the store, so it shows what is in
  // force.
  ControlAs<UCCombo>("UCComboAEQMode")->cCaption(CorrectionModeTexts.value(CurrentAeqMode()));
  ShowGeometryByMode();
  hook::Need(Hooks.SetEngineMode)(std::int32_t(index));
  hook::Need(Hooks.RefreshIrCutWindow)();
}

void FrmWizPellix::ShowGeometryByMode() {
  // Mode 0 has no geometry choice, so its captions, pictures and notes go as a group.
  const bool shown = CurrentAeqMode() != 0;
  Show(*this, {"LabelPage0", 1}, shown);
  for (int i = 0; i < 3; ++i) Show(*this, {"LabelGeo", i}, shown);
  for (int i = 0; i < 2; ++i) Show(*this, {"ImageGeo", i}, shown);
  Show(*this, {"Label2", 1}, shown);
  Show(*this, {"Label2", 2}, shown);
  plotResize(*this);
}

void FrmWizPellix::ShowGeometryChoice(std::int16_t index) {
  // An index outside 0..2 leaves all three captions grey, while the picture below is clamped to a
  // valid one.
  for (int i = 0; i < 3; ++i) TextColour(Control("LabelGeo", i), i == index ? 0x1CA0FA : 0x808080);
  const int w = Px(6000), h = Px(3825);
  ControlAs<QLabel>("ImageGeo", 0)->setPixmap(windows::SpeakerPicture(std::clamp<int>(index, 0, 2), w, h));
  // The third choice has a side view of its own; the first two share the other.
  ControlAs<QLabel>("ImageGeo", 1)->setPixmap(windows::SpeakerSidePicture(index == 2 ? 1 : 0, w, h));
}

void FrmWizPellix::MenuPopUpItemClicked(std::int16_t index) {
  if (PopupMenuOwner < 0 || PopupMenuOwner > 3) return;
  // Owners 0 and 1 are swapped against the order of kPlotFamilies: owner 0 means family 1 and
  // owner 1 family 0, while 2 and 3 match.
  const char* family = kPlotFamilies[PopupMenuOwner == 0 ? 1 : PopupMenuOwner == 1 ? 0 : PopupMenuOwner];
  if (auto* plot = dynamic_cast<windows::LabPlotControl*>(Control(family, ActivePlotIdx))) plot->MenuPlotType(index);
}

void FrmWizPellix::FileListMenuItemClicked(std::int16_t index) { hook::Need(Hooks.SetFileTarget)(index); }
void FrmWizPellix::FileListMenuItemPostClicked(std::int16_t index) { hook::Need(Hooks.SetFileTargetPost)(index); }

void FrmWizPellix::SmothingOctMenuItemClicked(std::int16_t index) {
  // GridMenuOwner tells which grid opened the menu: 0 the magnitude's, any other value the
  // phase's.
  if (auto* g = dynamic_cast<windows::LabGridControl*>(Control(GridMenuOwner != 0 ? "GridSmoothPhase" : "GridSmoothMagn")))
    g->SmothingOctMenuItemSelected(index);
}

void FrmWizPellix::BWCorrMenuItemClicked(std::int16_t index) {
  if (auto* g = dynamic_cast<windows::LabGridControl*>(Control(GridMenuOwner != 0 ? "GridAEQPhase" : "GridAEQMagn")))
    g->BWCorrMenuItemSelected(index);
}

// ---------------------------------------------------------------- events

void FrmWizPellix::MouseWheel(std::int32_t MouseKeys, std::int32_t Rotation, std::int32_t Xpos, std::int32_t Ypos) {
  ::MouseWheel(*this, MouseKeys, Rotation, Xpos, Ypos);
}

void FrmWizPellix::Activate() {
  // Unhooks first, so a second activation without a deactivation between them starts from a clean
  // hook state.
  windows::UnhookMouseWheel();
  windows::HookMouseWheel(this);
}

void FrmWizPellix::Deactivate() { windows::UnhookMouseWheel(); }

void FrmWizPellix::QueryUnload() {
  // Every step runs, whatever the one before it did.
  auto step = [](auto&& f) {
    // Catches what derives from std::exception, so a failed save does not keep the bridge and the
    // audio from being closed.
    try {
      f();
    } catch (const std::exception&) {
    }
  };
  step([] { windows::UnhookMouseWheel(); });
  step([] { hook::Need(Hooks.SaveAllTmp)(); });
  step([] { hook::Need(Hooks.EndMeasureRuns)(); });
  step([] {
    if (BridgeConnected == 1) {
      // Cleared before the call, so a disconnect that throws is not tried again when the window is
      // asked to unload once more.
      BridgeConnected = 0;
      hook::Need(Hooks.DisconnectBridge)();
    }
  });
  step([] { hook::Need(Hooks.CloseAudio)(); });
  // Comes last, after the data is saved and the device and audio are released.
  step([] {
    if (Hooks.EndProgram)
      Hooks.EndProgram();
    else
      QCoreApplication::quit();
  });
}

void FrmWizPellix::TimerMouseDisplayTick() {
  const QPoint at = QCursor::pos();
  // The cursor position is turned into twips, the unit in which ScreenRect reports the controls.
  MouseDisplayTick(*this, at.x() * 15, at.y() * 15);
  Timer("TimerMouseDisplay")->setInterval(150);
}

void FrmWizPellix::TimerCheckScrollTick() {
  // Stopped before the check, so the check may arm the timer again without being undone here.
  Timer("TimerCheckScroll")->stop();
  CheckScrollTick();
}

bool FrmWizPellix::event(QEvent* e) {
  // The wheel hook follows the window's activation; the event itself still goes on to QWidget.
  if (e->type() == QEvent::WindowActivate) Activate();
  if (e->type() == QEvent::WindowDeactivate) Deactivate();
  return QWidget::event(e);
}

void FrmWizPellix::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (isMinimized() || !loaded_) return;
  // The bar does not get narrower than 18390 twips, which is 1226 pixels, however small the window
  // is.
  Put(*this, {"FrameToolBar"}, Prop::Width, std::max(WindowWidth(), 18390.0f));
  // The first computation plot gives the top edge that the page frames and the first measure plot
  // are lined up with.
  const float top = Get({"UCPlot1", 0}, Prop::Top);
  for (int i = 0; i < 4; ++i) Put(*this, {kPageFrames, i}, Prop::Top, top);
  Put(*this, {"UCPlotMis", 0}, Prop::Top, top);
  plotResize(*this);
}

void FrmWizPellix::closeEvent(QCloseEvent* e) {
  // All unloading happens before the close is accepted, and the close is not refused.
  QueryUnload();
  e->accept();
}

// ---------------------------------------------------------------- controls by name

QWidget* FrmWizPellix::Control(const char* name, int index) const {
  const auto it = controls_.find(Key{name, index});
  return it == controls_.end() ? nullptr : it->second;
}

// Throws instead of returning null, so a misspelt name shows up at once and the accessors below
// can use the pointer unchecked.
QWidget* FrmWizPellix::Need(Ctl c) const {
  QWidget* w = Control(c.name, c.index);
  if (!w) throw std::out_of_range(std::string("no control ") + c.name);
  return w;
}

// Null for an unknown name. The callers here use the result unchecked, so the names must match
// those in BuildTimers.
QTimer* FrmWizPellix::Timer(const char* name) const {
  const auto it = timers_.find(name);
  return it == timers_.end() ? nullptr : it->second;
}

QMenu* FrmWizPellix::Menu(const char* name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// Computed from whole pixels, so the result is a multiple of 15.
float FrmWizPellix::Get(Ctl c, Prop p) {
  const QRect g = Need(c)->geometry();
  switch (p) {
    case Prop::Left: return float(g.x() * 15);
    case Prop::Top: return float(g.y() * 15);
    case Prop::Width: return float(g.width() * 15);
    case Prop::Height: return float(g.height() * 15);
  }
  return 0;
}

// Rounds to whole pixels, so a value may read back changed: 739 twips become 49 pixels, which Get
// reports as 735. Negative widths and heights become 0.
void FrmWizPellix::Set(Ctl c, Prop p, float twips) {
  QWidget* w = Need(c);
  const int v = int(std::lround(twips / 15.0));
  QRect g = w->geometry();
  // Counts each request, even one that leaves the geometry as it was.
  ++writes_;
  switch (p) {
    case Prop::Left: w->move(v, g.y()); break;
    case Prop::Top: w->move(g.x(), v); break;
    case Prop::Width: w->resize(std::max(v, 0), g.height()); break;
    case Prop::Height: w->resize(g.width(), std::max(v, 0)); break;
  }
}

// Gives the value Get would report after Set, so layout code can compare positions without a
// difference from rounding.
float FrmWizPellix::Snap(float twips) { return float(std::lround(twips / 15.0) * 15); }

// Asks for the control's own hidden flag, so a control on a page that is not showing still counts
// as visible.
bool FrmWizPellix::Visible(Ctl c) { return !Need(c)->isHidden(); }

void FrmWizPellix::SetVisible(Ctl c, bool visible) {
  QWidget* w = Need(c);
  ++writes_;
  w->setVisible(visible);
}

void FrmWizPellix::BringToFront(Ctl c) {
  QWidget* w = Need(c);
  QWidget* parent = w->parentWidget();
  // Qt keeps siblings in stacking order with the topmost last, so a control already on top is left
  // alone.
  if (parent && !parent->children().isEmpty() && parent->children().last() == w) return;
  w->raise();
}

// Includes the window's borders and title bar; ScaleWidth is the inner width.
float FrmWizPellix::WindowWidth() { return float(frameGeometry().width() * 15); }
float FrmWizPellix::WindowHeight() { return float(frameGeometry().height() * 15); }
float FrmWizPellix::ScaleWidth() { return float(width() * 15); }

// Gives the part of the control that can be seen, in screen twips. For a hidden control or one
// fully clipped away the left edge lies right of the right edge, so no point is inside.
RectTw FrmWizPellix::ScreenRect(Ctl c) {
  QWidget* w = Need(c);
  QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  // For a grid only the area of its rows counts; RowsRect is relative to the grid and is moved to
  // the screen here.
  if (auto* grid = dynamic_cast<windows::LabGridControl*>(w)) r = grid->RowsRect().translated(r.topLeft());
  // Starts with the control itself and cuts the rectangle to each parent below the window, so a
  // panel scrolled out of its column comes out empty.
  for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
    if (p->isHidden()) return {1, 1, 0, 0};
    r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
  }
  if (r.isEmpty()) return {1, 1, 0, 0};
  // QRect's right and bottom name the last pixel inside: 10 pixels from 100 end at 109, which
  // gives 1635 twips.
  return {double(r.left() * 15), double(r.top() * 15), double(r.right() * 15), double(r.bottom() * 15)};
}

// The cast is unchecked, here and in the scroll calls below: the name passed must be that of a
// UCvScroll.
std::int32_t FrmWizPellix::ScrollValue(Ctl bar) { return static_cast<UCvScroll*>(Need(bar))->ucmValue(); }
void FrmWizPellix::SetScrollValue(Ctl bar, std::int32_t v) {
  ++writes_;
  static_cast<UCvScroll*>(Need(bar))->ucmValue(v);
}
std::int32_t FrmWizPellix::ScrollMax(Ctl bar) { return static_cast<UCvScroll*>(Need(bar))->ucmMax(); }
void FrmWizPellix::SetScrollMax(Ctl bar, std::int32_t v) {
  ++writes_;
  static_cast<UCvScroll*>(Need(bar))->ucmMax(v);
}

void FrmWizPellix::SelectPic(Ctl picture, bool selected) {
  auto* pic = static_cast<UCVerticalPic*>(Need(picture));
  // Returns early when nothing changes, so the write count rises only for real changes.
  if (pic->Selected() == selected) return;
  ++writes_;
  pic->SelectPic(selected);
}

void FrmWizPellix::ShowOpenPicture(Ctl image, bool open) {
  auto* l = static_cast<QLabel*>(Need(image));
  // Picture 0 is for an open panel and 1 for a closed one, scaled to the label's present size.
  l->setPixmap(QPixmap::fromImage(frmImages.ImageEdit(open ? 0 : 1)).scaled(l->size()));
}

// Picks the way to set a text by the control's type and writes only when it differs, which saves
// needless repaints. A control of any other type is left alone without an error.
void FrmWizPellix::SetCaption(Ctl c, const QString& text) {
  QWidget* w = Need(c);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text() != text) l->setText(text);
  } else if (auto* face = dynamic_cast<ui::controls::ClickFace*>(w)) {
    if (face->CaptionText() != text) face->cCaption(text);
  } else if (auto* pic = dynamic_cast<UCVerticalPic*>(w)) {
    // InitPic takes the selection along with the text, so the present one is passed to keep it.
    if (pic->Caption() != text) pic->InitPic(text, pic->Selected());
  }
}

void FrmWizPellix::SetToolTip(Ctl c, const QString& text) { Need(c)->setToolTip(text); }

bool FrmWizPellix::ButtonEnabled(Ctl button) {
  auto* face = dynamic_cast<ui::controls::ClickFace*>(Need(button));
  // A control that is no ClickFace counts as disabled.
  return face && face->myEnable;
}

void FrmWizPellix::SetMousePointer(Ctl button, std::int16_t pointer) {
  if (auto* b = dynamic_cast<UCButton*>(Need(button))) b->MousePointer(pointer);
}

void FrmWizPellix::HidePlotReadout(Ctl plot) {
  // A plot that is not a LabPlotControl is ignored, but an unknown name still throws in Need.
  if (auto* p = dynamic_cast<windows::LabPlotControl*>(Need(plot))) p->hideLabelShowAxis();
}

void FrmWizPellix::GridScroll(Ctl grid, int step) {
  if (auto* g = dynamic_cast<windows::LabGridControl*>(Need(grid))) g->ChangeVScroll(step);
}

// Each call starts the second anew, so the check runs once, a second after the last of a series of
// calls.
void FrmWizPellix::RestartCheckScroll() {
  QTimer* t = Timer("TimerCheckScroll");
  t->stop();
  t->setInterval(1000);
  t->start();
}

// Meta-object code, compiled with this file rather than in an object of its own.
#include "moc_lab_text_box.cpp"
#include "moc_frm_wiz_pellix.cpp"
