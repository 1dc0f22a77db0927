/*
 * Checks the zip writer and reader against each other by building archives in memory, opening them
 * again and comparing entries. For forged and broken archives a test finds the headers by
 * signature and overwrites fields at their fixed offsets before opening, usually in both the local
 * and the central header. Reading is tried whole and in pieces, and both ways must agree on the
 * content, or on the kind of error. Size and count limits are set just around the values under
 * test. Where unzip or python3 is installed, they check the output or supply the input.
 */
#include "shared/platform/zip.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "shared/platform/files.hpp"

namespace {

namespace zip = platform::zip;
using platform::ErrorKind;
namespace fs = std::filesystem;

std::string text_of(const zip::Bytes& b) { return std::string(b.begin(), b.end()); }

zip::Bytes bytes_of(std::string_view s) { return zip::Bytes(s.begin(), s.end()); }

// A fresh directory that is removed with all its contents at the end of the scope, also when a
// failed ASSERT leaves the test early.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the XXXXXX in place, so the template has to be a writable string.
    std::string tmpl = (fs::temp_directory_path() / "zip_test.XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

void save(const fs::path& p, const zip::Bytes& b) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when save returns.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                           static_cast<std::streamsize>(b.size()));
}

zip::Bytes load(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return zip::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Offsets of every header with the given signature ("PK\3\4" local, "PK\1\2"
// central).
std::vector<std::size_t> headers(const zip::Bytes& b, std::uint8_t a, std::uint8_t c) {
  std::vector<std::size_t> at;
  // Adding 4 to i, instead of taking 4 from the size, keeps the unsigned arithmetic from wrapping
  // when b is shorter than a signature.
  for (std::size_t i = 0; i + 4 <= b.size(); ++i)
    if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == a && b[i + 3] == c) at.push_back(i);
  return at;
}

// Zip fields are stored low byte first: 97 becomes 61 00. The bytes are overwritten in place, so
// offsets found earlier stay valid. The caller must make sure that the whole field lies inside b.
void put16(zip::Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The same for four bytes: 1000 is 0x3E8 and becomes E8 03 00 00.
void put32(zip::Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t get16(const zip::Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t get32(const zip::Bytes& b, std::size_t at) {
  // The casts come before the shifts because a byte is otherwise promoted to int, and shifting a
  // value of 0x80 or more by 24 would run into the sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// An entry read piece by piece, the pieces joined.
platform::Result<zip::Bytes> read_in_pieces(zip::Reader& r, std::size_t index) {
  zip::Bytes joined;
  // Each piece is copied as it comes, and returning true asks for the next. If the read fails part
  // way, what was joined so far is dropped and only the error is returned.
  auto got = r.read_pieces(index, [&](std::span<const std::uint8_t> piece) {
    joined.insert(joined.end(), piece.begin(), piece.end());
    return true;
  });
  if (!got) return std::unexpected(got.error());
  return joined;
}

// Three entries that cover a stored one, one with the default method, and a stored one whose name
// is not ASCII. The content depends on nothing but this code, which the test for identical output
// relies on. EXPECT is used because ASSERT cannot be used in a function that returns a value.
zip::Bytes sample_archive() {
  zip::Writer w;
  EXPECT_TRUE(w.add("mimetype", std::string_view("application/x-test"), zip::Method::Stored));
  std::string json(5000, 'a');
  // Every seventh byte changes with its index (0 gives 'a', 7 gives 'h', 28 gives 'c'), so the
  // text is not one single run but still compresses well.
  for (std::size_t i = 0; i < json.size(); i += 7) json[i] = static_cast<char>('a' + i % 26);
  EXPECT_TRUE(w.add("deck.json", std::string_view(json)));
  EXPECT_TRUE(w.add("media/bild ä.png", std::string_view("\x89PNG fake"), zip::Method::Stored));
  auto out = w.finish();
  EXPECT_TRUE(out) << out.error().message;
  return out.value_or(zip::Bytes{});
}

TEST(Zip, WrittenArchiveReadsBackInOrder) {
  auto bytes = sample_archive();
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->entries().size(), 3u);
  EXPECT_EQ(r->entries()[0].name, "mimetype");
  EXPECT_EQ(r->entries()[1].name, "deck.json");
  EXPECT_EQ(r->entries()[2].name, "media/bild ä.png");
  // These are the method numbers of the zip format: 0 is stored, 8 is deflate.
  EXPECT_EQ(r->entries()[0].method, 0);
  EXPECT_EQ(r->entries()[1].method, 8);
  EXPECT_EQ(text_of(*r->read("mimetype")), "application/x-test");
  EXPECT_EQ(r->read("deck.json")->size(), 5000u);
  // Names are matched with case, so a capital D finds nothing.
  EXPECT_EQ(r->read("Deck.json").error().kind, ErrorKind::NotFound);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(*read_in_pieces(*r, i), *r->read(i)) << i;
  // The first entry is stored, so its text sits right after its local header.
  EXPECT_EQ(std::string(bytes.begin() + 30 + 8, bytes.begin() + 30 + 8 + 18), "application/x-test");
}

// A read entry holds its bytes and little more, stored or inflated: a
// package of thousands of small parts is kept in memory whole.
TEST(Zip, ReadEntriesHoldNoMoreThanTheirBytes) {
  auto bytes = sample_archive();
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(r) << r.error().message;
  for (std::size_t i = 0; i < r->entries().size(); ++i) {
    auto entry = r->read(i);
    ASSERT_TRUE(entry) << i;
    // Allows an eighth more plus 64 bytes: 84 for the 18 bytes of mimetype, 5689 for the 5000 of
    // deck.json. A buffer grown by doubling and never trimmed could go well past that.
    EXPECT_LE(entry->capacity(), entry->size() + entry->size() / 8 + 64) << r->entries()[i].name;
  }
}

TEST(Zip, TwoWritesAreByteIdenticalAndUndated) {
  auto a = sample_archive();
  auto b = sample_archive();
  EXPECT_EQ(a, b);
  for (auto at : headers(a, 3, 4)) {
    EXPECT_EQ(get16(a, at + 10), 0x0000) << "DOS time";
    // A DOS date holds the years since 1980 from bit 9 up, the month from bit 5 and the day below.
    // 0x0021 is 1 << 5 | 1, which is 1 January 1980, the earliest date it can hold.
    EXPECT_EQ(get16(a, at + 12), 0x0021) << "DOS date";
  }
  auto central = headers(a, 1, 2);
  ASSERT_EQ(central.size(), 3u);
  for (auto at : central) {
    // The same fields sit two bytes further on than in the local header, because a central header
    // has one more version field at its start.
    EXPECT_EQ(get16(a, at + 12), 0x0000);
    EXPECT_EQ(get16(a, at + 14), 0x0021);
    // The upper half of the external attributes holds the Unix mode: a regular file with
    // permissions 644.
    EXPECT_EQ(get32(a, at + 38) >> 16, 0100644u);
    EXPECT_EQ(get16(a, at + 30), 0) << "no extra field (such as a time stamp of writing)";
    EXPECT_EQ(get16(a, at + 32), 0) << "no entry comment";
  }
}

TEST(Zip, OutputPassesUnzipAndPythonZipfile) {
  TempDir dir;
  auto bytes = sample_archive();
  auto file = dir.path / "a.zip";
  save(file, bytes);
  std::string unzip = "unzip -tq '" + file.string() + "' >/dev/null 2>&1";
  // Without unzip this check is passed over quietly. It comes before the python3 check because
  // GTEST_SKIP leaves the test at once.
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(unzip.c_str()), 0);
  }
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  auto script = dir.path / "check.py";
  // The temporary stream is closed at the end of the statement, so the script is on disk before
  // python3 starts. A failing assert in it makes python3 exit with a non-zero status, which is
  // what the EXPECT below sees.
  std::ofstream(script) << R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
infos = z.infolist()
assert [i.filename for i in infos] == ['mimetype', 'deck.json', 'media/bild ä.png'], infos
assert [i.compress_type for i in infos] == [0, 8, 0]
for i in infos:
    assert i.date_time == (1980, 1, 1, 0, 0, 0), i.date_time
    assert i.external_attr >> 16 == 0o100644
    assert not i.flag_bits & 1
assert z.read('mimetype') == b'application/x-test'
assert len(z.read('deck.json')) == 5000
assert z.comment == b''
)";
  std::string cmd = "python3 '" + script.string() + "' '" + file.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(Zip, ReadsPythonArchiveSkippingUnsafeNamesUnrootingAndFindsIgnoringCase) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  TempDir dir;
  auto file = dir.path / "p.zip";
  auto script = dir.path / "make.py";
  std::ofstream(script) << R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('XL/Workbook.xml', b'upper')
    z.writestr('../evil.txt', b'x')
    z.writestr('/abs.txt', b'x')
    z.writestr('a\\b.txt', b'x')
    z.writestr('ok/../../up.txt', b'x')
    z.writestr('xl/styles.xml', b'<styleSheet/>' * 100)
    z.writestr('Xl/Styles.xml', b'second')
)";
  ASSERT_EQ(std::system(("python3 '" + script.string() + "' '" + file.string() + "'").c_str()), 0);
  const zip::Bytes bytes = load(file);
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(r) << r.error().message;
  std::vector<std::string> names;
  for (const auto& e : r->entries()) names.push_back(e.name);
  // Names that climb with ".." or hold a backslash are left out, while "/abs.txt" only loses its
  // leading slash. The indices used below count the kept entries alone: xl/styles.xml was written
  // sixth but is number 2.
  EXPECT_EQ(names, (std::vector<std::string>{"XL/Workbook.xml", "abs.txt", "xl/styles.xml", "Xl/Styles.xml"}));
  auto i = r->find("XL/Workbook.xml");
  ASSERT_TRUE(i);
  EXPECT_EQ(text_of(*r->read(*i)), "upper");
  EXPECT_EQ(r->find("xl/styles.xml"), std::optional<std::size_t>(2));
  // A name that differs only in case is an entry of its own, so the two styles files do not hide
  // each other.
  EXPECT_EQ(r->find("Xl/Styles.xml"), std::optional<std::size_t>(3));
  EXPECT_EQ(r->find("abs.txt"), std::optional<std::size_t>(1));
  EXPECT_FALSE(r->find("../evil.txt"));
  EXPECT_FALSE(r->find("xl/workbook.xml")) << "names are matched exactly";
}

// Zeros deflate about a thousand to one: 64 MiB make a 64 KiB archive.
zip::Bytes zero_bomb(std::size_t megabytes, int copies = 1) {
  zip::Bytes zeros(megabytes << 20, 0);
  zip::Writer w;
  // The running number keeps the names apart, because the writer refuses a name it already has.
  for (int c = 0; c < copies; ++c)
    EXPECT_TRUE(w.add("zeros" + std::to_string(c) + ".bin", zeros, zip::Method::Deflate, 9));
  return w.finish().value_or(zip::Bytes{});
}

TEST(Zip, BombWithHonestSizeIsRefusedBeforeInflating) {
  auto bomb = zero_bomb(64);
  EXPECT_LT(bomb.size(), 200u * 1024);
  zip::Limits limits;
  // The cap is 1 MiB and the entry declares 64 MiB. Opening still succeeds, since the cap applies
  // when an entry is read. total_read staying at 0 shows that the declared size alone was enough
  // to refuse.
  limits.max_entry_bytes = 1 << 20;
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bomb), limits);
  ASSERT_TRUE(r);
  auto got = r->read("zeros0.bin");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, ErrorKind::TooLarge);
  EXPECT_EQ(r->total_read(), 0u);
}

TEST(Zip, BombWithForgedSizeStopsAtTheCap) {
  auto bomb = zero_bomb(64);
  // Claim 1000 bytes everywhere; the reader must not believe it.
  for (auto at : headers(bomb, 3, 4)) put32(bomb, at + 22, 1000);
  // The uncompressed size is at offset 24 here and at 22 in the local header. Both get the same
  // 1000, so the headers agree with each other, and since 1000 is under the cap only counting the
  // real output can stop the read.
  for (auto at : headers(bomb, 1, 2)) put32(bomb, at + 24, 1000);
  zip::Limits limits;
  limits.max_entry_bytes = 1 << 20;
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bomb), limits);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->entries()[0].declared_size, 1000u);
  auto got = r->read(0);
  ASSERT_FALSE(got);
  // Either kind is right: it depends on whether the reader first notices the cap or the mismatch
  // with the declared size.
  EXPECT_TRUE(got.error().kind == ErrorKind::TooLarge || got.error().kind == ErrorKind::Damaged)
      << got.error().message;
  EXPECT_LE(r->total_read(), limits.max_entry_bytes);
  // Piece by piece the reader stops at the same cap.
  auto fresh = zip::Reader::open_memory(std::span<const std::uint8_t>(bomb), limits);
  // Counts what the callback was really handed, independently of the reader's own total, so data
  // passed on beyond the cap would show even if total_read did not include it.
  std::uint64_t passed = 0;
  auto pieces = fresh->read_pieces(0, [&](std::span<const std::uint8_t> piece) {
    passed += piece.size();
    return true;
  });
  ASSERT_FALSE(pieces);
  EXPECT_TRUE(pieces.error().kind == ErrorKind::TooLarge || pieces.error().kind == ErrorKind::Damaged);
  EXPECT_LE(passed, limits.max_entry_bytes);
  EXPECT_LE(fresh->total_read(), limits.max_entry_bytes);
}

TEST(Zip, TotalLimitCountsEveryRead) {
  auto bomb = zero_bomb(3, 4);
  zip::Limits limits;
  // Four entries of 3 MiB: the running total is 3, 6 and 9 MiB after three reads, and the fourth
  // would make 12, above the limit of 10.
  limits.max_total_bytes = 10 << 20;
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bomb), limits);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->read(0));
  EXPECT_TRUE(r->read(1));
  EXPECT_TRUE(r->read(2));
  auto fourth = r->read(3);
  ASSERT_FALSE(fourth);
  EXPECT_EQ(fourth.error().kind, ErrorKind::TooLarge);
}

TEST(Zip, EntryCountIsCapped) {
  zip::Writer w;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(w.add("f" + std::to_string(i), std::string_view("x")));
  auto bytes = w.finish().value();
  zip::Limits limits;
  // The limit is inclusive and is checked on opening: 20 entries fail at 19 and pass at 20.
  limits.max_entries = 19;
  EXPECT_EQ(zip::Reader::open_memory(std::span<const std::uint8_t>(bytes), limits).error().kind,
            ErrorKind::TooLarge);
  limits.max_entries = 20;
  EXPECT_TRUE(zip::Reader::open_memory(std::span<const std::uint8_t>(bytes), limits));
}

// One way to spoil a good archive and the error that reading it must then give. apply is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct Damage {
  const char* why;
  void (*apply)(zip::Bytes&);
  ErrorKind kind;
};

TEST(Zip, DamagedEncryptedAndUnknownEntriesAreRefused) {
  const Damage cases[] = {
      {"encryption flag set", [](zip::Bytes& b) {
         // Bit 0 of the flag word marks encryption. The old value is read first so that the other
         // flags stay as they were.
         for (auto at : headers(b, 3, 4)) put16(b, at + 6, get16(b, at + 6) | 1);
         for (auto at : headers(b, 1, 2)) put16(b, at + 8, get16(b, at + 8) | 1);
       }, ErrorKind::Unsupported},
      {"unknown method 97", [](zip::Bytes& b) {
         // The method field is at offset 8 in the local header and at 10 in the central one. Both
         // are changed, so the refusal is about the method and not about headers that disagree.
         for (auto at : headers(b, 3, 4)) put16(b, at + 8, 97);
         for (auto at : headers(b, 1, 2)) put16(b, at + 10, 97);
       }, ErrorKind::Unsupported},
      {"bzip2 method", [](zip::Bytes& b) {
         // 12 is the number the zip format gives to bzip2, so this is a real method that the
         // reader does not support.
         for (auto at : headers(b, 3, 4)) put16(b, at + 8, 12);
         for (auto at : headers(b, 1, 2)) put16(b, at + 10, 12);
       }, ErrorKind::Unsupported},
      {"deflate data corrupted", [](zip::Bytes& b) {
         auto at = headers(b, 3, 4)[0];
         // The data begins after the 30 fixed bytes, the name and the extra field, whose lengths
         // are at offsets 26 and 28. For "part.xml" that is 38 plus the extra field.
         std::size_t data = at + 30 + get16(b, at + 26) + get16(b, at + 28);
         // XOR with a non-zero value changes each of the 30 bytes for certain. The compressed data
         // must be at least 40 bytes long, or the change would run into the headers behind it.
         for (std::size_t i = data + 10; i < data + 40; ++i) b[i] ^= 0x5a;
       }, ErrorKind::Damaged},
      {"checksum wrong", [](zip::Bytes& b) {
         // The data itself still inflates without error here, so only comparing the checksum can
         // reveal the damage.
         for (auto at : headers(b, 3, 4)) put32(b, at + 14, 0x12345678);
         for (auto at : headers(b, 1, 2)) put32(b, at + 16, 0x12345678);
       }, ErrorKind::Damaged},
  };
  std::string text(3000, 'q');
  // 7919 leaves 15 when divided by 26, so the letters run a, p, e, t and so on through the whole
  // alphabet before they repeat.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7919) % 26);
  for (const auto& c : cases) {
    zip::Writer w;
    ASSERT_TRUE(w.add("part.xml", std::string_view(text)));
    auto bytes = w.finish().value();
    c.apply(bytes);
    auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
    // None of these changes touches the directory's structure, so opening must succeed and the
    // error must come from reading the entry.
    ASSERT_TRUE(r) << c.why;
    auto got = r->read("part.xml");
    ASSERT_FALSE(got) << c.why;
    EXPECT_EQ(got.error().kind, c.kind) << c.why << ": " << got.error().message;
    auto pieces = read_in_pieces(*r, 0);
    ASSERT_FALSE(pieces) << c.why;
    EXPECT_EQ(pieces.error().kind, c.kind) << c.why << ": " << pieces.error().message;
  }
}

TEST(Zip, NonArchivesAreRefused) {
  // The third string begins with a genuine local header signature, which must not be enough to
  // pass for an archive.
  for (std::string_view junk : {std::string_view(""), std::string_view("hello, this is plain text, not a zip"),
                                std::string_view("PK\x03\x04 truncated local header")}) {
    auto bytes = bytes_of(junk);
    auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
    ASSERT_FALSE(r) << junk;
    EXPECT_EQ(r.error().kind, ErrorKind::Damaged);
  }
  // A cut-off archive.
  auto whole = sample_archive();
  // The central directory is at the end of an archive, so cutting off the second half removes it.
  whole.resize(whole.size() / 2);
  EXPECT_FALSE(zip::Reader::open_memory(std::span<const std::uint8_t>(whole)));
}

TEST(Zip, WriterRefusesUnsafeAndRepeatedNames) {
  // The last name is given its length explicitly, since a view made from the literal alone would
  // end at the NUL and be just "a". Each name gets a new writer, so no refusal can come from an
  // earlier add.
  for (std::string_view bad : {std::string_view(""), std::string_view("../x"), std::string_view("a/../b"), std::string_view("a/.."), std::string_view("/abs"), std::string_view("a\\b"), std::string_view("a\0b", 3)}) {
    zip::Writer w;
    auto r = w.add(bad, std::string_view("x"));
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
  }
  // Two dots are refused only as a whole path segment. Inside a longer segment they are ordinary
  // characters, and a trailing slash is allowed.
  for (std::string_view good : {"a..b", "..a/b", "a/b../c", "dir/"}) EXPECT_TRUE(zip::is_safe_name(good)) << good;
  zip::Writer w;
  EXPECT_TRUE(w.add("same", std::string_view("1")));
  // The content differs, so it is the name alone that causes the refusal.
  EXPECT_FALSE(w.add("same", std::string_view("2")));
}

TEST(Zip, EmptyArchiveAndFileRoundTrip) {
  zip::Writer empty;
  // Finishing without any entry is not an error: the result is a valid archive that opens with an
  // empty list.
  auto bytes = empty.finish().value();
  auto r = zip::Reader::open_memory(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->entries().empty());

  TempDir dir;
  auto target = dir.path / "out.lumivo";
  // With this option off the external attributes must be zero, where the earlier test finds the
  // Unix mode in their upper half. The check is made at offset 38 of the central header.
  zip::Writer w(zip::WriterOptions{.unix_regular_file = false});
  ASSERT_TRUE(w.add("a.txt", std::string_view("alpha")));
  auto archive = w.finish();
  ASSERT_TRUE(archive);
  ASSERT_TRUE(platform::replace_file(
      target, std::string_view(reinterpret_cast<const char*>(archive->data()), archive->size())));
  const zip::Bytes written = load(target);
  auto back = zip::Reader::open_memory(std::span<const std::uint8_t>(written));
  ASSERT_TRUE(back);
  EXPECT_EQ(text_of(*back->read("a.txt")), "alpha");
  auto raw = load(target);
  for (auto at : headers(raw, 1, 2)) EXPECT_EQ(get32(raw, at + 38), 0u);
  // The directory was created for this test alone, so the target must be the only thing in it once
  // the file is replaced.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1) << "no temporary file left behind";
}

}  // namespace
