#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "bestcircle/points_text.h"
#include "point_table_model.h"

class QWidget;

// Points brought in from a pasted text or a file, all or nothing.
namespace bestcircle::window {

class Dialogs;

struct ImportResult {
  std::vector<PointEntry> points;
  QString error;  // without a final full stop; empty when the points were read
  bool cancelled = false;

  bool ok() const { return error.isEmpty() && !cancelled; }
};

// "Строка 7: 'abc' is not a valid floating point value".
QString LineMessage(const points_text::ReadError& error);

// A pasted list, read with the window's decimal separator or ".". At most
// `room` points fit.
ImportResult ReadPastedPoints(const QString& text, const QString& decimal_separator,
                              std::size_t room);

// A point file as the command-line tool reads it. Its progress goes to a
// dialog from `dialogs`, where the user may cancel.
ImportResult ReadPointFile(const QString& path, std::size_t room, Dialogs& dialogs,
                           QWidget* parent);

}  // namespace bestcircle::window
