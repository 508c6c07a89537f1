// With the check box on, every completed press proposes new coordinates in
// [0, 1) with two significant digits and five decimals; with it off, the
// typed texts stay.

#include <deque>

#include "proposal_text.h"
#include "window_fixture.h"

namespace bestcircle::window {
namespace {

TEST(ProposalTextTest, AcceptsOnlyTwoSignificantDigitsWithFiveDecimals) {
  for (const char* good : {"0.57000", "0.50000", "0.01200", "0.00046", "0.00000", "1.00000"}) {
    EXPECT_TRUE(IsProposalText(good, ".")) << good;
  }
  for (const char* bad : {"0.57100", "0.5700", "0.570000", "1.50000", "0,57000", "0.5700a", ""}) {
    EXPECT_FALSE(IsProposalText(bad, ".")) << bad;
  }
  EXPECT_TRUE(IsProposalText("0,57000", ","));
}

class ProposalTest : public WindowTest {
 protected:
  // Makes the window draw from `values`, in order.
  void Draw(std::deque<double> values) {
    draws_ = std::move(values);
    form.SetRandomSource([this] {
      ++draw_count;
      const double next = draws_.front();
      draws_.pop_front();
      return next;
    });
  }

  int draw_count = 0;

 private:
  std::deque<double> draws_;
};

TEST_F(ProposalTest, GeneratorProposesWellFormedTexts) {
  for (int press = 0; press < 20; ++press) {
    PressAdd();
    ASSERT_TRUE(errors.messages.empty());
    EXPECT_TRUE(IsProposalText(form.NewX->text(), ".")) << form.NewX->text().toStdString();
    EXPECT_TRUE(IsProposalText(form.NewY->text(), ".")) << form.NewY->text().toStdString();
  }
  // Each proposal was itself a valid point: all twenty went in.
  EXPECT_EQ(Points.size(), 20u);
}

TEST_F(ProposalTest, FieldsReceiveTwoDrawsInOrder) {
  const struct {
    double x;
    double y;
    const char* x_text;
    const char* y_text;
  } cases[] = {
      {0.57, 0.123, "0.57000", "0.12000"},
      {0.125, 0.0123, "0.13000", "0.01200"},  // halves round up
      {0.000456, 0.0000049, "0.00046", "0.00000"},
      {0.999996, 0.0, "1.00000", "0.00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_text);
    Draw({c.x, c.y});
    PressAdd();
    EXPECT_EQ(form.NewX->text(), c.x_text);
    EXPECT_EQ(form.NewY->text(), c.y_text);
  }
}

TEST_F(ProposalTest, BoxOffKeepsTheTypedTexts) {
  Draw({});
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  ASSERT_FALSE(form.CheckBox1->isChecked());

  Add(" 1.5 ", "2");
  Add("3", "4");
  Add("5", "7");

  EXPECT_EQ(draw_count, 0);
  EXPECT_EQ(form.NewX->text(), "5");
  EXPECT_EQ(form.NewY->text(), "7");
  ASSERT_EQ(Points.size(), 3u);
  EXPECT_EQ(Points[0].X, 1.5);
  EXPECT_EQ(form.xy->Cell(0, 1), " 1.5 ");
}

}  // namespace
}  // namespace bestcircle::window
