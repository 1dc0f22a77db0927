#pragma once
// The short German overview of the open workbook that goes with every
// question to the assistant and answers "arbeitsmappe_lesen": title, active
// sheet, selection, view, each sheet's used area, tables and charts.

#include <string>

#include "tabrix/app/sheet_app.hpp"

namespace tabrix_cloud {

std::string ai_workbook_context(const tabrix_app::SheetApp& app);

}  // namespace tabrix_cloud
