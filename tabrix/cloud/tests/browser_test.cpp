#include "tabrix/cloud/browser.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "tabrix/cloud/cloud_state.hpp"

namespace tabrix_cloud {
namespace {

using gui::Role;

TEST(TabrixCloudBrowser, ChangeTimes) {
  EXPECT_EQ(change_time_text("2026-11-10T09:30:12Z"), "2026-11-10 09:30");
  EXPECT_EQ(change_time_text("2026-11-10"), "2026-11-10");
  EXPECT_EQ(change_time_text("gestern um 9"), "gestern um 9");
  EXPECT_EQ(change_time_text("123456789012345\xC3\xA4xyz"), "123456789012345\xC3\xA4xyz");  // 16th byte inside "ä"
}

struct TabrixCloudBrowserFrame : ::testing::Test {
  talvo_konto_ui::test::Harness h;
  std::unique_ptr<tabrix_app::SheetApp> app = std::make_unique<tabrix_app::SheetApp>(tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank()));
  std::optional<platform::Receiver<CloudJob>> jobs;
  std::optional<platform::Sender<CloudResult>> results;
  std::vector<CloudPick> picks;
  void SetUp() override {
    tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
    auto [job_tx, job_rx] = platform::make_channel<CloudJob>();
    auto [result_tx, result_rx] = platform::make_channel<CloudResult>();
    install_sheet_cloud(*app, CloudWorker{std::move(job_tx), std::move(result_rx)});
    jobs.emplace(std::move(job_rx));
    results.emplace(std::move(result_tx));
    h.body = [&](gui::Frame& f) {
      if (auto p = cloud_file_browser(*app, f)) picks.push_back(*p);
    };
  }
  SheetCloud& cloud() { return *sheet_cloud(*app, *h.ctx); }
};

TEST_F(TabrixCloudBrowserFrame, LoadingEmptyAndPickedFiles) {
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Label, "Die Liste wird geladen …"));
  cloud().own_files.emplace();
  cloud().shared_error = "Keine Verbindung zu Talvo.";
  h.frames(2);
  EXPECT_TRUE(h.find(Role::Label, "In Talvo liegen noch keine Tabellen."));
  EXPECT_TRUE(h.find(Role::Label, "Für mich freigegeben"));
  EXPECT_TRUE(h.find(Role::Label, "Keine Verbindung zu Talvo."));

  cloud().own_files = std::vector<CloudFileRecord>{{"f1", "Budget.xlsx", "2026-11-10T09:30:00Z", 3}};
  h.frames(2);
  ASSERT_TRUE(h.click_on(Role::MenuItem, "Budget.xlsx\n2026-11-10 09:30"));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].first.id, "f1");
  EXPECT_FALSE(picks[0].second);
  auto sent = jobs->try_recv();
  ASSERT_TRUE(sent && std::holds_alternative<job::Open>(*sent));  // the untouched window opens it
  EXPECT_TRUE(cloud().busy);
}

// A language switch while the share window is open redraws it in the new
// language at once.
TEST_F(TabrixCloudBrowserFrame, AnOpenShareWindowFollowsTheLanguage) {
  talvo_konto_ui::ShareDialog dialog;
  dialog.file_name = "Budget.xlsx";
  dialog.loaded = true;
  cloud().share_dialog = std::move(dialog);
  h.body = [&](gui::Frame& f) { cloud_windows(*app, f); };
  h.frames(2);
  EXPECT_EQ(cloud().share_dialog->language, talvo_konto_ui::Language::German);
  tabrix_app::set_ui_language(talvo_konto_ui::Language::English);
  h.frames(2);
  ASSERT_TRUE(cloud().share_dialog);
  EXPECT_EQ(cloud().share_dialog->language, talvo_konto_ui::Language::English);
  EXPECT_TRUE(h.find(Role::Button, "Done"));
  tabrix_app::set_ui_language(talvo_konto_ui::Language::German);
}

}  // namespace
}  // namespace tabrix_cloud
