// The redraw timing: an edit is answered by the paint that first shows the engine's
// complete results holding it (or a later edit), once the paint pass is over, dated from
// its input event; the engine's end stands for results of every edit asked.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "lab/shell/redraw_timing.h"

namespace {

using namespace lab::timing;

class RedrawTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::processEvents();
    Reset();
    OnAnswered = [this](const Reading& r) { answers.push_back(r); };
  }
  void TearDown() override {
    OnAnswered = {};
    Reset();
  }
  static void Refresh() {
    RefreshBegan();
    RefreshEnded();
  }
  // Results taken, drawn and painted.
  static void Shown(int change, bool complete = true) {
    ResultsTaken(change, complete);
    Refresh();
    Painted();
  }
  // An input of its own: the event loop passes between two.
  static void Ask(const char* what, int change) {
    QCoreApplication::processEvents();
    Requested(what, change);
  }
  std::vector<Reading> answers;
};

TEST_F(RedrawTiming, ThePaintOfTheCompleteResultsAnswersOnceThePassIsOver) {
  const qint64 input = Now();
  {
    const InputScope scope("target drag", input);
    Requested("target", 1);
  }
  // The target stage's snapshot is painted while the correction is computed: not yet.
  Shown(1, false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  ResultsTaken(1, true);
  Painted();  // a paint before the refresh shows the old curves
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  Refresh();
  Painted();
  Painted();
  EXPECT_TRUE(answers.empty()) << "read once the paint pass is over";
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  const Reading& r = answers[0];
  EXPECT_STREQ(r.What, "target drag");
  EXPECT_GE(r.Request, 0);
  EXPECT_LE(r.Request, r.Engine);
  EXPECT_LE(r.Engine, r.Refresh);
  EXPECT_LE(r.Refresh, r.Drawn);
  EXPECT_LE(r.Drawn, r.Total);
  EXPECT_LE(r.Total, double(Now() - input) * 1e-6);
  // Nothing open: later paints and the engine's end answer nothing.
  Shown(1);
  EngineEnded();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(RedrawTiming, AnEndThatComesAfterThePaintOfTheLastResultsAnswersAtThatPaint) {
  // A run with no complete results of its own (no correction to show).
  Ask("Max Boost", 1);
  Shown(1, false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  EngineEnded();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_LE(answers[0].Total, answers[0].Engine);
}

TEST_F(RedrawTiming, APaintAnswersTheEditsItsResultsHoldAndALaterEditWaitsForItsOwn) {
  Ask("Max Boost", 1);
  ResultsTaken(1, true);
  Refresh();
  Painted();
  // Another edit before the pass is over: the results painted answer the first only.
  Ask("target", 2);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_STREQ(answers[0].What, "Max Boost");
  // Two more before any result holds them: one reading, named and dated by the first.
  Ask("FIR", 3);
  Shown(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.size(), 1u) << "results older than the edits answer none of them";
  Shown(3);
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_STREQ(answers[1].What, "target");
  EXPECT_GT(answers[1].Total, answers[1].Request);
  // Edits of one pass of the event loop wait for the last of them.
  Ask("correction kind", 4);
  Requested("FIR", 5);
  Shown(4);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.size(), 2u);
  Shown(5);
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_STREQ(answers[2].What, "correction kind");
}

TEST_F(RedrawTiming, DragStepsOfTheirOwnInputsWaitApartAndOneInputsEditsAsOne) {
  // The first input half a second ago.
  const qint64 first = Now() - 500'000'000;
  {
    const InputScope scope("target drag", first);
    Requested("target", 1);
    Requested("post-EQ", 2);
  }
  const qint64 second = Now();
  {
    const InputScope scope("target drag", second);
    Requested("target", 3);
  }
  Shown(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_GE(answers[0].Total, 500);
  Shown(3);
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_LT(answers[1].Total, 400) << "dated from its own input";
}

}  // namespace
