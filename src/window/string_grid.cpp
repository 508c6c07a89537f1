#include "string_grid.h"

#include <QHeaderView>
#include <algorithm>

namespace bestcircle::window {

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  // Display only: cells and ranges of cells can be selected, not edited.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setShowGrid(true);
  // Tab leaves the table for the next control instead of moving between cells.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // No fixed columns; the header row is drawn by the header view in the
  // style's button colour.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);

  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setMinimumSectionSize(kColumnWidth);
  header->setDefaultSectionSize(kColumnWidth);
  header->setFixedHeight(kRowHeight);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setBackgroundRole(QPalette::Button);
}

void StringGrid::SetColCount(int count) {
  setColumnCount(count);
  for (int column = 0; column < count; ++column) {
    if (horizontalHeaderItem(column) == nullptr) {
      setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
    }
  }
}

void StringGrid::SetRowCount(int count) {
  setRowCount(std::max(count - 1, 0));
}

QString StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
  return cell != nullptr ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  if (row == 0) {
    horizontalHeaderItem(column)->setText(text);
    return;
  }
  QTableWidgetItem* cell = item(row - 1, column);
  if (cell == nullptr) {
    setItem(row - 1, column, new QTableWidgetItem(text));
  } else {
    cell->setText(text);
  }
}

}  // namespace bestcircle::window
