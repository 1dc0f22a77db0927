// The assistant's tool calls on any arguments: the first byte picks the
// tool, the rest is read as the JSON arguments. Every call answers with a
// reply or an error text, never crashes, and takes at most one undo step.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumivo/cloud/executor.hpp"
#include "lumivo/cloud/tools.hpp"
#include "lumivo/cloud/views.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/json.hpp"

namespace {

struct Window : lumivo_cloud::CloudHost {
  lumivo_edit::EditState s;
  lumivo_edit::test::FakeHost host;
  lumivo_edit::EditState& edit_state() override { return s; }
  lumivo_edit::EditHost& edit_host() override { return host; }
  lumivo_cloud::CloudState cloud;
  lumivo_cloud::CloudState& cloud_state() override { return cloud; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const auto tools = lumivo_cloud::ai_tool_definitions();
  const std::string name = tools[data[0] % tools.size()]["name"];
  auto args = platform::json::read(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!args) return 0;
  Window w;
  w.s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  w.s.doc.deck.insert_slide(w.s.doc.deck.layouts[1].id, 1);
  (void)lumivo_cloud::ai_execute_tool(w, name, *args);
  if (w.s.doc.undo_stack.size() > 1) std::abort();
  (void)lumivo_cloud::compact_json(lumivo_cloud::ai_document_json(w.s));
  (void)lumivo_cloud::ai_context_line(w.s, w.host);
  return 0;
}
