#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bestcircle/point.h"
#include "bestcircle/points_text.h"

namespace bestcircle::window {

// One listed point: its two texts as they were typed, pasted or read (UTF-8),
// and the numbers they stand for.
using PointEntry = points_text::PointText;

// The point table's contents: one row for each point in order, then one empty
// row for the next point. The two column headers are kept here too. Rows of the
// winning triple are shown in bold.
class PointTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PointTableModel(QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetHeader(int column, const QString& text);

  const std::vector<PointEntry>& Entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  std::vector<TRealPoint> Points() const;

  void Append(std::vector<PointEntry> entries);
  // Removes the last `count` entries and hands them back.
  std::vector<PointEntry> TakeLast(std::size_t count);
  // Removes the entries at the given ascending positions and hands them back.
  std::vector<PointEntry> Remove(const std::vector<std::size_t>& positions);
  // Puts entries back at the ascending positions they had before Remove.
  void Restore(const std::vector<std::size_t>& positions, std::vector<PointEntry> entries);
  // Replaces the whole list and hands back the old one.
  std::vector<PointEntry> Replace(std::vector<PointEntry> entries);

  // Marks the winning triple's rows, or none.
  void SetMarked(std::optional<std::array<std::size_t, 3>> rows);
  bool IsMarked(std::size_t row) const;
  const std::optional<std::array<std::size_t, 3>>& Marked() const { return marked_; }

 private:
  void EmitRowChanged(std::size_t row);

  std::array<QString, 2> headers_;
  std::vector<PointEntry> entries_;
  std::optional<std::array<std::size_t, 3>> marked_;
};

}  // namespace bestcircle::window
