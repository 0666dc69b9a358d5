// Restoring the sound-card choice from the last run against a scripted driver list.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "lab/shell/asio_choice.h"
#include "lab/shell/texts.h"

namespace {

// A scripted driver list. The outer index of inputs and outputs is the driver, so Card A has one
// input and one output, Card B four inputs and two outputs. A driver index outside these lists, -1
// included, makes at() throw instead of returning a made-up answer.
struct FakeDrivers : lab::AsioDriverSource {
  QStringList drivers{QStringLiteral("Card A"), QStringLiteral("Card B")};
  std::vector<QStringList> inputs{{QStringLiteral("A in 1")},
                                  {QStringLiteral("B in 1"), QStringLiteral("B in 2"), QStringLiteral("B in 3"),
                                   QStringLiteral("B in 4")}};
  std::vector<QStringList> outputs{{QStringLiteral("A out 1")}, {QStringLiteral("B out 1"), QStringLiteral("B out 2")}};
  bool opens = true;
  bool throws = false;
  std::vector<int> opened;

  // Runs first in each override through the comma operator, so with throws set every query fails
  // before it returns or records anything.
  void Check() const {
    if (throws) throw std::runtime_error("driver list failed");
  }
  QStringList DriverNames() override { return Check(), drivers; }
  // The attempt is recorded even when opens is false and the driver refuses.
  bool OpenDriver(int i) override { return Check(), opened.push_back(i), opens; }
  int InputCount(int i) override { return Check(), int(inputs.at(std::size_t(i)).size()); }
  int OutputCount(int i) override { return Check(), int(outputs.at(std::size_t(i)).size()); }
  QStringList InputNames(int i) override { return Check(), inputs.at(std::size_t(i)); }
  QStringList OutputNames(int i) override { return Check(), outputs.at(std::size_t(i)); }
};

// Six boxes in two copies of three: driver, input and output at 0 to 2, and the same again at 3 to
// 5.
struct FakeBoxes : lab::AsioBoxes {
  std::array<QString, 6> caption;
  std::array<bool, 6> enabled{true, false, false, true, false, false};
  void SetCaption(int box, const QString& text) override { caption.at(std::size_t(box)) = text; }
  void SetEnabled(int box, bool on) override { enabled.at(std::size_t(box)) = on; }
};

class AsioChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAsioChoice();
    AsioChooseCaption = QStringLiteral("CHOOSE ...");
    // The marker text shows up in a comparison when the code under test never wrote to a box it
    // should have filled or emptied.
    for (auto& c : boxes.caption) c = QStringLiteral("untouched");
    boxes.caption[0] = boxes.caption[3] = AsioChooseCaption;
    lab::AsioDrivers = &drivers;
    lab::AsioChoiceBoxes = &boxes;
  }
  void TearDown() override { ResetAsioChoice(); }
  void Saved(int d, int i, int o) {
    AsioDriverChoice = std::int16_t(d);
    AsioInputChoice = std::int16_t(i);
    AsioOutputChoice = std::int16_t(o);
  }
  // Both copies of each box show the same.
  void ExpectShown(const QString& driver, const QString& input, const QString& output, bool channelsOn) {
    for (int copy : {0, 3}) {
      EXPECT_EQ(boxes.caption[std::size_t(copy)], driver);
      EXPECT_EQ(boxes.caption[std::size_t(copy + 1)], input);
      EXPECT_EQ(boxes.caption[std::size_t(copy + 2)], output);
      EXPECT_EQ(boxes.enabled[std::size_t(copy + 1)], channelsOn);
      EXPECT_EQ(boxes.enabled[std::size_t(copy + 2)], channelsOn);
    }
  }
  FakeDrivers drivers;
  FakeBoxes boxes;
};

}  // namespace

TEST_F(AsioChoice, ASavedChoiceOfACardStillThereIsRestored) {
  Saved(1, 3, 0);
  LoadAsioDrivers();
  // Exactly one open, and of the saved driver: Card A is not tried on the way.
  EXPECT_EQ(drivers.opened, std::vector<int>{1});
  EXPECT_EQ(AsioDriverChoice, 1);
  EXPECT_EQ(AsioInputChoice, 3);
  EXPECT_EQ(AsioOutputChoice, 0);
  EXPECT_EQ(AsioDriverCount, 2);
  EXPECT_EQ(AsioInputCount, 4);
  EXPECT_EQ(AsioOutputCount, 2);
  // Channel choices count from zero, so input 3 is the fourth name, B in 4, and output 0 is B out
  // 1.
  ExpectShown(QStringLiteral("Card B"), QStringLiteral("B in 4"), QStringLiteral("B out 1"), true);
}

// Four ways to lose the driver, all with the same result: the three choices go to -1, the channel
// boxes are emptied and disabled, and an exception from the driver source does not leave
// LoadAsioDrivers.
TEST_F(AsioChoice, ADriverGoneOrNotOpeningClearsTheWholeChoice) {
  struct Case {
    const char* what;
    int driver;
    bool opens, throws;
  } cases[] = {
      {"index past the list", 2, true, false},
      {"none saved", -1, true, false},
      {"does not open", 0, false, false},
      {"the list itself fails", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run again for each case, since the previous one has changed the captions and choices.
    SetUp();
    drivers.opens = c.opens;
    drivers.throws = c.throws;
    Saved(c.driver, 0, 0);
    LoadAsioDrivers();
    EXPECT_EQ(AsioDriverChoice, -1);
    EXPECT_EQ(AsioInputChoice, -1);
    EXPECT_EQ(AsioOutputChoice, -1);
    ExpectShown(AsioChooseCaption, QString(), QString(), false);
  }
}

TEST_F(AsioChoice, AChannelTheDriverNoLongerHasClearsOnlyThatChannel) {
  // Card A has a single input, so the saved input 4 is gone while output 0 is still good. The
  // input box stays enabled and asks for a new choice.
  Saved(0, 4, 0);
  LoadAsioDrivers();
  EXPECT_EQ(AsioInputChoice, -1);
  EXPECT_EQ(AsioOutputChoice, 0);
  ExpectShown(QStringLiteral("Card A"), AsioChooseCaption, QStringLiteral("A out 1"), true);
  // A driver without outputs: the output boxes are disabled and empty.
  drivers.outputs[1].clear();
  Saved(1, 1, 1);
  LoadAsioDrivers();
  EXPECT_EQ(AsioInputChoice, 1);
  EXPECT_EQ(AsioOutputChoice, -1);
  // Boxes 2 and 5 are the two copies of the output box.
  for (int b : {2, 5}) {
    EXPECT_FALSE(boxes.enabled[std::size_t(b)]);
    EXPECT_TRUE(boxes.caption[std::size_t(b)].isEmpty());
  }
  EXPECT_EQ(boxes.caption[1], QStringLiteral("B in 2"));
}

TEST_F(AsioChoice, AnotherDriversChannelsStartUnchosen) {
  Saved(0, 0, 0);
  LoadAsioDrivers();
  // What the choice menu does on picking driver 1.
  AsioDriverChoice = 1;
  AsioInputChoice = AsioOutputChoice = -1;
  // The names are loaded without LoadAsioDrivers, and loading them must not pick a channel by
  // itself.
  LoadAsioInputs();
  LoadAsioOutputs();
  EXPECT_EQ(AsioInputChoice, -1);
  EXPECT_EQ(AsioOutputChoice, -1);
  EXPECT_EQ(boxes.caption[1], AsioChooseCaption);
  EXPECT_EQ(boxes.caption[5], AsioChooseCaption);
  // Four names are Card B's inputs; Card A's list would have left one.
  EXPECT_EQ(AsioInputNames.size(), 4);
}
