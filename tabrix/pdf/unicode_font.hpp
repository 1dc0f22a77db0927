#pragma once
// Text that WinAnsi cannot show (ğ, ş, ı, ł, ź, other scripts) is drawn in
// embedded subsets of Unicode TrueType faces: DejaVu Sans (else Liberation
// Sans), and for characters it lacks (Chinese, Japanese, ...) the face
// fontconfig picks for them. Each is a Type 0 font with Identity-H encoding,
// the glyphs kept under their own ids, and a ToUnicode map so the text can
// be copied and searched. Right-to-left stretches (Hebrew, Arabic) are
// shaped by HarfBuzz in their direction and written from the left as they
// lie. Faces are loaded on first use; without a font file on the system such
// text falls back to Helvetica with "?".

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // The resource number of the face: 5 regular, 6 bold; fallback faces
  // follow from 7 in the order they are first used.
  static int font_number(bool bold) { return bold ? 6 : 5; }
  float width(std::string_view utf8, bool bold, float size);
  // The text operations that show `utf8` at `size` after font_number(bold)
  // was selected: "<glyph ids> Tj", a TJ array where shaped glyphs move, and
  // "/F7 size Tf" where a fallback face takes over. Records the glyphs for
  // the subsets.
  std::string text_op(std::string_view utf8, bool bold, float size);
  // Appends the used faces' objects, numbered from `first_object`, and their
  // font resources.
  void add_to(PdfFile& file, std::size_t first_object);

  struct Face;

 private:
  // One glyph as it is written: its face, id, advance and offset in
  // thousandths of an em, and the characters it stands for.
  struct Glyph {
    Face* face = nullptr;
    std::uint32_t id = 0;
    float advance = 0, x_offset = 0;
    std::u32string text;
  };
  std::vector<Glyph> lay_out(std::string_view utf8, bool bold);
  Face* face(bool bold);
  // The face that has `c` when the weight's own face lacks it; null when
  // none does.
  Face* fallback(char32_t c, bool bold);

  std::unique_ptr<Face> faces_[2];
  bool tried_[2] = {false, false};
  std::vector<std::unique_ptr<Face>> fallbacks_;
  std::map<std::pair<char32_t, bool>, Face*> fallback_of_;
  std::map<std::pair<std::string, bool>, Face*> fallback_file_;  // (file and index, bold)
};

}  // namespace tabrix_pdf
