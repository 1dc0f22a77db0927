// The Word corpus exported through the program's PDF path, page by page next
// to LibreOffice's PDF of the same file (tests/tools/corpus_pages.py): the
// totals must not fall below what the layout reached. LibreOffice's PDFs are
// kept by file hash under corpus-reference/ in the build folder, so only the
// first run converts; the worst pages are kept side by side under
// artefacts/vantrel_corpus/.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shared/platform/process.hpp"

namespace {

namespace fs = std::filesystem;

// What the layout reaches now; a change that loses ground fails here.
// Similarity is the mean of the documents' means (a page only one side has
// counts 0); the share at 0.9 counts pages. Documents mostly in right-to-left
// scripts, which the program does not lay out right to left, are held apart.
struct Floors {
  double mean, share, words, over_pages;
};
constexpr Floors kAll{0.905, 0.239, 0.916, 0.539};
constexpr Floors kLeftToRight{0.919, 0.435, 0.936, 0.693};

struct Totals {
  int docs = 0, pages = 0;
  double mean = 0, share = 0, words = 0, over_pages = 0;
};

// The totals line that starts with `label`.
std::optional<Totals> totals_of(const std::string& out, const std::string& label) {
  const auto at = out.rfind("\n" + label + ": ");
  if (at == std::string::npos) return std::nullopt;
  Totals t;
  const std::string format = label +
                             ": %d documents, %d pages, mean similarity %lf, share at 0.9 or better %lf, "
                             "word agreement %lf, mean over pages %lf";
  if (std::sscanf(out.c_str() + at + 1, format.c_str(), &t.docs, &t.pages, &t.mean, &t.share, &t.words,
                  &t.over_pages) != 6)
    return std::nullopt;
  return t;
}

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
  for (const auto& [label, floors] : {std::pair{"total", kAll}, std::pair{"left to right", kLeftToRight}}) {
    auto t = totals_of(run->out, label);
    ASSERT_TRUE(t.has_value()) << label << "\n" << run->err;
    EXPECT_GE(t->docs, std::string_view(label) == "total" ? 100 : 90) << label;
    EXPECT_GE(t->mean, floors.mean) << label;
    EXPECT_GE(t->share, floors.share) << label;
    EXPECT_GE(t->words, floors.words) << label;
    EXPECT_GE(t->over_pages, floors.over_pages) << label;
  }
}

}  // namespace
