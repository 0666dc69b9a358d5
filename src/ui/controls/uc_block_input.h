#pragma once
// The strip of an input channel: its blocks as clickable boxes, the mute block and the
// channel's name. The block layout follows the model family the host passes.

#include "ui/controls/channel_strip.h"

class UCBlockInput : public ui::controls::ChannelStrip {
  Q_OBJECT
 public:
  explicit UCBlockInput(QWidget* parent = nullptr);

  void Initialize(const QString& tCaption, std::int16_t tStatus, std::int32_t tLineColor,
                  const QString& tNameCaption, std::int16_t ntipodev);
  void cCaption(std::int16_t tStatus, const QString& tCaption);
  void cCaptionInp(const QString& tCaption, std::int32_t tColor);
  void ShowHideEq(bool tvisible);
  void ShowHideAppDsp(bool tvisible);
  // Captions 0..7 from InputBlockNames.
  void RefreshCaptions();

 private:
  void PlaceBlocks(std::int16_t ntipodev);
};
