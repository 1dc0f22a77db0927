/*
 * Checks the accessibility issues found in a deck, the completion of typed links and the
 * formatting of UTC timestamps. The accessibility tests build small decks in memory, run
 * accessibility_issues with a fake host and compare the German messages, their order and the slide
 * or shape they point to. Link and timestamp tests are tables of inputs with expected outputs; the
 * timestamps are also compared with the system's date program.
 */
#include "lumivo/edit/checks.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Color;
using lumivo_model::Shape;

// The white fill behind the default text gives titles a readable contrast, so they add no issue of
// their own to the tests.
Shape titled(std::uint64_t id, std::string_view title) {
  Shape s;
  s.id = id;
  s.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Title, 0};
  s.text = lumivo_model::TextBody::from_plain_text(title, {});
  s.fill = lumivo_model::Fill::solid(Color::rgb(255, 255, 255));
  return s;
}

// An empty title gives a slide without any title shape, while "   " gives a title shape with blank
// text. Both must count as missing.
lumivo_model::Slide slide_titled(std::string_view title) {
  lumivo_model::Slide s;
  s.background = lumivo_model::Fill::solid(Color::rgb(255, 255, 255));
  if (!title.empty()) s.shapes.push_back(titled(100, title));
  return s;
}

std::vector<std::string> messages(const std::vector<AccessibilityIssue>& issues) {
  std::vector<std::string> out;
  for (const auto& i : issues) out.push_back(i.message);
  return out;
}

TEST(LumivoAccessibility, TitlesRepeatedOrMissing) {
  test::FakeHost host;
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "", "");
  // "agenda" and "Agenda " differ from "Agenda" by case or a trailing space and are expected to
  // pass as titles of their own.
  deck.slides = {slide_titled("Agenda"), slide_titled("Agenda"), slide_titled("agenda"), slide_titled("Agenda "),
                 slide_titled(""),       slide_titled("   "),    slide_titled("Agenda")};
  const auto issues = accessibility_issues(deck, host);
  EXPECT_EQ(messages(issues), (std::vector<std::string>{"Doppelter Folientitel „Agenda“", "Folie ohne Titel",
                                                        "Folie ohne Titel", "Doppelter Folientitel „Agenda“"}));
  // Slides count from 0, and the issue sits on the repetition, not on the first use.
  EXPECT_EQ(issues[0].slide, 1u);
  EXPECT_EQ(issues[0].kind, 0);
  EXPECT_EQ(issues[3].slide, 6u) << "a third Agenda gets its own issue";
}

TEST(LumivoAccessibility, AlternativeTextAndContrast) {
  struct Row {
    Color text;
    std::optional<Color> fill;  // none: no fill, the slide's background shows
    std::string want;           // empty: no issue
  };
  // The contrast is (lighter + 0.05) / (darker + 0.05) in relative luminance. Grey 170 has about
  // 0.402, so on white it is 1.05 / 0.452 = 2.32, shown as "2,3"; equal colours give 1,0. The rows
  // expect 4.48 to pass and 2.32 to be reported.
  const Row rows[] = {
      {Color::rgb(0, 0, 0), Color::rgb(255, 255, 255), ""},                      // 21.0
      {Color::rgb(119, 119, 119), Color::rgb(255, 255, 255), ""},                // 4.48
      {Color::rgb(170, 170, 170), Color::rgb(255, 255, 255), "2,3"},             // 2.32
      {Color::rgb(170, 170, 170), std::nullopt, "2,3"},                          // on the white background
      {Color::theme(lumivo_model::Slot::Dk1), Color::theme(lumivo_model::Slot::Dk1), "1,0"},
  };
  test::FakeHost host;
  for (const Row& r : rows) {
    lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "", "");
    deck.slides = {slide_titled("Titel")};
    Shape box;
    box.id = 5;
    box.name = "Rechteck 5";
    box.fill = r.fill ? lumivo_model::Fill::solid(*r.fill) : lumivo_model::Fill::none();
    lumivo_model::RunStyle style;
    style.color = r.text;
    box.text = lumivo_model::TextBody::from_plain_text("Text", style);
    deck.slides[0].shapes.push_back(box);
    const auto issues = accessibility_issues(deck, host);
    if (r.want.empty()) {
      // The streamed message is evaluated only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(issues.empty()) << messages(issues).front();
    } else {
      ASSERT_EQ(issues.size(), 1u) << r.want;
      EXPECT_EQ(issues[0].message, "Text in „Rechteck 5“ ist schwer zu lesen (Kontrast " + r.want + ":1)");
      EXPECT_EQ(issues[0].shape_id, 5u);
    }
  }

  // The English host changes the decimal sign to a point; the sentence itself is expected
  // unchanged.
  host.english = true;
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "", "");
  deck.slides = {slide_titled("Titel")};
  Shape grey = titled(6, "Text");
  // Without the placeholder this is an ordinary text shape beside the real title, still on the
  // white fill from titled().
  grey.placeholder.reset();
  grey.name = "Rechteck 6";
  grey.text->paras[0].runs[0].style.color = Color::rgb(170, 170, 170);
  deck.slides[0].shapes.push_back(grey);
  EXPECT_EQ(accessibility_issues(deck, host).at(0).message,
            "Text in „Rechteck 6“ ist schwer zu lesen (Kontrast 2.3:1)");
}

TEST(LumivoAccessibility, WhichShapesNeedAlternativeTextAndWhichAreNotJudged) {
  test::FakeHost host;
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "", "");
  deck.slides = {slide_titled("Titel")};
  // A picture has no single colour to measure text against.
  deck.slides[0].background = lumivo_model::Fill::picture("bg.png");
  Shape picture;
  picture.id = 3;
  picture.name = "Bild 3";
  picture.kind.v = lumivo_model::Kind::Picture{};
  Shape rect;
  rect.id = 4;
  rect.name = "Rechteck 4";  // geometry needs no alternative text
  Shape group;
  group.id = 5;
  group.name = "Gruppe 5";
  group.kind.v = lumivo_model::Kind::Group{};
  // An alternative text of blanks only counts as none.
  group.alt = " ";
  Shape text_on_picture;  // no fill on a picture background: not judged
  text_on_picture.id = 6;
  text_on_picture.text = lumivo_model::TextBody::from_plain_text("unlesbar?", {});
  // This replaces the slide's shapes, so the title is put in again to avoid an issue about a
  // missing one.
  deck.slides[0].shapes = {titled(1, "Titel"), picture, rect, group, text_on_picture};
  EXPECT_EQ(messages(accessibility_issues(deck, host)),
            (std::vector<std::string>{"„Bild 3“ hat keinen Alternativtext", "„Gruppe 5“ hat keinen Alternativtext"}));
}

TEST(LumivoNormalizeLink, Rules) {
  // An "@" makes a mail address only without a path: with "/x" behind it the text becomes a web
  // address. Text that already has a scheme or starts with "#" stays as it is, and blanks give an
  // empty link.
  const std::pair<const char*, const char*> rows[] = {
      {"talvo.example", "https://talvo.example"},
      {"  talvo.example/plan  ", "https://talvo.example/plan"},
      {"ana@talvo.example", "mailto:ana@talvo.example"},
      {"ana@talvo.example/x", "https://ana@talvo.example/x"},
      {"#folie3", "#folie3"},
      {"tel:+49301234", "tel:+49301234"},
      {"mailto:x@y", "mailto:x@y"},
      {"ftp://files.example", "ftp://files.example"},
      {"   ", ""},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(normalize_link(in), want) << in;
}

TEST(LumivoUtcTimestamp, AgreesWithDate) {
  // Most values come in neighbouring pairs one second apart, to catch a wrong day at a month's
  // end; the fixed checks below show one such pair around a leap day.
  const std::int64_t instants[] = {951782399, 951782400, 951868800, 1709251199, 1709251200, 4107542399,
                                   4107542400, 0,         1700000000};
  for (std::int64_t n : instants) {
    auto r = platform::run_program({"date", "-u", "-d", "@" + std::to_string(n), "+%FT%TZ"}, {});
    if (!r || r->exit_code != 0) GTEST_SKIP() << "date is not available";
    std::string want = r->out;
    while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
    EXPECT_EQ(utc_timestamp_at(n), want) << n;
  }
  EXPECT_EQ(utc_timestamp_at(1709251199), "2024-02-29T23:59:59Z");
  EXPECT_EQ(utc_timestamp_at(1709251200), "2024-03-01T00:00:00Z");
  // Times before the epoch are held at its start.
  EXPECT_EQ(utc_timestamp_at(-5), "1970-01-01T00:00:00Z");
  const std::string now = utc_timestamp_now();
  // "2024-02-29T23:59:59Z" has 20 characters, with the T at index 10.
  ASSERT_EQ(now.size(), 20u) << now;
  EXPECT_EQ(now[10], 'T');
}

}  // namespace
}  // namespace lumivo_edit
