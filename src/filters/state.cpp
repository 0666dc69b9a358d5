/*
 * Defines the global curve caches, traces and flags shared by the filter evaluations and the
 * channel sum, and the two ways to empty them. Both ways walk one list of banks: ReleaseSlotCurves
 * drops a single slot from each, ResetFilterState clears them whole and also resets the plain
 * vectors and flags. A new slot-indexed bank must join that list, or its curves outlive the device
 * they belong to.
 */
#include "filters/state.h"

#include "filters/hooks.h"
#include "filters/section_response.h"

bool Rate48kMode = false;
std::vector<double> Sin2Table48k;

CurveBank BandCurveMagnitude(filters::kBandCurves);
CurveBank BandCurvePhase(filters::kBandCurves);
CurveBank CurveBankMagnitude(filters::kXoverCurves);
CurveBank CurveBankPhase(filters::kXoverCurves);
CurveBank XoverProtoMagnitude(filters::kXoverCurves, filters::kPrototypePoints);
CurveBank XoverProtoPhase(filters::kXoverCurves, filters::kPrototypePoints);
CurveBank FirCurveMagnitude(filters::kChannels);
CurveBank FirCurvePhase(filters::kChannels);

CurveBank ChannelCurveMagnitude(filters::kChannels);
CurveBank ChannelCurvePhase(filters::kChannels);
CurveBank PeqTraceMagnitude(filters::kInputs);
CurveBank PeqTracePhase(filters::kInputs);
CurveBank TargetTraceMagnitude(filters::kInputs);
CurveBank TargetTracePhase(filters::kInputs);
std::vector<float> FirTraceMagnitude(GridPoints);
std::vector<float> FirTracePhase(GridPoints);
std::vector<float> AppTraceMagnitude(GridPoints);
std::vector<float> AppTracePhase(GridPoints);
std::vector<float> ExtIrTracePhase(GridPoints);
std::int16_t SingleTraceSlot = -1;
std::int16_t SingleTraceChannel = -1;

std::array<ExtIrRecord, CurveBank::kSlots> ExtIrTable;
CurveBank ExtIrMagnitude(filters::kChannels);
CurveBank ExtIrPhase(filters::kChannels);

filters::FilterHooks filters::Hooks;

namespace {
// The size is written out, so removing a bank without lowering 16 leaves a null pointer at the end
// that both loops would follow.
std::array<CurveBank*, 16> SlotBanks() {
  return {&BandCurveMagnitude,    &BandCurvePhase,    &CurveBankMagnitude,   &CurveBankPhase,
          &XoverProtoMagnitude,   &XoverProtoPhase,   &FirCurveMagnitude,    &FirCurvePhase,
          &ChannelCurveMagnitude, &ChannelCurvePhase, &PeqTraceMagnitude,    &PeqTracePhase,
          &TargetTraceMagnitude,  &TargetTracePhase,  &ExtIrMagnitude,       &ExtIrPhase};
}
}  // namespace

void ReleaseSlotCurves(std::int16_t slot) {
  // Slot -1, the mark for no slot, falls out here and nothing is freed.
  if (slot < 0 || slot >= CurveBank::kSlots) return;
  for (CurveBank* b : SlotBanks()) b->ReleaseSlot(slot);
}

void ResetFilterState() {
  Rate48kMode = false;
  for (CurveBank* b : SlotBanks()) b->Clear();
  // These traces have no slot, so they are refilled with zeros at full grid length rather than
  // freed.
  for (auto* v : {&FirTraceMagnitude, &FirTracePhase, &AppTraceMagnitude, &AppTracePhase,
                  &ExtIrTracePhase})
    v->assign(GridPoints, 0.0f);
  ExtIrTable = {};
  SingleTraceSlot = -1;
  SingleTraceChannel = -1;
  // Hooks installed earlier are gone after this and must be installed again.
  filters::Hooks = {};
}
