#pragma once
// The editing state of one document window and every operation on it:
// typing, keys, caret edits, character and paragraph formats, clipboard,
// pictures and tables, page setup, stories, find and replace, and the dotted
// command ids. The page view feeds it input and reads its fields every
// frame; the application shell creates it and hands it every command id that
// is not the shell's own.
//
// Every edit follows one protocol: (1) record the undo step (push_edit_step,
// or History::push with kind 0 or 1 for typing and deleting), (2) change
// `document`, (3) place the selection, (4) mark_edited(). While a header or
// footer is edited, that story's paragraphs sit in the body slot, so every
// operation works on `document.body` without knowing the story.
//
// Index (one .cpp each):
//   editor.cpp        record, creation, undo protocol, stories, statistics, TOC
//   commands.cpp      run_command: the id vocabulary
//   keys.cpp          handle_keys, type_text, smart quotes
//   caret_edits.cpp   Enter, breaks, Backspace, Delete, replace, caret
//   char_format.cpp   character setters over ranges, the size ladder
//   para_format.cpp   paragraph setters, style text sizes
//   clipboard.cpp     copy, cut, paste
//   objects.cpp       pictures and tables at the caret
//   page_setup.cpp    paper, margins, colour, border, watermark, page numbers
//   find.cpp          find and replace
//   spell.cpp         the spelling hook
//   spell_engine.cpp  the system's spell checker behind it (Hunspell)

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vantrel/doc/history.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/editor/layout_queries.hpp"

namespace vantrel_editor {

using vantrel_doc::Document;
using vantrel_doc::History;
using vantrel_doc::Paragraph;
using vantrel_doc::PicturePtr;
using vantrel_doc::Rgb;
using vantrel_doc::RunFormat;
using vantrel_doc::Selection;

enum class Story : std::uint8_t { Body = 0, Header = 1, Footer = 2 };

// The keys the editor acts on; the page widget maps the toolkit's keys here.
enum class EditKey : std::uint8_t {
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown,
  Escape, Tab, Backspace, Delete, Enter, Space, Insert, Other,
};
struct KeyMods {
  bool alt = false, ctrl = false, shift = false, command = false;  // command: Ctrl on Linux
};

// The system clipboard as the editor uses it: HTML with its plain-text
// alternative in one ownership, and plain text and HTML back.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void set_html(std::string_view html, std::string_view text) = 0;
  virtual std::optional<std::string> text() = 0;
  // The HTML another program offers; none when it offers none.
  virtual std::optional<std::string> html() { return std::nullopt; }
};

// An English interface text to the interface language.
using Translate = std::function<std::string(std::string_view)>;

// The settings the editor copies when it is created.
struct EditorSettings {
  bool smart_quotes = true;  // settings key smart_quotes
  bool auto_lists = true;    // settings key autoformat
  std::uint8_t language = 1; // 0 English, 1 German, 2 Turkish, 3 Polish
};

using FormatChange = std::function<void(RunFormat&)>;
using ParagraphChange = std::function<void(Paragraph&)>;
using FormatTest = std::function<bool(const RunFormat&)>;

// One page-number footer or none.
enum class PageNumbers : std::uint8_t { None, Center, Right };

// The Paragraph dialog's values.
struct ParagraphAttrs {
  vantrel_doc::Alignment align = vantrel_doc::Alignment::Left;
  float indent_left = 0, indent_first = 0;
  std::optional<float> space_before, space_after, line_spacing;
  bool page_break_before = false;
};

struct Editor {
  // --- find and replace ---
  std::optional<std::size_t> find_current;
  std::string find_query;
  std::string replace_text;
  std::vector<std::pair<DocPos, DocPos>> find_matches;
  std::uint64_t find_revision = 0;
  bool match_case = false;
  // --- the document ---
  Document document;
  History history;
  std::string ime_text;  // the input method's composition, shown at the caret
  std::optional<std::filesystem::path> path;
  std::optional<std::pair<std::string, Document>> clipboard_copy;
  std::optional<float> goal_x;           // kept across Up and Down
  std::optional<RunFormat> pending_format;  // taken by the next typed text
  std::uint64_t instance = 0;
  Selection selection;
  std::uint64_t revision = 1;
  std::size_t story_page = 0;
  bool dirty = false;
  bool smart_quotes = true;
  bool auto_lists = true;
  bool scroll_to_caret = true;
  Story story = Story::Body;
  std::uint8_t language = 1;
  // --- what the editor needs of the platform ---
  std::shared_ptr<Clipboard> clipboard;  // none: copies stay inside the editor
  Translate tr;                          // none: English
  // The wall clock for "insert.date" (local time zone); tests put their own here.
  std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
    return std::chrono::system_clock::now();
  };

  // A new editor for a document (selection at the start, revision 1, clean).
  static Editor create(Document doc, std::optional<std::filesystem::path> path = std::nullopt,
                       const EditorSettings& settings = {}, Translate tr = {});

  // --- protocol (editor.cpp) ---
  void record_step(std::uint8_t kind);  // an undo step of `kind` in the current story
  void push_edit_step();  // a kind-2 undo step, merge timer reset
  // "edit.undo" / "edit.redo": restores the newest step, in the story it
  // was recorded in; false when there is none.
  bool undo_step(bool redo);
  void mark_edited();     // dirty, revision + 1, scroll to caret
  // Runs a command or key that may edit. When memory runs out during it,
  // the document, selection, story and undo steps are as before it,
  // `out_of_memory` is set for the window to tell the user, and false is
  // returned: a failed allocation never ends the process with unsaved work.
  bool within_memory(const std::function<void()>& edit);
  bool out_of_memory = false;
  std::string translate(std::string_view english) const;
  // The document as it will be saved: the body back in its slot.
  Document story_document() const;
  // The selection clamped into the document (after outside changes).
  void clamp_selection();
  std::pair<DocPos, DocPos> ordered_selection() const;

  // --- commands (commands.cpp) ---
  // True for an id of the editor's vocabulary, whether or not it changed
  // anything; false, changing nothing, for any other id.
  bool run_command(std::string_view id);

  // --- keys and typing (keys.cpp) ---
  bool handle_keys(EditKey key, KeyMods mods, const LayoutQueries* layout);
  void type_text(std::string_view text);

  // --- caret edits (caret_edits.cpp) ---
  void enter();
  void insert_line_break();
  void insert_page_break();
  void backspace(bool word);
  void delete_forward(bool word);
  void delete_selection();
  void replace_selection(std::string_view text);
  void set_caret(std::size_t para, std::size_t offset);
  // (run text, address) of the link at the caret.
  std::optional<std::pair<std::string, std::string>> link_at_caret() const;

  // --- character formats (char_format.cpp) ---
  RunFormat current_format() const;
  void set_run_attribute(const FormatChange& change);
  bool attribute_state(const FormatTest& test) const;
  void toggle_attribute(bool (*get)(const RunFormat&), void (*set)(RunFormat&, bool));
  void step_font_size(float base_size, bool grow);
  void set_font_family(std::string name);
  void set_font_size(float size);
  void set_text_color(std::optional<Rgb> color);
  void set_highlight(std::optional<Rgb> color);
  void clear_character_format();
  void remove_link();
  void apply_format(const RunFormat& format);
  void set_run_attribute_dialog(const RunFormat& format);
  void set_link(std::string_view display_text, std::string_view address);
  bool is_bold() const;
  bool is_italic() const;
  bool is_underline() const;
  bool is_strike() const;
  bool is_superscript() const;
  bool is_subscript() const;
  bool is_untouched_blank() const;

  // --- paragraph formats (para_format.cpp) ---
  void set_paragraph_attr(const ParagraphChange& change);
  void set_alignment(vantrel_doc::Alignment a);
  void set_indent_left_cm(float cm);
  void set_first_line_indent_cm(float cm);
  void set_space_before(float pt);
  void set_space_after(float pt);
  void clear_paragraph_format();
  void set_paragraph_attrs(const ParagraphAttrs& values);
  void toggle_list(vantrel_doc::ListKind kind);
  void change_indent(int delta);
  void set_paragraph_style(std::uint8_t style);

  // --- clipboard (clipboard.cpp) ---
  void copy_selection();
  void cut();
  // The clipboard's text; with `html`, another program's formatted copy of
  // it, pasted with its paragraphs and formats unless the text is this
  // editor's own last copy. False, changing nothing, when there is neither
  // text nor HTML with text to paste.
  bool paste(std::string_view text, std::optional<std::string_view> html = std::nullopt);
  // Pastes what the system clipboard holds; false when it holds neither
  // text nor HTML with text, and nothing changed.
  bool paste_from_clipboard();
  // A paste of a text of many lines makes the paragraphs of its lines after
  // the first on another thread: the window answers meanwhile, and input
  // waits behind the paste until finish_paste has put them in place (true
  // once none is pending). With no memory for them, the paste is undone and
  // `out_of_memory` set.
  bool paste_pending() const { return pending_lines != nullptr; }
  bool finish_paste();
  // The paste of a finish_paste that ran out of memory undone, its pending
  // lines dropped; `out_of_memory` set.
  void drop_paste();
  struct PendingLines;
  std::shared_ptr<PendingLines> pending_lines;
  // Called on another thread when a pending paste's paragraphs are made.
  std::function<void()> wake;

  // --- pictures and tables (objects.cpp) ---
  void insert_picture(PicturePtr picture);
  void insert_table(std::uint32_t rows, std::uint32_t cols);
  std::optional<std::pair<DocPos, PicturePtr>> selected_picture() const;
  bool resize_picture(float width);
  void table_command(std::uint8_t code);

  // --- page setup (page_setup.cpp) ---
  void set_margins(float top, float left, float bottom, float right);
  void set_page_size(float width_cm, float height_cm);
  void set_orientation(bool landscape);
  void set_page_color(std::optional<Rgb> color);
  void toggle_page_border();
  void set_watermark_text(std::optional<std::string> text);
  void set_watermark_picture(PicturePtr picture, bool washout);
  void set_page_numbers(PageNumbers where);

  // --- stories, statistics, table of contents (editor.cpp) ---
  void set_story(Story story, std::size_t page);
  std::pair<std::size_t, std::size_t> statistics() const;  // words, characters of the body
  // `pages`: the page number of every body paragraph.
  void insert_toc(const std::vector<std::size_t>& pages);

  // --- find and replace (find.cpp) ---
  void refresh_find_matches();
  void find_step(bool backwards);
  void replace_current();
  std::size_t replace_all();

 private:
  // Counts per paragraph text, so a keystroke recounts one paragraph only,
  // and the totals of the revision they were made for.
  // A copied editor starts without counts: its document may go another way.
  // The stamps of the story's paragraphs last counted, and their counts: a
  // change counts only the paragraphs it wrote, and in a long one only the
  // words around the change.
  struct StatisticsCache {
    vantrel_doc::ParagraphStamps counted;
    std::vector<std::pair<std::size_t, std::size_t>> per_para;
    std::optional<std::pair<std::uint64_t, Story>> made_for;
    std::pair<std::size_t, std::size_t> totals;
    StatisticsCache() = default;
    StatisticsCache(const StatisticsCache&) {}
    StatisticsCache(StatisticsCache&&) = default;
    StatisticsCache& operator=(const StatisticsCache&) {
      *this = StatisticsCache{};
      return *this;
    }
    StatisticsCache& operator=(StatisticsCache&&) = default;
  };
  mutable StatisticsCache statistics_;
  // The word around the caret and the format there, for the revision and
  // caret they were found at: the ribbon asks for them every frame.
  struct CaretLook {
    std::optional<std::tuple<std::uint64_t, Story, DocPos, DocPos>> made_for;
    std::optional<std::pair<DocPos, DocPos>> word;
    RunFormat format;
  };
  mutable CaretLook caret_look_;
  const CaretLook& caret_look() const;
  friend std::optional<std::pair<DocPos, DocPos>> caret_word(const Editor& e);
  // Runs a page-level change with the real body in its slot.
  void with_body_in_place(const std::function<void()>& change);
};

// The name a window title shows for the editor's document.
std::string display_name(const Editor& editor);

// The typographic quote for a typed " (double) or ' after `previous`
// (none at a paragraph start), in the editor's language.
char32_t smart_quote(const Editor& editor, bool double_quote, std::optional<char32_t> previous);

// The next size of the ladder 8 ... 96 up or down.
float font_size_step(float size, bool grow);
// The text size a paragraph style implies for a document base size.
float style_text_size(std::uint8_t style, float base);

// The command ids the AI assistant may run: every id run_command handles
// except those that reach the user's clipboard (edit.copy, edit.cut, edit.paste).
bool ai_may_run(std::string_view id);

// The AI tool's format change, its arguments already parsed by the tool
// ("fett", "kursiv", "unterstrichen", "durchgestrichen", "farbe",
// "hervorhebung", "groesse", "schrift"); a field left empty changes nothing.
struct AiFormat {
  std::optional<bool> bold, italic, underline, strike;
  std::optional<Rgb> color, highlight;
  std::optional<double> size;  // not finite: refused; else clamped to 1 ... 1638
  std::optional<std::string> font;
};
void apply_ai_format(RunFormat& format, const AiFormat& change);
// The paragraph half ("ausrichtung", "vorlage", "liste"); a list kind sets level 0.
struct AiParagraph {
  std::optional<vantrel_doc::Alignment> align;
  std::optional<vantrel_doc::ParagraphStyle> style;
  std::optional<std::optional<vantrel_doc::ListKind>> list;  // set to none: leave the list
};
void apply_ai_paragraph(Paragraph& p, const AiParagraph& change);

// Range walks the setters are made of; they record no undo step.
void format_range(Document& doc, DocPos start, DocPos end, const FormatChange& change);
bool range_has_attribute(const Document& doc, DocPos start, DocPos end, const FormatTest& test);
void set_paragraph_attr_range(Document& doc, std::size_t first, std::size_t last, const ParagraphChange& change);

// The entry for one heading of the table of contents.
std::optional<Paragraph> toc_entry(const Paragraph& p, const std::vector<std::size_t>& pages, std::size_t index,
                                   float text_width);

}  // namespace vantrel_editor
