#pragma once
// Text that WinAnsi cannot show (ğ, ş, ı, ł, ź, other scripts) is drawn in
// an embedded subset of a Unicode TrueType face (DejaVu Sans, else
// Liberation Sans): a Type 0 font with Identity-H encoding, the glyphs kept
// under their own ids, and a ToUnicode map so the text can be copied and
// searched. Faces are loaded on first use; without a font file on the system
// such text falls back to Helvetica with "?".

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "tabrix/pdf/writer.hpp"

namespace tabrix_pdf {

class UnicodeFonts {
 public:
  UnicodeFonts();
  ~UnicodeFonts();
  UnicodeFonts(const UnicodeFonts&) = delete;
  UnicodeFonts& operator=(const UnicodeFonts&) = delete;

  // Whether a face for the weight could be loaded.
  bool available(bool bold);
  // The resource number of the face: 5 regular, 6 bold.
  static int font_number(bool bold) { return bold ? 6 : 5; }
  float width(std::string_view utf8, bool bold, float size);
  // "<glyph ids> Tj"; records the glyphs for the subset.
  std::string text_op(std::string_view utf8, bool bold);
  // Appends the used faces' objects, numbered from `first_object`, and their
  // font resources.
  void add_to(PdfFile& file, std::size_t first_object);

  struct Face;

 private:
  Face* face(bool bold);
  std::unique_ptr<Face> faces_[2];
  bool tried_[2] = {false, false};
};

}  // namespace tabrix_pdf
