#pragma once
// Small parts the settings, access and group windows share: a clickable label drawn lit or
// unlit, twips-placed children, language captions.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>

namespace setup_windows {

// Twips to pixels.
inline int Px(int twips) { return twips / 15; }
QString T(const char* key);

// A switch or button drawn from a label over a rounded shape: lit orange, unlit grey.
class SwitchLabel : public QLabel {
 public:
  explicit SwitchLabel(const QString& caption, QWidget* parent, std::function<void()> onClick = {});
  void SetLit(bool lit);
  bool Lit() const { return lit_; }
  // CANCEL and the like: no colour of their own.
  void SetPlain();
  void Click();
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool lit_ = false;
};

// Shows every character of a password box as "*".
void StarEcho(QLineEdit* box);

// A caption label at a twips position.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, int height = 255,
                bool bold = false);

}  // namespace setup_windows
