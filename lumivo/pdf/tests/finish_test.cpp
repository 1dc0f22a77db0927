// The last pass: dates from free text, which link targets may become live
// links and how they are written, and where a link's area lies in PDF space.

#include "lumivo/pdf/finish.hpp"

#include <gtest/gtest.h>

#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using lumivo_pdf::date_from_created;
using lumivo_pdf::link_uri;
using lumivo_pdf::PdfDate;

TEST(PdfFinish, DatesFromTheCreatedText) {
  struct Case {
    const char* text;
    std::optional<PdfDate> date;
    const char* why;
  };
  const Case cases[] = {
      {"2024-03-01T10:20:30Z", PdfDate{2024, 3, 1, true, 10, 20, 30, 0}, "ISO date and time in UTC"},
      {"2024-03-01T10:20:30.125+01:30", PdfDate{2024, 3, 1, true, 10, 20, 30, 90}, "a fraction and an offset"},
      {"2024-03-01 23:59-0500", PdfDate{2024, 3, 1, true, 23, 59, 0, -300}, "a blank, no seconds, a bare offset"},
      {"2024-03-01T10:20:30", PdfDate{2024, 3, 1, true, 10, 20, 30, std::nullopt}, "no zone"},
      {"2024-03-01T24:00:00Z", PdfDate{2024, 3, 1}, "an hour out of range leaves the date"},
      {"2024-03-01T10:2", PdfDate{2024, 3, 1}, "half a time leaves the date"},
      {"2024-03-01", PdfDate{2024, 3, 1}, "exactly ten bytes"},
      {"1999/12/31 anything", PdfDate{1999, 12, 31}, "the bytes in between may be anything"},
      {"+202-+1-+9", PdfDate{202, 1, 9}, "numbers may carry a plus sign"},
      {"2024-13-01", std::nullopt, "month 13"},
      {"2024-00-10", std::nullopt, "month 0"},
      {"2024-02-32", std::nullopt, "day 32"},
      {"01.03.2024", std::nullopt, "day-month-year with dots"},
      {"2024-3-1", std::nullopt, "shorter than ten bytes"},
      {"", std::nullopt, "empty"},
      {"2024-03-0\xC3\xA4", std::nullopt, "a place ends inside a two-byte character"},
      {"\xC3\xA4" "24-03-01xx", std::nullopt, "not a number"},
      {"2024-0 -01", std::nullopt, "a blank is no digit"},
  };
  for (const auto& c : cases) EXPECT_EQ(date_from_created(c.text), c.date) << c.why;
}

TEST(PdfFinish, PdfDateStrings) {
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1}), "D:20240301");
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, std::nullopt}), "D:20240301090507");
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, 0}), "D:20240301090507Z");
  EXPECT_EQ(lumivo_pdf::pdf_date_text(PdfDate{2024, 3, 1, true, 9, 5, 7, -330}), "D:20240301090507-05'30'");
}

TEST(PdfFinish, OnlyWebAndMailTargetsBecomeLinksAndArePercentEncoded) {
  struct Case {
    const char* target;
    std::optional<std::string> uri;
  };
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
  const auto a = lumivo_pdf::link_annotation(link, 100);
  ASSERT_TRUE(a);
  EXPECT_NEAR(a->rect[0], 19.999, 1e-4);
  EXPECT_NEAR(a->rect[1], 19.999, 1e-4);
  EXPECT_NEAR(a->rect[2], 80.001, 1e-4);
  EXPECT_NEAR(a->rect[3], 80.001, 1e-4);
  const std::array<double, 8> quad{50, 20, 80, 50, 50, 80, 20, 50};
  EXPECT_EQ(a->quad, quad);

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
  deck.slides[0].hidden = true;
  const auto info = lumivo_pdf::document_info(deck);
  EXPECT_EQ(info.title, "Erste Folie");
  EXPECT_EQ(info.author, "Anna");
  EXPECT_FALSE(info.date);
  deck.props.title = "Eigener Titel";
  EXPECT_EQ(lumivo_pdf::document_info(deck).title, "Eigener Titel");
  deck.props.title.clear();
  deck.slides[0].shapes.clear();
  EXPECT_FALSE(lumivo_pdf::document_info(deck).title);
}

}  // namespace
