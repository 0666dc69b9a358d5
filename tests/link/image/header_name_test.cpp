/*
 * Puts name bytes straight into the header table and reads them back through GetHeaderName, which
 * strips spaces, keeps a NUL and answers slot 33 with an empty text.
 */
#include "fixture.h"
#include "link/image/header_name.h"

using HeaderName = ImageTest;

TEST_F(HeaderName, SpacesAtBothEndsAreTrimmedOtherBytesStay) {
  const char raw[17] = "  SUB 1         ";  // two leading, nine trailing spaces
  for (int k = 0; k < 16; ++k) HeaderTable[4].HdrDeviceName(k) = std::uint8_t(raw[k]);
  EXPECT_EQ(GetHeaderName(4), "SUB 1");
  HeaderTable[5].HdrDeviceName(15) = 0;  // NUL is no space
  for (int k = 0; k < 15; ++k) HeaderTable[5].HdrDeviceName(k) = ' ';
  EXPECT_EQ(GetHeaderName(5), QString(QChar(0)));
  EXPECT_EQ(GetHeaderName(33), "");
}
