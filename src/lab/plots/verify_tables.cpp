/*
 * Supplies the verify plots with arrays, colours and tool-tip names by view and trace index.
 * Traces 1 and 3, the After curves, come from the Verify arrays and the others from the Listen
 * arrays. VerifyTraceData gives one trace's X and Y, VerifyViewArrays the Y data of a whole
 * frequency view; both read FreqViewY, so they agree on the trace order.
 */
#include "lab/plots/verify_tables.h"

#include "lab/results/listen_arrays.h"
#include "lab/shell/state.h"

namespace lab::plots {

std::vector<TraceRecord> VerifyTraceSelectorRecords;
std::vector<std::int16_t> VerifyTraceSelectorOrder;
std::int16_t VerifyTraceSelectorFirst = 0;
// An alias, not a copy: writing it changes the global ActivePlotIdx.
std::int16_t& VerifySelectorPlotIndex = ::ActivePlotIdx;

namespace {

// Y arrays of views 1-4 by trace: IR-C Before, IR-C After, IR-CS Before, IR-CS After,
// IR-C Equalized, IR-CS Equalized.
const std::array<const ResultArray*, 6>& FreqViewY(int view) {
  // The tables hold addresses, so they are built once and still reach whatever the arrays contain
  // at the time of a call.
  static const std::array<const ResultArray*, 6> magn{&ListenIrCutMagn,       &VerifyIrCutMagn,
                                                      &ListenIrCutSmoothMagn, &VerifyIrCutSmoothMagn,
                                                      &ListenIrCutEqMagn,     &ListenIrCutSmoothEqMagn};
  static const std::array<const ResultArray*, 6> phase{&ListenIrCutPhase,       &VerifyIrCutPhase,
                                                       &ListenIrCutSmoothPhase, &VerifyIrCutSmoothPhase,
                                                       &ListenIrCutEqPhase,     &ListenIrCutSmoothEqPhase};
  static const std::array<const ResultArray*, 6> unwrap{
      &ListenIrCutPhaseUnwrap, &VerifyIrCutPhaseUnwrap,   &ListenIrCutSmoothPhaseUnwrap,
      &VerifyIrCutSmoothPhaseUnwrap, &ListenIrCutEqPhaseUnwrap, &ListenIrCutSmoothEqPhaseUnwrap};
  static const std::array<const ResultArray*, 6> delay{
      &ListenIrCutGroupDly, &VerifyIrCutGroupDly,   &ListenIrCutSmoothGroupDly,
      &VerifyIrCutSmoothGroupDly, &ListenIrCutEqGroupDly, &ListenIrCutSmoothEqGroupDly};
  // Any view other than 1 to 3 ends up at delay, so both callers check for 1 to 4 first.
  return view == 1 ? magn : view == 2 ? phase : view == 3 ? unwrap : delay;
}

}  // namespace

TraceArrays VerifyTraceData(int view, int t, bool lin) {
  if (view == 0) {
    switch (t) {
      case 0: return {ListenIrCutTime, lin ? ListenIrCutLin : ListenIrCutDb, true};
      case 1: return {VerifyIrCutTime, lin ? VerifyIrCutLin : VerifyIrCutDb, true};
      case 2: return {ListenIrCutEqTime, lin ? ListenIrCutEqLin : ListenIrCutEqDb, true};
      default: return {};
    }
  }
  // Keeps t inside the six-element table, which operator[] need not check.
  if (view < 1 || view > 4 || t < 0 || t > 5) return {};
  // Each family draws over its own frequency axis.
  const ResultArray& x = t == 0 || t == 2 ? (lin ? ListenIrCutFreqLin : ListenIrCutFreqLog)
                       : t == 1 || t == 3 ? (lin ? VerifyFreqLin : VerifyFreqLog)
                                          : (lin ? ListenAeqFreqLin : ListenAeqFreqLog);
  // View 3 with trace 4 gives ListenIrCutEqPhaseUnwrap over the ListenAeq axis.
  return {x, *FreqViewY(view)[std::size_t(t)], true};
}

std::array<std::span<const double>, 6> VerifyViewArrays(int view) {
  std::array<std::span<const double>, 6> out;
  // View 0 and unknown views give six empty spans.
  if (view < 1 || view > 4) return out;
  // The spans own nothing; they are valid only while the result arrays keep their storage.
  for (std::size_t t = 0; t < 6; ++t) out[t] = *FreqViewY(view)[t];
  return out;
}

const std::vector<Rgb>& VerifyTraceColors(int view) {
  return view == 0 ? VerifyTraceColorsTime : view == 1 ? VerifyTraceColorsMagn : VerifyTraceColorsPhase;
}

// Matches the exact texts that InitPlotTables puts in VerifyTraceNames, so a trace renamed there
// loses its tip until this table follows.
QString VerifyTraceLongName(const QString& name) {
  static const char* const pairs[][2] = {{"IR-C Before", "IR Cut Before"},
                                         {"IR-C After", "IR Cut After"},
                                         {"IR-C Equalized", "IR Cut Equalized"},
                                         {"IR-CS Equalized", "IR Cut Smooth Equalized"},
                                         {"IR-CS Before", "IR Cut Smooth Before"},
                                         {"IR-CS After", "IR Cut Smooth After"}};
  for (const auto& p : pairs)
    if (name == QLatin1String(p[0])) return QString::fromLatin1(p[1]);
  return {};
}

}  // namespace lab::plots
