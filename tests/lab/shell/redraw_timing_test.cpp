// The redraw timing: an edit is answered by the paint that shows the engine's last results
// for it (the engine's end seen, those results drawn by a refresh), once the paint pass is
// over, dated from its input event.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "lab/shell/redraw_timing.h"

namespace {

using namespace lab::timing;

class RedrawTiming : public ::testing::Test {
 protected:
  void SetUp() override {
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
  static void Shown() {
    ResultsTaken();
    Refresh();
    Painted();
  }
  std::vector<Reading> answers;
};

TEST_F(RedrawTiming, ThePaintOfTheLastResultsAnswersOnceThePassIsOver) {
  const qint64 input = Now();
  {
    const InputScope scope("target drag", input);
    Requested("target");
  }
  // The target stage's snapshot is painted while the correction is computed: not yet.
  Shown();
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  ResultsTaken();
  EngineEnded();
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
  // Nothing open: later paints answer nothing.
  Shown();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(RedrawTiming, AnEndThatComesAfterThePaintOfTheLastResultsAnswersAtThatPaint) {
  Requested("Max Boost");
  Shown();
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  EngineEnded();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_LE(answers[0].Total, answers[0].Engine);
}

TEST_F(RedrawTiming, AnEditBeforeTheAnswerWaitsForItsOwnResultsFromTheFirstInput) {
  Requested("Max Boost");
  ResultsTaken();
  EngineEnded();
  Refresh();
  Painted();
  // Another edit before the pass is over: the results painted do not hold it.
  Requested("target");
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  ResultsTaken();
  EngineEnded();
  Refresh();
  Painted();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_STREQ(answers[0].What, "Max Boost") << "named and dated by the edit the user waits for first";
  EXPECT_GT(answers[0].Request, 0) << "the second edit was asked after the first input";
}

}  // namespace
