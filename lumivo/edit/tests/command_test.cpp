/*
 * Checks how menu ids become commands, when two commands count as equal, and which shapes survive
 * a placeholder clone. The id tests feed strings to command_from_menu_id and compare the result,
 * through same_as, with a command built by hand from a literal code and payload. Those comparisons
 * are only as strict as same_as itself, so a table further down pins that function with both equal
 * and unequal pairs. The literal numbers are deliberate: renumbering a code in the table under
 * test shows up here as a failure.
 */
#include "lumivo/edit/command.hpp"

#include <gtest/gtest.h>

#include <set>

namespace lumivo_edit {
namespace {

// Both members are needed because several ids share one code and differ only in payload:
// look.light and look.dark both give 14, with choice 1 and choice 2. Comparing codes alone would
// let those two be swapped unnoticed.
struct IdCase {
  std::string_view id;
  Command expected;
};

// One row per fixed id of the code table.
const IdCase kFixed[] = {
    {"file.new", Command::plain(0)},
    {"file.open", Command::plain(2)},
    {"file.save", Command::plain(5)},
    {"file.saveas", Command::plain(6)},
    {"file.pdf", Command::plain(7)},
    {"file.pdfnotes", Command::plain(8)},
    {"file.recent.0", Command::index(9, 0)},
    {"file.recent.1", Command::index(9, 1)},
    {"file.recent.2", Command::index(9, 2)},
    {"file.recent.3", Command::index(9, 3)},
    {"file.recent.4", Command::index(9, 4)},
    {"file.recent.5", Command::index(9, 5)},
    {"file.recent.6", Command::index(9, 6)},
    {"file.recent.7", Command::index(9, 7)},
    {"file.recent.8", Command::index(9, 8)},
    {"file.recent.9", Command::index(9, 9)},
    {"insert.table", Command::plain(10)},
    {"view.navigator", Command::plain(11)},
    {"view.slide", Command::plain(12)},
    {"play.presenter", Command::plain(13)},
    {"look.system", Command::choice(14, 0)},
    {"look.light", Command::choice(14, 1)},
    {"look.dark", Command::choice(14, 2)},
    {"app.account", Command::plain(15)},
    {"ki.ask", Command::plain(16)},
    {"file.talvoopen", Command::plain(17)},
    {"edit.painter", Command::choice(19, 0)},
    {"fmt.clear", Command::plain(20)},
    {"fmt.case", Command::plain(21)},
    {"fmt.indentless", Command::choice(22, 0)},
    {"fmt.indentmore", Command::choice(22, 1)},
    {"edit.find", Command::choice(23, 0)},
    {"edit.replace", Command::choice(23, 1)},
    {"insert.date", Command::plain(26)},
    {"insert.symbol", Command::plain(28)},
    {"view.ribbon", Command::plain(30)},
    {"file.print", Command::plain(31)},
    {"insert.headerfooter", Command::plain(32)},
    {"play.setup", Command::plain(33)},
    {"file.images", Command::plain(34)},
    {"review.access", Command::plain(35)},
    {"slide.section", Command::plain(36)},
    {"view.pane", Command::plain(37)},
    {"view.reading", Command::plain(38)},
    {"play.rehearse", Command::plain(39)},
    {"draw.0", Command::optional_index(40, 0)},
    {"draw.1", Command::optional_index(40, 1)},
    {"draw.2", Command::optional_index(40, 2)},
    {"draw.3", Command::optional_index(40, 3)},
    {"view.outline", Command::plain(42)},
    {"view.grid", Command::plain(52)},
    {"view.guides", Command::plain(53)},
    {"view.snap", Command::plain(54)},
    {"help.search", Command::plain(55)},
    {"file.autosave", Command::plain(56)},
    {"file.talvosave", Command::plain(57)},
    {"file.share", Command::plain(58)},
    {"file.pptx", Command::plain(59)},
    {"file.close", Command::plain(60)},
    {"app.quit", Command::plain(61)},
    {"edit.undo", Command::plain(62)},
    {"edit.redo", Command::plain(63)},
    {"edit.cut", Command::plain(64)},
    {"edit.copy", Command::plain(65)},
    {"edit.paste", Command::plain(66)},
    {"edit.duplicate", Command::plain(67)},
    {"edit.delete", Command::plain(68)},
    {"edit.select_all", Command::plain(69)},
    {"insert.slide", Command::optional_index(70, std::nullopt)},
    {"slide.duplicate", Command::plain(71)},
    {"slide.hide", Command::plain(73)},
    {"insert.text", Command::plain(76)},
    {"chart.column", Command::choice(79, 0)},
    {"chart.bar", Command::choice(79, 1)},
    {"chart.line", Command::choice(79, 2)},
    {"chart.area", Command::choice(79, 3)},
    {"chart.pie", Command::choice(79, 4)},
    {"chart.doughnut", Command::choice(79, 5)},
    {"insert.picture", Command::plain(80)},
    {"insert.number", Command::plain(81)},
    {"insert.comment", Command::plain(82)},
    {"insert.link", Command::plain(83)},
    {"play.current", Command::choice(84, 0)},
    {"play.start", Command::choice(84, 1)},
    {"app.about", Command::plain(85)},
    {"app.settings", Command::plain(86)},
    {"view.zoomin", Command::plain(87)},
    {"view.zoomout", Command::plain(88)},
    {"view.fit", Command::plain(89)},
    {"view.actual", Command::plain(90)},
    {"view.notes", Command::plain(92)},
    {"view.sorter", Command::plain(93)},
    {"view.format", Command::choice(94, 0)},
    {"view.animate", Command::choice(94, 1)},
    {"view.document", Command::choice(94, 2)},
    {"fmt.design", Command::choice(95, 2)},  // the document tab, not the format tab
    {"fmt.bold", Command::plain(96)},
    {"fmt.italic", Command::plain(97)},
    {"fmt.underline", Command::plain(98)},
    {"fmt.strike", Command::plain(99)},
    {"fmt.left", Command::choice(100, 0)},
    {"fmt.center", Command::choice(100, 1)},
    {"fmt.right", Command::choice(100, 2)},
    {"fmt.justify", Command::choice(100, 3)},
    {"fmt.bigger", Command::plain(101)},
    {"fmt.smaller", Command::plain(102)},
    {"arr.front", Command::plain(103)},
    {"arr.back", Command::plain(104)},
    {"arr.forward", Command::plain(105)},
    {"arr.backward", Command::plain(106)},
    {"arr.group", Command::plain(107)},
    {"arr.ungroup", Command::plain(108)},
};

TEST(LumivoCommandFromMenuId, EveryFixedIdGivesItsCodeAndPayload) {
  // The row count is pinned as well as the rows, so dropping a row from the table cannot quietly
  // shrink what is tested. Adding a fixed id means adding its row and raising this number.
  ASSERT_EQ(std::size(kFixed), 112u);
  std::set<std::string_view> ids;
  for (const auto& c : kFixed) {
    auto got = command_from_menu_id(c.id);
    // The result is dereferenced on the next line, so an id that gives nothing must end the test
    // here rather than merely be recorded.
    ASSERT_TRUE(got) << c.id;
    EXPECT_TRUE(got->same_as(c.expected)) << c.id;
    ids.insert(c.id);
  }
  // A set drops repeats, so its size falls below the row count as soon as an id is listed twice.
  // Without this, a copied row could keep the count at 112 while another id went untested.
  EXPECT_EQ(ids.size(), std::size(kFixed)) << "every id once";
}

// The shape ids are not listed by hand as the fixed ones are. The test walks the table the code
// itself offers and checks that each row's id is the prefix plus its preset and leads back to that
// same preset.
TEST(LumivoCommandFromMenuId, EveryShapeIdGivesCode77WithItsPreset) {
  const auto& table = shape_menu_table();
  ASSERT_EQ(table.size(), 52u);
  std::size_t categories_total = 0;
  // The entries summed over the categories must equal the flat table's size, so a shape added to
  // one and not the other is noticed. Only the totals are compared, not which shapes they hold.
  for (const auto& c : shape_categories()) categories_total += c.entries.size();
  EXPECT_EQ(categories_total, 52u);
  std::set<std::string> ids;
  for (const auto& row : table) {
    EXPECT_EQ(row.id, "insert.shape." + std::string(row.preset));
    auto got = command_from_menu_id(row.id);
    ASSERT_TRUE(got) << row.id;
    EXPECT_EQ(got->code, code::kInsertShape);
    // Together with the line before, this ties the named constant to the number 77: the code has
    // to equal both, so changing the constant alone fails.
    EXPECT_TRUE(got->same_as(Command::preset(77, row.preset)));
    ids.insert(row.id);
  }
  EXPECT_EQ(ids.size(), 52u) << "ids are unique";
  // With the size fixed at 52, checking the first and last preset catches a table that was
  // reordered at its ends or cut and refilled.
  EXPECT_EQ(table.front().preset, "line");
  EXPECT_EQ(table.back().preset, "flowChartMagneticDisk");
  // Addresses are compared, not contents: a second call has to return the very same object. The
  // reference taken at the top of the test relies on that table staying in place.
  EXPECT_EQ(&shape_menu_table(), &table) << "built once";
}

// Near misses of real ids, each one change away from something valid or cut short after a prefix.
// They show that matching is exact, with no trimming, no case folding and no reading of a longer
// number by its first digit.
TEST(LumivoCommandFromMenuId, IdsOutsideTheVocabularyGiveNothing) {
  const char* const kNone[] = {
      "file.none",           // the disabled "Keine" entry
      "file.recent.12",      // two digits
      "file.recent.a",       // a letter instead of the digit
      "file.recent.",        //
      "draw.4",              // no such pen
      "edit.undo ",          // ids are never trimmed
      " edit.undo",          //
      "EDIT.UNDO",           // case counts
      "insert.shape.",       // no preset
      "insert.shape.Star12", // the preset name is case-sensitive
      "insert.shape.blob",   // not in the table
      "",
  };
  for (const char* id : kNone) EXPECT_FALSE(command_from_menu_id(id)) << "\"" << id << "\"";
  // The counterpart to the Star12 row above: the same id with a small s is found, so that row
  // fails on case alone and not because the preset is absent.
  EXPECT_TRUE(command_from_menu_id("insert.shape.star12")->same_as(Command::preset(77, "star12")));
}

// Each row pairs two commands with the expected answer, and the reason is printed when a row
// fails. Unequal rows mostly keep the code the same and change one part of the payload, so a
// comparison that looked only at codes would fail them.
TEST(LumivoCommand, SameAsComparesCodeAndPayload) {
  struct Row {
    Command a, b;
    bool same;
    const char* why;
  };
  const Row rows[] = {
      {Command::plain(5), Command::plain(5), true, "no payload"},
      {Command::plain(5), Command::plain(6), false, "codes differ"},
      {Command::optional_index(40, 1), Command::optional_index(40, 1), true, "same pen"},
      {Command::optional_index(40, 1), Command::optional_index(40, std::nullopt), false, "pen and no pen"},
      {Command::optional_index(70, std::nullopt), Command::optional_index(70, std::nullopt), true, "both absent"},
      {Command::text(1, "Nacht"), Command::text(1, "Nacht"), true, "texts byte for byte"},
      {Command::text(1, "Nacht"), Command::text(1, "nacht"), false, "case counts"},
      {Command::path(3, "/a/b.lumivo"), Command::path(3, "/a//b.lumivo"), true, "paths component by component"},
      {Command::path(3, "/a/b.lumivo"), Command::path(3, "/a/c.lumivo"), false, "other file"},
      {Command::size(29, {960, 540}), Command::size(29, {960.0f, 540.0f}), true, "floats by value"},
      {Command::size(29, {960, 540}), Command::size(29, {960, 720}), false, "other height"},
      {Command::flag_and_index(44, {1, 2}), Command::flag_and_index(44, {0, 2}), false, "flag differs"},
      {Command::two_indices(74, {1, 3}), Command::two_indices(74, {1, 3}), true, "two indices"},
      {Command::character(27, U'€'), Command::character(27, U'€'), true, "character"},
      {Command::preset(77, "star5"), Command::preset(77, "star5"), true, "preset"},
  };
  // The comparison runs in one direction only, a against b. A row whose order matters would have
  // to be entered a second time with its sides exchanged.
  for (const auto& r : rows) EXPECT_EQ(r.a.same_as(r.b), r.same) << r.why;
}

// Shape b has no placeholder and stands between two that do, so the result shows both the
// filtering and the order. The copies keep ids 1 and 3; they are not renumbered to close the gap.
TEST(LumivoClonePlaceholderShapes, KeepsOnlyPlaceholdersInOrder) {
  lumivo_model::Shape a, b, c;
  a.id = 1;
  a.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Title, 0};
  b.id = 2;
  c.id = 3;
  c.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Body, 1};
  auto out = clone_placeholder_shapes({a, b, c});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].id, 1u);
  EXPECT_EQ(out[1].id, 3u);
}

}  // namespace
}  // namespace lumivo_edit
