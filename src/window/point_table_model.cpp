/*
 * Holds the point list and shows it to Qt's views as a table with one extra empty row at the end.
 * Appending and taking from the end are announced as row changes, while Remove, Restore and
 * Replace reset the whole model. Remove and Restore undo each other when given the same positions,
 * as do Append and TakeLast with the same count. List changes leave marked_ alone: marks stay on
 * their row numbers until SetMarked is called.
 */
#include "point_table_model.h"

#include <QFont>
#include <algorithm>
#include <iterator>

#include "utf8_text.h"

namespace bestcircle::window {
namespace {

constexpr int kColumns = 2;

}  // namespace

PointTableModel::PointTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int PointTableModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent gets 0.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size()) + 1;
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= entries_.size()) return {};  // the empty row for the next point
  if (role == Qt::DisplayRole) {
    const PointEntry& entry = entries_[row];
    return FromUtf8(index.column() == 0 ? entry.x_text : entry.y_text);
  }
  if (role == Qt::FontRole && IsMarked(row)) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kColumns) return {};
  return headers_[static_cast<std::size_t>(section)];
}

void PointTableModel::SetHeader(int column, const QString& text) {
  // at() throws for a column other than 0 or 1; a negative one becomes a huge index and throws
  // too.
  headers_.at(static_cast<std::size_t>(column)) = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

std::vector<TRealPoint> PointTableModel::Points() const {
  std::vector<TRealPoint> points;
  points.reserve(entries_.size());
  for (const PointEntry& entry : entries_) points.push_back(entry.point);
  return points;
}

void PointTableModel::Append(std::vector<PointEntry> entries) {
  // An empty batch would announce a last row before the first, which is not a valid range for Qt.
  if (entries.empty()) return;
  const int first = static_cast<int>(entries_.size());
  // The new rows go where the empty row is, which moves down.
  beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
  entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()),
                  std::make_move_iterator(entries.end()));
  endInsertRows();
}

std::vector<PointEntry> PointTableModel::TakeLast(std::size_t count) {
  count = std::min(count, entries_.size());
  if (count == 0) return {};
  // With 5 entries and a count of 2, first is 3 and rows 3 to 4 go; the empty row moves up from 5
  // to 3.
  const std::size_t first = entries_.size() - count;
  beginRemoveRows({}, static_cast<int>(first), static_cast<int>(entries_.size()) - 1);
  const auto from = entries_.begin() + static_cast<std::ptrdiff_t>(first);
  std::vector<PointEntry> taken(std::make_move_iterator(from),
                                std::make_move_iterator(entries_.end()));
  entries_.erase(from, entries_.end());
  endRemoveRows();
  return taken;
}

// One pass splits the list, so positions must ascend without duplicates: next only moves on at a
// match, and a repeated or smaller position would block those after it. From A B C D E, positions
// 1 and 3 remove B and D and keep A C E.
std::vector<PointEntry> PointTableModel::Remove(const std::vector<std::size_t>& positions) {
  beginResetModel();
  std::vector<PointEntry> removed;
  removed.reserve(positions.size());
  std::vector<PointEntry> kept;
  // The min() keeps the unsigned subtraction from wrapping when there are more positions than
  // entries.
  kept.reserve(entries_.size() - std::min(entries_.size(), positions.size()));
  auto next = positions.begin();
  for (std::size_t row = 0; row < entries_.size(); ++row) {
    if (next != positions.end() && *next == row) {
      removed.push_back(std::move(entries_[row]));
      ++next;
    } else {
      kept.push_back(std::move(entries_[row]));
    }
  }
  entries_ = std::move(kept);
  endResetModel();
  return removed;
}

void PointTableModel::Restore(const std::vector<std::size_t>& positions,
                              std::vector<PointEntry> entries) {
  beginResetModel();
  std::vector<PointEntry> merged;
  merged.reserve(entries_.size() + entries.size());
  auto next = positions.begin();
  auto restored = entries.begin();
  auto kept = entries_.begin();
  while (kept != entries_.end() || restored != entries.end()) {
    // merged.size() is the row about to be filled, so positions are compared in the numbering of
    // the full list. With A C E kept and B D to go back at 1 and 3, A fills row 0, B row 1, C row
    // 2, D row 3 and E row 4.
    if (restored != entries.end() && next != positions.end() && *next == merged.size()) {
      merged.push_back(std::move(*restored++));
      ++next;
    } else if (kept != entries_.end()) {
      merged.push_back(std::move(*kept++));
    } else {
      // Entries whose position was not reached, or that have none, go at the end, so none is lost.
      merged.push_back(std::move(*restored++));
    }
  }
  entries_ = std::move(merged);
  endResetModel();
}

std::vector<PointEntry> PointTableModel::Replace(std::vector<PointEntry> entries) {
  beginResetModel();
  std::swap(entries_, entries);
  endResetModel();
  return entries;
}

void PointTableModel::SetMarked(std::optional<std::array<std::size_t, 3>> rows) {
  // The old rows are announced as well as the new ones, and only after marked_ has changed, so
  // that views asking again get the current font for both.
  const auto old = marked_;
  marked_ = rows;
  for (const auto& set : {old, marked_}) {
    if (!set) continue;
    for (const std::size_t row : *set) EmitRowChanged(row);
  }
}

bool PointTableModel::IsMarked(std::size_t row) const {
  return marked_ && std::find(marked_->begin(), marked_->end(), row) != marked_->end();
}

void PointTableModel::EmitRowChanged(std::size_t row) {
  // Old marks may point past the end of a list that has since become shorter.
  if (row >= entries_.size()) return;
  const int at = static_cast<int>(row);
  emit dataChanged(index(at, 0), index(at, kColumns - 1), {Qt::FontRole});
}

}  // namespace bestcircle::window
