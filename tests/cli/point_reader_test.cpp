// The point reader on its own, with the input cut into blocks and pieces of a
// few bytes, so that lines fall across every kind of boundary.
#include "point_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace bestcircle::cli {
namespace {

// Reads text through a file descriptor.
ReadResult ReadText(const std::string& text, const ReadSizes& sizes,
                    const ReadOptions& options = {}) {
  // A file in memory gives the reader a real descriptor, and unlike a pipe it takes a long text
  // with nobody reading yet.
  const int fd = ::memfd_create("points", MFD_CLOEXEC);
  EXPECT_NE(fd, -1);
  // Writing leaves the file offset at the end, so without the seek that follows the reader would
  // find no input.
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::lseek(fd, 0, SEEK_SET);
  ReadResult result = ReadPoints(fd, options, sizes);
  ::close(fd);
  return result;
}

// Turns whichever alternative the result holds into one string, so that two results can be
// compared with == and a mismatch can be printed.
std::string Describe(const ReadResult& result) {
  if (const auto* bad = std::get_if<BadLine>(&result)) {
    return "line " + std::to_string(bad->line) + ": " + bad->message;
  }
  if (const auto* failure = std::get_if<ReadFailure>(&result)) {
    return "failure " + std::to_string(failure->error);
  }
  std::string text;
  // Coordinates are written as their bit patterns, so a difference in the last bit or in the sign
  // of zero shows.
  for (const TRealPoint& p : std::get<std::vector<TRealPoint>>(result)) {
    text += std::to_string(std::bit_cast<std::uint64_t>(p.X)) + " " +
            std::to_string(std::bit_cast<std::uint64_t>(p.Y)) + "\n";
  }
  return text;
}

// Lines of every kind the reader meets, numbered so that a wrong line count
// shows.
std::string ManyLines(std::size_t count) {
  // Each turn adds exactly one newline, so `count` is also the number of lines. Three kinds in
  // five hold a point and the other two are blank: 400 lines give 240 points.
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
        // The 40 spaces make this line longer than the smallest blocks used below, so it has to be
        // put together from several. The number has 23 digits, more than a 64-bit integer holds.
        text += std::to_string(i) + std::string(40, ' ') + "12345678901234567890123\n";
        break;
      default:
        text += "\n";
    }
  }
  return text;
}

struct SameCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string text;
  ReadOptions options = {};
};

// GoogleTest prints a parameter with this; otherwise it would dump the struct's bytes.
std::ostream& operator<<(std::ostream& out, const SameCase& c) {
  return out << c.name;
}

class SmallSizesTest : public testing::TestWithParam<SameCase> {};

// Reads the text with the default sizes, then again with each small pair, and wants the same
// description, bad line number and message included. It shows only that sizes do not matter; what
// a text should give is for LayoutTest to say.
TEST_P(SmallSizesTest, GiveTheResultOfOneBlock) {
  const std::string& text = GetParam().text;
  const ReadOptions& options = GetParam().options;
  const std::string whole = Describe(ReadText(text, {}, options));
  // Blocks and pieces of one byte put a boundary between all neighbouring bytes, including those
  // of a byte order mark, "\r\n" or a number.
  for (const ReadSizes sizes : {ReadSizes{1, 1}, ReadSizes{7, 3}, ReadSizes{16, 5},
                                ReadSizes{64, 16}, ReadSizes{1000, 100}}) {
    EXPECT_EQ(Describe(ReadText(text, sizes, options)), whole)
        << "blocks of " << sizes.block_bytes << ", pieces of " << sizes.piece_bytes;
  }
}

// Texts that hold a NUL are built with an explicit length, since a std::string made from a bare
// literal would stop at it. In "invalid_utf8", \xC3 starts a two-byte character, but \x28 cannot
// continue one. The long header takes 303 bytes with its newline, more than four blocks of 64.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SmallSizesTest,
    testing::Values(SameCase{"many_lines", ManyLines(400)},
                    SameCase{"no_final_newline", ManyLines(50) + "1 2"},
                    SameCase{"byte_order_mark", "\xEF\xBB\xBF" + ManyLines(30)},
                    SameCase{"bad_number_late", ManyLines(300) + "1 x\n" + ManyLines(10)},
                    SameCase{"bad_last_line_without_newline", ManyLines(60) + "1 2 3"},
                    SameCase{"nul_line", ManyLines(80) + std::string("4\0 0\n", 5) + "1 1\n"},
                    SameCase{"invalid_utf8", ManyLines(20) + "\xC3\x28 1\n"},
                    SameCase{"long_line", ManyLines(20) + "1" + std::string(5000, ' ') + "2\n"},
                    // Only the input's first line is a header, however it falls into pieces.
                    SameCase{"long_header",
                             "x" + std::string(300, ' ') + "y\n" + ManyLines(40),
                             {{}, true}},
                    SameCase{"header_hint_on_a_long_line",
                             std::string(300, ' ') + "x y\n" + ManyLines(40)},
                    SameCase{"commas_and_quotes",
                             "1,2\n\"3\" ; \"4\"\n" + ManyLines(60) + "5 , \"6\"\n7,,8\n"}),
    [](const testing::TestParamInfo<SameCase>& param) { return std::string(param.param.name); });

// The points as "x y" lines in their shortest texts, or the bad line.
std::string Readable(const ReadResult& result) {
  // Anything but points goes to Describe, so one expected string can stand for either outcome.
  const auto* points = std::get_if<std::vector<TRealPoint>>(&result);
  if (points == nullptr) return Describe(result);
  std::string text;
  for (const TRealPoint& p : *points) {
    // A double's shortest text has at most 24 characters, as in -1.7976931348623157e+308. Two of
    // them and the space make 49, so to_chars cannot run out of room and its error code is not
    // looked at.
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, p.X).ptr;
    *end++ = ' ';
    end = std::to_chars(end, buffer + sizeof buffer, p.Y).ptr;
    text.append(buffer, end).push_back('\n');
  }
  return text;
}

const ReadOptions kPlain{};
// The inner braces hold how a line is split and read, with the decimal comma first; the outer
// second value is the header flag.
const ReadOptions kDecimalComma{{true}, false};
const ReadOptions kHeader{{}, true};

// Takes columns counted from 1, as the cases write them, and stores them from 0: Columns(2, 3)
// stores 1 and 2. Zero must not be passed, as the unsigned subtraction would wrap to a huge index.
ReadOptions Columns(std::size_t x, std::size_t y, bool decimal_comma = false) {
  return {{decimal_comma, x - 1, y - 1, true}, false};
}

// Works on its own copy, so the options passed in stay as they were.
ReadOptions WithHeader(ReadOptions options) {
  options.header = true;
  return options;
}

// `text` is a std::string so that it can carry NUL bytes. `read` is compared with what Readable
// returns, so a bad line is written with its "line N: " prefix.
struct LayoutCase {
  const char* name;
  ReadOptions options;
  std::string text;
  std::string read;  // the points, or the bad line's message
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
  return out << c.name;
}

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, ReadsTheLinesAsWritten) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(Readable(ReadText(c.text, {}, c.options)), c.read);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LayoutTest,
    testing::Values(
        LayoutCase{"spaces_and_tabs", kPlain, "1 2\n 3\t \t4 \n", "1 2\n3 4\n"},
        LayoutCase{"one_comma", kPlain, "1,2\n3 , 4\n-5,\t6\r\n", "1 2\n3 4\n-5 6\n"},
        LayoutCase{"one_semicolon", kPlain, "1;2\n3 ;\t4\n", "1 2\n3 4\n"},
        LayoutCase{"quoted", kPlain, "\"1.5\",\"2\"\n\"3\" 4\n 5;\"6\" \n", "1.5 2\n3 4\n5 6\n"},
        LayoutCase{"decimal_comma", kDecimalComma, "1,5;2,5\n-0,25 3\n7\t8,\n",
                   "1.5 2.5\n-0.25 3\n7 8\n"},
        LayoutCase{"decimal_comma_mixed_with_integers", kDecimalComma, "0,0;0\n4;0\n0;3,0\n",
                   "0 0\n4 0\n0 3\n"},
        LayoutCase{"decimal_comma_in_quotes", kDecimalComma, "\"1,5\";\"2,5\"\n", "1.5 2.5\n"},
        LayoutCase{"header", kHeader, "x,y\n1,2\n", "1 2\n"},
        LayoutCase{"header_whatever_it_holds", kHeader, std::string("x\0y\n1 2\n", 8), "1 2\n"},
        LayoutCase{"header_after_a_byte_order_mark", kHeader, "\xEF\xBB\xBFx;y\n1;2\n", "1 2\n"},
        LayoutCase{"header_is_the_first_line_even_blank", kHeader, "\n1 2\n", "1 2\n"},
        LayoutCase{"header_counts_as_line_1", kHeader, "x y\n1 2\n3 a\n",
                   "line 3: 'a' is not a valid floating point value"},
        LayoutCase{"columns", WithHeader(Columns(2, 3)), "id,lon,lat,elevation\n7,1.5,2.5,100\n",
                   "1.5 2.5\n"},
        LayoutCase{"columns_in_either_order", Columns(3, 1), "1 2 3\n4 5 6 7\n", "3 1\n6 4\n"},
        LayoutCase{"columns_with_decimal_comma", Columns(2, 3, true), "a;1,5;2,5\n", "1.5 2.5\n"},
        LayoutCase{"columns_exactly_as_many", Columns(1, 2), "1,2\n3,4,x\n", "1 2\n3 4\n"},
        // Bad lines.
        LayoutCase{"empty_field", kPlain, "1,,2\n", "line 1: field 2 is empty"},
        LayoutCase{"empty_first_field", kPlain, "0 0\n ,1\n", "line 2: field 1 is empty"},
        LayoutCase{"empty_last_field", kPlain, "0 0\n1,2,\n", "line 2: field 3 is empty"},
        LayoutCase{"nothing_after_a_semicolon", kPlain, "0 0\n1 ;  \n", "line 2: field 2 is empty"},
        LayoutCase{"empty_quotes", kPlain, "0 0\n\"\",1\n", "line 2: field 1 is empty"},
        LayoutCase{"unclosed_quote", kPlain, "0 0\n\"1,2\n",
                   "line 2: a quoted field has no closing quote"},
        LayoutCase{"text_after_a_quote", kPlain, "0 0\n\"1\"2,3\n",
                   "line 2: text after a closing quote"},
        LayoutCase{"comma_and_semicolon", kPlain, "0 0\n1,5;2,5\n",
                   "line 2: fields separated both by ',' and by ';'"},
        LayoutCase{"spaces_and_comma", kPlain, "0 0\n1 2,3\n",
                   "line 2: fields separated both by spaces and by ','"},
        LayoutCase{"decimal_point_with_decimal_comma", kDecimalComma, "0;0\n1.5;2\n",
                   "line 2: '1.5' is not a valid floating point value"},
        LayoutCase{"three_fields", kPlain, "0 0\n1,2,3\n", "line 2: expected two numbers"},
        LayoutCase{"one_field", kPlain, "0 0\n\"1\"\n", "line 2: expected two numbers"},
        LayoutCase{"fewer_fields_than_named", Columns(2, 3), "1,2,3\n1,2\n",
                   "line 2: expected at least 3 fields"},
        LayoutCase{"a_stray_quote_is_no_number", kPlain, "0 0\n1\"2 3\n",
                   "line 2: '1\"2' is not a valid floating point value"},
        // The first line alone gets the hint, when one of its fields is not a number.
        LayoutCase{"header_hint", kPlain, "x,y\n1,2\n",
                   "line 1: 'x' is not a valid floating point value (a header? use --header)"},
        LayoutCase{"header_hint_quoted", kDecimalComma, "\"lon\";\"lat\"\n1;2\n",
                   "line 1: 'lon' is not a valid floating point value (a header? use --header)"},
        LayoutCase{"header_hint_on_too_many_fields", kPlain, "id,lon,lat\n1,2,3\n",
                   "line 1: expected two numbers (a header? use --header)"},
        LayoutCase{"header_hint_after_a_byte_order_mark", kPlain, "\xEF\xBB\xBFx y\n1 2\n",
                   "line 1: 'x' is not a valid floating point value (a header? use --header)"},
        LayoutCase{"no_hint_for_numbers", kPlain, "1 2 3\n", "line 1: expected two numbers"},
        LayoutCase{"no_hint_for_an_overflow", kPlain, "1e400 0\n",
                   "line 1: Floating point overflow"},
        LayoutCase{"no_hint_after_line_1", kPlain, "\nx y\n",
                   "line 2: 'x' is not a valid floating point value"},
        LayoutCase{"no_hint_after_a_header", kHeader, "x y\nx y\n",
                   "line 2: 'x' is not a valid floating point value"},
        LayoutCase{"no_hint_for_a_line_that_is_no_text", kPlain, std::string("x\0 0\n", 5),
                   "line 1: 'x\\x00 0' holds a NUL byte"}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(PointReaderTest, NumbersTheBadLineAcrossBlocks) {
  std::string text = ManyLines(1000);
  text += "0 0\n1 abc\n2 2\n";
  const ReadResult result = ReadText(text, {4096, 512});
  // std::get throws when the result holds another alternative, so this check has to come first and
  // stop the test.
  ASSERT_TRUE(std::holds_alternative<BadLine>(result)) << Describe(result);
  EXPECT_EQ(std::get<BadLine>(result),
            (BadLine{1002, "'abc' is not a valid floating point value"}));
}

TEST(PointReaderTest, KeepsEveryPointInOrder) {
  std::string text;
  // About 52 KB, read in blocks of 1024 bytes, so points from some fifty blocks must be joined
  // without loss or reordering.
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\n";
  const ReadResult result = ReadText(text, {1024, 100});
  ASSERT_TRUE(std::holds_alternative<std::vector<TRealPoint>>(result)) << Describe(result);
  const auto& points = std::get<std::vector<TRealPoint>>(result);
  ASSERT_EQ(points.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    // ASSERT stops at the first wrong point instead of reporting thousands after a single shift.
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
  // This device gives zero bytes without end and no newline, so only the limit of 1000 bytes makes
  // the call return.
  const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  const ReadResult result = ReadPoints(fd, ReadSizes{64, 16, 1000});
  ::close(fd);
  std::string nuls;
  // The message quotes the first 60 bytes, each as the four characters \x00, and then an ellipsis.
  // The NUL is what gets reported, not the length, though the line breaks both rules.
  for (int i = 0; i < 60; ++i) nuls += "\\x00";
  EXPECT_EQ(Describe(result), "line 1: '" + nuls + "\u2026' holds a NUL byte");
}

TEST(PointReaderTest, ALongLineIsQuotedByWholeCharacters) {
  // Each letter takes two bytes in UTF-8, so this is 200 bytes. The limit of 101 falls after 50
  // letters and half of the next; the half is dropped from the quote, which leaves 100 bytes. In
  // the last check "1  2" and its newline make exactly 5 bytes, the limit given there.
  std::string cyrillic;
  for (int i = 0; i < 100; ++i) cyrillic += "\u0434";
  // 101 bytes end in the middle of a character, which is no invalid byte.
  EXPECT_EQ(Describe(ReadText("0 0\n1 1\n" + cyrillic + " 0\n", {64, 16, 101})),
            "line 3: '" + cyrillic.substr(0, 100) + "\u2026' is longer than 101 bytes");
  // A line as long as the limit is read.
  EXPECT_EQ(Describe(ReadText("1  2\n", {2, 1, 5})), Describe(ReadText("1 2\n", {})));
}

TEST(PointReaderTest, ReportsAFailedRead) {
  // On Linux a directory can be opened for reading, but read() on it fails with EISDIR, which
  // gives a failed read without special set-up.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_NE(fd, -1);
  const ReadResult result = ReadPoints(fd);
  ::close(fd);
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(result)) << Describe(result);
  EXPECT_EQ(std::get<ReadFailure>(result).error, EISDIR);
}

}  // namespace
}  // namespace bestcircle::cli
