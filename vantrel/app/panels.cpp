// The bodies of the window's panels: the update banner, the failed-message
// row, the template gallery, the status bar, the ruler, the notice strip
// and the navigation pane with its heading rows.

#include <cmath>
#include <utility>

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/update_banner.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/ui_text.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/templates.hpp"
#include "vantrel/ui/new_document.hpp"
#include "vantrel/ui/status_bar.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
namespace tk = talvo_konto_ui;

namespace {

// 72 points per inch divided by 2.54 centimetres per inch.
constexpr float kCentimetre = 28.346457f;  // points
// Row height for both the click area and the painted background, so the two cover the same
// rectangle.
constexpr float kHeadingRow = 26;

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

void draw(gui::Frame& frame, const gui::Galley& g, gui::Vec2 at) { draw_text(frame, g, at); }

}  // namespace

// Copies the state of the app into a StatusBar for one frame and hands over pointers where the bar
// works on the app's own values, such as the zoom and the command queue. What the bar changes
// through them is in `app` as soon as the call returns.
void status_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal) {
  ImGui::GetWindowDrawList()->AddLine(iv(row.min), ImVec2(row.max.x, row.min.y), pal.border().to_imgui());
  vantrel_ui::StatusBar s;
  s.page = app.page_in_view;
  // Without a layout yet, or with one that counts no pages so far, the bar still gets one page.
  s.pages = app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
  // The page total is provisional while the layout is incomplete or the document is still being
  // read.
  s.counting = (app.layout_cache.pages && !app.layout_cache.pages->complete) || app.reading_whole();
  // The window's first frame shows the page without the word count, which
  // follows in the next: a paragraph of megabytes takes a while to count.
  if (std::exchange(app.words_due, true)) {
    s.words = app.editor.statistics().first;
  } else {
    // Reached when words_due was false; the exchange has just set it, so the repaint asked for
    // here takes the other branch and counts.
    s.words.reset();
    frame.context().request_repaint();
  }
  s.language = app.editor.document.language;
  if (app.notice) {
    s.notice = &app.notice->text;
    s.notice_time = app.notice->time;
  }
  if (app.view.hover_link) s.hover_link = &*app.view.hover_link;
  s.zoom = &app.settings.zoom;
  s.nav = app.settings.nav;
  s.word_count_request = &app.word_count_open;
  s.commands = &app.pending_commands;
  // The queue length before the call shows afterwards whether the bar added a command.
  const std::size_t queued = app.pending_commands.size();
  if (vantrel_ui::status_bar(frame, row, pal, s)) (void)app.settings.save();
  // Queued ids run at the start of the next frame: ask for it.
  if (app.pending_commands.size() != queued) frame.context().request_repaint();
}

// Draws the page width, the text area between the margins, a centimetre scale and the indent
// markers of the caret's paragraph. It only paints: `app` is const and no input is read.
void ruler(gui::Frame& frame, gui::Rect strip, const DocApp& app, const FramePalette& pal) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const vd::Document& doc = app.editor.document;
  // Document lengths are in points, 72 to the inch, and the screen counts 96 units to the inch,
  // hence 4/3. At zoom 1 a page 600 points wide becomes 800 units.
  const float scale = app.effective_zoom() * 4.f / 3.f;
  dl->AddRectFilled(iv(strip.min), iv(strip.max), pal.bar().to_imgui());
  dl->AddLine(ImVec2(strip.min.x, strip.max.y - 0.5f), ImVec2(strip.max.x, strip.max.y - 0.5f), pal.border().to_imgui());
  const float page_w = doc.page_width * scale;
  // Centres the page in the strip, but never starts it less than 24 units from the left edge, so a
  // page wider than the strip runs out on the right.
  const float left = std::max(strip.center().x - 6 - page_w / 2, strip.min.x + 24);
  const float top = strip.min.y + 4, bottom = strip.max.y - 4;
  dl->AddRectFilled(ImVec2(left, top), ImVec2(left + page_w, bottom), pal.border().to_imgui(), 2);
  const float text_l = left + doc.margin_left * scale, text_r = left + page_w - doc.margin_right * scale;
  dl->AddRectFilled(ImVec2(text_l, top), ImVec2(text_r, bottom), pal.field().to_imgui());
  // Half a centimetre on screen: about 18.9 units at zoom 1.
  const float step = kCentimetre * scale * 0.5f;
  const float mid = strip.center().y;
  gui::Context& ctx = frame.context();
  // The scale starts at the left margin, not at the page edge. Odd steps are half centimetres and
  // get a tick, even ones get the number: i = 5 is a tick at 2.5 cm, i = 6 the number 3. It stops
  // 2 units before the right margin.
  for (int i = 1; text_l + step * float(i) < text_r - 2; ++i) {
    const float tx = text_l + step * float(i);
    if (i % 2) {
      dl->AddLine(ImVec2(tx, mid - 2), ImVec2(tx, mid + 2), pal.secondary().to_imgui());
    } else {
      auto g = lay_out(ctx, std::to_string(i / 2), ui_format(9, pal.secondary()));
      draw(frame, *g, {tx - g->size.x / 2, mid - g->size.y / 2});
    }
  }
  // The caret can stand in a paragraph number past the end of this body; the last paragraph then
  // serves.
  const vd::Paragraph& p = doc.body[std::min(app.editor.selection.head.para, doc.body.size() - 1)];
  // In a list the level decides and indent_left is ignored: level 0 gives 36 points, level 1 gives
  // 72.
  const float indent = p.list ? float(p.list->level + 1) * 36.f : p.indent_left;
  const float mx = text_l + indent * scale;
  const ImU32 accent = pal.accent().to_imgui();
  // Two triangles at the same x, one pointing down from the top edge and one up from the bottom,
  // both showing the one indent worked out above.
  dl->AddTriangleFilled(ImVec2(mx - 5, strip.min.y - 1), ImVec2(mx + 5, strip.min.y - 1), ImVec2(mx, strip.min.y + 4), accent);
  dl->AddTriangleFilled(ImVec2(mx - 5, strip.max.y), ImVec2(mx + 5, strip.max.y), ImVec2(mx, strip.max.y - 5), accent);
}

void failed_panel(gui::Frame& frame, gui::Rect area, DocApp& app, gui::Color32 text, const FramePalette& pal) {
  vantrel_ui::failure_banner(frame, area, pal, app.open_error, text);
}

// Translates the panel's answer into a GalleryChoice, so that apply_gallery_choice can act on it
// without drawing anything.
void gallery_panel(gui::Frame& frame, gui::Rect area, DocApp& app, const FramePalette& pal) {
  const auto choice = vantrel_ui::new_document_panel(frame, area, pal, app.settings.recent);
  GalleryChoice g;
  if (auto* t = std::get_if<vantrel_ui::ChooseTemplate>(&choice)) g = t->index;
  else if (auto* r = std::get_if<vantrel_ui::ChooseRecent>(&choice)) g = r->path;
  else if (std::holds_alternative<vantrel_ui::ChooseOpen>(choice)) g = GalleryOpen{};
  else if (std::holds_alternative<vantrel_ui::ChooseCancel>(choice)) g = GalleryClose{};
  apply_gallery_choice(app, frame.context(), std::move(g));
}

}  // namespace vantrel_app

namespace vantrel_app {

// Carries out a choice from the new-document gallery: a path is opened, GalleryOpen asks for a
// file first, GalleryClose hides the gallery, and a number starts that template. The template and
// close branches clear gallery_open here; the two that open a file leave it to open_path.
void apply_gallery_choice(DocApp& app, gui::Context& ctx, GalleryChoice choice) {
  if (auto* path = std::get_if<std::filesystem::path>(&choice)) {
    app.open_path(ctx, *path);
  } else if (std::holds_alternative<GalleryOpen>(choice)) {
    FileFilters filters = {{std::string(tr("Documents")), {"docx", "docm", "dotx", "dotm", "txt", "md", "html", "htm"}},
                           {std::string(tr("Word Document")), {"docx"}}};
    // No chosen file can mean a cancelled or a failed dialog; tell_dialog_failure is called for
    // both.
    if (auto chosen = app.services.ask_open(filters)) app.open_path(ctx, *chosen);
    else tell_dialog_failure(app, ctx);
  } else if (std::holds_alternative<GalleryClose>(choice)) {
    app.gallery_open = false;
  } else if (auto* number = std::get_if<std::uint64_t>(&choice)) {
    // An untouched document may be replaced in place. Otherwise the template goes to a new window,
    // so the user's text stays where it is.
    if (untouched(app.editor)) {
      app.replace_document(app.new_document(*number), std::nullopt);
      // The new document is no cloud file, nor somebody else's.
      app.cloud_link.reset();
      app.shared.reset();
    } else {
      // The new window gets the number as a command line, in the form the program's usage text
      // describes for --vorlage.
      talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({"--vorlage", std::to_string(*number)}));
    }
    app.gallery_open = false;
  }
}

// Draws the banner and acts on its answer. "Later" sets update_dismissed; "Download" opens the web
// page and leaves that flag as it was.
void update_banner_panel(gui::Frame& frame, const FramePalette& pal, DocApp& app, const std::string& new_version,
                         const std::string& own_version) {
  auto choice = tk::update_banner(frame, account_colors(pal), tk::language_from_byte(effective_language()), own_version,
                                  new_version);
  if (choice == tk::UpdateChoice::Later) app.update_dismissed = true;
  if (choice == tk::UpdateChoice::Download) app.services.open_web("https://www.quenloft.com/download");
}

// Lists title and heading paragraphs in body order, which current_heading relies on. Each entry
// keeps its paragraph's index in the body, not its place in the list, so skipped paragraphs do not
// shift the jump targets.
std::vector<HeadingEntry> collect_headings(const vd::ParagraphList& body) {
  std::vector<HeadingEntry> out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const vd::Paragraph& p = body[i];
    std::uint8_t level;
    switch (p.style) {
      case vd::ParagraphStyle::Title: level = 0; break;
      case vd::ParagraphStyle::Heading1: level = 1; break;
      case vd::ParagraphStyle::Heading2: level = 2; break;
      case vd::ParagraphStyle::Heading3: level = 3; break;
      // `continue` leaves the switch and moves the for loop on to the next paragraph, so `level`
      // is set whenever the code below runs.
      default: continue;
    }
    std::string text = p.text();
    // A heading of white space alone would make an empty row. Trimming serves only this test; the
    // entry keeps the text as written.
    if (platform::trim_white_space(text).empty()) continue;
    out.push_back({i, level, std::move(text)});
  }
  return out;
}

// Finds the last heading at or before the caret. With headings at paragraphs 0, 4 and 9 and the
// caret in 6, the result is index 1; with the caret above the first heading, or no headings, it is
// empty.
std::optional<std::size_t> current_heading(const std::vector<HeadingEntry>& headings, std::size_t caret_paragraph) {
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < headings.size() && headings[i].paragraph <= caret_paragraph; ++i) current = i;
  return current;
}

// The title and first-level headings share the indent 8; level 2 gives 22 and level 3 gives 36.
float heading_indent(std::uint8_t level) { return level == 0 ? 8.f : 8.f + 14.f * float(level - 1); }

void heading_rows(gui::Frame& frame, const FramePalette& pal, DocApp& app, const std::vector<HeadingEntry>& headings,
                  std::optional<std::size_t> current) {
  gui::Context& ctx = frame.context();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const float width = std::max(1.f, ImGui::GetContentRegionAvail().x);
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const HeadingEntry& h = headings[i];
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const gui::Rect r{{p.x, p.y}, {p.x + width, p.y + kHeadingRow}};
    // The buttons all carry the label "heading"; the row number keeps their ImGui ids apart.
    ImGui::PushID(int(i));
    const bool clicked = ImGui::InvisibleButton("heading", ImVec2(width, kHeadingRow));
    ImGui::PopID();
    const bool is_current = current == i;
    // IsItemHovered asks about the last item, so this has to follow the button with no other item
    // in between.
    if (is_current) dl->AddRectFilled(iv(r.min), iv(r.max), pal.selected().to_imgui(), 5);
    else if (ImGui::IsItemHovered()) dl->AddRectFilled(iv(r.min), iv(r.max), pal.hover().to_imgui(), 5);
    gui::TextFormat f = ui_format(12.5f, is_current ? pal.accent() : pal.text(), h.level <= 1);
    auto g = lay_out(ctx, h.text, f);
    const float x = r.min.x + heading_indent(h.level);
    // The text is laid out without a width limit; the clip cuts a long heading at the row's edge.
    dl->PushClipRect(iv(r.min), iv(r.max), true);
    draw(frame, *g, {x, r.center().y - g->size.y / 2});
    dl->PopClipRect();
    // Drawn text and an invisible button tell assistive tools nothing, so the row is recorded by
    // hand, the current one as a tab.
    frame.access().record(is_current ? gui::Role::Tab : gui::Role::Button, h.text, true,
                          gui::Rect{{x, r.min.y}, {r.max.x, r.max.y}});
    if (clicked) {
      Editor& ed = app.editor;
      const std::size_t last = ed.document.body.empty() ? 0 : ed.document.body.size() - 1;
      // While a header or footer is edited, the headings come from another body than ed.document.
      // The clamp keeps the caret within the paragraphs of the one being edited.
      const std::size_t para = std::min(h.paragraph, last);
      // Anchor and head at the same place: the jump drops any selection.
      ed.selection.anchor = ed.selection.head = vd::DocPos{para, 0};
      ed.goal_x.reset();
      ed.scroll_to_caret = true;
      gui::focus_text_input(ctx, std::nullopt);  // the page takes the keys
      ctx.request_repaint();
    }
  }
}

// Draws the title, then the heading list in a child area of its own, so the title stays put while
// the rows scroll. The headings are gathered afresh on every call, so edits show without any cache
// to invalidate.
void navigation_pane(gui::Frame& frame, gui::Rect area, const FramePalette& pal, DocApp& app) {
  gui::Context& ctx = frame.context();
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y + 12));
  auto title = lay_out(ctx, tr("Navigation"), ui_format(13, pal.text(), true));
  draw(frame, *title, {area.min.x, area.min.y + 12});
  ImGui::Dummy(ImVec2(area.width(), title->size.y + 8));

  // The body's headings, also while a header or footer sits in its slot.
  const Editor& ed = app.editor;
  std::vector<HeadingEntry> headings;
  std::size_t caret = ed.selection.head.para;
  if (ed.story == Story::Body) {
    headings = collect_headings(ed.document.body);
  } else {
    headings = collect_headings(ed.story_document().body);
    // The caret's paragraph number counts in the header or footer and says nothing about the body.
    // With 0, a row is marked only if the body's first paragraph is a heading.
    caret = 0;
  }
  const std::optional<std::size_t> current = current_heading(headings, caret);
  if (headings.empty()) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    auto g = lay_out(ctx, tr("Headings appear here."), ui_format(12, pal.secondary()), area.width());
    draw(frame, *g, {p.x, p.y});
    ImGui::Dummy(ImVec2(area.width(), g->size.y));
  }
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // ImGui reads a child size of zero or less as "fill what is left"; the minimum of 64 keeps the
  // size explicit in a tiny window.
  const ImVec2 size(std::max(64.f, area.max.x - p.x), std::max(64.f, area.max.y - p.y));
  // EndChild has to be called even when BeginChild returns false.
  if (ImGui::BeginChild("##nav-headings", size, false)) heading_rows(frame, pal, app, headings, current);
  ImGui::EndChild();
}

}  // namespace vantrel_app
