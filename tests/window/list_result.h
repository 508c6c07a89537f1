#pragma once

// What the window shows for its list: the table, the labels, the picture and
// the rows marked as the winning triple. The rule for every change to the list
// is that this equals what a fresh window shows after the same points have been
// entered one by one with "Add".

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "bestcircle/working_storage.h"
#include "image_view.h"
#include "point_table_model.h"
#include "string_grid.h"
#include "window_fixture.h"

namespace bestcircle::window {

struct ListResult {
  QStringList cells;
  QStringList labels;
  bool has_picture;
  QImage picture;
  std::vector<int> marked_rows;

  friend bool operator==(const ListResult&, const ListResult&) = default;
};

inline void PrintTo(const ListResult& result, std::ostream* out) {
  *out << "cells " << result.cells.join('|').toStdString() << "; labels "
       << result.labels.join('|').toStdString() << "; picture " << result.has_picture << "; marked";
  for (const int row : result.marked_rows) *out << ' ' << row;
}

inline ListResult ResultOf(const TForm1& form) {
  ListResult result;
  for (int row = 0; row < form.xy->RowCount(); ++row) {
    for (int column = 0; column < form.xy->ColCount(); ++column) {
      result.cells << form.xy->Cell(column, row);
    }
  }
  result.labels = {form.LabelXc->text(), form.LabelYc->text(), form.LabelR->text()};
  result.has_picture = form.gr->HasPicture();
  result.picture = form.gr->Picture();
  for (std::size_t row = 0; row < form.xy->Model()->size(); ++row) {
    if (form.xy->Model()->IsMarked(row)) result.marked_rows.push_back(static_cast<int>(row));
  }
  return result;
}

// What a fresh window shows after "Add" with each pair of texts in turn. The
// process-wide point list is left as it was found.
inline ListResult EnteredOneByOne(const std::vector<std::pair<QString, QString>>& points,
                                  const QString& separator) {
  const std::vector<TRealPoint> saved = Points;
  RecordingReporter errors;
  ScriptedDialogs dialogs;
  TForm1 fresh(errors, dialogs);
  fresh.SetDecimalSeparator(separator);
  fresh.CheckBox1->setChecked(false);
  for (const auto& [x, y] : points) {
    fresh.NewX->setText(x);
    fresh.NewY->setText(y);
    fresh.Button1Click();
  }
  ListResult result = ResultOf(fresh);
  Points = saved;
  return result;
}

}  // namespace bestcircle::window
