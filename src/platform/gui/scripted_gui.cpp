/*
 * Stands in for real dialogs by answering from one queue, in the order the replies were added.
 * Each call records what was asked, then takes the front reply only if its variant type fits the
 * kind of dialog. Otherwise the reply stays queued, the call is reported and a fallback is
 * returned, so replies must be queued in the order the dialogs open.
 */
#include "platform/gui/scripted_gui.h"

#include <utility>

namespace gui {

// Leaves onUnexpected in place, so a handler installed once still reports after a reset.
void ScriptedGui::Reset() {
  replies_.clear();
  boxes_.clear();
  dialogs_.clear();
  whileShown = nullptr;
}

void ScriptedGui::Unexpected(const QString& what) {
  if (onUnexpected) onUnexpected(what);
}

Answer ScriptedGui::MessageBox(const QString& text, const QString& title, Icon icon,
                               Buttons buttons) {
  boxes_.push_back({text, title, icon, buttons, DefaultButton(buttons)});
  // Emptied before it runs, so a box opened by the callback does not run it again; that inner box
  // also takes its reply before the outer one does.
  if (whileShown) std::exchange(whileShown, nullptr)();
  if (!replies_.empty() && std::holds_alternative<Answer>(replies_.front())) {
    Answer a = std::get<Answer>(replies_.front());
    replies_.pop_front();
    return a;
  }
  Unexpected("message box \"" + text + "\" titled \"" + title + "\"");
  return DefaultAnswer(buttons);
}

std::optional<QString> ScriptedGui::PathDialog(DialogKind k, const QString& title,
                                               const FileFilter& f) {
  dialogs_.push_back({k, title, f, QColor()});
  // A queued std::nullopt matches too and is returned without a report, unlike the fallback below.
  if (!replies_.empty() && std::holds_alternative<std::optional<QString>>(replies_.front())) {
    auto p = std::get<std::optional<QString>>(replies_.front());
    replies_.pop_front();
    return p;
  }
  Unexpected("file dialog \"" + title + "\"");
  return std::nullopt;
}

std::optional<QString> ScriptedGui::OpenFile(const QString& title, const FileFilter& f) {
  return PathDialog(DialogKind::Open, title, f);
}
std::optional<QString> ScriptedGui::SaveFile(const QString& title, const FileFilter& f) {
  return PathDialog(DialogKind::Save, title, f);
}
std::optional<QString> ScriptedGui::PickFolder(const QString& title, const QString& start) {
  return PathDialog(DialogKind::Folder, title, FileFilter{{}, start, {}});
}

std::optional<QColor> ScriptedGui::PickColour(const QString& title, const QColor& initial) {
  dialogs_.push_back({DialogKind::Colour, title, {}, initial});
  if (!replies_.empty() && std::holds_alternative<std::optional<QColor>>(replies_.front())) {
    auto c = std::get<std::optional<QColor>>(replies_.front());
    replies_.pop_front();
    return c;
  }
  Unexpected("colour dialog \"" + title + "\"");
  return std::nullopt;
}

}  // namespace gui
