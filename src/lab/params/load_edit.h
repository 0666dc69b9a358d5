#pragma once
// Loading a stored ZOV back into the editor: the staged impulse response and parameter
// blocks become the working state, every group is shown and handed to the engine.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace lab::params {

// What the load needs of the window, the file reader and the engine; unset calls are
// skipped (a missing stored IR loads no IR).
struct LoadEditCalls {
  // The caption of LabelImportExportIR (the IR in use), and its new caption and tool tip.
  std::function<QString()> IrNameInUse;
  std::function<void(const QString& name)> SetIrNameInUse;
  // The impulse response the reader staged: name, frequency, magnitude, phase.
  std::function<bool(QString& name, std::vector<double>& f, std::vector<double>& m, std::vector<double>& p)> StoredIr;
  std::function<void(const std::vector<double>& f, const std::vector<double>& m, const std::vector<double>& p)> LoadIr;
  std::function<void(std::int16_t mode)> AEQModeItemSelected;
};
extern LoadEditCalls LoadEditHooks;

// Whether the staged state fits the editor's lists and arrays.
bool StoredStateFits();
// `slot` and `channel` are carried. A staged state that does not fit is refused with a
// message and changes nothing; No at the IR question changes nothing either.
void LoadEdit(std::int16_t slot, std::int16_t channel);

}  // namespace lab::params
