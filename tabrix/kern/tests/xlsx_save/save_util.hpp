/*
 * Builds small workbooks from literals, saves them in memory with save_xlsx and opens the
 * resulting zip, so that a test can compare the XML text of single parts. save_and_unpack joins
 * the steps: it turns FakeResults into a RecalcView, saves, and hands the bytes to unpack.
 * Failures to parse, save or unzip along that path are recorded with non-fatal EXPECTs and give an
 * empty result, so the calling test runs on.
 */
#pragma once
// Builders shared by the workbook-file writer tests.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/platform/files.hpp"
#include "shared/platform/zip.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_kern::save_testing {

inline CellContent formula(std::string_view text) {
  auto parsed = parse_formula(text, false);
  EXPECT_TRUE(parsed) << text;
  return parsed ? CellContent(*parsed) : CellContent();
}
inline CellContent number(double x) { return CellContent(Value::number(x)); }
inline CellContent text(std::string_view t) { return CellContent(Value::text(SharedText(t))); }

// Recalculation results given by hand: values and spill areas by cell.
struct FakeResults {
  std::map<CellKey, Value> values;
  std::map<CellKey, Area> spills;

  // Both lambdas capture this, so the view may be used only while this FakeResults is alive and
  // has not moved. A cell without an entry gives nullptr or nullopt, which stands for "no result"
  // and "no spill".
  RecalcView view() const {
    RecalcView v;
    v.computed = [this](const CellKey& key) -> const Value* {
      auto it = values.find(key);
      return it == values.end() ? nullptr : &it->second;
    };
    v.spill_area = [this](const CellKey& key) -> std::optional<Area> {
      auto it = spills.find(key);
      if (it == spills.end()) return std::nullopt;
      return it->second;
    };
    return v;
  }
};

inline Chart chart_at(Area data, FloatPair size = {300.0f, 200.0f}) {
  Chart c;
  c.data = data;
  c.size = size;
  return c;
}

inline Workbook book(std::initializer_list<const char*> names) {
  Workbook wb;
  for (const char* name : names) wb.sheets.push_back(Sheet::named(name));
  return wb;
}

// Entry names in archive order and their texts.
struct Unpacked {
  std::vector<std::string> names;
  std::map<std::string, std::string> parts;
  // A missing part reads as an empty string, so a search in it fails without a crash; has() tells
  // missing from empty. The reference to a found part points into this object and dies with it, so
  // callers that index a temporary must copy the text.
  const std::string& operator[](const std::string& name) const {
    static const std::string none;
    auto it = parts.find(name);
    return it == parts.end() ? none : it->second;
  }
  bool has(const std::string& name) const { return parts.count(name) != 0; }
};

inline Unpacked unpack(const std::vector<std::uint8_t>& bytes) {
  Unpacked out;
  auto reader = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
  EXPECT_TRUE(reader);
  if (!reader) return out;
  for (std::size_t i = 0; i < reader->entries().size(); ++i) {
    auto data = reader->read(i);
    EXPECT_TRUE(data);
    const std::string& name = reader->entries()[i].name;
    out.names.push_back(name);
    // If the archive held a name twice, names would list both and parts would keep the later text.
    out.parts[name] = data ? std::string(data->begin(), data->end()) : std::string();
  }
  return out;
}

inline Unpacked save_and_unpack(const Workbook& wb, const FakeResults& results = {},
                                std::vector<SaveLoss>* losses = nullptr) {
  RecalcView view = results.view();
  auto saved = save_xlsx(wb, view);
  EXPECT_TRUE(saved);
  if (!saved) return {};
  // Reached only after a successful save; a failed one leaves the caller's list as it was.
  if (losses) *losses = saved->losses;
  return unpack(saved->bytes);
}

// The package of save_xlsx written to `path` through a temporary sibling.
template <class Results>
bool write_xlsx(const std::filesystem::path& path, const Workbook& wb, const Results& results) {
  auto saved = save_xlsx(wb, results);
  if (!saved) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(saved->bytes.data()), saved->bytes.size());
  return bool(platform::replace_file(path, bytes));
}

inline bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace tabrix_kern::save_testing
