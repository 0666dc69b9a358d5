#pragma once
// The frameless number box inside the text boxes, faders and up/down box: every key goes
// through the numeric key filter; Enter is reported to the owner.

#include <QLineEdit>
#include <QString>
#include <optional>

namespace ui::controls {

// Shows a box's committed text again after a refused key, the caret after its first
// character.
void ShowCommitted(QLineEdit* box, const QString& committed);

class NumberBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberBox(QWidget* parent = nullptr);

  bool decimals = false;
  // A locked box keeps its text and ignores every key.
  bool locked = false;
  // Text colour while disabled (the same as enabled unless set).
  void SetColours(const QColor& text, const QColor& disabledText);

  // The typed text, trimmed, when it reads as a number; none when it does not.
  std::optional<QString> TypedNumber() const;

  // The lab's key rule of the box: a routing cell takes a separator whatever `decimals`.
  enum class LabRule { TextBox, Rout };
  LabRule labRule = LabRule::TextBox;

  // The box's height in pixels for a caption font size of 8 or more.
  static int RowHeight(int fontSize) { return fontSize == 8 ? 13 : fontSize * 2 - 4; }
  // Sets the caption font of `fontSize` (8 or more) and lays the box across a drawn field
  // `fieldWidth` pixels wide, its middle on row `middle`; returns its height.
  int PlaceInField(int fontSize, int fieldWidth, double middle);

 signals:
  // Enter passed the filter (which may have tidied the text).
  void EnterPressed();
  // Lab key handling only: a key the box refused, not inserted.
  void KeyRefused(QChar key);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void LabKeyPress(QKeyEvent* e, int code);
};

}  // namespace ui::controls
