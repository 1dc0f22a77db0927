#include "vantrel/app/doc_app.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "shared/gui/input_queue.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/threads.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/worker.hpp"
#include "vantrel/app/app_icon.hpp"
#include "vantrel/app/assistant.hpp"
#include "vantrel/app/cloud_host.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/html.hpp"
#include "vantrel/doc/language.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/templates.hpp"
#include "vantrel/layout/pdf.hpp"

namespace vantrel_app {

namespace fs = std::filesystem;
namespace vd = vantrel_doc;

namespace {

// The language found in the environment, computed once per process.
std::uint8_t detected_language() {
  static const std::uint8_t l = std::uint8_t(talvo_konto_ui::language_from_environment());
  return l;
}

vd::Translate translator() {
  return [](std::string_view s) { return std::string(tr(s)); };
}

fs::path absolute_path(const fs::path& p) {
  std::error_code ec;
  fs::path a = fs::absolute(p, ec);
  return ec ? p : a.lexically_normal();
}

}  // namespace

std::uint8_t settings_language(const Settings& s) {
  if (auto l = talvo_konto_ui::parse_language_tag(s.language)) return std::uint8_t(*l);
  return detected_language();
}

namespace {

// The search for installed families: a few hundred milliseconds of
// fontconfig and file reading that no first frame waits for.
struct FontScan {
  FontSet set = FontSet::built_in();
  std::mutex mutex;
  std::condition_variable ended;
  std::optional<FontSet> found;  // the worker's result, until taken
  bool taken = false;
  std::uint64_t epoch = 0;
  platform::Thread worker;

  FontScan() {
    auto started = platform::start_thread({.name = "vantrel-fonts"}, [this] {
      FontSet scanned = FontSet::discover();
      std::lock_guard lock(mutex);
      found = std::move(scanned);
      ended.notify_all();
    });
    if (started) {
      worker = std::move(*started);
    } else {
      found = FontSet::discover();
    }
  }
  ~FontScan() {
    if (worker.joinable()) worker.join();
  }
  // On the interface thread.
  bool take(bool wait) {
    if (taken) return false;
    std::unique_lock lock(mutex);
    if (wait) ended.wait(lock, [&] { return found.has_value(); });
    if (!found) return false;
    set = std::move(*found);
    found.reset();
    taken = true;
    ++epoch;
    return true;
  }
};

FontScan& font_scan() {
  static FontScan scan;
  return scan;
}

}  // namespace

FontSet& document_fonts() { return font_scan().set; }
bool take_scanned_fonts() { return font_scan().take(false); }
std::uint64_t document_fonts_epoch() { return font_scan().epoch; }
bool await_document_fonts() { return font_scan().take(true); }

namespace {

// A layout made anew goes as far as the first pages at once; the rest comes
// in the following frames, a slice of each (continue_layout_for). The
// slice is short: a key pressed while the pages are counted waits for it.
constexpr std::size_t kFirstPages = 2;
constexpr auto kLayoutSlice = std::chrono::milliseconds(6);

}  // namespace

PageLayout layout_for(gui::Context& ctx, const FontSet& fonts, const Editor& editor, float scale, float view_height,
                      vantrel_layout::LayoutCache* galleys, std::optional<PageLayout> before) {
  const vantrel_layout::LayoutBudget first{kFirstPages, std::chrono::steady_clock::now(), view_height};
  if (!before)
    return vantrel_layout::layout_document(gui::text_engine(ctx).fonts, fonts, editor.document, scale, editor.story,
                                           editor.story_page, galleys, &first);
  vantrel_layout::relayout_document(gui::text_engine(ctx).fonts, fonts, editor.document, scale, editor.story,
                                    editor.story_page, galleys, *before, &first);
  return std::move(*before);
}

void continue_layout_for(gui::Context& ctx, const FontSet& fonts, const Editor& editor, float scale,
                         vantrel_layout::LayoutCache* galleys, PageLayout& layout) {
  const vantrel_layout::LayoutBudget slice{0, std::chrono::steady_clock::now() + kLayoutSlice};
  vantrel_layout::continue_layout(gui::text_engine(ctx).fonts, fonts, editor.document, scale, editor.story,
                                  editor.story_page, galleys, layout, slice);
}

PdfFonts pdf_fonts(gui::Context& ctx, const FontSet& fonts) {
  if (&fonts == &document_fonts() && await_document_fonts())
    vantrel_layout::install_document_fonts(ctx, document_fonts());
  return {gui::text_engine(ctx).fonts.definitions(), fonts};
}

std::expected<std::string, std::string> pdf_of(const PdfFonts& fonts, const vd::Document& doc) {
  std::expected<std::string, std::string> pdf = std::unexpected(std::string(vantrel_layout::kPdfOutOfMemory));
  try {
    // The window's text engine is the interface thread's: the same faces in
    // fonts of its own.
    gui::FontSystem own;
    gui::add_engine_families(own);
    (void)own.set_definitions(fonts.definitions);
    pdf = vantrel_layout::export_document_pdf(own, fonts.set, doc);
  } catch (const std::bad_alloc&) {
  }
  if (pdf) return pdf;
  platform::log::get("vantrel_app")->warn("vantrel: the PDF export failed: {}", pdf.error());
  if (pdf.error() == vantrel_layout::kPdfOutOfMemory)
    return std::unexpected(std::string(tr("There is not enough memory to turn the document into a PDF.")));
  return std::unexpected(std::string(tr("The document could not be turned into a PDF.")));
}

bool caret_in_table(const Editor& e) {
  const auto& body = e.document.body;
  return e.selection.head.para < body.size() && body[e.selection.head.para].cell.has_value();
}

AppServices default_services() {
  AppServices s;
  s.open_cloud = open_cloud_state;
  s.open_web = [](std::string_view address) {
    if (auto r = platform::open_web_address(address); !r)
      platform::log::get("vantrel_app")->warn("vantrel: cannot open {}: {}", address, r.error().message);
  };
  return s;
}

// The readers refuse in German; the window says it in its own language.
std::string reader_error_text(std::string_view reason) {
  static constexpr std::pair<std::string_view, std::string_view> kReasons[] = {
      {"Die Datei ist kein Word-Dokument (.docx).", "The file is not a Word document (.docx)."},
      {"Die Datei enth\xC3\xA4lt kein Word-Dokument.", "The file contains no Word document."},
      {"Die Datei ist verschl\xC3\xBCsselt oder im alten Word-Format (.doc). Speichern Sie sie in Word ohne Kennwort als "
       ".docx und \xC3\xB6" "ffnen Sie sie dann erneut.",
       "The file is encrypted or in the old Word format (.doc). Save it in Word without a password as .docx, then open it "
       "again."},
      {"Die Datei ist im \xC3\xA4lteren Word-Format (.doc), das Vantrel nicht liest. Speichern Sie sie in Word als .docx "
       "und \xC3\xB6" "ffnen Sie sie dann erneut.",
       "The file is in the older Word format (.doc), which Vantrel does not read. Save it in Word as .docx, then open it "
       "again."},
      {"Das Dokument hat keinen Inhalt.", "The document has no content."},
      {"Das Dokument hat zu viele Abs\xC3\xA4tze, um es zu \xC3\xB6" "ffnen.", "The document has too many paragraphs to open."},
      {"Die Datei hat zu viele Zeilen, um sie zu \xC3\xB6" "ffnen.", "The file has too many lines to open."},
      {"Die Datei ist zu gro\xC3\x9F, um sie zu \xC3\xB6" "ffnen.", "The file is too large to open."},
  };
  for (const auto& [german, english] : kReasons)
    if (reason == german) return std::string(tr(english));
  constexpr std::string_view kDamaged = "Das Dokument ist besch\xC3\xA4" "digt: ";
  if (reason.starts_with(kDamaged)) {
    std::string_view detail = reason.substr(kDamaged.size());
    std::string said(detail);
    if (detail == "Die Datei enth\xC3\xA4lt keinen Text, sondern Bin\xC3\xA4rdaten.")
      said = tr("The file holds binary data, not text.");
    return std::string(tr("The document is damaged:")) + " " + said;
  }
  return std::string(reason);
}

std::string open_error_text(const fs::path& path, std::string_view reason) {
  std::string name = platform::valid_utf8(path.filename().string());
  if (name.empty()) name = platform::valid_utf8(path.string());
  return std::string(tr("Could not open")) + " " + name + ". " + reader_error_text(reason);
}

std::string file_stem_text(std::string_view name) {
  std::string_view file = name;
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file = file.substr(slash + 1);
  if (file.empty()) return std::string(name);
  if (file == "..") return std::string(file);
  auto dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file);
  return std::string(file.substr(0, dot));
}

vantrel_editor::EditorSettings DocApp::editor_options() const {
  vantrel_editor::EditorSettings o;
  o.smart_quotes = settings.smart_quotes;
  o.auto_lists = settings.autoformat;
  o.language = settings_language(settings);
  return o;
}

Editor DocApp::make_editor(vd::Document doc, std::optional<fs::path> path) const {
  return Editor::create(std::move(doc), std::move(path), editor_options(), translator());
}

vd::Document DocApp::new_document(std::uint64_t template_number) const {
  const Settings& s = settings;
  vd::Document doc = vd::build_template(template_number, s.font, s.size, s.author, translator());
  doc.language = std::string(vd::language_tag_for(settings_language(s)));
  return doc;
}

void DocApp::replace_document(vd::Document doc, std::optional<fs::path> path) {
  editor = make_editor(std::move(doc), std::move(path));
  disk_stamp.reset();
  layout_cache = {};
  view = {};
  warning_closed = false;
}

std::unique_ptr<DocApp> DocApp::create(gui::Context& ctx, StartMode mode, AppServices services) {
  auto app = std::make_unique<DocApp>();
  // A page copied in a browser comes with its formatting.
  ctx.set_paste_forms({{{"text/html"}, vantrel_doc::kMaxHtmlImportBytes}});
  app->services = std::move(services);
  app->fonts = &document_fonts();
  vantrel_layout::install_document_fonts(ctx, *app->fonts);
  app->fonts_epoch = document_fonts_epoch();
  app->settings = Settings::load();
  set_ui_language(settings_language(app->settings));

  const Settings& s = app->settings;
  auto blank = [&] { return app->new_document(0); };
  vd::Document doc;
  std::optional<fs::path> path;
  bool loaded_path = false;
  if (std::holds_alternative<StartMode::Default>(mode.value)) {
    doc = blank();
    app->gallery_open = s.gallery;
  } else if (std::holds_alternative<StartMode::Blank>(mode.value)) {
    doc = blank();
  } else if (auto* t = std::get_if<StartMode::Template>(&mode.value)) {
    doc = app->new_document(t->number);
  } else if (auto* p = std::get_if<StartMode::Path>(&mode.value)) {
    fs::path target = p->path.empty() ? p->path : absolute_path(p->path);
    platform::FileStamp stamp;
    // A large Word file shows its first pages at once; the whole is read
    // behind them.
    bool cut = false;
    auto loaded = vd::load_document(target, &stamp, {.first_paragraphs = vd::kFirstPartParagraphs, .cut = &cut});
    if (loaded && cut) app->whole_to_read = target;
    if (loaded) {
      doc = std::move(*loaded);
      path = target;
      app->disk_stamp = stamp;
      loaded_path = !app->whole_to_read;
    } else {
      app->open_error = open_error_text(target, loaded.error());
      doc = blank();
    }
  } else if (auto* c = std::get_if<StartMode::Cloud>(&mode.value)) {
    auto loaded = vd::load_document(c->path);
    if (loaded) {
      doc = std::move(*loaded);
      app->cloud_link = CloudLink{c->id, c->version};
      app->shared = c->share;
    } else {
      app->open_error = open_error_text(c->path, loaded.error());
      doc = blank();
    }
  }

  app->editor = app->make_editor(std::move(doc), path);
  app->update_check = start_update_check(ctx);
  if (loaded_path) (void)app->settings.add_recent(*path);
  if (app->services.open_cloud) app->cloud = app->services.open_cloud(ctx);
  if (app->cloud) {
    app->ai_host = app->cloud->tool_host();
    if (app->ai_host) app->ai = make_ai_panel(*app->cloud, settings_language(app->settings));
  }
  return app;
}

std::unique_ptr<DocApp> DocApp::from_args(gui::Context& ctx, std::vector<std::string> args) {
  return create(ctx, parse_window_args(args));
}

void DocApp::open_path(gui::Context& ctx, fs::path path) {
  path = absolute_path(path);
  if (untouched(editor)) {
    platform::FileStamp stamp;
    auto loaded = vd::load_document(path, &stamp);
    if (!loaded) {
      open_error = open_error_text(path, loaded.error());
      ctx.request_repaint();
      return;
    }
    replace_document(std::move(*loaded), path);
    disk_stamp = stamp;
    // The window now shows a local file: a link to the cloud file or share
    // it showed before would send later uploads of this file there.
    cloud_link.reset();
    shared.reset();
    (void)settings.add_recent(path);
    gallery_open = false;
    return;
  }
  if (editor.path && same_path(*editor.path, path)) return;
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({path.string()}));
}

std::string proofing_language(const DocApp& app) {
  static constexpr const char* codes[] = {"en", "de", "tr", "pl"};
  const std::string& tag = app.editor.document.language;
  // The text's own language; a language without a dictionary here is
  // checked by none rather than by another language's.
  if (!tag.empty()) {
    const auto l = vd::interface_language_of(tag);
    return l ? codes[*l] : std::string();
  }
  const std::uint8_t language = settings_language(app.settings);
  return language < 4 ? codes[language] : "";
}

vantrel_editor::SpellState& DocApp::spelling() {
  const std::string language = proofing_language(*this);
  if (spell_language != language) {
    spell.engine.reset();
    spell.load_engine = [language] { return vantrel_editor::system_spell_engine(language); };
    spell.clear_cache();
    spell_language = language;
  }
  return spell;
}

std::string DocApp::display_name() const {
  if (editor.path) {
    std::string name = platform::valid_utf8(editor.path->filename().string());
    if (!name.empty()) return name;
  }
  if (!editor.document.title.empty()) return editor.document.title;
  return std::string(tr("Document1"));
}

bool DocApp::must_save_as_copy() const {
  return !editor.document.import_notes.empty() || (shared && !shared->editable);
}

std::string DocApp::save_name(bool copy) const {
  std::string name = display_name();
  // The file-name part: the text after the last "/".
  if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  std::string stem = name;
  if (name != "..") {
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) stem = name.substr(0, dot);
  }
  if (copy || must_save_as_copy()) return stem + " (" + std::string(tr("Copy (file)")) + ").docx";
  return stem + ".docx";
}

void DocApp::show_notice(gui::Context& ctx, std::string_view text) {
  // From now: a notice that ends a long step (a print of minutes) would
  // otherwise be over before it is drawn.
  notice = Notice{std::string(text), ctx.now()};
  platform::log::get("vantrel_app")->info("vantrel: notice: {}", text);
  if (services.on_notice) services.on_notice(text);
  ctx.request_repaint();
  ctx.request_repaint_after(4.1);
}

float DocApp::effective_zoom() const {
  float z = settings.zoom;
  if (std::isnan(z)) z = 1;
  return std::clamp(z, 0.25f, 5.0f);
}

void DocApp::set_zoom(float factor) {
  float percent = std::round(factor * 100.f);
  if (std::isnan(percent)) percent = 100;
  percent = std::clamp(percent, 25.f, 500.f);
  settings.zoom = percent / 100.f;
  (void)settings.save();
}

void DocApp::await_whole_document(gui::Frame& frame) {
  if (!reading_whole()) return;
  gui::Context& ctx = frame.context();
  std::vector<gui::Event>& events = frame.input().events;
  held_input.insert(held_input.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
  events.clear();
  for (auto& id : std::exchange(menu_commands, {})) held_commands.push_back(std::move(id));
  std::optional<WholeReading::Outcome> outcome;
  fs::path path;
  if (whole_to_read) {
    // The reading starts once the first pages are on the screen, so that
    // they do not wait for a processor it takes.
    if (!std::exchange(first_pages_shown, true)) {
      ctx.request_repaint();
      return;
    }
    path = *std::exchange(whole_to_read, std::nullopt);
    whole_reading = WholeReading::start(path, [wake = talvo_konto_ui::WindowWaker::of(ctx)] { wake(); });
    if (!whole_reading) {
      outcome.emplace();
      outcome->doc = vd::load_document(path, &outcome->stamp);
    }
  }
  if (!outcome) {
    outcome = whole_reading->take();
    if (!outcome) {
      // The worker wakes the window; this is for a wake that went elsewhere.
      ctx.request_repaint_after(0.05);
      return;
    }
    path = whole_reading->path();
    whole_reading.reset();
  }
  if (outcome->doc) {
    // The first pages showed the same text from its start: the view stays.
    editor = make_editor(std::move(*outcome->doc), path);
    layout_cache = {};
    spell.clear_cache();
    disk_stamp = outcome->stamp;
    (void)settings.add_recent(path);
  } else {
    open_error = open_error_text(path, outcome->doc.error());
    replace_document(new_document(0), std::nullopt);
  }
  // The held input goes back to the front of the queue, before anything
  // newer, and the following frames take it in order.
  events = std::exchange(held_input, {});
  gui::defer_input_from(frame, 0);
  menu_commands = std::exchange(held_commands, {});
  ctx.request_repaint();
}

void DocApp::update(gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  await_whole_document(frame);
  for (auto& p : std::exchange(queued_files, {})) open_path(ctx, p);
  for (const auto& p : frame.input().dropped_files) open_path(ctx, p);
  // Memory that runs out in a step no guard of its own covers ends the
  // frame, not the program: the next one draws the window again and says so.
  try {
    handle_messages(frame);
    main_ui(frame);
  } catch (const std::bad_alloc&) {
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    view.out_of_memory = true;
    ctx.request_repaint();
  }
  // The icon of the About window and the account page, shrunk from its
  // full size once the first frame is on the screen.
  if (frames_before_icon > 0) {
    ctx.request_repaint();
  } else if (frames_before_icon == 0) {
    if (auto icon = app_icon_pixels(256)) {
      gui::TextureOptions options;
      if (auto tex = ctx.load_texture("app-icon", icon->rgba, int(icon->width), int(icon->height), options))
        app_icon = *tex;
    }
  }
  if (frames_before_icon >= 0) --frames_before_icon;
}

void DocApp::queue_open_file(gui::Context& ctx, const std::string& path) {
  queued_files.emplace_back(path);
  ctx.request_repaint();
}

void DocApp::raw_input_hook(gui::RawInput& raw) {
  for (auto& id : menu_state.handle_commands(raw)) menu_commands.push_back(std::move(id));
  // Ctrl+V of a clipboard that holds nothing to paste gives no paste event
  // and no key press, only the key's release, whose modifiers may be gone
  // by then: a release of V that follows neither its press nor a paste
  // event is that paste, empty, for the notice that says so.
  for (std::size_t i = 0; i < raw.events.size(); ++i) {
    const gui::Event& e = raw.events[i];
    if (std::holds_alternative<gui::PasteEvent>(e)) {
      paste_key_pending = true;
      continue;
    }
    const auto* k = std::get_if<gui::KeyEvent>(&e);
    if (!k) continue;
    if (k->key != gui::Key::V) {
      if (k->pressed) paste_key_pending = false;
      continue;
    }
    const bool unpaired = !k->pressed && !v_key_down && !paste_key_pending;
    v_key_down = k->pressed;
    paste_key_pending = false;
    if (unpaired) raw.events.insert(raw.events.begin() + std::ptrdiff_t(++i), gui::PasteEvent{});
  }
  // Input and commands that came after a paste whose lines are still being
  // made wait for them (what came in the paste's own frame, page_widget
  // holds back); they have been through the lines above as they came.
  if (editor.paste_pending()) {
    bool landed = false;
    // With no memory to put the lines in place, the paste is taken back
    // whole: its lines, made or half made, go and free what they hold.
    if (!editor.within_memory([&] { landed = editor.finish_paste(); })) editor.drop_paste();
    if (!landed && editor.paste_pending()) {
      view.behind_paste.insert(view.behind_paste.end(), std::make_move_iterator(raw.events.begin()),
                               std::make_move_iterator(raw.events.end()));
      raw.events.clear();
      for (auto& id : std::exchange(menu_commands, {})) commands_behind_paste.push_back(std::move(id));
      return;
    }
  }
  if (!view.behind_paste.empty()) {
    raw.events.insert(raw.events.begin(), std::make_move_iterator(view.behind_paste.begin()),
                      std::make_move_iterator(view.behind_paste.end()));
    view.behind_paste.clear();
  }
  if (!commands_behind_paste.empty()) {
    menu_commands.insert(menu_commands.begin(), std::make_move_iterator(commands_behind_paste.begin()),
                         std::make_move_iterator(commands_behind_paste.end()));
    commands_behind_paste.clear();
  }
}

}  // namespace vantrel_app
