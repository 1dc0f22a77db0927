/*
 * Checks reading and writing of XML from both ends: text is parsed into a tree or an event stream,
 * and nodes or strings are turned back into escaped text and markup. The tree tests parse a short
 * literal and walk its nodes, while the event tests pass a small Handler subclass that gathers or
 * counts what it is given. Several tests send one input down two routes, whole and in pieces, and
 * demand the same outcome from both. The writing tests mostly parse their own output again, so an
 * escape that looks right but reads back differently still fails.
 */
#include "shared/platform/xml.hpp"

#include <string>

#include <gtest/gtest.h>

namespace {

namespace xml = platform::xml;
using platform::ErrorKind;

// The first attribute with exactly this name, prefix included.
std::optional<std::string_view> attr_named(xml::Node n, std::string_view name) {
  // Compares the full name, so "r:spans" and "spans" are two different attributes here, whereas
  // attr_local matches on the part after the prefix. No match gives nullopt, which compares
  // unequal to any expected value.
  for (std::size_t i = 0; i < n.attribute_count(); ++i)
    if (n.attribute(i).name == name) return n.attribute(i).value;
  return std::nullopt;
}

TEST(Xml, TreeKeepsMixedTextAndChildrenInOrder) {
  auto doc = xml::parse_tree("<?xml version='1.0'?>\n<!-- c --><a>x<b/>y<?pi z?><c></c></a>\n");
  ASSERT_TRUE(doc) << doc.error().message;
  auto a = doc->root();
  EXPECT_EQ(a.name(), "a");
  EXPECT_EQ(a.text(), "xy");
  std::vector<xml::Node> kids;
  // The walk ends when a handle turns false past the last sibling. Text nodes are siblings too, so
  // without the is_element test "x" and "y" would be counted along with b and c.
  for (xml::Node c = a.first_child(); c; c = c.next_sibling())
    if (c.is_element()) kids.push_back(c);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0].name(), "b");
  EXPECT_EQ(kids[1].name(), "c");
  EXPECT_EQ(kids[0].parent(), a);
  EXPECT_TRUE(a.first_child().is_text());
  EXPECT_EQ(a.first_child().text_view(), "x");
  EXPECT_EQ(kids[0].next_element(), kids[1]);
  EXPECT_EQ(kids[0].next_sibling().text(), "y");
  // The processing instruction between "y" and c leaves no node in the tree, so c follows the text
  // directly.
  EXPECT_EQ(kids[0].next_sibling().next_sibling(), kids[1]) << "the text is c's previous sibling";
  // An empty handle answers empty all the way down.
  EXPECT_FALSE(a.child("missing").child("deeper").attr_local("x"));
  EXPECT_EQ(a.child("missing").text(), "");
}

// One document, the text its root must give, and a reason that is printed on failure.
struct TextCase {
  const char* xml;
  const char* text;
  const char* why;
};

TEST(Xml, ReferencesCdataAndLineEnds) {
  // The order of resolution matters in these rows. In "&amp;lt;" the ampersand that comes out is
  // not read again as the start of a reference. The CR LF pair and the lone CR each become one
  // line feed, but a CR written as &#13; is resolved after that step and so survives.
  const TextCase cases[] = {
      {"<t>&amp;lt;</t>", "&lt;", "one level of resolution only"},
      {"<t>&#x41;&#66;</t>", "AB", "character references"},
      {"<t>&lt;&gt;&amp;&apos;&quot;</t>", "<>&'\"", "the five predefined entities"},
      {"<t>a&#13;b</t>", "a\rb", "a referenced carriage return stays"},
      {"<t>a\r\nb\rc</t>", "a\nb\nc", "literal line ends are normalised"},
      {"<t><![CDATA[a<b&c]]></t>", "a<b&c", "CDATA is verbatim"},
      {"<t>\xc3\xa4\xf0\x9f\x98\x80</t>", "\xc3\xa4\xf0\x9f\x98\x80", "UTF-8 kept"},
      {"<t>  </t>", "  ", "white space kept"},
  };
  for (const auto& c : cases) {
    auto doc = xml::parse_tree(c.xml);
    // This has to be an ASSERT, because the next line dereferences doc. A failing row therefore
    // ends the test and the rows after it do not run.
    ASSERT_TRUE(doc) << c.why;
    EXPECT_EQ(doc->root().text(), c.text) << c.why;
  }
}

TEST(Xml, NamesKeepPrefixesAndLookupsUseLocalNames) {
  auto doc = xml::parse_tree(
      "<x:ws xmlns:x='urn:main' xmlns:r='urn:rel' xmlns='urn:default'>"
      "<x:row r:spans='1:3' spans='plain'/><a:b:c/><plain/></x:ws>");
  ASSERT_TRUE(doc) << doc.error().message;
  auto root = doc->root();
  EXPECT_EQ(root.local_name(), "ws");
  auto row = root.child("row");
  ASSERT_TRUE(row);
  EXPECT_EQ(row.name(), "x:row");
  // The row carries two attributes with the local name "spans". Only the full name tells them
  // apart.
  EXPECT_EQ(attr_named(row, "r:spans"), "1:3");
  EXPECT_EQ(row.attr_local("spans"), "1:3");  // first in document order
  EXPECT_EQ(attr_named(row, "spans"), "plain");
  EXPECT_EQ(row.namespace_uri(), "urn:main");
  // With two colons the split is at the first one: prefix "a", local name "b:c". The undeclared
  // prefix does not make the parse fail.
  EXPECT_EQ(root.child("b:c").name(), "a:b:c");
  EXPECT_EQ(root.child("plain").namespace_uri(), "urn:default");
  // child looks at direct children only, while find starts with the node itself and goes down.
  // That is why root.find("ws") gives root back, and why row cannot find its sibling "plain".
  EXPECT_EQ(root.find("plain"), root.child("plain"));
  EXPECT_EQ(root.find("ws"), root);
  EXPECT_FALSE(row.find("plain"));  // only below row
}

TEST(Xml, EventsCoalesceTextAndReportEmptyElementsAsStartAndEnd) {
  // Flattens the events into one string so that a whole run is compared at once. Each text call
  // gets its own brackets, which makes visible where one call ended and the next began. Names and
  // values are copied into the log, so nothing depends on the views after a call returns.
  struct Recorder : xml::Handler {
    std::string log;
    bool start(std::string_view name, std::span<const xml::Attribute> attrs) override {
      log += "<" + std::string(name);
      for (const auto& a : attrs) log += " " + std::string(a.name) + "=" + std::string(a.value);
      log += ">";
      return true;
    }
    bool end(std::string_view name) override {
      log += "</" + std::string(name) + ">";
      return true;
    }
    bool text(std::string_view t) override {
      log += "[" + std::string(t) + "]";
      return true;
    }
  } rec;
  // Plain text, a reference and a CDATA section lie side by side here and must arrive as the
  // single call [x&yz]. The empty element b must give an end event as well as a start.
  ASSERT_TRUE(xml::parse("<a k='1&amp;2'>x&amp;y<![CDATA[z]]><b/></a>", rec));
  EXPECT_EQ(rec.log, "<a k=1&2>[x&yz]<b></b></a>");
  // In pieces of every size, cut anywhere (inside names, references and
  // characters of several bytes), the same events arrive.
  const std::string doc = "<a k='1&amp;2'>x&amp;y<![CDATA[z]]><b v=\"äé\"/>ü€</a>";
  Recorder whole;
  ASSERT_TRUE(xml::parse(doc, whole));
  // At size 1 every name, reference and multi-byte character is cut apart. At doc.size() the
  // document comes in one piece.
  for (std::size_t size = 1; size <= doc.size(); ++size) {
    Recorder pieces;
    std::size_t at = 0;
    ASSERT_TRUE(xml::parse_pieces(
        [&] {
          // An empty piece tells the reader that the input is over. substr clips at the end and at
          // grows by the clipped length, so at stops exactly at doc.size(), where substr still
          // gives an empty view instead of throwing.
          std::string_view piece = std::string_view(doc).substr(at, size);
          at += piece.size();
          return piece;
        },
        pieces))
        << size;
    // Text may arrive split at a piece's end; joined it is the same.
    auto joined = [](std::string log) {
      // "][" is the seam between two neighbouring text calls: [x][&yz] becomes [x&yz]. The search
      // starts over after each erase until no seam is left. The text in doc holds no brackets of
      // its own, so nothing else is removed.
      for (std::size_t i; (i = log.find("][")) != std::string::npos;) log.erase(i, 2);
      return log;
    };
    EXPECT_EQ(joined(pieces.log), joined(whole.log)) << size;
  }
}

TEST(Xml, HandlerCanStopReading) {
  // start answers true for a (1 < 2) and false for b (2 < 2). That refusal must end the parse with
  // Invalid, the kind that sets it apart from bad input, which gives Damaged. A count still at 2
  // shows that c and d were never reported.
  struct Stopper : xml::Handler {
    int starts = 0;
    bool start(std::string_view, std::span<const xml::Attribute>) override { return ++starts < 2; }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
  } h;
  auto r = xml::parse("<a><b/><c/><d/></a>", h);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::Invalid);
  EXPECT_EQ(h.starts, 2);
}

// The input is a std::string because some rows are built at run time.
struct Hostile {
  std::string xml;
  const char* why;
};

TEST(Xml, HostileAndMalformedInputIsRefused) {
  // Each of the nine numbered entities refers ten times to the one below it, so &lol9; stands for
  // 10^9 copies of "lol", about 3 GB, from less than a kilobyte of input.
  std::string laughs = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>";
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY lol" + std::to_string(i) + " '" +
              [&] {
                std::string s;
                // The lowest entity has no number, so lol1 refers to "lol" and lol2 to "lol1".
                for (int k = 0; k < 10; ++k) s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
                return s;
              }() +
              "'>";
  laughs += "]><lolz>&lol9;</lolz>";
  // Apart from its depth of 100000 this document is well formed, so only a limit on nesting can
  // refuse it.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  // Declaring an entity is enough for refusal, even if it is never used. A DOCTYPE without
  // entities is accepted, as the ATTLIST test further down shows. The bytes ED A0 80 would decode
  // to U+D800, a surrogate, which UTF-8 does not allow.
  const Hostile cases[] = {
      {laughs, "entity expansion attack"},
      {"<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>", "external entity"},
      {"<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", "internal entity declared but unused"},
      {"<!DOCTYPE a SYSTEM 'http://127.0.0.1:1/x.dtd'><a>&nbsp;</a>", "undeclared entity with external DTD"},
      {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'file:///etc/passwd'> %p;]><a/>", "parameter entity"},
      {"<a>&nbsp;</a>", "undeclared entity"},
      {deep, "deep nesting"},
      {"<a><b></a>", "mismatched end tag"},
      {"<a>", "unclosed element"},
      {"", "empty input"},
      {"<a>x & y</a>", "stray ampersand"},
      {"<a b='1' b='2'/>", "repeated attribute"},
      {"<a>\xff\xfe</a>", "invalid UTF-8"},
      {"<a>\xed\xa0\x80</a>", "encoded surrogate"},
      {"<a>&#0;</a>", "reference to NUL"},
      {"<a/><b/>", "second root"},
      {"</a>", "unmatched end tag"},
  };
  // Accepts every event, so a failure in the loop below can only come from the reader itself.
  struct Ignore : xml::Handler {
    bool start(std::string_view, std::span<const xml::Attribute>) override { return true; }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
  } ignore;
  for (const auto& c : cases) {
    auto doc = xml::parse_tree(c.xml);
    ASSERT_FALSE(doc) << c.why;
    EXPECT_EQ(doc.error().kind, ErrorKind::Damaged) << c.why;
    EXPECT_NE(doc.error().message.find("line"), std::string::npos) << c.why;
    // Arriving in pieces of three bytes changes nothing.
    std::size_t at = 0;
    auto pieces = xml::parse_pieces(
        [&] {
          // For the empty input the very first piece is already the empty one, and that must be
          // refused as well.
          std::string_view piece = std::string_view(c.xml).substr(at, 3);
          at += piece.size();
          return piece;
        },
        ignore);
    ASSERT_FALSE(pieces) << c.why;
    EXPECT_EQ(pieces.error().kind, ErrorKind::Damaged) << c.why;
  }
}

TEST(Xml, DepthLimitIsExact) {
  // Gives exactly n levels, the root being the first, so max_depth = 50 admits 50 and refuses 51.
  auto nested = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<a>";
    for (int i = 0; i < n; ++i) s += "</a>";
    return s;
  };
  xml::Options opts;
  opts.max_depth = 50;
  EXPECT_TRUE(xml::parse_tree(nested(50), opts));
  EXPECT_FALSE(xml::parse_tree(nested(51), opts));
}

TEST(Xml, DoctypeLeavesNoTraceOrIsRefusedOnRequest) {
  // The ATTLIST gives "added" a default of 'yes'. A reader that applied it would report two
  // attributes instead of one.
  const char* text = "<!DOCTYPE a [<!ATTLIST a added CDATA 'yes'>]><a own='1'/>";
  auto doc = xml::parse_tree(text);
  ASSERT_TRUE(doc) << doc.error().message;
  EXPECT_EQ(doc->root().attribute_count(), 1u) << "defaults from the DTD are ignored";
  xml::Options strict;
  strict.allow_doctype = false;
  EXPECT_FALSE(xml::parse_tree(text, strict));
  EXPECT_TRUE(xml::parse_tree("<a/>", strict));
}

struct EscapeCase {
  // A std::string, because one row has a NUL in the middle where a const char* would end.
  std::string in;
  const char* text;       // escaped as character data
  const char* attribute;  // escaped as an attribute value
  std::string back;       // what a reader gets from either
};

// append_escaped adds to the buffer it is given. Starting from an empty one leaves just the
// escaped form of in.
std::string escaped(std::string_view in, xml::EscapeSet set) {
  std::string out;
  xml::append_escaped(out, in, set);
  return out;
}
constexpr xml::EscapeSet kTextSet{};
// A reader turns a literal tab or line feed inside an attribute value into a space, so both must
// be written as references to survive. The quote must be one too, because the test below puts the
// value in double quotes. Ampersand, angle brackets and carriage return are escaped under either
// set.
constexpr xml::EscapeSet kAttributeSet{.quote = true, .tab = true, .line_feed = true};

TEST(Xml, EscapingDropsForbiddenCharactersAndSurvivesReading) {
  // Characters that XML forbids vanish without a replacement: control characters, U+FFFE and
  // U+FFFF, and bytes that are not valid UTF-8. U+FFFD is a legal character and stays. After the
  // stray lead byte C3 the "u" must be kept, so only the broken byte itself may be dropped.
  const EscapeCase cases[] = {
      {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d", "a&b<c>d"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'", "say \"hi\" 'x'"},
      {"t\tn\nr\r", "t\tn\nr&#13;", "t&#9;n&#10;r&#13;", "t\tn\nr\r"},
      {std::string("nul\0bel\x07vt\x0b", 12), "nulbelvt", "nulbelvt", "nulbelvt"},
      {"\xef\xbf\xbe\xef\xbf\xbf ok \xef\xbf\xbd", " ok \xef\xbf\xbd", " ok \xef\xbf\xbd", " ok \xef\xbf\xbd"},
      {"bad\xff\xc3utf8\xed\xa0\x80", "badutf8", "badutf8", "badutf8"},
      {"\xf0\x9f\x98\x80]]>", "\xf0\x9f\x98\x80]]&gt;", "\xf0\x9f\x98\x80]]&gt;", "\xf0\x9f\x98\x80]]>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escaped(c.in, kTextSet), c.text) << c.in;
    EXPECT_EQ(escaped(c.in, kAttributeSet), c.attribute) << c.in;
    auto doc = xml::parse_tree("<a v=\"" + escaped(c.in, kAttributeSet) + "\">" + escaped(c.in, kTextSet) + "</a>");
    ASSERT_TRUE(doc) << c.in;
    EXPECT_EQ(doc->root().text(), c.back) << c.in;
    EXPECT_EQ(*doc->root().attr_local("v"), c.back) << c.in;
  }
}

TEST(Xml, EscapeSetTurnsTheApostropheIntoAReferenceOnlyWhenAsked) {
  std::string out;
  xml::append_escaped(out, "it's", xml::EscapeSet{.quote = true, .apostrophe = true});
  EXPECT_EQ(out, "it&apos;s");
  // Without clear the second call would append to the first result.
  out.clear();
  xml::append_escaped(out, "it's", xml::EscapeSet{});
  EXPECT_EQ(out, "it's");
}

// An element taken out of its document keeps its meaning: the bindings it
// needs from above are declared on it, markup compatibility's prefix lists
// included; text and attributes read back the same.
TEST(Xml, MarkupOfAnElementStandsOnItsOwn) {
  auto doc = xml::parse_tree(
      R"(<w:document xmlns:w="urn:w" xmlns:r="urn:r" xmlns:mc="urn:mc-unused" )"
      R"(xmlns:m="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:wps="urn:wps" xmlns:x="urn:x">)"
      R"(<w:body><w:p><m:AlternateContent><m:Choice Requires="wps"><w:pict r:id="rId7" w:t="a&amp;&quot;b">)"
      R"(<w:t xml:space="preserve"> x &lt; y </w:t><q xmlns="urn:q"><e/></q></w:pict></m:Choice></m:AlternateContent>)"
      R"(</w:p></w:body></w:document>)");
  ASSERT_TRUE(doc);
  const xml::Node alternate = doc->root().find("AlternateContent");
  const std::string markup = xml::markup_of(alternate);
  // The borrowed bindings stand in the order in which they are first needed: m for the element,
  // wps for the Requires list, w for pict and r for its r:id. No name uses wps, only that
  // attribute value does. mc and x are needed nowhere and stay behind, and q keeps its own
  // declaration where it was.
  EXPECT_EQ(markup,
            R"(<m:AlternateContent xmlns:m="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
            R"(xmlns:wps="urn:wps" xmlns:w="urn:w" xmlns:r="urn:r"><m:Choice Requires="wps"><w:pict r:id="rId7" )"
            R"(w:t="a&amp;&quot;b"><w:t xml:space="preserve"> x &lt; y </w:t><q xmlns="urn:q"><e/></q></w:pict>)"
            R"(</m:Choice></m:AlternateContent>)");
  auto back = xml::parse_tree(markup);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->root().find("pict").namespace_uri(), "urn:w");
  EXPECT_EQ(back->root().find("t").text(), " x < y ");
  EXPECT_EQ(back->root().find("e").namespace_uri(), "urn:q");

  // Renamed namespaces, and values a writer gives itself.
  xml::MarkupOptions options;
  options.rename_namespace = [](std::string_view uri) { return uri == "urn:w" ? std::string_view("urn:w2") : std::string_view(); };
  // Returning true means that the callback has written the value itself, here "new-rId7" for
  // "rId7". For attributes outside urn:r it adds nothing and returns false.
  options.value = [](std::string& out, xml::Node, const xml::Attribute& a, std::string_view uri) {
    if (uri != "urn:r") return false;
    out += "new-" + std::string(a.value);
    return true;
  };
  const std::string renamed = xml::markup_of(doc->root().find("pict"), options);
  EXPECT_NE(renamed.find(R"(xmlns:w="urn:w2")"), std::string::npos) << renamed;
  EXPECT_NE(renamed.find(R"(r:id="new-rId7")"), std::string::npos) << renamed;
  // e has no prefix and takes its namespace from q, so on its own it must declare that default
  // namespace itself.
  EXPECT_EQ(xml::markup_of(doc->root().find("e")), R"(<e xmlns="urn:q"/>)");

  // Bindings the surroundings make are left to them; where each element
  // ends is told.
  xml::MarkupOptions outside;
  outside.bound_outside = [](std::string_view prefix, std::string_view uri) { return prefix == "w" && uri == "urn:w"; };
  std::vector<std::size_t> ends;
  // Called once an element is fully written, so out.size() is the offset just past its end. The
  // later calls with these options go on adding to ends, which is not looked at again.
  outside.ended = [&](const std::string& out, xml::Node) { ends.push_back(out.size()); };
  const std::string t = xml::markup_of(doc->root().find("t"), outside);
  EXPECT_EQ(t, R"(<w:t xml:space="preserve"> x &lt; y </w:t>)");
  EXPECT_EQ(ends, std::vector<std::size_t>{t.size()});
  // Its own declarations the surroundings make as well are left out too,
  // those below it stay.
  outside.declared_outside = [](std::string_view prefix, std::string_view uri) { return prefix == "m" || uri == "urn:q"; };
  EXPECT_TRUE(xml::markup_of(doc->root(), outside)
                  .starts_with(R"(<w:document xmlns:w="urn:w" xmlns:r="urn:r" xmlns:mc="urn:mc-unused" )"
                               R"(xmlns:wps="urn:wps" xmlns:x="urn:x"><w:body>)"))
      << xml::markup_of(doc->root(), outside);
  EXPECT_NE(xml::markup_of(doc->root(), outside).find(R"(<q xmlns="urn:q">)"), std::string::npos);
  // Gives the opening tag alone, with the element's own attributes first and the bindings it needs
  // from above after them.
  EXPECT_EQ(xml::start_tag_of(doc->root().find("pict")), R"(<w:pict r:id="rId7" w:t="a&amp;&quot;b" xmlns:w="urn:w" xmlns:r="urn:r">)");
}

}  // namespace
