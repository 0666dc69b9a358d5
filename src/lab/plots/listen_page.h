#pragma once
// What the LISTEN page's plot families (listen and verify) share on the plot core beyond
// the measurement plot: several traces per view with a selector, the top trace wide and
// the others dimmed, the IR in dB over 200 dB, no zoom-out limit on the time view, the
// fixed " Wrong value" warning, typed times as typed, 68-pixel X labels, area captions
// with units and time and group-delay marks kept inside a range without 0.

#include "lab/plots/plot_variant.h"

namespace lab::plots {

// The shared knobs; a family adds its ranges, data, tables, menu owner, zoom all and its
// own differences (the menu check, the tips, the rounding of the magnitude press).
PlotVariant ListenPageVariant();

}  // namespace lab::plots
