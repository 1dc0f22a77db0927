/*
 * Turns the desktop's files, dialogs and clipboard into values the window can use, and failures
 * into texts for the user. Each dialog runs from a spec builder through the platform call into one
 * shared function that sorts out errors and cancelling. PowerPoint and PDF work takes bytes or a
 * deck and returns either the result or a text, with technical details going to the log. For a
 * paste, one function names the wanted clipboard types, and the readers later look them up in the
 * event through the same type tables. Further windows are only requested through a queue, not
 * opened here.
 */
#include "lumivo/app/files.hpp"

#include <algorithm>
#include <cctype>

#include "lumivo/app/html_text.hpp"
#include "lumivo/app/i18n.hpp"
#include "lumivo/edit/names.hpp"
#include "lumivo/edit/open_save.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/gui/clipboard.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"
#include "shared/platform/memory.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;
using platform::dialogs::FileDialog;
using platform::dialogs::FileFilter;

auto logger() {
  static auto l = platform::log::get("lumivo_app::files");
  return l;
}

// A clipboard picture larger than this is not read at all.
constexpr std::size_t kMaxClipboardBytes = 256u << 20;

// Folds three outcomes into two: a chosen path, or none for both cancelling and an error. Only an
// error writes `failure`; cancelling leaves it as it was, so a caller that wants to tell them
// apart must pass in an empty string.
std::optional<fs::path> chosen(platform::Result<std::optional<fs::path>> r, std::string* failure) {
  if (!r) {
    logger()->warn("lumivo: the file dialog did not open: {}", r.error().message);
    // Callers may pass null when they show no message. The missing dialog program gets its own
    // text because the user can cure that by installing it.
    if (failure)
      *failure = r.error().kind == platform::ErrorKind::NotFound
                     ? translate("Es ist kein Programm für Dateifenster installiert. Bitte installieren Sie zenity.")
                     : translate("Das Dateifenster lässt sich nicht öffnen.");
    return std::nullopt;
  }
  return *r;
}

}  // namespace

FileDialog open_dialog_spec() {
  FileDialog d;
  d.title = std::string(translate("Präsentation öffnen"));
  d.filters.push_back({std::string(translate("Präsentationen")), {"lumivo", "pptx", "potx", "ppsx"}});
  return d;
}

FileDialog save_dialog_spec(std::string_view name, const std::optional<fs::path>& folder, bool powerpoint) {
  FileDialog d;
  d.title = std::string(translate("Sichern"));
  // The extension is always appended, so `name` has to come without one: "Plan" becomes
  // "Plan.pptx" for PowerPoint and "Plan.lumivo" otherwise.
  d.suggested_name = std::string(name) + "." + (powerpoint ? "pptx" : std::string(kNativeExtension));
  d.start_folder = folder;
  FileFilter pptx{std::string(translate("PowerPoint-Präsentation")), {"pptx"}};
  FileFilter native{std::string(translate("Lumivo-Präsentation")), {std::string(kNativeExtension)}};
  // Both formats stay on offer; the one matching the suggested extension is put first so that name
  // and filter agree.
  if (powerpoint) {
    d.filters = {pptx, native};
  } else {
    d.filters = {native, pptx};
  }
  return d;
}

FileDialog export_dialog_spec(std::string_view name, std::string_view extension,
                              const std::optional<fs::path>& folder) {
  FileDialog d;
  d.title = std::string(translate("Exportieren"));
  d.suggested_name = std::string(name) + "." + std::string(extension);
  d.start_folder = folder;
  std::string upper(extension);
  // The label is the extension in capitals, "pdf" shown as "PDF", while the filter keeps the given
  // spelling. The lambda takes unsigned char because std::toupper is undefined for negative char
  // values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  d.filters.push_back({upper, {std::string(extension)}});
  return d;
}

FileDialog picture_dialog_spec() {
  FileDialog d;
  d.title = std::string(translate("Bild einfügen"));
  d.filters.push_back({std::string(translate("Bilder")), {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff"}});
  return d;
}

std::optional<fs::path> open_file_dialog(std::string* failure) {
  return chosen(platform::dialogs::open_file(open_dialog_spec()), failure);
}

std::optional<fs::path> save_file_dialog(std::string_view name, const std::optional<fs::path>& folder, bool powerpoint,
                                         std::string* failure) {
  return chosen(platform::dialogs::save_file(save_dialog_spec(name, folder, powerpoint)), failure);
}

std::optional<fs::path> picture_file_dialog(std::string* failure) {
  return chosen(platform::dialogs::open_file(picture_dialog_spec()), failure);
}

std::optional<fs::path> export_file_dialog(std::string_view name, std::string_view extension,
                                           const std::optional<fs::path>& folder, std::string* failure) {
  return chosen(platform::dialogs::save_file(export_dialog_spec(name, extension, folder)), failure);
}


platform::Result<void> write_file_bytes(const fs::path& target, std::span<const std::uint8_t> bytes,
                                        platform::FileStamp* stamp) {
  // The bytes are only viewed as characters, not copied. The explicit length lets zero bytes
  // inside a package or PDF pass through. `stamp` may be null.
  return platform::replace_file(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                {.stamp = stamp});
}

std::string pptx_error_text(PptxErrorKind kind, std::string_view detail) {
  using Kind = lumivo_pptx::PptxImportError::Kind;
  // The first two kinds have fixed sentences and ignore `detail`. Other leaves the switch and puts
  // `detail` into the sentence for a damaged file.
  switch (kind) {
    case PptxErrorKind::NotPowerPoint: return std::string(translate(lumivo_pptx::import_error_sentence(Kind::NotPptx)));
    case PptxErrorKind::Ole: return std::string(translate(lumivo_pptx::import_error_sentence(Kind::EncryptedOrLegacy)));
    case PptxErrorKind::Other: break;
  }
  return translate_fill(lumivo_pptx::import_error_sentence(Kind::Damaged), {std::string(detail)});
}

std::vector<std::string> lost_content_lines(const lumivo_pptx::LostList& lost) {
  std::vector<std::string> lines;
  for (const auto& [kind, count] : lost)
    // German: the notice translates them when it is shown, in the language
    // of that moment.
    lines.push_back(fill_placeholders("{} ({})", {std::string(lumivo_pptx::lost_feature_label(kind)),
                                                  std::to_string(count)}));
  return lines;
}

lumivo_pptx::ImportLimits pptx_import_limits() {
  // The import may take half of what is left; the other half stays for the
  // window's work with the deck (undo, saving, pictures).
  lumivo_pptx::ImportLimits limits;
  // When the headroom is unknown, the reader's own default limit stays. With 8 GiB of headroom the
  // import may hold 4 GiB.
  if (auto room = platform::memory_headroom()) limits.max_bytes = *room / 2;
  return limits;
}

// As a default argument, `limits` is worked out anew at each call that omits it, so it follows the
// memory left at that moment.
std::expected<lumivo_edit::ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t> bytes,
                                                                     const lumivo_pptx::ImportLimits& limits) {
  auto imported = lumivo_pptx::import_pptx(bytes, limits);
  if (!imported) {
    using Kind = lumivo_pptx::PptxImportError::Kind;
    const auto& e = imported.error();
    logger()->info("lumivo: the PowerPoint file did not open: {}", e.text());
    // Each reader error becomes a finished, translated text. TooLarge takes its sentence directly
    // because PptxErrorKind has no value for it.
    switch (e.kind) {
      case Kind::NotPptx: return std::unexpected(pptx_error_text(PptxErrorKind::NotPowerPoint, {}));
      case Kind::EncryptedOrLegacy: return std::unexpected(pptx_error_text(PptxErrorKind::Ole, {}));
      case Kind::Damaged: return std::unexpected(pptx_error_text(PptxErrorKind::Other, e.detail));
      case Kind::TooLarge: return std::unexpected(std::string(translate(lumivo_pptx::import_error_sentence(e.kind))));
    }
    // Reached only if the kind matches none of the cases; the file then counts as damaged, so the
    // function cannot fall through to the successful path.
    return std::unexpected(pptx_error_text(PptxErrorKind::Other, e.detail));
  }
  lumivo_edit::ImportedDeck out;
  out.deck = std::move(imported->deck);
  out.lost_content = lost_content_lines(imported->lost);
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck& deck) {
  // Reads the window's current language at the time of the call and returns a translated error. A
  // save on its own thread uses save_writers instead, which does neither.
  auto bytes = lumivo_pptx::export_pptx(deck, text_language_tag(current_language_byte()));
  if (!bytes) {
    logger()->warn("lumivo: the PowerPoint package was not made: {}", bytes.error().detail);
    return std::unexpected(std::string(translate(bytes.error().text())));
  }
  return std::move(*bytes);
}

lumivo_edit::SaveWriters save_writers(std::string text_lang) {
  // The closure owns its copy of the language tag, so the save thread does not consult the
  // window's current language, and a switch during the save cannot change the file's text
  // language.
  return {[lang = std::move(text_lang)](const lumivo_model::Deck& deck)
              -> std::expected<std::vector<std::uint8_t>, std::string> {
            auto bytes = lumivo_pptx::export_pptx(deck, lang);
            if (!bytes) {
              logger()->warn("lumivo: the PowerPoint package was not made: {}", bytes.error().detail);
              return std::unexpected(bytes.error().text());  // German: the window translates it
            }
            return std::move(*bytes);
          },
          [](const fs::path& target, std::span<const std::uint8_t> bytes, platform::FileStamp* stamp) {
            // Forwards the stamp, so the caller learns the stamp of the file this save wrote.
            return write_file_bytes(target, bytes, stamp);
          }};
}

std::expected<std::vector<std::uint8_t>, std::string> deck_pdf_bytes(const lumivo_model::Deck& deck,
                                                                     const lumivo_model::FontCatalog* catalog,
                                                                     bool notes, const PdfExport& writer) {
  // An empty std::function would throw when called, so it is turned into a text first. This check
  // precedes the one for fonts: asking the user to try again soon would be pointless without a
  // writer.
  if (!writer) return std::unexpected(std::string(translate("Die PDF-Datei konnte nicht erstellt werden.")));
  // A null catalog means that the fonts are still loading, a passing state, hence a text that asks
  // for another try.
  if (!catalog)
    return std::unexpected(
        std::string(translate("Die Schriften werden noch geladen. Bitte versuchen Sie es gleich noch einmal.")));
  auto bytes = writer(deck, *catalog, notes, false);
  // An empty result counts as a failure just like none, in both runs. The fallback run starts only
  // after the normal one has failed, so a deck that exports cleanly is written once.
  if (!bytes || bytes->empty()) bytes = writer(deck, *catalog, notes, true);
  if (!bytes || bytes->empty())
    return std::unexpected(std::string(translate("Die PDF-Datei konnte nicht erstellt werden.")));
  return std::move(*bytes);
}

std::expected<fs::path, std::string> print_via_pdf(std::span<const std::uint8_t> bytes) {
  // A fresh private folder each time: no other user can replace the file
  // between writing and opening it.
  auto folder = platform::make_temp_folder("lumivo-druck-");
  // Until release() is called, `folder` owns the directory, so each early return below also
  // removes it together with anything already written.
  if (!folder) return std::unexpected(folder.error().message);
  const fs::path path = folder->path() / "Lumivo-Druck.pdf";
  if (auto w = write_file_bytes(path, bytes); !w) return std::unexpected(w.error().message);
  // Success means that the PDF program was started, not that it has finished reading or printing.
  if (auto opened = platform::open_local_file(path); !opened) {
    logger()->warn("lumivo: the print file could not be opened: {}", opened.error().message);
    return std::unexpected(opened.error().message);  // the folder goes with `folder`
  }
  // The viewer reads the file after we return, so the folder stays.
  folder->release();
  return path;
}

// Decodes and encodes again, so whatever format the clipboard held, the deck receives a PNG with
// matching dimensions. Any step that fails gives none, without a message.
std::optional<ClipboardPicture> clipboard_picture_from_bytes(std::span<const std::uint8_t> bytes) {
  auto image = platform::picture::decode(bytes);
  if (!image) return std::nullopt;
  // Widened to 64 bits so that the products below do not overflow in 32. A 1920 x 1080 picture
  // needs 1920 * 1080 * 4 = 8294400 bytes.
  const std::uint64_t w = image->width, h = image->height;
  // Has to come before the next check, which divides by h.
  if (w == 0 || h == 0) return std::nullopt;
  // Width x height x 4 must fit and the pixels must all be there.
  if (w > SIZE_MAX / 4 / h || image->rgba.size() < w * h * 4) return std::nullopt;
  auto png = platform::picture::encode_png(*image);
  if (!png) return std::nullopt;
  return ClipboardPicture{std::move(*png), image->width, image->height};
}

// These tables serve twice: paste_forms announces the types, and the readers look up the received
// data by the same list. A type added here therefore takes effect on both sides.
constexpr std::string_view kPictureTypes[] = {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp",
                                              "image/tiff"};
constexpr std::string_view kFileListTypes[] = {"text/uri-list", "x-special/gnome-copied-files"};

constexpr std::string_view kHtmlTypes[] = {"text/html"};

std::vector<gui::PasteForm> paste_forms() {
  // One entry per form, each with its size limit: 256 MiB for pictures and HTML, 1 MiB for file
  // lists, which hold only addresses.
  return {{{std::begin(kPictureTypes), std::end(kPictureTypes)}, kMaxClipboardBytes},
          {{std::begin(kFileListTypes), std::end(kFileListTypes)}, 1u << 20},
          {{std::begin(kHtmlTypes), std::end(kHtmlTypes)}, kMaxClipboardBytes, true}};
}

std::string pasted_text(const gui::PasteEvent& paste) {
  // Plain text wins. HTML is converted only if the text is empty, and a paste with neither gives
  // an empty string, not an error.
  if (!paste.text.empty()) return paste.text;
  const gui::ClipboardData* html = paste.form(kHtmlTypes);
  return html ? html_text(html->bytes) : std::string();
}

std::optional<ClipboardPicture> pasted_picture(const gui::PasteEvent& paste) {
  const gui::ClipboardData* data = paste.form(kPictureTypes);
  if (!data) return std::nullopt;
  return clipboard_picture_from_bytes(
      std::span(reinterpret_cast<const std::uint8_t*>(data->bytes.data()), data->bytes.size()));
}

std::vector<fs::path> local_files_of_uri_list(std::string_view text) {
  // Value of one hex digit in either case, or -1 for any other character.
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<fs::path> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // On a last line without a newline, nl is npos and substr takes all that is left; the next
    // statement then empties `text`, which ends the loop.
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Lines of a uri-list end in CR LF; a CR left in place would become part of the file name.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || !line.starts_with("file://")) continue;
    line.remove_prefix(7);
    // file:///path, or file://localhost/path; another machine's file is not here.
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    if (const std::string_view host = line.substr(0, slash); !host.empty() && host != "localhost") continue;
    std::string path;
    bool ok = true;
    for (std::size_t i = slash; i < line.size(); ++i) {
      if (line[i] != '%') {
        path += line[i];
        continue;
      }
      // Both digits must lie within the line. b is read only once a is valid, so a "%" near the
      // end never reads past it.
      const int a = i + 2 < line.size() ? hex(line[i + 1]) : -1, b = a >= 0 ? hex(line[i + 2]) : -1;
      // A broken escape drops the whole line, as a partly decoded path could name a different
      // file. "%00" is refused too, because a zero byte would cut the path short for the system's
      // file calls.
      if (b < 0 || (a == 0 && b == 0)) {
        ok = false;
        break;
      }
      // For "%20" this is 2 * 16 + 0 = 32, a space. Escapes are decoded byte by byte, so a letter
      // of several UTF-8 bytes comes together from consecutive escapes.
      path += char(a * 16 + b);
      i += 2;
    }
    if (ok) out.emplace_back(std::move(path));
  }
  return out;
}

std::vector<fs::path> pasted_files(const gui::PasteEvent& paste) {
  const gui::ClipboardData* data = paste.form(kFileListTypes);
  if (!data) return {};
  std::string_view text = data->bytes;
  // GNOME's list starts with the action, "copy" or "cut", on a line of its own.
  if (data->type == "x-special/gnome-copied-files") {
    // `text` is a view into the paste's bytes, so skipping the action copies nothing. A list
    // without a newline holds only the action and gives no files.
    const std::size_t nl = text.find('\n');
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return local_files_of_uri_list(text);
}

void new_window_with_design(std::string_view design) {
  // Passes the design as the argument after "--neu", in the form of a command line for the new
  // window.
  talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({"--neu", std::string(design)}));
}

void request_window_for_file(const fs::path& path) {
  // Absolute, so the new window finds the file whatever its working folder.
  talvo_fenster::push_window_request(
      talvo_fenster::WindowRequest::open({lumivo_edit::path_text(lumivo_edit::absolute_path(path))}));
}

}  // namespace lumivo_app
