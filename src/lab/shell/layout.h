#pragma once
// The lab window's layout as functions on the window's geometry: the page layout
// (plotResize), the collapsible panel columns of pages 1-3 and their section pictures.

#include <QString>
#include <cstdint>
#include <span>

#include "lab/shell/form.h"
#include "lab/shell/state.h"

namespace lab {

// The controls and state of one page's panel column.
struct PanelColumn {
  int page;  // 1 measure, 2 ZOV, 3 LISTEN
  const char* panel;
  const char* shape;
  const char* title;
  const char* openImage;
  const char* fix;
  const char* mobile;
  const char* scroll;
  const char* strip;
  const char* picture;
  const char* outline;
  ParamPanelRecord* records;
  int last;
  bool* scrollActive;
  std::int16_t* selected;
};
// The column of page 1, 2 or 3.
const PanelColumn& ColumnOfPage(int page);

// The plot family shown on `page` (3 follows ShowVerifyPlots); nullptr on page 0.
const char* PlotFamilyName(int page);
inline constexpr const char* kPlotFamilies[4] = {"UCPlotMis", "UCPlot1", "UCPlotListen1",
                                                 "UCPlotVerify1"};

// The plot count index the layout uses: 0..2, anything else counts as 2 (three plots).
std::int16_t PlotCountForLayout();

}  // namespace lab

// Fits the page on show to the window and to the plot count.
void plotResize(lab::LabForm& f);

void SetupParamPanel(lab::LabForm& f, std::int16_t index, std::int16_t state, bool visible,
                     float width, float closedHeight, float openHeight, float left,
                     const QString& title);
void SetupParamPanelMis(lab::LabForm& f, std::int16_t index, std::int16_t state, bool visible,
                        float width, float closedHeight, float openHeight, float left,
                        const QString& title);
void SetupParamPanelListen(lab::LabForm& f, std::int16_t index, std::int16_t state, bool visible,
                           float width, float closedHeight, float openHeight, float left,
                           const QString& title);
void PlaceParamPanel(lab::LabForm& f, std::int16_t index);
void PlaceParamPanelMis(lab::LabForm& f, std::int16_t index);
void PlaceParamPanelListen(lab::LabForm& f, std::int16_t index);
void LayoutParamPanels(lab::LabForm& f);
void LayoutParamPanelsMis(lab::LabForm& f);
void LayoutParamPanelsListen(lab::LabForm& f);
// Selects section picture `index` (255 none).
void LoadPictureVertical(lab::LabForm& f, std::int16_t index);
void LoadPictureVerticalMis(lab::LabForm& f, std::int16_t index);
void LoadPictureVerticalListen(lab::LabForm& f, std::int16_t index);

// Opens a panel when closed and, while the column scrolls, brings its top into view.
void RevealParamPanel(lab::LabForm& f, std::int16_t index);
void RevealListenPanel(lab::LabForm& f, std::int16_t index);

namespace lab {

// A click on a panel's open/close picture or a double click on its title.
void TogglePanel(LabForm& f, int page, std::int16_t index);
// The column scroll bar's ValueChanged and ValueScrollChanged.
void ColumnScrollValueChanged(LabForm& f, int page, std::int32_t value);
void ColumnScrollDragged(LabForm& f, int page);
// SelectedPic of a section picture.
void SectionPictureClicked(LabForm& f, int page, std::int16_t index);

// One panel of a column as the page start-up sets it up: the section picture's caption
// and the panel's title (language keys), and its open height in twips.
struct StartPanel {
  const char* caption;
  const char* title;
  float openHeight;
};
std::span<const StartPanel> StartPanelsOfPage(int page);

// The steps of the page start-up on the columns: the panel width taken from
// FrameParamFix; a page's section pictures captioned, none selected, stacked; a page's
// panel records (page 2 closed with no picture selected, pages 1 and 3 open, page 3's
// session panel laid out); a column laid out with its titles in front.
void StartPanelWidths(LabForm& f);
void StartSectionPictures(LabForm& f, int page);
void StartPanelRecords(LabForm& f, int page);
void FinishStartColumn(LabForm& f, int page);

// All of the above for the three columns, with the two scroll bars (the frame's own
// start-up while no parameter editor lays the pages out).
void SetupStartPanels(LabForm& f);

}  // namespace lab
