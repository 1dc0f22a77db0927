/*
 * Exercises copying, cutting and pasting of shapes, slides, pictures and text, both within one
 * window and between decks and processes. A copy puts plain text on the fake host's clipboard and
 * keeps the full payload in a list inside the process and in an exchange file; a paste looks the
 * payload up by the clipboard's text and otherwise falls back to a picture or a text box. Each
 * Window points XDG_RUNTIME_DIR at a folder of its own and empties the list, both of which are
 * shared by the whole process. The tests also feed in damaged payloads, forged media names and
 * links planted in place of the file.
 */
#include "lumivo/edit/clipboard.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/file/records.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"

namespace lumivo_edit {
namespace {

namespace fs = std::filesystem;
using lumivo_model::Kind;
using lumivo_model::Shape;

// Without text the shape still has a name, "Textfeld 1" for id 1, which is what a copy of it puts
// on the clipboard.
Shape box(std::uint64_t id, std::string_view text, lumivo_model::Rect frame = {100, 100, 200, 40}) {
  Shape s = new_shape("Textfeld " + std::to_string(id), id, frame, Kind{Kind::Geom{"rect", {}}});
  if (!text.empty()) s.text = lumivo_model::TextBody::from_plain_text(text, {});
  return s;
}

// A window with an empty first slide and the exchange file in a private
// folder of its own.
struct Window {
  EditState s;
  test::FakeHost host;
  platform::TempFolder runtime;
  // The variable and the list of copies belong to the process, so with two windows in a test both
  // use the folder of the one made last. Make all windows before the first copy, or the later
  // constructor clears it. The mode 0700 matters: a folder that others may enter is not used for
  // the exchange file.
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    s.doc.deck.slides[0].shapes.clear();
    // Ids set by hand in the tests stay below 100, which makes ids given out by a paste easy to
    // tell apart.
    s.doc.deck.next_id = 100;
    runtime = std::move(*platform::make_temp_folder("lumivo-clip-"));
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    clear_recent_shape_copies();
  }
  // Returns a reference into the deck, so the list shows what a paste has added without being
  // fetched again.
  std::vector<Shape>& shapes() { return s.doc.deck.slides[0].shapes; }
  fs::path exchange() const { return runtime.path() / kExchangeFileName; }
};

// One to four letters cover both lengths of padding. The last row needs its explicit length
// because its bytes include a zero, which would end a plain literal.
TEST(LumivoBase64, Table) {
  struct Row {
    std::string bytes, text;
  } rows[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
              {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& r : rows) {
    const std::vector<std::uint8_t> bytes(r.bytes.begin(), r.bytes.end());
    EXPECT_EQ(base64_encode(bytes), r.text) << r.text;
    EXPECT_EQ(base64_decode(r.text), bytes) << r.text;
  }
  EXPECT_EQ(base64_decode(" Zm9v\r\nYg==\t"), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b'})) << "white space skipped";
  EXPECT_FALSE(base64_decode("Zm9v*")) << "foreign characters fail the whole decode";
  // "-" belongs to the URL variant of Base64, which is not accepted.
  EXPECT_FALSE(base64_decode("Zm-v"));
}

// Clipboards may change line ends or add a trailing break, so the comparison forgives these and
// nothing else. If blank texts matched, an old copy would be pasted for a clipboard that says
// nothing.
TEST(LumivoClipboardText, Matching) {
  struct Row {
    std::string_view stored, clipboard;
    bool match;
    const char* why;
  } rows[] = {
      {"A\nB", "A\r\nB", true, "CR LF from the system clipboard"},
      {"A\nB", "A\nB\n\n  ", true, "trailing white space"},
      {"A", " A", false, "leading white space counts"},
      {"A B", "A  B", false, "inner white space counts"},
      {"", "", false, "an empty stored text never matches"},
      {" \n", " \n", false, "nor one of white space only"},
  };
  for (const auto& r : rows) EXPECT_EQ(clipboard_text_matches(r.stored, r.clipboard), r.match) << r.why;
}

TEST(LumivoClipboardList, KeepsTheLastEightAndMovesARepeatedTextToTheEnd) {
  Window w;
  // Nine copies into a list of eight push out the oldest, t0.
  for (int i = 0; i < 9; ++i) remember_clipboard_copy("t" + std::to_string(i), "p" + std::to_string(i));
  auto list = recent_shape_copies();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.front().first, "t1");
  // "t3\r\n" matches the stored "t3", so it replaces that entry: the length stays 8, the new
  // payload is last and a single t3 remains.
  remember_clipboard_copy("t3\r\n", "again");
  list = recent_shape_copies();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list.back().second, "again");
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& p) { return p.first.starts_with("t3"); }), 1);
  EXPECT_EQ(lookup_clipboard_copy("t3"), "again");
}

TEST(LumivoClipboard, CopyAndPasteShapes) {
  Window w;
  w.shapes() = {box(1, "A"), box(2, "B", {300, 200, 50, 50})};
  // The selection runs against the stacking order, so the result shows which of the two the copy
  // follows.
  w.s.selection = {2, 1};
  copy_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "B\nA") << "selection order";
  // The payload: compact, "media" before "shapes", keys ascending.
  const auto payload = lookup_clipboard_copy("B\nA");
  ASSERT_TRUE(payload);
  EXPECT_TRUE(payload->starts_with("{\"media\":[],\"shapes\":[{")) << *payload;
  EXPECT_EQ(payload->find("\n"), std::string::npos);

  w.host.clipboard = "B\r\nA\n";  // as another program hands it back
  paste(w.s, w.host);
  ASSERT_EQ(w.shapes().size(), 4u);
  // The pasted shapes have new ids and are selected in place of the originals.
  EXPECT_EQ(w.s.selection, (std::vector<std::uint64_t>{101, 102}));
  // B was at (300, 200); the paste shifts it by 12 in both directions.
  EXPECT_EQ(w.shapes()[2].frame.x, 312);
  EXPECT_EQ(w.shapes()[2].frame.y, 212);
  EXPECT_EQ(w.shapes()[3].text->plain_text(), "A");
  // Two shapes, but a single undo step.
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  paste(w.s, w.host);
  EXPECT_EQ(w.shapes()[4].frame.x, 312) << "a second paste lands at the same offset";
}

// A copied slide pastes after the current slide, with fresh ids, its
// animations on its own shapes and a layout this deck has; a slide without
// text travels under its number.
TEST(LumivoClipboard, CopyAndPasteSlides) {
  Window w;
  Window other;  // another deck, whose layouts have other ids
  auto& deck = w.s.doc.deck;
  w.shapes() = {box(1, "Titel")};
  // The animation names its shape by id, so a paste that gives out new ids has to rewrite it.
  deck.slides[0].anims.push_back({});
  deck.slides[0].anims[0].shape = 1;
  deck.insert_slide(deck.layouts[0].id, 1);
  deck.slides[1].shapes.clear();
  copy_slide(w.s, w.host, 0);
  EXPECT_EQ(w.host.clipboard, "Titel");
  copy_slide(w.s, w.host, 1);
  EXPECT_EQ(w.host.clipboard, "Folie 2") << "a slide without text";
  // Copied again so that the slide with the title is the latest copy.
  copy_slide(w.s, w.host, 0);

  // A second slide behind the current one shows that the paste goes in between and not at the end.
  other.s.doc.deck.insert_slide(other.s.doc.deck.layouts[1].id, 1);
  // Slides refer to layouts by id, so both are raised together. The copied slide's layout id now
  // exists nowhere in this deck, and a paste that kept it would fail the check below.
  for (auto& layout : other.s.doc.deck.layouts) layout.id += 1000;
  for (auto& slide : other.s.doc.deck.slides) slide.layout += 1000;
  other.s.current_slide = 0;
  // An id from before the paste; it must be gone afterwards, since another slide is then current.
  other.s.selection = {7};
  other.host.clipboard = "Titel\n";
  paste(other.s, other.host);
  const auto& slides = other.s.doc.deck.slides;
  ASSERT_EQ(slides.size(), 3u);
  const auto& pasted = slides[1];
  ASSERT_EQ(pasted.shapes.size(), 1u);
  EXPECT_EQ(pasted.shapes[0].text->plain_text(), "Titel");
  EXPECT_GT(pasted.shapes[0].id, 100u) << "fresh ids";
  EXPECT_EQ(pasted.anims.at(0).shape, pasted.shapes[0].id) << "the animation follows its shape";
  EXPECT_EQ(pasted.layout, slides[0].layout) << "this deck's layout of the name, under its own id";
  EXPECT_EQ(other.s.current_slide, 1u);
  EXPECT_TRUE(other.s.selection.empty());
  EXPECT_EQ(other.s.doc.undo_stack.size(), 1u);
}

// A "Titel und Inhalt" slide of another deck, dark or of the same design,
// pasted into a light one whose layouts have ids of their own and whose
// current slide is a title slide: it takes the light deck's "Titel und
// Inhalt", and its title the light design's text colour, which reads on the
// light background; a layout the deck has under no name or kind gives the
// current slide's.
TEST(LumivoClipboard, ASlideFromAnotherDeckTakesThisDecksLayoutAndLook) {
  namespace lm = lumivo_model;
  Window other;
  Window light;
  auto& from = other.s.doc.deck;
  auto& to = light.s.doc.deck;
  // The name must exist in the deck: the result of find is dereferenced unchecked.
  const auto layout_named = [](const lm::Deck& d, std::string_view name) {
    return std::ranges::find(d.layouts, name, &lm::Layout::name)->id;
  };
  // First a source of another design, then one of the same design as the target.
  for (const char* design : {"Nacht", "Klar"}) {
    SCOPED_TRACE(design);
    from = lm::new_deck(design, "", "");
    from.insert_slide(layout_named(from, "Titel und Inhalt"), 1);
    from.slides[1].shapes[0].text->set_text_keep_styles("Umsatz");
    copy_slide(other.s, other.host, 1);

    to = lm::new_deck("Talvo", "", "");
    to.apply_theme("Klar");
    // The paste goes behind the current slide, so resetting this puts each pasted slide at index
    // 1.
    light.s.current_slide = 0;
    light.host.clipboard = other.host.clipboard;
    paste(light.s, light.host);
    ASSERT_EQ(to.slides.size(), 2u);
    const lm::Slide& pasted = to.slides[1];
    EXPECT_EQ(pasted.layout, layout_named(to, "Titel und Inhalt"));
    const lm::Run& title = pasted.shapes.at(0).text->paras.at(0).runs.at(0);
    EXPECT_EQ(title.text, "Umsatz");
    // The colour must be a theme slot chosen for the slide's background here, not a colour carried
    // over from the source deck.
    EXPECT_EQ(title.style.color, lm::Color::theme(to.text_slot(pasted)));
    EXPECT_NE(title.style.color->resolve(to.theme), lm::Color::theme(lm::Slot::Lt1).resolve(to.theme))
        << "not the light background's colour";
  }

  // With every name changed, the lookup by name finds nothing and the layout has to be recognised
  // by its placeholders. The clipboard still holds the slide copied in the last pass.
  for (auto& l : to.layouts) l.name += " (alt)";
  light.s.current_slide = 0;
  paste(light.s, light.host);
  EXPECT_EQ(to.slides.at(1).layout, layout_named(to, "Titel und Inhalt (alt)")) << "by kind: a title and a body";

  // Only the first layout remains, so neither name nor kind fits and the current slide's layout is
  // the last resort.
  to.layouts.resize(1);
  light.s.current_slide = 0;
  paste(light.s, light.host);
  EXPECT_EQ(to.slides.at(1).layout, to.slides[0].layout);
  EXPECT_EQ(to.slides[1].shapes.at(0).text->paras.at(0).runs.at(0).style.color, lm::Color::theme(lm::Slot::Dk1))
      << "the title slide's title look";
}

TEST(LumivoClipboard, NothingSelectedLeavesTheClipboardAndTheFile) {
  Window w;
  w.host.clipboard = "vorher";
  copy_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "vorher");
  // The folder is new for this window, so a missing file proves that nothing was written.
  EXPECT_FALSE(fs::exists(w.exchange()));
}

TEST(LumivoClipboard, ShapesWithoutTextCopyTheirNames) {
  Window w;
  w.shapes() = {box(1, ""), box(2, "")};
  w.s.selection = {1, 2};
  copy_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "Textfeld 1\nTextfeld 2");
}

// The name of a medium is tied to its bytes. The test changes the list between copy and paste to
// see that an entry whose bytes do not fit its name stays out of the deck.
TEST(LumivoClipboard, MediaTravelsAndAWrongNameIsDropped) {
  Window w;
  const std::string name = w.s.doc.deck.add_media({1, 2, 3, 4}, "png");
  w.s.doc.deck.add_media({9, 9}, "png");  // not used by the copied shape
  Shape pic = new_shape("Bild 1", 1, {0, 0, 10, 10}, Kind{Kind::Picture{name, {}}});
  w.shapes() = {pic};
  w.s.selection = {1};
  copy_selection(w.s, w.host);
  const auto payload = lookup_clipboard_copy(*w.host.clipboard);
  ASSERT_TRUE(payload);
  const auto read = read_clipboard_payload(*payload);
  ASSERT_TRUE(read);
  // Two media are in the deck, but only the one the copied shape uses is in the payload.
  ASSERT_EQ(read->media.size(), 1u);
  EXPECT_EQ(read->media[0].first, name);

  // Another deck takes the media; a planted entry under another picture's
  // name is refused.
  Window other;
  const std::string forged = "0000000000000000.png";
  std::vector<std::pair<std::string, std::string>> media = read->media;
  media.emplace_back(forged, base64_encode({7, 7, 7}));
  // This entry fails already at decoding, the forged one above at the comparison of name and
  // bytes.
  media.emplace_back(name + "x", "not base64 *");
  paste_shapes(other.s, read->shapes, media);
  EXPECT_TRUE(other.s.doc.deck.media.contains(name));
  EXPECT_FALSE(other.s.doc.deck.media.contains(forged));
  EXPECT_EQ(other.s.doc.deck.media.size(), 1u);
}

TEST(LumivoClipboard, MediaNames) {
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  lumivo_model::Deck d;
  const std::string name = d.add_media(bytes, "PNG");
  EXPECT_TRUE(media_name_matches(name, bytes));
  // The first 16 characters stand for the bytes; "-2" may follow them. An upper-case ending or a
  // path separator is refused even when the bytes fit.
  EXPECT_TRUE(media_name_matches(name.substr(0, 16) + "-2.png", bytes)) << "the name of colliding bytes";
  EXPECT_FALSE(media_name_matches(name.substr(0, 16) + ".PNG", bytes));
  EXPECT_FALSE(media_name_matches(name.substr(0, 16) + "./x", bytes));
  EXPECT_FALSE(media_name_matches(name, {1, 2}));
}

TEST(LumivoClipboard, HostilePayloadsAreRefusedWithoutACrash) {
  Window w;
  // 10,000 groups inside each other, written as the writer writes a group.
  Shape leaf = box(2, "x");
  Shape group = new_shape("Gruppe 1", 1, {}, Kind{Kind::Group{{leaf}}});
  const std::string g = lumivo_model::to_json_text(group), l = lumivo_model::to_json_text(leaf);
  // The leaf's text is found inside the group's, which splits the group into a part before and a
  // part after its child. Repeating the two parts nests the groups without building 10,000 shapes
  // in memory.
  const std::size_t at = g.find(l);
  ASSERT_NE(at, std::string::npos);
  std::string nested;
  for (int i = 0; i < 10000; ++i) nested += g.substr(0, at);
  nested += l;
  for (int i = 0; i < 10000; ++i) nested += g.substr(at + l.size());
  const std::string payload = "{\"media\":[],\"shapes\":[" + nested + "]}";
  const auto deep = read_clipboard_payload(payload);
  ASSERT_TRUE(deep) << "JSON, but too deep to read";
  EXPECT_TRUE(deep->shapes.empty());

  // Planted in the exchange file under the clipboard's text.
  std::string file = "{\"shapes\":";
  // The payload is stored as a JSON string inside the file's JSON, so its quotes have to be
  // escaped.
  platform::json::append_string(file, payload);
  file += ",\"text\":\"x\"}";
  ASSERT_TRUE(platform::replace_file(w.exchange(), file));
  // The clipboard's text must equal the file's "text", or the paste would not look at the payload
  // at all.
  w.host.clipboard = "x";
  paste(w.s, w.host);
  EXPECT_TRUE(w.shapes().empty()) << "nothing of it is pasted";
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);

  // All of these are valid JSON of the wrong form. Reading succeeds, and the parts that do not fit
  // are left out; the last row shows that a good shape without a "media" list still comes through.
  struct Row {
    std::string text;
    std::size_t shapes;
  } rows[] = {
      {"[]", 0},
      {"{\"shapes\":{}}", 0},
      {"{\"shapes\":[{\"id\":\"x\"}]}", 0},
      {"{\"media\":[[\"a\"]],\"shapes\":[]}", 0},
      {"{\"shapes\":[" + l + "]}", 1},
  };
  for (const auto& r : rows) {
    const auto read = read_clipboard_payload(r.text);
    ASSERT_TRUE(read) << r.text;
    EXPECT_EQ(read->shapes.size(), r.shapes) << r.text;
    EXPECT_TRUE(read->media.empty()) << r.text;
  }
}

TEST(LumivoClipboard, PrefixedBrokenJsonBecomesATextBox) {
  Window w;
  w.host.clipboard = "lumivo-shapes:{kaputt";
  paste(w.s, w.host);
  ASSERT_EQ(w.shapes().size(), 1u);
  EXPECT_EQ(w.shapes()[0].text->plain_text(), "lumivo-shapes:{kaputt");
  EXPECT_EQ(w.shapes()[0].frame.w, 480);
  EXPECT_EQ(w.shapes()[0].frame.h, 40);
  // The box is centred on a slide of 960 x 540: (960 - 480) / 2 = 240 and (540 - 40) / 2 = 250.
  EXPECT_EQ(w.shapes()[0].frame.x, 240);
  EXPECT_EQ(w.shapes()[0].frame.y, 250);
  paste(w.s, w.host);
  // Each further text box moves by 12, unlike pasted shapes, which land at the same offset every
  // time.
  EXPECT_EQ(w.shapes()[1].frame.y, 262) << "repeated pastes cascade";
}

TEST(LumivoClipboard, PictureAtOnePointPerPixelThenFitted) {
  Window w;
  w.host.picture = ClipboardPicture{{0x89, 'P', 'N', 'G'}, 800, 600};
  paste(w.s, w.host);
  ASSERT_EQ(w.shapes().size(), 1u);
  const Shape& pic = w.shapes()[0];
  ASSERT_TRUE(std::holds_alternative<Kind::Picture>(pic.kind.v));
  // 800 x 600 pt, shrunk to 60 % of the slide: k = min(576 / 800, 324 / 600).
  EXPECT_FLOAT_EQ(pic.frame.w, 432);
  EXPECT_FLOAT_EQ(pic.frame.h, 324);
  EXPECT_EQ(w.s.selection, std::vector<std::uint64_t>{pic.id});
}

// While a text is edited, a clipboard without text pastes its picture on
// the slide and leaves the text; one with nothing to paste says so.
TEST(LumivoClipboard, APictureOrNothingPastedIntoTextBeingEdited) {
  for (const bool picture : {true, false}) {
    Window w;
    w.shapes() = {box(1, "Hallo Welt")};
    w.s.text_edit = TextEditState{};
    w.s.text_edit->shape_id = 1;
    w.s.text_edit->anchor = w.s.text_edit->caret = 5;
    // No text at all, which is not the same as an empty text.
    w.host.clipboard.reset();
    if (picture) w.host.picture = ClipboardPicture{{0x89, 'P', 'N', 'G'}, 80, 60};
    paste(w.s, w.host);
    EXPECT_EQ(w.shapes()[0].text->plain_text(), "Hallo Welt") << picture;
    if (picture) {
      ASSERT_EQ(w.shapes().size(), 2u);
      EXPECT_TRUE(std::holds_alternative<Kind::Picture>(w.shapes()[1].kind.v));
      EXPECT_FALSE(w.s.text_edit) << "the picture is selected, the text left";
      EXPECT_TRUE(w.host.toasts.empty());
    } else {
      EXPECT_EQ(w.shapes().size(), 1u);
      EXPECT_EQ(w.host.toasts, std::vector<std::string>{"Die Zwischenablage enthält nichts, was sich einfügen lässt."});
    }
  }
}

TEST(LumivoClipboard, TextEditingCutCopyPaste) {
  Window w;
  w.shapes() = {box(1, "Hallo Welt")};
  w.s.text_edit = TextEditState{};
  w.s.text_edit->shape_id = 1;
  // Positions count characters: 6 to 10 is "Welt" in "Hallo Welt".
  w.s.text_edit->anchor = 6;
  w.s.text_edit->caret = 10;
  copy_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "Welt");
  EXPECT_TRUE(recent_shape_copies().empty()) << "text copies leave the list alone";

  w.s.text_edit->anchor = w.s.text_edit->caret = 5;
  cut_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "") << "an empty range puts an empty text on the clipboard";
  // The cut takes its undo step even though the empty range removes nothing.
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  EXPECT_EQ(w.shapes()[0].text->plain_text(), "Hallo Welt");

  // The caret is still at 5, so the range is now "Hallo". After the cut it has to move to 0, the
  // start of the removed text.
  w.s.text_edit->anchor = 0;
  cut_selection(w.s, w.host);
  EXPECT_EQ(w.host.clipboard, "Hallo");
  EXPECT_EQ(w.shapes()[0].text->plain_text(), " Welt");
  EXPECT_EQ(w.s.text_edit->caret, 0u);

  // Outside text editing an unreadable payload becomes a text box; here the prefix alone is enough
  // to refuse it.
  w.host.clipboard = "lumivo-shapes:{}";
  paste(w.s, w.host);
  EXPECT_EQ(w.shapes()[0].text->plain_text(), " Welt") << "a shapes payload is never typed";
  w.host.clipboard = "Gute";
  paste(w.s, w.host);
  EXPECT_EQ(w.shapes()[0].text->plain_text(), "Gute Welt");
}

TEST(LumivoClipboardFile, PrivateAndNeverThroughALink) {
  Window w;
  w.shapes() = {box(1, "A")};
  w.s.selection = {1};
  copy_selection(w.s, w.host);
  struct stat st {};
  // lstat describes the entry itself, where stat would follow a link to its target.
  ASSERT_EQ(::lstat(w.exchange().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A link planted in place of the file is neither followed nor replaced.
  const fs::path target = w.runtime.path() / "elsewhere";
  ASSERT_TRUE(platform::replace_file(target, "unchanged"));
  fs::remove(w.exchange());
  fs::create_symlink(target, w.exchange());
  // The list in the process is emptied so that the file is the only way left to find a copy. The
  // same is done again before the lookup below, which would otherwise succeed from memory.
  clear_recent_shape_copies();
  copy_selection(w.s, w.host);
  EXPECT_EQ(*platform::read_file(target, 100), "unchanged");
  clear_recent_shape_copies();
  EXPECT_FALSE(lookup_clipboard_copy("A")) << "the link is not read either";

  // A runtime folder others may enter is not used.
  ::chmod(w.runtime.path().c_str(), 0755);
  const auto path = clipboard_exchange_path();
  // A path is still given, but in another folder.
  ASSERT_TRUE(path);
  EXPECT_NE(path->parent_path(), w.runtime.path());
  ::chmod(w.runtime.path().c_str(), 0700);
}

// The second process of the test below: copies two shapes and ends.
TEST(LumivoClipboardProcesses, ChildCopies) {
  // Run as part of the whole suite this test has nothing to do; the variable is set only by the
  // parent test.
  if (!std::getenv("LUMIVO_CLIPBOARD_CHILD")) GTEST_SKIP() << "runs as the copying process of CopyInOnePasteInAnother";
  EditState s;
  test::FakeHost host;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  const std::string media = s.doc.deck.add_media({5, 6, 7}, "png");
  Shape pic = new_shape("Bild 7", 7, {10, 20, 30, 40}, Kind{Kind::Picture{media, {}}});
  pic.alt = "Ein Bild";
  s.doc.deck.slides[0].shapes = {box(8, "aus dem anderen Prozess"), pic};
  // The text box comes first and the picture has no text, so the clipboard text is the box's text,
  // which the parent pastes by.
  s.selection = {8, 7};
  copy_selection(s, host);
  std::printf("%s\n", host.clipboard->c_str());
}

TEST(LumivoClipboardProcesses, CopyInOnePasteInAnother) {
  Window w;
  platform::RunOptions options;
  options.time_limit = platform::testing::patient(120);
  // Both processes get the same runtime folder, and with it the same exchange file. That file is
  // the only thing they share.
  options.extra_env = {{"LUMIVO_CLIPBOARD_CHILD", "1"}, {"XDG_RUNTIME_DIR", w.runtime.path().string()}};
  // On Linux this link names the running test program, so the child is the same build.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  auto run = platform::run_program({self, "--gtest_filter=LumivoClipboardProcesses.ChildCopies"}, options);
  ASSERT_TRUE(run);
  ASSERT_EQ(run->exit_code, 0) << run->out << run->err;
  // A skipped child would end with code 0 as well; the file is what proves that it copied.
  ASSERT_TRUE(fs::exists(w.exchange()));

  // With the list empty, the paste below can find the payload only in the exchange file.
  EXPECT_TRUE(recent_shape_copies().empty()) << "this process copied nothing";
  w.host.clipboard = "aus dem anderen Prozess\n";
  paste(w.s, w.host);
  ASSERT_EQ(w.shapes().size(), 2u);
  EXPECT_EQ(w.shapes()[0].text->plain_text(), "aus dem anderen Prozess");
  EXPECT_EQ(w.shapes()[1].alt, "Ein Bild");
  // The picture was copied at x = 10 and moves by the usual 12.
  EXPECT_EQ(w.shapes()[1].frame.x, 22);
  EXPECT_EQ(w.s.doc.deck.media.size(), 1u) << "the picture's bytes came along";

  w.host.clipboard = "something else";
  paste(w.s, w.host);
  EXPECT_EQ(w.shapes().size(), 3u);
  EXPECT_TRUE(w.shapes()[2].text) << "a text that matches no copy pastes as text";
}

}  // namespace
}  // namespace lumivo_edit
