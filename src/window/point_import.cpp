/*
 * Turns pasted text or a file's bytes into point entries, or into one message for the user. A file
 * passes through three stages: loading the bytes, checking that they are text, and parsing, where
 * loading and parsing each get the dialogs for their progress. Both sources end in FromRead, which
 * turns the parser's outcome into an ImportResult.
 */
#include "point_import.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <memory>

#include "dialogs.h"
#include "file_bytes.h"
#include "utf8_text.h"

namespace bestcircle::window {
namespace {

// Longer lines are cut in messages.
constexpr qsizetype kShownLineLength = 60;

QString ShownLine(const std::string& line) {
  const QString text = FromUtf8(line);
  // The limit counts UTF-16 units: a line of 75 is shown as its first 60 and an ellipsis, one of
  // exactly 60 unchanged.
  if (text.size() <= kShownLineLength) return text;
  return text.left(kShownLineLength) + QStringLiteral("…");
}

// An error drops whatever points came with it. A cancelled read without an error still hands over
// its points, so callers must test ok() and not just the error text.
ImportResult FromRead(points_text::ReadResult read) {
  ImportResult result;
  result.cancelled = read.cancelled;
  if (read.error) {
    result.error = LineMessage(*read.error);
  } else {
    result.points = std::move(read.points);
  }
  return result;
}

ImportResult Failed(const QString& message) {
  ImportResult result;
  result.error = message;
  return result;
}

// Numbers are plain ASCII; a NUL byte or a byte sequence that is not UTF-8
// means the file holds something else.
bool IsText(const QByteArray& bytes) {
  if (bytes.contains('\0')) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder returns a lazy object, and converting it to QString is what runs the decoding;
  // without this variable hasError() would have nothing to report. Being stateless, the decoder
  // also counts a sequence cut off at the end as an error.
  const QString decoded = decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

QString LineMessage(const points_text::ReadError& error) {
  const QString line = QStringLiteral("Строка %1: ").arg(error.line);
  switch (error.kind) {
    case points_text::ErrorKind::kNumber:
      return line + FromUtf8(error.number_message);
    case points_text::ErrorKind::kFieldCount:
      return line + QStringLiteral("'%1' — нужны два числа, X и Y").arg(ShownLine(error.line_text));
    case points_text::ErrorKind::kTooMany:
      return line + QStringLiteral("точек больше, чем может охватить поиск (%1)")
                        .arg(points_text::kMaxPoints);
  }
  return line;
}

ImportResult ReadPastedPoints(const QString& text, const QString& decimal_separator,
                              std::size_t room) {
  const std::string utf8 = text.toStdString();
  return FromRead(
      points_text::Read(utf8, points_text::PastedFormat(decimal_separator.toStdString()), room));
}

ImportResult ReadPointFile(const QString& path, std::size_t room, Dialogs& dialogs,
                           QWidget* parent) {
  const QString name = QFileInfo(path).fileName();
  const QString label = QStringLiteral("Чтение точек из «%1»…").arg(name);
  const FileBytes file = ReadFileBytes(path, label, dialogs, parent);
  if (file.cancelled) {
    ImportResult result;
    result.cancelled = true;
    return result;
  }
  if (!file.opened) {
    // Both values go in through one arg() call, so a "%2" inside the file name is not mistaken for
    // a placeholder.
    return Failed(QStringLiteral("Не удаётся открыть файл «%1»: %2").arg(name, file.error));
  }
  if (!file.error.isEmpty()) {
    return Failed(QStringLiteral("Не удаётся прочитать файл «%1»: %2").arg(name, file.error));
  }
  const QByteArray& bytes = file.bytes;
  if (!IsText(bytes)) return Failed(QStringLiteral("Файл «%1» не является текстом").arg(name));

  const std::unique_ptr<Progress> progress = dialogs.StartProgress(parent, label, bytes.size());
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return FromRead(points_text::Read(text, points_text::FileFormat(), room, [&](std::size_t done) {
    return progress->Advance(static_cast<qint64>(done));
  }));
}

}  // namespace bestcircle::window
