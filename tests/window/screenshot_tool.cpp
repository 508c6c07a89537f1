// window_screenshot OUTPUT.png: the window after the points (0, 0), (4, 0),
// (0, 3) and (1, 1) have been typed in and added, as a picture for the README.
// Runs on the offscreen platform; the proposals are fixed so that the picture
// is the same on every run.

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdio>

#include "Unit1.h"
#include "error_reporter.h"
#include "labeled_edit.h"

namespace {

class FailingReporter : public bestcircle::window::ErrorReporter {
 public:
  void Report(const QString& message) override {
    std::fprintf(stderr, "window_screenshot: %s.\n", qPrintable(message));
    failed = true;
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
    return 2;
  }

  FailingReporter errors;
  TForm1 form(errors);
  form.SetDecimalSeparator(QStringLiteral("."));
  const std::array<double, 2> proposals = {0.57, 0.23};
  std::size_t next = 0;
  form.SetRandomSource([&] { return proposals[next++ % proposals.size()]; });
  form.show();

  const char* points[][2] = {{"0", "0"}, {"4", "0"}, {"0", "3"}, {"1", "1"}};
  for (const auto& point : points) {
    form.NewX->clear();
    QTest::keyClicks(form.NewX, point[0]);
    form.NewY->clear();
    QTest::keyClicks(form.NewY, point[1]);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }
  if (errors.failed) return 1;

  if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
