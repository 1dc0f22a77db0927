// The readers of the service's share and assistant answers on any bytes:
// grants, recipients, shared files, refused saves, tool calls with their
// step details, and the cut of a tool's output.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/platform/json.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/share.hpp"
#include "shared/talvo-konto-ui/shared_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvo_konto_ui;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)cut_tool_output(text);
  auto json = platform::json::read(text, {.duplicates = platform::json::DuplicateKeys::KeepLast,
                                          .invalid_utf8 = platform::json::InvalidUtf8::Replace});
  if (!json) return 0;
  const Language l = language_from_byte(std::uint8_t(size % 4));
  (void)parse_share_grants(*json, l);
  (void)parse_share_candidates(*json, l);
  (void)file_name_of(*json);
  for (const SharedFile& f : parse_shared_files(*json)) (void)label_info_text(f, l);
  (void)SaveConflict::from_response(std::uint16_t(size), *json);
  if (json->is_object())
    if (auto calls = json->find("aufrufe"); calls != json->end() && calls->is_array())
      for (const auto& e : *calls)
        if (auto c = ToolCall::from_json(e)) {
          (void)step_detail(c->args);
          (void)ai_step_label(l, c->name);
          (void)c->to_json().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
  return 0;
}
