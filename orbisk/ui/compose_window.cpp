// The compose window and its card.
//
// [LOOK]    body format, markup styler, titles
// [ROWS]    title, From, subject, toolbar, body, history, attachments, send
// [CARD]    compose_card: the rows in order
// [WINDOW]  compose_window: panel, dropped files, Ctrl+Enter, requests

#include "orbisk/ui/compose_window.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <imgui.h>

#include "orbisk/app/markup.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/compose_menus.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/notice_bar.hpp"
#include "orbisk/ui/overlays.hpp"
#include "orbisk/ui/recipient_field.hpp"
#include "orbisk/ui/snooze.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/clipboard.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using oa::Lang;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr Color kCardBorder = rgb(0xeee9de);
constexpr Color kChipFill = rgb(0xf4f1ea);
constexpr Color kMarker = rgb(0xd5cdbb);
// One and a half times the 14.5 px body font.
constexpr float kLineHeight = 21.75f;
// The text field, its focus and selection calls and the undo record of a toolbar insertion all
// find each other through this id, so they must keep using the same one.
constexpr std::string_view kBodyId = "compose-body";
constexpr std::string_view kSubjectId = "compose-subject";

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

}  // namespace

// ---- [LOOK] -----------------------------------------------------------------------------

std::span<const FormatButton> format_buttons() {
  // Static, because the span returned here and the entry pointer that toolbar() hands to insert()
  // both point into this table after the call has ended.
  static constexpr FormatButton kButtons[] = {
      {"Fett", "Bold", 38, "**", "**", false},
      {"Kursiv", "Italic", 39, "_", "_", false},
      {"Unterstrichen", "Underline", 40, "__", "__", false},
      {"Liste", "List", 37, "- ", "", true},
      {"Zitat", "Quote", 42, "> ", "", true},
      {"Link", "Link", 41, "[", "](https://)", false},
  };
  return kButtons;
}

// Used twice: as the body field's own format and as the base that markup_sections compares with.
// Both have to stay the same, or runs skipped there as plain would be drawn in a different style.
gui::TextFormat body_format() {
  gui::TextFormat f = text_format(regular_font(14.5f), palette::kInk);
  f.line_height_px = kLineHeight;
  return f;
}

// Called by the body field as its line styler. It emits sections only for runs that differ from
// the body format; the byte positions are passed on as the markup parser gives them.
void markup_sections(std::string_view line, std::vector<gui::LayoutSection>& sections) {
  const gui::TextFormat plain = body_format();
  for (const oa::MarkupRun& run : oa::markup_line_runs(line)) {
    gui::TextFormat f = plain;
    switch (run.kind) {
      case oa::MarkupKind::Marker: f.color = straight(kMarker); break;
      case oa::MarkupKind::Quote: f.color = straight(palette::kMuted); break;
      // The copy of the body format keeps its line height of 21.75 px, so a heading is larger
      // without making its line taller.
      case oa::MarkupKind::Heading:
        f.family = std::string(kHankenBold);
        f.size = 16;
        break;
      // These attributes are tested one by one and not as alternatives, so a run may be bold,
      // italic, underlined and struck through at once.
      case oa::MarkupKind::Text:
        if (run.bold) f.family = std::string(kHankenBold);
        f.italic = run.italic;
        if (run.underline) {
          f.underline = true;
          f.underline_width = 1;
          f.underline_color = straight(palette::kInk);
        }
        if (run.strike) {
          f.strikethrough = true;
          f.strike_width = 1;
          f.strike_color = straight(palette::kInk);
        }
        break;
    }
    if (f == plain) continue;  // the field's own format covers it
    sections.push_back(gui::LayoutSection{run.byte_start, run.byte_end, std::move(f)});
  }
}

std::string_view compose_title(Lang lang, const oe::Draft& d) {
  if (!d.reference) return lang.text("Neue E-Mail", "New mail");
  switch (d.reference->kind) {
    case oe::ReferenceKind::Reply: return lang.text("Antworten", "Reply");
    case oe::ReferenceKind::ReplyAll: return lang.text("Allen antworten", "Reply all");
    case oe::ReferenceKind::Forward: return lang.text("Weiterleiten", "Forward");
  }
  // Reached only if the kind holds none of the three values above; the title is then empty.
  return {};
}

// The order of the tests is the priority. A draft that was stored and then edited again shows
// "Saving …" while changed_at is set, because that is tested before the stored flag.
std::string_view compose_status(Lang lang, const oa::ComposeState& c, bool saving) {
  if (!c.uploads.empty()) return lang.text("Anhang wird hochgeladen …", "Uploading attachment …");
  if (c.changed_at || saving) return lang.text("Wird gespeichert …", "Saving …");
  if (c.kept_locally) return lang.text("Auf diesem Computer gespeichert", "Saved on this computer");
  if (c.stored) return lang.text("Entwurf gespeichert", "Draft saved");
  return {};
}

// ---- [ROWS] -----------------------------------------------------------------------------

namespace {

// Lives for one frame, on the stack of compose_window, and holds references only. cs() and draft()
// dereference c.compose unchecked, so a Card may be made only while a mail is being composed. The
// rows edit the draft in place and merely set flags in `requests`; nothing is closed, discarded or
// sent while the card is being drawn.
struct Card {
  oa::ClientState& c;
  gui::Frame& ui;
  Lang lang;
  oa::ComposeRequests& requests;
  float bottom = 0;  // the lowest y the card's content may reach

  gui::Context& ctx() { return ui.context(); }
  oa::ComposeState& cs() { return *c.compose; }
  oe::Draft& draft() { return c.compose->draft; }

  void title_row() {
    const gui::Vec2 p = cursor();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(w, 28));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const std::string_view title = compose_title(lang, draft());
    const gui::Rect t = paint_text(dl, ctx(), {p.x, p.y + 14}, gui::Align::Left, gui::VAlign::Center, title,
                                   extrabold_font(18), palette::kInk);
    ui.access().record({gui::Role::Label, std::string(title), true, t, {}});
    const std::string_view status = compose_status(lang, cs(), c.draft_saves_running.contains(draft().id));
    if (!status.empty()) {
      const gui::Rect s = paint_text(dl, ctx(), {t.max.x + 10, p.y + 14}, gui::Align::Left, gui::VAlign::Center,
                                     status, regular_font(12.5f), palette::kPlaceholder);
      ui.access().record({gui::Role::Label, std::string(status), true, s, {}});
    }
    // The Dummy above already reserved the whole row. The cursor jumps back into it for the two
    // buttons and is then restored, so that the next row starts below this one and not beside the
    // buttons.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(p.x + w - 28, p.y));
    if (square_icon_button(ui, 14, lang.text("Schließen (Entwurf bleibt)", "Close (keeps the draft)"), palette::kMuted,
                           28)
            .clicked)
      requests.close = true;
    // Counted from the right edge: 28 for the close button, a 4 px gap and 28 for this one. In a
    // row 400 px wide the buttons start at 340 and 372.
    ImGui::SetCursorScreenPos(ImVec2(p.x + w - 28 - 4 - 28, p.y));
    if (square_icon_button(ui, 7, lang.text("Verwerfen", "Discard"), palette::kDanger, 28).clicked)
      requests.discard = true;
    keep_clear(ctx(), gui::Rect{{p.x + w - 28 - 4 - 28, p.y}, {p.x + w, p.y + 28}});
    ImGui::SetCursorScreenPos(after);
  }

  void from_row(const std::vector<SenderChoice>& choices) {
    compose_row_label(ui, lang.text("Von", "From"));
    ImGui::SameLine(0, 0);
    Response b = button(ui, ButtonKind::secondary, 16, draft().from, 30);
    const bool open = toggle_menu(ui, "compose-from", b.clicked);
    // Filled by the menu body through the lambda's reference and read right after popup_menu
    // returns, so the body has to run inside that call.
    std::optional<SenderChoice> picked;
    popup_menu(ui, "compose-from", open, {b.rect.min.x, b.rect.max.y + 4},
               [&] { from_menu(ui, choices, draft().from, picked); });
    if (picked) {
      // Mailbox and address are written together, so that the draft never names an address with
      // another mailbox's id.
      draft().mailbox_id = picked->mailbox_id;
      draft().from = picked->address;
      requests.changed = true;
    }
  }

  void subject_row(bool cc_shown) {
    compose_row_label(ui, lang.text("Betreff", "Subject"));
    ImGui::SameLine(0, 0);
    const float avail = ImGui::GetContentRegionAvail().x;
    // While the Cc/Bcc button is shown, 86 px are kept for it and its 8 px gap: of 500 px the
    // field gets 394, and 480 once the button is gone. It never gets less than 80 px, even if the
    // row then runs over.
    const float width = std::max(cc_shown ? avail - 20 : avail - 20 - 86, 80.f);
    TextEdit edit{kSubjectId, draft().subject};
    edit.options.label = std::string(lang.text("Betreff", "Subject"));
    edit.options.owner = compose_field_owner(cs());
    if (framed_text_edit(ui, std::move(edit), width).changed) requests.changed = true;
    if (!cc_shown) {
      ImGui::SameLine(0, 8);
      if (button(ui, ButtonKind::quiet, kNoIcon, "Cc/Bcc", 30).clicked) cs().show_cc_bcc = true;
    }
  }

  // The toolbar; the clicked entry, if any.
  const FormatButton* toolbar() {
    const FormatButton* clicked = nullptr;
    const float right = cursor().x + ImGui::GetContentRegionAvail().x;
    bool first = true;
    for (const FormatButton& b : format_buttons()) {
      if (!first) ImGui::SameLine(0, 2);
      first = false;
      if (square_icon_button(ui, b.icon, lang.text(b.german, b.english), palette::kMuted, 28).clicked) clicked = &b;
    }
    // In a narrow card the attach, importance and options buttons take a
    // second row rather than running past the card's edge.
    const float rest =
        10 + lay_out(ctx(), lang.text("Anhängen", "Attach"), text_style_font(TextStyle::Button), palette::kInk)->size.x +
        50 + 2 * (2 + 28);
    // `rest` adds the 10 px gap, the attach button as its label plus 50 px, and two 28 px icon
    // buttons with 2 px before each. With a 60 px label that is 180: if the last format button
    // ends at 300 and the card at 470, 480 does not fit, SameLine is skipped and the rest goes to
    // a new row.
    if (ImGui::GetItemRectMax().x + rest <= right) ImGui::SameLine(0, 10);
    if (button(ui, ButtonKind::quiet, 11, lang.text("Anhängen", "Attach"), 28).clicked) requests.attach = true;
    ImGui::SameLine(0, 2);
    const bool high = draft().importance == oe::Importance::High;
    if (square_icon_button(ui, 33, lang.text("Wichtigkeit: hoch", "High importance"),
                           high ? palette::kDanger : palette::kMuted, 28)
            .clicked) {
      // Anything but High switches to High, and High goes back to Normal.
      draft().importance = high ? oe::Importance::Normal : oe::Importance::High;
      requests.changed = true;
    }
    ImGui::SameLine(0, 2);
    Response o = square_icon_button(ui, 25, lang.text("Optionen", "Options"), palette::kMuted, 28);
    const bool open = toggle_menu(ui, "compose-options", o.clicked);
    popup_menu(ui, "compose-options", open, {o.rect.min.x, o.rect.max.y + 4},
               [&] { options_menu(ui, lang, draft(), requests.changed); });
    return clicked;
  }

  // Wraps the body's selection in the entry's markup, or marks its lines for an entry with
  // line_mode. It changes the draft's text directly and not through the field, so it has to record
  // the undo step itself and leave the new selection in pending_selection, which body() applies
  // later in the same frame.
  void insert(const FormatButton& b) {
    std::string& text = draft().text;
    std::size_t a, z;
    // The pair is (cursor, anchor) as the field reported it, so the first position can lie after
    // the second when the text was selected backwards.
    if (cs().body_selection) {
      a = cs().body_selection->first;
      z = cs().body_selection->second;
    } else {
      a = z = gui::utf8_length(text);  // the body never had a cursor: at the end
    }
    // Copied before insert_markup edits the text in place; the undo record needs both states.
    const std::string before = text;
    cs().pending_selection = oa::insert_markup(text, a, z, b.prefix, b.suffix, b.line_mode);
    gui::record_text_input_edit(ctx(), kBodyId, before, text);  // one undo step
    requests.changed = true;
  }

  // What the card keeps between frames: the height the rows below the
  // recipients need at their least, as last measured.
  struct CardMemo {
    std::optional<float> rest;
  };
  // Stored under the compose field owner, so the measurement outlives the Card, which is rebuilt
  // each frame. `rest` is empty until a first frame was measured.
  CardMemo& memo() { return ctx().store().get_or_default<CardMemo>(compose_field_owner(cs()).with("card")); }

  // `files`: the height the attachment row gets below the body, 0 without
  // one. Returns the body's height.
  float body(bool history, float files) {
    // What must stay free below the body: 58 px for the rows at the bottom, the attachments with
    // 14 px around them, and 26 px for the history note. With 500 px left, 30 px of files and a
    // history, that is 128 and the body gets 372. With 200 left it would be 72, so the 120 px
    // minimum applies and the card grows past `bottom`. compose_card uses the same numbers to size
    // the attachments; change them together.
    const float reserve = 58.f + (files > 0 ? 14.f + files : 0.f) + (history ? 26.f : 0.f);
    const float height = std::max(bottom - cursor().y - reserve, 120.f);
    gui::Context& cx = ctx();
    // Has to happen before the field is drawn below, and only once, or the selection would be
    // forced back in every frame.
    if (cs().pending_selection) {
      // The selection after a toolbar insertion: (cursor, anchor).
      gui::select_text_input(cx, kBodyId, cs().pending_selection->first, cs().pending_selection->second);
      gui::focus_text_input(cx, kBodyId);
      cs().pending_selection.reset();
    }
    // The body takes the first focus only if there is a recipient already, as in a reply; with To
    // still empty the flag is left as it is.
    if (cs().focus_pending && !draft().to.empty()) {
      gui::focus_text_input(cx, kBodyId);
      cs().focus_pending = false;
    }
    gui::TextInputOptions o;
    o.edit.multiline = true;
    o.format = body_format();
    o.width = ImGui::GetContentRegionAvail().x;
    o.height = height;
    o.rows = 12;
    o.frame = false;
    o.fill.reset();
    o.margin = {0, 4, 4, 4};
    o.hint = std::string(lang.text("Ihre Nachricht", "Your message"));
    o.hint_color = straight(palette::kPlaceholder);
    o.selection_color = straight(palette::kSelection);
    o.line_styler = markup_sections;
    o.owner = compose_field_owner(cs());
    const gui::TextInputResponse r = gui::text_input(ui, kBodyId, draft().text, o);
    if (r.changed) requests.changed = true;
    // Stored only while the field has the focus. A click on a toolbar button may take the focus
    // away, and insert() then still finds the last selection here.
    if (r.has_focus) cs().body_selection = std::pair{r.cursor, r.anchor};
    return height;
  }

  // Dereferences earlier_subject, so it may be called only when that is set; compose_card checks
  // this through its `history` flag.
  void history_note() {
    const gui::Vec2 p = cursor();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::Dummy(ImVec2(w, 20));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    paint_icon(42, dl, {{p.x, p.y + 3}, {p.x + 14, p.y + 17}}, scoped(palette::kPlaceholder));
    const bool forward = draft().reference && draft().reference->kind == oe::ReferenceKind::Forward;
    const std::string text = std::string(forward ? lang.text("Die weitergeleitete Nachricht wird darunter angefügt:",
                                                             "The forwarded message is added below:")
                                                 : lang.text("Der bisherige Verlauf wird darunter angefügt:",
                                                             "The earlier messages are added below:")) +
                             " " + *cs().earlier_subject;
    // The text starts 22 px in, after the 14 px icon and a gap, so it is cut at w - 22. The
    // accessibility record below still gets the full text.
    auto g = elided_galley(ctx(), text, regular_font(12.5f), palette::kPlaceholder, w - 22);
    paint_galley(dl, ctx(), *g, {p.x + 22, p.y + 10 - g->size.y / 2});
    ui.access().record({gui::Role::Label, text, true, gui::Rect::from_min_size(p, {w, 20}), {}});
  }

  // The chips of the attachments and of the running uploads, in the row's
  // wrapping order.
  struct Chip {
    std::shared_ptr<const gui::Galley> text;
    float w = 0;
    bool upload = false;
    std::string upload_name;
  };
  // Attachments come first and uploads after them, so the index of an attachment's chip is also
  // its index in draft().attachments. attachment_row relies on this for names and for removal;
  // keep the order.
  std::vector<Chip> chips() {
    std::vector<Chip> out;
    for (const auto& a : draft().attachments) {
      const std::string text = a.name + "  (" + format_byte_size(a.size, lang) + ")";
      // The 52 px added to the text's width are 26 on the left, where the paper clip sits, and 26
      // on the right for the cross. A 100 px text gives a 152 px chip, and no attachment chip is
      // wider than 312.
      auto g = elided_galley(ctx(), text, semibold_font(12.5f), palette::kInk, 260);
      // A cut name takes the whole 260 px.
      const float w = (g->elided ? 260.f : g->size.x) + 52;
      out.push_back({std::move(g), w, false});
    }
    for (const auto& up : cs().uploads) {
      auto g = lay_out(ctx(), up.name, regular_font(12.5f), palette::kMuted);
      // An 18 px spinner and a 6 px gap stand before the name, which is why attachment_row paints
      // it at x + 24.
      const float w = 18 + 6 + g->size.x;
      out.push_back({std::move(g), w, true, up.name});
    }
    return out;
  }
  // Where each chip goes in a row `width` wide, from the row's top left;
  // rows are 34 px apart.
  static std::vector<gui::Vec2> chip_places(const std::vector<Chip>& list, float width) {
    std::vector<gui::Vec2> at;
    float x = 0, y = 0;
    for (const Chip& chip : list) {
      // In a width of 300, chips of 152, 152 and 100 px go to (0, 0), (0, 34) and (158, 34): the
      // second would end at 158 + 152 = 310 and wraps, the third ends at 258 and fits. The test
      // for x > 0 keeps a chip wider than the row from wrapping out of a row that is still empty.
      if (x > 0 && x + chip.w > width) {
        x = 0;
        y += 34;
      }
      at.push_back({x, y});
      x += chip.w + (chip.upload ? 10 : 6);
    }
    return at;
  }
  // The top of the last row plus the 30 px of a chip, without the 4 px between rows: two rows take
  // 64 px, three take 98.
  static float chips_height(const std::vector<Chip>& list, float width) {
    const auto at = chip_places(list, width);
    return at.empty() ? 0.f : at.back().y + 30;
  }

  // The chips in `height`: where they need more, they scroll inside it, so
  // that the send row below stays in view.
  void attachment_row(const std::vector<Chip>& list, float height) {
    const gui::Vec2 row = cursor();
    const float width = ImGui::GetContentRegionAvail().x;
    const std::vector<gui::Vec2> at = chip_places(list, width);
    // The half pixel absorbs rounding, so that a height that just fits does not bring up a scroll
    // bar.
    const bool scrolls = height + 0.5f < chips_height(list, width);
    if (scrolls) {
      ImGui::BeginChild("compose-attachments", ImVec2(std::max(width, 1.f), std::max(height, 1.f)), false,
                        ImGuiWindowFlags_NoBackground);
    }
    // Inside the child window the cursor already includes its scroll offset, so places counted
    // from here move with the scrolling.
    const gui::Vec2 start = cursor();
    // The scroll bar's room at the right, where it shows.
    const float inner = scrolls ? ImGui::GetContentRegionAvail().x : width;
    // The scroll bar narrows the row and chips may wrap earlier, so the places are worked out
    // again for the inner width.
    const std::vector<gui::Vec2> places = scrolls ? chip_places(list, inner) : at;
    // Removal waits until after the loop. Erasing at once would shift the files against the chips,
    // and files[i] would name the wrong attachment or run past the end.
    std::optional<std::size_t> remove;
    auto& files = draft().attachments;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Chip& chip = list[i];
      const float x = start.x + places[i].x, y = start.y + places[i].y;
      if (chip.upload) {
        ImGui::SetCursorScreenPos(ImVec2(x, y + 6));
        spinner(ui, 18);
        paint_galley(ImGui::GetWindowDrawList(), ctx(), *chip.text, {x + 24, y + 15 - chip.text->size.y / 2});
        ui.access().record(
            {gui::Role::Label, chip.upload_name, true, gui::Rect::from_min_size({x, y}, {chip.w, 30}), {}});
        continue;
      }
      ImGui::SetCursorScreenPos(ImVec2(x, y));
      // The item name is the same for each attachment, so the index is what tells their ids apart.
      ImGui::PushID(int(i));
      Response r = detail::add_item(ui, "attachment", {chip.w, 30});
      ImGui::PopID();
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(ImVec2(r.rect.min.x, r.rect.min.y), ImVec2(r.rect.max.x, r.rect.max.y), col(scoped(kChipFill)), 8);
      dl->AddRect(ImVec2(r.rect.min.x + 0.5f, r.rect.min.y + 0.5f), ImVec2(r.rect.max.x - 0.5f, r.rect.max.y - 0.5f),
                  col(scoped(palette::kHairline)), 7.5f, 0, 1);
      const float cy = r.rect.center().y;
      paint_icon(11, dl, {{r.rect.min.x + 7.5f, cy - 6.5f}, {r.rect.min.x + 20.5f, cy + 6.5f}}, scoped(palette::kMuted));
      paint_galley(dl, ctx(), *chip.text, {r.rect.min.x + 26, cy - chip.text->size.y / 2});
      const float mx = r.rect.max.x - 13;
      paint_icon(14, dl, {{mx - 4.5f, cy - 4.5f}, {mx + 4.5f, cy + 4.5f}},
                 scoped(r.hovered ? palette::kDanger : palette::kMuted));
      if (r.hovered) {
        ui.set_cursor(gui::CursorIcon::PointingHand);
        item_tooltip(ui, lang.text("Entfernen", "Remove"));
      }
      ui.access().record({gui::Role::Button, files[i].name + " entfernen", true, r.rect, r.id});
      if (r.clicked) remove = i;
    }
    if (scrolls) {
      // An item at the bottom of the last row makes ImGui count the full content height as
      // scrollable. places.back() is valid because `scrolls` cannot be true for an empty list,
      // whose height is 0.
      ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + places.back().y + 30));
      ImGui::Dummy(ImVec2(1, 0));
      ImGui::EndChild();
    }
    // The row ends exactly `height` below its top, whatever the chips used. compose_card counts on
    // this when it subtracts `files` from the measured height.
    ImGui::SetCursorScreenPos(ImVec2(row.x, row.y + height));
    ImGui::Dummy(ImVec2(1, 0));
    if (remove) {
      files.erase(files.begin() + std::ptrdiff_t(*remove));
      requests.changed = true;
    }
  }

  void send_row(const std::vector<SnoozeChoice>& suggestions) {
    const gui::Vec2 p = cursor();
    const float w = ImGui::GetContentRegionAvail().x;
    // The flag may already be set by Ctrl+Enter or by the button in the missing-subject notice;
    // all three lead to the same single request.
    if (button(ui, ButtonKind::primary, 4, send_button_label(lang, draft().send_at), 32).clicked) requests.send = true;
    ImGui::SameLine(0, 8);
    Response later = button(ui, ButtonKind::secondary, 23, lang.text("Später senden", "Send later"), 32);
    // Toasts and reminders stay off the two buttons.
    keep_clear(ctx(), gui::Rect{{p.x, p.y}, {later.rect.max.x, later.rect.max.y}});
    const bool open = toggle_menu(ui, "compose-send-later", later.clicked);
    popup_menu(ui, "compose-send-later", open, {later.rect.min.x, later.rect.max.y + 4}, [&] {
      send_later_menu(ui, lang, suggestions, draft().send_at, cs().send_at_input, c.now_ms, requests.changed);
    });
    // The shortcut hint only where it fits beside the buttons.
    const std::string_view hint = lang.text("Strg + Enter", "Ctrl + Enter");
    const auto g = lay_out(ctx(), hint, regular_font(12), palette::kPlaceholder);
    // With the right edge at 600 and a 70 px hint, the hint would start at 530; if the button ends
    // at 520 it needs 532, and the hint is left out. It is painted directly and not added as an
    // item, so it never affects the layout.
    if (p.x + w - g->size.x < later.rect.max.x + 12) return;
    const gui::Rect r = paint_text(ImGui::GetWindowDrawList(), ctx(), {p.x + w, p.y + 16}, gui::Align::Right,
                                   gui::VAlign::Center, hint, regular_font(12), palette::kPlaceholder);
    ui.access().record({gui::Role::Label, std::string(hint), true, r, {}});
  }
};

// ---- [CARD] -----------------------------------------------------------------------------

void compose_card(Card& k, const std::vector<SnoozeChoice>& suggestions) {
  oa::ComposeState& cs = k.cs();
  // Read once for the whole frame. A click on Cc/Bcc in subject_row sets the flag after the
  // recipients were drawn, so the two extra rows appear in the next frame.
  const bool cc_shown = cs.show_cc_bcc;
  k.title_row();
  gap(8);
  const std::vector<SenderChoice> senders = sender_choices(k.c);
  // With one sender or none there is nothing to choose, and the row is left out.
  if (senders.size() > 1) {
    k.from_row(senders);
    gap(4);
  }
  // The recipients take what the rows below them leave at their least (the
  // body at 120 px, the attachments at one row), as the frame before
  // measured it; long lists show fewer rows of chips in that room.
  Card::CardMemo& memo = k.memo();
  const float recipients_top = cursor().y;
  const RecipientRow rows[] = {{0, k.lang.text("An", "To")}, {1, "Cc"}, {2, "Bcc"}};
  // With `bottom` at 800, the recipients starting at 150 and a `rest` of 330, they may take 320
  // px. Before the first measurement there is no limit; the repaint requested at the end then
  // applies one.
  const float room = memo.rest ? k.bottom - recipients_top - *memo.rest : std::numeric_limits<float>::infinity();
  if (recipient_rows(k.c, k.ui, std::span(rows, cc_shown ? 3 : 1), 4, room)) k.requests.changed = true;
  const float recipients_bottom = cursor().y;
  gap(4);
  k.subject_row(cc_shown);
  if (cs.send_error) {
    gap(6);
    notice_bar(k.ui, 46, k.lang.text_with("Nicht gesendet: {}", "Not sent: {}", *cs.send_error), kNoticeError);
  }
  if (cs.subject_warned) {
    gap(6);
    notice_bar(k.ui, 46, k.lang.text("Diese E-Mail hat keinen Betreff.", "This mail has no subject."), kNoticeHint,
               send_anyway_button(k.lang, k.requests.send));
  }
  gap(8);
  // Has to come before the body is drawn: the field then shows the inserted text and takes over
  // the new selection in this same frame.
  if (const FormatButton* b = k.toolbar()) k.insert(*b);
  gap(4);
  const bool history = cs.earlier_subject.has_value();
  // The attachments take what the body leaves above its 120 px, three rows
  // at most, one at least; more of them scroll within that.
  const std::vector<Card::Chip> chips = k.chips();
  float files = 0;
  if (!chips.empty()) {
    const float full = Card::chips_height(chips, ImGui::GetContentRegionAvail().x);
    const float room = k.bottom - cursor().y - 58 - 14 - (history ? 26 : 0) - 120;
    // Four rows need 132 px. With 70 px of room they get 70 and scroll, with 200 they get the
    // limit of three rows, 3 * 34 - 4 = 98, and without any room still the 30 px of one row.
    files = std::min({full, std::max(room, 30.f), 3 * 34.f - 4});
  }
  const float body_height = k.body(history, files);
  if (history) k.history_note();
  if (!chips.empty()) {
    gap(4);
    k.attachment_row(chips, files);
  }
  gap(8);
  const gui::Vec2 p = cursor();
  const float w = ImGui::GetContentRegionAvail().x;
  ImGui::Dummy(ImVec2(w, 1));
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(p.x, p.y), ImVec2(p.x + w, p.y + 1), col(scoped(palette::kHairline)));
  gap(6);
  k.send_row(suggestions);
  // What the rows below the recipients need at their least.
  const float least_files = chips.empty() ? 0.f : std::min(files, 30.f);
  // Takes the measured height and removes what could shrink: the body above 120 px and the files
  // above one row. With 600 px measured, a body of 400 and files of 64, that leaves 600 - 280 - 34
  // = 286. Because the stretch is taken out, the value does not follow the window's height, and
  // the limit worked out from it stays steady from frame to frame.
  const float rest = cursor().y - recipients_bottom - (body_height - 120) - (files - least_files);
  // The recipients were laid out with the old value, so a real change needs another frame. Without
  // the half-pixel threshold, rounding could keep the window repainting endlessly.
  if (!memo.rest || std::abs(*memo.rest - rest) > 0.5f) k.ui.context().request_repaint();
  memo.rest = rest;
}

}  // namespace

// ---- [WINDOW] ---------------------------------------------------------------------------

namespace {

// Bytes of a clipboard's HTML read for a paste.
constexpr std::size_t kMaxPastedHtml = std::size_t(8) << 20;

// A paste of a clipboard without plain text (a page or a mail copied as
// HTML only) brings the page alone: its text goes to the field that has the
// keys. Ctrl+V of a clipboard with neither gives no paste event, only the
// key's release: a toast says that there is no text to paste, as it does
// for a page without text.
void paste_html_as_text(oa::ClientState& c, gui::Frame& frame, const HtmlToText& html_text, bool under_dialog) {
  gui::Context& ctx = frame.context();
  // Pastes read the page with the text, off the window's thread.
  if (html_text) ctx.set_paste_forms({{{"text/html"}, kMaxPastedHtml}});
  std::vector<gui::Event>& events = frame.input().events;
  // Kept per viewport across frames, since a paste without an event is recognised from key events
  // that may arrive in different frames.
  gui::PasteKeys& keys = ctx.store().get_or_default<gui::PasteKeys>(
      gui::Id::from_text("compose-paste-keys").with(frame.viewport_id().value));
  // Called before the early return below, so that the key tracking also sees the events of frames
  // in which a dialog is open or no field has the focus.
  const bool nothing = keys.note(events).has_value();
  if (under_dialog || !gui::any_text_input_has_focus(ctx)) return;
  static constexpr std::string_view kHtml[] = {"text/html"};
  bool no_text = nothing;
  // The events are rewritten in place, so this has to run before the fields read them;
  // compose_window calls it ahead of the card. A paste that has plain text is left as it is.
  for (gui::Event& e : events) {
    auto* paste = std::get_if<gui::PasteEvent>(&e);
    if (!paste || !paste->text.empty()) continue;
    if (const gui::ClipboardData* html = paste->form(kHtml); html && html_text)
      paste->text = html_text(gui::sanitize_utf8(html->bytes, kMaxPastedHtml));
    // Covers a paste without a page, a page that converts to nothing, and a missing converter. The
    // flag is shared by all events, so one frame shows at most one toast.
    no_text = no_text || paste->text.empty();
  }
  if (no_text)
    c.show_toast(c.lang().text("Die Zwischenablage enthält keinen Text zum Einfügen.",
                               "The clipboard holds no text to paste."));
}

}  // namespace

void compose_window(oa::ClientState& c, gui::Frame& frame, const gui::Rect& region, const HtmlToText& html_text) {
  if (!c.compose) return;
  frame.ui();
  gui::Context& ctx = frame.context();
  const Lang lang = c.lang();
  const double t = ctx.input_time();
  gui::Input& input = frame.input();
  // Collects what the shortcut, the rows and the menus ask for in this frame; each of them only
  // sets flags, so their order does not matter.
  oa::ComposeRequests requests;
  // Requests are acted on after the card was drawn.
  repaint_after_input(frame);

  // Files dropped onto the window go to the attach step.
  if (!input.dropped_files.empty()) {
    std::vector<std::filesystem::path> paths(input.dropped_files.begin(), input.dropped_files.end());
    // Emptied after copying, so that the same drop is not picked up a second time from this input.
    input.dropped_files.clear();
    c.attach_files(paths);
  }
  // Ctrl+Enter sends from anywhere in the panel, but not under a dialog; it
  // is looked for before a field takes the key.
  if (!c.folder_dialog && !c.settings) {
    // Command counts as well as Ctrl, which covers macOS keyboards.
    for (const gui::Event& e : input.events)
      if (const auto* k = std::get_if<gui::KeyEvent>(&e))
        if (k->pressed && k->key == gui::Key::Enter && (k->modifiers.ctrl || k->modifiers.command)) requests.send = true;
  }

  paste_html_as_text(c, frame, html_text, c.folder_dialog || c.settings);

  const std::vector<SnoozeChoice> suggestions = snooze_menu(c);
  ImGui::SetCursorScreenPos(ImVec2(region.min.x, region.min.y));
  // No vertical spacing between items: all distances come from gap() and from the row heights. The
  // fixed sums in body() and compose_card depend on this.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
  // Where the card at its least is taller than the window, it scrolls.
  ImGui::BeginChild("compose-panel", ImVec2(std::max(region.width(), 1.f), std::max(region.height(), 1.f)), false,
                    ImGuiWindowFlags_NoBackground);
  // Positions are in screen coordinates, so the scroll offset is taken from both the card's top
  // and its `bottom`. For a region from 0 to 800 these are 14 and 770, and with 40 px scrolled -26
  // and 730: the distance stays 756, and the rows keep their heights while scrolling.
  const float scrolled = ImGui::GetScrollY();
  ImGui::SetCursorScreenPos(ImVec2(region.min.x + 22, region.min.y + 14 - scrolled));
  BoxLook look;
  look.fill = palette::kPaper;
  look.border = kCardBorder;
  look.radius = 12;
  look.margin = {20, 20, 16, 16};
  look.shadow = true;
  // Below the content lie the box's own 16 px margin and the 14 px between the card and the
  // region's edge.
  Card card{c, frame, lang, requests, region.max.y - 14 - 16 - scrolled};
  // 22 px stay free on each side, but the card is never narrower than 200 px.
  boxed(frame, std::max(region.width() - 44, 200.f), look, [&](float inner) {
    // The card's rows fill its width, less a little for the border.
    ImGui::PushItemWidth(std::max(inner - 4, 1.f));
    compose_card(card, suggestions);
    ImGui::PopItemWidth();
  });
  ImGui::Dummy(ImVec2(1, 14));  // the margin below the card
  frame.access().record({gui::Role::Panel, std::string(compose_title(lang, c.compose->draft)), true, region, {}});
  // ImGui wants EndChild after each BeginChild, whatever that returned, and the style variable is
  // popped outside the child, where it was pushed.
  ImGui::EndChild();
  ImGui::PopStyleVar();

  // Comes last because the card and its menus hold references into c.compose; closing or
  // discarding the mail any earlier could take the draft away from rows still being drawn.
  c.apply_compose_requests(requests, t);
}

}  // namespace orbisk_ui
