// Fixed-size windows are widened to show their whole title; others are left alone.

#include "platform/gui/title_room.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

namespace {

const QString kLong = QStringLiteral("TCP/IP connect to device 127.0.0.2");

TEST(TitleRoom, FixedWindowsAreWidenedToTheirTitleWhenShownOrRetitled) {
  gui::FitWindowsToTitles(*qApp);
  ASSERT_GT(gui::TitleRoom(kLong), 310);
  QDialog fixed;
  fixed.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  fixed.setFixedSize(310, 140);
  fixed.setWindowTitle(kLong);
  fixed.show();
  EXPECT_GE(fixed.width(), gui::TitleRoom(kLong));
  EXPECT_EQ(fixed.height(), 140);
  EXPECT_EQ(fixed.minimumWidth(), fixed.maximumWidth()) << "no longer fixed";

  // A title set while it shows, longer still.
  const QString longer = kLong + QStringLiteral(" - CONNECTING");
  fixed.setWindowTitle(longer);
  EXPECT_GE(fixed.width(), gui::TitleRoom(longer));

  // A window the user can size, a wide one and a frameless one keep their widths.
  QDialog sizable;
  sizable.resize(200, 100);
  sizable.setWindowTitle(kLong);
  sizable.show();
  EXPECT_EQ(sizable.width(), 200);
  QDialog wide;
  wide.setFixedSize(900, 100);
  wide.setWindowTitle(kLong);
  wide.show();
  EXPECT_EQ(wide.width(), 900);
  QDialog bare(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  bare.setFixedSize(120, 40);
  bare.setWindowTitle(kLong);
  bare.show();
  EXPECT_EQ(bare.width(), 120);
}

}  // namespace
