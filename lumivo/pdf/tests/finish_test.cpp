// The last pass: the date of the moment, which link targets may become live
// links and how they are written, and where a link's area lies in PDF space.

#include "lumivo/pdf/finish.hpp"

#include <gtest/gtest.h>

#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using lumivo_pdf::pdf_date_at;
using lumivo_pdf::link_uri;
using lumivo_pdf::PdfDate;

// The moment the PDF is made is its date: in UTC, to the second.
TEST(PdfFinish, TheDateIsTheMomentInUtc) {
  using namespace std::chrono;
  // A leap day two seconds before midnight, so a slip in the calendar or a rounding up would
  // change the day, month and hour together.
  const sys_seconds leap = sys_days{2024y / 2 / 29} + 23h + 59min + 58s;
  // The extra 900 ms must be cut off, not rounded: 23:59:58.9 stays at second 58. The closing 0 is
  // an offset of zero minutes, which is what marks the date as UTC.
  EXPECT_EQ(pdf_date_at(leap + 900ms), (PdfDate{2024, 2, 29, true, 23, 59, 58, 0}));
  // Midnight still counts as a known time, so the zeros and the Z are written out rather than
  // stopping after the day.
  EXPECT_EQ(lumivo_pdf::pdf_date_text(pdf_date_at(sys_days{1999y / 12 / 31})), "D:19991231000000Z");
}

TEST(PdfFinish, PdfDateStrings) {
  // Without the time flag the text ends after the day. The next cases add a time with no known
  // zone, then with offset 0, which becomes Z; a missing offset and a zero one are different
  // things.
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1}), "D:20240301");
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, std::nullopt}), "D:20240301090507");
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, 0}), "D:20240301090507Z");
  // The offset is in minutes: -330 is five hours and thirty minutes behind UTC, so the sign is
  // written once and the rest splits into 05 and 30.
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, -330}), "D:20240301090507-05'30'");
}

TEST(PdfFinish, OnlyWebAndMailTargetsBecomeLinksAndArePercentEncoded) {
  struct Case {
    const char* target;
    std::optional<std::string> uri;
  };
  // Escaping works on bytes, so the two UTF-8 bytes of the sharp s become %C3%9F. An escape that
  // is already valid (%41) is kept, while the percent sign of %zz is escaped itself as %25.
  // Schemes match in either case and keep their spelling.
  const Case cases[] = {
      {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
      {"HTTP://Example.org", "HTTP://Example.org"},
      {"mailto:anna@example.org", "mailto:anna@example.org"},
      {"https://example.org/Stra\xC3\x9F" "e f\"g", "https://example.org/Stra%C3%9Fe%20f%22g"},
      {"https://example.org/%41%zz<>", "https://example.org/%41%25zz%3C%3E"},
      {"https://example.org/(x)\\", "https://example.org/(x)%5C"},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"smb://server/share", std::nullopt},
      {"ppaction://hlinkshowjump?jump=nextslide", std::nullopt},
      {"no colon here", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(link_uri(c.target), c.uri) << c.target;
}

TEST(PdfFinish, LinkAreaIsTheGrownBoundingBoxAndTheQuadInPdfSpace) {
  lumivo_pdf::PendingLink link;
  // A square turned 45 degrees about (50, 50), y down.
  link.corners = {{{50, 80}, {80, 50}, {50, 20}, {20, 50}}};
  link.target = "https://example.org";
  // The second argument is the page height used to turn y around: the corner (50, 80) becomes (50,
  // 100 - 80) = (50, 20).
  const auto a = lumivo_pdf::link_annotation(link, 100);
  ASSERT_TRUE(a);
  // The box of the turned square is 20 to 80 on both axes, grown by 0.001 on each side. The
  // tolerance is a tenth of that, so a box that was not grown would fail.
  EXPECT_NEAR(a->rect[0], 19.999, 1e-4);
  EXPECT_NEAR(a->rect[1], 19.999, 1e-4);
  EXPECT_NEAR(a->rect[2], 80.001, 1e-4);
  EXPECT_NEAR(a->rect[3], 80.001, 1e-4);
  const std::array<double, 8> quad{50, 20, 80, 50, 50, 80, 20, 50};
  // The quad keeps the order of the corners and is not grown, unlike the rectangle.
  EXPECT_EQ(a->quad, quad);

  // One corner that is not a number is enough to drop the whole link. It is put back before the
  // next check, so that the target alone is the reason for the second refusal.
  link.corners[2].x = NAN;
  EXPECT_FALSE(lumivo_pdf::link_annotation(link, 100));
  link.corners[2].x = 50;
  link.target = "javascript:void(0)";
  EXPECT_FALSE(lumivo_pdf::link_annotation(link, 100));
}

TEST(PdfFinish, DocumentTitleFallsBackToTheFirstSlidesTitle) {
  lumivo_model::Deck deck = pdf_test::blank_deck(2);
  deck.props.title = "  \t ";
  deck.props.author = "  Anna  ";
  lumivo_model::Shape title = pdf_test::text_box(deck, {10, 10, 300, 40}, " Erste Folie ");
  title.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Title, 0};
  deck.slides[0].shapes.push_back(title);
  // A hidden first slide still supplies the title. The blank document title above counts as
  // missing, and both texts are trimmed.
  deck.slides[0].hidden = true;
  const auto made = std::chrono::system_clock::now();
  const auto info = lumivo_pdf::document_info(deck, made);
  EXPECT_EQ(info.title, "Erste Folie");
  EXPECT_EQ(info.author, "Anna");
  EXPECT_EQ(info.date, pdf_date_at(made));
  deck.props.title = "Eigener Titel";
  EXPECT_EQ(lumivo_pdf::document_info(deck, made).title, "Eigener Titel");
  deck.props.title.clear();
  deck.slides[0].shapes.clear();
  // With neither a document title nor a title shape left, the title stays unset instead of
  // becoming an empty string.
  EXPECT_FALSE(lumivo_pdf::document_info(deck, made).title);
}

}  // namespace
