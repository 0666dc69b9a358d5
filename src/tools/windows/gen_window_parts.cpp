/*
 * Places and colours widgets from twip coordinates and fills one pop-up list that several windows
 * share. Panel sizes its frame through Place, which converts each value with Px. The helpers keep
 * no state of their own, but PopupGenericMenu rewrites the shared menu through the SharedMenus
 * hooks and leaves the caller's kind in PopupMenuKind.
 */
#include "tools/windows/gen_window_parts.h"

#include <QPalette>

#include "ui/common/display.h"
#include "ui/common/hook.h"
#include "ui/controls/popup_menus.h"
#include "ui/controls/state.h"
#include "ui/language/language.h"

namespace tools::parts {

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
// Adding 0.5 before the cast rounds positive sizes to the nearest pixel: 100 twips give 7, where
// ui::TwipsToPixels cuts to 6.
int Px(double twips) { return int(twips / ui::kTwipsPerPixel + 0.5); }
void Place(QWidget* w, int l, int t, int wd, int h) { w->setGeometry(Px(l), Px(t), Px(wd), Px(h)); }
QString Entry(const QStringList& l, int i) { return i >= 0 && i < l.size() ? l[i] : QString(); }

void SetUpWindow(QWidget* w, const char* name, const QString& caption) {
  w->setObjectName(QString::fromLatin1(name));
  w->setWindowTitle(caption);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ui::ColorFromBgr(0x404040));
  w->setPalette(pal);
}

QFrame* Panel(QWidget* parent, int l, int t, int w, int h) {
  auto* f = new QFrame(parent);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, ui::ColorFromBgr(0x141414));
  f->setPalette(p);
  Place(f, l, t, w, h);
  return f;
}

void PopupGenericMenu(const QWidget* anchor, const QStringList& texts, int checked, int kind) {
  // Runs over all 33 items, not just the texts given, so that entries left from a longer earlier
  // list are hidden.
  for (int i = 0; i <= 32; ++i) {
    const bool on = i < texts.size();
    hook::Need(SharedMenus.SetVisible)(SharedMenu::Generic, i, on);
    if (!on) continue;
    hook::Need(SharedMenus.SetCaption)(SharedMenu::Generic, i, texts[i]);
    hook::Need(SharedMenus.SetChecked)(SharedMenu::Generic, i, i == checked);
  }
  // Stored before the pop-up call, so the kind is in place when the list opens.
  PopupMenuKind = std::int16_t(kind);
  hook::Need(SharedMenus.Popup)(SharedMenu::Generic, anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void BringToFront(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace tools::parts
