#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace bestcircle::testing_support {

// A test with a fresh directory of its own for the tool's files, named after
// the process and the test, and removed after it.
class ToolDirTest : public ::testing::Test {
 protected:
  explicit ToolDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    // A parameterized test's name holds a '/', which would nest the
    // directory in one that is never removed.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::to_string(::getpid()) + "-" + name);
    ASSERT_EQ(dir_.parent_path(), std::filesystem::temp_directory_path());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace bestcircle::testing_support
