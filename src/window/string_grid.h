#pragma once

#include <QTableWidget>

namespace bestcircle::window {

// A table of texts addressed as (column, row), where row 0 is the one fixed
// header row and the data rows follow it. The header row is the table's
// horizontal header, so it stays in place while the data rows scroll.
class StringGrid : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnWidth = 64;
  static constexpr int kRowHeight = 24;

  explicit StringGrid(QWidget* parent);

  int ColCount() const { return columnCount(); }
  void SetColCount(int count);

  // Rows including the header row.
  int RowCount() const { return rowCount() + 1; }
  void SetRowCount(int count);

  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
};

}  // namespace bestcircle::window
