/*
 * Forwards the dialogs' measurement calls to the sound-card layer's object and turns its linear
 * peak into whole dB. Both starts first pass the driver index to PlayHeldCorrection, which reads
 * the correction over the bridge and sets it on a simulated device; the remaining calls go
 * straight through. The sweep paths are built from InstallFolder at each call, so they follow its
 * current value.
 */
#include "lab/measure/asio_calls.h"

#include <cmath>
#include <limits>

#include "lab/measure/held_correction.h"
#include "lab/shell/host_link.h"
#include "lab/shell/state.h"
#include "platform/audio/asio_measurement.h"


namespace lab::measure {

MeasureDevice* AsioMeasurer = nullptr;

QString AsioMeasurementDevice::MeasureStart(int driver, int input, int output, int& sampleRate, int keepMs,
                                            const QString& sweepPath, const QString& inversePath) {
  // Must come before the start, so that the run begins with the correction already in the
  // simulated device's options. A failed read is not reported here and the run starts all the
  // same.
  PlayHeldCorrection(drivers_, driver);
  return m_.MeasureStart(driver, input, output, sampleRate, keepMs, sweepPath, inversePath);
}
QString AsioMeasurementDevice::MicTestStart(int driver, int input, int output, int& sampleRate,
                                            const QString& sweepPath) {
  PlayHeldCorrection(drivers_, driver);
  return m_.MicTestStart(driver, input, output, sampleRate, sweepPath);
}
int AsioMeasurementDevice::MeasureState() { return m_.MeasureState(); }
int AsioMeasurementDevice::MicTestRunning() { return m_.MicTestRunning(); }
double AsioMeasurementDevice::PeakLevel() { return m_.PeakLevel(); }
std::vector<double> AsioMeasurementDevice::ImpulseResponse() {
  const auto ir = m_.ImpulseResponse();
  return std::vector<double>(ir.begin(), ir.end());
}
int AsioMeasurementDevice::MeasureProgress() { return m_.MeasureProgress(); }
void AsioMeasurementDevice::Stop() { m_.Stop(); }
QString AsioMeasurementDevice::LastError() { return m_.LastError(); }

QString SweepPath() { return InstallFolder + QStringLiteral("/TS/SW.wav"); }
QString InverseSweepPath() { return InstallFolder + QStringLiteral("/TS/ISW.wav"); }

std::int16_t PeakDb(double level) {
  // A level of 0 or below has no logarithm; the sound-card layer never gives one, a
  // stand-in might: read it as the floor.
  const double db = std::log(level > 0 ? level : 1e-6) * 8.686;
  // 8.686 is 20 / ln 10, so a level of 0.5 gives -6.02 and returns -6, and the 1e-6 floor returns
  // -120. The limits are checked before the cast, since converting an out-of-range double to an
  // integer is undefined.
  const double r = std::nearbyint(db);
  if (!(r > std::numeric_limits<std::int16_t>::min())) return std::numeric_limits<std::int16_t>::min();
  if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return std::int16_t(r);
}

int ScaledDialogMs(int ms) { return ScaledTimeout(ms); }

}  // namespace lab::measure
