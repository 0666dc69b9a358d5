#pragma once
// Globals of the controls library: the shared drawing surface, the per-slot flags of the
// tool windows, the plot window's docking state and the saved-info toast's text.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "ui/controls/dib_surface.h"

// The shared 8-bit surface (see dib_surface.h).
extern DibInfoRecord DibInfo;
extern std::vector<std::uint8_t> DibPixels;
// -1 once the palette has been filled.
extern std::int16_t DibPaletteBuilt;

// -1 while the signal generator, analyser or dynamic-EQ window works on the slot (0..32).
extern std::array<std::int16_t, 33> GeneratorOpen;
extern std::array<std::int16_t, 33> RtaOpen;
extern std::array<std::int16_t, 33> DynEqOpen;
// The slots the generator, analyser and dynamic-EQ windows show (0 = none), and the input
// the dynamic-EQ window was last opened for from the editor.
extern std::int16_t GeneratorDevice;
extern std::int16_t RtaDevice;
extern std::int16_t DynEqDevice;
extern std::int16_t DynEqInput;

// The answer of the editor's confirmation windows (6 YES, 7 NO; the caller presets 7) and
// the output-mode question's "Don't ask me again" (not kept between runs).
extern std::int32_t WarningAnswer;
extern std::int16_t WarningDontAsk;
// What the store window and the password window are opened for: 1 store / 0 recall; 0 GUI
// lock, 1 administrator login, 10 front-panel lock.
extern std::int16_t StoreDialogMode;
extern std::int16_t PwdDialogMode;

// 2 while the response-plot window floats, 0 while it is docked in the editor.
extern std::int16_t PlotFloating;

// What the saved-info toast shows and where (twips).
extern QString InfoToastText;
extern float InfoToastLeft;
extern float InfoToastTop;

// The slot whose editor is open, and per slot whether its latency row shows the outputs
// (non-zero, the start-up value) or the inputs (0). The editor sets both.
extern std::int16_t CurrentDevice;
extern std::array<std::int16_t, 33> LatencyShown;

// Which window and list opened one of the main window's shared pop-up menus; the main
// window's item click hands the item index to the receiver this names.
extern std::int16_t PopupMenuKind;

// The band editors' shared state (the editor's PEQ strips and the generator's bands): the
// band whose type pop-up is open, a gain handle held (-1) and the mouse y (twips) inside it
// at the press, and the held Q step label (up -1 / down 0, band, side 0 input / 1 output).
extern std::int16_t PeqPopupBand;
extern std::int16_t DragActive;
extern float DragStartY;
extern std::int16_t QRepeatUp;
extern std::int16_t QRepeatBand;
extern std::int16_t QRepeatSide;

// Set by the lab at start: its text boxes and routing cells take the lab's key handling
// (any "+" / "-" / separator, Enter reported unchecked, refused keys reported).
extern bool LabControlVariants;

// Back to the start-up state, for tests.
void ResetControlsState();
