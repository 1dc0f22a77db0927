// The account button and pop-up in a headless window, with a real session
// against the loopback fake service.

#include "tabrix/cloud/account.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "tabrix/cloud/cloud_state.hpp"

namespace tabrix_cloud {
namespace {

using gui::Role;

// A blank name, spaces or a tab included, falls back to the part of the address before the @.
// Dots, hyphens and underscores separate words and the first two count, so "jan-ole_k" gives JO.
// Upper case can lengthen a letter: ß becomes SS.
TEST(TabrixCloudAccount, Initials) {
  struct Case {
    const char* name;
    const char* email;
    const char* initials;
  } cases[] = {
      {"Anna Berg", "x@y", "AB"},   {"  ", "anna.berg@firma.example", "AB"}, {"", "jan-ole_k@x", "JO"},
      {"Anna", "a@b", "A"},         {"ßtefan öz", "", "SSÖ"},                {"", "", ""},
      {"\t", "mara@firma", "M"},
  };
  for (const Case& c : cases) EXPECT_EQ(account_initials(c.name, c.email), c.initials) << c.name << " " << c.email;
}

// Draws the panel alone, without session or worker. Only frames in which the panel asks for
// something are recorded, so an empty list means that no request was made.
struct TabrixCloudPanel : ::testing::Test {
  talvo_konto_ui::test::Harness h;
  AccountPanelView view;
  std::string email;
  std::vector<AccountPanelOutput> outputs;
  void SetUp() override {
    h.body = [&](gui::Frame& f) {
      auto out = cloud_account_panel(f, talvo_konto_ui::AccountColors::light(), view, email);
      if (out.job || out.open_requested || out.save_requested || out.share_requested) outputs.push_back(std::move(out));
    };
    h.frames(2);
  }
};

TEST_F(TabrixCloudPanel, EnterOnAnEmptyFieldSendsNothing) {
  // No click comes before the key, so the address field must accept Enter as the panel first
  // appears.
  h.key(gui::Key::Enter);
  EXPECT_TRUE(outputs.empty());
  // The blanks around the address must be gone from the job.
  email = "  ana@firma.example ";
  h.key(gui::Key::Enter);
  ASSERT_EQ(outputs.size(), 1u);
  ASSERT_TRUE(outputs[0].job && std::holds_alternative<job::FindCompany>(*outputs[0].job));
  EXPECT_EQ(std::get<job::FindCompany>(*outputs[0].job).email, "ana@firma.example");
}

TEST_F(TabrixCloudPanel, ShareIsDisabledForASharedFile) {
  view.sign_in = talvo_konto_ui::SignInView::signed_in("Anna Berg", "anna@firma.example");
  view.owner_text = "Teilen kann nur die Person, der diese Datei gehört.";
  h.frames(2);
  auto share = h.find(Role::Button, "Teilen …");
  ASSERT_TRUE(share);
  EXPECT_FALSE(share->enabled);
  EXPECT_FLOAT_EQ(share->rect->width(), 272);
  h.click(share->rect->center());
  EXPECT_TRUE(outputs.empty());
  ASSERT_TRUE(h.click_on(Role::Button, "In Talvo sichern"));
  // The list is not cleared after the click on the disabled button, so exactly one entry shows
  // that only saving was requested.
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_TRUE(outputs[0].save_requested);
}

struct TabrixCloudButton : talvo_konto::test::SessionTest {
  std::unique_ptr<talvo_konto_ui::test::Harness> h;
  std::unique_ptr<tabrix_app::SheetApp> app;
  void SetUp() override {
    SessionTest::SetUp();
    // Stored before the session is opened, with a token that is valid for another hour, so the
    // button starts out signed in.
    store_sign_in({"u1", "anna@firma.example", "Anna Berg", "TOKEN-1", "R-1", talvo_konto::unix_now() + 3600});
    h = std::make_unique<talvo_konto_ui::test::Harness>();
    app = std::make_unique<tabrix_app::SheetApp>(tabrix_app::SheetDoc(tabrix_kern::Workbook::new_blank()));
    app->cloud = tabrix_app::CloudLink{};
    app->cloud->session = open_session({"tabrix", "Tabrix", "1.0.0"});
    h->body = [&](gui::Frame& f) {
      ImGui::SetCursorScreenPos(ImVec2(400, 40));  // the toolbar's right end
      cloud_sign_in_button(*app, f);
    };
    h->frames(2);
  }
  // The app goes first: it holds the worker's job sender, whose end stops the thread, and that
  // thread's waker comes from the harness context. The fake service is taken down last.
  void TearDown() override {
    app.reset();
    h.reset();
    SessionTest::TearDown();
  }
};

TEST_F(TabrixCloudButton, APressOutsideClosesThePopup) {
  auto button = h->find(Role::Button, "Talvo: anna@firma.example");
  ASSERT_TRUE(button);
  h->click(button->rect->center());
  // Returns the state the button works on, so popup_open can be read directly.
  SheetCloud& cloud = *sheet_cloud(*app, *h->ctx);
  ASSERT_TRUE(cloud.popup_open);
  auto open = h->find(Role::Button, "Aus Talvo öffnen …");
  ASSERT_TRUE(open);
  // Two units in from the button's left edge and three below its bottom edge.
  h->click({open->rect->min.x + 2, open->rect->max.y + 3});  // inside the pop-up, between buttons
  EXPECT_TRUE(cloud.popup_open);
  // Far from the button, which is drawn at 400, 40.
  h->click({900, 700});
  EXPECT_FALSE(cloud.popup_open);
}

}  // namespace
}  // namespace tabrix_cloud
