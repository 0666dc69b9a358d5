// The IR import window: stored IR shown at load, a load, the smoothing choice, CONFIRM and
// its blink, and closing without storing.

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "editor/ext_ir_import.h"
#include "editor/windows/frm_import_fdt.h"
#include "fixture.h"
#include "ui/plotcore/ticker.h"

namespace editor_test {
namespace {

using editor::FrmImportFdt;

class ImportWindowTest : public EditorTest {
 protected:
  // Channel 2 is shown before a window is opened, and the tests accordingly read and write index 2
  // of kSlot.
  void SetUp() override {
    EditorTest::SetUp();
    LoadLanguage();
    Show(2);
    ASSERT_TRUE(dir_.isValid());
  }
  // The window owns the ticker; ticker_ merely points at it. It is valid as long as that window
  // lives, and a second Open moves it to the newer window. Time passes in a test through Advance
  // alone.
  std::unique_ptr<FrmImportFdt> Open() {
    auto w = std::make_unique<FrmImportFdt>();
    auto t = std::make_unique<plotcore::ManualTicker>();
    ticker_ = t.get();
    w->SetTimer(std::move(t));
    return w;
  }
  // Adds the two header lines itself, so callers pass data rows only. The name is fixed: a second
  // call in one test overwrites the first file.
  QString File(const QByteArray& rows) {
    const QString path = QDir(dir_.path()).filePath("room.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("h1\r\nh2\r\n" + rows);
    return path;
  }
  // Colour of graph k at frequency f and value v, found within two pixels.
  static bool ColourAt(const FrmImportFdt& w, int k, double f, double v, QColor want) {
    const QRect g = FrmImportFdt::GraphRect(k);
    // The axis runs from 10 Hz to 40 kHz, about 3.602 decades. The rectangle is in units of 15 to
    // a pixel, hence the divisions below.
    const double decade = g.width() / (std::log10(40000.0) - 1);
    const double x = std::log10(f / 10) * decade / 15;
    // Graph 0 spans 120 dB with -20 dB at its centre, so from +40 to -80, and 0 dB lies a third of
    // the way down. Graph 1 spans 360 degrees around 0.
    const double y = (k == 0 ? g.height() / 2.0 - (20 + v) * g.height() / 120.0 : g.height() / 2.0 - v * g.height() / 360.0) / 15;
    for (int dy = -2; dy <= 2; ++dy)
      if (QColor(w.Graph(k).pixel(int(x), int(y) + dy)) == want) return true;
    return false;
  }
  QTemporaryDir dir_;
  plotcore::ManualTicker* ticker_ = nullptr;
};

TEST_F(ImportWindowTest, OpensWithTheStoredIrFlatWhenNone) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), "External IR");
  EXPECT_FALSE(w->SmoothingShown());
  EXPECT_FALSE(w->ConfirmShown());
  EXPECT_EQ(w->SmoothingCaption(), "1/2");
  EXPECT_TRUE(ColourAt(*w, 0, 1000, 0, QColor(0, 255, 255)));
  EXPECT_TRUE(ColourAt(*w, 1, 1000, 0, QColor(0, 255, 255)));
  // Labels: 1 kHz two decades in; the 40 kHz grid line sits one pixel inside.
  const QRect one = w->FreqLabels()[5].rect;
  EXPECT_EQ(w->FreqLabels()[5].text, "1kHz");
  // That is (540 + 7345.8) / 15, about 525.7 pixels. The added 0.5 makes up for QRect::center,
  // which is half a pixel short for an even width.
  EXPECT_NEAR(one.center().x() + 0.5, (540 + 2 * 13230 / 3.60206) / 15, 1.5);
  EXPECT_EQ(w->AmpLabels()[0].text, "+40");
  EXPECT_EQ(w->AmpLabels()[26].text, "-180");
  // Stored IR: caption with its name, phase shown wrapped.
  ExtIrTable[kSlot].IrLoaded(2) = 1;
  ExtIrTable[kSlot].IrName(2) = "hall.txt";
  // A full turn plus 0.5 rad must be drawn at 0.5 rad, about 28.6 degrees. Unwrapped it would be
  // 388.6, beyond the graph's 180.
  for (float& p : ExtIrPhase.Write(kSlot, 2)) p = float(2 * M_PI + 0.5);
  auto again = Open();
  EXPECT_EQ(again->windowTitle(), "External IR: hall.txt");
  EXPECT_TRUE(ColourAt(*again, 1, 1000, 0.5 * 57.2957795, QColor(0, 255, 255)));
}

TEST_F(ImportWindowTest, LoadSmoothingConfirm) {
  auto w = Open();
  QByteArray rows;
  // The spike at 1 kHz makes a change of smoothing visible, as a flat response would look the same
  // at any width. The checks at 5 kHz are far enough away to stay at -6.
  for (int hz = 10; hz <= 40000; hz += 10) rows += QByteArray::number(hz) + (hz == 1000 ? "\t12\t0\t1\r\n" : "\t-6\t0\t1\r\n");
  testing_support::TestGui().ExpectPath(File(rows));
  w->ClickLoad();
  EXPECT_TRUE(w->SmoothingShown());
  EXPECT_EQ(w->windowTitle(), "External IR: room.txt");
  EXPECT_TRUE(ColourAt(*w, 0, 5000, -6, QColor(255, 0, 0)));
  EXPECT_FALSE(ColourAt(*w, 0, 5000, 0, QColor(0, 255, 255)));  // the stored curve is cleared
  EXPECT_FALSE(w->ConfirmShown());
  // CONFIRM isn't there straight after the load; the first timer step brings it up in its lit
  // phase, and a further 500 flips it.
  ticker_->Advance(100);
  EXPECT_TRUE(w->ConfirmShown());
  EXPECT_TRUE(w->BlinkPhase());
  ticker_->Advance(500);
  EXPECT_FALSE(w->BlinkPhase());
  // The same smoothing again does nothing; another one recomputes.
  const std::vector<double> before = PendingIrMagnitude;
  // Item 2 is the "1/2" already in force.
  w->SmoothingMenuItemSelected(2);
  EXPECT_EQ(PendingIrMagnitude, before);
  w->SmoothingMenuItemSelected(5);
  EXPECT_EQ(ExtIrSmoothingIndex, 5);
  EXPECT_EQ(w->SmoothingCaption(), "1/12");
  EXPECT_NE(PendingIrMagnitude, before);
  int printed = 0;
  // Adds 1 for a call with this slot and 0 for any other, so the total also checks the slot
  // passed.
  editor::PlotWindow.PrintExtIR = [&](std::int16_t s, std::int16_t) { printed += s == kSlot; };
  // Set to on here, while the import tests store with it off; storing must keep either state.
  ExtIrTable[kSlot].IrOn(2) = 1;
  w->ClickConfirm();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(ExtIrTable[kSlot].IrName(2), "room.txt");
  EXPECT_EQ(ExtIrTable[kSlot].IrOn(2), 1);
  EXPECT_NEAR(ExtIrMagnitude.Read(kSlot, 2)[int(5000 / GridStepHz)], -6, 1e-4);
}

TEST_F(ImportWindowTest, FailedLoadAndClosingStoreNothing) {
  auto w = Open();
  // A nan in the first data row has no earlier value to fall back on, so the file is refused and
  // its box needs an answer.
  testing_support::TestGui().ExpectPath(File("nan\t0\t0\t0\r\n"));
  testing_support::TestGui().Expect(gui::Answer::Ok);
  w->ClickLoad();
  // The same step that shows CONFIRM after a good load must not show it after a failed one.
  ticker_->Advance(100);
  EXPECT_FALSE(w->ConfirmShown());
  EXPECT_FALSE(w->SmoothingShown());
  testing_support::TestGui().ExpectPath(File("100\t3\t0\t0\r\n"));
  w->ClickLoad();
  w->reject();  // the close box
  EXPECT_EQ(ExtIrTable[kSlot].IrLoaded(2), 0);
  EXPECT_EQ(ExtIrTable[kSlot].IrName(2), "");
  // Not even storage for the channel may exist, so opening the window and drawing the flat curve
  // must not allocate it.
  EXPECT_FALSE(ExtIrMagnitude.Allocated(kSlot, 2));
}

}  // namespace
}  // namespace editor_test
