// Reading lists of points: the file format and pasted lists, all or nothing.

#include "bestcircle/points_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bestcircle::points_text {
namespace {

// A text that must be read whole. The expected texts are flat, two for each point, so point n has
// its own at 2n and 2n + 1.
struct Good {
  const char* name;
  Format format;
  std::string text;
  std::vector<TRealPoint> points;
  std::vector<std::string> texts;  // x, y, x, y, ...
};

TEST(PointsTextTest, ReadsEachPointAndKeepsItsTexts) {
  // The format decides what a comma means: "0,0" in a file is two fields, while "1,5" pasted with
  // a comma as the window's separator is the number 1.5. A run of semicolons parts two fields just
  // once in a pasted list, so "5;;6" is the point (5, 6). The kept texts are as typed, "1,5" and
  // not "1.5", but without the quotes around a field.
  const Good cases[] = {
      {"blanks and tabs",
       FileFormat(),
       "0 0\n4\t0\n  0 \t 3  \n",
       {{0, 0}, {4, 0}, {0, 3}},
       {"0", "0", "4", "0", "0", "3"}},
      {"CRLF, blank lines, no final line end",
       FileFormat(),
       "\r\n1.5 -2e1\r\n\n \t\r\n.5 7",
       {{1.5, -20}, {0.5, 7}},
       {"1.5", "-2e1", ".5", "7"}},
      {"empty", FileFormat(), "", {}, {}},
      {"commas, semicolons and quotes in a file",
       FileFormat(),
       "0,0\n\"1.5\";2\n 3 , 4 \n",
       {{0, 0}, {1.5, 2}, {3, 4}},
       {"0", "0", "1.5", "2", "3", "4"}},
      {"semicolons",
       PastedFormat("."),
       "1;2\n3 ; 4\n5;;6\n",
       {{1, 2}, {3, 4}, {5, 6}},
       {"1", "2", "3", "4", "5", "6"}},
      {"the window's separator or a point",
       PastedFormat(","),
       "1,5\t2.5\n-0,25;3\n",
       {{1.5, 2.5}, {-0.25, 3}},
       {"1,5", "2.5", "-0,25", "3"}},
  };
  for (const Good& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = Read(c.text, c.format);
    ASSERT_FALSE(result.error) << result.error->line;
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(result.points.size(), c.points.size());
    for (std::size_t index = 0; index < c.points.size(); ++index) {
      // Exact comparison is sound here, as the expected coordinates, such as 1.5 and -0.25, have
      // exact binary values.
      EXPECT_EQ(result.points[index].point.X, c.points[index].X);
      EXPECT_EQ(result.points[index].point.Y, c.points[index].Y);
      EXPECT_EQ(result.points[index].x_text, c.texts[2 * index]);
      EXPECT_EQ(result.points[index].y_text, c.texts[2 * index + 1]);
    }
  }
}

// A text that must be refused. The line is counted from 1 with blank lines included, line_text
// comes without its line end, and message stays empty for a wrong field count.
struct Bad {
  const char* name;
  Format format;
  std::string text;
  std::size_t line;
  std::string line_text;
  ErrorKind kind;
  std::string message;
};

TEST(PointsTextTest, StopsAtTheFirstBadLineWithNothingRead) {
  const Bad cases[] = {
      {"letters", FileFormat(), "0 0\n1 1\n\nabc 2\nxyz 3\n", 4, "abc 2", ErrorKind::kNumber,
       "'abc' is not a valid floating point value"},
      {"one number", FileFormat(), "0 0\r\n7\r\n", 2, "7", ErrorKind::kFieldCount, ""},
      {"three numbers", FileFormat(), "1 2 3\n", 1, "1 2 3", ErrorKind::kFieldCount, ""},
      {"three fields in a file", FileFormat(), "1;2;3\n", 1, "1;2;3", ErrorKind::kFieldCount, ""},
      {"a decimal comma in a file", FileFormat(), "1,5 2\n", 1, "1,5 2", ErrorKind::kNumber,
       "fields separated both by ',' and by spaces"},
      {"an empty field in a file", FileFormat(), "0 0\n1,,2\n", 2, "1,,2", ErrorKind::kNumber,
       "field 2 is empty"},
      {"runs of semicolons only in a pasted list", FileFormat(), "5;;6\n", 1, "5;;6",
       ErrorKind::kNumber, "field 2 is empty"},
      {"overflow", FileFormat(), "0 1e400\n", 1, "0 1e400", ErrorKind::kNumber,
       "Floating point overflow"},
      {"bad text wins over overflow", FileFormat(), "1e400 x\n", 1, "1e400 x", ErrorKind::kNumber,
       "'x' is not a valid floating point value"},
      {"neither separator", PastedFormat(","), "1,5 2\n1:5 2\n", 2, "1:5 2", ErrorKind::kNumber,
       "'1:5' is not a valid floating point value"},
      {"a comma where the window has a point", PastedFormat("."), "1,5 2\n", 1, "1,5 2",
       ErrorKind::kNumber, "'1,5' is not a valid floating point value"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = Read(c.text, c.format);
    ASSERT_TRUE(result.error);
    // Good lines before the bad one are dropped too, such as "0 0" and "1 1" in the first case.
    EXPECT_TRUE(result.points.empty());
    EXPECT_EQ(result.error->line, c.line);
    EXPECT_EQ(result.error->line_text, c.line_text);
    EXPECT_EQ(result.error->kind, c.kind);
    EXPECT_EQ(result.error->number_message, c.message);
  }
}

TEST(PointsTextTest, PointsBeyondTheRoomAreAnError) {
  const std::string text = "0 0\n1 1\n\n2 2\n";
  EXPECT_EQ(Read(text, FileFormat(), 3).points.size(), 3u);
  const ReadResult result = Read(text, FileFormat(), 2);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ErrorKind::kTooMany);
  EXPECT_EQ(result.error->line, 4u);
  EXPECT_TRUE(result.points.empty());
}

TEST(PointsTextTest, ReportsProgressAndCanBeCancelled) {
  std::string text;
  for (int line = 0; line < 20000; ++line) text += "1 2\n";

  std::vector<std::size_t> reports;
  const ReadResult full = Read(text, FileFormat(), kMaxPoints, [&](std::size_t bytes) {
    reports.push_back(bytes);
    return true;
  });
  EXPECT_EQ(full.points.size(), 20000u);
  ASSERT_GE(reports.size(), 2u);
  // Each report is a running total of bytes, not the size of a step, so the last one equals the
  // whole text.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), text.size());

  int calls = 0;
  const ReadResult cancelled =
      Read(text, FileFormat(), kMaxPoints, [&](std::size_t) { return ++calls < 2; });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.points.empty());
  EXPECT_FALSE(cancelled.error);
  EXPECT_EQ(calls, 2);
}

// Several megabytes, read in parallel pieces: the result and the line numbers
// are those of a reading line by line.
class LongTextTest : public ::testing::Test {
 protected:
  // Line n (1-based) holds the point (n, -n), every tenth line is blank and
  // every seventh ends in CRLF.
  static std::string LongText(std::size_t lines) {
    std::string text;
    for (std::size_t line = 1; line <= lines; ++line) {
      if (line % 10 != 0) text += std::to_string(line) + " -" + std::to_string(line);
      text += line % 7 == 0 ? "\r\n" : "\n";
    }
    return text;
  }

  static constexpr std::size_t kLines = 400000;
  // Built anew for each test, as the fixture is; a test that needs a damaged text makes its own
  // copy.
  const std::string text = LongText(kLines);
};

TEST_F(LongTextTest, ReadsEveryPointInOrder) {
  // Holds the fixture to its purpose: a shorter text might not be read in pieces.
  ASSERT_GT(text.size(), 4u << 20);
  std::size_t last_report = 0;
  const ReadResult result = Read(text, FileFormat(), kMaxPoints, [&](std::size_t bytes) {
    last_report = bytes;
    return true;
  });
  ASSERT_FALSE(result.error);
  ASSERT_EQ(result.points.size(), kLines - kLines / 10);
  // The step 997 shares no factor with 9, so the samples fall on every place within the groups of
  // nine points between blank lines.
  for (std::size_t index = 0; index < result.points.size(); index += 997) {
    const double line = static_cast<double>(index + index / 9 + 1);  // blank lines skipped
    ASSERT_EQ(result.points[index].point.X, line) << index;
    ASSERT_EQ(result.points[index].point.Y, -line) << index;
  }
  EXPECT_EQ(result.points.back().x_text, "399999");
  EXPECT_EQ(last_report, text.size());
}

TEST_F(LongTextTest, NamesTheFirstBadLineAcrossPieces) {
  // One line near the start, one well inside and one near the end; none is a multiple of ten,
  // since a blank line could not be found by its text.
  for (const std::size_t bad : {std::size_t{3}, std::size_t{123457}, std::size_t{399998}}) {
    std::string broken = LongText(kLines);
    const std::string line = std::to_string(bad) + " -" + std::to_string(bad);
    // The leading line feed ties the match to the start of a line, so that 3 is not found within
    // 13; the + 1 keeps that line feed in place.
    broken.replace(broken.find("\n" + line) + 1, line.size(), "x" + line);
    // A second bad line later on is never reported.
    broken.replace(broken.rfind("\n399999"), 1, "\n?");
    SCOPED_TRACE(bad);
    const ReadResult result = Read(broken, FileFormat());
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.points.empty());
    EXPECT_EQ(result.error->line, bad);
    EXPECT_EQ(result.error->line_text, "x" + line);
  }
}

TEST_F(LongTextTest, PointBeyondTheRoomIsNamedByItsLine) {
  // Point 200001 is on line 222223 (one blank line in ten before it).
  const ReadResult result = Read(text, FileFormat(), 200000);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, ErrorKind::kTooMany);
  // Index 200000 has 200000 / 9 = 22222 blank lines before it, and 200000 + 22222 + 1 = 222223.
  EXPECT_EQ(result.error->line, 222223u);
  EXPECT_EQ(result.error->line_text, "222223 -222223");
}

TEST_F(LongTextTest, CanBeCancelled) {
  // A plain int, so the test counts on the progress calls coming one at a time even when pieces
  // are read in parallel.
  int calls = 0;
  const ReadResult result = Read(text, FileFormat(), kMaxPoints, [&](std::size_t) {
    ++calls;
    return false;
  });
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.points.empty());
  // The first false must be final: no piece may report after it.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace bestcircle::points_text
