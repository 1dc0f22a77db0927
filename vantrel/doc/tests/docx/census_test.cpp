// A census of each Word file of the shared corpus and of one small file per
// construct: opened as the program opens it and saved without an edit as
// Ctrl+S saves it. Where the import notes name nothing, the copy holds
// every element of the original at least as often; whatever the notes say,
// no character of text is missing. Text and Markdown files saved so come
// back byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/platform/tests/census.hpp"
#include "vantrel/doc/load_save.hpp"

namespace {

namespace fs = std::filesystem;
namespace census = platform::testing::census;
using census::Skip;

// Markup that carries nothing the user made: what Word writes anew on every
// save, or numbers the writer gives afresh.
const census::Options& options() {
  static const census::Options o{
      .ignored =
          {
              {"w:proofErr", Skip::Element, "where the spelling checker stopped"},
              {"w:lastRenderedPageBreak", Skip::Element, "where the writing program's last layout broke the page"},
              {"w:noProof", Skip::Element, "spelling not checked here: a proofing mark"},
              {"w:t", Skip::Element, "a run's text, counted by character; runs of one look join"},
              {"cp:lastModifiedBy", Skip::Text, "who saved last: the one saving now"},
              {"dcterms:modified", Skip::Text, "when it was saved last: now"},
              {"{http://www.w3.org/2000/09/xmldsig#}Signature", Skip::Subtree,
               "a signature over the package as it was, which any save breaks (named among the notes)"},
          },
      .joinable = {{"w:r", "w:rPr"}},
  };
  return o;
}

census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  auto doc = vantrel_doc::load_document(file);
  if (!doc) return saved;
  saved.opened = true;
  saved.notes_empty = doc->import_notes.empty();
  // Saved under the original's name, as Ctrl+S writes in place.
  auto written = vantrel_doc::save_document(*doc, work / file.filename());
  if (!written) saved.error = written.error();
  else saved.copy = *written;
  return saved;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

fs::path work_folder(std::string_view name) {
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_doc" / "census" / std::string(name);
  fs::remove_all(dir);
  return dir;
}

// The corpus in a few shares that ctest runs side by side.
constexpr int kShares = 4;

class CorpusCensus : public testing::TestWithParam<int> {};

TEST_P(CorpusCensus, SavingWithoutAnEditKeepsEveryElementAndCharacter) {
  const fs::path corpus = census::corpus_folder(QUENLOFT_SOURCE_DIR, "docx");
  if (corpus.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  const auto all = census::files_in(corpus, {".docx", ".docm", ".dotx", ".dotm"});
  ASSERT_GE(all.size(), 100u);
  std::vector<fs::path> share;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kShares) share.push_back(all[i]);
  int checked = 0;
  const auto failures = census::run(share, open_and_save, work_folder("corpus" + std::to_string(GetParam())),
                                    options(), true, &checked);
  EXPECT_GE(checked, static_cast<int>(share.size()) * 3 / 4);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << share.size() << " files lost something:\n"
                                << joined(failures);
}

INSTANTIATE_TEST_SUITE_P(Shares, CorpusCensus, testing::Range(0, kShares));

TEST(ConstructCensus, EachConstructIsKeptOrNamed) {
  const fs::path dir = fs::path(QUENLOFT_TEST_DATA) / "census";
  const auto files = census::files_in(dir, {".docx"});
  ASSERT_FALSE(files.empty());
  int checked = 0;
  const auto failures = census::run(files, open_and_save, work_folder("constructs"), options(), true, &checked);
  EXPECT_EQ(checked, static_cast<int>(files.size()));
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << files.size() << " files lost something:\n"
                                << joined(failures);
}

}  // namespace
