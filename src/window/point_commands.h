#pragma once

#include <QUndoCommand>
#include <cstddef>
#include <functional>
#include <vector>

#include "point_table_model.h"

// The changes to the point list, as undoable commands. Each one calls
// `changed` after it has changed the list, both ways, so that the result is
// recomputed from the list as it then stands.
namespace bestcircle::window {

using ListChanged = std::function<void()>;

// A change of the list that can also be taken back as if it had never been
// made: undone once more, then dropped from the history.
class ListCommand : public QUndoCommand {
 public:
  using QUndoCommand::QUndoCommand;
  // The next undo is the last: the history drops the command after it.
  void DropOnUndo() { drop_on_undo_ = true; }

 protected:
  // Called by undo() once the list is back as it was.
  void Undone() {
    if (drop_on_undo_) setObsolete(true);
  }

 private:
  bool drop_on_undo_ = false;
};

// Appends points: "Add", paste and drop.
class AppendPoints : public ListCommand {
 public:
  AppendPoints(PointTableModel& model, std::vector<PointEntry> entries, ListChanged changed,
               const QString& text);
  void redo() override;
  void undo() override;

 private:
  PointTableModel& model_;
  std::vector<PointEntry> entries_;  // held here while undone
  std::size_t count_;
  ListChanged changed_;
};

// Removes the points at the given ascending positions.
class RemovePoints : public ListCommand {
 public:
  RemovePoints(PointTableModel& model, std::vector<std::size_t> positions, ListChanged changed,
               const QString& text);
  void redo() override;
  void undo() override;

 private:
  PointTableModel& model_;
  std::vector<std::size_t> positions_;
  std::vector<PointEntry> removed_;
  ListChanged changed_;
};

// Replaces the whole list: clearing it and opening a file.
class ReplacePoints : public ListCommand {
 public:
  ReplacePoints(PointTableModel& model, std::vector<PointEntry> entries, ListChanged changed,
                const QString& text);
  void redo() override;
  void undo() override;

 private:
  void Swap();

  PointTableModel& model_;
  std::vector<PointEntry> other_;  // the list that is not shown
  ListChanged changed_;
};

}  // namespace bestcircle::window
