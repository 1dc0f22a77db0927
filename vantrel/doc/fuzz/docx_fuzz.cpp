// The DOCX reader on arbitrary bytes: it opens them or refuses them with a
// message, never crashes; what it opens is a sound document that the writer
// saves and the reader opens again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/invariants.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel_doc;
  auto doc = read_docx(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc) {
    if (doc.error().empty()) std::abort();
    return 0;
  }
  if (!check_invariants(*doc).empty()) std::abort();
  auto bytes = write_docx(*doc);
  if (!bytes) std::abort();
  auto again = read_docx(*bytes);
  if (!again || !check_invariants(*again).empty()) std::abort();
  return 0;
}
