#include "file_fixture.h"

#include "run_program.h"

// file_fixture_<system>.cc
void close_kept_open(const std::vector<int> &descriptors);

void FileFixture::SetUp() {
  dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
}

void FileFixture::TearDown() {
  close_kept_open(kept_open);
  kit_test::remove_tree(dir);
}
