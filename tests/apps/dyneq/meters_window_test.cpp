// The dynamic-EQ window's meters against the emulator (live bars and marker, the idle
// pattern off line, the poll stopping on close), its demo controls, the compression
// graph's readout, and pictures of the graph and of the window live and in demo mode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "apps/dyneq/comp_graph.h"
#include "apps/dyneq/demo.h"
#include "apps/dyneq/windows/comp_graph_control.h"
#include "apps/dyneq/windows/dyn_eq_view.h"
#include "apps/dyneq/windows/frm_dyn_eq.h"
#include "apps/dyneq/windows/install.h"
#include "bands_fixture.h"
#include "editor/editor_calls.h"
#include "emulator/device.h"
#include "shell/meter.h"
#include "support/support.h"
#include "ui/controls/uc_button.h"
#include "ui/controls/uc_slider_h.h"

namespace dyneq_testing {
namespace {

using namespace apps::dyneq;

class MeterWindowTest : public DeqFixture {
 protected:
  void SetUp() override {
    DeqFixture::SetUp();
    InstallDynEqWindow();
    // Unit 0 on input A: a cut-above, a boost-above and a both-sides band; the rest off.
    SetBand(1, 1, -20, 0, 24, 0, 40);   // ratio 3, -12 dB
    SetBand(2, 0, -10, 12, 0, 20, 0);   // ratio 2, +6 dB
    SetBand(3, 4, -15, 16, 16, 30, 30); // ratio 2.5, +8 / -8 dB
    A().DeqBypass = 2;                  // unit 0 on
    SyncDevice();
  }
  void TearDown() override {
    if (FrmDynEq* w = FrmDynEq::Instance()) {
      w->close();
      delete FrmDynEq::Instance();
    }
    editor::ResetEditorCalls();
    DeqFixture::TearDown();
  }
  static void SetBand(int b, int mode, double thr, int gain, int att, int br, int cr) {
    AppImage& a = A();
    a.DeqMode[0][std::size_t(b)] = std::uint8_t(mode);
    a.DeqThreshold[0][std::size_t(b)] = std::uint8_t((thr + 30) * 2 + 100);
    a.DeqMaxGain[0][std::size_t(b)] = std::uint8_t(gain);
    a.DeqMaxAtt[0][std::size_t(b)] = std::uint8_t(att);
    a.DeqBoostRatio[0][std::size_t(b)] = std::uint8_t(br);
    a.DeqCutRatio[0][std::size_t(b)] = std::uint8_t(cr);
  }
  FrmDynEq& Open() {
    DynEqDevice = kSlot;
    DynEqInput = 0;
    editor::Calls.ShowDynEq();
    DynEqOpen[kSlot] = -1;
    return *FrmDynEq::Instance();
  }
  static DynEqParts& Parts() { return FrmDynEq::Instance()->Parts(); }
  // The gain a band's bars show, in dB (0 when both are hidden).
  static double BarGain(int b) {
    const GainBarGeometry& g = Parts().Frame1(b)->Bars();
    if (g.upShown) return (1905 - g.upY1) / 150.0;
    if (g.downShown) return -(g.downY2 - 1935) / 150.0;
    return 0;
  }
  int MeterReads() {
    int n = 0;
    for (const emulator::FrameRecord& f : emu.Frames()) n += f.Command() == 40;
    return n;
  }
  void SetDeviceLevel(std::optional<double> level) {
    emu.WithDevice(ep_, [&](emulator::Device& d) { d.dynEqLevel[0] = level; });
  }
  static QString Folder() {
    const QString bin = testing_support::BinDir();
    return bin.isEmpty() ? QDir::current().filePath("gallery") : QDir(bin).filePath("../gallery");
  }
  static void Snap(QWidget& w, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(Folder()).filePath(name + ".png"))) << name.toStdString();
  }
};

TEST_F(MeterWindowTest, LiveBarsFromTheDeviceMatchDemoModeAtTheSameLevel) {
  FrmDynEq& w = Open();
  w.show();
  EXPECT_EQ(MeterReads(), 0);  // opening reads no meters
  for (const double level : {-30.0, -12.0, 0.0, 14.0}) {
    SetDeviceLevel(level);
    shell::DynEqTick();
    std::array<double, 5> live{};
    for (int b = 0; b < 5; ++b) live[std::size_t(b)] = BarGain(b);
    const QPoint liveMarker = Parts().PicCmp()->Shape3()->pos();
    DynEqDemo.Mode = 1;
    DynEqDemo.Auto = 0;
    DynEqDemo.Value = int((level + 40) * 2);
    Parts().PrintDynEqMeters(IdleMeterMessage());
    for (int b = 0; b < 5; ++b)
      EXPECT_NEAR(live[std::size_t(b)], BarGain(b), 0.5) << "band " << b << " at " << level;
    EXPECT_LE((Parts().PicCmp()->Shape3()->pos() - liveMarker).manhattanLength(), 1) << level;
    DynEqDemo.Mode = 0;
  }
  EXPECT_EQ(MeterReads(), 4);
  // At -12 dBu the cut band is 6 dB under: the live plot has the cut.
  SetDeviceLevel(-12);
  shell::DynEqTick();
  EXPECT_LT(*std::min_element(DynEqLiveSum.begin(), DynEqLiveSum.end()), -1.0f);
}

TEST_F(MeterWindowTest, OffLineShowsTheIdlePatternAndClosingStopsThePoll) {
  FrmDynEq& w = Open();
  w.show();
  SetDeviceLevel(0);
  shell::DynEqTick();
  EXPECT_NE(BarGain(1), 0);
  Slot(kSlot).Connected = 0;
  shell::DynEqTick();
  for (int b = 0; b < 5; ++b) EXPECT_EQ(BarGain(b), 0) << b;
  // Steady meters leave the bars unpainted.
  QApplication::processEvents();
  const int painted = Parts().Frame1(1)->Repaints();
  shell::DynEqTick();
  QApplication::processEvents();
  EXPECT_EQ(Parts().Frame1(1)->Repaints(), painted);
  EXPECT_TRUE(std::all_of(DynEqLiveSum.begin(), DynEqLiveSum.end(), [](float v) { return v == 0; }));
  // -46 dBu: the marker's centre left of the graph's -40 edge.
  CmpPicture* pic = Parts().PicCmp();
  EXPECT_LT(pic->Shape3()->x() + pic->Shape3()->width() / 2, 0);
  Slot(kSlot).Connected = 1;

  EXPECT_TRUE(TimerDynEq()->isActive());
  w.close();
  EXPECT_FALSE(TimerDynEq()->isActive());
  EXPECT_EQ(DynEqOpen[kSlot], 0);
  emu.ClearLog();
  shell::DynEqTick();
  EXPECT_EQ(MeterReads(), 0);
}

TEST_F(MeterWindowTest, DemoControls) {
  FrmDynEq& w = Open();
  w.show();
  DynEqParts& p = Parts();
  EXPECT_FALSE(p.FrameDemo()->isVisible());
  emit p.UCBtnDemoMode()->Click();
  EXPECT_TRUE(p.FrameDemo()->isVisible());
  EXPECT_EQ(p.UCBtnDemoMode()->myStatus, 1);
  EXPECT_EQ(p.UCBtnAuto()->myStatus, 1);
  // Ticks sweep the level with the slider following, disabled.
  for (int i = 0; i < 3; ++i) shell::DynEqTick();
  EXPECT_EQ(p.UCSliderRms()->SlVal, 4);
  EXPECT_FALSE(p.UCSliderRms()->eEnabled);
  EXPECT_EQ(p.LabelRms()->text(), "-38");
  // AUTO off: the slider is enabled on the next tick and holds its level.
  emit p.UCBtnAuto()->Click();
  EXPECT_EQ(p.UCBtnAuto()->myStatus, 0);
  emit p.UCSliderRms()->SliderValueChanged(81);
  EXPECT_EQ(p.LabelRms()->text(), "0.5");
  shell::DynEqTick();
  shell::DynEqTick();
  EXPECT_TRUE(p.UCSliderRms()->eEnabled);
  EXPECT_EQ(p.LabelRms()->text(), "0.5");
  // Demo mode sends nothing but the meter reads.
  for (const DeqFrame& f : Frames()) EXPECT_EQ(f.command, 40);
  // A new load starts with demo off.
  w.close();
  delete FrmDynEq::Instance();
  Open().show();
  EXPECT_EQ(DynEqDemo.Mode, 0);
  EXPECT_FALSE(Parts().FrameDemo()->isVisible());
}

TEST_F(MeterWindowTest, GraphReadoutWhileAButtonIsHeld) {
  FrmDynEq& w = Open();
  w.show();
  CmpPicture* pic = Parts().PicCmp();
  const auto send = [&](QEvent::Type t, QPointF at, Qt::MouseButtons held) {
    QMouseEvent e(t, at, pic->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(pic, &e);
  };
  send(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
  EXPECT_FALSE(pic->Label3()->isVisible());
  send(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton);
  EXPECT_TRUE(pic->Label3()->isVisible());
  EXPECT_EQ(pic->Label3()->text(), "In:-40 Out:20");
  send(QEvent::MouseMove, QPointF(pic->ToPixels(CmpLevelToX(0)), pic->ToPixels(CmpLevelToY(0))), Qt::LeftButton);
  EXPECT_EQ(pic->Label3()->text(), "In:0 Out:0");
  send(QEvent::MouseButtonRelease, QPointF(0, 0), Qt::NoButton);
  EXPECT_FALSE(pic->Label3()->isVisible());
  EXPECT_EQ(pic->CmpDragging, 0);
}

TEST_F(MeterWindowTest, Gallery) {
  FrmDynEq& w = Open();
  w.show();
  QApplication::processEvents();  // the first box takes the focus and selects its band
  SetDeviceLevel(-12);
  shell::DynEqTick();
  w.SelectDynEqBand(3);
  shell::DynEqTick();
  EXPECT_EQ(CmpDrawn.band, 3);
  EXPECT_FALSE(CmpDrawn.curve.straight);
  Snap(*w.FramePicCmp(), QStringLiteral("dyneq_comp_graph_both_sides"));
  Snap(w, QStringLiteral("dyneq_live_meters"));
  w.SelectDynEqBand(1);
  shell::DynEqTick();  // the marker follows the shown curve at the next reading
  Snap(*w.FramePicCmp(), QStringLiteral("dyneq_comp_graph_cut_above"));
  w.SelectDynEqBand(2);
  shell::DynEqTick();
  Snap(*w.FramePicCmp(), QStringLiteral("dyneq_comp_graph_boost_above"));
  emit Parts().UCBtnDemoMode()->Click();
  for (int i = 0; i < 45; ++i) shell::DynEqTick();  // sweep to +4 dBu
  Snap(w, QStringLiteral("dyneq_demo_mode"));
}

}  // namespace
}  // namespace dyneq_testing
