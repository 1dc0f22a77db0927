/*
 * Keeps header and characters in one allocation that starts with a count of one.
 */
#include "tabrix/kern/base/shared_text.hpp"

#include <cstring>
#include <new>

namespace tabrix_kern::detail {

TextRep* make_text_rep(std::string_view text) {
  void* memory = ::operator new(sizeof(TextRep) + text.size() + 1);
  auto* rep = new (memory) TextRep{{1}, text.size()};
  char* chars = reinterpret_cast<char*>(rep + 1);
  std::memcpy(chars, text.data(), text.size());
  chars[text.size()] = '\0';
  return rep;
}

void release(TextRep* rep) {
  // Acquire-release order makes the other owners' earlier accesses happen before the last owner
  // frees the block.
  if (rep && rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    rep->~TextRep();
    ::operator delete(rep);
  }
}

}  // namespace tabrix_kern::detail
