// A tool call is outside input (the assistant writes it): the first line
// names the tool, the rest are its JSON arguments. Any call must answer or
// refuse without a crash, and a refused call must leave the workbook as it
// was. Answers of the file service go through the record and message
// readers too.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tabrix/cloud/cloud_jobs.hpp"
#include "tabrix/cloud/tool_executor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = bytes.find('\n');
  const std::string_view tool = bytes.substr(0, nl);
  const std::string_view rest = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
  nlohmann::json args = nlohmann::json::parse(rest, nullptr, false);
  if (args.is_discarded()) args = nlohmann::json();
  (void)tabrix_cloud::CloudFileRecord::from_json(args);
  (void)tabrix_cloud::server_error_text(500, rest);
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank())};
  const auto before = app.doc.workbook;
  const auto answer = tabrix_cloud::run_in_german([&] { return tabrix_cloud::ai_execute_tool(app, tool, args); });
  if (!answer && !(app.doc.workbook.sheets[0].cells == before.sheets[0].cells)) std::abort();
  return 0;
}
