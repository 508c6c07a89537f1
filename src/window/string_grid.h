#pragma once

#include <QTableView>
#include <cstddef>
#include <vector>

namespace bestcircle::window {

class PointTableModel;

// The point table, addressed as (column, row), where row 0 is the one fixed
// header row and the data rows follow it. The header row is the table's
// horizontal header, so it stays in place while the data rows scroll. Cells are
// display only.
class StringGrid : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 24;

  StringGrid(PointTableModel* model, QWidget* parent);

  PointTableModel* Model() const { return model_; }

  int ColCount() const;
  // Rows including the header row.
  int RowCount() const;
  QString Cell(int column, int row) const;

  // The points (0-based list positions) that have a selected cell, ascending.
  std::vector<std::size_t> SelectedPoints() const;
  // Selects the data rows of the given points, for tests and for the user's
  // own selection alike.
  void SelectPoints(std::size_t first, std::size_t last);

  // The tooltip at a point of the viewport: the whole text of the cell there
  // where it does not fit the cell, else nothing.
  QString ToolTipAt(const QPoint& position) const;

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  PointTableModel* const model_;
};

}  // namespace bestcircle::window
