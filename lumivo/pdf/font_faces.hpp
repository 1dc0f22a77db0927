#pragma once
// Font faces made from the catalogue's shared font bytes: a FreeType face for
// reading character maps, advances and decoration metrics, and a cairo font
// face for writing glyphs into the PDF.
//
// FreeType's library object is one for the process (cairo may drop a face
// after the export that made it has ended, on any thread); creating and
// dropping faces on it is serialised by a lock inside this module, and no
// lock is held while cairo or the caller runs.

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "lumivo/model/fonts.hpp"

struct FT_FaceRec_;

namespace lumivo_pdf {

// A FreeType face over shared font bytes, which it keeps alive.
class FtFace {
 public:
  FtFace() = default;
  // Null when the bytes hold no readable face at `index`.
  static FtFace open(const lumivo_model::FontData& data, uint32_t index);
  FtFace(FtFace&& o) noexcept;
  FtFace& operator=(FtFace&& o) noexcept;
  FtFace(const FtFace&) = delete;
  FtFace& operator=(const FtFace&) = delete;
  ~FtFace();

  FT_FaceRec_* get() const { return face_; }
  explicit operator bool() const { return face_ != nullptr; }

 private:
  lumivo_model::FontData data_;
  FT_FaceRec_* face_ = nullptr;
};

// A reference to a cairo font face; the face owns its FreeType face and the
// font bytes until cairo lets go of it.
struct CairoFontFaceRelease {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using PdfFont = std::unique_ptr<cairo_font_face_t, CairoFontFaceRelease>;

// Null when the face cannot be read or cairo refuses it.
PdfFont make_pdf_font(const lumivo_model::FontData& data, uint32_t index);

}  // namespace lumivo_pdf
