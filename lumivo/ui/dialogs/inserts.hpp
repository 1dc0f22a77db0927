#pragma once
// The small dialogs of the insert and edit commands: "Tabelle einfügen",
// "Symbol", "Diagrammdaten", "Link", "Abschnitt umbenennen" and "Kopf- und
// Fußzeile". Each answers with a further command or changes the deck after
// an undo snapshot of its own.

#include <string_view>

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

// The 62 characters of the symbol grid, in their order.
inline constexpr std::u32string_view kSymbolSet =
    U"€$£¥©®™°±×÷≈≠≤≥∞√∑∏πΩµαβγδλσ←→↑↓↔⇒⇔•·…–§¶½¼¾²³✓✗★☆♥♦♣♠☎✉☀☁☂☺⚑⚠";
inline constexpr std::size_t kSymbolsPerRow = 10;
inline constexpr std::uint64_t kMaxTableRows = 40;
inline constexpr std::uint64_t kMaxTableColumns = 20;

void insert_table_dialog(DialogUi& ui, AppDialog::InsertTable& d);
void symbol_dialog(DialogUi& ui, AppDialog::Symbol& d);
void chart_data_dialog(DialogUi& ui, AppDialog::ChartData& d);
void link_dialog(DialogUi& ui, AppDialog::Link& d);
void rename_section_dialog(DialogUi& ui, AppDialog::RenameSection& d);
void header_footer_dialog(DialogUi& ui, AppDialog::HeaderFooter& d);

// The section renamed as one undo step; an index past the sections does

}  // namespace lumivo_ui
