// bestcircle-gui: the best circle through three of the points entered.

#include <QApplication>

#include "Unit1.h"
#include "error_reporter.h"
#include "qt_texts.h"

int main(int argc, char* argv[]) {
  // Qt takes its own options from the command line; the program has none.
  QApplication application(argc, argv);
  bestcircle::window::InstallRussianQtTexts(application);
  bestcircle::window::MessageBoxReporter errors;
  TForm1 form(errors);
  form.show();
  return application.exec();
}
