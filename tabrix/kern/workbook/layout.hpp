#pragma once
// The sheet layout part: a JSON document with the tables, charts and text
// boxes of every sheet, saved beside the standard parts of a workbook file
// because those have no place for all of it.
//
// The writer's bytes are fixed: compact, keys in record order, every key
// always written. The reader is strict about what it uses and lenient about
// what it does not know: unknown keys are skipped, but a duplicate key, a
// value out of range, a non-finite number or too deep nesting refuses the
// whole document, and the caller then keeps what the standard parts gave.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/workbook/objects.hpp"

namespace tabrix_kern {

struct SheetLayout {
  std::vector<Table> tables;
  std::vector<Chart> charts;
  std::vector<TextBox> texts;
  friend bool operator==(const SheetLayout&, const SheetLayout&) = default;
};

struct Layout {
  std::vector<SheetLayout> sheets;
  friend bool operator==(const Layout&, const Layout&) = default;
};

// Limits of the reader: the part is small in any real workbook.
inline constexpr std::size_t kMaxLayoutBytes = 64u << 20;
inline constexpr int kMaxLayoutDepth = 32;

// The name of a chart kind in the part ("Column", "StackedColumn", ...).
std::string_view chart_kind_name(ChartKind kind);

Layout layout_of(const Workbook& workbook);

// One record each, appended to `out`.
void write_table_json(std::string& out, const Table& table);
void write_chart_json(std::string& out, const Chart& chart);
void write_textbox_json(std::string& out, const TextBox& box);
// {"tables":[...],"charts":[...],"texts":[...]}
void write_layout_sheet(std::string& out, const SheetLayout& sheet);
// {"sheets":[...]}
std::string write_layout(const Layout& layout);

// A 32-bit float in its shortest form that reads back exactly, always with a
// decimal point ("420.0", "0.5", "1.0e+20"). Non-finite values, which the
// model never holds, are written as 0.0 so the document stays valid JSON.
void append_json_float(std::string& out, float x);
// A JSON string: quote and backslash escaped, controls as \b \t \n \f \r or \u00XX.
void append_json_string(std::string& out, std::string_view text);

// The whole document, or the reader's message (for the log only).
std::expected<Layout, std::string> read_layout(std::string_view text);

// Replaces the objects of every sheet when the part fits the workbook (one
// entry per sheet); returns whether it did.
bool apply_layout(Workbook& workbook, const Layout& layout);

}  // namespace tabrix_kern
