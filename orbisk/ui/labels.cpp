#include "orbisk/ui/labels.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "orbisk/ui/motion.hpp"
#include "orbisk/ui/text.hpp"
#include "shared/gui/text_draw.hpp"

namespace orbisk_ui {

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }
ImU32 col(Color c) { return straight(c).to_imgui(); }

constexpr ColorPair kPairs[8] = {
    {rgb(0x2a5f9e), rgb(0xe1eaf4)}, {rgb(0xc8861a), rgb(0xf8eed9)}, {rgb(0x3e7048), rgb(0xe2eee3)},
    {rgb(0xa2442c), rgb(0xf6e4de)}, {rgb(0x6b4f9a), rgb(0xeae4f3)}, {rgb(0x1f7a7a), rgb(0xddefee)},
    {rgb(0x9a4f7a), rgb(0xf4e3ec)}, {rgb(0x5c6b83), rgb(0xe8ebef)},
};

void badge_shape(ImDrawList* dl, gui::Rect r, std::optional<Color> fill) {
  if (fill) {
    dl->AddRectFilled(iv(r.min), iv(r.max), col(scoped(*fill)), 6);
  } else {
    dl->AddRect(ImVec2(r.min.x + 0.5f, r.min.y + 0.5f), ImVec2(r.max.x - 0.5f, r.max.y - 0.5f),
                col(scoped(palette::kControlBorder)), 5.5f, 0, 1);
  }
}

}  // namespace

ColorPair color_pair(std::size_t index) { return kPairs[index % 8]; }

std::size_t avatar_color_index(std::string_view address) {
  std::uint8_t h = 7;
  for (unsigned char b : address) h = std::uint8_t(h * 31 + b);
  return h % 8;
}

std::shared_ptr<const gui::Galley> elided_galley(gui::Context& ctx, std::string_view text, FontId font,
                                                 Color colour, float width) {
  gui::LayoutJob job;
  std::string one_line(text);
  std::replace_if(one_line.begin(), one_line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  job.text = std::move(one_line);
  job.default_format = text_format(font, colour);
  job.wrap_width = std::max(width, 8.f);
  job.elide = true;
  return gui::text_engine(ctx).layout(job);
}

Response text_label(gui::Frame& ui, std::string_view text, FontId font, Color colour, float wrap) {
  ui.ui();
  gui::Context& ctx = ui.context();
  if (wrap == 0) wrap = ImGui::GetContentRegionAvail().x;
  auto g = lay_out(ctx, text, font, colour, std::max(wrap, 1.f));
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(std::max(g->size.x, 1.f), std::max(g->size.y, 1.f)));
  Response r;
  r.hovered = ImGui::IsItemHovered();
  r.rect = gui::Rect::from_min_size({p.x, p.y}, g->size);
  if (ImGui::IsItemVisible()) paint_galley(ImGui::GetWindowDrawList(), ctx, *g, {p.x, p.y});
  ui.access().record({gui::Role::Label, std::string(text), true, r.rect, {}});
  return r;
}

Response field_label(gui::Frame& ui, std::string_view text) {
  return text_label(ui, text, bold_font(12.5f), palette::kMuted);
}

Response hint_text(gui::Frame& ui, std::string_view text) {
  return text_label(ui, text, regular_font(13.5f), palette::kMuted);
}

Response dialog_title(gui::Frame& ui, std::string_view text) {
  return text_label(ui, text, extrabold_font(17), palette::kInk);
}

Response chip(gui::Frame& ui, std::string_view text, Color text_colour, std::optional<Color> fill) {
  ui.ui();
  gui::Context& ctx = ui.context();
  auto g = lay_out(ctx, text, semibold_font(11.5f), text_colour);
  Response r = detail::add_item(ui, "##chip" + std::string(text), {g->size.x + 16, 20}, false);
  if (detail::visible(r.rect)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    badge_shape(dl, r.rect, fill);
    paint_galley(dl, ctx, *g, {r.rect.min.x + 8, r.rect.center().y - g->size.y / 2});
  }
  ui.access().record({gui::Role::Label, std::string(text), true, r.rect, {}});
  return r;
}

float paint_tag(ImDrawList* dl, gui::Context& ctx, float x, float y, std::string_view text, Color text_colour,
                std::optional<Color> fill) {
  auto g = lay_out(ctx, text, semibold_font(11), text_colour);
  float w = g->size.x + 14;
  if (dl) {
    badge_shape(dl, {{x, y - 9}, {x + w, y + 9}}, fill);
    paint_galley(dl, ctx, *g, {x + 7, y - g->size.y / 2});
  }
  return w;
}

gui::Rect paint_avatar(ImDrawList* dl, gui::Context& ctx, float cx, float cy, float diameter, std::string_view name,
                       std::string_view address) {
  ColorPair pair = color_pair(avatar_color_index(address));
  if (dl) dl->AddCircleFilled(ImVec2(cx, cy), diameter / 2, col(scoped(pair.fill)), 0);
  std::string initials = avatar_initials(name, address);
  return paint_text(dl, ctx, {cx, cy}, gui::Align::Center, gui::VAlign::Center, initials,
                    semibold_font(0.38f * diameter), pair.text);
}

// ------------------------------------------------------------ segmented control

SegmentFit fit_segments(gui::Context& ctx, std::span<const std::string_view> options, float available) {
  SegmentFit fit;
  const std::size_t n = options.size();
  auto measure = [&](float size) {
    std::vector<float> w;
    float total = 0;
    for (auto o : options) {
      float x = lay_out(ctx, o, semibold_font(size), palette::kInk)->size.x;
      w.push_back(x);
      total += x;
    }
    return std::pair{w, total};
  };
  auto [labels, t] = measure(fit.font_size);
  float smallest = 6;
  if (t > 0) {
    float l = available - 4 - 12 * float(n);
    if (l < t) {
      fit.font_size = std::clamp(12.5f * l / t, 10.f, 12.5f);
      std::tie(labels, t) = measure(fit.font_size);
      smallest = l < t ? 4.f : 6.f;
    }
  }
  fit.pad = std::min(12.f, std::max(smallest, (available - t - 4) / (2 * float(std::max<std::size_t>(n, 1)))));
  fit.total = 4;
  for (float w : labels) {
    fit.widths.push_back(w + 2 * fit.pad);
    fit.total += w + 2 * fit.pad;
  }
  return fit;
}

std::optional<std::size_t> segmented_control(gui::Frame& ui, std::string_view id,
                                             std::span<const std::string_view> options,
                                             std::optional<std::size_t> selected, std::optional<float> available) {
  ui.ui();
  gui::Context& ctx = ui.context();
  const std::size_t n = options.size();
  SegmentFit fit = fit_segments(ctx, options, available.value_or(ImGui::GetContentRegionAvail().x));
  ImGui::PushID(std::string(id).c_str());
  ImVec2 origin = ImGui::GetCursorScreenPos();
  Response whole = detail::add_item(ui, "##segmented", {fit.total, 28}, false);
  ImVec2 after = ImGui::GetCursorScreenPos();
  const gui::Rect r = whole.rect;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  bool show = detail::visible(r);
  if (show) dl->AddRectFilled(iv(r.min), iv(r.max), col(scoped(palette::kSoftFill)), 8);
  bool has_sel = selected && *selected < n;
  if (has_sel) {
    float before = 2;
    for (std::size_t i = 0; i < *selected; ++i) before += fit.widths[i];
    float x = smooth_value(ctx, whole.id.with("x"), before);
    float w = smooth_value(ctx, whole.id.with("w"), fit.widths[*selected]);
    if (show) {
      paint_shadow(dl, {{r.min.x + x, r.min.y + 3}, {r.min.x + x + w, r.max.y - 1}}, 6, {0, 0, 10, 0, {1, 3, 5, 18}});
      dl->AddRectFilled(ImVec2(r.min.x + x, r.min.y + 2), ImVec2(r.min.x + x + w, r.max.y - 2),
                        col(scoped(palette::kPaper)), 6);
    }
  }
  std::optional<std::size_t> chosen;
  float left = r.min.x + 2;
  bool enabled = !scope_disabled();
  for (std::size_t i = 0; i < n; ++i) {
    ImGui::SetCursorScreenPos(ImVec2(left, r.min.y));
    ImGui::PushID(int(i));
    Response o = detail::add_item(ui, "##option", {fit.widths[i], 28});
    ImGui::PopID();
    bool is_sel = has_sel && *selected == i;
    float h = hover_fraction(ctx, o.id.with("h"), o.hovered && enabled);
    if (show) {
      Color c = is_sel ? palette::kInk : mix(palette::kMuted, palette::kInk, h);
      paint_text(dl, ctx, o.rect.center(), gui::Align::Center, gui::VAlign::Center, options[i],
                 semibold_font(fit.font_size), c);
    }
    if (o.hovered && enabled) ui.set_cursor(gui::CursorIcon::PointingHand);
    if (o.clicked && enabled && !is_sel) chosen = i;
    ui.access().record({gui::Role::RadioButton, std::string(options[i]) + (is_sel ? " [x]" : ""), enabled, o.rect, o.id});
    left += fit.widths[i];
  }
  // Back below the control, as one item would leave the cursor.
  ImGui::SetCursorScreenPos(after);
  (void)origin;
  ImGui::PopID();
  return chosen;
}

// ------------------------------------------------------------ calendar containers

void reminder_cards(gui::Frame& ui, std::size_t count, const std::function<void(std::size_t)>& card_body) {
  ui.ui();
  for (std::size_t i = 0; i < count; ++i) {
    ImGui::PushID(int(i));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImVec2 top = ImGui::GetCursorScreenPos();
    float width = ImGui::GetContentRegionAvail().x;
    // The card's body is laid out first on its own channel, so the card's
    // fill and shadow can go underneath once its height is known.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(top.x + 14, top.y + 12));
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width - 28);
    if (card_body) card_body(i);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    float bottom = ImGui::GetItemRectMax().y + 12;
    dl->ChannelsSetCurrent(0);
    gui::Rect card{{top.x, top.y}, {top.x + width, bottom}};
    paint_shadow(dl, card, 12, shadow_medium());
    dl->AddRectFilled(iv(card.min), iv(card.max), col(scoped(palette::kPaper)), 12);
    dl->AddRect(ImVec2(card.min.x + 0.5f, card.min.y + 0.5f), ImVec2(card.max.x - 0.5f, card.max.y - 0.5f),
                col(scoped(palette::kControlBorder)), 11.5f, 0, 1);
    dl->ChannelsMerge();
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, card.height()));
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 8 - ImGui::GetStyle().ItemSpacing.y);
    ImGui::PopID();
  }
}

gui::PanelResponse calendar_top_panel(gui::Frame& ui, const std::function<void(const gui::Rect&)>& body) {
  return gui::Panel::top("calendar-top")
      .exact_size(56)
      .fill(straight(palette::kPaper))
      .inner_margin({18, 18, 0, 0})
      .separator_line(false)
      .show(ui, body);
}

}  // namespace orbisk_ui
