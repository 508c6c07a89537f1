#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>
#include <numbers>
#include <stdexcept>
#include <string>

#include "bestcircle/number_text.h"

// The window sets the process locale from the environment; in a locale with a
// decimal comma the C library would read and write "," on its own. These tests
// need such a locale: on a machine without one, build it with localedef into a
// directory and point LOCPATH at it, or they are skipped.

// glibc keeps a few bytes of a locale loaded through LOCPATH for good; tell
// LeakSanitizer, in sanitizer builds, that this is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace bestcircle::number_text {
namespace {

constexpr const char* kCommaLocales[] = {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
                                         "ru_RU.utf8",  "de_DE.utf8",  "fr_FR.utf8"};

// The conversions must read and write exactly as in the "C" locale.
void ExpectUnaffected() {
  EXPECT_EQ(parse("1.5", ".").value, 1.5);
  EXPECT_EQ(parse(" -0.1e1 ", ".").value, -1.0);
  EXPECT_EQ(parse("0.1", ".").value, 0.1);
  EXPECT_FALSE(parse("1,5", ".").ok());
  EXPECT_EQ(parse("1,5", ",").value, 1.5);
  EXPECT_FALSE(parse("1.5", ",").ok());
  EXPECT_EQ(format(std::numbers::pi, 15, 3, "."), "3.142");
  EXPECT_EQ(format(123.45, 0, 3, "."), "1.2E002");
  EXPECT_EQ(format(0.1, 18, 18, "."), "0.100000000000000006");
  EXPECT_EQ(format(-2.5, 0, 3, ","), "-2,500");
}

class CommaLocaleTest : public testing::Test {
 protected:
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(CommaLocaleTest, SetlocaleDoesNotChangeTheConversions) {
  const char* name = nullptr;
  for (const char* candidate : kCommaLocales) {
    if (std::setlocale(LC_ALL, candidate) != nullptr) {
      name = candidate;
      break;
    }
  }
  if (name == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name;
  SCOPED_TRACE(name);
  ExpectUnaffected();
}

TEST_F(CommaLocaleTest, GlobalLocaleDoesNotChangeTheConversions) {
  const char* name = nullptr;
  for (const char* candidate : kCommaLocales) {
    try {
      std::locale::global(std::locale(candidate));
      name = candidate;
      break;
    } catch (const std::runtime_error&) {
    }
  }
  if (name == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // A named global locale also sets the C locale.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name;
  SCOPED_TRACE(name);
  ExpectUnaffected();
}

}  // namespace
}  // namespace bestcircle::number_text
