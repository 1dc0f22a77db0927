// The Word corpus exported through the program's PDF path, page by page next
// to LibreOffice's PDF of the same file (tests/tools/corpus_pages.py): the
// totals must not fall below what the layout reached. LibreOffice's PDFs are
// kept by file hash under corpus-reference/ in the build folder, so only the
// first run converts; the worst pages are kept side by side under
// artefacts/vantrel_corpus/.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shared/platform/process.hpp"

namespace {

namespace fs = std::filesystem;

// What the layout reaches now; a change that loses ground fails here.
constexpr double kFloorMean = 0.44;
constexpr double kFloorShare = 0.13;
constexpr double kFloorWords = 0.90;

TEST(CorpusPages, LookAsLibreOfficeShowsThem) {
  // Beside the repository; a worktree sits one folder deeper.
  fs::path corpus = fs::path(QUENLOFT_SOURCE_DIR).parent_path() / "shared" / "corpus" / "poi" / "docx";
  if (!fs::exists(corpus)) corpus = fs::path(QUENLOFT_SOURCE_DIR).parent_path().parent_path() / "shared" / "corpus" / "poi" / "docx";
  if (!fs::exists(corpus)) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_corpus";
  auto run = platform::run_program(
      {"/usr/bin/python3", QUENLOFT_SOURCE_DIR "/vantrel/layout/tests/tools/corpus_pages.py", "--tool",
       VANTREL_CORPUS_TOOL, "--corpus", corpus.string(), "--cache",
       (fs::path(QUENLOFT_BINARY_DIR) / "corpus-reference").string(), "--out", out.string(), "--jobs", "4"},
      {.time_limit = std::chrono::minutes(10)});
  ASSERT_TRUE(run.has_value());
  if (run->exit_code == 77) GTEST_SKIP() << run->out;
  std::printf("%s", run->out.c_str());
  EXPECT_EQ(run->exit_code, 0) << run->out << run->err;
  const auto at = run->out.rfind("total: ");
  ASSERT_NE(at, std::string::npos) << run->err;
  int docs = 0, pages = 0;
  double mean = 0, share = 0, words = 0;
  ASSERT_EQ(std::sscanf(run->out.c_str() + at,
                        "total: %d documents, %d pages, mean similarity %lf, share at 0.9 or better %lf, "
                        "word agreement %lf",
                        &docs, &pages, &mean, &share, &words),
            5);
  EXPECT_GE(docs, 100);
  EXPECT_GE(mean, kFloorMean);
  EXPECT_GE(share, kFloorShare);
  EXPECT_GE(words, kFloorWords);
}

}  // namespace
