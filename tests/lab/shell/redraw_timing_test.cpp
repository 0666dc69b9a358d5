// The redraw timing: an edit is answered by the first paint after a refresh that followed
// the engine's end, once the paint pass is over, dated from its input event.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>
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
  std::vector<Reading> answers;
};

TEST_F(RedrawTiming, TheFirstPaintPassAfterTheEngineEndAndARefreshAnswers) {
  const qint64 input = Now();
  {
    const InputScope scope("target drag", input);
    Requested("target");
  }
  // The snapshot before the engine's end (the target stage) is painted: not yet the answer.
  Refresh();
  Painted();
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  EngineEnded();
  Painted();  // a paint before the refresh shows old curves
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
  Refresh();
  Painted();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(RedrawTiming, AnEditBeforeTheAnswerWaitsForItsOwnResultsFromTheFirstInput) {
  Requested("Max Boost");
  EngineEnded();
  Refresh();
  Painted();
  // Another edit before the pass is over: the results painted do not hold it.
  Requested("target");
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers.empty());
  EngineEnded();
  Refresh();
  Painted();
  QCoreApplication::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_STREQ(answers[0].What, "Max Boost") << "named and dated by the edit the user waits for first";
  EXPECT_GT(answers[0].Request, 0) << "the second edit was asked after the first input";
}

}  // namespace
