/*
 * Builds small decks, exports them and lets separate PDF programs say what ended up in the file. A
 * test usually makes a deck with blank_deck and text_box, turns it into bytes with export_ok,
 * writes these into a TempDir and hands the path to a helper that runs a tool and parses its
 * output. Each of those helpers goes through run, which turns a failed start into an exit code of
 * -1. Canvas is the shorter way: drawing code paints on a cairo image, and its pixels come back in
 * the same Pixels form as a rendered page. The font catalogue and the list of available tools are
 * kept for the life of the process.
 */
#include "lumivo/pdf/tests/pdf_fixture.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "lumivo/model/templates.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"

namespace pdf_test {

const lumivo_model::FontCatalog& fonts() {
  // Loaded on the first call and then shared by all tests, so the cost is paid once per process.
  static const std::shared_ptr<lumivo_model::FontCatalog> catalog = lumivo_model::FontCatalog::load();
  return *catalog;
}

TempDir::TempDir() {
  // mkdtemp writes the final name over the six X characters, so it needs a buffer of its own that
  // it may change. Each object therefore gets a different folder, and tests running side by side
  // don't meet.
  std::string tmpl = (fs::temp_directory_path() / "lumivo-pdf-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The overload with an error code doesn't throw on a file system error, which matters in a
  // destructor; a folder that can't be removed doesn't fail the test.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

fs::path artefacts() {
  // Lies in the build tree and is not cleared here, so files stay for a look after the run. A
  // later run replaces those of the same name.
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pdf";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The stream closes when it goes out of scope, so the bytes are handed to the system before the
  // caller starts a tool on the path.
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take each byte as it is, where formatted reading would skip white
  // space. A file that can't be opened gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Tool run(const std::vector<std::string>& argv, int seconds) {
  Tool t;
  auto r = platform::run_program(argv, {.time_limit = std::chrono::seconds(seconds), .extra_env = {}});
  // No result leaves exit_code at -1, so ok() is false and the caller needs no separate case for
  // it.
  if (!r) return t;
  t.exit_code = r->exit_code;
  t.out = std::move(r->out);
  t.err = std::move(r->err);
  return t;
}

bool have(std::string_view program) {
  static std::map<std::string, bool, std::less<>> known;
  // Each program is tried once and the answer kept, including a negative one. The transparent
  // comparison lets the string_view be looked up without building a string.
  if (auto it = known.find(program); it != known.end()) return it->second;
  const std::string p(program);
  std::vector<std::string> argv{p, "--version"};
  if (p == "pdfinfo" || p == "pdffonts" || p == "pdfimages" || p == "pdftotext" || p == "pdftoppm")
    argv = {p, "-v"};
  if (p == "mutool") argv = {p, "-v"};
  auto r = platform::run_program(argv, {.time_limit = std::chrono::seconds(60), .extra_env = {}});
  // For mutool the exit code is ignored: having started and ended without a signal is enough. The
  // others must also exit with 0.
  const bool ok = r.has_value() && r->signal == 0 && (r->exit_code == 0 || p == "mutool");
  known.emplace(p, ok);
  return ok;
}

std::vector<uint8_t> export_ok(const lumivo_model::Deck& deck, const lumivo_pdf::PdfExportOptions& options,
                               bool fallback) {
  auto r = lumivo_pdf::export_pdf(deck, fonts(), options, fallback);
  // EXPECT instead of ASSERT, because ASSERT can't be used in a function that returns a value. A
  // failed export marks the test as failed and the caller goes on with an empty vector.
  EXPECT_TRUE(r.has_value()) << "the export failed";
  if (!r) return {};
  EXPECT_FALSE(r->empty());
  return std::move(*r);
}

bool qpdf_check(const fs::path& pdf, std::string* report) {
  Tool t = run({"qpdf", "--check", pdf.string()});
  // Both streams go into the report, so a failed check can show the findings whichever stream they
  // came on.
  if (report) *report = t.out + t.err;
  // 0 is clean; 3 means warnings, which a file we write must not have either.
  return t.exit_code == 0 && t.out.find("No syntax or stream encoding errors") != std::string::npos;
}

nlohmann::json qpdf_json(const fs::path& pdf) {
  Tool t = run({"qpdf", "--json=2", pdf.string()});
  EXPECT_TRUE(t.ok()) << t.err;
  // Parsing without exceptions: output that isn't JSON gives a discarded value, not a throw.
  return nlohmann::json::parse(t.out, nullptr, false);
}

std::map<std::string, std::string> pdfinfo(const fs::path& pdf) {
  std::map<std::string, std::string> out;
  Tool t = run({"pdfinfo", pdf.string()});
  std::istringstream in(t.out);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first colon only, so a value such as a time of day keeps its own colons.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    // Removes the padding after the colon. If there is nothing but spaces, the search gives npos
    // and the erase empties the value.
    value.erase(0, value.find_first_not_of(' '));
    out[line.substr(0, colon)] = value;
  }
  return out;
}

std::vector<std::pair<double, double>> page_sizes(const fs::path& pdf) {
  std::vector<std::pair<double, double>> out;
  // The page range makes pdfinfo print one size line per page instead of a single one; the upper
  // bound is just larger than the page count of a test deck.
  Tool t = run({"pdfinfo", "-f", "1", "-l", "100000", pdf.string()});
  std::istringstream in(t.out);
  std::string line;
  while (std::getline(in, line)) {
    // "Page    1 size: 960 x 540 pts"
    if (line.rfind("Page", 0) != 0 || line.find(" size:") == std::string::npos) continue;
    double w = 0, h = 0;
    // The 6 skips the text " size:", so scanning starts at the numbers: "960 x 540 pts" gives 960
    // and 540. A line without both numbers is dropped.
    if (std::sscanf(line.c_str() + line.find(" size:") + 6, "%lf x %lf", &w, &h) == 2) out.emplace_back(w, h);
  }
  return out;
}

std::vector<Word> words(const fs::path& pdf) {
  std::vector<Word> out;
  Tool t = run({"pdftotext", "-bbox", pdf.string(), "-"});
  std::istringstream in(t.out);
  std::string line;
  int page = 0;
  while (std::getline(in, line)) {
    // Counts up at each page tag, before that page's words are read, so page numbers start at 1
    // and pages without words still count.
    if (line.find("<page ") != std::string::npos) ++page;
    const size_t at = line.find("<word ");
    if (at == std::string::npos) continue;
    Word w;
    w.page = page;
    std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.x0, &w.y0, &w.x1,
                &w.y1);
    const size_t open = line.find('>', at), close = line.find("</word>", at);
    // The text lies between the end of the opening tag and the closing tag. If either is not on
    // this line, the word is kept with empty text.
    if (open != std::string::npos && close != std::string::npos) w.text = line.substr(open + 1, close - open - 1);
    // pdftotext writes its XML escapes.
    for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}}) {
      for (size_t p = w.text.find(from); p != std::string::npos; p = w.text.find(from, p + 1))
        w.text.replace(p, std::string_view(from).size(), to);
    }
    out.push_back(std::move(w));
  }
  return out;
}

std::array<uint8_t, 4> Pixels::at(uint32_t x, uint32_t y) const {
  // A probe outside the image gives zeros instead of reading past the buffer; this also covers the
  // empty Pixels left by a failed rendering.
  if (x >= width || y >= height) return {0, 0, 0, 0};
  // Widened before multiplying, so the index is computed in size_t and not in 32 bits.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<Pixels> decode_png(const std::vector<uint8_t>& png) {
  auto img = platform::picture::decode(png);
  if (!img) return std::nullopt;
  return Pixels{img->width, img->height, std::move(img->rgba)};
}

std::optional<Pixels> mutool_render(const fs::path& pdf, int page, int dpi, const fs::path& png_out) {
  Tool t = run({"mutool", "draw", "-q", "-r", std::to_string(dpi), "-o", png_out.string(), pdf.string(),
                std::to_string(page)});
  // The failure is recorded here with mutool's own message, so callers only need to handle the
  // empty result.
  if (!t.ok()) {
    ADD_FAILURE() << "mutool draw failed: " << t.err;
    return std::nullopt;
  }
  return decode_png(read_file(png_out));
}

Canvas::Canvas(int w, int h, double scale) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surface_);
  // A new image surface starts out transparent. Painting it opaque white first means normal
  // drawing leaves each pixel opaque, so the premultiplied colours cairo stores are the plain ones
  // and pixels() can copy them.
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
  // Set after the background is painted; from here on, drawing code works in points and w and h
  // stay in pixels.
  cairo_scale(cr_, scale, scale);
}

Canvas::~Canvas() {
  // The context holds its own reference to the surface, so both have to be released for the memory
  // to go.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Pixels Canvas::pixels() const {
  // Cairo may still hold drawing back; it must be flushed before the memory is read directly.
  cairo_surface_flush(surface_);
  Pixels p;
  p.width = static_cast<uint32_t>(cairo_image_surface_get_width(surface_));
  p.height = static_cast<uint32_t>(cairo_image_surface_get_height(surface_));
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  p.rgba.resize(size_t{p.width} * p.height * 4);
  for (uint32_t y = 0; y < p.height; ++y) {
    // Rows are found by the stride, which may be larger than width * 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (uint32_t x = 0; x < p.width; ++x) {
      const uint32_t v = row[x];
      uint8_t* o = &p.rgba[(size_t(y) * p.width + x) * 4];
      // Cairo's ARGB32 is a native 32-bit word with alpha on top, so shifting gives the right
      // channels on either byte order: 0xFF0A141E becomes 10, 20, 30, 255.
      o[0] = uint8_t(v >> 16), o[1] = uint8_t(v >> 8), o[2] = uint8_t(v), o[3] = uint8_t(v >> 24);
    }
  }
  return p;
}

void Canvas::save_png(const fs::path& path) const {
  cairo_surface_flush(surface_);
  cairo_surface_write_to_png(surface_, path.c_str());
}

bool near(std::array<uint8_t, 4> a, std::array<uint8_t, 4> b, int tolerance) {
  // Compares red, green and blue and leaves alpha out. A difference equal to the tolerance still
  // passes, so tolerance 0 asks for the exact colour.
  for (int i = 0; i < 3; ++i)
    if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
  return true;
}

lumivo_model::Deck blank_deck(size_t count, float w, float h) {
  lumivo_model::Deck d;
  d.width = w;
  d.height = h;
  d.theme.name = "Test";
  d.theme.heading_font = "Liberation Sans";
  d.theme.body_font = "Liberation Sans";
  const std::array<std::array<uint8_t, 3>, 12> colors{{{0x10, 0x10, 0x10},
                                                       {0xFF, 0xFF, 0xFF},
                                                       {0x20, 0x30, 0x40},
                                                       {0xF0, 0xF0, 0xF0},
                                                       {0xE0, 0x20, 0x20},
                                                       {0x20, 0xA0, 0x20},
                                                       {0x20, 0x40, 0xE0},
                                                       {0xE0, 0xC0, 0x20},
                                                       {0x80, 0x20, 0xA0},
                                                       {0x20, 0xA0, 0xA0},
                                                       {0x00, 0x00, 0xEE},
                                                       {0x80, 0x00, 0x80}}};
  d.theme.colors = colors;
  lumivo_model::Layout layout;
  // The layout gets its id before the slides are made, because each slide refers to it by that id.
  layout.id = d.new_id();
  layout.name = "Leer";
  // The background names a theme slot rather than a fixed colour, so it follows the theme set
  // above.
  layout.background = lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Lt1));
  d.layouts.push_back(layout);
  for (size_t i = 0; i < count; ++i) {
    lumivo_model::Slide s;
    s.id = d.new_id();
    s.layout = layout.id;
    d.slides.push_back(std::move(s));
  }
  return d;
}

// The deck is needed only to hand out an id; the caller puts the shape on a slide, in a layout or
// into a group.
lumivo_model::Shape text_box(lumivo_model::Deck& deck, lumivo_model::Rect frame, std::string_view text, float size,
                             std::string_view font) {
  lumivo_model::RunStyle style;
  style.font = std::string(font);
  style.size = size;
  style.color = lumivo_model::Color::rgb(0, 0, 0);
  lumivo_model::Shape s;
  s.id = deck.new_id();
  s.name = "Text";
  s.frame = frame;
  // Without a fill the black glyphs are what the box adds to the page, so probes and word
  // positions see the text alone.
  s.fill = lumivo_model::Fill::none();
  s.text = lumivo_model::TextBody::from_plain_text(text, style);
  return s;
}

}  // namespace pdf_test
