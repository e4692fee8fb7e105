#include "file_fixture.h"

#include "run_program.h"

// file_fixture_<system>.cc: closes the descriptors kept open and makes
// everything in dir removable.
void release_fixture(const std::string &dir, const std::vector<intptr_t> &kept_open);

void FileFixture::SetUp() {
  dir = kit_test::make_temp_dir();
  ASSERT_FALSE(dir.empty());
}

void FileFixture::TearDown() {
  release_fixture(dir, kept_open);
  kit_test::remove_tree(dir);
}
