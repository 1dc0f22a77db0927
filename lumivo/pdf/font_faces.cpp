/*
 * Opens FreeType faces over shared font bytes and wraps them as cairo font faces. FreeType reads
 * from the bytes for as long as a face lives, so `FtFace` holds both together. `make_pdf_font`
 * hands that pair to the cairo face as user data, and cairo deletes it when the last reference
 * goes.
 */
#include "lumivo/pdf/font_faces.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <limits>
#include <mutex>

#include "shared/platform/freetype.hpp"

namespace lumivo_pdf {

namespace {

// cairo identifies user data by the address of this key; its content does not matter.
const cairo_user_data_key_t kFaceKey{};

}  // namespace

FtFace FtFace::open(const lumivo_model::FontData& data, uint32_t index) {
  FtFace out;
  if (!data || data->bytes.empty() || data->bytes.size() > static_cast<size_t>(std::numeric_limits<FT_Long>::max()))
    return out;
  if (index > static_cast<uint32_t>(std::numeric_limits<FT_Long>::max())) return out;
  std::lock_guard lock(platform::freetype_lock());
  FT_Library lib = platform::freetype_library();
  if (lib == nullptr) return out;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), static_cast<FT_Long>(index),
                         &face) != 0)
    return out;
  out.data_ = data;
  out.face_ = face;
  return out;
}

FtFace::FtFace(FtFace&& o) noexcept : data_(std::move(o.data_)), face_(o.face_) { o.face_ = nullptr; }

FtFace& FtFace::operator=(FtFace&& o) noexcept {
  if (this != &o) {
    // Takes over the old face and bytes and drops them at the end of this block, through the
    // destructor and its lock.
    FtFace gone(std::move(*this));
    data_ = std::move(o.data_);
    face_ = o.face_;
    o.face_ = nullptr;
  }
  return *this;
}

FtFace::~FtFace() {
  if (face_ == nullptr) return;
  std::lock_guard lock(platform::freetype_lock());
  // Runs before `data_` is destroyed, so the bytes are still there while FreeType closes the face.
  FT_Done_Face(face_);
}

PdfFont make_pdf_font(const lumivo_model::FontData& data, uint32_t index) {
  FtFace face = FtFace::open(data, index);
  if (!face) return nullptr;
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face.get(), 0);
  if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cf);
    return nullptr;
  }
  auto* owned = new FtFace(std::move(face));
  if (cairo_font_face_set_user_data(cf, &kFaceKey, owned, [](void* p) { delete static_cast<FtFace*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    // cairo would keep a face whose FreeType face we are about to drop.
    cairo_font_face_destroy(cf);
    // The callback was not registered, so the pair is still ours to delete.
    delete owned;
    return nullptr;
  }
  return PdfFont(cf);
}

}  // namespace lumivo_pdf
