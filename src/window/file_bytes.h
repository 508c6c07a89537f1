#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace bestcircle::window {

class Dialogs;

// A whole file's bytes, or why they could not be read.
struct FileBytes {
  QByteArray bytes;
  QString error;  // the system's reason; empty when read
  bool opened = false;
  bool cancelled = false;
};

// Reads the file on a thread of its own while the window goes on handling
// events. A file slow to read (a pipe, a network drive) gets a progress
// dialog from `dialogs` after a moment, where the user may cancel; a file
// read at once gets none.
FileBytes ReadFileBytes(const QString& path, const QString& label, Dialogs& dialogs,
                        QWidget* parent);

}  // namespace bestcircle::window
