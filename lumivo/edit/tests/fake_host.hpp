/*
 * Answers the editor's host calls from plain fields, so commands run without a window. A test
 * fills the answer queues and switches first, runs a command, then reads the lists and counters.
 * Most calls stay in memory; write_file_bytes alone reaches the disk, unless it is told to fail.
 * Nothing resets the records, so they add up for as long as one host is used.
 */
#pragma once
// A window for the command tests: German texts unchanged (numbers with a
// decimal comma unless `english`), dialogs answered
// from a list, files written through the platform, and a record of every
// notice, request and settings write.

#include <cstdio>
#include <deque>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lumivo/edit/host.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_edit::test {

struct FakeHost : EditHost {
  // One entry is used up per dialog. An entry without a path is a cancelled dialog, and an empty
  // queue cancels too, so a test that expects no dialog can leave it empty.
  std::deque<std::optional<std::filesystem::path>> open_answers;
  std::deque<std::optional<std::filesystem::path>> save_answers;
  // What a command proposed when it asked for a place to save: the suggested name, the folder to
  // start in, if there is one, and whether PowerPoint was the format.
  struct SaveAsked {
    std::string name;
    std::optional<std::filesystem::path> folder;
    bool powerpoint;
  };
  std::vector<SaveAsked> save_asked;
  std::vector<std::string> toasts;
  std::vector<std::string> window_designs;
  std::vector<std::filesystem::path> window_files;
  int prefs_writes = 0;
  int closes = 0;
  int pdf_exports = 0;
  int pptx_exports = 0;
  bool signed_in = false;
  // Checked before the file is touched, so a failed write leaves the target as it was.
  bool fail_writes = false;
  double time = 0;       // the toolkit's input time
  bool english = false;  // numbers with a decimal point
  std::optional<std::vector<std::uint8_t>> pptx;  // what the PowerPoint writer gives (none: it fails)
  std::optional<ImportedDeck> pptx_read;          // what the PowerPoint reader gives
  bool out_of_memory = false;                     // the PowerPoint reader and writer run out of memory

  // Returns the caller's own view, which stays valid just as long as the text behind it.
  std::string_view translate(std::string_view german) const override { return german; }
  // Both kinds of notice end in the same list, in the order they were shown.
  void show_toast(std::string_view german) override { toasts.emplace_back(german); }
  void show_toast_owned(std::string text) override { toasts.push_back(std::move(text)); }
  std::string translate_numbered(std::string_view text) const override { return std::string(text); }
  std::string format_decimal(double value, int decimals) const override {
    char buf[64];
    // Without grouping: 1234.5 with one decimal gives "1234,5". The output is cut at 63 characters
    // to fit the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string out = buf;
    if (!english)
      for (char& c : out)
        if (c == '.') c = ',';
    return out;
  }
  double input_time() const override { return time; }
  std::optional<std::filesystem::path> open_file_dialog() override {
    if (open_answers.empty()) return std::nullopt;
    auto a = open_answers.front();
    open_answers.pop_front();
    return a;
  }
  std::optional<std::filesystem::path> save_file_dialog(std::string_view name,
                                                        const std::optional<std::filesystem::path>& folder,
                                                        bool powerpoint) override {
    // Recorded before the answer is looked up, so a cancelled dialog leaves its entry as well.
    save_asked.push_back({std::string(name), folder, powerpoint});
    if (save_answers.empty()) return std::nullopt;
    auto a = save_answers.front();
    save_answers.pop_front();
    return a;
  }
  platform::Result<void> write_file_bytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                          platform::FileStamp* stamp = nullptr) override {
    if (fail_writes) return platform::fail(platform::ErrorKind::Io, "The disk is full.");
    // The view is built with an explicit length because file bytes may contain zeros. The stamp
    // pointer is handed on as it comes, and it may be null.
    return platform::replace_file(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  {.stamp = stamp});
  }
  std::expected<ImportedDeck, std::string> open_pptx_file(std::span<const std::uint8_t>) override {
    // Thrown instead of returned, so it passes by the error branch of the result, and the caller
    // needs a catch of its own. It comes first and wins over a prepared deck.
    if (out_of_memory) throw std::bad_alloc();
    // Returned as a copy, so the same prepared deck can be opened several times.
    if (pptx_read) return *pptx_read;
    return std::unexpected(std::string("Die Datei ist keine PowerPoint-Präsentation."));
  }
  // The deck passed in is ignored: the result depends on the two fields alone.
  std::expected<std::vector<std::uint8_t>, std::string> pptx_bytes(const lumivo_model::Deck&) override {
    if (out_of_memory) throw std::bad_alloc();
    if (pptx) return *pptx;
    return std::unexpected(std::string("Die PowerPoint-Datei konnte nicht erstellt werden."));
  }
  void export_pdf(bool) override { ++pdf_exports; }
  void export_pptx() override { ++pptx_exports; }
  void save_prefs() override { ++prefs_writes; }
  void new_window_with_design(std::string_view design) override { window_designs.emplace_back(design); }
  void request_window_for_file(const std::filesystem::path& path) override { window_files.push_back(path); }
  void close_window() override { ++closes; }
  void request_repaint() override {}
  void forget_pictures() override {}
  bool is_signed_in() const override { return signed_in; }
  // Counts the request even when assistant_offered makes it fail, so a test can tell a refused
  // request from one that was not made.
  bool open_assistant() override {
    ++assistant_opens;
    return assistant_offered;
  }
  int assistant_opens = 0;
  bool assistant_offered = true;

  // The system clipboard: its text (none: no text) and picture.
  std::optional<std::string> clipboard;
  std::optional<ClipboardPicture> picture;
  std::deque<std::optional<std::filesystem::path>> picture_answers;
  std::uint8_t language = 1;
  int picture_reloads = 0;
  std::optional<std::string> read_clipboard_text() override { return clipboard; }
  // Replaces the text and leaves the picture, so a test that needs a clipboard with text alone
  // must keep picture empty.
  void copy_text(std::string_view text) override { clipboard = std::string(text); }
  std::optional<ClipboardPicture> clipboard_image_png() override { return picture; }
  std::optional<std::filesystem::path> picture_file_dialog() override {
    // Follows the same rule as the other dialogs: an empty queue means that the user cancelled.
    if (picture_answers.empty()) return std::nullopt;
    auto a = picture_answers.front();
    picture_answers.pop_front();
    return a;
  }
  std::uint8_t ui_language() const override { return language; }
  void reload_pictures() override { ++picture_reloads; }
};

}  // namespace lumivo_edit::test
