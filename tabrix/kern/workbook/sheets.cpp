/*
 * Edits the workbook's vector of sheets in place and mends what refers to a sheet by name. Rename
 * and delete change the list first, then run one sweep over the formulas with the old name as the
 * search key, so that name is copied before the list changes. Adding, duplicating and moving run
 * no sweep. An insert or erase shifts the sheets behind it, so an index held from before may mean
 * another sheet afterwards.
 */
#include "tabrix/kern/workbook/sheets.hpp"

#include <algorithm>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/workbook/sweep.hpp"

namespace tabrix_kern {

namespace {

// The 31 is spelled out in each text and has to agree with kMaxSheetNameLength.
constexpr Localized4 kBadName{
    "Ein Blattname braucht 1 bis 31 Zeichen ohne [ ] : * ? / \\.",
    "A sheet name needs 1 to 31 characters without [ ] : * ? / \\.",
    "Bir sayfa adı [ ] : * ? / \\ olmadan 1 ile 31 karakter arasında olmalıdır.",
    "Nazwa arkusza musi mieć od 1 do 31 znaków bez [ ] : * ? / \\.",
};

constexpr Localized4 kNameTaken{
    "Es gibt schon ein Blatt „{}“.",
    "There is already a sheet “{}”.",
    "“{}” adlı bir sayfa zaten var.",
    "Arkusz „{}” już istnieje.",
};

// Compares single bytes: std::isspace depends on the locale and is undefined for the negative char
// values UTF-8 bytes can have.
bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

// The result views the caller's text. White space alone comes back empty, which valid_sheet_name
// then refuses.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// The first `count` characters of a UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    std::size_t length = 1;
    decode_utf8(text, at, length);
    at += length;
  }
  return text.substr(0, at);
}

}  // namespace

bool valid_sheet_name(std::string_view name) {
  // Counts characters, not bytes: "Übersicht" has 9 of them in 10 bytes.
  std::size_t length = count_code_points(name);
  if (length < 1 || length > kMaxSheetNameLength) return false;
  return name.find_first_of("[]:*?/\\") == std::string_view::npos;
}

std::size_t add_sheet(Workbook& workbook, std::size_t position) {
  std::size_t at = std::min(position, workbook.sheets.size());
  workbook.sheets.insert(workbook.sheets.begin() + std::ptrdiff_t(at), Sheet::named(next_sheet_name(workbook)));
  return at;
}

std::expected<void, std::string> rename_sheet(Workbook& workbook, std::size_t index, std::string_view new_name) {
  std::string_view name = trim(new_name);
  if (!valid_sheet_name(name)) return std::unexpected(pick_localized(kBadName));
  if (auto found = workbook.sheet_index_by_name(name); found && *found != index) {
    return std::unexpected(pick_localized(kNameTaken, name));
  }
  std::string old_name = workbook.sheets[index].name;
  if (old_name == name) return {};
  workbook.sheets[index].name = std::string(name);
  std::string fresh(name);
  // The file program's names of the sheet (its print area) stay its own.
  for (auto& kept : workbook.file_parts.built_in_names)
    if (kept.sheet == old_name) kept.sheet = fresh;
  rewrite_all_formulas(workbook, [&](const Node& tree, std::string_view) {
    return retarget_sheet_refs(tree, old_name, std::string_view(fresh));
  });
  return {};
}

bool delete_sheet(Workbook& workbook, std::size_t index) {
  if (workbook.sheets.size() <= 1 || index >= workbook.sheets.size()) return false;
  std::string removed = workbook.sheets[index].name;
  // Erased before the sweep, so the removed sheet's own formulas are not rewritten in vain.
  workbook.sheets.erase(workbook.sheets.begin() + std::ptrdiff_t(index));
  // Its print area and the like go with it, not to a later sheet of its name.
  std::erase_if(workbook.file_parts.built_in_names, [&](const auto& kept) { return kept.sheet == removed; });
  rewrite_all_formulas(workbook, [&](const Node& tree, std::string_view) {
    return retarget_sheet_refs(tree, removed, std::nullopt);
  });
  return true;
}

std::size_t duplicate_sheet(Workbook& workbook, std::size_t index) {
  Sheet copy = workbook.sheets[index];
  copy.file_settings.state = 0;  // the copy is the user's own, shown as they see it
  const std::string& base = workbook.sheets[index].name;
  for (std::uint64_t n = 2;; ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    // The suffix is ASCII, so its bytes are its characters: " (2)" leaves 27 for the base, " (10)"
    // leaves 26.
    std::size_t room = kMaxSheetNameLength - std::min(kMaxSheetNameLength, suffix.size());
    std::string_view kept = first_chars(base, room);
    // A cut can end just after a space, which would double the one that opens the suffix.
    if (kept.size() < base.size()) {
      while (!kept.empty() && is_space(kept.back())) kept.remove_suffix(1);
    }
    std::string candidate(kept);
    candidate += suffix;
    if (!workbook.sheet_index_by_name(candidate)) {
      copy.name = std::move(candidate);
      break;
    }
  }
  std::vector<std::string> given;
  for (auto& table : copy.tables) {
    // The copy is not in the workbook yet, so the names given in this loop are passed along;
    // otherwise two of its tables could get the same one.
    table.name = next_table_name(workbook, given);
    given.push_back(table.name);
  }
  workbook.sheets.insert(workbook.sheets.begin() + std::ptrdiff_t(index + 1), std::move(copy));
  return index + 1;
}

void move_sheet(Workbook& workbook, std::size_t from, std::size_t to) {
  std::size_t count = workbook.sheets.size();
  if (from >= count || to >= count || from == to) return;
  Sheet sheet = std::move(workbook.sheets[from]);
  // After the erase, `to` counts in the shortened list: with A B C D, from 0 and to 2, the erase
  // leaves B C D and the insert gives B C A D.
  workbook.sheets.erase(workbook.sheets.begin() + std::ptrdiff_t(from));
  workbook.sheets.insert(workbook.sheets.begin() + std::ptrdiff_t(to), std::move(sheet));
}

}  // namespace tabrix_kern
