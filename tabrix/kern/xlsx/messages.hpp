#pragma once
// The workbook reader's messages for the user, in the interface language of
// the calling thread.

#include <string>

namespace tabrix_kern::xlsx {

std::string damaged_message();
std::string too_large_message();
std::string legacy_message();
std::string password_message();
// A workbook of chart sheets alone: the program opens worksheets only.
std::string chart_sheets_only_message();

}  // namespace tabrix_kern::xlsx
