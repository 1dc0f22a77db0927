#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "vantrel/app/cloud_host.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/cloud/executor.hpp"
#include "vantrel/cloud/tools.hpp"

namespace vantrel_app {
namespace {

// Every command the "befehl" tool names as an example runs, through the
// program's own command table.
TEST(ShellCloudHost, ExampleCommandsAreAllowed) {
  auto host = cloud_host(nullptr);
  std::vector<std::string> ids;
  for (std::string_view e : {"toc.insert", "toc.update", "page.numbers.center", "page.numbers.right", "page.landscape",
                             "page.portrait", "page.a4", "page.margins.narrow", "design.watermark.ENTWURF",
                             "design.watermark.none", "design.border", "insert.page_break", "insert.date",
                             "para.justify", "case.upper", "view.look.white"})
    ids.emplace_back(e);
  for (const auto& e : ids) {
    auto editor = vantrel_editor::Editor::create(vantrel_doc::Document{});
    auto r = vantrel_cloud::run_ai_tool(editor, "befehl", {{"id", e}}, *host);
    EXPECT_TRUE(r.has_value()) << e << ": " << r.error();
  }
  for (std::string_view refused : {"file.share", "edit.paste", "file.open", "ai.new_document"}) {
    auto editor = vantrel_editor::Editor::create(vantrel_doc::Document{});
    EXPECT_FALSE(vantrel_cloud::run_ai_tool(editor, "befehl", {{"id", refused}}, *host)) << refused;
  }
}

TEST(ShellCloudHost, CopyWordFollowsTheLanguage) {
  auto host = cloud_host(nullptr);
  const auto before = ui_language();
  set_ui_language(0);
  EXPECT_EQ(host->tr("Copy (file)"), "Copy");
  set_ui_language(3);
  EXPECT_EQ(host->tr("Copy (file)"), "Kopia");
  set_ui_language(before);
}

}  // namespace
}  // namespace vantrel_app
