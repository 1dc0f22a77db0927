// What a PowerPoint deck holds beyond what the window shows stays in its
// save after what a user does next to it or inside it: each construct deck
// of the census (and its ISO Strict twin) edited one way (typed into, typed
// beside, Return, deleted and taken back, copied and pasted, saved as a
// .lumivo file and from there as .pptx), then saved, keeps the construct in
// the file, or its import notes named it so that the save goes to a copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "lumivo/edit/clipboard.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/dispatcher.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/tests/census.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
namespace census = platform::testing::census;

struct Construct {
  const char* file;
  std::vector<const char*> kept;  // in some part of the saved package
  bool named = false;             // the import notes name it
  // A .lumivo file holds the deck, not the package's parts: what is kept
  // only as a part of its own (legacy ink's drawing) does not go through it.
  bool through_lumivo = true;
};

const std::vector<Construct>& constructs() {
  static const std::vector<Construct> all = {
      {"footer-placeholders.pptx", {R"(type="sldNum")", R"(type="datetimeFigureOut")", R"(type="slidenum")"}},
      {"eleven-layouts.pptx", {R"(type="dt")", R"(type="ftr")", R"(type="sldNum")", R"(type="slidenum")"}},
      {"tab-stops.pptx", {R"(<a:tab pos="1828800" algn="l"/><a:tab pos="3657600" algn="r"/>)"}},
      {"animation-timing.pptx", {R"(<p:bldP spid=")", R"(presetClass="entr")"}},
      {"vertical-text.pptx", {R"(vert="eaVert")", R"(vert="wordArtVert")"}},
      {"script-fonts.pptx", {R"(<a:ea typeface="MS Mincho"/><a:cs typeface="Arial"/>)"}},
      {"text-effects.pptx", {R"(<a:glow rad="63500">)", R"(<a:alpha val="40000"/>)"}},
      {"text-3d.pptx", {R"(<a:camera prst="isometricOffAxis1Right"/>)"}},
      {"list-bullet-sizes.pptx", {R"(<a:buSzPct val="150000"/>)"}},
      {"wingdings-bullet.pptx", {"<a:buChar char=\"\u25C6\"/>"}},
      {"linked-picture.pptx", {R"(Target="file:///C:/Bilder/logo.png" TargetMode="External")"}},
      {"legacy-ink.pptx", {R"(<o:ink i="AHQdAgoBARgAAQ")"}, false, false},
      {"bullet-points-size.pptx", {}, true},
      {"picture-bullets.pptx", {}, true},
  };
  return all;
}

struct Edit {
  const char* what;
  std::function<void(EditState&, test::FakeHost&, std::uint64_t shape)> apply;
  bool native = false;  // through a .lumivo file: the census is not the package's
};

void type_into(EditState& s, test::FakeHost& host, std::uint64_t shape, std::string_view text) {
  begin_text_edit(s, host, shape, TextTarget::shape_text(), true);
  type_text(s, text);
  end_text_edit(s);
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> all = {
      {"typed inside", [](EditState& s, test::FakeHost& h, std::uint64_t shape) { type_into(s, h, shape, " X"); }},
      {"typed beside",
       [](EditState& s, test::FakeHost& h, std::uint64_t) {
         auto& deck = s.doc.deck;
         auto box = deck.new_text_box({20, 400, 200, 40}, "", lumivo_model::Slot::Dk1);
         const std::uint64_t id = box.id;
         deck.slides[0].shapes.push_back(std::move(box));
         type_into(s, h, id, "Neben");
       }},
      {"Return", [](EditState& s, test::FakeHost& h, std::uint64_t shape) { type_into(s, h, shape, "\nY"); }},
      {"deleted and taken back",
       [](EditState& s, test::FakeHost& h, std::uint64_t shape) {
         s.selection = {shape};
         run_command(s, h, Command::plain(code::kDelete));
         ASSERT_EQ(s.doc.deck.slides[0].find_shape(shape), nullptr) << "deleted";
         run_command(s, h, Command::plain(code::kUndo));
       }},
      {"copied and pasted",
       [](EditState& s, test::FakeHost& h, std::uint64_t shape) {
         s.selection = {shape};
         copy_selection(s, h);
         paste(s, h);
       }},
      {"saved as .lumivo",
       [](EditState& s, test::FakeHost&, std::uint64_t) {
         auto bytes = lumivo_model::save_native(s.doc.deck);
         ASSERT_TRUE(bytes);
         auto again = lumivo_model::load_native(*bytes);
         ASSERT_TRUE(again);
         s.doc.deck = std::move(*again);
       },
       true},
  };
  return all;
}

// The shape a user edits: the first with text.
std::uint64_t edited_shape(const lumivo_model::Slide& slide) {
  for (const auto& shape : slide.shapes)
    if (shape.text) return shape.id;
  return slide.shapes.empty() ? 0 : slide.shapes.front().id;
}

std::string package_text(std::span<const std::uint8_t> bytes) {
  auto zip = platform::zip::Reader::open_memory(bytes);
  std::string all;
  if (!zip) return all;
  for (std::size_t i = 0; i < zip->entries().size(); ++i)
    if (auto data = zip->read(i)) all.append(data->begin(), data->end());
  return all;
}

class LumivoKeptConstructs : public ::testing::TestWithParam<std::string_view> {};

TEST_P(LumivoKeptConstructs, EachEditKeepsTheConstructOrItWasNamed) {
  const fs::path folder = fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/census" / GetParam();
  for (const Construct& c : constructs()) {
    const auto original = census::file_bytes(folder / c.file);
    ASSERT_FALSE(original.empty()) << c.file;
    const auto before = census::count(original);
    ASSERT_TRUE(before);
    for (const Edit& e : edits()) {
      SCOPED_TRACE(std::string(c.file) + ", " + e.what);
      auto opened = lumivo_pptx::import_pptx(original);
      ASSERT_TRUE(opened);
      EXPECT_EQ(!opened->lost.empty(), c.named) << "named among the import notes";
      EditState s;
      test::FakeHost host;
      s.doc.deck = std::move(opened->deck);
      const std::uint64_t shape = edited_shape(s.doc.deck.slides.at(0));
      e.apply(s, host, shape);
      auto saved = lumivo_pptx::export_pptx(s.doc.deck, "de-DE");
      ASSERT_TRUE(saved);
      const std::string text = package_text(*saved);
      if (c.through_lumivo || !e.native) {
        for (const char* kept : c.kept) EXPECT_NE(text.find(kept), std::string::npos) << "not kept: " << kept;
      }
      EXPECT_EQ(text.find("http://purl.oclc.org/ooxml/"), std::string::npos) << "Strict names in the package";
      // Beyond the construct: every element and character of a file whose
      // notes named nothing, every character of one whose notes named
      // something. A .lumivo file holds the deck, not the package.
      if (e.native) continue;
      const auto after = census::count(*saved);
      ASSERT_TRUE(after);
      for (const auto& lost : census::shortfalls(*before, *after, !c.named)) ADD_FAILURE() << lost;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, LumivoKeptConstructs, ::testing::Values("", "strict"), [](const auto& info) {
  return info.param.empty() ? std::string("Transitional") : std::string("Strict");
});

}  // namespace
}  // namespace lumivo_edit
