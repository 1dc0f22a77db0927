// The demo store: creation, ids, folder counts, delivery, the rule engine and
// the helpers every demo operation shares.
#include <algorithm>
#include <thread>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

// Bundles wall time, a steady clock that never runs backwards, and sleeping, so code that takes a
// DemoClock can be given other functions instead.
DemoClock DemoClock::system() {
  return DemoClock{[] { return now_ms(); }, [] { return std::chrono::steady_clock::now(); },
                   [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }};
}

// One counter serves all prefixes, so numbers are not consecutive per kind: with the counter at 6,
// asking for "m" and then "t" gives "m7" and "t8".
std::string DemoData::next_id(std::string_view prefix) {
  ++id_counter;
  return std::string(prefix) + std::to_string(id_counter);
}

// Returns a pointer into the mailboxes vector, or nullptr for an unknown id. Adding or erasing a
// mailbox can invalidate it, so do not keep it across such a change.
Mailbox* DemoData::find_mailbox(std::string_view id) {
  for (auto& m : mailboxes) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

std::uint64_t DemoData::upload_bytes() const {
  std::uint64_t total = 0;
  for (const auto& [id, u] : uploads) total += u.bytes.size();
  return total;
}

namespace {

// A snoozed message counts again from the exact moment its time is reached, since an equal time
// passes the test.
bool visible(const StoredMessage& m, TimeMs now) { return !m.snoozed_until || *m.snoozed_until <= now; }

bool in_trash_or_spam(const Message& m) { return m.folder == "spam" || m.folder == "papierkorb"; }

}  // namespace

// Rebuilds every count from the messages and drafts instead of adjusting it. The result depends on
// now as well as on the data, because a snooze can run out without anything being edited.
void DemoData::recount_folders(TimeMs now) {
  for (auto& box : mailboxes) {
    for (auto& folder : box.folders) {
      std::uint32_t total = 0;
      std::uint32_t unread = 0;
      switch (folder.role) {
        case FolderRole::Drafts:
          // Drafts come from their own list, not from messages. The comparison adds 1 or 0, and
          // unread stays 0.
          for (const auto& d : drafts) total += d.mailbox_id == box.id;
          break;
        case FolderRole::Flagged:
          for (const auto& s : messages) {
            const auto& m = s.message;
            // The flagged folder is a view across the mailbox: a message flagged in the inbox
            // counts both there and here, but not while it lies in spam or trash.
            total += m.mailbox_id == box.id && visible(s, now) && m.flagged && !in_trash_or_spam(m);
          }
          break;
        default:
          for (const auto& s : messages) {
            const auto& m = s.message;
            if (m.mailbox_id != box.id || m.folder != folder.id || !visible(s, now)) continue;
            ++total;
            if (!m.read && !m.outgoing) ++unread;
          }
          // Sent mail and trash keep their total but never show an unread number.
          if (folder.role == FolderRole::Sent || folder.role == FolderRole::Trash) unread = 0;
          break;
      }
      folder.total = total;
      folder.unread = unread;
    }
  }
}

// Puts one copy of a sent message into each local mailbox it addresses, runs that mailbox's rules
// on it and queues the news. The sent argument must not refer to an element of messages: push_back
// may reallocate that vector while later targets still read from it.
void DemoData::deliver(const StoredMessage& sent, TimeMs now) {
  // Recipient mailboxes in the order their first address appears.
  std::vector<std::string> targets;
  auto add_target = [&](const Person& p) {
    for (const auto& box : mailboxes) {
      const bool has = std::any_of(box.senders.begin(), box.senders.end(),
                                   [&](const Person& s) { return s.address == p.address; });
      // The first mailbox owning the address takes it, and a mailbox is listed once even if it is
      // addressed in both To and Cc.
      if (has) {
        if (std::find(targets.begin(), targets.end(), box.id) == targets.end()) targets.push_back(box.id);
        return;
      }
    }
  };
  for (const auto& p : sent.message.to) add_target(p);
  for (const auto& p : sent.message.cc) add_target(p);
  for (const auto& p : sent.message.bcc) add_target(p);

  for (const auto& box_id : targets) {
    StoredMessage copy = sent;
    // Recipients must not see who was on Bcc, so the list is cleared after it has served to find
    // the targets.
    copy.message.bcc.clear();
    copy.send_at.reset();
    copy.kept_draft.reset();
    copy.kept_uploads.clear();
    copy.message.id = next_id("m");
    copy.message.mailbox_id = box_id;
    copy.message.folder = "eingang";
    copy.message.read = false;
    copy.message.flagged = false;
    copy.message.pinned = false;
    copy.message.outgoing = false;
    copy.message.delivery.reset();
    copy.message.categories.clear();
    // Threads are joined by subject within the receiving mailbox: "AW: Angebot" takes the thread
    // of an earlier "Angebot". Without a match the copy keeps the sender's thread id.
    const std::string key = normalize_subject(copy.message.subject);
    for (const auto& s : messages) {
      if (s.message.mailbox_id == box_id && normalize_subject(s.message.subject) == key) {
        copy.message.thread_id = s.message.thread_id;
        break;
      }
    }
    // Built before the move below, which leaves copy without usable contents.
    NewsEvent mail{NewsKind::NewMail, box_id, "", copy.message.subject, copy.message.thread_id};
    if (copy.message.from) {
      mail.von = text::has_non_blank(copy.message.from->name) ? copy.message.from->name : copy.message.from->address;
    }
    messages.push_back(std::move(copy));
    const std::size_t index = messages.size() - 1;
    apply_rules_to_message(index, now);
    // New mail is announced only if the rules left it in the inbox; the mailbox change is reported
    // either way. The message is looked up again by index because the rules may have appended
    // forwards.
    if (messages[index].message.folder == "eingang") news.push_back(std::move(mail));
    news.push_back(NewsEvent{NewsKind::MailboxChanged, box_id, "", "", ""});
  }
}

namespace {

bool person_contains(const Person& p, const std::string& value) {
  return text::contains_ignore_case(p.address, value) || text::contains_ignore_case(p.name, value);
}

bool is_own(const std::vector<std::string>& own, const std::string& address) {
  return std::find(own.begin(), own.end(), address) != own.end();
}

// The own list holds the mailbox's sender addresses and matters only for OnlyToMe and InCc, which
// compare whole addresses. From and To look for a part of the address or name, ignoring case.
bool condition_holds(const RuleCondition& c, const Message& m, const std::vector<std::string>& own) {
  switch (c.kind) {
    case RuleConditionKind::From:
      return m.from && person_contains(*m.from, c.value);
    case RuleConditionKind::To:
      return std::any_of(m.to.begin(), m.to.end(), [&](const Person& p) { return person_contains(p, c.value); }) ||
             std::any_of(m.cc.begin(), m.cc.end(), [&](const Person& p) { return person_contains(p, c.value); });
    case RuleConditionKind::Subject:
      return text::contains_ignore_case(m.subject, c.value);
    case RuleConditionKind::Text:
      return text::contains_ignore_case(m.text, c.value);
    case RuleConditionKind::HasAttachment:
      // Inline attachments do not count, so a picture embedded in the text alone does not satisfy
      // the condition.
      return std::any_of(m.attachments.begin(), m.attachments.end(), [](const Attachment& a) { return !a.is_inline; });
    case RuleConditionKind::Important:
      return m.importance == Importance::High;
    case RuleConditionKind::OnlyToMe:
      return m.cc.empty() && m.to.size() == 1 && is_own(own, m.to[0].address);
    case RuleConditionKind::InCc:
      return std::any_of(m.cc.begin(), m.cc.end(), [&](const Person& p) { return is_own(own, p.address); });
  }
  return false;
}

// A folder a message may be moved into: one the mailbox has, and not one of
// the two folders that only show other things (flagged mail, drafts).
bool movable_target(const Mailbox& box, std::string_view id) {
  auto f = find_folder(box.folders, id);
  return f && f->role != FolderRole::Flagged && f->role != FolderRole::Drafts;
}

}  // namespace

// Works on an index, not a reference, because forwarding appends to messages and can reallocate
// it. Returns true as soon as one rule matched, even if its actions changed nothing.
bool DemoData::apply_rules_to_message(std::size_t index, TimeMs now) {
  if (index >= messages.size()) return false;
  const Mailbox* box = find_mailbox(messages[index].message.mailbox_id);
  if (!box) return false;
  const std::vector<Rule> rules = box->rules;
  const Mailbox box_copy = *box;
  std::vector<std::string> own;
  for (const auto& s : box->senders) own.push_back(s.address);

  bool applied = false;
  std::vector<std::string> forwards;
  // Rules run in list order. No condition reads the folder, flags or categories that actions
  // change, so an earlier rule affects a later one only through stop.
  for (const auto& rule : rules) {
    // A rule kept whole for a kind the demo does not know is not evaluated.
    if (!rule.enabled || rule.conditions.empty() || !rule.kept_json.empty()) continue;
    Message& m = messages[index].message;
    const bool all = std::all_of(rule.conditions.begin(), rule.conditions.end(),
                                 [&](const RuleCondition& c) { return condition_holds(c, m, own); });
    if (!all) continue;
    // Later actions overwrite earlier ones: a move to "archiv" followed by Delete ends in
    // "papierkorb".
    for (const auto& a : rule.actions) {
      switch (a.kind) {
        case RuleActionKind::Move:
          // A rule whose target folder is gone leaves the message where it is.
          if (movable_target(box_copy, a.value)) m.folder = a.value;
          break;
        case RuleActionKind::MarkRead: m.read = true; break;
        case RuleActionKind::Flag: m.flagged = true; break;
        case RuleActionKind::Pin: m.pinned = true; break;
        case RuleActionKind::SetCategory:
          if (std::find(m.categories.begin(), m.categories.end(), a.value) == m.categories.end()) {
            m.categories.push_back(a.value);
          }
          break;
        case RuleActionKind::Delete: m.folder = "papierkorb"; break;
        // Only noted here. Appending a copy at this point could invalidate the reference m in the
        // middle of the loop.
        case RuleActionKind::ForwardTo: forwards.push_back(a.value); break;
      }
    }
    applied = true;
    if (rule.stop) break;
  }
  // Runs after all rules, so each copy carries the final categories and flags. Every copy starts
  // from the original message, so two addresses give two mails with a single added "WG: " each.
  for (const auto& address : forwards) {
    StoredMessage copy = messages[index];
    copy.message.id = next_id("m");
    copy.message.thread_id = next_id("t");
    copy.message.folder = "gesendet";
    copy.message.subject = "WG: " + copy.message.subject;
    copy.message.to = {Person{"", address}};
    copy.message.cc.clear();
    copy.message.outgoing = true;
    copy.message.read = true;
    copy.message.date = now;
    copy.snoozed_until.reset();
    copy.send_at.reset();
    copy.kept_draft.reset();
    copy.kept_uploads.clear();
    messages.push_back(std::move(copy));
  }
  return applied;
}

// ---- helpers ----------------------------------------------------------------

std::string normalize_subject(std::string_view subject) {
  std::string current(text::trim(subject));
  static constexpr std::string_view kPrefixes[] = {"re:", "aw:", "wg:", "fwd:", "fw:", "antwort:"};
  for (;;) {
    current = text::to_lower(current);
    bool cut = false;
    for (auto p : kPrefixes) {
      if (current.starts_with(p)) {
        current = std::string(text::trim_start(std::string_view(current).substr(p.size())));
        cut = true;
        break;
      }
    }
    if (!cut) return current;
  }
}

// Counts days and minutes from local midnight of base and converts to a timestamp only at the end,
// so the zone applies to the finished local date and time. A date such as 30 February gives
// nullopt.
std::optional<TimeMs> local_ms_from_offsets(const LocalDate& base, std::int64_t days, std::int64_t minutes,
                                            Zone zone) {
  const date::year_month_day ymd{date::year{base.year}, date::month{base.month}, date::day{base.day}};
  if (!ymd.ok()) return std::nullopt;
  std::int64_t day_number = date::sys_days{ymd}.time_since_epoch().count() + days;
  // C++ division rounds toward zero, so negative minutes leave a negative remainder. For -30 the
  // day part is 0 and the rest -30, corrected to 1410 on the previous day, 23:30. For 1500 it is
  // 01:00 on the next day.
  std::int64_t minute_of_day = minutes % 1440;
  day_number += minutes / 1440;
  if (minute_of_day < 0) {
    minute_of_day += 1440;
    day_number -= 1;
  }
  const date::year_month_day target{date::sys_days{date::days{day_number}}};
  return local_to_ms(LocalDateTime{static_cast<int>(target.year()), static_cast<unsigned>(target.month()),
                                   static_cast<unsigned>(target.day()),
                                   static_cast<std::uint32_t>(minute_of_day / 60),
                                   static_cast<std::uint32_t>(minute_of_day % 60), 0, 0},
                     zone);
}

Mailbox new_demo_mailbox(std::string id, std::string address, std::string name, bool shared) {
  Mailbox m;
  m.id = std::move(id);
  m.address = std::move(address);
  m.name = std::move(name);
  m.shared = shared;
  // Reads the members, since the parameters have already been moved from. This sender entry is
  // also what deliver matches recipients against.
  m.senders = {Person{m.name, m.address}};
  m.quota_mb = 5120;
  // These keys are the folder ids that other functions compare literally. They are the same in
  // every mailbox, so a folder id identifies a folder only together with its mailbox id.
  for (const char* key : {"eingang", "markiert", "entwuerfe", "gesendet", "archiv", "spam", "papierkorb"}) {
    m.folders.push_back(Folder{key, "", 0, 0, role_from_text(key)});
  }
  return m;
}

// ---- service ------------------------------------------------------------------

std::shared_ptr<DemoService> DemoService::create(DemoClock clock, bool seed) {
  std::shared_ptr<DemoService> service(new DemoService());
  service->clock = std::move(clock);
  {
    std::lock_guard g(service->lock);
    DemoData& d = service->data;
    const Person me = demo_user_person();
    d.user = CurrentUser{"u1", me.name, me.address, true};
    d.mailboxes.push_back(new_demo_mailbox("p1", me.address, me.name, false));
    std::uint8_t color = 0;
    for (const char* name : {"Kunde", "Angebot", "Rechnung", "Baustelle", "Privat", "Dringend"}) {
      d.categories.push_back(Category{name, color++});
    }
    d.calendars.push_back(MailCalendar{"k1", "Kalender", 0, true, true, true, std::nullopt});
    if (seed) seed_demo_data(d, service->clock);
    d.recount_folders(service->clock.now());
  }
  return service;
}

// The new backend shares the same service, so both work on the same data under the same lock.
std::unique_ptr<MailBackend> DemoBackend::fork() { return std::make_unique<DemoBackend>(service_); }

BackendResult<StartInfo> DemoBackend::start() {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  // Recounted on each start, because snoozed mail may have become visible since the last count.
  // The lists are then copied under the lock.
  d.recount_folders(service_->clock.now());
  StartInfo s;
  s.user = d.user;
  s.mailboxes = d.mailboxes;
  s.categories = d.categories;
  s.calendars = d.calendars;
  s.limits = MailLimits{kDemoFileLimit, kDemoFileLimit, 100};
  s.hosting = true;
  return s;
}

// Ignores both arguments and answers not_found; the demo fetches no remote images.
BackendResult<Bytes> DemoBackend::remote_image(const std::string&, const std::string&) {
  return backend_fail(BackendError::not_found());
}

}  // namespace orbisk_engine
