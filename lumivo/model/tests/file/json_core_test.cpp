/*
 * Holds the JSON text layer to exact output: how numbers and strings are written, which values the
 * reader accepts, and the wording and position of its errors. Small helpers turn one value into
 * its text, or one text into "ok" or an error, so the tests compare plain strings. Reading goes
 * through two paths, one that builds a value and one that only skips it, and each is followed by a
 * check that nothing trails. Some tests write temporary files and let python3 or numpy judge the
 * same data, and are skipped when that program cannot be run.
 */
#include "lumivo/model/file/json_core.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <limits>

using namespace lumivo_model;

namespace {

std::string f32(float v) {
  std::string s;
  append_f32(s, v);
  return s;
}
std::string f64(double v) { return format_f64(v); }

std::string escaped(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

// The whole text as one value; the error's text with its position.
std::string parse_error(std::string_view text) {
  // One reader serves both steps, because end() looks at what is left after the value: "1 2"
  // parses its 1 and then fails there.
  JsonTextReader r(text);
  auto v = r.parse_value();
  if (v) {
    auto e = r.end();
    return e ? "ok" : e.error().text();
  }
  return v.error().text();
}

std::string skip_error(std::string_view text) {
  JsonTextReader r(text);
  auto v = r.ignore_value();
  if (v) {
    auto e = r.end();
    return e ? "ok" : e.error().text();
  }
  return v.error().text();
}

}  // namespace

TEST(JsonNumbers, Float32ShortestWithPointAndExponentRanges) {
  EXPECT_EQ(f32(960), "960.0");
  EXPECT_EQ(f32(0.1f), "0.1");
  EXPECT_EQ(f32(7.2f), "7.2");
  EXPECT_EQ(f32(12.5f), "12.5");
  EXPECT_EQ(f32(0), "0.0");
  EXPECT_EQ(f32(-0.0f), "-0.0");
  EXPECT_EQ(f32(16777216.0f), "16777216.0");
  // The plain layout runs up to 1e12 and an exponent is used from 1e13. Whole numbers and large
  // exponents get ".0", so they read back as floating point and not as integers.
  EXPECT_EQ(f32(1e12f), "1000000000000.0");
  EXPECT_EQ(f32(1e13f), "1.0e+13");
  EXPECT_EQ(f32(-3e20f), "-3.0e+20");
  EXPECT_EQ(f32(1.5e20f), "1.5e+20");
  EXPECT_EQ(f32(0.000001f), "0.000001");
  // At the small end the switch comes between 1e-6 and 1e-7, and a single digit with a negative
  // exponent gets no ".0".
  EXPECT_EQ(f32(1e-7f), "1e-7");
  EXPECT_EQ(f32(-0.25f), "-0.25");
}

TEST(JsonNumbers, Float64Ranges) {
  EXPECT_EQ(f64(0.1), "0.1");
  EXPECT_EQ(f64(0.00001), "0.00001");
  // Doubles change layout at other points than floats: 1e-5 and 1e15 are still plain, 1e-6 and
  // 1e16 are not.
  EXPECT_EQ(f64(1e-6), "1e-6");
  EXPECT_EQ(f64(1e15), "1000000000000000.0");
  EXPECT_EQ(f64(1e16), "1.0e+16");
  EXPECT_EQ(f64(1e-300), "1e-300");
  EXPECT_EQ(f64(2.0), "2.0");
  // Widening a float keeps its exact value, so the shortest digits for the double are longer than
  // "0.1". Floats need their own writer to stay short.
  EXPECT_EQ(f64(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(JsonNumbers, NonFiniteValuesReadBackAsNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  // JSON has no infinity. 1e39 is above the largest float, about 3.4e38, but an ordinary double,
  // so it parses without error and becomes infinite again when narrowed.
  EXPECT_EQ(f32(inf), "1.0e+39");
  EXPECT_EQ(f32(-inf), "-1.0e+39");
  EXPECT_EQ(f32(std::nanf("")), "0.0");
  // For a double no larger finite number exists to stand for infinity, and the reader rejects
  // numbers out of range, so the largest finite double is written. NaN becomes 0.0 in both widths.
  EXPECT_EQ(f64(std::numeric_limits<double>::infinity()), "1.7976931348623157e+308");
  EXPECT_EQ(f64(-std::numeric_limits<double>::infinity()), "-1.7976931348623157e+308");
  EXPECT_EQ(f64(std::nan("")), "0.0");
  // Kept in a named string so that the text lives as long as the reader built on it.
  const std::string inf_text = f32(inf);
  JsonTextReader r(inf_text);
  auto v = r.parse_value();
  ASSERT_TRUE(v);
  EXPECT_TRUE(std::isinf(static_cast<float>(v->get<double>())));
  JsonTextReader r2("1.7976931348623157e+308");
  ASSERT_TRUE(r2.parse_value());
}

TEST(JsonNumbers, RoundTripThroughTheReader) {
  // Includes the largest float, the smallest normal one and both layouts, as digits are most
  // easily lost at those edges. The text is read as a double and then narrowed, and must give the
  // very same float.
  for (float v : {0.1f, 7.2f, 3.6f, 1e-30f, 3.4028235e38f, 1.17549435e-38f, 123456.79f, -5e-9f, 1e13f, -3e20f}) {
    const std::string text = f32(v);
    JsonTextReader r(text);
    auto x = r.parse_value();
    ASSERT_TRUE(x) << f32(v);
    EXPECT_EQ(static_cast<float>(x->get<double>()), v) << f32(v);
  }
  for (double v : {0.1, 1e300, 5e-324, 2.2250738585072014e-308, 123456789.123456789, -1e-5, 1e16}) {
    const std::string text = f64(v);
    JsonTextReader r(text);
    auto x = r.parse_value();
    ASSERT_TRUE(x) << f64(v);
    EXPECT_EQ(x->get<double>(), v) << f64(v);
  }
}

TEST(JsonStrings, EscapesAndUtf8) {
  EXPECT_EQ(escaped("a\"b\\c\td"), "\"a\\\"b\\\\c\\td\"");
  EXPECT_EQ(escaped("\b\f\n\r\x01\x1b\x7f/"), "\"\\b\\f\\n\\r\\u0001\\u001b\x7f/\"");
  EXPECT_EQ(escaped("é€😀"), "\"é€😀\"");
  // The explicit length keeps the NUL inside the string; it must be escaped and must not end the
  // text.
  EXPECT_EQ(escaped(std::string("a\0b", 3)), "\"a\\u0000b\"");
}

TEST(JsonStrings, IllFormedUtf8IsRepaired) {
  EXPECT_EQ(escaped("a\xff" "b"), "\"a\xEF\xBF\xBD" "b\"");
  EXPECT_EQ(escaped("\xC3"), "\"\xEF\xBF\xBD\"");                    // cut short
  // A lead byte of ED allows only 80 to 9F next, so A0 does not continue it and each of the three
  // bytes is replaced by its own U+FFFD. The overlong pair below gives two for the same reason.
  EXPECT_EQ(escaped("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // surrogate
  EXPECT_EQ(escaped("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");     // overlong
}

// python3's json.dumps with ensure_ascii off is an independent check.
TEST(JsonStrings, AgreesWithPythonJsonDumps) {
  const std::vector<std::string> samples = {
      "plain", "quote \" back \\ slash /", "tab\tline\nreturn\rform\fback\b", std::string("nul\0x", 5),
      "\x01\x02\x1f\x7f", "é ß € 😀 \u2028 \u2029", "", "</script>"};
  const std::string path = ::testing::TempDir() + "/json_strings.txt";
  {
    // The inner block closes the file, and so flushes it, before python3 opens it.
    std::ofstream f(path, std::ios::binary);
    for (const auto& s : samples) {
      // Samples are sent as hex, one per line, since some contain newlines or a NUL that would
      // break a line-based file. The unsigned type keeps bytes above 7F from being sign-extended
      // into more than two digits.
      for (unsigned char c : s) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        f << hex;
      }
      f << '\n';
    }
  }
  // A single \n in these literals is a real line end in the Python source, while the doubled
  // backslash reaches Python as an escape inside its own byte string.
  const std::string cmd = "python3 -c 'import json,sys\nfor l in open(sys.argv[1]):\n"
                          " sys.stdout.buffer.write(json.dumps(bytes.fromhex(l.strip()).decode(), "
                          "ensure_ascii=False).encode()+b\"\\n\")' " + path;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) GTEST_SKIP() << "python3 is not available";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // popen starts a shell, so a missing python3 does not give a null pointer but shows up here as a
  // nonzero exit status.
  if (pclose(p) != 0) GTEST_SKIP() << "python3 did not run";
  std::string mine;
  for (const auto& s : samples) mine += escaped(s) + "\n";
  EXPECT_EQ(mine, out);
}

TEST(JsonTextReader, SyntaxMessagesAndPositions) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,2", "EOF while parsing a list at line 1 column 4"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"\"a\\qb\"", "invalid escape at line 1 column 4"},
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"-x", "invalid number at line 1 column 2"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[\n  1,\n  x]", "expected value at line 3 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

TEST(JsonTextReader, ValuesKeepTheLastOfRepeatedKeysAndClassifyNumbers) {
  // The values sit at the edges of the number classes: 18446744073709551615 is the largest
  // unsigned 64-bit integer, and one more must turn into a float. "-0" also becomes a float,
  // because an integer cannot keep the sign of zero.
  JsonTextReader r("{\"b\":1,\"a\":-2,\"b\":3.0,\"c\":18446744073709551615,\"d\":18446744073709551616,\"e\":-0}");
  auto v = r.parse_value();
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["b"].is_number_float());
  EXPECT_EQ((*v)["b"].get<double>(), 3.0);
  EXPECT_TRUE((*v)["a"].is_number_integer() && !(*v)["a"].is_number_unsigned());
  EXPECT_EQ((*v)["c"].get<uint64_t>(), UINT64_MAX);
  EXPECT_TRUE((*v)["d"].is_number_float());
  EXPECT_TRUE((*v)["e"].is_number_float());
  EXPECT_TRUE(std::signbit((*v)["e"].get<double>()));
  // Keys are held in sorted order, so "a" comes first though the text starts with "b".
  EXPECT_EQ(v->begin().key(), "a");
}

TEST(JsonTextReader, DepthLimit) {
  // 127 nested arrays are the most the reader builds; the 128th opening bracket is refused, and
  // the error points at that bracket.
  const std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse_error(ok), "ok");
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonTextReader, SkippedValuesAreCheckedWithoutDepthLimit) {
  // Skipping builds no value and has no depth limit, so text too deep for parse_value can still be
  // passed over here.
  EXPECT_EQ(skip_error(std::string(5000, '[') + std::string(5000, ']')), "ok");
  EXPECT_EQ(skip_error("{\"a\":[1,{\"b\":null}],\"c\":\"\\u0041\"}"), "ok");
  // The skipping path words some errors differently: parse_value calls this a trailing comma,
  // while skipping reports the missing value at the same column.
  EXPECT_EQ(skip_error("[1,]"), "expected value at line 1 column 4");
  EXPECT_EQ(skip_error("{\"a\":1,}"), "key must be a string at line 1 column 8");
  EXPECT_EQ(skip_error("[1"), "EOF while parsing a list at line 1 column 2");
  EXPECT_EQ(skip_error("-"), "invalid number at line 1 column 1");
}

namespace {
std::string unknown_variant(std::string_view name, std::initializer_list<std::string_view> names) {
  // Passes the list on as a pointer and a count; the names live until the call has returned its
  // own string.
  return msg_unknown_variant(name, names.begin(), names.size());
}
}  // namespace

TEST(JsonMessages, UnknownVariantLists) {
  // The wording depends on how many names there are: one stands alone, two are joined by "or", and
  // three or more follow "one of".
  EXPECT_EQ(unknown_variant("X", {"A"}), "unknown variant `X`, expected `A`");
  EXPECT_EQ(unknown_variant("Hsl", {"Rgb", "Theme"}), "unknown variant `Hsl`, expected `Rgb` or `Theme`");
  EXPECT_EQ(unknown_variant("Centre", {"Top", "Middle", "Bottom"}),
            "unknown variant `Centre`, expected one of `Top`, `Middle`, `Bottom`");
}

TEST(JsonMessages, DescribedValues) {
  EXPECT_EQ(describe_value(JsonValue(nullptr)), "null");
  EXPECT_EQ(describe_value(JsonValue(true)), "boolean `true`");
  EXPECT_EQ(describe_value(JsonValue(uint64_t{5})), "integer `5`");
  EXPECT_EQ(describe_value(JsonValue(int64_t{-1})), "integer `-1`");
  EXPECT_EQ(describe_value(JsonValue(2.0)), "floating point `2.0`");
  // Strings are quoted and escaped, so a message stays on one line even when the value contains a
  // newline.
  EXPECT_EQ(describe_value(JsonValue("a\"b\n")), "string \"a\\\"b\\n\"");
  EXPECT_EQ(describe_value(JsonValue::array()), "sequence");
  EXPECT_EQ(describe_value(JsonValue::object()), "map");
}

// python3 writes random documents (escapes, surrogate pairs, numbers of every
// form); what the reader makes of them must be what python's reader makes.
TEST(JsonTextReader, AgreesWithPythonOnValidDocuments) {
  const std::string dir = ::testing::TempDir();
  const std::string gen = dir + "/json_docs.txt";
  const std::string script =
      "import json,random,sys\n"
      "r=random.Random(7)\n"
      "def v(d):\n"
      " k=r.randrange(8 if d<4 else 5)\n"
      " if k==0: return None\n"
      " if k==1: return r.random()<0.5\n"
      " if k==2: return r.choice([0,-1,2**63,2**64-1,-2**63,r.randrange(-10**6,10**6)])\n"
      " if k==3: return r.choice([0.1,-2.5e-300,1e300,r.uniform(-1e9,1e9),5e-324,-0.0])\n"
      " if k==4: return ''.join(chr(r.choice([r.randrange(32,127),r.randrange(0,32),r.randrange(0x80,0xd7ff),"
      "r.randrange(0x10000,0x10ffff),0x22,0x5c])) for _ in range(r.randrange(6)))\n"
      " if k==5: return [v(d+1) for _ in range(r.randrange(4))]\n"
      " return {v(9) if False else ''.join(chr(r.randrange(0x20,0x3000)) for _ in range(r.randrange(3))):v(d+1) for _ in range(r.randrange(4))}\n"
      "with open(sys.argv[1],'w') as f:\n"
      " for i in range(300): f.write(json.dumps(v(0),ensure_ascii=(i%2==0))+'\\n')\n";
  // The quoted 'PY' marker stops the shell from expanding anything in the script, and the
  // here-document allows the script to use single quotes freely.
  const std::string cmd = "python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\" " + gen;
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "python3 is not available";
  std::ifstream in(gen);
  const std::string mine = dir + "/json_mine.txt";
  std::ofstream out(mine);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    JsonTextReader r(line);
    auto v = r.parse_value();
    ASSERT_TRUE(v) << line << ": " << v.error().text();
    ASSERT_TRUE(r.end());
    out << v->dump() << '\n';
    ++count;
  }
  // Flushes the output so that the checking process sees all of it.
  out.close();
  EXPECT_EQ(count, 300);
  // Both files are parsed again and compared as values, so spacing, key order and number layout do
  // not matter. Python holds 1 and 1.0 to be equal, so the integer or float class of a number is
  // left to the test on classification.
  const std::string check = "python3 -c 'import json,sys,math\n"
                            "a=[json.loads(l) for l in open(sys.argv[1])]\n"
                            "b=[json.loads(l) for l in open(sys.argv[2])]\n"
                            "print(\"same\" if a==b else \"differ\")' " + gen + " " + mine;
  FILE* p = popen(check.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[64] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  EXPECT_EQ(std::string(buf, n), "same\n");
}

// numpy's repr of a float32 gives its shortest digits; ours must be the same
// digits and exponent, whatever the layout (1.0e+13 against 10000000000000.0).
TEST(JsonNumbers, Float32DigitsMatchNumpy) {
  std::string dir = ::testing::TempDir() + "/lumivo_f32_XXXXXX";
  // mkdtemp writes the chosen name over the X characters in place, so the path can only be built
  // after this call.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/f32.txt";
  uint64_t state = 0x9E3779B97F4A7C15ull;
  size_t count = 0;
  {
    std::ofstream out(path);
    while (count < 100000) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Takes the upper half of the state because the low bits of a generator that wraps at 2^64
      // repeat after short periods. Using raw bit patterns spreads the samples over all exponents
      // and both signs.
      const auto bits = static_cast<uint32_t>(state >> 32);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      // Infinities and NaN have no digits to compare. They are not counted either, so the file
      // ends with exactly 100000 lines.
      if (!std::isfinite(v)) continue;
      // The bits are written beside the text so that numpy rebuilds the same float without parsing
      // any decimal number.
      out << bits << ' ' << f32(v) << '\n';
      ++count;
    }
  }
  // Decimal's normalize drops trailing zeros, and as_tuple gives sign, digits and exponent: both
  // 1.0e+13 and 10000000000000.0 become digit 1 with exponent 13.
  const std::string cmd =
      "/usr/bin/python3 -c 'import sys\n"
      "try:\n import numpy as np\nexcept ImportError:\n print(\"no numpy\"); sys.exit(0)\n"
      "from decimal import Decimal\n"
      "bad=0; n=0\n"
      "for l in open(sys.argv[1]):\n"
      " b,ours=l.split()\n"
      " x=np.array([int(b)],dtype=np.uint32).view(np.float32)[0]\n"
      " n+=1\n"
      " if Decimal(ours).normalize().as_tuple()!=Decimal(repr(x)).normalize().as_tuple():\n"
      "  bad+=1\n"
      "  if bad<5: sys.stderr.write(ours+\" \"+repr(x)+\"\\n\")\n"
      "print(n,bad)' " + path;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[64] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  const int rc = pclose(p);
  // The file goes first, because a directory can only be removed when empty. Both go before the
  // skips below, which leave the test early.
  std::remove(path.c_str());
  std::remove(dir.c_str());
  const std::string answer(buf, n);
  if (rc != 0 || answer.empty()) GTEST_SKIP() << "python3 is not available";
  if (answer == "no numpy\n") GTEST_SKIP() << "python3-numpy is not installed";
  // The first number is the count of lines compared, the second the count of mismatches, so a file
  // cut short fails too.
  EXPECT_EQ(answer, "100000 0\n");
}
