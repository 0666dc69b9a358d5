// Pictures of the response plot window and the import window under <build>/gallery/, for
// a person to look at.

#include <QFile>
#include <QTemporaryDir>

#include "editor/windows/frm_import_fdt.h"
#include "editor/windows/frm_plot_edit.h"
#include "filters/band_response.h"
#include "filters/channel_sum.h"
#include "filters/hooks.h"
#include "fixture.h"

namespace editor_test {
namespace {

using editor::FrmPlotEdit;

// Runs the pending layout and paint events before the grab, so the picture shows the state just
// set. The ASSERT returns from this helper and not from the calling test, so a failed save marks
// the test failed and the later pictures are still taken.
void Save(QWidget& w, const QString& name) {
  QApplication::processEvents();
  ASSERT_TRUE(w.grab().save(QDir(GalleryFolder()).filePath("editor_" + name + ".png"))) << name.toStdString();
}

class GalleryTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    LoadLanguage();
    // Input A in mode 3 with a pair plug-in unit, every trace shown.
    Prg().InpEqMode(0) = 3;
    Prg().AppKind() = 1;
    AppTable[kSlot].PairInput = {0, 3};
    TraceShown[kSlot][0] = {1, 1, 1, 1, 1};
    // The gain word is split over two bytes: 600 is 2 * 256 + 88, so high is 2 and low is 88.
    Prg().InpGainHigh(0) = 600 >> 8;
    Prg().InpGainLow(0) = 600 & 0xFF;
    const int hz[17] = {60, 150, 400, 1200, 3000, 8000, 14000, 80, 200, 500, 900, 2000, 2600, 4000, 6000, 9000, 12000};
    const double db[17] = {4, -3, 2, -2, 3, -4, 2, -6, 5, -3, 4, -5, 2, 6, -2, 3, -4};
    for (int b = 0; b < 17; ++b) {
      InBand(0, b, hz[b], db[b], 0, 40);
      // The response is computed after the band's bytes are in the record, since it is worked out
      // from them.
      CalcBandResponse(kSlot, 0, std::int16_t(b));
    }
    for (int o = 0; o < 8; ++o) {
      Prg().OutGainHigh(o) = 600 >> 8;
      Prg().OutGainLow(o) = 600 & 0xFF;
    }
    for (int b = 0; b < 8; ++b) {
      // The shift wraps after seven bands: bands 0 to 6 run from 100 Hz to 6400 Hz, and band 7 is
      // back at 100 Hz with -4 dB against band 0's +5 dB.
      OutBand(1, b, 100 << (b % 7), b % 2 ? -4 : 5, 0, 30);
      CalcBandResponse(kSlot, 5, std::int16_t(b));
    }
    w_ = std::make_unique<FrmPlotEdit>();
    // Replaces the recording hook that the base set-up installed, so a recalculated response
    // redraws this window. The lambda reads w_ at call time, so the window must exist whenever the
    // hook fires.
    filters::Hooks.RefreshPlot = [this](std::int16_t s, std::int16_t c) { w_->RefreshPlot(s, c); };
    Show(0);
    w_->PlotInitialize(kSlot);
    w_->SetLabelCursor(1);
  }
  void TearDown() override {
    // The window goes first, while the tables it draws from still hold their data.
    w_.reset();
    EditorTest::TearDown();
  }
  void ShowChannel(std::int16_t ch, int width, int height) {
    w_->ResetCursorBig();  // as the editor does before a page change
    Show(ch);
    w_->resize(width, height);
    w_->show();
    QApplication::processEvents();
    w_->RefreshTrakes(kSlot, ch);
    w_->PrintExtIR(kSlot, ch);
    RefreshChannelResponse(kSlot, ch);
    w_->SetAllPosCursor(kSlot, ch);
  }
  std::unique_ptr<FrmPlotEdit> w_;
};

TEST_F(GalleryTest, PlotWindow) {
  ShowChannel(0, 1180, 290);
  Save(*w_, "docked_input_magnitude");
  w_->PlotMenuItemSelected(1);
  Save(*w_, "docked_input_phase");
  w_->PlotMenuItemSelected(0);
  // A pressed bell band: enlarged with its Q handles and the readout.
  plots::HandleLabel* h = w_->Handle(3);
  Press(h, Centre(h));
  Save(*w_, "handle_pressed");
  Release(h, Centre(h));
  ExtIrTable[kSlot].IrOn(5) = 1;
  // A slow sine between -6 and 0 stands in for a measured magnitude of output 2, which is channel
  // 5.
  for (int i = 0; i < GridPoints; ++i) ExtIrMagnitude.Write(kSlot, 5)[std::size_t(i)] = float(-3 + 3 * std::sin(i / 900.0));
  ShowChannel(5, 1900, 1000);
  Save(*w_, "floating_output_ext_ir");
  Prg().InpEqMode(0) = 1;
  // Both units now take input D, so input A is shown with no plug-in unit of its own.
  AppTable[kSlot].PairInput = {3, 3};
  ShowChannel(0, 1180, 290);
  Save(*w_, "trace_list_mode1");
}

TEST_F(GalleryTest, ImportWindow) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("room.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Freq\tMag\tPhase\tCoh\r\nHz\tdB\tdeg\t-\r\n");
  for (double hz = 10; hz <= 24000; hz *= 1.01) {
    // A dip of 8 dB around 60 Hz, a narrower rise of 6 dB around 3 kHz, and a ripple of at most
    // 2.4 dB either way.
    const double mag = -8 * std::exp(-std::pow(std::log2(hz / 60), 2)) + 6 * std::exp(-std::pow(std::log2(hz / 3000) * 3, 2)) +
                       ((int(hz * 7) % 13) - 6) * 0.4;
    // The phase is that of a 0.4 ms delay, wrapped to within 180 degrees: -144 at 1 kHz, and -288
    // at 2 kHz becomes 72.
    f.write(QByteArray::number(hz, 'f', 2) + "\t" + QByteArray::number(mag, 'f', 2) + "\t" +
            QByteArray::number(std::remainder(-360 * hz * 0.0004, 360), 'f', 1) + "\t1\r\n");
  }
  f.close();
  editor::FrmImportFdt w;
  w.show();
  Save(w, "import_empty");
  // The answer to the file dialog is queued before the click that asks for it, and the timer's
  // tick is then called by hand instead of being waited for.
  testing_support::TestGui().ExpectPath(path);
  w.ClickLoad();
  w.Timer1().onTick();
  Save(w, "import_loaded");
}

}  // namespace
}  // namespace editor_test
