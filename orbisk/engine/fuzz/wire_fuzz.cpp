// Every wire reader on arbitrary service answers: none may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbisk/engine/wire.hpp"

// Parses the input once as JSON and hands that value to one reader after another, whatever record
// it really holds; events and server drafts are also written back and dumped as JSON.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbisk_engine;
  auto v = parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  // Input that is not JSON has no value to read.
  if (!v) return 0;
  (void)read_mailbox(*v);
  (void)read_thread_summary(*v);
  (void)read_message(*v);
  (void)read_search_hit(*v);
  (void)read_contact(*v);
  (void)read_server_draft(*v);
  (void)read_rule(*v);
  (void)read_calendar(*v);
  (void)read_events(*v);
  if (auto e = read_event(*v)) (void)dump_json(write_event(*e, ZoneStamp{}));
  (void)read_free_busy(*v);
  (void)dump_json(write_server_draft(read_server_draft(*v)));
  return 0;
}
