#pragma once
// The strip of an output channel: its eight blocks as clickable boxes, the mute block and
// the channel's name.

#include "ui/controls/channel_strip.h"

class UCBlockOutput : public ui::controls::ChannelStrip {
  Q_OBJECT
 public:
  explicit UCBlockOutput(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tStatus, std::int32_t tLineColor,
                  const QString& tNameCaption);
  void cCaption(std::int16_t tStatus, const QString& tCaption);
  void cCaptionOut(const QString& tCaption, std::int32_t tColor);
  // Index 0..7 shows or hides that caption; above 7 all eight.
  void ShowBlock(std::int16_t Index, bool tvisible);
  // Captions 0..7 from OutputBlockNames.
  void RefreshCaptions();
};
