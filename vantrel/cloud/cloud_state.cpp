/*
 * Keeps the cloud data of the app and runs its slow jobs on detached threads. The spawning methods
 * hand spawn a worker and a ready failure message; spawn raises pending, and the result or the
 * failure travels through one channel. apply_list empties that channel, lowers pending and updates
 * the file lists, so it has to be called regularly for results to show. The JSON helpers build the
 * file records and drop entries without a usable name or id.
 */
#include "vantrel/cloud/cloud_state.hpp"

#include <algorithm>

#include "shared/platform/log.hpp"
#include "shared/platform/threads.hpp"
#include "vantrel/cloud/workers.hpp"

namespace vantrel_cloud {

namespace {

using nlohmann::json;

// A worker that could not start says so in the words of a failed lookup.
constexpr std::string_view kCouldNotStart = "That didn’t work just now. Please try again in a few minutes.";

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

std::optional<CloudFile> CloudFile::from_json(const json& v) {
  if (!v.is_object()) return std::nullopt;
  auto name = v.find("name");
  if (name == v.end() || !name->is_string()) return std::nullopt;
  CloudFile f;
  f.name = name->get<std::string>();
  std::string ext;
  if (auto e = v.find("ext"); e != v.end() && e->is_string()) ext = e->get<std::string>();
  ext.erase(0, ext.find_first_not_of('.') == std::string::npos ? ext.size() : ext.find_first_not_of('.'));
  // Name "Plan" with ext ".PDF" becomes "Plan.PDF", while "plan.pdf" stays, as the comparison
  // ignores ASCII case. Leading dots were stripped above, so none is doubled, and an ext of dots
  // alone adds nothing.
  if (!ext.empty() && !lower_ascii(f.name).ends_with("." + lower_ascii(ext))) f.name += "." + ext;
  auto id = v.find("id");
  if (id == v.end()) return std::nullopt;
  // Ids are kept as text, whether they come as "17" or 17; a negative or fractional number drops
  // the entry.
  if (id->is_string()) f.id = id->get<std::string>();
  else if (id->is_number_unsigned()) f.id = std::to_string(id->get<std::uint64_t>());
  else if (id->is_number_integer() && id->get<std::int64_t>() >= 0) f.id = std::to_string(id->get<std::int64_t>());
  else return std::nullopt;
  // Stays 1 when the version is missing, negative or no whole number; that alone does not drop the
  // entry.
  f.version = 1;
  if (auto ver = v.find("version"); ver != v.end()) {
    if (ver->is_number_unsigned()) f.version = ver->get<std::uint64_t>();
    else if (ver->is_number_integer() && ver->get<std::int64_t>() >= 0) f.version = std::uint64_t(ver->get<std::int64_t>());
  }
  for (const char* key : {"geaendert_am", "updated_at"}) {
    auto t = v.find(key);
    if (t == v.end() || !t->is_string()) continue;
    std::string changed = t->get<std::string>();
    // Cut by characters, not bytes, so a stray multi-byte letter stays whole.
    std::size_t i = 0, chars = 0;
    // Sixteen characters keep an ISO time up to its minutes, and the T then becomes a space. The
    // first byte gives a character's length; the min below covers a last character whose bytes are
    // cut off, where i runs past the end.
    while (i < changed.size() && chars < 16) {
      unsigned char c = static_cast<unsigned char>(changed[i]);
      i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      ++chars;
    }
    changed.resize(std::min(i, changed.size()));
    std::replace(changed.begin(), changed.end(), 'T', ' ');
    f.changed = std::move(changed);
    break;
  }
  return f;
}

CloudFile CloudFile::from_shared(const SharedFile& s) {
  CloudFile f;
  f.id = s.id;
  f.name = s.name;
  f.changed = s.changed_at;
  f.version = s.version;
  f.shared = std::make_pair(s.owner, std::uint8_t(s.can_edit ? 1 : 0));
  return f;
}

std::vector<CloudFile> cloud_files_from_json(const json& list) {
  std::vector<CloudFile> out;
  if (!list.is_array()) return out;
  for (const auto& e : list)
    if (auto f = CloudFile::from_json(e)) out.push_back(std::move(*f));
  return out;
}

CloudState::CloudState(std::shared_ptr<Host> host, std::shared_ptr<talvo_konto::Session> session, gui::Waker waker)
    : CloudState(std::move(host), std::move(session), std::move(waker), platform::make_channel<CloudMsg>()) {}

CloudState::CloudState(std::shared_ptr<Host> host, std::shared_ptr<talvo_konto::Session> session, gui::Waker waker,
                       std::pair<platform::Sender<CloudMsg>, platform::Receiver<CloudMsg>> channel)
    : host_(std::move(host)),
      session_(std::move(session)),
      waker_(std::move(waker)),
      sender_(std::move(channel.first)),
      receiver_(std::move(channel.second)) {}

std::unique_ptr<CloudState> CloudState::open(
    const std::function<std::shared_ptr<Host>(std::shared_ptr<talvo_konto::Session>)>& make_host, gui::Context& ctx) {
  auto session = talvo_konto::Session::open(talvo_konto::AppDescriptor{"vantrel", "Vantrel", "1.0.0"});
  if (!session) return nullptr;
  gui::Waker waker = ctx.waker();
  session->set_change_callback([waker] { waker.request_repaint(); });
  auto host = make_host(session);
  return std::make_unique<CloudState>(std::move(host), std::move(session), waker);
}

bool CloudState::signed_in() const {
  return session_ && session_->state().kind == talvo_konto::SignInState::Kind::SignedIn;
}

AccountStatus CloudState::company_status() const {
  if (!session_) return account_status::CompanyOther{};
  // The order decides: a running lookup hides any choices, and open choices come before a company
  // already set.
  if (session_->is_looking_up_company()) return account_status::LookingUp{};
  auto choices = session_->company_choices();
  if (!choices.empty()) {
    account_status::Choices c;
    for (const auto& choice : choices) c.names.push_back(choice.name);
    return c;
  }
  auto company = session_->company();
  using K = talvo_konto::CompanyState::Kind;
  if (company.kind == K::Company) return account_status::Company{company.code, company.name};
  if (company.kind == K::NoCompany) return account_status::NoCompany{};
  return account_status::CompanyOther{};
}

void CloudState::spawn(std::function<CloudMsg()> body, CloudMsg failed) {
  // Raised before the thread starts and on the caller's side, so a message cannot arrive before it
  // is counted.
  ++pending;
  auto thread = platform::start_thread(
      platform::ThreadOptions{"talvo"}, [body = std::move(body), sender = sender_, waker = waker_]() mutable {
        // Sent before the repaint request, so that the frame it causes can find the message.
        sender.send(body());  // dropped when the window is gone
        waker.request_repaint();
      });
  if (thread) {
    // The thread owns copies of the sender and the waker, so it may outlive this object.
    thread->detach();
    return;
  }
  platform::log::get("vantrel_cloud")->warn("vantrel: a cloud worker did not start: {}", thread.error().message);
  // Goes through the channel like a real result, so the receiver has one path for both and pending
  // comes down again.
  sender_.send(std::move(failed));
  waker_.request_repaint();
}

void CloudState::spawn_cloud_open() {
  auto host = host_;
  spawn([host] { return CloudMsg(list_my_files_worker(*host)); },
        cloud_msg::MyFiles{std::unexpected(host_->tr(kCouldNotStart))});
  spawn([host] { return CloudMsg(list_shared_worker(*host)); }, cloud_msg::SharedFiles{});
}

void CloudState::spawn_cloud_download(const CloudFile& file) {
  auto host = host_;
  spawn([host, file] { return download_worker(*host, file); }, cloud_msg::DownloadFailed{host_->tr(kCouldNotStart)});
}

void CloudState::spawn_cloud_save(std::string bytes, std::string name, std::optional<SaveLink> link,
                                  std::uint64_t tag) {
  auto host = host_;
  const std::string copy_word = host_->tr("Copy (file)");
  // std::function needs a copyable target, and copying the lambda would copy the whole document;
  // behind a shared pointer only the pointer is copied.
  auto shared_bytes = std::make_shared<const std::string>(std::move(bytes));
  spawn(
      [host, shared_bytes, name, link, tag, copy_word] {
        return CloudMsg(save_worker(*host, *shared_bytes, name, link, tag, copy_word));
      },
      cloud_msg::Saved{std::unexpected(host_->tr(kCouldNotStart)), std::nullopt, tag});
}

void CloudState::spawn_account_action(std::string email) {
  auto session = session_;
  if (!session) {
    // No thread is started here, so the count that spawn would raise is raised by hand to match
    // the message.
    ++pending;
    sender_.send(cloud_msg::AccountActionDone{std::string(kCouldNotStart)});
    return;
  }
  spawn([session, email = std::move(email)] { return CloudMsg(account_action_worker(*session, email)); },
        cloud_msg::AccountActionDone{std::string(kCouldNotStart)});
}

std::vector<CloudMsg> CloudState::apply_list() {
  std::vector<CloudMsg> out;
  while (auto m = receiver_.try_recv()) out.push_back(std::move(*m));
  // The min keeps the unsigned count from wrapping below 0 should more messages arrive than were
  // counted.
  pending -= std::min<std::uint64_t>(pending, out.size());
  for (auto& m : out) {
    if (auto* mine = std::get_if<cloud_msg::MyFiles>(&m)) {
      if (mine->files) {
        // Copied, not moved, because the messages also go back to the caller in full.
        my_files = *mine->files;
        list_error.reset();
      } else {
        my_files.clear();
        list_error = mine->files.error();
      }
    } else if (auto* shared = std::get_if<cloud_msg::SharedFiles>(&m)) {
      shared_files = shared->files;
    }
  }
  return out;
}

}  // namespace vantrel_cloud
