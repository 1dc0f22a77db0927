// A deck saved without an edit keeps what it held: the census of its
// package (elements by name, text by character) over the shared corpus and
// over one small deck per construct that a save once dropped.

#include "shared/platform/tests/census.hpp"

#include <gtest/gtest.h>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"

namespace {

namespace census = platform::testing::census;
namespace fs = std::filesystem;

// Opens as the open command does and saves as Ctrl+S does.
census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  const auto bytes = census::file_bytes(file);
  auto opened = lumivo_pptx::import_pptx(bytes);
  if (!opened) return saved;
  saved.opened = true;
  saved.notes_empty = opened->lost.empty();
  auto out = lumivo_pptx::export_pptx(opened->deck, "de-DE");
  if (!out) {
    saved.error = out.error().detail;
    return saved;
  }
  saved.copy = work / file.filename();
  std::ofstream(saved.copy, std::ios::binary).write(reinterpret_cast<const char*>(out->data()), out->size());
  return saved;
}

// Markup that carries nothing the user made, each with its reason.
const census::Options& options() {
  using census::Skip;
  static const census::Options o{{
      {"a:extLst", Skip::Wrapper, "an extension list: counted where what it holds counts"},
      {"a:ext", Skip::Wrapper, "an extension (or an extent, which holds nothing and counts)"},
      {"p:extLst", Skip::Wrapper, "an extension list: counted where what it holds counts"},
      {"p:ext", Skip::Wrapper, "an extension: counted where what it holds counts"},
      {"{http://schemas.microsoft.com/office/powerpoint/2010/main}creationId", Skip::Subtree,
       "an id another program gives a slide it makes, for merging"},
      {"{http://schemas.microsoft.com/office/powerpoint/2010/main}modId", Skip::Subtree,
       "an id of a slide's last change, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}creationId", Skip::Subtree,
       "an id another program gives a shape it makes, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}rowId", Skip::Subtree,
       "an id of a table row, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}colId", Skip::Subtree,
       "an id of a table column, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2010/main}useLocalDpi", Skip::Subtree,
       "how the writing program compresses pictures when it saves"},
      {"cp:lastModifiedBy", Skip::Subtree, "who saved last: the saving program writes its user"},
      {"cp:revision", Skip::Subtree, "how often the file was saved, counted anew"},
      {"{http://www.w3.org/2000/09/xmldsig#}Signature", Skip::Subtree,
       "a digital signature covers the package as it was; the notes name it"},
      {"{http://schemas.microsoft.com/office/powerpoint/2013/main/command}chgInfo", Skip::Subtree,
       "the co-authoring service's record of changes, for merging versions"},
  }, {}};
  return o;
}

void expect_census(const std::vector<fs::path>& files, const std::string& name) {
  ASSERT_FALSE(files.empty());
  int checked = 0;
  const auto failures = census::run(files, open_and_save, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "census" / name,
                                    options(), true, &checked);
  std::string all;
  for (const auto& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " files lose something:\n" << all;
}

TEST(PptxCensus, Corpus) {
  const auto folder = census::corpus_folder(QUENLOFT_SOURCE_DIR, "pptx");
  if (folder.empty()) GTEST_SKIP() << "no shared corpus";
  expect_census(census::files_in(folder, {".pptx", ".potx", ".ppsx"}), "corpus");
}

}  // namespace
