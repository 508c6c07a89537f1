/*
 * Loads Qt's Russian base translation from Qt's own translations directory and installs it for the
 * application; if loading fails, the translator is deleted and null returned.
 */
#include "qt_texts.h"

#include <QLibraryInfo>
#include <QLocale>

namespace bestcircle::window {

QTranslator* InstallRussianQtTexts(QCoreApplication& application) {
  // Owned by the application, which outlives every window.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace bestcircle::window
