/*
 * Builds the modal question asked when a chosen save format would lose part of the document. The
 * window function turns the format into a label, fits it into translated patterns, sizes the
 * dialog to its buttons and lists one line per loss. Clicks and keys end in one byte, the keys
 * read after the clicks. Nothing is kept between calls: kKeepNoAnswer means that the question
 * still stands.
 */
#include "vantrel/ui/keep_format_prompt.hpp"

#include <imgui.h>

#include <algorithm>

#include "vantrel/ui/controls.hpp"
#include "vantrel/ui/text.hpp"
#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

namespace {

// The least width in points; a longer row of translated buttons widens the dialog beyond it.
constexpr float kWidth = 400;

std::string filled(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  // Only the first "{}" is replaced, and a pattern without one comes back unchanged: "Use {}" with
  // "Markdown" gives "Use Markdown".
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

std::string format_label(vantrel_doc::FileFormat format) {
  using F = vantrel_doc::FileFormat;
  switch (format) {
    case F::Text: return std::string(tr("Plain Text"));
    case F::Markdown: return "Markdown";
    case F::Html: return std::string(tr("Web Page"));
    // Every format not named above reads as a Word document.
    default: return std::string(tr("Word Document"));
  }
}

std::string loss_label(vantrel_doc::FormatLoss loss) {
  using L = vantrel_doc::FormatLoss;
  switch (loss) {
    case L::Pictures: return std::string(tr("the pictures"));
    case L::Header: return std::string(tr("the header"));
    case L::Footer: return std::string(tr("the footer"));
    case L::PageSetup: return std::string(tr("the page setup: paper size, margins, page colour and border"));
    case L::Watermark: return std::string(tr("the watermark"));
    case L::Tables: return std::string(tr("the tables, whose cells become lines"));
    case L::Lists: return std::string(tr("the bullets and numbers of lists"));
    case L::ListNumbers: return std::string(tr("list numbers in letters, Roman numerals or from a start of their own"));
    case L::OwnBullets: return std::string(tr("bullets of their own, such as the ticked and open boxes of task lists"));
    case L::Formatting: return std::string(tr("all formatting: styles, bold, italic, links and the rest"));
    case L::CharacterLooks: return std::string(tr("underline, strikethrough, colours, sizes, fonts and alignment"));
    case L::HiddenText: return std::string(tr("hidden text"));
    case L::Direction: return std::string(tr("the right-to-left direction of paragraphs"));
    case L::ParagraphLooks: return std::string(tr("paragraph borders and shading"));
    case L::Drawings: return std::string(tr("text boxes, shapes and lines (their text is kept)"));
  }
  // Reached only by a value outside the cases; the empty text would leave a bare bullet in the
  // window.
  return {};
}

std::uint8_t keep_format_window(gui::Frame& frame, const ChromePalette& pal, vantrel_doc::FileFormat format,
                                std::span<const vantrel_doc::FormatLoss> losses) {
  const std::string name = format_label(format);
  const std::string keep = filled(tr("Use {}"), name);
  // The order counts: the index of the clicked button becomes the answer below.
  const RowButton buttons[] = {{keep, true}, {tr("Save as Word Document…")}, {tr("Cancel")}};
  // As wide as the three buttons in a row need, in every language.
  float width = kWidth;
  {
    float row = 0;
    // Each button brings 8 points of gap, the last one too, so the row has a little room to spare.
    for (const auto& b : buttons) row += dialog_button_width(frame.context(), b.label) + 8;
    width = std::max(width, row);
  }
  std::uint8_t answer = kKeepNoAnswer;
  // The lambda writes into `answer` by reference while the dialog is drawn, and the keys are
  // looked at afterwards.
  const DialogEvents ev = modal_dialog(frame, pal, "keep-format", {}, width, [&] {
    text_item(frame, filled(tr("Keep the {} format?"), name), ui_format(14, pal.text(), true), width);
    gap(12);
    text_item(frame, tr("This format cannot keep everything in the document. It leaves out:"),
              ui_format(13, pal.text()), width);
    gap(6);
    for (const auto loss : losses) text_item(frame, "\u2022 " + loss_label(loss), ui_format(13, pal.text()), width);
    gap(10);
    text_item(frame, tr("A Word document keeps all of it."), ui_format(13, pal.secondary()), width);
    gap(18);
    if (auto b = button_row_right_to_left(frame, pal, width, buttons))
      answer = *b == 0 ? kKeepTheFormat : *b == 1 ? kSaveAsWord : kKeepCancelled;
  });
  // Keys override a click of the same frame, and Escape, tested last, overrides Enter: with both
  // down the result is kKeepCancelled.
  if (ev.enter) answer = kKeepTheFormat;
  if (ev.escape) answer = kKeepCancelled;
  return answer;
}

}  // namespace vantrel_ui
