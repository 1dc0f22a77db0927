#include "shared/platform/edit_text.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Texts shorter than this move their tail on an edit and keep no room
// before them; longer ones keep up to a sixteenth of their size.
constexpr std::size_t kRoomFrom = 4096;
std::size_t room_before(std::size_t size) {
  return size < kRoomFrom ? 0 : std::min<std::size_t>(size / 16 + 64, 1u << 20);
}

}  // namespace

EditText::EditText(EditText&& o) noexcept : s_(std::move(o.s_)), front_(std::exchange(o.front_, 0)) { o.s_.clear(); }

EditText& EditText::operator=(const EditText& o) {
  if (this != &o) {
    s_.assign(o.str());
    front_ = 0;
  }
  return *this;
}

EditText& EditText::operator=(EditText&& o) noexcept {
  if (this != &o) {
    s_ = std::move(o.s_);
    o.s_.clear();
    front_ = std::exchange(o.front_, 0);
  }
  return *this;
}

EditText& EditText::operator=(std::string s) {
  s_ = std::move(s);
  front_ = 0;
  return *this;
}

EditText& EditText::operator+=(std::string_view s) {
  s_.append(s);
  return *this;
}

void EditText::replace(std::size_t pos, std::size_t n, std::string_view with) {
  const std::size_t size = this->size();
  pos = std::min(pos, size);
  n = std::min(n, size - pos);
  // Bytes of this text given back to it are copied first.
  std::string own;
  if (with.data() >= s_.data() && with.data() < s_.data() + s_.size()) with = own.assign(with);
  if (size < kRoomFrom || pos >= size - pos - n) {
    s_.replace(front_ + pos, n, with);
  } else if (with.size() <= front_ + n) {
    // The bytes before the change move by what it adds, into the room before them.
    const std::size_t at = front_ + n - with.size();
    char* d = s_.data();
    std::memmove(d + at, d + front_, pos);
    if (!with.empty()) std::memcpy(d + at + pos, with.data(), with.size());
    front_ = at;
  } else {
    *this = replaced(pos, n, with);
  }
}

EditText EditText::replaced(std::size_t pos, std::size_t n, std::string_view with) const {
  const std::size_t size = this->size();
  pos = std::min(pos, size);
  n = std::min(n, size - pos);
  const std::size_t room = room_before(size);
  EditText out;
  out.s_.reserve(room + size - n + with.size() + room);
  out.s_.append(room, '\0').append(str().substr(0, pos)).append(with).append(str().substr(pos + n));
  out.front_ = room;
  return out;
}

void EditText::make_room() {
  if (front_ == 0 && room_before(size()) > 0) *this = replaced(0, 0, {});
}

void EditText::truncate(std::size_t n) {
  if (n < size()) s_.resize(front_ + n);
}

}  // namespace platform
