// The window's cloud side: the assistant's panel and tool loop, the account
// and assistant buttons of the title row and the update strip.

#include <imgui.h>

#include "lumivo/app/app.hpp"
#include "lumivo/app/i18n.hpp"
#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/browser.hpp"
#include "lumivo/cloud/documents.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_app {

// The session is assigned to the whole of `cloud`, which replaces every member, so the update
// check has to be stored afterwards or it would be overwritten. The session also takes the
// interface language as it is at this call.
void App::start_cloud() {
  cloud = lumivo_cloud::start_talvo_session(*ctx, language());
  cloud.update = lumivo_cloud::start_update_check(*ctx);
}

namespace {

constexpr float kStatusSize = 12;
constexpr float kStatusGap = 12;

// The cloud save state as the title row shows it.
std::shared_ptr<const gui::Galley> status_galley(gui::Context& ctx, const std::string& text, bool dark) {
  // Both the width calculation and the painting lay the status out here, so the space reserved and
  // the space used come from the same font and text.
  const auto colors = lumivo_cloud::ai_account_colors(dark);
  return talvo_konto_ui::lay_out_text(ctx, text, {talvo_konto_ui::account_font(ctx, kStatusSize),
                                                  talvo_konto_ui::straight(colors.muted())});
}

}  // namespace

// Must be kept in step with cloud_title_buttons: 22 for the account button, 8 of spare room and 96
// for the assistant give 126; a status 50 wide adds 62 with its gap, 188 in all. Without a session
// nothing is drawn and nothing reserved.
float App::cloud_buttons_width() const {
  if (!cloud.session) return 0;
  float w = 22 + 8 + (cloud.ai && cloud.ai->availability == talvo_konto_ui::AiPanel::kAvailable ? 96 : 0);
  if (const std::string status = cloud_save_status(); !status.empty())
    w += status_galley(*ctx, status, palette.dark)->size.x + kStatusGap;
  return w;
}

// Lays out from right to left, with `x` as the left edge of what is placed so far. With `right` at
// 1000 the account button starts at 978, the assistant at 882 and a status 50 wide at 820, leaving
// 12 before the assistant. Without a session `right` comes back unchanged.
float App::cloud_title_buttons(gui::Frame& f, const gui::Rect& row, float right) {
  if (!cloud.session) return right;
  const auto colors = lumivo_cloud::ai_account_colors(palette.dark);
  constexpr float kSize = 22;
  const float y = row.min.y + (row.height() - kSize) / 2;
  float x = right - kSize;
  ImGui::SetCursorScreenPos(ImVec2(x, y));
  // The setting is carried over by its number, so the values of both enumerations have to agree.
  const auto theme = static_cast<talvo_konto_ui::ThemeChoice>(prefs.appearance);
  // Not every action has a command. One that does is queued, and since the panels are drawn after
  // the pending commands have run, it takes effect in the next frame.
  if (auto action = talvo_konto_ui::title_bar_account_button(f, cloud.account, theme, language(), colors, kSize))
    if (auto command = lumivo_cloud::account_window_command(*action)) pending.push_back(std::move(*command));
  if (cloud.ai && cloud.ai->availability == talvo_konto_ui::AiPanel::kAvailable) {
    x -= 96;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    cloud.ai->title_button(f, colors, kSize);
  }
  // Added before the status moves `x`, so the region spans the buttons and not the status text.
  f.add_hit_region({{x, row.min.y}, {right, row.max.y}}, gui::HitRegion::Normal);
  if (const std::string status = cloud_save_status(); !status.empty()) {
    auto galley = status_galley(*ctx, status, palette.dark);
    x -= galley->size.x + kStatusGap;
    talvo_konto_ui::paint_text(f, *galley, {x, row.min.y + (row.height() - galley->size.y) / 2});
    f.access().record(gui::Role::Label, status, true,
                      gui::Rect{{x, row.min.y}, {x + galley->size.x, row.max.y}});
  }
  return x;
}

bool App::cloud_panels(gui::Frame& f) {
  const auto colors = lumivo_cloud::ai_account_colors(palette.dark);
  if (!cloud.update_later && cloud.update.own_version) {
    auto choice = talvo_konto_ui::show_update_notice(f, cloud.update, cloud.update_later, colors, language(),
                                                     palette.dark, lumivo_cloud::download_page_address());
    (void)choice;
  }
  // The panel is also drawn without a session; it is then told so by the flag.
  return cloud.ai &&
         lumivo_cloud::ai_side_panel(*this, *cloud.ai, f, cloud.session != nullptr, language(), palette.dark);
}

void App::pump_cloud(gui::Frame& f) {
  // The assistant needs a session, while the transfers and the cloud dialogs below are served in
  // every call.
  if (cloud.session && cloud.ai) lumivo_cloud::pump_ai_assistant(*this, *cloud.ai, f.context(), cloud.signed_in());
  // After the panels: a download opened here is normalised before the next
  // frame draws it.
  lumivo_cloud::poll_talvo_transfers(*this, *ctx);
  lumivo_cloud::cloud_windows(*this, f, palette.dark);
}

lumivo_cloud::PptxWriter App::pptx_writer() {
  // Runs on the transfer thread: it touches nothing of the window. The
  // text is German; the toast translates it.
  // The language is taken here, on the window's thread.
  return [lang = std::string(text_language_tag(current_language_byte()))](
             const lumivo_model::Deck& deck) -> std::expected<std::string, std::string> {
    auto bytes = lumivo_pptx::export_pptx(deck, lang);
    if (!bytes) return std::unexpected(std::string(bytes.error().text()));
    // Built from the iterator range, so zero bytes inside the file are kept.
    return std::string(bytes->begin(), bytes->end());
  };
}

bool App::open_assistant() {
  // Refuses only kNotAvailable, whereas the title button demands kAvailable. False means that
  // nothing was opened.
  if (!cloud.ai || cloud.ai->availability == talvo_konto_ui::AiPanel::kNotAvailable) return false;
  cloud.ai->open = true;
  request_repaint();
  return true;
}

bool App::run_cloud_command(const Command& command) { return lumivo_cloud::run_cloud_command(*this, *ctx, command); }

bool App::save_to_talvo_before(const Command& then) {
  return lumivo_cloud::save_to_talvo_before(*this, *ctx, then);
}

std::string App::cloud_save_status() const {
  const std::string status = lumivo_cloud::cloud_save_status(const_cast<App&>(*this));
  // An empty status stays empty, which is how the title row knows to leave out both the label and
  // its gap.
  return status.empty() ? status : std::string(translate(status));
}

}  // namespace lumivo_app
