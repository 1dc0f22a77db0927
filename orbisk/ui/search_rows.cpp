/*
 * Draws the hits as rows of equal height in the current ImGui window and cuts each excerpt into
 * plain and matching runs. For a visible hit, search_hit_rows gets the sender and folder texts
 * from the helpers, paints them at set offsets from the row's top edge and records an
 * accessibility node. The right-hand texts are measured before the left-hand ones, which are
 * shortened to the width that remains. A click goes out through an optional that is left untouched
 * otherwise, so a caller must start each frame with it empty to tell a new click from an old one.
 */
#include "orbisk/ui/search_rows.hpp"

#include <algorithm>

#include <imgui.h>

#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/message_rows.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/text_draw.hpp"

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;

ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr Color kRule{238, 233, 222, 255};
constexpr Color kMatchFill = rgb(0xf8efde);

// The byte offset of each scalar value of a UTF-8 text, and the length.
std::vector<std::size_t> scalar_offsets(std::string_view s) {
  std::vector<std::size_t> out;
  // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so just the first byte of
  // a character gives an offset. "aéb" has 4 bytes and gives 0, 1, 3 and then the length 4.
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}

}  // namespace

std::string hit_sender_text(const oe::SearchHit& hit, Lang lang) {
  if (!hit.outgoing) return hit.from ? person_text(*hit.from) : std::string();
  if (hit.to.empty()) return {};
  return std::string(lang.text("An", "To")) + " " + person_text(hit.to.front());
}

std::string hit_folder_label(const ClientState& c, const oe::SearchHit& hit) {
  if (!c.start_data) return {};
  // A folder id counts only inside the hit's own mailbox, so equal ids in two mailboxes cannot be
  // mixed up.
  for (const auto& m : c.start_data->mailboxes) {
    if (m.id != hit.mailbox_id) continue;
    for (const auto& f : m.folders)
      if (f.id == hit.folder) return folder_display_name(c.lang(), f);
  }
  return {};
}

std::vector<SnippetSection> snippet_sections(std::string_view snippet,
                                             std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges) {
  std::string text(snippet);
  // One byte replaces one byte, so the match positions stay valid; "\r\n" becomes two spaces.
  for (char& ch : text)
    if (ch == '\r' || ch == '\n') ch = ' ';
  const auto at = scalar_offsets(text);
  // The list has one entry more than there are characters, so at[n] is a valid end. Empty text
  // gives n = 0 and no runs.
  const std::uint64_t n = at.size() - 1;
  std::sort(ranges.begin(), ranges.end());
  std::vector<SnippetSection> out;
  auto emit = [&](std::uint64_t from, std::uint64_t to, bool match) {
    if (to > from) out.push_back({text.substr(at[from], at[to] - at[from]), match});
  };
  // p is the first character not yet put out. "hello world" with (6,5), (0,2), (1,3) is sorted
  // first; (1,3) is skipped because it starts before p = 2, which leaves "he" as match, "llo "
  // plain and "world" as match.
  std::uint64_t p = 0;
  for (const auto& [start, length] : ranges) {
    // The second test also keeps n - start below from going under zero.
    if (start < p || start >= n) continue;
    // Saturating: a length near the largest number must not wrap to a small end.
    const std::uint64_t end = length > n - start ? n : start + length;
    emit(p, start, false);
    emit(start, end, true);
    p = end;
  }
  emit(p, n, false);
  return out;
}

void search_hit_rows(const std::vector<oe::SearchHit>& hits, Lang lang, oe::TimeMs now_ms, ClientState& c,
                     std::optional<HitClick>& out, gui::Frame& ui) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.f);
  const std::optional<std::string> open =
      c.open_conversation ? std::optional(c.open_conversation->thread_id) : std::nullopt;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const oe::SearchHit& hit = hits[i];
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // A row out of view still takes its 72 px, so the scroll height and the rows below stay in
    // place. The test comes before PushID, so `continue` leaves the ID stack balanced.
    if (!ImGui::IsRectVisible(p, ImVec2(p.x + width, p.y + 72))) {
      ImGui::Dummy(ImVec2(width, 72));
      continue;
    }
    ImGui::PushID(int(i));
    Response r = detail::add_item(ui, "##hit", {width, 72});
    const gui::Rect row = r.rect;
    const float x = row.min.x, y = row.min.y, L = x + 20, R = row.max.x - 20;
    const bool highlighted = open && *open == hit.thread_id;
    // The open conversation's row is lit and never warmed by the pointer. Two keys keep the two
    // fades of one row apart.
    const float lit = hover_fraction(ctx, r.id.with("lit"), highlighted);
    const float warm = hover_fraction(ctx, r.id.with("warm"), r.hovered && !highlighted);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (auto fill = row_fill(lit, warm))
      dl->AddRectFilled(ImVec2(x + 8, y + 1), ImVec2(row.max.x - 8, row.max.y - 1), col(scoped(*fill)), 9);
    if (!highlighted)
      dl->AddLine(ImVec2(L, row.max.y - 0.5f), ImVec2(row.max.x - 18, row.max.y - 0.5f),
                  col(scoped(fade(kRule, 1 - warm))), 1);

    auto time = lay_out(ctx, list_date_text(lang, hit.date, now_ms), regular_font(12), palette::kPlaceholder);
    paint_galley(dl, ctx, *time, {R - time->size.x, y + 11});
    const std::string sender = hit_sender_text(hit, lang);
    // In a 400 px row R - L is 360; a time 40 px wide leaves 310 for the sender.
    auto sender_g = elided_galley(ctx, sender, semibold_font(14), palette::kInk, (R - L) - time->size.x - 10);
    paint_galley(dl, ctx, *sender_g, {L, y + 9});

    const std::string folder = hit_folder_label(c, hit);
    // This first call has no draw list and is there for the width, which the second call needs to
    // end the chip at R.
    const float chip_w = paint_tag(nullptr, ctx, 0, 0, folder, palette::kMuted, std::nullopt);
    paint_tag(dl, ctx, R - chip_w, y + 38, folder, palette::kMuted, std::nullopt);
    auto subject = elided_galley(ctx, hit.subject, regular_font(13.5f), palette::kInk, (R - L) - chip_w - 8);
    paint_galley(dl, ctx, *subject, {L, y + 28});

    if (hit.excerpt) {
      gui::LayoutJob job;
      const gui::TextFormat plain = text_format(regular_font(12.5f), palette::kMuted);
      gui::TextFormat match = text_format(bold_font(12.5f), palette::kInk);
      match.background = straight(kMatchFill);
      for (const auto& s : snippet_sections(*hit.excerpt, hit.marks)) job.append(s.text, s.match ? match : plain);
      job.default_format = plain;
      // A row can be as narrow as 1 px, where R - L is -39; the lower bound keeps the wrap width
      // positive.
      job.wrap_width = std::max(R - L, 8.f);
      job.elide = true;
      auto g = gui::text_engine(ctx).layout(job);
      paint_galley(dl, ctx, *g, {L, y + 47});
    } else {
      auto preview = elided_galley(ctx, hit.preview, regular_font(12.5f), palette::kMuted, R - L);
      paint_galley(dl, ctx, *preview, {L, y + 47});
    }
    if (r.hovered) ui.set_cursor(gui::CursorIcon::PointingHand);
    gui::AccessNode node{gui::Role::Button, sender + ": " + hit.subject, true, row, r.id};
    node.selected = highlighted;
    ui.access().record(std::move(node));
    if (r.clicked) out = HitClick{hit.mailbox_id, hit.thread_id, hit.folder};
    ImGui::PopID();
  }
}

}  // namespace orbisk_ui
