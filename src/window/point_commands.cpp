/*
 * Undoable list changes that move entries between the model and the command, so that one holds
 * what the other gave up. Redo and undo must alternate, since each relies on the list standing as
 * its counterpart left it.
 */
#include "point_commands.h"

#include <utility>

namespace bestcircle::window {

// count_ is taken from the member entries_, which is declared earlier and so already filled; the
// parameter has been moved from by then.
AppendPoints::AppendPoints(PointTableModel& model, std::vector<PointEntry> entries,
                           ListChanged changed, const QString& text)
    : ListCommand(text),
      model_(model),
      entries_(std::move(entries)),
      count_(entries_.size()),
      changed_(std::move(changed)) {}

void AppendPoints::redo() {
  model_.Append(std::move(entries_));
  entries_.clear();
  changed_();
}

void AppendPoints::undo() {
  entries_ = model_.TakeLast(count_);
  changed_();
  Undone();
}

RemovePoints::RemovePoints(PointTableModel& model, std::vector<std::size_t> positions,
                           ListChanged changed, const QString& text)
    : ListCommand(text),
      model_(model),
      positions_(std::move(positions)),
      changed_(std::move(changed)) {}

void RemovePoints::redo() {
  removed_ = model_.Remove(positions_);
  changed_();
}

void RemovePoints::undo() {
  model_.Restore(positions_, std::move(removed_));
  removed_.clear();
  changed_();
  Undone();
}

ReplacePoints::ReplacePoints(PointTableModel& model, std::vector<PointEntry> entries,
                             ListChanged changed, const QString& text)
    : ListCommand(text), model_(model), other_(std::move(entries)), changed_(std::move(changed)) {}

void ReplacePoints::redo() {
  Swap();
}

void ReplacePoints::undo() {
  Swap();
  Undone();
}

// The exchange is its own inverse, so redo and undo share it.
void ReplacePoints::Swap() {
  other_ = model_.Replace(std::move(other_));
  changed_();
}

}  // namespace bestcircle::window
