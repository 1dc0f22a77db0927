#include "lumivo/pptx/tests/write/write_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/zip.hpp"

namespace pptx_write_test {

namespace fs = std::filesystem;
namespace lm = lumivo_model;

std::vector<uint8_t> export_ok(const lm::Deck& deck) {
  auto r = lumivo_pptx::export_pptx(deck);
  EXPECT_TRUE(r) << (r ? "" : r.error().detail);
  return r ? std::move(*r) : std::vector<uint8_t>{};
}

std::vector<std::string> entry_names(const std::vector<uint8_t>& zip) {
  std::vector<std::string> out;
  auto reader = platform::zip::Reader::open_memory(std::span<const uint8_t>(zip));
  if (!reader) return out;
  for (const auto& e : reader->entries()) out.push_back(e.name);
  return out;
}

std::map<std::string, std::string> entries(const std::vector<uint8_t>& zip) {
  std::map<std::string, std::string> out;
  auto reader = platform::zip::Reader::open_memory(std::span<const uint8_t>(zip));
  if (!reader) return out;
  for (size_t i = 0; i < reader->entries().size(); ++i) {
    auto b = reader->read(i);
    if (b) out[reader->entries()[i].name] = std::string(b->begin(), b->end());
  }
  return out;
}

lm::Deck bare_deck(float width, float height) {
  lm::Deck d;
  d.width = width;
  d.height = height;
  d.theme = lm::theme_from_template(lm::theme_templates()[0]);
  return d;
}

lm::Shape rect_shape(uint64_t id, lm::Rect frame) {
  lm::Shape s;
  s.id = id;
  s.name = "Rechteck " + std::to_string(id);
  s.frame = frame;
  s.kind = lm::Kind{lm::Kind::Geom{"rect", {}}};
  s.fill = lm::Fill::none();
  return s;
}

lm::TextBody one_run(std::string text, lm::RunStyle style) {
  lm::TextBody b;
  b.paras[0].runs.push_back({std::move(text), style});
  b.paras[0].end = style;
  return b;
}

std::string slice(std::string_view text, std::string_view open, std::string_view close) {
  size_t a = text.find(open);
  if (a == std::string_view::npos) return {};
  size_t b = text.find(close, a + open.size());
  if (b == std::string_view::npos) return {};
  return std::string(text.substr(a, b + close.size() - a));
}

TempDir::TempDir() {
  std::random_device rd;
  std::string tmpl = (fs::temp_directory_path() / "lumivo-pptx-write-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path_ = made ? fs::path(made) : fs::temp_directory_path() / ("lumivo-pptx-write-" + std::to_string(rd()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool run_tool(const std::vector<std::string>& argv, std::string* out, int seconds) {
  platform::RunOptions o;
  o.time_limit = std::chrono::seconds(seconds);
  auto r = platform::run_program(argv, o);
  if (!r) return false;
  if (out) *out = r->out;
  return r->exit_code == 0;
}

bool have_tool(const std::vector<std::string>& version_argv) { return run_tool(version_argv, nullptr, 60); }

std::vector<std::string> soffice_args(const TempDir& dir) {
  // A profile of its own, so parallel tests and other users do not meet.
  return {"soffice", "-env:UserInstallation=file://" + (dir.path() / "profile").string(), "--headless"};
}

}  // namespace pptx_write_test
