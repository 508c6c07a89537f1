// The point reader on its own, with the input cut into blocks and pieces of a
// few bytes, so that lines fall across every kind of boundary.
#include "point_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace bestcircle::cli {
namespace {

// Reads text through a file descriptor.
ReadResult ReadText(const std::string& text, const ReadSizes& sizes) {
  const int fd = ::memfd_create("points", MFD_CLOEXEC);
  EXPECT_NE(fd, -1);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::lseek(fd, 0, SEEK_SET);
  ReadResult result = ReadPoints(fd, sizes);
  ::close(fd);
  return result;
}

std::string Describe(const ReadResult& result) {
  if (const auto* bad = std::get_if<BadLine>(&result)) {
    return "line " + std::to_string(bad->line) + ": " + bad->message;
  }
  if (const auto* failure = std::get_if<ReadFailure>(&result)) {
    return "failure " + std::to_string(failure->error);
  }
  std::string text;
  for (const TRealPoint& p : std::get<std::vector<TRealPoint>>(result)) {
    text += std::to_string(std::bit_cast<std::uint64_t>(p.X)) + " " +
            std::to_string(std::bit_cast<std::uint64_t>(p.Y)) + "\n";
  }
  return text;
}

// Lines of every kind the reader meets, numbered so that a wrong line count
// shows.
std::string ManyLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0:
        text += std::to_string(i) + " -" + std::to_string(i) + ".25\n";
        break;
      case 1:
        text += "\t" + std::to_string(i) + "e-3\t 0.1\r\n";
        break;
      case 2:
        text += "  \n";
        break;
      case 3:
        text += std::to_string(i) + std::string(40, ' ') + "12345678901234567890123\n";
        break;
      default:
        text += "\n";
    }
  }
  return text;
}

struct SameCase {
  const char* name;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const SameCase& c) {
  return out << c.name;
}

class SmallSizesTest : public testing::TestWithParam<SameCase> {};

TEST_P(SmallSizesTest, GiveTheResultOfOneBlock) {
  const std::string& text = GetParam().text;
  const std::string whole = Describe(ReadText(text, {}));
  for (const ReadSizes sizes : {ReadSizes{1, 1}, ReadSizes{7, 3}, ReadSizes{16, 5},
                                ReadSizes{64, 16}, ReadSizes{1000, 100}}) {
    EXPECT_EQ(Describe(ReadText(text, sizes)), whole)
        << "blocks of " << sizes.block_bytes << ", pieces of " << sizes.piece_bytes;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SmallSizesTest,
    testing::Values(SameCase{"many_lines", ManyLines(400)},
                    SameCase{"no_final_newline", ManyLines(50) + "1 2"},
                    SameCase{"byte_order_mark", "\xEF\xBB\xBF" + ManyLines(30)},
                    SameCase{"bad_number_late", ManyLines(300) + "1 x\n" + ManyLines(10)},
                    SameCase{"bad_last_line_without_newline", ManyLines(60) + "1 2 3"},
                    SameCase{"nul_line", ManyLines(80) + std::string("4\0 0\n", 5) + "1 1\n"},
                    SameCase{"invalid_utf8", ManyLines(20) + "\xC3\x28 1\n"},
                    SameCase{"long_line", ManyLines(20) + "1" + std::string(5000, ' ') + "2\n"}),
    [](const testing::TestParamInfo<SameCase>& param) { return std::string(param.param.name); });

TEST(PointReaderTest, NumbersTheBadLineAcrossBlocks) {
  std::string text = ManyLines(1000);
  text += "0 0\n1 abc\n2 2\n";
  const ReadResult result = ReadText(text, {4096, 512});
  ASSERT_TRUE(std::holds_alternative<BadLine>(result)) << Describe(result);
  EXPECT_EQ(std::get<BadLine>(result),
            (BadLine{1002, "'abc' is not a valid floating point value"}));
}

TEST(PointReaderTest, KeepsEveryPointInOrder) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\n";
  const ReadResult result = ReadText(text, {1024, 100});
  ASSERT_TRUE(std::holds_alternative<std::vector<TRealPoint>>(result)) << Describe(result);
  const auto& points = std::get<std::vector<TRealPoint>>(result);
  ASSERT_EQ(points.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(points[static_cast<std::size_t>(i)].X, i);
    ASSERT_EQ(points[static_cast<std::size_t>(i)].Y, -i);
  }
}

TEST(PointReaderTest, ByteOrderMarkOnlyAtTheStart) {
  const ReadResult result = ReadText(
      "\xEF\xBB\xBF"
      "0 0\n\xEF\xBB\xBF"
      "1 1\n",
      {2, 1});
  EXPECT_EQ(Describe(result), "line 2: '\\uFEFF1' is not a valid floating point value");
}

// The buffer never grows beyond the longest line read, so an endless line
// ends the reading at once.
TEST(PointReaderTest, AnEndlessLineIsBadOnceTheLongestIsRead) {
  const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  const ReadResult result = ReadPoints(fd, {64, 16, 1000});
  ::close(fd);
  std::string nuls;
  for (int i = 0; i < 60; ++i) nuls += "\\x00";
  EXPECT_EQ(Describe(result), "line 1: '" + nuls + "\u2026' holds a NUL byte");
}

TEST(PointReaderTest, ALongLineIsQuotedByWholeCharacters) {
  std::string cyrillic;
  for (int i = 0; i < 100; ++i) cyrillic += "\u0434";
  // 101 bytes end in the middle of a character, which is no invalid byte.
  EXPECT_EQ(Describe(ReadText("0 0\n1 1\n" + cyrillic + " 0\n", {64, 16, 101})),
            "line 3: '" + cyrillic.substr(0, 100) + "\u2026' is longer than 101 bytes");
  // A line as long as the limit is read.
  EXPECT_EQ(Describe(ReadText("1  2\n", {2, 1, 5})), Describe(ReadText("1 2\n", {})));
}

TEST(PointReaderTest, ReportsAFailedRead) {
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  const ReadResult result = ReadPoints(fd);
  ::close(fd);
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(result)) << Describe(result);
  EXPECT_EQ(std::get<ReadFailure>(result).error, EISDIR);
}

}  // namespace
}  // namespace bestcircle::cli
