/*
 * Supplies the label-based switch, the captions and the password masking that the windows are
 * assembled from. A mouse press and a direct Click() take the same path to OnClick, and the look
 * comes from a style sheet that SetLit or SetPlain replaces as a whole.
 */
#include "setup/windows/window_parts.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>

#include "ui/language/language.h"

namespace setup_windows {

QString T(const char* key) { return GetLangText(QString::fromLatin1(key)); }

SwitchLabel::SwitchLabel(const QString& caption, QWidget* parent, std::function<void()> onClick)
    : QLabel(caption, parent), OnClick(std::move(onClick)) {
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  SetLit(false);
}

void SwitchLabel::SetLit(bool lit) {
  lit_ = lit;
  setStyleSheet(lit ? QStringLiteral("QLabel{background:rgb(250,160,28);border:1px solid rgb(250,160,28);"
                                     "border-radius:4px;color:black;font-size:8pt;font-weight:bold}")
                    : QStringLiteral("QLabel{background:rgb(100,100,100);border:1px solid rgb(82,99,131);"
                                     "border-radius:4px;color:white;font-size:8pt;font-weight:bold}"));
}

// Only the style sheet changes: lit_ keeps its value, and a later SetLit paints over the plain
// look.
void SwitchLabel::SetPlain() {
  setStyleSheet(QStringLiteral("QLabel{background:rgb(60,60,60);border:1px solid rgb(82,99,131);"
                               "border-radius:4px;color:white;font-size:8pt;font-weight:bold}"));
}

void SwitchLabel::Click() {
  // The test of OnClick matters because calling an empty std::function throws; a disabled label
  // ignores Click() from code as well.
  if (isEnabled() && OnClick) OnClick();
}

void SwitchLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Click();
}

namespace {
class StarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

void StarEcho(QLineEdit* box) {
  auto* style = new StarStyle;
  // QWidget::setStyle does not take ownership, so the box is made the parent and deletes the style
  // with itself.
  style->setParent(box);
  box->setStyle(style);
  box->setEchoMode(QLineEdit::Password);
}

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, int height, bool bold) {
  auto* l = new QLabel(text, parent);
  // Px divides as integers, so the default height of 255 twips becomes 17 pixels.
  l->setGeometry(Px(left), Px(top), Px(width), Px(height));
  l->setStyleSheet(bold ? QStringLiteral("color:rgb(250,160,28);font-size:8pt;font-weight:bold")
                        : QStringLiteral("color:rgb(220,220,220);font-size:8pt"));
  return l;
}

}  // namespace setup_windows
