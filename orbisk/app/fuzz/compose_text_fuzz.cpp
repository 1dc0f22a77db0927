// Typed and pasted text of the compose window and the settings page:
// recipient lists, body markup and dates. Any bytes are taken without a
// crash; the markup runs cover the text exactly and every recipient has an
// address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orbisk/app/date_input.hpp"
#include "orbisk/app/markup.hpp"
#include "orbisk/app/recipients.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  orbisk_app::ComposeState c;
  c.to_input = text;
  c.cc_input = text;
  orbisk_app::commit_recipient_inputs(c);
  for (const auto& p : c.draft.to)
    if (p.address.find('@') == std::string::npos || p.address.find(' ') != std::string::npos) std::abort();

  // The editor styles the body line by line, each line with its line feed.
  std::string covered;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    const std::string_view line = std::string_view(text).substr(at, end - at);
    for (const auto& run : orbisk_app::markup_line_runs(line)) {
      if (run.byte_start > run.byte_end || run.byte_end > line.size()) std::abort();
      covered.append(line.substr(run.byte_start, run.byte_end - run.byte_start));
    }
    at = end;
  }
  if (covered != text) std::abort();

  std::string body = text;
  orbisk_app::insert_markup(body, size % 7, size / 3, "**", "**", size % 2 == 0);

  (void)orbisk_app::parse_date_time_input(text);
  return 0;
}
