// The reading pane.
//
// [LOOK]        colours and small widgets of the pane
// [PICTURES]    picture consent and the resolver
// [HEADER]      conversation header and category chips
// [CARD]        message cards: header, notices, invitation, body, attachments
// [LIST]        the message list, collapsed rows, reply row
// [PANE]        ReadingPane::show

#include "orbisk/html/reading.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "orbisk/app/attachments.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/html/convert.hpp"
#include "orbisk/html/quote.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/icons.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/overlays.hpp"
#include "orbisk/ui/text.hpp"
#include "orbisk/ui/widgets.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_html {

namespace {

namespace ou = orbisk_ui;
using orbisk_app::ClientState;
using orbisk_app::MessageView;
using orbisk_engine::ActionKind;
using orbisk_engine::Message;
using ou::Color;
using ou::rgb;

// ---- [LOOK] --------------------------------------------------------------------------

constexpr Color kText = rgb(0x152641);
constexpr Color kSecondary = rgb(0x5c6b83);
constexpr Color kMutedText = rgb(0x8b95a7);
// The warn colours mark an unverified sender, a failed delivery or a load error; kAttentionFill
// marks what is pending or incomplete, such as a scheduled mail or a cut body.
constexpr Color kWarnText = rgb(0xa2442c);
constexpr Color kWarnFill = rgb(0xf6e9e4);
constexpr Color kAttentionFill = rgb(0xf8efde);
constexpr Color kNeutralFill = rgb(0xf4f1ea);
constexpr Color kCardFill = rgb(0xfffdf9);
constexpr Color kCardBorder = rgb(0xeee9de);
constexpr Color kHoverBorder = rgb(0x9eb6d3);
constexpr Color kFrameBorder = rgb(0xd5cdbb);
constexpr Color kAccent = rgb(0x2a5f9e);
constexpr Color kFlag = rgb(0xc8861a);
// The conversation's scroll bar: the toolkit's usual width, its right edge
// this far in from the pane's, past the window's resize border.
constexpr float kScrollBarWidth = 14;
constexpr float kScrollBarClearance = talvo_konto_ui::kResizeEdge + 3;

// ImDrawList takes packed colours as they are and does not apply the style alpha that thread_view
// pushes for its fade. Colours for its shapes therefore go through ou::scoped here; the paint_icon
// calls below do the same at the call site.
ImU32 im(Color c) { return ou::straight(ou::scoped(c)).to_imgui(); }
float round32(float v) { return std::round(v * 32.f) / 32.f; }
gui::Vec2 cursor() {
  ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}
void space(float h) { ImGui::Dummy(ImVec2(0, h)); }

// The soft card shadow, kept inside the scroll area (the kit's shadow
// reaches over everything, which would paint over the header).
void card_shadow(ImDrawList* dl, gui::Rect r) {
  // A shadow whose alpha is 0 after scoping is skipped. Its rectangle sits 1 px lower than the
  // card, so the shadow falls downwards.
  const Color c = ou::scoped(ou::shadow_small().color);
  if (c.a) gui::draw_box_shadow(dl, {{r.min.x, r.min.y + 1}, {r.max.x, r.max.y + 1}}, 12, {0, 0}, 10, 0, ou::straight(c));
}

void hairline(gui::Frame& ui, float width) {
  const gui::Vec2 p = cursor();
  ImGui::Dummy(ImVec2(width, 1));
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + width, p.y + 1), im(rgb(0xe5dfd2)));
  ui.access().record({gui::Role::Separator, {}, true, gui::Rect{p, {p.x + width, p.y + 1}}, {}});
}

orbisk_engine::MailAction action_of(ActionKind kind) {
  orbisk_engine::MailAction a;
  a.kind = kind;
  return a;
}

// An icon and a label, 28 px high, in one colour.
ou::Response icon_text_button(gui::Frame& ui, std::uint8_t icon, std::string_view label, Color colour) {
  gui::Context& ctx = ui.context();
  auto g = ou::lay_out(ctx, label, ou::semibold_font(13), colour);
  // The width is the text plus 34: 8 px before the icon, 15 px of icon, 5 px of gap, which puts
  // the text at 28, and 6 px after it. The item is added before painting because its response
  // holds the rectangle and hover state the painting needs.
  ou::Response r = ou::detail::add_item(ui, label, {g->size.x + 34, 28});
  const float h = ou::hover_fraction(ctx, r.id.with("h"), r.hovered);
  if (ou::detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (h > 0)
      dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                        im(ou::fade(ou::palette::kSoftFill, h)), 8);
    const float cy = r.rect.center().y;
    ou::paint_icon(icon, dl, {{r.rect.min.x + 8, cy - 7.5f}, {r.rect.min.x + 23, cy + 7.5f}}, ou::scoped(colour));
    ou::paint_galley(dl, ctx, *g, {r.rect.min.x + 28, cy - g->size.y / 2});
  }
  if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
  ui.access().record({gui::Role::Button, std::string(label), true, r.rect, r.id});
  return r;
}

// A label laid out at the cursor.
gui::Rect label(gui::Frame& ui, std::string_view text, ou::FontId font, Color colour, float wrap) {
  // The wrap width is kept at 1 or more, since a caller that subtracts buttons from a narrow pane
  // can arrive at zero or less. Dummy reserves at least 1 px each way, while the returned
  // rectangle keeps the true size.
  auto g = ou::lay_out(ui.context(), text, font, colour, std::max(wrap, 1.f));
  const gui::Vec2 p = cursor();
  ImGui::Dummy(ImVec2(std::max(g->size.x, 1.f), std::max(g->size.y, 1.f)));
  if (ImGui::IsItemVisible()) ou::paint_galley(ImGui::GetWindowDrawList(), ui.context(), *g, p);
  ui.access().record({gui::Role::Label, std::string(text), true, gui::Rect::from_min_size(p, g->size), {}});
  return gui::Rect::from_min_size(p, g->size);
}

// A label of at most `max_rows` rows, the last of them cut with "…"; the
// whole text in the pointer's tooltip when it was cut.
gui::Rect capped_label(gui::Frame& ui, std::string_view text, ou::FontId font, Color colour, float wrap,
                       std::size_t max_rows) {
  gui::Context& ctx = ui.context();
  auto g = ou::lay_out(ctx, text, font, colour, std::max(wrap, 1.f));
  // A text that fits is left to label(), and so is max_rows 0, for which rows[max_rows - 1] below
  // would be out of range.
  if (g->rows.size() <= max_rows || max_rows == 0) return label(ui, text, font, colour, wrap);
  const gui::GalleyRow& last = g->rows[max_rows - 1];
  const float above = last.rect.min.y;
  // char_start counts characters, so utf8_offset turns it into a byte offset. The text from that
  // row to the end is laid out again and elided. With three rows allowed, five needed and rows 26
  // px high, `above` is 52: two rows come from `g`, the third from `rest`, and the box is 78 px
  // high.
  auto rest = ou::elided_galley(ctx, std::string_view(g->text).substr(gui::utf8_offset(g->text, last.char_start)),
                                font, colour, wrap);
  const gui::Vec2 p = cursor();
  const gui::Rect r = gui::Rect::from_min_size(p, {std::max(g->size.x, 1.f), above + rest->size.y});
  ImGui::Dummy(ImVec2(r.width(), r.height()));
  if (ImGui::IsItemVisible()) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Clipped at `above`, because `g` still holds the rows past the limit and would paint them
    // under and below the cut row.
    dl->PushClipRect(ImVec2(p.x, p.y), ImVec2(r.max.x, p.y + above), true);
    ou::paint_galley(dl, ctx, *g, p);
    dl->PopClipRect();
    ou::paint_galley(dl, ctx, *rest, {p.x, p.y + above});
  }
  if (ImGui::IsItemHovered()) ou::item_tooltip(ui, text);
  ui.access().record({gui::Role::Label, std::string(text), true, r, {}});
  return r;
}

// A box with a fill (and border) behind content laid out in `inner` width.
template <class Body>
void framed(float width, gui::Margin m, Color fill, std::optional<Color> border, float radius,
            bool shadow, Body&& body) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Vec2 p = cursor();
  // The box must lie behind the content, yet its height is known only once the content is laid
  // out. So the body draws into channel 1, the fill and border go into channel 0 afterwards, and
  // Merge puts channel 0 first. The splitter is a local object because framed() nests, as with a
  // notice inside a message card, and ImGui wants a separate splitter for each level.
  ImDrawListSplitter splitter;
  splitter.Split(dl, 2);
  splitter.SetCurrentChannel(dl, 1);
  ImGui::SetCursorScreenPos(ImVec2(p.x + m.left, p.y + m.top));
  ImGui::BeginGroup();
  // Runs within this call, so callers may capture locals by reference. It must leave the same
  // window current, or the group would end in another one.
  body(std::max(width - m.left - m.right, 1.f));
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + m.bottom;
  splitter.SetCurrentChannel(dl, 0);
  const gui::Rect r{p, {p.x + width, bottom}};
  if (shadow) card_shadow(dl, r);
  dl->AddRectFilled(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), im(fill), radius);
  if (border)
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f), im(*border),
                radius, 0, 1);
  splitter.Merge(dl);
  // The cursor goes back to the corner and one item of the full box size is placed, so the layout
  // continues below the bottom margin and an enclosing group measures the whole box.
  ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
  ImGui::Dummy(ImVec2(width, r.height()));
}

// `on_click` may be empty; notice() tests it before the call. It runs while the notice is being
// painted, so the handlers in Pane record an action instead of changing the conversation.
struct NoticeButton {
  std::string label;
  ou::ButtonKind kind;
  std::function<void()> on_click;
};

void notice(gui::Frame& ui, float width, std::uint8_t icon, Color text, Color fill, std::string_view message,
            std::vector<NoticeButton> buttons) {
  framed(width, {12, 12, 7, 7}, fill, std::nullopt, 8, false, [&](float inner) {
    float buttons_w = 0;
    // Each button takes its width plus a 6 px gap, and the message gets what is left after the 24
    // px icon column, at least 40 px. With 600 px inside and one 100 px button that is 600 - 24 -
    // 106 = 470.
    for (const auto& b : buttons) buttons_w += ou::button_width(ui.context(), b.kind, ou::kNoIcon, b.label) + 6;
    const gui::Vec2 p = cursor();
    auto g = ou::lay_out(ui.context(), message, ou::regular_font(13.5f), text, std::max(inner - 24 - buttons_w, 40.f));
    const float h = std::max({g->size.y, 16.f, buttons.empty() ? 0.f : 26.f});
    ImGui::Dummy(ImVec2(inner, h));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ou::paint_icon(icon, dl, {{p.x, p.y + (h - 16) / 2}, {p.x + 16, p.y + (h + 16) / 2}}, ou::scoped(text));
    ou::paint_galley(dl, ui.context(), *g, {p.x + 24, p.y + (h - g->size.y) / 2});
    ui.access().record({gui::Role::Label, std::string(message), true, gui::Rect::from_min_size(p, {inner, h}), {}});
    // Buttons are placed from the right edge inwards, so the first one in the vector ends up
    // rightmost.
    float x = p.x + inner;
    for (auto& b : buttons) {
      x -= ou::button_width(ui.context(), b.kind, ou::kNoIcon, b.label);
      ImGui::SetCursorScreenPos(ImVec2(x, p.y + (h - 26) / 2));
      if (ou::button(ui, b.kind, ou::kNoIcon, b.label, 26).clicked && b.on_click) b.on_click();
      x -= 6;
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + h));
    ImGui::Dummy(ImVec2(0, 0));
  });
}

std::string join_person_names(const std::vector<orbisk_engine::Person>& people) {
  std::string out;
  for (const auto& p : people) {
    if (!out.empty()) out += ", ";
    out += platform::shown_name(p.label());
  }
  return out;
}

}  // namespace

// ---- [PICTURES] ----------------------------------------------------------------------

bool pictures_allowed(const ClientState& c, const MessageView& v) {
  // Permission for this one message and the general preference are tested first and win over
  // everything below, including the suspicious mark.
  if (v.pictures_allowed || c.prefs.remote_images) return true;
  // An unverified sender may be forged: the trusted list does not apply.
  if (v.message.suspicious || !v.message.from) return false;
  const auto& list = c.prefs.image_senders;
  return std::find(list.begin(), list.end(), v.message.from->address) != list.end();
}

// Maps one picture reference to what the client state holds for it; body() hands it to render_body
// as the resolve_image hook. nullopt means there is nothing to show: the body is not loaded, no
// attachment carries the id, or remote pictures are not allowed. Otherwise the entry's state is
// translated, and a loaded picture also gets its texture and size.
std::optional<ImageLookup> resolve_picture(ClientState& c, const MessageView& v, const ImageSource& source) {
  auto lookup = [](const orbisk_app::ImageEntry& e) {
    ImageLookup l;
    switch (e.state) {
      case orbisk_app::ImageEntry::State::Requested: l.state = ImageLookup::State::Loading; break;
      case orbisk_app::ImageEntry::State::Failed: l.state = ImageLookup::State::Failed; break;
      case orbisk_app::ImageEntry::State::Loaded:
        l.state = ImageLookup::State::Ready;
        l.texture = e.texture;
        l.size = e.texture.valid() ? e.texture.size() : gui::Vec2{};
        break;
    }
    return l;
  };
  const std::string& id = v.message.id;
  if (const auto* cid = std::get_if<ImageSource::Cid>(&source.value)) {
    if (!v.body) return std::nullopt;
    for (const auto& a : v.body->attachments) {
      if (!a.content_id) continue;
      // The id may be stored with its angle brackets while the reference in the body has none:
      // "<logo1>" is compared as "logo1".
      std::string_view k = *a.content_id;
      while (!k.empty() && (k.front() == '<' || k.front() == '>')) k.remove_prefix(1);
      while (!k.empty() && (k.back() == '<' || k.back() == '>')) k.remove_suffix(1);
      if (k == cid->id) return lookup(c.inline_image(orbisk_app::inline_image_key(id, cid->id), id, a.id));
    }
    return std::nullopt;
  }
  if (const auto* remote = std::get_if<ImageSource::Remote>(&source.value)) {
    // Consent is tested before remote_image is called at all, so a blocked address does not get
    // that far.
    if (!pictures_allowed(c, v)) return std::nullopt;
    return lookup(c.remote_image(orbisk_app::remote_image_key(id, remote->url), id, remote->url));
  }
  const auto& data = std::get<ImageSource::Data>(source.value);
  // The key holds a digest of every byte (two pictures alike at the start
  // stay apart), taken once when the body was converted, not every frame.
  return lookup(c.data_image(orbisk_app::data_image_key(id, data.bytes.size(), data.digest), data.bytes));
}

// The groups below decide the colours alone; the letters come from attachment_badge_text. A type
// in no group gets the teal pair.
AttachmentBadge attachment_badge(std::string_view name) {
  // The letters and colour of the type the program judges the file by.
  const std::string ext = orbisk_app::attachment_type(name);
  auto is = [&](std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
  };
  AttachmentBadge b;
  auto set = [&](std::uint32_t t, std::uint32_t f) {
    b.text_color = ou::straight(rgb(t));
    b.fill = ou::straight(rgb(f));
  };
  if (is({"pdf"})) set(0xa2442c, 0xf6e4de);
  else if (is({"doc", "docx", "odt", "rtf"})) set(0x2a5f9e, 0xe1eaf4);
  else if (is({"xls", "xlsx", "csv", "ods"})) set(0x3e7048, 0xe2eee3);
  else if (is({"ppt", "pptx"})) set(0xc8861a, 0xf8eed9);
  else if (is({"png", "jpg", "gif", "jpeg", "webp", "heic"})) set(0x6b4f9a, 0xeae4f3);
  else if (is({"zip", "rar", "7z"})) set(0x5c6b83, 0xe8ebef);
  else set(0x1f7a7a, 0xddefee);
  b.text = orbisk_app::attachment_badge_text(name);
  return b;
}

namespace {

// The state of one frame's painting: references to what ReadingPane::show owns or was given, so an
// instance must not outlive that call. The methods put each user request into `actions` through
// record(), and show applies the list after painting. conv.messages must not grow or shrink in
// between, since the methods hold references into it.
struct Pane {
  ClientState& c;
  gui::Frame& ui;
  const ReadingHooks& hooks;
  orbisk_app::OpenConversation& conv;
  std::vector<ReadingAction>& actions;
  orbisk_app::Lang lang;

  void record(ReadingAction a) { actions.push_back(std::move(a)); }

  // ---- [HEADER] ----------------------------------------------------------------------

  void thread_header(float width) {
    const gui::Vec2 p = cursor();
    bool pinned = false, flagged = false;
    // One marked message is enough: if any message of the conversation is pinned the button offers
    // Unpin, and likewise for the flag. The action itself goes to the thread as a whole.
    for (const auto& v : conv.messages) {
      pinned = pinned || v.message.pinned;
      flagged = flagged || v.message.flagged;
    }
    struct B {
      std::uint8_t icon;
      std::string_view label;
      Color colour;
      ActionKind kind;
    };
    const B buttons[] = {
        {7, lang.text("Löschen", "Delete"), kSecondary, ActionKind::Delete},
        {5, lang.text("Archivieren", "Archive"), kSecondary, ActionKind::Archive},
        pinned ? B{10, lang.text("Nicht mehr anheften", "Unpin"), kAccent, ActionKind::Unpin}
               : B{10, lang.text("Oben anheften", "Pin to top"), kSecondary, ActionKind::Pin},
        flagged ? B{8, lang.text("Markierung entfernen", "Remove flag"), kFlag, ActionKind::Unflag}
                : B{8, lang.text("Markieren", "Flag"), kSecondary, ActionKind::Flag},
    };
    // Filled from the right edge: each button takes 28 px and a 2 px gap, so after the four of
    // them x stands 120 px in, and the subject may run up to 8 px before that.
    float x = p.x + width;
    for (const auto& b : buttons) {
      x -= 28;
      ImGui::SetCursorScreenPos(ImVec2(x, p.y + 2));
      if (ou::square_icon_button(ui, b.icon, b.label, b.colour, 28).clicked)
        record({ReadingAction::ThreadAction{action_of(b.kind)}});
      x -= 2;
    }
    // The floating layers (reminders, toasts) leave these buttons free.
    if (ImGui::IsRectVisible(ImVec2(x, p.y + 2), ImVec2(p.x + width, p.y + 30)))
      ou::keep_clear(ui.context(), gui::Rect{{x, p.y + 2}, {p.x + width, p.y + 30}});
    float left = p.x;
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 2));
    // With the pane position Off, a button that closes the conversation comes first and the
    // subject starts 8 px to its right. GetItemRectMax refers to the item placed last, so it must
    // be read before another one follows.
    if (c.prefs.reading_pane == orbisk_app::ReadingPanePosition::Off) {
      if (icon_text_button(ui, 18, lang.text("Zurück zur Liste", "Back to the list"), kSecondary).clicked)
        record({ReadingAction::CloseThread{}});
      left = ImGui::GetItemRectMax().x + 8;
    }
    std::string subject(orbisk_engine::text::trim(conv.subject));
    if (subject.empty()) subject = lang.text("(kein Betreff)", "(no subject)");
    ImGui::SetCursorScreenPos(ImVec2(left, p.y));
    // A subject of hundreds of characters would fill the pane and leave the
    // message out of reach below it: three rows at most.
    const gui::Rect r = capped_label(ui, subject, ou::extrabold_font(21), kText, x - left - 8, 3);
    ImGui::SetCursorScreenPos(ImVec2(p.x, std::max(r.max.y, p.y + 32)));
    ImGui::Dummy(ImVec2(width, 0));
  }

  void category_chips() {
    // Names are collected over all messages in order of first appearance, each once: messages
    // tagged A, B and B, C give the chips A, B, C.
    std::vector<std::string> names;
    for (const auto& v : conv.messages)
      for (const auto& n : v.message.categories)
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    if (names.empty()) return;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i) ImGui::SameLine(0, 6);
      // The mask keeps the index within 0 to 7 whatever number comes back: 9 becomes 1.
      const ou::ColorPair pair = ou::color_pair(c.category_colour(names[i]) & 7);
      ou::chip(ui, names[i], pair.text, pair.fill);
    }
  }

  // ---- [CARD] ------------------------------------------------------------------------

  void message_header(MessageView& v, float width) {
    // Lays out the card's head from two sides: buttons and marks from the right edge inwards, then
    // sender and recipients in the width left over. Parts are placed by hand, so the last lines
    // put one item over the whole head for the layout to go on from.
    const Message& m = v.message;
    const gui::Vec2 p = cursor();
    gui::Context& ctx = ui.context();
    // As typed, whoever typed it: bidi controls are shown, not obeyed.
    const std::string name = m.from ? platform::shown_name(m.from->name) : std::string();
    const std::string address = m.from ? platform::shown_name(m.from->address) : std::string();
    ou::paint_avatar(ImGui::GetWindowDrawList(), ctx, p.x + 19, p.y + 19, 36, name, address);
    // Right to left: menu, forward, reply all, reply; then date and marks.
    float x = p.x + width;
    struct B {
      std::uint8_t icon;
      std::string_view label;
      int kind;  // -1 the menu
    };
    const B buttons[] = {{25, lang.text("Mehr", "More"), -1},
                         {21, lang.text("Weiterleiten", "Forward"), 2},
                         {20, lang.text("Allen antworten", "Reply all"), 1},
                         {19, lang.text("Antworten", "Reply"), 0}};
    ImGui::PushID(m.id.c_str());
    for (const auto& b : buttons) {
      x -= 28;
      ImGui::SetCursorScreenPos(ImVec2(x, p.y + 4));
      const ou::Response r = ou::square_icon_button(ui, b.icon, b.label, kSecondary, 28);
      if (b.kind < 0) {
        // Opened under the button's own item id, so that a left click brings up the menu
        // context_menu attaches to this item. context_menu is called in every frame, as an open
        // popup has to be submitted again each time.
        if (r.clicked) ImGui::OpenPopupEx(ImGui::GetItemID());
        ou::context_menu(ui, [&] { message_menu(v); });
      } else if (r.clicked) {
        // `kind` is cast straight to ReplyKind, so 0, 1 and 2 in the table must stay equal to its
        // Reply, ReplyAll and Forward values.
        record({ReadingAction::Reply{m.id, ReplyKind(b.kind)}});
      }
      x -= 2;
    }
    ImGui::PopID();
    x -= 8;
    // The date, the importance badge and the marks stand left of the
    // buttons; where they would leave the sender too little room (a narrow
    // pane), they go onto a line of their own under the recipients.
    const float left = p.x + 42;
    const std::string date = ou::short_date_text(lang, m.date);
    const std::string_view important = lang.text("Wichtig", "Important");
    const bool high = m.importance == orbisk_engine::Importance::High;
    const float date_w = ou::lay_out(ctx, date, ou::regular_font(12.5f), kMutedText)->size.x;
    const float badge_w = high ? ou::lay_out(ctx, important, ou::semibold_font(11.5f), kWarnText)->size.x + 16 : 0;
    const float marks_w = 20.f * float(int(m.answered) + int(m.forwarded));
    // The room the date, badge and marks need, worked out before painting because it decides where
    // they go. A mark counts 20 px, 16 of icon and 4 of gap. These numbers must match the steps
    // paint_meta takes.
    const float meta_w = date_w + 8 + (high ? badge_w + 6 : 0) + marks_w;
    // In a head 500 px wide the buttons leave x at 372. With a 90 px date meta_w is 98, and 372 -
    // 98 - 42 = 232 px remain for the sender, so all stays on one line; at 380 px wide only 112
    // remain and the date moves down.
    const bool own_line = x - meta_w - left < 140;
    // Paints them right to left from `right`, their middle at `mid`.
    const auto paint_meta = [&](float right, float mid) {
      float at = right;
      const gui::Rect dr = ou::paint_text(ImGui::GetWindowDrawList(), ctx, {at, mid}, gui::Align::Right,
                                          gui::VAlign::Center, date, ou::regular_font(12.5f), kMutedText);
      at = dr.min.x - 8;
      if (high) {
        at -= badge_w;
        ImGui::SetCursorScreenPos(ImVec2(at, mid - 10));
        ou::chip(ui, important, kWarnText, kWarnFill);
        at -= 6;
      }
      auto mark = [&](bool on, std::uint8_t icon, std::string_view tip) {
        if (!on) return;
        at -= 16;
        ImGui::SetCursorScreenPos(ImVec2(at, mid - 8));
        const ou::Response r = ou::detail::add_item(ui, std::string("##mark") + std::string(tip), {16, 16}, false);
        ou::paint_icon(icon, ImGui::GetWindowDrawList(), r.rect, ou::scoped(kAccent));
        if (r.hovered) ou::item_tooltip(ui, tip);
        at -= 4;
      };
      mark(m.answered, 19, lang.text("Beantwortet", "Answered"));
      mark(m.forwarded, 21, lang.text("Weitergeleitet", "Forwarded"));
    };
    // On the shared line the marks are painted now and their width is taken from x, so the
    // sender's width below already excludes them. On a line of their own they wait until the
    // height of the recipients is known.
    if (!own_line) {
      paint_meta(x, p.y + 18);
      x -= meta_w;
    }

    const float avail = std::max(x - left, 40.f);
    // Sender line.
    ImGui::SetCursorScreenPos(ImVec2(left, p.y));
    ImGui::BeginGroup();
    // A name of blanks alone counts as no name, and the address takes its place in bold; otherwise
    // the address follows in angle brackets.
    const bool has_name = orbisk_engine::text::has_non_blank(name);
    auto sender = ou::elided_galley(ctx, has_name ? name : address, ou::bold_font(14.5f), kText, avail);
    const gui::Vec2 sp = cursor();
    float line_h = sender->size.y;
    ou::paint_galley(ImGui::GetWindowDrawList(), ctx, *sender, sp);
    if (has_name && !address.empty()) {
      auto addr = ou::elided_galley(ctx, "<" + address + ">", ou::regular_font(12.5f), kMutedText,
                                    avail - sender->size.x - 6);
      ou::paint_galley(ImGui::GetWindowDrawList(), ctx, *addr,
                       {sp.x + sender->size.x + 6, sp.y + sender->size.y - addr->size.y - 1});
    }
    ImGui::Dummy(ImVec2(avail, line_h + 1));
    std::string to = std::string(lang.text("An:", "To:")) + " " + join_person_names(m.to);
    if (!m.cc.empty()) to += "   " + std::string(lang.text("Cc:", "Cc:")) + " " + join_person_names(m.cc);
    if (!m.bcc.empty()) to += "   " + std::string(lang.text("Bcc:", "Bcc:")) + " " + join_person_names(m.bcc);
    auto rec = ou::elided_galley(ctx, to, ou::regular_font(12.5f), kSecondary, avail);
    const gui::Vec2 rp = cursor();
    ImGui::Dummy(ImVec2(std::max(rec->size.x, 1.f), rec->size.y));
    ou::paint_galley(ImGui::GetWindowDrawList(), ctx, *rec, rp);
    // The line may be cut, so the tooltip lists each recipient with the address on a row of its
    // own, To, Cc and Bcc in turn.
    if (ImGui::IsItemHovered()) {
      std::string all;
      for (const auto* list : {&m.to, &m.cc, &m.bcc})
        for (const auto& person : *list) {
          if (!all.empty()) all += "\n";
          all += person.name.empty() ? person.address : person.name + " <" + person.address + ">";
        }
      if (!all.empty()) ou::item_tooltip(ui, platform::shown_name(all));
    }
    ImGui::EndGroup();
    float bottom = std::max(ImGui::GetItemRectMax().y, p.y + 38);
    if (own_line) {
      // paint_meta works from a right edge, so the edge is chosen to bring the row to the sender's
      // column: a 90 px date gives meta_w 98, the edge is left + 90 and the date starts at `left`.
      // The 24 px added to `bottom` make room for the row.
      paint_meta(std::min(left + meta_w - 8, p.x + width), bottom + 12);
      bottom += 24;
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y));
    ImGui::Dummy(ImVec2(width, bottom - p.y));
  }

  void message_menu(const MessageView& v) {
    const Message& m = v.message;
    ImGui::Dummy(ImVec2(230, 0));
    auto item = [&](std::uint8_t icon, std::string_view text, Color colour) {
      return ou::menu_item(ui, icon, text, false, colour).clicked;
    };
    if (item(32, lang.text("Als ungelesen markieren", "Mark as unread"), kText)) {
      record({ReadingAction::MessageAction{{m.id}, action_of(ActionKind::Unread)}});
      ou::close_menu();
    }
    // The flag test comes first, so just one of the two flag entries is laid out, the one that
    // would change something.
    if (!m.flagged && item(8, lang.text("Markieren", "Flag"), kText)) {
      record({ReadingAction::MessageAction{{m.id}, action_of(ActionKind::Flag)}});
      ou::close_menu();
    }
    if (m.flagged && item(8, lang.text("Markierung entfernen", "Remove flag"), kText)) {
      record({ReadingAction::MessageAction{{m.id}, action_of(ActionKind::Unflag)}});
      ou::close_menu();
    }
    if (item(27, lang.text("Als Datei speichern (.eml)", "Save as file (.eml)"), kText)) {
      record({ReadingAction::SaveOriginal{m.id}});
      ou::close_menu();
    }
    ou::menu_separator(ui);
    if (item(7, lang.text("Diese Nachricht löschen", "Delete this message"), kWarnText)) {
      record({ReadingAction::MessageAction{{m.id}, action_of(ActionKind::Delete)}});
      ou::close_menu();
    }
  }

  // Banners between head and body, each followed by its own 6 px gap, so a message without any
  // takes no height. A pending delivery can be taken back, a partly or wholly failed one lists its
  // addresses, and one in another state shows nothing.
  void notices(const MessageView& v, float width) {
    const Message& m = v.message;
    if (m.suspicious) {
      notice(ui, width, 46, kWarnText, kWarnFill,
             lang.text("Der Absender ließ sich nicht bestätigen. Seien Sie vorsichtig mit Links und Anhängen.",
                       "The sender could not be verified. Be careful with links and attachments."),
             {});
      space(6);
    }
    if (m.delivery && m.delivery->state == orbisk_engine::DeliveryState::Pending) {
      const std::string id = m.id;
      notice(ui, width, 23, kText, kAttentionFill,
             lang.text("Diese E-Mail ist geplant und noch nicht gesendet.",
                       "This mail is scheduled and has not been sent yet."),
             {{std::string(lang.text("Zurücknehmen", "Take back")), ou::ButtonKind::secondary,
               [this, id] { record({ReadingAction::UndoSend{id}}); }}});
      space(6);
    } else if (m.delivery && (m.delivery->state == orbisk_engine::DeliveryState::Partial ||
                              m.delivery->state == orbisk_engine::DeliveryState::Failed)) {
      std::string text = std::string(lang.text("Nicht zugestellt an:", "Not delivered to:")) + " ";
      for (std::size_t i = 0; i < m.delivery->failures.size(); ++i) {
        if (i) text += ", ";
        text += m.delivery->failures[i].address + " (" + m.delivery->failures[i].reply + ")";
      }
      notice(ui, width, 46, kWarnText, kWarnFill, text, {});
      space(6);
    }
    if (m.follow_up && m.follow_up->due && !m.follow_up->done) {
      notice(ui, width, 8, kText, kAttentionFill,
             lang.text_with("Zur Nachverfolgung bis {}", "Follow up by {}", ou::day_month_year_text(lang, *m.follow_up->due)),
             {});
      space(6);
    }
  }

  void invitation_card(const Message& m, float width) {
    // Needs m.invitation to be set; message_card tests that before calling.
    const orbisk_engine::Invitation& inv = *m.invitation;
    framed(width, {14, 14, 12, 12}, ou::palette::kWhite, kFrameBorder, 8, false, [&](float inner) {
      const gui::Vec2 p = cursor();
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + 34, p.y + 34), im(rgb(0xe5eaee)), 8);
      ou::paint_icon(1, dl, {{p.x + 8, p.y + 8}, {p.x + 26, p.y + 26}}, ou::scoped(kAccent));
      ImGui::SetCursorScreenPos(ImVec2(p.x + 44, p.y));
      ImGui::BeginGroup();
      std::string_view status;
      switch (inv.kind) {
        case orbisk_engine::InvitationKind::Request: status = lang.text("Einladung", "Invitation"); break;
        case orbisk_engine::InvitationKind::Cancellation: status = lang.text("Abgesagt", "Cancelled"); break;
        case orbisk_engine::InvitationKind::Reply:
          // For a guest's reply, an answer other than accepted or tentative is shown as declined.
          status = inv.reply_answer == orbisk_engine::Answer::Accepted    ? lang.text("Zusage", "Accepted")
                   : inv.reply_answer == orbisk_engine::Answer::Tentative ? lang.text("Zusage mit Vorbehalt", "Tentative")
                                                                          : lang.text("Absage", "Declined");
          break;
      }
      label(ui, std::string(status) + ": " + inv.title, ou::bold_font(14), kText, inner - 44);
      std::string when;
      if (inv.all_day) {
        when = ou::day_month_year_text(lang, inv.start);
      } else {
        std::string d = ou::short_date_text(lang, inv.start);
        // Drops the last ", " and what follows, so that a time in the date text is not given
        // twice, as range_text adds start and end: "3 May, 14:00" would become "3 May". rfind
        // keeps an earlier comma; without any the text stays whole.
        if (auto cut = d.rfind(", "); cut != std::string::npos) d = d.substr(0, cut);
        when = d + ", " + ou::range_text(lang, ou::time_text(inv.start), ou::time_text(inv.end));
      }
      if (!inv.location.empty()) when += "  \u00b7  " + inv.location;
      if (inv.series) when += lang.text("  \u00b7  Serie", "  \u00b7  repeats");
      label(ui, when, ou::regular_font(13.5f), kMutedText, inner - 44);
      ImGui::EndGroup();
      ImGui::SetCursorScreenPos(ImVec2(p.x, std::max(ImGui::GetItemRectMax().y, p.y + 34)));
      ImGui::Dummy(ImVec2(inner, 0));
      // The answer buttons need the event's id, which AnswerInvitation carries; a cancellation or
      // a guest's reply shows the text alone.
      if (inv.kind == orbisk_engine::InvitationKind::Request && inv.event_id) {
        space(8);
        struct A {
          std::uint8_t icon;
          std::string_view label;
          InvitationAnswer answer;
        };
        const A answers[] = {{15, lang.text("Zusagen", "Accept"), InvitationAnswer::Accept},
                             {23, lang.text("Mit Vorbehalt", "Tentative"), InvitationAnswer::Tentative},
                             {14, lang.text("Absagen", "Decline"), InvitationAnswer::Decline}};
        for (const auto& a : answers) {
          // The two enums are compared by number, so an answer must have the same value in both.
          // The current answer is shown as selected, and clicking it again records nothing.
          const bool current = std::uint8_t(inv.my_answer) == std::uint8_t(a.answer);
          if (ou::button(ui, current ? ou::ButtonKind::selected : ou::ButtonKind::secondary, a.icon, a.label, 30)
                  .clicked &&
              !current)
            record({ReadingAction::AnswerInvitation{*inv.event_id, a.answer}});
          ImGui::SameLine(0, 6);
        }
        if (ou::button(ui, ou::ButtonKind::quiet, 1, lang.text("Im Kalender zeigen", "Show in calendar"), 30).clicked)
          record({ReadingAction::ShowInCalendar{inv.start}});
      }
    });
  }

  // Below a body the reader could not hold whole: the saved file has all of it.
  void cut_notice(const Message& m, float width) {
    space(8);
    const std::string id = m.id;
    // The button's label is the same in each card, so the id scope keeps two cut messages apart.
    ImGui::PushID(m.id.c_str());
    notice(ui, width, 33, kText, kAttentionFill,
           lang.text("Diese Nachricht ist zu lang, um ganz angezeigt zu werden. Orbisk zeigt ihren Anfang.",
                     "This message is too long to show in full. Orbisk shows its beginning."),
           {{std::string(lang.text("Als Datei speichern (.eml)", "Save as file (.eml)")), ou::ButtonKind::secondary,
             [this, id] { record({ReadingAction::SaveOriginal{id}}); }}});
    ImGui::PopID();
    space(4);
  }

  // Shows one of three things: the preview with a spinner while there is neither body nor error,
  // the error with a button to load again, or the converted model. An error wins over a body that
  // is also present. Only the model goes on to the pictures notice, the blocks and the button for
  // earlier messages.
  void body(MessageView& v, float width) {
    const Message& m = v.message;
    if (!v.body && !v.body_error) {
      label(ui, m.preview, ou::regular_font(14), kSecondary, width);
      ou::spinner(ui);
      return;
    }
    if (v.body_error) {
      const std::string id = m.id;
      notice(ui, width, 46, kWarnText, kWarnFill, *v.body_error,
             {{std::string(lang.text("Erneut laden", "Load again")), ou::ButtonKind::secondary, [this, id] {
                 // The two toggles belong together: the notice is seen in an expanded card, and a
                 // single toggle would leave it collapsed.
                 record({ReadingAction::ToggleExpanded{id}});
                 record({ReadingAction::ToggleExpanded{id}});
               }}});
      return;
    }
    const BodyModel* model = body_model_of(v.display);
    static const BodyModel kEmpty;
    if (!model) model = &kEmpty;
    // What a body holds does not change while it is shown: worked out once.
    struct Facts {
      const BodyBlock* blocks = nullptr;
      std::size_t count = 0;
      std::size_t split = 0;
      bool remote = false;
    };
    // Kept per message id between frames. The address and length of the block array serve as the
    // key: quote_split and the picture scan run again when either has changed. Code that edits
    // blocks in place, keeping both, has to reset the entry.
    Facts& facts = ui.context().store().get_or_default<Facts>(gui::Id::from_text("body-facts").with(m.id));
    if (facts.blocks != model->blocks.data() || facts.count != model->blocks.size()) {
      facts = {model->blocks.data(), model->blocks.size(), quote_split(model->blocks),
               body_has_remote_images(model->blocks)};
    }
    // The offer appears when there is something to load that is not permitted yet; spam gets no
    // offer. `facts.remote` covers all blocks, those folded away as earlier messages too.
    if (!pictures_allowed(c, v) && !m.spam && facts.remote) {
      std::vector<NoticeButton> buttons;
      const std::string id = m.id;
      // Trusting a sender needs an address, so without one just "Show" is offered. notice() puts
      // the first button rightmost, which places this one to the right of "Show".
      if (m.from && !m.from->address.empty()) {
        const std::string address = m.from->address;
        buttons.push_back({std::string(lang.text("Immer von diesem Absender", "Always from this sender")),
                           ou::ButtonKind::quiet, [this, id, address] {
                             record({ReadingAction::TrustSender{address}});
                             record({ReadingAction::ShowPicturesOnce{id}});
                           }});
      }
      buttons.push_back({std::string(lang.text("Anzeigen", "Show")), ou::ButtonKind::secondary,
                         [this, id] { record({ReadingAction::ShowPicturesOnce{id}}); }});
      notice(ui, width, 32, kSecondary, kNeutralFill,
             lang.text("Bilder aus dem Internet wurden nicht geladen.", "Pictures from the internet were not loaded."),
             std::move(buttons));
      space(4);
    }
    const std::size_t split = facts.split;
    // A split of 0 or at the very end leaves nothing to fold, and the body is shown whole without
    // the button. With 8 blocks and a split at 5, the first 5 are shown until the reader asks for
    // the rest.
    const bool has_split = split > 0 && split < model->blocks.size();
    std::span<const BodyBlock> shown(model->blocks);
    if (has_split && !v.earlier_shown) shown = shown.first(split);
    BodyRenderContext ctx;
    ctx.id = gui::Id::from_text("body").with(m.id);
    // The hooks point at this Pane and at `v`, so they hold for this call and must not be kept
    // beyond it.
    ctx.resolve_image = [this, &v](const ImageSource& s) { return resolve_picture(c, v, s); };
    ctx.open_link = [this](const std::string& target, const std::string& text) {
      record({ReadingAction::OpenLink{target, text}});
    };
    render_body(ui, ctx, shown, 14.5f, width);
    if (model->truncated) cut_notice(m, width);
    if (has_split) {
      const std::string_view text = v.earlier_shown ? lang.text("Frühere Nachrichten ausblenden", "Hide earlier messages")
                                                    : lang.text("Frühere Nachrichten anzeigen", "Show earlier messages");
      // Two open messages may carry the same history (the sent copy and the
      // own copy of one mail): each button is its message's own.
      ImGui::PushID(m.id.c_str());
      if (ou::button(ui, ou::ButtonKind::quiet, 25, text, 26).clicked) record({ReadingAction::ToggleEarlier{m.id}});
      ImGui::PopID();
    }
  }

  void attachment_chips(const MessageView& v, float width) {
    // The loaded body's list is preferred; until it is there, the one that came with the message
    // is used. Inline attachments get no chip.
    const auto& all = v.body ? v.body->attachments : v.message.attachments;
    std::vector<const orbisk_engine::Attachment*> shown;
    for (const auto& a : all)
      if (!a.is_inline) shown.push_back(&a);
    if (shown.empty()) return;
    space(6);
    hairline(ui, width);
    space(4);
    gui::Context& ctx = ui.context();
    const gui::Vec2 origin = cursor();
    float x = origin.x, y = origin.y;
    for (const auto* a : shown) {
      const std::string shown_name = platform::shown_name(a->name);
      auto name = ou::elided_galley(ctx, shown_name, ou::semibold_font(13), kText, 220);
      const std::string size_text = ou::format_byte_size(a->size, lang);
      auto size = ou::lay_out(ctx, size_text, ou::regular_font(11.5f), kMutedText);
      // The chip is as wide as the longer of its two lines plus 54: 40 px up to the text, for the
      // 26 px badge and its gaps, and 14 px after it.
      const float w = std::max(name->size.x, size->size.x) + 54;
      // The first chip of a row is exempt from wrapping; otherwise one wider than the pane would
      // leave an empty row above it. With 500 px and chips of 200, two start at 0 and 208; the
      // third would reach 616 and goes to the next row, 52 px lower.
      if (x > origin.x && x + w > origin.x + width) {
        x = origin.x;
        y += 44 + 8;
      }
      ImGui::SetCursorScreenPos(ImVec2(x, y));
      const std::string access = std::string(lang.text("Anhang", "Attachment")) + " " + shown_name;
      ImGui::PushID(a->id.c_str());
      const ou::Response r = ou::detail::add_item(ui, "##attachment", {w, 44});
      const float h = ou::hover_fraction(ctx, r.id.with("h"), r.hovered);
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y),
                        im(ou::mix(kNeutralFill, ou::palette::kWhite, h)), 10);
      dl->AddRect(ImVec2(r.rect.min.x + 0.5f, r.rect.min.y + 0.5f), ImVec2(r.rect.max.x - 0.5f, r.rect.max.y - 0.5f),
                  im(ou::mix(rgb(0xe5dfd2), kHoverBorder, h)), 9.5f, 0, 1);
      const AttachmentBadge badge = attachment_badge(a->name);
      const Color bt{badge.text_color.r, badge.text_color.g, badge.text_color.b, 255};
      const Color bf{badge.fill.r, badge.fill.g, badge.fill.b, 255};
      dl->AddRectFilled(ImVec2(x + 8, y + 9), ImVec2(x + 34, y + 35), im(bf), 6);
      ou::paint_text(dl, ctx, {x + 21, y + 22}, gui::Align::Center, gui::VAlign::Center, badge.text,
                     ou::bold_font(8.5f), bt);
      ou::paint_galley(dl, ctx, *name, {x + 40, y + 6});
      ou::paint_galley(dl, ctx, *size, {x + 40, y + 24});
      ui.access().record({gui::Role::Button, access, true, r.rect, r.id});
      const bool openable = orbisk_app::attachment_file_name(a->name).has_value();
      if (r.hovered) {
        ui.set_cursor(gui::CursorIcon::PointingHand);
        // The whole name above the hint: the chip may show it cut short.
        ou::item_tooltip(ui, shown_name + "\n" +
                                 std::string(openable ? lang.text("Öffnen. Rechtsklick: Speichern unter",
                                                                  "Open. Right-click: save as")
                                                      : lang.text("Diese Art von Anhang öffnet Orbisk nicht direkt. "
                                                                  "Sie können ihn sichern.",
                                                                  "Orbisk does not open this kind of attachment "
                                                                  "directly. You can save it.")));
      }
      // The last field tells the two requests apart: true to open, false to save. The attachment
      // is copied into the action, which is carried out after the painting.
      if (r.clicked) record({ReadingAction::Attachment{v.message.id, *a, true}});
      ou::context_menu(ui, [&] {
        if (openable && ou::menu_item(ui, 45, lang.text("Öffnen", "Open"), false, kText).clicked) {
          record({ReadingAction::Attachment{v.message.id, *a, true}});
          ou::close_menu();
        }
        if (ou::menu_item(ui, 27, lang.text("Speichern unter …", "Save as …"), false, kText).clicked) {
          record({ReadingAction::Attachment{v.message.id, *a, false}});
          ou::close_menu();
        }
      });
      ImGui::PopID();
      x += w + 8;
    }
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y));
    // The chips were placed by hand, so one item over the whole block is put back for the layout.
    // `y` is the top of the last row: two rows give 52 + 44 = 96 px.
    ImGui::Dummy(ImVec2(width, y + 44 - origin.y));
  }

  void message_card(MessageView& v, float width) {
    // The parts are laid out one after another, each starting where the last one ended, so each
    // must leave the cursor below what it painted.
    framed(width - 4, {22, 22, 18, 18}, kCardFill, kCardBorder, 12, true, [&](float inner) {
      message_header(v, inner);
      space(12);
      notices(v, inner);
      if (v.message.invitation) {
        invitation_card(v.message, inner);
        space(4);
      }
      body(v, inner);
      attachment_chips(v, inner);
    });
  }

  // ---- [LIST] ------------------------------------------------------------------------

  void collapsed_row(const MessageView& v, float width) {
    const Message& m = v.message;
    gui::Context& ctx = ui.context();
    const std::string name = m.from ? platform::shown_name(m.from->name) : std::string();
    const std::string address = m.from ? platform::shown_name(m.from->address) : std::string();
    const std::string sender = orbisk_engine::text::has_non_blank(name) ? name : address;
    ImGui::PushID(m.id.c_str());
    const ou::Response r = ou::detail::add_item(ui, "##row", {width, 50});
    ImGui::PopID();
    ui.access().record({gui::Role::Button, std::string(lang.text("Nachricht öffnen:", "Open message:")) + " " + sender,
                        true, r.rect, r.id});
    const float h = ou::hover_fraction(ctx, r.id.with("h"), r.hovered);
    // Sender, date and preview are not laid out for rows out of view, which keeps long
    // conversations cheap; the item above has already reserved the 50 px.
    if (ou::detail::visible(r.rect)) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      const gui::Rect box{{r.rect.min.x + 2, r.rect.min.y}, {r.rect.max.x - 2, r.rect.max.y}};
      card_shadow(dl, box);
      dl->AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), im(ou::mix(kCardFill, ou::palette::kWhite, h)), 12);
      dl->AddRect(ImVec2(box.min.x + 0.5f, box.min.y + 0.5f), ImVec2(box.max.x - 0.5f, box.max.y - 0.5f),
                  im(ou::mix(kCardBorder, kHoverBorder, h)), 11.5f, 0, 1);
      const float cy = box.center().y;
      ou::paint_avatar(dl, ctx, box.min.x + 28, cy, 28, name, address);
      const gui::Rect dr = ou::paint_text(dl, ctx, {box.max.x - 14, cy}, gui::Align::Right, gui::VAlign::Center,
                                          ou::list_date_text(lang, m.date, c.now_ms), ou::regular_font(12), kMutedText);
      auto s = ou::elided_galley(ctx, sender, ou::semibold_font(13.5f), kText, 180);
      ou::paint_galley(dl, ctx, *s, {box.min.x + 52, cy - s->size.y / 2});
      // The preview starts 12 px after the sender, as 64 is the sender's 52 plus 12, and ends 12
      // px before the date. The date is painted first because its left edge sets that limit.
      const float px = box.min.x + 64 + s->size.x;
      auto pv = ou::elided_galley(ctx, m.preview, ou::regular_font(13), kSecondary, dr.min.x - 12 - px);
      ou::paint_galley(dl, ctx, *pv, {px, cy - pv->size.y / 2});
    }
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (r.clicked) record({ReadingAction::ToggleExpanded{m.id}});
  }

  void reply_row(const MessageView& last) {
    const Message& m = last.message;
    if (ou::button(ui, ou::ButtonKind::secondary, 19, lang.text("Antworten", "Reply"), 32).clicked)
      record({ReadingAction::Reply{m.id, ReplyKind::Reply}});
    // Reply all appears when To and Cc together hold more than one entry; Bcc is not counted.
    if (m.to.size() + m.cc.size() > 1) {
      ImGui::SameLine(0, 8);
      if (ou::button(ui, ou::ButtonKind::secondary, 20, lang.text("Allen antworten", "Reply all"), 32).clicked)
        record({ReadingAction::Reply{m.id, ReplyKind::ReplyAll}});
    }
    ImGui::SameLine(0, 8);
    if (ou::button(ui, ou::ButtonKind::secondary, 21, lang.text("Weiterleiten", "Forward"), 32).clicked)
      record({ReadingAction::Reply{m.id, ReplyKind::Forward}});
  }

  void message_list(float width, bool scroll_now) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 12));
    space(2);
    for (std::size_t i = 0; i < conv.messages.size(); ++i) {
      MessageView& v = conv.messages[i];
      // Scrolls just far enough to bring 200 px of the last message into view: with a view of 600
      // px at scroll 0 and the message at 900, the target is 900 + 200 - 600 = 500. If the message
      // starts above the view, its top is brought to the edge. ImGui applies the scroll in the
      // next frame, hence the repaint. A single message stays where it is.
      if (i + 1 == conv.messages.size() && scroll_now && conv.messages.size() > 1) {
        const float top = ImGui::GetCursorPosY();
        const float h = ImGui::GetWindowHeight();
        const float sy = ImGui::GetScrollY();
        if (top + 200 > sy + h) ImGui::SetScrollY(top + 200 - h);
        if (top < sy) ImGui::SetScrollY(top);
        ui.context().request_repaint();
      }
      ImGui::SetCursorScreenPos(ImVec2(cursor().x + 2, cursor().y));
      if (v.expanded)
        message_card(v, width - 4);
      else
        collapsed_row(v, width - 4);
    }
    ImGui::PopStyleVar();
    space(4);
    if (!conv.messages.empty()) reply_row(conv.messages.back());
    space(24);
  }

  // Page Down, Page Up, Space, Home and End (with Ctrl too) move the
  // conversation while no field, dialog or menu takes the keys.
  void scroll_keys() {
    // Has to be called between BeginChild and EndChild of the conversation, because the scroll
    // getters and SetScrollY act on the current window. When something else takes the keys nothing
    // is consumed, and the events stay for it.
    if (gui::any_text_input_has_focus(ui.context()) || c.folder_dialog || c.settings ||
        ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
      return;
    // The end, once asked for, is kept while the blocks below the view,
    // first counted at an estimated height, are laid out and the end
    // moves; the wheel, a press or another key lets go of it.
    bool& at_end = ui.context().store().get_or_default<bool>(gui::Id::from_text("thread-end").with(conv.thread_id));
    for (const gui::Event& e : ui.input().events)
      if (std::holds_alternative<gui::WheelEvent>(e) ||
          (std::holds_alternative<gui::PointerButtonEvent>(e) && std::get<gui::PointerButtonEvent>(e).pressed))
        at_end = false;
    float y = ImGui::GetScrollY();
    const float max = ImGui::GetScrollMaxY(), view = ImGui::GetWindowHeight();
    bool moved = false;
    // Keys that reading_scroll accepts are taken out of the input, others are left. `y` is carried
    // from one event to the next, so two Page Down presses in one frame move two pages.
    ui.input().consume_if([&](const gui::Event& e) {
      const auto* k = std::get_if<gui::KeyEvent>(&e);
      const auto to = k ? reading_scroll(*k, y, max, view) : std::nullopt;
      if (to) {
        y = *to;
        moved = true;
        at_end = k->key == gui::Key::End;
      }
      return to.has_value();
    });
    // Follows the end as `max` changes: the scroll is set again in each frame where it differs,
    // and the repaint brings the next frame to check.
    if (at_end && y != max) {
      y = max;
      moved = true;
    }
    if (moved) {
      ImGui::SetScrollY(y);
      ui.context().request_repaint();
    }
  }

  void thread_view(const gui::Rect& region) {
    gui::Context& ctx = ui.context();
    const gui::Id id = gui::Id::from_text("thread-in").with(conv.thread_id);
    // Drives both the fade and the slide as the conversation appears, over 0.22 s: at 0.5 the
    // content stands 4 px low, at 1 it is in place.
    const float f = std::clamp(ou::appear_fraction(ctx, id, 0.22f), 0.f, 1.f);
    // Never quite 0: the toolkit skips the items of a window begun at alpha 0,
    // and this frame's scroll to the newest message would be lost.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * std::max(f, 0.002f));
    const float width = std::max(region.width() - 52, 120.f);
    ImGui::SetCursorScreenPos(ImVec2(region.min.x + 26, region.min.y + 18 + round32((1 - f) * 8)));
    ImGui::BeginGroup();
    thread_header(width);
    category_chips();
    space(10);
    if (conv.error) {
      notice(ui, width, 46, kWarnText, kWarnFill, *conv.error, {});
      space(6);
    }
    // The group and the alpha pushed above are closed here as at the end of the method; a return
    // without that would unbalance ImGui's stacks. `first_display` is not touched on this path, so
    // the scroll to the last message is still due when messages arrive.
    if (conv.loading && conv.messages.empty()) {
      space(30);
      ImGui::SetCursorScreenPos(ImVec2(region.min.x + 26 + width / 2 - 9, cursor().y));
      ou::spinner(ui);
      ImGui::EndGroup();
      ImGui::PopStyleVar();
      return;
    }
    bool any_body = false;
    for (const auto& v : conv.messages) any_body = any_body || v.body || v.body_error;
    // The flag is put back while no message has a body or an error, so the scroll to the last
    // message waits for the first frame with content and then happens once. Sooner, it would aim
    // at positions that move as bodies come in.
    const bool pending = conv.first_display;
    conv.first_display = false;
    bool scroll_now = false;
    if (pending) {
      if (any_body) scroll_now = true;
      else conv.first_display = true;
    }
    const gui::Vec2 top = cursor();
    // The scroll bar as wide as the toolkit's own, clear of the window's
    // resize border along the pane's right edge.
    const ImVec2 size(width + 26 - kScrollBarClearance, std::max(region.max.y - top.y, 40.f));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, kScrollBarWidth);
    // The id contains the thread id, so ImGui keeps a scroll position for each conversation.
    ImGui::BeginChild(ImGui::GetID(("thread" + conv.thread_id).c_str()), size, false, ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    scroll_keys();
    message_list(width - 8, scroll_now);
    ImGui::EndChild();
    ImGui::EndGroup();
    ImGui::PopStyleVar();
  }
};

}  // namespace

// Turns a key event into a scroll position without touching any state; scroll_keys consumes the
// event when a value comes back. Releases, Alt combinations and other keys give nullopt. Ctrl and
// Command are accepted with Home and End alone, and Shift makes Space go up.
std::optional<float> reading_scroll(const gui::KeyEvent& key, float scroll, float max, float view) {
  if (!key.pressed) return std::nullopt;
  const gui::Modifiers& m = key.modifiers;
  if (m.alt || ((m.ctrl || m.command) && key.key != gui::Key::Home && key.key != gui::Key::End)) return std::nullopt;
  // A page keeps a line of the last one in sight.
  const float page = std::max(view - 40.f, view * 0.5f);
  float to = scroll;
  switch (key.key) {
    case gui::Key::PageDown: to = scroll + page; break;
    case gui::Key::PageUp: to = scroll - page; break;
    case gui::Key::Space: to = m.shift ? scroll - page : scroll + page; break;
    case gui::Key::Home: to = 0; break;
    case gui::Key::End: to = max; break;
    default: return std::nullopt;
  }
  // The upper bound is held at 0 or more, since std::clamp needs its bounds in order. At 900 of
  // 1000, a page of 560 ends at 1000, not 1460.
  return std::clamp(to, 0.f, std::max(max, 0.f));
}

namespace {

void empty_state(ClientState& c, gui::Frame& ui, const gui::Rect& region) {
  const orbisk_app::Lang lang = c.lang();
  const gui::Vec2 centre = region.center();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float cx = round32(centre.x), cy = round32(centre.y - 26);
  ou::paint_icon(0, dl, {{cx - 21, cy - 21}, {cx + 21, cy + 21}}, ou::scoped(kFrameBorder));
  // Two or more selected conversations show their number; one or none shows the hint.
  const std::size_t selected = c.multi_selection.size();
  const std::string text = selected >= 2
                               ? lang.count_text(selected, "Unterhaltungen ausgewählt", "conversations selected")
                               : std::string(lang.text("Wählen Sie eine Unterhaltung aus, um sie zu lesen.",
                                                       "Select a conversation to read it."));
  const gui::Rect r = ou::paint_text(dl, ui.context(), {round32(centre.x), round32(centre.y + 18)}, gui::Align::Center,
                                     gui::VAlign::Center, text, ou::regular_font(14.5f), kSecondary);
  ui.access().record({gui::Role::Label, text, true, r, {}});
}

}  // namespace

// ---- [PANE] ----------------------------------------------------------------------------

void ReadingPane::show(ClientState& c, gui::Frame& frame, const gui::Rect& region, const ReadingHooks& hooks) {
  frame.ui();
  // The composer takes over the region while the open conversation stays in the client state.
  // Without a hook the pane goes on to show the conversation.
  if (c.compose && hooks.compose_window) {
    hooks.compose_window(c, frame, region);
    return;
  }
  std::vector<ReadingAction> actions;
  // The conversation is moved out of the client state while it is painted, so Pane's reference
  // does not depend on what calls on `c` do to that field. A moved-from optional still counts as
  // engaged, so reset() is needed for the test further down to see it as empty.
  std::optional<orbisk_app::OpenConversation> taken = std::move(c.open_conversation);
  c.open_conversation.reset();
  if (!taken) {
    empty_state(c, frame, region);
    apply_reading_actions(c, hooks, std::move(actions));
    return;
  }
  Pane pane{c, frame, hooks, *taken, actions, c.lang()};
  pane.thread_view(region);
  // If painting has led to another conversation being opened, that one stays and the painted one
  // is dropped. The actions come last, when the conversation is back in its place and no row is in
  // use any more.
  if (!c.open_conversation) c.open_conversation = std::move(taken);
  apply_reading_actions(c, hooks, std::move(actions));
}

// The closure owns the hooks, so the reference handed to show stays valid for as long as the area
// exists.
orbisk_ui::ShellPages::Area reading_pane_area(ReadingHooks hooks) {
  return [hooks = std::move(hooks)](ClientState& c, gui::Frame& frame, const gui::Rect& region) {
    ReadingPane::show(c, frame, region, hooks);
  };
}

}  // namespace orbisk_html
