// The layout of one window per frame: which panels exist, in which order,
// with which frame; keeping the page layout current; running the commands
// that wait for it; the page area with its ruler; the format painter; and
// last the dialogs.

#include "vantrel/app/frame.hpp"

#include <imgui.h>

#include <algorithm>

#include "shared/gui/modal.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/talvo-konto-ui/update_banner.hpp"
#include "shared/talvo-menue/menu_labels.hpp"
#include "vantrel/app/assistant.hpp"
#include "vantrel/app/title_row.hpp"
#include "vantrel/ui/context_menu.hpp"
#include "vantrel/ui/ribbon.hpp"
#include "vantrel/ui/status_bar.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/load_save.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
namespace tk = talvo_konto_ui;

namespace {

constexpr gui::Color32 rgb(std::uint32_t hex) {
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

constexpr float kStatusHeight = 26;
constexpr float kRulerHeight = 22;

struct Strip {
  gui::Color32 fill, fill_dark, text, text_dark;
};
constexpr Strip kFailed{rgb(0xFDE8E6), rgb(0x401F1C), rgb(0x7A1B12), rgb(0xF5C6C0)};
constexpr Strip kLost{rgb(0xFFF4D6), rgb(0x3A3118), rgb(0x5C4300), rgb(0xF2DEA8)};
constexpr gui::Color32 kUpdateFill = rgb(0xE8F0FB), kUpdateFillDark = rgb(0x1E2A3C);

}  // namespace

tk::AccountColors account_colors(const FramePalette& p) {
  auto pm = [](gui::Color32 c) { return tk::PremulColor{c.r, c.g, c.b, 255}; };
  tk::AccountColors a;
  a.slots = {pm(p.accent()), tk::PremulColor{255, 255, 255, 255}, pm(p.accent()), pm(p.text()), pm(p.secondary()),
             pm(p.border()), pm(p.hover()), pm(p.field()), tk::PremulColor{192, 58, 43, 255}};
  return a;
}

namespace {

// A field or control of this window holds the keys; one in another
// document window of the program does not count.
bool field_focus_here(gui::Frame& frame) {
  auto at = gui::text_input_focus_viewport(frame.context());
  return at && *at == frame.viewport_id();
}

// Shared-file notices, with the owner's name for "{}".
constexpr std::string_view kEditableShare[4] = {
    "This file belongs to {}. Saving writes a new version into their file; AutoSave is off here.",
    "Diese Datei gehört {}. Speichern schreibt eine neue Fassung in diese Datei; automatisch gespeichert wird hier nicht.",
    "Bu dosya {} adlı kişiye ait. Kaydetmek o dosyaya yeni bir sürüm yazar; burada otomatik kaydetme kapalıdır.",
    "Ten plik należy do użytkownika {}. Zapis tworzy nową wersję w tym pliku; autozapis jest tu wyłączony."};
constexpr std::string_view kViewOnlyShare[4] = {
    "This file belongs to {}. You can view it but not change it. Anything you change here is saved as your own copy.",
    "Diese Datei gehört {}. Sie können sie ansehen, aber nicht ändern. Was Sie hier ändern, speichern Sie als eigene Kopie.",
    "Bu dosya {} adlı kişiye ait. Görüntüleyebilirsiniz, ancak değiştiremezsiniz. Burada yaptığınız değişiklikleri kendi "
    "kopyanız olarak kaydedersiniz.",
    "Ten plik należy do użytkownika {}. Możesz go wyświetlać, ale nie zmieniać. To, co tu zmienisz, zapiszesz jako własną "
    "kopię."};

}  // namespace

FramePalette frame_palette(bool dark, bool white) { return vantrel_ui::chrome_palette(dark, white); }

void apply_ui_look(bool dark) {
  ImGuiStyle& style = ImGui::GetStyle();
  style.FrameRounding = 5;
  style.GrabRounding = 5;
  style.TabRounding = 5;
  style.ChildRounding = 5;
  style.ScrollbarRounding = 5;
  style.WindowRounding = 10;
  style.PopupRounding = 8;
  const ImVec4 sel = dark ? ImVec4(110 / 255.f, 163 / 255.f, 232 / 255.f, 1) : ImVec4(42 / 255.f, 95 / 255.f, 158 / 255.f, 1);
  style.Colors[ImGuiCol_TextSelectedBg] = ImVec4(sel.x * 0.35f, sel.y * 0.35f, sel.z * 0.35f, 0.35f);
  style.Colors[ImGuiCol_NavHighlight] = sel;
  style.Colors[ImGuiCol_CheckMark] = sel;
}

bool header_footer_leave(bool editing_header_footer, bool leave, std::uint8_t tab_before, std::uint8_t tab_after) {
  return editing_header_footer && (leave || tab_before != tab_after);
}

std::uint8_t frame_ribbon_tab(std::uint8_t tab, bool editing_header_footer, bool leave) {
  return editing_header_footer && !leave ? kHeaderFooterTab : tab;
}

namespace {

// What the pages do not draw as the file does, which saving keeps: a
// sentence, or empty.
std::string undrawn_text(const DocApp& app) {
  std::string features;
  for (const auto& f : undrawn_features(app.editor.document.undrawn)) {
    if (!features.empty()) features += ", ";
    features += f;
  }
  if (features.empty()) return {};
  return std::string(tr("This Word document contains what Vantrel doesn't show yet:")) + " " + features + ". " +
         std::string(tr("Saving keeps them in the file as they are."));
}

}  // namespace

std::string lost_warning_text(const DocApp& app) {
  const auto& notes = app.editor.document.import_notes;
  const bool warnings = !notes.empty();
  std::uint8_t l = ui_language();
  if (l > 3) l = 1;
  if (app.shared && app.shared->editable && !warnings) return fill(kEditableShare[l], app.shared->owner);
  if (app.shared && !app.shared->editable) return fill(kViewOnlyShare[l], app.shared->owner);
  const std::string undrawn = undrawn_text(app);
  if (!warnings) {
    if (app.editor.document.plain_text_file && app.editor.path &&
        vd::format_of_path(*app.editor.path) == vd::FileFormat::None)
      return std::string(tr("Vantrel shows this file as plain text and saves your changes in it as plain text."));
    return undrawn;
  }
  auto has = [&](auto holds) { return std::any_of(notes.begin(), notes.end(), holds); };
  if (has([](const vd::ImportNote& n) { return n.kind == vd::note_kind::kShownAsText; }))
    return std::string(tr("Vantrel shows this file as plain text. The original stays as it was: Vantrel saves your "
                          "changes as a copy."));
  std::string features;
  for (const auto& f : import_warning_features(notes)) {
    if (!features.empty()) features += ", ";
    features += f;
  }
  const bool page = has([](const vd::ImportNote& n) { return n.kind >= vd::note_kind::kHeadings; });
  return std::string(page ? tr("This web page contains what Vantrel can't handle yet:")
                          : tr("This Word document contains what Vantrel can't handle yet:")) +
         " " + features + ". " +
         std::string(tr("It is missing or simplified here. The original stays as it was: Vantrel saves your changes as a copy.")) +
         (undrawn.empty() ? std::string() : " " + undrawn);
}

talvo_fenster::Rgb DocApp::background_colour() const {
  gui::Color32 c = frame_palette(look_dark, look_white).page_area();
  return {c.r, c.g, c.b};
}

bool DocApp::layout_current() const {
  return layout_cache.pages && !layout_cache.stale && layout_cache.revision == editor.revision;
}

const PageLayout& DocApp::ensure_layout(gui::Context& ctx, bool go_on) {
  // The pages laid out when memory ran out stay until the document changes:
  // counting on would run out again at every frame.
  if (layout_stopped_at == editor.revision && layout_cache.pages) return *layout_cache.pages;
  try {
    return lay_out_pages(ctx, go_on);
  } catch (const std::bad_alloc&) {
  }
  // What was laid out goes, and the memory it held with it; the first pages
  // are laid out again, and the rest waits for a change.
  view.out_of_memory = true;
  layout_stopped_at = editor.revision;
  layout_cache = {};
  const float scale = vantrel_layout::screen_scale(effective_zoom());
  try {
    layout_cache.pages = services.layout(ctx, *fonts, editor, scale, view.visible_height, &layout_cache.galleys, std::nullopt);
  } catch (const std::bad_alloc&) {
    layout_cache = {};
    // One empty page of the document's size.
    PageLayout empty;
    empty.page_width = editor.document.page_width * scale;
    empty.page_height = editor.document.page_height * scale;
    empty.page_index.resize(1);
    empty.complete = false;
    layout_cache.pages = std::move(empty);
  }
  layout_cache.revision = editor.revision;
  layout_cache.scale = scale;
  if (auto info = ctx.viewport_info(ctx.current_viewport())) layout_cache.pixels_per_point = info->pixels_per_point;
  layout_cache.story = editor.story;
  layout_cache.story_page = editor.story_page;
  font_probe = gui::text_engine(ctx).fonts.generation();
  return *layout_cache.pages;
}

const PageLayout& DocApp::lay_out_pages(gui::Context& ctx, bool go_on) {
  const float scale = vantrel_layout::screen_scale(effective_zoom());
  float ppp = 1;
  if (auto info = ctx.viewport_info(ctx.current_viewport())) ppp = info->pixels_per_point;
  // The toolkit's fonts grow a generation when a face is added: a layout
  // shaped with the old faces is made again.
  // The installed families arrive from their search after the first
  // frames; until then the built-in ones stand in, and the page is laid
  // out again with the real ones. A long document too: its first pages
  // are laid out at once and the rest in later frames, so that laying it
  // out again costs no more than a short one.
  (void)take_scanned_fonts();
  if (fonts == &document_fonts() && fonts_epoch != document_fonts_epoch()) {
    vantrel_layout::install_document_fonts(ctx, *fonts);
    fonts_epoch = document_fonts_epoch();
  }
  if (fonts == &document_fonts() && fonts_epoch == 0) ctx.request_repaint_after(0.05);
  const std::uint64_t generation = gui::text_engine(ctx).fonts.generation();
  const LaidPages& c = layout_cache;
  const bool fresh = c.pages && !c.stale && c.revision == editor.revision && c.scale == scale &&
                     c.pixels_per_point == ppp && font_probe == generation && c.story == editor.story &&
                     c.story_page == editor.story_page;
  if (!fresh) {
    // Installed families the document names join the fonts before it is laid out.
    if (vantrel_layout::take_document_families(*fonts, editor.document))
      vantrel_layout::install_document_fonts(ctx, *fonts);
    // The layout before is brought up to date when only the document changed.
    std::optional<PageLayout> before;
    if (c.pages && !c.stale && c.scale == scale && c.pixels_per_point == ppp && font_probe == generation &&
        c.story == editor.story && c.story_page == editor.story_page)
      before = std::move(layout_cache.pages);
    layout_cache.pages.reset();
    layout_cache.pages = services.layout(ctx, *fonts, editor, scale, view.visible_height, &layout_cache.galleys, std::move(before));
    ++layouts_made;
    layout_cache.revision = editor.revision;
    layout_cache.scale = scale;
    layout_cache.pixels_per_point = ppp;
    layout_cache.story = editor.story;
    layout_cache.story_page = editor.story_page;
    layout_cache.stale = false;
    // Laying out may have loaded fallback faces.
    font_probe = gui::text_engine(ctx).fonts.generation();
  } else if (go_on && !layout_cache.pages->complete) {
    continue_layout_for(ctx, *fonts, editor, scale, &layout_cache.galleys, *layout_cache.pages);
    font_probe = gui::text_engine(ctx).fonts.generation();
  }
  // The pages still being counted go on in the next frame.
  if (!layout_cache.pages->complete) ctx.request_repaint();
  return *layout_cache.pages;
}

void DocApp::main_ui(gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  frame.ui();
  const FramePalette pal = frame_palette(look_dark, look_white);
  if (!applied_look) {
    // ImGui's own widgets (check boxes, choice boxes) in the palette's
    // colours, then the window's own touches.
    vantrel_ui::apply_chrome_style(pal);
    apply_ui_look(look_dark);
    applied_look = true;
  }
  const bool own_bar = tk::use_own_title_bar();

  auto top = [&](std::string_view id, gui::Color32 fill) {
    return gui::Panel::top(id).fill(fill).inner_margin({}).separator_line(false);
  };
  top("title", pal.bar()).exact_size(kTitleRowHeight).show(frame, [&](const gui::Rect& r) {
    document_title_row(frame, r, pal, *this);
  });

  if (update_check && !update_dismissed) {
    if (auto info = update_check->poll()) {
      gui::Panel::top("update")
          .fill(pal.dark ? kUpdateFillDark : kUpdateFill)
          .inner_margin({16, 16, 6, 6})
          .show(frame, [&](const gui::Rect&) { update_banner_panel(frame, pal, *this, info->new_version, info->own_version); });
    }
  }
  if (open_error) {
    const gui::Color32 text = pal.dark ? kFailed.text_dark : kFailed.text;
    gui::Panel::top("failed")
        .fill(pal.dark ? kFailed.fill_dark : kFailed.fill)
        .inner_margin({16, 16, 8, 8})
        .exact_size(vantrel_ui::failure_banner_height(ctx, *open_error, ImGui::GetIO().DisplaySize.x))
        .show(frame, [&](const gui::Rect& r) { failed_panel(frame, r, *this, text, pal); });
  }

  if (gallery_open) {
    // The start screen has no status bar: its notices (a cloud download
    // that failed) show in a strip of their own.
    if (notice && vantrel_ui::notice_visible(frame.time(), notice->time))
      gui::Panel::bottom("notice").fill(pal.bar()).inner_margin({}).exact_size(kStatusHeight).show(
          frame, [&](const gui::Rect& r) { vantrel_ui::notice_strip(frame, r, pal, notice->text, notice->time); });
    gui::CentralPanel().fill(pal.page_area()).inner_margin({}).show(frame, [&](const gui::Rect& r) {
      gallery_panel(frame, r, *this, pal);
    });
    dialog_router(*this, frame, pal);
    return;
  }

  // While a header or footer is edited the ribbon shows its tab.
  const bool editing_header_footer = editor.story != Story::Body;
  if (!editing_header_footer) header_footer_left = false;
  ribbon_tab = frame_ribbon_tab(ribbon_tab, editing_header_footer, header_footer_left);
  const auto& body = editor.document.body;
  const bool in_table = !body.empty() && body[std::min(editor.selection.head.para, body.size() - 1)].cell.has_value();
  top("tabs", pal.bar()).exact_size(30).show(frame, [&](const gui::Rect& r) {
    const std::uint8_t before = ribbon_tab;
    vantrel_ui::ribbon_tab_strip(frame, r, pal, ribbon_tab, in_table, editing_header_footer);
    header_footer_left = header_footer_leave(editing_header_footer, header_footer_left, before, ribbon_tab);
  });
  std::vector<std::string> ribbon_commands;
  gui::Panel::top("ribbon").fill(pal.panel()).inner_margin({0, 0, 5, 5}).separator_line(false).exact_size(68).show(
      frame, [&](const gui::Rect& r) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->PushClipRectFullScreen();
        dl->AddLine(ImVec2(r.min.x, r.max.y + 4.5f), ImVec2(r.max.x, r.max.y + 4.5f), pal.border().to_imgui(), 1);
        dl->PopClipRect();
        const bool open_grid = table_picker_requested == 1;
        if (table_picker_requested > 0) {
          --table_picker_requested;
          ctx.request_repaint();
        }
        vantrel_ui::RibbonInput in{&editor, fonts, settings.appearance, painter_format.has_value(), open_grid};
        ribbon_commands = vantrel_ui::show_ribbon(frame, r, pal, ribbon_tab, in);
      });
  for (const auto& id : ribbon_commands) pending_commands.push_back(id);
  if (std::string lost = lost_warning_text(*this); !lost.empty() && !warning_closed) {
    const gui::Color32 text = pal.dark ? kLost.text_dark : kLost.text;
    gui::Panel::top("lost")
        .fill(pal.dark ? kLost.fill_dark : kLost.fill)
        .inner_margin({16, 16, 8, 8})
        .exact_size(vantrel_ui::warning_banner_height(ctx, lost, ImGui::GetIO().DisplaySize.x))
        .show(frame, [&](const gui::Rect& r) {
          if (vantrel_ui::warning_banner(frame, r, pal, lost, text)) warning_closed = true;
        });
  }

  // The pages still being counted go on in frames without typing: a key
  // shows before the count takes the frame's time.
  const bool typing = std::any_of(frame.input().events.begin(), frame.input().events.end(), [](const gui::Event& e) {
    const auto* k = std::get_if<gui::KeyEvent>(&e);
    return (k && k->pressed) || std::holds_alternative<gui::TextEvent>(e) ||
           std::holds_alternative<gui::PasteEvent>(e) || std::holds_alternative<gui::ImeEvent>(e);
  });
  ensure_layout(ctx, !typing);
  for (const auto& id : std::exchange(pending_commands, {})) dispatch_command(*this, ctx, id);
  if (!layout_current()) ensure_layout(ctx);

  gui::Panel::bottom("status").fill(pal.bar()).inner_margin({}).exact_size(kStatusHeight).show(frame, [&](const gui::Rect& r) {
    status_row(frame, r, *this, pal);
  });

  if (ai_panel_shown(*this)) {
    gui::Panel::right(kAiPanelId)
        .fill(pal.panel())
        .inner_margin(gui::Margin::same(12))
        .resizable(true)
        .default_size(kAiPanelWidth)
        .size_range(kAiPanelMinWidth, 1e9f)
        .show(frame, [&](const gui::Rect&) { ai_panel_body(frame, *this, pal); });
  }

  if (settings.nav) {
    gui::Panel::left("nav")
        .fill(pal.panel())
        .inner_margin({10, 10, 0, 0})
        .resizable(true)
        .default_size(230)
        .size_range(96, 600)
        .show(frame, [&](const gui::Rect& r) { navigation_pane(frame, r, pal, *this); });
  }

  bool drag_on_pages = false;
  const bool modal = properties || link_dialog || paragraph_open || word_count_open || unsaved_open || font_dialog ||
                     watermark_dialog || gui::modal_shown(ctx);
  gui::CentralPanel().fill(pal.page_area()).inner_margin({}).show(frame, [&](const gui::Rect& area) {
    gui::Rect pages = area;
    if (settings.ruler) {
      ruler(frame, gui::Rect{area.min, {area.max.x, area.min.y + kRulerHeight}}, *this, pal);
      pages.min.y += kRulerHeight;
    }
    // The page takes the keys unless a field, a dialog or an open list
    // (the ribbon's size box, say) has them.
    const bool list_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    view.focused = !modal && !field_focus_here(frame) && !list_open;
    view.show_marks = show_marks;
    const std::uint64_t before = editor.revision;
    vantrel_layout::page_widget(frame, editor, ensure_layout(ctx), view);
    if (editor.revision != before) ensure_layout(ctx);
    ImGui::SetCursorScreenPos(ImVec2(pages.min.x, pages.min.y));
    vantrel_layout::ViewHooks hooks;
    hooks.tr = [](std::string_view t) { return std::string(tr(t)); };
    hooks.background = pal.page_area();
    // Checking as you type follows the setting; the dialog checks anyway.
    hooks.spell = settings.spell ? &spelling() : nullptr;
    hooks.context_menu = [&frame, &pal](std::vector<std::string>& commands,
                                        const std::optional<vantrel_layout::SpellTarget>& hit, Editor& ed,
                                        const PageLayout&) { vantrel_ui::editor_context_menu(frame, pal, commands, hit, ed); };
    drag_on_pages = view.selecting;  // a press on the pages, held until this frame
    page_in_view = vantrel_layout::pages_view(frame, editor, ensure_layout(ctx), view, hooks);
  });

  // The format painter applies the held format when a drag over text ends:
  // not on the release of the click that armed it, which may leave the
  // picked-up text selected.
  if (painter_format) {
    if (drag_on_pages && frame.input().pointer_released() && !editor.selection.empty() && view.focused) {
      const vd::RunFormat f = *painter_format;
      editor.apply_format(f);
      painter_format.reset();
    } else {
      frame.set_cursor(gui::CursorIcon::Copy);
    }
  }
  for (const auto& id : std::exchange(view.commands, {})) dispatch_command(*this, ctx, id);
  if (std::exchange(editor.out_of_memory, false))
    show_notice(ctx, tr("Not enough memory for this change. The document is as it was before."));
  // Once, not at every paint that fails again: the notice asks for frames.
  if (std::exchange(view.out_of_memory, false)) {
    const std::string_view said = tr("There is not enough memory to draw all of the page.");
    if (!notice || notice->text != said) show_notice(ctx, said);
  }
  if (layout_cache.revision != editor.revision) ctx.request_repaint();

  if (own_bar) tk::resize_border(frame);
  dialog_router(*this, frame, pal);
  text_field_focus = field_focus_here(frame) || ImGui::GetIO().WantTextInput;
}

}  // namespace vantrel_app
