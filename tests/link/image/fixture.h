#pragma once
// Every image test starts from empty records, no hooks and a clean word scratch.

#include <gtest/gtest.h>

#include "link/image/state.h"
#include "ui/common/state.h"

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetImageState();
    ResetCommonState();
  }
  void TearDown() override { ResetImageState(); }
};

// The bytes of a text, for comparisons with record bytes.
inline std::vector<std::uint8_t> Ascii(const char* s) {
  std::vector<std::uint8_t> out;
  for (; *s; ++s) out.push_back(static_cast<std::uint8_t>(*s));
  return out;
}
