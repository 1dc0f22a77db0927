/*
 * Pins the JSON layer from both sides: the exact text the writers produce, and what the readers
 * accept, refuse and report. Text goes out through json::write, which lays out a whole value, or
 * through json::Writer, which takes calls in sequence and reports misuse at finish. Text comes in
 * through json::read, which yields sorted keys, or json::read_ordered, which keeps their order.
 * Refused input is checked by problem and position, and the member helpers run on a parsed value.
 */
#include "shared/platform/json.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

namespace json = platform::json;
using platform::ErrorKind;

// Keys go in unsorted, so insertion order and sorted order give different texts.
// 18446744073709551615 is 2^64-1, which neither a signed 64-bit integer nor a double holds
// exactly.
json::OrderedValue sample() {
  json::OrderedValue v;
  v["zeta"] = 1;
  v["alpha"] = json::OrderedValue::array({true, nullptr, 2.5, "x"});
  v["mid"] = json::OrderedValue::object();
  v["list"] = json::OrderedValue::array();
  v["obj"] = {{"b", -3}, {"a", 18446744073709551615ull}};
  return v;
}

TEST(Json, CompactAndTwoSpaceLayouts) {
  EXPECT_EQ(*json::write(sample()),
            R"({"zeta":1,"alpha":[true,null,2.5,"x"],"mid":{},"list":[],"obj":{"b":-3,"a":18446744073709551615}})");
  json::WriteOptions pretty{.layout = json::Layout::TwoSpace};
  // Empty containers stay {} and [] on one line even when indented, and no newline follows the
  // last brace.
  EXPECT_EQ(*json::write(sample(), pretty),
            "{\n"
            "  \"zeta\": 1,\n"
            "  \"alpha\": [\n"
            "    true,\n"
            "    null,\n"
            "    2.5,\n"
            "    \"x\"\n"
            "  ],\n"
            "  \"mid\": {},\n"
            "  \"list\": [],\n"
            "  \"obj\": {\n"
            "    \"b\": -3,\n"
            "    \"a\": 18446744073709551615\n"
            "  }\n"
            "}");
  // Sorting reaches nested objects, so obj comes out as a, b although it was built as b, a; array
  // elements keep their places.
  json::WriteOptions sorted{.sort_keys = true};
  EXPECT_EQ(*json::write(sample(), sorted),
            R"({"alpha":[true,null,2.5,"x"],"list":[],"mid":{},"obj":{"a":18446744073709551615,"b":-3},"zeta":1})");
  // The plain value type keeps keys sorted by bytes already.
  json::Value plain = json::Value::parse(R"({"b":1,"B":2,"ä":3,"a":4})");
  // B is byte 0x42, a is 0x61 and ä starts with 0xC3, which gives B, a, b, ä.
  EXPECT_EQ(*json::write(plain), R"({"B":2,"a":4,"b":1,"ä":3})");
}

TEST(Json, StringEscapes) {
  json::Writer w;
  w.string("q\" b\\ t\t n\n r\r f\f b\b c\x01 d\x1f del\x7f /slash ä 😀");
  EXPECT_EQ(*w.finish(), "\"q\\\" b\\\\ t\\t n\\n r\\r f\\f b\\b c\\u0001 d\\u001f del\x7f /slash ä 😀\"");
}

// The value is a double even for 32-bit cases; f32 picks the narrowing cast and format_float.
struct FloatCase {
  double value;
  bool f32;
  const char* text;
};

TEST(Json, ShortestFloatsKeepPointZero) {
  // 0.1f needs 0.10000000149011612 as a double but only 0.1 as a float. 16777217 is 2^24+1, which
  // a float cannot hold, so the cast gives 16777216. Whole numbers get .0 unless they are written
  // with an exponent, as 1e+20 is.
  const FloatCase cases[] = {
      {960.0, false, "960.0"},        {0.1, false, "0.1"},         {0.1f, true, "0.1"},
      {0.1f, false, "0.10000000149011612"}, {-0.0, false, "-0.0"}, {1e20, false, "1e+20"},
      {5e-324, false, "5e-324"},      {1.5, true, "1.5"},          {16777217.0, true, "16777216.0"},
      {3.4028234663852886e38, true, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    std::string got = c.f32 ? json::format_float(static_cast<float>(c.value)) : json::format_double(c.value);
    EXPECT_EQ(got, c.text) << c.value;
  }
  // JSON has no notation for infinity or NaN, so both become null.
  EXPECT_EQ(json::format_double(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(json::format_float(std::nanf("")), "null");
}

TEST(Json, FloatsRoundTripExactly) {
  // The fixed seed repeats the same bit patterns on each run. Random bits, unlike evenly spread
  // values, reach very small and very large exponents alike.
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinity and NaN are written as null and cannot round-trip; a skip here also leaves out the
    // float half of this pass.
    if (!std::isfinite(d)) continue;
    auto s = json::format_double(d);
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), d) << s;
    std::uint32_t fbits = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    auto fs = json::format_float(f);
    // The text has just enough digits for a float, so it must be parsed as one: 0.1 read as a
    // double is not equal to 0.1f.
    EXPECT_EQ(std::strtof(fs.c_str(), nullptr), f) << fs;
    // And through our own reader.
    auto back = json::read(fs);
    ASSERT_TRUE(back) << fs;
    EXPECT_EQ(static_cast<float>(back->get<double>()), f);
  }
}

TEST(Json, FloatValuesWrittenAs32Bit) {
  json::Value v = json::Value::array({static_cast<double>(0.3f), 2.0});
  EXPECT_EQ(*json::write(v, {.floats_as_f32 = true}), "[0.3,2.0]");
  EXPECT_EQ(*json::write(v), "[0.30000001192092896,2.0]");
}

TEST(Json, WriterMisuseAndInvalidUtf8) {
  {
    json::Writer w;
    // The chain goes on after the missing key; the mistake surfaces only at finish.
    w.begin_object().string("no key").end_object();
    EXPECT_EQ(w.finish().error().kind, ErrorKind::Invalid);
  }
  {
    json::Writer w;
    w.begin_array();
    EXPECT_FALSE(w.finish());
  }
  {
    json::Writer w;
    // A document holds one top-level value, so the second integer is misuse.
    w.integer(1).integer(2);
    EXPECT_FALSE(w.finish());
  }
  // 0xff never occurs in UTF-8, and 0xc3 needs a continuation byte, which ( is not. Each of the
  // two becomes one U+FFFD, and ( itself survives.
  std::string bad = "ok\xff\xc3(";
  json::Writer replace;
  replace.string(bad);
  EXPECT_EQ(*replace.finish(), "\"ok\xef\xbf\xbd\xef\xbf\xbd(\"");
  json::Writer refuse({.invalid_utf8 = json::InvalidUtf8::Refuse});
  refuse.string(bad);
  EXPECT_EQ(refuse.finish().error().kind, ErrorKind::Invalid);
  // A value holding invalid UTF-8 never throws out of the writer.
  json::Value v = bad;
  EXPECT_TRUE(json::write(v));
}

struct BadText {
  std::string text;
  json::Problem problem;
  std::size_t line;
  const char* why;
};

TEST(Json, ReaderRefusesWithProblemAndPosition) {
  const BadText cases[] = {
      {"", json::Problem::Syntax, 1, "empty"},
      {"{\"a\":1,}", json::Problem::Syntax, 1, "trailing comma"},
      {"{\n  \"a\": 1,\n  \"a\": 2\n}", json::Problem::DuplicateKey, 3, "repeated key"},
      {"[1]\n x", json::Problem::Syntax, 2, "trailing characters"},
      {"{\"a\":\"x\xff\"}", json::Problem::InvalidUtf8, 1, "invalid UTF-8 in a string"},
      {"[\n\"\x01\"]", json::Problem::Syntax, 2, "raw control character"},
      {"[1, 2", json::Problem::Syntax, 1, "unfinished array"},
      {"{'a':1}", json::Problem::Syntax, 1, "single quotes"},
      {"/* c */ 1", json::Problem::Syntax, 1, "comments"},
      {"[\"\\ud800\"]", json::Problem::Syntax, 1, "lone surrogate escape"},
  };
  for (const auto& c : cases) {
    auto r = json::read(c.text);
    ASSERT_FALSE(r) << c.why;
    EXPECT_EQ(r.error().problem, c.problem) << c.why << ": " << r.error().detail;
    EXPECT_EQ(r.error().line, c.line) << c.why;
    // The kind is the same for each refusal; problem tells the causes apart.
    EXPECT_EQ(r.error().kind, ErrorKind::Damaged);
    EXPECT_NE(r.error().message.find("line"), std::string::npos);
  }
  auto empty = json::read("");
  EXPECT_EQ(empty.error().column, 0u);
  auto dup = json::read("{\"key\":1,\"key\":2}");
  EXPECT_EQ(dup.error().detail, "key");
}

TEST(Json, DuplicatePolicies) {
  const char* text = R"({"a":{"x":1,"x":2},"b":3})";
  EXPECT_FALSE(json::read(text));
  auto last = json::read(text, {.duplicates = json::DuplicateKeys::KeepLast});
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)["a"]["x"], 2);
  // With one strict level, repeats are refused in the outermost object only; deeper down the last
  // value wins, so x is 2.
  auto top_only = json::read(text, {.strict_levels = 1});
  ASSERT_TRUE(top_only);
  EXPECT_EQ((*top_only)["a"]["x"], 2);
  // The repeat of a comes after b has closed, so the outer object's keys must still be known once
  // an inner object ends.
  EXPECT_FALSE(json::read(R"({"a":1,"b":{},"a":2})", {.strict_levels = 1}));
}

TEST(Json, DepthLimitCountsOpenContainers) {
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  json::ReadOptions opts{.max_depth = 127};
  EXPECT_TRUE(json::read(nested(127), opts));
  // 127 open arrays are allowed and the 128th bracket is refused, at its own column, counted from
  // 1.
  auto deep = json::read(nested(128), opts);
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().problem, json::Problem::TooDeep);
  EXPECT_EQ(deep.error().column, 128u);
  auto huge = json::read(std::string(200000, '[') + std::string(200000, ']'));
  EXPECT_FALSE(huge);
}

TEST(Json, InvalidUtf8CanBeReplaced) {
  std::string text = "{\"a\":\"x\xffy\",\"b\xc0\":1}";
  auto r = json::read(text, {.invalid_utf8 = json::InvalidUtf8::Replace});
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["a"], "x\xef\xbf\xbdy");
  EXPECT_TRUE(r->contains("b\xef\xbf\xbd"));
  // These bytes would encode the surrogate U+D800, which UTF-8 forbids; each of the three is
  // replaced separately.
  EXPECT_EQ(json::repair_utf8("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_TRUE(json::is_valid_utf8("ä😀"));
}

TEST(Json, OrderedReadingKeepsDuplicatePoliciesAndOrderWithManyKeys) {
  const char* text = R"({"a":{"x":1,"y":0,"x":2},"b":3})";
  auto refused = json::read_ordered(text);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().problem, json::Problem::DuplicateKey);
  EXPECT_EQ(refused.error().detail, "x");
  auto last = json::read_ordered(text, {.duplicates = json::DuplicateKeys::KeepLast});
  ASSERT_TRUE(last);
  EXPECT_EQ(*json::write(*last), R"({"a":{"x":2,"y":0},"b":3})") << "a repeated key keeps its first place";
  auto top_only = json::read_ordered(text, {.strict_levels = 1});
  ASSERT_TRUE(top_only);
  EXPECT_EQ((*top_only)["a"]["x"], 2);
  EXPECT_FALSE(json::read_ordered(R"({"a":1,"b":{},"a":2})", {.strict_levels = 1}));

  // Many members, in an order that is not sorted, plus one repeat at the end.
  std::string many = "{";
  // 7919 shares no factor with 20000, so each key from k0 to k19999 appears once: k0, k7919,
  // k15838, k3757 and so on. The largest product, about 158 million, fits an int.
  for (int i = 0; i < 20000; ++i) many += fmt::format("\"k{}\":{},", (i * 7919) % 20000, i);
  // This repeats the very first key, so the size stays 20000 and k0 keeps its first place with the
  // value -1.
  many += "\"k0\":-1}";
  EXPECT_FALSE(json::read_ordered(many));
  auto kept = json::read_ordered(many, {.duplicates = json::DuplicateKeys::KeepLast});
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 20000u);
  int i = 0;
  for (auto it = kept->begin(); it != kept->end(); ++it, ++i)
    ASSERT_EQ(it.key(), fmt::format("k{}", (i * 7919) % 20000)) << i;
  EXPECT_EQ((*kept)["k0"], -1);
}

TEST(Json, ReadsValuesOrderedOrSortedAndAcceptsTrailingWhiteSpace) {
  // The last number is 2^64, one past the unsigned range. As a power of two it is exact in a
  // double, so it is written back with the same digits plus .0.
  auto ordered = json::read_ordered("{\"z\":1,\"a\":[1,2.0,-3,18446744073709551616]} \n\t");
  ASSERT_TRUE(ordered);
  EXPECT_EQ(ordered->begin().key(), "z");
  const auto& arr = (*ordered)["a"];
  EXPECT_TRUE(arr[0].is_number_unsigned());
  EXPECT_TRUE(arr[1].is_number_float());
  EXPECT_TRUE(arr[2].is_number_integer());
  EXPECT_TRUE(arr[3].is_number_float()) << "past 64 bits becomes a float";
  EXPECT_EQ(*json::write(*ordered), "{\"z\":1,\"a\":[1,2.0,-3,18446744073709551616.0]}");
  auto sorted = json::read("{\"z\":1,\"a\":2}");
  ASSERT_TRUE(sorted);
  EXPECT_EQ(sorted->begin().key(), "a");
}

// Each member reader answers only for its own JSON type.
TEST(Json, MembersAnswerOnlyForTheirOwnType) {
  const json::Value v = *json::read(R"({"s":"x","b":true,"u":7,"i":-2,"f":3.0,"a":[1],"n":null})");
  struct Row {
    std::string_view key;
    bool string, boolean, count, number, array;
    const char* why;
  } rows[] = {
      {"s", true, false, false, false, false, "a text"},
      {"b", false, true, false, false, false, "a boolean is no number"},
      {"u", false, false, true, true, false, "a non-negative integer counts and is a number"},
      {"i", false, false, false, true, false, "a negative integer is no count"},
      {"f", false, false, false, true, false, "3.0 is a float, no count"},
      {"a", false, false, false, false, true, "an array"},
      {"n", false, false, false, false, false, "null is none of them"},
      {"missing", false, false, false, false, false, "no such member"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(json::string_member(v, r.key).has_value(), r.string) << r.why;
    EXPECT_EQ(json::bool_member(v, r.key).has_value(), r.boolean) << r.why;
    EXPECT_EQ(json::count_member(v, r.key).has_value(), r.count) << r.why;
    EXPECT_EQ(json::number_member(v, r.key).has_value(), r.number) << r.why;
    EXPECT_EQ(json::array_member(v, r.key) != nullptr, r.array) << r.why;
    // A null member is still found here although no typed reader answers for it; only an absent
    // key gives nullptr.
    EXPECT_EQ(json::member(v, r.key) != nullptr, r.key != "missing") << r.why;
  }
  EXPECT_EQ(json::string_member(v, "s"), "x");
  EXPECT_EQ(json::count_member(v, "u"), 7u);
  EXPECT_EQ(json::number_member(v, "i"), -2.0);
  EXPECT_EQ(json::bool_member(v, "b"), true);
  // A value that is no object has no members.
  const json::Value list = *json::read("[1,2]");
  // The list has an element at index 0, but the text 0 is not taken as an index.
  EXPECT_EQ(json::member(list, "0"), nullptr);
  EXPECT_FALSE(json::string_member(json::Value("s"), "s"));
}

}  // namespace
