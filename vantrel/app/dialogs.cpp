// The router's table of dialog windows: the dialogs library's windows
// over the window's state.

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/platform/picture.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "vantrel/ui/choice_lists.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/dialog_router.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/number_texts.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/app/ui_text.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/ui/about_window.hpp"
#include "vantrel/ui/cloud_windows.hpp"
#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/settings_window.hpp"
#include "vantrel/ui/shortcuts_dialog.hpp"
#include "vantrel/ui/keep_format_prompt.hpp"
#include "vantrel/ui/save_prompts.hpp"
#include "vantrel/ui/unsaved_prompt.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;
using namespace vantrel_ui;

namespace {

// The palette the router drew this window's frame with (dialogs that get no DocApp).
FramePalette frame_chrome(gui::Frame& f) {
  // Each window finds the palette under its own viewport's key, so two windows with different
  // looks do not mix. The fallback, with both look flags off, serves only when nothing is stored
  // under that key yet.
  return f.context().store().get_or_insert_with<FramePalette>(frame_palette_key(f),
                                                              [] { return vantrel_ui::chrome_palette(false, false); });
}

// The account library's share dialog inside the window's modal card.
class HostedShare final : public vantrel_ui::ShareBody {
 public:
  // Keeps only a reference, so the dialog must outlive this object; `d.share` makes one on the
  // stack for each call.
  explicit HostedShare(ShareDialog& d) : d_(d) {}
  std::uint8_t confirmation() const override {
    // 255 while the dialog allows a close from outside, otherwise its own confirmation number,
    // narrowed to the byte the base class wants.
    return d_.outside_close_allowed() ? 255 : std::uint8_t(d_.confirmation);
  }
  bool show(gui::Frame& frame, const talvo_konto_ui::AccountColors& colors) override { return d_.show(frame, colors); }

 private:
  ShareDialog& d_;
};

// For dialogs that get the DocApp: the palette is computed from the current look flags, not read
// from the store as `frame_chrome` does.
FramePalette palette_of(const DocApp& app) { return vantrel_ui::chrome_palette(app.look_dark, app.look_white); }

std::size_t page_count(const DocApp& app) {
  // At least 1, so the word count shows a page even with no layout yet or with one of 0 pages; 7
  // laid-out pages give 7.
  return app.layout_cache.pages ? std::max<std::size_t>(1, app.layout_cache.pages->page_count) : 1;
}

}  // namespace

// No entry captures anything: what a window needs comes in with each call, so the table can be
// copied and can serve several windows.
DialogWindows dialog_windows() {
  DialogWindows d;
  d.about = [](gui::Frame& f, DocApp& app) {
    // The icon pointer is null until `DocApp::update` has loaded the texture, which happens only
    // after the first frames.
    vantrel_ui::about_window(f, app.about_open, app.app_icon ? &*app.app_icon : nullptr, app.about_licences,
                             [&app](std::string_view address) { app.services.open_web(address); }, app.look_dark,
                             app.look_white);
  };
  d.settings = [](gui::Frame& f, DocApp& app) {
    Settings& s = app.settings;
    // Has to be copied before the window runs: comparing against it afterwards is the only way a
    // change is noticed here.
    const Settings before = s;
    vantrel_ui::settings_window(f, app.settings_open, app.settings_page,
                                {s.author, s.language, s.appearance, s.gallery, s.font, s.size, s.smart_quotes,
                                 s.autoformat, s.spell},
                                *app.fonts, app.look_dark, app.look_white);
    // Written in the frames in which something changed, never while idle.
    if (!(s == before)) (void)s.save();
  };
  d.shortcuts = [](gui::Frame& f, DocApp& app) {
    // Built at the first call and then shared by all windows of the process; a command added to
    // the table later would not be listed.
    static const std::vector<vantrel_ui::CommandName> names = [] {
      std::vector<vantrel_ui::CommandName> n;
      for (const auto& c : command_table()) n.push_back({c.id, c.name});
      return n;
    }();
    // The keys are looked up by id through the callback and are not part of the static list.
    vantrel_ui::shortcuts_window(f, palette_of(app), app.shortcuts_open, app.shortcut_filter, names,
                                 [](std::string_view id) { return command_shortcut(id); });
  };
  // Uses `app.cloud` without a check, so it must be set whenever this runs; `talvo.open` raises
  // `cloud_open` only after testing it.
  d.open_cloud = [](gui::Frame& f, DocApp& app, const DialogColors&) -> std::optional<CloudFile> {
    auto entries = [](const std::vector<CloudListed>& files) {
      std::vector<vantrel_ui::CloudEntry> out;
      for (const auto& c : files) out.push_back({c.file.id, c.file.name, c.file.version, c.changed});
      return out;
    };
    const auto own = entries(app.cloud->own_files());
    const auto shared = app.cloud->shared_files();
    bool again = false;
    auto picked = vantrel_ui::open_cloud_window(f, palette_of(app), app.cloud_open, own, shared, app.cloud->listing(),
                                                app.cloud->list_error(), &again);
    // The window sets `again` to ask for a fresh listing, which is the same request `talvo.open`
    // makes.
    if (again) app.cloud->spawn_cloud_open();
    if (!picked) return std::nullopt;
    return CloudFile{picked->id, picked->name, picked->version};
  };
  d.share = [](gui::Frame& f, ShareDialog& dialog, const DialogColors&) {
    // A new wrapper per frame loses nothing, since the state lives in the ShareDialog it refers
    // to.
    HostedShare body(dialog);
    return vantrel_ui::share_window(f, frame_chrome(f), body);
  };
  d.unsaved = [](gui::Frame& f, const std::string& name) {
    // The code is passed on as it is, so the window's numbers have to be those of the
    // `kUnsaved...` constants.
    return vantrel_ui::unsaved_window(f, frame_chrome(f), name);
  };
  d.changed_on_disk = [](gui::Frame& f, const std::string& name) {
    return vantrel_ui::changed_on_disk_window(f, frame_chrome(f), name);
  };
  d.failure = [](gui::Frame& f, const FailureMessage& m) {
    return vantrel_ui::failure_window(f, frame_chrome(f), m.title, m.reason);
  };
  d.keep_format = [](gui::Frame& f, const KeepFormatPrompt& p) {
    // The window's answer is returned without translation, so both sets of constants must agree;
    // renumbering one side alone stops the build.
    static_assert(kKeepFormat == vantrel_ui::kKeepTheFormat && kKeepUseWord == vantrel_ui::kSaveAsWord &&
                  kKeepCancel == vantrel_ui::kKeepCancelled);
    return vantrel_ui::keep_format_window(f, frame_chrome(f), p.format, p.losses);
  };
  d.word_count = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::word_count_window(f, palette_of(app), app.word_count_open, app.editor, page_count(app));
  };
  d.link = [](gui::Frame& f, DocApp& app) { vantrel_ui::link_window(f, palette_of(app), app.link_dialog, app.editor); };
  d.paragraph = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::paragraph_window(f, palette_of(app), app.paragraph_open, app.editor);
  };
  d.find_replace = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::find_replace_window(f, palette_of(app), app.replace_open, app.editor);
  };
  d.font = [](gui::Frame& f, DocApp& app) {
    vantrel_ui::font_window(f, palette_of(app), app.font_dialog, app.editor, *app.fonts);
  };
  d.watermark = [](gui::Frame& f, WatermarkDialog& w, const vd::Document& doc) {
    return vantrel_ui::watermark_window(f, frame_chrome(f), w, doc);
  };
  d.watermark_preview = [](WatermarkDialog& w, gui::Context& ctx, const std::string& name, std::vector<std::uint8_t> bytes) {
    // An unreadable picture gives an empty optional, and `&&` then skips the preview call, so
    // `*usable` is never touched and the result is false.
    auto usable = picture_from_file(std::move(bytes));
    return usable && vantrel_ui::watermark_preview(w, ctx, name, std::move(*usable));
  };
  d.spelling = [](gui::Frame& f, SpellingDialog& s) {
    // The window works on a copy built anew each frame. No current word counts as finished, with
    // an empty string standing in for the word.
    vantrel_ui::SpellingState state;
    state.finished = !s.word;
    state.unavailable = s.unavailable;
    state.word = s.word.value_or("");
    state.suggestions = s.suggestions;
    state.anchor = s.start;
    state.end = s.end;
    state.chosen = s.selected;
    const std::uint8_t code = vantrel_ui::spelling_window(f, frame_chrome(f), state);
    // The one thing copied back. Picking the suggestion with index 2 sets `chosen` to 2, and the
    // next frame starts from it; without this line the choice would jump back each frame.
    s.selected = state.chosen;
    return code;
  };
  d.properties_body = [](gui::Frame& f, PropertiesState& p) {
    return vantrel_ui::properties_window(f, frame_chrome(f), p);
  };
  // Each field is set by now. A field added to DialogWindows needs an entry above, because calling
  // an empty std::function throws std::bad_function_call.
  return d;
}

}  // namespace vantrel_app
