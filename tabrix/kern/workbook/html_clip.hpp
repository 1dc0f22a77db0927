#pragma once
// The text of HTML from the clipboard, for a clipboard that offers no plain
// text (a table copied from some web pages and mail programs): its tables'
// cells as the paste reads copied cells, the rest as lines.

#include <cstddef>
#include <string>
#include <string_view>

namespace tabrix_kern {

// Each table row becomes a line of its cells apart by tabs (a cell spanning
// columns leaves empty fields after it), each paragraph, list item or line
// break outside tables a line of its own; a cell holding several lines,
// a tab or a quote is quoted as copy text is (quote_field). Tags, comments,
// scripts and styles leave nothing; runs of white space are one space; the
// character references of markup are read. Linear in the input, which is
// read up to `max_bytes`. Empty when the HTML holds no text.
std::string html_clip_text(std::string_view html, std::size_t max_bytes = std::size_t(16) << 20);

}  // namespace tabrix_kern
