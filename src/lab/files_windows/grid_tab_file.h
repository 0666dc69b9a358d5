/*
 * Keeps row data and row widgets in two parallel lists that share one index, the same index the
 * calls and signals use. An owner clears with RemoveAllRow, adds rows with AddAllRowUsed and then
 * calls FinishAdd once, since rows are placed only in refreshGrid. Changes of selection and size
 * go back through signals.
 */
#pragma once
// GridTabFile: the LISTEN page's single-choice list of a session's ZOV files, one name a
// row with a check box; five rows visible, a scroll bar from the sixth used row on.

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "lab/files_windows/twips_widget.h"
#include "lab/shell_windows/lab_controls.h"

class UCvScroll;

class GridTabFile : public QWidget, public lab::windows::LabGridControl {
  Q_OBJECT
 public:
  struct Row {
    QString name;
    bool checked = false, used = false, enabled = false, selected = false;
  };

  explicit GridTabFile(QWidget* parent = nullptr);

  void InitGrid(std::int16_t nItemMax, bool tEditEnable);
  void setSelection(std::int16_t Index);
  void setRemoveFocus();
  void SettaFocus(std::int16_t) {}
  void SettaItemFocus(std::int16_t Item);
  void refreshGrid();
  void RefreshName(std::int16_t Item, const QString& strName);
  void AddAllRowUsed(std::int16_t Item, const QString& strName, bool fCheck, bool RowEnabled, bool RowSelected);
  void FinishAdd() { refreshGrid(); }
  void RemoveAllRow();
  void ChangeVScroll(int IncDecr) override;
  QRect RowsRect() const override;

  // Read by tests and the window: rows and the layout in twips.
  const std::vector<Row>& Rows() const { return rows_; }
  double BaseHeight() const { return baseHeight_; }
  double ControlHeight() const { return controlHeight_; }
  double ControlWidth() const { return controlWidth_; }
  double ScrollLeft() const { return scrollLeft_; }
  double MovingTop() const { return movingTop_; }
  UCvScroll* Scroll() const { return scroll_; }
  // at() throws for an index outside ctl_, which may be longer than Rows() after a shorter
  // listing.
  QWidget* RowLabel(int i) const { return ctl_.at(std::size_t(i)).label; }
  QWidget* RowCheck(int i) const { return ctl_.at(std::size_t(i)).check; }
  int PropertyWrites() const { return out_.writes; }

 signals:
  void AutoSizeGrid();
  void SendItemSelect(std::int16_t Item);
  // Picking row 1 of three sends false for 0, 1 and 2, then true for 1.
  void SendCheckFile(std::int16_t Item, bool fval);
  void SendStoreFile(std::int16_t Item);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct RowControls {
    QWidget* frame = nullptr;
    QWidget* outline = nullptr;
    QLabel* label = nullptr;
    QLabel* check = nullptr;
    // -1 matches neither picture, so the first ShowCheck draws.
    int shownPicture = -1;
  };
  void Select(std::int16_t i, bool raise);
  void MakeRowControls(std::size_t i);
  void ShowCheck(std::size_t i);
  void Outline(std::size_t i, bool selectedColour);
  void MoveList(double top);

  std::vector<Row> rows_;
  // Never shorter than rows_; controls of dropped rows are kept and reused.
  std::vector<RowControls> ctl_;
  // False until InitGrid, so earlier clicks are swallowed and Select only clears.
  bool editEnabled_ = false;
  QWidget* base_ = nullptr;
  QWidget* moving_ = nullptr;
  UCvScroll* scroll_ = nullptr;
  lab::files::windows::PropertyWriter out_;
  double baseHeight_ = 0, controlHeight_ = 0, controlWidth_ = 0, scrollLeft_ = 12730, movingTop_ = 0;
};
