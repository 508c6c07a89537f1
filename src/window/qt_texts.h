#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace bestcircle::window {

// Has Qt's own texts (file dialogs, standard buttons, context menus of text
// fields) in Russian, like the window's. Returns the translator, owned by the
// application, or null where Qt's Russian translation is not installed: Qt
// then shows its English texts.
QTranslator* InstallRussianQtTexts(QCoreApplication& application);

}  // namespace bestcircle::window
