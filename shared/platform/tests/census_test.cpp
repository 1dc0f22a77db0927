/*
 * Builds small Office packages in memory, counts what an original and its copy hold, and checks
 * the reported losses line by line. A fragment is wrapped in a document root where it needs one,
 * package() zips the parts beside a fixed content type list, and compare() counts both packages
 * and returns the shortfalls. The check is one-sided: something the copy has in addition is not
 * reported. Later tests pass Options that say which markup may disappear and which texts count
 * once.
 */
#include "shared/platform/tests/census.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform::testing::census;

// Both document names carry the same content type while the styles part has its own, so a test
// picks a part's group through the name it stores the part under. The list is the same for each
// package and may name parts that the package does not hold.
constexpr std::string_view kTypes =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="main+xml"/>)"
    R"(<Override PartName="/word/document2.xml" ContentType="main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="styles+xml"/></Types>)";

std::vector<std::uint8_t> package(std::vector<std::pair<std::string, std::string>> parts) {
  platform::zip::Writer w;
  EXPECT_TRUE(w.add("[Content_Types].xml", kTypes).has_value());
  for (const auto& [name, text] : parts) EXPECT_TRUE(w.add(name, text).has_value());
  return *w.finish();
}

// The w prefix is bound to the namespace passed in, so the same fragment can be written as
// Transitional or Strict. The mc prefix is bound too because the AlternateContent fragments use
// it.
std::string body(std::string_view ns, std::string_view inner) {
  return "<w:document xmlns:w=\"" + std::string(ns) +
         "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>" + std::string(inner) +
         "</w:body></w:document>";
}

constexpr std::string_view kTransitional = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";

// The order of the arguments matters: a is the original, b the copy, and only what b lacks comes
// back. The same options apply to both sides, so ignored markup drops out of both counts alike.
std::vector<std::string> compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                 const Options& options = {}) {
  auto before = count(a, options);
  auto after = count(b, options);
  EXPECT_TRUE(before && after);
  return shortfalls(*before, *after);
}

// Markup losses read "part: element before -> after"; lost letters share one "text:" line. "Hallo
// Welt" against "Hallo" lacks a space and four letters, and the expected line says 4 characters,
// so the space does not count.
TEST(Census, FindsWhatTheCopyLacksAndNothingElse) {
  struct Row {
    const char* why;
    std::string original, copy;
    std::vector<std::string> lost;
  };
  const std::string p = "<w:p><w:r><w:t>Hallo Welt</w:t></w:r></w:p>";
  // In the bookmark row p.substr(5) cuts the five characters of "<w:p>", so the bookmark becomes
  // the paragraph's first child. In the AlternateContent rows only the choice's w:drawing counts:
  // a copy with a bare w:drawing has lost nothing, one with only w:pict has lost the drawing.
  const std::vector<Row> rows = {
      {"the same", body(kTransitional, p), body(kTransitional, p), {}},
      {"a Strict original saved as Transitional", body(kStrict, p), body(kTransitional, p), {}},
      {"runs split differently keep their letters",
       body(kTransitional, p),
       body(kTransitional, "<w:p><w:r><w:t>Hal</w:t></w:r><w:r><w:t>lo Welt</w:t></w:r></w:p>"),
       {}},
      {"an element dropped",
       body(kTransitional, "<w:p><w:bookmarkStart/>" + p.substr(5)),
       body(kTransitional, p),
       {"word/document.xml: w:bookmarkStart 1 -> 0"}},
      {"text dropped", body(kTransitional, p), body(kTransitional, "<w:p><w:r><w:t>Hallo</w:t></w:r></w:p>"),
       {"text: 4 characters missing: Welt"}},
      {"a fallback is not counted, its choice is",
       body(kTransitional, "<mc:AlternateContent><mc:Choice><w:drawing/></mc:Choice><mc:Fallback><w:pict/>"
                           "</mc:Fallback></mc:AlternateContent>"),
       body(kTransitional, "<w:drawing/>"),
       {}},
      {"a choice's content dropped for its fallback",
       body(kTransitional, "<mc:AlternateContent><mc:Choice><w:drawing/></mc:Choice><mc:Fallback><w:pict/>"
                           "</mc:Fallback></mc:AlternateContent>"),
       body(kTransitional, "<w:pict/>"),
       {"word/document.xml: w:drawing 1 -> 0"}},
  };
  for (const auto& row : rows) {
    // Comparing the whole list catches a missed loss as well as a reported loss that did not
    // happen.
    EXPECT_EQ(compare(package({{"word/document.xml", row.original}}), package({{"word/document.xml", row.copy}})),
              row.lost)
        << row.why;
  }
}

TEST(Census, GroupsPartsByContentTypeAndListsIgnoredMarkup) {
  const std::string p = "<w:p><w:proofErr/><w:r><w:t>Text</w:t></w:r></w:p>";
  // The main part under another name is the same part.
  EXPECT_TRUE(compare(package({{"word/document2.xml", body(kTransitional, p)}}),
                      package({{"word/document.xml", body(kTransitional, p)}}))
                  .empty());
  // A part of another kind is not.
  const std::string styles = "<w:styles xmlns:w=\"" + std::string(kTransitional) + "\">" + p + "</w:styles>";
  // The paragraph is the same on both sides, but it sits in a styles+xml part here and in a
  // main+xml part there, so one does not make up for the other.
  EXPECT_FALSE(compare(package({{"word/styles.xml", styles}}), package({{"word/document.xml", body(kTransitional, p)}}))
                   .empty());
  const Options options{.ignored = {{"w:proofErr", Skip::Element, "proofing marks"}}};
  EXPECT_TRUE(compare(package({{"word/document.xml", body(kTransitional, p)}}),
                      package({{"word/document.xml", body(kTransitional, "<w:p><w:r><w:t>Text</w:t></w:r></w:p>")}}),
                      options)
                  .empty());
}

TEST(Census, MarkupAndEmptyElementsAsListed) {
  const Options options{.ignored = {{"w:sdt", Skip::Markup, "a wrapper"}, {"w:rPr", Skip::Empty, "no properties"}}};
  const std::string p = "<w:p><w:r><w:rPr/><w:t>Text</w:t></w:r></w:p>";
  // A wrapper's markup may go, its text may not.
  EXPECT_TRUE(compare(package({{"word/document.xml", body(kTransitional, "<w:sdt><w:sdtContent>" + p +
                                                                         "</w:sdtContent></w:sdt>")}}),
                      package({{"word/document.xml", body(kTransitional, p)}}), options)
                  .empty());
  // The copy's empty paragraph lacks the run and the text element too, yet only the letters are
  // expected: what sits inside the listed w:sdt counts as text alone. The missing characters come
  // in character order, not reading order, so "Text" appears as "Tetx".
  EXPECT_EQ(compare(package({{"word/document.xml", body(kTransitional, "<w:sdt><w:sdtContent>" + p +
                                                                       "</w:sdtContent></w:sdt>")}}),
                    package({{"word/document.xml", body(kTransitional, "<w:p/>")}}), options),
            (std::vector<std::string>{"text: 4 characters missing: Tetx"}));
  // An empty element carries nothing; one that holds something does.
  const std::string bold = "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Text</w:t></w:r></w:p>";
  EXPECT_TRUE(compare(package({{"word/document.xml", body(kTransitional, p)}}),
                      package({{"word/document.xml", body(kTransitional, "<w:p><w:r><w:t>Text</w:t></w:r></w:p>")}}),
                      options)
                  .empty());
  // The original's w:rPr holds w:b and counts, while the copy's is empty and is skipped, which
  // gives 1 -> 0 for w:rPr as well as for w:b.
  EXPECT_EQ(compare(package({{"word/document.xml", body(kTransitional, bold)}}),
                    package({{"word/document.xml", body(kTransitional, p)}}), options),
            (std::vector<std::string>{"word/document.xml: w:b 1 -> 0", "word/document.xml: w:rPr 1 -> 0"}));
}

TEST(Census, AWrapperCountsWhereWhatItHoldsCounts) {
  // The name w:ext occurs twice in the result: once as a wrapper around inner, once as an empty
  // element beside the list.
  const auto ext = [](std::string_view inner) {
    return body(kTransitional, "<w:p><w:extLst><w:ext uri=\"{1}\">" + std::string(inner) + "</w:ext></w:extLst>"
                               "<w:ext/><w:r><w:t>Text</w:t></w:r></w:p>");
  };
  const auto bare = body(kTransitional, "<w:p><w:ext/><w:r><w:t>Text</w:t></w:r></w:p>");
  const Options options{.ignored = {{"w:extLst", Skip::Wrapper, "extension list"},
                                    {"w:ext", Skip::Wrapper, "extension"},
                                    {"w:id", Skip::Subtree, "an id"}}};
  // Around an ignored id the wrappers carry nothing; an empty one (an
  // extent of the same name) is counted.
  EXPECT_TRUE(compare(package({{"word/document.xml", ext("<w:id/>")}}), package({{"word/document.xml", bare}}), options)
                  .empty());
  // The wrapping w:ext holds only the ignored id, so the empty one is the single w:ext counted;
  // with the wrapper counted this would read 2 -> 0.
  EXPECT_EQ(compare(package({{"word/document.xml", ext("<w:id/>")}}),
                    package({{"word/document.xml", body(kTransitional, "<w:p><w:r><w:t>Text</w:t></w:r></w:p>")}}),
                    options),
            std::vector<std::string>{"word/document.xml: w:ext 1 -> 0"});
  // Around what counts they count too.
  EXPECT_EQ(compare(package({{"word/document.xml", ext("<w:kept/>")}}), package({{"word/document.xml", bare}}), options),
            (std::vector<std::string>{"word/document.xml: w:ext 2 -> 1", "word/document.xml: w:extLst 1 -> 0",
                                      "word/document.xml: w:kept 1 -> 0"}));
}

TEST(Census, CountsASharedStringTableOncePerText) {
  const std::string sst = "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<x:si><x:t>Summe</x:t></x:si><x:si><x:t>Summe</x:t></x:si></x:sst>";
  // Both tables have two x:si and two x:t, so the five letters of the second "Summe" are the only
  // difference.
  const std::string once = "<x:sst xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<x:si><x:t>Summe</x:t></x:si><x:si><x:t/></x:si></x:sst>";
  EXPECT_FALSE(compare(package({{"word/styles.xml", sst}}), package({{"word/styles.xml", once}})).empty());
  // The option names the table's root element, not its part. Under it a repeated text counts once,
  // so one "Summe" covers both.
  const Options options{.distinct_texts = {"x:sst"}};
  EXPECT_TRUE(compare(package({{"word/styles.xml", sst}}), package({{"word/styles.xml", once}}), options).empty());
}

}  // namespace
