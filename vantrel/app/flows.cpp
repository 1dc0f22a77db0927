// The flows that turn the open document into files or cloud copies: save
// and save as, PDF export, the cloud upload and sharing. Each ends in a
// notice or in a background job whose outcome the frame reports.

#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/worker.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/range_edit.hpp"

namespace vantrel_app {

namespace fs = std::filesystem;
namespace vd = vantrel_doc;

namespace {

FileFilters save_filters() {
  return {{std::string(tr("Word Document (.docx)")), {"docx"}},
          {std::string(tr("Plain Text (.txt)")), {"txt"}},
          {"Markdown (.md)", {"md"}},
          {std::string(tr("Web Page (.html)")), {"html"}}};
}

std::optional<fs::path> start_folder(const DocApp& app) {
  if (app.editor.path) return app.editor.path->parent_path();
  return std::nullopt;
}

// The document as it is written: every story in its place, the settings'
// author where the document has none, and page-count fields showing the
// count of its pages once they are all counted.
vd::Document stored_document(DocApp& app, gui::Context& ctx) {
  if (app.editor.document.author.empty()) app.editor.document.author = app.settings.author;
  vd::Document doc = app.editor.story_document();
  if (const auto& laid = app.ensure_layout(ctx); laid.complete)
    vd::set_page_count_results(doc, std::max<std::size_t>(1, laid.page_count));
  return doc;
}

std::string shared_text(std::string_view key) {
  return std::string(talvo_konto_ui::shared_tr(talvo_konto_ui::language_from_byte(ui_language()), key));
}

}  // namespace

void tell_dialog_failure(DocApp& app, gui::Context& ctx) {
  switch (take_dialog_failure()) {
    case DialogFailure::None: return;
    case DialogFailure::NotInstalled:
      app.show_notice(ctx, std::string(tr("No program for file dialogs is installed. Please install zenity.")));
      return;
    case DialogFailure::Failed: app.show_notice(ctx, std::string(tr("The file dialog cannot be opened."))); return;
  }
}

bool save_as_flow(DocApp& app, gui::Context& ctx, bool ask_always, bool overwrite_changed, bool copy_name) {
  const bool must_ask = app.must_save_as_copy();
  fs::path target;
  if (ask_always || !app.editor.path || must_ask) {
    auto chosen = app.services.ask_save(app.save_name(copy_name), start_folder(app), save_filters());
    if (!chosen) {
      tell_dialog_failure(app, ctx);
      return false;
    }
    std::error_code ec;
    target = fs::absolute(*chosen, ec);
    if (ec) target = *chosen;
    // The original of a document that must be saved as a copy, and the
    // file another program changed, stay as they are: choosing their own
    // path in the dialog is refused.
    if ((must_ask || copy_name) && app.editor.path &&
        same_path(vd::target_path_with_extension(target), *app.editor.path)) {
      app.show_notice(ctx, std::string(tr("Could not save")) + ": " +
                               std::string(tr("The original stays unchanged; choose another name for the copy.")));
      return false;
    }
  } else {
    target = *app.editor.path;
  }
  // Another program wrote the file since it was read here: its version is
  // not replaced without asking.
  if (!overwrite_changed && app.editor.path && app.disk_stamp &&
      same_path(vd::target_path_with_extension(target), *app.editor.path) &&
      platform::changed_since(*app.editor.path, *app.disk_stamp)) {
    app.changed_on_disk = DocApp::ChangedOnDisk{};
    ctx.request_repaint();
    return false;
  }
  // A format that cannot keep all of the document asks first, every time,
  // so a later Ctrl+S never drops the rest without a word.
  const vd::FileFormat format = vd::save_format(app.editor.document, target);
  if (auto losses = vd::format_losses(app.editor.story_document(), format); !losses.empty()) {
    app.keep_format = KeepFormatPrompt{target, format, std::move(losses), must_ask, false};
    return false;
  }
  return save_to(app, ctx, target, must_ask);
}

bool save_to(DocApp& app, gui::Context& ctx, const fs::path& target, bool must_ask) {
  vd::Document doc = stored_document(app, ctx);
  platform::FileStamp stamp;
  auto written = vd::save_document(doc, target, &stamp);
  if (!written) {
    // A message that stays until it is read: the notice would be gone with
    // the next one.
    app.failure = FailureMessage{std::string(tr("Could not save")), written.error()};
    ctx.request_repaint();
    return false;
  }
  app.editor.dirty = false;
  app.editor.path = *written;
  app.disk_stamp = stamp;
  (void)app.settings.add_recent(*written);
  app.editor.document.import_notes.clear();
  app.shared.reset();
  app.cloud_link.reset();
  if (must_ask)
    app.show_notice(ctx, std::string(tr("Saved as")) + " " + platform::valid_utf8(written->filename().string()) + ". " +
                             std::string(tr("The original is unchanged.")));
  else
    app.show_notice(ctx, tr("Saved"));
  return true;
}

void export_pdf_flow(DocApp& app, gui::Context& ctx) {
  std::string name = app.display_name();
  if (auto dot = name.rfind('.'); dot != std::string::npos && dot != 0) name = name.substr(0, dot);
  auto chosen = app.services.ask_save(name + ".pdf", start_folder(app), {{"PDF", {"pdf"}}});
  if (!chosen) return tell_dialog_failure(app, ctx);
  if (start_pdf_job(app, ctx, std::move(*chosen))) app.show_notice(ctx, tr("Exporting the PDF…"));
}

bool start_pdf_job(DocApp& app, gui::Context& ctx, std::optional<std::filesystem::path> export_to) {
  // A message that stays: after a PDF that took long, a notice would go unseen.
  auto fail = [&](const std::string& error) {
    app.failure = FailureMessage{std::string(tr(export_to ? "Could not export the PDF" : "Could not print")), error};
    ctx.request_repaint();
    return false;
  };
  auto [sender, receiver] = platform::make_channel<std::expected<std::string, std::string>>();
  auto thread = platform::start_thread(
      {.name = "vantrel-pdf"}, [make = app.services.export_pdf, fonts = pdf_fonts(ctx, *app.fonts),
                                doc = app.editor.story_document(), sender = std::move(sender),
                                wake = talvo_konto_ui::WindowWaker::of(ctx)]() mutable {
        try {
          sender.send(make(fonts, doc));
        } catch (const std::bad_alloc&) {
        }
        // A PDF that could not be sent is heard of as the sender goes.
        { auto gone = std::move(sender); }
        doc = {};
        wake();
      });
  if (!thread) return fail(thread.error().message);
  app.pdf_job = DocApp::PdfJob{std::move(export_to), file_stem_text(app.display_name()), std::move(receiver),
                               std::move(*thread)};
  return true;
}

void finish_pdf_job(DocApp& app, gui::Context& ctx) {
  if (!app.pdf_job) return;
  auto outcome = app.pdf_job->outcome.try_recv();
  if (!outcome && outcome.error() == platform::RecvError::Empty) return;
  DocApp::PdfJob job = std::move(*app.pdf_job);
  app.pdf_job.reset();
  job.thread.join();
  auto fail = [&](const std::string& error) {
    app.failure = FailureMessage{std::string(tr(job.export_to ? "Could not export the PDF" : "Could not print")), error};
    platform::log::get("vantrel_app")->warn("vantrel: {}: {}", app.failure->title, error);
    ctx.request_repaint();
  };
  if (!outcome) return fail(std::string(tr("There is not enough memory to turn the document into a PDF.")));
  if (!*outcome) return fail(outcome->error());
  if (job.export_to) {
    if (auto written = platform::replace_file(*job.export_to, **outcome); !written) return fail(written.error().message);
    return app.show_notice(ctx, tr("PDF exported"));
  }
  auto printed = app.services.print(**outcome, job.print_name);
  if (!printed) return fail(printed.error());
  app.show_notice(ctx, tr(*printed));
}

void save_flow(DocApp& app, gui::Context& ctx) {
  if (!app.cloud) return;
  if (!app.cloud->signed_in()) {
    app.cloud->start_sign_in();
    app.show_notice(ctx, tr("Sign in to Talvo to save there."));
    return;
  }
  if (app.uploading) {
    app.save_again = true;
    return;
  }
  vd::Document doc = stored_document(app, ctx);
  auto bytes = vd::write_docx(doc);
  if (!bytes) {
    app.show_notice(ctx, std::string(tr("Could not save")) + ": " + bytes.error());
    return;
  }
  std::optional<CloudLink> link;
  const bool own_or_editable = !app.shared || app.shared->editable;
  if (app.editor.document.import_notes.empty() && own_or_editable && app.cloud_link) link = app.cloud_link;
  app.cloud->spawn_cloud_save(std::move(*bytes), app.save_name(), link, app.editor.instance);
  app.uploading = true;
  app.save_again = false;
  app.saving_revision = app.editor.revision;
}

void share_flow(DocApp& app, gui::Context& ctx) {
  if (!app.cloud) return;
  if (!app.cloud->signed_in()) {
    app.cloud->start_sign_in();
    app.show_notice(ctx, shared_text("Sign in to Talvo to share this document."));
    return;
  }
  if (app.shared) {
    app.show_notice(ctx, shared_text("Only the person who owns this file can share it."));
    return;
  }
  if (app.cloud_link && app.editor.document.import_notes.empty() && !app.editor.dirty) {
    open_share_dialog(app, ctx, app.cloud_link->id, app.save_name());
    return;
  }
  if (!app.cloud_link) app.show_notice(ctx, shared_text("The document is saved to Talvo first, then you can share it."));
  app.share_after_save = true;
  save_flow(app, ctx);
}

void open_share_dialog(DocApp& app, gui::Context& ctx, const std::string& id, const std::string& name) {
  auto request = app.cloud ? app.cloud->share_request() : talvo_konto_ui::session_share_request({});
  app.share_dialog = ShareDialog::open(std::move(request), id, name,
                                       talvo_konto_ui::language_from_byte(effective_language()), ctx);
}

}  // namespace vantrel_app
