/*
 * Finishes the PDF bytes that cairo produced: adds clickable links and replaces the document
 * information. `document_info` prepares title, author and date beforehand, while `finish_pdf`
 * loads the bytes into one qpdf document and rewrites it. Each recorded link passes through
 * `link_annotation`, which takes its address from `link_uri` and turns its corners into PDF
 * coordinates, and then through `annotation_object`, which builds the qpdf objects. A refused link
 * is left out without failing the export; a qpdf error ends the pass and returns its text. Every
 * qpdf handle belongs to the one document and dies with it.
 */
#include "lumivo/pdf/finish.hpp"

#include <fmt/format.h>
// qpdf's C interface: its C++ headers do not build with every compiler we
// use (clang and libstdc++ 12 refuse an incomplete type in JSON.hh).
#include <qpdf/qpdf-c.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shared/platform/unicode.hpp"

namespace lumivo_pdf {

// ============================================================================
// document information
// ============================================================================

namespace {

// Text that is empty or only white space gives none, so callers can test for a missing value and
// leave the entry out.
std::optional<std::string> trimmed(std::string_view text) {
  const std::string_view t = platform::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

}  // namespace

// Stops at the first part that is not known: a date without a time ends after the day, and a time
// without an offset ends after the seconds.
std::string pdf_date_text(const PdfDate& d) {
  std::string out = fmt::format("D:{:04}{:02}{:02}", d.year, d.month, d.day);
  if (!d.has_time) return out;
  out += fmt::format("{:02}{:02}{:02}", d.hour, d.minute, d.second);
  if (!d.utc_offset) return out;
  if (*d.utc_offset == 0) return out + "Z";
  // The sign is taken from the original offset, not from the hours, because an offset of -30 has
  // zero hours and must still give "-00'30'". An offset of -330 gives "-05'30'".
  const int off = std::abs(*d.utc_offset);
  return out + fmt::format("{}{:02}'{:02}'", *d.utc_offset < 0 ? '-' : '+', off / 60, off % 60);
}

PdfDate pdf_date_at(std::chrono::system_clock::time_point at) {
  // `floor` rounds towards the past, so a moment before 1970 still gets the right day and a time
  // of day that is not negative.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss time{seconds - day};
  // The final 0 is the UTC offset, which `pdf_date_text` writes as "Z".
  return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), true, int(time.hours().count()),
          int(time.minutes().count()), int(time.seconds().count()), 0};
}

DocumentInfo document_info(const lumivo_model::Deck& deck, std::chrono::system_clock::time_point made) {
  DocumentInfo info;
  info.title = trimmed(deck.props.title);
  // The deck's title was trimmed first, so a title of blanks also falls back to the first slide.
  // With no slides, or a blank slide title, there is no title.
  if (!info.title && !deck.slides.empty()) info.title = trimmed(deck.slides.front().title_text());
  info.author = trimmed(deck.props.author);
  info.date = pdf_date_at(made);
  return info;
}

// ============================================================================
// links
// ============================================================================

std::optional<std::string> link_uri(std::string_view target) {
  // Everything before the first colon must equal one of the schemes exactly, apart from case.
  // Nothing is trimmed, so a leading space makes the target refused, as does a target without a
  // colon.
  const size_t colon = target.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = target.substr(0, colon);
  if (!platform::equal_ignoring_ascii_case(scheme, "http") && !platform::equal_ignoring_ascii_case(scheme, "https") &&
      !platform::equal_ignoring_ascii_case(scheme, "mailto"))
    return std::nullopt;
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=";
  std::string out;
  for (size_t i = 0; i < target.size(); ++i) {
    const char c = target[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // An existing escape keeps its percent sign, so "%41" is not encoded twice. A percent sign
    // without two hex digits after it is data: "100%" becomes "100%25".
    const bool escape = c == '%' && i + 2 < target.size() && hex(target[i + 1]) && hex(target[i + 2]);
    if (alnum || kKept.find(c) != std::string_view::npos || escape) {
      out.push_back(c);
    } else {
      // Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". The cast matters where `char` is
      // signed: a byte above 127 would otherwise be formatted as a negative number.
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::optional<LinkAnnotation> link_annotation(const PendingLink& link, float page_h) {
  auto uri = link_uri(link.target);
  if (!uri) return std::nullopt;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& c : link.corners) {
    // Checked before `min` and `max`, whose comparisons with NaN are false and could hide the bad
    // corner.
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
    x0 = std::min<double>(x0, c.x), x1 = std::max<double>(x1, c.x);
    y0 = std::min<double>(y0, c.y), y1 = std::max<double>(y1, c.y);
  }
  // A margin of 0.001 on each side keeps a flat or empty area from giving a rectangle of zero
  // size. It equals the smallest step that `number_array` writes, so it survives rounding.
  x0 -= 0.001, y0 -= 0.001, x1 += 0.001, y1 += 0.001;
  LinkAnnotation a;
  // Recorded corners have y pointing down, PDF has it pointing up, so the largest y becomes the
  // bottom. On a page 540 high, corners from y 100 to 150 give a bottom of 389.999 and a top of
  // 440.001.
  a.rect = {x0, page_h - y1, x1, page_h - y0};
  for (size_t i = 0; i < 4; ++i) {
    a.quad[2 * i] = link.corners[i].x;
    a.quad[2 * i + 1] = page_h - static_cast<double>(link.corners[i].y);
  }
  // The corners are known to be finite here, so this catches a page height that is not.
  for (double v : a.rect)
    if (!std::isfinite(v)) return std::nullopt;
  a.uri = std::move(*uri);
  return a;
}

// ============================================================================
// the pass
// ============================================================================

namespace {

// One qpdf document for one pass, released with it.
class Qpdf {
 public:
  Qpdf() : q_(qpdf_init()) {
    // Without these two settings qpdf may print to the standard error stream; errors are collected
    // through `error` instead.
    qpdf_silence_errors(q_);
    qpdf_set_suppress_warnings(q_, QPDF_TRUE);
  }
  ~Qpdf() { qpdf_cleanup(&q_); }
  // A copy would hold the same handle and clean it up a second time.
  Qpdf(const Qpdf&) = delete;
  Qpdf& operator=(const Qpdf&) = delete;
  qpdf_data get() const { return q_; }

  // The first error's text, when there was one.
  std::optional<std::string> error() const {
    if (!qpdf_has_error(q_)) return std::nullopt;
    // Fetching the error also clears it in qpdf, so a second call finds none. The text is copied
    // because it belongs to the qpdf document, which is gone once `finish_pdf` returns.
    qpdf_error e = qpdf_get_error(q_);
    return std::string(e ? qpdf_get_error_full_text(q_, e) : "unknown");
  }

 private:
  qpdf_data q_;
};

qpdf_oh number_array(qpdf_data q, std::span<const double> values) {
  const qpdf_oh a = qpdf_oh_new_array(q);
  // Three decimals, the precision the margin in `link_annotation` relies on.
  for (double v : values) qpdf_oh_append_item(q, a, qpdf_oh_new_real_from_double(q, v, 3));
  return a;
}

qpdf_oh annotation_object(qpdf_data q, const LinkAnnotation& a) {
  const qpdf_oh action = qpdf_oh_new_dictionary(q);
  qpdf_oh_replace_key(q, action, "/S", qpdf_oh_new_name(q, "/URI"));
  // The URI can go in as a plain C string: `link_uri` leaves only ASCII, and a zero byte would
  // have become "%00".
  qpdf_oh_replace_key(q, action, "/URI", qpdf_oh_new_string(q, a.uri.c_str()));
  // A border of three zeros stops viewers from drawing a frame around the link.
  const qpdf_oh border = qpdf_oh_new_array(q);
  for (int i = 0; i < 3; ++i) qpdf_oh_append_item(q, border, qpdf_oh_new_integer(q, 0));
  const qpdf_oh annot = qpdf_oh_new_dictionary(q);
  qpdf_oh_replace_key(q, annot, "/Type", qpdf_oh_new_name(q, "/Annot"));
  qpdf_oh_replace_key(q, annot, "/Subtype", qpdf_oh_new_name(q, "/Link"));
  qpdf_oh_replace_key(q, annot, "/Rect", number_array(q, a.rect));
  qpdf_oh_replace_key(q, annot, "/QuadPoints", number_array(q, a.quad));
  qpdf_oh_replace_key(q, annot, "/Border", border);
  qpdf_oh_replace_key(q, annot, "/A", action);
  return qpdf_make_indirect_object(q, annot);
}

}  // namespace

std::expected<std::vector<uint8_t>, PdfFinishFailure> finish_pdf(std::string bytes,
                                                                 std::span<const std::vector<PendingLink>> links,
                                                                 float page_h, const DocumentInfo& info) {
  Qpdf pdf;
  const qpdf_data q = pdf.get();
  // Tests only the error bit, so a file that merely gives warnings goes on.
  if (qpdf_read_memory(q, "export.pdf", bytes.data(), bytes.size(), nullptr) & QPDF_ERRORS)
    return std::unexpected(PdfFinishFailure{pdf.error().value_or("unreadable")});

  const int pages = qpdf_get_num_pages(q);
  // Ends at the shorter of the two, so surplus lists are ignored and pages without a list stay as
  // they are.
  for (int i = 0; i < pages && static_cast<size_t>(i) < links.size(); ++i) {
    const qpdf_oh annots = qpdf_oh_new_array(q);
    int count = 0;
    for (const PendingLink& l : links[static_cast<size_t>(i)]) {
      if (auto a = link_annotation(l, page_h)) {
        qpdf_oh_append_item(q, annots, annotation_object(q, *a));
        ++count;
      }
    }
    // A page whose links were all refused is not touched. On the others the new array takes the
    // place of any annotations already there.
    if (count > 0) qpdf_oh_replace_key(q, qpdf_get_page_n(q, static_cast<size_t>(i)), "/Annots", annots);
    // Handles are cheap but many links on many pages add up.
    qpdf_oh_release_all(q);
  }

  // Made after the loop, because releasing all handles there would have made this one invalid.
  const qpdf_oh doc = qpdf_oh_new_dictionary(q);
  if (info.title) qpdf_oh_replace_key(q, doc, "/Title", qpdf_oh_new_unicode_string(q, info.title->c_str()));
  if (info.author) qpdf_oh_replace_key(q, doc, "/Author", qpdf_oh_new_unicode_string(q, info.author->c_str()));
  qpdf_oh_replace_key(q, doc, "/Creator", qpdf_oh_new_unicode_string(q, "Lumivo"));
  qpdf_oh_replace_key(q, doc, "/Producer", qpdf_oh_new_unicode_string(q, "Lumivo (Morvane)"));
  if (info.date) {
    const std::string date = pdf_date_text(*info.date);
    qpdf_oh_replace_key(q, doc, "/CreationDate", qpdf_oh_new_string(q, date.c_str()));
    qpdf_oh_replace_key(q, doc, "/ModDate", qpdf_oh_new_string(q, date.c_str()));
  }
  // Replaces the whole dictionary instead of merging, so no entry cairo wrote in its own survives.
  qpdf_oh_replace_key(q, qpdf_get_trailer(q), "/Info", qpdf_make_indirect_object(q, doc));
  // The object calls above return no status. A failure in any of them is held in the document and
  // noticed here, before anything is written.
  if (auto e = pdf.error()) return std::unexpected(PdfFinishFailure{*e});

  if (qpdf_init_write_memory(q) & QPDF_ERRORS) return std::unexpected(PdfFinishFailure{pdf.error().value_or("write")});
  // The streams are cairo's, already compressed: copied as they are.
  qpdf_set_decode_level(q, qpdf_dl_none);
  // The file identifier is computed from the content, not from the clock or the file name.
  qpdf_set_deterministic_ID(q, QPDF_TRUE);
  if (qpdf_write(q) & QPDF_ERRORS) return std::unexpected(PdfFinishFailure{pdf.error().value_or("write")});
  // Swapping releases the memory itself, which `clear` need not do. It has to wait until after the
  // write, since qpdf reads from these bytes without a copy of its own.
  std::string().swap(bytes);
  // The buffer belongs to the qpdf document, so it must be copied out before `pdf` is destroyed.
  const unsigned char* data = qpdf_get_buffer(q);
  return std::vector<uint8_t>(data, data + qpdf_get_buffer_length(q));
}

}  // namespace lumivo_pdf
