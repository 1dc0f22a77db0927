// The assistant's tool calls on arbitrary JSON: each call is carried out or
// refused, the document stays sound, and every change undoes in one step.
// The input is a JSON array of {"name", "args"} objects; the cloud file
// reader sees the same bytes as a file list.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vantrel/cloud/cloud_state.hpp"
#include "vantrel/cloud/executor.hpp"
#include "vantrel/doc/invariants.hpp"

namespace {

// Every request fails here with an error, so no input can reach a network through this host.
class Host final : public vantrel_cloud::Host {
 public:
  std::string tr(std::string_view english) const override { return std::string(english); }
  // The executor lets the first two ids through and refuses file.share, so an input can hit both
  // outcomes of the command tool.
  std::vector<std::string> command_ids() const override { return {"toc.insert", "fmt.bold", "file.share"}; }
  std::expected<talvo_konto::HttpResponse, std::string> authorized_request(std::string_view, std::string_view,
                                                                           const talvo_konto::HttpHeaders&,
                                                                           const std::optional<std::string>&,
                                                                           std::uint64_t) override {
    return std::unexpected("offline");
  }
  std::string cloud_error_text(const talvo_konto::HttpResponse&) const override { return "offline"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The shift binds tighter than the comparison: 65536 bytes still pass, 65537 do not.
  if (size > 1 << 16) return 0;
  // With exceptions switched off, bad JSON comes back as a discarded value instead of throwing.
  auto calls = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (calls.is_discarded()) return 0;
  (void)vantrel_cloud::cloud_files_from_json(calls);
  // This test stands after the file list reader on purpose, so that the reader also gets objects
  // and plain values.
  if (!calls.is_array()) return 0;
  vantrel_doc::Document doc = vantrel_doc::Document::from_plain_text("Eins\nZwei\nDrei");
  auto editor = vantrel_editor::Editor::create(std::move(doc));
  Host host;
  int n = 0;
  for (const auto& call : calls) {
    // At most eight calls run, and the first malformed element ends the input instead of being
    // skipped. The checks must keep this order, because the const operator[] needs an object that
    // has the key.
    if (++n > 8 || !call.is_object() || !call.contains("name") || !call["name"].is_string()) break;
    const vantrel_doc::Document before = editor.document;
    const std::size_t steps = editor.history.undo_steps.size();
    (void)vantrel_cloud::run_ai_tool(editor, call["name"].get<std::string>(), call.value("args", nlohmann::json()),
                                     host);
    if (!vantrel_doc::check_invariants(editor.document).empty()) std::abort();
    // A call that leaves the document equal may or may not have added a step, so the count matters
    // only after a change. The undo runs on copies, and the next call goes on from the changed
    // document.
    if (!(editor.document == before)) {
      if (editor.history.undo_steps.size() != steps + 1) std::abort();
      vantrel_doc::Document undone = editor.document;
      vantrel_doc::Selection sel = editor.selection;
      vantrel_doc::History h = editor.history;
      if (!h.undo(undone, sel) || !(undone == before)) std::abort();
    }
  }
  return 0;
}
