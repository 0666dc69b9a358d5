#pragma once
// Small pieces the device windows share: twips to pixels, text colours, language texts and
// label buttons that report their click.

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "ui/common/display.h"
#include "ui/language/language.h"

namespace devices_windows {

inline QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }
inline int Px(double twips) { return int(twips / ui::kTwipsPerPixel + 0.5); }
inline QRect TwRect(int x, int y, int w, int h) { return QRect(Px(x), Px(y), Px(w), Px(h)); }
// A style sheet with the &HBBGGRR text colour on a transparent background.
inline QString Fore(std::int32_t c) {
  return QStringLiteral("color: %1; background: transparent;").arg(ui::ColorFromBgr(std::uint32_t(c)).name());
}

// Runs `f` when the watched (enabled) widget is released under the mouse.
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(o)->isEnabled()) {
      f_();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> f_;
};

}  // namespace devices_windows
