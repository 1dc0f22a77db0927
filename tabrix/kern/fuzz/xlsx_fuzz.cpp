// Opening workbook files must never crash, hang or leak, whatever the bytes.
// A package (PK...) or compound file is opened as it is. Any other input is
// split at NUL bytes into the parts of a small package (worksheet, styles,
// shared strings, drawing, chart, comments, cell metadata), stored uncompressed, so the
// mutations reach the XML readers instead of failing the ZIP checksums.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/zip.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace {

constexpr std::string_view kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string rel(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id='" + std::string(id) + "' Type='" + std::string(kRels) + "/" + std::string(type) +
         "' Target='" + std::string(target) + "'/>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > (1u << 20)) return 0;
  std::span<const std::uint8_t> bytes(data, size);
  if (size >= 2 && ((data[0] == 'P' && data[1] == 'K') || data[0] == 0xD0)) {
    (void)xlsx::open_xlsx(bytes);
    return 0;
  }
  std::vector<std::string> pieces(7);
  std::size_t at = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && at + 1 < pieces.size()) {
      ++at;
      continue;
    }
    pieces[at].push_back(static_cast<char>(data[i]));
  }
  platform::zip::Writer w;
  auto add = [&](std::string_view name, const std::string& text) {
    (void)w.add(name, std::string_view(text), platform::zip::Method::Stored);
  };
  add("xl/workbook.xml", "<workbook xmlns:r='r'><sheets><sheet name='S' r:id='rId1'/></sheets></workbook>");
  add("xl/_rels/workbook.xml.rels", "<Relationships>" + rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                        rel("rId2", "styles", "styles.xml") +
                                        rel("rId3", "sharedStrings", "sharedStrings.xml") +
                                        rel("rId4", "sheetMetadata", "metadata.xml") + "</Relationships>");
  add("xl/worksheets/sheet1.xml", pieces[0]);
  add("xl/worksheets/_rels/sheet1.xml.rels", "<Relationships>" + rel("rId1", "drawing", "../drawings/d.xml") +
                                                 rel("rId2", "comments", "../comments1.xml") + "</Relationships>");
  add("xl/styles.xml", pieces[1]);
  add("xl/sharedStrings.xml", pieces[2]);
  add("xl/drawings/d.xml", pieces[3]);
  add("xl/drawings/_rels/d.xml.rels", "<Relationships>" + rel("rId1", "chart", "../charts/c.xml") + "</Relationships>");
  add("xl/charts/c.xml", pieces[4]);
  add("xl/comments1.xml", pieces[5]);
  add("xl/metadata.xml", pieces[6]);
  auto zip = w.finish();
  if (!zip) return 0;
  (void)xlsx::open_xlsx(*zip);
  return 0;
}
