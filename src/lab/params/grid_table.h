#pragma once
// What the row procedures and the parameter editor call of a three-column table (GridTab).

#include <QString>
#include <array>
#include <cstdint>

namespace lab {

class GridTable {
 public:
  virtual ~GridTable() = default;
  virtual void AddRow(std::int16_t item, const QString& c1, const QString& c2, const QString& c3, bool added,
                      bool enabled, bool selected) = 0;
  virtual void RemoveRowNotUsed(std::int16_t item) = 0;
  virtual void RemoveRow(bool removeAll, std::int16_t item) = 0;
  virtual void setSelection(std::int16_t index) = 0;
  virtual void refreshGrid() = 0;
};

// The set-up a table gets once at start-up.
struct GridSetup {
  std::int16_t ItemMax = 0;
  std::array<QString, 3> Titles;
  std::array<std::int16_t, 3> Types{0, 0, 0};  // 0 typed number, 1 choice from a menu
  std::int16_t Buttons = 2;
  std::array<double, 3> Max{0, 0, 0}, Min{0, 0, 0};
  std::int16_t GridType = 0;
  std::array<QString, 3> ToolTips;
  bool EditEnable = true;
};

// The members the editors use beyond the row procedures'.
class EditGrid : public GridTable {
 public:
  virtual void InitGrid(const GridSetup& setup) = 0;
  virtual void RefreshRow(std::int16_t item, const QString& c1, const QString& c2, const QString& c3) = 0;
  // Fills a row without laying the table out or scrolling it; the owner calls refreshGrid.
  virtual void AddAllRowUsed(std::int16_t item, const QString& c1, const QString& c2, const QString& c3, bool added,
                             bool enabled, bool selected) = 0;
  virtual void SettaFocus(std::int16_t row) = 0;
};

}  // namespace lab
