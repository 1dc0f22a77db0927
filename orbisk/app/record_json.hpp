#pragma once
// The JSON form of the program's own records on disk (the preferences and
// the local draft files): a strict reader that takes records as objects by
// exact member names (or as arrays of their values in field order) and a
// writer with two spaces per level, as Python's json.dumps(indent=2,
// ensure_ascii=False) lays it out.
//
// Reading rules: a repeated member rejects the record; members with other
// names are skipped (they must still be well-formed JSON); booleans only from
// true and false; integers only without fraction or exponent and within the
// field's range; an enumeration from its variant name or from an object
// whose only member is that name with the value null; null only where a
// field is optional.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/json.hpp"

namespace orbisk_app::record_json {

using Value = platform::json::Value;
using Problem = std::string;  // why a value was refused (for the log only)

template <class T>
using Read = std::expected<T, Problem>;

// The whole text as one JSON value; white space may follow it, nothing else.
Read<Value> parse(std::string_view bytes);

Read<bool> read_bool(const Value& v);
Read<std::string> read_text(const Value& v);
Read<std::uint32_t> read_u32(const Value& v);
Read<std::uint64_t> read_u64(const Value& v);
Read<std::int64_t> read_i64(const Value& v);
Read<float> read_f32(const Value& v);
// The index of the variant named by `v` in `names`.
Read<std::size_t> read_variant(const Value& v, std::span<const std::string_view> names);
Read<std::vector<std::string>> read_text_list(const Value& v);

// One field of a record: its member name, whether it may be missing (the
// record keeps the field's default then), and how its value is taken in.
struct Field {
  std::string_view name;
  bool required = false;
  std::function<Read<void>(const Value&)> take;
};

// Reads `v` as a record of `fields`: an object by member names, or an array
// of the values in field order (trailing optional fields may be left out).
Read<void> read_record(const Value& v, std::span<const Field> fields);

// The writer every record uses.
platform::json::Writer make_writer();

}  // namespace orbisk_app::record_json
