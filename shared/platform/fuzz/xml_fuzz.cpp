// Reads any bytes as XML into a tree and walks it; escaped text must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shared/platform/xml.hpp"

namespace {

// Recurses once per nesting level, so the depth limit set on the parse also bounds the stack used
// here.
void walk(platform::xml::Node n) {
  for (platform::xml::Node c = n.first_child(); c; c = c.next_sibling()) {
    (void)c.namespace_uri();
    (void)c.attr_local("id");
    (void)c.text();
    if (c.is_element()) walk(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::xml::Options options;
  options.max_depth = 64;
  if (auto doc = platform::xml::parse_tree(text, options)) {
    walk(doc->root());
    (void)doc->root().find("x");
  }
  std::string wrapped = "<a v=\"";
  // Inside an attribute a raw tab or line feed would be read back as a space, so both are escaped
  // along with the quotation mark.
  platform::xml::append_escaped(wrapped, text, {.quote = true, .tab = true, .line_feed = true});
  wrapped += "\">";
  platform::xml::append_escaped(wrapped, text, {});
  wrapped += "</a>";
  auto back = platform::xml::parse_tree(wrapped);
  // Both copies came from the same bytes, so they must read back equal.
  if (!back || back->root().text() != *back->root().attr_local("v")) std::abort();
  return 0;
}
