/*
 * Turns a template number into a filled document. build_template sets font, size and author, makes
 * the date text once and then chooses a body. The letter and the report are plain lists of
 * paragraphs that depend on their arguments alone, while the minutes are built inside the
 * document, because the table and text insertion used there edit a document and not a list. The
 * small helpers at the top make the paragraphs for all three. Whichever body was chosen, the
 * trailing paragraph is ensured last, when the body is complete.
 */
#include "vantrel/doc/templates.hpp"

#include <fmt/format.h>

#include <ctime>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/table.hpp"

namespace vantrel_doc {

namespace {

Paragraph line(std::string_view text, RunFormat f = {}) { return Paragraph::from_text(text, f); }

Paragraph styled(ParagraphStyle style, std::string_view text) {
  Paragraph p = line(text);
  p.style = style;
  return p;
}

Paragraph item(ListKind kind, std::string_view text) {
  Paragraph p = line(text);
  p.list = ListInfo{kind, 0};
  return p;
}

std::vector<Paragraph> letter(const Translate& tr, std::string_view author, const std::string& date) {
  RunFormat small;
  small.size = 8.0f;
  RunFormat bold;
  bold.bold = true;
  std::vector<Paragraph> ps;
  // Assigns both spacings, an empty one included: {} leaves that side without a value of its own,
  // which is not the same as 0. Paragraphs pushed directly keep what line() gave them.
  auto add = [&](Paragraph p, std::optional<float> before, std::optional<float> after) {
    p.space_before = before;
    p.space_after = after;
    ps.push_back(std::move(p));
  };
  // The space behind \xB7 also ends the hex escape; a digit directly after it would be read as
  // part of the escape.
  add(line(fmt::format("{} \xC2\xB7 {}", author, tr("Street 1 \xC2\xB7 12345 Town")), small), {}, 6.0f);
  add(line(tr("Company")), {}, 0.0f);
  add(line(tr("First Name Last Name")), {}, 0.0f);
  add(line(tr("Street and Number")), {}, 0.0f);
  add(line(tr("Postcode Town")), {}, 36.0f);
  Paragraph d = line(date);
  d.align = Alignment::Right;
  ps.push_back(std::move(d));
  add(line(tr("Subject"), bold), 18.0f, 18.0f);
  ps.push_back(line(tr("Dear Sir or Madam,")));
  ps.push_back(line(tr("Text of the letter.")));
  ps.push_back(line(tr("Yours faithfully")));
  add(line(author), 30.0f, {});
  return ps;
}

std::vector<Paragraph> report(const Translate& tr, const std::string& date) {
  return {
      styled(ParagraphStyle::Title, tr("Report")),
      styled(ParagraphStyle::Subtitle, date),
      styled(ParagraphStyle::Heading1, tr("Introduction")),
      line(tr("What this report is about.")),
      styled(ParagraphStyle::Heading1, tr("Results")),
      item(ListKind::Bullet, tr("First result")),
      item(ListKind::Bullet, tr("Second result")),
      item(ListKind::Bullet, tr("Third result")),
      styled(ParagraphStyle::Heading1, tr("Next Steps")),
      line(""),
  };
}

// Edits doc in place and returns its body by value, so the caller's assignment to the same
// doc.body reads from a copy.
ParagraphList minutes(Document& doc, const Translate& tr, const std::string& date) {
  doc.body = ParagraphList{styled(ParagraphStyle::Title, tr("Minutes")), line("")};
  std::size_t cell = insert_table(doc, 1, 0, 3, 2);
  RunFormat bold;
  bold.bold = true;
  const std::string rows[3][2] = {{tr("Date"), date}, {tr("Place"), ""}, {tr("Participants"), ""}};
  // Relies on one paragraph per cell, row after row: if the first cell is paragraph n, the date
  // goes to n + 1 and the last, empty value to n + 5.
  for (const auto& row : rows) {
    insert_text(doc, cell++, 0, row[0], bold);
    insert_text(doc, cell++, 0, row[1], {});
  }
  // Removes an empty paragraph left below the table, so that the heading follows directly. The
  // cell test matters because the last table cell is empty too and must stay.
  const Paragraph& last = doc.body.back();
  if (last.is_empty() && !last.cell) doc.body.erase(doc.body.size() - 1);
  doc.body.push_back(styled(ParagraphStyle::Heading1, tr("Agenda")));
  doc.body.push_back(item(ListKind::Numbered, tr("Opening")));
  doc.body.push_back(item(ListKind::Numbered, tr("Topics")));
  doc.body.push_back(item(ListKind::Numbered, tr("Other business")));
  doc.body.push_back(styled(ParagraphStyle::Heading1, tr("Decisions")));
  doc.body.push_back(line(""));
  return doc.body;
}

}  // namespace

std::string template_date_text(std::chrono::system_clock::time_point now) {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // Anything before 1970 becomes 0, which west of UTC still gives 31.12.1969 as the local day.
  std::time_t t = secs > 0 ? static_cast<std::time_t>(secs) : 0;
  std::tm local{};
  if (!localtime_r(&t, &local)) return "01.01.1970";
  // tm_mon counts from 0 and tm_year from 1900: 5, 2 and 127 give 05.03.2027.
  return fmt::format("{:02}.{:02}.{}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

Document build_template(std::uint64_t number, std::string_view font, float size, std::string_view author,
                        const Translate& translate, std::chrono::system_clock::time_point now) {
  // Calling an empty std::function throws, so a missing translation is replaced by one that
  // returns its key.
  Translate tr = translate ? translate : [](std::string_view key) { return std::string(key); };
  Document doc;
  doc.font = SharedText(std::string(font));
  doc.font_size = size;
  doc.author = std::string(author);
  const std::string date = template_date_text(now);
  switch (number) {
    case 1: doc.body = ParagraphList(letter(tr, author, date)); break;
    case 2: doc.body = ParagraphList(report(tr, date)); break;
    case 3: doc.body = minutes(doc, tr, date); break;
    default: doc.body = ParagraphList{Paragraph::empty()}; break;
  }
  ensure_trailing_paragraph(doc);
  return doc;
}

}  // namespace vantrel_doc
