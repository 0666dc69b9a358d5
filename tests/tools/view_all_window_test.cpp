// The View All window: opened from the editor's call, its rows placed as the model lays
// them out, a click on a button reaching the model, and pictures for the gallery.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "editor/editor_calls.h"
#include "filters/channel_sum.h"
#include "plots/state.h"
#include "plots/uc_plot_view_all.h"
#include "tools/windows/frm_view_all.h"
#include "tools/windows/install.h"
#include "ui/controls/state.h"
#include "ui/controls/uc_button.h"
#include "view_all_fixture.h"

namespace tools_testing {
namespace {

class ViewAllWindowTest : public ViewAllFixture {
 protected:
  void SetUp() override {
    ViewAllFixture::SetUp();
    ResetPlotsState();
    CurrentDevice = kSlot;
  }
  void TearDown() override {
    editor::Calls = {};
    ResetPlotsState();
    CurrentDevice = 0;
    ViewAllFixture::TearDown();
  }

  static void Shot(QWidget& w, const QString& name) {
    const QString d = QDir(testing_support::BinDir()).filePath(QStringLiteral("../gallery"));
    ASSERT_TRUE(QDir().mkpath(d));
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(d).filePath(name)));
  }

  // Bell-shaped responses and slow phase turns, a different one per channel.
  static void Responses() {
    for (int c = 0; c < 12; ++c) {
      const double f0 = 60.0 * std::pow(1.9, c), gain = c % 2 ? -9.0 + c : 6.0 - c;
      Curve(c, [=](int k) {
        const double x = std::log2(std::max(double(k) * 2.9296875, 1.0) / f0);
        return float(gain / (1 + 4 * x * x) - 3.0);
      }, [=](int k) { return float(std::remainder(double(k) * 0.02 * (c + 1), 360.0)); });
    }
  }
};

int Px(int twips) { return int(twips / 15.0 + 0.5); }

TEST_F(ViewAllWindowTest, ShowsTheModelsRowsAndForwardsClicks) {
  Model(5);  // 2 inputs, 4 outputs
  Responses();
  ViewAllTable[kSlot][0] = 1;
  ViewAllTable[kSlot][4] = 1;
  ViewAllTable[kSlot][12 + 0 * 8 + 0] = 1;
  FrmViewAll w(kSlot);
  w.show();
  QApplication::processEvents();

  EXPECT_EQ(w.windowTitle(), GetLangText(QStringLiteral("StrViewAlllc")));
  EXPECT_EQ(w.Frame2(0)->width(), Px(1755));
  EXPECT_EQ(w.Frame3(0)->x(), Px(2745));
  EXPECT_EQ(w.Frame1()->height(), Px(2685));
  EXPECT_FALSE(w.Frame2(4)->isVisible());
  EXPECT_TRUE(w.UCBtnCh(1)->isVisible());
  EXPECT_FALSE(w.UCBtnCh(2)->isVisible());
  EXPECT_FALSE(w.UCBtnOut(0, 0)->isVisible());
  EXPECT_EQ(w.UCBtnIn(0, 0)->myStatus, 1);
  EXPECT_FALSE(w.Label2()->isVisible());

  QTest::mouseClick(w.UCBtnOut(1, 0), Qt::LeftButton);
  EXPECT_EQ(ViewAllTable[kSlot][44 + 1 * 8 + 0], 1);
  EXPECT_EQ(w.UCBtnOut(1, 0)->myStatus, 1);
  EXPECT_TRUE(w.Label2()->isVisible());
  // The indicator sits inside the window, right-aligned with the plot.
  EXPECT_LE(w.Label2()->geometry().bottom(), w.height());
  EXPECT_NEAR(w.Label2()->geometry().right(), w.UCPlotView()->geometry().right(), 2);

  QTest::mouseClick(w.UCBtnCh(4), Qt::LeftButton);
  EXPECT_EQ(ViewAllShown[4], 0);
  EXPECT_EQ(w.UCBtnOut(1, 0)->myStatus, 0);
  EXPECT_FALSE(w.Label2()->isVisible());
  Shot(w, QStringLiteral("view_all_2x4.png"));
}

TEST_F(ViewAllWindowTest, EditorCallOpensItModallyOnTheCurrentDevice) {
  tools::InstallToolWindows();
  ASSERT_TRUE(editor::Calls.ShowViewAll);
  SelectedChannel[kSlot] = 6;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<FrmViewAll*>(QApplication::activeModalWidget());
    seen = w != nullptr && w->Model().Slot() == kSlot;
    if (w) w->close();
  });
  editor::Calls.ShowViewAll();
  EXPECT_TRUE(seen);
  // The opening stored its choice: only the selected channel.
  EXPECT_EQ(ViewAllTable[kSlot][6], 1);
  EXPECT_EQ(std::count(ViewAllTable[kSlot].begin(), ViewAllTable[kSlot].end(), 1), 1);
}

TEST_F(ViewAllWindowTest, GalleryOfAFourByEightDevice) {
  Responses();
  for (int c : {0, 2, 4, 5, 7}) ViewAllTable[kSlot][std::size_t(c)] = 1;
  ViewAllTable[kSlot][12 + 1 * 8 + 0] = 1;  // B feeds output 1
  ViewAllTable[kSlot][44 + 1 * 8 + 0] = 1;  // output 2 added into output 1
  ViewAllTable[kSlot][44 + 6 * 8 + 3] = 1;  // output 7 into output 4
  FrmViewAll w(kSlot);
  w.show();
  Shot(w, QStringLiteral("view_all_4x8.png"));
  w.UCPlotView()->PlotMenuItemSelected(1);
  Shot(w, QStringLiteral("view_all_4x8_phase.png"));
  w.resize(Px(9285), Px(6615));
  Shot(w, QStringLiteral("view_all_4x8_small.png"));
}

// A gain word from foreign data gives thousands of dB, and a feed and an added output take
// the sum past what a float holds: the traces carry it, and the plot leaves out what falls
// on no pixel row (the sanitizer build checks that no value becomes an integer unchecked).
TEST_F(ViewAllWindowTest, ForeignGainWordsAreDrawnWithoutOverflow) {
  ProgramRecord& p = ProgramTable[kSlot];
  p.InpGainHigh(0) = 0xFF;
  p.InpGainLow(0) = 0xFF;
  for (int o : {0, 1}) {
    p.OutGainHigh(o) = 0xFF;
    p.OutGainLow(o) = 0xFF;
  }
  for (int c : {0, 4, 5}) SumChannelResponse(kSlot, std::int16_t(c));
  ASSERT_NEAR(ChannelCurveMagnitude.Read(kSlot, 4)[100], 6493.5f, 0.01f);
  for (int c : {0, 4}) ViewAllTable[kSlot][std::size_t(c)] = 1;
  ViewAllTable[kSlot][12 + 0 * 8 + 0] = 1;  // A feeds output 1
  ViewAllTable[kSlot][44 + 1 * 8 + 0] = 1;  // output 2 added into output 1
  FrmViewAll w(kSlot);
  w.show();
  EXPECT_TRUE(std::isinf(ViewAllMagnitude[4][100]));
  Shot(w, QStringLiteral("view_all_foreign_gain.png"));
  w.UCPlotView()->PlotMenuItemSelected(1);
  Shot(w, QStringLiteral("view_all_foreign_gain_phase.png"));
}

}  // namespace
}  // namespace tools_testing
