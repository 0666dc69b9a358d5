// What a user clicks must get the click: no container of the layout swallows the mouse
// for the controls inside it or under it.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "ui/controls/click_face.h"
#include "ui/controls/uc_button_page.h"
#include "window_fixture.h"

namespace editor_window_test {
namespace {

class MouseReach : public WindowFixture {};

// Every shown clickable face of those names answers at its centre (or a widget inside it does).
// The pages are stacked: the shown one is the page frame raised last.
QWidget* TopPage(FrmEditDevice* w) {
  QWidget* top = nullptr;
  qsizetype best = -1;
  for (int i = 0; i < 3; ++i) {
    QWidget* f = w->Control("FramePage", i);
    const qsizetype at = f && f->parentWidget() ? f->parentWidget()->children().indexOf(f) : -1;
    if (at > best) best = at, top = f;
  }
  return top;
}

std::string Unreachable(FrmEditDevice* w, const QStringList& names) {
  std::string out;
  QWidget* page = TopPage(w);
  for (auto* c : w->findChildren<ui::controls::ClickFace*>()) {
    if (!c->isVisibleTo(w) || c->width() < 4 || c->height() < 4) continue;
    bool onOtherPage = false;
    for (int i = 0; i < 3; ++i)
      if (QWidget* f = w->Control("FramePage", i); f && f != page && f->isAncestorOf(c)) onOtherPage = true;
    if (onOtherPage || !names.contains(c->objectName().section('(', 0, 0))) continue;
    const QPoint at = c->mapTo(w, c->rect().center());
    QWidget* top = w->childAt(at);
    if (top == c || (top && c->isAncestorOf(top))) continue;
    out += c->objectName().toStdString() + " under " + (top ? top->objectName().toStdString() : "nothing") + "; ";
  }
  return out;
}

TEST_F(MouseReach, PageAndLinkButtonsTakeARealClick) {
  FrmEditDevice* w = Open(kBig);
  ASSERT_NE(w, nullptr);
  w->show();
  QApplication::processEvents();
  for (int page : {5, 13, 0, 12}) {
    auto* b = w->ControlAs<UCButtonPage>("UCBtnPage", page);
    ASSERT_NE(b, nullptr);
    // Through the window, as the mouse reaches it, not sent to the button itself.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, b->mapTo(w, b->rect().center()));
    QApplication::processEvents();
    EXPECT_EQ(SelectedPage[kBig], page);
    EXPECT_EQ(Unreachable(w, {"UCBtnPage", "UCBtnLink"}), "") << "page " << page;
  }
}

}  // namespace
}  // namespace editor_window_test
