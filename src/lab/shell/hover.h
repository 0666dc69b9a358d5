#pragma once
// Where the mouse stands on the lab window (panel column, scrollable list, plot) and what
// the wheel does there; the window's two timers run these on its geometry.

#include <cstdint>

#include "lab/shell/form.h"

// The panel column of the current page (screen twips, whole numbers) and the plot last
// measured.
extern lab::RectTw PanelColumnRect;
extern lab::RectTw PlotRect;

// The column rectangles: the fixed frame's screen rectangle, reaching 320 twips further
// right over the scroll bar.
void GetMeasurePanelRect(lab::LabForm& f);
void GetAeqPanelRect(lab::LabForm& f);
void GetListenPanelRect(lab::LabForm& f);
// The screen rectangle of plot `index`; left as it was for an index beyond the plot count.
void GetMeasurePlotRect(lab::LabForm& f, std::int16_t index);
void GetCalcPlotRect(lab::LabForm& f, std::int16_t index);
void GetListenPlotRect(lab::LabForm& f, std::int16_t index);
// The point lies on the visible rows of the list.
bool IsOverGridAEQMagn(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridAEQPhase(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridIIRAeq(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridEQpostTarget(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridEQTarget(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridTargetSeg(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridSmoothMagn(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridSmoothPhase(lab::LabForm& f, std::int32_t x, std::int32_t y);
bool IsOverGridTabSession(lab::LabForm& f, std::int32_t x, std::int32_t y);

// The hover step for the cursor at (x, y) screen twips: wheel targets and plot read-outs.
void TrackMouseHover(lab::LabForm& f, std::int32_t x, std::int32_t y);
// One wheel message: only the sign of Rotation counts (0 is upward).
void MouseWheel(lab::LabForm& f, std::int32_t MouseKeys, std::int32_t Rotation, std::int32_t Xpos,
                std::int32_t Ypos);
// The 1000 ms check-scroll tick.
void CheckScrollTick();
// One mouse-display tick after the hover step: the LISTEN check every fifth tick, the
// verify button's pointer, a pending device reload.
void MouseDisplayTick(lab::LabForm& f, std::int32_t x, std::int32_t y);
