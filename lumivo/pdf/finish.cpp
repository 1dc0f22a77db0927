#include "lumivo/pdf/finish.hpp"

#include <fmt/format.h>

// qpdf's old shared pointer type is not used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>

#include "shared/platform/unicode.hpp"

namespace lumivo_pdf {

// ============================================================================
// document information
// ============================================================================

namespace {

// Decimal digits with an optional leading plus sign.
std::optional<int> read_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool char_boundary(std::string_view s, size_t i) {
  return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

std::optional<std::string> trimmed(std::string_view text) {
  const std::string_view t = platform::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

std::string pdf_date_text(const PdfDate& d) { return fmt::format("D:{:04}{:02}{:02}", d.year, d.month, d.day); }

}  // namespace

std::optional<PdfDate> date_from_created(std::string_view created) {
  if (created.size() < 10) return std::nullopt;
  for (size_t i : {0, 4, 5, 7, 8, 10})
    if (!char_boundary(created, i)) return std::nullopt;
  const auto year = read_number(created.substr(0, 4));
  const auto month = read_number(created.substr(5, 2));
  const auto day = read_number(created.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return PdfDate{*year, *month, *day};
}

DocumentInfo document_info(const lumivo_model::Deck& deck) {
  DocumentInfo info;
  info.title = trimmed(deck.props.title);
  if (!info.title && !deck.slides.empty()) info.title = trimmed(deck.slides.front().title_text());
  info.author = trimmed(deck.props.author);
  info.date = date_from_created(deck.props.created);
  return info;
}

// ============================================================================
// links
// ============================================================================

std::optional<std::string> link_uri(std::string_view target) {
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
    const bool escape = c == '%' && i + 2 < target.size() && hex(target[i + 1]) && hex(target[i + 2]);
    if (alnum || kKept.find(c) != std::string_view::npos || escape) {
      out.push_back(c);
    } else {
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
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
    x0 = std::min<double>(x0, c.x), x1 = std::max<double>(x1, c.x);
    y0 = std::min<double>(y0, c.y), y1 = std::max<double>(y1, c.y);
  }
  x0 -= 0.001, y0 -= 0.001, x1 += 0.001, y1 += 0.001;
  LinkAnnotation a;
  a.rect = {x0, page_h - y1, x1, page_h - y0};
  for (size_t i = 0; i < 4; ++i) {
    a.quad[2 * i] = link.corners[i].x;
    a.quad[2 * i + 1] = page_h - static_cast<double>(link.corners[i].y);
  }
  for (double v : a.rect)
    if (!std::isfinite(v)) return std::nullopt;
  a.uri = std::move(*uri);
  return a;
}

// ============================================================================
// the pass
// ============================================================================

namespace {

QPDFObjectHandle number_array(std::span<const double> values) {
  QPDFObjectHandle a = QPDFObjectHandle::newArray();
  for (double v : values) a.appendItem(QPDFObjectHandle::newReal(v, 3));
  return a;
}

QPDFObjectHandle annotation_object(QPDF& pdf, const LinkAnnotation& a) {
  QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
  action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
  action.replaceKey("/URI", QPDFObjectHandle::newString(a.uri));
  QPDFObjectHandle border = QPDFObjectHandle::newArray();
  for (int i = 0; i < 3; ++i) border.appendItem(QPDFObjectHandle::newInteger(0));
  QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
  annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  annot.replaceKey("/Rect", number_array(a.rect));
  annot.replaceKey("/QuadPoints", number_array(a.quad));
  annot.replaceKey("/Border", border);
  annot.replaceKey("/A", action);
  return pdf.makeIndirectObject(annot);
}

}  // namespace

std::expected<std::vector<uint8_t>, PdfFinishFailure> finish_pdf(std::string_view bytes,
                                                                 std::span<const std::vector<PendingLink>> links,
                                                                 float page_h, const DocumentInfo& info) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("export.pdf", bytes.data(), bytes.size());

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (size_t i = 0; i < pages.size() && i < links.size(); ++i) {
      QPDFObjectHandle annots = QPDFObjectHandle::newArray();
      for (const PendingLink& l : links[i])
        if (auto a = link_annotation(l, page_h)) annots.appendItem(annotation_object(pdf, *a));
      if (annots.getArrayNItems() > 0) pages[i].getObjectHandle().replaceKey("/Annots", annots);
    }

    QPDFObjectHandle doc = QPDFObjectHandle::newDictionary();
    if (info.title) doc.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(*info.title));
    if (info.author) doc.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(*info.author));
    doc.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Lumivo"));
    doc.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("Lumivo (Morvane)"));
    if (info.date) {
      doc.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdf_date_text(*info.date)));
      doc.replaceKey("/ModDate", QPDFObjectHandle::newString(pdf_date_text(*info.date)));
    }
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(doc));

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The streams are cairo's, already compressed: copied as they are.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    const unsigned char* data = buffer->getBuffer();
    return std::vector<uint8_t>(data, data + buffer->getSize());
  } catch (const std::exception& e) {
    return std::unexpected(PdfFinishFailure{e.what()});
  }
}

}  // namespace lumivo_pdf
