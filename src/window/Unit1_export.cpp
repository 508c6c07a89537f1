// The commands that take points and results out: save, copy, and the picture.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QStringList>
#include <QUndoStack>
#include <cerrno>
#include <cstring>

#include "Unit1.h"
#include "bestcircle/points_text.h"
#include "bestcircle/working_storage.h"
#include "dialogs.h"
#include "error_reporter.h"
#include "image_view.h"
#include "point_table_model.h"
#include "string_grid.h"
#include "utf8_text.h"

using bestcircle::window::FromUtf8;

bool TForm1::WriteFileSafely(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes a temporary file beside the target and renames it over
  // the target only on commit, so a failure leaves the old file as it was.
  // Unbuffered, a short write shows at once: a buffered write that fails on
  // flush still lets the commit go through with a truncated file.
  QSaveFile file(path);
  QString reason;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    reason = file.errorString();
  } else if (file.write(bytes) != bytes.size()) {
    // Qt leaves no error of its own after a short write.
    reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
  } else if (!file.commit()) {
    reason = file.errorString();
  } else {
    return true;
  }
  errors_.Report(
      QStringLiteral("Не удаётся сохранить файл «%1»: %2").arg(QFileInfo(path).fileName(), reason));
  return false;
}

void TForm1::SavePoints() {
  if (DeferWhileSearching([this] { SavePoints(); })) return;
  SavePointsAs();
}

bool TForm1::SavePointsAs() {
  const QString path = dialogs_.SavePointsFile(this);
  if (path.isEmpty()) return false;
  const std::string text = bestcircle::points_text::Write(bestcircle::Points);
  if (!WriteFileSafely(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())))) {
    return false;
  }
  // Closing asks again only after the next change.
  history_->setClean();
  return true;
}

void TForm1::CopyRows() {
  if (DeferWhileSearching([this] { CopyRows(); })) return;
  QString text;
  for (const std::size_t row : xy->SelectedPoints()) {
    const auto& entry = points_->Entries()[row];
    text += FromUtf8(entry.x_text) + QLatin1Char('\t') + FromUtf8(entry.y_text) + QLatin1Char('\n');
  }
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

QString TForm1::ResultText() const {
  QStringList lines;
  for (const QLabel* label : {LabelXc, LabelYc, LabelR}) {
    if (!label->text().isEmpty()) lines << label->text();
  }
  // The circle's three points as listed, in the triple's order.
  if (const auto& marked = points_->Marked()) {
    for (const std::size_t row : *marked) {
      const auto& entry = points_->Entries()[row];
      lines << FromUtf8(entry.x_text) + QLatin1Char('\t') + FromUtf8(entry.y_text);
    }
  }
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TForm1::CopyResult() {
  const QString text = ResultText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TForm1::SavePicture() {
  if (!gr->HasPicture()) return;
  QString path = dialogs_.SavePictureFile(this);
  if (path.isEmpty()) return;
  // A name typed without an extension is given the picture's.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  gr->Picture().save(&buffer, "PNG");
  WriteFileSafely(path, png);
}

void TForm1::CopyPicture() {
  if (gr->HasPicture()) QApplication::clipboard()->setImage(gr->Picture());
}
