// A long search runs off the GUI thread: the window keeps painting, a busy
// indicator shows after half a second, and list commands wait for the result.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProgressBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "list_result.h"
#include "search_runner.h"

namespace bestcircle::window {
namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* target, QEvent::Type type) : type_(type) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

class SearchThreadTest : public WindowTest {
 protected:
  SearchThreadTest() {
    form.CheckBox1->setChecked(false);
    Add("0", "0");
    Add("4", "0");
    // Searches from here on wait until the test lets them finish.
    form.Searches().SetSearch([this](std::span<const TRealPoint> points) {
      search_thread = std::this_thread::get_id();
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return FindBestCircle(points);
    });
  }

  // Runs `step` on the GUI thread `ms` after now, while the search runs.
  void At(int ms, std::function<void()> step) { QTimer::singleShot(ms, &form, std::move(step)); }

  std::atomic<bool> release = false;
  std::thread::id search_thread;
};

TEST_F(SearchThreadTest, WindowPaintsAndShowsItIsBusyWhileTheSearchRuns) {
  const EventCounter paints(form.gr, QEvent::Paint);
  bool busy_early = true;
  bool busy_late = false;
  At(200, [&] {
    busy_early = form.SearchBusy->isVisible();
    form.gr->update();
  });
  At(SearchRunner::kBusyDelayMs + 250, [&] {
    busy_late = form.SearchBusy->isVisible();
    release = true;
  });

  Add("0", "3");

  EXPECT_NE(search_thread, std::this_thread::get_id());
  EXPECT_FALSE(busy_early);
  EXPECT_TRUE(busy_late);
  EXPECT_GT(paints.count, 0);
  EXPECT_FALSE(form.SearchBusy->isVisible());
  // What "Add" shows is as before.
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"0", "0"}, {"4", "0"}, {"0", "3"}}, "."));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SearchThreadTest, ListCommandsWaitForTheSearch) {
  std::size_t points_when_asked = 0;
  At(100, [&] {
    form.xy->SelectPoints(0, 0);
    form.DeleteAction->trigger();
    QApplication::clipboard()->setText("9 9\n");
    form.PasteAction->trigger();
    points_when_asked = Points.size();
    release = true;
  });

  Add("0", "3");
  // The search's own command finished first, with all three points.
  EXPECT_EQ(points_when_asked, 3u);
  EXPECT_EQ(form.LabelXc->text(), "Xc = 2.000");
  EXPECT_EQ(Points.size(), 3u);

  // Then the waiting commands ran in order: delete, then paste.
  QTest::qWait(50);
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"4", "0"}, {"0", "3"}, {"9", "9"}}, "."));
}

TEST_F(SearchThreadTest, ShortSearchShowsNoIndicator) {
  release = true;
  const EventCounter shows(form.SearchBusy, QEvent::Show);
  Add("0", "3");
  QTest::qWait(SearchRunner::kBusyDelayMs + 100);
  EXPECT_EQ(shows.count, 0);
  EXPECT_EQ(form.LabelR->text(), "R = 2.500");
}

// A search that fails, as when memory runs out, shows its reason in the error
// box; the list keeps every point and no result is shown for it, until the next
// change.
TEST_F(SearchThreadTest, FailedSearchIsReportedAndKeepsThePoints) {
  std::atomic<bool> fail = true;
  form.Searches().SetSearch([&](std::span<const TRealPoint> points) {
    if (fail) throw std::bad_alloc();
    return FindBestCircle(points);
  });
  Add("0", "3");

  EXPECT_EQ(errors.messages, std::vector<QString>{"Out of memory"});
  EXPECT_EQ(Points.size(), 3u);
  EXPECT_EQ(form.xy->RowCount(), 5);
  EXPECT_EQ(form.LabelXc->text(), "");
  EXPECT_EQ(form.LabelR->text(), "");
  EXPECT_FALSE(form.gr->HasPicture());

  fail = false;
  Add("9", "9");
  EXPECT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"0", "0"}, {"4", "0"}, {"0", "3"}, {"9", "9"}}, "."));
}

}  // namespace
}  // namespace bestcircle::window
