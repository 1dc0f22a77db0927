#pragma once
// The last pass over the PDF cairo wrote: link annotations (the rectangle,
// the quadrilateral of a turned frame, a URI action) and the document
// information (title, author, creator, producer, creation and modification
// dates). cairo writes neither in the form needed: its links
// are axis-aligned and its attribute strings break on quotes, and it names
// itself as the producer.
//
// Only web and mail targets (http, https, mailto) become live links: a deck
// from elsewhere must not turn a reader's click into a script, a local file
// or a network share. Targets are written percent-encoded as UTF-8.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

struct PdfDate {
  int year = 0, month = 0, day = 0;
  // The time of day, when the text gives one, and its offset from UTC in
  // minutes, when it gives that too.
  bool has_time = false;
  int hour = 0, minute = 0, second = 0;
  std::optional<int> utc_offset;
  bool operator==(const PdfDate&) const = default;
};

struct DocumentInfo {
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<PdfDate> date;  // creation and modification
};

// The moment's date and time of day in UTC.
PdfDate pdf_date_at(std::chrono::system_clock::time_point at);
// The date as a PDF date string: "D:YYYYMMDD", then HHmmSS and the zone
// ("Z" or ±HH'mm') where known.
std::string pdf_date_text(const PdfDate& date);

// Title (the deck's, else its first slide's title), author, and the moment
// the PDF was made as its date.
DocumentInfo document_info(const lumivo_model::Deck& deck, std::chrono::system_clock::time_point made);

// The URI a link target may become, percent-encoded; none for targets that
// are not http, https or mailto.
std::optional<std::string> link_uri(std::string_view target);

// One link annotation in PDF space (y up, page height `page_h`).
struct LinkAnnotation {
  std::array<double, 4> rect{};  // left, bottom, right, top
  std::array<double, 8> quad{};  // the four corners as recorded
  std::string uri;
};
// None when the target is refused or the area is not finite.
std::optional<LinkAnnotation> link_annotation(const PendingLink& link, float page_h);

struct PdfFinishFailure {
  std::string detail;  // for the log
};

// Adds the annotations of every page (one list per page, in page order) and
// replaces the document information. The result is written anew; the bytes
// given are dropped before it is copied out, so that a large file is held
// twice at most.
std::expected<std::vector<uint8_t>, PdfFinishFailure> finish_pdf(std::string pdf,
                                                                 std::span<const std::vector<PendingLink>> links,
                                                                 float page_h, const DocumentInfo& info);

}  // namespace lumivo_pdf
