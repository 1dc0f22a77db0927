/*
 * Connects the cloud documents library with the shell in both directions. AppHost gives the
 * library what it needs of the program: texts, command ids and requests with the session's token.
 * LibraryCloud wraps the library's state and gives the shell its own types: calls from the window
 * go to the state or the session, and finished jobs come back when the window polls apply_list and
 * take_events. Both hold the same shared session, so a sign-in or sign-out through one is seen by
 * the other.
 */
#include "vantrel/app/cloud_host.hpp"

#include "vantrel/app/command_table.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/cloud/cloud_state.hpp"

namespace vantrel_app {

namespace {

namespace vc = vantrel_cloud;

class AppHost final : public vc::Host {
 public:
  // The session is copied into tokens_ and not moved, so that the null test after it still sees
  // the caller's pointer.
  explicit AppHost(std::shared_ptr<talvo_konto::Session> session) : tokens_(session), signed_(session != nullptr) {}
  std::string tr(std::string_view english) const override { return account_text(english); }
  // Only the commands this window runs for the assistant: an id it offers
  // and then refuses would be reported as done.
  std::vector<std::string> command_ids() const override {
    std::vector<std::string> out;
    for (const auto& row : command_table())
      if (assistant_may_run(row.id)) out.emplace_back(row.id);
    return out;
  }
  std::expected<talvo_konto::HttpResponse, std::string> authorized_request(
      std::string_view method, std::string_view path, const talvo_konto::HttpHeaders& headers,
      const std::optional<std::string>& body, std::uint64_t max_answer_bytes) override {
    // This test has to come first: with no session, tokens_ holds a null pointer that it would
    // dereference. The namespace is spelled out here and below because the members tr and
    // authorized_request hide the functions of the same names.
    if (!signed_) return std::unexpected(std::string(vantrel_app::tr("No connection to Talvo.")));
    return vantrel_app::authorized_request(tokens_, method, path, headers, body, 120, max_answer_bytes);
  }
  std::string cloud_error_text(const talvo_konto::HttpResponse& response) const override {
    return text_cloud_error_text(response);
  }

 private:
  mutable SessionTokens tokens_;
  bool signed_ = false;  // a host without a session (tests, a window without an account) makes no request
};

// No conflict maps to None. The return after the switch serves a kind that none of the cases
// names.
Conflict conflict_of(const std::optional<vc::SaveConflict>& c) {
  if (!c) return Conflict::None;
  switch (c->kind) {
    case vc::SaveConflict::NewerVersion: return Conflict::NewerVersion;
    case vc::SaveConflict::ViewOnly: return Conflict::ViewOnly;
    case vc::SaveConflict::Gone: return Conflict::Gone;
  }
  return Conflict::None;
}

// Keeps only what the shell needs to name a file again: id, name and version. The change time and
// the share details are passed on separately where they are wanted.
CloudFile shell_file(const vc::CloudFile& f) { return CloudFile{f.id, f.name, f.version}; }

// The shell's view of the library's cloud state.
class LibraryCloud final : public CloudState {
 public:
  // state_ must stay declared before session_: members are initialised in that order, and session_
  // is read through the state just moved in. The state must not be null.
  LibraryCloud(std::unique_ptr<vc::CloudState> state) : state_(std::move(state)), session_(state_->session()) {}

  bool signed_in() const override { return state_->signed_in(); }
  std::optional<std::string> account_name() const override {
    auto a = session_->account();
    if (!a) return std::nullopt;
    return a->name.empty() ? a->email : a->name;
  }
  std::string server() const override { return session_->server(); }
  void set_language(std::string_view code) override {
    // The session is told only of a real change, so callers may set the language as often as they
    // like.
    if (session_->language() != code) session_->set_language(code);
  }
  void start_sign_in() override { session_->start_sign_in(true, false); }
  std::vector<AccountEvent> take_events() override {
    std::vector<AccountEvent> out;
    // The flag becomes the event's kind: false gives 0 (sign-in), true gives 1 (sign-out).
    for (const auto& c : session_->take_changes()) out.push_back(AccountEvent{c.signed_out});
    return out;
  }
  void spawn_cloud_open() override { state_->spawn_cloud_open(); }
  std::size_t outstanding() const override { return state_->pending; }
  // The identity travels with the upload and comes back as the tag of the Saved message, so the
  // window can tell which document an outcome belongs to. Without a link the library gets none
  // either.
  void spawn_cloud_save(std::string docx, std::string name, std::optional<CloudLink> link,
                        std::uint64_t identity) override {
    std::optional<vc::SaveLink> l;
    if (link) l = vc::SaveLink{link->id, link->version};
    state_->spawn_cloud_save(std::move(docx), std::move(name), std::move(l), identity);
  }
  void spawn_cloud_download(const CloudFile& file) override {
    // The listed entry keeps the owner of a shared file.
    for (const auto& f : state_->my_files)
      if (f.id == file.id) return state_->spawn_cloud_download(f);
    for (const auto& s : state_->shared_files)
      if (s.id == file.id) return state_->spawn_cloud_download(vc::CloudFile::from_shared(s));
    // A file in neither list is requested with the little the shell knows of it, so its download
    // carries no share details.
    state_->spawn_cloud_download(vc::CloudFile{file.id, file.name, "", std::nullopt, file.version});
  }

  std::vector<CloudListed> own_files() const override {
    std::vector<CloudListed> out;
    for (const auto& f : state_->my_files) out.push_back({shell_file(f), f.changed});
    return out;
  }
  std::vector<talvo_konto_ui::SharedFile> shared_files() const override { return state_->shared_files; }
  talvo_konto_ui::ShareRequestFn share_request() const override {
    return talvo_konto_ui::session_share_request(session_);
  }
  bool listing() const override { return state_->pending > 0; }
  std::optional<std::string> list_error() const override { return state_->list_error; }
  std::shared_ptr<const talvo_konto_ui::AiBackend> ai_backend() const override {
    return talvo_konto_ui::session_ai_backend(session_);
  }
  std::shared_ptr<vc::Host> tool_host() const override { return cloud_host(session_); }

  // Translates the library's messages into the shell's. A successful file listing yields no
  // message, since the lists stay in the state and are read through own_files and shared_files;
  // only its error is passed on. A failed download is reported with the same message type as a
  // failed listing.
  std::vector<CloudMessage> apply_list() override {
    std::vector<CloudMessage> out;
    for (auto& m : state_->apply_list()) {
      if (auto* mine = std::get_if<vc::cloud_msg::MyFiles>(&m)) {
        if (!mine->files) out.push_back(cloud_msg::FileListError{mine->files.error()});
      } else if (auto* d = std::get_if<vc::cloud_msg::Downloaded>(&m)) {
        std::optional<ShareInfo> share;
        // The pair holds the owner's name and the access value; only the value 1 makes the file
        // editable for this user.
        if (d->file.shared) share = ShareInfo{d->file.shared->first, d->file.shared->second == 1};
        out.push_back(cloud_msg::Download{shell_file(d->file), std::move(share), std::move(d->bytes)});
      } else if (auto* f = std::get_if<vc::cloud_msg::DownloadFailed>(&m)) {
        out.push_back(cloud_msg::FileListError{f->text});
      } else if (auto* s = std::get_if<vc::cloud_msg::Saved>(&m)) {
        // The empty error is only a start value, as the result has to hold something; the next two
        // lines replace it in both cases.
        cloud_msg::SaveOutcome o{std::unexpected(std::string()), conflict_of(s->conflict), s->tag};
        if (s->result) o.result = shell_file(*s->result);
        else o.result = std::unexpected(s->result.error());
        out.push_back(std::move(o));
      } else if (auto* a = std::get_if<vc::cloud_msg::AccountActionDone>(&m)) {
        std::optional<std::string> text;
        if (a->error) text = std::string(tr(*a->error));
        out.push_back(cloud_msg::AccountOutcome{std::move(text)});
      }
    }
    return out;
  }

  talvo_konto_ui::SignInView sign_in_view() const override {
    // One copy of the state is read for the kind and the account, so that both belong to the same
    // moment.
    auto s = session_->state();
    using K = talvo_konto::SignInState::Kind;
    if (s.kind == K::SignedIn) return talvo_konto_ui::SignInView::signed_in(s.account.name, s.account.email);
    if (s.kind == K::SigningIn) return talvo_konto_ui::SignInView::signing_in(s.via_app);
    return talvo_konto_ui::SignInView::not_signed_in();
  }
  talvo_konto_ui::CompanyView company_view() const override {
    using V = talvo_konto_ui::CompanyView;
    auto status = state_->company_status();
    if (std::holds_alternative<vc::account_status::LookingUp>(status)) return V::lookup_running();
    if (auto* c = std::get_if<vc::account_status::Choices>(&status)) return V::with_choices(c->names);
    if (std::holds_alternative<vc::account_status::NoCompany>(status)) return V::no_company();
    if (auto* c = std::get_if<vc::account_status::Company>(&status)) return V::company(c->code, c->name);
    return V::not_chosen();
  }
  std::optional<std::string> session_notice() const override { return session_->notice(); }
  void account_action(const talvo_konto_ui::AccountAction& action) override {
    using K = talvo_konto_ui::AccountAction::Kind;
    switch (action.kind) {
      case K::SignIn: start_sign_in(); break;
      case K::FindCompany: state_->spawn_account_action(action.text); break;
      case K::ChooseCompany:
        // The sign-in starts only when the session accepts the choice; a refused index changes
        // nothing here.
        if (session_->choose_company(action.index)) start_sign_in();
        break;
      case K::CancelSignIn: session_->cancel_sign_in(); break;
      case K::UseBrowserInstead: session_->use_browser_instead(); break;
      case K::SignOut: session_->sign_out(); break;
      case K::SwitchAccount:
        // The old account is signed out first, so that the new sign-in starts from a session
        // without one.
        session_->sign_out();
        start_sign_in();
        break;
      default: break;
    }
  }

 private:
  std::unique_ptr<vc::CloudState> state_;
  std::shared_ptr<talvo_konto::Session> session_;
};

}  // namespace

std::shared_ptr<vc::Host> cloud_host(std::shared_ptr<talvo_konto::Session> session) {
  return std::make_shared<AppHost>(std::move(session));
}

std::shared_ptr<CloudState> cloud_state_on(std::shared_ptr<talvo_konto::Session> session, gui::Context& ctx) {
  // The host takes a copy of the session before the next line moves the pointer away.
  auto host = cloud_host(session);
  return std::make_shared<LibraryCloud>(std::make_unique<vc::CloudState>(std::move(host), std::move(session), ctx.waker()));
}

std::shared_ptr<CloudState> open_cloud_state(gui::Context& ctx) {
  // The library opens the session itself, so it gets cloud_host as a function to call once that
  // session exists. When it returns no state, the window gets none either.
  auto state = vc::CloudState::open(cloud_host, ctx);
  if (!state) return nullptr;
  return std::make_shared<LibraryCloud>(std::move(state));
}

}  // namespace vantrel_app
