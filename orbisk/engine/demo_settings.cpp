// The demo's mailbox, folder and settings operations.
#include <algorithm>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

namespace {

// Shared by create_folder and rename_folder, so both refuse a blank name with the same text.
constexpr const char* kNoName = "Bitte einen Namen für den Ordner angeben.";

// Changes only the bytes for A to Z, so the bytes of a multi-byte UTF-8 character stay intact:
// "KUNDE" and "Kunde" fold to the same text, "Ü" and "ü" do not.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Takes no lock itself; detect_account and connect_mailbox hold the service lock around the call
// because it reads the mailbox list. Only text that does not parse is an error. A refused domain
// comes back as a normal result with a message.
BackendResult<DetectedAccount> detect(const DemoData& d, const std::string& text) {
  auto person = parse_address(text);
  if (!person) return backend_fail(BackendError::failed("Bitte eine gültige E-Mail-Adresse angeben."));
  const std::string& address = person->address;
  std::string domain = address.substr(address.find('@') + 1);
  domain = domain.substr(0, domain.find('@'));
  for (const auto& box : d.mailboxes) {
    if (!box.external && box.address.ends_with("@" + domain)) {
      return DetectedAccount{"Diese Domain hostet Talvo selbst. Ihr Postfach legt die Verwaltung an.", std::nullopt,
                             false, false, false};
    }
  }
  if (domain.find("outlook") != std::string::npos || domain.find("microsoft") != std::string::npos) {
    return DetectedAccount{std::nullopt, "Microsoft 365", true, true, true};
  }
  return DetectedAccount{std::nullopt, domain, true, false, false};
}

}  // namespace

BackendResult<DetectedAccount> DemoBackend::detect_account(const std::string& address) {
  std::lock_guard g(service_->lock);
  return detect(service_->data, address);
}

BackendResult<void> DemoBackend::connect_mailbox(const std::string& address,
                                                 const std::optional<std::string>& password) {
  // The password is only checked for presence; it is neither kept nor logged.
  DetectedAccount found;
  {
    // Held only for the lookup. The lock is taken again below for the duplicate check and the
    // insertion.
    std::lock_guard g(service_->lock);
    auto r = detect(service_->data, address);
    if (!r) return backend_fail(r.error());
    found = *r;
  }
  if (!found.allowed) return backend_fail(BackendError::failed(found.message.value_or("")));
  if (!found.microsoft && (!password || password->empty())) {
    return backend_fail(BackendError::failed("Bitte das Passwort des Postfachs angeben."));
  }
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  // The address as parsed, so that "Name <a@b.de>" does not become the address.
  const std::string parsed = parse_address(address)->address;
  // Covers hosted and external mailboxes alike. The check and the push_back share one lock, so two
  // calls holding it in turn cannot both add the same address.
  for (const auto& box : d.mailboxes) {
    if (box.address == parsed) return backend_fail(BackendError::failed("Dieses Postfach ist schon verbunden."));
  }
  Mailbox box = new_demo_mailbox(d.next_id("p"), parsed, d.user.name, false);
  // This flag is what lets disconnect_mailbox remove the mailbox later and makes detect ignore its
  // domain.
  box.external = true;
  box.provider = found.provider_name.value_or("");
  // new_demo_mailbox fills in a quota, which is cleared again for an external account.
  box.quota_mb.reset();
  d.mailboxes.push_back(std::move(box));
  return {};
}

// A hosted mailbox is answered with the same not_found as an unknown id, so only external ones can
// be removed.
BackendResult<void> DemoBackend::disconnect_mailbox(const std::string& mailbox_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  auto it = std::find_if(d.mailboxes.begin(), d.mailboxes.end(), [&](const Mailbox& m) { return m.id == mailbox_id; });
  if (it == d.mailboxes.end() || !it->external) return backend_fail(BackendError::not_found());
  d.mailboxes.erase(it);
  // Messages and drafts sit in lists of their own and name their mailbox only by id, so erasing
  // the mailbox does not take them along. No recount is needed, since the folders holding their
  // counts went with it.
  std::erase_if(d.messages, [&](const StoredMessage& s) { return s.message.mailbox_id == mailbox_id; });
  std::erase_if(d.drafts, [&](const Draft& x) { return x.mailbox_id == mailbox_id; });
  return {};
}

BackendResult<Folder> DemoBackend::create_folder(const std::string& mailbox_id, const std::string& name) {
  const std::string trimmed(text::trim(name));
  if (trimmed.empty()) return backend_fail(BackendError::failed(kNoName));
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  Mailbox* box = d.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  // Compares without regard to ASCII case, so " kunde " collides with "Kunde" after trimming.
  // Built-in folders are created with an empty name and are passed over.
  for (const auto& f : box->folders) {
    if (!f.name.empty() && ascii_lower(f.name) == ascii_lower(trimmed)) {
      return backend_fail(BackendError::failed("Einen Ordner mit diesem Namen gibt es schon."));
    }
  }
  Folder f{d.next_id("o"), trimmed, 0, 0, FolderRole::Custom};
  box->folders.push_back(f);
  return f;
}

// Only the name changes. Messages and move rules refer to the folder by id and keep working.
// Built-in folders fail the role test and yield not_found.
BackendResult<void> DemoBackend::rename_folder(const std::string& mailbox_id, const std::string& folder,
                                               const std::string& new_name) {
  std::lock_guard g(service_->lock);
  Mailbox* box = service_->data.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  auto it = std::find_if(box->folders.begin(), box->folders.end(),
                         [&](const Folder& f) { return f.id == folder && f.role == FolderRole::Custom; });
  if (it == box->folders.end()) return backend_fail(BackendError::not_found());
  const std::string trimmed(text::trim(new_name));
  if (trimmed.empty()) return backend_fail(BackendError::failed(kNoName));
  it->name = trimmed;
  return {};
}

// The role test keeps built-in folders from being deleted. Nothing else is touched until a folder
// has really been removed.
BackendResult<void> DemoBackend::delete_folder(const std::string& mailbox_id, const std::string& folder) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  Mailbox* box = d.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  const auto removed = std::erase_if(
      box->folders, [&](const Folder& f) { return f.id == folder && f.role == FolderRole::Custom; });
  if (removed == 0) return backend_fail(BackendError::not_found());
  // Drops just the move actions aimed at the deleted folder; the rules and their other actions
  // stay.
  for (auto& rule : box->rules) {
    std::erase_if(rule.actions,
                  [&](const RuleAction& a) { return a.kind == RuleActionKind::Move && a.value == folder; });
  }
  // The mail is kept and goes to the trash. The mailbox id must match too, because built-in folder
  // ids repeat in every mailbox.
  for (auto& s : d.messages) {
    if (s.message.mailbox_id == mailbox_id && s.message.folder == folder) s.message.folder = "papierkorb";
  }
  // Has to follow the moves, or the trash would still show its old total.
  d.recount_folders(service_->clock.now());
  return {};
}

// Erases the messages for good and returns how many went. An unknown mailbox id matches nothing
// and gives 0, not an error.
BackendResult<std::uint32_t> DemoBackend::empty_folder(const std::string& mailbox_id, const std::string& folder) {
  if (folder != "spam" && folder != "papierkorb") {
    return backend_fail(BackendError::failed("Nur der Papierkorb und der Spam-Ordner lassen sich leeren."));
  }
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const auto removed = std::erase_if(d.messages, [&](const StoredMessage& s) {
    return s.message.mailbox_id == mailbox_id && s.message.folder == folder;
  });
  d.recount_folders(service_->clock.now());
  return static_cast<std::uint32_t>(removed);
}

BackendResult<void> DemoBackend::save_signature(const std::string& mailbox_id, const std::string& signature) {
  std::lock_guard g(service_->lock);
  Mailbox* box = service_->data.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  box->signature = signature;
  return {};
}

BackendResult<void> DemoBackend::save_categories(const std::vector<Category>& categories) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  // Categories are matched by exact name, so a name absent from the new list also disappears from
  // every message. An empty list clears them all.
  for (auto& s : d.messages) {
    std::erase_if(s.message.categories, [&](const std::string& c) {
      return std::none_of(categories.begin(), categories.end(), [&](const Category& k) { return k.name == c; });
    });
  }
  d.categories = categories;
  return {};
}

BackendResult<void> DemoBackend::set_absence(const std::string& mailbox_id, const Absence& absence) {
  // On the wire "an" is the user's switch and "aktiv" the state in effect.
  if (absence.enabled && !text::has_non_blank(absence.text)) {
    return backend_fail(BackendError::failed("Bitte einen Text für die Abwesenheitsnotiz angeben."));
  }
  std::lock_guard g(service_->lock);
  const TimeMs now = service_->clock.now();
  Mailbox* box = service_->data.find_mailbox(mailbox_id);
  if (!box) return backend_fail(BackendError::not_found());
  Absence stored = absence;
  // Replaces whatever active value the caller sent. Both ends are inclusive and a missing end is
  // open: from 1000 until 2000 is active at 2000 and not at 2001.
  stored.active = absence.enabled && (!absence.from || now >= *absence.from) && (!absence.until || *absence.until >= now);
  box->absence = stored;
  return {};
}

}  // namespace orbisk_engine
