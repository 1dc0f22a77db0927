// The private folder for print files, downloads and AI documents.

#include "vantrel/app/print.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shared/platform/picture.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/tests/harness.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

TEST(ShellPrivateFiles, NamesAreSanitisedAndNeverReplaceAFile) {
  struct Row {
    std::string name, expected;
  };
  // Slashes and line feeds turn into underscores while dots stay, so a path collapses into one
  // name. A leading dash is replaced too, as a program could read it as an option; a bare ".."
  // becomes "_".
  const Row rows[] = {
      {"Bericht.pdf", "Bericht.pdf"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"-rf.pdf", "_rf.pdf"},
      {"a\nb.pdf", "a_b.pdf"},
      {"..", "_"},
      {".pdf", ".pdf"},
  };
  for (const Row& r : rows) EXPECT_EQ(sanitize_file_name(r.name), r.expected);

  auto a = write_private_file("Liste.pdf", "one");
  auto b = write_private_file("Liste.pdf", "two");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), b->parent_path());
  // The number goes before the extension, and the first file keeps its content. This exact name
  // needs a folder without another Liste.pdf, hence the removals at the end.
  EXPECT_EQ(b->filename(), "Liste (2).pdf");
  EXPECT_EQ(test::read_text(*a), "one");
  struct stat st {};
  ASSERT_EQ(stat(a->parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the user can enter the folder";
  ASSERT_EQ(stat(a->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto empty = write_private_file(".pdf", "x");
  ASSERT_TRUE(empty);
  // Just the first four characters are compared, leaving room for a number after them.
  EXPECT_EQ(empty->filename().string().substr(0, 4), ".pdf");
  fs::remove(*a);
  fs::remove(*b);
  fs::remove(*empty);
}

}  // namespace
}  // namespace vantrel_app
