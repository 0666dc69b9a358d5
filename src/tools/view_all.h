#pragma once
// The overview of one device's channel responses: bringing stale channel curves up to
// date, the traces of the shown channels (an output chained with its feeding input and
// combined with the outputs added into it), and the state and layout of the overview
// window, which shows this model's buttons and forwards its clicks.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

// Recomputes a channel's band, crossover and FIR curves and its total response when its
// ResponseStale word is set, then clears the word. Inputs 0..3, outputs 4..11; any other
// channel or slot changes nothing.
void RefreshStaleChannel(std::int16_t slot, std::int16_t channel);

// Recomputes the crossover part of output channel 4..11 by its crossover mode: IIR sides,
// the XAL FIR or the output FIR (both of which write into a connected device), or both.
void CalcOutputCrossover(std::int16_t slot, std::int16_t channel);

// The phase re-wrap along rising grid points: each point follows the change of the summed
// phase from the point before, corrected by at most one turn.
struct PhaseRewrap {
  float PrevPhaseIn = 0.0f;
  float PrevPhaseOut = 0.0f;
  float RewrapPhasePoint(float value, std::int16_t index);
};

// What the overview plot reads: per channel the shown flag and the traces on FreqGrid.
struct ViewAllTraces {
  std::array<std::int16_t, 12>& Shown;
  std::array<std::vector<float>, 12>& Magnitude;  // dB
  std::array<std::vector<float>, 12>& Phase;      // degrees
};

// A button of the window as the model wants it shown.
struct ViewAllButton {
  bool visible = false;
  std::int16_t status = 0;  // 1 lit
  QString caption;
};

// Places of the window's parts in twips; the window turns them into pixels.
struct ViewAllLayout {
  int plotLeft = 120, plotTop = 120, plotWidth = 13995, plotHeight = 4785;
  int frame1Left = 120, frame1Top = 5190, frame1Width = 13995, frame1Height = 4305;
  int feedRowWidth = 3255;  // Frame2(k)
  int sumRowLeft = 4230;    // Frame3(k)
  int resetLeft = 9660, resetTop = 240;
  int label2Left = 11520, label2Top = 10560;
};

inline constexpr int kViewAllWidth = 17475;  // designed client area, twips
inline constexpr int kViewAllHeight = 9390;
inline constexpr int kViewAllMinWidth = 9285;  // the window lays out as at least this
inline constexpr int kViewAllMinHeight = 6615;

// Feed and sum buttons in their rows, in twips from the row's left edge.
int FeedButtonLeft(int input);
int SumButtonLeft(int output, int row);

class ViewAllModel {
 public:
  ViewAllModel(std::int16_t slot, ViewAllTraces traces);

  // The window's load: counts, captions, the choices from ViewAllTable, the layout, the
  // stale channels brought up to date and the first traces.
  void Load();
  void ClickChannel(int c);
  void ClickFeed(int input, int row);
  void ClickSum(int output, int row);
  // Asks first; Yes clears the slot's record and shows no channel.
  void ClickReset();
  // The window's new client size in twips (ignored while minimised); `label2Width` is
  // the indicator's width for its text.
  void Resize(int widthTw, int heightTw, int label2Width);

  // The traces of every shown channel, and the choices stored into ViewAllTable.
  void CalcViewAllTraces();
  // CalcViewAllTraces, the plot redrawn, the sum indicator set.
  void RefreshViewAll();
  void ShowSumIndicator();

  std::int16_t Slot() const { return slot_; }
  std::int16_t InputCount = 0, OutputCount = 0;
  std::array<std::int16_t, 32> FeedFlags{};  // i x 8 + o: input i feeds output o
  std::array<std::int16_t, 64> SumFlags{};   // j x 8 + o: output j is added into output o
  QString ResetCaption;
  QString Caption, InputLabel, OutputLabel, SumNote;

  std::array<ViewAllButton, 12> ChannelButtons;
  std::array<std::array<ViewAllButton, 8>, 4> FeedButtons;  // [input][row]
  std::array<std::array<ViewAllButton, 8>, 8> SumButtons;   // [output][row]
  ViewAllButton ResetButton;
  std::array<bool, 8> RowVisible{};  // Frame2(k) and Frame3(k)
  bool SumIndicatorVisible = false;
  ViewAllLayout Layout;

  // Redraws the plot for the slot; set by the window.
  std::function<void(std::int16_t slot)> RedrawPlot;

 private:
  void ShowChannelButton(int c);
  void ShowOutputRowStates(int row);
  void ShowOutputRowOff(int row);
  bool Exists(int c) const;

  std::int16_t slot_;
  ViewAllTraces traces_;
  PhaseRewrap rewrap_;
};

}  // namespace tools
