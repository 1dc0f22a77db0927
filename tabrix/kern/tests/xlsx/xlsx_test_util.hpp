/*
 * Turns short XML fragments into a complete workbook package held in memory and feeds it to the
 * reader under test. A Book collects sheet bodies and optional parts, its bytes() wraps them in
 * the workbook, relationship and worksheet markup, and zip_parts packs the result. The open
 * helpers then run open_xlsx on those bytes. Text goes into the XML unescaped, so callers supply
 * markup that is already escaped, or deliberately broken.
 */
#pragma once
// Small workbook packages built in memory for the reader's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shared/platform/zip.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern::xlsx::testing {

using Bytes = std::vector<std::uint8_t>;
using Parts = std::vector<std::pair<std::string, std::string>>;

// Uses EXPECT rather than ASSERT because gtest's fatal checks need a function returning void. A
// failed add or finish therefore marks the test failed and carries on, with empty bytes if finish
// gave none.
inline Bytes zip_parts(const Parts& parts) {
  platform::zip::Writer w;
  for (const auto& [name, text] : parts) EXPECT_TRUE(w.add(name, std::string_view(text)));
  auto bytes = w.finish();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

inline std::string rels(const std::vector<std::pair<std::string, std::string>>& id_type_target,
                        const std::vector<std::string>& external_ids = {}) {
  std::string out = "<?xml version='1.0'?><Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>";
  for (std::size_t i = 0; i < id_type_target.size(); ++i) {
    const auto& [id, rest] = id_type_target[i];
    // The bar is required: without one, find gives npos, npos + 1 wraps to 0, and the whole string
    // becomes both type and target.
    auto bar = rest.find('|');
    std::string type = rest.substr(0, bar), target = rest.substr(bar + 1);
    bool external = std::find(external_ids.begin(), external_ids.end(), id) != external_ids.end();
    out += "<Relationship Id='" + id + "' Type='" + type + "' Target='" + target + "'" +
           (external ? " TargetMode='External'" : "") + "/>";
  }
  return out + "</Relationships>";
}

inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook with the given sheets (name, worksheet body inside <worksheet>),
// optional styles and shared strings, and extra parts.
struct Book {
  std::vector<std::pair<std::string, std::string>> sheets;
  std::string styles;         // whole part, empty for none
  std::string shared_strings; // whole part, empty for none
  std::string workbook_extra; // inside <workbook>, after <sheets>
  std::string workbook_pre;   // inside <workbook>, before <sheets>
  Parts extra;                // more parts (e.g. sheet rels, drawings)
  std::vector<std::pair<std::string, std::string>> workbook_rels;  // more (id, "type|target") of the workbook

  // Matched to sheets by index, so fill both through sheet(); a list that is shorter just leaves
  // the later sheets without extra attributes.
  std::vector<std::string> sheet_attrs;  // more attributes of each sheet's <sheet> element

  Book& sheet(std::string name, std::string body, std::string attrs = {}) {
    sheets.emplace_back(std::move(name), std::move(body));
    sheet_attrs.push_back(std::move(attrs));
    return *this;
  }

  Bytes bytes() const {
    Parts parts;
    parts.emplace_back("_rels/.rels", rels({{"rId1", std::string(kRelNs) + "/officeDocument|xl/workbook.xml"}}));
    std::string wb = "<workbook xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' xmlns:r='" +
                     std::string(kRelNs) + "'>" + workbook_pre + "<sheets>";
    std::vector<std::pair<std::string, std::string>> wb_rels;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      // Sheet ids count from 1: the second sheet gets rId2, sheetId 2 and part
      // xl/worksheets/sheet2.xml. Its relationship target is worksheets/sheet2.xml, relative to
      // the xl folder.
      std::string id = "rId" + std::to_string(i + 1);
      wb += "<sheet name='" + sheets[i].first + "' sheetId='" + std::to_string(i + 1) + "' r:id='" + id + "'" +
            (i < sheet_attrs.size() ? " " + sheet_attrs[i] : std::string()) + "/>";
      wb_rels.emplace_back(id, std::string(kRelNs) + "/worksheet|worksheets/sheet" + std::to_string(i + 1) + ".xml");
      parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                         "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' xmlns:r='" +
                             std::string(kRelNs) + "'>" + sheets[i].second + "</worksheet>");
    }
    wb += "</sheets>" + workbook_extra + "</workbook>";
    if (!styles.empty()) {
      wb_rels.emplace_back("rIdS", std::string(kRelNs) + "/styles|styles.xml");
      parts.emplace_back("xl/styles.xml", styles);
    }
    if (!shared_strings.empty()) {
      wb_rels.emplace_back("rIdSS", std::string(kRelNs) + "/sharedStrings|sharedStrings.xml");
      parts.emplace_back("xl/sharedStrings.xml", shared_strings);
    }
    // Added as given, with no check for duplicates: rId1 up to the sheet count, and rIdS and rIdSS
    // when those parts exist, are already taken.
    for (const auto& r : workbook_rels) wb_rels.push_back(r);
    parts.emplace_back("xl/workbook.xml", wb);
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels(wb_rels));
    for (const auto& p : extra) parts.push_back(p);
    return zip_parts(parts);
  }
};

inline Read<Workbook> open(const Bytes& bytes) {
  // Needs a name to live until the return; an unnamed temporary would end before open_xlsx runs.
  // Fixing the language lets tests compare messages with the English constants below.
  ScopedUiLanguage english(UiLanguage::English);
  return open_xlsx(bytes);
}

// The one sheet of a workbook opened from a one-sheet book; fails the test on a message.
inline Sheet open_sheet(const Book& book, std::vector<std::uint8_t>* losses = nullptr) {
  auto wb = open(book.bytes());
  EXPECT_TRUE(wb) << (wb ? "" : wb.error());
  // EXPECT_TRUE doesn't stop the function, so this return keeps the code below from reading a
  // workbook that isn't there. In that case losses stays unchanged.
  if (!wb) return Sheet::named("");
  if (losses) *losses = wb->import_codes;
  return wb->sheets.at(0);
}

inline constexpr const char* kDamaged = "The file is damaged or not an Excel file (.xlsx).";
inline constexpr const char* kTooLarge = "The file is too large.";

}  // namespace tabrix_kern::xlsx::testing
