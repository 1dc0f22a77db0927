#pragma once
// The process's FreeType library for the faces the PDF writers hand to
// cairo: created on first use and kept for the life of the process, as cairo
// may release the last face after every export has ended. FreeType creates
// and releases the faces of one library one at a time: hold freetype_lock()
// around FT_New_*_Face and FT_Done_Face.

#include <mutex>

struct FT_LibraryRec_;  // FreeType's FT_Library points at one

namespace platform {

// Null when FreeType did not start.
FT_LibraryRec_* freetype_library();
std::mutex& freetype_lock();

}  // namespace platform
