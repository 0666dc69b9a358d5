#include "lab/plots/listen_page.h"

#include <limits>

namespace lab::plots {

PlotVariant ListenPageVariant() {
  PlotVariant v;
  v.IrDbScale = 0.005;
  v.IrDbFloor = -200;
  v.TimeZoomOutMax = std::numeric_limits<double>::infinity();
  v.RoundTypedTime = false;
  v.LanguageWarning = false;
  v.ToolbarLeft = 630;
  v.LabelXWidth = 68;
  v.Painting = TracePainting::TopWide;
  v.SkipsSinglePoint = true;
  v.AreaCaptionUnits = true;
  // Marks of a time or group-delay range without 0 stay inside the picture.
  v.TicksInsideRange = true;
  v.HasSelector = true;
  return v;
}

}  // namespace lab::plots
