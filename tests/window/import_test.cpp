// Bringing points in: paste, open and drop, all or nothing.

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <thread>

#include "list_result.h"
#include "point_import.h"

namespace bestcircle::window {
namespace {

using Texts = std::vector<std::pair<QString, QString>>;

// Starts with (0, 0) and (4, 0) in the list, so that appending and replacing give different
// results, then brings points in by clipboard, open dialog or drop. A good import is compared as a
// whole with a list entered point by point, and a refused one with the state just before it. Undo
// shows that an import is one step. A pipe with a slow writer and a counter of paint events cover
// reading that takes time, during which the window has to stay alive.
class ImportTest : public FileWindowTest {
 protected:
  ImportTest() {
    Add("0", "0");
    Add("4", "0");
  }

  void PasteOnTable(const QString& text) {
    QApplication::clipboard()->setText(text);
    // The focus decides what Ctrl+V does: in a field it pastes into that field's text.
    form.xy->setFocus();
    QTest::keyClick(form.xy, Qt::Key_V, Qt::ControlModifier);
  }

  void Open(const QString& path) {
    dialogs.open_path = path;
    form.xy->setFocus();
    QTest::keyClick(form.xy, Qt::Key_O, Qt::ControlModifier);
  }

  void Drop(const QStringList& paths) {
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    // A drop follows only an accepted enter, as in a real drag; a refusal ends the helper before
    // the drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
  }

  void ExpectShows(const Texts& points, const QString& separator = ".") {
    EXPECT_EQ(ResultOf(form), EnteredOneByOne(points, separator));
  }

  // Does what the window must refuse with this one message, changing nothing.
  template <class Act>
  void ExpectRefused(Act&& act, const QString& message) {
    // Messages from earlier cases would spoil the count of exactly one.
    errors.messages.clear();
    const ListResult before = ResultOf(form);
    act();
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], message);
    EXPECT_EQ(ResultOf(form), before);
  }
};

TEST_F(ImportTest, PasteAppendsSpreadsheetAndEditorLists) {
  // Covers a tab with a Windows line end, a semicolon, a blank line that is skipped, and runs of
  // spaces around the numbers.
  PasteOnTable("0\t3\r\n1;1\n\n  9  9 \n");
  ExpectShows({{"0", "0"}, {"4", "0"}, {"0", "3"}, {"1", "1"}, {"9", "9"}});
  EXPECT_TRUE(errors.messages.empty());
  // Two circles tie here with two points inside each: the one through (0, 0), (4, 0) and (9, 9)
  // with centre (2, 7), and the one through (0, 0), (0, 3) and (9, 9) with centre (7.5, 1.5). The
  // first of them is shown.
  EXPECT_EQ(form.LabelXc->text(), "Xc = 2.000");
}

TEST_F(ImportTest, PasteReadsTheWindowsSeparatorOrAPoint) {
  form.SetDecimalSeparator(",");
  PasteOnTable("0,5;3\n1.5\t1,25\n");
  ListResult expected =
      EnteredOneByOne({{"0", "0"}, {"4", "0"}, {"0,5", "3"}, {"1,5", "1,25"}}, ",");
  // Two captions and two cells for each of three points come before it, so index 8 is the fourth
  // point's X.
  expected.cells[8] = "1.5";  // the text as pasted
  EXPECT_EQ(ResultOf(form), expected);
  EXPECT_EQ(Points[3].X, 1.5);
}

TEST_F(ImportTest, BadPastedLineChangesNothing) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 3\n1 1\nabc 2\n", "Строка 3: 'abc' is not a valid floating point value"},
      {"0 3\n7\n", "Строка 2: '7' — нужны два числа, X и Y"},
      {"1e400 0\n", "Строка 1: Floating point overflow"},
  };
  // The good lines ahead of a bad one must not get in either, and the message counts lines from 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectRefused([&] { PasteOnTable(c.text); }, c.message);
  }
  // No step was added to undo.
  form.UndoAction->trigger();
  // The undo takes back the fixture's last point, (4, 0), which it could not do if a refused paste
  // had left a step.
  ExpectShows({{"0", "0"}});
}

TEST_F(ImportTest, CtrlVInAFieldPastesIntoTheField) {
  QApplication::clipboard()->setText("12");
  form.NewX->setFocus();
  form.NewX->selectAll();
  QTest::keyClick(form.NewX, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.NewX->text(), "12");
  EXPECT_EQ(Points.size(), 2u);
}

TEST_F(ImportTest, OpenReplacesTheListAndUndoBringsItBack) {
  const QString path = WriteFile("points.txt", "0 3\n1.5\t1\n\n1e0 2\n");
  Open(path);
  EXPECT_TRUE(errors.messages.empty());
  // 1e0 stays as written in the file, and the blank line adds no row.
  ExpectShows({{"0", "3"}, {"1.5", "1"}, {"1e0", "2"}});
  form.UndoAction->trigger();
  ExpectShows({{"0", "0"}, {"4", "0"}});
}

TEST_F(ImportTest, OpenAndDropReadCommaAndSemicolonFiles) {
  // Here the comma separates fields, quotes are dropped and spaces around the comma are ignored.
  Open(WriteFile("points.csv", "0,3\r\n\"1.5\" , \"1\"\n"));
  EXPECT_TRUE(errors.messages.empty());
  ExpectShows({{"0", "3"}, {"1.5", "1"}});
  Drop({WriteFile("more.csv", "2;2\n")});
  EXPECT_TRUE(errors.messages.empty());
  ExpectShows({{"0", "3"}, {"1.5", "1"}, {"2", "2"}});
}

TEST_F(ImportTest, OpenReadsThePointSeparatorWhateverTheWindowUses) {
  form.SetDecimalSeparator(",");
  Open(WriteFile("points.txt", "0.5 0\n4 0\n0 3\n"));
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(Points[0].X, 0.5);
  EXPECT_EQ(form.xy->Cell(0, 1), "0.5");
  // The centre lies halfway between 0.5 and 4. Labels follow the window's separator, while the
  // cell keeps the file's text.
  EXPECT_EQ(form.LabelXc->text(), "Xc = 2,250");
}

TEST_F(ImportTest, FileThatCannotBeReadChangesNothing) {
  // The files are written while this table is built. The picture's length is given because its
  // zero bytes would otherwise end the string early, and the lone byte in latin1.txt is not valid
  // UTF-8.
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {WriteFile("bad.txt", "0 0\n1 1\n2 2\n3 3\n4 4\n5 5\nabc 7\n8 8\n"),
       "Строка 7: 'abc' is not a valid floating point value"},
      {WriteFile("comma.txt", "0 0\n1,5 2\n"),
       "Строка 2: fields separated both by ',' and by spaces"},
      {WriteFile("three.txt", "1;2;3\n"), "Строка 1: '1;2;3' — нужны два числа, X и Y"},
      {WriteFile("picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
       "Файл «picture.png» не является текстом"},
      {WriteFile("latin1.txt", "1 2\n\xe9\n"), "Файл «latin1.txt» не является текстом"},
      {dir.filePath("missing.txt"),
       "Не удаётся открыть файл «missing.txt»: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ExpectRefused([&] { Open(c.path); }, c.message);
    // A single dropped file gives the same message as an opened one, without the file's name in
    // front.
    ExpectRefused([&] { Drop({c.path}); }, c.message);
  }
}

TEST_F(ImportTest, CancelledOpenDialogChangesNothing) {
  const ListResult before = ResultOf(form);
  Open(QString());
  EXPECT_EQ(dialogs.questions, 1);
  EXPECT_EQ(ResultOf(form), before);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ImportTest, DropAppendsEachFilesPoints) {
  Drop({WriteFile("a.txt", "0 3\n"), WriteFile("b.txt", "1 1\n9 9\n")});
  ExpectShows({{"0", "0"}, {"4", "0"}, {"0", "3"}, {"1", "1"}, {"9", "9"}});
  // Both files came in with one drop, so one undo removes all three points.
  form.UndoAction->trigger();
  ExpectShows({{"0", "0"}, {"4", "0"}});
}

TEST_F(ImportTest, BadFileAmongSeveralDroppedAddsNothing) {
  const ListResult before = ResultOf(form);
  // The good file comes first, so its point has to be held back until the last file has been read.
  Drop({WriteFile("good.txt", "0 3\n"), WriteFile("bad.txt", "1 1\nx 9\n")});
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "«bad.txt»: Строка 2: 'x' is not a valid floating point value");
  EXPECT_EQ(ResultOf(form), before);
}

TEST_F(ImportTest, BigFileShowsProgressAndCanBeCancelled) {
  QByteArray text;
  // All points lie on the line Y = 1, so there is no circle to find, and only 97 positions differ.
  for (int line = 0; line < 50000; ++line) text += QByteArray::number(line % 97) + " 1\n";
  const QString path = WriteFile("big.txt", text);

  const ListResult before = ResultOf(form);
  dialogs.cancel_at_step = 2;
  Open(path);
  // Cancelling at the second step means that no third one is reported.
  EXPECT_EQ(dialogs.progress_steps.size(), 2u);
  EXPECT_EQ(ResultOf(form), before);
  EXPECT_TRUE(errors.messages.empty());

  // No step has this number, so the second run goes through to the end.
  dialogs.cancel_at_step = -1;
  dialogs.progress_steps.clear();
  Open(path);
  EXPECT_EQ(Points.size(), 50000u);
  EXPECT_EQ(dialogs.progress_total, text.size());
  ASSERT_FALSE(dialogs.progress_steps.empty());
  // Progress is counted in bytes of the file, and the last step has to reach the total.
  EXPECT_EQ(dialogs.progress_steps.back(), text.size());
  EXPECT_EQ(form.xy->Cell(0, 50000), "44");  // 49999 % 97
}

// A named pipe whose writer sends the points in two parts, a while apart.
class SlowPipe {
 public:
  explicit SlowPipe(const QString& path) : path_(path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
    // thread of its own.
    writer_ = std::thread([this] {
      QFile pipe(path_);
      if (!pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
      // The part ends in the middle of a line, so the reader has to join it with the next one to
      // get (2, 5). Without Unbuffered it could be held back until the file closes.
      pipe.write("1 1\n2 ");
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      pipe.write("5\n3 0\n");
    });
  }
  // The test has to open the pipe for reading before this runs, or the writer never gets past its
  // own open and the join never returns.
  ~SlowPipe() { writer_.join(); }

 private:
  QString path_;
  std::thread writer_;
};

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* target) { target->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // False passes the event on, so the widget still paints.
    return false;
  }
  int count = 0;
};

TEST_F(ImportTest, SlowFileShowsProgressWhileTheWindowRepaints) {
  const QString path = dir.filePath("pipe");
  const SlowPipe pipe(path);
  const PaintCounter paints(form.gr);
  // Falls in the middle of the writer's 800 ms pause. The timer fires and the picture repaints
  // only if events are handled while the file is being read.
  QTimer::singleShot(400, &form, [&] { form.gr->update(); });
  Open(path);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(ResultOf(form), EnteredOneByOne({{"1", "1"}, {"2", "5"}, {"3", "0"}}, "."));
  // One dialog while the pipe was read, of unknown length, one for the lines.
  EXPECT_EQ(dialogs.progress_dialogs, 2);
  EXPECT_GT(paints.count, 0);
}

TEST_F(ImportTest, SlowFileCanBeCancelled) {
  const ListResult before = ResultOf(form);
  const QString path = dir.filePath("pipe");
  const SlowPipe pipe(path);
  dialogs.cancel_at_step = 3;
  Open(path);
  // Cancelled while the pipe was still being read, so the dialog for the lines never came.
  EXPECT_EQ(dialogs.progress_dialogs, 1);
  // A pipe's length is not known beforehand, which is shown as a total of 0.
  EXPECT_EQ(dialogs.progress_total, 0);
  EXPECT_EQ(dialogs.progress_steps.size(), 3u);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_EQ(ResultOf(form), before);
}

TEST(LineMessageTest, NamesTheLineAndWhatIsWrong) {
  using points_text::ErrorKind;
  EXPECT_EQ(LineMessage({12, "1 2 3", ErrorKind::kFieldCount, ""}),
            "Строка 12: '1 2 3' — нужны два числа, X и Y");
  // The number is the largest 32-bit signed integer. This message leaves out the line's text.
  EXPECT_EQ(LineMessage({3, "x", ErrorKind::kTooMany, ""}),
            "Строка 3: точек больше, чем может охватить поиск (2147483647)");
  // A line of 100 characters is cut to its first 60 and an ellipsis, so that the message stays
  // readable.
  const std::string long_line(100, '7');
  EXPECT_EQ(LineMessage({1, long_line, ErrorKind::kFieldCount, ""}),
            "Строка 1: '" + QString(60, '7') + "…' — нужны два числа, X и Y");
}

}  // namespace
}  // namespace bestcircle::window
