#pragma once
// The two YES/NO confirmation windows of the editor: "OUT MODE" (FrmWarning, with "Don't
// ask me again") and "STORE" (FrmWarningExt). The caller sets WarningAnswer to 7, shows the
// window modally and reads WarningAnswer afterwards; the close box leaves it at 7.

#include <QDialog>

class QCheckBox;

namespace editor {

class EdLabel;
class EdShape;

class FrmWarningBase : public QDialog {
  Q_OBJECT
 public:
  // YES (0) or NO (1): the answer, then the window closes.
  void LabelBtnClick(int index);
  EdLabel* Label1(int index) const { return labels_[index]; }
  EdLabel* ButtonCaption(int index) const { return captions_[index]; }
  QWidget* ButtonArea(int index) const { return areas_[index]; }

 protected:
  FrmWarningBase(QWidget* parent, int widthTw, int heightTw, int buttonTop);
  EdLabel* AddLabel(int index, int left, int top, const QString& text);

  EdLabel* labels_[4] = {};
  EdShape* shapes_[2] = {};
  EdLabel* captions_[2] = {};
  QWidget* areas_[2] = {};
};

class FrmWarning : public FrmWarningBase {
  Q_OBJECT
 public:
  explicit FrmWarning(QWidget* parent = nullptr);
  // Only Label1(2) ("Don't ask me again") toggles; the box follows.
  void Label1Click(int index);
  void Check1Click();
  QCheckBox* Check1() const { return check_; }

 private:
  void ShowDontAsk();
  QCheckBox* check_ = nullptr;
};

class FrmWarningExt : public FrmWarningBase {
  Q_OBJECT
 public:
  explicit FrmWarningExt(QWidget* parent = nullptr);
  QCheckBox* Check1() const { return check_; }

 private:
  QCheckBox* check_ = nullptr;
};

// The callers' sequence: WarningAnswer = 7, the window modal, true when the answer is YES.
bool AskOutModeChange();
bool AskExternalFirStore();

}  // namespace editor
