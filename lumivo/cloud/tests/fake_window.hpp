#pragma once
// A window for the tool tests: a new deck of the Talvo design with the
// window's editing state, the command layer's fake host and a count of
// emptied picture caches.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/host.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_cloud::test {

struct CountingHost : lumivo_edit::test::FakeHost {
  int pictures_forgotten = 0;
  void forget_pictures() override { ++pictures_forgotten; }
};

struct Window : CloudHost {
  lumivo_edit::EditState s;
  CountingHost host;

  // `slides` slides: the title slide, then slides of the second layout.
  explicit Window(std::size_t slides = 1) {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    while (s.doc.deck.slides.size() < slides)
      s.doc.deck.insert_slide(s.doc.deck.layouts[1].id, s.doc.deck.slides.size());
  }
  lumivo_edit::EditState& edit_state() override { return s; }
  lumivo_edit::EditHost& edit_host() override { return host; }
  CloudState& cloud_state() override { return cloud; }
  CloudState cloud;

  ToolOutcome call(std::string_view name, std::string_view args_json) {
    return ai_execute_tool(*this, name, nlohmann::json::parse(args_json));
  }
  lumivo_model::Deck& deck() { return s.doc.deck; }
  lumivo_model::Slide& slide(std::size_t i) { return s.doc.deck.slides.at(i); }
  std::size_t undo_depth() const { return s.doc.undo_stack.size(); }
};

}  // namespace lumivo_cloud::test
