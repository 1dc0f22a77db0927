// Every Word file of the corpus that opens is saved again without an edit,
// and python-docx (tests/tools/docx_round_trip.py) finds in the saved file
// the styles, document defaults, paragraph texts, numbering and page setup
// of the original.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shared/platform/process.hpp"
#include "vantrel/doc/load_save.hpp"

namespace {

namespace fs = std::filesystem;

TEST(CorpusRoundTrip, SavingWithoutAnEditKeepsWhatWasRead) {
  // Beside the repository; a worktree sits one folder deeper.
  fs::path corpus = fs::path(QUENLOFT_SOURCE_DIR).parent_path() / "shared" / "corpus" / "poi" / "docx";
  if (!fs::exists(corpus)) corpus = fs::path(QUENLOFT_SOURCE_DIR).parent_path().parent_path() / "shared" / "corpus" / "poi" / "docx";
  if (!fs::exists(corpus)) GTEST_SKIP() << "the shared corpus is not beside the repository";
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 with python-docx";
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_doc" / "round_trip";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream pairs(dir / "pairs.tsv");
  int saved = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".docx") continue;
    auto doc = vantrel_doc::load_document(entry.path());
    if (!doc) continue;
    const fs::path out = dir / entry.path().filename();
    auto written = vantrel_doc::save_document(*doc, out);
    ASSERT_TRUE(written.has_value()) << entry.path() << ": " << written.error();
    pairs << entry.path().filename().string() << '\t' << entry.path().string() << '\t' << written->string() << '\n';
    ++saved;
  }
  pairs.close();
  ASSERT_GE(saved, 100);
  auto run = platform::run_program(
      {"/usr/bin/python3", QUENLOFT_SOURCE_DIR "/vantrel/doc/tests/tools/docx_round_trip.py", (dir / "pairs.tsv").string()},
      {.time_limit = std::chrono::minutes(5)});
  ASSERT_TRUE(run.has_value());
  if (run->err.find("No module named 'docx'") != std::string::npos) GTEST_SKIP() << "python-docx is missing";
  EXPECT_EQ(run->exit_code, 0) << run->out;
}

}  // namespace
