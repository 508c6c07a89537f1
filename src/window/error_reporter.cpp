/*
 * Builds the modal error box and shows it for each reported message; building is separate from
 * showing, so a box can be had without waiting on it.
 */
#include "error_reporter.h"

#include <QApplication>
#include <QMessageBox>

namespace bestcircle::window {

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& message, QWidget* parent) {
  // The application name defaults to the program file's name.
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::Critical, QCoreApplication::applicationName(),
                                    message + QLatin1Char('.'), QMessageBox::Ok, parent);
  box->setDefaultButton(QMessageBox::Ok);
  return box;
}

void MessageBoxReporter::Report(const QString& message) {
  // Blocks until the box is closed; with no active window the box simply has no parent.
  MakeErrorBox(message, QApplication::activeWindow())->exec();
}

}  // namespace bestcircle::window
