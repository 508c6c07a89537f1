#include "string_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "point_table_model.h"

namespace bestcircle::window {

StringGrid::StringGrid(PointTableModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  // Display only: cells and ranges of cells can be selected, not edited.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setShowGrid(true);
  setWordWrap(false);
  // Tab leaves the table for the next control instead of moving between cells.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  // No fixed columns; the header row is drawn by the header view in the
  // style's button colour. Fixed section sizes keep a million rows cheap.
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

int StringGrid::ColCount() const {
  return model_->columnCount();
}

int StringGrid::RowCount() const {
  return model_->rowCount() + 1;
}

QString StringGrid::Cell(int column, int row) const {
  if (row == 0) return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  return model_->index(row - 1, column).data().toString();
}

std::vector<std::size_t> StringGrid::SelectedPoints() const {
  std::vector<std::size_t> points;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    const auto row = static_cast<std::size_t>(index.row());
    if (row < model_->size()) points.push_back(row);  // not the empty row
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

QString StringGrid::ToolTipAt(const QPoint& position) const {
  const QModelIndex index = indexAt(position);
  if (!index.isValid()) return {};
  const QString text = index.data().toString();
  QFont font = this->font();
  if (const QVariant cell_font = index.data(Qt::FontRole); cell_font.isValid()) {
    font = cell_font.value<QFont>();
  }
  // The delegate leaves this margin on either side of the text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int room = visualRect(index).width() - 2 * margin;
  return QFontMetrics(font).horizontalAdvance(text) > room ? text : QString();
}

bool StringGrid::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = ToolTipAt(help->pos());
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(indexAt(help->pos())));
  }
  return true;
}

void StringGrid::SelectPoints(std::size_t first, std::size_t last) {
  const QItemSelection rows(model_->index(static_cast<int>(first), 0),
                            model_->index(static_cast<int>(last), model_->columnCount() - 1));
  selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

}  // namespace bestcircle::window
