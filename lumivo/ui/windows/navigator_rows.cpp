/*
 * Shows a slide's title and body placeholders as editable outline rows. In each frame a row takes
 * copies of the texts, hands them to the text fields and writes an edited one back to its shape by
 * id, after an undo snapshot. Going to another slide is queued in `app.pending` instead of being
 * carried out while drawing.
 */
#include "lumivo/ui/windows/navigator_rows.hpp"

#include <imgui.h>

#include "lumivo/edit/undo.hpp"
#include "lumivo/ui/texts.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;
using lumivo_model::PhKind;

// Also false for a shape without text, so callers may dereference `s.text` after a match.
bool is_kind(const lumivo_model::Shape& s, std::initializer_list<PhKind> kinds) {
  if (!s.placeholder || !s.text) return false;
  for (PhKind k : kinds)
    if (s.placeholder->kind == k) return true;
  return false;
}

}  // namespace

std::vector<NavigatorTextItem> navigator_text_items(const lumivo_model::Slide& slide) {
  std::vector<NavigatorTextItem> out;
  for (const auto& s : slide.shapes)
    if (is_kind(s, {PhKind::Title, PhKind::CenterTitle})) {
      out.push_back({s.id, s.text->plain_text(), true});
      break;
    }
  // Subtitle and body compete for one entry: whichever comes first in the shape list wins. The
  // title loop ran before, so shapes ordered body, title still give title, body.
  for (const auto& s : slide.shapes)
    if (is_kind(s, {PhKind::Subtitle, PhKind::Body})) {
      out.push_back({s.id, s.text->plain_text(), false});
      break;
    }
  return out;
}

bool set_navigator_text(lumivo_app::App& app, std::size_t slide, std::uint64_t shape_id, const std::string& text) {
  if (slide >= app.doc.deck.slides.size()) return false;
  for (auto& s : app.doc.deck.slides[slide].shapes) {
    if (s.id != shape_id || !s.text) continue;
    // Keyed by the shape, so a run of typing is one step; the snapshot
    // marks the change (dirty, revision, edit time).
    lumivo_edit::push_undo_snapshot_keyed(app, shape_id);
    // Comes after the snapshot, which thus holds the old text for undo.
    s.text->set_text_keep_styles(text);
    return true;
  }
  return false;
}

// `i` must be a valid slide index, as the slide is fetched unchecked.
void outline_slide_row(lumivo_app::App& app, gui::Frame& f, std::size_t i, float width) {
  const Colors c = colors_of(app.palette);
  const bool current = i == lumivo_edit::current_slide_index(app);
  ImGui::PushID(int(i));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const std::string number = std::to_string(i + 1);
  if (ImGui::InvisibleButton("##nr", ImVec2(18, 18))) app.pending.push_back(Command::index(code::kGoToSlide, i));
  draw_text(f, {at.x + 17, at.y + 9}, gui::Align::Right, gui::VAlign::Center, number,
            text_format(current ? c.accent : c.text_muted, 11));
  ImGui::SameLine(0, 6);
  ImGui::BeginGroup();
  const auto items = navigator_text_items(app.doc.deck.slides[i]);
  if (items.empty()) {
    text_label(f, tr("Folie ohne Text"), text_format(c.text_muted, 12));
  }
  for (const auto& item : items) {
    std::string text = item.text;
    gui::TextInputOptions o;
    // 24 is the number button's 18 plus the gap of 6: a width of 200 leaves 176, and 50 leaves 26,
    // which is raised to 40.
    o.width = std::max(width - 24, 40.0f);
    o.rows = item.title ? 1 : 2;
    o.format = text_format(item.title ? c.text : c.text_muted, item.title ? 13.5f : 12, item.title);
    o.fill = std::nullopt;
    o.frame = false;
    o.edit.multiline = true;
    o.label = item.title ? "outline title " + number : "outline body " + number;
    const std::string id = "outline-" + std::to_string(item.shape_id);
    const gui::TextInputResponse r = gui::text_input(f, id, text, o);
    // While the field has the focus its slide is the current one.
    if (r.has_focus) app.pending.push_back(Command::index(code::kGoToSlide, i));
    if (r.changed) set_navigator_text(app, i, item.shape_id, text);
  }
  ImGui::EndGroup();
  ImGui::PopID();
}

}  // namespace lumivo_ui
