#include "support/support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace gui;
using testing_support::TestGui;

TEST(ScriptedGui, RecordsBoxesAndAnswersFromTheQueue) {
  TestGui().Expect(Answer::Yes);
  TestGui().ExpectPath(QString("/tmp/a.o24"));
  EXPECT_EQ(MsgBox("Are you sure?", "Exit", Icon::Question, Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(Current().OpenFile("Open", {"*.o24", "/tmp", {}}), QString("/tmp/a.o24"));
  ASSERT_EQ(TestGui().Boxes().size(), 1u);
  EXPECT_EQ(TestGui().Boxes()[0].title, "Exit");
  EXPECT_EQ(TestGui().Boxes()[0].icon, Icon::Question);
  ASSERT_EQ(TestGui().Dialogs().size(), 1u);
  EXPECT_EQ(TestGui().Dialogs()[0].kind, DialogKind::Open);
  EXPECT_TRUE(TestGui().QueueEmpty());
}

TEST(ScriptedGui, AnUnexpectedBoxFailsTheTestAndChangesNothing) {
  Answer a{};
  // Catches the failure the double raises and checks that it quotes the box's text.
  EXPECT_NONFATAL_FAILURE(a = MsgBox("Delete all?", "Remove", Icon::Question, Buttons::YesNo),
                          "Delete all?");
  EXPECT_EQ(a, Answer::No);
  std::optional<QString> p;
  EXPECT_NONFATAL_FAILURE(p = Current().SaveFile("Save", {}), "Save");
  EXPECT_FALSE(p);
}

TEST(ScriptedGui, AnAnswerOfTheWrongKindDoesNotAnswerABox) {
  TestGui().ExpectPath(QString("/x"));
  EXPECT_NONFATAL_FAILURE(MsgBox("t", "c"), "message box");
  EXPECT_FALSE(TestGui().QueueEmpty());
  // The path is still queued and must not reach the next test.
  TestGui().Reset();
}

TEST(DefaultAnswer, IsTheAnswerThatChangesNothing) {
  EXPECT_EQ(DefaultAnswer(Buttons::Ok), Answer::Ok);
  EXPECT_EQ(DefaultAnswer(Buttons::YesNo), Answer::No);
  EXPECT_EQ(DefaultAnswer(Buttons::OkCancel), Answer::Cancel);
  EXPECT_EQ(DefaultAnswer(Buttons::YesNoCancel), Answer::Cancel);
}
