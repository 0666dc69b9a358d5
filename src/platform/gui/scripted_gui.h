#pragma once
// Test double of the dialog seam: records every box and dialog, answers from a queue,
// and reports a box that no test asked for.

#include "platform/gui/gui.h"

#include <deque>
#include <functional>
#include <variant>
#include <vector>

namespace gui {

struct ShownBox {
  QString text, title;
  Icon icon;
  Buttons buttons;
  Answer defaultButton;  // the one Enter and Space press in the real box
};

enum class DialogKind { Open, Save, Folder, Colour };
struct ShownDialog {
  DialogKind kind;
  QString title;
  FileFilter filter;  // folder and colour dialogs fill only `directory`
  QColor colour;      // the colour a colour dialog opens on
};

class ScriptedGui : public Gui {
 public:
  using Reply = std::variant<Answer, std::optional<QString>, std::optional<QColor>>;

  // Queue the answer of the next box or dialog.
  void Expect(Answer a) { replies_.push_back(a); }
  void ExpectPath(std::optional<QString> p) { replies_.push_back(p); }
  void ExpectColour(std::optional<QColor> c) { replies_.push_back(c); }

  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  const std::vector<ShownDialog>& Dialogs() const { return dialogs_; }
  bool QueueEmpty() const { return replies_.empty(); }
  void Reset();

  // Called with a description when something is shown that the queue did not expect.
  std::function<void(const QString&)> onUnexpected;
  // Run once while the next box is up, as the events a real box's own loop delivers.
  std::function<void()> whileShown;

  Answer MessageBox(const QString& text, const QString& title, Icon icon,
                    Buttons buttons) override;
  std::optional<QString> OpenFile(const QString& title, const FileFilter& f) override;
  std::optional<QString> SaveFile(const QString& title, const FileFilter& f) override;
  std::optional<QString> PickFolder(const QString& title, const QString& start) override;
  std::optional<QColor> PickColour(const QString& title, const QColor& initial) override;

 private:
  std::optional<QString> PathDialog(DialogKind k, const QString& title, const FileFilter& f);
  void Unexpected(const QString& what);

  std::deque<Reply> replies_;
  std::vector<ShownBox> boxes_;
  std::vector<ShownDialog> dialogs_;
};

}  // namespace gui
