/*
 * Restores the sound-card choice by checking the stored indices against the lists of the current
 * driver source and showing the result in both sets of choice boxes. LoadAsioDrivers settles the
 * driver first and then calls the two channel loaders itself, because both ask about whatever
 * index AsioDriverChoice holds. The source and the boxes are pointers set from outside; with no
 * source the lists come out empty, and with no boxes the choice still updates without being shown.
 */
#include "lab/shell/asio_choice.h"

#include <exception>

#include "lab/shell/texts.h"
#include "platform/audio/asio_driver_list.h"

std::int16_t AsioDriverChoice = -1;
std::int16_t AsioInputChoice = -1;
std::int16_t AsioOutputChoice = -1;
QStringList AsioDriverNames;
std::int16_t AsioDriverCount = 0;
QStringList AsioInputNames;
std::int16_t AsioInputCount = 0;
QStringList AsioOutputNames;
std::int16_t AsioOutputCount = 0;

namespace lab {

AsioDriverSource* AsioDrivers = nullptr;
AsioBoxes* AsioChoiceBoxes = nullptr;

QStringList AsioDriverListSource::DriverNames() { return list_.DriverNames(); }
bool AsioDriverListSource::OpenDriver(int index) { return list_.OpenDriver(index); }
int AsioDriverListSource::InputCount(int index) { return list_.InputCount(index); }
int AsioDriverListSource::OutputCount(int index) { return list_.OutputCount(index); }
QStringList AsioDriverListSource::InputNames(int index) { return list_.InputNames(index); }
QStringList AsioDriverListSource::OutputNames(int index) { return list_.OutputNames(index); }
int AsioDriverListSource::ShowControlPanel(int index) { return list_.ShowControlPanel(index); }

}  // namespace lab

namespace {

// A driver list that fails answers like one that lists nothing.
template <typename R, typename F>
R Ask(R fallback, F&& f) {
  // A missing source gives the same fallback as a throwing one, so callers only handle the empty
  // answer.
  if (!lab::AsioDrivers) return fallback;
  try {
    return f(*lab::AsioDrivers);
  } catch (const std::exception&) {
    return fallback;
  }
}

void Caption(int box, const QString& text) {
  if (lab::AsioChoiceBoxes) lab::AsioChoiceBoxes->SetCaption(box, text);
}
void Enable(int box, bool on) {
  if (lab::AsioChoiceBoxes) lab::AsioChoiceBoxes->SetEnabled(box, on);
}

// Passed by value, yet names, count and choice are references to the globals of one side, so
// LoadChannels writes straight into them.
struct ChannelSide {
  int box;  // 1 input, 2 output; the LISTEN copy is box + 3
  QStringList& names;
  std::int16_t& count;
  std::int16_t& choice;
  bool output;
};

void LoadChannels(ChannelSide s) {
  const int n = Ask<int>(0, [&](lab::AsioDriverSource& d) {
    return s.output ? d.OutputCount(AsioDriverChoice) : d.InputCount(AsioDriverChoice);
  });
  if (n <= 0) {
    // No list of the previous driver stays behind for the menu.
    s.names.clear();
    s.count = 0;
    for (int b : {s.box, s.box + 3}) {
      Enable(b, false);
      Caption(b, QString());
    }
    s.choice = -1;
    return;
  }
  s.names = Ask<QStringList>({}, [&](lab::AsioDriverSource& d) {
    return s.output ? d.OutputNames(AsioDriverChoice) : d.InputNames(AsioDriverChoice);
  });
  s.count = std::int16_t(s.names.size());
  for (int b : {s.box, s.box + 3}) Enable(b, true);
  // The choice is kept by position, not by name: index 3 survives a list of 8 channels, but with 2
  // channels it becomes -1 and the boxes show the choose caption.
  const bool kept = s.choice >= 0 && s.choice < s.count;
  if (!kept) s.choice = -1;
  const QString text = kept ? s.names[s.choice] : AsioChooseCaption;
  for (int b : {s.box, s.box + 3}) Caption(b, text);
}

}  // namespace

void LoadAsioDrivers() {
  AsioDriverNames = Ask<QStringList>({}, [](lab::AsioDriverSource& d) { return d.DriverNames(); });
  AsioDriverCount = std::int16_t(AsioDriverNames.size());
  const bool known = AsioDriverChoice >= 0 && AsioDriverChoice < AsioDriverCount;
  // The range check comes first so that OpenDriver never gets -1 or an index past the list, and
  // channels are loaded only after the driver opened.
  if (known && Ask<bool>(false, [](lab::AsioDriverSource& d) { return d.OpenDriver(AsioDriverChoice); })) {
    for (int b : {0, 3}) Caption(b, AsioDriverNames[AsioDriverChoice]);
    for (int b : {1, 2, 4, 5}) Enable(b, true);
    LoadAsioInputs();
    LoadAsioOutputs();
    return;
  }
  // Channel indices mean nothing without their driver, so all three choices fall together.
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = -1;
  for (int b : {0, 3}) Caption(b, AsioChooseCaption);
  for (int b : {1, 2, 4, 5}) Caption(b, QString());
}

void LoadAsioInputs() { LoadChannels({1, AsioInputNames, AsioInputCount, AsioInputChoice, false}); }
void LoadAsioOutputs() { LoadChannels({2, AsioOutputNames, AsioOutputCount, AsioOutputChoice, true}); }

// The source and the boxes are only let go here, not deleted; they belong to whoever set them.
void ResetAsioChoice() {
  AsioDriverChoice = AsioInputChoice = AsioOutputChoice = -1;
  AsioDriverNames.clear();
  AsioInputNames.clear();
  AsioOutputNames.clear();
  AsioDriverCount = AsioInputCount = AsioOutputCount = 0;
  lab::AsioDrivers = nullptr;
  lab::AsioChoiceBoxes = nullptr;
}
