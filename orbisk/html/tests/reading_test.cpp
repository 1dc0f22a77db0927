/*
 * Drives the reading pane frame by frame in a headless window and checks what it draws, what it
 * changes in the client and what it passes to the outside. The tests share one fixture, which
 * holds the window, the client and a job pool that stands still until told to run. A typical test
 * opens a demo thread, edits the loaded message views in place, draws some frames so that the pane
 * picks up the edit, and then looks for controls in the accessibility tree. Effects that would
 * leave the program land as strings in a list of calls. A few tests skip the drawing and call the
 * pane's free functions directly.
 */
#include "orbisk/html/reading.hpp"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "../../ui/tests/harness.hpp"
#include "orbisk/app/attachments.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/html/convert.hpp"
#include "orbisk/ui/reminders.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/tests/shown_names.hpp"

namespace orbisk_html {
namespace {

using orbisk_app::ClientState;

// The pane in a headless window over a client whose jobs run when the test
// says so, against the demo service; reply drafts and the calendar are
// recording fakes.
struct PaneFixture {
  // Declared first and so destroyed last: the draw callback stored in it refers to the client and
  // the hooks, which are gone by then, so no frame may be drawn during teardown.
  orbisk_ui::test::Harness h{{1000, 800}};
  // Not owned: the pool belongs to the client from the end of the constructor on, and this pointer
  // is good only as long as that client lives.
  orbisk_app::InlinePool* pool = nullptr;
  std::unique_ptr<ClientState> client;
  ReadingHooks hooks;
  std::vector<std::string> calls;

  // The callbacks capture this, so a fixture must stay where it was built; copying or moving it
  // would leave them pointing at the old one. Preferences are passed in here because the first
  // frames are already drawn before the constructor returns.
  explicit PaneFixture(orbisk_app::Prefs prefs = {}) {
    auto backend = std::make_unique<orbisk_engine::DemoBackend>(orbisk_engine::DemoService::create());
    auto p = std::make_unique<orbisk_app::InlinePool>(std::move(backend));
    // The raw pointer has to be taken before the unique_ptr is moved into the client.
    pool = p.get();
    orbisk_app::PlatformHooks platform;
    platform.open_with_system = [this](const std::string& link) { calls.push_back("open " + link); };
    // Answers like a dialog the user cancelled: the suggested name is recorded, and no path comes
    // back to write to.
    platform.pick_save_path = [this](const std::string& name) -> std::optional<std::filesystem::path> {
      calls.push_back("save " + name);
      return std::nullopt;
    };
    client = std::make_unique<ClientState>(std::move(p), std::move(platform), std::move(prefs), convert_body);
    hooks.open_reply_draft = [this](ClientState&, const orbisk_engine::Message& m, ReplyKind k) {
      calls.push_back("reply " + m.id + " " + std::to_string(int(k)));
    };
    hooks.show_in_calendar = [this](ClientState&, orbisk_engine::TimeMs t) { calls.push_back("calendar " + std::to_string(t)); };
    // Runs once for each frame. The client is pumped before the pane is drawn, so a job finished
    // since the last frame shows in this one.
    h.whole = [this](gui::Frame& f) {
      client->pump(f.context());
      gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) { ReadingPane::show(*client, f, r, hooks); });
    };
    settle();
  }
  // Alternates jobs and frames, because a frame can queue new jobs and a finished job needs a
  // frame to be taken up. Six rounds allow for a chain such as list, conversation, body; a longer
  // chain needs a higher count.
  void settle(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      pool->run_all();
      h.frames(1);
    }
  }
  // Needs the mailbox id, which is why the constructor settles before any test can call this.
  void open(const std::string& thread) {
    client->open_thread(client->mailbox_id, thread, "eingang");
    settle();
    // Moves the window's clock past the fade-in, so that later lookups and clicks meet the
    // finished layout.
    h.advance(0.5);  // the conversation's fade-in
  }
  // Needs an open conversation with at least one message. The reference points into the message
  // vector, so it must not be kept across a change to that vector or across opening another
  // thread.
  orbisk_app::MessageView& last() { return client->open_conversation->messages.back(); }
  // Replaces the newest message's body with HTML.
  void body_html(const std::string& html) {
    // The body must have arrived already, since it is dereferenced without a check. The pane draws
    // from the converted display and not from the HTML, so changing the HTML alone would show
    // nothing new; both are set together.
    auto& v = last();
    v.body->html = html;
    v.display = convert_body(*v.body);
    h.frames(2);
  }
  // Counts cache entries whose key contains an https address after a bar. An entry stands for a
  // picture the pane has asked for, whether or not it ever arrived, so zero means that nothing was
  // requested.
  std::size_t remote_requests() const {
    std::size_t n = 0;
    for (const auto& [key, entry] : client->image_cache)
      if (key.find("|https://") != std::string::npos) ++n;
    return n;
  }
};

TEST(ReadingPane, HintOrCountWithoutAConversation) {
  PaneFixture p;
  EXPECT_TRUE(p.h.find(gui::Role::Label, "Wählen Sie eine Unterhaltung aus, um sie zu lesen."));
  // A single selected thread without an open conversation still gets the hint; the count is
  // checked with three.
  p.client->multi_selection = {"a"};
  p.h.frames(1);
  EXPECT_TRUE(p.h.find(gui::Role::Label, "Wählen Sie eine Unterhaltung aus, um sie zu lesen."));
  p.client->multi_selection = {"a", "b", "c"};
  p.h.frames(1);
  EXPECT_TRUE(p.h.find(gui::Role::Label, "3 Unterhaltungen ausgewählt"));
}

TEST(ReadingPane, ShowsAConversationWithAttachmentsAndEarlierMessages) {
  PaneFixture p;
  p.open("t-wendt");
  ASSERT_TRUE(p.client->open_conversation);
  EXPECT_TRUE(p.h.find(gui::Role::Button, "Anhang Angebot_2026-1187.pdf") ||
              p.h.find(gui::Role::Button, "Nachricht öffnen: Katrin Vogt"));
  // The button exists only if the quoted part was recognised and folded away, so the rest of the
  // test depends on it.
  ASSERT_TRUE(p.h.find(gui::Role::Button, "Frühere Nachrichten anzeigen")) << "the quoted offer is hidden";
  EXPECT_TRUE(p.h.click_on(gui::Role::Button, "Frühere Nachrichten anzeigen"));
  EXPECT_TRUE(p.last().earlier_shown);
  EXPECT_TRUE(p.h.find(gui::Role::Button, "Frühere Nachrichten ausblenden"));
}

// A due reminder floats at the top right but leaves the conversation's
// delete, archive, pin and flag buttons free.
// Names from the service holding bidi controls, in the conversation: a
// collapsed message's sender and an attachment's name show as typed, every
// control a "_", never obeyed.
TEST(ReadingPane, NamesFromTheServiceShowTheirBidiControls) {
  PaneFixture p;
  p.open("t-wendt");
  auto& messages = p.client->open_conversation->messages;
  ASSERT_GE(messages.size(), 2u);
  // The sender is part of the button's name only while the message is collapsed.
  messages.front().expanded = false;
  // The override character turns into one "_" and the space after it stays, which gives "Katrin_
  // tgoV".
  messages.front().message.from = orbisk_engine::Person{"Katrin\u202E tgoV", "k@wendt.example"};
  orbisk_engine::Attachment a;
  a.id = "x1";
  // Both the opening isolate and its closing mark are replaced, hence two underscores:
  // "Rechnung_fdp.exe_".
  a.name = "Rechnung\u2067fdp.exe\u2069";
  p.last().message.attachments.push_back(a);
  // Message and body each carry an attachment list; adding to both makes the name appear whichever
  // one the pane reads.
  if (p.last().body) p.last().body->attachments.push_back(a);
  p.h.frames(3);
  const std::pair<const char*, std::string> rows[] = {
      {"a collapsed message's sender", "Nachricht öffnen: Katrin_ tgoV"},
      {"an attachment's name", "Anhang Rechnung_fdp.exe_"},
  };
  for (const auto& [where, shown] : rows) EXPECT_TRUE(p.h.find(gui::Role::Button, shown)) << where;
  // Beyond the two names above, this sweeps the whole accessibility tree, so a further control
  // that repeats one of the names is covered too.
  EXPECT_EQ(gui::testing::names_obeying_bidi_controls(p.h.access()), std::vector<std::string>{});
}

TEST(ReadingPane, AReminderLeavesTheConversationButtonsFree) {
  PaneFixture p;
  std::optional<gui::Rect> cards;
  // Replaces the fixture's own draw callback, so pumping the client and showing the pane have to
  // be repeated here. The bar and the popup are added because the question is where they lie
  // relative to each other.
  p.h.whole = [&](gui::Frame& f) {
    p.client->pump(f.context());
    // Under the window's 56 px top bar, as in the program.
    gui::Panel::top("bar").exact_size(56).show(f, [](const gui::Rect&) {});
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) { ReadingPane::show(*p.client, f, r, p.hooks); });
    orbisk_ui::reminders_popup(*p.client, f);
    // Cleared in each frame, so that a rectangle from an earlier frame cannot stand in for a popup
    // that is no longer drawn.
    cards.reset();
    // ImGui still finds a window by name after it has stopped being drawn; Active tells whether it
    // was submitted in the current frame.
    if (ImGuiWindow* w = ImGui::FindWindowByName("reminders"); w && w->Active)
      cards = gui::Rect{{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}};
  };
  p.open("t-wendt");
  orbisk_engine::CalendarEvent e;
  e.id = "e-erinnerung";
  e.title = "Baustellenrunde";
  // Ten minutes from the client's own clock, in milliseconds, lasting one hour. Using that clock
  // and not the system's keeps the reminder due whenever the test runs.
  e.start = p.client->now_ms + 600'000;
  e.end = e.start + 3'600'000;
  p.client->reminders.push_back(e);
  p.settle();
  ASSERT_TRUE(cards) << "no reminder shown";
  int checked = 0;
  // Pin and flag are listed under both of their names, as the thread's state decides which one is
  // shown. The limit of 140 px keeps the check to the header row and leaves out buttons of the
  // same name further down.
  for (const char* name : {"Löschen", "Archivieren", "Oben anheften", "Nicht mehr anheften", "Markieren",
                           "Markierung entfernen"})
    for (const auto& n : p.h.access().nodes())
      if (n.role == gui::Role::Button && n.name == name && n.rect && n.rect->max.y < 140) {
        ++checked;
        // Two rectangles are apart if one ends before the other begins on at least one axis;
        // sharing an edge counts as apart.
        const bool apart = n.rect->max.x <= cards->min.x || cards->max.x <= n.rect->min.x ||
                           n.rect->max.y <= cards->min.y || cards->max.y <= n.rect->min.y;
        EXPECT_TRUE(apart) << name << " lies under the reminder";
      }
  // Without this the test would pass even if none of the names matched a button.
  EXPECT_GE(checked, 4);
}

// The sent copy and the own Cc copy of one answer, both open, both quoting
// the earlier mail: each has its own button, and each button acts on its own.
TEST(ReadingPane, TwoCopiesOfOneAnswerHaveTheirOwnEarlierButtons) {
  PaneFixture p;
  p.open("t-wendt");
  auto& messages = p.client->open_conversation->messages;
  ASSERT_GE(messages.size(), 2u);
  auto& first = messages.front();
  // Giving the first message the body and display of the last makes their content identical, so
  // only the message itself can tell the two buttons apart.
  first.body = p.last().body;
  first.display = p.last().display;
  first.expanded = true;
  p.h.frames(3);
  // Returns copies of the nodes, so a result stays usable after later frames have rebuilt the
  // tree.
  const auto buttons = [&] {
    std::vector<gui::AccessNode> out;
    for (const auto& n : p.h.access().nodes())
      if (n.role == gui::Role::Button && n.name == "Frühere Nachrichten anzeigen") out.push_back(n);
    return out;
  };
  auto both = buttons();
  ASSERT_EQ(both.size(), 2u);
  // Equal names are fine, equal ids are not: with one shared id a click could reach both messages.
  EXPECT_NE(both[0].id, both[1].id);
  // The upper one (the second copy lies below the window's edge).
  p.h.click(both[0].rect->center());
  EXPECT_TRUE(first.earlier_shown);
  EXPECT_FALSE(p.last().earlier_shown) << "the other copy stays as it was";
  p.h.frames(2);
  both = buttons();
  // The clicked button has changed its name to the hiding one, which leaves a single match.
  ASSERT_EQ(both.size(), 1u) << "the other one still offers its history";
  EXPECT_TRUE(p.h.find(gui::Role::Button, "Frühere Nachrichten ausblenden"));
}

TEST(ReadingPane, NoRemotePictureIsRequestedBeforeConsent) {
  PaneFixture p;
  p.open("t-steuer");
  // The picture sits inside a table cell, so consent must also cover pictures nested below the top
  // level of blocks.
  p.body_html("<table border=1><tr><td><img src='https://pics.example/a.png'><td>x</table>");
  EXPECT_EQ(p.remote_requests(), 0u);
  ASSERT_TRUE(p.h.find(gui::Role::Label, "Bilder aus dem Internet wurden nicht geladen."));
  ASSERT_TRUE(p.h.click_on(gui::Role::Button, "Anzeigen"));
  // The notice's button both lifts the block and leads to the request for the one picture.
  EXPECT_EQ(p.remote_requests(), 1u);
  EXPECT_FALSE(p.h.find(gui::Role::Label, "Bilder aus dem Internet wurden nicht geladen."));
}

// Each row sets four conditions and names two results: whether the notice appears and whether the
// picture is requested. Spam gets neither, so there is no offer to load. A suspicious message from
// a trusted sender still gets the notice and no request, so suspicion outweighs trust.
TEST(ReadingPane, PictureConsentCases) {
  struct Case {
    bool spam, suspicious, trusted, always;
    bool notice, loads;
  };
  const Case cases[] = {
      {false, false, false, false, true, false},  {true, false, false, false, false, false},
      {false, false, true, false, false, true},   {false, true, true, false, true, false},
      {false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    orbisk_app::Prefs prefs;
    prefs.remote_images = c.always;
    PaneFixture p(prefs);
    p.open("t-steuer");
    // The flags are set before the body is replaced, because replacing it draws the frames in
    // which the pane decides about the picture.
    auto& m = p.last().message;
    m.spam = c.spam;
    m.suspicious = c.suspicious;
    if (c.trusted) p.client->prefs.image_senders = {m.from->address};
    p.body_html("<img src='https://pics.example/a.png'>");
    EXPECT_EQ(bool(p.h.find(gui::Role::Label, "Bilder aus dem Internet wurden nicht geladen.")), c.notice)
        << c.spam << c.suspicious << c.trusted << c.always;
    EXPECT_EQ(p.remote_requests(), c.loads ? 1u : 0u) << c.spam << c.suspicious << c.trusted << c.always;
  }
  // The lasting consent has two effects: the sender's address goes into the preferences, and the
  // message at hand is allowed at once.
  PaneFixture p;
  p.open("t-steuer");
  p.body_html("<img src='https://pics.example/a.png'>");
  ASSERT_TRUE(p.h.click_on(gui::Role::Button, "Immer von diesem Absender"));
  EXPECT_EQ(p.client->prefs.image_senders, std::vector<std::string>{p.last().message.from->address});
  EXPECT_TRUE(p.last().pictures_allowed);
}

// An embedded picture's cache key is taken once, when the body is converted:
// the pane never reads the picture's bytes again to find its entry.
TEST(ReadingPane, AnEmbeddedPictureIsKeyedOnceNotEveryFrame) {
  PaneFixture p;
  const std::string thread = p.client->threads.at(0).id;
  p.open(thread);
  // "Hallo" as the picture's bytes: never decoded here, only keyed.
  p.body_html(R"(<p>Bild:</p><img src="data:image/png;base64,SGFsbG8=" alt="Bild">)");
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. It points into
  // the live display, which is what lets the test alter the drawn bytes further down.
  auto* model = std::any_cast<BodyModel>(&p.last().display);
  ASSERT_TRUE(model);
  ImageSource::Data* data = nullptr;
  // Looks at top-level blocks only, which is enough for an image that is not inside a table or a
  // quote.
  for (auto& b : model->blocks)
    if (auto* img = std::get_if<BodyBlock::Image>(&b.value))
      if (auto* d = std::get_if<ImageSource::Data>(&img->source.value)) data = d;
  ASSERT_TRUE(data);
  const std::vector<std::uint8_t> hallo = {'H', 'a', 'l', 'l', 'o'};
  EXPECT_EQ(data->bytes, hallo);
  EXPECT_EQ(data->digest, orbisk_app::picture_digest(hallo));
  const auto data_keys = [&] {
    std::vector<std::string> out;
    for (const auto& [key, entry] : p.client->image_cache)
      if (key.find("|data:") != std::string::npos) out.push_back(key);
    return out;
  };
  p.h.frames(2);
  // The key is built from message id, byte count and digest, so equal pictures in different
  // messages have separate entries.
  const std::string key = orbisk_app::data_image_key(p.last().message.id, hallo.size(), orbisk_app::picture_digest(hallo));
  EXPECT_EQ(data_keys(), std::vector<std::string>{key});
  // Were the bytes hashed each frame, changed bytes would make a new entry.
  data->bytes.back() = 'O';
  p.h.frames(3);
  EXPECT_EQ(data_keys(), std::vector<std::string>{key});
}

// A body the reader holds only the beginning of says so under its blocks,
// in the interface language, and offers the whole message as a file.
TEST(ReadingPane, ABodyCutShortSaysSoAndOffersTheWholeMessageAsAFile) {
  const std::tuple<orbisk_app::Lang, const char*, const char*> langs[] = {
      {orbisk_app::Lang::De, "Diese Nachricht ist zu lang, um ganz angezeigt zu werden. Orbisk zeigt ihren Anfang.",
       "Als Datei speichern (.eml)"},
      {orbisk_app::Lang::En, "This message is too long to show in full. Orbisk shows its beginning.",
       "Save as file (.eml)"},
  };
  // Each language gets a fresh fixture, as the language is handed over with the preferences when
  // the client is built.
  for (auto [lang, text, save] : langs) {
    orbisk_app::Prefs prefs;
    prefs.lang = lang;
    PaneFixture p(prefs);
    p.open("t-steuer");
    const BodyModel* whole = body_model_of(p.last().display);
    ASSERT_TRUE(whole && !whole->blocks.empty());
    EXPECT_FALSE(p.h.find(gui::Role::Label, text)) << "a whole body says nothing";
    // The pointer leads into the display that is about to be overwritten, so the model is copied
    // first and assigned afterwards.
    BodyModel cut = *whole;
    cut.truncated = true;
    p.last().display = cut;
    p.h.frames(2);
    EXPECT_TRUE(p.h.find(gui::Role::Label, text)) << text;
    p.calls.clear();
    ASSERT_TRUE(p.h.click_on(gui::Role::Button, save)) << save;
    ASSERT_EQ(p.calls.size(), 1u);
    // Only the beginning and the extension are checked; the file name between them is left open.
    EXPECT_TRUE(p.calls[0].starts_with("save ") && p.calls[0].ends_with(".eml")) << p.calls[0];
  }
}

TEST(ReadingPane, KeysMoveTheConversationByPagesAndToItsEnds) {
  const auto press = [](gui::Key k, gui::Modifiers m = {}) {
    gui::KeyEvent e;
    e.key = k;
    e.modifiers = m;
    return e;
  };
  // The flags of from_keys stand for Alt, Ctrl and Shift in that order.
  const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  struct Case {
    const char* what;
    gui::KeyEvent key;
    float scroll;
    // Empty means that the key is not the pane's and can go elsewhere, which differs from a scroll
    // to the place it is already at.
    std::optional<float> to;
  };
  // A view 600 high over 10,000 px of conversation, 9,400 of scroll.
  const Case cases[] = {
      {"Page Down: a page less a line", press(gui::Key::PageDown), 1000, 1560},
      {"Space likewise", press(gui::Key::Space), 1000, 1560},
      {"Page Up back", press(gui::Key::PageUp), 1000, 440},
      {"Shift+Space back", press(gui::Key::Space, shift), 1000, 440},
      {"not before the start", press(gui::Key::PageUp), 100, 0},
      {"not past the end", press(gui::Key::PageDown), 9200, 9400},
      {"End", press(gui::Key::End), 1000, 9400},
      {"Ctrl+End", press(gui::Key::End, ctrl), 1000, 9400},
      {"Home", press(gui::Key::Home), 5000, 0},
      {"Ctrl+Home", press(gui::Key::Home, ctrl), 5000, 0},
      {"Ctrl+Page Down is no scroll key", press(gui::Key::PageDown, ctrl), 1000, std::nullopt},
      {"Ctrl+Space neither", press(gui::Key::Space, ctrl), 1000, std::nullopt},
      {"the arrows belong to the list", press(gui::Key::ArrowDown), 1000, std::nullopt},
  };
  // A page is 560, the 600 of the view less 40 for a line. So 1000 becomes 1560 or 440, while 100
  // - 560 stops at 0 and 9200 + 560 stops at the limit of 9400.
  for (const Case& c : cases) EXPECT_EQ(reading_scroll(c.key, c.scroll, 9400, 600), c.to) << c.what;
  gui::KeyEvent released = press(gui::Key::End);
  released.pressed = false;
  EXPECT_FALSE(reading_scroll(released, 1000, 9400, 600)) << "a release moves nothing";
}

TEST(ReadingPane, AttachmentBadges) {
  // The badge is the text after the last dot in capitals, at most three letters: "docx" gives DOC
  // and "tar.gz" gives GZ. A name without a dot lends its own first three letters. GZ and LIE have
  // the same red value, while PDF and DOC have their own.
  const std::tuple<const char*, const char*, std::uint8_t> cases[] = {
      {"Bericht.PDF", "PDF", 162}, {"daten.tar.gz", "GZ", 31}, {"LIESMICH", "LIE", 31}, {"a.docx", "DOC", 42}};
  for (auto [name, text, red] : cases) {
    EXPECT_EQ(attachment_badge(name).text, text) << name;
    EXPECT_EQ(attachment_badge(name).text_color.r, red) << name;
  }
}

TEST(ReadingPane, ControlsRecordTheirActions) {
  PaneFixture p;
  p.open("t-wendt");
  // Copied, because the conversation is closed later in this test while the id is still used in
  // the rows.
  const std::string id = p.last().message.id;
  using A = ReadingAction;
  struct Row {
    A action;
    std::string call;
  };
  orbisk_engine::Attachment pdf{"a1", "Angebot.pdf", "application/pdf", 10, false, std::nullopt};
  const Row rows[] = {
      {A{A::Reply{id, ReplyKind::ReplyAll}}, "reply " + id + " 1"},
      {A{A::ShowInCalendar{42}}, "calendar 42"},
      {A{A::OpenLink{"https://wendt.example/x", "wendt.example"}}, "open https://wendt.example/x"},
  };
  // Actions are applied without a frame or a click, so each row shows exactly what one action
  // passes on. The link row opens directly because its visible text names the host it leads to.
  for (const Row& r : rows) {
    p.calls.clear();
    apply_reading_actions(*p.client, p.hooks, {r.action});
    ASSERT_EQ(p.calls.size(), 1u) << r.call;
    EXPECT_EQ(p.calls[0], r.call);
  }
  // Showing a date also turned the program to its calendar page, beside calling the hook.
  EXPECT_EQ(p.client->prefs.page, orbisk_app::Page::Calendar);
  p.calls.clear();
  apply_reading_actions(*p.client, p.hooks, {A{A::OpenLink{"tel:+4930123", "+49 30 123"}}});
  EXPECT_TRUE(p.calls.empty()) << "only web and mail addresses are opened";
  apply_reading_actions(*p.client, p.hooks, {A{A::Reply{"gone", ReplyKind::Reply}}});
  EXPECT_TRUE(p.calls.empty()) << "a message no longer there is dropped";

  p.calls.clear();
  // The blocked kind yields a toast and then the save dialog. The fake dialog answers with no
  // path, so nothing is written.
  apply_reading_actions(*p.client, p.hooks, {A{A::Attachment{id, {"x", "setup.exe", "", 1, false, {}}, true}}});
  ASSERT_FALSE(p.client->toasts.empty());
  EXPECT_EQ(p.client->toasts.back().text,
            "Diese Art von Anhang öffnet Orbisk nicht direkt. Sie können ihn sichern.");
  EXPECT_EQ(p.calls, std::vector<std::string>{"save setup.exe"}) << "a blocked kind is offered for saving";

  // Jobs run only when the pool is told to, so a job queued by the next call is still waiting when
  // it is counted.
  const std::size_t queued = p.pool->queued();
  apply_reading_actions(*p.client, p.hooks, {A{A::ThreadAction{{}}}, A{A::CloseThread{}}});
  EXPECT_GT(p.pool->queued(), queued);
  EXPECT_FALSE(p.client->open_conversation);
  EXPECT_TRUE(p.client->multi_selection.empty());
}

TEST(ReadingPane, AMismatchingLinkAsksFirstAndKeepsTheWholeTarget) {
  PaneFixture p;
  p.open("t-wendt");
  // The prefix has 21 characters and the path 179, which makes 200: long enough that shortening
  // has to cut it.
  const std::string target = "https://evil.example/" + std::string(179, 'a');
  ASSERT_EQ(target.size(), 200u);
  apply_reading_actions(*p.client, p.hooks, {ReadingAction{ReadingAction::OpenLink{target, "www.bank.example"}}});
  EXPECT_TRUE(p.calls.empty()) << "nothing opens before the confirmation";
  ASSERT_TRUE(p.client->folder_dialog);
  // Throws, and so fails the test, if the open dialog is of another kind.
  const auto& confirm = std::get<orbisk_app::FolderDialog::Confirm>(p.client->folder_dialog->value);
  EXPECT_EQ(confirm.kind, std::uint8_t(orbisk_app::ConfirmKind::OpenLink));
  EXPECT_EQ(confirm.title, "Link prüfen");
  // The dialog keeps the uncut address, since this is what would be opened; shortening is for
  // display.
  EXPECT_EQ(confirm.target, target);
  // 79 characters and the ellipsis make 80. A target that fits is returned unchanged, as the next
  // check shows.
  EXPECT_EQ(shorten_target(target), target.substr(0, 79) + "\u2026");
  EXPECT_EQ(shorten_target("https://evil.example/x"), "https://evil.example/x");
  // The question names both hosts, the one the link's text claims and the one it leads to, so the
  // reader can compare them.
  EXPECT_NE(confirm.body.find("bank.example"), std::string::npos);
  EXPECT_NE(confirm.body.find("evil.example"), std::string::npos);
}

}  // namespace
}  // namespace orbisk_html
