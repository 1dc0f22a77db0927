#pragma once
// A worksheet part read through the cell scanner and through expat alone,
// each giving its events as one text, shared by the scanner's test and its
// fuzz target: both must give the same events and the same outcome.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "tabrix/kern/xlsx/cell_scanner.hpp"
#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx::scan_testing {

class Recorder final : public XmlEventHandler {
 public:
  std::string events;
  Read<void> handle_event(const XmlEvent& e) override {
    switch (e.kind) {
      case XmlEvent::Kind::Start:
        events += "<" + std::string(e.name);
        for (const auto& a : e.attrs) events += " " + std::string(a.name) + "=[" + std::string(a.value) + "]";
        events += ">";
        break;
      case XmlEvent::Kind::End: events += "</" + std::string(e.name) + ">"; break;
      case XmlEvent::Kind::Text: events += "{" + std::string(e.text) + "}"; break;
    }
    return {};
  }
};

// The events (and, at the end, the message of a failure) of reading `part`
// in pieces of `piece` bytes.
inline std::string read_events(std::string_view part, std::size_t piece, bool scanned, CellScanStats* stats = nullptr,
                               ScanThreading threading = ScanThreading::OwnThread) {
  Recorder recorder;
  std::size_t at = 0;
  auto next = [&]() -> std::string_view {
    const std::size_t n = std::min(piece, part.size() - at);
    const std::string_view out = part.substr(at, n);
    at += n;
    return out;
  };
  CellScanStats own;
  auto r = scanned ? run_worksheet_event_loop(next, recorder, stats ? *stats : own, threading)
                   : run_event_loop_pieces(next, recorder);
  // Events before a failure differ in how far each path got; the outcome
  // is what counts then.
  if (!r) return "failed: " + r.error();
  return recorder.events;
}

}  // namespace tabrix_kern::xlsx::scan_testing
