// A temporary directory of files for the file tests; the program runs with
// it as its working directory.
#pragma once

#include <ctime>
#include <string>

#include <gtest/gtest.h>

class FileFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string &name) const { return dir + "/" + name; }
  void make_file(const std::string &name, const std::string &content = "", int mode = 0644);
  void set_mtime(const std::string &name, time_t seconds, long nanoseconds);

  std::string dir;
};
