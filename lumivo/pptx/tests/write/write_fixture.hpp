#pragma once
// Helpers of the export tests: export a deck, read the package back entry by
// entry, run peer programs in a private folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/write/parts.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace pptx_write_test {

// Exports and fails the test on error.
std::vector<uint8_t> export_ok(const lumivo_model::Deck& deck);
// Entry names in archive order, and every entry's bytes by name.
std::vector<std::string> entry_names(const std::vector<uint8_t>& zip);
std::map<std::string, std::string> entries(const std::vector<uint8_t>& zip);

// A deck of the given size with the "Talvo" theme, no layouts, no slides.
lumivo_model::Deck bare_deck(float width = 960, float height = 540);
// A rectangle with id and frame.
lumivo_model::Shape rect_shape(uint64_t id, lumivo_model::Rect frame = {10, 20, 100, 50});
// A text body of one paragraph holding one run.
lumivo_model::TextBody one_run(std::string text, lumivo_model::RunStyle style = {});

// Every kind of content the package carries on a few slides: rich text,
// transparency, groups, paths, connectors, a merged table, charts, pictures,
// video and audio, all animation effects, every transition, notes, comments
// with replies, sections, document properties and show settings.
lumivo_model::Deck features_deck();

// A writer for element tests, with its own package registry and deck.
struct WriterBox {
  lumivo_model::Deck deck = bare_deck();
  lumivo_pptx::PackageParts parts;
  lumivo_pptx::PartWriter writer{lumivo_pptx::new_part_writer(deck, parts, "3")};
};

// Text between the first `open` and the following `close`, both included;
// empty when absent.
std::string slice(std::string_view text, std::string_view open, std::string_view close);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_bytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::filesystem::path& p);

// Runs a program; true on exit code 0. Output goes to `out` when given.
bool run_tool(const std::vector<std::string>& argv, std::string* out = nullptr, int seconds = 120);
bool have_tool(const std::vector<std::string>& version_argv);
// soffice with a profile of its own inside `dir`.
std::vector<std::string> soffice_args(const TempDir& dir);

}  // namespace pptx_write_test
