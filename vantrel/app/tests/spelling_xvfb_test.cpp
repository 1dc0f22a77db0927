// Spelling as you type in the real window: misspelled words of the interface
// language get red wavy underlines, found in a screenshot.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

struct SpellCase {
  const char* language;
  const char* text;  // two misspelled words
};

class SpellingWindow : public test::RealWindow, public ::testing::WithParamInterface<SpellCase> {};

// The horizontal groups of strong red pixels of a screenshot: "x0-x1 ...".
const char* kRedGroups = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
cols = sorted({x for y in range(h) for x in range(w)
               for r, g, b in [px[x, y]] if r > 170 and g < 100 and b < 100})
groups = []
for x in cols:
    if groups and x - groups[-1][1] <= 6:
        groups[-1][1] = x
    else:
        groups.append([x, x])
print(" ".join("%d-%d" % (a, b) for a, b in groups if b - a >= 12))
)PY";

TEST_P(SpellingWindow, MisspelledWordsAreUnderlined) {
  const SpellCase c = GetParam();
  const fs::path doc = home / "docs" / (std::string("spelling_") + c.language + ".docx");
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
d = docx.Document()
d.add_paragraph(sys.argv[2])
d.save(sys.argv[1])
)PY",
         {doc.string(), c.text});
  start({doc.string()}, c.language);
  ASSERT_FALSE(wait_for_window(doc.filename().string() + " - Vantrel").empty());
  settle(2000);
  const fs::path png = shot(std::string("spelling_") + c.language + ".png");
  std::string groups = python(kRedGroups, {png.string()});
  while (!groups.empty() && groups.back() == '\n') groups.pop_back();
  std::size_t count = groups.empty() ? 0 : std::size_t(std::count(groups.begin(), groups.end(), ' ') + 1);
  EXPECT_EQ(count, 2u) << "red underline groups: " << groups;
}

INSTANTIATE_TEST_SUITE_P(, SpellingWindow,
                         ::testing::Values(SpellCase{"en", "Correct words and a sentense with a mistaek in it."},
                                           SpellCase{"de", "Richtige Wörter und ein Fehlerr im Satzz hier."}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace vantrel_app
