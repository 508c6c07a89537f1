// A press whose texts do not make a point reports one message and changes
// nothing: not the list, the table, the labels, the fields or the picture.

#include <QCoreApplication>
#include <QMessageBox>

#include "window_fixture.h"

namespace bestcircle::window {
namespace {

// A window that already shows a result, so that any change would be seen.
class InputErrorTest : public WindowTest {
 protected:
  InputErrorTest() {
    Add("0", "0");
    Add("4", "0");
    Add("0", "3");
  }
};

struct BadInput {
  const char* x;
  const char* y;
  const char* message;
};

TEST_F(InputErrorTest, ReportsTheMessageAndChangesNothing) {
  const BadInput cases[] = {
      {"abc", "0", "'abc' is not a valid floating point value"},
      {"0", "1,5", "'1,5' is not a valid floating point value"},
      {"", "0", "'' is not a valid floating point value"},
      {"abc", "xyz", "'abc' is not a valid floating point value"},
      {"1e400", "0", "Floating point overflow"},
      {"0", "-1e400", "Floating point overflow"},
      {"1e400", "-1e400", "Floating point overflow"},
      // A text that does not convert wins over a value that overflows.
      {"1e400", "letters", "'letters' is not a valid floating point value"},
      {"letters", "1e400", "'letters' is not a valid floating point value"},
  };
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(std::string(bad.x) + " / " + bad.y);
    errors.messages.clear();
    Type(bad.x, bad.y);
    const WindowState before = State();

    PressAdd();

    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], bad.message);
    EXPECT_TRUE(State() == before);
    EXPECT_EQ(form.NewX->text(), bad.x);
    EXPECT_EQ(form.NewY->text(), bad.y);
  }
}

TEST_F(InputErrorTest, ValueTooSmallForADoubleIsNoError) {
  Add("1e-400", "-1e-400");
  EXPECT_TRUE(errors.messages.empty());
  ASSERT_EQ(Points.size(), 4u);
  EXPECT_EQ(Points[3].X, 0.0);
  EXPECT_EQ(Points[3].Y, 0.0);
  EXPECT_EQ(form.xy->Cell(0, 4), "1e-400");
}

TEST(ErrorBoxTest, ShowsTheMessageWithAFullStopUnderTheProgramName) {
  const auto box = MakeErrorBox(QStringLiteral("Floating point overflow"));
  EXPECT_EQ(box->text(), "Floating point overflow.");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  // The program file's name, which Qt takes as the application's name.
  EXPECT_EQ(box->windowTitle(), QCoreApplication::applicationName());
  EXPECT_EQ(box->windowTitle(), "window_tests");
}

}  // namespace
}  // namespace bestcircle::window
