// The dialog router: picked pictures first, then every dialog window in a
// fixed order, each result applied as it comes back.

#include "vantrel/app/dialog_router.hpp"

#include <imgui.h>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/ui/save_prompts.hpp"

namespace vantrel_app {

namespace vd = vantrel_doc;

namespace {

// Pixels of a picture to points at 96 per inch.
constexpr float kPointsPerPixel = 0.75f;

void insert_picked(DocApp& app, gui::Context& ctx, PickedPicture picked) {
  const std::string_view unsupported = "This picture format is not supported.";
  if (picked.target & 1) {
    // For the Custom Watermark dialog; dropped when it has closed meanwhile.
    if (!app.watermark_dialog) return;
    if (!app.services.dialogs.watermark_preview(*app.watermark_dialog, ctx, picked.file_name, std::move(picked.bytes)))
      app.show_notice(ctx, tr(unsupported));
    return;
  }
  auto bytes = picture_from_file(std::move(picked.bytes));
  if (!bytes) return app.show_notice(ctx, tr(unsupported));
  auto size = platform::picture::read_size(*bytes);
  if (!size) return app.show_notice(ctx, tr(unsupported));
  const vd::Document& doc = app.editor.document;
  const auto [w, h] =
      picture_display_size(size->width, size->height, doc.page_width - doc.margin_left - doc.margin_right);
  if (auto picture = vd::Picture::from_bytes(std::move(*bytes), w, h)) app.editor.insert_picture(std::move(picture));
}

// A fresh check looks for the next misspelled word of the body from where
// the last one stopped, selects it and asks for suggestions.
void find_misspelled(DocApp& app, gui::Context& ctx) {
  SpellingDialog& d = app.spelling_dialog;
  if (!d.fresh) return;
  vantrel_editor::SpellState& spell = app.spelling();
  d.fresh = false;
  d.unavailable = !spell.ready_engine();
  if (d.unavailable || app.editor.story != vantrel_editor::Story::Body) return;
  auto found = vantrel_editor::next_misspelled(spell, app.editor.document.body, d.from);
  if (!found) return;
  const auto& body = app.editor.document.body;
  std::u32string chars = platform::decode_utf8_lossy(body[found->first.para].text());
  d.word = platform::encode_utf8(
      std::u32string_view(chars).substr(found->first.offset, found->second.offset - found->first.offset));
  d.start = found->first;
  d.end = found->second;
  d.suggestions = vantrel_editor::spelling_suggestions(spell, *d.word);
  d.selected = 0;
  app.editor.selection = {d.start, d.end};
  app.editor.clamp_selection();
  app.editor.scroll_to_caret = true;
  // The page was drawn before this: it shows the word asked about in the
  // next frame, which comes now, not with the next input.
  ctx.request_repaint();
}

void apply_spelling(DocApp& app, std::uint8_t code) {
  SpellingDialog& d = app.spelling_dialog;
  vantrel_doc::DocPos next = d.start;
  switch (code) {
    case kSpellClosed: d.open = false; return;
    case kSpellChange:
      if (d.word && d.selected < d.suggestions.size()) {
        app.editor.selection = {d.start, d.end};
        app.editor.clamp_selection();
        app.editor.replace_selection(d.suggestions[d.selected]);
        next = app.editor.selection.head;
      }
      break;
    case kSpellIgnore: next = d.end; break;
    case kSpellIgnoreAll:
      if (d.word) app.spell.ignore_word(*d.word);
      break;
    case kSpellLearn:
      app.spelling().learn_word(d.word.value_or(""));
      break;
    default: return;
  }
  d = SpellingDialog::starting(d.open);
  d.from = next;
}

void properties(DocApp& app, gui::Frame& frame) {
  if (!app.services.dialogs.properties_body(frame, *app.properties)) return;
  PropertiesState p = std::move(*app.properties);
  app.properties.reset();
  vd::Document& doc = app.editor.document;
  if (p.title == doc.title && p.author == doc.author) return;
  // One undo step of its own, so that Undo takes back exactly this change
  // and no earlier edit's Undo silently brings back the old title.
  app.editor.push_edit_step();
  doc.title = std::move(p.title);
  doc.author = std::move(p.author);
  app.editor.mark_edited();
}

void unsaved(DocApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  auto close = [&] {
    app.unsaved_open = false;
    app.closing = true;
    frame.send(gui::cmd::Close{});
  };
  switch (app.services.dialogs.unsaved(frame, app.display_name())) {
    case kUnsavedSave:
      if (app.cloud_link || (!app.editor.path && app.signed_in())) {
        app.unsaved_open = false;
        save_flow(app, ctx);
        app.close_after_upload = true;
      } else if (save_as_flow(app, ctx, false)) {
        close();
      } else if (app.changed_on_disk) {
        // That question takes over, and closes the window after its save.
        app.unsaved_open = false;
        app.changed_on_disk->close_after = true;
      } else if (app.keep_format) {
        // The save waits for the question of what its format drops.
        app.unsaved_open = false;
        app.keep_format->close_after = true;
      }
      break;
    case kUnsavedDontSave: close(); break;
    case kUnsavedCancel: app.unsaved_open = false; break;
    default: break;
  }
}

void changed_on_disk(DocApp& app, gui::Frame& frame) {
  const std::uint8_t answer = app.services.dialogs.changed_on_disk(frame, app.display_name());
  if (answer != vantrel_ui::kChangedOverwrite && answer != vantrel_ui::kChangedSaveCopy &&
      answer != vantrel_ui::kChangedCancel)
    return;
  const bool close_after = app.changed_on_disk->close_after;
  app.changed_on_disk.reset();
  gui::Context& ctx = frame.context();
  bool saved = false;
  if (answer == vantrel_ui::kChangedOverwrite) saved = save_as_flow(app, ctx, false, true);
  // The copy gets a name of its own: the file there is the other program's.
  if (answer == vantrel_ui::kChangedSaveCopy) saved = save_as_flow(app, ctx, true, false, true);
  // A format that drops parts of the document asks next, and closes after.
  if (!saved && app.keep_format) app.keep_format->close_after = close_after;
  if (saved && close_after) {
    app.closing = true;
    frame.send(gui::cmd::Close{});
  }
}

void keep_format(DocApp& app, gui::Frame& frame) {
  gui::Context& ctx = frame.context();
  const std::uint8_t answer = app.services.dialogs.keep_format(frame, *app.keep_format);
  if (answer != kKeepFormat && answer != kKeepUseWord && answer != kKeepCancel) return;
  const KeepFormatPrompt p = std::move(*app.keep_format);
  app.keep_format.reset();
  // The keys go back to the page at once: the question's buttons are gone,
  // and so is the focus one of them held.
  gui::focus_text_input(ctx, std::nullopt);
  ctx.request_repaint();
  bool saved = false;
  if (answer == kKeepFormat) saved = save_to(app, ctx, p.target, p.must_ask);
  // The save dialog proposes the document's name as a Word file.
  if (answer == kKeepUseWord) saved = save_as_flow(app, ctx, true);
  if (saved && p.close_after) {
    app.closing = true;
    frame.send(gui::cmd::Close{});
  }
}

}  // namespace

DialogColors dialog_colors(const FramePalette& p) {
  return {{p.accent(), gui::Color32{255, 255, 255, 255}, p.panel(), p.text(), p.secondary(), p.border(), p.hover(),
           p.field(), gui::Color32{192, 58, 43, 255}}};
}

std::pair<float, float> picture_display_size(std::uint32_t width_px, std::uint32_t height_px, float text_width) {
  const float w = float(width_px) * kPointsPerPixel, h = float(height_px) * kPointsPerPixel;
  if (text_width < w) return {text_width, h * text_width / w};
  return {w, h};
}

std::optional<std::vector<std::uint8_t>> picture_from_file(std::vector<std::uint8_t> bytes) {
  auto format = platform::picture::detect(bytes);
  using F = platform::picture::Format;
  if (format && (*format == F::Png || *format == F::Jpeg || *format == F::Gif) && platform::picture::read_size(bytes))
    return bytes;
  return reencode_png(bytes);
}

void dialog_router(DocApp& app, gui::Frame& frame, const FramePalette& pal) {
  gui::Context& ctx = frame.context();
  DialogWindows& d = app.services.dialogs;

  // 1. Pictures the picker delivered since the last frame, in their order.
  std::vector<PickedPicture> picked;
  {
    std::lock_guard lock(app.picture_slot->mutex);
    picked.swap(app.picture_slot->pictures);
  }
  for (auto& p : picked) insert_picked(app, ctx, std::move(p));

  // 2. The dialog windows, in this order.
  const DialogColors colors = dialog_colors(pal);
  ctx.store().get_or_insert_with<FramePalette>(frame_palette_key(frame), [&] { return pal; }) = pal;
  d.about(frame, app);
  d.settings(frame, app);
  d.word_count(frame, app);
  d.link(frame, app);
  d.paragraph(frame, app);
  d.find_replace(frame, app);
  d.font(frame, app);
  if (app.cloud) {
    if (auto chosen = d.open_cloud(frame, app, colors)) app.cloud->spawn_cloud_download(*chosen);
  }
  if (app.share_dialog) {
    app.share_dialog->language = talvo_konto_ui::language_from_byte(effective_language());
    if (d.share(frame, *app.share_dialog, colors)) app.share_dialog.reset();
  }
  d.shortcuts(frame, app);
  if (app.watermark_dialog) {
    WatermarkChoice choice = d.watermark(frame, *app.watermark_dialog, app.editor.document);
    if (auto* p = std::get_if<WatermarkPictureChoice>(&choice)) {
      app.editor.set_watermark_picture(p->picture, p->flags & 1);
    } else if (auto* t = std::get_if<WatermarkTextChoice>(&choice)) {
      app.editor.run_command("design.watermark." + t->text);
    }
    if (app.watermark_dialog->picture_request) {
      app.watermark_dialog->picture_request = false;
      app.services.pick_picture(ctx, tr("Pictures"), app.picture_slot, 1);
    }
    if (!app.watermark_dialog->open) app.watermark_dialog.reset();
  }
  if (app.spelling_dialog.open) {
    find_misspelled(app, ctx);
    const std::uint8_t answer = d.spelling(frame, app.spelling_dialog);
    apply_spelling(app, answer);
    // An answer starts the look for the next word, in the next frame.
    if (answer != kSpellNothing) ctx.request_repaint();
  }
  if (app.properties) properties(app, frame);
  if (app.unsaved_open) unsaved(app, frame);
  if (app.changed_on_disk) changed_on_disk(app, frame);
  if (app.failure && d.failure(frame, *app.failure)) app.failure.reset();
  if (app.keep_format) keep_format(app, frame);
}

}  // namespace vantrel_app
