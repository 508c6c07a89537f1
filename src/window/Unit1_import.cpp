// The commands that bring points in: paste, open and drop.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>
#include <iterator>

#include "Unit1.h"
#include "dialogs.h"
#include "error_reporter.h"
#include "point_import.h"
#include "point_table_model.h"
#include "string_grid.h"

using bestcircle::window::ImportResult;

namespace {

// The local files among dropped URLs, or nothing unless every URL is one.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // One URL that is not a local file drops the paths already gathered, so two files and a web
    // link give the same empty list as no URLs, and both drag handlers turn the whole drop down.
    if (!url.isLocalFile()) return {};
    paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace

std::size_t TForm1::Room() const {
  // The subtraction is unsigned, so it relies on the table never holding more than kMaxPoints; one
  // point over would wrap round to a huge room.
  return bestcircle::points_text::kMaxPoints - points_->size();
}

void TForm1::PastePoints() {
  // A deferred paste runs this method again from the top, so it takes the clipboard and the room
  // as they are then.
  if (DeferWhileSearching([this] { PastePoints(); })) return;
  const QString text = QApplication::clipboard()->text();
  ImportResult read = bestcircle::window::ReadPastedPoints(text, separator_, Room());
  if (!read.ok()) {
    errors_.Report(read.error);
    return;
  }
  if (read.points.empty()) return;
  AppendPoints(std::move(read.points), PasteAction->text());
}

void TForm1::OpenPoints() {
  if (DeferWhileSearching([this] { OpenPoints(); })) return;
  const QString path = dialogs_.OpenPointsFile(this);
  if (path.isEmpty()) return;
  // The limit is the full kMaxPoints and not Room(), because these points replace the list instead
  // of joining it.
  ImportResult read =
      bestcircle::window::ReadPointFile(path, bestcircle::points_text::kMaxPoints, dialogs_, this);
  if (read.cancelled) return;
  if (!read.ok()) {
    errors_.Report(read.error);
    return;
  }
  // The list is then as its file holds it, unless its search was cancelled.
  if (ReplacePoints(std::move(read.points), OpenAction->text())) history_->setClean();
  xy->scrollToTop();
}

void TForm1::AppendFiles(const QStringList& paths) {
  // The paths are captured by value, since the kept command can run after the caller's list is
  // gone.
  if (DeferWhileSearching([this, paths] { AppendFiles(paths); })) return;
  std::vector<bestcircle::points_text::PointText> points;
  for (const QString& path : paths) {
    // Points of earlier files are not in the table yet, so they are taken off the room here: with
    // room for 100 and 60 read from the first file, the second may give 40.
    ImportResult read =
        bestcircle::window::ReadPointFile(path, Room() - points.size(), dialogs_, this);
    // Nothing has been appended so far, so a cancel or an error in a later file also drops the
    // points of the files before it.
    if (read.cancelled) return;
    if (!read.ok()) {
      // With several files the message says which one.
      errors_.Report(paths.size() == 1
                         ? read.error
                         : QStringLiteral("«%1»: %2").arg(QFileInfo(path).fileName(), read.error));
      return;
    }
    points.insert(points.end(), std::make_move_iterator(read.points.begin()),
                  std::make_move_iterator(read.points.end()));
  }
  if (points.empty()) return;
  AppendPoints(std::move(points), QStringLiteral("Добавить точки из файла"));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  AppendFiles(paths);
}
