// The measure page on the lab window: the sound-card menu filled under its box, the
// choice shown on both pages, the IR restored at start and imported through the page's
// picture, and a picture of the page (<build>/gallery/lab_measure_page.png).

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "lab/files/state_files.h"
#include "lab/lab_hook_fakes.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/measure_page.h"
#include "lab/measure_windows/measure_page_view.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/hooks.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "lab/shell_windows/click_label.h"
#include "lab/shell_windows/frm_wiz_pellix.h"
#include "support/support.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_combo.h"
#include "ui/language/state.h"

namespace {

// Drives the lab window's measure page with a fake sound-card source and checks the menus, the box
// captions and the IR import. A click on a box fills the shared menu MenuAsio for that box;
// triggering an action makes the choice, and the captions come back to the window's combos through
// Boxes. The fixture resets the global state first, then sets the source and hooks, and calls Load
// only once window, boxes and page are in place. TearDown uninstalls the page while its window
// still exists.
class Drivers : public lab::AsioDriverSource {
 public:
  std::map<int, QStringList> inputs{{0, {"Mic L"}}, {1, {"In 1", "In 2"}}, {2, {"Front"}}};
  QStringList DriverNames() override { return {"Desk card", "Studio card", "USB card"}; }
  bool OpenDriver(int) override { return true; }
  // An index outside the map gets an empty list from operator[], so the count is 0 and InputNames
  // agrees with it.
  int InputCount(int i) override { return int(inputs[i].size()); }
  int OutputCount(int) override { return 2; }
  QStringList InputNames(int i) override { return inputs[i]; }
  QStringList OutputNames(int) override { return {"Out L", "Out R"}; }
};

// Passes caption and enabled state on to the combo with the same index. It holds a reference to
// the window, so the window has to be built first.
class Boxes : public lab::AsioBoxes {
 public:
  explicit Boxes(FrmWizPellix& w) : w_(w) {}
  void SetCaption(int box, const QString& t) override { w_.ControlAs<UCCombo>("UCComboAsio", box)->cCaption(t); }
  void SetEnabled(int box, bool on) override { w_.ControlAs<UCCombo>("UCComboAsio", box)->eEnabled(on); }

 private:
  FrmWizPellix& w_;
};

class MeasurePageView : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ResetAsioChoice();
    lab::measure::ResetCurrentIrState();
    lab::measure::ResetMeasurePageState();
    InstallFolder = testing_support::BinDir();
    // A fresh folder for each test, so an IR stored by one test is not found by the next.
    AeqFolder = dir.path();
    lab::AsioDrivers = &drivers;
    lab::Hooks.LoadAsioDrivers = [] { LoadAsioDrivers(); };
    // The rest of what the load asks of the parts not here.
    lab_testing::RecordWindowHooks();
    lab_testing::RecordFileViews();
    w = std::make_unique<FrmWizPellix>();
    // A fixed size keeps the gallery picture the same from run to run.
    w->resize(1600, 900);
    boxes = std::make_unique<Boxes>(*w);
    lab::AsioChoiceBoxes = boxes.get();
    lab::measure::windows::InstallMeasurePage(*w);
    w->Load();
  }
  void TearDown() override {
    lab::measure::windows::UninstallMeasurePage();
    w.reset();
    ResetAsioChoice();
    lab::measure::ResetCurrentIrState();
    lab::measure::ResetMeasurePageState();
    lab::Hooks = {};
    ResetLabShellState();
    ResetLabTexts();
    ResetLanguageState();
    ResetControlsState();
  }
  // Boxes 0 and 3 show the driver, 1 and 4 the input; the two of a pair share one choice.
  UCCombo* Box(int i) { return w->ControlAs<UCCombo>("UCComboAsio", i); }
  // Marks a ticked item with a star, so one list comparison covers names, order and tick: "In 2*"
  // is the chosen input.
  QStringList MenuItems() {
    QStringList out;
    for (QAction* a : w->Menu("MenuAsio")->actions()) out << a->text() + (a->isChecked() ? "*" : "");
    return out;
  }
  // The click has to come first, as it fills the one shared menu for this box; item counts from 0
  // in that list. Triggering an action from code does not close the menu, hence the hide.
  void Pick(int box, int item) {
    emit Box(box)->Click();
    w->Menu("MenuAsio")->actions().at(item)->trigger();
    w->Menu("MenuAsio")->hide();
  }

  QTemporaryDir dir;
  Drivers drivers;
  std::unique_ptr<FrmWizPellix> w;
  std::unique_ptr<Boxes> boxes;
};

TEST_F(MeasurePageView, TheMenuHoldsTheBoxsListAndThePickShowsOnBothPages) {
  emit Box(0)->Click();
  EXPECT_EQ(MenuItems(), (QStringList{"Desk card", "Studio card", "USB card"}));
  w->Menu("MenuAsio")->actions().at(1)->trigger();
  EXPECT_EQ(Box(0)->CaptionText(), "Studio card");
  EXPECT_EQ(Box(3)->CaptionText(), "Studio card");
  emit Box(4)->Click();
  EXPECT_EQ(MenuItems(), (QStringList{"In 1", "In 2"})) << "three drivers, then two inputs: two items";
  w->Menu("MenuAsio")->actions().at(1)->trigger();
  EXPECT_EQ(Box(1)->CaptionText(), "In 2");
  // Box 1 opens with the tick on the item picked through box 4, so the choice itself is shared and
  // not just its caption.
  emit Box(1)->Click();
  EXPECT_EQ(MenuItems(), (QStringList{"In 1", "In 2*"}));
  w->Menu("MenuAsio")->hide();
}

TEST_F(MeasurePageView, StartStoresTheDefaultIrAndAnImportNamesItOnThePage) {
  lab::files::IrData stored;
  ASSERT_TRUE(lab::files::LoadIrFile(lab::files::TmpPath("Ir.tmp"), stored));
  EXPECT_EQ(stored.Name, "Default");
  auto* label = w->ControlAs<QLabel>("LabelImportExportIR");
  EXPECT_EQ(label->text(), "") << "the first start leaves the label empty";

  const QString path = dir.path() + "/Living room.txt";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Two heading rows, then tab-separated values with decimal commas: -3,5 is a magnitude of -3.5
  // dB.
  f.write("Freq\tMag\tPhase\tCoh\r\nHz\tdB\tdeg\t%\r\n20\t-3,5\t12\t0,98\r\n40\t-2\t8\t0,99\r\n");
  f.close();
  // The path is queued before the click, because the click asks for the file before it returns.
  testing_support::TestGui().ExpectPath(path);
  emit w->ControlAs<lab::windows::ClickLabel>("ImageBtnIr", 0)->clicked();
  EXPECT_EQ(label->text(), "Living room");
  EXPECT_EQ(label->toolTip(), "Living room");
  // isHidden reads the control's own state, so the check does not need the window on the screen.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(w->Control("UCBtnSelPage", i)->isHidden()) << i;

  // The driver is picked first since the input list depends on it: driver 2 has the single input
  // "Front", so item 0 is the only one there.
  Pick(0, 2);
  Pick(1, 0);
  Pick(2, 1);
  w->ShowWizardPage(1);
  const QString gallery = QDir(testing_support::BinDir()).filePath("../gallery");
  QDir().mkpath(gallery);
  const QPixmap shot = w->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(gallery + "/lab_measure_page.png"));
}

}  // namespace
