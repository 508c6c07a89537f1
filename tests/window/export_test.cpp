// Taking points and results out: save, copy rows, copy the result, and the
// picture's file and clipboard copies; the winning rows are shown in bold.

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <bit>
#include <csignal>
#include <cstdio>
#include <random>

#include "list_result.h"

namespace bestcircle::window {
namespace {

// Fills the window by typing or by opening a file, takes points, results or the picture out again,
// and compares what arrives in the file or on the clipboard with what the window holds. Paths are
// placed in dialogs before an action runs, as the answers a user would give, and errors gather in
// errors.messages. The round trips matter most: a saved file has to reopen as the same doubles,
// and the command line tool has to reach the window's result from it.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from an empty one when contents are
  // compared.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class ExportTest : public FileWindowTest {
 protected:
  // The path must be set before the trigger, which asks for it at once. A failed ASSERT ends only
  // this helper, not the test that called it.
  void Open(const QString& path) {
    dialogs.open_path = path;
    form.OpenAction->trigger();
    ASSERT_TRUE(errors.messages.empty()) << errors.messages[0].toStdString();
  }

  // Leaves the errors unchecked, unlike Open, because some tests expect the save to fail.
  void Save(const QString& path) {
    dialogs.save_path = path;
    form.xy->setFocus();
    QTest::keyClick(form.xy, Qt::Key_S, Qt::ControlModifier);
  }

  // The first three points give the circle with centre (2, 1.5) and radius 2.5, and (1, 1) lies
  // inside it, so rows 0, 1 and 3 of another order or 0, 1 and 2 here are the winners.
  void AddTriangle() {
    Add("0", "0");
    Add("4", "0");
    Add("0", "3");
    Add("1", "1");
  }
};

// Doubles with all their bits, some of them hard to write, as a file that
// holds each with 25 significant digits (more than enough to read back).
std::vector<TRealPoint> HardPoints() {
  // The fixed points bring a negative zero, a number below the normal range of a double, and one
  // that needs 17 digits. The fixed seed makes the rest repeat from run to run.
  std::vector<TRealPoint> points = {{-0.0, 1e-310}, {0.1, 0.2}, {-1.7067771653367919e-07, 0.3}};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int index = 0; index < 40; ++index) points.push_back({unit(random), unit(random)});
  return points;
}

QByteArray LongForm(const std::vector<TRealPoint>& points) {
  QByteArray text;
  for (const TRealPoint& point : points) {
    // A number takes at most 32 characters here: a sign, 25 digits, a point and an exponent such
    // as e-310. Two of them with a space and a line end need 66.
    char line[128];
    std::snprintf(line, sizeof line, "%.25g %.25g\n", point.X, point.Y);
    text += line;
  }
  return text;
}

void ExpectSameBits(const std::vector<TRealPoint>& expected) {
  // The loop indexes Points by the expected size, so a mismatch has to stop here.
  ASSERT_EQ(Points.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    // Compared as bits, because == holds -0.0 and 0.0 to be equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Points[index].X),
              std::bit_cast<std::uint64_t>(expected[index].X))
        << index;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Points[index].Y),
              std::bit_cast<std::uint64_t>(expected[index].Y))
        << index;
  }
}

TEST_F(ExportTest, SavedPointsOpenAsTheSameDoubles) {
  const std::vector<TRealPoint> points = HardPoints();
  Open(WriteFile("long.txt", LongForm(points)));
  ExpectSameBits(points);

  const QString saved = dir.filePath("saved.txt");
  Save(saved);
  ASSERT_TRUE(errors.messages.empty()) << errors.messages[0].toStdString();
  const QByteArray text = ReadAll(saved);
  EXPECT_TRUE(text.startsWith("-0 1e-310\n0.1 0.2\n-1.7067771653367919e-07 0.3\n")) << text.data();
  // Writing every number with a fixed 25 digits would also reopen correctly, so the size shows
  // that the short forms are used.
  EXPECT_LT(text.size(), LongForm(points).size());

  Open(saved);
  ExpectSameBits(points);
}

TEST_F(ExportTest, TheToolGivesTheWindowsResultForTheSavedFile) {
  std::vector<TRealPoint> points = HardPoints();
  points.erase(points.begin(), points.begin() + 3);  // keep the ordinary ones
  Open(WriteFile("long.txt", LongForm(points)));
  const QString saved = dir.filePath("saved.txt");
  Save(saved);

  QProcess tool;
  tool.start(BESTCIRCLE_EXE, {"--labels", saved});
  // False on a timeout as well as on a failed start, so the exit code is read only from a finished
  // run.
  ASSERT_TRUE(tool.waitForFinished(60000));
  EXPECT_EQ(tool.exitCode(), 0);
  const QString labels = QString::fromUtf8(tool.readAllStandardOutput());
  EXPECT_EQ(labels,
            form.LabelXc->text() + "\n" + form.LabelYc->text() + "\n" + form.LabelR->text() + "\n");

  tool.start(BESTCIRCLE_EXE, {saved});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QStringList fields = QString::fromUtf8(tool.readAllStandardOutput()).split(' ');
  ASSERT_GE(fields.size(), 3);
  // The first three fields are the corners' positions in the list, counted from 0 like the model's
  // rows, and those rows have to be the marked ones.
  for (int corner = 0; corner < 3; ++corner) {
    EXPECT_TRUE(form.xy->Model()->IsMarked(fields[corner].toULongLong())) << corner;
  }
}

TEST_F(ExportTest, FailedSaveLeavesTheOldFileIntact) {
  Open(WriteFile("many.txt", LongForm(HardPoints())));
  // The points are already in the window. With their source gone, the folder listing at the end
  // can name just the file being saved.
  QFile::remove(dir.filePath("many.txt"));
  const QByteArray old_contents = "old contents\n";
  const QString path = WriteFile("points.txt", old_contents);

  // The write runs into a file size limit, which even root cannot pass.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ would end the process by default; while it is ignored, the write fails with an error
  // whose text is "File too large".
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit limit = old_limit;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The 43 points
  // need far more than 64 bytes.
  limit.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  Save(path);
  // Restored before the checks, so that neither their output nor later tests run under the limit.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "Не удаётся сохранить файл «points.txt»: File too large");
  EXPECT_EQ(ReadAll(path), old_contents);
  // Also shows that no partly written temporary file stays behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"points.txt"});

  errors.messages.clear();
  Save(dir.filePath("no such folder/points.txt"));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(errors.messages[0].startsWith("Не удаётся сохранить файл «points.txt»: "));
}

TEST_F(ExportTest, CancelledSaveWritesNothing) {
  AddTriangle();
  // An empty path is the answer of a cancelled dialog.
  Save(QString());
  EXPECT_EQ(dialogs.questions, 1);
  EXPECT_TRUE(errors.messages.empty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportTest, CtrlCCopiesTheSelectedRowsAsTabSeparatedLines) {
  AddTriangle();
  QApplication::clipboard()->setText("before");
  // Positions count from 0 and both ends are included, so these are (4, 0) and (0, 3).
  form.xy->SelectPoints(1, 2);
  form.xy->setFocus();
  QTest::keyClick(form.xy, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "4\t0\n0\t3\n");

  // The copy pastes back as the same points.
  QTest::keyClick(form.xy, Qt::Key_V, Qt::ControlModifier);
  // Four points and the two pasted ones; the new ones stand in table rows 5 and 6, as row 0 holds
  // the captions.
  EXPECT_EQ(Points.size(), 6u);
  EXPECT_EQ(form.xy->Cell(0, 5), "4");
  EXPECT_EQ(form.xy->Cell(1, 6), "3");
}

TEST_F(ExportTest, CopyResultGivesTheLabelsAndTheCirclesPoints) {
  Add("0", "0");
  Add("+4", "0");
  form.CopyResultAction->trigger();
  // Without a circle there is only the message: the two blank labels add no lines and no points
  // follow.
  EXPECT_EQ(QApplication::clipboard()->text(), "Недостаточно точек\n");

  Add("1", "1");
  Add("0", "3");
  // (1, 1) lies inside the circle through the other three, copied as typed.
  form.CopyResultAction->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Xc = 2.000\nYc = 1.500\nR = 2.500\n0\t0\n+4\t0\n0\t3\n");
  for (QWidget* where : std::initializer_list<QWidget*>{form.LabelXc, form.gr}) {
    EXPECT_TRUE(where->actions().contains(form.CopyResultAction));
    EXPECT_EQ(where->contextMenuPolicy(), Qt::ActionsContextMenu);
  }
}

TEST_F(ExportTest, CellTooNarrowForItsTextShowsItInATooltip) {
  Add("-123456789.123456789", "1");
  // Model rows leave out the captions, so model row 0 is table row 1.
  const auto tip = [&](int row, int column) {
    const QModelIndex index = form.xy->Model()->index(row, column);
    return form.xy->ToolTipAt(form.xy->visualRect(index).center());
  };
  EXPECT_EQ(tip(0, 0), "-123456789.123456789");
  EXPECT_EQ(tip(0, 1), "");
  EXPECT_EQ(tip(1, 0), "");  // the empty row
}

TEST_F(ExportTest, WinningRowsAreBold) {
  Add("0", "0");
  Add("4", "0");
  Add("1", "1");
  Add("0", "3");
  const auto bold = [&](int row) {
    return form.xy->Model()->index(row, 1).data(Qt::FontRole).value<QFont>().bold();
  };
  EXPECT_TRUE(bold(0));
  EXPECT_TRUE(bold(1));
  EXPECT_FALSE(bold(2));
  EXPECT_TRUE(bold(3));
  EXPECT_FALSE(bold(4));  // the empty row

  form.xy->SelectPoints(0, 0);
  // The three are not on one line: at X = 1 the line from (4, 0) to (0, 3) passes through 2.25,
  // not 1.
  form.DeleteAction->trigger();  // now (4, 0), (1, 1), (0, 3) make the circle
  EXPECT_TRUE(bold(0) && bold(1) && bold(2));
  form.DeleteAction->trigger();
  form.xy->SelectPoints(0, 0);
  form.DeleteAction->trigger();
  // At most two of the three points are left, so there is no circle and the marks of the last one
  // must be gone.
  EXPECT_FALSE(bold(0) || bold(1));
}

TEST_F(ExportTest, PictureSavesAsPngAndCopies) {
  EXPECT_FALSE(form.SavePictureAction->isEnabled());
  EXPECT_FALSE(form.CopyPictureAction->isEnabled());
  AddTriangle();
  // Triggering a disabled action does nothing, so the checks below would fail for the wrong
  // reason.
  ASSERT_TRUE(form.SavePictureAction->isEnabled());

  dialogs.picture_path = dir.filePath("circle.png");
  form.SavePictureAction->trigger();
  EXPECT_TRUE(errors.messages.empty());
  const QImage saved(dialogs.picture_path, "PNG");
  // Images compare equal only in matching formats, and a PNG may be decoded into another one than
  // the picture's.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), form.gr->Picture());

  form.CopyPictureAction->trigger();
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
            form.gr->Picture());
  EXPECT_TRUE(form.gr->actions().contains(form.SavePictureAction));
  EXPECT_TRUE(form.gr->actions().contains(form.CopyPictureAction));

  ClearAll();
  EXPECT_FALSE(form.SavePictureAction->isEnabled());
}

}  // namespace
}  // namespace bestcircle::window
