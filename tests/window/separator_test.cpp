// Numbers are read and shown with the decimal separator of the user's locale.

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <deque>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

using SeparatorTest = WindowTest;

TEST_F(SeparatorTest, ReadsAndShowsNumbersWithTheSeparator) {
  const struct {
    const char* separator;
    const char* foreign;  // the other separator's way of writing one half
  } cases[] = {{".", "0,5"}, {",", "0.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.separator);
    // Both rounds use the same window. Points or messages left from the first would break the
    // counts of three points and one message in the second.
    ClearAll();
    errors.messages.clear();
    const QString separator = c.separator;
    form.SetDecimalSeparator(separator);
    form.SetRandomSource([] { return 0.25; });
    const QString half = "0" + separator + "5";

    // The centre lies at (2.5, 1.5), the radius is 2.5.
    Add(half, "0");
    // The three points form a right angle at (0.5, 0), so the longest side, from (4.5, 0) to (0.5,
    // 3), is the diameter: length 5, middle (2.5, 1.5).
    Add("4" + separator + "5", "0");
    Add(half, "3");

    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(form.LabelXc->text(), "Xc = 2" + separator + "500");
    EXPECT_EQ(form.LabelYc->text(), "Yc = 1" + separator + "500");
    EXPECT_EQ(form.LabelR->text(), "R = 2" + separator + "500");
    // 0.25 already has two significant digits, so the proposal merely pads it to five decimals.
    EXPECT_EQ(form.NewX->text(), "0" + separator + "25000");

    Add(c.foreign, "0");
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0],
              QString("'%1' is not a valid floating point value").arg(c.foreign));
    // The refused text added no point.
    EXPECT_EQ(Points.size(), 3u);
  }
}

TEST_F(SeparatorTest, StartsWithTheSystemLocalesSeparator) {
  RecordingReporter other_errors;
  // A new window, so that the check sees what construction alone sets.
  const TForm1 fresh(other_errors);
  EXPECT_EQ(fresh.DecimalSeparator(), QLocale::system().decimalPoint());
}

TEST_F(SeparatorTest, RereadsTheSeparatorWhenTheLocaleChanges) {
  const QString system = QLocale::system().decimalPoint();
  // Differs from the system's separator on purpose: if the event were ignored, the final check
  // would fail.
  const QString other = system == "," ? "." : ",";
  form.SetDecimalSeparator(other);

  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&form, &change);

  EXPECT_EQ(form.DecimalSeparator(), system);
}

}  // namespace
}  // namespace bestcircle::window
