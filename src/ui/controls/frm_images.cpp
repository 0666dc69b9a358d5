/*
 * Draws the small control pictures in code and hands out const references to shared copies. A
 * getter folds its index into the values its drawer knows, then Cached looks up the key joined
 * with that index and calls the drawer only when the entry is missing. Each drawer takes a single
 * int that carries the variant, so one function pointer type serves them all. The cache is filled
 * without a lock, so calls belong on one thread.
 */
#include "ui/controls/frm_images.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

// Starts with an empty cache, so nothing is painted during static initialisation; the first getter
// call does the drawing.
FrmImages frmImages;

namespace {

QImage Blank(int w, int h, QColor fill = Qt::transparent) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the fill is needed even for a transparent picture.
  img.fill(fill);
  return img;
}

constexpr QRgb kGround = qRgb(20, 20, 20);

// Thumb cap: body with a lighter top edge and a three-row centre line.
QImage MakeThumb(int look) {
  QColor body, edge, mid, line1, line2;
  switch (look) {
    case 4:  // focused
      body = QColor(250, 160, 28);
      edge = QColor(255, 200, 110);
      mid = QColor(220, 130, 10);
      line1 = line2 = QColor(39, 39, 39);
      break;
    case 5:  // disabled
      body = QColor(90, 90, 90);
      edge = QColor(120, 120, 120);
      mid = QColor(75, 75, 75);
      line1 = QColor(170, 170, 170);
      line2 = QColor(200, 200, 200);
      break;
    default:
      body = QColor(82, 99, 131);
      edge = QColor(120, 138, 170);
      mid = QColor(64, 78, 104);
      line1 = QColor(0, 162, 232);
      line2 = QColor(153, 217, 234);
      break;
  }
  QImage img = Blank(15, 28, QColor(kGround));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRect(1, 0, 13, 28);
  // The two overlapping rectangles leave only the four corner pixels in the ground colour, which
  // makes the cap look rounded without antialiasing. With no pen, drawRect fills exactly the width
  // and height given.
  p.drawRect(0, 1, 15, 26);
  p.setBrush(edge);
  p.drawRect(1, 1, 13, 2);
  p.setBrush(mid);
  p.drawRect(1, 24, 13, 3);
  p.setPen(line1);
  p.drawLine(1, 12, 13, 12);
  p.drawLine(1, 14, 13, 14);
  p.setPen(line2);
  p.drawLine(1, 13, 13, 13);
  return img;
}

QImage MakeThumbH(int look) {
  // A quarter turn clockwise makes 15 x 28 into 28 x 15, and the lighter top edge ends up on the
  // right.
  QTransform t;
  t.rotate(90);
  return MakeThumb(look).transformed(t);
}

QImage MakeLed(int index) {
  static const QColor colours[] = {QColor(48, 48, 48), QColor(255, 0, 255), QColor(0, 255, 0),
                                   QColor(255, 0, 0), QColor(255, 255, 0)};
  // A negative index selects the colourless design look; anything above 4 is held at yellow, so
  // the table is never read past its end.
  const QColor c = index < 0 ? QColor(57, 87, 128) : colours[std::clamp(index, 0, 4)];
  QImage img = Blank(6, 6, c);
  const QRgb corner = qRgb(24, 32, 48);
  for (int x : {0, 5})
    for (int y : {0, 5}) img.setPixel(x, y, corner);
  return img;
}

QImage MakeRout(int on) {
  QImage img = Blank(20, 20, QColor(kGround));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(130, 129, 132));
  p.setBrush(QColor(48, 48, 48));
  // The half-pixel offset puts the one-pixel antialiased outline exactly on pixel columns 1 and
  // 18, so it stays sharp and leaves a one-pixel ground border.
  p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
  if (on) {
    QPen pen(QColor(0, 220, 60), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)}));
  }
  return img;
}

QImage MakeMute(int muted) {
  QImage img = Blank(20, 20, QColor(kGround));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = muted ? QColor(255, 0, 0) : QColor(100, 100, 100);
  p.setPen(muted ? c : QColor(82, 99, 131));
  p.setBrush(c);
  p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
  // A small speaker.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20));
  p.drawPolygon(QPolygonF({QPointF(5, 8), QPointF(8, 8), QPointF(12, 4.5), QPointF(12, 15.5),
                           QPointF(8, 12), QPointF(5, 12)}));
  // The slash has the same colour as the speaker, so it shows only where it crosses the red face.
  if (muted) {
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.drawLine(QPointF(4, 4), QPointF(16, 16));
  }
  return img;
}

QImage MakeEdit(int open) {
  QImage img = Blank(20, 20, QColor(kGround));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(open ? QColor(250, 160, 28) : QColor(130, 129, 132));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
  p.setPen(QPen(open ? QColor(250, 160, 28) : QColor(192, 192, 192), 2));
  p.drawLine(QPointF(6, 14), QPointF(14, 6));
  return img;
}

// Two triangles on two small grey buttons; the pressed one is lit.
QImage MakeUpdown(int state) {
  QImage img = Blank(13, 22, QColor(kGround));
  QPainter p(&img);
  for (int half = 0; half < 2; ++half) {
    const bool lit = (half == 0 && state == 2) || (half == 1 && state == 1);
    const int top = half * 11;
    p.setPen(lit ? QColor(250, 160, 28) : QColor(82, 99, 131));
    p.setBrush(lit ? QColor(250, 160, 28) : QColor(100, 100, 100));
    // The outline adds one pixel to each size, so this covers 13 x 10 pixels: rows 0 to 9 for the
    // upper button and 11 to 20 for the lower, with row 10 left as a gap.
    p.drawRect(0, top, 12, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (half == 0)
      p.drawPolygon(QPolygon({QPoint(3, top + 7), QPoint(10, top + 7), QPoint(6, top + 2)}));
    else
      p.drawPolygon(QPolygon({QPoint(3, top + 3), QPoint(10, top + 3), QPoint(6, top + 8)}));
  }
  return img;
}

QImage MakeComboArrow(int) {
  QImage img = Blank(17, 9);
  // Each row loses one pixel at both ends: row 0 spans x 0 to 16 and row 8 is the single pixel x =
  // 8, the tip.
  for (int row = 0; row < 9; ++row)
    for (int x = row; x < 17 - row; ++x) img.setPixel(x, row, qRgb(128, 128, 128));
  return img;
}

// The code packs direction and state: 0 and 1 point up, 10 and 11 point down, and a last digit of
// 1 means pressed.
QImage MakeScrollArrow(int code) {
  const bool down = code >= 10;
  const bool pressed = code % 10 == 1;
  QImage img = Blank(7, 5);
  const QRgb c = pressed ? qRgb(250, 160, 28) : qRgb(160, 160, 160);
  for (int row = 0; row < 4; ++row) {
    // The rows narrow 7, 5, 3, 1. Down fills rows 0 to 3 with the tip at 3; up mirrors this and
    // moves one row lower, so its tip is at row 1 and its base at row 4.
    const int y = down ? row : 3 - row;
    for (int x = row; x < 7 - row; ++x) img.setPixel(x, y + (down ? 0 : 1), c);
  }
  return img;
}

QImage MakeCursorHandle(int lit) {
  QImage img = Blank(9, 9, Qt::black);
  QPainter p(&img);
  p.setPen(lit ? QColor(255, 255, 255) : QColor(130, 129, 132));
  p.setBrush(lit ? QColor(250, 160, 28) : QColor(0, 162, 232));
  p.drawRect(0, 0, 8, 8);
  return img;
}

QImage MakeLineHandle(int) {
  QImage img = Blank(16, 8, Qt::black);
  QPainter p(&img);
  p.setPen(QColor(255, 255, 0));
  p.setBrush(QColor(120, 120, 0));
  p.drawRect(0, 0, 15, 7);
  p.setPen(QColor(255, 255, 0));
  p.drawLine(8, 0, 8, 7);
  return img;
}

QImage MakeTab(int selected) {
  QImage img = Blank(13, 97);
  QPainter p(&img);
  if (selected) {
    p.fillRect(img.rect(), QColor(250, 160, 28));
    p.setPen(QColor(255, 200, 110));
  } else {
    p.fillRect(img.rect(), QColor(32, 32, 32));
    p.setPen(QColor(82, 99, 131));
  }
  p.drawRect(0, 0, 12, 96);
  return img;
}

// A vertical track: groove columns 18..20 from row 29 to `grooveEnd`, ticks on rows
// 41 + step x i in columns 3..8 and 30..35.
QImage MakeVerticalTrack(int height, int grooveEnd, int step) {
  // The caller must keep the groove and the last tick, row 41 + 10 x step, inside the height,
  // because setPixel rejects coordinates outside the image. For height 190 and step 13 the last
  // tick is on row 171.
  QImage img = Blank(39, height, QColor(kGround));
  for (int y = 29; y <= grooveEnd; ++y)
    for (int x = 18; x <= 20; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
  for (int i = 0; i <= 10; ++i) {
    const int y = 41 + step * i;
    for (int x = 3; x <= 8; ++x) img.setPixel(x, y, qRgb(57, 87, 128));
    for (int x = 30; x <= 35; ++x) img.setPixel(x, y, qRgb(57, 87, 128));
  }
  return img;
}

QImage MakeTrackSimple(int) { return MakeVerticalTrack(190, 183, 13); }
QImage MakeTrackGain(int) { return MakeVerticalTrack(176, 173, 12); }

QImage MakeTrackH(int) {
  QImage img = Blank(233, 35, QColor(kGround));
  for (int x = 4; x <= 228; ++x)
    for (int y = 16; y <= 18; ++y) img.setPixel(x, y, qRgb(0, 0, 0));
  int x = 20;
  for (int i = 0; i < 21; ++i) {
    for (int y = 3; y <= 6; ++y) img.setPixel(x, y, qRgb(57, 87, 128));
    for (int y = 28; y <= 31; ++y) img.setPixel(x, y, qRgb(57, 87, 128));
    // Ticks are 10 apart except for the steps after 120 and 168, which are 8: 20, 30 ... 120, 128,
    // 138 ... 168, 176 ... 216, 21 in all.
    x += (x == 120 || x == 168) ? 8 : 10;
  }
  return img;
}

}  // namespace

// The returned reference stays valid while further pictures are added, because std::map does not
// move its elements on insertion. Drawers with different pictures need different keys or different
// index ranges; otherwise the first one drawn is returned for both.
const QImage& FrmImages::Cached(const std::string& key, QImage (*make)(int), int index) const {
  const std::string k = key + "#" + std::to_string(index);
  auto it = cache_.find(k);
  if (it == cache_.end()) it = cache_.emplace(k, make(index)).first;
  return it->second;
}

namespace {
// Folding the other indices to 0 before the lookup keeps one cached copy of the normal look
// instead of one per index.
int ThumbLook(int index) { return index == 4 || index == 5 ? index : 0; }
}  // namespace

const QImage& FrmImages::ImageThumb_0(int index) const {
  return Cached("thumb", MakeThumb, ThumbLook(index));
}
const QImage& FrmImages::ImageThumbH(int index) const {
  return Cached("thumbh", MakeThumbH, ThumbLook(index));
}
const QImage& FrmImages::ImageClip(int index) const {
  // The clamp also keeps a negative index away from the design look, which shares this key under
  // index -1.
  return Cached("clip", MakeLed, std::clamp(index, 0, 4));
}
const QImage& FrmImages::ImageClipDesign() const { return Cached("clip", MakeLed, -1); }
const QImage& FrmImages::ImgRoutOnOff(int index) const {
  return Cached("rout", MakeRout, index ? 1 : 0);
}
const QImage& FrmImages::ImgMute(int index) const { return Cached("mute", MakeMute, index ? 1 : 0); }
const QImage& FrmImages::ImageEdit(int index) const { return Cached("edit", MakeEdit, index ? 1 : 0); }
const QImage& FrmImages::ImageUpdown(int index) const {
  return Cached("updown", MakeUpdown, std::clamp(index, 0, 2));
}
const QImage& FrmImages::ComboArrow() const { return Cached("combo", MakeComboArrow, 0); }
const QImage& FrmImages::ScrollArrowUp(int index) const {
  // Both directions share the key "scroll"; their codes, 0 and 1 here and 10 and 11 for down, keep
  // the entries apart.
  return Cached("scroll", MakeScrollArrow, index ? 1 : 0);
}
const QImage& FrmImages::ScrollArrowDown(int index) const {
  return Cached("scroll", MakeScrollArrow, index ? 11 : 10);
}
const QImage& FrmImages::CursorHandle(int index) const {
  return Cached("cursor", MakeCursorHandle, index ? 1 : 0);
}
const QImage& FrmImages::LineHandle() const { return Cached("line", MakeLineHandle, 0); }
const QImage& FrmImages::TabBackground(int index) const {
  return Cached("tab", MakeTab, index ? 1 : 0);
}
const QImage& FrmImages::TrackSimple() const { return Cached("tracks", MakeTrackSimple, 0); }
const QImage& FrmImages::TrackGain() const { return Cached("trackg", MakeTrackGain, 0); }
const QImage& FrmImages::TrackH() const { return Cached("trackh", MakeTrackH, 0); }
