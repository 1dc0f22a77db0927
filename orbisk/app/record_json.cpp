/*
 * Turns JSON text into checked C++ values and sets up the writer for the way back. Text goes
 * through parse into a Value; read_record then hands its values to the matching fields' take
 * functions, for which the smaller readers here serve as building blocks. Each reader tests the
 * kind of value before it extracts it, and a refusal travels up as a message, with read_record
 * putting the field's name in front. No state is kept between calls.
 */
#include "orbisk/app/record_json.hpp"

#include <cmath>
#include <limits>

namespace orbisk_app::record_json {

namespace {

template <class T>
Read<T> refuse(std::string what) {
  return std::unexpected(std::move(what));
}

// Integers as the reader gives them: nlohmann keeps numbers without fraction
// and exponent as integers; everything else is a float.
std::optional<std::int64_t> as_signed(const Value& v) {
  // Unsigned is tested first because is_number_integer is true for unsigned values as well; read
  // directly as int64_t, 9223372036854775808 would turn negative instead of being refused.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return std::int64_t(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

}  // namespace

Read<Value> parse(std::string_view bytes) {
  platform::json::ReadOptions options;
  options.duplicates = platform::json::DuplicateKeys::Refuse;
  options.invalid_utf8 = platform::json::InvalidUtf8::Refuse;
  options.max_depth = 64;
  auto v = platform::json::read(bytes, options);
  if (!v) return refuse<Value>(v.error().message);
  return std::move(*v);
}

Read<bool> read_bool(const Value& v) {
  if (!v.is_boolean()) return refuse<bool>("not a boolean");
  return v.get<bool>();
}

Read<std::string> read_text(const Value& v) {
  if (!v.is_string()) return refuse<std::string>("not a text");
  return v.get<std::string>();
}

Read<std::uint64_t> read_u64(const Value& v) {
  // Parsed numbers without a minus sign are held as unsigned, so -5 falls through to the refusal.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() == 0) return 0;  // "-0"
  return refuse<std::uint64_t>("not an unsigned integer");
}

Read<std::uint32_t> read_u32(const Value& v) {
  auto u = read_u64(v);
  if (!u) return std::unexpected(u.error());
  if (*u > std::numeric_limits<std::uint32_t>::max()) return refuse<std::uint32_t>("number out of range");
  return std::uint32_t(*u);
}

Read<std::int64_t> read_i64(const Value& v) {
  auto s = as_signed(v);
  if (!s) return refuse<std::int64_t>("not a signed integer");
  return *s;
}

Read<float> read_f32(const Value& v) {
  if (!v.is_number()) return refuse<float>("not a number");
  // Narrowed before the test, since a value can be finite as a double but not as a float: 1e39
  // ends up infinite and is refused. Integers are accepted too.
  const float f = static_cast<float>(v.get<double>());
  // A width of infinity would break every layout that reads it.
  if (!std::isfinite(f)) return refuse<float>("number out of range");
  return f;
}

Read<std::size_t> read_variant(const Value& v, std::span<const std::string_view> names) {
  std::string name;
  if (v.is_string()) {
    name = v.get<std::string>();
  } else if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) {
    name = v.begin().key();
  } else {
    return refuse<std::size_t>("not a variant");
  }
  // Case matters in the comparison. The result is a position in `names`, so a caller that casts it
  // to an enumeration depends on the order of that list.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return refuse<std::size_t>("unknown variant");
}

Read<std::vector<std::string>> read_text_list(const Value& v) {
  if (!v.is_array()) return refuse<std::vector<std::string>>("not a list");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const Value& e : v) {
    auto t = read_text(e);
    if (!t) return std::unexpected(t.error());
    out.push_back(std::move(*t));
  }
  return out;
}

// The take functions run as the values are met, so when a later value is refused or a required
// field proves missing, earlier fields have already been taken in. After an error the target may
// be half filled.
Read<void> read_record(const Value& v, std::span<const Field> fields) {
  std::vector<bool> seen(fields.size(), false);
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name != it.key()) continue;
        if (auto r = fields[i].take(it.value()); !r)
          return std::unexpected(std::string(fields[i].name) + ": " + r.error());
        seen[i] = true;
        break;
      }
    }
  } else if (v.is_array()) {
    // With three fields, an array of two values fills the first two and leaves the third unseen,
    // which passes the final check only if that field is optional.
    if (v.size() > fields.size()) return std::unexpected(Problem("too many values"));
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (auto r = fields[i].take(v[i]); !r)
        return std::unexpected(std::string(fields[i].name) + ": " + r.error());
      seen[i] = true;
    }
  } else {
    return std::unexpected(Problem("not a record"));
  }
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].required && !seen[i]) return std::unexpected(std::string(fields[i].name) + ": missing");
  return {};
}

platform::json::Writer make_writer() {
  platform::json::WriteOptions options;
  options.layout = platform::json::Layout::TwoSpace;
  options.floats_as_f32 = true;
  // Replaced here because parse refuses invalid UTF-8: one bad byte in a text would otherwise make
  // the whole record unreadable.
  options.invalid_utf8 = platform::json::InvalidUtf8::Replace;
  return platform::json::Writer(options);
}

}  // namespace orbisk_app::record_json
