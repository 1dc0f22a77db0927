/*
 * Tests the deck package end to end: save_native turns a Deck into zip bytes, and load_native
 * turns bytes back into a Deck or a NativeLoadError. Many tests save a sample deck and compare
 * what comes back, while refused packages are built by hand with zip_of. read_deck_document is
 * also fed bare JSON text, which pins header messages down to the column. Helpers that return a
 * value use EXPECT and then hand back an empty or marked result, because gtest's ASSERT macros
 * need a function returning void.
 */
#include "lumivo/model/file/native.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "lumivo/model/file/records.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/model/tests/file/sample_deck.hpp"
#include "shared/platform/zip.hpp"

using namespace lumivo_model;
using Kind_ = NativeLoadError::Kind;

namespace {

// Entries are added in the order given, and the byte-flipping tests rely on deck.json being first.
// If finishing the archive fails the result is empty, which load_native would answer with
// NotNative.
std::vector<uint8_t> zip_of(std::vector<std::pair<std::string, std::string>> entries) {
  platform::zip::Writer w;
  for (auto& [name, data] : entries) EXPECT_TRUE(w.add(name, data));
  auto bytes = w.finish();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

std::string minimal_deck_json() {
  Deck d;
  return to_json_text(d);
}

// Folds a result into one string to compare: "ok" for success, the reader's reason for damage, and
// "kind N" for another kind, so a wrong kind cannot pass by carrying the right text.
std::string doc_error(std::string_view text) {
  auto r = read_deck_document(text);
  if (r) return "ok";
  // Every header fault is damage; the reader's reason is what tells them apart.
  if (r.error().kind != NativeLoadError::Kind::Damaged) return "kind " + std::to_string(int(r.error().kind));
  return r.error().detail;
}

std::vector<uint8_t> saved(const Deck& d) {
  auto bytes = save_native(d);
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// Returns what the command wrote to standard output. A result starting with "(" means that the
// pipe could not be opened or that the command ended with a nonzero status. Callers test that
// first character, so the output of a successful command must not begin with it.
std::string run(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "(no shell)";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  return rc == 0 ? out : "(failed) " + out;
}

}  // namespace

// The loaded deck must equal the original apart from media that no shape uses, which the save
// leaves out. Saving the loaded deck and saving the original a second time must both give the same
// bytes, so nothing in the package may depend on the clock or on iteration order that varies.
TEST(NativeFile, EveryRecordRoundTripsAndSavesDeterministically) {
  const Deck deck = samples::every_record_deck();
  const auto bytes = saved(deck);
  auto back = load_native(bytes);
  ASSERT_TRUE(back) << int(back.error().kind) << " " << back.error().detail;
  Deck expected = deck;
  expected.media.erase("unused.bin");  // nothing references it
  EXPECT_EQ(*back, expected);
  EXPECT_EQ(saved(*back), bytes);
  EXPECT_EQ(saved(deck), bytes);
}

// Fixes the physical order of the entries: mimetype first, then deck.json, then the media sorted
// by name.
TEST(NativeFile, PackageLayout) {
  const auto bytes = saved(samples::every_record_deck());
  auto zip = platform::zip::Reader::open_memory(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(zip);
  std::vector<std::string> names;
  for (const auto& e : zip->entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "deck.json", "media/back.jpg", "media/cell.png",
                                             "media/clip.mp4", "media/photo.png", "media/poster.png",
                                             "media/sound.mp3"}));
  // Method 0 is stored and 8 is deflated. The mimetype and the media entry checked here are
  // stored, while the JSON is compressed.
  EXPECT_EQ(zip->entries()[0].method, 0);
  EXPECT_EQ(zip->entries()[1].method, 8);
  EXPECT_EQ(zip->entries()[2].method, 0);
  auto mime = zip->read("mimetype");
  ASSERT_TRUE(mime);
  EXPECT_EQ(std::string(mime->begin(), mime->end()), "application/vnd.kelid.lumivo+zip");
  auto json = zip->read("deck.json");
  ASSERT_TRUE(json);
  // The 38 characters are the whole header up to the deck value: 10 for the brace and format key,
  // 8 for its value, 1 comma, 10 for the version key, 1 digit, 1 comma and 7 for the deck key.
  EXPECT_EQ(std::string(json->begin(), json->begin() + 38), "{\"format\":\"lumivo\",\"version\":2,\"deck\":");
}

// unzip and python3's zipfile are independent readers of the package.
TEST(NativeFile, OtherZipReadersAcceptThePackage) {
  const auto bytes = saved(samples::every_record_deck());
  const std::string path = ::testing::TempDir() + "/every.lumivo";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // another process opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  // When unzip is not installed, "command -v" fails, run answers "(failed) " and this check is
  // passed over.
  if (run("command -v unzip").rfind("(", 0) != 0) {
    EXPECT_EQ(run("unzip -t " + path + " >/dev/null 2>&1 && echo ok"), "ok\n");
  }
  // The script prints three lines: name, method, date and mode of the first entry; whether each
  // entry has the fixed 1980 date, mode 0644 and no encryption flag, with the length of the
  // archive comment; then the document version and the number of slides.
  const std::string py = run(
      "python3 -c 'import zipfile,sys,json\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
      "i=z.infolist()\nprint(i[0].filename,i[0].compress_type,i[0].date_time,oct(i[0].external_attr>>16))\n"
      "print(all(e.date_time==(1980,1,1,0,0,0) and e.external_attr>>16==0o100644 and not e.flag_bits&1 for e in i),"
      "len(z.comment))\n"
      "d=json.loads(z.read(\"deck.json\"))\nprint(d[\"version\"],len(d[\"deck\"][\"slides\"]))' " + path);
  if (py.rfind("(", 0) == 0 && py.find("No module") == std::string::npos && py.find("Error") == std::string::npos)
    GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(py, "mimetype 0 (1980, 1, 1, 0, 0, 0) 0o100644\nTrue 0\n2 2\n");
}

TEST(NativeFile, LoadRefusals) {
  EXPECT_EQ(load_native({}).error().kind, Kind_::NotNative);
  const std::string text = "just some text";
  EXPECT_EQ(load_native(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).error().kind,
            Kind_::NotNative);
  EXPECT_EQ(load_native(zip_of({{"ppt/presentation.xml", "<x/>"}})).error().kind, Kind_::NotNative);
  auto prev = load_native(zip_of({{"presentation.json", "{}"}}));
  EXPECT_EQ(prev.error().kind, Kind_::PreviousVersion);
  EXPECT_EQ(load_native({}).error().kind, Kind_::NotNative);
  const std::string doc = "{\"format\":\"lumivo\",\"version\":2,\"deck\":" + minimal_deck_json() + "}";
  EXPECT_TRUE(load_native(zip_of({{"deck.json", doc}, {"presentation.json", "x"}})));
  // The version is judged before the deck is read: with version 3 the null deck is not reported as
  // damage, and the error carries the number found.
  auto newer = load_native(zip_of({{"deck.json", "{\"format\":\"x\",\"version\":3,\"deck\":null}"}}));
  EXPECT_EQ(newer.error().kind, Kind_::NewerVersion);
  EXPECT_EQ(newer.error().version, 3u);
  // The format string is not compared with a fixed name, and the older version 1 is accepted.
  EXPECT_TRUE(load_native(zip_of({{"deck.json", "{\"format\":\"anders\",\"version\":1,\"deck\":" +
                                                    minimal_deck_json() + "}"}})));
  // The column counts from 1. With a document of N characters the space sits in column N + 1 and
  // the x in N + 2, which is the one reported, since trailing whitespace is allowed.
  auto damaged = load_native(zip_of({{"deck.json", doc + " x"}}));
  EXPECT_EQ(damaged.error().kind, Kind_::Damaged);
  EXPECT_EQ(damaged.error().detail,
            "trailing characters at line 1 column " + std::to_string(doc.size() + 2));
  EXPECT_TRUE(load_native(zip_of({{"deck.json", doc + " \n\t\r "}})));
}

TEST(NativeFile, DamagedDeckJsonCountsAsAbsent) {
  const std::string doc = "{\"format\":\"lumivo\",\"version\":2,\"deck\":" + minimal_deck_json() + "}";
  // In a zip the first entry starts with a 30-byte local header followed by its name. "deck.json"
  // has 9 characters, so offset 30 + 9 + 20 = 59 lies 20 bytes into the compressed data.
  auto bytes = zip_of({{"deck.json", doc + std::string(2000, ' ')}});
  // Flip a byte inside the deflated data of deck.json.
  bytes[30 + 9 + 20] ^= 0xFF;
  EXPECT_EQ(load_native(bytes).error().kind, Kind_::NotNative);

  // With presentation.json beside the damaged entry, the verdict moves from NotNative to
  // PreviousVersion, just as if deck.json were not in the package. The same offset works because
  // deck.json is still the first entry.
  auto both = zip_of({{"deck.json", doc + std::string(2000, ' ')}, {"presentation.json", "{}"}});
  both[30 + 9 + 20] ^= 0xFF;
  EXPECT_EQ(load_native(both).error().kind, Kind_::PreviousVersion);
}

// The caps apply to unpacked sizes. The padded document shrinks to less than 8 KiB, yet its 1 MiB
// of spaces is far past the 64 KiB allowed for deck.json here.
TEST(NativeFile, ZipBombIsRefusedAsTooLarge) {
  NativeLimits small;
  small.deck_json_bytes = 64 << 10;
  small.media_entry_bytes = 64 << 10;
  small.package_bytes = 100 << 10;
  const std::string doc = "{\"format\":\"lumivo\",\"version\":2,\"deck\":" + minimal_deck_json() + "}";
  const std::string padded = doc + std::string(1 << 20, ' ');
  auto bomb = zip_of({{"deck.json", padded}});
  EXPECT_LT(bomb.size(), 8u << 10);
  EXPECT_EQ(load_native(bomb, small).error().kind, Kind_::TooLarge);
  EXPECT_TRUE(load_native(bomb));  // the same text is fine under the normal caps

  // A media entry past its cap, or media past the package's cap.
  Deck deck;
  Shape pic;
  pic.kind.v = KindPicture{"big.png", {}};
  deck.slides.push_back(Slide{});
  deck.slides[0].shapes.push_back(pic);
  // 80 KiB of zeros is over the 64 KiB entry cap. Once that cap is raised to 1 MiB, the same entry
  // still breaks the 60 KiB package cap, and with both at 1 MiB it loads.
  deck.media["big.png"] = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>(80 << 10, 0));
  const auto with_media = saved(deck);
  EXPECT_EQ(load_native(with_media, small).error().kind, Kind_::TooLarge);
  small.media_entry_bytes = 1 << 20;
  small.package_bytes = 60 << 10;
  EXPECT_EQ(load_native(with_media, small).error().kind, Kind_::TooLarge);
  small.package_bytes = 1 << 20;
  EXPECT_TRUE(load_native(with_media, small));
}

// Columns count from 1 and name the last character consumed. A missing field is noticed at the
// closing brace, so the 31-character document without a deck reports column 31; a repeated key is
// reported at the end of its second occurrence.
TEST(NativeFile, HeaderErrors) {
  const std::string deck = minimal_deck_json();
  EXPECT_EQ(doc_error(""), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(doc_error(R"({"format":"lumivo","version":2})"),
            "missing field `deck` at line 1 column 31");
  EXPECT_EQ(doc_error(R"({"format":"lumivo"})"),
            "missing field `version` at line 1 column 19");
  EXPECT_EQ(doc_error(R"({"format":"x","version":2,"version":3,"deck":{}})"),
            "duplicate field `version` at line 1 column 35");
  EXPECT_EQ(doc_error(R"({"format":"x","version":2.0,"deck":{}})"),
            "invalid type: floating point `2.0`, expected u32 at line 1 column 27");
  EXPECT_EQ(doc_error(R"({"format":"x","version":-1,"deck":{}})"),
            "invalid value: integer `-1`, expected u32 at line 1 column 26");
  EXPECT_EQ(doc_error(R"({"format":1})"),
            "invalid type: integer `1`, expected a string at line 1 column 11");
  // A sequence is refused before its bracket is consumed, so the column is 10, that of the colon,
  // whereas the number in the case above has been read and gives 11.
  EXPECT_EQ(doc_error(R"({"format":[1],"version":2})"),
            "invalid type: sequence, expected a string at line 1 column 10");
  EXPECT_EQ(doc_error(R"({"format":"a","version":"2"})"),
            "invalid type: string \"2\", expected u32 at line 1 column 27");
  EXPECT_EQ(doc_error("{\n  \"format\": \"a\",\n  \"version\": 2\n}"),
            "missing field `deck` at line 4 column 1");
  EXPECT_EQ(doc_error(R"({"format":"a",})"), "trailing comma at line 1 column 15");
  EXPECT_EQ(doc_error(R"({"format":"a","version":2,"deck":{"a":[}})"),
            "expected value at line 1 column 40");
  EXPECT_EQ(doc_error(R"({"format":"a","version":99999999999,"deck":{}})"),
            "invalid value: integer `99999999999`, expected u32 at line 1 column 35");
  EXPECT_EQ(doc_error(R"("doc")"), "invalid type: string \"doc\", expected struct Doc at line 1 column 5");
  EXPECT_EQ(doc_error(R"(["lumivo",2])"),
            "invalid length 2, expected struct Doc with 3 elements at line 1 column 12");
  // The header may also be an array of format, version and deck. Twelve characters precede the
  // deck here, then come the comma and the extra 1, which gives deck.size() + 14.
  EXPECT_EQ(doc_error("[\"lumivo\",2," + deck + ",1]"),
            "trailing characters at line 1 column " + std::to_string(deck.size() + 14));
  EXPECT_EQ(doc_error("[\"lumivo\",2," + deck + "]"), "ok");
  // Unknown header keys are skipped whatever they hold.
  EXPECT_EQ(doc_error(R"({"x":[1,{"y":[]}],"format":"a","version":0,"zz":"\u0041","deck":)" + deck + "}"), "ok");
  // Inside the deck: no position, a repeated key keeps its last value.
  EXPECT_EQ(doc_error(R"({"format":"a","version":2,"deck":{"width":null}})"),
            "invalid type: null, expected f32");
  // Dropping the deck's closing brace lets a second width be appended; the two braces then close
  // the deck and the document.
  auto twice = read_deck_document("{\"format\":\"a\",\"version\":2,\"deck\":" + deck.substr(0, deck.size() - 1) +
                                  ",\"width\":5}}");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->width, 5.0f);
}

TEST(NativeFile, NestingLimitAndGroupDepthCap) {
  // The deepest groups the model makes still reopen.
  Deck deck = new_deck("Talvo", "a", "t");
  Shape deepest = samples::deepest_content_shape(deck, kMaxGroupDepth);
  EXPECT_EQ(group_depth(deepest), kMaxGroupDepth);
  // Grouping a shape that is already at the cap would go one level past it, so the model refuses.
  EXPECT_FALSE(deck.group_shapes({deepest}));
  deck.slides[0].shapes.push_back(deepest);
  auto back = load_native(saved(deck));
  ASSERT_TRUE(back) << int(back.error().kind) << " " << back.error().detail;
  EXPECT_EQ(back->slides, deck.slides);

  // One level deeper would not read: it is saved one level flatter.
  Deck deeper = new_deck("Talvo", "a", "t");
  Shape too_deep = samples::deepest_content_shape(deeper, kMaxGroupDepth + 1);
  deeper.slides[0].shapes.push_back(too_deep);
  // Writes the document directly instead of through save_native, which would flatten the extra
  // level and hide the reader's limit.
  const std::string raw = [&] {
    std::string out = "{\"format\":\"lumivo\",\"version\":2,\"deck\":";
    write_json(out, deeper);
    return out + "}";
  }();
  EXPECT_NE(doc_error(raw).find("recursion limit exceeded at line 1"), std::string::npos);
  auto flat = load_native(saved(deeper));
  ASSERT_TRUE(flat) << int(flat.error().kind) << " " << flat.error().detail;
  EXPECT_EQ(group_depth(flat->slides[0].shapes.back()), kMaxGroupDepth);
}

// Names with a parent step, a leading slash or a backslash are left out of the package. Of the
// four media, one is written, which makes three entries with mimetype and deck.json.
TEST(NativeFile, UnsafeMediaNamesAndNextId) {
  Deck deck = new_deck("Talvo", "a", "t");
  for (const char* name : {"../evil.png", "/abs.png", "a\\b.png", "ok.png"}) {
    Shape s;
    s.id = deck.new_id();
    s.kind.v = KindPicture{name, {}};
    deck.slides[0].shapes.push_back(s);
    deck.media[name] = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
  }
  const auto bytes = saved(deck);
  auto zip = platform::zip::Reader::open_memory(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->entries().size(), 3u);
  auto back = load_native(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->media.size(), 1u);
  EXPECT_TRUE(back->media.count("ok.png"));

  // A stored next_id that is too low for the ids already in use is raised on loading; otherwise
  // new_id could hand out an id that a shape already has.
  Deck low = deck;
  const uint64_t top = low.next_id;
  low.next_id = 1;
  auto raised = load_native(saved(low));
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->next_id, top);
}

TEST(NativeFile, MediaAddedWithOddExtensionsSurviveSaving) {
  Deck deck = new_deck("Talvo", "a", "t");
  for (const char* extension : {"p\\ng", "a/../b", "gif"}) {
    Shape s;
    s.id = deck.new_id();
    // The id goes into the bytes, so the three media differ in content and the count of 3 does not
    // depend on how equal content would be treated. The names add_media returns must be ones the
    // package accepts, or the decks would differ.
    s.kind.v = KindPicture{deck.add_media({1, 2, static_cast<uint8_t>(s.id)}, extension), {}};
    deck.slides[0].shapes.push_back(s);
  }
  auto back = load_native(saved(deck));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->media.size(), 3u);
  EXPECT_EQ(*back, deck);
}

// A shape still refers to the erased clip. Saving must succeed without that entry and keep the
// other media.
TEST(NativeFile, MissingMediaIsSkipped) {
  Deck deck = samples::every_record_deck();
  deck.media.erase("clip.mp4");
  auto back = load_native(saved(deck));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->media.count("clip.mp4"));
  EXPECT_TRUE(back->media.count("poster.png"));
}

// The bytes FF and FE can never occur in UTF-8, so each becomes its own U+FFFD, written EF BF BD.
// The lone lead byte C3 at the end of the notes becomes one as well.
TEST(NativeFile, IllFormedUtf8IsSavedRepaired) {
  Deck deck = new_deck("Talvo", "a", "t");
  deck.props.title = "Titel \xff\xfe";
  deck.slides[0].notes = "ok \xC3";
  auto back = load_native(saved(deck));
  ASSERT_TRUE(back) << int(back.error().kind) << " " << back.error().detail;
  EXPECT_EQ(back->props.title, "Titel \xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(back->slides[0].notes, "ok \xEF\xBF\xBD");

  // A media name that is not UTF-8 keeps its bytes under the repaired name.
  Shape pic;
  pic.id = deck.new_id();
  pic.kind.v = KindPicture{"bild\xff.png", {}};
  deck.slides[0].shapes.push_back(pic);
  deck.media["bild\xff.png"] = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{9, 9});
  auto with_media = load_native(saved(deck));
  ASSERT_TRUE(with_media);
  // This must be an ASSERT, since at() below throws when the name is absent.
  ASSERT_TRUE(with_media->media.count("bild\xEF\xBF\xBD.png"));
  EXPECT_EQ(*with_media->media.at("bild\xEF\xBF\xBD.png"), (std::vector<uint8_t>{9, 9}));
}
