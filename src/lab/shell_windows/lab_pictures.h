#pragma once
// The lab window's pictures, drawn in code: tool bar buttons, plot-count pictures, the
// busy picture, check pictures and the loudspeaker geometry pictures.

#include <QPixmap>

namespace lab::windows {

enum class ToolPicture { Upload, AddSession, SaveInSession, Settings, SaveProject, LoadProject };
QPixmap ToolBarPicture(ToolPicture kind, int size);
// Plot-count picture: `plots` bars, lit or dim (ImgPlotOn / ImgPlotOff).
QPixmap PlotViewPicture(int plots, bool on, int size);
// The busy picture; frame 0 is idle.
QPixmap ProcessingPicture(int frame, int size);
QPixmap DecorationPicture(int width, int height);
QPixmap CheckPicture(bool checked, int size);
// ImgSpeaker(index 0..2) and ImgSpeaker1(index 0..1).
QPixmap SpeakerPicture(int index, int width, int height);
QPixmap SpeakerSidePicture(int index, int width, int height);

}  // namespace lab::windows
