#include "orbisk/ui/list_view.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/top_bars.hpp"

// Index: [DECISIONS] · [PARTS] header, filters, notice · [VIEW] the column

namespace orbisk_ui {

namespace {

namespace oe = orbisk_engine;
using orbisk_app::ClientState;

}  // namespace

// ---- [DECISIONS] ---------------------------------------------------------------

std::string search_header_text(Lang lang, std::size_t hits) {
  if (hits == 0) return std::string(lang.text("Nichts gefunden", "Nothing found"));
  if (hits >= 60) return std::string(lang.text("Die 60 neuesten Treffer", "The 60 newest hits"));
  return lang.count_text(hits, "Treffer", "hits");
}

std::vector<std::pair<std::uint8_t, std::string_view>> filter_options(Lang lang, std::string_view folder) {
  std::vector<std::pair<std::uint8_t, std::string_view>> out{{0, lang.text("Alle", "All")}};
  if (folder == "entwuerfe") return out;
  out.push_back({1, lang.text("Ungelesen", "Unread")});
  out.push_back({2, lang.text("Markiert", "Flagged")});
  out.push_back({3, lang.text("Mit Anhang", "Attachments")});
  out.push_back({4, lang.text("An mich", "To me")});
  return out;
}

std::string_view empty_list_text(Lang lang, std::uint8_t filter, std::string_view folder) {
  if (filter != 0) return lang.text("Keine E-Mails für diesen Filter.", "No mail for this filter.");
  if (folder == "eingang") return lang.text("Alles erledigt. Hier ist nichts mehr.", "All done. Nothing left here.");
  return lang.text("Dieser Ordner ist leer.", "This folder is empty.");
}

void open_from_list(ClientState& c, const std::string& mailbox_id, const std::string& thread_id,
                    const std::string& folder) {
  // Only an untouched mail that exists nowhere else is dropped; an edited one
  // or one saved as a draft (in whatever folder) stays open.
  if (c.compose && !c.compose->touched && !c.compose->stored && !c.compose->changed()) c.compose.reset();
  c.open_thread(mailbox_id, thread_id, folder);
}

void apply_row_click(ClientState& c, const RowClick& click, const std::vector<oe::ThreadSummary>& shown) {
  auto& sel = c.multi_selection;
  if (click.modifiers.command || click.modifiers.ctrl) {
    if (auto it = std::find(sel.begin(), sel.end(), click.id); it != sel.end())
      sel.erase(it);
    else
      sel.push_back(click.id);
    c.selected_thread = click.id;
    return;
  }
  if (click.modifiers.shift && c.selected_thread) {
    auto pos = [&](const std::string& id) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == id) return i;
      return std::nullopt;
    };
    const auto anchor = pos(*c.selected_thread);
    // An anchor no longer listed gives no range: the click acts as a plain one.
    if (anchor) {
      const std::size_t here = pos(click.id).value_or(0);
      const std::size_t lo = std::min(*anchor, here), hi = std::max(*anchor, here);
      sel.clear();
      for (std::size_t i = lo; i <= hi && i < shown.size(); ++i) sel.push_back(shown[i].id);
      return;
    }
  }
  sel = {click.id};
  c.selected_thread = click.id;
  const std::string mailbox = c.mailbox_id, folder = c.folder;
  open_from_list(c, mailbox, click.id, folder);
}

// ---- [PARTS] -------------------------------------------------------------------

void filter_row(ClientState& c, gui::Frame& ui) {
  const Lang lang = c.lang();
  const auto options = filter_options(lang, c.folder);
  std::vector<std::string_view> labels;
  std::optional<std::size_t> selected;
  for (std::size_t i = 0; i < options.size(); ++i) {
    labels.push_back(options[i].second);
    if (options[i].first == std::uint8_t(c.list_query.filter)) selected = i;
  }
  const float row_w = ImGui::GetContentRegionAvail().x;
  const float chips_w = std::max(row_w - 40, 120.f);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::BeginChild("filter-chips", ImVec2(chips_w, 28), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  auto picked = segmented_control(ui, "filter", labels, selected);
  ImGui::EndChild();
  if (picked && options[*picked].first != std::uint8_t(c.list_query.filter)) {
    c.list_query.filter = oe::ThreadFilter(options[*picked].first);
    c.reload_threads(false);
  }
  ImGui::SetCursorScreenPos(ImVec2(start.x + chips_w + 4, start.y));
  sort_filter_button(c, lang, ui);
}

void list_header(ClientState& c, gui::Frame& ui) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float w = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorScreenPos(ImVec2(p.x + 12, p.y + 10));
  ImGui::BeginGroup();
  ImGui::PushItemWidth(w - 20);
  ImGui::Dummy(ImVec2(w - 20, 0));
  filter_row(c, ui);
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + 8;
  ImGui::SetCursorScreenPos(ImVec2(p.x, bottom));
  ImGui::Dummy(ImVec2(w, 0));
}

void list_error_notice(std::string_view text, ClientState& c, gui::Frame& ui) {
  const Lang lang = c.lang();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const float w = std::max(ImGui::GetContentRegionAvail().x - 28, 60.f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  const float x = p.x + 14 + 12, inner = w - 24;
  ImGui::SetCursorScreenPos(ImVec2(x, p.y + 7));
  ImGui::BeginGroup();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  paint_icon(46, dl, {{top.x, top.y + 1}, {top.x + 16, top.y + 17}}, scoped(palette::kDanger));
  ImGui::SetCursorScreenPos(ImVec2(top.x + 24, top.y));
  text_label(ui, text, regular_font(13.5f), palette::kInk, inner - 24);
  ImGui::SetCursorScreenPos(ImVec2(top.x + 24, ImGui::GetCursorScreenPos().y + 6));
  const bool retry = button(ui, ButtonKind::secondary, kNoIcon, lang.text("Erneut versuchen", "Try again"), 26).clicked;
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + 7;
  dl->ChannelsSetCurrent(0);
  dl->AddRectFilled(ImVec2(p.x + 14, p.y), ImVec2(p.x + 14 + w, bottom), straight(rgb(0xf6e9e4)).to_imgui(), 8);
  dl->ChannelsMerge();
  ImGui::SetCursorScreenPos(ImVec2(p.x, bottom));
  ImGui::Dummy(ImVec2(1, 0));
  if (retry) c.reload_threads(false);
}

// ---- [VIEW] --------------------------------------------------------------------

void list_view(ClientState& c, gui::Frame& ui, const gui::Rect& area) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Lang lang = c.lang();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(area.width(), 0));

  if (c.search_hits || c.searching) {
    if (c.searching && !c.search_hits) {
      ImGui::Dummy(ImVec2(1, 40));
      ImGui::SetCursorScreenPos(ImVec2(area.center().x - 9, ImGui::GetCursorScreenPos().y));
      spinner(ui);
    } else {
      const std::vector<oe::SearchHit> hits = c.search_hits ? *c.search_hits : std::vector<oe::SearchHit>{};
      const ImVec2 p = ImGui::GetCursorScreenPos();
      ImGui::Dummy(ImVec2(area.width(), 34));
      paint_text(ImGui::GetWindowDrawList(), ctx, {p.x + 20, p.y + 17}, gui::Align::Left, gui::VAlign::Center,
                 search_header_text(lang, hits.size()), semibold_font(12), palette::kPlaceholder);
      std::optional<HitClick> click;
      const float h = std::max(area.max.y - ImGui::GetCursorScreenPos().y, 64.f);
      ImGui::BeginChild("search-scroll", ImVec2(area.width(), h), false, ImGuiWindowFlags_NoBackground);
      search_hit_rows(hits, lang, c.now_ms, c, click, ui);
      ImGui::EndChild();
      if (click) {
        c.multi_selection.clear();
        c.selected_thread.reset();
        open_from_list(c, click->mailbox_id, click->thread_id, click->folder_id);
      }
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    return;
  }

  list_header(c, ui);
  if (c.list_error) {
    const std::string text = *c.list_error;
    ImGui::Dummy(ImVec2(1, 10));
    list_error_notice(text, c, ui);
  } else if (c.threads.empty()) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float cx = std::round(area.center().x * 32) / 32, top = std::round(p.y * 32) / 32;
    if (c.list_loading) {
      ImGui::SetCursorScreenPos(ImVec2(cx - 10, top + 50));
      spinner(ui, 20);
    } else {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      paint_icon(2, dl, {{cx - 17, top + 53}, {cx + 17, top + 87}}, scoped(palette::kControlBorder));
      paint_text(dl, ctx, {cx, top + 108}, gui::Align::Center, gui::VAlign::Center,
                 empty_list_text(lang, std::uint8_t(c.list_query.filter), c.folder), regular_font(14), palette::kMuted);
      ui.access().record(gui::Role::Label, std::string(empty_list_text(lang, std::uint8_t(c.list_query.filter), c.folder)));
    }
  } else {
    const std::vector<oe::ThreadSummary> shown = c.threads;
    RowOutputs out;
    const float h = std::max(area.max.y - ImGui::GetCursorScreenPos().y, 64.f);
    ImGui::BeginChild("list-scroll", ImVec2(area.width(), h), false, ImGuiWindowFlags_NoBackground);
    message_rows(shown, c.list_query.sort == oe::ThreadSort::Newest, lang, c.now_ms, c, out, ui);
    ImGui::EndChild();
    if (out.load_older) c.reload_threads(true);
    if (out.action) c.perform_action({out.action->id}, out.action->action);
    if (out.click) apply_row_click(c, *out.click, shown);
  }
  ImGui::EndGroup();
  ImGui::PopStyleVar();
}

}  // namespace orbisk_ui
