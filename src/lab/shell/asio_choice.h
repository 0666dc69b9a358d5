#pragma once
// The sound-card choice: one driver, one input and one output of it, restored from the
// last run when the card is still there, and shown in the six choice boxes (0-2 on the
// measure page, 3-5 on the LISTEN page: driver, input, output).

#include <QString>
#include <QStringList>
#include <cstdint>

namespace audio {
class AsioDriverList;
}

// Indices into the name lists; -1 none.
extern std::int16_t AsioDriverChoice;
extern std::int16_t AsioInputChoice;
extern std::int16_t AsioOutputChoice;
extern QStringList AsioDriverNames;
extern std::int16_t AsioDriverCount;
extern QStringList AsioInputNames;
extern std::int16_t AsioInputCount;
extern QStringList AsioOutputNames;
extern std::int16_t AsioOutputCount;

namespace lab {

// What the choice needs of the driver list; a call that throws counts as an empty answer.
class AsioDriverSource {
 public:
  virtual ~AsioDriverSource() = default;
  virtual QStringList DriverNames() = 0;
  virtual bool OpenDriver(int index) = 0;
  virtual int InputCount(int index) = 0;
  virtual int OutputCount(int index) = 0;
  virtual QStringList InputNames(int index) = 0;
  virtual QStringList OutputNames(int index) = 0;
  // Opens the driver's own settings; the answer is not used.
  virtual int ShowControlPanel(int) { return 0; }
};

// The six boxes.
class AsioBoxes {
 public:
  virtual ~AsioBoxes() = default;
  virtual void SetCaption(int box, const QString& text) = 0;
  virtual void SetEnabled(int box, bool enabled) = 0;
};

// The sources and boxes in use (the window's load sets them).
extern AsioDriverSource* AsioDrivers;
extern AsioBoxes* AsioChoiceBoxes;

// The sound-card layer's driver list as a source.
class AsioDriverListSource : public AsioDriverSource {
 public:
  explicit AsioDriverListSource(audio::AsioDriverList& list) : list_(list) {}
  QStringList DriverNames() override;
  bool OpenDriver(int index) override;
  int InputCount(int index) override;
  int OutputCount(int index) override;
  QStringList InputNames(int index) override;
  QStringList OutputNames(int index) override;
  int ShowControlPanel(int index) override;

 private:
  audio::AsioDriverList& list_;
};

}  // namespace lab

void LoadAsioDrivers();
void LoadAsioInputs();
void LoadAsioOutputs();
void ResetAsioChoice();
