// A long search runs off the GUI thread: the window keeps painting and taking
// keys, a busy indicator shows after half a second, list commands wait for the
// result, and a cancelled search takes its command back.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QProgressBar>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>
#include <atomic>
#include <chrono>
#include <new>
#include <random>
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
    // Searches from here on wait until the test lets them finish, or they are
    // stopped.
    form.Searches().SetSearch([this](std::span<const TRealPoint> points, std::stop_token stop) {
      search_thread = std::this_thread::get_id();
      while (!release && !stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (!release) return StoppableResult{std::nullopt, true};
      return StoppableResult{FindBestCircle(points), false};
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

// The window's painting hands work to Qt's shared thread pool and waits for
// it; with one core that pool has one thread, which the search must not take.
TEST_F(SearchThreadTest, SearchLeavesQtsSharedThreadPoolFree) {
  QThreadPool& shared = *QThreadPool::globalInstance();
  const int threads = shared.maxThreadCount();
  shared.setMaxThreadCount(1);
  bool started = false;
  At(100, [&] {
    started = shared.tryStart([] {});
    release = true;
  });

  Add("0", "3");
  shared.waitForDone();
  shared.setMaxThreadCount(threads);
  EXPECT_TRUE(started);
  EXPECT_EQ(form.LabelR->text(), "R = 2.500");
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
  form.Searches().SetSearch([&](std::span<const TRealPoint> points, std::stop_token stop) {
    if (fail) throw std::bad_alloc();
    return FindBestCircle(points, std::move(stop));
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

TEST_F(SearchThreadTest, FieldsTakeTypingWhileTheSearchRuns) {
  At(100, [&] {
    // NewX holds the last point's X, selected: typing replaces it.
    QTest::keyClicks(form.NewX, "42");
    release = true;
  });
  Add("0", "3");
  EXPECT_EQ(form.NewX->text(), "42");
  EXPECT_EQ(form.LabelR->text(), "R = 2.500");
}

TEST_F(SearchThreadTest, AddDuringTheSearchKeepsItsTextsAndRunsAfterIt) {
  At(100, [&] {
    Add("5", "5");
    Type("7", "7");  // typed after that press: not part of it
  });
  At(200, [&] { release = true; });
  Add("0", "3");
  QTest::qWait(50);
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"0", "0"}, {"4", "0"}, {"0", "3"}, {"5", "5"}}, "."));
  EXPECT_EQ(form.NewX->text(), "7");
}

// How a search is cancelled: its button, Escape in a field, Escape in the
// table.
const struct CancelWay {
  const char* name;
  std::function<void(TForm1&)> cancel;
} kCancelWays[] = {
    {"button", [](TForm1& form) { QTest::mouseClick(form.SearchCancel, Qt::LeftButton); }},
    {"Escape in NewY", [](TForm1& form) { QTest::keyClick(form.NewY, Qt::Key_Escape); }},
    {"Escape in the table", [](TForm1& form) { QTest::keyClick(form.xy, Qt::Key_Escape); }},
};

TEST_F(SearchThreadTest, CancelTakesTheCommandBackAsAWhole) {
  release = true;
  Add("0", "3");
  const ListResult before = ResultOf(form);
  const std::vector<TRealPoint> points_before = Points;
  release = false;
  for (const CancelWay& way : kCancelWays) {
    SCOPED_TRACE(way.name);
    bool busy = false;
    At(SearchRunner::kBusyDelayMs + 100, [&] {
      busy = form.SearchCancel->isVisible();
      way.cancel(form);
    });
    Add("5", "5");
    EXPECT_TRUE(busy);
    EXPECT_EQ(ResultOf(form), before);
    EXPECT_EQ(Points.size(), points_before.size());
    EXPECT_FALSE(form.SearchPanel->isVisible());
    // The cancelled point is not in the history: undo removes (0, 3), and
    // there is nothing to redo.
    EXPECT_FALSE(form.RedoAction->isEnabled());
  }
  release = true;
  form.UndoAction->trigger();
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"0", "0"}, {"4", "0"}}, "."));
}

TEST_F(SearchThreadTest, CancelledUndoAndRedoStayInTheHistory) {
  release = true;
  Add("0", "3");
  Add("5", "5");
  const ListResult four = ResultOf(form);
  release = false;
  At(100, [&] { form.SearchCancel->click(); });
  form.UndoAction->trigger();
  EXPECT_EQ(ResultOf(form), four);
  EXPECT_TRUE(form.UndoAction->isEnabled());
  EXPECT_FALSE(form.RedoAction->isEnabled());

  release = true;
  form.UndoAction->trigger();
  const ListResult three = ResultOf(form);
  EXPECT_EQ(three, EnteredOneByOne({{"0", "0"}, {"4", "0"}, {"0", "3"}}, "."));
  release = false;
  At(100, [&] { form.SearchCancel->click(); });
  form.RedoAction->trigger();
  EXPECT_EQ(ResultOf(form), three);
  release = true;
  form.RedoAction->trigger();
  EXPECT_EQ(ResultOf(form), four);
}

TEST_F(SearchThreadTest, CancelDropsTheCommandsThatWaited) {
  release = true;
  Add("0", "3");
  const ListResult before = ResultOf(form);
  release = false;
  At(100, [&] {
    form.xy->SelectPoints(0, 0);
    form.DeleteAction->trigger();
    Add("8", "8");
    form.SearchCancel->click();
  });
  Add("5", "5");
  QTest::qWait(50);
  EXPECT_EQ(ResultOf(form), before);
}

TEST_F(SearchThreadTest, CloseDuringTheSearchCancelsItAndCloses) {
  release = true;
  Add("0", "3");
  const ListResult before = ResultOf(form);
  release = false;
  At(100, [&] { form.close(); });
  Add("5", "5");
  EXPECT_EQ(ResultOf(form), before);
  QTest::qWait(50);
  EXPECT_FALSE(form.isVisible());
}

// The real search on a set large enough to be stopped part way, cancelled at
// random moments: each time the window shows either the full result or what
// it showed before the command.
using CancelAtRandomTest = WindowTest;

TEST_F(CancelAtRandomTest, ShowsTheResultOrWhatWasThereBefore) {
  form.CheckBox1->setChecked(false);
  QString list;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int t = 0; t < 20000; ++t)
    list += QString("%1 %2\n").arg(unit(rng), 0, 'g', 17).arg(unit(rng), 0, 'g', 17);
  QApplication::clipboard()->setText(list);
  form.PasteAction->trigger();
  const ListResult before = ResultOf(form);
  const std::size_t points_before = Points.size();
  const auto start = std::chrono::steady_clock::now();
  Add("0.5", "0.5");
  const auto whole = std::chrono::steady_clock::now() - start;
  const ListResult after = ResultOf(form);
  ASSERT_FALSE(after == before);
  form.UndoAction->trigger();
  ASSERT_TRUE(ResultOf(form) == before);

  const int longest_ms =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(whole).count()) + 5;
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    QTimer cancel;
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, form.CancelAction, &QAction::trigger);
    cancel.start(static_cast<int>(rng() % static_cast<std::uint64_t>(longest_ms)));
    Add("0.5", "0.5");
    cancel.stop();
    // Compared whole, but not printed: the table has 20000 rows.
    const ListResult shown = ResultOf(form);
    if (shown == before) {
      EXPECT_EQ(Points.size(), points_before);
      continue;
    }
    ASSERT_TRUE(shown == after) << shown.labels.join(' ').toStdString();
    form.UndoAction->trigger();
  }
}

}  // namespace
}  // namespace bestcircle::window
