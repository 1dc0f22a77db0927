#pragma once
// Field readers shared by the wire record readers; not for use outside them.

#include <cstdint>
#include <optional>
#include <string>

#include "orbisk/engine/wire.hpp"

namespace orbisk_engine::detail {

const Json* member(const Json& v, const char* key);  // null when absent or `v` is no object
std::string text(const Json& v, const char* key);
// The "betreff" member as one line (platform::one_line).
std::string subject_at(const Json& v);
std::optional<std::string> opt_text(const Json& v, const char* key);
bool flag(const Json& v, const char* key, bool def = false);
std::optional<std::uint64_t> count_value(const Json& m);  // non-negative integers only
std::optional<std::uint64_t> count(const Json& v, const char* key);
std::optional<TimeMs> time(const Json& v, const char* key);

}  // namespace orbisk_engine::detail
