/*
 * Works out how long each channel's processing takes and delays the linked channels to match the
 * slowest. Latencies are derived from bytes of the program record plus the plugin tables, in
 * samples. The alignment pass gathers them all, finds the target, then stores and sends changed
 * delays and refreshes the row if the slot is the current device. SuppressSend blocks both storing
 * and sending, but not the display.
 */
#include "editor/latency.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blocks/common.h"
#include "editor/geometry.h"
#include "link/image/state.h"
#include "link/plugin/state.h"
#include "link/transport/commands.h"
#include "link/transport/device_table.h"
#include "link/transport/model_table.h"
#include "link/transport/state.h"
#include "platform/gui/gui.h"
#include "ui/common/numbers.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace editor {

namespace {

constexpr double kMsPerSample = 0.02083332;

// Extra latency of the plugin FIR on one input, 0 for model types outside 5..14. Byte 1742 selects
// the source: one record per slot, or two units each paired with an input.
double PluginLatency(std::int16_t slot, int input) {
  const int type = DeviceTable[std::size_t(slot)].ModelType;
  if (type < 5 || type > 14) return 0;
  const bool late = type == 8 || type == 9 || type == 13 || type == 14;
  const int kind = blocks::Prg(slot)[1742];
  if (kind == 0) {
    const AppFirRecord& fir = AppFirTable[std::size_t(slot)];
    if (fir.Input != input || fir.Bypass != 0) return 0;
    return AppFirLatency[std::size_t(slot)] / 2.0 + (late ? 5 : 0.5);
  }
  if (kind == 1) {
    const AppImage& app = AppTable[std::size_t(slot)];
    for (int u = 0; u < 2; ++u) {
      // The first unit paired with the input decides; if it is bypassed the result is 0 and the
      // second is not tried.
      if (app.PairInput[std::size_t(u)] != input) continue;
      if (blocks::BitOf(app.PairBypass, u) != 0) return 0;
      return AppUnitLatency[std::size_t(u)][std::size_t(slot)] / 2.0 + (late ? 4.5 : 0);
    }
  }
  return 0;
}

}  // namespace

double InputLatency(std::int16_t slot, int input) {
  const ProgramRecord& p = blocks::Prg(slot);
  const double plugin = PluginLatency(slot, input);
  const int mode = p[81 + input];
  // The FIR modes add a fixed 25 samples and a two-byte count, unless the input's bypass bit is
  // set.
  if ((mode == 2 || mode == 3) && blocks::BitOf(p[706], input) == 0)
    return plugin + 25 + p[779 + input] * 256 + p[783 + input];
  return plugin;
}

double OutputLatency(std::int16_t slot, int o) {
  const ProgramRecord& p = blocks::Prg(slot);
  // High byte first: bytes 2 and 0 make 512, so mode 2 without bypass gives 35 + 512 = 547
  // samples.
  const int fir = p[1509 + o] * 256 + p[1517 + o];
  switch (p[954 + o]) {
    case 0:
      return p[1307 + o] >= 15 ? 13 : 0;
    case 1:
      return p[1347 + o] == 0 && p[1355 + o] == 0 ? 17 : 17 + fir;
    case 2:
    case 3:
      return blocks::BitOf(p[1364], o) == 1 ? 10 : 35 + fir;
    default:
      return 0;
  }
}

QString LatencyText(double samples) {
  QString t = blocks::NumberText(ui::RoundHalfEven(samples * kMsPerSample, 3));
  // Cuts rather than rounds: 512 samples become 10.667 ms and read 10.66.
  if (t.size() > 5) t.chop(1);
  return t;
}

// Serves inputs or outputs, whichever side the row shows, despite its name.
void AlignOutputLatency(std::int16_t slot) {
  if (slot < 1 || slot >= kDeviceSlots) return;
  const bool inputs = LatencyShown[std::size_t(slot)] == 0;
  const int n = (inputs ? GetInputCount(slot) : GetOutputCount(slot)).value_or(0);
  ProgramRecord& p = blocks::Prg(slot);
  const std::uint8_t mask = p[inputs ? 1776 : 1777];
  const int cap = inputs ? 3840 : 1824;  // in 1/96 ms steps: 40 ms and 19 ms

  std::vector<double> latency(static_cast<std::size_t>(n), 0.0);
  int linked = 0;
  double target = 0;
  for (int c = 0; c < n; ++c) {
    latency[std::size_t(c)] = inputs ? InputLatency(slot, c) : OutputLatency(slot, c);
    if (blocks::BitOf(mask, c)) {
      ++linked;
      target = std::max(target, latency[std::size_t(c)]);
    }
  }
  // A single linked channel has nothing to align to; a zero target gives every channel a delay of
  // 0.
  if (linked < 2) target = 0;

  auto alignment = [&](int c) {
    // An unlinked channel also gets 0, so a delay left from an earlier link is cleared below.
    const double a = blocks::BitOf(mask, c) != 0 && target > 0 ? target - latency[std::size_t(c)] : 0;
    return std::max(0.0, a);
  };
  // Every call warns while a linked delay stays above its cap, a refresh's too.
  for (int c = 0; c < n; ++c)
    if (2 * alignment(c) > cap)
      gui::MsgBox(GetLangText(QStringLiteral("StrMsgAlignDelay")) +
                      (inputs ? QStringLiteral(" 40 ms") : QStringLiteral(" 19 ms")),
                  GetLangText(QStringLiteral("StrLantencyLinkLC")), gui::Icon::Exclamation);

  const bool showRow = slot == CurrentDevice;
  for (int c = 0; c < n; ++c) {
    const bool isLinked = blocks::BitOf(mask, c) != 0;
    const double a = alignment(c);
    if (SuppressSend == 0) {
      // Compared before the cap: a capped delay is stored and sent again on every call.
      const int wanted = int(std::nearbyint(2 * a));
      const int coarseAt = inputs ? 1752 + c : 1760 + c;
      const int fineAt = inputs ? 1756 + c : 1768 + c;
      if (wanted != p[coarseAt] * 96 + p[fineAt]) {
        const int steps = std::min(wanted, cap);
        p[coarseAt] = std::uint8_t(steps / 96);
        p[fineAt] = std::uint8_t(steps % 96);
        blocks::Send(slot, CmdSetDelay, inputs ? 3 : 4, std::uint8_t(c), p[coarseAt], p[fineAt]);
        if (!inputs) FirTable[std::size_t(slot)].OutPresetChanged[std::size_t(c)] = 1;
      }
    }
    // The row shows latency plus alignment, so linked channels read the same total.
    if (showRow) Form().SetLatency(c, LatencyText(a + latency[std::size_t(c)]), isLinked);
  }
}

std::int16_t ApplyLatencyLink(std::int16_t slot) {
  AlignOutputLatency(slot);
  return 0;
}

}  // namespace editor
