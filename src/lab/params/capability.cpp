/*
 * Looks up the PEQ count and FIR section for the lab channel's current EQ mode and writes them,
 * with the channel's name, into the panel captions before announcing the change.
 */
#include "lab/params/capability.h"

#include "lab/params/views.h"
#include "lab/shell/host_state.h"
#include "lab/shell/plot_tables.h"
#include "lab/shell/upload.h"
#include "ui/language/language.h"

namespace lab::params {

ChannelCapability GetChannelCapability(std::int16_t channel) {
  const std::int32_t mode = ChannelEqMode(LabProgram, channel);
  // Without a band range for this model, channel and mode the result is 0 PEQ and no FIR.
  if (!GetBandRange(LabDevice.ModelType, channel, mode)) return {};
  return {MaxIirFilters(LabDevice.ModelType, channel, mode), mode == 2 || mode == 3};
}

void ShowChannelCapability(std::int16_t channel) {
  // A channel the hand-over names without a letter shows its number.
  const QString letter = channel >= 0 && channel < std::int16_t(ChannelLetters.size())
                             ? ChannelLetters[std::size_t(channel)]
                             : QString::number(channel);
  // Channels 0 to 3 are inputs, later ones outputs.
  Panel.ChannelCaption = (channel < 4 ? QStringLiteral("Inp CH-") : QStringLiteral("Out CH-")) + letter;
  const ChannelCapability c = GetChannelCapability(channel);
  Panel.IirMaxCaption = QStringLiteral("Max %1 PEQ").arg(c.Peq);
  Panel.FirMaxCaption = c.Fir ? QStringLiteral("Max 512 Taps") : GetLangText(QStringLiteral("StrNotAvailable"));
  PanelChanged();
}

}  // namespace lab::params
