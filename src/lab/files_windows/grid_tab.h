#pragma once
// GridTab: the lab's editable three-column table. A heading strip, rows of three cells
// (five visible, a scroll bar from the sixth row in use on) and a strip with ADD, REMOVE
// and AUTO. It keeps its own copy of every row, holds typed values to per-column limits
// and reports each confirmed row with CurveChanged; rows are added and removed only by
// the owner, which rebuilds the table from its row list.

#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/params/grid_table.h"
#include "lab/files_windows/twips_widget.h"
#include "lab/shell_windows/lab_controls.h"

class UCvScroll;

class GridTab : public QWidget, public lab::windows::LabGridControl, public lab::EditGrid {
  Q_OBJECT
 public:
  struct Row {
    std::array<QString, 3> text;
    bool added = false, enabled = false, selected = false;
  };
  // Column kinds: a typed number, or a choice from one of the window's menus.
  enum : std::int16_t { kTyped = 0, kMenu = 1 };

  explicit GridTab(QWidget* parent = nullptr);

  void InitGrid(std::int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                std::int16_t TypeCol1, std::int16_t TypeCol2, std::int16_t TypeCol3, std::int16_t nbtns,
                double tCol1Max, double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                std::int16_t tGridType, const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                bool tEditEnable);
  void InitGrid(const lab::GridSetup& s) override;
  void setSelection(std::int16_t Index) override;
  void setRemoveFocus(std::int16_t Index);
  void refreshGrid() override;
  void SettaFocus(std::int16_t Item) override;
  void RefreshRow(std::int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3) override;
  void AddAllRowUsed(std::int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                     bool RowAdded, bool RowEnabled, bool RowSelected) override;
  void AddRow(std::int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3, bool RowAdded,
              bool RowEnabled, bool RowSelected) override;
  void RemoveRowNotUsed(std::int16_t RemoveItem) override;
  void RemoveRow(bool fRemoveAll, std::int16_t RemoveItem) override;
  void BtnAutoCorr(bool flag);
  void BWCorrMenuItemSelected(std::int16_t Index) override;
  void SmothingOctMenuItemSelected(std::int16_t Index) override;
  void ChangeVScroll(int IncDecr) override;
  QRect RowsRect() const override;

  // Opens one of the window's menus ("BWCorrMenu", "SmothingOctMenu") at a global point;
  // unset, the menu of the window the table sits on is used.
  std::function<void(const char* menu, QPoint global)> popupMenu;

  // Read by tests and the window: rows and the layout in twips.
  const std::vector<Row>& Rows() const { return rows_; }
  int RowsInUse() const;
  double ControlHeight() const { return controlHeight_; }
  double ListHeight() const { return listHeight_; }
  double ListTop() const { return listTop_; }
  double ScrollLeft() const { return scrollLeft_; }
  double Col3Width() const { return col3Width_; }
  UCvScroll* Scroll() const { return scroll_; }
  QLineEdit* Cell(int row, int col) const { return ctl_.at(std::size_t(row)).cell[std::size_t(col)]; }
  QWidget* Button(int i) const { return btnLabel_[std::size_t(i)]; }
  bool ButtonEnabled(int i) const { return btnOn_[std::size_t(i)]; }
  bool ButtonShown(int i) const { return btnShown_[std::size_t(i)]; }
  QColor OutlineColour(int row, int col) const;
  int PropertyWrites() const { return out_.writes; }

 signals:
  void CurveChanged(std::int16_t Item, const QString& Col1, const QString& Col2, const QString& Col3);
  void AutoSizeGrid();
  void SendAutoCorr();
  void SendAddRow();
  void SendRemoveRow();
  void SendItemSelect(std::int16_t Item);
  // The focus left the table for another control of its window.
  void LostFocus();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct RowControls {
    QWidget* frame = nullptr;
    std::array<lab::files::windows::OutlineBox*, 3> outline{};
    std::array<QLineEdit*, 3> cell{};
  };
  void MakeRowControls(std::size_t i);
  void ClearRow(std::size_t i);
  void SetRow(std::size_t i, const QString& c1, const QString& c2, const QString& c3);
  void DefaultFirstRow();
  void LayoutColumns(int n);
  void ButtonRule(int n);
  void SetButton(int i, bool on);
  void SelectRow(std::int16_t Item);
  void Outlines(std::size_t i, bool selected);
  void MoveList(double top);
  void CommitRow(std::size_t i);
  void MenuPick(int col, const QString& text);
  bool OnKey(std::size_t row, int col, QKeyEvent* k);
  void OnLeave(std::size_t row, int col);
  // A typed number held to the column's range, as the locale writes it; nothing when the
  // text is no number.
  bool Limited(int col, const QString& text, QString* out) const;
  void ShowWrongValue();
  bool Find(QObject* o, std::size_t* row, int* col) const;
  bool MenuColumn(int col) const { return kinds_[std::size_t(col)] == kMenu && (col == 1 || col == 2); }
  bool SmoothingTable() const { return kinds_[2] == kMenu; }
  bool CorrectionTable() const { return kinds_[1] == kMenu && kinds_[2] != kMenu; }

  std::vector<Row> rows_;
  std::vector<RowControls> ctl_;
  std::int16_t itemMax_ = 0;
  std::array<std::int16_t, 3> kinds_{kTyped, kTyped, kTyped};
  std::array<double, 3> max_{0, 0, 0}, min_{0, 0, 0};
  std::int16_t menuGridType_ = 0;
  bool segment_ = false;
  bool editEnabled_ = true;
  std::int16_t nbtns_ = 2;
  std::int16_t menuRow_ = 0;
  bool initialising_ = false;
  bool inHandler_ = false;  // a message box or a commit is running: focus changes wait

  QWidget* title_ = nullptr;
  std::array<QLabel*, 3> heading_{};
  QWidget* base_ = nullptr;
  QWidget* mobile_ = nullptr;
  UCvScroll* scroll_ = nullptr;
  QWidget* btnFrame_ = nullptr;
  std::array<QLabel*, 3> btnLabel_{};
  std::array<lab::files::windows::OutlineBox*, 3> btnShape_{};
  std::array<bool, 3> btnOn_{true, true, true};
  std::array<bool, 3> btnShown_{true, true, false};
  lab::files::windows::PropertyWriter out_;
  double controlHeight_ = 0, listHeight_ = 0, listTop_ = 0, scrollLeft_ = 12730, col3Width_ = 1035;
};
