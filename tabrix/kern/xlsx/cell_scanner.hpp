#pragma once
// The rows of a worksheet read without expat. Expat costs more than the rest
// of reading cells together, and sheetData is nearly all of a large part, in
// a narrow shape: rows of cells, each with a value or a formula. Here the
// rows are tokenised by hand and handed to the handler as the events expat
// would give (local names, raw attribute names, references resolved); what
// lies outside sheetData still goes through expat, which checks the document
// as a whole.
//
// The scanner takes a row only when it is sure expat reads it the same way:
// a comment, CDATA, a processing instruction, a carriage return, a character
// or reference it does not check, or nesting deeper than it follows, hands
// that row and everything after it to expat as it is. So both paths give the
// same events, and a damaged part the same message.
//
// The scanner runs on a thread of its own, a few batches of rows ahead of
// the handler, which sees every event on the calling thread as before.

#include <cstddef>
#include <functional>
#include <string_view>

#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx {

// The event loop over a worksheet part arriving in pieces (as
// run_event_loop_pieces), with its rows read by the scanner.
Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler);

// How much of a part the scanner read itself, for tests.
struct CellScanStats {
  std::size_t rows = 0;             // rows it handed to the handler
  bool handed_to_expat = false;     // it stopped at a row it does not take
};
Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler,
                                    CellScanStats& stats);
// Where the scanner runs: on its own thread (falling back to the calling
// one when no thread can be started), or on the calling thread.
enum class ScanThreading { OwnThread, CallingThread };
Read<void> run_worksheet_event_loop(const std::function<std::string_view()>& next, XmlEventHandler& handler,
                                    CellScanStats& stats, ScanThreading threading);

}  // namespace tabrix_kern::xlsx
