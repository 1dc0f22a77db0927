/*
 * Checks the ribbon from its tab strip down to its drop-down lists, label texts, paragraph fields
 * and icons. Tests that need the drawn ribbon use a window which draws the strip first and the
 * chosen tab's row below it, and gathers the command ids the row returns. These ids are compared
 * but not carried out, so a click on a command button leaves the document as it was. The table
 * picker and the paragraph fields differ: they change the Editor directly, and the tests read the
 * result from its document and undo history. The remaining tests call the helper functions with
 * tables of inputs and expected values.
 */
#include "vantrel/ui/ribbon.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <set>

#include "shared/gui/panels.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/ui/edit_dialogs.hpp"
#include "vantrel/ui/icons.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_ui {
namespace {

namespace vd = vantrel_doc;
using test::Window;
using vantrel_editor::Editor;

const RibbonPalette kPal = chrome_palette(false, false);

Editor editor_with(std::vector<vd::Paragraph> body) {
  vd::Document doc;
  doc.body = vd::ParagraphList(std::move(body));
  return Editor::create(std::move(doc));
}

// A window that shows the strip and the ribbon of `tab` and gathers every
// command id the ribbon returns.
struct RibbonWindow {
  Window w{{1600, 420}};
  Editor ed = editor_with({vd::Paragraph::empty()});
  RibbonTabId tab = 1;
  bool table = false, header_footer = false;
  std::vector<std::string> commands;

  RibbonWindow() {
    // The lambda holds `this`, so a RibbonWindow must stay where it was built; a copy or a moved
    // object would still draw the old one's members.
    w.draw = [this](gui::Frame& f) {
      // The strip comes first because it may change `tab`, for instance when the Table tab loses
      // its table. The ribbon below then draws the corrected tab in the same frame.
      gui::Panel::top("tabs").inner_margin({}).exact_size(30).show(
          f, [&](const gui::Rect& r) { ribbon_tab_strip(f, r, kPal, tab, table, header_footer); });
      gui::Panel::top("ribbon").inner_margin({0, 0, 5, 5}).exact_size(68).show(f, [&](const gui::Rect& r) {
        RibbonInput in{&ed, &test::fonts(), "system", false};
        for (auto& id : show_ribbon(f, r, kPal, tab, in)) commands.push_back(id);
      });
    };
    // Two frames run here, so a test can look up tabs and buttons as soon as the object exists.
    w.frames(2);
  }
  // Clears the ids gathered so far, clicks, and runs one more frame, so the result holds the ids
  // of this click and not those of earlier ones. A control that is not found fails the test but
  // does not stop it.
  std::vector<std::string> click(gui::Role role, std::string_view name) {
    commands.clear();
    EXPECT_TRUE(w.click_on(role, name)) << name;
    w.frames(1);
    return commands;
  }
  std::optional<gui::AccessNode> tab_node(std::string_view label) const { return w.find(gui::Role::Tab, label); }
};

TEST(RibbonTabs, StripShowsTheContextualTabsOnlyWithTheirState) {
  struct Row {
    bool table, hf;
    std::size_t count;
  } rows[] = {{false, false, 8}, {true, false, 9}, {false, true, 9}, {true, true, 10}};
  // Eight tabs are permanent, and the table and the header or footer each add one, which gives 10
  // with both.
  for (const Row& r : rows) {
    auto tabs = visible_tabs(r.table, r.hf);
    EXPECT_EQ(tabs.size(), r.count);
    if (r.table && !r.hf) { EXPECT_EQ(tabs.back(), kTableTab); }
  }
  // A contextual tab whose state is gone turns into Home, even when the other contextual tab is
  // visible. Permanent tabs such as 5 pass through unchanged.
  EXPECT_EQ(strip_tab(kTableTab, false, true), kHomeTab);
  EXPECT_EQ(strip_tab(kHeaderFooterTab, true, false), kHomeTab);
  EXPECT_EQ(strip_tab(kTableTab, true, false), kTableTab);
  EXPECT_EQ(strip_tab(5, false, false), 5);
}

TEST(RibbonTabs, TableTabFallsBackToHomeInTheSameFrame) {
  test::Language en(0);
  RibbonWindow rw;
  rw.table = true;
  rw.tab = kTableTab;
  rw.w.frames(1);
  ASSERT_TRUE(rw.tab_node("Table"));
  EXPECT_TRUE(rw.tab_node("Table")->selected);
  rw.table = false;
  // A single frame must be enough: the strip has to drop the tab and the Home row has to appear
  // without an empty frame between them.
  rw.w.frames(1);
  EXPECT_FALSE(rw.tab_node("Table"));
  EXPECT_TRUE(rw.tab_node("Home")->selected);
  // The Home row is drawn in that frame.
  EXPECT_TRUE(rw.w.find(gui::Role::Button, "Paste"));
}

TEST(RibbonTabs, ClickingATabSelectsIt) {
  test::Language en(0);
  RibbonWindow rw;
  rw.click(gui::Role::Tab, "Review");
  EXPECT_EQ(rw.tab, 6);
  EXPECT_TRUE(rw.w.find(gui::Role::Button, "Spelling"));
}

TEST(RibbonContent, EveryControlAppendsExactlyItsId) {
  test::Language en(0);
  struct Row {
    RibbonTabId tab;
    std::string_view name, id;
  } rows[] = {
      {0, "New", "file.new"}, {0, "Open", "file.open"}, {0, "Save", "file.save"}, {0, "Save As", "file.save_as"},
      {0, "Share", "talvo.share"}, {0, "Print", "file.print"}, {0, "PDF", "file.pdf"},
      {0, "Properties", "file.properties"}, {0, "Shortcuts", "help.shortcuts"}, {0, "Settings", "app.settings"},
      {0, "About", "app.about"}, {1, "Paste", "edit.paste"}, {1, "Cut (⌘X)", "edit.cut"}, {1, "Copy (⌘C)", "edit.copy"},
      {1, "Format Painter: copies the format to the next selection", "fmt.painter"},
      {1, "Increase Font Size (⇧⌘>)", "fmt.grow"}, {1, "Decrease Font Size (⇧⌘<)", "fmt.shrink"},
      {1, "Clear Formatting", "fmt.clear"}, {1, "Font… (⌘D)", "fmt.font_dialog"}, {1, "Bold (⌘B)", "fmt.bold"},
      {1, "Italic (⌘I)", "fmt.italic"}, {1, "Underline (⌘U)", "fmt.underline"}, {1, "Strikethrough", "fmt.strike"},
      {1, "Subscript", "fmt.sub"}, {1, "Superscript", "fmt.super"}, {1, "Bullets", "para.bullets"},
      {1, "Numbering", "para.numbers"}, {1, "Decrease Indent", "para.outdent"}, {1, "Increase Indent", "para.indent"},
      {1, "Paragraph…", "fmt.paragraph"}, {1, "Align Left (⌘L)", "para.left"}, {1, "Center (⌘E)", "para.center"},
      {1, "Align Right (⌘R)", "para.right"}, {1, "Justify (⌘J)", "para.justify"}, {1, "Normal", "style.0"},
      {1, "Heading 1", "style.3"}, {1, "Code", "style.7"}, {2, "Page Break", "insert.page_break"},
      {2, "Picture", "insert.picture"}, {2, "Link", "insert.link"}, {2, "Header", "story.header"},
      {2, "Footer", "story.footer"}, {2, "Date", "insert.date"}, {3, "Page Borders", "design.border"},
      {4, "Break Before", "para.page_break_before"}, {5, "Update Table", "toc.update"},
      {6, "Spelling", "tools.spelling"}, {6, "Word Count", "tools.word_count"}, {6, "Find", "edit.find"},
      {6, "Replace", "edit.replace"}, {7, "Ruler", "view.ruler"}, {7, "Navigation", "view.nav"},
      {7, "Formatting Marks", "view.marks"}, {7, "One Page", "view.one_page"}, {7, "Page Width", "view.page_width"},
      {7, "100 %", "view.zoom_100"}, {8, "Insert Above", "table.row_above"}, {8, "Insert Below", "table.row_below"},
      {8, "Insert Left", "table.col_left"}, {8, "Insert Right", "table.col_right"}, {8, "Delete Row", "table.delete_row"},
      {8, "Delete Column", "table.delete_col"}, {8, "Delete Table", "table.delete"},
      {9, "Page Number", "insert.field.page"}, {9, "Number of Pages", "insert.field.pages"},
      {9, "Date", "insert.date"}, {9, "Go to Header", "story.header"}, {9, "Go to Footer", "story.footer"},
      {9, "Close Header and Footer", "story.body"}};
  RibbonWindow rw;
  // Both states stay on for the whole loop. Otherwise the strip would send tabs 8 and 9 back to
  // Home and their buttons would not be found.
  rw.table = rw.header_footer = true;
  for (const Row& r : rows) {
    rw.tab = r.tab;
    rw.w.frames(1);
    // Comparing the whole list also catches a control that returns its id twice or adds another
    // one. Names need to be unique only within a tab, since one tab is drawn at a time; "Date"
    // occurs in tabs 2 and 9.
    EXPECT_EQ(rw.click(gui::Role::Button, r.name), std::vector<std::string>{std::string(r.id)})
        << int(r.tab) << " " << r.name;
  }
}

TEST(RibbonDropdown, OneChoicePerOpening) {
  test::Language en(0);
  RibbonWindow rw;
  rw.tab = 3;
  rw.w.frames(1);
  // A swatch appends its colour and closes the list.
  EXPECT_TRUE(rw.click(gui::Role::Button, "Page Color").empty());
  ASSERT_TRUE(rw.w.find(gui::Role::MenuItem, "No Color"));
  // The swatch is found by its colour name, with or without #, and clicked through its rectangle.
  std::optional<gui::Rect> cell;
  for (const auto& n : rw.w.access().nodes())
    if (n.name == "#FAF5E6" || n.name == "FAF5E6") cell = n.rect;
  ASSERT_TRUE(cell) << "no swatch node";
  rw.commands.clear();
  // The pointer moves and a frame runs before the click, so the list has seen the pointer over the
  // swatch when the press arrives.
  rw.w.hb->move_pointer(gui::kRootViewport, cell->center());
  rw.w.frames(1);
  rw.w.hb->click(gui::kRootViewport, cell->center());
  rw.w.frames(3);
  EXPECT_EQ(rw.commands, std::vector<std::string>{"design.color.FAF5E6"});
  EXPECT_FALSE(rw.w.find(gui::Role::MenuItem, "No Color"));

  // A click on the list's margin closes it with nothing appended.
  rw.click(gui::Role::Button, "Page Color");
  auto row = rw.w.find(gui::Role::MenuItem, "No Color");
  ASSERT_TRUE(row);
  rw.commands.clear();
  // This point is 3 points above the first row, on the list's edge but on none of its rows.
  const gui::Vec2 margin{row->rect->min.x + 40, row->rect->min.y - 3};
  rw.w.hb->move_pointer(gui::kRootViewport, margin);
  rw.w.frames(1);
  rw.w.hb->click(gui::kRootViewport, margin);
  rw.w.frames(3);
  EXPECT_TRUE(rw.commands.empty());
  EXPECT_FALSE(rw.w.find(gui::Role::MenuItem, "No Color"));

  // A second click on its button closes it; Escape closes it.
  rw.click(gui::Role::Button, "Watermark");
  ASSERT_TRUE(rw.w.find(gui::Role::MenuItem, "ENTWURF"));
  rw.click(gui::Role::Button, "Watermark");
  EXPECT_FALSE(rw.w.find(gui::Role::MenuItem, "ENTWURF"));
  rw.click(gui::Role::Button, "Watermark");
  ASSERT_TRUE(rw.w.find(gui::Role::MenuItem, "ENTWURF"));
  rw.w.key(gui::Key::Escape);
  EXPECT_FALSE(rw.w.find(gui::Role::MenuItem, "ENTWURF"));
  // click() empties the list of ids first, so this covers the last opening and the Escape after
  // it.
  EXPECT_TRUE(rw.commands.empty());

  // A row appends its own id.
  rw.click(gui::Role::Button, "Watermark");
  EXPECT_EQ(rw.click(gui::Role::MenuItem, "MUSTER"), std::vector<std::string>{"design.watermark.MUSTER"});
}

TEST(RibbonDropdown, TablePickerInsertsAtOnce) {
  test::Language en(0);
  RibbonWindow rw;
  rw.tab = kInsertTab;
  rw.w.frames(1);
  rw.click(gui::Role::Button, "Table");
  auto picker = rw.w.find(gui::Role::Button, "Insert Table");
  ASSERT_TRUE(picker);
  // The caption strip counts as the first row.
  const gui::Vec2 at{picker->rect->min.x + 17 * 3 + 5, picker->rect->min.y + 8};
  rw.commands.clear();
  rw.w.hb->move_pointer(gui::kRootViewport, at);
  rw.w.frames(1);
  EXPECT_TRUE(rw.w.find(gui::Role::Button, "4 × 1 Table"));
  rw.w.hb->click(gui::kRootViewport, at);
  rw.w.frames(3);
  // The picker puts the table into the document itself and returns no id for it.
  EXPECT_TRUE(rw.commands.empty());
  ASSERT_EQ(rw.ed.document.tables.size(), 1u);
  EXPECT_FALSE(rw.w.find(gui::Role::Button, "Insert Table"));
}

TEST(RibbonControls, TablePickCellsAndCaption) {
  test::Language en(0);
  struct Row {
    gui::Vec2 at;
    TablePick want;
  } rows[] = {{{5, 5}, {1, 1}}, {{171, 30}, {1, 10}}, {{60, 22 + 17 * 2 + 3}, {3, 4}}, {{500, 500}, {8, 10}},
              {{-4, -4}, {1, 1}}};
  // TablePick holds rows, then columns. The caption takes 22 points and cells 17, so {60, 59}
  // gives row (59 - 22) / 17 = 2 and column 60 / 17 = 3 counted from 0, or {3, 4}. Points outside
  // are held between {1, 1} and {8, 10}: x = 171 would be column 11 and becomes 10.
  for (const Row& r : rows) EXPECT_EQ(table_pick_at(r.at), r.want) << r.at.x << "," << r.at.y;
  // The caption names columns before rows, the reverse of TablePick, so {3, 4} reads "4 × 3".
  EXPECT_EQ(table_caption(TablePick{3, 4}), "4 × 3 Table");
  EXPECT_EQ(table_caption(std::nullopt), "Insert Table");
  // This guard switches to the second language while `en` is still in scope. The EXPECT_NE below
  // makes sure that the caption is really translated and not just the English key handed back.
  test::Language de(1);
  EXPECT_EQ(table_caption(std::nullopt), std::string(tr("Insert Table")));
  EXPECT_NE(table_caption(std::nullopt), "Insert Table");
}

TEST(RibbonControls, ButtonWidths) {
  // A narrow text gets the least width of 48; a text 100 wide gets 14 more, 114.
  EXPECT_EQ(ribbon_button_width(7), 48);
  EXPECT_EQ(ribbon_button_width(100), 114);
}

TEST(RibbonControls, SizeAndLineSpacingTexts) {
  struct Row {
    float size;
    std::uint8_t language;
    std::string_view want;
  } rows[] = {{10.5f, 0, "10.5"}, {10.5f, 1, "10,5"}, {11.f, 1, "11"}, {11.005f, 0, "11"}, {10.995f, 0, "10.995"},
              {10.995f, 1, "10,995"}};
  // Language 1 writes a decimal comma. A fraction just above a whole number is dropped, so 11.005
  // becomes "11", but 10.995 is not raised to 11 and keeps its decimals.
  for (const Row& r : rows) EXPECT_EQ(size_text(r.size, r.language), r.want) << r.size;
  EXPECT_EQ(line_spacing_label(1.15f, 1), "1,15");
  EXPECT_EQ(line_spacing_label(1.15f, 0), "1.15");
  // The id has a decimal point and takes no language, unlike the label, so a command reads the
  // same in both languages.
  EXPECT_EQ(line_spacing_command(1.15f), "para.line.1.15");
  EXPECT_EQ(line_spacing_command(2), "para.line.2");
}

TEST(RibbonControls, GallerySampleSizes) {
  const float want[8] = {12.1f, 18, 15.4f, 18, 15.4f, 13.2f, 12.1f, 11};
  // Some sizes are products such as 11 × 1.1 = 12.1, which a float does not hold exactly, hence
  // the tolerance.
  for (std::uint8_t n = 0; n < 8; ++n) EXPECT_NEAR(gallery_sample_size(n, 11), want[n], 1e-4) << int(n);
  // 6 × 1.1 would be 6.6; samples do not go below 10.
  EXPECT_EQ(gallery_sample_size(0, 6), 10);
}

TEST(RibbonLists, Marks) {
  using M4 = std::array<bool, 4>;
  EXPECT_EQ(paper_size_marks(612, 1008), (M4{false, false, false, true}));
  EXPECT_EQ(paper_size_marks(612, 792), (M4{false, false, true, false}));
  // A4 lying on its side, wider than high, is still marked as A4.
  EXPECT_EQ(paper_size_marks(841.89f, 595.28f), (M4{true, false, false, false}));
  // Letter is 21.59 cm wide. A width of 21.55 is 0.04 cm off and still counts, while 21.5 in the
  // next check is 0.09 cm off and marks nothing.
  EXPECT_EQ(paper_size_marks(21.55f * kPointsPerCentimetre, 27.94f * kPointsPerCentimetre), (M4{false, false, true, false}));
  EXPECT_EQ(paper_size_marks(21.5f * kPointsPerCentimetre, 27.94f * kPointsPerCentimetre), (M4{}));

  using M3 = std::array<bool, 3>;
  // 255 stands for no page number and marks the first entry; 2 stands for right-aligned and marks
  // the last.
  EXPECT_EQ(page_number_marks(255), (M3{true, false, false}));
  EXPECT_EQ(page_number_marks(2), (M3{false, false, true}));

  // The comparison respects case, so "muster" marks no entry at all, not even the one for no
  // watermark.
  auto wm = watermark_marks(std::string("muster"), false);
  EXPECT_EQ(std::count(wm.begin(), wm.end(), true), 0);
  wm = watermark_marks(std::string("MUSTER"), true);
  // Entry 2 is the text MUSTER, entry 5 follows the flag passed as second argument, and entry 7 is
  // marked when there is no watermark, as the next case shows.
  EXPECT_TRUE(wm[2] && wm[5] && !wm[7]);
  wm = watermark_marks(std::nullopt, false);
  EXPECT_TRUE(wm[7]);

  EXPECT_EQ(page_colour_command({0xFA, 0xF5, 0xE6}), "design.color.FAF5E6");

  vd::ParagraphList footer;
  vd::Paragraph p = vd::Paragraph::empty();
  p.align = vd::Alignment::Right;
  vd::TextRun field;
  // The alignment is taken from the paragraph that holds a Page field. The run's text "1" is
  // ordinary content, and without such a field the answer is 255.
  field.field = vd::FieldKind::Page;
  field.text = "1";
  p.runs.push_back(field);
  footer.push_back(p);
  EXPECT_EQ(vantrel_doc::page_number_alignment(footer), 2);
  EXPECT_EQ(vantrel_doc::page_number_alignment({}), 255);
}

TEST(RibbonFields, LeftIndentWritesEverySelectedParagraphAsOneStep) {
  Editor ed = editor_with({vd::Paragraph::empty(), vd::Paragraph::empty(), vd::Paragraph::empty()});
  // The selection ends at offset 0 of the second paragraph. That paragraph still counts as
  // selected, and the third does not.
  ed.selection = {{0, 0}, {1, 0}};
  const auto steps = ed.history.undo_steps.size();
  set_paragraph_field(ed, ParagraphField::Left, 3);
  // 3 cm × 28.346457 gives 85.04 points.
  EXPECT_NEAR(ed.document.body[0].indent_left, 85.04f, 0.01f);
  EXPECT_NEAR(ed.document.body[1].indent_left, 85.04f, 0.01f);
  EXPECT_EQ(ed.document.body[2].indent_left, 0);
  EXPECT_EQ(ed.history.undo_steps.size(), steps + 1);
  set_paragraph_field(ed, ParagraphField::Left, 25);  // beyond the range
  // 25 cm is held at 20, and 20 × 28.346457 gives 566.93. The limited value is still written, as
  // one further undo step.
  EXPECT_NEAR(ed.document.body[0].indent_left, 566.93f, 0.01f);
  EXPECT_EQ(ed.history.undo_steps.size(), steps + 2);
}

TEST(RibbonIcons, EveryIconDrawsWithItsFixedColoursGlyphsAndStroke) {
  EXPECT_EQ(all_icons().size(), 64u);
  Window w;
  w.draw = [](gui::Frame& f) {
    f.ui();
    IconCanvas canvas = icon_canvas(f);
    // The icons go straight into this draw list, so the vertices they add can be counted and read
    // back right after each call.
    canvas.dl = ImGui::GetForegroundDrawList();
    ImDrawList* dl = canvas.dl;
    // The colours an icon's vertices carry (alpha 255 ones, fringes left out).
    auto colours_of = [&](IconPainter paint, const IconCanvas& cv, int* added = nullptr) {
      // Vertices from this index on belong to the icon about to be drawn; those before it come
      // from earlier drawing.
      const int before = dl->VtxBuffer.Size;
      // The ink is black, so any other colour found in the new vertices is one the icon brings
      // itself.
      paint(cv, gui::Rect::from_min_size({10, 10}, {26, 26}), {0, 0, 0, 255});
      std::set<ImU32> out;
      for (int i = before; i < dl->VtxBuffer.Size; ++i)
        if ((dl->VtxBuffer[i].col >> IM_COL32_A_SHIFT) == 255) out.insert(dl->VtxBuffer[i].col);
      if (added) *added = dl->VtxBuffer.Size - before;
      return out;
    };
    for (const auto& icon : all_icons()) {
      int added = 0;
      colours_of(icon.paint, canvas, &added);
      EXPECT_GT(added, 0) << icon.name;
    }
    const struct {
      IconPainter paint;
      gui::Color32 fixed;
    } fixed[] = {{icon_table_delete, {0xC0, 0x3A, 0x2B, 255}}, {icon_table_insert, {0x2F, 0x7A, 0x4F, 255}},
                 {icon_spelling, {0x2F, 0x7A, 0x4F, 255}},     {icon_clear_formatting, {0xD6, 0x50, 0x50, 255}},
                 {icon_page_colour, {0xE6, 0xEF, 0xFA, 255}}};
    for (const auto& row : fixed) EXPECT_TRUE(colours_of(row.paint, canvas).contains(row.fixed.to_imgui()));
    // Glyph icons are text: without a text engine they draw nothing.
    IconCanvas no_text = canvas;
    // Only the copy loses its text engine; `canvas` keeps it for the stroke check below.
    no_text.text = nullptr;
    for (IconPainter glyph : {icon_font_colour, icon_change_case, icon_symbol, icon_formatting_marks}) {
      // Starting from -1, a count that was never set cannot pass for 0.
      int added = -1;
      colours_of(glyph, no_text, &added);
      EXPECT_EQ(added, 0);
    }
    // A 26-point line is 1.3 points wide (plus the half-point fringes of
    // anti-aliasing, when the list draws them).
    const int before = dl->VtxBuffer.Size;
    // The zoom-out icon is a level line, so the distance from its highest to its lowest vertex is
    // the thickness of the stroke.
    icon_zoom_out(canvas, gui::Rect::from_min_size({10, 10}, {26, 26}), {0, 0, 0, 255});
    float top = 1e9f, bottom = -1e9f;
    bool fringe = false;
    for (int i = before; i < dl->VtxBuffer.Size; ++i) {
      top = std::min(top, dl->VtxBuffer[i].pos.y);
      bottom = std::max(bottom, dl->VtxBuffer[i].pos.y);
      // A vertex with alpha 0 belongs to a fringe. Fringes add half a point above and below the
      // line, hence the extra 1 in the expected height.
      fringe = fringe || (dl->VtxBuffer[i].col >> IM_COL32_A_SHIFT) == 0;
    }
    EXPECT_NEAR(bottom - top, kIconStroke + (fringe ? 1.f : 0.f), 0.05f);
  };
  // The checks sit inside `draw`, so it is this frame that runs them.
  w.frames(1);
}

}  // namespace
}  // namespace vantrel_ui
