#pragma once
// Shared helpers of the PDF tests: the pinned font catalogue (the test
// environment's FONTCONFIG_FILE names Liberation, Carlito, Caladea and
// DejaVu only), private temp folders, the peer PDF tools (qpdf, poppler's
// pdfinfo/pdffonts/pdfimages/pdftotext/pdftoppm, mupdf's mutool) run by argv,
// pixel probes and the artefact folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"
#include "lumivo/pdf/export.hpp"

namespace pdf_test {

namespace fs = std::filesystem;

// The installed fonts as the test environment pins them; loaded once.
const lumivo_model::FontCatalog& fonts();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// build/<tree>/artefacts/lumivo_pdf, created.
fs::path artefacts();

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const fs::path& path);

struct Tool {
  int exit_code = -1;
  std::string out, err;
  bool ok() const { return exit_code == 0; }
};
Tool run(const std::vector<std::string>& argv, int seconds = 120);
// True when the program can be started ("qpdf", "pdfinfo", "mutool", ...).
bool have(std::string_view program);

#define PDF_REQUIRE_TOOL(name) \
  if (!::pdf_test::have(name)) GTEST_SKIP() << name << " is not installed; this check needs it"

// Exports and fails the test when the export fails.
std::vector<uint8_t> export_ok(const lumivo_model::Deck& deck, const lumivo_pdf::PdfExportOptions& options = {},
                               bool fallback = false);

// `qpdf --check` passes.
bool qpdf_check(const fs::path& pdf, std::string* report = nullptr);
// `qpdf --json=2` of the file.
nlohmann::json qpdf_json(const fs::path& pdf);
// pdfinfo's "Key: value" lines; per page sizes with -f/-l.
std::map<std::string, std::string> pdfinfo(const fs::path& pdf);
// Page sizes in points, in order.
std::vector<std::pair<double, double>> page_sizes(const fs::path& pdf);

// A word of `pdftotext -bbox` (points, y down).
struct Word {
  std::string text;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int page = 0;
};
std::vector<Word> words(const fs::path& pdf);

// A page rendered by mutool at `dpi` (72 = one pixel per point), as RGBA.
struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::array<uint8_t, 4> at(uint32_t x, uint32_t y) const;
};
std::optional<Pixels> mutool_render(const fs::path& pdf, int page, int dpi, const fs::path& png_out);
std::optional<Pixels> decode_png(const std::vector<uint8_t>& png);

// A white cairo image the drawing functions paint into directly, one pixel
// per point unless scaled.
class Canvas {
 public:
  Canvas(int w, int h, double scale = 1);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  Pixels pixels() const;
  void save_png(const fs::path& path) const;

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Colours within `tolerance` on each channel.
bool near(std::array<uint8_t, 4> a, std::array<uint8_t, 4> b, int tolerance = 8);

// A deck of the given size with `count` blank slides on one blank layout
// whose theme has distinct colours (accent 1 red-ish, ...).
lumivo_model::Deck blank_deck(size_t count = 1, float w = 960, float h = 540);

// A text box shape (frame in points) holding one paragraph per line.
lumivo_model::Shape text_box(lumivo_model::Deck& deck, lumivo_model::Rect frame, std::string_view text,
                             float size = 18, std::string_view font = "Liberation Sans");

}  // namespace pdf_test
