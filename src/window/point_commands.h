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

// Appends points: "Add", paste and drop.
class AppendPoints : public QUndoCommand {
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
class RemovePoints : public QUndoCommand {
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
class ReplacePoints : public QUndoCommand {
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
