// Independent checks: the words of the display model against what Debian's
// Chromium prints of the same HTML (through pdftotext), for newsletters made
// with npm's mjml and for hand fixtures; the named colours against npm's
// color-name; base64 and lower-casing against Python's.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "describe.hpp"
#include "orbisk/html/css.hpp"
#include "orbisk/html/dom.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {
namespace {

using gui::testing::on_path;

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Owns a fresh directory and removes it with its content at the end of the scope. Pass it by
// reference: a copy's destructor would delete the directory while the original still uses it.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "orbisk-html-peer-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer. On
    // failure the path stays empty.
    path = mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
  }
  ~TempDir() {
    // With an error code remove_all reports a failed removal without a filesystem exception, which
    // must not leave a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A program that gives no result and one that exits with a code other than 0 look the same to the
// caller: nullopt.
std::optional<std::string> run(const std::vector<std::string>& argv, int seconds = 120) {
  platform::RunOptions o;
  o.time_limit = std::chrono::seconds(seconds);
  auto r = platform::run_program(argv, o);
  if (!r || r->exit_code != 0) return std::nullopt;
  return r->out;
}

// Counts words without regard to their order or to line breaks, which depend on the page layout.
// The bullet U+2022 separates words like a blank, because the model holds a list marker as the
// item's kind and not as text: "• a a" gives a: 2.
std::map<std::string, int> words(std::string_view text) {
  std::map<std::string, int> out;
  std::string w;
  for (char32_t c : platform::decode_utf8_lossy(text)) {
    if (platform::is_white_space(c) || c == 0x2022) {
      if (!w.empty()) ++out[w];
      w.clear();
    } else {
      platform::append_utf8(w, c);
    }
  }
  if (!w.empty()) ++out[w];
  return out;
}

// Runs are joined without a gap, since a format can change inside a word; a blank after each block
// keeps the last word of one from merging with the first of the next. Picture alt texts are not
// collected.
void collect(const std::vector<BodyBlock>& blocks, std::string& out) {
  for (const auto& b : blocks) {
    if (const auto* runs = b.runs()) {
      for (const auto& r : *runs) out += r.text;
      out += " ";
    }
    if (const auto* p = std::get_if<BodyBlock::Preformatted>(&b.value)) out += p->text + " ";
    if (const auto* t = std::get_if<BodyBlock::Table>(&b.value))
      for (const auto& row : t->rows)
        for (const auto& cell : row) collect(cell.blocks, out);
  }
}

// Words one side has more of than the other, as "+word" (model only) and
// "-word" (printed only).
std::vector<std::string> difference(const std::map<std::string, int>& model, const std::map<std::string, int>& printed) {
  // Each loop starts at the other side's count, so only the surplus is written: 3 in the model and
  // 1 in print gives "+word" twice.
  std::vector<std::string> out;
  for (const auto& [w, n] : model)
    for (int i = printed.contains(w) ? printed.at(w) : 0; i < n; ++i) out.push_back("+" + w);
  for (const auto& [w, n] : printed)
    for (int i = model.contains(w) ? model.at(w) : 0; i < n; ++i) out.push_back("-" + w);
  std::sort(out.begin(), out.end());
  return out;
}

std::map<std::string, int> printed_words(const std::filesystem::path& html, const TempDir& dir) {
  const auto pdf = dir.path / (html.stem().string() + ".pdf");
  auto ok = run({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                 "--user-data-dir=" + (dir.path / "profile").string(), "--print-to-pdf=" + pdf.string(),
                 "file://" + html.string()});
  if (!ok) return {};
  auto text = run({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
  return text ? words(*text) : std::map<std::string, int>{};
}

struct Fixture {
  const char* file;
  // Entries use the form of difference, with the sign in front. A word that differs twice must be
  // listed twice.
  std::vector<std::string> reviewed;  // differences looked at and accepted, with the reason below
};

TEST(PeerCheck, ModelWordsEqualWhatChromiumPrints) {
  if (!on_path("chromium")) GTEST_SKIP() << "chromium is not installed";
  if (!on_path("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  if (!on_path("mjml")) GTEST_SKIP() << "npm's mjml is not installed";
  TempDir dir;
  const std::filesystem::path data = QUENLOFT_TEST_DATA;
  const Fixture fixtures[] = {
      {"newsletter-1.mjml", {}},
      // Chromium prints the markers of a numbered list; the model keeps them
      // as the item's number.
      {"newsletter-2.mjml", {"-1.", "-2."}},
      // Chromium shows the alt text of a picture it cannot load; the model
      // keeps it as the picture's alt.
      {"pictures.html", {"-Südseite"}},
      // Chromium runs the script (document.write) and prints text set at
      // 1 px in white, which nobody sees; the model does neither.
      {"reply.html", {"-geheim", "-unsichtbar"}},
  };
  for (const Fixture& f : fixtures) {
    std::filesystem::path html = data / f.file;
    if (html.extension() == ".mjml") {
      const auto out = dir.path / (html.stem().string() + ".html");
      ASSERT_TRUE(run({"mjml", html.string(), "-o", out.string()})) << f.file;
      html = out;
    }
    const auto printed = printed_words(html, dir);
    ASSERT_FALSE(printed.empty()) << f.file << ": chromium printed nothing";
    std::string text;
    collect(html_to_body(read_file(html)).blocks, text);
    std::vector<std::string> want = f.reviewed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(difference(words(text), printed), want) << f.file;
  }
}

TEST(PeerCheck, NamedColoursEqualNpmColorName) {
  if (!on_path("node") || !on_path("npm")) GTEST_SKIP() << "node is not installed";
  auto root = run({"npm", "root", "-g"});
  ASSERT_TRUE(root);
  std::string r(*root);
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  const std::string module = r + "/color-name/index.js";
  if (!std::filesystem::exists(module)) GTEST_SKIP() << "npm's color-name is not installed";
  // With -e there is no script path in process.argv, so slice(1) starts at the first colour name.
  // A name unknown to the module makes join throw; node then exits with an error and the ASSERT
  // below fails.
  std::string script = "import c from '" + module + "'; for (const n of process.argv.slice(1)) console.log(n, c[n].join(' '));";
  std::vector<std::string> argv = {"node", "--input-type=module", "-e", script};
  for (const auto& n : named_colors()) argv.emplace_back(n.name);
  auto out = run(argv);
  ASSERT_TRUE(out);
  std::string want;
  for (const auto& n : named_colors())
    want += std::string(n.name) + " " + std::to_string(n.color.r) + " " + std::to_string(n.color.g) + " " +
            std::to_string(n.color.b) + "\n";
  EXPECT_EQ(*out, want);
}

TEST(PeerCheck, Base64AndLowerCasingEqualPython) {
  if (!on_path("python3")) GTEST_SKIP() << "python3 is not installed";
  // The fixed seed gives the same 3000 bytes in each run.
  std::mt19937 rng(7);
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes.push_back(char(rng() & 0xff));
  // Hex because a program argument cannot carry a zero byte.
  std::string hex;
  for (unsigned char b : bytes) {
    static const char* d = "0123456789abcdef";
    hex += d[b >> 4];
    hex += d[b & 15];
  }
  auto enc = run({"/usr/bin/python3", "-c",
                  "import base64,sys; b=bytes.fromhex(sys.argv[1]); s=base64.b64encode(b).decode(); "
                  "u=base64.urlsafe_b64encode(b).decode(); print(s[:500]+'\\n'+s[500:]); print(u)",
                  hex});
  ASSERT_TRUE(enc);
  // The output is the standard form in two lines, then the URL-safe form. 3000 bytes make 4000
  // characters without padding, so enc holds 4001 + 1 + 4000 + 1 = 8003 bytes. Searching back from
  // size - 2 skips the final line feed and finds the one between the two forms.
  const std::string standard = enc->substr(0, enc->rfind('\n', enc->size() - 2));
  const std::string urlsafe = enc->substr(standard.size() + 1, enc->size() - standard.size() - 2);
  const std::vector<std::uint8_t> want(bytes.begin(), bytes.end());
  EXPECT_EQ(*decode_base64(standard), want) << "standard alphabet, a line break inside";
  EXPECT_EQ(*decode_base64(urlsafe), want) << "URL-safe alphabet";

  // Some letters need more than a one-to-one mapping: "İ" becomes an i with a combining dot, and
  // the last "Σ" of a word becomes "ς", not "σ".
  const std::string sample = "ÜBER İstanbul ΣΟΦΟΣ Straße ĲSSEL ǅ WROTE: NAPISAŁ(A):";
  auto lowered = run({"/usr/bin/python3", "-c", "import sys; sys.stdout.write(sys.argv[1].lower())", sample});
  ASSERT_TRUE(lowered);
  EXPECT_EQ(platform::to_lower(sample), *lowered);
}

}  // namespace
}  // namespace orbisk_html
