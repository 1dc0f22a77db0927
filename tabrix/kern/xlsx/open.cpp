#include "tabrix/kern/xlsx/open.hpp"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/layout.hpp"
#include "tabrix/kern/workbook/sheets.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/messages.hpp"
#include "tabrix/kern/xlsx/package.hpp"
#include "tabrix/kern/xlsx/shared_strings.hpp"
#include "tabrix/kern/xlsx/structured_refs.hpp"
#include "tabrix/kern/xlsx/styles.hpp"
#include "tabrix/kern/xlsx/uncomputed.hpp"
#include "tabrix/kern/xlsx/worksheet.hpp"

namespace tabrix_kern::xlsx {

namespace {

bool is_ole(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kMagic[4] = {0xD0, 0xCF, 0x11, 0xE0};
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

bool holds_encrypted_package(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kName = "EncryptedPackage";
  std::string pattern;
  for (char c : kName) {
    pattern.push_back(c);
    pattern.push_back('\0');
  }
  std::string_view hay(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return hay.find(pattern) != std::string_view::npos;
}

std::optional<std::string_view> text_of(const std::optional<PartBytes>& bytes) {
  if (!bytes) return std::nullopt;
  return as_text(*bytes);
}

std::string trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return std::string(s);
}

// The first `limit` code points of the text.
std::string first_code_points(std::string_view text, std::size_t limit) {
  std::size_t at = 0, count = 0;
  while (at < text.size() && count < limit) {
    std::size_t len = 0;
    decode_utf8(text, at, len);
    at += len;
    ++count;
  }
  return std::string(text.substr(0, at));
}

// The cell metadata indexes (as the cells' cm attribute counts, from 1) that
// mark a formula as a dynamic array. A part that cannot be read marks none:
// its formulas keep the older meaning, as in programs without dynamic arrays.
std::unordered_set<std::uint64_t> dynamic_array_metadata(std::optional<std::string_view> text) {
  std::unordered_set<std::uint64_t> marked;
  if (!text) return marked;
  auto root = parse_xml(*text);
  if (!root) return marked;
  std::unordered_set<std::uint64_t> types;  // from 1
  if (const XmlElement* list = root->child("metadataTypes")) {
    std::uint64_t i = 0;
    for (const XmlElement* t : list->children_named("metadataType")) {
      ++i;
      if (t->attr("name") == std::optional<std::string_view>("XLDAPR")) types.insert(i);
    }
  }
  if (types.empty()) return marked;
  if (const XmlElement* cells = root->child("cellMetadata")) {
    std::uint64_t i = 0;
    for (const XmlElement* block : cells->children_named("bk")) {
      ++i;
      for (const XmlElement* record : block->children_named("rc"))
        if (auto t = attr_usize(record->attr("t")); t && types.contains(*t)) marked.insert(i);
    }
  }
  return marked;
}

Read<Workbook> open_package(std::span<const std::uint8_t> bytes, std::vector<CachedValues>* cached,
                            const OpenOptions& options = {});

}  // namespace

void repair_sheet_names(Workbook& workbook) {
  // Names taken so far, folded as sheet names compare, and per repeated name
  // the next suffix to try: the set only grows, so a suffix found taken once
  // stays taken, and thousands of equal names cost linear work.
  auto key = [](std::string_view name) { return platform::to_lower(name); };
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::uint64_t> next_suffix;
  std::uint64_t next_number = 1;
  std::string numbered;  // "Sheet " in the kernel language
  {
    Workbook none;
    none.sheets.clear();
    numbered = next_sheet_name(none);
    while (!numbered.empty() && numbered.back() >= '0' && numbered.back() <= '9') numbered.pop_back();
  }
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    std::string name = trim_ascii(workbook.sheets[i].name);
    for (char& c : name)
      if (std::strchr("[]:*?/\\", c) && c != '\0') c = '_';
    // Control characters have no place in a tab name either.
    for (char& c : name)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    name = trim_ascii(first_code_points(name, kMaxSheetNameLength));
    if (name.empty()) {
      do {
        name = numbered + std::to_string(next_number++);
      } while (taken.contains(key(name)));
    }
    if (taken.contains(key(name))) {
      std::uint64_t& n = next_suffix.try_emplace(key(name), 2).first->second;
      for (;; ++n) {
        std::string suffix = " (" + std::to_string(n) + ")";
        std::string candidate = first_code_points(name, kMaxSheetNameLength - suffix.size()) + suffix;
        if (!taken.contains(key(candidate))) {
          name = std::move(candidate);
          break;
        }
      }
    }
    taken.insert(key(name));
    workbook.sheets[i].name = std::move(name);
  }
}

Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes) {
  std::vector<CachedValues>* none = nullptr;
  return open_package(bytes, none);
}

Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes, const OpenOptions& options) {
  return open_package(bytes, nullptr, options);
}

double OpenProgress::share() const {
  const std::uint64_t all = total.load(std::memory_order_relaxed);
  if (all == 0) return 0;
  return std::min(1.0, double(read.load(std::memory_order_relaxed)) / double(all));
}

// Test seam: the stored results, which the program never reads back.
Read<Workbook> open_xlsx(std::span<const std::uint8_t> bytes, std::vector<CachedValues>& cached) {
  cached.clear();
  return open_package(bytes, &cached);
}

namespace {

// A theme in the Transitional form: Strict's namespaces renamed and its
// percentages ("50%") as thousandths of a percent (50000), the only values
// the two forms of a theme write apart.
std::string transitional_theme(std::string_view text) {
  constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"http://purl.oclc.org/ooxml/drawingml/main", "http://schemas.openxmlformats.org/drawingml/2006/main"},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships",
       "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}};
  const bool strict = text.find(kNames[0].first) != std::string_view::npos;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool renamed = false;
    for (const auto& [from, to] : kNames)
      if (strict && text.substr(i).starts_with(from)) {
        out += to;
        i += from.size();
        renamed = true;
        break;
      }
    if (renamed) continue;
    // An attribute value that is a percentage.
    if (strict && text[i] == '"' && i > 0 && text[i - 1] == '=') {
      const std::size_t close = text.find('"', i + 1);
      if (close != std::string_view::npos && close > i + 2 && text[close - 1] == '%') {
        if (auto v = parse_f64(text.substr(i + 1, close - i - 2)); v && std::isfinite(*v) && std::abs(*v) < 1e9) {
          out += '"' + std::to_string(std::llround(*v * 1000.0)) + '"';
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// Property parts are small; a larger one is not kept (nor read).
constexpr std::uint64_t kPropertyPartBytes = 1u << 20;
constexpr std::size_t kMaxCustomXmlParts = 64;
// Print areas and titles, filters: a few per sheet.
constexpr std::size_t kMaxBuiltInNames = 4096;

void read_properties(Package& package, const std::vector<Relationship>& rels, WorkbookFileParts& kept) {
  // Strict files name the relationships in one word ("/extendedProperties").
  auto text = [&](std::string_view suffix, std::string_view strict = {}) -> std::string {
    const Relationship* r = rel_by_type_suffix(rels, suffix);
    if (!r && !strict.empty()) r = rel_by_type_suffix(rels, strict);
    if (!r) return {};
    auto bytes = read_zip_part(package, r->target, kPropertyPartBytes);
    if (!bytes || !*bytes) return {};
    std::string t(as_text(**bytes));
    // Written back as a part of its own: it must be XML that reads.
    return parse_xml(t) ? t : std::string();
  };
  kept.core_properties = text("/core-properties");
  std::size_t count = 0;
  for (const auto& entry : package.entries()) {
    if (!entry.name.starts_with("customXml/") || ++count > kMaxCustomXmlParts) continue;
    if (auto bytes = read_zip_part(package, entry.name, kPropertyPartBytes); bytes && *bytes)
      kept.custom_xml.emplace_back(entry.name, std::string(as_text(**bytes)));
  }
  kept.custom_properties = text("/custom-properties", "/customProperties");
  if (std::string app = text("/extended-properties", "/extendedProperties"); !app.empty())
    if (auto root = parse_xml(app))
      for (const XmlElement& e : root->children)
        if (e.name == "Company" || e.name == "Manager" || e.name == "HyperlinkBase")
          kept.app_properties.push_back(KeptElement{e.name, {}, {}, e.text});
}

Read<Workbook> open_package(std::span<const std::uint8_t> bytes, std::vector<CachedValues>* cached,
                            const OpenOptions& options) {
  // 1. Legacy compound files, and encrypted packages inside them.
  if (is_ole(bytes)) return std::unexpected(holds_encrypted_package(bytes) ? password_message() : legacy_message());

  // 2. The package.
  auto opened = Package::open(bytes);
  if (!opened) return std::unexpected(std::move(opened.error()));
  Package& package = *opened;

  // 3.-7. Relationships and the workbook part.
  auto package_rels = read_relationships(package, "");
  if (!package_rels) return std::unexpected(std::move(package_rels.error()));
  std::string workbook_name = "xl/workbook.xml";
  if (const Relationship* r = rel_by_type_suffix(*package_rels, "/officeDocument")) workbook_name = r->target;
  auto workbook_bytes = read_zip_part(package, workbook_name, kTreePartBytes);
  if (!workbook_bytes) return std::unexpected(std::move(workbook_bytes.error()));
  if (!*workbook_bytes) return std::unexpected(damaged_message());
  auto root = parse_xml(as_text(**workbook_bytes));
  if (!root) return std::unexpected(std::move(root.error()));
  auto rels = read_relationships(package, workbook_name);
  if (!rels) return std::unexpected(std::move(rels.error()));

  // 8. Losses known from part names alone.
  LossList losses;
  for (const auto& entry : package.entries())
    if (auto loss = loss_for_part_name(entry.name)) add_loss(losses, *loss);

  // 9.-11. Theme, styles, shared strings.
  WorkbookFileParts file_parts;
  SheetReadContext context;
  context.scan_cells = options.scan_cells;
  if (options.progress) context.read_bytes = &options.progress->read;
  // Another program's General on a formula cell is its own (this program
  // writes no format there where the formula implies one).
  context.general_formula_formats = std::none_of(package_rels->begin(), package_rels->end(),
                                                 [](const Relationship& r) { return r.rel_type == kLayoutRelType; });
  {
    std::optional<PartBytes> theme_bytes;
    if (const Relationship* r = rel_by_type_suffix(*rels, "/theme")) {
      auto read = read_zip_part(package, r->target, kTreePartBytes);
      if (!read) return std::unexpected(std::move(read.error()));
      theme_bytes = std::move(*read);
    }
    auto theme = read_theme(text_of(theme_bytes));
    if (!theme) return std::unexpected(std::move(theme.error()));
    context.theme = *theme;
    // Kept as read for the save, a Strict theme in the Transitional form
    // the writer's package has.
    if (theme_bytes) file_parts.theme = transitional_theme(as_text(*theme_bytes));
  }
  {
    auto styles_bytes = read_related_part(*rels, package, "/styles", kTreePartBytes);
    if (!styles_bytes) return std::unexpected(std::move(styles_bytes.error()));
    auto styles = read_styles(text_of(*styles_bytes), context.theme);
    if (!styles) return std::unexpected(std::move(styles.error()));
    context.theme.palette = styles->palette;
    file_parts.default_font = styles->default_font;
    if (styles->custom_table_styles) add_loss(losses, ImportLoss::TableStyles);
    context.styles = std::move(*styles);
  }
  {
    auto strings_bytes = read_related_part(*rels, package, "/sharedStrings");
    if (!strings_bytes) return std::unexpected(std::move(strings_bytes.error()));
    if (*strings_bytes) {
      auto strings = read_shared_strings(as_text(**strings_bytes));
      if (!strings) return std::unexpected(std::move(strings.error()));
      context.shared_strings = std::move(strings->texts);
      context.cut_shared_strings = std::move(strings->cut);
      if (strings->rich_text) add_loss(losses, ImportLoss::RichText);
    }
  }

  {
    auto metadata_bytes = read_related_part(*rels, package, "/sheetMetadata", kTreePartBytes);
    if (metadata_bytes) context.dynamic_array_metadata = dynamic_array_metadata(text_of(*metadata_bytes));
  }

  // The people of comment threads, for the notes' authors; a part that
  // cannot be read names nobody.
  if (const Relationship* r = rel_by_type_suffix(*rels, "/person")) {
    if (auto bytes = read_zip_part(package, r->target, kTreePartBytes); bytes && *bytes) {
      if (auto people = parse_xml(as_text(**bytes))) {
        for (const XmlElement* p : collect_named(*people, "person")) {
          auto id = p->attr("id");
          auto shown = p->attr("displayName");
          if (id && shown) context.persons.try_emplace(std::string(*id), std::string(*shown));
        }
      }
    }
  }

  // 12. The 1904 date system.
  if (const XmlElement* pr = root->child("workbookPr")) context.date1904 = attr_is_true(pr->attr("date1904"));
  context.prepare();

  // 13. Workbook protection (never kept; the password is not read).
  if (const XmlElement* p = root->child("workbookProtection")) {
    if (attr_is_true(p->attr("lockStructure")) || p->attr("workbookPassword"))
      add_loss(losses, ImportLoss::Protection);
  }

  // 14.-15. Worksheets.
  Workbook workbook;
  std::vector<std::vector<Pos>> lost_cells;  // per sheet read
  bool skipped_sheets = false;               // chart sheets and the like, named as charts
  if (const XmlElement* sheets = root->child("sheets")) {
    struct Job {
      const Relationship* rel;
      std::string name;
      std::uint8_t state = 0;
      std::optional<Read<Sheet>> sheet;
      LossList losses;
      CachedValues cached;
      std::vector<Pos> lost_cells;
      std::uint64_t cut_texts = 0;
      std::uint64_t inflated = 0;
    };
    std::vector<Job> jobs;
    for (const XmlElement* s : sheets->children_named("sheet")) {
      auto state = s->attr("state");
      // A hidden sheet is shown and saved hidden again: nothing of it is
      // lost, so it is named among no losses.
      const bool hidden = state && (*state == "hidden" || *state == "veryHidden");
      const Relationship* rel = rel_by_id(*rels, *s);
      if (!rel || !rel->rel_type.ends_with("/worksheet")) {
        add_loss(losses, ImportLoss::Charts);
        skipped_sheets = true;
        continue;
      }
      // Shown all the same; kept to be saved hidden again.
      const std::uint8_t kept_state = hidden ? (*state == "hidden" ? 1 : 2) : 0;
      jobs.push_back(Job{rel, std::string(s->attr("name").value_or("")), kept_state, std::nullopt, {}, {}, {}, 0, 0});
    }
    if (options.progress) {
      std::uint64_t total = 0;
      for (const Job& job : jobs)
        if (auto index = package.find_part(job.rel->target)) total += package.entries()[*index].declared_size;
      options.progress->total.store(total);
    }
    // Several worksheets are read at once, each thread with a reader of its
    // own over the same bytes; together they keep within the package's limit
    // of inflated bytes.
    const std::uint64_t total_limit = platform::zip::Limits{}.max_total_bytes;
    const std::uint64_t budget = total_limit - std::min(total_limit, package.zip.total_read());
    auto read_job = [&](Job& job, Package& reader_package) {
      const std::uint64_t before = reader_package.zip.total_read();
      job.sheet = read_worksheet(reader_package, job.rel->target, job.name, context, job.losses,
                                 cached ? &job.cached : nullptr, &job.lost_cells, &job.cut_texts);
      job.inflated = reader_package.zip.total_read() - before;
    };
    const std::size_t threads = std::min<std::size_t>({jobs.size(), 4, std::max(1u, std::thread::hardware_concurrency())});
    if (threads < 2) {
      for (Job& job : jobs) read_job(job, package);
    } else {
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> workers;
      const UiLanguage language = ui_language();  // messages in the caller's language
      for (std::size_t t = 0; t < threads; ++t) {
        try {
          workers.emplace_back([&] {
            ScopedUiLanguage scoped(language);
            auto own = Package::open(bytes, budget);
            for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
              if (own) read_job(jobs[i], *own);
              else jobs[i].sheet = Read<Sheet>(std::unexpected(own.error()));
            }
          });
        } catch (const std::system_error&) {
          break;  // fewer threads; this one takes what is left below
        }
      }
      for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) read_job(jobs[i], package);
      for (auto& w : workers) w.join();
    }
    std::uint64_t inflated = 0;
    for (Job& job : jobs) {
      if (!*job.sheet) return std::unexpected(std::move(job.sheet->error()));
      inflated += job.inflated;
      if (inflated > budget) return std::unexpected(too_large_message());
      losses.insert(losses.end(), job.losses.begin(), job.losses.end());
      if (cached) cached->push_back(std::move(job.cached));
      lost_cells.push_back(std::move(job.lost_cells));
      workbook.cut_cell_texts += job.cut_texts;
      (**job.sheet).file_settings.state = job.state;
      workbook.sheets.push_back(std::move(**job.sheet));
    }
  }
  if (workbook.sheets.empty()) return std::unexpected(skipped_sheets ? chart_sheets_only_message() : damaged_message());
  repair_sheet_names(workbook);
  // Named after the repair, so that each text leads to the cell.
  for (std::size_t i = 0; i < lost_cells.size(); ++i)
    for (const Pos& p : lost_cells[i])
      if (workbook.unread_formula_cells.size() < kNamedLostCells)
        workbook.unread_formula_cells.push_back(quote_sheet_name(workbook.sheets[i].name) + "!" + pos_text(p.row, p.col));

  // 16. Defined names.
  std::vector<std::string> sheet_names;  // as the file orders its sheets, for names of one sheet
  if (const XmlElement* sheets = root->child("sheets"))
    for (const XmlElement* s : sheets->children_named("sheet")) sheet_names.emplace_back(s->attr("name").value_or(""));
  if (const XmlElement* names = root->child("definedNames")) {
    // Kept names folded to lower case: a workbook with tens of thousands of
    // names checks each against a set, not against every name before it.
    std::unordered_set<std::string> kept;
    auto fold = [](std::string_view text) {
      std::string out(text);
      for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return out;
    };
    for (const XmlElement* d : names->children_named("definedName")) {
      auto name = d->attr("name");
      if (!name || name->empty()) continue;
      if (name->starts_with("_xlnm.")) {
        // Kept by the sheet's name, which stays right when sheets move.
        WorkbookFileParts::BuiltInName kept_name{std::string(*name), std::nullopt, attr_is_true(d->attr("hidden")),
                                                 d->text};
        if (auto id = attr_usize(d->attr("localSheetId"))) {
          if (*id >= sheet_names.size()) continue;
          kept_name.sheet = sheet_names[*id];
        }
        if (file_parts.built_in_names.size() < kMaxBuiltInNames)
          file_parts.built_in_names.push_back(std::move(kept_name));
        continue;
      }
      // Names are workbook-wide here: one that belongs to a sheet changes
      // its meaning (and several sheets' names of one spelling cannot all be kept).
      if (d->attr("localSheetId")) add_loss(losses, ImportLoss::Names);
      auto formula = parse_stored_formula(d->text, false);
      // A name over a table's columns stands for their cells now.
      if (!formula)
        if (auto plain = resolve_structured_refs(d->text, workbook)) formula = parse_stored_formula(*plain, false);
      if (!formula) {
        add_loss(losses, ImportLoss::Names);
        continue;
      }
      if (!kept.insert(fold(*name)).second) {
        add_loss(losses, ImportLoss::Names);
        continue;
      }
      workbook.names.push_back(DefinedName{std::string(*name), strip_xlpm_prefixes(*formula)});
    }
  }

  note_uncomputed_formulas(workbook, losses);

  // 17. The program's own layout part.
  for (const Relationship& r : *package_rels) {
    if (r.rel_type != kLayoutRelType) continue;
    auto layout_bytes = read_zip_part(package, r.target);
    if (!layout_bytes) return std::unexpected(std::move(layout_bytes.error()));
    if (*layout_bytes) {
      // The program's own charts come back from its layout part as they
      // were: the drawings' charts it read, and those it did not, go.
      auto layout = read_layout(as_text(**layout_bytes));
      if (layout && apply_layout(workbook, *layout)) {
        std::erase(losses, std::uint8_t(ImportLoss::Charts));
        if (skipped_sheets) add_loss(losses, ImportLoss::Charts);
      }
    }
    break;
  }

  // The document's properties, kept for the save.
  read_properties(package, *package_rels, file_parts);
  workbook.file_parts = std::move(file_parts);

  // 18.-19.
  normalize_losses(losses);
  workbook.import_codes = std::move(losses);
  return workbook;
}

}  // namespace

}  // namespace tabrix_kern::xlsx
