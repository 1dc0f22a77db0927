#pragma once
// STAND-IN for vantrel/editor's `Editor` until that library lands: the
// editing state of the open document with the handful of operations the
// shell calls (command ids, the format for the next typed text, the stored
// form of the document, undo steps) and plain typing. It knows no header or
// footer editing, tables, spelling or smart quotes; ids it does not know do
// nothing. Swap it for the real editor by replacing this header's users'
// include; the member names follow the editor's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel/doc/history.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_app {

enum class Story : std::uint8_t { Body, Header, Footer };

struct EditorOptions {
  bool smart_quotes = true;
  bool autoformat = true;
  std::uint8_t quote_language = 1;  // the interface language byte
};

// A new document identity from the process-wide counter (from 1).
std::uint64_t next_document_number();

struct Editor {
  vantrel_doc::Document doc;
  vantrel_doc::History history;
  vantrel_doc::Selection selection;
  Story story = Story::Body;
  std::optional<std::filesystem::path> path;
  std::uint64_t doc_number = 0;
  std::uint64_t revision = 1;
  bool dirty = false;
  bool smart_quotes = true;
  bool autoformat = true;
  std::uint8_t quote_language = 1;
  std::string find_query;
  bool match_case = false;
  std::vector<std::pair<vantrel_doc::DocPos, vantrel_doc::DocPos>> find_matches;
  std::size_t find_index = 0;
  std::optional<vantrel_doc::RunFormat> pending_format;  // set by a toggle without selection
  bool scroll_to_caret = false;

  // Caret at the start, empty history, revision 1, not dirty, a new identity.
  static Editor create(vantrel_doc::Document doc, std::optional<std::filesystem::path> path,
                       const EditorOptions& options);

  // Runs an editing command id; unknown ids do nothing.
  void run_command(std::string_view id);
  // The format the next typed text takes.
  vantrel_doc::RunFormat current_format() const;
  // The display text and address of the link run at the caret.
  std::optional<std::pair<std::string, std::string>> link_at_caret() const;
  void set_story(Story story);
  // The document with every story in its place (a copy).
  vantrel_doc::Document story_document() const;
  // One undo step; the change goes to every run of the selection, or to the
  // format of the next typed text when nothing is selected.
  void set_run_attribute(const std::function<void(vantrel_doc::RunFormat&)>& change);
  // One undo step; writes a table of contents at the caret from the headings,
  // each with the page it starts on (`first_para_of_page`: per page, the
  // index of its first paragraph plus one).
  void go_to_heading(const std::vector<std::size_t>& first_para_of_page);
  void insert_picture(vantrel_doc::PicturePtr picture);
  void replace_selection(std::string_view text);
  // One undo step: the selection becomes `text` linked to `address`.
  void insert_link(std::string_view text, std::string_view address);
  // One undo step; the number of matches replaced.
  std::size_t replace_all(std::string_view query, std::string_view replacement);
  void refresh_find_matches();
  void find_step(bool backwards);

  // Typing (the page area's keys).
  void type_text(std::string_view text);
  void enter();
  void backspace();
  void delete_forward();
  // Moves the caret; `extend` keeps the anchor.
  void move_to(vantrel_doc::DocPos pos, bool extend);
  void move_left(bool extend);
  void move_right(bool extend);
  void move_up(bool extend);
  void move_down(bool extend);
  std::optional<std::string> selected_text() const;
  void paste_text(std::string_view text);

  // Records the state before an edit of `kind` (vantrel_doc::StepKind).
  void record(std::uint8_t kind);
  // After an edit: dirty, and a new revision for the layout.
  void changed();
  // Not dirty, no path, one paragraph whose runs are all empty.
  bool pristine() const;
  bool caret_in_table() const;
};

}  // namespace vantrel_app
