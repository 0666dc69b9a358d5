/*
 * Checks that building the start-up tables sets their start values and calls the popup-menu hook
 * once, and that a reset clears both. The tables and the hook are global, so the fixture resets
 * them before and after every test.
 */
#include "support/support.h"
#include "tables/name_tables.h"
#include "tables/startup.h"

#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { ResetStartupTables(); }
  void TearDown() override { ResetStartupTables(); }
};

TEST_F(Startup, SetsItsStartValuesAndHasTheMenuItemsCreated) {
  AddDeviceChoice[1] = 2;  // start-up sets the link kind first
  int created = 0;
  CreatePopupMenuItemsHook = [&] { ++created; };
  BuildStartupTables();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(ExtIrSmoothingIndex, 2);
  EXPECT_EQ(AddDeviceChoice[0], 6);
  // Element 1 must keep the 2 stored before the build.
  EXPECT_EQ(AddDeviceChoice[1], 2);
  EXPECT_EQ(ModelNames[AddDeviceChoice[0]], "ZQ44");
}

TEST_F(Startup, WithoutAMainWindowTheHookDoesNothing) {
  testing_support::UnsetHookCalls unset;
  BuildStartupTables();
  EXPECT_EQ(unset.Sites().size(), 1u);  // reported, not passed over
  EXPECT_EQ(ExtIrSmoothingIndex, 2);
  ResetStartupTables();
  EXPECT_EQ(ExtIrSmoothingIndex, 0);
  EXPECT_EQ(AddDeviceChoice[0], 0);
  EXPECT_FALSE(CreatePopupMenuItemsHook);
}

}  // namespace
