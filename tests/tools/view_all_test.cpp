#include <gtest/gtest.h>

#include "tools/view_all.h"

TEST(ViewAll, Builds) { SUCCEED(); }
