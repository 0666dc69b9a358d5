#pragma once
// The editor's EQ, FIR, crossover and PEQ band edits as functions on data, each with its
// whole run (record, block send, linked channels, marks, response). They work on the
// slot's SelectedChannel and do nothing unless that channel is on the block's side and the
// band lies in its area; questions go through the dialog seam.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace editor {

// --- EQ mode and EQ buttons ------------------------------------------------------------
// The input EQ-mode pick 0..3 (asks before all bands are reset).
void EqModeSelectedItem(std::int16_t slot, int index);
void ApplyInpPeqBand(std::int16_t slot, std::int16_t input, std::int16_t band);
void ApplyOutPeqBand(std::int16_t slot, std::int16_t ch, std::int16_t band);
// The gain byte a flat gives a band of `type`: 30 for bell and shelving, 158 (0 dB,
// bypassed) for the others up to 17, the old byte otherwise.
std::uint8_t FlatGainByte(int type, std::uint8_t old);
void resetFilter(std::int16_t slot, std::int16_t input, std::int16_t band);
void resetOutFilter(std::int16_t slot, std::int16_t ch, std::int16_t band);
// The bands of the PEQ (section 0) or TARGET (1) section of an input mode, in order.
std::vector<int> InpSectionBands(std::int16_t modelType, int mode, int section);
// Flat buttons return false when the user said No; `status` lights the button (1) from
// the Yes to the end of the run (0).
bool InpEqFlatClick(std::int16_t slot, int index, const std::function<void(int)>& status = {});
bool OutEqFlatClick(std::int16_t slot, const std::function<void(int)>& status = {});
void InpEqBypClick(std::int16_t slot, int index);
void OutEqBypClick(std::int16_t slot);
// The plot's handle drag: handle 0..30 an input band, 31..38 output band handle - 31.
void ReceivePEQFromPlot(std::int16_t slot, int index, int freq, int gain);
void ReceivePEQFromPlotQ(std::int16_t slot, int index, int q);

// --- FIR -------------------------------------------------------------------------------
// UCBtnFirByp(0, 2) on an input page, (1) on an output page.
void FirBypassClick(std::int16_t slot, int index);
// FirIirXoverMode for the output FIR window of channel ch: 1 in output mode 3.
int FirIirModeOf(std::int16_t slot, int ch);

// --- crossover and output mode ---------------------------------------------------------
// Slope codes the list offers in an output mode (empty: no list opens).
std::vector<int> SlopeCodesOffered(std::int16_t modelType, int mode);
// The other side's code after one side took code c (NXF and plain slopes pair up).
int NxfPair(int c, int other);
// The slope byte of a side in the output's mode; nullptr in mode 2 and beyond.
std::uint8_t* SlopeByte(std::int16_t slot, int ch, int side);
// A pick of the slope list of PopupMenuKind 5 (high-pass) or 6 (low-pass).
void HpLpItemSelected(std::int16_t slot, int kind, int code);
// A typed frequency of a side in an output mode, limited (whole Hz, half to even).
int TypedXoverFrequency(int mode, int side, double hz);
void StoreXoverFrequency(std::int16_t slot, int side, int hz);
void XalLatencyClick(std::int16_t slot);
// Sends, links, recomputes and redraws one side of an output's crossover.
void LoadHPLP(std::int16_t slot, std::int16_t ch, std::int16_t side);
// True when a mode change of ch would throw away a crossover in use (its own or a linked
// output's).
bool OutXoverInUse(std::int16_t slot, std::int16_t ch);
// The output-mode pick; `ask` is the OUT MODE question (true for YES).
void OutXoverModeItemSelected(std::int16_t slot, int mode, const std::function<bool()>& ask);

// --- PEQ band editors ------------------------------------------------------------------
// side 0 input, 1 output. A band edit does nothing unless the shown channel is on the
// side and the band in its range (0..30, 0..7).
bool BandShown(std::int16_t slot, int side, int band);
// Which of the 17 type items the band's pop-up shows.
std::array<bool, 17> PeqTypeItems(std::int16_t slot, int side, int band);
int PeqType(std::int16_t slot, int side, int band);
// A type pick: only a shown item other than the band's type changes it (gain to 0 dB).
void PeqTypeSelected(std::int16_t slot, int side, int band, int type);
void PeqBypassClick(std::int16_t slot, int side, int band);
// The gain code of a handle at Top (twips), limited to the handle's travel.
int HandleTopToCode(double top);
// Writes a gain code 0..60 under the kept bypass bit, shows and applies the band.
void SetPeqGainCode(std::int16_t slot, int side, int band, int code);
// The band's hidden gain slider got or lost the keyboard focus: the focus flag and the
// handle's picture.
void PeqSliderFocus(std::int16_t slot, int side, int band, bool got);
std::optional<int> TypedPeqGainCode(const QString& text);
std::optional<int> TypedPeqFrequency(const QString& text);
std::int16_t PeqQTextToIndex(int type, const QString& text);
std::int16_t PeqBwTextToIndex(int type, const QString& text);
void SetPeqFrequency(std::int16_t slot, int side, int band, int hz);
void SetPeqQ(std::int16_t slot, int side, int band, int code);
// One Q step; false (nothing changed) at the limit. A code above 100 steps down to 100.
bool PeqQStep(std::int16_t slot, int side, int band, bool up);
// The band's stored values shown again after a refused text.
void ShowPeqBand(std::int16_t slot, int side, int band);

}  // namespace editor
