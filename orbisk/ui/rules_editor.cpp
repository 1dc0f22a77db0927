// The Rules tab of the settings page: one card per rule of the loaded
// mailbox (switch, name, order and delete buttons) with the inline editor of
// the open one (name, conditions, actions with their folder and category
// pickers, "stop after this rule"), "New rule" and "Run on the inbox now".
// A rule the service sent with a kind this client does not know is shown
// read-only and goes back unchanged.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "orbisk/app/settings_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "orbisk/ui/compose_menus.hpp"
#include "orbisk/ui/inputs.hpp"
#include "orbisk/ui/labels.hpp"
#include "orbisk/ui/notice_bar.hpp"
#include "orbisk/ui/settings_page.hpp"
#include "orbisk/ui/text.hpp"

namespace orbisk_ui {

namespace {

namespace oa = orbisk_app;
namespace oe = orbisk_engine;
using oa::Lang;
using oe::RuleActionKind;
using oe::RuleConditionKind;

// The outer width of each rule card; the header and the editor get the width inside the box as
// `inner`.
constexpr float kBodyWidth = 506;

void gap(float h) { ImGui::Dummy(ImVec2(1, h)); }

gui::Vec2 cursor() {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  return {p.x, p.y};
}

// Views of string literals, so they stay valid after the function that returned them.
struct KindText {
  std::string_view german, english;
};

KindText condition_text(RuleConditionKind k) {
  switch (k) {
    case RuleConditionKind::From: return {"Absender enthält", "Sender contains"};
    case RuleConditionKind::To: return {"Empfänger enthält", "Recipient contains"};
    case RuleConditionKind::Subject: return {"Betreff enthält", "Subject contains"};
    case RuleConditionKind::Text: return {"Text enthält", "Text contains"};
    case RuleConditionKind::HasAttachment: return {"Hat einen Anhang", "Has an attachment"};
    case RuleConditionKind::Important: return {"Ist als wichtig gekennzeichnet", "Is marked important"};
    case RuleConditionKind::OnlyToMe: return {"Ist nur an mich gerichtet", "Is sent only to me"};
    case RuleConditionKind::InCc: return {"Ich stehe in Cc", "I am in Cc"};
  }
  // Reached only by a value that no case names; both texts are then empty and the caption stays
  // blank.
  return {};
}

KindText action_text(RuleActionKind k) {
  switch (k) {
    case RuleActionKind::Move: return {"Verschieben nach", "Move to"};
    case RuleActionKind::MarkRead: return {"Als gelesen markieren", "Mark as read"};
    case RuleActionKind::Flag: return {"Markieren", "Flag"};
    case RuleActionKind::Pin: return {"Oben anheften", "Pin to top"};
    case RuleActionKind::SetCategory: return {"Kategorie setzen", "Set category"};
    case RuleActionKind::Delete: return {"In den Papierkorb", "Move to trash"};
    case RuleActionKind::ForwardTo: return {"Weiterleiten an", "Forward to"};
  }
  return {};
}

// Goes by the numbers of the enum: kinds 0 to 3 hold a text to look for, those from 4 up are plain
// yes-or-no tests. Renumbering the enum changes which rows get a text field.
bool has_text(RuleConditionKind k) { return std::uint8_t(k) <= 3; }

// `value` is what goes into the rule, `label` what the menu shows; for a folder these are its id
// and its display name.
struct Choice {
  std::string value, label;
};

// Built anew in each frame by settings_rules_tab. The cards edit the rules in `s` in place, but a
// click that deletes or reorders rules is only noted in `remove` or `swap`, because the cards hold
// references and indices into that list while they draw.
struct RulesTab {
  oa::ClientState& c;
  gui::Frame& ui;
  oa::SettingsState& s;
  Lang lang;
  std::vector<Choice> folders;
  std::vector<std::string> categories;
  std::optional<std::size_t> remove;
  std::optional<std::pair<std::size_t, std::size_t>> swap;

  std::string_view t(KindText k) const { return lang.text(k.german, k.english); }

  // The Dummy reserves the cell and the text is painted over it, centred at 14, half the height.
  // As the cell has the same width for every caption, the field or button that follows with
  // SameLine(0, 0) starts 170 from the row's left, so the rows line up.
  void kind_label(std::string_view text) {
    const gui::Vec2 p = cursor();
    ImGui::Dummy(ImVec2(170, 28));
    paint_text(ImGui::GetWindowDrawList(), ui.context(), {p.x, p.y + 14}, gui::Align::Left, gui::VAlign::Center, text,
               regular_font(13.5f), palette::kInk);
    ui.access().record({gui::Role::Label, std::string(text), true, gui::Rect::from_min_size(p, {170, 28}), {}});
  }

  // A remove button at the right end of a row that started at `row_x`.
  bool remove_button(float row_right, float row_y) {
    // The button stands outside the row's flow, so the cursor is put back afterwards; otherwise
    // the next row would be laid out from the button. With `row_right` at 480 the button covers x
    // 452 to 480.
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row_right - 28, row_y));
    const bool clicked = square_icon_button(ui, 14, lang.text("Entfernen", "Remove"), palette::kMuted, 28).clicked;
    ImGui::SetCursorScreenPos(after);
    return clicked;
  }

  // The card's top line. A kept rule loses the switch, the click on its name and the edit button,
  // as its content must go back unchanged; it can still be deleted and moved.
  void header(std::size_t i, oe::Rule& r, bool open, bool kept, float inner) {
    const gui::Vec2 p = cursor();
    ImGui::BeginDisabled(kept);
    if (checkbox(ui, r.enabled, "").changed) s.rules_changed = true;
    ImGui::EndDisabled();
    ImGui::SameLine(0, 4);
    // Stands in for a blank name on the card only; `r.name` itself stays blank.
    const std::string name =
        oe::text::has_non_blank(r.name) ? r.name : std::string(lang.text("Neue Regel", "New rule"));
    gui::Context& ctx = ui.context();
    // The 4 * 30 leaves room for up to four buttons with their gaps (28 + 3 * 30 = 118), so a long
    // name is cut short before it runs under them.
    auto g = elided_galley(ctx, name, semibold_font(14), r.enabled ? palette::kInk : palette::kPlaceholder,
                           inner - 26 - 4 - 4 * 30 - 8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(at.x, p.y));
    Response n = detail::add_item(ui, "##rule-name", {g->size.x, 28});
    paint_galley(ImGui::GetWindowDrawList(), ctx, *g, {n.rect.min.x, n.rect.center().y - g->size.y / 2});
    if (n.hovered && !kept) ui.set_cursor(gui::CursorIcon::PointingHand);
    // Records the full name, even where the painted one is cut short.
    ui.access().record({gui::Role::Button, name, !kept, n.rect, n.id});
    bool toggle = n.clicked && !kept;
    // Right to left: delete, later, earlier, edit.
    float x = p.x + inner;
    // Steps leftwards from the card's inner right edge, with 2 between buttons, and centres each
    // in the line's height of 28. With `inner` at 480, delete starts at 454, the next button at
    // 452 - 28 = 424 and the one after at 394. A button that is left out leaves no hole, as `x`
    // moves only on a call.
    const auto at_right = [&](float side) {
      x -= side;
      ImGui::SetCursorScreenPos(ImVec2(x, p.y + (28 - side) / 2));
      x -= 2;
    };
    at_right(26);
    if (square_icon_button(ui, 7, lang.text("Regel löschen", "Delete rule"), palette::kDanger, 26).clicked) remove = i;
    // The last rule has no later neighbour and the first no earlier one. Without the two tests
    // `swap` could name a rule past the end, or `i - 1` would wrap round at zero.
    if (i + 1 < s.rules.size()) {
      at_right(28);
      if (square_icon_button(ui, 16, lang.text("Später ausführen", "Run later"), palette::kMuted, 28).clicked)
        swap = std::pair{i, i + 1};
    }
    if (i > 0) {
      at_right(28);
      const std::string tip = std::string(lang.text("Früher ausführen", "Run earlier")) + " \xE2\x86\x91";
      if (square_icon_button(ui, 16, tip, palette::kMuted, 28).clicked) swap = std::pair{i, i - 1};
    }
    if (!kept) {
      at_right(28);
      if (square_icon_button(ui, 30, lang.text("Bearbeiten", "Edit"), palette::kMuted, 28).clicked) toggle = true;
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 28));
    // ImGui counts a moved cursor towards the content's size only once an item follows, hence this
    // empty one.
    ImGui::Dummy(ImVec2(1, 0));
    // A single index holds the open rule, so opening one closes the other. The card has already
    // settled `open` for this frame, so the editor appears or goes in the next.
    if (toggle) {
      if (open)
        s.editing_rule.reset();
      else
        s.editing_rule = i;
    }
  }

  void editor(std::size_t i, oe::Rule& r, float inner) {
    // The indices go into the field ids so that no two fields share one: the first condition of
    // the third rule is "rule-cond-2-0".
    const std::string key = std::to_string(i);
    gap(6);
    field_label(ui, "Name");
    if (text_field(ui, "rule-name-" + key, r.name, "", 470).changed) s.rules_changed = true;
    gap(8);
    field_label(ui, lang.text("Wenn eine E-Mail ankommt und alles davon zutrifft",
                              "When a mail arrives and all of this is true"));
    // The row to take out, erased only after the loop: an erase inside it would shift the rows
    // still to be drawn and leave the reference to the current one pointing at another row or past
    // the end.
    std::optional<std::size_t> drop;
    for (std::size_t j = 0; j < r.conditions.size(); ++j) {
      oe::RuleCondition& cond = r.conditions[j];
      ImGui::PushID(int(j));
      const gui::Vec2 row = cursor();
      kind_label(t(condition_text(cond.kind)));
      if (has_text(cond.kind)) {
        ImGui::SameLine(0, 0);
        if (text_field(ui, "rule-cond-" + key + "-" + std::to_string(j), cond.value, "", 230).changed)
          s.rules_changed = true;
      }
      if (remove_button(row.x + inner, row.y)) drop = j;
      ImGui::PopID();
      gap(2);
    }
    if (drop) {
      r.conditions.erase(r.conditions.begin() + std::ptrdiff_t(*drop));
      s.rules_changed = true;
    }
    Response add = button(ui, ButtonKind::quiet, 13, lang.text("Bedingung", "Condition"), 26);
    popup_menu(ui, "rule-conditions", toggle_menu(ui, "rule-conditions", add.clicked), {add.rect.min.x, add.rect.max.y + 4},
               [&] {
                 // At least 240 wide; the longest label needs a little more.
                 ImGui::Dummy(ImVec2(280, 0));
                 // Offers the kinds numbered 0 to 7, the eight that condition_text names; a kind
                 // added to the enum appears here only when this limit grows too.
                 for (std::uint8_t k = 0; k < 8; ++k) {
                   const auto kind = RuleConditionKind(k);
                   if (menu_item(ui, kNoIcon, t(condition_text(kind)), false, palette::kInk).clicked) {
                     r.conditions.push_back(oe::RuleCondition{kind, {}});
                     s.rules_changed = true;
                     close_menu();
                   }
                 }
               });
    gap(8);
    field_label(ui, lang.text("Dann", "Then"));
    // Both loops share `drop`. Without the reset, removing condition 1 would also erase action 1
    // further down.
    drop.reset();
    for (std::size_t j = 0; j < r.actions.size(); ++j) {
      oe::RuleAction& act = r.actions[j];
      // The offset keeps the action rows apart from the condition rows of the same card: the first
      // action has id 1000, the first condition id 0.
      ImGui::PushID(int(j) + 1000);
      const gui::Vec2 row = cursor();
      kind_label(t(action_text(act.kind)));
      if (act.kind == RuleActionKind::Move) {
        ImGui::SameLine(0, 0);
        // The action stores the folder's id, so the name is looked up for display. An id that is
        // not among the choices shows the prompt instead, and the stored value stays until a
        // folder is picked.
        auto shown = std::find_if(folders.begin(), folders.end(), [&](const Choice& f) { return f.value == act.value; });
        const std::string label = shown != folders.end() ? shown->label
                                                         : std::string(lang.text("Ordner wählen", "Choose a folder"));
        Response b = button(ui, ButtonKind::secondary, 9, label, 28);
        popup_menu(ui, "rule-folder", toggle_menu(ui, "rule-folder", b.clicked), {b.rect.min.x, b.rect.max.y + 4}, [&] {
          ImGui::Dummy(ImVec2(220, 0));
          for (const Choice& f : folders)
            if (menu_item(ui, 9, f.label, f.value == act.value, palette::kInk).clicked) {
              act.value = f.value;
              s.rules_changed = true;
              close_menu();
            }
        });
      } else if (act.kind == RuleActionKind::SetCategory) {
        ImGui::SameLine(0, 0);
        // Categories are stored by name, so the value is shown as it is, even when the list of
        // categories does not hold it.
        const std::string label =
            act.value.empty() ? std::string(lang.text("Kategorie wählen", "Choose a category")) : act.value;
        Response b = button(ui, ButtonKind::secondary, 22, label, 28);
        popup_menu(ui, "rule-category", toggle_menu(ui, "rule-category", b.clicked), {b.rect.min.x, b.rect.max.y + 4},
                   [&] {
                     ImGui::Dummy(ImVec2(220, 0));
                     for (const std::string& name : categories)
                       if (menu_item(ui, 22, name, name == act.value, palette::kInk).clicked) {
                         act.value = name;
                         s.rules_changed = true;
                         close_menu();
                       }
                   });
      } else if (act.kind == RuleActionKind::ForwardTo) {
        ImGui::SameLine(0, 0);
        const gui::TextInputResponse f =
            text_field(ui, "rule-forward-" + key + "-" + std::to_string(j), act.value,
                       lang.text("name@beispiel.de", "name@example.com"), 230);
        // The place of this field in the terms of a reported problem: rule `i`, action `j`. A
        // problem at rule 0, action 2 therefore marks the third action's address in the first rule
        // and no other field.
        const oa::SettingsProblem here{oa::SettingsField::ForwardAddress, i, j};
        if (f.changed) {
          s.rules_changed = true;
          // Typing clears the mark in the same frame, since the test that draws it comes
          // afterwards.
          if (s.problem == here) s.problem.reset();
        }
        if (s.problem == here) mark_invalid(ui, f.rect);
      }
      if (remove_button(row.x + inner, row.y)) drop = j;
      ImGui::PopID();
      gap(2);
    }
    if (drop) {
      r.actions.erase(r.actions.begin() + std::ptrdiff_t(*drop));
      s.rules_changed = true;
    }
    Response act = button(ui, ButtonKind::quiet, 13, lang.text("Aktion", "Action"), 26);
    popup_menu(ui, "rule-actions", toggle_menu(ui, "rule-actions", act.clicked), {act.rect.min.x, act.rect.max.y + 4},
               [&] {
                 ImGui::Dummy(ImVec2(240, 0));
                 // The menu's own order, apart from the enum's numbers; an action kind missing
                 // from this list cannot be added here.
                 static constexpr RuleActionKind kOrder[] = {RuleActionKind::Move,     RuleActionKind::SetCategory,
                                                             RuleActionKind::MarkRead, RuleActionKind::Flag,
                                                             RuleActionKind::Pin,      RuleActionKind::ForwardTo,
                                                             RuleActionKind::Delete};
                 for (RuleActionKind kind : kOrder)
                   if (menu_item(ui, kNoIcon, t(action_text(kind)), false, palette::kInk).clicked) {
                     // The first folder and the first category are handed over as starting values,
                     // or an empty text where there are none. Appending may move the actions in
                     // memory, which is harmless here as the loop over them has ended.
                     r.actions.push_back(oa::new_rule_action(kind, folders.empty() ? "" : folders.front().value,
                                                             categories.empty() ? "" : categories.front()));
                     s.rules_changed = true;
                     close_menu();
                   }
               });
    gap(4);
    if (checkbox(ui, r.stop, lang.text("Danach keine weiteren Regeln anwenden", "Apply no further rules after this one"))
            .changed)
      s.rules_changed = true;
  }

  void card(std::size_t i) {
    oe::Rule& r = s.rules[i];
    // A non-empty `kept_json` marks a rule that is shown read-only.
    const bool kept = !r.kept_json.empty();
    // An empty `editing_rule` equals no index, so all cards are then closed. The test for `kept`
    // keeps the editor away even if the index comes to point at such a rule.
    const bool open = s.editing_rule == i && !kept;
    BoxLook look;
    look.fill = open ? palette::kWhite : palette::kPaper;
    look.border = open ? palette::kSelection : palette::kHairline;
    look.radius = 12;
    look.margin = {12, 12, 8, 8};
    ImGui::PushID(int(i));
    boxed(ui, kBodyWidth, look, [&](float inner) {
      header(i, r, open, kept, inner);
      if (open) editor(i, r, inner);
    });
    ImGui::PopID();
  }
};

}  // namespace

// Each frame collects the folder and category choices, draws the cards, and then carries out at
// most one change of the list that they asked for, a deletion before a swap.
void settings_rules_tab(oa::ClientState& c, gui::Frame& ui, oa::SettingsState& s) {
  RulesTab tab{c, ui, s, c.lang()};
  // Before the start data is there, the folder list stays empty: the folder menu has no entries
  // and a new action gets an empty folder value.
  if (c.start_data)
    for (const auto& m : c.start_data->mailboxes) {
      if (m.id != s.mailbox_id) continue;
      for (const auto& f : m.folders) {
        using oe::FolderRole;
        // These folders are not offered as a target for moving mail; the others of the mailbox
        // are.
        if (f.role == FolderRole::Inbox || f.role == FolderRole::Drafts || f.role == FolderRole::Sent ||
            f.role == FolderRole::Flagged)
          continue;
        tab.folders.push_back(Choice{f.id, folder_display_name(tab.lang, f)});
      }
    }
  for (const auto& cat : c.categories()) tab.categories.push_back(cat.name);

  // No card adds or removes a rule while this loop runs, so `i` and the card's reference to its
  // rule hold throughout.
  for (std::size_t i = 0; i < s.rules.size(); ++i) {
    tab.card(i);
    gap(6);
  }
  // The list changes only after its last card was drawn.
  if (tab.remove)
    oa::delete_rule(s, *tab.remove);
  else if (tab.swap)
    oa::swap_rules(s, tab.swap->first, tab.swap->second);

  // Tested after the deletion above, so the hint can appear in the very frame in which the last
  // rule goes.
  if (s.rules.empty()) {
    hint_text(ui, tab.lang.text("Noch keine Regeln. Regeln sortieren ankommende E-Mails von selbst.",
                                "No rules yet. Rules sort incoming mail by themselves."));
    gap(6);
  }
  if (button(ui, ButtonKind::secondary, 13, tab.lang.text("Neue Regel", "New rule"), 32).clicked) oa::add_rule(s);
  // Without rules there is nothing to run, so the button is left out.
  if (!s.rules.empty()) {
    ImGui::SameLine(0, 8);
    if (button(ui, ButtonKind::secondary, 2, tab.lang.text("Jetzt auf den Posteingang anwenden", "Run on the inbox now"),
               32)
            .clicked)
      oa::save_and_apply_rules(c);
  }
}

}  // namespace orbisk_ui
