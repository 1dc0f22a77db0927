/*
 * Keeps one FreeType library and its mutex as function-local statics, which C++ initialises once
 * even under concurrent first calls.
 */
#include "shared/platform/freetype.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

FT_LibraryRec_* freetype_library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

std::mutex& freetype_lock() {
  static std::mutex m;
  return m;
}

}  // namespace platform
