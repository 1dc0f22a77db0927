#pragma once
// The account button of a document window, its pop-up, the account section
// of the settings page, the e-mail field that finds the company and the
// company choice.
//
// These are pure drawing functions: each frame the program hands them an
// AccountPanelInput built from its session and gets back at most one
// AccountAction, which it carries out itself (hosting.hpp). Nothing here
// calls the session or waits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/texture.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-konto-ui/widgets.hpp"

namespace talvo_konto_ui {

// What the panels show of the session's sign-in state.
struct SignInView {
  enum class Kind : std::uint8_t { NotSignedIn, SigningIn, SignedIn };
  Kind kind = Kind::NotSignedIn;
  bool via_app = false;  // SigningIn: the desktop app, not the browser, finishes it
  std::string name;      // SignedIn
  std::string email;     // SignedIn
  static SignInView not_signed_in() { return {}; }
  static SignInView signing_in(bool via_app) { return {Kind::SigningIn, via_app, {}, {}}; }
  static SignInView signed_in(std::string name, std::string email) {
    return {Kind::SignedIn, false, std::move(name), std::move(email)};
  }
  friend bool operator==(const SignInView&, const SignInView&) = default;
};

// What the panels show of the company state.
struct CompanyView {
  enum class Kind : std::uint8_t { NoCompany, NotChosen, LookupRunning, Choices, Company };
  Kind kind = Kind::NotChosen;
  std::vector<std::string> choices;  // Choices: the companies' names
  std::string code;                  // Company
  std::string name;                  // Company
  static CompanyView no_company() { return {Kind::NoCompany, {}, {}, {}}; }
  static CompanyView not_chosen() { return {Kind::NotChosen, {}, {}, {}}; }
  static CompanyView lookup_running() { return {Kind::LookupRunning, {}, {}, {}}; }
  static CompanyView with_choices(std::vector<std::string> names) { return {Kind::Choices, std::move(names), {}, {}}; }
  static CompanyView company(std::string code, std::string name) {
    return {Kind::Company, {}, std::move(code), std::move(name)};
  }
  friend bool operator==(const CompanyView&, const CompanyView&) = default;
};

// The appearance choice: 0 System, 1 Light, 2 Dark (other values show no label).
using ThemeChoice = std::uint8_t;
inline constexpr ThemeChoice kThemeSystem = 0, kThemeLight = 1, kThemeDark = 2;

struct AccountAction {
  enum class Kind : std::uint8_t {
    SignIn, FindCompany, ChooseCompany, CancelSignIn, UseBrowserInstead, SignOut, SwitchAccount,
    SetTheme, ShowAbout, OpenAccountSettings
  };
  Kind kind = Kind::SignIn;
  std::string text;       // FindCompany: the typed text, trimmed
  std::size_t index = 0;  // ChooseCompany
  ThemeChoice theme = 0;  // SetTheme

  static AccountAction of(Kind k) { return {k, {}, 0, 0}; }
  static AccountAction find_company(std::string t) { return {Kind::FindCompany, std::move(t), 0, 0}; }
  static AccountAction choose_company(std::size_t i) { return {Kind::ChooseCompany, {}, i, 0}; }
  static AccountAction set_theme(ThemeChoice t) { return {Kind::SetTheme, {}, 0, t}; }
  friend bool operator==(const AccountAction&, const AccountAction&) = default;
};

// Where a drawing function leaves the user's choice; a later choice in the
// same frame replaces an earlier one.
using ActionSlot = std::optional<AccountAction>;

// The per-frame snapshot a program hands to the panels.
struct AccountPanelInput {
  std::optional<gui::TextureHandle> app_icon;  // none: the Talvo mark
  std::string app_name;
  std::string version;
  SignInView sign_in;
  CompanyView company;
  std::optional<std::string> notice;  // English; translated when shown
  bool offer_sign_in = true;
  ThemeChoice theme = kThemeSystem;
  Language language = Language::German;
};

// The e-mail field's text, shared by every e-mail field of a context (so
// text typed in the pop-up reappears on the settings page).
struct EmailFieldState {
  std::string text;
  bool focus_requested = false;
  friend bool operator==(const EmailFieldState&, const EmailFieldState&) = default;
};
inline constexpr gui::Id email_field_state_id = gui::Id::from_text("talvo_konto_firmencode");
std::optional<EmailFieldState> load_email_field_state(gui::Context& ctx);
void store_email_field_state(gui::Context& ctx, EmailFieldState state);

// Most characters the e-mail field takes.
inline constexpr std::size_t kEmailFieldMaxChars = 254;

// The round button for the title row, with its pop-up; `size` in points.
std::optional<AccountAction> account_menu_button(gui::Frame& ui, const AccountPanelInput& input,
                                                 const AccountColors& colors, float size);
// The pop-up's content (inside an open pop-up).
std::optional<AccountAction> account_menu(gui::Frame& ui, const AccountPanelInput& input,
                                          const AccountColors& colors);
// The account section of the settings page.
void account_section_row(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors,
                         ActionSlot& slot);
void email_field(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors, ActionSlot& slot,
                 float width);
void company_chooser(gui::Frame& ui, const AccountPanelInput& input, const AccountColors& colors, ActionSlot& slot,
                     std::span<const std::string> names, bool in_menu);
void account_avatar(gui::Frame& ui, gui::Vec2 center, float diameter, const SignInView& view,
                    const AccountColors& colors);

// One or two upper-case letters for the avatar, or "?".
std::string account_initials(std::string_view name, std::string_view email);
// One of the eight avatar colours, by the FNV-1a hash of the trimmed, lower-cased e-mail.
gui::Color32 avatar_colour(std::string_view email);
std::size_t avatar_colour_index(std::string_view email);
// The trimmed name of a signed-in user, or the e-mail when it is empty.
std::optional<std::string> account_display_name(const SignInView& view);
// "Account: …" — the button's hover text and accessible name.
std::string account_button_label(const AccountPanelInput& input);
// True when the pop-up shows the e-mail field or the company choice, so a
// click inside it must not close it.
bool popup_shows_sign_in_block(const AccountPanelInput& input);

// True in the frame in which a notice arrives while nobody is signed in (a
// sign-in that failed, a lookup that found nothing), by what the button
// under `id` saw in its frame before: its pop-up opens to show it, where
// else a user back from the browser would see nothing of the failure.
bool notice_arrived(gui::Context& ctx, gui::Id id, const SignInView& sign_in, const std::optional<std::string>& notice);

// Geometry the tests check.
gui::Vec2 account_button_size(float size);
float account_button_avatar_diameter(float size);

}  // namespace talvo_konto_ui
