#pragma once
// The shared picture store: the small pictures that controls and windows copy (fader
// thumbs, LED dots, routing and mute pictures, arrows, handles, track pictures). All are
// drawn here in code, once, on first use.

#include <QImage>
#include <map>
#include <string>

class FrmImages {
 public:
  // Fader thumbs, 15 x 28: 0 normal, 4 focused, 5 disabled (other entries repeat 0).
  const QImage& ImageThumb_0(int index) const;
  // The same three looks turned on their side, 28 x 15, for the horizontal fader.
  const QImage& ImageThumbH(int index) const;
  // LED dots, 6 x 6: 0 off, 1 magenta, 2 green, 3 red, 4 yellow.
  const QImage& ImageClip(int index) const;
  // The LED's look before any colour is chosen: a dim blue dot.
  const QImage& ImageClipDesign() const;
  // Routing cell switch, 20 x 20: 0 off, 1 on (green check).
  const QImage& ImgRoutOnOff(int index) const;
  // Tile mute pictures, 20 x 20: 0 unmuted, 1 muted.
  const QImage& ImgMute(int index) const;
  // Tile editor icon, 20 x 20: 0 closed, 1 open.
  const QImage& ImageEdit(int index) const;
  // Up/down arrow pair, 13 x 22: 0 at rest, 1 down pressed, 2 up pressed.
  const QImage& ImageUpdown(int index) const;
  // The combo's down arrow, 17 x 9, grey on transparent.
  const QImage& ComboArrow() const;
  // Scroll bar arrows, 7 x 5: 0 normal, 1 pressed.
  const QImage& ScrollArrowUp(int index) const;
  const QImage& ScrollArrowDown(int index) const;
  // Cursor handle, 9 x 9: 0 normal, 1 highlighted.
  const QImage& CursorHandle(int index) const;
  // Marker line drag handle, 16 x 8.
  const QImage& LineHandle() const;
  // Vertical tab background: 0 normal, 1 selected (stretched to the tab).
  const QImage& TabBackground(int index) const;
  // Pre-drawn fader tracks: 39 x 190, 39 x 176 and 233 x 35.
  const QImage& TrackSimple() const;
  const QImage& TrackGain() const;
  const QImage& TrackH() const;
  // Plot axis buttons, 22 x 22: 0 normal, 1 pressed, 2 disabled.
  const QImage& ImageToOriginal(int index) const;
  const QImage& ImageZoomPiu(int index) const;
  const QImage& ImageZoomMeno(int index) const;
  const QImage& ImageShiftYDown(int index) const;
  const QImage& ImageShiftYUp(int index) const;
  // Trace list tick boxes, 13 x 13: 0 empty, 1 ticked.
  const QImage& ImgCheckBox(int index) const;
  // The dynamic-EQ plot's caption picture, 200 x 22: 0 English, 1 Chinese.
  const QImage& ImageMgnEnCn(int index) const;

 private:
  const QImage& Cached(const std::string& key, QImage (*make)(int), int index) const;
  mutable std::map<std::string, QImage> cache_;
};

// The one store, as every control reaches it.
extern FrmImages frmImages;
