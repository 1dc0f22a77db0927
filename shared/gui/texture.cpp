/*
 * Reads a texture's properties through the entry its handles share; an empty handle answers with
 * zeros, default options and an empty name.
 */
#include "shared/gui/texture.hpp"

#include "shared/gui/detail/backend.hpp"

namespace gui {

void* TextureHandle::imgui_id() const { return reinterpret_cast<void*>(id()); }
std::uintptr_t TextureHandle::id() const { return entry_ ? entry_->id : 0; }
int TextureHandle::width() const { return entry_ ? entry_->width : 0; }
int TextureHandle::height() const { return entry_ ? entry_->height : 0; }
TextureOptions TextureHandle::options() const { return entry_ ? entry_->options : TextureOptions{}; }
const std::string& TextureHandle::name() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kEmpty;
  return entry_ ? entry_->name : kEmpty;
}

}  // namespace gui
