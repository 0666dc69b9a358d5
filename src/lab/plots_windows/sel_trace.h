#pragma once
// The trace selector in the top right corner of a calculation plot: one row per trace
// (colour square, name, check image); a click on a name brings the trace to the top, a
// click on the check image shows or hides it; the title folds the list.

#include <QLabel>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lab/plots/plot_model.h"

namespace lab::plots::windows {

// Where a selector's rows come from and go back to, and what it shows of them (each
// plot family has its own set).
struct SelectorHandOver {
  std::vector<TraceRecord>* Records = &SelTraceRecords;
  std::vector<std::int16_t>* Order = &SelTraceOrder;
  std::int16_t* First = &SelTopTrace;
  QString (*LongName)(const QString&) = &TraceLongName;
  // The row not listed on the frequency views (the calculation plots' IR-S); -1 none.
  int HiddenFreqRow = 2;
};

class UCSelTrace : public QWidget {
 public:
  explicit UCSelTrace(QWidget* parent, SelectorHandOver handOver = {});

  // `view` is the plot's current view (row 2 is not listed on the frequency views).
  void InizializeTraceSelector(std::int16_t idPlot, std::int16_t view);
  void setCheckbox(const std::vector<bool>& valCheckbox);
  // Raised after every row click with the plot index and the top row.
  std::function<void(std::int16_t tplot, std::int16_t tsel)> UpdateTraceList;

  void ClickName(int row);
  void ClickCheck(int row);
  void ToggleSelectorSize();

  std::int16_t SelPlotIdx = 0;
  std::int16_t SelUpper = -1;
  std::vector<TraceRecord> SelRows;
  std::vector<std::int16_t> SelRowOrder;
  std::int16_t SelTop = 0;
  std::int16_t SelExpanded = 1;
  std::int16_t SelFullHeight = 0;  // twips
  // The row widgets (for tests and pictures).
  struct Row {
    QWidget* frame = nullptr;
    QLabel* name = nullptr;
    QLabel* area = nullptr;  // click area over square and name, with the long name as tool tip
    QLabel* check = nullptr;
    QWidget* square = nullptr;
  };
  std::array<Row, 12> Rows;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void BringTraceToTop(int row);
  void RefreshRows();
  void CopyBack();
  SelectorHandOver handOver_;
  std::int16_t view_ = 0;
  QLabel* title_ = nullptr;
  QLabel* edit_ = nullptr;
};

}  // namespace lab::plots::windows
