#pragma once
// The one seam through which every message box and common dialog is shown, so that
// tests can see and answer them.

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace gui {

enum class Icon { None, Information, Exclamation, Critical, Question };
// YesNoDefaultNo: a question whose Yes throws data away; No is the button Enter and Space
// press.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, YesNoDefaultNo };
// Values as the classic message-box answers, so they compare with stored codes.
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct FileFilter {
  QString filter;     // "Program files (*.o24);;All files (*)"
  QString directory;  // start folder
  QString fileName;   // proposed name (save) or empty
  int selected = 0;   // the entry shown first, 1-based; 0 or out of range: the first
};

class Gui {
 public:
  virtual ~Gui() = default;
  virtual Answer MessageBox(const QString& text, const QString& title, Icon icon,
                            Buttons buttons) = 0;
  virtual std::optional<QString> OpenFile(const QString& title, const FileFilter& f) = 0;
  virtual std::optional<QString> SaveFile(const QString& title, const FileFilter& f) = 0;
  virtual std::optional<QString> PickFolder(const QString& title, const QString& start) = 0;
  virtual std::optional<QColor> PickColour(const QString& title, const QColor& initial) = 0;
};

// The installed implementation; the Qt one until something else is installed.
Gui& Current();
// Installs `g` (not owned); nullptr brings back the Qt implementation.
void Install(Gui* g);

// The program's main window: the one SetProgramWindow gave, else the owner the installed
// Qt implementation was given; nullptr when none.
QWidget* ProgramWindow();
// Makes `w` the program window, the owner of its editor, tool and group windows, and the
// owner of the Qt implementation's boxes when no window of ours asks.
void SetProgramWindow(QWidget* w);

// The answer a box gets when nobody is there to click: the one that changes nothing.
Answer DefaultAnswer(Buttons b);
// The button Enter and Space press: the first one, but No where Yes throws data away.
Answer DefaultButton(Buttons b);

// Short forms used everywhere.
inline Answer MsgBox(const QString& text, const QString& title, Icon icon = Icon::None,
                     Buttons buttons = Buttons::Ok) {
  return Current().MessageBox(text, title, icon, buttons);
}

// The implementation on Qt's dialogs. A box or dialog belongs to the window that asked for it
// (the active one), so it stays in front of it and hands the focus back to it; `parent` is
// the owner when no window of ours is active.
class QtGui : public Gui {
 public:
  Answer MessageBox(const QString& text, const QString& title, Icon icon,
                    Buttons buttons) override;
  std::optional<QString> OpenFile(const QString& title, const FileFilter& f) override;
  std::optional<QString> SaveFile(const QString& title, const FileFilter& f) override;
  std::optional<QString> PickFolder(const QString& title, const QString& start) override;
  std::optional<QColor> PickColour(const QString& title, const QColor& initial) override;
  void SetParent(QWidget* p) { parent_ = p; }
  QWidget* Parent() const { return parent_; }
  // The window the next box or dialog belongs to.
  QWidget* Owner() const;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace gui
