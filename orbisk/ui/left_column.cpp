#include "orbisk/ui/left_column.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/shell.hpp"
#include "orbisk/ui/sidebar.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace {

constexpr Color kColumnMuted = rgb(0x8e9bae);
constexpr Color kFooterLine = rgb(0x223a5e);
constexpr Color kButtonHover{31, 51, 82, 255};

ImU32 col(Color c) { return straight(c).to_imgui(); }

// Exactly `h` below the last item (the column's item spacing is 0).
void space(float h) { ImGui::Dummy(ImVec2(0, h)); }

}  // namespace

FooterUser footer_user(const orbisk_app::ClientState& client) {
  if (client.hooks.account_link) {
    orbisk_app::AccountView view = client.hooks.account_link->view();
    if (const auto* in = view.signed_in(); in && !in->email.empty()) return {in->name, in->email};
  }
  if (client.start_data) return {client.start_data->user.name, client.start_data->user.email};
  return {};
}

void column_header(gui::Frame& ui) {
  ui.ui();
  gui::Context& ctx = ui.context();
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::Rect mark{{p.x + 18, p.y}, {p.x + 48, p.y + 30}};
  paint_logo(dl, ctx, mark, true);
  auto name = lay_out(ctx, "Orbisk", extrabold_font(15.5f), palette::kWhite);
  auto maker = lay_out(ctx, "Kelid Talvo", regular_font(11.5f), kColumnMuted);
  float x = mark.max.x + 4 + ImGui::GetStyle().ItemSpacing.x;
  paint_galley(dl, ctx, *name, {x, p.y + 1});
  paint_galley(dl, ctx, *maker, {x, p.y + 1 + name->size.y});
  float h = std::max(30.f, 1 + name->size.y + maker->size.y);
  ImGui::Dummy(ImVec2(x + std::max(name->size.x, maker->size.x) - p.x, h));
  ui.access().record({gui::Role::Label, "Orbisk", true, gui::Rect{{p.x, p.y}, {x + name->size.x, p.y + h}}, {}});
}

void left_column(orbisk_app::ClientState& c, gui::Frame& ui, const ShellPages& pages) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const Lang lang = c.lang();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  space(std::round(std::max(c.top_inset, 14.f) * 32) / 32);
  column_header(ui);
  space(16);
  const bool calendar = c.prefs.page == orbisk_app::Page::Calendar;
  if (nav_row(ui, icon_byte(Icon::Mail), lang.text("E-Mail", "Mail"), 0, !calendar).clicked)
    c.prefs.page = orbisk_app::Page::Mail;
  if (nav_row(ui, icon_byte(Icon::Calendar), lang.text("Kalender", "Calendar"), 0, calendar).clicked) {
    c.prefs.page = orbisk_app::Page::Calendar;
    c.load_calendar_range();
  }
  space(12);

  const float width = ImGui::GetContentRegionAvail().x;
  const float scroll_h = std::max(ImGui::GetContentRegionAvail().y - 58, 60.f);
  ImGui::BeginChild("column-scroll", ImVec2(width, scroll_h), false, ImGuiWindowFlags_NoBackground);
  folder_sidebar(c, ui, pages);
  ImGui::EndChild();

  // The footer.
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, 58));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Rect foot{{p.x, p.y}, {p.x + width, p.y + 58}};
  const float mid = foot.center().y;
  dl->AddRectFilled(ImVec2(foot.min.x + 14, foot.min.y), ImVec2(foot.max.x - 14, foot.min.y + 1), col(scoped(kFooterLine)));
  FooterUser user = footer_user(c);
  paint_avatar(dl, ctx, foot.min.x + 32, mid, 30, user.name, user.email);
  float text_w = width - 100;
  auto first = elided_galley(ctx, user.name.empty() ? user.email : user.name, semibold_font(13), palette::kWhite, text_w);
  paint_galley(dl, ctx, *first, {foot.min.x + 56, mid - 15});
  auto second = elided_galley(ctx, user.email, regular_font(11.5f), kColumnMuted, text_w);
  paint_galley(dl, ctx, *second, {foot.min.x + 56, mid + 1});

  // The settings button.
  std::string_view tip = lang.text("Einstellungen", "Settings");
  ImGui::SetCursorScreenPos(ImVec2(foot.max.x - 26 - 14, mid - 14));
  Response s = detail::add_item(ui, "settings", {28, 28});
  float h = hover_fraction(ctx, s.id.with("h"), s.hovered);
  if (h > 0) dl->AddRectFilled(ImVec2(s.rect.min.x, s.rect.min.y), ImVec2(s.rect.max.x, s.rect.max.y),
                               col(scoped(fade(kButtonHover, h))), 8);
  paint_icon(Icon::Settings, dl, {{s.rect.min.x + 6.5f, s.rect.min.y + 6.5f}, {s.rect.max.x - 6.5f, s.rect.max.y - 6.5f}},
             scoped(mix(palette::kSelection, palette::kWhite, h)));
  if (s.hovered) {
    ui.set_cursor(gui::CursorIcon::PointingHand);
    item_tooltip(ui, tip);
  }
  ui.access().record({gui::Role::Button, std::string(tip), true, s.rect, s.id});
  if (s.clicked && pages.open_settings) pages.open_settings(c);
  ImGui::PopStyleVar();
}

}  // namespace orbisk_ui
