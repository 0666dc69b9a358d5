#pragma once
// Which plug-in application a processor's current program runs, and which inputs feed
// its units: the selection window's working copy, the set-up of each kind's page from the
// records, the pending check and the apply of a page to the records and the device.

#include <array>
#include <cstdint>
#include <vector>

namespace apps {

// The rows of channel-assignment buttons.
enum class InputRow { Fir, Fir1, Fir2, DynEq1, DynEq2 };

struct DspAppWork {
  std::int16_t InputCount = 4;
  std::uint8_t SelectedKind = 0;
  std::uint8_t FirInput = 0;                  // page 0
  std::array<std::uint8_t, 2> PairInput{};    // page 1: FIR1, FIR2
  std::array<std::uint8_t, 4> DeqInput{};     // page 3: units 0..3 (2 and 3 always 0)
  bool AssignFramesShown = true;              // pages 1 and 3: false on 2-input models
};

// Kind 0..3 may run on the slot: 0 and 2 always, 1 and 3 by bits 1 and 3 of header byte 95.
bool KindAllowed(std::int16_t slot, int kind);
// The kinds the window's list offers, in list order (the dynamic EQ is never offered).
std::vector<int> OfferedKinds(std::int16_t slot);

// A new window's working copy: input count, the stored kind, then InitDspAppPage.
DspAppWork StartDspApp(std::int16_t slot);
// A kind the device cannot run falls back to 0, then the page's set-up runs.
void InitDspAppPage(std::int16_t slot, DspAppWork& w);

// The set-ups take the working copy from the records. The pair set-ups also put the
// stored inputs right for the model (image only, nothing is sent): inside the model's
// inputs and apart from each other; on 2-input models always A and B.
void InitAppFir(std::int16_t slot, DspAppWork& w);
void InitAppFirPair(std::int16_t slot, DspAppWork& w);
void InitAppDynEq(std::int16_t slot, DspAppWork& w);

// A kind picked in the list (index 0..3 and another kind than shown): true when the page
// changed. The records are not touched.
bool PickKind(std::int16_t slot, DspAppWork& w, int index);
// A channel button of a row: true when the working input changed. The two units of a
// pair never share an input; buttons beyond the model's inputs are not there.
bool PickInput(DspAppWork& w, InputRow row, int index);

// Page k shows a choice that differs from the records.
bool PendingApply(std::int16_t slot, const DspAppWork& w, int page);

// The applies of the four pages. Each writes the records first, then tells the device
// (off line: records only) and brings the open editor up to date.
void SaveAppFir(std::int16_t slot, const DspAppWork& w);
void SaveAppFirPair(std::int16_t slot, const DspAppWork& w);
void SaveAppRTA60(std::int16_t slot, const DspAppWork& w);
void SaveAppDynEq(std::int16_t slot, const DspAppWork& w);

// One FIR-pair unit flat: bypassed (both units), one tap of 1.0, "FLAT", latency 0,
// zero curves; its input is kept.
void ResetAppFirPairUnit(std::int16_t slot, std::int16_t unit);

// Leaving the analyser while the generator runs a mode other than 0: generator off, pink
// on all four inputs, mode 0, sent. Nothing otherwise.
void GeneratorHandBack(std::int16_t slot);

// The editor after an apply: the plug-in block, frame and marks of the inputs that feed
// the plug-in (input1 -1 for the single FIR), and the shown channel's response.
void RefreshEditorAfterApply(std::int16_t slot, int kind, int input0, int input1);

// APPLY of page k: closes or refreshes the tool windows around the page's apply and shows
// the editor's analyser button for kind 2 only.
void ApplyDspApp(std::int16_t slot, const DspAppWork& w, int page);

}  // namespace apps

#include "devices/tile_grid.h"

namespace apps {
// The kind list on the shared menu: entries 0 and 2, entry 1 with the device's bit 1, the
// shown kind checked; every other item hidden.
MenuItems DspAppMenuItems(std::int16_t slot, const DspAppWork& w);
}  // namespace apps
