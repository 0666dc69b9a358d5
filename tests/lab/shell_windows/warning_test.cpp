// The lab's STORE ZOV confirmation.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "lab/shell/state.h"
#include "lab/shell_windows/frm_warning.h"
#include "support/support.h"
#include "ui/common/display.h"
#include "ui/language/language.h"
#include "ui/language/state.h"

namespace {

class LabWarning : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLabShellState();
    ReadLanguageTables(testing_support::BinDir() + QStringLiteral("/VorelLanguagesAeq.ini"));
  }
  void TearDown() override {
    ResetLabShellState();
    ResetLanguageState();
  }
  // Shows the window modally and runs `act` on it once it is up.
  void Run(const std::function<void(FrmWarning&)>& act) {
    // Starts from the NO value, so the YES case has to change it to 6, and no answer carries over
    // from the previous run.
    WarningAnswer = 7;
    FrmWarning dlg;
    // Queued before exec() because exec() blocks; the action then runs inside the dialog's own
    // event loop. Capturing by reference is sound since this function does not return until the
    // dialog has ended.
    QTimer::singleShot(0, &dlg, [&] {
      act(dlg);
      // An action that leaves the dialog open would keep exec() from returning, so it is rejected
      // here.
      if (dlg.isVisible()) dlg.reject();
    });
    dlg.exec();
  }
  static QColor Colour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
};

TEST_F(LabWarning, YesNoAndCloseBox) {
  // Button -1 stands for closing the window without a button. It must give 7, the same answer as
  // NO, so that 6 comes from YES alone.
  const struct {
    int button;
    std::int16_t answer;
  } cases[] = {{0, 6}, {1, 7}, {-1, 7}};
  for (const auto& c : cases) {
    Run([&](FrmWarning& d) {
      if (c.button >= 0) QTest::mouseClick(d.LabelBtn(c.button), Qt::LeftButton);
      else d.close();
    });
    EXPECT_EQ(WarningAnswer, c.answer) << c.button;
  }
}

TEST_F(LabWarning, DontAskByLabelAndByBox) {
  Run([&](FrmWarning& d) {
    EXPECT_FALSE(d.Check1()->isChecked());
    EXPECT_EQ(d.windowTitle(), GetLangText("StrSTORE"));
    EXPECT_EQ(d.Label1(2)->text(), GetLangText("StrMsgWarning_2"));
    // A click on the text acts like a click on the box: it sets the flag, ticks the box and lights
    // the text.
    QTest::mouseClick(d.Label1(2), Qt::LeftButton);
    EXPECT_EQ(WarningDontAsk, 1);
    EXPECT_TRUE(d.Check1()->isChecked());
    // The constant has blue in its high byte: 0x1CA0FA is red 0xFA, green 0xA0, blue 0x1C, an
    // orange. Cleared, the text goes back to grey.
    EXPECT_EQ(Colour(d.Label1(2)), ui::ColorFromBgr(0x1CA0FA));
    QTest::mouseClick(d.Label1(0), Qt::LeftButton);  // the other texts do nothing
    EXPECT_EQ(WarningDontAsk, 1);
    QTest::mouseClick(d.Check1(), Qt::LeftButton);
    EXPECT_EQ(WarningDontAsk, 0);
    EXPECT_EQ(Colour(d.Label1(2)), ui::ColorFromBgr(0xC0C0C0));
  });
  // The box starts clear on every opening.
  WarningDontAsk = 1;
  // The flag was set to 1 just before, so a clear box proves that its state is not taken from the
  // flag.
  Run([&](FrmWarning& d) { EXPECT_FALSE(d.Check1()->isChecked()); });
}

TEST_F(LabWarning, ButtonsFollowTheLanguage) {
  for (std::int16_t language : {0, 1, 2}) {
    // Set before the window is built, as its constructor picks the button texts. Index 0 gives
    // English; 1 and 2 both give the Chinese ones.
    LanguageIndex = language;
    FrmWarning d;
    EXPECT_EQ(d.LabelBtn(0)->text(), language == 0 ? QStringLiteral("YES") : QStringLiteral("好的"));
    EXPECT_EQ(d.LabelBtn(1)->text(), language == 0 ? QStringLiteral("NO") : QStringLiteral("取消"));
  }
}

}  // namespace
