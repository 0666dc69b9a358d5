// The sound-card choice shared by the measure and LISTEN pages, the control-panel buttons
// and the measurement buttons, against a scripted driver list and recorded window calls.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <stdexcept>

#include "lab/files/state_files.h"
#include "lab/measure/current_ir.h"
#include "lab/measure/measure_page.h"
#include "lab/params/engine.h"
#include "null_engine.h"
#include "lab/shell/asio_choice.h"
#include "lab/shell/lab_language.h"
#include "lab/shell/state.h"
#include "lab/shell/texts.h"
#include "support/support.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

// A scripted driver list: two cards with channels and a third with none. It can fail to open in
// two ways, by returning false or by throwing, and it records the control panels that were shown.
class Drivers : public lab::AsioDriverSource {
 public:
  QStringList names{"Card A", "Card B", "Card C"};
  std::map<int, QStringList> inputs{{0, {"In 1", "In 2"}}, {1, {"Mic"}}, {2, {}}};
  std::map<int, QStringList> outputs{{0, {"Out 1", "Out 2", "Out 3"}}, {1, {"Line"}}, {2, {}}};
  bool opens = true;
  bool throws = false;
  std::vector<int> panels;
  QStringList DriverNames() override { return names; }
  bool OpenDriver(int) override {
    if (throws) throw std::runtime_error("driver gone");
    return opens;
  }
  // The map's operator[] yields an empty list for an unknown index, so the count is then 0.
  int InputCount(int i) override { return int(inputs[i].size()); }
  int OutputCount(int i) override { return int(outputs[i].size()); }
  QStringList InputNames(int i) override { return inputs[i]; }
  QStringList OutputNames(int i) override { return outputs[i]; }
  int ShowControlPanel(int i) override {
    panels.push_back(i);
    return 0;
  }
};

// Records what the combo boxes show. Boxes 0 to 2 are driver, input and output on the measure
// page, and 3 to 5 are the same on the LISTEN page.
class Boxes : public lab::AsioBoxes {
 public:
  std::map<int, QString> caption;
  std::map<int, bool> enabled;
  void SetCaption(int box, const QString& t) override { caption[box] = t; }
  void SetEnabled(int box, bool on) override { enabled[box] = on; }
};

class Engine : public NullEngine {
 public:
  int irs = 0;
  // Counts the IRs handed over and answers 0, the engine's value for success.
  int SetImpulseResponse(const audio::Vec&, const audio::Vec&, const audio::Vec&) override { return ++irs, 0; }
};

class MeasurePage : public ::testing::Test {
 protected:
  // The order matters: states are reset first, the folders are set before the language file is
  // read, and the drivers are loaded only once the source and the boxes are in place.
  void SetUp() override {
    ResetLabShellState();
    ResetAsioChoice();
    lab::measure::ResetMeasurePageState();
    lab::measure::ResetCurrentIrState();
    InstallFolder = testing_support::BinDir();
    AeqFolder = dir.path();
    LoadLabLanguageFile();
    BuildLabTextTables();
    BuildLabLanguageTables();
    lab::AsioDrivers = &drivers;
    lab::AsioChoiceBoxes = &boxes;
    lab::params::gAeq = &engine;
    LoadAsioDrivers();
    auto& p = lab::measure::MeasurePage;
    // Records each menu instead of opening it; the tests choose an item by calling
    // AsioMenuItemClick themselves.
    p.PopUpAsioMenu = [this](std::int16_t box, const QStringList& items, std::int16_t checked) {
      menus.push_back({box, items, checked});
    };
    // Button changes, plot resizes and page buttons share one log, so the tests can also check
    // their order.
    p.ButtonStatus = [this](std::int16_t b, std::int16_t s, const QString& c) {
      log << QString("status %1 %2 %3").arg(b).arg(s).arg(c);
    };
    p.ButtonEnabled = [this](std::int16_t b, bool on) { log << QString("enabled %1 %2").arg(b).arg(on); };
    p.PlotResize = [this] { log << "plotResize"; };
    lab::measure::IrView.ShowPageButtons = [this] { log << "ShowPageButtons"; };
  }
  void TearDown() override {
    // The engine is a member of this fixture, so the global pointer must not outlive it.
    lab::params::gAeq = nullptr;
    ResetAsioChoice();
    lab::measure::ResetMeasurePageState();
    lab::measure::ResetCurrentIrState();
    ResetLabTexts();
    ResetLanguageState();
    ResetLabShellState();
  }
  // Picks item k of the menu of box `box`.
  void Pick(std::int16_t box, std::int16_t k) {
    // The combo click makes this box the owner of the menu, and the item click is applied to the
    // owner.
    lab::measure::AsioComboClick(box);
    lab::measure::AsioMenuItemClick(k);
  }
  // Chooses Card A, In 2 and Out 3.
  void ChooseAll() {
    Pick(0, 0);
    Pick(1, 1);
    Pick(2, 2);
  }

  struct Menu {
    std::int16_t box;
    QStringList items;
    std::int16_t checked;
  };
  QTemporaryDir dir;
  Drivers drivers;
  Boxes boxes;
  Engine engine;
  std::vector<Menu> menus;
  QStringList log;
};

TEST_F(MeasurePage, OneChoiceShowsOnBothPagesAndANewDriverClearsItsChannels) {
  lab::measure::AsioComboClick(1);
  EXPECT_TRUE(menus.empty()) << "no driver, no inputs: no menu";
  Pick(3, 0);  // the driver from the LISTEN page
  EXPECT_EQ(boxes.caption[0], "Card A");
  EXPECT_EQ(boxes.caption[3], "Card A");
  // Choosing a driver does not choose a channel: the input box still shows the prompt.
  EXPECT_EQ(boxes.caption[1], AsioChooseCaption);
  Pick(4, 1);  // an input from the LISTEN page
  Pick(2, 2);
  EXPECT_EQ(boxes.caption[1], "In 2");
  EXPECT_EQ(boxes.caption[4], "In 2");
  EXPECT_EQ(boxes.caption[5], "Out 3");

  // The menus: the lists of the box's kind, ticked at the choice only.
  lab::measure::AsioComboClick(4);
  EXPECT_EQ(menus.back().items, (QStringList{"In 1", "In 2"}));
  EXPECT_EQ(menus.back().checked, 1);
  lab::measure::AsioComboClick(0);
  EXPECT_EQ(menus.back().items, drivers.names);
  EXPECT_EQ(menus.back().checked, 0);
  // The next item click goes to this owner, so the driver can be picked again below without
  // reopening the menu.
  EXPECT_EQ(PopupMenuOwner, 0);

  // The same driver again keeps the channels; another clears them.
  lab::measure::AsioMenuItemClick(0);
  // Item 0 is the driver already chosen, so the channels 1 and 2 must remain.
  EXPECT_EQ(AsioInputChoice, 1);
  EXPECT_EQ(AsioOutputChoice, 2);
  Pick(0, 1);
  EXPECT_EQ(AsioInputChoice, -1);
  EXPECT_EQ(AsioOutputChoice, -1);
  for (int b : {1, 2, 4, 5}) EXPECT_EQ(boxes.caption[b], AsioChooseCaption) << b;
  lab::measure::AsioComboClick(1);
  EXPECT_EQ(menus.back().items, QStringList{"Mic"});
  // Nothing is ticked, because the change of driver cleared the input.
  EXPECT_EQ(menus.back().checked, -1);

  // A driver without channels: its boxes are disabled and open no menu.
  Pick(0, 2);
  EXPECT_FALSE(boxes.enabled[1]);
  // Only the count can show that no new menu was opened, since the earlier ones stay in the list.
  const std::size_t before = menus.size();
  lab::measure::AsioComboClick(2);
  EXPECT_EQ(menus.size(), before);
}

TEST_F(MeasurePage, AnIncompleteChoiceWarnsAndOpensNoDialog) {
  int dialogs = 0;
  lab::measure::MeasurePage.ShowFrmMeasure = [&] { ++dialogs; };
  lab::measure::MeasurePage.ShowFrmTestMic = [&] { ++dialogs; };
  Pick(0, 0);
  Pick(1, 0);  // no output yet
  // Each button with the number of the text used as its title: the microphone test has its own,
  // while measure and verify share one.
  struct {
    std::int16_t button;
    int title;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Clears the boxes of the previous button, so that exactly one is expected each time.
    testing_support::TestGui().Reset();
    testing_support::TestGui().Expect(gui::Answer::Ok);
    log.clear();
    lab::measure::AsioButtonClick(c.button);
    ASSERT_EQ(testing_support::TestGui().Boxes().size(), 1u);
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].text, GetLangText("StrMsgIRASIO_0"));
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, GetLangText(c.title == 1 ? "StrMsgIRASIO_1" : "StrMsgIRASIO_2"));
    // The box names the action in its title and, in its text, all three choices it needs.
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].title, c.title == 1 ? "Microphone test" : "Measurement");
    EXPECT_EQ(testing_support::TestGui().Boxes()[0].text,
              "Choose the sound card, the microphone input and the line output first.");
    const QString caption = AsioButtonCaptions.value(c.button);
    // The button is lit on the click and put out again even though the action was refused.
    EXPECT_EQ(log, (QStringList{QString("status %1 1 %2").arg(c.button).arg(caption),
                                QString("status %1 0 %2").arg(c.button).arg(caption)}));
  }
  EXPECT_EQ(dialogs, 0);
}

TEST_F(MeasurePage, ACompletedMeasurementHandsIrTmpToTheEngineAndShowsThePages) {
  ChooseAll();
  // Ir.tmp exists in both rounds, so the file alone must not lead to a hand-over when the dialog
  // did not complete.
  ASSERT_TRUE(lab::files::SaveIrTmp("tmpIRMis", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}));
  for (const bool completes : {false, true}) {
    SCOPED_TRACE(completes);
    engine.irs = 0;
    log.clear();
    // A success left over from an earlier run. The button has to clear it before the dialog opens,
    // or a cancelled measurement would count as done.
    MeasureCompleted = -1;
    lab::measure::MeasurePage.ShowFrmMeasure = [&] {
      EXPECT_EQ(DialogMode, 0);
      EXPECT_EQ(MeasureCompleted, 0);
      if (completes) MeasureCompleted = -1;
    };
    lab::measure::AsioButtonClick(0);
    EXPECT_EQ(engine.irs, completes ? 1 : 0);
    EXPECT_EQ(log.contains("ShowPageButtons"), completes);
    // The button is released last, whether or not the measurement completed.
    EXPECT_TRUE(log.last().startsWith("status 0 0"));
  }
  // The microphone test opens its own dialog, leaving DialogMode alone.
  DialogMode = 7;
  // DialogMode was just set to 7, a value neither measuring (0) nor verifying (1) uses, so any
  // write by the microphone test would show.
  bool mic = false;
  lab::measure::MeasurePage.ShowFrmTestMic = [&] { mic = true; };
  lab::measure::AsioButtonClick(1);
  EXPECT_TRUE(mic);
  EXPECT_EQ(DialogMode, 7);
}

TEST_F(MeasurePage, ASuccessfulVerifyShowsTheVerifyPlotsAndButtonThreeSwitchesThem) {
  ChooseAll();
  bool computed = false;
  lab::measure::MeasurePage.ShowFrmMeasure = [&] {
    EXPECT_EQ(DialogMode, 1);
    MeasureCompleted = -1;
  };
  // Read by reference at each call, so the same hook fails first and succeeds later.
  lab::measure::MeasurePage.ComputeVerify = [&] { return computed; };
  lab::measure::AsioButtonClick(2);
  EXPECT_FALSE(VerifyAvailable) << "a computation that fails changes nothing";
  EXPECT_FALSE(log.contains("plotResize"));

  computed = true;
  log.clear();
  lab::measure::AsioButtonClick(2);
  EXPECT_TRUE(VerifyAvailable);
  EXPECT_EQ(ShowVerifyPlots, 1);
  const QString c2 = AsioButtonCaptions.value(2), c3 = AsioButtonCaptions.value(3);
  // The switch button is enabled and lit before the plots are resized, and the verify button goes
  // out only at the end.
  EXPECT_EQ(log, (QStringList{"status 2 1 " + c2, "enabled 3 1", "status 3 1 " + c3, "plotResize", "status 2 0 " + c2}));

  // The plots are on after the verify, so three clicks give off, on and off.
  for (const std::int16_t shown : {0, 1, 0}) {
    log.clear();
    lab::measure::AsioButtonClick(3);
    EXPECT_EQ(ShowVerifyPlots, shown);
    // The switch button is first lit by the click and then set to the state it now stands for.
    EXPECT_EQ(log, (QStringList{QString("status 3 1 ") + c3, QString("status 3 %1 ").arg(shown) + c3, "plotResize"}));
  }
}

TEST_F(MeasurePage, TheControlPanelOpensOnlyForAChosenDriverThatOpens) {
  // No driver is chosen yet, so no panel may open.
  lab::measure::ControlPanelClick(0);
  EXPECT_TRUE(drivers.panels.empty());
  Pick(0, 1);
  // Called with 1 here and with 0 elsewhere; the panel opened is that of the shared driver choice.
  lab::measure::ControlPanelClick(1);
  EXPECT_EQ(drivers.panels, std::vector<int>{1});
  // From here on the driver first refuses to open and then throws. The list of panels must stay at
  // one entry, and the exception must not leave the click handler.
  drivers.opens = false;
  lab::measure::ControlPanelClick(0);
  drivers.throws = true;
  lab::measure::ControlPanelClick(0);
  EXPECT_EQ(drivers.panels, std::vector<int>{1});
  // Neither failure brings up a message box.
  EXPECT_TRUE(testing_support::TestGui().Boxes().empty());
}

}  // namespace
