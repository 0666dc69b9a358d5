#include "blocks/reread_hooks.h"

#include "blocks/dynamics.h"
#include "blocks/eq_blocks.h"
#include "blocks/eq_compare.h"
#include "blocks/levels.h"
#include "blocks/limiters.h"
#include "blocks/routing.h"
#include "blocks/view.h"
#include "devices/hooks.h"

namespace blocks {

void InstallRereadHooks() {
  devices::AutoUpdateHooks& h = devices::Hooks.AutoUpdate;
  h.Gain = AutoUpdateGain;
  h.Mute = AutoUpdateMute;
  h.Polarity = AutoUpdatePolarity;
  h.NoiseGate = AutoUpdateNoiseGate;
  h.Dly = AutoUpdateDly;
  h.Cmp = AutoUpdateCmp;
  h.InpEqByp = AutoUpdateInpEqByp;
  h.OutEqByp = AutoUpdateOutEqByp;
  h.LoudnessFilter = AutoUpdateLoudnessFilter;
  h.Lim = AutoUpdateLim;
  h.HLim = AutoUpdateHLim;
  h.RoutOut = AutoUpdateRoutOut;
  h.RoutOutOut = AutoUpdateRoutOutOut;
  h.EqMode = AutoUpdateEqMode;
  h.InpPeq = AutoUpdateInpPeq;
  h.OutPeq = AutoUpdateOutPeq;
  h.ShowGroupGain = ShowGroupGain;
  h.MarkEqChanged = MarkEqEdited;
  h.ApplyLatencyLink = [](std::int16_t slot) { View().ApplyLatencyLink(slot); };
}

}  // namespace blocks
