/*
 * Checks a deck for accessibility problems, completes typed links and formats UTC times. The check
 * makes one pass over the slides, keeping the titles seen so far and resolving each slide's
 * background before its shapes are judged against it. It reads the deck without changing it, and
 * takes its wording and number format from the host. The link and time functions share no state
 * with it.
 */
#include "lumivo/edit/checks.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "lumivo/edit/host.hpp"
#include "lumivo/edit/placeholders.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;

bool blank(std::string_view text) { return platform::trim_white_space(text).empty(); }


// The colour of the first run that sets one; Dk1 when none does.
lumivo_model::Color text_color(const lumivo_model::TextBody& body) {
  // One colour stands for the whole body: the first one set in reading order, resolved later
  // against the deck's theme.
  for (const auto& para : body.paras)
    for (const auto& run : para.runs)
      if (run.style.color) return *run.style.color;
  return lumivo_model::Color::theme(lumivo_model::Slot::Dk1);
}

// A run holding just spaces counts as text here, since the test is for length and not for visible
// characters.
bool has_text(const lumivo_model::TextBody& body) {
  for (const auto& para : body.paras)
    for (const auto& run : para.runs)
      if (!run.text.empty()) return true;
  return false;
}

}  // namespace

std::vector<AccessibilityIssue> accessibility_issues(const lumivo_model::Deck& deck, const EditHost& host) {
  std::vector<AccessibilityIssue> out;
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const auto& slide = deck.slides[i];
    std::string title = slide.title_text();
    if (!blank(title)) {
      // Compares exact text, so case and surrounding spaces matter. The first slide with a title
      // is not reported, each later one is: three slides called "Intro" give two issues.
      if (std::find(titles.begin(), titles.end(), title) != titles.end())
        out.push_back({0, 0, i, fill_placeholders(host.translate("Doppelter Folientitel „{}“"), {title})});
    } else {
      out.push_back({0, 0, i, std::string(host.translate("Folie ohne Titel"))});
    }
    // Added after the comparison, so a slide does not match itself. Blank titles are stored too
    // but do no harm, because only non-blank titles are looked up.
    titles.push_back(std::move(title));

    // Left empty unless the background is one solid colour; text on an unfilled shape is then not
    // measured.
    std::optional<lumivo_model::Rgba> background;
    const lumivo_model::Fill bg = deck.effective_background(slide);
    if (const auto* solid = std::get_if<lumivo_model::Fill::Solid>(&bg.v)) background = solid->color.resolve(deck.theme);

    for (const Shape& shape : slide.shapes) {
      // Shapes with a geometry or a path need no alternative text; the other kinds, such as
      // pictures, tables and charts, are reported when it is blank.
      const bool drawn = shape.geom() || std::holds_alternative<lumivo_model::Kind::Path>(shape.kind.v);
      if (!drawn && blank(shape.alt))
        out.push_back({1, shape.id, i,
                       fill_placeholders(host.translate("„{}“ hat keinen Alternativtext"),
                                         {host.translate_numbered(shape.name)})});

      // The colour behind the text is the shape's own solid fill, or the slide background when the
      // shape has no fill. Other fills give no single colour to measure, so the contrast test is
      // skipped.
      std::optional<lumivo_model::Rgba> behind;
      if (const auto* solid = std::get_if<lumivo_model::Fill::Solid>(&shape.fill.v))
        behind = solid->color.resolve(deck.theme);
      else if (shape.fill.is_none())
        behind = background;
      if (!behind || !shape.text || !has_text(*shape.text)) continue;
      const double ratio = lumivo_model::contrast_ratio(text_color(*shape.text).resolve(deck.theme), *behind);
      if (ratio < 3.0)
        out.push_back({1, shape.id, i,
                       fill_placeholders(host.translate("Text in „{}“ ist schwer zu lesen (Kontrast {}:1)"),
                                         {host.translate_numbered(shape.name), host.format_decimal(ratio, 1)})});
    }
  }
  return out;
}

// The tests run from the most to the least certain: a scheme typed by the user wins, then the look
// of a mail address, then the web as the default.
std::string normalize_link(std::string_view text) {
  const std::string t(platform::trim_white_space(text));
  if (t.empty()) return t;
  if (t.find("://") != std::string::npos || t.starts_with("mailto:") || t.starts_with("tel:") || t.starts_with("#"))
    return t;
  if (t.find('@') != std::string::npos && t.find('/') == std::string::npos && t.find(' ') == std::string::npos)
    return "mailto:" + t;
  return "https://" + t;
}

std::string utc_timestamp_at(std::int64_t unix_seconds) {
  // Integer division rounds towards zero, so negative seconds would give a wrong day and a
  // negative time of day.
  if (unix_seconds < 0) unix_seconds = 0;
  const std::int64_t days = unix_seconds / 86400;
  const std::int64_t rest = unix_seconds % 86400;
  // The civil date of a day count (proleptic Gregorian, eras of 400 years).
  const std::int64_t z = days + 719468;
  // The count now starts on 1 March of year 0, which puts a leap day at the end of its year. 400
  // Gregorian years have 146097 days, so doe lies in 0 to 146096.
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. For 2000-02-29 (day 11016) doe is 146096 and
  // the sum is 146096 - 100 + 4 - 1 = 145999, giving year 399 of the era and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t year = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and five of them from March on have 153 days. In the same
  // example doy is 365, so mp is 11, day is 365 - 337 + 1 = 29 and month is 2.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next civil year: 1999
  // becomes 2000 in the example.
  if (month <= 2) ++year;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return buf;
}

std::string utc_timestamp_now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The clock may tick finer than a second; floor drops the fraction.
  return utc_timestamp_at(std::chrono::floor<std::chrono::seconds>(now).count());
}

}  // namespace lumivo_edit
