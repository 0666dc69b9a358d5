// The editor window as it is put together: every control in the container that the layout
// and the locks work on, no shown control under another one or cut by its container, and
// pictures of a 4x8 device's levels and channel pages under <build>/gallery/.

#include <QLineEdit>

#include "blocks/refresh.h"
#include "editor/design_form.h"
#include "editor/layout_install.h"
#include "editor/window_fixture.h"
#include "editor/windows/editor_widgets.h"
#include "ui/controls/click_face.h"
#include "ui/controls/fader_base.h"
#include "ui/controls/uc_latency_link.h"
#include "ui/controls/uc_rout.h"
#include "ui/controls/uc_shape_text_ctrl.h"
#include "ui/controls/uc_up_down.h"

namespace editor_window_test {
namespace {

// Puts the editor window into a chosen device type and page and inspects the result from outside.
// Show writes the shared slot, program, page and channel tables first, then opens and initialises
// the window from them. ShownControls picks what a user can see on the raised page, and Faults
// turns their geometry and hit tests into text, so an empty string is a pass and a failure names
// the controls. The tests check parents against a table, run Faults over several pages, and save
// pictures.
class Composition : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    editor::InstallLayoutHooks();
    editor::Calls.RefreshEditDevice = blocks::RefreshEditDevice;
  }
  // Returns null when no window opens, so callers assert on it before use. The tables are filled
  // before Open and InitGUI, and the event loop runs last so that pending layout and show events
  // are done before a test measures anything.
  FrmEditDevice* Show(std::uint8_t type, std::int16_t page, bool eqOpen = false) {
    Slot(kBig).ModelType = type;
    SetProgramDefaults(kBig, 0, type);
    // Written for the whole slot in both directions, so an open EQ page from an earlier case does
    // not carry over into the next one.
    FirTable[kBig].InpEqPageOpen.fill(eqOpen ? 1 : 0);
    SelectedPage[kBig] = page;
    // Pages 0 to 11 are channel pages and select the channel of the same number; 12 and 13 belong
    // to no channel and leave the selection as it was.
    if (page < 12) SelectedChannel[kBig] = page;
    FrmEditDevice* w = Open(kBig);
    if (!w) return nullptr;
    w->InitGUI(kBig);
    w->show();
    QApplication::processEvents();
    return w;
  }
};

// QWidget::childAt gives null where no child lies under the point, which means the window itself
// was hit.
QString NameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("the window"); }

// The page frame shown: the one raised last.
QWidget* ShownPage(FrmEditDevice* w) {
  // Qt keeps siblings in stacking order and raise() moves a widget to the end of its parent's
  // children, so the frame with the highest index is on top. A missing frame counts as -1 and
  // can't win; with none present the result is null.
  QWidget* top = nullptr;
  qsizetype best = -1;
  for (int i = 0; i < 3; ++i) {
    QWidget* f = w->Control("FramePage", i);
    const qsizetype at = f ? f->parentWidget()->children().indexOf(f) : -1;
    if (at > best) best = at, top = f;
  }
  return top;
}

// What a user reads or clicks, outside the stacked parts of a band strip.
bool IsControl(QWidget* c) {
  // Object names carry an index in brackets, so the part before the bracket is compared:
  // "UCBtnMute(3)" becomes "UCBtnMute".
  const QString n = c->objectName().section('(', 0, 0);
  if (n == "TextFocus") return false;
  // A part inside a composite control is left out. The composite then counts once, and its own
  // parts are not reported as overlapping it.
  for (QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
    const QString pn = p->objectName().section('(', 0, 0);
    if (pn == "FramePEQInp" || pn == "FramePEQOut" || pn.startsWith("UCBlock") || qobject_cast<ui::controls::ClickFace*>(p) ||
        qobject_cast<ui::controls::FaderBase*>(p) || qobject_cast<UCUpDown*>(p) || qobject_cast<UCLatencyLink*>(p) ||
        qobject_cast<UCRout*>(p) || qobject_cast<UCShapeTextCtrl*>(p))
      return false;
  }
  if (n == "LabelCmpMeter") return true;  // a gain-reduction bar, when the poll shows it
  return qobject_cast<ui::controls::ClickFace*>(c) || qobject_cast<ui::controls::FaderBase*>(c) ||
         qobject_cast<UCUpDown*>(c) || qobject_cast<UCLatencyLink*>(c) || qobject_cast<UCRout*>(c) ||
         qobject_cast<UCShapeTextCtrl*>(c) || qobject_cast<QLineEdit*>(c) || n.startsWith("UCBlock") ||
         (qobject_cast<editor::EdImage*>(c) && n.startsWith("Image") && !n.startsWith("ImageLed"));
}

// Shown controls of the page and of the window's frame around the pages.
std::vector<QWidget*> ShownControls(FrmEditDevice* w) {
  QWidget* page = ShownPage(w);
  std::vector<QWidget*> out;
  for (QWidget* c : w->findChildren<QWidget*>()) {
    // isVisibleTo ignores covering, so controls on a page hidden beneath the raised one still pass
    // it. The ancestor test below removes those, while controls outside the page frames stay in.
    if (!c->isVisibleTo(w) || !IsControl(c)) continue;
    bool elsewhere = false;
    for (int i = 0; i < 3; ++i)
      if (QWidget* f = w->Control("FramePage", i); f && f != page && f->isAncestorOf(c)) elsewhere = true;
    if (!elsewhere) out.push_back(c);
  }
  return out;
}

// Overlaps between shown controls, controls cut by a container, controls a click misses.
std::string Faults(FrmEditDevice* w) {
  std::string out;
  const std::vector<QWidget*> shown = ShownControls(w);
  std::vector<QRect> at;
  // Positions are taken in window coordinates, because controls with different parents could not
  // be compared otherwise.
  for (QWidget* c : shown) at.push_back(QRect(c->mapTo(w, QPoint(0, 0)), c->size()));
  for (std::size_t a = 0; a < shown.size(); ++a) {
    // Each pair is looked at once. An overlap counts when it is more than one pixel both wide and
    // high, so neighbours sharing a one-pixel edge pass.
    for (std::size_t b = a + 1; b < shown.size(); ++b)
      if (at[a].intersected(at[b]).width() > 1 && at[a].intersected(at[b]).height() > 1)
        out += NameOf(shown[a]).toStdString() + " overlaps " + NameOf(shown[b]).toStdString() + "; ";
    // Climbs from the parent up to, but not including, the window, allowing two pixels on each
    // side. The first container that cuts the control ends the climb, so one control gives at most
    // one such entry.
    for (QWidget* p = shown[a]->parentWidget(); p && p != w; p = p->parentWidget())
      if (!QRect(p->mapTo(w, QPoint(0, 0)), p->size()).adjusted(-2, -2, 2, 2).contains(at[a])) {
        out += NameOf(shown[a]).toStdString() + " cut by " + NameOf(p).toStdString() + "; ";
        break;
      }
    if (shown[a]->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;  // never clicked
    // The centre must hit the control or something inside it. A hit on a parent or a sibling means
    // that a click would go elsewhere.
    QWidget* hit = w->childAt(at[a].center());
    if (hit != shown[a] && !(hit && shown[a]->isAncestorOf(hit)))
      out += NameOf(shown[a]).toStdString() + " under " + NameOf(hit).toStdString() + "; ";
  }
  return out;
}

TEST_F(Composition, ControlsSitInTheContainersTheLayoutMoves) {
  FrmEditDevice* w = Show(4, 13);
  ASSERT_NE(w, nullptr);
  struct Row {
    const char* name;
    int first, last;
    const char* parent;
    int parentIndex;  // -1: the control's own index
  };
  // An index of -1 pairs equal numbers, so UCBtnMute(5) belongs in FrameParMute(5). A fixed index
  // gathers a range in one place, as FrameMeter 0 to 11 in FrameParEmpty(13).
  const Row rows[] = {
      {"UCBtnMute", 0, 12, "FrameParMute", -1},
      {"UCSliderGain", 0, 12, "FrameParGain", -1},
      {"FrameMeter", 0, 11, "FrameParEmpty", 13},
      {"LabelMterTitle", 0, 11, "FrameParEmpty", 13},
      {"UCBtnLinkGain", 0, 0, "FrameParEmpty", 1},
      {"UCBtnLinkGain", 1, 1, "FrameParEmpty", 2},
      {"Label200", 0, 3, "FrameParBlock", 0},
      {"Label200", 4, 11, "PicRoutInOut", 2},
      {"UCBtnPolarity", 0, 0, "FrameParPol", 12},
      {"UCUpDownDlyA", 0, 0, "FramePar", 10},
      {"UCButtonAEQ", 0, 0, "FramePar", 25},
      {"UCBtnInpEqByp", 2, 2, "FramePar", 12},
      {"UCBtnInpEqByp", 3, 3, "FramePar", 11},
      {"UCBtnFirByp", 2, 2, "FramePar", 13},
      {"LabelinpFIrInfoIn", 3, 5, "FramePar", 13},
      {"LabelinpFIrInfoIn", 0, 2, "FrameInpFIR", 0},
      {"UCBtnAppFirByp", 0, 0, "FramePar", 34},
      {"UCComboXoverMode", 0, 0, "FramePar", 18},
      {"UCTextHpLpF", 0, 0, "FramePar", 6},
      {"UCTextHpLpF", 1, 1, "FramePar", 9},
      {"FramePEQOut", 0, 7, "FramePar", 17},
      {"UCBtnFirEdit", 0, 0, "FramePar", 19},
      {"UCSliderCMP", 6, 11, "FramePar", 14},
      {"UCSliderLim", 0, 2, "FramePar", 15},
      {"UCSliderHLim", 0, 0, "FramePar", 16},
      {"UCBtnHLim", 0, 0, "FramePar", 16},
      {"UCLatencyShow", 0, 0, "FrameParam", 28},
      {"LabelLatencySel", 0, 1, "FrameParam", 28},
      {"UCBtnLink", 0, 3, "FrameParam", 17},
      {"UCBtnLink", 4, 11, "FrameParam", 18},
  };
  // Mismatches are collected so that one run reports them together. Each entry names the parent
  // found, not the one expected, and "-" stands for a missing control.
  std::string wrong;
  for (const Row& r : rows)
    for (int i = r.first; i <= r.last; ++i) {
      QWidget* c = w->Control(r.name, i);
      QWidget* p = w->Control(r.parent, r.parentIndex < 0 ? i : r.parentIndex);
      if (!c || !p || c->parentWidget() != p)
        wrong += QStringLiteral("%1(%2) in %3; ").arg(r.name).arg(i).arg(c ? NameOf(c->parentWidget()) : "-").toStdString();
    }
  // And every container of the layout's design table.
  static const editor::DesignForm design;
  for (const auto& [key, st] : design.Controls()) {
    if (!st.hasParent) continue;
    QWidget* c = w->Control(QString::fromLatin1(editor::ControlName(key.name)), key.index);
    QWidget* p = w->Control(QString::fromLatin1(editor::ControlName(st.parent.name)), st.parent.index);
    if (!c || c->parentWidget() != p)
      wrong += QStringLiteral("%1(%2) in %3; ").arg(editor::ControlName(key.name)).arg(key.index)
                   .arg(c ? NameOf(c->parentWidget()) : "-").toStdString();
  }
  EXPECT_EQ(wrong, "");
}

TEST_F(Composition, ShownControlsStandFreeOnEveryPage) {
  struct Case {
    std::uint8_t type;
    std::int16_t page;
    bool eqOpen;
  };
  // Page 13 shows levels, 12 routing, and lower numbers a channel. The open EQ is tried on input
  // page 1.
  const Case cases[] = {{4, 13, false}, {4, 12, false}, {4, 0, false}, {4, 1, true}, {4, 6, false},
                        {9, 0, false},  {9, 12, false}, {5, 13, false}, {5, 4, false}};
  for (const Case& c : cases) {
    FrmEditDevice* w = Show(c.type, c.page, c.eqOpen);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Faults(w), "") << "type " << int(c.type) << " page " << c.page << (c.eqOpen ? " EQ open" : "");
  }
}

TEST_F(Composition, GainReductionBarsAtFullScaleStandFreeInBothLanguages) {
  using Geo = FrmEditDevice::Geo;
  struct Case {
    std::int16_t page;
    std::vector<int> bars;
  };
  const Case cases[] = {{0, {0}}, {6, {1, 2}}};
  for (int language : {0, 1}) {
    LanguageIndex = std::int16_t(language);
    // The texts are rebuilt after the index changes and before the window is opened, so the page
    // is laid out with the language under test.
    BuildLanguageTables();
    for (const Case& c : cases) {
      FrmEditDevice* w = Show(4, c.page);
      ASSERT_NE(w, nullptr);
      // As the meter poll draws a reduction of 30 dB or more.
      for (int n : c.bars) {
        // Set after Show has run InitGUI, so the geometry checked is the full-scale bar and not
        // the one the layout gave.
        w->SetGeometryOf("LabelCmpMeter", n, Geo::Top, 375);
        w->SetGeometryOf("LabelCmpMeter", n, Geo::Height, 1930);
        w->Show("LabelCmpMeter", n, true);
      }
      QApplication::processEvents();
      EXPECT_EQ(Faults(w), "") << "language " << language << " page " << c.page;
      if (language == 1 && c.page == 6) {
        ASSERT_TRUE(w->grab().save(QDir(GalleryDir()).filePath("editor_composition_type4_output_reducing_chinese.png")));
      }
    }
  }
  // The language is shared by the whole program, so the index and the tables built from it are
  // both put back.
  LanguageIndex = 0;
  BuildLanguageTables();
}

TEST_F(Composition, PicturesOfA4x8Device) {
  struct Shot {
    std::int16_t page;
    bool eqOpen;
    const char* name;
  };
  const Shot shots[] = {{13, false, "levels"}, {0, false, "input"}, {2, true, "input_open_eq"},
                        {7, false, "output"},  {12, false, "routing"}};
  for (const Shot& s : shots) {
    FrmEditDevice* w = Show(4, s.page, s.eqOpen);
    ASSERT_NE(w, nullptr);
    // save() reports failure by its result, so a picture that could not be written fails the test.
    ASSERT_TRUE(w->grab().save(QDir(GalleryDir()).filePath(QStringLiteral("editor_composition_type4_%1.png").arg(s.name))));
  }
}

}  // namespace
}  // namespace editor_window_test
