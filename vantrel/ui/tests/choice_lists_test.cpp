/*
 * Tests the rows the choice lists offer: their labels, which one is selected, and which value a
 * row index stands for. The first tests compare plain row data through the helpers `labels` and
 * `selected`. The last one opens a combo box in a headless window: ListWindow draws the list,
 * finds an item among the recorded access nodes, clicks its centre and runs frames so that the
 * choice gets stored. Tests that compare translated labels set the interface language first.
 */
#include "vantrel/ui/choice_lists.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_ui {
namespace {

namespace vl = vantrel_layout;

vl::FontSet fake_fonts(std::initializer_list<const char*> names) {
  vl::FontSet set;
  for (const char* n : names) set.families[n] = {};
  return set;
}

std::vector<std::string> labels(const std::vector<ChoiceRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.label);
  return out;
}
// Returns a list rather than one label, so a comparison fails when nothing is selected as well as
// when two rows are.
std::vector<std::string> selected(const std::vector<ChoiceRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows)
    if (r.selected) out.push_back(r.label);
  return out;
}

// The names go in unsorted and have to come out in alphabetical order. Inter is left out even when
// it is the current family, and then no row is selected.
TEST(VantrelFamilyLists, InterIsNeverListed) {
  const vl::FontSet fonts = fake_fonts({"Times New Roman", "Inter", "Arial", "Carlito"});
  const auto rows = family_rows(fonts, "Carlito", true);
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"Arial", "Carlito", "Times New Roman"}));
  EXPECT_EQ(selected(rows), std::vector<std::string>{"Carlito"});
  EXPECT_EQ(rows[0].family, "Arial") << "each drawn in its own family";
  EXPECT_EQ(family_rows(fonts, "Arial", false)[0].family, "") << "the settings' list is plain";
  EXPECT_TRUE(selected(family_rows(fonts, "Inter", false)).empty());
  EXPECT_TRUE(family_rows(fake_fonts({"Inter"}), "", true).empty()) << "even as the only family with I";
}

TEST(VantrelSizeList, LabelsAndSelectionByLanguage) {
  struct Row {
    float current;
    std::uint8_t language;
    std::vector<std::string> selected;
  };
  // 10.4 is no size of the list and selects nothing, while 10.995 still selects 11, so the
  // comparison has to allow a difference of 0.005.
  const Row rows[] = {
      {10.5f, 1, {"10,5"}}, {10.5f, 0, {"10.5"}}, {10.4f, 1, {}}, {11, 3, {"11"}}, {10.995f, 0, {"11"}}, {72, 2, {"72"}},
  };
  for (const auto& r : rows) EXPECT_EQ(selected(size_rows(r.current, r.language)), r.selected) << r.current;
  const auto all = labels(size_rows(0, 2));
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all[3], "10,5");
  EXPECT_EQ(all.front(), "8");
  EXPECT_EQ(all.back(), "72");
  EXPECT_EQ(font_size_label(10.5f, 0), "10.5");
}

// Typed text matches as a prefix, not as a number: "7" picks 72, and "1" picks 10 because that is
// the first row starting with 1. Point and comma stand for each other in both directions.
TEST(VantrelSizeList, TypedTextPicksTheFirstRowItStarts) {
  struct Row {
    const char* typed;
    std::uint8_t language;
    std::optional<std::string> picked;
    const char* why;
  };
  const Row rows[] = {
      {"1", 0, "10", "the first size with that start"},
      {"16", 0, "16", "a size of the list"},
      {"10.", 1, "10,5", "a point for the comma"},
      {"10,5", 0, "10.5", "a comma for the point"},
      {"13", 0, std::nullopt, "not in the list"},
      {"", 0, std::nullopt, "nothing typed"},
      {"7", 0, "72", "a start, not a number"},
  };
  for (const auto& r : rows) {
    const auto list = size_rows(11, r.language);
    auto i = row_starting_with(list, r.typed);
    EXPECT_EQ(i ? std::optional(list[*i].label) : std::nullopt, r.picked) << r.typed << ": " << r.why;
  }
  const auto families = family_rows(fake_fonts({"Arial", "Carlito", "Courier New", "Inter"}), "Arial", false);
  auto c = row_starting_with(families, "cou");
  ASSERT_TRUE(c);
  EXPECT_EQ(families[*c].label, "Courier New") << "case aside";
}

TEST(VantrelValueLists, ChoicesLabelsAndSelection) {
  test::Language en(0);
  EXPECT_EQ(labels(appearance_rows("white")), (std::vector<std::string>{"Like the System", "Light", "White", "Dark"}));
  EXPECT_EQ(selected(appearance_rows("white")), std::vector<std::string>{"White"});
  // An unknown value selects no row, although appearance_choice_label would show it as "Like the
  // System".
  EXPECT_TRUE(selected(appearance_rows("purple")).empty());
  EXPECT_EQ(labels(language_rows("de")), (std::vector<std::string>{"Like the System", "Deutsch", "English", "Türkçe", "Polski"}));
  EXPECT_EQ(selected(language_rows("de")), std::vector<std::string>{"Deutsch"});
  EXPECT_EQ(selected(alignment_rows(3)), std::vector<std::string>{"Justified"});
  EXPECT_EQ(labels(watermark_scale_rows(std::nullopt)),
            (std::vector<std::string>{"Auto", "50 %", "100 %", "150 %", "200 %", "500 %"}));
  EXPECT_EQ(selected(watermark_scale_rows(std::nullopt)), std::vector<std::string>{"Auto"});
  EXPECT_EQ(selected(watermark_scale_rows(1.5f)), std::vector<std::string>{"150 %"});
  {
    test::Language pl(3);
    EXPECT_EQ(labels(language_rows("pl"))[4], "Polski") << "language names stay untranslated";
  }
  // The expected rows end before the third entry; neither it nor the Bold Italic behind it may
  // appear.
  const FontStyleEntry styles[] = {{0, 0, "Regular"}, {1, 0, "Bold"}, {2, 0, "end"}, {1, 1, "Bold Italic"}};
  EXPECT_EQ(labels(font_style_rows(styles, "Bold")), (std::vector<std::string>{"Regular", "Bold"}));
  EXPECT_EQ(selected(font_style_rows(styles, "Bold")), std::vector<std::string>{"Bold"});
}

// The lists drawn in an open combo box, clicked like a user clicks them.
struct ListWindow : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  // Called while the box is open, and may be replaced between frames. It has to be set before the
  // box is opened, as calling an empty std::function throws.
  std::function<void(gui::Frame&)> list;
  ListWindow() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = {600, 600};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      if (ImGui::BeginCombo("##box", "box")) {
        list(f);
        ImGui::EndCombo();
      }
      // After EndCombo the last item is the box again, not a row of the list, so this records the
      // rectangle that `click` needs to open it.
      f.access().record(gui::Role::ComboBox, "box", true,
                        gui::Rect{{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
                                  {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}});
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  // Looks the item up in the nodes of the last frame, so a frame that drew it must have run
  // before. The pointer gets one frame over the item ahead of the click, and three frames follow
  // it so that an opened list is recorded before the next lookup. False means no such node, or one
  // without a rectangle.
  bool click(gui::Role role, std::string_view name) {
    auto n = ctx->last_access(gui::kRootViewport)->find(role, name);
    if (!n || !n->rect) return false;
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center());
    frames(3);
    return true;
  }
};

TEST(VantrelValueLists, AClickStoresTheChoice) {
  test::Language en(0);
  ListWindow w;
  std::string appearance = "system";
  // Starts with a scale, so that Auto has something to clear.
  std::optional<float> scale = 2.0f;
  w.list = [&](gui::Frame& f) {
    if (auto i = draw_choice_rows(f, appearance_rows(appearance))) appearance = appearance_value(*i);
  };
  w.frames(2);
  ASSERT_TRUE(w.click(gui::Role::ComboBox, "box"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "White"));
  EXPECT_EQ(appearance, "white");
  ASSERT_TRUE(w.click(gui::Role::ComboBox, "box"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Like the System"));
  EXPECT_EQ(appearance, "system");

  w.list = [&](gui::Frame& f) {
    if (auto i = draw_choice_rows(f, watermark_scale_rows(scale))) scale = watermark_scale_value(*i);
  };
  ASSERT_TRUE(w.click(gui::Role::ComboBox, "box"));
  ASSERT_TRUE(w.click(gui::Role::MenuItem, "Auto"));
  EXPECT_FALSE(scale) << "Auto stores no scale";
  // The six rows have the indices 0 to 5: 5 is the 500 % row, and 6 lies past the end and gives no
  // scale.
  EXPECT_EQ(watermark_scale_value(5), 5.0f);
  EXPECT_FALSE(watermark_scale_value(6));
}

}  // namespace
}  // namespace vantrel_ui
